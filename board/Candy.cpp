/*
 * Shows one board piece and changes its picture, sound and particles as it gets dirty, becomes a
 * bomb, takes hits or falls. A bomb fires through explode(), which ends in disappear(); that
 * method either moves the piece on a stage or shrinks and removes it. Falls are queued with
 * addAction() and addWait(), trimmed by removeEmptyAction() and played by fall(), whose callbacks
 * mark the landing. Tags on the hint, dirt and clean actions let later calls stop them.
 */
#include "board/Candy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/BoardEffects.h"
#include "board/BoardGeometry.h"
#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "ui/GameActions.h"

namespace {
DataManager* data() {
    return DataManager::getInstance();
}

eng::Point centreOf(const eng::Node* n) {
    const eng::Size& s = n->getContentSize();
    return {s.width * 0.5f, s.height * 0.5f};
}

// A frame run between two steps of one kind, in either direction.
eng::ActionInterval* kindSteps(int kind, int from, int to, float delay) {
    auto* anim = eng::Animation::create();
    int dir = to >= from ? 1 : -1;
    // Both ends are played, because the exit test follows the adding: 8 to 0 gives nine frames,
    // and equal ends give one. Steps without a frame are skipped, and null comes back when none is
    // found.
    for (int s = from;; s += dir) {
        if (auto* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(Candy::frameName(kind, s)))
            anim->addSpriteFrame(f);
        if (s == to) break;
    }
    if (anim->getFrames().empty()) return nullptr;
    anim->setDelayPerUnit(delay);
    return eng::Animate::create(anim);
}
}  // namespace

std::string Candy::frameName(int kind, int step) {
    // Every new piece asks for one: plain appends cost less than the formatted printer.
    std::string name = "fruit_";
    name += std::to_string(kind);
    name += '_';
    name += std::to_string(step);
    name += ".png";
    return name;
}

Candy* Candy::create(CandyType kind, BombType bomb, bool dirty) {
    return eng::createObject<Candy>(kind, bomb, dirty);
}

Candy::~Candy() = default;

bool Candy::init(CandyType kind, BombType bomb, bool dirty) {
    // A dirty piece starts on step 8, the last frame dirtyFruit() plays; a clean one uses the
    // bomb's numeric value as its step. A failure here leaves before the fields below are set.
    if (!initWithSpriteFrameName(frameName(kind, dirty ? 8 : bomb))) return false;
    specialCount_ = 0;
    bubble_ = nullptr;
    candyState_ = kCandyStateNormal;
    // These two kinds start unready: disappear() readies a staged piece on its first hit and holds
    // a firecracker back while the flag is false.
    isReadyToClear_ = !(kind == kCandyStagedFirst || kind == kCandyFirecracker);
    actions_.clear();
    candyType_ = kind;
    bombType_ = bomb;
    isDirty_ = dirty;
    candyAdd_ = 0;
    isFallCompleted_ = true;

    const eng::Size& size = getContentSize();
    valueBoard_ = eng::Sprite::createWithSpriteFrameName("valueboard.png");
    if (valueBoard_) {
        valueBoard_->setPosition(size.width * 0.85f, size.height * 0.15f);
        valueBoard_->setVisible(false);
        addChild(valueBoard_);
        if (auto* label = eng::Label::createWithTTF("0", "SensibilityBlackItalic.ttf", 20)) {
            const eng::Size& b = valueBoard_->getContentSize();
            label->setPosition(b.width * 0.65f, b.height * 0.5f);
            valueBoard_->addChild(label, 0, kTagValueLabel);
        }
    }
    return true;
}

bool Candy::getIsMatchable() const {
    return !(candyType_ == kCandyStagedLast || candyType_ == kCandyStagedFirst ||
             candyType_ == kCandyFirecracker);
}

int Candy::getCandyAdd() const {
    // The label's text wins over candyAdd_, which serves only when the value board or its label is
    // absent.
    auto* label = valueBoard_ ? valueBoard_->getChildByTag<eng::Label>(kTagValueLabel) : nullptr;
    return label ? std::atoi(label->getString().c_str()) : candyAdd_;
}

void Candy::setCandyAdd(int n) {
    if (n == candyAdd_) return;
    candyAdd_ = n;
    auto* label = valueBoard_ ? valueBoard_->getChildByTag<eng::Label>(kTagValueLabel) : nullptr;
    if (n != 0) {
        data()->playEffect("addition.mp3");
        if (label) label->setString(std::to_string(n));
        light();
        if (valueBoard_) valueBoard_->setVisible(true);
    } else {
        if (valueBoard_) valueBoard_->setVisible(false);
        if (label) label->setString("0");
    }
}

void Candy::setCandyState(CandyState s) {
    if (s == candyState_) return;
    candyState_ = s;
    if (s == kCandyStateBubble) {
        if (!bubble_) {
            bubble_ = Candy::create(static_cast<CandyType>(kCandyBubble), kBombNone, false);
            if (bubble_) {
                bubble_->setPosition(centreOf(this));
                addChild(bubble_);
            }
        }
    } else if (s == kCandyStateNormal && bubble_) {
        // The parent's hold on the bubble ends here, so the pointer is cleared at once; a later
        // kCandyStateBubble builds a new one.
        bubble_->removeFromParent();
        bubble_ = nullptr;
    }
}

void Candy::changeToBomb(BombType bomb, bool withSound) {
    // A dirt or clean run still going would keep setting plain fruit frames over the bomb's
    // picture.
    stopActionByTag(kTagDirt);
    stopActionByTag(kTagClean);
    if (getParent()) fx::burst(getParent(), "disappear.plist", 10, getPosition(), 2.f);
    bombType_ = bomb;
    setCandyAdd(0);
    isDirty_ = false;
    if (bomb == kBombColour) {
        if (withSound) data()->playEffect("colour_bomb_created.mp3");
        candyType_ = kCandyColourBomb;
        setSpriteFrame("fruit_7_0.png");
    } else {
        if (withSound) data()->playEffect(bomb == kBombArea ? "bomb_create.mp3" : "stripe_create.mp3");
        changeToBombInner(bomb);
    }
}

void Candy::changeToBombInner(BombType bomb) {
    // Row, column and area are the values with a picture here; others return with frame and
    // bombType_ untouched. For kind 3, kBombRow gives "fruit_3_b_1.png".
    int step = -1;
    if (bomb == kBombRow) step = 1;
    if (bomb == kBombColumn) step = 2;
    if (bomb == kBombArea) step = 0;
    if (step < 0) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, "fruit_%d_b_%d.png", candyType_, step);
    setSpriteFrame(buf);
    bombType_ = bomb;
}

void Candy::changeToOtherCandy(CandyType kind) {
    candyType_ = kind;
    isDirty_ = false;
    setSpriteFrame(frameName(kind, 0));
}

void Candy::changeToBombWithDelay(BombType bomb, float delay) {
    eng::Ref<Candy> self(this);
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([self, bomb]() {
                                        self->changeToBomb(bomb, true);
                                    })));
}

void Candy::explode() {
    eng::Node* parent = getParent();
    const eng::Point pos = getPosition();
    const float cell = BoardGeometry::current().cell;
    switch (bombType_) {
        case kBombRow:
            data()->playEffect("stripe_active.mp3");
            // The beam is stretched along its own y axis, so 90 degrees lays it along the row and
            // 0 leaves it along the column.
            addLineExplodeEffect(90.f, {});
            break;
        case kBombColumn:
            data()->playEffect("stripe_active.mp3");
            addLineExplodeEffect(0.f, {});
            break;
        case kBombArea:
        case kBombBigArea:
            data()->playEffect("bomb_active.mp3");
            if (parent)
                fx::runOnce(parent, "x_explode0.png", "x_explode", 0, 9, 0.1f, 6, pos,
                            bombType_ == kBombArea ? 2.f : 4.f);
            break;
        case kBombColour:
        case kBombBigColour:
            data()->playEffect("colorful_destroy.mp3");
            if (parent) fx::runOnce(parent, "x_explode0.png", "color_explode1", 0, 2, 0.05f, 6, pos, 2.f);
            break;
        case kBombCross:
            data()->playEffect("stripe_active.mp3");
            addLineExplodeEffect(0.f, {});
            addLineExplodeEffect(90.f, {});
            break;
        case kBombBigCross:
            data()->playEffect("stripe_active.mp3");
            // Three rows and three columns: with a cell of 80 the offsets are -80, 0 and 80,
            // giving six beams.
            for (int i = -1; i <= 1; ++i) {
                addLineExplodeEffect(90.f, {0.f, static_cast<float>(i) * cell});
                addLineExplodeEffect(0.f, {static_cast<float>(i) * cell, 0.f});
            }
            break;
        default:
            break;
    }
    if (bombType_ == kBombRow || bombType_ == kBombColumn)
        DailyMissionManager::getInstance()->triggerEvent(kMissionStripeBomb, 1);
    if (bombType_ == kBombArea) DailyMissionManager::getInstance()->triggerEvent(kMissionAreaBomb, 1);
    // Cleared only after the mission checks above have read it, and before the hit, so a piece
    // that survives disappear() does not fire the same bomb on its next explode().
    bombType_ = kBombNone;
    disappear();
}

void Candy::addLineExplodeEffect(float angle, const eng::Point& offset) {
    eng::Node* parent = getParent();
    // The beams are children of the parent, not of the piece, so they neither shrink with it nor
    // go when it is removed.
    if (!parent) return;
    const eng::Point at = getPosition() + offset;
    if (auto* line = eng::Sprite::createWithSpriteFrameName("line1.png")) {
        line->setPosition(at);
        line->setRotation(angle);
        parent->addChild(line, 6);
        line->runAction(eng::Sequence::create(eng::ScaleTo::create(0.05f, 1.f, 12.f),
                                              eng::FadeOut::create(0.05f), eng::RemoveSelf::create()));
    }
    if (auto* glow = eng::Sprite::createWithSpriteFrameName("line2.png")) {
        glow->setPosition(at);
        glow->setRotation(angle);
        // Zero scale hides the glow until the callback at 0.05 s snaps it to 2 by 5; then its
        // width alone shrinks to nothing over 0.5 s.
        glow->setScale(0.f);
        parent->addChild(glow, 6);
        glow->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.05f),
                                  eng::CallFuncN::create([](eng::Node* n) { n->setScale(2.f, 5.f); }),
                                  eng::ScaleTo::create(0.5f, 0.f, 5.f), eng::RemoveSelf::create()));
    }
    if (auto* bolt = eng::Sprite::createWithSpriteFrameName("shandian0.png")) {
        bolt->setPosition(at);
        bolt->setRotation(angle);
        bolt->setScale(0.f);
        parent->addChild(bolt, 6);
        eng::FiniteTimeAction* shrink = eng::ScaleTo::create(0.35f, 0.f, 5.f);
        if (auto* run = fx::frameRun("shandian", 0, 7, 0.05f)) shrink = eng::Spawn::create(shrink, run);
        bolt->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.3f), eng::CallFuncN::create([](eng::Node* n) { n->setScale(2.f, 5.f); }),
            shrink, eng::RemoveSelf::create()));
    }
}

void Candy::disappear() {
    // The first hit only moves the piece to its last stage and marks it ready; the next one passes
    // both checks and removes it.
    if (candyType_ == kCandyStagedFirst) {
        candyType_ = static_cast<CandyType>(kCandyStagedLast);
        setSpriteFrame(frameName(kCandyStagedLast, 0));
        isReadyToClear_ = true;
        return;
    }
    // Hits move the picture up to step 3, and a fourth keeps it there. Counting never removes a
    // firecracker: isReadyToClear_ has to be set through its setter before a hit can clear it.
    if (candyType_ == kCandyFirecracker && !isReadyToClear_) {
        specialCount_ = std::min(specialCount_ + 1, 3);
        setSpriteFrame(frameName(kCandyFirecracker, specialCount_));
        return;
    }
    if (eng::Node* parent = getParent()) {
        fx::burst(parent, "disappear.plist", 3, getPosition(), 2.f);
        fx::runOnce(parent, "explode0.png", "explode", 0, 14, 0.05f, 3, getPosition(), 2.f);
    }
    runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.12f, 0.f), eng::FadeOut::create(0.12f)),
        eng::RemoveSelf::create()));
}

void Candy::stopAnimation() {
    stopActionByTag(kTagHint);
    // A pulse can be cut anywhere between 0.95 and 1.05, so the scale is eased back to 1.
    runAction(eng::ScaleTo::create(0.1f, 1.f));
}

void Candy::jump() {
    // Shake and pulse share kTagHint; stopping by tag first keeps one hint from running over
    // another.
    stopActionByTag(kTagHint);
    eng::Action* shake = eng::Repeat::create(Shake::create(0.5f, 0.15f), 3);
    shake->setTag(kTagHint);
    runAction(shake);
}

void Candy::shine(int times) {
    stopActionByTag(kTagHint);
    eng::Action* pulse = nullptr;
    // Below 1 means endless, at 0.3 s a pulse. shine(2) runs two slower pulses of 0.8 s, 1.6 s in
    // all.
    if (times < 1) {
        pulse = eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.05f), eng::ScaleTo::create(0.15f, 0.95f)));
    } else {
        pulse = eng::Repeat::create(
            eng::Sequence::create(eng::ScaleTo::create(0.4f, 1.05f), eng::ScaleTo::create(0.4f, 0.95f)),
            static_cast<unsigned>(times));
    }
    pulse->setTag(kTagHint);
    runAction(pulse);
}

void Candy::light() {
    if (auto* flash = eng::Sprite::createWithSpriteFrameName("light3.png")) {
        flash->setPosition(centreOf(this));
        flash->setOpacity(0);
        // With both factors at one the flash is added to the colours beneath, so it brightens the
        // piece instead of covering it.
        flash->setBlendFunc({eng::BlendFunc::kOne, eng::BlendFunc::kOne});
        addChild(flash);
        flash->runAction(eng::Sequence::create(eng::FadeTo::create(0.15f, 125), eng::FadeTo::create(0.15f, 0),
                                               eng::RemoveSelf::create()));
    }
    runAction(eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.05f), eng::ScaleTo::create(0.15f, 1.f)));
}

void Candy::addLight() {
    auto* halo = eng::Sprite::createWithSpriteFrameName("light.png");
    if (!halo) return;
    halo->setPosition(centreOf(this));
    halo->setScale(0.9f);
    addChild(halo, -1);
    halo->runAction(eng::RepeatForever::create(eng::RotateBy::create(5.f, -360.f)));
    halo->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(1.5f, 150), eng::FadeTo::create(1.5f, 255))));
}

float Candy::cleanFruit() {
    isDirty_ = false;
    // Of nine frames at 0.02 s the last comes up after 8 * 0.02 = 0.16 s, which is the wait
    // returned.
    if (auto* run = kindSteps(candyType_, 8, 0, 0.02f)) {
        run->setTag(kTagClean);
        runAction(run);
    }
    return 0.16f;
}

float Candy::dirtyFruit() {
    // Only kinds in the normal fruit range without a bomb get dirty; the rest return 0 with
    // nothing changed or played.
    if (candyType_ < kCandyFirstFruit || candyType_ > kCandyLastNormal || bombType_ != kBombNone) return 0.f;
    isDirty_ = true;
    char sound[32];
    std::snprintf(sound, sizeof sound, "sad_%02u.mp3", eng::Random::next() % 3 + 1);
    data()->playEffect(sound);
    if (auto* run = kindSteps(candyType_, 0, 8, 0.02f)) {
        run->setTag(kTagDirt);
        runAction(run);
    }
    return 0.16f;
}

void Candy::addAction(eng::FiniteTimeAction* action) {
    if (!action) return;
    // Earlier waits must become actions first, or they would end up after this move instead of
    // before it.
    queuePendingWaits();
    actions_.emplace_back(action);
}

void Candy::addWait(float seconds) {
    // Pending waits share one length, so a new length first turns the old ones into actions. Two
    // waits of 0.1 and then one of 0.2 leave two delays queued and one wait pending.
    if (seconds != waitSeconds_) queuePendingWaits();
    waitSeconds_ = seconds;
    ++pendingWaits_;
}

void Candy::queuePendingWaits() {
    for (; pendingWaits_ > 0; --pendingWaits_) actions_.emplace_back(eng::DelayTime::create(waitSeconds_));
}

void Candy::removeEmptyAction(float) {
    // The last waitingTime entries are waits; the pending ones are the last of all.
    int drop = waitingTime_;
    // With waitingTime_ at 5 and 3 waits pending, the 3 are just uncounted and 2 entries are
    // popped off the back. waitingTime_ must not exceed the real number of trailing waits, or
    // moves would be dropped too.
    const int pending = std::min(drop, pendingWaits_);
    pendingWaits_ -= pending;
    drop -= pending;
    for (int i = 0; i < drop && !actions_.empty(); ++i) actions_.pop_back();
    waitingTime_ = 0;
}

void Candy::fall() {
    // Makes a queue of waits alone count as a fall; a queue that is still empty returns with the
    // flags untouched.
    queuePendingWaits();
    if (actions_.empty()) return;
    eng::Ref<Candy> self(this);
    // The steps are joined into one path so that the ease speeds up the whole drop rather than
    // restarting at each step. The landing callbacks sit outside the ease and run once the path is
    // done.
    auto* path = eng::Sequence::create(actions_);
    runAction(eng::Sequence::create(
        eng::EaseIn::create(path, 1.2f),
        eng::Spawn::create(eng::CallFunc::create([self]() { self->onCandyFallEnd(); }),
                           eng::CallFunc::create([self]() { self->onSpriteLandAction(); }))));
    actions_.clear();
    isFalling_ = false;
    waitingTime_ = 0;
    isFallCompleted_ = false;
}

void Candy::onCandyFallEnd() {
    isFallCompleted_ = true;
}

void Candy::onSpriteLandAction() {
    // Equal moves up and down bring the piece back to its cell: a cell of 80 gives 8 up and 8
    // down.
    const float bounce = BoardGeometry::current().cell / 10.f;
    auto* land = eng::Sequence::create(eng::MoveBy::create(0.1f, {0.f, bounce}),
                                       eng::MoveBy::create(0.1f, {0.f, -bounce}));
    land->setTag(kTagLand);
    runAction(land);
    onPlayLandEffect();
}

void Candy::onPlayLandEffect() {
    data()->playEffect("fruit_land.mp3");
}

eng::Point Candy::correctPos(const eng::Point& position) {
    const BoardGeometry g = BoardGeometry::current();
    // The cast drops the fraction: with margin 10 and cell 80, x = 175 gives 165 / 80 = 2.06, so
    // column 2. Positions off the board are clamped below to the edge cells.
    int col = static_cast<int>((position.x - g.margin) / g.cell);
    int row = static_cast<int>((position.y - g.margin) / g.cell);
    int w = data()->getBoxWidth();
    int h = data()->getBoxHeight();
    col = std::max(0, std::min(col, w - 1));
    row = std::max(0, std::min(row, h - 1));
    return g.cellCentre(col, row);
}
