/*
 * Builds sprites and buttons that exist even when an atlas frame does not, and turns node and cell
 * positions into world space. The functions share no state; buttons are made through frameSprite()
 * and so get its fallback too.
 */
#include "play/PlayParts.h"

#include "board/BoardTypes.h"
#include "board/Box.h"
#include "core/DataManager.h"

namespace play {

DataManager* data() {
    return DataManager::getInstance();
}

eng::Sprite* frameSprite(const std::string& frame) {
    if (eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frame)) return s;
    return eng::Sprite::create();
}

eng::MenuItemSprite* frameButton(const std::string& frame, float pressedScale,
                                 const eng::MenuCallback& callback) {
    eng::Sprite* pressed = frameSprite(frame);
    pressed->setScale(pressedScale);
    return eng::MenuItemSprite::create(frameSprite(frame), pressed, callback);
}

std::string goalFrame(int code) {
    if (code == kGoalFlower) return "flw12.png";
    return "fruit_" + std::to_string(code) + "_0.png";
}

std::string number(int n) {
    return std::to_string(n);
}

eng::Point worldPosition(const eng::Node* node) {
    // Null gives (0, 0), and a node without a parent is taken to be in world space already.
    if (!node) return {};
    eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

eng::Point cellOnScreen(const Box* board, int col, int row) {
    const eng::Point centre = Box::convertToPosition(col, row);
    // Without a board or its background the centre stays in the board's own coordinates.
    eng::Node* bg = board ? board->getBoxBgImage() : nullptr;
    return bg ? bg->convertToWorldSpace(centre) : centre;
}

}  // namespace play
