// Keeps one sound effect from starting again within 0.02 s: many pieces can
// clear in one frame, each asking for the same sound.
#pragma once

#include "engine/Containers.h"
#include "engine/Object.h"

using SoundType = int;

class SoundEffectHelper : public eng::Object {
public:
    static SoundEffectHelper* create();
    bool init();

    // True (and the start recorded) when the file has not started within the gap.
    bool effectCanPlay(const char* file);
    // 0 "click.mp3", 2 "fruit_land.mp3", 3 "chocolate_removed.mp3"; null otherwise.
    static const char* getSoundNameByType(SoundType type);

private:
    eng::Ref<eng::Dictionary> lastPlay_;
    double minGap_ = 0.02;  // seconds
};
