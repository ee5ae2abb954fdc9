// The goal panel, the flights of collected pieces and the score bar.
#include <algorithm>
#include <cstdlib>

#include "board/Box.h"
#include "board/CandySum.h"
#include "board/LevelData.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "core/GameUtils.h"
#include "core/JSONConverter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "play/LevelStart.h"
#include "play/PlayParts.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"

namespace {
constexpr float kIconScale = 0.68f;
constexpr float kFlightLock = 1.6f;
// Flights start 0, 0.1, 0.2 or 0.3 s late in turn, so that pieces reported together do not fly as
// one.
constexpr float kStaggerStep = 0.1f;
constexpr int kStaggerLast = 3;
constexpr float kBumpTime = 0.125f;
constexpr float kBarTime = 0.2f;

// The piece's frame as it flies to its goal icon.
std::string flightFrame(int code) {
    if (code == kGoalIce) return "cover_ice.png";
    return play::goalFrame(code);
}

// A "CandySumChanged" payload: count, goal code and the piece's world position.
struct Report {
    int count = 0;
    int code = -1;
    eng::Point from;
};

// Accepts the typed report or a dictionary whose values are texts. For any other payload, null
// included, it answers false and leaves r as it was.
bool readReport(eng::Object* payload, Report& r) {
    if (auto* typed = dynamic_cast<CandySumReport*>(payload)) {
        r.count = typed->getCount();
        r.code = typed->getCode();
        r.from = typed->getWorld();
        return true;
    }
    auto* d = dynamic_cast<eng::Dictionary*>(payload);
    if (!d) return false;
    r.count = std::atoi(d->valueForKey("candySum").c_str());
    r.code = std::atoi(d->valueForKey("candyType").c_str());
    r.from = eng::Point(static_cast<float>(std::atof(d->valueForKey("candyPositionX").c_str())),
                        static_cast<float>(std::atof(d->valueForKey("candyPositionY").c_str())));
    return true;
}

// The running count of one goal, starting at 0 under the same code as its icon.
eng::Dictionary* gatherEntry(int code) {
    auto* entry = eng::Dictionary::create();
    entry->setObject(NumberValue::create(code), "candyType");
    entry->setObject(NumberValue::create(0), "candyNum");
    return entry;
}
}  // namespace

// Builds one goal: the icon, its number, a hidden tick and its entry in the gathered list.
// initLevelGoals must have published the goals first, because the spacing depends on how many
// there are.
void PlayScene::addGoalIcon(const char* frame, int code, int count, int slot, float labelY) {
    const float w = topBarSize_.width, s = topBarScaleX_;
    const float m = w * 0.03f * s;
    eng::Array* goals = play::data()->getCandyTarget();
    // The frozen covers are not in the target list but take up a slot, hence the extra one.
    int n = static_cast<int>(goals ? goals->count() : 0) + (play::data()->getCurJerryGoal() != 0 ? 1 : 0);
    // For a width of 600 at scale 1, m is 18 and 222 remain; three goals get 74 each, the first
    // centred at 55. The minimum of 1 avoids a division by zero.
    const float q = (w * 0.4f * s - m) / static_cast<float>(std::max(n, 1));
    const float csf = eng::Director::getInstance()->getContentScaleFactor();

    eng::Sprite* icon = play::frameSprite(frame);
    // updateCandySum and updateCandyNumber look the icon up by this code.
    icon->setTag(code);
    icon->setScale(kIconScale);
    icon->setPosition(m + q * (static_cast<float>(slot) + 0.5f), topBarSize_.height * 0.4f);
    goalPanel_->addChild(icon);

    // The digit cells are 42 by 54 pixels in the image and are divided by the content scale: 21 by
    // 27 at a factor of 2. The '/' is the first character of the strip, the one just before '0'.
    VQLabelAtlas* label =
        VQLabelAtlas::create(play::number(count), "number_candys.png", static_cast<unsigned>(42.f / csf),
                             static_cast<unsigned>(54.f / csf), '/');
    label->setAnchorPoint({0.5f, 0.5f});
    label->setTag(kTagGoalLabel);
    label->setColor(eng::RGBA(177, 78, 8));
    label->setScale(kIconScale);
    label->setPosition(0.8f * icon->getBoundingBox().size.width, labelY);
    icon->addChild(label);

    eng::Sprite* check = play::frameSprite("button_right.png");
    check->setTag(kTagGoalCheck);
    check->setPosition(icon->getContentSize().width * 0.5f, -0.3f * check->getContentSize().height);
    check->setVisible(false);
    icon->addChild(check);

    play::data()->getCandyGather()->addObject(gatherEntry(code));
}

// The order matters: publishing comes first because addGoalIcon reads the goals back, and the
// gathered list is emptied before addGoalIcon appends a fresh entry for each icon.
void PlayScene::initLevelGoals(eng::Dictionary* config) {
    DataManager* dm = play::data();
    play::publishLevelGoals(config, gameMode_);
    eng::Array* goals = dm->getCandyTarget();
    if (eng::Array* gathered = dm->getCandyGather()) gathered->removeAllObjects();

    unsigned total = 0;
    int slot = 0;
    for (size_t i = 0; goals && i < goals->count(); ++i) {
        auto* goal = goals->at<eng::Dictionary>(i);
        const int code = level::readInt(goal, "candyType", -1);
        const int count = level::readInt(goal, "candyNum");
        // A negative count adds nothing to the total, which is what the score bar is measured
        // against. The frozen covers get an icon below but are not part of this sum.
        total += static_cast<unsigned>(std::max(count, 0));
        addGoalIcon(play::goalFrame(code).c_str(), code, count, slot++, -16.f);
    }
    if (dm->getCurJerryGoal() != 0)
        addGoalIcon("cover_ice1.png", kGoalIce, static_cast<int>(dm->getJerryGoal()), slot, -18.f);
    dm->setCurLevelGoal(total);
    dm->setCurLevelScore(0);
}

void PlayScene::initLevelProgress() {
    eng::logDebug("init progress!");
    eng::Sprite* gray = play::frameSprite("progressbar_gray.png");
    const eng::Point at(visOrigin_.x + visSize_.width - 0.22f * topBarSize_.width * topBarScaleX_,
                        topBar_->getPositionY() - 0.1f * topBarSize_.height);
    gray->setPosition(at);
    addChild(gray, kZBar);
    scoreBar_ = eng::ProgressTimer::create(play::frameSprite("progressbar_green.png"));
    scoreBar_->setType(eng::ProgressTimer::Type::Bar);
    // The bar grows along its width only, and the midpoint at x = 0 holds the left edge still, so
    // it fills from left to right.
    scoreBar_->setBarChangeRate({1.f, 0.f});
    scoreBar_->setMidpoint({0.f, 1.f});
    scoreBar_->setPercentage(0.f);
    scoreBar_->setPosition(at);
    addChild(scoreBar_, kZBar);
    const eng::Size gs = gray->getContentSize();
    const float xs[3] = {0.48f, 0.73f, 0.98f};
    for (int i = 0; i < 3; ++i) {
        stars_[i] = play::frameSprite("progress_star_unreached.png");
        // Tag 0 means not reached yet; updateProgressBar sets it to 1 when it lights the star.
        stars_[i]->setTag(0);
        stars_[i]->setPosition(gs.width * xs[i], gs.height * 0.5f);
        scoreBar_->addChild(stars_[i]);
    }
}

// Handles one report of collected pieces. The gathered count and the score are credited at once,
// while the number on the icon changes only when the piece lands, so the level can be complete
// before the flight ends.
void PlayScene::updateCandySum(eng::Object* payload) {
    Report report;
    if (!readReport(payload, report)) return;
    const int count = report.count;
    int code = report.code;
    const eng::Point from = report.from;
    // Told before any of the returns below, so pieces that are no goal of this level count for the
    // missions too.
    DailyMissionManager::getInstance()->collectCandy(code, count);
    const float threeCells = 3.f * geometry().cell;

    if (code == kGoalAddMove) {
        // Seconds are the limit of the time modes: moves there would keep the
        // level going once the time is up, so the piece gives nothing.
        if (isTimeMode(gameMode_)) return;
        // The limit rises now, but the label is refreshed when the sign arrives, after 0.3 + 0.5 +
        // 0.8 = 1.6 s. That is as long as the lock taken below.
        moveLimit_ = addSaturating(moveLimit_, 3);
        eng::Sprite* plus = play::frameSprite("play_add_move_label.png");
        plus->setPosition(from);
        plus->setScale(0.f);
        addChild(plus, kZEffect);
        const eng::Point to = play::worldPosition(movesLabel_);
        // The first control point lies under the target, three cells below the start, and the
        // second on the target itself, so the path dips before it climbs.
        eng::BezierConfig path{{to.x, from.y - threeCells}, to, to};
        plus->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(0.3f, {0.f, 100.f}), eng::ScaleTo::create(0.3f, 1.5f)),
            eng::DelayTime::create(0.5f), eng::BezierTo::create(0.8f, path),
            eng::CallFunc::create([this]() { updateMoveStep(); }),
            eng::CallFunc::create([]() { play::data()->playEffect("add_move_effect.mp3"); }),
            eng::RemoveSelf::create()));
        // Each lockTimes here is paired with an unlockTimes. The returns before this point take no
        // lock and owe none.
        box_->lockTimes();
        box_->unlockTimes(kFlightLock);
        return;
    }

    eng::Node* icon = nullptr;
    eng::Node* flyer = nullptr;
    float takeOff = 0.f;
    if (code >= kGoalBottomBase + kBottomOne && code <= kGoalBottomBase + kBottomSixHigh) {
        // Bottom pieces all count for the one bottom-piece icon; without it
        // nothing flies and nothing is left behind.
        icon = goalPanel_->getChildByTag(kGoalBottomPanel);
        if (!icon) return;
        BottomTile* piece = BottomTile::create(static_cast<BottomType>(code - kGoalBottomBase));
        if (!piece) return;
        piece->setPosition(from);
        // The piece first plays its own effect; the time it answers is added to the wait before
        // the flight.
        takeOff = piece->showFlyEffect(0.5f);
        addChild(piece, kZFlight);
        flyer = piece;
        // From here on the piece counts under the code of the shared icon, for the gathered number
        // as well as for the label.
        code = kGoalBottomPanel;
    } else {
        icon = goalPanel_->getChildByTag(code);
        if (!icon) {
            // A piece that is no goal falls off the screen instead, and neither score nor goals
            // change.
            dropCandy(payload);
            return;
        }
        flyer = play::frameSprite(flightFrame(code));
        flyer->setPosition(from);
        addChild(flyer, kZFlight);
    }

    const int stagger = flightStagger_;
    // Runs 0, 1, 2, 3 and then 0 again.
    flightStagger_ = stagger == kStaggerLast ? 0 : stagger + 1;

    DataManager* dm = play::data();
    // The score must be raised before updateProgressBar, which reads it back.
    dm->setCurLevelScore(dm->getCurLevelScore() + static_cast<unsigned>(count));
    updateProgressBar();
    dm->setCandyGather(addSaturating(dm->getCandyGatherNum(code), count), code);

    const float t = play::flightTime(from, play::worldPosition(icon));
    // Set before goalFlight is built, since that takes its end size from the current scale: 0.7 *
    // 2.5 = 1.75 for this piece.
    if (code == kGoalBoss) flyer->setScale(2.5f);
    const float wait = takeOff + kStaggerStep * static_cast<float>(stagger);
    // The callback holds this reference, so the text lives until the piece has landed.
    eng::Ref<eng::String> codeText(eng::String::create(play::number(code)));
    flyer->runAction(eng::Sequence::create(
        eng::DelayTime::create(wait), goalFlight(from, icon, 0.7f * flyer->getScale(),
                                                 [this, codeText]() { updateCandyNumber(codeText.get()); })));
    // One full turn beside the flight. It has the same wait and the same flight time as the
    // sequence above, so both end their travel together.
    flyer->runAction(eng::Sequence::create(eng::DelayTime::create(wait), eng::RotateBy::create(t, -360.f)));
    box_->lockTimes();
    box_->unlockTimes(kFlightLock);

    checkTargetComplete();
}

// The flight to an icon: travel and scaling together, a short bump of two steps, then land, and
// last the removal of the flying node. land therefore runs 0.25 s after the piece arrives, while
// the node still exists.
eng::FiniteTimeAction* PlayScene::goalFlight(const eng::Point& from, eng::Node* icon, float scale,
                                             std::function<void()> land) {
    const eng::Point to = play::worldPosition(icon);
    eng::BezierConfig path{{to.x, from.y - 3.f * geometry().cell}, to, to};
    const float t = play::flightTime(from, to);
    return eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(t, scale), eng::BezierTo::create(t, path)),
        eng::ScaleTo::create(kBumpTime, 1.f), eng::ScaleTo::create(kBumpTime, 0.7f),
        eng::CallFunc::create(std::move(land)),
        eng::CallFuncN::create([this](eng::Node* n) { onCandyNumberUpdateEnd(n); }));
}

// The flag is set at most once per completion; later reports find it already set.
void PlayScene::checkTargetComplete() {
    if (play::data()->isCompleteGather() && !box_->getIsTargetComplete()) box_->setIsTargetComplete(true);
}

void PlayScene::updateCoverSum(eng::Object* payload) {
    auto* d = dynamic_cast<eng::Dictionary*>(payload);
    if (!d) return;
    const int type = std::atoi(d->valueForKey("coverType").c_str());
    const eng::Point from(static_cast<float>(std::atof(d->valueForKey("coverPositionX").c_str())),
                          static_cast<float>(std::atof(d->valueForKey("coverPositionY").c_str())));
    // Without a cover icon nothing flies, but the goals are still checked below.
    if (eng::Node* icon = goalPanel_->getChildByTag(kTagCoverIcon)) {
        eng::Sprite* cover = play::frameSprite("cover_ice.png");
        cover->setPosition(from);
        addChild(cover, kZFlight);
        eng::Ref<eng::String> typeText(eng::String::create(play::number(type)));
        cover->runAction(
            goalFlight(from, icon, 0.7f, [this, typeText]() { updateCoverNumber(typeText.get()); }));
    }
    checkTargetComplete();
}

// Reads the totals when the cover lands and not when it was reported, so covers still in the air
// are already included.
void PlayScene::updateCoverNumber(eng::Object*) {
    DataManager* dm = play::data();
    showGoalLeft(goalPanel_->getChildByTag(kTagCoverIcon), static_cast<int>(dm->getCurJerryClear()),
                 static_cast<int>(dm->getCurJerryGoal()));
}

void PlayScene::dropCandy(eng::Object* payload) {
    Report report;
    if (!readReport(payload, report)) return;
    const int code = report.code;
    // Only the normal fruits have a falling animation; other pieces that are no goal simply
    // vanish.
    if (code < kCandyFirstFruit || code > kCandyLastNormal) return;
    const eng::Point from = report.from;
    // Brings a 32-bit draw into the range 0 to 1, so the fruit lands up to 200 to either side:
    // 0.25 gives 100 to the left. The end at y = -100 is below the screen.
    const float r = static_cast<float>(static_cast<double>(eng::Random::next()) / 4294967296.0);
    const eng::Point end(from.x + r * 400.f - 200.f, -100.f);
    eng::BezierConfig path{{(from.x + end.x) * 0.5f, (from.y + end.y) * 0.5f}, end, end};
    eng::Sprite* fruit = play::frameSprite(play::goalFrame(code));
    fruit->setPosition(from);
    addChild(fruit, kZFlight);
    const float t = play::flightTime(from, end);
    fruit->runAction(eng::Sequence::create(eng::DelayTime::create(0.f),
                                           eng::EaseIn::create(eng::BezierTo::create(t, path), 2.5f),
                                           eng::ScaleTo::create(kBumpTime, 1.f),
                                           eng::ScaleTo::create(kBumpTime, 0.7f), eng::RemoveSelf::create()));
    fruit->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.f),
        eng::Spawn::create(eng::ScaleTo::create(0.2f, 1.3f), eng::RotateBy::create(t, -360.f))));
}

void PlayScene::updateCandyNumber(eng::Object* codeText) {
    auto* text = dynamic_cast<eng::String*>(codeText);
    if (!text) return;
    const int code = text->intValue();
    DataManager* dm = play::data();
    // The frozen covers have their target in a field of their own, the other goals in the target
    // list. Since the count is credited at the report, two reports of 3 against a goal of 10 show
    // 4 left at the first landing already.
    showGoalLeft(goalPanel_->getChildByTag(code), dm->getCandyGatherNum(code),
                 code == kGoalIce ? static_cast<int>(dm->getCurJerryGoal()) : dm->getCandyTargetNum(code));
}

void PlayScene::showGoalLeft(eng::Node* icon, int gathered, int target) {
    if (!icon) return;
    auto* label = dynamic_cast<VQLabelAtlas*>(icon->getChildByTag(kTagGoalLabel));
    eng::Node* check = icon->getChildByTag(kTagGoalCheck);
    // More may be gathered than asked for: 12 of 10 shows 0, not -2.
    const int remaining = std::max(target - gathered, 0);
    // Once the tick is visible, later landings only rewrite the number, so the tick's animation
    // plays a single time.
    if (gathered < target || (check && check->isVisible())) {
        if (label) label->setString(play::number(remaining));
        return;
    }
    if (label) {
        label->setColor(eng::RGBA(0, 200, 50));
        label->setVisible(false);
    }
    if (check) {
        check->setVisible(true);
        // The tick appears at double size and shrinks into place.
        check->setScale(2.f);
        check->runAction(eng::EaseIn::create(eng::ScaleTo::create(0.5f, 1.f), 2.f));
    }
}

void PlayScene::onCandyNumberUpdateEnd(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

void PlayScene::updateProgressBar() {
    if (!scoreBar_ || scoreBar_->getPercentage() >= 100.f) return;
    const int p = play::progressValue(play::data()->getCurLevelScore(), play::data()->getCurLevelGoal());
    // The bar stops at 100, while the stars below are judged by the uncapped value.
    scoreBar_->runAction(eng::ProgressTo::create(kBarTime, static_cast<float>(std::min(p, 100))));
    // Every star the bar has passed lights, also when one report jumps past several.
    for (int i = 0; i < play::starsReachedAt(p); ++i) {
        eng::Sprite* star = stars_[i];
        // A star already lit is skipped, so its animation and sound come once, although this loop
        // starts from the first star each time.
        if (!star || star->getTag() == 1) continue;
        star->setTag(1);
        star->setSpriteFrame("progress_star_reached.png");
        star->setScale(1.5f);
        star->runAction(eng::ScaleTo::create(0.5f, 1.f));
        play::data()->playEffect("getstar.mp3");
    }
}

// Counts the cells whose cover is a frozen one on the board as it stands now, so the answer falls
// as covers are cleared. It is 0 without a board or content, and nothing is stored.
int PlayScene::jerryGoal() {
    int count = 0;
    if (eng::Array* cells = box_ ? box_->getContent() : nullptr)
        for (eng::Object* o : *cells)
            if (auto* cell = dynamic_cast<MyTile*>(o); cell && isFreezeCover(cell->getCoverType())) ++count;
    return count;
}
