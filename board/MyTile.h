// One cell of the board: its position, kinds, the marks of the last match
// scan and plain (non-owning) pointers to the sprites standing on it. The
// sprites belong to the board background; a cell never retains them.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Object.h"
#include "engine/Types.h"

namespace eng {
class Sprite;
class Node;
}  // namespace eng

class Candy;
class CoverItem;
class Obstruct;
class BottomTile;
class ConveyerBelt;

class MyTile final : public eng::Object {
public:
    static MyTile* create(const eng::Vec2& position, TileType type);
    ~MyTile() override = default;

    virtual bool isNearTile(MyTile* other);
    // Swaps the two pieces and item kinds when both cells hold a piece.
    virtual void trade(MyTile* other);
    // One hit on the cell.
    virtual void clear();
    // Turns the cell's fruit into a bomb where a match makes one.
    virtual void genBomb(BombType bomb);
    virtual bool init(const eng::Vec2& position, TileType type);
    // Reports a cleared piece ("CandySumChanged").
    virtual void updateCandySum(Candy* candy);
    virtual int getX() const { return x_; }
    virtual int getY() const { return y_; }

    virtual int getXMatch() const { return xMatch_; }
    virtual void setXMatch(int v) { xMatch_ = v; }
    virtual int getYMatch() const { return yMatch_; }
    virtual void setYMatch(int v) { yMatch_ = v; }
    virtual TileType getTileType() const { return tileType_; }
    virtual void setTileType(TileType t) { tileType_ = t; }
    // Setting the empty kind also drops the piece pointer.
    virtual ItemType getItemType() const { return itemType_; }
    virtual void setItemType(ItemType t);
    virtual CoverType getCoverType() const { return coverType_; }
    virtual void setCoverType(CoverType t);
    virtual ObstructType getObstructType() const { return obstructType_; }
    virtual void setObstructType(ObstructType t);
    virtual eng::Node* getTileBg() const { return tileBg_; }
    virtual void setTileBg(eng::Node* n) { tileBg_ = n; }
    // Null unless the cell holds a piece.
    virtual Candy* getCandy() const { return itemType_ == kItemEmpty ? nullptr : candy_; }
    virtual void setCandy(Candy* c) { candy_ = c; }
    virtual CoverItem* getCoverItem() const { return coverType_ == kCoverNone ? nullptr : coverItem_; }
    virtual void setCoverItem(CoverItem* c) { coverItem_ = c; }
    virtual Obstruct* getObstruct() const { return obstructType_ == kObstructNone ? nullptr : obstruct_; }
    virtual void setObstruct(Obstruct* o) { obstruct_ = o; }
    virtual BottomType getBottomType() const { return bottomType_; }
    virtual void setBottomType(BottomType t) { bottomType_ = t; }
    virtual BottomTile* getBottomTile() const { return bottomTile_; }
    virtual void setBottomTile(BottomTile* b) { bottomTile_ = b; }
    virtual bool getIsJellyCrease() const { return isJellyCrease_; }
    virtual void setIsJellyCrease(bool v) { isJellyCrease_ = v; }
    virtual TileState getTileState() const { return tileState_; }
    virtual void setTileState(TileState s) { tileState_ = s; }
    virtual ConveyerBelt* getConveyerBelt() const { return conveyerBelt_; }
    virtual void setConveyerBelt(ConveyerBelt* b) { conveyerBelt_ = b; }

    // Posts "CandySumChanged" with the code, count and world position.
    void updateSum(int code, int count, const eng::Point& world);
    // Lays jelly that is due to spread here.
    void checkAddJelly();
    bool checkHasDirection() const;
    // The straight belt piece for a cell with a direction, turned to it; null otherwise.
    ConveyerBelt* getTileSpecialSprite();
    void setBoxBg(eng::Node* bg) { boxBg_ = bg; }

private:
    int x_ = 0;
    int y_ = 0;
    int xMatch_ = 0;
    int yMatch_ = 0;
    TileType tileType_ = kTileHole;
    ItemType itemType_ = kItemEmpty;
    CoverType coverType_ = kCoverNone;
    ObstructType obstructType_ = kObstructNone;
    eng::Node* tileBg_ = nullptr;
    Candy* candy_ = nullptr;
    CoverItem* coverItem_ = nullptr;
    Obstruct* obstruct_ = nullptr;
    BottomType bottomType_ = kBottomNone;
    BottomTile* bottomTile_ = nullptr;
    bool isJellyCrease_ = false;
    TileState tileState_ = kTileStateNone;
    ConveyerBelt* conveyerBelt_ = nullptr;
    eng::Node* boxBg_ = nullptr;
};
