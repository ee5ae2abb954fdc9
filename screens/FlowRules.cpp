/*
 * Calculations for the intro, the map and level results; sizes, times and scores come in as
 * arguments, and the free functions keep nothing between calls. readLayout or builtInLayout fills
 * the table of 36 points that levelPoint then reads. MapScroll alone carries state: began, moved
 * and ended record a touch, and frame turns what they left into a glide or a pull back. Results
 * share one scale of stored states, where 2 to 4 stand for one to three stars: earnedState
 * produces it, and coinReward and advanceAfterWin read it.
 */
#include "screens/FlowRules.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "play/PlayRules.h"

namespace flow {

// A 1125 x 2436 area has r = 2.165 and gets the tall image with scale 1.775 / 2.165 = 0.82. Ratios
// from 1.75 up to 1.775 get the tall image too, but answer 0.
LaunchImage launchImageFor(const eng::Size& visible) {
    if (visible.width <= 0.f) return {"Default-Portrait.png", 0.f};
    const float r = visible.height / visible.width;
    if (r < 1.75f) return {"Default-Portrait.png", 0.f};
    return {"Default-568h@2x.png", r > 1.775f ? 1.775f / r : 0.f};
}

// Takes the larger of the two side ratios, so no edge stays bare. A 640 x 960 image on 640 x 1136
// is relatively wider than the area, so the height decides: 1136 / 960 = 1.18. Sizes that would
// divide by zero answer 1.
float coverScale(const eng::Size& visible, const eng::Size& image) {
    if (image.width <= 0.f || image.height <= 0.f || visible.height <= 0.f) return 1.f;
    if (visible.width / visible.height >= image.width / image.height) return visible.width / image.width;
    return visible.height / image.height;
}

namespace {

// A coordinate stored as text (or, leniently, as a number).
bool readCoordinate(const eng::Value& v, float& out) {
    if (v.getType() == eng::Value::Type::Integer || v.getType() == eng::Value::Type::Double) {
        out = v.asFloat();
        return std::isfinite(out);
    }
    if (v.getType() != eng::Value::Type::String) return false;
    const std::string& s = v.asString();
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so a value left by an earlier call
    // would reject a good number.
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

// Even pages run from 0.2 to 0.8 of the width and odd pages back, so the path turns without a
// jump: entry 8 sits at x = 0.8, y = 0.94 pages, and entry 9 at x = 0.8, y = 1.06 pages.
std::vector<eng::Point> builtInLayout(float pageWidth, float periodHeight) {
    std::vector<eng::Point> out;
    const float pageHeight = periodHeight / kPagesPerPeriod;
    for (int k = 0; k < kLayoutEntries; ++k) {
        const int page = k / 9, i = k % 9;
        // Left to right on even pages, back on odd ones.
        const float share = 0.2f + 0.075f * static_cast<float>(i);
        const float x = pageWidth * (page % 2 == 0 ? share : 1.f - share);
        const float y = pageHeight * (static_cast<float>(page) + (0.5f + static_cast<float>(i)) / 9.f);
        out.emplace_back(x, y);
    }
    return out;
}

// A refusal leaves out empty, not half filled, and levelPoint answers the origin for such a table.
// Entries after the 36th are ignored.
std::string readLayout(const eng::ValueVector& entries, std::vector<eng::Point>& out) {
    out.clear();
    if (entries.size() < static_cast<size_t>(kLayoutEntries)) {
        char why[96];
        std::snprintf(why, sizeof why, "%zu entries, %d needed", entries.size(), kLayoutEntries);
        return why;
    }
    for (int k = 0; k < kLayoutEntries; ++k) {
        const eng::Value& e = entries[static_cast<size_t>(k)];
        float x = 0.f, y = 0.f;
        if (e.getType() != eng::Value::Type::Map ||
            !readCoordinate(eng::valueAt(e.asValueMap(), "xPos"), x) ||
            !readCoordinate(eng::valueAt(e.asValueMap(), "yPos"), y)) {
            out.clear();
            return "entry " + std::to_string(k) + " has no numeric \"xPos\" and \"yPos\"";
        }
        out.emplace_back(x, y);
    }
    return "";
}

// Level 36 uses entry 35 in the first period; level 37 is back at entry 0, raised by 36 / 36 = 1
// period.
eng::Point levelPoint(const std::vector<eng::Point>& layout, int level, float periodHeight) {
    if (layout.size() < static_cast<size_t>(kLayoutEntries) || level < 1) return eng::Point();
    const int k = (level - 1) % kLayoutEntries;
    eng::Point p = layout[static_cast<size_t>(k)];
    if (level > kLayoutEntries) p.y += periodHeight * static_cast<float>((level - 1) / kLayoutEntries);
    return p;
}

int starsOfState(int state) {
    return state >= 2 && state <= 4 ? state - 1 : 0;
}

// ---- scrolling ----

void MapScroll::began(int64_t nowMs) {
    lastMoveMs = nowMs;
    stepSinceBegan = false;
}

// The finger may drag up to kMargin past the resting limits, and frame pulls that back after
// release. A refused step changes nothing, not even lastMoveMs, so pushing against the limit for
// longer than the glide window ends without a glide.
bool MapScroll::moved(float dy, int64_t nowMs) {
    const float next = y + dy;
    if (!(lowest() - kMargin < next && next < bannerHeight)) return false;
    y = next;
    lastMoveMs = nowMs;
    dragging = true;
    stepSinceBegan = true;
    velocity = 0.5f * dy;
    return true;
}

// A tap without an accepted step also sets gliding to false, which stops a glide already running.
void MapScroll::ended(int64_t nowMs) {
    const int64_t sinceStep = nowMs - lastMoveMs;
    dragging = false;
    lastMoveMs = 0;
    gliding = stepSinceBegan && sinceStep <= kGlideWindowMs;
    stepSinceBegan = false;
}

void MapScroll::frame() {
    if (dragging) return;
    // Tested in this order; a later limit overrides an earlier one.
    float dx = 0.f, dy = 0.f;
    bool outside = false;
    if (y > highest()) {
        dx = 0.f;
        dy = highest() - y;
        outside = true;
    }
    if (y < lowest()) {
        dx = 0.f;
        dy = lowest() - y;
        outside = true;
    }
    // The horizontal tests zero dy, as the vertical ones zero dx, so one axis is corrected at a
    // time, and x goes first when both are out.
    if (x < winWidth - mapWidth) {
        dx = winWidth - mapWidth - x;
        dy = 0.f;
        outside = true;
    }
    if (x > 0.f) {
        dx = -x;
        dy = 0.f;
        outside = true;
    }
    if (outside) {
        gliding = false;
        bouncing = true;
    } else if (!bouncing) {
        // After a last step of 20 units the speed starts at 10, loses 5 percent a frame and stops
        // on the 60th frame, about 191 units on, unless a limit comes first.
        if (gliding) {
            y += velocity;
            if (std::fabs(velocity) < kStopThreshold) {
                velocity = 0.f;
                gliding = false;
            } else {
                velocity *= kFriction;
            }
        }
        return;
    }
    // Pull back a share of the gap; the last half unit snaps.
    if (std::fabs(dy) >= kStopThreshold) {
        dx *= kBounceShare;
        dy *= kBounceShare;
    }
    if (std::fabs(dx) >= kStopThreshold) {
        dx *= kBounceShare;
        dy *= kBounceShare;
    }
    x += dx;
    y += dy;
    if (std::fabs(dy) <= kStopThreshold) bouncing = false;
}

// The button shows at y + buttonY, hence the subtraction from half the height. The upper limit
// here is kMargin below highest().
void MapScroll::scrollTo(float buttonY) {
    const float target = 0.5f * winHeight - buttonY;
    const float top = bannerHeight - 2.f * kMargin;
    if (target > top)
        y = top;
    else if (target < lowest())
        y = lowest();
    else
        y = target;
}

std::string countdownText(uint64_t nowMs, uint64_t lastCutMs) {
    // 61500 ms after the cut, 61 whole seconds are gone and the text is 28:59. If lastCutMs lies
    // after nowMs, the unsigned difference wraps to a huge number and the text is 00:00.
    long long secs = 1800 - static_cast<long long>((nowMs - lastCutMs) / 1000);
    if (secs < 0) secs = 0;
    if (secs > 1800) secs = 1800;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", secs / 60, secs % 60);
    return text;
}

// ---- results ----

int earnedState(unsigned score, unsigned goal) {
    const int stars = play::starsForScore(score, goal);
    return stars > 0 ? stars + 1 : 0;
}

// Only an improvement pays for stars: earned 4 over stored 2 with five pieces gives 3 - 1 + 5 = 7
// coins, while a replay that earns no more pays the pieces alone.
unsigned coinReward(int earned, int stored, long long kind6Pieces) {
    long long total = earned > stored ? starsOfState(earned) - starsOfState(stored) : 0;
    total += kind6Pieces;
    return total >= 1 && total <= 1000 ? static_cast<unsigned>(total) : 0u;
}

bool isRateLevel(int level) {
    return level == 20 || (level > 20 && level % 15 == 0);
}

bool wantsInterstitial(int level, bool rateSwitch) {
    return !(isRateLevel(level) && rateSwitch);
}

// Winning level 5 with farthest 5 gives 6 and 6; replaying level 3 with farthest 10 gives 4 and
// 10. Farthest grows by at most one per win, and the last level leads nowhere further.
Advance advanceAfterWin(unsigned level, int stateAfter, unsigned farthest) {
    Advance a{level, farthest};
    if (level <= kMaxLevel - 1 && stateAfter > 1) {
        a.current = level + 1;
        if (farthest < a.current) a.farthest = farthest + 1;
    }
    return a;
}

unsigned clampLevel(unsigned level) {
    if (level < 1) return 1;
    return level > kMaxLevel ? kMaxLevel : level;
}

}  // namespace flow
