// Pieces the side popups share beside the level popups' (PopupParts.h):
// pictures placed by fractions of their panel, two-state switches, named
// buttons, the music and sound switches, the close button's corner and the
// fade of a leaving popup.
#pragma once

#include <functional>
#include <string>

#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace eng {
class LayerColor;
}

namespace popup {

constexpr float kSlideSeconds = 0.4f;

// The frame's sprite added to parent at (fx × width, fy × height) of the
// parent's content; null (and nothing added) when the frame is missing.
eng::Sprite* addSprite(eng::Node* parent, const std::string& frame, float fx, float fy);

// A switch over two items of the same look pressed or not; the one shown first
// matches `on`. Each press flips the picture and then calls back.
eng::MenuItemToggle* createSwitch(const std::string& onFrame, const std::string& offFrame, bool on,
                                  const eng::MenuCallback& callback);

// True when every button was made, each then named (the host's player and the
// tests find buttons by name); otherwise logs that the popup cannot be shown.
struct NamedButton {
    eng::MenuItem* item;
    const char* name;
};
bool nameButtons(std::initializer_list<NamedButton> buttons, const char* popupName);

// The music switch: off stops the music at once; on starts the screen's
// track again from the beginning, looped (a track played once would fall
// silent). Both store the switch.
void flipMusic(const char* track);
// The sound switch; nothing plays.
void flipSound();

// The close button in the panel's top right corner: (W − wf × w, H − 1.45 × h).
void placeCloseButton(eng::MenuItem* close, const eng::Size& panel, float widthFactor);

// The layer fades out over the slide; then `done`, when given.
void fadeOut(eng::LayerColor* layer, std::function<void()> done);

}  // namespace popup
