// Pieces that span several cells: the boss with its life bar, the bomb barrel
// with its eight charges, and the hidden bottom piece under sod covers. Each is
// one node on the board background that keeps the cells it covers.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Containers.h"
#include "engine/Node.h"

namespace eng {
class Sprite;
class Label;
class ProgressTimer;
}  // namespace eng

class Box;
class MyTile;

class MonsterBoss : public eng::Node {
public:
    static MonsterBoss* create();
    ~MonsterBoss() override = default;
    bool init() override;
    virtual int getLife() const { return life_; }
    // Sets the life and the life at the start.
    virtual void setLife(int n);

    void setBox(Box* box) { box_ = box; }
    void updateLife();
    void addParts(MyTile* cell);
    // Damage is ignored once the boss has gone.
    void damaged(int amount);
    void onDamageEnd() { isDamaging_ = false; }
    // The boss goes; answers its seconds.
    float disappear();

    int getMaxLife() const { return maxLife_; }
    bool getIsDamaging() const { return isDamaging_; }
    bool isGone() const { return gone_; }
    eng::Array* getParts() const { return parts_.get(); }
    eng::ProgressTimer* getLifeBar() const { return lifeBar_; }
    eng::Label* getLifeLabel() const { return lifeLabel_; }
    eng::Sprite* getBody() const { return body_; }

private:
    eng::Sprite* body_ = nullptr;
    eng::Ref<eng::Array> parts_;
    int life_ = 0;
    int maxLife_ = 0;
    eng::Label* lifeLabel_ = nullptr;
    bool isDamaging_ = false;
    eng::ProgressTimer* lifeBar_ = nullptr;
    Box* box_ = nullptr;
    bool gone_ = false;
};

class ObstructBomb : public eng::Node {
public:
    static constexpr int kCharges = 8;

    static ObstructBomb* create();
    ~ObstructBomb() override = default;
    bool init() override;
    virtual bool getCanBeAffact() const { return canBeAffact_; }
    virtual void setCanBeAffact(bool v) { canBeAffact_ = v; }

    void setBox(Box* box) { box_ = box; }
    void addParts(MyTile* cell);
    // One charge, at most one until the board allows the next.
    void affect();
    bool isReadyToCollect() const { return count_ >= kCharges && !isCollected_; }
    // Goes off; answers its seconds.
    float disappear();

    int getCount() const { return count_; }
    bool getIsCollected() const { return isCollected_; }
    eng::Array* getParts() const { return parts_.get(); }
    eng::Array* getSegments() const { return segments_.get(); }
    eng::Label* getCountLabel() const { return countLabel_; }

private:
    bool canBeAffact_ = true;
    eng::Ref<eng::Array> parts_;
    eng::Sprite* body_ = nullptr;
    int count_ = 0;
    bool isCollected_ = false;
    eng::Label* countLabel_ = nullptr;
    eng::Ref<eng::Array> segments_;
    Box* box_ = nullptr;
};

class BottomTile : public eng::Node {
public:
    static BottomTile* create(BottomType type);
    ~BottomTile() override = default;
    using eng::Node::init;  // the engine's own stays reachable, not hidden
    virtual bool init(BottomType type);

    // Registers the block whose lower-left cell is (column, row) and puts
    // the piece on the board background.
    void initWithBox(Box* box, int column, int row);
    void addPart(MyTile* cell);
    static bool checkIsBottomTileType(int type) { return type >= kBottomOne && type <= kBottomSixHigh; }
    // No cell of the piece still has a cover that a hit can remove.
    bool checkAllCollect() const;
    void collect();
    BottomType getBottomType() const { return bottomType_; }
    bool getIsCollected() const { return isCollected_; }
    eng::Array* getParts() const { return parts_.get(); }
    eng::Sprite* getSprite() const { return sprite_; }
    // The take-off of the flying copy; answers the seconds before its flight.
    float showFlyEffect(float flightTime);

    struct Shape {
        int columns;
        int rows;
        const char* frame;
        float rotation;
    };
    static Shape shapeFor(int type);

private:
    eng::Sprite* sprite_ = nullptr;
    BottomType bottomType_ = kBottomNone;
    eng::Ref<eng::Array> parts_;
    bool isCollected_ = false;
};

// Skeletal animations for obstacles and board effects.
class MyArmatureHelper {
public:
    // Loads "<name>0.png", "<name>0.plist" and "<name>.ExportJson" and answers
    // the armature, or null when its files are missing.
    static eng::Node* createArmature(const char* name);
    // Plays the armature's animation of that index (as its data loops it).
    static void play(eng::Node* armature, int index);
};
