/*
 * Builds the daily mission panel, with its scrolling mission rows, treasure bar and reward boxes,
 * and the small popup that pays out one box. The mission manager holds the counts, points and box
 * states; the widgets are only redrawn from it, through updateUI(). A one-second timer drives the
 * countdown and redraws the panel when the day rolls over. A tap on a box opens the popup, whose
 * claim button pays the coins and stores the new state, and the popup's closing then calls the
 * panel back to redraw its boxes. Both layers lock themselves while they slide or fade.
 */
#include "screens/DailyMissionLayer.h"

#include <algorithm>
#include <cstdio>

#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "core/GameRules.h"
#include "core/UIUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "screens/LevelGoalLayer.h"
#include "screens/ScreenPopups.h"
#include "ui/VQMenu.h"

namespace {
constexpr const char* kFont = "SensibilityBlackItalic.ttf";
const eng::RGBA kTextColour(177, 78, 8);
constexpr uint8_t kDim = 125;
constexpr float kGoScale = 0.75f;

// The pictures of one mission row. Only the icon of the row for today's fruit is used as a format
// string; the other names are passed on as they stand.
struct MissionRow {
    const char* icon;  // row 2: "%d" is today's fruit
    const char* label;
};
// Indexed by mission number: the same index asks the manager for counts and points and becomes the
// go button's tag. Reordering the rows here alone would put the wrong picture beside a count.
const MissionRow kRows[DailyMissionLayer::kMissionRows] = {
    {"daily_icon_recharge.png", "daily_label_recharge.png"},
    {"daily_icon_play_watch.png", "daily_label_play_watch.png"},
    {"daily_icon_collect_%d.png", "daily_label_collect.png"},
    {"daily_icon_vert_horn.png", "daily_label_horn_vert.png"},
    {"daily_icon_collect_bomb.png", "daily_label_bomb.png"},
    {"daily_icon_color.png", "daily_label_wucai.png"},
    {"daily_icon_play_ten.png", "daily_label_play_ten.png"},
    {"daily_icon_collect_line bomb&big bomb.png", "daily_label_big_cross_bomb.png"},
};

DailyMissionManager* missions() {
    return DailyMissionManager::getInstance();
}

DataManager* data() {
    return DataManager::getInstance();
}

// The frame's sprite, or an empty one (the frame cache logs the miss).
eng::Sprite* frame(const std::string& name) {
    if (eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name)) return s;
    return eng::Sprite::create();
}

// Tints a sprite of its own, made by this call, so the normal picture of the same frame keeps its
// colours.
eng::Sprite* grey(const std::string& name) {
    eng::Sprite* s = frame(name);
    s->setColor(eng::RGBA::gray());
    return s;
}

eng::Label* text(const std::string& words, float size) {
    eng::Label* label = eng::Label::createWithTTF(words, kFont, size, eng::Size(),
                                                  eng::TextHAlignment::Center, eng::TextVAlignment::Top);
    label->setColor(kTextColour);
    return label;
}

// "button_close.png" calling back; an empty item when the frame is missing,
// so the panel keeps its layout.
eng::MenuItem* closeButton(const eng::MenuCallback& callback) {
    if (eng::MenuItem* item = UIUtils::createMenuItemSprite("button_close.png", callback)) return item;
    return eng::MenuItem::create(callback);
}

// For a format with exactly one int conversion. A result longer than 63 characters is cut off, not
// overrun.
std::string format(const char* fmt, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}
}  // namespace

// ---------------------------------------------------------------- panel

DailyMissionLayer* DailyMissionLayer::create() {
    return eng::createObject<DailyMissionLayer>();
}

// The items lie in one flat array, box by box: box 2 in state 1 is entry 2 * kBoxStates + 1. An
// index out of range gives null, which updateTreasureItemState() skips.
eng::MenuItem* DailyMissionLayer::getBoxItem(int box, int state) const {
    if (box < 0 || box >= kBoxes || state < 0 || state >= kBoxStates) return nullptr;
    return boxItems_[box * kBoxStates + state];
}

// Builds every widget first and fills in the numbers at the end. The layer starts fully
// transparent, because appear() fades the dimming in.
bool DailyMissionLayer::init() {
    // 1. The panel layer; 2. a new day resets the missions first.
    if (!MyLayerColor::initWithColor(eng::RGBA(0, 0, 0, 0))) return false;
    // Must come before the rows are built: today's fruit and the points of each mission are read
    // once, while building, and updateUI() does not read them again.
    missions()->checkResetState();

    // 3. Background and title.
    bg_ = frame("common_bg.png");
    addChild(bg_);
    const eng::Size size = bg_->getContentSize();
    const float W = size.width, H = size.height;
    eng::Sprite* title = frame("daily_label_main.png");
    title->setPosition(W * 0.5f, H * 0.912f);
    bg_->addChild(title);

    // 4. The rows in a vertical scroll view, row 0 at the top.
    const float m = 0.15f * H;
    const eng::Size view(W, H * 0.55f);
    eng::ScrollView* scroll = eng::ScrollView::create(view);
    scroll->setDirection(eng::ScrollView::Direction::Vertical);
    scroll->setPosition(0.f, H * 0.1f);
    bg_->addChild(scroll);
    std::vector<eng::MenuItem*> goes;
    for (int i = 0; i < kMissionRows; ++i) {
        const std::string icon = i == kMissionTodayCandy ? format(kRows[i].icon, missions()->getTodayCandy())
                                                         : std::string(kRows[i].icon);
        eng::Node* row = getMissionNode(icon, kRows[i].label, i);
        // The content is 8 bands of height m, and a row sits in the middle of its band: row 0 at
        // 7.5 m, row 7 at 0.5 m. The 7.5 here and the 8 in the content size and offset all stand
        // for eight rows and must change together.
        const float y = m * (7.5f - static_cast<float>(i));
        row->setPosition(W * 0.5f, y);
        scroll->addChild(row);
        rows_[i] = row;

        // 5. Its go button.
        auto* go = eng::MenuItemSprite::create(frame("daily_btn_go.png"), grey("daily_btn_go.png"),
                                               [this](eng::Object* s) { onGo(s); });
        go->setScale(kGoScale);
        // The tag carries the mission number to onGo(), which chooses the popup by it.
        go->setTag(i);
        // The button belongs to the menu in the scroll view, not to the row, so its position is in
        // content coordinates. Hiding or moving a row therefore does not affect its button;
        // updateItems() handles the button separately through goButtons_.
        go->setPosition(W * 0.78f + 20.f, y - 18.f);
        goButtons_[i] = go;
        goes.push_back(go);
    }
    VQMenu* goMenu = VQMenu::createWithArray(goes);
    goMenu->setCheckOutOfParent(true);
    goMenu->setPosition(0.f, 0.f);
    // With swallowing on, a drag that begins on a go button would be kept from the scroll view
    // beneath.
    if (goMenu->getTouchListener()) goMenu->getTouchListener()->setSwallowTouches(false);
    scroll->addChild(goMenu);
    scroll->setContentSize(eng::Size(W, 8.f * m));
    // Opens the list at its top. The view is 0.55 H high and the content 1.2 H, so the offset is
    // -0.65 H, which lines up the upper edges of both.
    scroll->setContentOffset(eng::Point(0.f, view.height - 8.f * m));

    // 6. Close.
    eng::MenuItem* close = closeButton([this](eng::Object* s) { onClose(s); });
    const eng::Size cs = close->getContentSize();
    close->setPosition(W - cs.width * 0.48f, H - cs.height * 1.45f);
    eng::Menu* closeMenu = eng::Menu::create(close, nullptr);
    closeMenu->setPosition(0.f, 0.f);
    bg_->addChild(closeMenu);

    // 7. The treasure bar fills from the left.
    eng::Sprite* barBg = frame("daily_progress_treasure_bar_bg.png");
    const float barY = H * 0.76f;
    barBg->setPosition(W * 0.5f, barY);
    bg_->addChild(barBg);
    treasureBar_ = eng::ProgressTimer::create(frame("daily_progress_treasure_bar.png"));
    treasureBar_->setType(eng::ProgressTimer::Type::Bar);
    treasureBar_->setMidpoint({0.f, 1.f});
    treasureBar_->setBarChangeRate({1.f, 0.f});
    treasureBar_->setPosition(barBg->getContentSize().width * 0.5f, barBg->getContentSize().height * 0.5f);
    barBg->addChild(treasureBar_);

    // 8. The boxes along the bar at their thresholds, each with its marker.
    void (DailyMissionLayer::*const kOpenBox[kBoxes])(eng::Object*) = {&DailyMissionLayer::onClickTreasure0,
                                                                       &DailyMissionLayer::onClickTreasure1,
                                                                       &DailyMissionLayer::onClickTreasure2};
    const float B = barBg->getContentSize().width;
    const float total = static_cast<float>(missions()->getTotalTreasurePoint());
    std::vector<eng::MenuItem*> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        // The same measure as the bar's fill in updateProgress(), points over the total, so a box
        // stands where the fill arrives when its threshold is met.
        const float share = static_cast<float>(missions()->getTreasurePoint(i)) / total;
        // A share of 0 is the left end of the bar and 1 the right end. With a threshold of 30 out
        // of 120 the share is 0.25, a quarter of the bar's width left of the centre. The middle
        // box is moved a further 20 to the left.
        const eng::Point at(W * 0.5f + B * (share - 0.5f) - (i == 1 ? 20.f : 0.f), barY + 23.f);
        for (int j = 0; j < kBoxStates; ++j) {
            char name[32];
            std::snprintf(name, sizeof name, "daily_box_%d_%d.png", i, j);
            // Copied into the callback by value: the table of handlers is local to init() and is
            // gone by the time a box is tapped.
            const auto open = kOpenBox[i];
            auto* item = eng::MenuItemSprite::create(frame(name), grey(name),
                                                     [this, open](eng::Object* s) { (this->*open)(s); });
            item->setPosition(at);
            // The items for all states of a box lie on the same spot, and
            // updateTreasureItemState() leaves at most one of them visible.
            boxItems_[i * kBoxStates + j] = item;
            boxes.push_back(item);
        }
        eng::Sprite* marker = frame(format("daily_pts_%d.png", i));
        marker->setPosition(at.x - 20.f, at.y - 50.f);
        eng::Sprite* point = frame("daily_active_point.png");
        const eng::Size ms = marker->getContentSize();
        point->setPosition(ms.width + point->getContentSize().width * 0.5f + 2.f, ms.height * 0.5f);
        marker->addChild(point);
        bg_->addChild(marker, 3);
    }
    eng::Menu* boxMenu = eng::Menu::createWithItems(boxes);
    boxMenu->setPosition(0.f, 0.f);
    bg_->addChild(boxMenu, 2);

    // 9. The countdown and the day's points.
    const float labelY = barY - 60.f;
    timeLabel_ = text("0", 30.f);
    timeLabel_->setAnchorPoint({1.f, 0.5f});
    timeLabel_->setPosition(W - 60.f, labelY);
    bg_->addChild(timeLabel_);
    eng::Sprite* point = frame("daily_active_point.png");
    point->setPosition(80.f, labelY);
    bg_->addChild(point);
    pointsLabel_ = text("0", 30.f);
    pointsLabel_->setAnchorPoint({0.f, 0.5f});
    pointsLabel_->setPosition(80.f + point->getContentSize().width * 0.6f, labelY);
    bg_->addChild(pointsLabel_);

    // 10.
    lastReading_ = -1;
    // Needs the rows, buttons, boxes, bar and labels from the steps above, as it fills them all.
    updateUI();
    appear();
    scheduleUpdate();
    // Must follow appear(), which starts the one-second timer: without a valid time this call
    // stops the timer again, and in the reverse order it would be left running.
    updateTimeLabel();
    return true;
}

// Makes one row without placing it; the caller positions it and adds it to the scroll view. The
// parts that change later, the bar, the tick and the count, carry tags, by which updateItems()
// finds them again.
eng::Node* DailyMissionLayer::getMissionNode(const std::string& icon, const std::string& label, int mission) {
    eng::Sprite* row = frame("daily_item_bg.png");
    const eng::Size s = row->getContentSize();
    const float w = s.width, h = s.height;
    eng::Sprite* picture = frame(icon);
    picture->setPosition(w * 0.125f, h * 0.5f);
    row->addChild(picture);
    eng::Sprite* words = frame(label);
    words->setPosition(w * 0.48f, h * 0.62f);
    row->addChild(words);

    eng::Sprite* barBg = frame("daily_progress_bar_bg.png");
    // Shared by the bar's background, the bar and the count, so that the three stay on top of each
    // other.
    const eng::Point barAt(words->getPositionX(), h * 0.18f);
    barBg->setPosition(barAt);
    row->addChild(barBg);
    eng::ProgressTimer* bar = eng::ProgressTimer::create(frame("daily_progress_bar.png"));
    bar->setType(eng::ProgressTimer::Type::Bar);
    bar->setMidpoint({0.f, 1.f});
    // Only the width grows with the percentage, starting from the left edge.
    bar->setBarChangeRate({1.f, 0.f});
    bar->setPosition(barAt);
    row->addChild(bar, 0, kTagRowBar);

    eng::Sprite* point = frame("daily_active_point.png");
    point->setPosition(w * 0.85f - 10.f, h * 0.9f - 10.f);
    row->addChild(point);
    eng::Label* points = text(format("x%d", missions()->getMissionPointsByType(mission)), 25.f);
    points->setAnchorPoint({0.f, 0.5f});
    points->setPosition(point->getPositionX() + point->getContentSize().width * 0.6f, point->getPositionY());
    row->addChild(points, 0, kTagRowPoints);

    eng::Sprite* done = frame("daily_collect_ok.png");
    done->setScale(0.8f);
    done->setPosition(points->getPositionX(), h * 0.38f);
    row->addChild(done, 0, kTagRowDone);

    // A placeholder until updateItems() writes the real numbers.
    eng::Label* count = text("0/0", 25.f);
    count->setPosition(barAt);
    row->addChild(count, 0, kTagRowCount);
    return row;
}

// ---------------------------------------------------------------- contents

void DailyMissionLayer::updateUI() {
    updateItems();
    updateProgress();
    updateTreasureItemState();
}

void DailyMissionLayer::updateItems() {
    for (int i = 0; i < kMissionRows; ++i) {
        eng::Node* row = rows_[i];
        if (!row) continue;
        const int need = missions()->getEventCompleteTimes(i);
        // Capped at the goal: 13 events towards a goal of 10 read "10/10" and fill the bar to 100,
        // not 130.
        const int have = std::min(missions()->getEventHappenedTimes(i), need);
        char count[32];
        std::snprintf(count, sizeof count, "%d/%d", have, need);
        if (auto* label = row->getChildByTag<eng::Label>(kTagRowCount)) label->setString(count);
        // The tick and the go button are opposites: a finished mission shows the tick and loses
        // its button. A goal of 0 counts as finished, and its bar is set to full without dividing
        // by it.
        const bool done = have >= need;
        if (eng::Node* mark = row->getChildByTag(kTagRowDone)) mark->setVisible(done);
        if (goButtons_[i]) goButtons_[i]->setVisible(!done);
        if (auto* bar = row->getChildByTag<eng::ProgressTimer>(kTagRowBar))
            bar->setPercentage(need > 0 ? static_cast<float>(have) / static_cast<float>(need) * 100.f
                                        : 100.f);
    }
}

void DailyMissionLayer::updateProgress() {
    const int points = missions()->getMissionPoints();
    // Always the day's points: after a new mission day the bar starts again.
    const float share = static_cast<float>(points) / static_cast<float>(missions()->getTotalTreasurePoint());
    if (treasureBar_) treasureBar_->setPercentage(std::min(share * 100.f, 100.f));
    // Unlike the bar, the label is not capped: 130 points of 120 show a full bar and "x130".
    if (pointsLabel_) pointsLabel_->setString(format("x%d", points));
}

void DailyMissionLayer::updateTreasureItemState() {
    for (int box = 0; box < kBoxes; ++box) {
        // The state is the index of the picture to show. One outside the range of states would
        // hide the box altogether.
        const int state = missions()->getTreasureState(box);
        for (int j = 0; j < kBoxStates; ++j)
            if (eng::MenuItem* item = getBoxItem(box, j)) item->setVisible(j == state);
    }
}

// Hours, minutes and seconds, each less what the larger unit already covers; whole days are
// dropped. For 90061 seconds the hours are 25 - 24 = 1, the minutes 1501 - 1500 = 1 and the
// seconds 1, giving "Reset 01:01:01".
std::string DailyMissionLayer::resetText(int64_t t) {
    const long long s = static_cast<long long>(t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "Reset %02lld:%02lld:%02lld", s / 3600 - (s / 86400) * 24,
                  s / 60 - (s / 3600) * 60, s % 60);
    return buf;
}

void DailyMissionLayer::updateTimeLabel() {
    const int64_t t = missions()->getTimeToNextDay();
    // A negative time means that none is to be had. The timer stops here, and only the next
    // appear() starts it again.
    if (t < 0) {
        if (timeLabel_) timeLabel_->setString("No network");
        unschedule(&DailyMissionLayer::onUpdateTime);
        return;
    }
    // The countdown went up: a new mission day began and the missions were reset.
    if (lastReading_ != -1 && lastReading_ < t) updateUI();
    // Stored after the comparison above, which needs the previous reading. Going from 2 to 86399
    // redraws the panel; going from 86399 to 86398 does not.
    lastReading_ = t;
    if (timeLabel_) timeLabel_->setString(resetText(t));
}

void DailyMissionLayer::onUpdateTime(float) {
    updateTimeLabel();
}

// ---------------------------------------------------------------- moves and buttons

void DailyMissionLayer::appear() {
    schedule(&DailyMissionLayer::onUpdateTime, 1.f);
    data()->playEffect("remind_down.mp3");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    bg_->setPosition(-win.width / 2.f, win.height / 2.f);
    bg_->runAction(
        eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, {win.width / 2.f, win.height / 2.f})));
    runAction(eng::FadeTo::create(kSlideSeconds, kDim));
    lockForTime(kSlideSeconds);
}

// Slides the panel out to the right and stops the timer, but leaves the layer in its parent;
// removing it is up to onClose(). The next appear() sets the position afresh on the left.
void DailyMissionLayer::disappear() {
    unschedule(&DailyMissionLayer::onUpdateTime);
    data()->playEffect("remind_up.mp3");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    bg_->runAction(
        eng::EaseBackIn::create(eng::MoveTo::create(kSlideSeconds, {win.width * 1.5f, win.height / 2.f})));
    runAction(eng::FadeTo::create(kSlideSeconds, 0));
    lockForTime(kSlideSeconds);
}

// Brings back a panel that was slid out but not removed. The contents are refreshed first, as the
// timer did not run in the meantime.
void DailyMissionLayer::onShow() {
    updateUI();
    appear();
}

void DailyMissionLayer::onClose(eng::Object*) {
    data()->playEffect("click.mp3");
    // Has to be tested before disappear(), which sets the lock itself. It keeps a second tap
    // during the slide from queueing another removal.
    if (getIsLock()) return;
    disappear();
    // Waits exactly as long as the slide, so the layer is removed once the panel has left the
    // screen.
    runAction(eng::Sequence::create(eng::DelayTime::create(kSlideSeconds), eng::RemoveSelf::create(true)));
}

// Opens the place where the mission can be worked on, as a sibling of the panel, and then closes
// the panel. If the popup cannot be made, the panel stays open, so the player is not left with
// neither.
void DailyMissionLayer::onGo(eng::Object* sender) {
    if (getIsLock()) return;
    auto* button = dynamic_cast<eng::Node*>(sender);
    eng::Node* parent = getParent();
    if (!button || !parent) return;
    eng::Node* popup = nullptr;
    // The tag is the mission number: 0 leads to the shop, 1 to the gift popup and the rest to the
    // level goal.
    switch (button->getTag()) {
        case 0:
            popup = ScreenPopups::createMapPopup(kTagMapShop);
            break;
        case 1:
            popup = ScreenPopups::createMapPopup(kTagMapGift);
            break;
        default:
            popup = LevelGoalLayer::create();
            break;
    }
    if (!popup) {
        eng::log("DailyMissionLayer: the popup of mission %d cannot be shown; the panel stays",
                 button->getTag());
        return;
    }
    popup->setPosition(0.f, 0.f);
    parent->addChild(popup, getLocalZOrder());
    onClose(nullptr);
}

// The popup goes into the panel's parent, one z step above the panel. It opens for a box in any
// state; whether the box can be claimed is decided by the popup's button.
void DailyMissionLayer::clickTreasureBox(int box) {
    if (getIsLock() || !getParent()) return;
    DailyMissionPopLayer* popup = DailyMissionPopLayer::create(box, missions()->getTreasureState(box));
    if (!popup) return;
    // After a claim the box's state in the manager is 2, so this call swaps the box's picture once
    // the popup has faded.
    popup->setOnCloseSelector(this, &DailyMissionLayer::updateTreasureItemState);
    getParent()->addChild(popup, getLocalZOrder() + 1);
}

void DailyMissionLayer::onClickTreasure0(eng::Object*) {
    clickTreasureBox(0);
}

void DailyMissionLayer::onClickTreasure1(eng::Object*) {
    clickTreasureBox(1);
}

void DailyMissionLayer::onClickTreasure2(eng::Object*) {
    clickTreasureBox(2);
}

// ---------------------------------------------------------------- treasure popup

DailyMissionPopLayer* DailyMissionPopLayer::create(int box, int state) {
    return eng::createObject<DailyMissionPopLayer>(box, state);
}

bool DailyMissionPopLayer::init(int box, int state) {
    // With the modal layer's listeners: taps beside the popup's buttons must
    // not reach the panel's go buttons and boxes beneath it.
    if (!MyLayerColor::initWithColor(eng::RGBA(0, 0, 0, 0))) return false;
    bg_ = frame("daily_pop_bg.png");
    addChild(bg_);
    box_ = box;
    state_ = state;
    const eng::Size s = bg_->getContentSize();

    // The look while pressed: grey like the disabled one, but slightly enlarged.
    eng::Sprite* pressed = grey("daily_pop_claim.png");
    pressed->setScale(1.05f);
    auto* claim =
        eng::MenuItemSprite::create(frame("daily_pop_claim.png"), pressed, grey("daily_pop_claim.png"),
                                    [this](eng::Object* o) { onClaim(o); });
    claim->setPosition(s.width * 0.5f, s.height * 0.25f);
    claimItem_ = claim;

    eng::MenuItem* close = closeButton([this](eng::Object* o) { onClose(o); });
    const eng::Size cs = close->getContentSize();
    close->setPosition(s.width - cs.width * 0.48f, s.height - cs.height * 0.48f);

    eng::Sprite* coin = frame("daily_coin.png");
    coin->setPosition(s.width * 0.5f, s.height * 0.62f);
    bg_->addChild(coin);
    eng::Label* coins = text(format("%d", missions()->getBonusCoin(box)), 30.f);
    coins->setPosition(s.width * 0.5f, s.height * 0.46f);
    bg_->addChild(coins);

    eng::Menu* menu = eng::Menu::create(close, claim, nullptr);
    menu->setPosition(0.f, 0.f);
    bg_->addChild(menu);
    scheduleUpdate();
    appear();
    updateItemState();
    return true;
}

void DailyMissionPopLayer::updateItemState() {
    // State 1 is the one that can be claimed. onClaim() does not test the state itself, so this
    // flag is what keeps the other states from paying.
    if (claimItem_) claimItem_->setEnabled(missions()->getTreasureState(box_) == 1);
}

// Fades in where it stands, in the middle of the screen, instead of sliding like the panel. The
// claim button does nothing until the lock ends.
void DailyMissionPopLayer::appear() {
    data()->playEffect("remind_down.mp3");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    bg_->setPosition(win.width / 2.f, win.height / 2.f);
    bg_->setOpacity(0);
    bg_->runAction(eng::FadeTo::create(kFadeSeconds, 255));
    runAction(eng::FadeTo::create(kFadeSeconds, kDim));
    lockForTime(kFadeSeconds);
}

void DailyMissionPopLayer::disappear() {
    data()->playEffect("remind_up.mp3");
    bg_->runAction(eng::FadeTo::create(kFadeSeconds, 0));
    runAction(eng::FadeTo::create(kFadeSeconds, 0));
    lockForTime(kFadeSeconds);
}

void DailyMissionPopLayer::onClose(eng::Object*) {
    data()->playEffect("click.mp3");
    disappear();
    // The order matters: the wait covers the fade, then the opener is told while the popup is
    // still in its parent, and only then is the popup removed.
    runAction(eng::Sequence::create(eng::DelayTime::create(kFadeSeconds),
                                    eng::CallFunc::create([this]() { onCloseEnd(); }),
                                    eng::RemoveSelf::create(true)));
}

void DailyMissionPopLayer::onClaim(eng::Object*) {
    // Closing locks the popup for the length of the fade, so a second tap on the button during it
    // does not pay again.
    if (getIsLock()) return;
    data()->giveCurCoins(static_cast<unsigned>(missions()->getBonusCoin(box_)));
    // Stored before the closing starts, so the panel's callback at the end of it already reads the
    // claimed state.
    missions()->setTreasureState(box_, 2);
    onClose(nullptr);
}

// Calls the opener back. Without a target or a selector the popup closes silently.
void DailyMissionPopLayer::onCloseEnd() {
    eng::Object* target = closeTarget_.get();
    if (!target || !closeSelector_) return;
    // The panel may have left the stage while the popup was open.
    if (auto* node = dynamic_cast<eng::Node*>(target); node && !node->isRunning()) return;
    (target->*closeSelector_)();
}
