/*
 * Turns each report into one line of text, a keyword followed by its values, and appends it to a
 * single list shared by the whole process. Tests read that list back and empty it between checks.
 * The list is bounded, so a long run cannot grow it without end.
 */
#include "services/UsageStats.h"

#include <cstdio>

namespace {

// Built on first use, so a report made during static initialisation still finds a list.
std::vector<std::string>& store() {
    static std::vector<std::string> lines;
    return lines;
}

void record(const std::string& line) {
    auto& lines = store();
    // At 10000 lines the oldest 5000 go first, so the list holds 5001 after the append.
    if (lines.size() >= UsageStats::kMaxRecords)
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(UsageStats::kMaxRecords / 2));
    lines.push_back(line);
}

// %g drops trailing zeros and keeps six significant digits: 16.0 gives "16", 1234567 gives
// "1.23457e+06".
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

void UsageStats::event(const std::string& eventId) {
    record("event " + eventId);
}
void UsageStats::startLevel(const std::string& level) {
    record("startLevel " + level);
}
void UsageStats::finishLevel(const std::string& level) {
    record("finishLevel " + level);
}
void UsageStats::failLevel(const std::string& level) {
    record("failLevel " + level);
}
void UsageStats::use(const std::string& item, int amount, double price) {
    record("use " + item + " " + std::to_string(amount) + " " + num(price));
}
void UsageStats::bonus(double coins, int source) {
    record("bonus " + num(coins) + " " + std::to_string(source));
}
void UsageStats::setUserLevel(int level) {
    record("setUserLevel " + std::to_string(level));
}
void UsageStats::pay(double cash, int source, double coins) {
    record("pay " + num(cash) + " " + std::to_string(source) + " " + num(coins));
}

const std::vector<std::string>& UsageStats::records() {
    return store();
}
void UsageStats::clearRecords() {
    store().clear();
}
