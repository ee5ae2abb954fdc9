// The engine log and the Android-style log. Every line is recorded (tests read
// the recorder) and written to standard error unless muted.
#pragma once

#include <string>
#include <vector>

namespace eng {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };
void androidLog(LogPriority prio, const char* tag, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

struct LogRecorder {
    // The most recent lines are kept; past this many the older half is dropped.
    static constexpr size_t kMaxLines = 20000;
    static std::vector<std::string>& lines();
    static void clear() { lines().clear(); }
    // Lines containing the text.
    static size_t count(const std::string& needle);
    static bool contains(const std::string& needle) { return count(needle) > 0; }
    // When false, lines are only recorded (quiet tests).
    static void setEcho(bool echo);
    static bool echo();
};

}  // namespace eng
