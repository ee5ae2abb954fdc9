/*
 * Runs the obstacle standing on a single cell: its look, the hits it takes and its reaction to
 * matches next to it. The type held in blockType_ steers everything, and disappear moves it one
 * step down or to none and answers the new value. influencedBySurrounding handles the obstacles
 * that react to neighbours, passing boss and barrel parts on to the larger piece they are linked
 * to. Goal reports go out through the parent's space, so they are posted while the obstacle is
 * still attached.
 */
#include "board/Obstruct.h"

#include <algorithm>
#include <cstdio>

#include "board/BoardEffects.h"
#include "board/CandySum.h"
#include "board/MultiCellPieces.h"
#include "core/DataManager.h"
#include "engine/Actions.h"

Obstruct* Obstruct::create(ObstructType type) {
    return eng::createObject<Obstruct>(type);
}

Obstruct::~Obstruct() = default;

// The boss sets this link when it registers the cell and resets it to null when it goes; with
// null, hits on the part do no damage.
void Obstruct::setMonsterBoss(MonsterBoss* b) {
    monsterBoss_ = b;
}

void Obstruct::setObstructBomb(ObstructBomb* b) {
    obstructBomb_ = b;
}

// Pairs the first frame with the starting hardness. A type without an entry gets a null frame,
// which makes init fail and so refuses the obstacle.
Obstruct::Look Obstruct::lookFor(ObstructType type) {
    switch (type) {
        case kObstructCage:
            return {"obstruct_cage_0.png", false};
        case kObstructIceBlock:
            return {"obstruct_ice_0.png", false};
        case kObstructMachine6:
            return {"obstruct_7_0.png", true};
        case kObstructStone:
            return {"obstruct_stone_0.png", false};
        case kObstructStone2:
            return {"obstruct_stone_1.png", false};
        case kObstructMachine3:
            return {"obstruct_4_0.png", true};
        case kObstructMachine4:
            return {"obstruct_5_0.png", true};
        case kObstructMachine5:
            return {"obstruct_6_0.png", true};
        case kObstructIceMachine:
            return {"obstruct_icemachine_0.png", true};
        case kObstructMonster:
            return {"obstruct_monster.png", false};
        case kObstructFlower:
            return {"flw1.png", true};
        case kObstructBoss:
            return {"obstruct_monster.png", true};
        case kObstructAddMove:
            return {"obstruct_add_move_0.png", false};
        case kObstructBarrel:
            // The barrel's part carries just this small frame because the ObstructBomb node draws
            // the barrel; the can and the bubble machine get an armature in init.
            return {"min_dots.png", true};
        case kObstructSodaCan:
            return {"min_dots.png", false};
        case kObstructBubbleMachine:
            return {"min_dots.png", true};
        case kObstructHardStone:
            return {"obstruct_stone_hard_0.png", false};
        case kObstructHardStone2:
            return {"obstruct_stone_hard_1.png", false};
        case kObstructStone3:
            return {"obstruct_stone_2.png", false};
        case kObstructStone4:
            return {"obstruct_stone_3.png", false};
        case kObstructStone5:
            return {"obstruct_stone_4.png", false};
        case kObstructCage2:
            return {"obstruct_cage_1.png", false};
        default:
            return {nullptr, false};
    }
}

bool Obstruct::init(ObstructType type) {
    Look look = lookFor(type);
    // The null test must come first, so that the frame lookup is not asked for a missing name.
    if (!look.frame || !initWithSpriteFrameName(look.frame)) return false;
    influencedCount_ = 0;
    hitCount_ = 0;
    monsterBoss_ = nullptr;
    obstructBomb_ = nullptr;
    blockType_ = type;
    // Only the starting value: a boss or barrel switches it off on its parts when it goes.
    isHard_ = look.hard;
    if (type == kObstructBoss) setVisible(false);  // the boss's own node draws it
    if (type == kObstructSodaCan || type == kObstructBubbleMachine) {
        armature_ = MyArmatureHelper::createArmature(type == kObstructSodaCan ? "20170426 Diamond01"
                                                                              : "20170427 paopao1");
        // A missing armature does not fail the init; the obstacle then works with its plain frame,
        // and later code tests the pointer.
        if (armature_) {
            const eng::Size& s = getContentSize();
            armature_->setPosition(s.width * 0.5f, s.height * 0.5f);
            addChild(armature_);
            MyArmatureHelper::play(armature_, 0);
        }
    }
    return true;
}

// The sprite stays in the tree for 0.1 seconds after its type has become none, so being attached
// does not mean that the obstacle still counts.
void Obstruct::shrinkAway() {
    runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.f), eng::RemoveSelf::create()));
}

// Works in two passes over the type: first sound and particles for what was hit, then the change
// itself. The order matters, since the second pass overwrites blockType_. A five-layer stone
// answers Stone4, Stone3, Stone2, Stone and finally none, so it takes five hits.
ObstructType Obstruct::disappear() {
    DataManager* data = DataManager::getInstance();
    const char* sound = nullptr;
    const char* particles = nullptr;
    switch (blockType_) {
        case kObstructCage:
        case kObstructCage2:
            sound = "ice_crush.mp3";
            particles = "iceDrop.plist";
            break;
        case kObstructIceBlock:
            sound = "ice_crush.mp3";
            particles = "iceCrush.plist";
            break;
        case kObstructStone:
        case kObstructStone2:
        case kObstructStone3:
        case kObstructStone4:
        case kObstructStone5:
            sound = "stone_break.mp3";
            particles = "dropOfStone.plist";
            break;
        case kObstructAddMove:
            sound = "add_move_disappear.mp3";
            particles = "DropOfAddMove.plist";
            break;
        case kObstructHardStone:
        case kObstructHardStone2:
            sound = "stone_break.mp3";
            particles = "dropOfHardStone.plist";
            break;
        default:
            break;
    }
    if (sound) data->playEffect(sound);
    // The burst belongs to the parent, so it can outlive the obstacle; the position is already in
    // the parent's space.
    if (particles && getParent()) fx::burst(getParent(), particles, 10, getPosition(), 1.f);

    // Swaps frame and type together and answers the same type, so picture, state and result cannot
    // drift apart.
    auto becomes = [this](const char* frame, ObstructType next) {
        setSpriteFrame(frame);
        blockType_ = next;
        return next;
    };
    switch (blockType_) {
        case kObstructStone2:
            return becomes("obstruct_stone_0.png", kObstructStone);
        case kObstructStone3:
            return becomes("obstruct_stone_1.png", kObstructStone2);
        case kObstructStone4:
            return becomes("obstruct_stone_2.png", kObstructStone3);
        case kObstructStone5:
            return becomes("obstruct_stone_3.png", kObstructStone4);
        case kObstructHardStone2:
            return becomes("obstruct_stone_hard_0.png", kObstructHardStone);
        case kObstructCage2:
            return becomes("obstruct_cage_0.png", kObstructCage);
        case kObstructMonster: {
            // The type drops to none before the animation starts, so a further call during it no
            // longer takes the monster's branch.
            blockType_ = kObstructNone;
            eng::FiniteTimeAction* vanish = fx::frameRun("monster_vanish_", 0, 20, 0.05f);
            if (vanish) {
                runAction(eng::Sequence::create(vanish, eng::RemoveSelf::create()));
            } else {
                // Without the frames there is nothing to wait for, and the sprite is removed
                // without an animation.
                runAction(eng::RemoveSelf::create());
            }
            return kObstructNone;
        }
        case kObstructBoss:
            blockType_ = kObstructNone;
            // The part is already invisible from init, since the boss node does the drawing; here
            // it just leaves after 0.1 seconds.
            setVisible(false);
            runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::RemoveSelf::create()));
            return kObstructNone;
        case kObstructAddMove:
            ++hitCount_;
            // Takes three hits: the first shows frame 1, the second frame 2, and the third reports
            // the goal and removes the obstacle.
            if (hitCount_ < 3) {
                char frame[40];
                std::snprintf(frame, sizeof frame, "obstruct_add_move_%d.png", hitCount_);
                setSpriteFrame(frame);
                return kObstructAddMove;
            }
            // Reported before the shrinking starts, while the parent needed for the world position
            // is still there.
            updateCandySum(kGoalAddMove, 1, getPosition());
            blockType_ = kObstructNone;
            shrinkAway();
            return kObstructNone;
        // The can is not used up: each hit bounces it, reports one more can for the goal and
        // answers the same type.
        case kObstructSodaCan:
            runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.1f),
                                            eng::ScaleTo::create(0.1f, 0.9f),
                                            eng::ScaleTo::create(0.1f, 1.f)));
            updateCandySum(kGoalSodaCan, 1, getPosition());
            data->playEffect("soda_can.mp3");
            return kObstructSodaCan;
        // Last layers such as Stone, HardStone and Cage end here, together with the types that
        // have no case of their own.
        default:
            blockType_ = kObstructNone;
            shrinkAway();
            return kObstructNone;
    }
}

// Answers the seconds the reaction takes, which is 0 except for the flower's three stages.
float Obstruct::influencedBySurrounding() {
    const char* machine = nullptr;
    switch (blockType_) {
        case kObstructMachine6:
            machine = "obstruct_7_%d.png";
            break;
        case kObstructMachine3:
            machine = "obstruct_4_%d.png";
            break;
        case kObstructMachine4:
            machine = "obstruct_5_%d.png";
            break;
        case kObstructMachine5:
            machine = "obstruct_6_%d.png";
            break;
        case kObstructIceMachine:
            machine = "obstruct_icemachine_%d.png";
            break;
        default:
            break;
    }
    if (machine) {
        char frame[48];
        // Shows the frame for the present influencedCount_; unlike the flower's case, this path
        // does not advance the count itself. Each pattern must hold exactly one %d.
        std::snprintf(frame, sizeof frame, machine, influencedCount_);
        setSpriteFrame(frame);
        return 0.f;
    }
    switch (blockType_) {
        case kObstructFlower:
            // Counts 1, 2 and 3 each open a further stage. From the fourth on the count still
            // grows, but nothing plays and the answer is 0.
            ++influencedCount_;
            if (influencedCount_ == 1) return changeToSecondShape();
            if (influencedCount_ == 2) return changeToThirdShape();
            if (influencedCount_ == 3) return changeToLastShape();
            return 0.f;
        case kObstructBoss:
            if (monsterBoss_) makeDamageToBoss(1);
            return 0.f;
        case kObstructBarrel:
            // The barrel decides whether the charge counts, so several of its parts being reached
            // together still add one at most.
            if (obstructBomb_) obstructBomb_->affect();
            return 0.f;
        case kObstructBubbleMachine:
            // The count picks the animation and is capped at 3: a count of 5 still plays index 3.
            if (armature_) MyArmatureHelper::play(armature_, std::min(influencedCount_, 3));
            return 0.f;
        default:
            return 0.f;
    }
}

float Obstruct::flowerShape(int from, int to, float seconds) {
    // An earlier stage still running is stopped first, so two runs do not set frames on the same
    // sprite at once.
    stopAllActions();
    if (blockType_ != kObstructFlower) return 0.f;
    if (auto* run = fx::frameRun("flw", from, to, 0.05f)) runAction(run);
    // The wait is the caller's value and not worked out from the run; it is answered even when no
    // frames were found.
    return seconds;
}

float Obstruct::changeToSecondShape() {
    // Each stage begins on the frame where the previous one stopped, 1 to 4, 4 to 8 and 8 to 12,
    // so the flower opens without a jump. The first matches the frame set in init.
    return flowerShape(1, 4, 0.15f);
}
float Obstruct::changeToThirdShape() {
    return flowerShape(4, 8, 0.15f);
}
float Obstruct::changeToLastShape() {
    return flowerShape(8, 12, 0.5f);
}

void Obstruct::makeDamageToBoss(int amount) {
    if (monsterBoss_) monsterBoss_->damaged(amount);
}

void Obstruct::onDisappearAnimEnd() {
    removeFromParent();
}

void Obstruct::onRemove(eng::Node* node) {
    if (node) node->removeFromParent();
}

// The position is in the parent's space, as getPosition gives it. Call this before the obstacle is
// detached, because without a parent the point goes out unconverted.
void Obstruct::updateCandySum(int code, int count, const eng::Point& position) {
    postCandySum(code, count, worldPositionIn(getParent(), position));
}
