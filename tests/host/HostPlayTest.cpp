// The host's scripted player, run as a person runs it: a move level played
// through touches to a win, a time level played until its seconds run out, and
// a coin pack bought in the map's coin shop.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Emulator.h"
#include "tests/support/EngineFixture.h"

namespace {

struct Played {
    int status = -1;
    std::vector<std::string> lines;
};

// The host's standard output, with its log too when asked. Runs with --java
// keep the sanitizers' options as they are: the host itself turns off the
// leak check, which cannot walk the threads of a Java VM.
Played runHost(const std::string& args, bool withLog, const std::string& folder = "",
               const std::string& env = "") {
    std::string cmd = (folder.empty() ? "" : "cd '" + folder + "' && ") + env + " " +
                      fmtest::shellProgram(FM_HOST_BIN) + " " + args + (withLog ? " 2>&1" : " 2>/dev/null");
    Played p;
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) return p;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        p.lines.push_back(line);
    }
    int ws = pclose(out);
    p.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    return p;
}

Played playLevel(int level) {
    return runHost("--play " + std::to_string(level) + " --seed 1 --clock 1790000000000", false);
}

bool said(const Played& p, const std::string& text) {
    for (const std::string& line : p.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// "move N: (c,r) -> (c,r), <what> left L, goals left G, score S"
struct Move {
    int n, c1, r1, c2, r2, left, goals;
    unsigned score;
    char what[16];
};

bool parseMove(const std::string& line, Move& m) {
    return std::sscanf(line.c_str(), "move %d: (%d,%d) -> (%d,%d), %15s left %d, goals left %d, score %u",
                       &m.n, &m.c1, &m.r1, &m.c2, &m.r2, m.what, &m.left, &m.goals, &m.score) == 9;
}

// The move lines between the seed and level lines and the outcome, checked for their
// numbering, their neighbouring cells and what the level counts; lines of the
// popups the player closes on the way are passed over.
std::vector<Move> movesPlayed(const Played& p, const char* counted) {
    std::vector<Move> moves;
    for (size_t i = 2; i + 1 < p.lines.size(); ++i) {
        if (p.lines[i].find(" popup, tap ") != std::string::npos) continue;
        Move m{};
        EXPECT_TRUE(parseMove(p.lines[i], m)) << p.lines[i];
        EXPECT_EQ(m.n, static_cast<int>(moves.size()) + 1);
        EXPECT_STREQ(m.what, counted);
        EXPECT_EQ(std::abs(m.c1 - m.c2) + std::abs(m.r1 - m.r2), 1) << p.lines[i];
        moves.push_back(m);
    }
    EXPECT_FALSE(moves.empty()) << "no move was played";
    return moves;
}

TEST(HostPlayTest, AMoveLevelIsPlayedThroughTouchesToAWin) {
    Played p = playLevel(1);
    ASSERT_EQ(p.status, 0);
    ASSERT_GE(p.lines.size(), 4u);
    EXPECT_EQ(p.lines[0], "seed 1");
    EXPECT_EQ(p.lines[1], "level 1: move level, 30 goal pieces");
    // The first level opens its help over the board; the player closes it first.
    EXPECT_EQ(p.lines[2], "level 1: help popup, tap close");
    std::vector<Move> moves = movesPlayed(p, "moves");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().goals, 0);
    EXPECT_EQ(p.lines.back().rfind("outcome: won with ", 0), 0u) << p.lines.back();
}

TEST(HostPlayTest, ARelativeAssetFolderIsTakenFromWhereTheHostStarts) {
    Played p = runHost("--assets assets --play 1 --seed 1 --clock 1790000000000", false, FM_SOURCE_DIR);
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.lines.back().rfind("outcome: won with ", 0), 0u) << p.lines.back();
}

TEST(HostPlayTest, ATimeLevelIsPlayedUntilItEnds) {
    Played p = playLevel(4);
    ASSERT_EQ(p.status, 0);
    ASSERT_GE(p.lines.size(), 4u);
    EXPECT_EQ(p.lines[1], "level 4: time level, 40 goal pieces");
    const std::string& outcome = p.lines.back();
    EXPECT_TRUE(outcome.rfind("outcome: won with ", 0) == 0 || outcome == "outcome: failed") << outcome;
    // Swaps take no seconds of their own: the counter only falls with the clock.
    int previous = 60;
    for (const Move& m : movesPlayed(p, "seconds")) {
        EXPECT_LE(m.left, previous);
        previous = m.left;
    }
}

// Portrait frames from 9:21 to 3:4 are played as on the default frame: every
// cell the player swipes lies on the screen and no control covers it. Others
// are refused, saying which the game lays out.
TEST(HostPlayTest, FramesTheGameLaysOutArePlayedAndOthersRefused) {
    for (const char* frame : {"1080x2520", "720x1560", "1080x1920", "640x960", "768x1024"})
        for (int level : {1, 4, 14}) {
            SCOPED_TRACE(std::string(frame) + " level " + std::to_string(level));
            for (const char* seed : {"1", "7"}) {
                Played p = runHost("--play " + std::to_string(level) + " --seed " + seed + " --frame " +
                                       frame + " --clock 1790000000000",
                                   false);
                EXPECT_EQ(p.status, 0);
                ASSERT_FALSE(p.lines.empty());
                EXPECT_EQ(p.lines.back().find("stuck"), std::string::npos) << p.lines.back();
            }
        }
    for (const char* frame : {"1280x720", "800x800", "769x1024", "1080x2521"}) {
        SCOPED_TRACE(frame);
        Played p = runHost(std::string("--play 1 --seed 7 --frame ") + frame, true);
        EXPECT_EQ(p.status, 2);
        EXPECT_TRUE(said(p, "--frame: " + std::string(frame) +
                                " is not a frame the game lays out: portrait, "
                                "width to height from 9:21 to 3:4"));
    }
}

TEST(HostPlayTest, ABadLevelNumberIsABadOptionAndAMissingLevelCannotStart) {
    for (const char* bad : {"0", "1201", "one", "-3"}) {
        Played p = runHost(std::string("--play ") + bad, true);
        EXPECT_EQ(p.status, 2) << bad;
        EXPECT_TRUE(said(p, "--play")) << bad;
    }
    // An asset folder without the file of level 21.
    const std::string assets = fmtest::makeTempDir();
    Played p = runHost("--play 21 --assets " + fmtest::assetsWithoutLevel(assets, 21), true);
    EXPECT_EQ(p.status, 1);
    EXPECT_TRUE(said(p, "cannot play level 21")) << p.lines.size();
    std::filesystem::remove_all(assets);
}

// The sprite of the given frame in a scene dump: its position.
bool spriteAt(const Played& p, const std::string& frame, float& x, float& y) {
    for (const std::string& line : p.lines) {
        if (line.find("frame=\"" + frame + "\"") == std::string::npos) continue;
        const size_t pos = line.find(" pos=(");
        return pos != std::string::npos && std::sscanf(line.c_str() + pos, " pos=(%f,%f)", &x, &y) == 2;
    }
    return false;
}

TEST(HostPlayTest, WithTheJavaSideTheLevelPlaysTheSame) {
    FM_SKIP_JAVA_UNDER_EMULATION();
    Played plain = playLevel(1);
    Played java = runHost("--play 1 --seed 1 --clock 1790000000000 --java", false);
    ASSERT_EQ(java.status, 0);
    EXPECT_EQ(java.lines, plain.lines);
}

TEST(HostPlayTest, TheBannerHeightComesFromTheJavaSideInDesignUnits) {
    FM_SKIP_JAVA_UNDER_EMULATION();
    // 720x1280 on the 852x1136 design: the vertical scale is 1280 / 1136.
    const float scaleY = 1280.f / 1136.f;
    const std::string dump = "--play 1 --seed 1 --time 0.5 --dump";
    float barY0 = 0, x = 0, y = 0;
    Played plain = runHost(dump, false);
    ASSERT_EQ(plain.status, 3);  // unfinished: the run is short
    ASSERT_TRUE(spriteAt(plain, "btnBgOrange.png", x, barY0));
    EXPECT_FALSE(spriteAt(plain, "ad_banner.png", x, y)) << "no room kept without a banner";
    for (int px : {100, 250}) {
        SCOPED_TRACE(px);
        Played java = runHost(dump + " --java --ads banner=" + std::to_string(px), false);
        ASSERT_EQ(java.status, 3);
        const float height = px / scaleY;
        ASSERT_TRUE(spriteAt(java, "ad_banner.png", x, y));
        EXPECT_NEAR(y, height / 2, 0.01f);
        ASSERT_TRUE(spriteAt(java, "btnBgOrange.png", x, y));
        EXPECT_NEAR(y, barY0 + height, 0.01f) << "the booster bar stands on the banner";
    }
}

TEST(HostPlayTest, WithTheJavaSideTheLaunchReadsOurShopDescription) {
    FM_SKIP_JAVA_UNDER_EMULATION();
    const struct {
        const char* args;
        const char* started;
    } cases[] = {
        {"", "with platform store, 0 shop goods"},
        {" --java", "with platform store, 5 shop goods"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Played p = runHost(std::string("--verbose --time 0.2") + c.args, true);
        EXPECT_EQ(p.status, 0);
        EXPECT_TRUE(said(p, std::string("store: started, network time not answered, ") + c.started));
    }
}

// With --verbose every call the Java side takes is a line of its own, so a
// policy shows in what it answers.
TEST(HostPlayTest, VerboseShowsTheJavaSidesCalls) {
    FM_SKIP_JAVA_UNDER_EMULATION();
    const std::string run = "--play 1 --seed 1 --clock 1790000000000 --java";
    const struct {
        const char* more;
        std::vector<std::string> said;
    } cases[] = {
        {" --verbose", {"java: main getShopInfo()", "java: ui showADSInterstitial_Google() -> true"}},
        {" --verbose --ads interstitial=none",
         {"java: ui showADSInterstitial_Google() -> false",
          "java: ui showADSInterstitial_Facebook() -> false"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.more);
        Played p = runHost(run + c.more, true);
        EXPECT_EQ(p.status, 0);
        for (const std::string& line : c.said) EXPECT_TRUE(said(p, line)) << line;
    }
    Played quiet = runHost(run, true);
    EXPECT_FALSE(said(quiet, "java: "));
}

// Bad policies are bad options, refused before a Java VM starts: with no VM
// to be had at all they still name the option.
TEST(HostPlayTest, TheJavaSidesOptionsAreChecked) {
    const struct {
        const char* args;
        int status;
        const char* said;
    } cases[] = {
        {"--ads banner=1", 2, "need --java"},
        {"--java --ads video=Nobody", 2, "--ads: video: unknown name \"Nobody\""},
        {"--java --ads 'watch=full;delay=soon'", 2,
         "--ads: delay=soon: expected a whole number from 0 to 600000"},
        {"--java --ads banner", 2, "--ads: expected key=value, got \"banner\""},
        {"--java --store pay=maybe", 2, "--store: pay=maybe: expected one of ok, fail, none"},
        {"--java --store tip=5", 2, "--store: unknown key \"tip\" (known: pay, delay, login)"},
        {"--java --jar /nonexistent.jar", 1, "no jar at /nonexistent.jar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Played p = runHost(std::string("--time 0.1 ") + c.args, true, "", "JAVA_HOME=/nowhere");
        EXPECT_EQ(p.status, c.status);
        EXPECT_TRUE(said(p, c.said));
    }
}

TEST(HostPlayTest, ACoinPackIsBoughtOnTheMapThroughTheShopWithTheJavaSideAndFailsWithout) {
    FM_SKIP_JAVA_UNDER_EMULATION();
    struct Case {
        const char* args;
        std::vector<std::string> said;  // in this order
    };
    const Case cases[] = {
        {"--buy 3 --java",
         {"map: daily gift of 10 coins, tap claim", "map: 10 coins, tap the coin button",
          "coin shop: tap good 3 (420 coins, price \"$4.99\")",
          "coin shop: good 3 bought, 420 coins credited, coins now 430", "coin shop: tap close",
          "buy: ended on the map with 430 coins"}},
        {"--buy 1 --java --store pay=fail",
         {"coin shop: tap good 1 (32 coins, price \"$0.99\")",
          "coin shop: good 1 not bought (the store said no), 0 coins credited, coins now 10",
          "buy: ended on the map with 10 coins"}},
        // An answer later than the player would once wait for.
        {"--buy 2 --java --store delay=5500",
         {"coin shop: good 2 bought, 200 coins credited, coins now 210",
          "buy: ended on the map with 210 coins"}},
        {"--buy 5",
         {"coin shop: tap good 5 (2400 coins, price \"\")",
          "coin shop: good 5 not bought (the store said no), 0 coins credited, coins now 10",
          "buy: ended on the map with 10 coins"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Played p = runHost(std::string(c.args) + " --seed 1 --clock 1790000000000", false);
        EXPECT_EQ(p.status, 0);
        size_t at = 0;
        for (const std::string& line : c.said) {
            while (at < p.lines.size() && p.lines[at] != line) ++at;
            ASSERT_LT(at, p.lines.size()) << "missing, in order: " << line;
        }
    }
}

TEST(HostPlayTest, BuyTakesAPackFromOneToFiveAndNoOtherRun) {
    for (const char* args : {"--buy 0", "--buy 6", "--buy x", "--buy 2 --play 1", "--buy 2 --levels 1"}) {
        Played p = runHost(args, true);
        EXPECT_EQ(p.status, 2) << args;
        EXPECT_TRUE(said(p, "--buy")) << args;
    }
}

}  // namespace
