// The host: stands in for the phone and the app's Java side. It loads the
// game library, launches it, steps frames of 1/60 s and injects scripted
// input. It links neither the engine nor the game; everything goes through
// the C interface in HostApi.h.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "host/HostApi.h"
#include "host/JavaVm.h"

// LeakSanitizer cannot walk the threads of a Java VM and stops the process
// with an error of its own at the end of a good run: a run that started one
// goes without the leak check. The sanitizer runtime looks this up by name at
// the exit; nothing else calls it.
static volatile bool g_javaStarted = false;
extern "C" __attribute__((visibility("default"), used)) int __lsan_is_turned_off() {
    return g_javaStarted ? 1 : 0;
}

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.f / 60.f;
// The blanks that separate the words of a script line.
constexpr const char* kBlanks = " \t\n\v\f\r";
// The longest run --time takes, in seconds of game time.
constexpr double kMaxSeconds = 1e6;
// 9999-12-31 23:59:59.999, the last wall-clock time --clock takes.
constexpr int64_t kLastClockMs = 253'402'300'799'999;

const char* kUsage =
    "Usage: host [options]\n"
    "Runs the game library headless: loads libfruitgame.so, launches the game and steps\n"
    "frames of 1/60 s, injecting the input of a script.\n"
    "\n"
    "Options (also as --name=value):\n"
    "  --frame WxH     screen size in pixels (default 720x1280); the game lays out portrait\n"
    "                  frames from 9:21 to 3:4 (width to height), and others are refused\n"
    "  --data DIR      writable folder, made when missing (default: a fresh temporary folder,\n"
    "                  removed at the end); one host at a time: it is locked for the run\n"
    "  --assets DIR    asset root (default: the repository's assets/ found above the executable,\n"
    "                  else the one the host was built from)\n"
    "  --time SECONDS  game time to run, at most 1000000 (default 5)\n"
    "  --script FILE   input to inject, one event a line:\n"
    "                    TIME began|moved|ended|cancelled X Y [ID]\n"
    "                        a touch at screen pixels X Y (origin top left), touch ID (default 0)\n"
    "                    TIME key CODE\n"
    "                        a key pressed and released; CODE is an engine key code or one of\n"
    "                        back (the same as escape), menu, enter, space, backspace\n"
    "                    TIME background | TIME foreground\n"
    "                        the app leaving the screen and coming back\n"
    "                  TIME is seconds of game time from the start; '#' starts a comment;\n"
    "                  bad lines are logged and skipped\n"
    "  --play N        start level N directly and let the scripted player play it: each time\n"
    "                  the board is still it plays the board's own hint through touches on\n"
    "                  the cells; prints one line per move and the outcome on standard output\n"
    "                  and stops when the level ends (--time then defaults to 600)\n"
    "  --levels K      play the game from launch: the scripted player taps the current level's\n"
    "                  button on the map, the goal popup's start, plays the level as --play does,\n"
    "                  and on each result popup taps next, play on (when the coins pay for it),\n"
    "                  give up or retry, for K level plays (each ends in a win or a failure), then\n"
    "                  taps close and stops on the map; one line per screen and per button on\n"
    "                  standard output (--time then defaults to 900 per level). Out of lives it\n"
    "                  fills them in the buy-lives popup when it has the coins (32), else it\n"
    "                  stops on the map saying when the next life comes; a current level that is\n"
    "                  still locked (after --play of a later one) leads it to the farthest level\n"
    "  --buy GOOD      from launch to the map, then buy coin pack GOOD (1 to 5: 32, 200, 420,\n"
    "                  900 or 2400 coins) there: the scripted player taps the map's coin button\n"
    "                  and the pack's button in the coin shop, prints what the store answered and\n"
    "                  the coins now, and closes the shop; with --java the Java side's stand-in\n"
    "                  store answers (see --store), without it the purchase fails; the player\n"
    "                  waits 5 s past the store's delay for the answer (--time then defaults to\n"
    "                  120 plus that delay)\n"
    "  --dump          print the scene tree to standard output at the end\n"
    "  --seed N        seed of the random source, 0 to 18446744073709551615 (default: taken\n"
    "                  from the clock); standard output's first line is \"seed N\", to repeat a run\n"
    "  --clock MS      fix the wall clock at MS milliseconds since 1970; it then moves with the\n"
    "                  frames; at most the end of year 9999 (default: real time)\n"
    "  --time-server URL\n"
    "                  an http:// or https:// address asked for the network time at launch;\n"
    "                  given twice, the second is asked when the first fails (default: none,\n"
    "                  so the launch goes on without network time and without traffic)\n"
    "  --lib PATH      the game library (default: libfruitgame.so next to the executable)\n"
    "  --verbose       every log line, the library's own output, the host's set-up lines and,\n"
    "                  with --java, each call the Java side takes (\"java: THREAD CALL\": ads\n"
    "                  shown, purchases, analytics) (default: warnings and errors only)\n"
    "  --java          start the app's Java side in this process first: a Java VM (libjvm of\n"
    "                  $JAVA_HOME, else of the JDK the host was built with) with our jar, which\n"
    "                  loads the game library as the app does on a phone; without it there is\n"
    "                  no Java VM and every call to Java answers false, 0 or \"\"\n"
    "  --jar PATH      the Java side's jar (default: fruitgame.jar next to the executable)\n"
    "  --ads POLICY    with --java: what the ad networks do, key=value;... with the keys\n"
    "                    interstitial=NAMES, video=NAMES (networks with one ready: Google,\n"
    "                    Facebook, unity, Chartboost, Vungle, Applovin, Google_M, Google_L,\n"
    "                    Facebook_H, comma-separated, or none or all; default: an\n"
    "                    interstitial at Google, a video at unity),\n"
    "                    watch=full|skip, delay=MS (a shown video closes after MS, 300),\n"
    "                    banner=PX (banner height in pixels, 100), bannerReady=yes|no,\n"
    "                    native=yes|no\n"
    "  --store POLICY  with --java: what the store does: pay=ok|fail|none, delay=MS (answers\n"
    "                  come after MS, 300), login=ok|fail\n"
    "  --help          this text\n"
    "\n"
    "The log goes to standard error. SIGINT, SIGTERM and SIGHUP end the run at the next frame\n"
    "(saves on disk, the temporary folder removed), and the host then ends by that signal.\n"
    "Exit status: 0 success (a played level won, out of moves or failed; the levels played, or\n"
    "ended on the map without lives), 1 the library failed to load or launch (or the level\n"
    "could not start, or another host has the data folder), 2 bad options, 3 the played level\n"
    "(or the levels) did not end within the time, 4 the player got stuck (a swipe that did\n"
    "nothing, no move shown, a cell off the screen, or a button that did not lead on; the line\n"
    "says which). A run whose progress could not be saved says so in its last line.\n";

// The defaults hold for options not given. An empty string means not given, which works because
// parseOptions refuses empty values; numbers for which the default is also a valid input have a
// separate flag.
struct Options {
    int frameW = 720, frameH = 1280;
    std::string data, assets, script, lib;
    double seconds = 5;
    // Tells a given --time 5 from the default 5: main replaces the time with a longer one for the
    // player modes when this is false.
    bool haveSeconds = false;
    // In this and the next two fields 0 means the mode is off, as the parser accepts values from
    // 1. At most one of the three is set after parseOptions succeeds.
    unsigned playLevel = 0;
    int flowLevels = 0;
    int buyGood = 0;
    bool dump = false;
    bool verbose = false;
    bool haveSeed = false;
    uint64_t seed = 0;
    bool haveClock = false;
    int64_t clockMs = 0;
    std::vector<std::string> timeServers;
    bool java = false;
    std::string jar, ads, store;
};

enum class Kind { Touch, Key, Background, Foreground };

// parseScriptLine fills the time, the kind and the fields that kind uses; loadScript works out the
// frame afterwards, once the time is known to lie within the run.
struct ScriptEvent {
    long frame;
    double time;
    int line;
    Kind kind;
    int phase = 0;
    int id = 0;
    float x = 0, y = 0;
    int key = 0;
};

// Messages go to standard error, because standard output is kept for the seed, the player's lines
// and the dump.
void say(const std::string& text) {
    std::fprintf(stderr, "host: %s\n", text.c_str());
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// Clearing errno first matters, as strtod sets it on a range error but does not reset it. strtod
// also accepts inf and nan, which isfinite refuses. The output may be overwritten even when the
// answer is false.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // The whole word: a NUL byte inside it is not its end.
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

template <class T>
bool parseInteger(const std::string& s, T& out) {
    // strtoull accepts a minus sign and wraps the value, so "-1" would become the largest number;
    // a leading sign or space is therefore refused before the call.
    if (s.empty() || s[0] == '-' || s[0] == '+' || s[0] == ' ') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    // The limit is that of the target type: 3000000000 fits a uint64_t but is refused for an int,
    // whose maximum is 2147483647. The output is written only after all tests pass.
    if (errno != 0 || end != s.c_str() + s.size() ||
        v > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(v);
    return true;
}

bool parseFrame(const std::string& s, int& w, int& h) {
    // Splits at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" fails because
    // "1280x2" is not wholly a number.
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return parseInteger(s.substr(0, x), w) && parseInteger(s.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 100000 && h <= 100000;
}

// The game lays out portrait frames: wider than 3:4 its bars stand over the
// board; taller than 9:21 (no phone is) its buttons crowd each other.
bool laidOut(int w, int h) {
    const long long width = w, height = h;
    return 4 * width <= 3 * height && 21 * width >= 9 * height;
}

// "" when path names a folder (or, when missingIsFine, nothing yet), else
// why it cannot be used. The file system's refusals (a name too long, a loop
// of links) are answers here, not throws.
std::string folderProblem(const std::string& path, bool missingIsFine) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) return "";
    if (fs::exists(st)) return "not a folder: " + path;
    if (ec && ec != std::errc::no_such_file_or_directory) return "cannot use " + path + ": " + ec.message();
    return missingIsFine ? "" : "not a folder: " + path;
}

// Answers 0 to go on, or the exit status.
int parseOptions(int argc, char** argv, Options& o) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        auto bad = [&](const std::string& why) {
            say(name + ": " + why + " (see --help)");
            return 2;
        };
        if (name == "--help" || name == "--dump" || name == "--verbose" || name == "--java") {
            if (inlineValue) return bad("takes no value");
            if (name == "--help") {
                std::fputs(kUsage, stdout);
                return -1;
            }
            (name == "--dump" ? o.dump : name == "--verbose" ? o.verbose : o.java) = true;
            continue;
        }
        static const char* withValue[] = {"--frame", "--data",  "--assets",      "--time",   "--script",
                                          "--seed",  "--clock", "--lib",         "--play",   "--jar",
                                          "--ads",   "--store", "--time-server", "--levels", "--buy"};
        if (std::find_if(std::begin(withValue), std::end(withValue),
                         [&](const char* n) { return name == n; }) == std::end(withValue)) {
            say("unknown option " + name + " (see --help)");
            return 2;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) return bad("needs a value");
            value = args[++i];
        }
        if (value.empty()) return bad("needs a value");
        if (name == "--frame") {
            if (!parseFrame(value, o.frameW, o.frameH)) return bad("expected WIDTHxHEIGHT, e.g. 720x1280");
            if (!laidOut(o.frameW, o.frameH))
                return bad(value +
                           " is not a frame the game lays out: portrait, width to height from 9:21 to 3:4");
        } else if (name == "--data") {
            if (std::string why = folderProblem(value, true); !why.empty()) return bad(why);
            o.data = value;
        } else if (name == "--assets") {
            if (std::string why = folderProblem(value, false); !why.empty()) return bad(why);
            o.assets = value;
        } else if (name == "--time") {
            if (!parseDouble(value, o.seconds) || o.seconds < 0 || o.seconds > kMaxSeconds)
                return bad("expected seconds from 0 to " + std::to_string(static_cast<long>(kMaxSeconds)));
            o.haveSeconds = true;
        } else if (name == "--script") {
            std::error_code ec;
            if (fs::is_directory(value, ec)) return bad("a folder, not a script: " + value);
            o.script = value;
        } else if (name == "--seed") {
            if (!parseInteger(value, o.seed))
                return bad("expected a whole number from 0 to " +
                           std::to_string(std::numeric_limits<uint64_t>::max()));
            o.haveSeed = true;
        } else if (name == "--clock") {
            if (!parseInteger(value, o.clockMs) || o.clockMs > kLastClockMs)
                return bad("expected milliseconds since 1970, at most " + std::to_string(kLastClockMs) +
                           " (the end of year 9999)");
            o.haveClock = true;
        } else if (name == "--lib") {
            o.lib = value;
        } else if (name == "--time-server") {
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
                return bad("expected an http:// or https:// address");
            if (o.timeServers.size() == 2) return bad("given more than twice");
            o.timeServers.push_back(value);
        } else if (name == "--play") {
            if (!parseInteger(value, o.playLevel) || o.playLevel < 1 || o.playLevel > 1200)
                return bad("expected a level from 1 to 1200");
        } else if (name == "--jar") {
            o.jar = value;
        } else if (name == "--ads") {
            o.ads = value;
        } else if (name == "--store") {
            o.store = value;
        } else if (name == "--levels") {
            if (!parseInteger(value, o.flowLevels) || o.flowLevels < 1 || o.flowLevels > 10000)
                return bad("expected a number of levels from 1 to 10000");
        } else if (name == "--buy") {
            if (!parseInteger(value, o.buyGood) || o.buyGood < 1 || o.buyGood > 5)
                return bad("expected a coin pack from 1 to 5");
        }
    }
    if ((o.playLevel != 0) + (o.flowLevels != 0) + (o.buyGood != 0) > 1) {
        say("--play, --levels and --buy: choose one (see --help)");
        return 2;
    }
    if (!o.java && (!o.jar.empty() || !o.ads.empty() || !o.store.empty())) {
        say("--jar, --ads and --store need --java (see --help)");
        return 2;
    }
    // Before any VM starts, which would take a while only to refuse them.
    const std::pair<const char*, std::string> policies[] = {
        {"--ads", hostjava::adsPolicyProblem(o.ads)}, {"--store", hostjava::storePolicyProblem(o.store)}};
    for (const auto& [name, why] : policies)
        if (!why.empty()) {
            say(std::string(name) + ": " + why + " (see --help)");
            return 2;
        }
    if (!o.data.empty()) {
        std::error_code ec;
        fs::create_directories(o.data, ec);
        if (ec) {
            say("--data: cannot create the folder " + o.data + ": " + ec.message() + " (see --help)");
            return 2;
        }
    }
    return 0;
}

// Names are tried first, then the word is read as a number. A number is not checked against the
// engine's key codes, only against the range of an int.
bool parseKeyCode(const std::string& s, int& code) {
    static const struct {
        const char* name;
        eng::KeyCode code;
    } names[] = {{"back", eng::KeyCode::Back},   {"escape", eng::KeyCode::Escape},
                 {"menu", eng::KeyCode::Menu},   {"enter", eng::KeyCode::Enter},
                 {"space", eng::KeyCode::Space}, {"backspace", eng::KeyCode::Backspace}};
    for (auto& n : names)
        if (s == n.name) {
            code = static_cast<int>(n.code);
            return true;
        }
    return parseInteger(s, code);
}

// One line, comment already removed. Answers "" or why the line is bad.
std::string parseScriptLine(const std::string& text, ScriptEvent& ev) {
    std::istringstream in(text);
    std::vector<std::string> t;
    for (std::string w; in >> w;) t.push_back(w);
    if (t.empty()) return "no time";
    if (!parseDouble(t[0], ev.time) || ev.time < 0) return "bad time \"" + t[0] + "\"";
    if (t.size() < 2) return "no event kind";
    static const char* phases[] = {"began", "moved", "ended", "cancelled"};
    const std::string& kind = t[1];
    // The index doubles as the phase number handed to fm_touch, so the table's order must match
    // the FM_TOUCH values.
    for (int p = 0; p < 4; ++p) {
        if (kind != phases[p]) continue;
        double x, y;
        if (t.size() < 4 || t.size() > 5) return "expected TIME " + kind + " X Y [ID]";
        if (!parseDouble(t[2], x) || !parseDouble(t[3], y)) return "bad coordinates";
        // The fifth word is optional; without it the id keeps its default of 0.
        if (t.size() == 5 && !parseInteger(t[4], ev.id)) return "bad touch id \"" + t[4] + "\"";
        ev.kind = Kind::Touch;
        ev.phase = p;
        ev.x = static_cast<float>(x);
        ev.y = static_cast<float>(y);
        return "";
    }
    if (kind == "key") {
        if (t.size() != 3) return "expected TIME key CODE";
        if (!parseKeyCode(t[2], ev.key)) return "bad key code \"" + t[2] + "\"";
        ev.kind = Kind::Key;
        return "";
    }
    if (kind == "background" || kind == "foreground") {
        if (t.size() != 2) return "expected TIME " + kind;
        ev.kind = kind == "background" ? Kind::Background : Kind::Foreground;
        return "";
    }
    return "unknown event kind \"" + kind + "\"";
}

// The first frame that starts at or after the event's time.
long frameAt(double seconds) {
    // Half a second gives 30, and 0.51 s gives 30.6, rounded up to 31. The small subtraction keeps
    // a product that rounding left a hair above a whole number from moving to the next frame.
    return static_cast<long>(std::ceil(seconds * 60.0 - 1e-6));
}

bool loadScript(const std::string& path, long totalFrames, std::vector<ScriptEvent>& events) {
    std::ifstream in(path);
    if (!in) {
        say("--script: cannot read " + path + ": " + std::strerror(errno));
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string text = line.substr(0, line.find('#'));
        if (text.find_first_not_of(kBlanks) == std::string::npos) continue;
        ScriptEvent ev{};
        ev.line = number;
        std::string why = parseScriptLine(text, ev);
        if (!why.empty()) {
            say(path + ":" + std::to_string(number) + ": " + why + "; line skipped");
            continue;
        }
        // A time far past the end has no frame number: it is refused before one is worked out.
        if (ev.time * 60.0 >= static_cast<double>(totalFrames) + 1 || frameAt(ev.time) >= totalFrames) {
            say(path + ":" + std::to_string(number) + ": at " + seconds(ev.time) +
                " s, after the end of the run; skipped");
            continue;
        }
        ev.frame = frameAt(ev.time);
        events.push_back(ev);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

// Asks Linux for the running program's own path, so the default library, jar and assets are found
// whatever the current folder is. If the link cannot be read, the current folder stands in.
std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// Tries the executable's folder and up to three above it. From /r/build/host it looks for assets
// in /r/build/host, /r/build, /r and /. The fallback is returned without a check; main reports a
// folder that is not there.
std::string defaultAssets(const std::string& exeDir) {
    fs::path dir = exeDir;
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
        std::error_code ec;
        if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
        // The root folder is its own parent, so the climb would repeat it.
        if (dir == dir.parent_path()) break;
    }
#ifdef FM_ASSETS_DIR
    return FM_ASSETS_DIR;
#else
    return "assets";
#endif
}

// One pointer for each function in the list of HostApi.h, with the type declared there. decltype
// does not evaluate its operand, so naming the functions creates no need to link the library.
struct Api {
// The leading :: names the global function; without it the name would be confused with the member
// being declared.
#define FM_API_MEMBER(name) decltype(&::name) name = nullptr;
    FM_HOST_API_FUNCTIONS(FM_API_MEMBER)
#undef FM_API_MEMBER
};

// Goes through the whole list even after a miss, so one run reports every function the library
// lacks. The pointers may be used only when the answer is true.
bool loadApi(void* lib, Api& api) {
    bool ok = true;
// #name turns the function's name into the string dlsym looks up, which works because the library
// exports these functions with C linkage.
#define FM_API_LOAD(name)                                              \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name)); \
    if (!api.name) {                                                   \
        say("the library does not export " #name);                     \
        ok = false;                                                    \
    }
    FM_HOST_API_FUNCTIONS(FM_API_LOAD)
#undef FM_API_LOAD
    return ok;
}

// Starts the Java side, which loads the library at lib once more: the same
// file, so the process keeps one copy and its JNI_OnLoad sees this VM.
// Answers 0, or the exit status having said why it cannot.
int startJava(const Options& o, const std::string& lib, JNIEnv** env) {
    std::error_code ec;
    const fs::path libPath = fs::absolute(lib, ec);
    const fs::path folder = libPath.parent_path();
    if (!fs::equivalent(libPath, folder / "libfruitgame.so", ec)) {
        say("--java: the Java side loads libfruitgame.so from the library's folder, and " + lib +
            " is not that file");
        return 1;
    }
    if (!fs::is_regular_file(o.jar, ec)) {
        say("--java: no jar at " + o.jar);
        return 1;
    }
    hostjava::VmSetup setup;
    setup.libjvm = hostjava::defaultLibjvm(FM_LIBJVM);
    setup.classPath = o.jar;
    setup.libraryPath = folder.string();
    if (!o.ads.empty()) setup.options.push_back("-Dfruitgame.ads=" + o.ads);
    if (!o.store.empty()) setup.options.push_back("-Dfruitgame.store=" + o.store);
    std::string why;
    if (!hostjava::startVm(setup, env, why)) {
        say("--java: " + why);
        return 1;
    }
    g_javaStarted = true;
    why = hostjava::startApp(*env);
    // A policy the host's own check let through is still the option's fault.
    for (const char* option : {"ads", "store"}) {
        const std::string property = std::string("fruitgame.") + option + ": ";
        if (why.rfind(property, 0) == 0) {
            say(std::string("--") + option + ": " + why.substr(property.size()) + " (see --help)");
            return 2;
        }
    }
    if (!why.empty()) {
        say("--java: the Java side did not start: " + why);
        return 1;
    }
    if (o.verbose) say("Java side " + o.jar + " (libjvm " + setup.libjvm + ")");
    return 0;
}

// Frames run as fast as they can, except while a network transfer is under
// way: then game time may not run ahead of real time, or a server would lose
// the seconds the game's time-outs give it.
class NetworkPace {
public:
    // Call once before each frame. The first frame of a transfer runs at once and frame n waits
    // until n/60 s after it, so the 60th following frame is due one second later.
    void beforeFrame(const Api& api) {
        using Clock = std::chrono::steady_clock;
        if (!api.fm_network_busy()) {
            // Forgets the old start, so the next transfer is timed from its own first frame and
            // not from long ago.
            paced_ = false;
            return;
        }
        if (!paced_) {
            paced_ = true;
            start_ = Clock::now();
            frames_ = 0;
        }
        // Measured from the start of the transfer, not from the previous frame, so small
        // oversleeps do not add up. A due time already past causes no wait, which lets slow frames
        // catch up.
        const auto due = start_ + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(frames_ * double(kFrame)));
        std::this_thread::sleep_until(due);
        ++frames_;
    }

private:
    bool paced_ = false;
    std::chrono::steady_clock::time_point start_;
    long frames_ = 0;
};

// One host per data folder, or the last writer would win and a starting host
// could remove the temporary file of a live one's write: an exclusive lock on
// a file in it, held until the process ends. False, having said so, when
// another host holds it; a folder that cannot take the file goes on unlocked
// (the game says so itself once its saves fail there). The folder is there:
// the option check made it, or mkdtemp.
bool lockDataFolder(const std::string& folder) {
    const std::string path = (fs::path(folder) / ".host.lock").string();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    const int why = errno;
    close(fd);
    if (why != EWOULDBLOCK) return true;
    say("the data folder " + folder + " is in use by another host");
    return false;
}

// The reason in a command's "error TEXT" answer.
std::string withoutError(const std::string& answer) {
    return answer.rfind("error ", 0) == 0 ? answer.substr(6) : answer;
}

// Ended covers a win and a failure alike; both leave the exit status at 0. Stuck leads to status
// 4.
enum class Player { Playing, Ended, Stuck };

// One frame of the scripted player: prints what it says and injects its
// touch. Answers whether the level has ended or the player cannot go on.
Player playerStep(const Api& api, FILE* out) {
    // A touch id apart from the script's default of 0, so the player's finger and a scripted one
    // can be down together.
    constexpr int kPlayerTouch = 9;
    // The stream copies the text, so the answer no longer depends on the library's buffer, which
    // the next command overwrites.
    std::istringstream answer(api.fm_game_command("player"));
    // An answer can hold several lines, handled in order: "say ..." followed by "done" prints the
    // text and then ends the player. Lines after done or stuck are not read, and an empty answer
    // means keep playing.
    for (std::string line; std::getline(answer, line);) {
        if (line.rfind("say ", 0) == 0) {
            std::fprintf(out, "%s\n", line.c_str() + 4);
            // Flushed line by line so that progress is visible while a long run goes on, also
            // through a pipe.
            std::fflush(out);
        } else if (line == "done") {
            return Player::Ended;
        } else if (line == "stuck") {
            return Player::Stuck;
        } else if (line.rfind("touch ", 0) == 0) {
            std::istringstream in(line.substr(6));
            std::string phase;
            float x = 0, y = 0;
            in >> phase >> x >> y;
            // The position in this table is the phase number for fm_touch: "touch began 360 640"
            // sends phase 0 at 360, 640. An unknown word injects nothing.
            static const char* phases[] = {"began", "moved", "ended", "cancelled"};
            for (int p = 0; p < 4; ++p)
                if (phase == phases[p]) api.fm_touch(p, kPlayerTouch, x, y);
        }
    }
    return Player::Playing;
}

// SIGINT, SIGTERM and SIGHUP end the run at the next frame, so that it ends
// as any run does: saves on disk, its own data folder removed. A second one
// ends it at once.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int sig) {
    if (g_stopSignal != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_stopSignal = sig;
}

void catchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// Loads the library (and the Java side), launches the game and steps it.
// Answers the exit status; the library has finished (every save on disk)
// whenever it was loaded.
int runGame(Options& opt, const std::vector<ScriptEvent>& events, long totalFrames, bool madeData,
            FILE* out) {
    void* lib = dlopen(opt.lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        say("cannot load " + opt.lib + ": " + dlerror());
        return 1;
    }
    Api api;
    if (!loadApi(lib, api)) return 1;
    if (api.fm_api_version() != FM_API_VERSION) {
        say(opt.lib + " speaks interface version " + std::to_string(api.fm_api_version()) + ", not " +
            std::to_string(FM_API_VERSION));
        return 1;
    }
    // With --verbose the Java side's calls go to standard error, as they come.
    JNIEnv* java = nullptr;
    auto showJournal = [&] {
        if (!java || !opt.verbose) return;
        std::istringstream lines(hostjava::takeJournal(java));
        for (std::string line; std::getline(lines, line);) std::fprintf(stderr, "java: %s\n", line.c_str());
    };
    if (opt.java) {
        if (int status = startJava(opt, opt.lib, &java)) {
            api.fm_finish();
            return status;
        }
    }
    if (opt.verbose) {
        say("library " + opt.lib);
        say("writable folder " + opt.data + (madeData ? " (removed at the end)" : ""));
        std::error_code ec;
        say("assets " + fs::absolute(opt.assets, ec).lexically_normal().string());
    }
    api.fm_log_echo(1);
    api.fm_log_level(opt.verbose ? FM_LOG_DEBUG : FM_LOG_WARN);
    api.fm_set_frame_size(opt.frameW, opt.frameH);
    api.fm_set_paths(opt.data.c_str(), opt.assets.c_str());
    api.fm_set_clock(opt.haveClock ? opt.clockMs : -1);
    api.fm_seed(opt.seed);
    opt.timeServers.resize(2);
    api.fm_set_time_servers(opt.timeServers[0].c_str(), opt.timeServers[1].c_str());

    int status = 0;
    bool playing = false;
    if (api.fm_library_loaded() < 0) {
        status = 1;
    } else if (opt.playLevel) {
        std::string answer = api.fm_game_command(("play " + std::to_string(opt.playLevel)).c_str());
        if (answer == "ok") {
            playing = true;
        } else {
            say("cannot play level " + std::to_string(opt.playLevel) + ": " + withoutError(answer));
            status = 1;
        }
    } else if (opt.flowLevels || opt.buyGood) {
        const std::string command = opt.flowLevels ? "flow " + std::to_string(opt.flowLevels)
                                                   : "buy " + std::to_string(opt.buyGood) + " " +
                                                         std::to_string(hostjava::storeDelayMs(opt.store));
        std::string answer = api.fm_game_command(command.c_str());
        if (answer == "ok") {
            playing = true;
        } else {
            say("cannot play the game: " + withoutError(answer));
            status = 1;
        }
    }
    if (status == 0) {
        size_t next = 0;
        Player player = Player::Playing;
        NetworkPace pace;
        for (long frame = 0; frame < totalFrames && player == Player::Playing && !g_stopSignal; ++frame) {
            for (; next < events.size() && events[next].frame <= frame; ++next) {
                const ScriptEvent& ev = events[next];
                switch (ev.kind) {
                    case Kind::Touch:
                        api.fm_touch(ev.phase, ev.id, ev.x, ev.y);
                        break;
                    case Kind::Key:
                        api.fm_key(ev.key, 1);
                        api.fm_key(ev.key, 0);
                        break;
                    case Kind::Background:
                        api.fm_background();
                        break;
                    case Kind::Foreground:
                        api.fm_foreground();
                        break;
                }
            }
            if (playing) player = playerStep(api, out);
            pace.beforeFrame(api);
            const bool goesOn = api.fm_step(kFrame);
            showJournal();
            if (!goesOn) {
                say("the game ended after " + seconds((frame + 1) / 60.0) + " s");
                break;
            }
        }
        if (playing && player == Player::Playing && !g_stopSignal) {
            std::fprintf(out, "%s after %s s\n", api.fm_game_command("unfinished"),
                         seconds(opt.seconds).c_str());
            status = 3;
        }
        if (player == Player::Stuck) status = 4;
        if (opt.dump) std::fputs(api.fm_dump_scene(), out);
    }
    // The Java side's threads end first: none may call into the game while it
    // finishes or while the static destructors run.
    if (java) {
        const std::string why = hostjava::stopApp(java);
        if (!why.empty()) say("--java: " + why);
    }
    // Every save lands before its folder goes.
    const bool saved = api.fm_finish() != 0;
    showJournal();
    if (!saved) say("progress was not saved in " + opt.data + " (see above)");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (int status = parseOptions(argc, argv, opt)) return status < 0 ? 0 : status;
    catchStopSignals();

    if (opt.playLevel && !opt.haveSeconds) opt.seconds = 600;
    if (opt.flowLevels && !opt.haveSeconds) opt.seconds = 900.0 * opt.flowLevels;
    // The store's answer comes in real time, and the player waits for it in real time.
    if (opt.buyGood && !opt.haveSeconds) opt.seconds = 120 + hostjava::storeDelayMs(opt.store) / 1000.0;
    const long totalFrames = frameAt(opt.seconds);
    std::vector<ScriptEvent> events;
    if (!opt.script.empty() && !loadScript(opt.script, totalFrames, events)) return 2;

    const std::string exeDir = executableDir();
    if (opt.lib.empty()) opt.lib = (fs::path(exeDir) / "libfruitgame.so").string();
    if (opt.java && opt.jar.empty()) opt.jar = (fs::path(exeDir) / "fruitgame.jar").string();
    if (opt.assets.empty()) {
        opt.assets = defaultAssets(exeDir);
        std::error_code ec;
        if (!fs::is_directory(opt.assets, ec))
            say("no assets folder at " + opt.assets + "; files will be missing");
    }
    std::string madeData;
    if (opt.data.empty()) {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";  // $TMPDIR unusable, as the engine's own folder does
        std::string tmpl = (base / "fruithost-XXXXXX").string();
        if (!mkdtemp(&tmpl[0])) {
            say("cannot create a temporary folder " + tmpl + ": " + std::strerror(errno));
            return 1;
        }
        opt.data = madeData = tmpl;
    }
    if (!lockDataFolder(opt.data)) return 1;
    if (!opt.haveSeed) {
        opt.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                   static_cast<uint64_t>(getpid());
    }

    // Standard output carries only the seed, the player and the dump: what
    // the library prints itself goes to standard error with the log when
    // verbose, else nowhere (its lines about real faults are log warnings too).
    FILE* out = nullptr;
    if (int fd = dup(STDOUT_FILENO); fd >= 0) out = fdopen(fd, "w");
    if (!out) out = stdout;
    std::fflush(stdout);
    if (out != stdout) {
        int sink = opt.verbose ? STDERR_FILENO : open("/dev/null", O_WRONLY);
        if (sink >= 0) dup2(sink, STDOUT_FILENO);
        if (sink >= 0 && sink != STDERR_FILENO) close(sink);
    }
    std::fprintf(out, "seed %llu\n", static_cast<unsigned long long>(opt.seed));
    std::fflush(out);

    const int status = runGame(opt, events, totalFrames, !madeData.empty(), out);
    std::fflush(stdout);
    std::fflush(out);
    // The host's own folder goes however the run ended.
    if (!madeData.empty()) {
        std::error_code ec;
        fs::remove_all(madeData, ec);
    }
    if (const int sig = g_stopSignal) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return 128 + sig;
    }
    return status;
}
