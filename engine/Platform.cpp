/*
 * Keeps the process-wide state behind logging, time, random draws and message boxes. The three log
 * functions format their text and hand it to emit(), which stores and echoes it under one mutex.
 * The clock answers either system time or a fixed time moved by hand or by frames, and the UTC
 * offset can be fixed separately from it. Random numbers come from a scripted queue until it is
 * empty, then from a seeded generator. A message box is stored as a record and then takes the same
 * path as any other log line.
 */
#include "engine/Platform.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>

#include "engine/Log.h"

namespace eng {

// ---- log ----
namespace {
std::mutex g_logMutex;
bool g_echo = true;
LogPriority g_echoFrom = LogPriority::Verbose;

// A long run must not grow without end: past the cap the older half goes.
// The room for the cap is taken at once, so that no line copies the others.
void keep(std::vector<std::string>& lines, const std::string& line) {
    if (lines.capacity() < LogRecorder::kMaxLines) lines.reserve(LogRecorder::kMaxLines);
    if (lines.size() >= LogRecorder::kMaxLines)
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(LogRecorder::kMaxLines / 2));
    lines.push_back(line);
}

// Locks g_logMutex itself, so a caller must not already hold it. A Debug line reaches only
// lines(), while Warn and above go to warnings() as well. The echo threshold affects stderr alone,
// never what is recorded.
void emit(const std::string& line, LogPriority prio) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    keep(LogRecorder::lines(), line);
    if (prio >= LogPriority::Warn) keep(LogRecorder::warnings(), line);
    if (g_echo && prio >= g_echoFrom) std::fprintf(stderr, "%s\n", line.c_str());
}

std::string vformat(const char* fmt, va_list ap) {
    char buf[1024];
    va_list copy;
    // The first vsnprintf uses up its argument list, so it works on a copy and leaves ap fresh for
    // the second pass.
    va_copy(copy, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n leaves out the terminating zero: 1023 characters still fit the buffer, 1024 do not and
    // take the second pass. That pass needs n + 1 bytes, and the resize then drops the terminator
    // from the string.
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), fmt, ap);
    big.resize(static_cast<size_t>(n));
    return big;
}
}  // namespace

std::vector<std::string>& LogRecorder::lines() {
    static std::vector<std::string> l;
    return l;
}

std::vector<std::string>& LogRecorder::warnings() {
    static std::vector<std::string> l;
    return l;
}

void LogRecorder::clear() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    lines().clear();
    warnings().clear();
}

size_t LogRecorder::count(const std::string& needle) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    size_t n = 0;
    for (auto& l : lines())
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

void LogRecorder::setEcho(bool e) {
    g_echo = e;
}
bool LogRecorder::echo() {
    return g_echo;
}
void LogRecorder::setEchoPriority(LogPriority lowest) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_echoFrom = lowest;
}

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    // Plain log() counts as a warning, so its lines also appear in warnings().
    emit(s, LogPriority::Warn);
}

void logDebug(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    emit(s, LogPriority::Debug);
}

void androidLog(LogPriority prio, const char* tag, const char* fmt, ...) {
    static const char* letters = "??VDIWE";
    int p = static_cast<int>(prio);
    // The priority's number is the index into letters: 5 gives 'W', so tag "Net" and text "lost"
    // become "W/Net: lost". Outside 2 to 6 the letter is '?', which also keeps the index within
    // the string.
    char letter = (p >= 2 && p <= 6) ? letters[p] : '?';
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    emit(std::string(1, letter) + "/" + (tag ? tag : "") + ": " + s, prio);
}

// ---- clock ----
namespace {
bool g_fixed = false;
bool g_follow = true;
int64_t g_fixedMs = 0;
double g_frameRemainderMs = 0;
std::mutex g_clockMutex;
}  // namespace

int64_t Clock::nowMs() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (g_fixed) return g_fixedMs;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double Clock::monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Clock::setFixedMs(int64_t ms) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_fixed = true;
    g_fixedMs = ms;
    g_frameRemainderMs = 0;
}

// Moves only the fixed time; nowMs() does not read it while real time is in use. A negative ms
// moves it back.
void Clock::advanceMs(int64_t ms) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_fixedMs += ms;
}

void Clock::useRealTime() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_fixed = false;
}

bool Clock::isFixed() {
    return g_fixed;
}

void Clock::setFollowFrames(bool follow) {
    g_follow = follow;
}

void Clock::onFrame(float dt) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (!g_fixed || !g_follow) return;
    // Whole milliseconds go to the clock and the fraction waits for later frames, so rounding does
    // not add up to drift. At 60 frames a second dt is about 16.67 ms: the first frame adds 16 and
    // keeps 0.67, the second reaches 17.33 and adds 17.
    g_frameRemainderMs += static_cast<double>(dt) * 1000.0;
    auto whole = static_cast<int64_t>(g_frameRemainderMs);
    g_fixedMs += whole;
    g_frameRemainderMs -= static_cast<double>(whole);
}

namespace {
bool g_offsetFixed = false;
int32_t g_fixedOffset = 0;
}  // namespace

int32_t Clock::utcOffsetSeconds() {
    {
        // The inner block releases the mutex before nowMs() below locks it again; a std::mutex
        // cannot be taken twice by the same thread.
        std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_offsetFixed) return g_fixedOffset;
    }
    // Once: the local date must not jump while the game runs, and the zone
    // files are read only here.
    static const int32_t device = deviceUtcOffsetAt(nowMs());
    return device;
}

void Clock::setFixedUtcOffsetSeconds(int32_t seconds) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_offsetFixed = true;
    g_fixedOffset = seconds;
}

// Returns to the offset kept by utcOffsetSeconds(), which is not read again if it was already read
// once.
void Clock::useDeviceUtcOffset() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_offsetFixed = false;
}

int32_t Clock::deviceUtcOffsetAt(int64_t ms) {
    // A time a time_t cannot hold is moved by whole steps of 28 years
    // (10,227 days, 1,461 weeks): within 1901 to 2099 the calendar and the
    // weekdays repeat after them, so summer time starts and ends on the same
    // days. Only the offset is taken from the C library, never a date.
    constexpr int64_t kStep = 10227LL * 86400;
    constexpr int64_t kHigh = static_cast<int64_t>(std::numeric_limits<std::time_t>::max());
    constexpr int64_t kLow = static_cast<int64_t>(std::numeric_limits<std::time_t>::min());
    // Rounds down also before 1970: -1 ms gives second -1, where plain division would give 0.
    int64_t seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    // With a 32-bit time_t, 2147483648 is one past kHigh, so one step of 883612800 is taken off
    // and 1263870848 is looked up. With a 64-bit time_t neither branch is reached.
    if (seconds > kHigh) seconds -= ((seconds - kHigh) / kStep + 1) * kStep;
    if (seconds < kLow) seconds += ((kLow - seconds) / kStep + 1) * kStep;
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r: any thread may ask.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

// ---- random ----
namespace {
// xorshift64*: small, fast and the same everywhere.
uint64_t g_state = 0x9E3779B97F4A7C15ull;
std::deque<uint32_t> g_script;
uint64_t g_draws = 0;

uint32_t generate() {
    uint64_t x = g_state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    g_state = x;
    return static_cast<uint32_t>((x * 0x2545F4914F6CDD1Dull) >> 32);
}
}  // namespace

uint32_t Random::next() {
    // Scripted draws count too.
    ++g_draws;
    if (!g_script.empty()) {
        uint32_t v = g_script.front();
        g_script.pop_front();
        return v;
    }
    return generate();
}

uint32_t Random::uniform(uint32_t n) {
    // For n == 0 no draw is taken, so neither the script nor the generator moves on. Scripted
    // values are reduced as well: a scripted 7 with n = 5 gives 2.
    return n == 0 ? 0 : next() % n;
}

int Random::rand() {
    // The sum is made unsigned because RAND_MAX may be the largest int, where adding 1 would
    // overflow.
    return static_cast<int>(next() % (static_cast<uint32_t>(RAND_MAX) + 1u));
}

void Random::srand(unsigned s) {
    seed(s);
}

void Random::seed(uint64_t s) {
    // The state must not be 0, since the shifts and xors would then yield 0 forever. Seeds 0 and 1
    // both give the starting state and so the same sequence. Seeding leaves the script and the
    // draw count alone, so scripted values still come first.
    g_state = s ? s * 0x9E3779B97F4A7C15ull : 0x9E3779B97F4A7C15ull;
    if (g_state == 0) g_state = 1;
}

// Replaces whatever was left of an earlier script.
void Random::script(const std::vector<uint32_t>& draws) {
    g_script.assign(draws.begin(), draws.end());
}
size_t Random::scriptedLeft() {
    return g_script.size();
}
void Random::clearScript() {
    g_script.clear();
}
uint64_t Random::drawCount() {
    return g_draws;
}

// ---- message box ----
std::vector<MessageBoxRecord>& messageBoxRecords() {
    static std::vector<MessageBoxRecord> r;
    return r;
}

void messageBox(const std::string& text, const std::string& title) {
    messageBoxRecords().push_back({text, title});
    log("MessageBox [%s]: %s", title.c_str(), text.c_str());
}

}  // namespace eng
