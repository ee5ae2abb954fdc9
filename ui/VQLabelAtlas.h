// A digit label from a character atlas that can count toward a new number
// one unit per step instead of jumping to it.
#pragma once

#include <string>

#include "engine/Label.h"

class VQLabelAtlas : public eng::LabelAtlas {
public:
    // 0: one unit per step; 1: timed, reaching the target within the end time.
    enum UpdateType { kUpdateStep = 0, kUpdateTimed = 1 };

    static VQLabelAtlas* create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned startCharMap);
    bool initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                        unsigned itemHeight, unsigned startCharMap) override;

    // Counts toward n; while counting, only the target moves.
    void setNumber(int n);
    void setUpdateDelta(float seconds) { updateDelta_ = seconds; }
    void setUpdateEndTime(float seconds) { updateEndTime_ = seconds; }
    void setUpdateType(UpdateType type) { updateType_ = type; }
    void onUpdateNumer(float dt);

    int getShownNumber() const { return shown_; }
    int getTargetNumber() const { return target_; }
    bool isIdle() const { return idle_; }

    static constexpr float kDefaultUpdateDelta = 0.04f;

private:
    void show(int n);
    void finish();

    float updateDelta_ = kDefaultUpdateDelta;
    int shown_ = 0;
    int target_ = 0;
    bool idle_ = true;
    UpdateType updateType_ = kUpdateStep;
    float updateEndTime_ = 0.3f;
    float elapsed_ = 0.f;
};
