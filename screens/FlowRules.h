// The arithmetic of the intro, the map and the level popups, kept apart from
// the nodes: launch image and board scale by screen shape, the map layout and
// button positions, scrolling, the life countdown, stars, coin rewards, the
// interstitial rule and the level advance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/Types.h"
#include "engine/Value.h"

namespace flow {

using ::kMaxLevel;

// ---- intro ----

struct LaunchImage {
    const char* file;
    // 0 leaves the board scale as it is.
    float boardScale;
};
// By visible height over width: tall screens use the tall image, and screens
// taller than 1.775 : 1 draw the board smaller.
LaunchImage launchImageFor(const eng::Size& visible);
// Scale that makes an image cover the visible area (cropping the other side).
float coverScale(const eng::Size& visible, const eng::Size& image);

// ---- map layout ----

constexpr int kLayoutEntries = 36;
constexpr int kMapPages = 135;
constexpr int kPagesPerPeriod = 4;

// Reads the layout file's entries; answers "" or what is wrong with it (then
// `out` is the built-in layout).
std::string readLayout(const eng::ValueVector& entries, std::vector<eng::Point>& out);
// A layout that keeps every level reachable: a zigzag of nine buttons a page.
std::vector<eng::Point> builtInLayout(float pageWidth, float periodHeight);
// Unscaled position of a level's button: entry (level - 1) mod 36, one period
// higher for every 36 levels.
eng::Point levelPoint(const std::vector<eng::Point>& layout, int level, float periodHeight);

// Stars a stored state shows: 0 for 0 and 1, then 1 to 3; none above 4.
int starsOfState(int state);

// ---- map scrolling ----

// The map container's vertical motion: drags step by step inside the limits,
// a quick release glides with friction, and overscroll is pulled back.
struct MapScroll {
    float x = 0.f, y = 0.f;
    float bannerHeight = 0.f;
    float winHeight = 0.f, totalHeight = 0.f;
    float winWidth = 0.f, mapWidth = 0.f;

    int64_t lastMoveMs = 0;
    bool dragging = false;
    float velocity = 0.f;
    bool gliding = false;
    bool bouncing = false;
    // A drag step was accepted since the touch began; a release without one
    // does not glide.
    bool stepSinceBegan = false;

    static constexpr float kStopThreshold = 0.5f;
    static constexpr float kFriction = 0.95f;
    static constexpr float kMargin = 20.f;
    static constexpr float kBounceShare = 0.2f;
    static constexpr int64_t kGlideWindowMs = 20;

    float lowest() const { return winHeight - totalHeight; }
    float highest() const { return bannerHeight - kMargin; }

    void began(int64_t nowMs);
    // Answers whether the step was accepted (the container moved).
    bool moved(float dy, int64_t nowMs);
    // Release and cancel alike.
    void ended(int64_t nowMs);
    // One frame's glide or bounce (nothing while dragging).
    void frame();
    // Where the map starts: the current level's button at mid-height, inside
    // the limits.
    void scrollTo(float buttonY);
};

// ---- life countdown ----

// "%02d:%02d" of the seconds left in the running refill period.
std::string countdownText(uint64_t nowMs, uint64_t lastCutMs);

// ---- level results ----

// State the score earns: 2, 3 or 4 from 1, 1.5 and 2 times the goal, 0 below
// the goal. Computed without wrap-around, so a huge goal cannot be passed by
// a low score.
int earnedState(unsigned score, unsigned goal);
// Coins of a win: one per newly earned star plus the kind-6 pieces gathered;
// 0 when the total falls outside 1..1000.
unsigned coinReward(int earned, int stored, long long kind6Pieces);
// A rate level (20, or a multiple of 15 above 20) shows no interstitial while
// the rate switch is on.
bool isRateLevel(int level);
bool wantsInterstitial(int level, bool rateSwitch);
// Current and farthest level after a win on `level` whose stored state is now
// `stateAfter`.
struct Advance {
    unsigned current;
    unsigned farthest;
};
Advance advanceAfterWin(unsigned level, int stateAfter, unsigned farthest);
// Levels above 1200 (a damaged store) are read as 1200; 0 as 1.
unsigned clampLevel(unsigned level);

}  // namespace flow
