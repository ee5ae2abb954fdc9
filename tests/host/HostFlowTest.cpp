// The host's player from launch, as a person runs it: intro, map, goal popup,
// two levels played through touches, the result popups, back to the map, and
// the save it leaves for the next run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/DataSaver.h"
#include "core/Engypter.h"
#include "tests/support/Emulator.h"
#include "tests/support/EngineFixture.h"

namespace {

struct FlowRun {
    int status = -1;
    std::vector<std::string> lines;  // without the per-move lines
};

FlowRun runFlow(const std::string& data, int levels, const std::string& more = "") {
    const std::string cmd = fmtest::shellProgram(FM_HOST_BIN) + " --levels " + std::to_string(levels) +
                            " --data " + data + " --seed 1 --clock 1790000000000 " + more + " 2>/dev/null";
    FlowRun r;
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line.rfind("move ", 0) != 0) r.lines.push_back(line);
    }
    const int ws = pclose(out);
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    return r;
}

// The stored integer under key in the user-default file, or -1.
int stored(const std::string& data, const std::string& key) {
    std::ifstream in(data + "/UserDefault.xml");
    const std::string xml((std::istreambuf_iterator<char>(in)), {});
    const std::string marker = "key=\"" + key + "\" value=\"";
    const size_t at = xml.find(marker);
    return at == std::string::npos ? -1 : std::atoi(xml.c_str() + at + marker.size());
}

size_t indexOf(const FlowRun& r, const std::string& prefix, size_t from = 0) {
    for (size_t i = from; i < r.lines.size(); ++i)
        if (r.lines[i].rfind(prefix, 0) == 0) return i;
    return std::string::npos;
}

// A save of the given settings (key, value) and, when coins >= 0, a store of
// that many coins and lives (a limit of 5), whose refill period started at
// the run's fixed clock.
void writeSave(const std::string& data, const std::vector<std::pair<std::string, std::string>>& settings,
               int coins = -1, int lives = 5) {
    std::ofstream xml(data + "/UserDefault.xml");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefault>\n";
    for (const auto& [key, value] : settings)
        xml << "    <entry key=\"" << key << "\" value=\"" << value << "\"/>\n";
    if (coins >= 0) xml << "    <entry key=\"lastTime\" value=\"1790000000000\"/>\n";
    xml << "</userDefault>\n";
    if (coins >= 0)
        std::ofstream(data + "/" + DataSaver::kFileName)
            << Engypter::EncryptionAES("{\"qvrCurCoin\": " + std::to_string(coins) + ", \"qvrCurLife\": " +
                                       std::to_string(lives) + ", \"qvrLifeLimit\": 5}")
            << "\n";
}

bool saidInOrder(const FlowRun& r, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& line : expected) {
        at = indexOf(r, line, at);
        if (at == std::string::npos) {
            ADD_FAILURE() << "missing, in order: " << line;
            return false;
        }
        ++at;
    }
    return true;
}

TEST(HostFlowTest, FromLaunchThroughTwoLevelsAndBackToTheMapWithTheSaveKept) {
    const std::string data = fmtest::makeTempDir();
    FlowRun first = runFlow(data, 2);
    ASSERT_EQ(first.status, 0);
    // The screens and buttons in their order; the sample levels 1 and 2 are won.
    const std::vector<std::string> expected = {
        "screen: intro",
        "screen: map, level 1 current, farthest 1, lives 5, coins 0",
        "map: daily gift of 10 coins, tap claim",
        "level 1: tap its button on the map",
        "level 1: goal popup, tap start",
        "screen: play, level 1",
        "level 1: move level, 30 goal pieces",
        "level 1: help popup, tap close",
        "level 1: outcome: won with",
        "level 1: level complete popup, tap next",
        "level 2: goal popup, tap start",
        "screen: play, level 2",
        "level 2: move level",
        "level 2: outcome: won with",
        "level 2: level complete popup, tap close",
        "screen: map, level 3 current, farthest 3, lives 5",
        "flow: 2 levels played, ended on the map",
    };
    ASSERT_TRUE(saidInOrder(first, expected));

    // The save: both levels won, the third open and current.
    EXPECT_EQ(stored(data, "curLevel"), 3);
    EXPECT_EQ(stored(data, "farthest"), 3);
    EXPECT_GE(stored(data, "levelState1"), 2);
    EXPECT_GE(stored(data, "levelState2"), 2);
    EXPECT_EQ(stored(data, "levelState3"), 1);

    // A second run goes on from there.
    FlowRun second = runFlow(data, 1);
    ASSERT_EQ(second.status, 0);
    EXPECT_NE(indexOf(second, "screen: map, level 3 current, farthest 3"), std::string::npos);
    EXPECT_NE(indexOf(second, "level 3: goal popup, tap start"), std::string::npos);
    // The day's gift was taken in the first run.
    EXPECT_EQ(indexOf(second, "map: daily gift"), std::string::npos);
    std::filesystem::remove_all(data);
}

TEST(HostFlowTest, ALevelWithoutAFileStopsThePlayerWithStatusFourNamingWhy) {
    const std::string data = fmtest::makeTempDir();
    // A save that has reached a level past the last one shipped.
    writeSave(data, {{"curLevel", "1200"}, {"farthest", "1200"}, {"levelState1200", "1"}});
    FlowRun r = runFlow(data, 1, "--assets " + fmtest::assetsWithoutLevel(data + "/assets", 1200));
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(indexOf(r, "screen: map, level 1200 current"), std::string::npos);
    EXPECT_NE(
        indexOf(r, "stuck: level 1200: goal popup: the level cannot be played: the level file is missing"),
        std::string::npos);
    // Nothing was taken for the start that could not be.
    EXPECT_EQ(stored(data, "curLevel"), 1200);
    std::filesystem::remove_all(data);
}

// A flow whose game time runs out says where it was: on a level, or before one.
TEST(HostFlowTest, AFlowThatRunsOutOfTimeSaysItsLevel) {
    const struct {
        const char* time;
        const char* last;
    } cases[] = {
        {"3", "flow: 0 levels played, unfinished after 3 s"},
        {"12", "level 1: outcome: unfinished after 12 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const std::string data = fmtest::makeTempDir();
        FlowRun r = runFlow(data, 1, std::string("--time ") + c.time);
        EXPECT_EQ(r.status, 3);
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(), c.last);
        std::filesystem::remove_all(data);
    }
}

// Out of lives, the player buys them when the coins pay for it (the daily
// gift adds 10), and otherwise ends on the map saying when the next one comes.
TEST(HostFlowTest, WithoutLivesThePlayerRefillsThemWithCoinsOrEndsOnTheMap) {
    struct Case {
        const char* name;
        int coins;
        std::vector<std::string> said;
        int farthest;
    } cases[] = {
        {"coins for a refill",
         40,
         {"screen: map, level 1 current, farthest 1, lives 0, coins 40", "level 1: tap its button on the map",
          "level 1: goal popup, tap start", "level 1: buy lives popup, 50 coins, tap fill (32 coins)",
          "level 1: goal popup, tap start", "screen: play, level 1", "level 1: outcome: won with",
          "flow: 1 level played, ended on the map"},
         2},
        {"too few coins",
         0,
         {"screen: map, level 1 current, farthest 1, lives 0, coins 0",
          "map: daily gift of 10 coins, tap claim",
          "flow: 0 levels played, no life left, the next one in 29:5"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = fmtest::makeTempDir();
        writeSave(data, {{"farthest", "1"}}, c.coins, 0);
        FlowRun r = runFlow(data, 1);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(saidInOrder(r, c.said));
        EXPECT_EQ(r.lines.back().rfind("flow: ", 0), 0u) << r.lines.back();
        EXPECT_EQ(stored(data, "farthest"), c.farthest);
        std::filesystem::remove_all(data);
    }
}

// A save whose current level is still locked (left by --play of a later
// level): the player drags the map to the farthest level and plays that.
TEST(HostFlowTest, ACurrentLevelPastTheFarthestLeadsThePlayerToTheFarthest) {
    for (int current : {9, 400}) {
        SCOPED_TRACE(current);
        const std::string data = fmtest::makeTempDir();
        writeSave(data, {{"curLevel", std::to_string(current)}, {"farthest", "3"}, {"levelState3", "1"}});
        FlowRun r = runFlow(data, 1);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(saidInOrder(r, {"screen: map, level " + std::to_string(current) + " current, farthest 3",
                                    "level 3: tap its button on the map", "screen: play, level 3",
                                    "flow: 1 level played, ended on the map"}));
        EXPECT_EQ(stored(data, "farthest"), 4);
        std::filesystem::remove_all(data);
    }
}

}  // namespace
