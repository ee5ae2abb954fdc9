/*
 * Builds four picture pages and four page counters into one background and shows one pair at a
 * time, the rest being hidden. The page number doubles as the child tag, so showPage finds a
 * picture and its counter through the background without touching the counters_ array. The
 * previous and next buttons work out a wrapped page number and hand it to showPage. Closing goes
 * through closing_ into the base class, and onCloseAnimEnd then informs the delegate and removes
 * the layer.
 */
#include "screens/HelpLayer.h"

#include <string>

#include "core/UIUtils.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "screens/PopupParts.h"
#include "ui/VQLabelAtlas.h"

namespace {
constexpr unsigned kCounterGlyphWidth = 42;
constexpr unsigned kCounterGlyphHeight = 54;
// In ASCII '/' comes directly before '0', so a strip starting there covers both the digits and the
// separator of "1/4".
constexpr unsigned kCounterFirstChar = '/';

// Does nothing for a null image or one that is not a sprite, as the cast then gives null.
void mirror(eng::Node* image) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(image)) sprite->setFlippedX(true);
}
}  // namespace

HelpLayer::HelpLayer() = default;

std::string HelpLayer::getLayerBGSpriteFrameName() const {
    return "common_bg.png";
}

bool HelpLayer::initInner() {
    // Drops any delegate set earlier, so setDelegate has to be called after this has run.
    delegate_ = nullptr;
    page_ = 1;
    const eng::Size bg = layerBG_->getContentSize();

    if (auto* title = eng::Sprite::createWithSpriteFrameName("help_title.png")) {
        title->setPosition(bg.width * 0.5f, bg.height * 0.912f);
        layerBG_->addChild(title);
    }
    for (int p = 1; p <= kPageCount; ++p) {
        auto* page = eng::Sprite::createWithSpriteFrameName("manual_" + std::to_string(p) + ".png");
        if (!page) continue;
        page->setPosition(bg.width * 0.5f, bg.height * 0.52f);
        page->setVisible(p == 1);
        layerBG_->addChild(page, 0, p);
    }

    auto* close = UIUtils::createMenuItemSpriteWithAnim("button_close.png", this, &HelpLayer::onClose);
    auto* prev = UIUtils::createMenuItemSpriteWithAnim("manual_next.png", this, &HelpLayer::onPrev);
    auto* next = UIUtils::createMenuItemSpriteWithAnim("manual_next.png", this, &HelpLayer::onNext);
    // Must stay ahead of the code below, which uses the three buttons without a null check.
    if (!screens::nameButtons({{close, "close"}, {prev, "previous"}, {next, "next"}}, "HelpLayer"))
        return false;
    mirror(prev->getNormalImage());
    mirror(prev->getSelectedImage());

    const float csf = eng::Director::getInstance()->getContentScaleFactor();
    // The glyph size is given in pixels and turned into points, cut to whole numbers: at a scale
    // factor of 2, 42 x 54 becomes 21 x 27.
    const auto glyphW = static_cast<unsigned>(kCounterGlyphWidth / csf);
    const auto glyphH = static_cast<unsigned>(kCounterGlyphHeight / csf);
    for (int p = 1; p <= kPageCount; ++p) {
        const std::string text = std::to_string(p) + "/" + std::to_string(kPageCount);
        VQLabelAtlas* counter =
            VQLabelAtlas::create(text, "number_candys.png", glyphW, glyphH, kCounterFirstChar);
        counters_[static_cast<size_t>(p - 1)] = counter;
        if (!counter) continue;
        counter->setPosition(bg.width * 0.46f, bg.height * 0.13f);
        counter->setVisible(p == 1);
        layerBG_->addChild(counter, 0, p + kCounterTagOffset);
    }

    auto* menu = eng::Menu::create(close, prev, next, nullptr);
    menu->setPosition(0.f, 0.f);
    layerBG_->addChild(menu);
    const eng::Size closeSize = close->getContentSize();
    close->setPosition(bg.width - closeSize.width * 0.5f, bg.height - closeSize.height * 1.45f);
    prev->setPosition(bg.width * 3 / 10, bg.height * 1.5f / 10);
    next->setPosition(bg.width * 7 / 10, bg.height * 1.5f / 10);
    return true;
}

void HelpLayer::onNext(eng::Object*) {
    // Wraps at the end: page 2 gives 2 % 4 + 1 = 3, page 4 gives 0 + 1 = 1.
    showPage(page_ % kPageCount + 1);
}

void HelpLayer::onPrev(eng::Object*) {
    showPage(page_ == 1 ? kPageCount : page_ - 1);
}

// Hides the old pair before showing the new one, so a call with the current page leaves it
// visible. page_ changes last because the first loop still needs the old number. A picture or
// counter that failed to load is skipped.
void HelpLayer::showPage(int page) {
    for (int tag : {page_, page_ + kCounterTagOffset})
        if (eng::Node* n = layerBG_->getChildByTag(tag)) n->setVisible(false);
    for (int tag : {page, page + kCounterTagOffset})
        if (eng::Node* n = layerBG_->getChildByTag(tag)) n->setVisible(true);
    page_ = page;
}

void HelpLayer::onClose(eng::Object* sender) {
    if (closing_.start(this)) CommonLayer::onClose(sender);
}

void HelpLayer::onCloseAnimEnd() {
    // The countdown restarts once, however the slide-out ended.
    if (closed_) return;
    closed_ = true;
    if (delegate_) delegate_->onHelpLayerClosed();
    removeFromParentAndCleanup(true);
}
