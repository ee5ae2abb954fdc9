/*
 * Packs a collected piece's numbers into a dictionary, as texts and as plain fields, and posts it
 * through the notification centre.
 */
#include "board/CandySum.h"

#include <charconv>

#include "engine/Node.h"
#include "engine/Notification.h"

const char* const kCandySumChanged = "CandySumChanged";

namespace {
// The texts of "%d" and "%f", without going through the formatted printer.
eng::String* text(int v) {
    // An int takes at most 11 characters, as in -2147483648. to_chars writes no terminator, so the
    // string is cut at the end pointer it returns.
    char buf[16];
    return eng::String::create(std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr));
}
eng::String* text(float v) {
    // The largest float has 39 digits before the point; sign, point and 6 decimals make that 47 of
    // the 64.
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 6).ptr;
    return eng::String::create(std::string(buf, end));
}
}  // namespace

CandySumReport* CandySumReport::create(int code, int count, const eng::Point& world, bool isTarget) {
    return eng::createObject<CandySumReport>(code, count, world, isTarget);
}

bool CandySumReport::init(int code, int count, const eng::Point& world, bool isTarget) {
    code_ = code;
    count_ = count;
    world_ = world;
    reserve(5);
    setObject(text(count), "candySum");
    setObject(text(code), "candyType");
    setObject(text(world.x), "candyPositionX");
    setObject(text(world.y), "candyPositionY");
    // For other pieces the key is absent rather than "0".
    if (isTarget) setObject(eng::String::create("1"), "isTarget");
    return true;
}

void postCandySum(int code, int count, const eng::Point& world, bool isTarget) {
    eng::NotificationCenter::getInstance()->postNotification(
        kCandySumChanged, CandySumReport::create(code, count, world, isTarget));
}

eng::Point worldPositionIn(const eng::Node* parent, const eng::Point& local) {
    return parent ? parent->convertToWorldSpace(local) : local;
}
