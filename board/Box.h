// The board of one level: the grid of cells, the pieces on them (drawn on
// one background sprite) and every rule that moves them. One class; its
// implementation is split by concern:
//   BoxSetup.cpp      building the board from the level, geometry, the lock
//   BoxBeltRoute.cpp  the route from one belt cell to the next
//   BoxMatch.cpp      swap analysis, cascade scan, bomb queue, move search
//   BoxTurn.cpp       the clear-refill-cascade chain and the end of a turn
//   BoxBombs.cpp      bomb blasts, the colour bomb and combinations
//   BoxReactions.cpp  machines, monster, flower, jelly, dirt, barrel, bubbles
//   BoxAnimals.cpp    animals at exits; new pieces, shuffle, hint and bonus
//   BoxBelts.cpp      belt delivery
#pragma once

#include <vector>

#include "board/BoardTypes.h"
#include "board/BoxHost.h"
#include "engine/Containers.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace eng {
class Sprite;
}

class MyTile;
class Candy;
class BoxRepairPart;

class Box : public eng::Node {
public:
    // The board is a child of the host at this z; its background at z 0.
    static constexpr int kBoxZ = -1;
    // Z-orders on the background.
    static constexpr int kZBelt = 1;
    static constexpr int kZBottom = 1;
    static constexpr int kZCover = 2;
    static constexpr int kZCandy = 4;
    static constexpr int kZObstruct = 5;
    static constexpr int kZPortal = 100;

    // The int is not used (the play scene passes 2).
    static Box* create(const eng::Rect& rect, BoxHost* layer, int unused);
    ~Box() override;

    virtual bool init(const eng::Rect& rect, BoxHost* layer, int unused);
    virtual eng::Rect getRect() const { return rect_; }
    virtual eng::Array* getContent() const { return content_.get(); }
    virtual void setContent(eng::Array* cells) { content_ = cells; }
    virtual GameState getGameState() const { return gameState_; }
    virtual void setGameState(GameState s) { gameState_ = s; }
    // The host is not owned: it owns the board.
    virtual BoxHost* getLayer() const { return layer_; }
    virtual void setLayer(BoxHost* layer) { layer_ = layer; }
    virtual unsigned getScore() const { return score_; }
    virtual void setScore(unsigned s) { score_ = s; }
    virtual int getRemainingStep() const { return remainingStep_; }
    virtual void setRemainingStep(int n) { remainingStep_ = n; }
    virtual eng::Set* getReadyToRemoveTiles() const { return readyToRemove_.get(); }
    virtual void setReadyToRemoveTiles(eng::Set* s) { readyToRemove_ = s; }
    virtual bool getIsTargetComplete() const { return isTargetComplete_; }
    virtual void setIsTargetComplete(bool v) { isTargetComplete_ = v; }
    virtual bool getIsGuideMode() const { return isGuideMode_; }
    virtual void setIsGuideMode(bool v) { isGuideMode_ = v; }
    virtual bool getIsPlayerMove() const { return isPlayerMove_; }
    virtual void setIsPlayerMove(bool v) { isPlayerMove_ = v; }
    virtual eng::Array* getPortalInArray() const { return portalIn_.get(); }
    virtual void setPortalInArray(eng::Array* a) { portalIn_ = a; }
    virtual eng::Array* getPortalOutArray() const { return portalOut_.get(); }
    virtual void setPortalOutArray(eng::Array* a) { portalOut_ = a; }

    // ---- geometry ----
    // Null outside the board; holes are cells too.
    MyTile* getTile(int col, int row) const;
    // Centre of a cell in the background's coordinates.
    static eng::Point convertToPosition(int col, int row);
    float getBoxScale() const { return boxScale_; }
    eng::Sprite* getBoxBg() const { return boxBg_.get(); }
    eng::Sprite* getBoxBgImage() const { return boxBg_.get(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getNumberOfColours() const { return numberOfColours_; }

    // ---- lock ----
    void lock() { isLocked_ = true; }
    // Clears the flag and runs the move search, which locks again unless a move exists.
    void unlock();
    bool getIsLocked() const { return isLocked_ || flightCount_ > 0; }
    void lockTimes() { ++flightCount_; }
    void unlockTimes(float delay);
    void onUnlockTimes();
    int getFlightCount() const { return flightCount_; }

    void moveToCenter();
    void moveToOutside();

    bool getIsTeaching() const { return isTeaching_; }
    void setIsTeaching(bool v) { isTeaching_ = v; }
    void setNotMatchNum(int n) { notMatchNum_ = n; }
    void setRandomTag(int tag) { randomTag_ = tag; }
    // The lesson random table; the first call answers its second entry.
    int getMyRandom();

    static bool isAniamalType(CandyType kind) { return isAnimalKind(kind); }
    static bool isNormalCandyType(CandyType kind) { return kind >= 0 && kind <= kCandyLastNormal; }
    // Every candy code but 1, the random fruit.
    bool checkIsSpecialItemType(int code) const { return code != 1; }
    // The fill rule: would kind k at (c, r) line up with pieces below or to the left?
    bool isMatchedForeCandy(CandyType kind, int col, int row) const;
    bool isMatchedForeCandy(CandyType kind, int col, int row, eng::Array* guide) const;
    bool isFruitInTargets(Candy* candy) const;
    // Start-of-level values, then the first cascade check.
    void initCandyValue();

    // Lesson boards: [col, row, kind, bomb] entries, only in teaching mode.
    eng::Array* getGuideConfig(int col, int row, int kind, int bomb);
    eng::Array* getCandyGuide(int level);

    // Posts "CandySumChanged" for a position in the background's coordinates.
    void updateCandySum(int code, int count, const eng::Point& position);

    // ---- belts: route (BoxBeltRoute.cpp) ----
    MyTile* getNextBeltByConfig(MyTile* cell) const;
    // The belt cell that receives this cell's contents, or null.
    MyTile* getNextTileByDirection(MyTile* cell) const;
    eng::Array* getBeltSprites() const { return beltSprites_.get(); }
    eng::Array* getBeltIn() const { return beltIn_.get(); }
    eng::Array* getBeltOut() const { return beltOut_.get(); }

    // ---- turn entry points that the set-up starts (BoxTurn.cpp) ----
    // The cascade step.
    void haveMore(float ignored);
    // The refill countdown, every 1/60 s.
    void onCheckRepair(float dt);
    // The move search.
    bool isHaveAnyMatched(float ignored);

    // ---- match rules (BoxMatch.cpp) ----
    // ---- bombs (BoxBombs.cpp) ----
    // ---- obstacle reactions (BoxReactions.cpp) ----
    // ---- animals, new pieces, shuffle, hint, bonus (BoxAnimals.cpp) ----
    // ---- belt delivery (BoxBelts.cpp) ----

    // Read-only views for the rules and for tests.
    eng::Set* getSurroundingSet() const { return surroundings_.get(); }
    eng::Array* getBombQueue() const { return bombQueue_.get(); }
    int getAnimalsToDrop() const { return animalsToDrop_; }
    int getDropInterval() const { return dropInterval_; }
    bool getIsAnimalAdded() const { return animalAdded_; }
    bool getIsBasketLevel() const { return basketLevel_; }
    BoxRepairPart* getRepairPart() const { return repairPart_; }

protected:
    // Set-up steps, in this order, from init only.
    void initTiles();
    eng::Array* initGuideTile();
    void initCandys(eng::Array* guide);
    void initBombs();
    void initBuffs();
    void initObstructBomb();
    void initMonsterBoss();
    void initPortal();
    void initBottomTile();
    void initTileSpecial();
    void initDrop();
    // The refill engine, the board's only child (BoxTurn.cpp).
    void createRepairPart();

    // A fresh piece on a cell's centre, or null (with one log line) when it cannot be made.
    Candy* placeCandy(MyTile* cell, CandyType kind, bool dirty);
    // A random fruit for (c, r) that does not line up, by the fill rule.
    CandyType drawFillKind(int col, int row, eng::Array* guide);
    eng::Dictionary* levelConfig() const;

    eng::Rect rect_;
    eng::Ref<eng::Array> content_;
    bool isLocked_ = false;
    GameState gameState_ = kGameStatePlaying;
    BoxHost* layer_ = nullptr;
    unsigned score_ = 0;
    int remainingStep_ = 0;
    eng::Ref<eng::Set> readyToRemove_;
    bool isTargetComplete_ = false;
    bool isGuideMode_ = false;
    bool isPlayerMove_ = false;
    eng::Ref<eng::Array> portalIn_;
    eng::Ref<eng::Array> portalOut_;
    bool isTeaching_ = false;
    int cascadeCount_ = 0;
    eng::Ref<eng::Sprite> boxBg_;
    int width_ = 0;
    int height_ = 0;
    float boxScale_ = 1.f;
    int numberOfColours_ = 1;
    eng::Ref<eng::Set> surroundings_;
    bool firstTurnMonster_ = true;
    bool bonusAnnounced_ = false;
    int bonusConversions_ = 0;
    int shuffleTries_ = 0;
    eng::Ref<eng::Array> bonusList_;
    eng::Ref<eng::Set> lineClear_;
    // {"Tile": cell, "BombType": NumberValue, "CandyType": NumberValue}
    eng::Ref<eng::Array> bombQueue_;
    bool animalAdded_ = false;
    int animalsToDrop_ = 0;
    int dropInterval_ = 0;
    int movesSinceDrop_ = 0;
    int notMatchNum_ = 0;
    int randomTag_ = 0;
    BoxRepairPart* repairPart_ = nullptr;  // child
    float repairDelay_ = 0.f;
    bool repairPending_ = false;
    eng::Ref<eng::Array> beltSprites_;
    eng::Ref<eng::Array> beltOut_;
    eng::Ref<eng::Array> beltIn_;
    bool beltsDue_ = false;
    bool basketLevel_ = false;
    std::vector<CandyType> queuedKinds_;
    int flightCount_ = 0;
};
