#include "board/CandySum.h"

#include <cstdio>

#include "engine/Containers.h"
#include "engine/Node.h"
#include "engine/Notification.h"

const char* const kCandySumChanged = "CandySumChanged";

namespace {
eng::String* text(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return eng::String::create(buf);
}
eng::String* text(int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", v);
    return eng::String::create(buf);
}
}  // namespace

void postCandySum(int code, int count, const eng::Point& world, bool isTarget) {
    auto* payload = eng::Dictionary::create();
    payload->setObject(text(count), "candySum");
    payload->setObject(text(code), "candyType");
    payload->setObject(text("%f", world.x), "candyPositionX");
    payload->setObject(text("%f", world.y), "candyPositionY");
    if (isTarget) payload->setObject(eng::String::create("1"), "isTarget");
    eng::NotificationCenter::getInstance()->postNotification(kCandySumChanged, payload);
}

eng::Point worldPositionIn(const eng::Node* parent, const eng::Point& local) {
    return parent ? parent->convertToWorldSpace(local) : local;
}
