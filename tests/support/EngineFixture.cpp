/*
 * Puts the engine's shared singletons into one known state before a case and clears them again
 * after it. SetUp makes a new writable folder and points the file utilities at it before the user
 * defaults are reloaded and the game singletons dropped; TearDown drops those and resets the save
 * writer before it deletes the folder. The free functions step frames, build asset folders and
 * level text, and wait for or slow down writes to disk.
 */
#include "tests/support/EngineFixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/Audio.h"
#include "engine/Display.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "engine/SaveWriter.h"
#include "engine/UserDefault.h"
#include "tests/support/GameReset.h"

namespace fmtest {

void stepFrames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->step(kFrame);
}

void stepSeconds(float seconds) {
    // Adding 0.999 before the cast rounds up to whole frames: 0.21 s is 12.6 frames, so 13 are
    // run, while 0.2 s stays at 12. An excess under a thousandth of a frame is dropped, so
    // rounding in the division does not cost an extra frame.
    auto frames = static_cast<int>(seconds / kFrame + 0.999f);
    stepFrames(frames);
}

std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fmtest-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so it needs the string's own buffer. On
    // failure the answer is an empty string, which TearDown checks for.
    char* made = mkdtemp(&tmpl[0]);
    return made ? std::string(made) : std::string();
}

std::string assetsDir() {
    return FM_ASSETS_DIR;
}

std::string assetsWithoutLevel(const std::string& folder, unsigned level) {
    namespace fs = std::filesystem;
    const fs::path root = folder;
    fs::create_directories(root);
    char missing[32];
    std::snprintf(missing, sizeof missing, "level%03u.txt", level);
    for (const fs::directory_entry& entry : fs::directory_iterator(assetsDir())) {
        // Entries other than the level folder are linked whole. That one has to be a real folder,
        // because a link to it would bring the missing level back. Linking throws when the name
        // already exists, so folder must not hold these entries yet.
        if (entry.path().filename() != "level") {
            fs::create_symlink(entry.path(), root / entry.path().filename());
            continue;
        }
        fs::create_directory(root / "level");
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path()))
            if (file.path().filename() != missing)
                fs::create_symlink(file.path(), root / "level" / file.path().filename());
    }
    return root.string();
}

bool saved() {
    return eng::SaveWriter::instance().waitUntilDurable("test");
}

void slowDisk(int ms) {
    // The lambda outlives this call, so it holds ms by value. After the sleep it hands over to the
    // normal file write, so results and errors stay real.
    eng::SaveWriter::instance().setWriteFunction([ms](const std::string& data, const std::string& path,
                                                      std::string* error,
                                                      eng::FileUtils::Generations* generations) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return eng::FileUtils::getInstance()->writeStringToFile(data, path, error, generations);
    });
}

std::string levelHead(int mode, int width, int height, int colours, int limit,
                      const std::vector<std::pair<int, int>>& goals) {
    std::ostringstream o;
    o << "{\"gameModeName\": " << mode << ", \"boxWidth\": " << width << ", \"boxHeight\": " << height
      << ", \"numberOfColours\": " << colours << ", \"Limit\": " << limit << ", \"candyTarget\": [";
    // Goals {1, 10} and {2, 5} become two objects with a comma between them; an empty list leaves
    // "candyTarget": [].
    for (size_t i = 0; i < goals.size(); ++i)
        o << (i ? ", " : "") << "{\"candyType\": " << goals[i].first << ", \"candyNum\": " << goals[i].second
          << "}";
    o << "]";
    return o.str();
}

void EngineTest::SetUp() {
    eng::Director::getInstance()->reset();
    // Frames and textures loaded by one test must not satisfy the next.
    eng::purgeDisplayCaches();
    eng::LogRecorder::clear();
    eng::messageBoxRecords().clear();
    eng::Audio::getInstance()->reset();
    eng::NotificationCenter::getInstance()->reset();
    eng::Clock::setFixedMs(1'790'000'000'000);
    eng::Clock::useDeviceUtcOffset();
    eng::Random::clearScript();
    eng::Random::seed(12345);
    writable_ = makeTempDir();
    auto* fu = eng::FileUtils::getInstance();
    fu->setWritablePath(writable_);
    fu->setAssetRoots({assetsDir()});
    fu->setSearchPaths({});
    eng::UserDefault::getInstance()->reload();
    // Comes after the folder change, so that stores loaded again on next use read this case's
    // folder and not the last one's.
    resetGameSingletons();
}

void EngineTest::TearDown() {
    eng::Director::getInstance()->reset();
    eng::NotificationCenter::getInstance()->reset();
    eng::Random::clearScript();
    // Before the writable folder goes: nothing may write into it afterwards,
    // nor be tried again in the next test.
    resetGameSingletons();
    eng::SaveWriter::instance().reset();
    eng::SaveWriter::instance().setWriteFunction(nullptr);
    if (!writable_.empty()) {
        // With an error_code a failed delete does not throw out of the tear-down.
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
    }
}

eng::Scene* EngineTest::runEmptyScene() {
    auto* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    return scene;
}

void EngineTest::useLevelDir() {
    levelDir_ = writable_ + "/assets";
    auto* files = eng::FileUtils::getInstance();
    files->createDirectory(levelDir_ + "/level");
    files->setAssetRoots({levelDir_, assetsDir()});
    files->setSearchPaths({"level", "xhdpi", "effect", "xhdpi/Animations"});
}

// Call useLevelDir first: it sets levelDir_ and makes the level folder, which an ofstream would
// not create. The stream is a temporary, so the file is closed when the statement ends.
void EngineTest::writeLevelFile(unsigned number, const std::string& json) const {
    char name[32];
    std::snprintf(name, sizeof name, "/level/level%03u.txt", number);
    std::ofstream(levelDir_ + name) << json;
}

}  // namespace fmtest
