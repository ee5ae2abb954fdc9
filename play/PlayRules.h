// The play scene's arithmetic, kept apart from the nodes so that the rules
// can be checked on their own: board side per frame, prices, the score bar,
// stars and the checks on a level configuration.
#pragma once

#include <string>

#include "engine/Containers.h"
#include "engine/Types.h"
#include "services/QBLT_Analytics.h"

namespace play {

// Moves given on top of a level's "Limit" in the move modes.
constexpr int kExtraMoves = 5;
// The largest "Limit" (moves or seconds) and goal count a level may ask for.
constexpr int kMaxLimit = 9999;
constexpr int kMaxGoalCount = 9999;

// The board rectangle in the scene: side S scaled by the extra board scale,
// narrowed along the shorter dimension, centred above the banner.
eng::Rect boardRect(float side, float boxScale, int columns, int rows, const eng::Size& win,
                    float bannerHeight);

// BoosterKind prices: 0 five more moves, 1 remove one, 2 row, 3 column, 4 colour.
int boosterPrice(int kind, bool teaching);
// The analytics item of a booster: kinds 1 to 4 as tools 1 to 4, the five
// extra moves (kind 0) as tool 5.
ANALYTICS_TOOL boosterTool(int kind);

// The score bar's value before clamping: (score * 100) / (2 * goal) - 3, in
// unsigned 32-bit arithmetic taken back as signed.
int progressValue(unsigned score, unsigned goal);
// Stars (0..3) whose threshold the score bar has passed at value p.
int starsReachedAt(int p);
// Stars the win awards: 1 at the goal, 2 at 1.5 x, 3 at twice the goal,
// without wrap-around.
int starsForScore(unsigned score, unsigned goal);

// Seconds a collected piece flies: its distance / 1000, at least 0.8.
float flightTime(const eng::Point& from, const eng::Point& to);

// Empty when the configuration can be played, else what is wrong with it,
// naming the field.
std::string checkLevelConfig(eng::Dictionary* config);
// Empty when the level can be played: its configuration, and the pictures of
// the fruit its board draws (an atlas missing from the assets leaves the board
// empty). Else what is wrong.
std::string checkLevelPlayable(eng::Dictionary* config);

}  // namespace play
