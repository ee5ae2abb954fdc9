/*
 * Passes game events on by two routes: the methods ending in Umeng call UsageStats directly, and
 * the archievedLevel methods go through javaLevel to a static Java method. No state is kept here.
 */
#include "services/Analytics_api.h"

#include "engine/JavaBridge.h"
#include "services/UsageStats.h"

namespace {

// The signature stands for one string and no result, so a method named here must have exactly that
// form in Java.
void javaLevel(const char* method, const std::string& level) {
    eng::JavaBridge::callStaticVoid(Analytics_api::kJavaClass, method, "(Ljava/lang/String;)V", level);
}

}  // namespace

void Analytics_api::triggerAnEvent_Umeng(std::string eventId) {
    UsageStats::event(eventId);
}
void Analytics_api::startALevel_Umeng(std::string level) {
    UsageStats::startLevel(level);
}
void Analytics_api::finishALevel_Umeng(std::string level) {
    UsageStats::finishLevel(level);
}
void Analytics_api::failALevel_Umeng(std::string level) {
    UsageStats::failLevel(level);
}
void Analytics_api::useATool_Umeng(std::string item, int amount, double price) {
    UsageStats::use(item, amount, price);
}
void Analytics_api::getBonus_Umeng(double coins, int source) {
    UsageStats::bonus(coins, source);
}
void Analytics_api::setLevelOfUser_Umeng(int level) {
    UsageStats::setUserLevel(level);
}
// cash and coins are both doubles, so swapping them would compile without a warning; the order
// must match UsageStats::pay.
void Analytics_api::payRealMoney_Umeng(double cash, int source, double coins) {
    UsageStats::pay(cash, source, coins);
}
void Analytics_api::payRealMoney_Appsflyer(double /*cash*/, int /*source*/, double /*coins*/) {}

// The string repeats the Java method's name, spelling included, because the lookup depends on it.
void Analytics_api::archievedLevel_Appsflyer(const std::string& level) {
    javaLevel("archievedLevel_Appsflyer", level);
}
void Analytics_api::archievedLevel_Firebase(const std::string& level) {
    javaLevel("archievedLevel_Firebase", level);
}
void Analytics_api::archievedLevel_Facebook(const std::string& level) {
    javaLevel("archievedLevel_Facebook", level);
}
