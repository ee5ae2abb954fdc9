/*
 * Runs a popup whose single watch button has two roles, chosen by the movie state kept in
 * DataManager. In state 0 a tap requests a video; when its outcome arrives, onReceiveVideoMsg
 * stores state 1, and the next tap pays the coins and stores 0 again. The popup holds no copy of
 * the state, so flushMovieItemState has to follow each change to keep the picture in step with
 * what a tap does.
 */
#include "screens/GiftLayer.h"

#include "core/DataManager.h"
#include "core/UIUtils.h"
#include "engine/Label.h"
#include "screens/PopupParts.h"

namespace {
constexpr int kMovieWatchable = 0;
constexpr int kMovieClaimable = 1;
}  // namespace

GiftLayer::GiftLayer() = default;

bool GiftLayer::initInner() {
    initVideo();
    // createWatchMovieItem can return before it sets these, and flushMovieItemState relies on null
    // to tell that nothing was built.
    claimItem_ = nullptr;
    goItem_ = nullptr;
    container_ = nullptr;
    auto* close = UIUtils::createMenuItemSpriteWithAnim("button_close.png", this, &GiftLayer::onClose);
    eng::MenuItem* watch = createWatchMovieItem();
    // This test has to stay ahead of the menu and the placing below, which use the buttons without
    // checking them.
    if (!screens::nameButtons({{close, "close"}, {watch, "watch"}}, "GiftLayer")) return false;
    auto* menu = eng::Menu::create(close, watch, nullptr);
    menu->setPosition(0.f, 0.f);
    layerBG_->addChild(menu);
    screens::placeCloseButton(close, layerBG_->getContentSize(), 0.5f);
    startUpdate();
    return true;
}

eng::MenuItem* GiftLayer::createWatchMovieItem() {
    addText("Watch a video ads to\nget 3 free coins!\n", 38.f, 0.37f);
    auto* button =
        UIUtils::createMenuItemSpriteWithAnim("store_button.png", this, &GiftLayer::onMenuItemClicked);
    if (!button) return nullptr;
    const eng::Size size = button->getContentSize();
    const eng::Point centre(size.width / 2, size.height / 2);
    // Pictures only: just the button is in a menu.
    claimItem_ =
        UIUtils::createMenuItemSpriteWithAnim("claim_button.png", this, &GiftLayer::onMenuItemClicked);
    goItem_ = UIUtils::createMenuItemSpriteWithAnim("go_button.png", this, &GiftLayer::onMenuItemClicked);
    // Both faces lie on the same spot at the button's centre, and either may be missing;
    // visibility alone decides which one is seen.
    for (eng::Node* face : {claimItem_, goItem_})
        if (face) {
            face->setPosition(centre);
            button->addChild(face);
        }
    container_ = eng::Node::create();
    container_->setPosition(centre);
    button->addChild(container_);
    for (int tag : {kClaimLabelTag, kGoLabelTag})
        if (eng::Label* label =
                eng::Label::createWithTTF("  ", "SensibilityBlackItalic.ttf", 45.f, eng::Size(),
                                          eng::TextHAlignment::Center, eng::TextVAlignment::Top))
            container_->addChild(label, 0, tag);
    // Has to come after the faces and labels exist; earlier, it would leave both faces showing
    // until the next change of state.
    flushMovieItemState();

    button->setTag(kWatchTag);
    // As laid out: the height is a share of the background's width.
    const float w = layerBG_->getContentSize().width;
    button->setPosition(w * 0.5f, w * 0.2f);
    return button;
}

// Face and label of a role switch together. State 0 shows go and state 1 shows claim; any other
// value shows both. A null container_ means the button was not built, and single missing nodes are
// skipped.
void GiftLayer::flushMovieItemState() {
    if (!container_) return;
    const int state = DataManager::getInstance()->getMovieState();
    const bool all = state != kMovieWatchable && state != kMovieClaimable;
    const bool claim = all || state == kMovieClaimable;
    const bool go = all || state == kMovieWatchable;
    for (auto [node, shown] : {std::pair<eng::Node*, bool>{claimItem_, claim},
                               {goItem_, go},
                               {container_->getChildByTag(kClaimLabelTag), claim},
                               {container_->getChildByTag(kGoLabelTag), go}})
        if (node) node->setVisible(shown);
}

// The role is read from the stored state at the moment of the tap, not from the face on screen.
// States other than 0 and 1 do nothing.
void GiftLayer::onMenuItemClicked(eng::Object* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || node->getTag() != kWatchTag) return;
    switch (DataManager::getInstance()->getMovieState()) {
        case kMovieWatchable:
            watchMovie();
            break;
        case kMovieClaimable:
            claimMovieCoin();
            break;
        default:
            break;
    }
}

void GiftLayer::watchMovie() {
    requestVideo();
}

// A refused tap leaves coins and state as they were. Paying and going back to state 0 happen in
// one call, so the next tap asks for a new video instead of paying twice.
void GiftLayer::claimMovieCoin() {
    if (!acceptsTaps()) return;
    DataManager* dm = DataManager::getInstance();
    dm->playEffect("click.mp3");
    dm->giveCurCoins(kGiftCoins);
    dm->setMovieState(kMovieWatchable);
    flushMovieItemState();
}

// Pays nothing itself: it only records that a claim is due. An outcome that is not ours leaves the
// state alone.
void GiftLayer::onReceiveVideoMsg() {
    // The lock of the outcome stays: the tap that closes the video must not claim.
    if (!outcomeIsOurs()) return;
    DataManager::getInstance()->setMovieState(kMovieClaimable);
    flushMovieItemState();
}
