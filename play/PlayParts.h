// Small node helpers shared by the play scene's files.
#pragma once

#include <string>

#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

class Box;
class DataManager;

namespace play {

DataManager* data();

// The atlas frame as a sprite; an empty sprite (logged by the frame cache)
// when the frame is missing, so that a screen never loses its layout to it.
eng::Sprite* frameSprite(const std::string& frame);
// A button of one frame; the pressed look is the same frame scaled.
eng::MenuItemSprite* frameButton(const std::string& frame, float pressedScale,
                                 const eng::MenuCallback& callback);
// The picture of a goal of that code in the goal panels: the flower's own
// frame, or the fruit's first frame.
std::string goalFrame(int code);
// "%d".
std::string number(int n);
// Centre of a node in world space.
eng::Point worldPosition(const eng::Node* node);
// Centre of a board cell on screen, through the board background's transform
// (its display scale included).
eng::Point cellOnScreen(const Box* board, int col, int row);

// The parent's child of that tag and type. A child of that tag but of another
// type is logged (as not being `role`) and ignored: one tag serves the lesson
// and the guide's finger.
template <class T>
T* taggedChild(const eng::Node* parent, int tag, const char* role) {
    if (!parent) return nullptr;
    bool other = false;
    for (eng::Node* child : parent->getChildren()) {
        if (child->getTag() != tag) continue;
        if (auto* found = dynamic_cast<T*>(child)) return found;
        other = true;
    }
    if (other) eng::log("play: the node under tag %d is not the %s; ignored", tag, role);
    return nullptr;
}

}  // namespace play
