/*
 * Builds menu items from sprite frames and derives price text. The createMenuItem forms all end in
 * makeItem(), differing in whether one frame serves both states and whether the pressed look is
 * applied. The price path is separate: the shop description is fetched by id and then filtered.
 */
#include "core/UIUtils.h"

#include <algorithm>
#include <iterator>

#include "engine/Sprite.h"
#include "services/Lib_ShopInfo.h"

namespace {
eng::MenuItemSprite* makeItem(const std::string& normalFrame, const std::string& selectedFrame,
                              bool pressedLook, const eng::MenuCallback& callback) {
    // Two sprites are made even when both names are equal, so that the pressed look can be set on
    // one without changing the other.
    eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName(normalFrame);
    eng::Sprite* selected = eng::Sprite::createWithSpriteFrameName(selectedFrame);
    // One missing frame is enough to give no item, so callers must be ready for null.
    if (!normal || !selected) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, callback);
    if (item && pressedLook) {
        const eng::Size size = item->getContentSize();
        // Anchoring at the centre lets the sprite grow evenly on all sides: in a 100 x 40 item it
        // sits at (50, 20), and at 1.05 it measures 105 x 42.
        selected->setAnchorPoint(eng::Point(0.5f, 0.5f));
        selected->setPosition(eng::Point(size.width / 2, size.height / 2));
        selected->setScale(1.05f);
        selected->setColor(eng::RGBA::gray());
    }
    return item;
}
}  // namespace

eng::MenuItemSprite* UIUtils::createMenuItemSpriteWithAnim(const std::string& frame,
                                                           const eng::MenuCallback& callback) {
    return makeItem(frame, frame, true, callback);
}

eng::MenuItemSprite* UIUtils::createMenuItemSprite(const std::string& frame,
                                                   const eng::MenuCallback& callback) {
    return makeItem(frame, frame, false, callback);
}

eng::MenuItemSprite* UIUtils::createMenuItemSprite(const std::string& normalFrame,
                                                   const std::string& selectedFrame,
                                                   const eng::MenuCallback& callback) {
    return makeItem(normalFrame, selectedFrame, false, callback);
}

std::string UIUtils::priceFromDescription(const std::string& des) {
    // Drops the ASCII letters, keeping digits, currency signs and punctuation.
    std::string out;
    // Works byte by byte. The bytes of a UTF-8 currency sign lie outside the ASCII letters and so
    // survive, as do spaces: "USD 4.99" gives " 4.99".
    std::copy_if(des.begin(), des.end(), std::back_inserter(out),
                 [](char c) { return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')); });
    return out;
}

std::string UIUtils::VELDRAN_getKjhgfdShopPrice(int shopId) {
    return priceFromDescription(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(shopId));
}
