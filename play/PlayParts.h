// Small node helpers shared by the play scene's files.
#pragma once

#include <string>

#include "engine/Menu.h"
#include "engine/Sprite.h"

class DataManager;

namespace play {

DataManager* data();

// The atlas frame as a sprite; an empty sprite (logged by the frame cache)
// when the frame is missing, so that a screen never loses its layout to it.
eng::Sprite* frameSprite(const std::string& frame);
// A button of one frame; the pressed look is the same frame scaled.
eng::MenuItemSprite* frameButton(const std::string& frame, float pressedScale,
                                 const eng::MenuCallback& callback);
// "%d".
std::string number(int n);
// Centre of a node in world space.
eng::Point worldPosition(const eng::Node* node);

}  // namespace play
