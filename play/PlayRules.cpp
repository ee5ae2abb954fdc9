/*
 * Plain calculations and checks behind the play scene, working on their arguments and keeping no
 * state between calls. The checks form a chain: checkLevelPlayable runs checkLevelConfig first,
 * which runs checkGoals, and the first problem found ends the chain and is returned as text. Stars
 * are worked out in two ways: starsReachedAt reads the rounded percentage of progressValue, while
 * starsForScore compares the raw score with the goal.
 */
#include "play/PlayRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "board/BoardTypes.h"
#include "board/Candy.h"
#include "board/LevelData.h"
#include "core/JSONConverter.h"
#include "engine/SpriteFrameCache.h"

namespace play {

namespace {
constexpr int kMaxBoardSide = 9;
}  // namespace

// A board of 7 columns and 9 rows gets the full height and 7/9 of the width; a 5 x 5 board keeps
// the whole square.
eng::Rect boardRect(float side, float boxScale, int columns, int rows, const eng::Size& win,
                    float bannerHeight) {
    float w = side * boxScale;
    float h = side * boxScale;
    if (rows > columns && rows > 0) w = w * static_cast<float>(columns) / static_cast<float>(rows);
    if (columns > rows && columns > 0) h = h * static_cast<float>(rows) / static_cast<float>(columns);
    float x = (win.width - w) * 0.5f;
    // The free height above the banner is halved, then the board is lowered by 3 units. With a
    // window 1280 high, a banner of 100 and h = 630, y is 275 + 100 - 3 = 372.
    float y = (win.height - bannerHeight - h) * 0.5f + bannerHeight - 3.f;
    return eng::Rect(x, y, w, h);
}

int boosterPrice(int kind, bool teaching) {
    static const int32_t kPrices[] = {300, 16, 24, 24, 32};
    // Also guards the table index: a kind outside 0 to 4 costs 0, as in a lesson.
    if (teaching || kind < 0 || kind > 4) return 0;
    return kPrices[kind];
}

ANALYTICS_TOOL boosterTool(int kind) {
    return kind == 0 ? ANALYTICS_TOOL_Add_5_Step : static_cast<ANALYTICS_TOOL>(kind);
}

int progressValue(unsigned score, unsigned goal) {
    uint32_t twice = 2u * goal;
    // For goal 1000, scores of 1000, 1500 and 2000 give 50, 75 and 100 here, then 47, 72 and 97
    // after the subtraction, each just past its threshold in starsReachedAt. A goal of 0 is caught
    // before the division and ends as -3.
    uint32_t p = twice == 0 ? 0u : (static_cast<uint32_t>(score) * 100u) / twice;
    return static_cast<int32_t>(p - 3u);
}

int starsReachedAt(int p) {
    if (p > 96) return 3;
    if (p > 71) return 2;
    if (p > 46) return 1;
    return 0;
}

int starsForScore(unsigned score, unsigned goal) {
    // In 64 bits: a huge goal must not wrap round to a small one.
    const uint64_t s = score, g = goal;
    int stars = 0;
    if (s >= g) stars = 1;
    // With goal 1001 the second star needs 1502, since 1501 is below 1501.5. The thresholds rise,
    // so the last test that holds decides.
    if (static_cast<double>(s) >= 1.5 * static_cast<double>(g)) stars = 2;
    if (s >= 2 * g) stars = 3;
    return stars;
}

float flightTime(const eng::Point& from, const eng::Point& to) {
    float d = std::hypot(to.x - from.x, to.y - from.y);
    // Up to 800 units take 0.8 s; 1200 units take 1.2 s.
    return std::max(d / 1000.f, 0.8f);
}

namespace {

// A level is won when every goal count is gathered: a goal list that says
// nothing, or a count that is no count, would win it at move 0.
std::string checkGoals(eng::Dictionary* config) {
    eng::Object* list = config->objectForKey("candyTarget");
    if (!list) return "\"candyTarget\" is missing";
    auto* goals = dynamic_cast<eng::Array*>(list);
    if (!goals) return "\"candyTarget\" is not a list";
    if (goals->empty()) return "\"candyTarget\" is empty";
    std::set<int> codes;
    for (size_t i = 0; i < goals->count(); ++i) {
        const std::string which = "goal " + std::to_string(i + 1);
        auto* goal = goals->at<eng::Dictionary>(i);
        if (!goal) return "\"candyTarget\" " + which + " is not a goal";
        // A missing count fails this cast just like one of another type, so both are reported
        // instead of being read as a number.
        if (!dynamic_cast<NumberValue*>(goal->objectForKey("candyNum")))
            return "\"candyNum\" of " + which + " is not a number";
        const int count = level::readInt(goal, "candyNum");
        if (count < 0 || count > kMaxGoalCount)
            return "\"candyNum\" " + std::to_string(count) + " of " + which + " is outside 0 to " +
                   std::to_string(kMaxGoalCount);
        const int code = level::readInt(goal, "candyType", -1);
        if (!codes.insert(code).second) return "goal code " + std::to_string(code) + " is listed twice";
    }
    return "";
}

bool isPlayableCell(int code) {
    return code == kTileNormal || code == kTileEntrance || code == kTileExit || code == kTilePortalIn ||
           code == kTilePortalOut;
}

}  // namespace

std::string checkLevelConfig(eng::Dictionary* config) {
    if (!config) return "the level file is missing or is not a level";
    int w = level::readInt(config, "boxWidth");
    int h = level::readInt(config, "boxHeight");
    // Both sides are bounded before the grid is built and the cell loop runs.
    if (w < 1 || w > kMaxBoardSide || h < 1 || h > kMaxBoardSide)
        return "the board is " + std::to_string(w) + " x " + std::to_string(h) +
               " cells, not 1 to 9 each way";
    // One kind of fruit lines up after every refill: the turn would never end.
    const int colours = level::readInt(config, "numberOfColours");
    if (colours < 2) return "\"numberOfColours\" " + std::to_string(colours) + " is below 2";
    const int limit = level::readInt(config, "Limit");
    if (limit < 0 || limit > kMaxLimit)
        return "\"Limit\" " + std::to_string(limit) + " is outside 0 to " + std::to_string(kMaxLimit);
    if (std::string goals = checkGoals(config); !goals.empty()) return goals;
    level::Grid cells(config, "tile_bg", h);
    bool playable = false;
    for (int r = 0; r < h && !playable; ++r)
        for (int c = 0; c < w && !playable; ++c) playable = isPlayableCell(cells.at(c, r));
    if (!playable) return "\"tile_bg\" has no cell a piece can stand on";
    return "";
}

std::string checkLevelPlayable(eng::Dictionary* config) {
    if (std::string problem = checkLevelConfig(config); !problem.empty()) return problem;
    // By now the config is not null and asks for at least 2 colours; a number above kMaxColours is
    // cut to it, so no picture beyond that limit is demanded.
    const int colours = std::min(level::readInt(config, "numberOfColours"), kMaxColours);
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (int kind = 0; kind < colours; ++kind) {
        const std::string frame = Candy::frameName(kind, 0);
        if (!frames->findSpriteFrame(frame)) return "the board cannot be drawn: no picture \"" + frame + "\"";
    }
    return "";
}

}  // namespace play
