// The board of one level: the grid of cells, the pieces on them (drawn on
// one background sprite) and every rule that moves them. One class; its
// implementation is split by concern:
//   BoxSetup.cpp      building the board from the level, geometry, the lock
//   BoxBeltRoute.cpp  the route from one belt cell to the next
//   BoxMatch.cpp      swap analysis, cascade scan, bomb queue, move search
//   BoxTurn.cpp       the clear-refill-cascade chain and the end of a turn
//   BoxNewPieces.cpp  new pieces, shuffle, hint and bonus
//   BoxRepairPart.cpp the refill and fall engine (a class of its own)
//   BoxBombs.cpp      bomb blasts, the colour bomb and combinations
//   BoxReactions.cpp  machines, monster, flower, jelly, dirt, barrel, bubbles
//   BoxAnimals.cpp    animals at exits
//   BoxBelts.cpp      belt delivery
#pragma once

#include <functional>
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

    using eng::Node::init;  // the engine's own stays reachable, not hidden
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
    // The level the board was built from, and its "gameModeName".
    eng::Dictionary* getLevelConfig() const { return config_.get(); }
    GameMode getGameMode() const { return gameMode_; }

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
    // Set by the guide; the board itself does not read it.
    void setNotMatchNum(int n) { notMatchNum_ = n; }
    int getNotMatchNum() const { return notMatchNum_; }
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
    // The probe of a swap whose pieces are already exchanged: does it clear
    // anything? Leaves the sets and the bomb queue as it found them.
    bool analyzeMatchedAfterSwitchTile(MyTile* first, MyTile* second);
    // The resolution of the same swap; false when the pieces must go back.
    bool analyzeMatched(MyTile* first, MyTile* second);
    void checkMatchedWithRight(MyTile* left, MyTile* right, int& leftCount, int& rightCount);
    void checkMatchedWithUp(MyTile* lower, MyTile* upper, int& lowerCount, int& upperCount);
    void analyzeColMatch(MyTile* cell, int along);
    void analyzeRowMatch(MyTile* cell, int along);
    bool checkIsMatchableCandyTile(MyTile* cell) const;
    // The neighbours up, down, left and right that are not holes (autoreleased).
    eng::Array* getSurroundings(MyTile* cell);
    // The cascade scan: marks, dirt on dust and grass (answers its delay), runs, bombs.
    float resetMatchCount();
    void checkRowMatchCount();
    void checkColMatchCount();
    void addMatchedTileToRemoveArray(MyTile* cell);
    void checkAndGenBomb();
    void clearMatchedValueAtTile(MyTile* cell);
    // The bomb queue, placed by the clear step.
    void boxGenBomb(MyTile* cell, BombType bomb);
    void addReadyToGenBomb(MyTile* cell, BombType bomb, CandyType kind);
    void addGenBomb();
    // The like fruit joined to the cell through the remove set (autoreleased).
    eng::Set* getMatchedTileByTile(MyTile* cell);
    void findMatchTileBySeed(MyTile* seed, eng::Set* group);
    // The swap the last move search found: the cell of the piece to move and
    // the neighbour it moves onto. False when that search found none.
    bool getHintSwap(MyTile*& from, MyTile*& to) const;
    // Whether swapping the pieces of two neighbouring cells would clear
    // something or fire two bombs. The remove set and the hint stay as they were.
    bool isMoveBetween(MyTile* a, MyTile* b);
    // The move search; the remove set keeps the hint group.
    bool isMatchedAtTile(MyTile* cell);
    bool isExistMatchedByChangeTwoTiles(MyTile* a, MyTile* b);
    bool simulateHaveAnyMatched();
    bool isMatchedAtCurBox();
    // ---- bombs (BoxBombs.cpp) ----
    // Fires the waiting bombs of the remove set one per pass, then the clear step.
    void clearBombs();
    // End of level: every bomb left on the board fires (the argument is not read).
    void clearBombInBox(float ignored);
    // Fires the bomb on the cell by its kind; answers the time the next bomb waits.
    float clearBomb(MyTile* cell);
    float clearHornBomb(MyTile* cell);
    float clearVertBomb(MyTile* cell);
    float clearRectBomb(MyTile* cell);
    float clearCrossBomb(MyTile* cell);
    float clearBigRectBomb(MyTile* cell);
    float clearBigCrossBomb(MyTile* cell);
    // Whether a blast may carry jelly onto the cell (true outside the board).
    bool checkCanSpeadJelly(MyTile* cell) const;
    void explodeAtTile(MyTile* bombCell, BombType kind);
    void explodeEffect(MyTile* cell, MyTile* bombCell, BombType kind);
    void shakeBox();
    // The board-wide wave; answers the time of its last hit.
    float clearAllTileFrom(float start, MyTile* origin, bool halfCell);
    void clearOrExplode(MyTile* cell, float delay);
    void onClearOrExplode(MyTile* cell);
    // The big-blast animation after the delay; answers delay + 0.5.
    float addClearAllAramature(const eng::Point& position, float delay);
    void onAddClearAllAramature(eng::Dictionary* position);
    void testClearAll();
    void clearRowTile(int row, float delay);
    void clearColTile(int column, float delay);
    void addRowEffect(eng::Dictionary* position);
    void addColEffect(eng::Dictionary* position);
    void clearWithTime(MyTile* cell, float delay);
    void onClearWithTime(MyTile* cell);
    void addClearAllEffect(eng::Dictionary* cells);
    void onClearAllEffctEnd(eng::Dictionary* cells);
    void onAddLineV1(eng::Node* node);
    void addLineExplodeEffect(float, const eng::Point&) {}
    void onClearBigCrossBomb(eng::Object*) {}
    // A delay-then-call action on the board.
    void callAfter(float delay, std::function<void()> fn);
    // Half a cell on this frame.
    static float halfCell();
    // The cell's piece when the cell holds a fruit (not an animal), else null.
    static Candy* fruitOn(const MyTile* cell);

    // ---- colour bomb and combinations (BoxColorBomb.cpp) ----
    // The combination of a swap: above 0 the caller fires clearBombs after that
    // delay; 0 lets the line analysis go on.
    float checkColorBomb(MyTile* first, MyTile* second);
    float colorBombEffect(eng::Array* list);
    float colorBombChangeBomb(BombType kind, eng::Array* list);
    float clearColorBomb(MyTile* cell);
    float clearBigColorBomb(MyTile* cell);
    // One lightning bolt, for the colour booster.
    void genLightning(MyTile* from, MyTile* to);
    void onAddColorEffect();
    void onAddColorEffectV2(eng::Node* node);
    void onAddColorEffectV3(eng::Object* cell);
    void onCheckColorBombV2(eng::Object* dictionary);
    void onLightningAnimEnd(eng::Node* bolt, void* cell);
    void onGenLightning(eng::Object* cell);
    void addColorBombEffect(float delay, MyTile* cell);
    void onColorEffect();
    void onClearBigColorBombCandy(eng::Object* dictionary);
    void onClearBigColorBombObstruct(eng::Object* dictionary);
    void onCheckColorBombV1(eng::Object* cell);
    // Where lines and bolts aim at a cell: a boss is aimed at its middle.
    eng::Point aimPointOf(MyTile* cell) const;

protected:
    // Bombs of the remove set that may fire now: fruit with a bomb, no obstacle.
    MyTile* firstBombToFire() const;
    // Fires the cell's bomb from a hit outside the firing passes (wave,
    // rocket, colour line); bombs it puts into the remove set fire as well.
    void fireBombFromHit(MyTile* cell);
    void onBombPassesDone();
    // Keeps the refill back for the given seconds while bombs still fire.
    void holdRepair(float seconds);
    // The line through (x, y) of a stripe or cross, both ways from (x, y);
    // the square of an area bomb.
    void walkLine(int x, int y, bool alongRow, float hitTime, BombType excluded, bool carry);
    void blastSquare(MyTile* bomb, int halfWidth, float hitTime, bool carry);
    // The blast starts carrying jelly from its own cell.
    bool startsWithJelly(MyTile* cell) const;
    eng::Array* colourTargets(CandyType kind, bool markJelly);
    float colourWithFruit(MyTile* colourCell, MyTile* other);

    bool bombPassesRunning_ = false;
    unsigned bombPassToken_ = 0;

public:
    // ---- obstacle reactions (BoxReactions.cpp) ----
    // One hit from a neighbouring clear on an obstacle that does not break;
    // answers the seconds the turn waits.
    float machineChanged(ObstructType type, MyTile* cell, eng::Set* targeted);
    float affectFlower(MyTile* cell);
    void onAffectFlower(eng::Object* cell);
    // The monster's spread at the end of a player's turn; answers 0 or 1.
    float dealWithMonsterGen();
    // The lower-left cell of every boss on the board.
    eng::Array* getMonsterBossArray();
    void checkJellyIncrease(float ignored);
    // Dirt carried by the clearing groups, then the bombs fire.
    void checkIsDirtyFruit(float ignored);
    float checkFirecrack();
    float checkObstructBomb();
    void resetObstructBomb();
    float checkBubbleMachine();
    void onObstructJumpAnimEndV1(eng::Object* fruit);
    void onObstructJumpAnimEndV2(eng::Node* flyer, void* fruit);
    void onObstructJumpAnimEndV3(eng::Object* fruit);
    void onObstructJumpAnimEndV4(eng::Node* flyer, void* cell);
    // A random cell that a machine's piece may land on (a fruit of another kind
    // than otherThanKind, -1 for any), or null after 1001 draws.
    MyTile* drawLaunchTarget(eng::Set* targeted, int otherThanKind);
    // Jumps a thrown piece from one cell to another in 1 s, then calls done.
    void throwPiece(eng::Node* piece, int z, MyTile* from, MyTile* to, std::function<void()> done);

    // ---- animals, new pieces, shuffle, hint, bonus (BoxAnimals.cpp) ----
    // Animals standing on exit cells go into the remove set.
    void checkAnimalReachedExit();
    // The departure of the animals of the remove set; answers 1 after a basket or launcher.
    float checkAnimalAction();
    // Fruit that may receive a thrown piece (a new array).
    eng::Array* getArrayForLaunch(eng::Set* targeted);

    // ---- belt delivery (BoxBelts.cpp) ----
    // Moves the contents of the cell's whole belt chain one step; false (and
    // nothing moves) when the chain is broken.
    bool checkCanDeliverCandy(MyTile* cell, eng::Set* visited);
    // One belt step after a player's turn; answers 0.5 when a chain moved.
    float checkConveyerBelt();
    bool getBeltsDue() const { return beltsDue_; }

    // ---- new pieces, shuffle, hint, bonus (BoxNewPieces.cpp) ----
    // The next piece for an entrance (autoreleased; null when it cannot be made).
    Candy* getNewAddCandy();
    // Past the cascade cap of a turn, the refill engine calls this once the
    // refill has moved every piece: the random fruit that entered are drawn
    // again where they now stand, without ready lines where a kind allows.
    void settleNewPieces();
    // Cascades in one turn after which its new pieces are drawn without
    // ready lines, and after which its lines are left for the next turn.
    static constexpr int kCascadeCap = 100;
    static constexpr int kCascadeStop = 2 * kCascadeCap;
    bool isShouldGenAnimal();
    bool isShouldGenAnimalBasket() const;
    // Queues a kind for the entrances when the board holds none of it.
    void checkAddNextGenType(CandyType kind);
    void resortTiles(float ignored);
    void addTipsTimer();
    void stopTipsTimer();
    void onTimerTick(float dt);
    void crazyMode(float ignored);
    void onCrazyModeEnd();
    void onCrazyModeChangeBomb(Candy* candy, BombType bomb);
    const std::vector<CandyType>& getQueuedKinds() const { return queuedKinds_; }
    int getBonusConversions() const { return bonusConversions_; }
    int getShuffleTries() const { return shuffleTries_; }

    // ---- turn (BoxTurn.cpp) ----
    // A committed swap: the belts advance at the end of the turn.
    void playerMove();
    void clearAllSurroundings(float delay);
    void clearAllSurroundingWithDelay(float delay);
    float affectTile(MyTile* cell);
    void genAllObstructWithDelay(float ignored);
    static bool checkIsDisappearObstructType(ObstructType type);
    // The clear step: hits the remove set, places the queued bombs, asks for a refill.
    void clearTile(float ignored);
    void clearReadyToRemove();
    void clearTileWithDelay(MyTile* cell, float delay);
    void onClearTileWithDelay(MyTile* cell);
    // Raises the wait before the next refill.
    void setDelayToRepair(float d);
    void repair();
    void checkSpecialAction();
    void boxBecomeStable();
    void checkAndDealLock();
    bool checkCompleteLevel();
    void completeLevel();
    // Calls fn after the delay (callAfter); at once for 0 or less.
    void runAfter(float delay, std::function<void()> fn);
    // The tip sprite that drops in from above the screen and goes again.
    void showTip(const char* frame);
    // No step of a turn is waiting: no delayed call, no refill asked for or running.
    bool isStill() const;
    int getCascadeCount() const { return cascadeCount_; }
    float getRepairDelay() const { return repairDelay_; }
    bool getIsRepairPending() const { return repairPending_; }
    // Every cell in cell-array order (row 0 from the left, then row 1, ...).
    template <class Fn, class Cell = MyTile>
    void forEachCell(Fn&& fn) const {
        if (!content_) return;
        for (eng::Object* o : *content_) fn(static_cast<Cell*>(o));
    }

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

    // ---- match rules: steps (BoxMatch.cpp) ----
    int neighboursOf(MyTile* cell, MyTile* out[4]) const;
    void addSurroundingsOf(MyTile* cell);
    void addToRemoveWithSurroundings(MyTile* cell);
    int twoLikeBeyond(MyTile* cell, int dx, int dy);
    void analyzeSwap(MyTile* first, MyTile* second);
    void analyzeLineThrough(MyTile* cell, int along, int dx, int dy, BombType fourAlone);
    void markRun(int endX, int endY, int dx, int dy, int n, bool rowMark);
    // Calls onRun(end x, end y, n) for each run of n >= 3 like matchable fruit
    // along the rows (or the columns), as the cascade scan counts them.
    void scanLines(bool rows, const std::function<void(int, int, int)>& onRun);
    MyTile* bombCellToward(MyTile* scanned, int reach, int dx, int dy) const;
    // The nearest like fruit without an obstacle in the shape through a
    // crossing (left, down, up, right), or null.
    MyTile* likeFruitBeside(MyTile* crossing) const;
    bool isBombPair(MyTile* a, MyTile* b, bool matchableOnly) const;
    bool trialSwapFinds(MyTile* a, MyTile* b);
    // Empties the remove set and forgets the hint swap before a search.
    void startMoveSearch();
    bool searchMove(bool matchableBombsOnly);

    // ---- new pieces, shuffle, bonus: steps (BoxNewPieces.cpp) ----
    bool boardHolds(CandyType kind) const;
    bool isShuffleMember(MyTile* cell) const;
    // A matchable fruit of the kind on the cell would stand in a line of three.
    bool wouldLineUp(CandyType kind, const MyTile* cell) const;
    bool qualifiesForBonus(MyTile* cell) const;
    void launchBonusStar(Candy* candy);

    // ---- turn: steps (BoxTurn.cpp) ----
    float affectSurroundings();
    bool hasLimitLeft() const;
    void bonusStep();
    // State 4 becomes 5 and the level completes 0.5 s later.
    void finishIfPending();
    uint64_t boardSignature() const;
    void resetLineWatch();

    // A fresh piece on a cell's centre, or null (with one log line) when it cannot be made.
    Candy* placeCandy(MyTile* cell, CandyType kind, bool dirty);
    // A random fruit for (c, r) that does not line up, by the fill rule.
    CandyType drawFillKind(int col, int row, eng::Array* guide);
    // A random fruit kind, drawn again while linesUp holds, at most 51 draws.
    CandyType drawKind(const std::function<bool(CandyType)>& linesUp);

    // The level's configuration and game mode, taken once by init.
    eng::Ref<eng::Dictionary> config_;
    GameMode gameMode_ = 0;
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
    // The move search's swap (BoxMatch.cpp).
    MyTile* hintFrom_ = nullptr;
    MyTile* hintTo_ = nullptr;
    // ---- turn state (BoxTurn.cpp) ----
    // The cascade cap was passed this turn: random new pieces are kept for
    // settleNewPieces.
    bool calmRefill_ = false;
    eng::Ref<eng::Array> calmDrawn_;
    // The board as the last cascade scan that found lines saw it.
    uint64_t lineSignature_ = 0;
    bool hasLineSignature_ = false;
};
