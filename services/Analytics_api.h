// The analytics back end: the SDK stand-in for most reports, and three static
// methods of the Java class com/vask/analytics/AnalyticsApi for the milestone
// level.
#pragma once

#include <string>

class Analytics_api {
public:
    Analytics_api() = delete;

    static constexpr const char* kJavaClass = "com/vask/analytics/AnalyticsApi";

    static void triggerAnEvent_Umeng(std::string eventId);
    static void startALevel_Umeng(std::string level);
    static void finishALevel_Umeng(std::string level);
    static void failALevel_Umeng(std::string level);
    static void useATool_Umeng(std::string item, int amount, double price);
    static void getBonus_Umeng(double coins, int source);
    static void setLevelOfUser_Umeng(int level);
    static void payRealMoney_Umeng(double cash, int source, double coins);
    static void payRealMoney_Appsflyer(double cash, int source, double coins);
    static void archievedLevel_Appsflyer(const std::string& level);
    static void archievedLevel_Firebase(const std::string& level);
    static void archievedLevel_Facebook(const std::string& level);
};
