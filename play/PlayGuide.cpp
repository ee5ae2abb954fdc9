// Guide mode: a shade with holes over the cells or the booster button to use,
// a bubble with a sentence and a finger that shows the swipe or the tap, for
// levels 1 to 8. Nothing in the game turns it on.
#include <vector>

#include "board/Box.h"
#include "board/MyTile.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "play/PlayParts.h"
#include "play/PlayScene.h"
#include "play/ShadowLayer.h"

namespace {
constexpr const char* kFont = "SensibilityBlackItalic.ttf";
constexpr float kTextSize = 42.f;
// The finger's own delay and the shade's timer both use this, so that finger, shade and bubble
// appear together in a first step.
constexpr float kFirstWait = 4.f;
constexpr float kFingerRotation = 130.f;
constexpr float kLockPoll = 0.5f;
constexpr int kZShade = 3;
constexpr int kZGuide = 4;

// A hole of the shade: a cell, stretched along one axis, shifted by half cells.
struct Hole {
    int col, row;
    // Stretches are in cells and shifts in half cells, so an even stretch needs a shift of 1 to
    // line up with the cells. Level 1's {3, 2, 4, 1, 1, 0} is centred at column 3.5 and four cells
    // wide: it covers columns 2 to 5 of row 2.
    float stretchX, stretchY;
    float shiftX, shiftY;
};

struct GuideStep {
    // Swipe from one cell onto the other, tap on one cell (from == to), or,
    // when booster is not 0, tap on the booster button of that kind.
    int fromCol, fromRow, toCol, toRow;
    // Also the child tag looked up in the booster menu; a non-zero value leaves the four cell
    // fields unused.
    int booster;
    float bubbleOffset;
    const char* text;
    // 0: the board's not-match number stays.
    int notMatch;
    std::vector<Hole> holes;
};

// Levels 5 to 8 show a booster and then a tap; 1 to 4 swipes.
bool isTapLevel(int level) {
    return level >= 5 && level <= 8;
}

bool hasSecondStep(int level) {
    return level == 2 || level == 3 || isTapLevel(level);
}

// Both tables are indexed by level - 1, so each needs one entry per level in level order, with an
// empty one where a level has no second step. Those empty entries have a null text;
// hasSecondStep() keeps them from being returned and must agree with the table. The returned
// pointer stays valid because the tables are static.
const GuideStep* guideStep(int level, bool second) {
    static const std::vector<GuideStep> kFirst = {
        {5,
         2,
         4,
         2,
         0,
         200.f,
         "Swipe the strawberry to the left\nto match 3 fruit of the same \n to collect them",
         0,
         {{3, 2, 4.f, 1.f, 1.f, 0.f}}},
        {3,
         3,
         2,
         3,
         0,
         500.f,
         "Swipe the strawberry to the left\nto match 4 fruit of the same, \nit will make a fruit line bomb. ",
         3,
         {{2, 3, 1.f, 4.f, 0.f, 1.f}, {3, 3, 1.f, 1.f, 0.f, 0.f}}},
        {4,
         2,
         3,
         2,
         0,
         300.f,
         "Swipe the strawberry to the left\nto match 5 fruit of the same, \nit will make a fruit color bomb.",
         5,
         {{3, 2, 1.f, 5.f, 0.f, 0.f}, {4, 2, 1.f, 1.f, 0.f, 0.f}}},
        {3,
         2,
         2,
         2,
         0,
         200.f,
         "Exchange the position of the two fruit bomb, \nit will creat a super fruit bomb.",
         0,
         {{2, 2, 2.f, 1.f, 1.f, 0.f}}},
        {0, 0, 0, 0, 1, -200.f, "Click the watering can\nto pick up it.\n ", 0, {}},
        {0, 0, 0, 0, 2, -200.f, "Click the horizontal bomb item\nto pick up it.", 0, {}},
        {0, 0, 0, 0, 3, -200.f, "Click the vertical bomb item\nto pick up it.", 0, {}},
        {0, 0, 0, 0, 4, -200.f, "Click the color bomb item\nto pick up it.", 0, {}},
    };
    static const std::vector<GuideStep> kSecond = {
        {},  // level 1 has one step
        {2,
         2,
         3,
         2,
         0,
         200.f,
         "Exchange the position of the line bomb \nstrawberry and the pear  to explode the bomb.",
         0,
         {{3, 2, 4.f, 1.f, 0.f, 0.f}}},
        {3,
         0,
         4,
         0,
         0,
         -100.f,
         "Mix the color bomb  \nwith any fruit to collect all that color.",
         0,
         {{3, 0, 2.f, 1.f, 0.f, 0.f}}},
        {},  // level 4 has one step
        {2, 0, 2, 0, 0, 0.f, "Click any fruit to  \nuse the watering can.", 0, {{2, 0, 1.f, 1.f, 0.f, 0.f}}},
        {3,
         0,
         3,
         0,
         0,
         0.f,
         "Click any fruit to  \nuse the horizontal bomb item.",
         0,
         {{3, 0, 1.f, 1.f, 0.f, 0.f}}},
        {4,
         0,
         4,
         0,
         0,
         0.f,
         "Click any fruit to  \nuse the vertical bomb item.",
         0,
         {{4, 0, 1.f, 1.f, 0.f, 0.f}}},
        {5,
         0,
         5,
         0,
         0,
         100.f,
         "Click any fruit to  \nuse the color bomb item.",
         0,
         {{5, 0, 1.f, 1.f, 0.f, 0.f}}},
    };
    if (level < 1 || level > 8) return nullptr;
    if (second && !hasSecondStep(level)) return nullptr;
    return &(second ? kSecond : kFirst)[static_cast<size_t>(level - 1)];
}

eng::Size frameSize() {
    eng::GLView* view = eng::Director::getInstance()->getOpenGLView();
    return view ? view->getFrameSize() : eng::Size(720.f, 1280.f);
}
}  // namespace

eng::Point PlayScene::cellWorldPosition(int col, int row) const {
    return play::cellOnScreen(box_, col, row);
}

eng::Sprite* PlayScene::getGuideFinger() const {
    return play::taggedChild<eng::Sprite>(this, kTagTeach, "guide's finger");
}

void PlayScene::setGuideAction() {
    if (!isGuideMode_) return;
    showGuideStep(false);
}

void PlayScene::setGuideSecondAction() {
    if (!isGuideMode_) return;
    showGuideStep(true);
}

// Places one step's finger and bubble, both hidden, and sets up what will show them: a timer for a
// first step, a direct call for the tap that follows a booster, or a poll of the board after a
// swap. With no step or no board it logs and adds nothing.
void PlayScene::showGuideStep(bool second) {
    const GuideStep* step = guideStep(curLevel_, second);
    if (!step || !box_) {
        eng::log("PlayScene: level %d has no %s guide step", curLevel_, second ? "second" : "first");
        return;
    }
    box_->setIsGuideMode(true);
    const BoardGeometry g = geometry();
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    // Where the finger goes, and the cells it names.
    if (step->booster != 0) {
        // A missing button does not stop the step: worldPosition() answers (0, 0) for null, and
        // the finger is placed from there.
        eng::Node* button = boosterMenu_ ? boosterMenu_->getChildByTag(step->booster) : nullptr;
        if (!button) eng::log("PlayScene: the guide's booster button %d is missing", step->booster);
        fingerStart_ = fingerEnd_ = play::worldPosition(button);
        guideCell1_ = guideCell2_ = nullptr;
        // The guide's first step ends when its own booster is picked.
        guideBoosterKind_ = step->booster;
    } else {
        const eng::Point margin(g.margin, g.margin);
        // Only the drawn position gets the margin and, later, the move that depends on the frame;
        // guideCell1_ and guideCell2_ come from the step's plain columns and rows.
        fingerStart_ = cellWorldPosition(step->fromCol, step->fromRow) + margin;
        fingerEnd_ = cellWorldPosition(step->toCol, step->toRow) + margin;
        guideCell1_ = box_->getTile(step->fromCol, step->fromRow);
        guideCell2_ = step->fromCol == step->toCol && step->fromRow == step->toRow
                          ? nullptr
                          : box_->getTile(step->toCol, step->toRow);
    }
    if (step->notMatch != 0) box_->setNotMatchNum(step->notMatch);

    eng::Sprite* bubble = play::frameSprite("guide_bg.png");
    const eng::Size b = bubble->getContentSize();
    eng::Label* words = eng::Label::createWithTTF(step->text, kFont, kTextSize, eng::Size(),
                                                  eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    words->setColor(eng::RGBA(100, 100, 100));
    words->setPosition(b.width * 0.5f, b.height * 0.5f);
    bubble->addChild(words);
    bubble->setPosition(win.width * 0.5f, win.height * 0.5f + step->bubbleOffset);

    eng::Sprite* finger = play::frameSprite("guide_row.png");
    const eng::Size frame = frameSize();
    const bool wide = !BoardGeometry::isNarrowFrame(frame.width, frame.height);
    // Stays (0, 0) for swipes and booster taps on narrow frames, while the tap on a cell is moved
    // alike on every frame. Start and end get the same move, so a swipe keeps its length and
    // direction.
    eng::Point move;
    if (!isTapLevel(curLevel_)) {
        finger->setRotation(kFingerRotation);
        if (wide) move = {g.cell, frame.width > 768.f ? -90.9f : -91.2f};
    } else if (second) {
        move = {-20.f, g.cell};
    } else if (wide) {
        move = {0.f, frame.width > 768.f ? 166.65f : 167.2f};
    }
    fingerStart_ = fingerStart_ + move;
    fingerEnd_ = fingerEnd_ + move;

    finger->setVisible(false);
    finger->setPosition(fingerStart_);
    addChild(finger, kZGuide, kTagTeach);
    bubble->setVisible(false);
    addChild(bubble, kZGuide, kTagGuideBubble);

    if (!second) {
        finger->runAction(
            eng::Sequence::create(eng::DelayTime::create(kFirstWait),
                                  eng::CallFuncN::create([this](eng::Node* n) { onGuideFingerReset(n); })));
        scheduleOnce(&PlayScene::onAddShadowNode, kFirstWait);
    } else if (isTapLevel(curLevel_)) {
        // The tap on a cell has no swap to wait for, so shade and finger show at once.
        // onAddShadowNode() picks its holes by guideStep_, which must already be 1 here.
        onAddShadowNode(0.f);
        startGuideFinger();
    } else {
        // The swap of the first step is still falling into place.
        schedule(&PlayScene::checkCanMove, kLockPoll);
    }
}

eng::Array* PlayScene::guideHoles(bool second) const {
    auto* holes = eng::Array::create();
    const GuideStep* step = isGuideMode_ ? guideStep(curLevel_, second) : nullptr;
    if (!step) return holes;
    if (step->booster != 0) {
        eng::Sprite* hole = play::frameSprite("item_addMove.png");
        hole->setPosition(
            play::worldPosition(boosterMenu_ ? boosterMenu_->getChildByTag(step->booster) : nullptr));
        holes->addObject(hole);
        return holes;
    }
    // The holes follow the board's display scale, so they cover the same cells on every board.
    const float s = box_ ? box_->getBoxScale() : 1.f;
    // cellWorldPosition() already goes through the background's scale, but the shift and the
    // sprite's size do not, so both are multiplied here. Without a board the scale is 1.
    const float half = geometry().half() * s;
    for (const Hole& h : step->holes) {
        eng::Sprite* hole = play::frameSprite("bgColor_1.png");
        hole->setPosition(cellWorldPosition(h.col, h.row) + eng::Point(h.shiftX * half, h.shiftY * half));
        hole->setScale(h.stretchX * s, h.stretchY * s);
        holes->addObject(hole);
    }
    return holes;
}

eng::Array* PlayScene::getShadowNodes() {
    return guideHoles(false);
}

eng::Array* PlayScene::getSecondShadowNodes() {
    return guideHoles(true);
}

// Runs from the 4-second timer in a first step and by direct call in a second. showGuideStep()
// added the bubble hidden, and it becomes visible here.
void PlayScene::onAddShadowNode(float) {
    eng::Array* holes = guideStep_ == 0 ? getShadowNodes() : getSecondShadowNodes();
    if (ShadowLayer* shade = ShadowLayer::create(holes)) addChild(shade, kZShade, kTagGuideShade);
    if (eng::Node* bubble = getChildByTag(kTagGuideBubble)) bubble->setVisible(true);
}

// Repeats every half second until the board unlocks, then removes itself before showing the step;
// left scheduled, it would add another shade at each tick.
void PlayScene::checkCanMove(float) {
    if (!box_ || box_->getIsLocked()) return;
    unschedule(&PlayScene::checkCanMove);
    onAddShadowNode(0.f);
    startGuideFinger();
}

void PlayScene::startGuideFinger() {
    if (eng::Sprite* finger = getGuideFinger()) onGuideFingerReset(finger);
}

void PlayScene::onGuideFingerStart(eng::Node* finger) {
    onGuideFingerReset(finger);
}

// Starts one round of the finger's loop, which keeps itself going through callbacks. A swipe waits
// 0.5 s, moves for 1 s and waits 0.5 s, then onGuideFingerEnd() hides it for 1 s and comes back
// here: 3 s a round. A tap goes up a third of a cell and back in 1 s without hiding.
void PlayScene::onGuideFingerReset(eng::Node* finger) {
    if (!finger) return;
    finger->setPosition(fingerStart_);
    finger->setVisible(true);
    auto again = [this](eng::Node* n) { onGuideFingerReset(n); };
    if (!isTapLevel(curLevel_)) {
        finger->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.5f), eng::MoveTo::create(1.f, fingerEnd_), eng::DelayTime::create(0.5f),
            eng::CallFuncN::create([this](eng::Node* n) { onGuideFingerEnd(n); })));
        return;
    }
    const float d = geometry().cell / 3.f;
    finger->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, {0.f, d}),
                                            eng::MoveBy::create(0.5f, {0.f, -d}),
                                            eng::CallFuncN::create(again)));
}

void PlayScene::onGuideFingerEnd(eng::Node* finger) {
    if (!finger) return;
    finger->setVisible(false);
    finger->runAction(
        eng::Sequence::create(eng::DelayTime::create(1.f),
                              eng::CallFuncN::create([this](eng::Node* n) { onGuideFingerReset(n); })));
}

void PlayScene::onChangeToColored(eng::Node* node) {
    if (node) node->setColor(eng::RGBA(70, 70, 70));
}

void PlayScene::onChangeToNormal(eng::Node* node) {
    if (node) node->setColor(eng::RGBA::white());
}

// Must run before the next step adds its nodes, since both steps use the same tags. The shade may
// not exist yet when a step ends early.
void PlayScene::removeGuideNodes() {
    // A step ended early must not bring its shade back later.
    unschedule(&PlayScene::onAddShadowNode);
    unschedule(&PlayScene::checkCanMove);
    // Going through getGuideFinger() leaves a lesson node of another type under this tag in place.
    // The cleanup stops the finger's actions, and with them the callbacks that hold this scene.
    if (eng::Sprite* finger = getGuideFinger()) finger->removeFromParentAndCleanup(true);
    removeChildByTag(kTagGuideShade);
    removeChildByTag(kTagGuideBubble);
}

// Ends the current step, not always the whole guide. On level 5 the first call starts the second
// step and returns with guide mode still on; the next call finds guideStep_ at 1 and ends it.
// Levels 1 and 4 end on the first call.
void PlayScene::exitGuideMode() {
    // Cleared before the second step begins, because showGuideStep() stores that step's cells in
    // the same fields.
    guideCell1_ = guideCell2_ = nullptr;
    removeGuideNodes();
    if (hasSecondStep(curLevel_) && guideStep_ == 0) {
        // Has to change before the next call: on tap levels that call draws the shade at once and
        // would otherwise repeat the booster's hole.
        guideStep_ = 1;
        setGuideSecondAction();
        // Levels 5 to 8 keep the kind set by the first step, as their second step sets none; it is
        // cleared when guide mode ends.
        if (curLevel_ <= 4) guideBoosterKind_ = kNoGuideBooster;
        return;
    }
    isGuideMode_ = false;
    if (box_) box_->setIsGuideMode(false);
    guideBoosterKind_ = kNoGuideBooster;
}
