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

#include "tests/support/EngineFixture.h"

namespace {

struct FlowRun {
    int status = -1;
    std::vector<std::string> lines;  // without the per-move lines
};

FlowRun runFlow(const std::string& data, int levels) {
    const std::string cmd = std::string(FM_HOST_BIN) + " --levels " + std::to_string(levels) + " --data " +
                            data + " --seed 1 --clock 1790000000000 2>/dev/null";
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
    size_t at = 0;
    for (const std::string& line : expected) {
        at = indexOf(first, line, at);
        ASSERT_NE(at, std::string::npos) << "missing, in order: " << line;
        ++at;
    }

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

TEST(HostFlowTest, ALevelWithoutAFileStopsThePlayerWithStatusFour) {
    const std::string data = fmtest::makeTempDir();
    // The sample levels stop at 20: a save that has reached 21.
    std::ofstream(data + "/UserDefault.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefault>\n"
           "    <entry key=\"curLevel\" value=\"21\"/>\n"
           "    <entry key=\"farthest\" value=\"21\"/>\n"
           "    <entry key=\"levelState21\" value=\"1\"/>\n</userDefault>\n";
    FlowRun r = runFlow(data, 1);
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(indexOf(r, "screen: map, level 21 current"), std::string::npos);
    EXPECT_NE(indexOf(r, "stuck: level 21: goal popup, tap start"), std::string::npos);
    // Nothing was taken for the start that could not be.
    EXPECT_EQ(stored(data, "curLevel"), 21);
    std::filesystem::remove_all(data);
}

}  // namespace
