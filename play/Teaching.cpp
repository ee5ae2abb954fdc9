// The lesson layer: steps, the notification, the board checks and the drawing
// that the swap lessons and the booster lessons share.
#include "play/Teaching.h"

#include <cstdio>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/JSONConverter.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Notification.h"
#include "engine/Sprite.h"
#include "play/PlayParts.h"
#include "play/PlayScene.h"

namespace {
constexpr const char* kFont = "SensibilityBlackItalic.ttf";
constexpr float kTextSize = 28.f;
constexpr uint8_t kShadeOpacity = 125;
// The squares are drawn solid, so their whole shape cuts the shade. The button's outline is a
// picture, and only its nearly opaque pixels, alpha above 0.9, do.
constexpr float kSwapStencilThreshold = 1.f;
constexpr float kButtonStencilThreshold = 0.9f;
constexpr float kFadeOut = 0.5f;
constexpr float kPause = 0.5f;
constexpr float kFadeIn = 0.25f;
constexpr float kPickBubbleHeight = 0.55f;

// The candy test matters to SwapLesson::fits, which reads the hand's candy later without testing
// it again.
bool isFruitCell(MyTile* cell) {
    return PlayScene::isChoosable(cell) && cell->getItemType() == kItemFruit && cell->getCandy();
}

std::string cellName(LessonCell c) {
    return "(" + std::to_string(c.col) + ", " + std::to_string(c.row) + ")";
}
}  // namespace

// ---------------------------------------------------------------- Teaching

bool Teaching::init() {
    if (!eng::Layer::init()) return false;
    teaching_ = false;
    // A default for the base alone. The initLesson methods call this first and then set their own
    // count, which this line would otherwise overwrite.
    stepCount_ = 1;
    curStep_ = 1;
    auto* director = eng::Director::getInstance();
    visOrigin_ = director->getVisibleOrigin();
    visSize_ = director->getVisibleSize();
    return true;
}

eng::Node* Teaching::tileNode() {
    const float h = BoardGeometry::current().half();
    auto* square = eng::DrawNode::create();
    const eng::Point corners[] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    // The green does not show: the lessons use the square only as a stencil, where its coverage
    // counts and not its colour.
    square->drawPolygon(corners, 4, eng::Color4F(0.f, 1.f, 0.f, 1.f), 0.f, eng::Color4F());
    return square;
}

// The flag changes before the post, so an observer that asks getIsTeaching() gets the new value. A
// call that changes nothing still posts.
void Teaching::setIsTeaching(bool on) {
    teaching_ = on;
    eng::NotificationCenter::getInstance()->postNotification("TeachStateChanged", NumberValue::create(on));
}

void Teaching::doCurStepIn(Box* board) {
    if (board) board->stopTipsTimer();
    teaching_ = true;
}

// With two steps, the first call moves curStep_ from 1 to 2 and clears the drawing, and the second
// ends the lesson. The teaching flag stays on between steps, so touches remain limited while the
// board settles.
void Teaching::completeCurStep() {
    if (curStep_ < stepCount_) {
        ++curStep_;
        // The board asks for the next step when it is ready.
        removeAllChildren();
        return;
    }
    endLesson();
}

void Teaching::endLesson() {
    // The parent may hold the last reference.
    eng::Ref<Teaching> keep(this);
    // Posted while the layer still has its parent, so observers run before the lesson is taken out
    // of the scene.
    setIsTeaching(false);
    removeFromParentAndCleanup(true);
}

// After this the layer is out of its parent, so a caller must return without drawing.
void Teaching::abandon(const std::string& why) {
    eng::log("Teaching: lesson %d step %d does not fit this board (%s); the lesson ends", lesson_, curStep_,
             why.c_str());
    endLesson();
}

// The gate in front of every drawn step. The null test comes before fits(), which uses the board
// unchecked, and fits() comes before the hint is stopped or old drawing removed, so a step that
// does not fit is never half drawn.
bool Teaching::beginStep(Box* board) {
    std::string why;
    if (!board) {
        abandon("there is no board");
        return false;
    }
    if (!fits(board, why)) {
        abandon(why);
        return false;
    }
    // The qualified name is needed: a plain call would go to the derived doCurStepIn, which calls
    // beginStep, and recurse without end.
    Teaching::doCurStepIn(board);
    // A step asked for twice is drawn once.
    removeAllChildren();
    return true;
}

eng::Point Teaching::cellWorld(Box* board, LessonCell cell) {
    return play::cellOnScreen(board, cell.col, cell.row);
}

// A cell of 80 on a board shown at scale 0.9 gives 72. Without a board the scale counts as 1.
float Teaching::cellPitch(Box* board) {
    return BoardGeometry::current().cell * (board ? board->getBoxScale() : 1.f);
}

// The shade belongs to the returned node as its child, so the caller must add that node to the
// lesson to keep both. Whatever is later put on the shade is clipped with it and does not cover
// the holes.
eng::Node* Teaching::makeShade(eng::Node* stencil, float alphaThreshold, eng::LayerColor*& shade) {
    auto* clip = eng::ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(alphaThreshold);
    shade = eng::LayerColor::create(eng::RGBA(0, 0, 0, kShadeOpacity));
    clip->addChild(shade, 1);
    return clip;
}

void Teaching::addBubble(eng::LayerColor* shade, const char* text, float heightFactor, bool mirrored) {
    eng::Sprite* bubble = play::frameSprite("guide_bg.png");
    bubble->setFlippedX(mirrored);
    const eng::Size b = bubble->getContentSize();
    eng::Label* words = eng::Label::createWithTTF(text, kFont, kTextSize, eng::Size(b.width * 0.9f, b.height),
                                                  eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    words->setPosition(b.width * 0.5f, b.height * 0.6f);
    bubble->addChild(words);
    const eng::Size s = shade->getContentSize();
    // A factor of 0.5 on a shade 960 high with a banner of 50 puts the bubble's centre at 530.
    bubble->setPosition(s.width * 0.5f, s.height * heightFactor + play::data()->getBannerHeight());
    shade->addChild(bubble);
}

// `at` holds fractions, not pixels: (0.2, 0.3) on a 640 by 960 shade with a banner of 50 gives
// (128, 338).
void Teaching::addMascot(eng::LayerColor* shade, const eng::Point& at) {
    eng::Sprite* dog = play::frameSprite("dog.png");
    const eng::Size s = shade->getContentSize();
    dog->setPosition(s.width * at.x, s.height * at.y + play::data()->getBannerHeight());
    shade->addChild(dog);
}

// The anchor chooses which point of the picture lies on `at`; {0.2, 0.8} is near its upper left
// corner. As a child of the lesson and not of the shade, the hand is not cut by the stencil.
eng::Sprite* Teaching::addHand(const eng::Point& at, const eng::Point& anchor) {
    eng::Sprite* hand = play::frameSprite("tutorial_hand.png");
    hand->setAnchorPoint(anchor);
    hand->setPosition(at);
    addChild(hand);
    return hand;
}

void Teaching::onSwapPos(eng::Node* hand) {
    if (hand) hand->setPosition(handStart_);
}

void Teaching::pulse(eng::Node* hand) {
    hand->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.2f), eng::ScaleTo::create(1.f, 1.f))));
}

// ---------------------------------------------------------------- swap lessons

bool SwapLesson::initLesson(int lesson, std::vector<SwapStep> steps, bool taggedShade) {
    if (!Teaching::init()) return false;
    lesson_ = lesson;
    steps_ = std::move(steps);
    taggedShade_ = taggedShade;
    // An empty script gives a count of 0; currentStep() is then null, and the first doCurStepIn
    // abandons the lesson.
    stepCount_ = static_cast<int>(steps_.size());
    curStep_ = 1;
    return true;
}

// Steps count from 1 and the vector from 0, so step 1 is steps_[0]. The pointer leads into steps_
// and holds only while that vector is unchanged.
const SwapStep* SwapLesson::currentStep() const {
    if (curStep_ < 1 || curStep_ > static_cast<int>(steps_.size())) return nullptr;
    return &steps_[static_cast<size_t>(curStep_ - 1)];
}

// The order of the checks matters: the highlighted cells must exist before their pieces are read,
// and the two swap cells must hold fruit before the board is asked about the move. The first
// failure fills `why` and stops.
bool SwapLesson::fits(Box* board, std::string& why) {
    const SwapStep* step = currentStep();
    if (!step) {
        why = "no such step";
        return false;
    }
    for (LessonCell c : step->highlighted) {
        MyTile* cell = board->getTile(c.col, c.row);
        if (!cell || cell->getTileType() == kTileHole) {
            why = "cell " + cellName(c) + " is not on the board";
            return false;
        }
    }
    for (LessonCell c : {step->hand, step->onto}) {
        if (!isFruitCell(board->getTile(c.col, c.row))) {
            why = "cell " + cellName(c) + " holds no fruit that can be moved";
            return false;
        }
    }
    MyTile* hand = board->getTile(step->hand.col, step->hand.row);
    MyTile* onto = board->getTile(step->onto.col, step->onto.row);
    if (!board->isMoveBetween(hand, onto)) {
        why = "swapping " + cellName(step->hand) + " and " + cellName(step->onto) + " clears nothing";
        return false;
    }
    for (LessonCell c : step->bombs) {
        if (board->getTile(c.col, c.row)->getCandy()->getBombType() == kBombNone) {
            why = "cell " + cellName(c) + " holds no bomb";
            return false;
        }
    }
    // A step with bombs promises no line of equal fruit, so the kinds may differ.
    if (!step->bombs.empty()) return true;
    // The line the swap makes: the hand's piece lands on `onto`.
    const int kind = hand->getCandy()->getCandyType();
    // Take hand (3, 2), onto (3, 3) and highlighted (2, 3), (3, 3), (4, 3), (3, 2). The hand's
    // cell is left by its piece and `onto` still holds the one that will move away, so both are
    // skipped; (2, 3) and (4, 3) must already hold the hand's kind.
    for (LessonCell c : step->highlighted) {
        if (c.col == step->hand.col && c.row == step->hand.row) continue;
        if (c.col == step->onto.col && c.row == step->onto.row) continue;
        Candy* piece = board->getTile(c.col, c.row)->getCandy();
        if (!piece || piece->getCandyType() != kind) {
            why = "cell " + cellName(c) + " does not hold the fruit the swap lines up";
            return false;
        }
    }
    return true;
}

void SwapLesson::doCurStepIn(Box* board) {
    if (!beginStep(board)) return;
    // Not null here: beginStep returned true, so fits() found the step.
    const SwapStep& step = *currentStep();

    auto* stencil = eng::Node::create();
    for (LessonCell c : step.highlighted) {
        eng::Node* square = tileNode();
        square->setPosition(cellWorld(board, c));
        stencil->addChild(square);
    }
    eng::LayerColor* shade = nullptr;
    eng::Node* clip = makeShade(stencil, kSwapStencilThreshold, shade);
    if (taggedShade_) clip->setTag(kTagTeach);

    // World positions are used as positions in this layer, which is right only while the layer
    // sits unscaled at the world's origin.
    handStart_ = cellWorld(board, step.hand);
    eng::Sprite* hand = addHand(handStart_, {0.2f, 0.8f});
    const float pitch = cellPitch(board);
    // MoveBy is relative, so without onSwapPos the hand would start each round one swipe further
    // on. It is put back while faded out, so the jump is not seen. A swipe of (1, 0) at pitch 72
    // moves 72 to the right; with a time of 1 s a round takes 1 + 0.5 + 0.5 + 0.25 = 2.25 s.
    hand->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(step.time, {step.swipe.x * pitch, step.swipe.y * pitch}),
        eng::FadeOut::create(kFadeOut), eng::DelayTime::create(kPause),
        eng::CallFuncN::create([this](eng::Node* n) { onSwapPos(n); }), eng::FadeIn::create(kFadeIn))));

    addBubble(shade, step.text, step.bubbleHeight, step.mirrored);
    addMascot(shade, step.mascot);
    // Added after the hand, yet z -1 keeps the shade beneath it.
    addChild(clip, -1);
}

// Both cells are allowed, so the swap can start from either end. Without a step or a board the set
// is empty, not null, and no cell passes.
eng::Set* SwapLesson::validTileIn(Box* board) {
    auto* cells = eng::Set::create();
    const SwapStep* step = currentStep();
    if (!step || !board) return cells;
    for (LessonCell c : {step->hand, step->onto})
        if (MyTile* cell = board->getTile(c.col, c.row)) cells->addObject(cell);
    return cells;
}

// ---------------------------------------------------------------- booster lessons

bool BoosterLesson::initLesson(int lesson, const BoosterScript& script) {
    if (!Teaching::init()) return false;
    lesson_ = lesson;
    script_ = script;
    // Step 1 picks the booster and step 2 uses it; fits, doCurStepIn and validTileIn branch on
    // these two numbers.
    stepCount_ = 2;
    curStep_ = 1;
    return true;
}

// Works only while the lesson is a child of a PlayScene; otherwise it returns null. Disabling is a
// lasting side effect that nothing here undoes, so fits() passes false to look only and drawPick()
// passes true.
eng::Node* BoosterLesson::lessonButton(bool disableOthers) const {
    auto* scene = dynamic_cast<PlayScene*>(getParent());
    eng::Node* menu = scene ? scene->getItemMenu() : nullptr;
    if (!menu) return nullptr;
    eng::Node* found = nullptr;
    for (eng::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<eng::MenuItem*>(child);
        if (!item) continue;
        if (item->getTag() == script_.kind) {
            found = item;
        } else if (disableOthers) {
            item->setEnabled(false);
        }
    }
    return found;
}

// Each step checks only what it needs. The target cell is read when step 2 begins, because its
// content at step 1 says little about the board by then.
bool BoosterLesson::fits(Box* board, std::string& why) {
    if (curStep_ == 1) {
        if (lessonButton(false)) return true;
        why = "there is no booster button of kind " + std::to_string(script_.kind);
        return false;
    }
    if (curStep_ == 2) {
        if (isFruitCell(board->getTile(script_.target.col, script_.target.row))) return true;
        why = "cell " + cellName(script_.target) + " holds no fruit";
        return false;
    }
    why = "no such step";
    return false;
}

void BoosterLesson::doCurStepIn(Box* board) {
    if (!beginStep(board)) return;
    if (curStep_ == 1) {
        drawPick();
    } else {
        drawUse(board);
    }
}

void BoosterLesson::drawPick() {
    // Found for certain, since fits() has just made the same search in beginStep.
    eng::Node* button = lessonButton(true);
    // The same outline for every booster.
    eng::Sprite* outline = play::frameSprite("item_removeOne.png");
    outline->setPosition(play::worldPosition(button));
    eng::LayerColor* shade = nullptr;
    eng::Node* clip = makeShade(outline, kButtonStencilThreshold, shade);
    // Kept for getHandStart(); the pulse only scales the hand, so it stays at this point.
    handStart_ = outline->getPosition();
    pulse(addHand(handStart_, {0.2f, 0.7f}));
    addBubble(shade, script_.pickText, kPickBubbleHeight, true);
    addMascot(shade, script_.pickMascot);
    addChild(clip, -1);
}

void BoosterLesson::drawUse(Box* board) {
    eng::Node* square = tileNode();
    // The hole and the hand share this one position, so the hand points at the cell that
    // validTileIn allows.
    square->setPosition(cellWorld(board, script_.target));
    auto* stencil = eng::Node::create();
    stencil->addChild(square);
    eng::LayerColor* shade = nullptr;
    eng::Node* clip = makeShade(stencil, kSwapStencilThreshold, shade);
    handStart_ = square->getPosition();
    pulse(addHand(handStart_, {0.2f, 0.7f}));
    addBubble(shade, script_.useText, script_.useBubbleHeight, false);
    addMascot(shade, script_.useMascot);
    addChild(clip, -1);
}

eng::Set* BoosterLesson::validTileIn(Box* board) {
    auto* cells = eng::Set::create();
    // During step 1 the set is empty, so no board cell takes a touch until the booster is picked;
    // step 2 opens the target cell alone.
    if (curStep_ != 2 || !board) return cells;
    if (MyTile* cell = board->getTile(script_.target.col, script_.target.row)) cells->addObject(cell);
    return cells;
}
