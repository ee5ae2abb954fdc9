// The sprite of one piece: fruit, the colour bomb's face, animals, staged
// pieces, firecrackers and the bubble overlay. It owns its looks, its
// effects and its queue of fall actions.
#pragma once

#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/Containers.h"
#include "engine/Sprite.h"

namespace eng {
class Action;
class FiniteTimeAction;
}  // namespace eng

class Candy final : public eng::Sprite {
public:
    // Action tags.
    static constexpr int kTagHint = 250;
    static constexpr int kTagDirt = 251;
    static constexpr int kTagClean = 252;
    static constexpr int kTagLand = 253;
    static constexpr int kTagValueLabel = 10;

    static Candy* create(CandyType kind, BombType bomb, bool dirty);
    ~Candy() override;

    using eng::Sprite::init;  // the engine's own stays reachable, not hidden
    virtual bool init(CandyType kind, BombType bomb, bool dirty);
    virtual bool getIsFallCompleted() const { return isFallCompleted_; }
    virtual void setIsFallCompleted(bool v) { isFallCompleted_ = v; }
    virtual int getWaitingTime() const { return waitingTime_; }
    virtual void setWaitingTime(int v) { waitingTime_ = v; }
    virtual bool getIsFalling() const { return isFalling_; }
    virtual void setIsFalling(bool v) { isFalling_ = v; }
    virtual CandyType getCandyType() const { return candyType_; }
    virtual void setCandyType(CandyType t) { candyType_ = t; }
    virtual BombType getBombType() const { return bombType_; }
    virtual void setBombType(BombType b) { bombType_ = b; }
    virtual bool getIsDirty() const { return isDirty_; }
    virtual void setIsDirty(bool v) { isDirty_ = v; }
    // The value-board number as its label shows it.
    virtual int getCandyAdd() const;
    virtual void setCandyAdd(int n);
    virtual CandyState getCandyState() const { return candyState_; }
    virtual void setCandyState(CandyState s);
    virtual bool getIsReadyToClear() const { return isReadyToClear_; }
    virtual void setIsReadyToClear(bool v) { isReadyToClear_ = v; }
    virtual int getSpecialCount() const { return specialCount_; }
    virtual void setSpecialCount(int v) { specialCount_ = v; }

    // Staged pieces and firecrackers never match; they react to neighbours.
    bool getIsMatchable() const;
    bool isAffectable() const { return !getIsMatchable(); }

    void changeToBomb(BombType bomb, bool withSound);
    void changeToBombInner(BombType bomb);
    void changeToOtherCandy(CandyType kind);
    void changeToBombWithDelay(BombType bomb, float delay);
    // Fires the bomb's look, then disappear().
    void explode();
    void addLineExplodeEffect(float angle, const eng::Point& offset);
    // One hit on the piece.
    void disappear();
    void stopAnimation();
    // Three shakes under the hint tag.
    void jump();
    void shine(int times);
    void light();
    void addLight();
    // Seconds the board waits for the change; 0 when nothing changed.
    float cleanFruit();
    float dirtyFruit();

    // The fall queue, filled by the refill engine and played by fall().
    // Queueing an action first queues the waits added before it.
    void addAction(eng::FiniteTimeAction* action);
    // A wait at the end of the queue. Until an action follows it, it is only
    // counted: most waits end up trailing and are dropped by removeEmptyAction,
    // and a still piece builds no actions for them.
    void addWait(float seconds);
    // Actions and waits queued.
    size_t getActionsCount() const { return actions_.size() + static_cast<size_t>(pendingWaits_); }
    void removeEmptyAction(float ignored = 0.f);
    void fall();
    void onCandyFallEnd();
    void onSpriteLandAction();
    void onPlayLandEffect();

    // The centre of the cell nearest to a background position.
    static eng::Point correctPos(const eng::Point& position);

    Candy* getBubble() const { return bubble_; }
    eng::Sprite* getValueBoard() const { return valueBoard_; }

    // "fruit_%d_%d.png".
    static std::string frameName(int kind, int step);

private:
    bool isFallCompleted_ = true;
    int waitingTime_ = 0;
    bool isFalling_ = false;
    std::vector<eng::Ref<eng::FiniteTimeAction>> actions_;
    // Waits at the end of the queue that are not actions yet, each of waitSeconds_.
    int pendingWaits_ = 0;
    float waitSeconds_ = 0.f;
    void queuePendingWaits();
    CandyType candyType_ = kCandyFirstFruit;
    BombType bombType_ = kBombNone;
    bool isDirty_ = false;
    int candyAdd_ = 0;
    CandyState candyState_ = kCandyStateNormal;
    bool isReadyToClear_ = true;
    int specialCount_ = 0;
    eng::Sprite* valueBoard_ = nullptr;  // child
    Candy* bubble_ = nullptr;            // child while in a bubble

    void addBurst(const char* particleFile, int z, float scale);
    void playFrameRun(const char* prefix, int from, int to, float delay, int z, float scale);
    void runFrameSteps(int from, int to, int tag);
};
