// Stand-in for the analytics SDK that the app links on a device: it keeps
// what it is told, one line per report, so that tests can read it. Game
// thread only.
#pragma once

#include <string>
#include <vector>

class UsageStats {
public:
    UsageStats() = delete;

    static void event(const std::string& eventId);
    static void startLevel(const std::string& level);
    static void finishLevel(const std::string& level);
    static void failLevel(const std::string& level);
    static void use(const std::string& item, int amount, double price);
    static void bonus(double coins, int source);
    static void setUserLevel(int level);
    static void pay(double cash, int source, double coins);

    // "use Tool_DigOne 1 16", "bonus 5 10", "startLevel 37" ... (numbers as
    // %g). The most recent are kept; past the cap the older half is dropped.
    static constexpr size_t kMaxRecords = 10000;
    static const std::vector<std::string>& records();
    static void clearRecords();
};
