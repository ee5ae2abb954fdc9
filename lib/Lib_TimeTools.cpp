#include "lib/Lib_TimeTools.h"

#include <limits>
#include <map>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/network/HttpClient.h"
#include "lib/Lib_StringTools.h"

namespace Pelorin {

namespace {

constexpr long long kMsPerDay = 86400000LL;
// Days from 1601-01-01, the start of a 400-year cycle, to 1970-01-01.
constexpr long long kDaysFrom1601 = 134774;
// Days before each month in a common year; users add the leap day themselves from March on.
constexpr int kCumulativeDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Division rounded down, where C++ rounds toward zero: -1 / 1000 is 0, but floorDiv(-1, 1000) is
// -1. Times before 1970 need this to land in the right day or second.
long long floorDiv(long long a, long long b) {
    long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool isLeapYear(long long y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Leap years in 1..y, for y >= 0.
long long leapYearsUpTo(long long y) {
    return y / 4 - y / 100 + y / 400;
}

constexpr long long kLongLongMax = std::numeric_limits<long long>::max();
constexpr long long kLongLongMin = std::numeric_limits<long long>::min();

// Exact on every target: an overflow can only go past the limit on the side
// of the second operand's sign.
long long saturatingAdd(long long a, long long b) {
    long long sum;
    if (__builtin_add_overflow(a, b, &sum)) return b < 0 ? kLongLongMin : kLongLongMax;
    return sum;
}

long long saturatingSub(long long a, long long b) {
    long long difference;
    if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? kLongLongMax : kLongLongMin;
    return difference;
}

// Matches the English short names exactly, case included; 0 means no such month and makes
// parseDateHeader fail.
int monthNumber(const std::string& name) {
    static const std::map<std::string, int> months = {{"Jan", 1}, {"Feb", 2},  {"Mar", 3},  {"Apr", 4},
                                                      {"May", 5}, {"Jun", 6},  {"Jul", 7},  {"Aug", 8},
                                                      {"Sep", 9}, {"Oct", 10}, {"Nov", 11}, {"Dec", 12}};
    auto it = months.find(name);
    return it == months.end() ? 0 : it->second;
}

// The Date header of the raw header bytes, as a calendar record. Header
// names are matched without regard to case; a later line replaces an earlier
// one of the same name.
bool parseDateHeader(const std::vector<char>& header, Lib_MyTime& out) {
    std::unordered_map<std::string, std::string> entries;
    std::string line;
    auto takeLine = [&]() {
        // Cut at the first colon only, so the colons of a clock time stay in the value. A line
        // without a colon, such as the status line, is dropped.
        size_t colon = line.find(':');
        if (colon != std::string::npos)
            entries[Lib_StringTools::VELDRAN_toKjhgfdLowerString(line.substr(0, colon))] =
                line.substr(colon + 1);
        line.clear();
    };
    for (char c : header) {
        if (c == '\r') continue;
        if (c == '\n') {
            takeLine();
        } else {
            line += c;
        }
    }
    // Takes a last line that has no '\n'; after a final '\n' the line is empty and adds nothing.
    takeLine();

    auto found = entries.find("date");
    if (found == entries.end()) return false;
    std::string value = found->second;
    // Drops the weekday: "Thu, 01 Jan 1970 00:00:05 GMT" leaves the pieces 01, Jan, 1970, 00:00:05
    // and GMT. The zone is not looked at; the time is taken as UTC.
    size_t comma = value.find(',');
    if (comma != std::string::npos) value = value.substr(comma + 1);
    auto pieces = Lib_StringTools::VELDRAN_splitKjhgfd(Lib_StringTools::VELDRAN_trimKjhgfd(value), " ");
    if (pieces.size() < 4) return false;

    Lib_MyTime t;
    t.day = Lib_StringTools::VELDRAN_toKjhgfdInt(pieces[0]);
    t.month = monthNumber(pieces[1]);
    t.year = Lib_StringTools::VELDRAN_toKjhgfdInt(pieces[2]);
    auto clock = Lib_StringTools::VELDRAN_splitKjhgfdToIntArray(pieces[3], ":");
    if (t.month == 0 || t.year < 1970 || clock.size() < 3) return false;
    t.hour = clock[0];
    t.minute = clock[1];
    t.second = clock[2];
    t.millisecond = 0;
    // Written only here, so a failed parse leaves the caller's record as it was.
    out = t;
    return true;
}

std::string g_primaryServer;
std::string g_secondaryServer;

// Through a copy: the callback may start a new request that replaces the
// kept one while it runs.
void callKept(bool answered, long long difference) {
    Lib_NetTimeCallback callback = Lib_TimeTools::g_pGetNetCallback;
    if (callback) callback(answered, difference);
}

// A failure at the secondary server is final and reports the last known difference; a failure at
// any other address moves on to the secondary. With the same address for both servers, the first
// failure is already final.
void failRequest(const std::string& address) {
    if (Lib_StringTools::VELDRAN_isKjhgfdEqual(address, g_secondaryServer, false)) {
        callKept(false, Lib_TimeTools::g_nTimeDiffent.load(std::memory_order_relaxed));
        return;
    }
    Lib_TimeTools::VELDRAN_sendKjhgfdAsynNetTime(g_secondaryServer, Lib_TimeTools::g_pGetNetCallback);
}

}  // namespace

// ---- Lib_MyTime ----

long long Lib_MyTime::VELDRAN_toKjhgfdTimestamp() const {
    if (year < 1970) return 0;
    // Months outside 1-12 carry into the year.
    long long monthIndex = static_cast<long long>(month) - 1;
    long long y = year + floorDiv(monthIndex, 12);
    monthIndex -= floorDiv(monthIndex, 12) * 12;
    if (y < 1970) return 0;

    long long days = 365 * (y - 1970) + leapYearsUpTo(y - 1) - leapYearsUpTo(1969) +
                     kCumulativeDays[monthIndex] + (static_cast<long long>(day) - 1) +
                     ((isLeapYear(y) && monthIndex > 1) ? 1 : 0);
    // The time of day fits whatever the int fields hold. Folding its whole
    // days into the day count leaves a remainder in [0, one day), so the sum
    // overflows only when the exact result lies past the limit, and only
    // upwards: the day count is at least INT_MIN days.
    long long rest = static_cast<long long>(hour) * 3600000 + static_cast<long long>(minute) * 60000 +
                     static_cast<long long>(second) * 1000 + millisecond;
    const long long restDays = floorDiv(rest, kMsPerDay);
    days += restDays;
    rest -= restDays * kMsPerDay;
    long long total;
    if (__builtin_mul_overflow(days, kMsPerDay, &total) || __builtin_add_overflow(total, rest, &total))
        return days < 0 ? kLongLongMin : kLongLongMax;
    return total;
}

void Lib_MyTime::VELDRAN_setKjhgfdTime(long long milliseconds) {
    // The remainder straight from the division: days times the day length
    // does not fit near the ends of the range.
    long long days = floorDiv(milliseconds, kMsPerDay);
    long long rest = milliseconds % kMsPerDay;
    // One millisecond before 1970 is day -1 with rest -1, which becomes 86399999, or 23:59:59.999.
    if (rest < 0) rest += kMsPerDay;
    hour = static_cast<int>(rest / 3600000);
    minute = static_cast<int>(rest / 60000 % 60);
    second = static_cast<int>(rest / 1000 % 60);
    millisecond = static_cast<int>(rest % 1000);

    // Peels off 400, 100, 4 and 1 years in turn. Counting from 1601 puts the longer century, group
    // or year last in its span, so plain division finds the rest. 1970-01-01 is d = 134774: 0
    // cycles, 3 centuries, 17 groups of four and 1 year, so 1601 + 300 + 68 + 1 = 1970 with 0 days
    // left.
    long long d = days + kDaysFrom1601;
    long long cycles = floorDiv(d, 146097);
    d -= cycles * 146097;
    long long centuries = d / 36524;
    if (centuries == 4) centuries = 3;  // the last day of a cycle
    d -= centuries * 36524;
    long long quads = d / 1461;
    d -= quads * 1461;
    long long years = d / 365;
    if (years == 4) years = 3;  // the last day of a leap year
    d -= years * 365;
    long long y = 1601 + cycles * 400 + centuries * 100 + quads * 4 + years;

    // Fits an int: the full range of long long milliseconds reaches only about 292 million years
    // either way.
    year = static_cast<int>(y);
    const bool leap = isLeapYear(y);
    // Searches down for the last month that starts on or before day d, counted from 0. In a leap
    // year d = 59 is 29 February and d = 60 is 1 March. January starts at 0, so a month is always
    // found.
    for (int m = 11; m >= 0; --m) {
        long long start = kCumulativeDays[m] + ((leap && m >= 2) ? 1 : 0);
        if (d >= start) {
            month = m + 1;
            day = static_cast<int>(d - start + 1);
            break;
        }
    }
}

void Lib_MyTime::VELDRAN_setKjhgfdTime(const std::string& text) {
    // The kind of a piece is told by its separator, so date and time may come in either order, and
    // a piece with neither is passed over. A short time piece does not undo a date already stored.
    for (const auto& piece : Lib_StringTools::VELDRAN_splitKjhgfd(text, " ")) {
        if (Lib_StringTools::VELDRAN_isKjhgfdContain(piece, "-")) {
            auto n = Lib_StringTools::VELDRAN_splitKjhgfdToIntArray(piece, "-");
            if (n.size() < 3) return;
            year = n[0];
            month = n[1];
            day = n[2];
        } else if (Lib_StringTools::VELDRAN_isKjhgfdContain(piece, ":")) {
            auto n = Lib_StringTools::VELDRAN_splitKjhgfdToIntArray(piece, ":");
            if (n.size() < 4) return;
            hour = n[0];
            minute = n[1];
            second = n[2];
            millisecond = n[3];
        }
    }
}

std::string Lib_MyTime::VELDRAN_toKjhgfdString() const {
    // The numbers are not padded with zeros, so these texts do not sort by time.
    return Lib_StringTools::VELDRAN_formatKjhgfd("%d-%d-%d %d:%d:%d:%d", year, month, day, hour, minute,
                                                 second, millisecond);
}

// ---- Lib_TimeTools ----

std::atomic<long long> Lib_TimeTools::g_nTimeDiffent{0};
Lib_NetTimeCallback Lib_TimeTools::g_pGetNetCallback;

Lib_MyTime Lib_TimeTools::VELDRAN_getKjhgfdLocalTimes() {
    // Our own 64-bit calendar, not the C library's time_t, which is 32 bits
    // wide on 32-bit Android and ends in January 2038.
    return Lib_MyTime(eng::Clock::nowMs());
}

// Goes through the calendar fields, so a device clock set before 1970 reads as 0.
long long Lib_TimeTools::VELDRAN_getKjhgfdLocalTimestamp() {
    return VELDRAN_getKjhgfdLocalTimes().VELDRAN_toKjhgfdTimestamp();
}

long long Lib_TimeTools::VELDRAN_getKjhgfdTimestamp() {
    // Relaxed order is enough: the difference is a single number and announces no other data.
    return saturatingAdd(VELDRAN_getKjhgfdLocalTimestamp(), g_nTimeDiffent.load(std::memory_order_relaxed));
}

Lib_MyTime Lib_TimeTools::VELDRAN_getKjhgfdNowTime() {
    return Lib_MyTime(VELDRAN_getKjhgfdTimestamp());
}

Lib_MyTime Lib_TimeTools::VELDRAN_getKjhgfdTimeWithTimestamp(long long milliseconds) {
    return Lib_MyTime(milliseconds);
}

// Takes effect at once, also for a request under way: failRequest compares with the secondary
// address of the moment and sends to it.
void Lib_TimeTools::VELDRAN_setKjhgfdTimeServers(const std::string& primary, const std::string& secondary) {
    g_primaryServer = primary;
    g_secondaryServer = secondary;
}

const std::string& Lib_TimeTools::VELDRAN_getKjhgfdPrimaryServer() {
    return g_primaryServer;
}
const std::string& Lib_TimeTools::VELDRAN_getKjhgfdSecondaryServer() {
    return g_secondaryServer;
}

void Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(Lib_NetTimeCallback callback) {
    VELDRAN_sendKjhgfdAsynNetTime(g_primaryServer, std::move(callback));
}

// Both parameters are copies on purpose: failRequest passes g_pGetNetCallback itself, and the move
// below must take from a copy, not from the kept callback.
void Lib_TimeTools::VELDRAN_sendKjhgfdAsynNetTime(std::string address, Lib_NetTimeCallback callback) {
    if (callback) g_pGetNetCallback = std::move(callback);
    auto* request = eng::HttpRequest::create();
    request->setUrl(address);
    request->setRequestType(eng::HttpRequest::Type::Get);
    request->setResponseCallback(&Lib_TimeTools::VELDRAN_getKjhgfdNetTimeCallback);
    auto* client = eng::HttpClient::getInstance();
    client->setTimeoutForConnect(4);
    client->setTimeoutForRead(4);
    client->send(request);
}

void Lib_TimeTools::VELDRAN_getKjhgfdNetTimeCallback(eng::HttpClient* client, eng::HttpResponse* response) {
    (void)client;
    if (!response) return;
    const std::string address =
        response->getHttpRequest() ? response->getHttpRequest()->getUrl() : std::string();
    Lib_MyTime network;
    if (!response->isSucceed() || response->getResponseCode() != 200) {
        // No server set is how this build ships, not a fault worth a warning.
        if (address.empty())
            eng::logDebug("Lib_TimeTools: no time server set");
        else
            eng::log("Lib_TimeTools: no answer from \"%s\" (status %ld)", address.c_str(),
                     response->getResponseCode());
        failRequest(address);
        return;
    }
    if (!parseDateHeader(response->getResponseHeader(), network)) {
        eng::log("Lib_TimeTools: no usable Date header from \"%s\"", address.c_str());
        failRequest(address);
        return;
    }
    const long long networkMs = network.VELDRAN_toKjhgfdTimestamp();
    const long long localMs = VELDRAN_getKjhgfdLocalTimestamp();
    const long long difference = saturatingSub(networkMs, localMs);
    g_nTimeDiffent.store(difference, std::memory_order_relaxed);
    callKept(true, difference);
}

}  // namespace Pelorin
