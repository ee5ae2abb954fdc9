// The engine log and the Android-style log. Every line is recorded (tests read
// the recorder) and written to standard error unless muted or below the echo
// priority.
#pragma once

#include <string>
#include <vector>

namespace eng {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// Something went wrong or was refused: a warning.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Progress and trace lines, of interest only when following a run closely.
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void androidLog(LogPriority prio, const char* tag, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

struct LogRecorder {
    // The most recent lines are kept; past this many the older half is dropped.
    static constexpr size_t kMaxLines = 20000;
    static std::vector<std::string>& lines();
    // The lines logged as warnings or errors, kept the same way.
    static std::vector<std::string>& warnings();
    // Safe while another thread logs.
    static void clear();
    // Lines containing the text.
    static size_t count(const std::string& needle);
    static bool contains(const std::string& needle) { return count(needle) > 0; }
    // When false, lines are only recorded (quiet tests).
    static void setEcho(bool echo);
    static bool echo();
    // Lines below this priority are only recorded; the default echoes all.
    static void setEchoPriority(LogPriority lowest);
};

}  // namespace eng
