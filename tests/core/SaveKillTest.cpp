// Kills at random moments: a child plays and saves in a loop and is killed
// with SIGKILL, again and again on one data folder. Every file it leaves must
// load, no counter may go down from one survivor to the next, and whatever a
// durable point showed before the kill must be there.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "tests/core/CoreFixture.h"

namespace {

struct Survivor {
    int count = 0;
    int coins = 0;
};

#ifdef FM_KILL_CHILD_BIN
// Runs the child for `lifeMs` (counted from its first durable point when
// `afterDurable`, else from its start), then kills it; answers the last
// values a durable point showed (zero when none did).
Survivor runAndKill(const std::string& dir, int lifeMs, bool afterDurable, unsigned seed) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string seedText = std::to_string(seed);
        execl(FM_KILL_CHILD_BIN, FM_KILL_CHILD_BIN, dir.c_str(), FM_ASSETS_DIR, seedText.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string text;
    auto drain = [&] {
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (afterDurable && text.find("durable") == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp) {
        drain();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifeMs);
    while (std::chrono::steady_clock::now() < end) {
        drain();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    drain();
    close(out[0]);

    Survivor shown;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (lines.eof()) break;  // a line cut by the kill
        std::istringstream in(line);
        std::string word;
        Survivor s;
        if (in >> word >> s.count >> s.coins && word == "durable") shown = s;
    }
    return shown;
}
#endif

class SaveKillTest : public coretest::CoreTest {};

TEST_F(SaveKillTest, EverySurvivorLoadsAndKeepsWhatADurablePointShowed) {
#ifndef FM_KILL_CHILD_BIN
    GTEST_SKIP() << "built without the host's player, which the child needs";
#else
    const std::string dir = writable_ + "/kills";
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> life(0, 40);
    Survivor previous;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Every other kill lands during start-up or early play, the rest
        // after a durable point, mid-play and mid-write.
        const bool afterDurable = kill % 2 == 1;
        const Survivor shown = runAndKill(dir, life(random), afterDurable, random());
        if (afterDurable) {
            EXPECT_GT(shown.count, 0) << "the child never reached a durable point";
        }

        // What the next start finds.
        eng::LogRecorder::clear();
        eng::FileUtils::getInstance()->setWritablePath(dir);
        eng::UserDefault::getInstance()->reload();
        DataSaver::purgeInstance();
        Survivor found;
        found.count = eng::UserDefault::getInstance()->getIntegerForKey("killCount", 0);
        found.coins = DataSaver::getInstance()->getInt("qvrCurCoin", 0);
        EXPECT_FALSE(eng::LogRecorder::contains("damaged")) << "settings";
        EXPECT_FALSE(eng::LogRecorder::contains("unreadable")) << "store";
        EXPECT_GE(found.count, previous.count);
        EXPECT_GE(found.coins, previous.coins);
        EXPECT_GE(found.count, shown.count);
        EXPECT_GE(found.coins, shown.coins);
        if (HasFailure()) break;
        previous = found;
    }
    EXPECT_GT(previous.count, 200);
#endif
}

}  // namespace
