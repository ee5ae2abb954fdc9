/*
 * Maps each effect's file name to the millisecond time of its last permitted start and refuses a
 * repeat inside the gap. init() creates the map, so it must run before effectCanPlay().
 */
#include "core/SoundEffectHelper.h"

#include "core/GameUtils.h"
#include "core/JSONConverter.h"

SoundEffectHelper* SoundEffectHelper::create() {
    return eng::createObject<SoundEffectHelper>();
}

bool SoundEffectHelper::init() {
    lastPlay_ = eng::Dictionary::create();
    minGap_ = 0.02;
    return lastPlay_ != nullptr;
}

bool SoundEffectHelper::effectCanPlay(const char* file) {
    if (!file) return false;
    const double now = static_cast<double>(getCurrentTimeMills());
    // Null until the file's first start. After a start at 1000 ms, a request at 1020 is refused
    // and one at 1021 passes.
    auto* last = lastPlay_->get<NumberValue>(file);
    // A clock set back would otherwise silence the effect until it catches up.
    if (last && now >= last->doubleValue() && (now - last->doubleValue()) / 1000.0 <= minGap_) return false;
    // Refused requests are not recorded, so they do not lengthen the gap.
    lastPlay_->setObject(NumberValue::create(now), file);
    return true;
}

const char* SoundEffectHelper::getSoundNameByType(SoundType type) {
    switch (type) {
        case 0:
            return "click.mp3";
        case 2:
            return "fruit_land.mp3";
        case 3:
            return "chocolate_removed.mp3";
        default:
            return nullptr;
    }
}
