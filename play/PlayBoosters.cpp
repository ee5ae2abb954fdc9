// The booster bar: arming a booster, its preview under the finger, paying for
// it and playing its effect before the board clears what it took.
#include <cstdio>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "core/GameUtils.h"
#include "core/JSONConverter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Particle.h"
#include "engine/Platform.h"
#include "play/PlayParts.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"

namespace {
// Opacities of the dim layer out of 255: 200 while a booster is armed, 50 otherwise. Both ways the
// fade takes half a second.
constexpr uint8_t kArmedDim = 200;
constexpr uint8_t kIdleDim = 50;
constexpr float kDimFade = 0.5f;
constexpr float kTipSlide = 0.3f;
// Stretches the time that toolEffect answers, so the board is cleared a little after the effect
// has ended: 0.5 s becomes 0.6 s.
constexpr float kClearWaitFactor = 1.2f;
constexpr const char* kNotEnoughCoins = "You don't have enough coins. You can get coins here!";

bool isFruitCell(MyTile* cell) {
    return cell && cell->getItemType() == kItemFruit;
}

// The preview of a row or column also lists cells without a fruit, so those have to be passed over
// here.
void shine(MyTile* cell) {
    if (Candy* fruit = isFruitCell(cell) ? cell->getCandy() : nullptr) fruit->shine(2);
}

// -1 stands for a cell without a piece. Two empty cells would therefore compare as equal, which is
// why buildPreview and previewMoved test isFruitCell first.
int fruitKind(MyTile* cell) {
    Candy* fruit = cell ? cell->getCandy() : nullptr;
    return fruit ? fruit->getCandyType() : -1;
}
}  // namespace

void PlayScene::initBoosters(eng::Sprite*) {
    boosterMenu_ = eng::Menu::create();
    boosterMenu_->setPosition(0.f, 0.f);
    addChild(boosterMenu_, kZMenu);
    eng::Array* boosters = play::data()->getBoosters();
    const size_t count = boosters ? boosters->count() : 0;
    if (count == 0) return;
    // A tenth of the width stays free on either side and the rest is cut into equal slots. With a
    // width of 640 and five boosters, b is 64, a is 102.4 and the first centre lies 115.2 from the
    // left.
    const float b = visSize_.width * 0.1f;
    const float a = (visSize_.width - 2.f * b) / static_cast<float>(count);
    for (size_t i = 0; i < count; ++i) {
        auto* booster = boosters->at<eng::Dictionary>(i);
        if (!booster) continue;
        const std::string name = booster->valueForKey("boosterName");
        auto* kind = booster->get<NumberValue>("boosterKind");
        eng::Sprite* selected = play::frameSprite(name);
        eng::Sprite* disabled = play::frameSprite(name);
        selected->setColor(eng::RGBA(100, 100, 100));
        disabled->setColor(eng::RGBA(100, 100, 100));
        auto* item = eng::MenuItemSprite::create(play::frameSprite(name), selected, disabled,
                                                 [this](eng::Object* sender) { useItem(sender); });
        boosterMenu_->addChild(item);
        // The tag is how the rest of the booster code knows the kind: useItem copies it into
        // itemKind_. An entry without a kind counts as 0, the booster that takes effect at once.
        item->setTag(kind ? kind->intValue() : 0);
        item->setPosition(visOrigin_.x + b + a * (static_cast<float>(i) + 0.5f),
                          visOrigin_.y + 5.f + bannerHeight_ + item->getContentSize().height * 0.5f);
        // The lock goes by place in the list, while useItem and exitItemUsedMode compare the tag
        // with the same limit. The list must therefore be in order of kind, starting at 0.
        if (static_cast<int>(i) > highestBoosterKind_) {
            eng::Sprite* lock = play::frameSprite("guide_lock.png");
            // The lock is a child of the scene and not of the item, so it is placed by the item's
            // world position, once the item has been attached and positioned.
            lock->setPosition(play::worldPosition(item));
            addChild(lock);
            item->setEnabled(false);
        }
    }
}

// Kind 0 is paid for and applied right here. Kinds 1 to 4 are only armed: the coins are checked
// now but taken in previewEnded, when the finger is lifted on a fruit, so arming can still be
// cancelled for free.
void PlayScene::useItem(eng::Object* button) {
    auto* item = dynamic_cast<eng::MenuItem*>(button);
    if (!item || !box_) return;
    if (box_->getIsTeaching()) {
        // A second tap during a lesson must not complete another step while the booster is already
        // armed.
        if (isItemMode_) return;
        // The booster lessons: picking the booster ends their first step.
        if (curLevel_ >= 5 && curLevel_ <= 9) {
            completeCurStep();
            doNextStep();
        }
    }
    // toolEffect locks the board, so from then until it is unlocked no other booster can be armed
    // or paid for, and itemKind_ keeps its value.
    if (box_->getIsLocked()) return;
    itemKind_ = item->getTag();
    if (itemKind_ > highestBoosterKind_) return;
    if (isGuideMode_) {
        // The guide waits for its own booster; its second step is the cell.
        if (itemKind_ != guideBoosterKind_ || guideStep_ == 1) return;
        armedTag_ = item->getTag();
        enterItemUsedMode();
        exitGuideMode();
    }
    DataManager* dm = play::data();
    dm->playEffect("click.mp3");
    const int price = play::boosterPrice(itemKind_, box_->getIsTeaching());
    if (static_cast<int>(dm->getCurCoins()) < price) {
        goToCoinPurchase();
        eng::messageBox("", kNotEnoughCoins);
        return;
    }
    // These kinds need a cell. The touches that follow go through previewBegan, previewMoved and
    // previewEnded, which all read the itemKind_ set above.
    if (itemKind_ >= 1 && itemKind_ <= 4) {
        // A fruit chosen for a swap is let go: the next touch belongs to the booster.
        if (firstTile_ && firstTile_->getCandy()) firstTile_->getCandy()->stopAnimation();
        firstTile_ = nullptr;
        armedTag_ = item->getTag();
        enterItemUsedMode();
        showBoosterTips();
        return;
    }
    // Time modes gain 20 on the time limit, the others 5 moves. The price may be 0, and then no
    // use is reported.
    if (itemKind_ == 0) {
        dm->takeCurCoins(static_cast<unsigned>(price));
        // The label still shows the old, higher amount, so updateCoinUI writes the lower one at
        // once instead of rolling.
        updateCoinUI(nullptr);
        if (price != 0) QBLT_Analytics::useATool(play::boosterTool(itemKind_), price);
        if (isTimeMode(gameMode_)) {
            timeLimit_ = addSaturating(timeLimit_, 20);
            updateTime(0.f);
        } else {
            moveLimit_ = addSaturating(moveLimit_, 5);
            updateMoveStep();
        }
    }
}

// Each step here has its counterpart in exitItemUsedMode: the flag, the tips timer, the dimming
// and the buttons. A change to one method needs the matching change in the other.
void PlayScene::enterItemUsedMode() {
    isItemMode_ = true;
    box_->stopTipsTimer();
    dimLayer_->runAction(eng::FadeTo::create(kDimFade, kArmedDim));
    for (eng::Node* child : boosterMenu_->getChildren())
        if (auto* item = dynamic_cast<eng::MenuItem*>(child)) item->setEnabled(false);
}

// Only unlocked boosters come back. With a highest kind of 2, tags 0 to 2 are enabled again while
// 3 and 4 stay disabled under their locks.
void PlayScene::exitItemUsedMode() {
    for (eng::Node* child : boosterMenu_->getChildren())
        if (auto* item = dynamic_cast<eng::MenuItem*>(child); item && item->getTag() <= highestBoosterKind_)
            item->setEnabled(true);
    isItemMode_ = false;
    box_->addTipsTimer();
    dimLayer_->runAction(eng::FadeTo::create(kDimFade, kIdleDim));
}

void PlayScene::showBoosterTips() {
    char frame[32];
    // Kind 2 gives "tool_tips_2.png". Even the longest int, with 11 characters, makes 25 and the
    // terminator, which fits the 32.
    std::snprintf(frame, sizeof frame, "tool_tips_%d.png", itemKind_);
    if (!boosterTip_) {
        boosterTip_ = play::frameSprite(frame);
        // The tip waits 1.65 of its heights below the bannerHeight_ line and rises by 2.1, ending
        // 0.45 above it. For a height of 100 that is from -165 to +45.
        boosterTip_->setPosition(visOrigin_.x + visSize_.width * 0.5f,
                                 visOrigin_.y + bannerHeight_ - boosterTip_->getContentSize().height * 1.65f);
        boosterTip_->setScale(1.f);
        addChild(boosterTip_, kZBoosterTip);
    } else {
        boosterTip_->setSpriteFrame(frame);
    }
    // The moves are relative and the sprite is reused, so each showing needs exactly one
    // hideBoosterTips. A second rise without a fall would leave the tip and its close button too
    // high.
    const eng::Point rise(0.f, boosterTip_->getContentSize().height * 2.1f);
    boosterTip_->runAction(eng::MoveBy::create(kTipSlide, rise));
    closeTipButton_->runAction(eng::MoveBy::create(kTipSlide, rise));
    closeTipButton_->setEnabled(true);
    pauseButton_->setEnabled(false);
    helpButton_->setEnabled(false);
}

// Takes back the rise of showBoosterTips with the same factor of 2.1 and the height of the same
// frame, so tip and button return to where they started. Without a tip the height is 0 and the
// button stays in place.
void PlayScene::hideBoosterTips() {
    const float h = boosterTip_ ? boosterTip_->getContentSize().height : 0.f;
    const eng::Point fall(0.f, -h * 2.1f);
    if (boosterTip_) boosterTip_->runAction(eng::MoveBy::create(kTipSlide, fall));
    closeTipButton_->runAction(eng::MoveBy::create(kTipSlide, fall));
    closeTipButton_->setEnabled(false);
    pauseButton_->setEnabled(true);
    helpButton_->setEnabled(true);
}

// Cancels an armed booster. There is nothing to refund, because previewEnded is where kinds 1 to 4
// are paid for.
void PlayScene::onBoosterTips(eng::Object*) {
    play::data()->playEffect("click.mp3");
    exitItemUsedMode();
    hideBoosterTips();
}

// ---------------------------------------------------------------- preview

void PlayScene::stopPreviewShine() {
    // Finds the shining fruits through previewTiles_, so it has to run before that list is emptied
    // or rebuilt. Listed cells without a piece are skipped.
    for (eng::Object* o : *previewTiles_)
        if (auto* cell = dynamic_cast<MyTile*>(o); cell && cell->getCandy())
            cell->getCandy()->stopAnimation();
}

// Lists the cells the armed booster would take from this cell: the cell itself (1), its row (2),
// its column (3) or all fruits of its kind on the board (4). For kinds 1 to 3 the list serves the
// shine and the check for emptiness in previewEnded; for kind 4 it is also what gets removed.
void PlayScene::buildPreview(MyTile* cell) {
    previewTiles_->removeAllObjects();
    switch (itemKind_) {
        case 1:
            previewTiles_->addObject(cell);
            break;
        case 2:
            for (int c = 0; c < boxWidth_; ++c)
                if (MyTile* t = box_->getTile(c, cell->getY()); t && t->getTileType() != kTileHole)
                    previewTiles_->addObject(t);
            break;
        case 3:
            for (int r = 0; r < boxHeight_; ++r)
                if (MyTile* t = box_->getTile(cell->getX(), r); t && t->getTileType() != kTileHole)
                    previewTiles_->addObject(t);
            break;
        case 4: {
            const int kind = fruitKind(cell);
            for (int c = 0; c < boxWidth_; ++c)
                for (int r = 0; r < boxHeight_; ++r)
                    if (MyTile* t = box_->getTile(c, r); isFruitCell(t) && fruitKind(t) == kind)
                        previewTiles_->addObject(t);
            break;
        }
        default:
            break;
    }
    for (eng::Object* o : *previewTiles_) shine(static_cast<MyTile*>(o));
}

// A touch counts only when it starts on a fruit. That cell becomes previewTile_, the anchor
// against which later moves are compared and from which the effect is played.
bool PlayScene::previewBegan(MyTile* cell) {
    if (!isFruitCell(cell)) return false;
    previewTiles_->removeAllObjects();
    previewTile_ = cell;
    buildPreview(cell);
    return true;
}

// Sliding off the fruits drops the preview for the rest of the touch: previewTile_ becomes null,
// so coming back onto a fruit does nothing, and lifting the finger there costs nothing.
void PlayScene::previewMoved(MyTile* cell) {
    if (!isFruitCell(cell)) {
        previewTile_ = nullptr;
        stopPreviewShine();
        previewTiles_->removeAllObjects();
        return;
    }
    if (!previewTile_) return;
    bool moved = false;
    // Rebuilds only when the choice really changes, so the shine is not restarted at each step.
    // For kind 2, going from (2, 4) to (5, 4) stays in row 4 and keeps (2, 4) as the anchor.
    switch (itemKind_) {
        case 1:
            moved = cell != previewTile_;
            break;
        case 2:
            moved = cell->getY() != previewTile_->getY();
            break;
        case 3:
            moved = cell->getX() != previewTile_->getX();
            break;
        case 4:
            moved = fruitKind(cell) != fruitKind(previewTile_);
            break;
        default:
            break;
    }
    if (!moved) return;
    stopPreviewShine();
    previewTile_ = cell;
    buildPreview(cell);
}

// Pays for the booster and plays it. The cell passed in decides only whether the finger was lifted
// on a fruit; the effect itself starts from previewTile_.
void PlayScene::previewEnded(MyTile* cell) {
    if (box_->getIsLocked()) return;
    if (!isFruitCell(cell)) {
        previewTile_ = nullptr;
        previewTiles_->removeAllObjects();
        return;
    }
    DataManager* dm = play::data();
    const int price = play::boosterPrice(itemKind_, box_->getIsTeaching());
    // The coins are checked again because none were set aside when the booster was armed.
    // Returning here takes nothing and leaves the booster armed.
    if (static_cast<int>(dm->getCurCoins()) < price || previewTiles_->empty() || !previewTile_) return;
    dm->takeCurCoins(static_cast<unsigned>(price));
    updateCoinUI(nullptr);
    eng::Set* removeSet = box_->getReadyToRemoveTiles();
    // The set comes from the board and is filled by toolEffect and by the branch for kind 4 below.
    // It must be emptied before either of them adds cells.
    removeSet->removeAllObjects();
    stopPreviewShine();
    if (price != 0) QBLT_Analytics::useATool(play::boosterTool(itemKind_), price);
    float t = toolEffect();
    // The anchor goes in first and then one lightning runs from it to each other fruit of its
    // kind. The 0.2 replaces the 0.25 that toolEffect answered, so the board clears after 0.24 s.
    if (itemKind_ == 4) {
        removeSet->addObject(previewTile_);
        for (eng::Object* o : *previewTiles_) {
            auto* other = static_cast<MyTile*>(o);
            if (other == previewTile_ || !isFruitCell(other)) continue;
            box_->genLightning(previewTile_, other);
            removeSet->addObject(other);
        }
        t = 0.2f;
    }
    if (box_->getIsTeaching()) completeCurStep();
    exitItemUsedMode();
    hideBoosterTips();
    // Let go only now, since toolEffect and the lightning above still needed it.
    previewTile_ = nullptr;
    scheduleOnce(&PlayScene::clearBox, t * kClearWaitFactor);
}

void PlayScene::clearBox(float) {
    box_->clearBombs();
}

// ---------------------------------------------------------------- effects

void PlayScene::setEffectPos(eng::Node* node) {
    // Turns a position on the board into one in the scene by adding the board's corner and margin.
    // It adds to what is there, so call it once, after the board position has been set.
    const float margin = geometry().margin;
    node->setPosition(node->getPositionX() + boxX_ + margin, node->getPositionY() + boxY_ + margin);
}

void PlayScene::addEffectChild(eng::Node* node) {
    addChild(node, kZEffect);
}

void PlayScene::onRemove(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

void PlayScene::onClearTile(eng::Object* cell) {
    if (auto* tile = dynamic_cast<MyTile*>(cell)) tile->clear();
}

// Sends a sprite along the row or column and clears the cells in step with it. The answer is the
// delay of the last cell handled plus 0.15 s.
void PlayScene::lineEffect(bool row, float& answer) {
    const float s = box_->getBoxScale();
    const int line = row ? previewTile_->getY() : previewTile_->getX();
    eng::Sprite* sweep = play::frameSprite(row ? "tools_row_effect.png" : "tools_col_effect.png");
    const eng::Size size = sweep->getContentSize();
    // The sweep starts outside the board, one cell before the first and 0.8 of its own length
    // further back.
    if (row) {
        sweep->setPosition(Box::convertToPosition(-1, line).x * s - size.width * 0.8f,
                           Box::convertToPosition(0, line).y * s);
    } else {
        sweep->setPosition(Box::convertToPosition(line, 0).x * s,
                           Box::convertToPosition(line, -1).y * s - size.height * 0.8f);
    }
    setEffectPos(sweep);
    if (auto* trail = eng::ParticleSystemQuad::create("jiantou.plist")) {
        trail->setPosition(row ? eng::Point(0.f, size.height * 0.5f) : eng::Point(size.width * 0.5f, 0.f));
        sweep->addChild(trail, -1);
    }
    sweep->setAnchorPoint(row ? eng::Point(0.f, 0.5f) : eng::Point(0.5f, 0.f));
    const int across = row ? boxWidth_ : boxHeight_;
    eng::Point end =
        row ? Box::convertToPosition(boxWidth_ + 1, line) : Box::convertToPosition(line, boxHeight_ + 1);
    if (eng::Node* bg = box_->getBoxBg()) end = bg->convertToWorldSpace(end);
    // Two sequences run side by side. For 0.4 s the sprite stretches while it draws back by a
    // sixth of its length; in the next 0.4 s it shoots to the end and removes itself. The cell
    // delays below are timed to that second half.
    if (row) {
        sweep->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 0.8f, 1.2f),
                                               eng::ScaleTo::create(0.1f, 1.2f, 0.8f)));
        sweep->runAction(eng::Sequence::create(eng::MoveBy::create(0.4f, {-size.width / 6.f, 0.f}),
                                               eng::MoveTo::create(0.4f, end), eng::RemoveSelf::create()));
    } else {
        sweep->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.2f, 0.8f),
                                               eng::ScaleTo::create(0.1f, 0.8f, 1.2f)));
        sweep->runAction(eng::Sequence::create(eng::MoveBy::create(0.4f, {0.f, -size.height / 6.f}),
                                               eng::MoveTo::create(0.4f, end), eng::RemoveSelf::create()));
    }
    addEffectChild(sweep);

    float last = 0.f;
    eng::Set* removeSet = box_->getReadyToRemoveTiles();
    for (int i = 0; i < across; ++i) {
        MyTile* cell = row ? box_->getTile(i, line) : box_->getTile(line, i);
        if (!cell || cell->getTileType() == kTileHole || cell->getItemType() == kItemAnimal) continue;
        // The first cell goes at 0.4 s, when the sweep sets off, and the others are spread over
        // its 0.4 s of travel. With nine cells the last one goes at about 0.76 s.
        const float d = 0.4f + static_cast<float>(i) * 0.4f / static_cast<float>(across);
        last = d;
        Candy* piece = cell->getCandy();
        // A bomb under an obstruction does not count here: its cell is cleared like a plain one.
        if (piece && piece->getBombType() != kBombNone && cell->getObstructType() == kObstructNone) {
            // A bomb in the line fires after the sweep instead of being cleared plainly.
            removeSet->addObject(cell);
            continue;
        }
        // The reference keeps the cell alive until the delayed call has run, even if the board
        // lets go of it before.
        eng::Ref<MyTile> keep(cell);
        runAction(eng::Sequence::create(eng::DelayTime::create(d),
                                        eng::CallFunc::create([this, keep]() { onClearTile(keep.get()); })));
    }
    // When the line had no cell to handle, last is still 0 and the answer is 0.15.
    answer = last + 0.15f;
}

// Locks the board, plays the effect of itemKind_ and answers the seconds to wait before clearing.
// Kinds 1 to 3 read previewTile_, which must not be null. The board is not unlocked here.
float PlayScene::toolEffect() {
    box_->stopTipsTimer();
    box_->lock();
    float answer = 0.1f;
    switch (itemKind_) {
        case 1: {
            const float s = box_->getBoxScale();
            eng::Sprite* can = play::frameSprite("tools_one_effect.png");
            const eng::Point centre = Box::convertToPosition(previewTile_->getX(), previewTile_->getY());
            const eng::Size size = can->getContentSize();
            can->setPosition(centre.x * s + size.width * 0.36f, centre.y * s + size.height * 0.36f);
            setEffectPos(can);
            can->setAnchorPoint({0.8f, 0.8f});
            can->setRotation(45.f);
            // From 45 degrees the can turns to 75 and then to -15, in 0.4 s altogether, so it is
            // gone before the 0.5 s answered below.
            can->runAction(eng::Sequence::create(eng::RotateBy::create(0.2f, 30.f),
                                                 eng::RotateBy::create(0.2f, -90.f),
                                                 eng::RemoveSelf::create()));
            addEffectChild(can);
            box_->getReadyToRemoveTiles()->addObject(previewTile_);
            answer = 0.5f;
            break;
        }
        case 2:
        case 3:
            lineEffect(itemKind_ == 2, answer);
            break;
        // Only the sound is played here; previewEnded draws the lightning and fills the set for
        // this kind.
        case 4:
            play::data()->playEffect("color_bomb_effect.mp3");
            answer = 0.25f;
            break;
        default:
            break;
    }
    return answer;
}
