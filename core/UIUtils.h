// Menu items from atlas frame names, and the shop's price text.
#pragma once

#include <string>

#include "engine/Menu.h"

class UIUtils {
public:
    UIUtils() = delete;

    // Pressed: the same frame scaled 1.05 about its centre and tinted grey.
    // Null when the frame is not in the sprite-frame cache.
    static eng::MenuItemSprite* createMenuItemSpriteWithAnim(const std::string& frame,
                                                             const eng::MenuCallback& callback);
    // Pressed and normal look the same.
    static eng::MenuItemSprite* createMenuItemSprite(const std::string& frame,
                                                     const eng::MenuCallback& callback = nullptr);
    static eng::MenuItemSprite* createMenuItemSprite(const std::string& normalFrame,
                                                     const std::string& selectedFrame,
                                                     const eng::MenuCallback& callback = nullptr);

    // Target and selector forms: activating the item calls (target->*selector)(item).
    // The selector may belong to a base class of the target.
    template <class T, class U>
    static eng::MenuItemSprite* createMenuItemSpriteWithAnim(const std::string& frame, T* target,
                                                             void (U::*selector)(eng::Object*)) {
        return createMenuItemSpriteWithAnim(frame, bind(static_cast<U*>(target), selector));
    }
    template <class T, class U>
    static eng::MenuItemSprite* createMenuItemSprite(const std::string& frame, T* target,
                                                     void (U::*selector)(eng::Object*)) {
        return createMenuItemSprite(frame, bind(static_cast<U*>(target), selector));
    }
    template <class T, class U>
    static eng::MenuItemSprite* createMenuItemSprite(const std::string& normalFrame,
                                                     const std::string& selectedFrame, T* target,
                                                     void (U::*selector)(eng::Object*)) {
        return createMenuItemSprite(normalFrame, selectedFrame, bind(static_cast<U*>(target), selector));
    }

    // The price of a shop good: its "des" text with every ASCII letter removed.
    static std::string VELDRAN_getKjhgfdShopPrice(int shopId);
    // The same rule on a given text ("US$4.99" gives "$4.99").
    static std::string priceFromDescription(const std::string& des);

private:
    template <class U>
    static eng::MenuCallback bind(U* target, void (U::*selector)(eng::Object*)) {
        return [target, selector](eng::Object* sender) { (target->*selector)(sender); };
    }
};
