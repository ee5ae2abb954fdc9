// Kills at random moments: a child plays and saves in a loop and is killed
// with SIGKILL, again and again on one data folder. Every file it leaves must
// load, no counter may go down from one survivor to the next, and whatever a
// durable point showed before the kill must be there. Each write keeps the
// previous generation, so kills land while it is taken too; and now and then
// a store file is damaged before the child starts, so that kills land while
// the child sets it aside: the damaged file is never lost, and the counters
// go on from the previous generation's.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/Emulator.h"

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
    // Made before the fork: the child only execs.
    std::vector<std::string> words = fmtest::emulatorWords();
    for (const char* w : {FM_KILL_CHILD_BIN, dir.c_str(), FM_ASSETS_DIR}) words.emplace_back(w);
    words.push_back(std::to_string(seed));
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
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

class SaveKillTest : public coretest::CoreTest {
protected:
    // What the next start finds: both stores loaded afresh from dir.
    Survivor load(const std::string& dir) {
        eng::LogRecorder::clear();
        eng::FileUtils::getInstance()->setWritablePath(dir);
        eng::UserDefault::getInstance()->reload();
        DataSaver::purgeInstance();
        Survivor found;
        found.count = eng::UserDefault::getInstance()->getIntegerForKey("killCount", 0);
        found.coins = DataSaver::getInstance()->getInt("qvrCurCoin", 0);
        return found;
    }

    // Whether these bytes are still in the folder: at the path or in a copy set aside from it.
    static bool kept(const std::string& path, const std::string& bytes) {
        if (coretest::readFile(path) == bytes) return true;
        const std::string prefix = std::filesystem::path(path).filename().string() + ".damaged-";
        for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0 && coretest::readFile(e.path()) == bytes)
                return true;
        return false;
    }
};

TEST_F(SaveKillTest, EverySurvivorLoadsAndKeepsWhatADurablePointShowed) {
#ifndef FM_KILL_CHILD_BIN
    GTEST_SKIP() << "built without the host's player, which the child needs";
#else
    const std::string dir = writable_ + "/kills";
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> life(0, 40);
    Survivor previous;
    int damages = 0;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Every eighth start finds a store file damaged: the settings and the
        // store in turns, cut short or overwritten with random bytes.
        std::string damagedPath, damagedBytes;
        if (kill % 8 == 4) {
            damagedPath =
                dir + "/" + (damages % 2 == 0 ? eng::UserDefault::fileName() : DataSaver::kFileName);
            damagedBytes = coretest::readFile(damagedPath);
            if (damages % 4 < 2) {
                damagedBytes.resize(damagedBytes.size() / 2);
            } else {
                for (char& c : damagedBytes) c = static_cast<char>(random());
            }
            // Put in the file's place, as a program that saves files does.
            coretest::writeFile(damagedPath + ".outside", damagedBytes);
            std::filesystem::rename(damagedPath + ".outside", damagedPath);
            ++damages;
            // The counters go on from the previous generation's.
            previous = load(dir);
            EXPECT_EQ(eng::LogRecorder::count("loaded its previous generation"), 1u);
        }
        // Every other kill lands during start-up or early play (where a
        // damaged file is set aside), the rest after a durable point,
        // mid-play and mid-write.
        const bool afterDurable = kill % 2 == 1;
        const Survivor shown = runAndKill(dir, life(random), afterDurable, random());
        if (afterDurable) {
            EXPECT_GT(shown.count, 0) << "the child never reached a durable point";
        }

        const Survivor found = load(dir);
        if (damagedPath.empty()) {
            EXPECT_FALSE(eng::LogRecorder::contains(" is damaged")) << "settings or store";
        } else {
            EXPECT_TRUE(kept(damagedPath, damagedBytes)) << "the damaged file is never lost";
        }
        EXPECT_FALSE(eng::LogRecorder::contains("starting fresh"));
        EXPECT_GE(found.count, previous.count);
        EXPECT_GE(found.coins, previous.coins);
        EXPECT_GE(found.count, shown.count);
        EXPECT_GE(found.coins, shown.coins);
        if (HasFailure()) break;
        previous = found;
    }
    EXPECT_GT(previous.count, 200);
    EXPECT_EQ(damages, 25);
#endif
}

}  // namespace
