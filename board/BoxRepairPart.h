// The refill engine: after a clear it plans, in ticks of 0.0625 s, where
// every piece goes (down, through portals and air, diagonally past blockers)
// and which new pieces enter, moves the cells' pointers at once, queues each
// piece's path on the piece and then starts every piece together. When all
// have landed it gives the grass bonus and hands the board back (haveMore).
#pragma once

#include <vector>

#include "engine/Containers.h"
#include "engine/Node.h"
#include "engine/Types.h"

class Box;
class MyTile;
class Candy;

class BoxRepairPart : public eng::Node {
public:
    // One tick of the plan, in seconds.
    static constexpr float kTick = 0.0625f;
    // Neighbour walks stop after this many steps.
    static constexpr int kWalkCap = 1000;
    // Successful passes within one tick before it is cut short.
    static constexpr long kPassCap = 1000000;

    static BoxRepairPart* create(Box* box);
    ~BoxRepairPart() override = default;
    using eng::Node::init;  // the engine's own stays reachable, not hidden
    bool init(Box* box);

    void update(float dt) override;
    virtual float getDelayToRepair() const { return delayToRepair_; }
    // Raises the countdown; a negative raise sets it to 0.
    virtual void setDelayToRepair(float d);

    // One refill, started by the board's repair countdown.
    void startToNewRepair(float ignored = 0.f);
    void onCheckRepairEnd();
    void startCheckFallEnd();
    void checkFallEnd(float dt);
    bool checkIsAllFallEnd() const;

    MyTile* getTile(int col, int row) const;
    eng::Point convertToPosition(int col, int row) const;
    void lock();
    void unlock() { isLocked_ = false; }
    bool getIsLocked() const { return isLocked_; }

    // Plans the whole refill and starts the movements.
    void newRepair();
    void checkOnGrass();

    // Neighbour rules.
    MyTile* getTileLower(MyTile* cell) const;
    MyTile* getTileUpper(MyTile* cell) const;
    bool checkColFirm(MyTile* cell) const;
    bool checkColNeedFall(MyTile* cell) const;
    bool checkNeedThroughAir(MyTile* cell) const;
    bool airAboveHoldsPiece(MyTile* cell) const;

    // Steps of one tick.
    bool checkCanFall(MyTile* cell);
    bool checkCanFallAndMove(MyTile* cell);
    bool candyFallOnce();
    bool candyFallAndMoveOnce();
    bool newAddNewCandy();
    std::vector<MyTile*> getAllCanAddEntrance() const;
    void getTilesWaitToFall();

    // Whether the fall-end poll is running: a refill is under way.
    bool isPolling() const;
    // Ticks the last refill planned (tests, bench).
    int getLastTickCount() const { return lastTicks_; }
    // A refill is capped at this many ticks (a portal cycle could feed itself for ever).
    int tickCap() const { return 4 * width_ * height_; }
    // Pieces that entered at the entrances since the engine was made.
    unsigned long getPiecesEntered() const { return entered_; }

private:
    float delayToRepair_ = 0.f;
    Box* box_ = nullptr;  // parent
    bool isLocked_ = false;
    std::vector<MyTile*> waitList_;
    std::vector<MyTile*> movedList_;
    std::vector<char> moved_;  // by cell index: in movedList_
    std::vector<MyTile*> cells_;
    int width_ = 0;
    int height_ = 0;
    int tick_ = 0;
    int lastTicks_ = 0;
    unsigned long entered_ = 0;
    // Paired portal cell by cell index, or null.
    std::vector<MyTile*> portalOutOf_;
    std::vector<MyTile*> portalInOf_;
    eng::Ref<eng::Array> fallen_;
    float cell_ = 70.f;

    size_t indexOf(const MyTile* cell) const;
    bool isMoved(const MyTile* cell) const { return moved_[indexOf(cell)] != 0; }
    void markMoved(MyTile* cell);
    void clearLists();
    void refreshLayout();
    // Moves the piece pointer from source to target and marks the target.
    void movePiece(MyTile* source, MyTile* target);
    static bool isFreeTarget(const MyTile* cell);
};
