// An obstacle over a cell: cages, ice blocks, stones, machines, the monster,
// the flower, the add-move piece, the soda can, the bubble machine, and the
// per-cell parts of the boss and of the bomb barrel.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Object.h"
#include "engine/Sprite.h"

class MonsterBoss;
class ObstructBomb;

class Obstruct : public eng::Sprite {
public:
    static Obstruct* create(ObstructType type);
    ~Obstruct() override;

    // One hit; answers the type that remains, 0 when the obstacle is gone.
    virtual ObstructType disappear();
    // A hit that a hard obstacle takes from the board or its cell; answers
    // the seconds its animation needs.
    virtual float influencedBySurrounding();
    using eng::Sprite::init;  // the engine's own stays reachable, not hidden
    virtual bool init(ObstructType type);
    virtual void onDisappearAnimEnd();
    virtual ObstructType getBlockType() const { return blockType_; }
    virtual void setBlockType(ObstructType t) { blockType_ = t; }
    virtual int getInfluencedCount() const { return influencedCount_; }
    virtual void setInfluencedCount(int n) { influencedCount_ = n; }
    virtual bool getIsHard() const { return isHard_; }
    virtual void setIsHard(bool v) { isHard_ = v; }
    virtual ObstructBomb* getObstructBomb() const { return obstructBomb_.get(); }
    virtual void setObstructBomb(ObstructBomb* b);

    MonsterBoss* getMonsterBoss() const { return monsterBoss_.get(); }
    void setMonsterBoss(MonsterBoss* b);
    void makeDamageToBoss(int amount);

    // The flower's growth; other obstacles answer 0.
    float changeToSecondShape();
    float changeToThirdShape();
    float changeToLastShape();

    int getHitCount() const { return hitCount_; }
    eng::Node* getArmature() const { return armature_; }
    void updateCandySum(int code, int count, const eng::Point& position);
    void onRemove(eng::Node* node);

    struct Look {
        const char* frame;
        bool hard;
    };
    // Frame and hardness of a type; frame null for a type that does not exist.
    static Look lookFor(ObstructType type);

private:
    ObstructType blockType_ = kObstructNone;
    int influencedCount_ = 0;
    bool isHard_ = false;
    int hitCount_ = 0;
    // The owners are held: a belt may carry a part away from the cells its
    // owner registered, and a hit on it must never reach a freed owner.
    eng::Ref<MonsterBoss> monsterBoss_;
    eng::Node* armature_ = nullptr;  // child
    eng::Ref<ObstructBomb> obstructBomb_;

    float flowerShape(int from, int to, float seconds);
    void shrinkAway();
};
