// The daily missions panel: the eight missions of the day with their
// progress and a go button to where each can be advanced, the day's points on
// a bar with three treasure boxes, and the countdown to the next mission day.
// DailyMissionPopLayer is the popup of one treasure box with its coins and a
// claim button. Only MapScene::onDaily opens the panel, and nothing calls it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "ui/MyLayerColor.h"

// A lock that lasts a given time and runs down frame by frame; buttons refuse
// while it runs.
class MissionLock {
public:
    // Raises the time left to t; never lowers it.
    void lockFor(float t) { left_ = std::max(left_, t); }
    bool isLocked() const { return left_ > 0.f; }
    void runDown(float dt) {
        if (left_ > 0.f) left_ -= dt;
    }

private:
    float left_ = 0.f;
};

class DailyMissionLayer : public MyLayerColor {
public:
    static constexpr int kMissionRows = 8;
    static constexpr int kBoxes = 3;
    static constexpr int kBoxStates = 3;
    // Tags inside a mission row.
    static constexpr int kTagRowPoints = 5;
    static constexpr int kTagRowDone = 6;
    static constexpr int kTagRowCount = 7;
    static constexpr int kTagRowBar = 8;
    static constexpr float kSlideSeconds = 0.4f;

    // Null when init fails.
    static DailyMissionLayer* create();

    // A modal layer: it takes every touch that reaches it.
    bool init() override;
    void update(float dt) override { lock_.runDown(dt); }

    // The row of one mission, from its icon and label frames.
    eng::Node* getMissionNode(const std::string& icon, const std::string& label, int mission);

    void appear();
    void disappear();
    void onShow();
    void onClose(eng::Object* sender);
    void onGo(eng::Object* sender);

    void updateUI();
    void updateItems();
    void updateProgress();
    void updateTreasureItemState();
    void updateTimeLabel();
    void onUpdateTime(float dt);

    void clickTreasureBox(int box);
    void onClickTreasure0(eng::Object* sender);
    void onClickTreasure1(eng::Object* sender);
    void onClickTreasure2(eng::Object* sender);

    void lockForTime(float t) { lock_.lockFor(t); }
    bool getIsLock() const { return lock_.isLocked(); }

    // "Reset hh:mm:ss" of t seconds to the next mission day; the hours wrap at whole days.
    static std::string resetText(int64_t t);

    // ---- read access for tests ----
    eng::Sprite* getBackground() const { return bg_; }
    eng::ProgressTimer* getTreasureBar() const { return treasureBar_; }
    eng::Label* getTimeLabel() const { return timeLabel_; }
    eng::Label* getPointsLabel() const { return pointsLabel_; }
    eng::Node* getRow(int i) const { return i >= 0 && i < kMissionRows ? rows_[i] : nullptr; }
    eng::MenuItem* getGoButton(int i) const { return i >= 0 && i < kMissionRows ? goButtons_[i] : nullptr; }
    eng::MenuItem* getBoxItem(int box, int state) const;

private:
    using MyLayerColor::initWithColor;

    eng::Sprite* bg_ = nullptr;
    MissionLock lock_;
    eng::ProgressTimer* treasureBar_ = nullptr;
    eng::Label* timeLabel_ = nullptr;
    eng::Label* pointsLabel_ = nullptr;
    eng::MenuItem* boxItems_[kBoxes * kBoxStates] = {};
    eng::MenuItem* goButtons_[kMissionRows] = {};
    eng::Node* rows_[kMissionRows] = {};
    int64_t lastReading_ = -1;
};

class DailyMissionPopLayer : public MyLayerColor {
public:
    using CloseSelector = void (eng::Object::*)();
    static constexpr float kFadeSeconds = 0.2f;

    // Null when init fails.
    static DailyMissionPopLayer* create(int box, int state);
    // A modal layer: while open it takes every touch outside its buttons.
    virtual bool init(int box, int state);
    void update(float dt) override { lock_.runDown(dt); }

    // What onCloseEnd calls. The target is kept; a node that has left the
    // stage by then is not called.
    template <class T>
    void setOnCloseSelector(T* target, void (T::*selector)()) {
        closeTarget_ = target;
        closeSelector_ = static_cast<CloseSelector>(selector);
    }

    void appear();
    void disappear();
    void onClose(eng::Object* sender);
    void onClaim(eng::Object* sender);
    void onCloseEnd();
    void updateItemState();
    void lockForTime(float t) { lock_.lockFor(t); }
    bool getIsLock() const { return lock_.isLocked(); }

    eng::Sprite* getBackground() const { return bg_; }
    eng::MenuItem* getClaimItem() const { return claimItem_; }
    int getBox() const { return box_; }

private:
    using MyLayerColor::init;
    using MyLayerColor::initWithColor;

    MissionLock lock_;
    eng::Sprite* bg_ = nullptr;
    eng::Ref<eng::Object> closeTarget_;
    CloseSelector closeSelector_ = nullptr;
    eng::MenuItem* claimItem_ = nullptr;
    int box_ = 0;
    int state_ = 0;
};
