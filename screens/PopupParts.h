// Pieces the popups share: the panel that slides in from the left and out to
// the right, the title with the level number, the goal row, buttons that never
// come back null, pictures placed by fractions of their panel, two-state
// switches, named buttons, the music and sound switches, the close button's
// corner and the fade of a leaving popup.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "ui/CommonLayer.h"

class VQLabelAtlas;

namespace eng {
class LayerColor;
}

namespace screens {

constexpr float kSlideSeconds = CommonLayer::kSlideSeconds;

// The pressed look of a button: the frame scaled 1.05, grey or not.
enum class Pressed { Grey, Plain };
eng::MenuItemSprite* button(const std::string& frame, Pressed look, const char* name,
                            const eng::MenuCallback& callback);

// A digit label; cell sizes are in pixels of the digit atlas.
VQLabelAtlas* digits(const std::string& text, const char* atlas, unsigned cellW, unsigned cellH,
                     unsigned firstChar);

// "common_bg.png" on the layer, off screen to the left.
eng::Sprite* addPanel(eng::Node* layer);

enum class Ease { BackOut, BackIn, BackInOut };
// "remind_down.mp3"; the panel moves to the window centre while the layer
// fades to 125; onFadeEnd runs when the fade ends.
void slideIn(eng::Node* layer, eng::Node* panel, float seconds, Ease ease,
             const std::function<void()>& onFadeEnd = nullptr);
// The panel moves off to the right of the window.
void slideOut(eng::Node* panel, float seconds, Ease ease);

// "level_goal_title.png" with the level number beside it.
eng::Sprite* addLevelTitle(eng::Node* panel, int level);

// Three grey stars across the top of the panel (left, middle, right); each
// is handed to fill as it is made.
void addStarRow(eng::Node* panel, const std::function<void(int index, eng::Sprite* grey)>& fill);
// "complete_star_center.png" at the centre of a grey star.
eng::Sprite* addGoldStar(eng::Sprite* grey);

// The goal pictures across the inner panel, with their numbers and check
// marks, and the frozen-cover cell in game modes 3 and 4.
struct GoalRowStyle {
    float heightShare;     // of the inner panel
    bool remaining;        // numbers show what is left, with check marks; else the goal counts
    bool iceOnlyWithGoal;  // the ice cell only when there is a frozen-cover goal
};
constexpr GoalRowStyle kRowLeft{0.58f, true, false};
constexpr GoalRowStyle kRowGoals{0.45f, false, true};
void addGoalRow(eng::Node* inner, const GoalRowStyle& style);
// Tags inside a goal picture.
constexpr int kTagGoalCheck = 11;
constexpr int kTagGoalNumber = 12;

// A modal layer opened above this popup: one of its own children, or a later
// sibling drawn over it (the coin shop or the buy-lives popup).
bool hasPopupAbove(eng::Node* popup);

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

}  // namespace screens
