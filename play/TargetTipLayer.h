// The goal banner: drops in over a dimmed screen when a level starts, stays,
// and rises out again (a touch sends it away at once). When it has gone it
// calls its target back; the play scene starts the level there.
#pragma once

#include "engine/Sprite.h"
#include "ui/MyLayerColor.h"

// 0: goals of pieces only; 1: goals with the frozen-cover count.
using GoalType = int;
constexpr GoalType kGoalTypePieces = 0;
constexpr GoalType kGoalTypeWithIce = 1;

class TargetTipLayer : public MyLayerColor {
public:
    using Selector = void (eng::Object::*)();

    static TargetTipLayer* create(GoalType type, eng::Object* target, Selector selector);

    void onExit() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    virtual void moveAway(float dt);
    virtual bool init(GoalType type, eng::Object* target, Selector selector);
    virtual void moveToCenter();
    virtual void onMoveAway();

    eng::Sprite* getBanner() const { return banner_; }
    GoalType getGoalType() const { return goalType_; }
    bool getIsLeaving() const { return leaving_; }

private:
    using MyLayerColor::init;

    eng::Size winSize_;
    eng::Sprite* banner_ = nullptr;  // child
    GoalType goalType_ = kGoalTypePieces;
    eng::Object* target_ = nullptr;  // not owned
    Selector selector_ = nullptr;
    bool leaving_ = false;
};

// A goal icon sprite; nothing in the game makes one yet.
class TargetSymbol : public eng::Sprite {
public:
    static TargetSymbol* create(int kind, int type);
    virtual bool init(int kind, int type);

private:
    using eng::Sprite::init;
};
