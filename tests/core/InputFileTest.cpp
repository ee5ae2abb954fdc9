// Files the game reads at start-up: size caps on the settings, the store and
// the level files, and the temporary files a killed write leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/Engypter.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "tests/core/CoreFixture.h"

namespace fs = std::filesystem;

namespace {

class InputFileTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        fs::create_directories(writable_ + "/assets/level");
        eng::FileUtils::getInstance()->setAssetRoots({writable_ + "/assets"});
        eng::FileUtils::getInstance()->setSearchPaths({"level"});
    }
};

// Pads `head` + `tail` with `fill` to exactly `total` bytes.
std::string padded(const std::string& head, char fill, const std::string& tail, size_t total) {
    return head + std::string(total - head.size() - tail.size(), fill) + tail;
}

// Each file is valid at any size; one byte past its cap it is not read: one
// line names the file, and the game goes on with the safe default (no stored
// settings, an empty store, a level with no configuration).
TEST_F(InputFileTest, AFileOverItsCapIsRefusedWithOneLine) {
    const std::string settings = writable_ + "/" + eng::UserDefault::fileName();
    const std::string store = writable_ + "/" + DataSaver::kFileName;
    const std::string level = writable_ + "/assets/level/level007.txt";
    struct Case {
        const char* name;
        std::string path;
        size_t cap;
        std::function<std::string(size_t)> make;
        std::function<bool()> loaded;
        std::string line;
    };
    const Case cases[] = {
        {"settings", settings, 4u << 20,
         [](size_t n) {
             return padded("<?xml version=\"1.0\"?>\n<userDefault><entry key=\"a\" value=\"1\"/>", ' ',
                           "</userDefault>\n", n);
         },
         [] {
             eng::UserDefault::getInstance()->reload();
             return eng::UserDefault::getInstance()->getIntegerForKey("a", -1) == 1;
         },
         settings + " is over 4 MB"},
        {"store", store, 4u << 20,
         [](size_t n) { return padded(Engypter::EncryptionAES("{\"qvrCurCoin\": 42}") + "\n", '\n', "", n); },
         [] {
             DataSaver::purgeInstance();
             return DataSaver::getInstance()->getInt("qvrCurCoin", -1) == 42;
         },
         store + " is over 4 MB"},
        {"level", level, 1u << 20, [](size_t n) { return padded("{\"boxWidth\": 7", ' ', "}", n); },
         [] {
             DataManager::purgeInstance();
             DataManager::getInstance()->setCurLevel(7);
             return DataManager::getInstance()->getBoxWidth() == 7;
         },
         "level file level007.txt: over 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coretest::writeFile(c.path, c.make(c.cap));
        eng::LogRecorder::clear();
        EXPECT_TRUE(c.loaded()) << "at the cap";
        EXPECT_EQ(eng::LogRecorder::count(c.line), 0u);

        coretest::writeFile(c.path, c.make(c.cap + 1));
        EXPECT_FALSE(c.loaded()) << "one byte over";
        EXPECT_EQ(eng::LogRecorder::count(c.line), 1u);
        // The one line about the file: not also called unreadable or damaged.
        EXPECT_EQ(eng::LogRecorder::count(fs::path(c.path).filename().string()), 1u);
    }
}

// A kill between creating a store's temporary file and renaming it leaves
// the file behind; the next start removes those of both stores, and nothing
// that only looks like one.
TEST_F(InputFileTest, TemporaryFilesOfAKilledWriteGoAtStartUp) {
    const std::string dir = writable_ + "/";
    const char* stale[] = {".UserDefault.xml.tmp-a1B2c3", ".UserDefault.xml.tmp-XXXXXX",
                           ".VQDefault.txt.tmp-Zz9yY8"};
    const char* kept[] = {
        ".UserDefault.xml.tmp-abc",      // not a name of ours: too short
        ".UserDefault.xml.tmp-abcdefg",  // too long
        "UserDefault.xml.tmp-abcdef",    // no leading dot
        ".level001.txt.tmp-abcdef",      // another file's
    };
    for (const char* name : stale) coretest::writeFile(dir + name, "half a write");
    for (const char* name : kept) coretest::writeFile(dir + name, "someone else's");
    fs::create_directory(dir + ".VQDefault.txt.tmp-folder");  // a folder is never ours

    eng::UserDefault::getInstance()->setIntegerForKey("curLevel", 2);
    eng::UserDefault::getInstance()->flush();
    DataManager::getInstance()->giveCurCoins(3);
    ASSERT_TRUE(fmtest::saved());

    for (const char* name : stale) EXPECT_FALSE(fs::exists(dir + name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir + name)) << name;
    EXPECT_TRUE(fs::is_directory(dir + ".VQDefault.txt.tmp-folder"));
    EXPECT_TRUE(fs::exists(dir + eng::UserDefault::fileName()));
    EXPECT_TRUE(fs::exists(dir + DataSaver::kFileName));
}

}  // namespace
