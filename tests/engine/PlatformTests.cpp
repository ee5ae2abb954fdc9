// Files, the user-default store, notifications and the zone offset of the clock.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "engine/UserDefault.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// The parent folders come first because an ofstream does not create them. The stream is a
// temporary, closed at the end of its statement, so the file is complete on return. Going round
// FileUtils lets a test plant content without the code it is testing.
void writeRaw(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with "" does not tell a
// missing file from an empty one.
std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Anything besides the named file in the folder is a leftover temporary file.
std::vector<std::string> entriesOf(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // directory_iterator gives its entries in no set order; sorting lets callers compare against a
    // fixed list or index into the result.
    std::sort(names.begin(), names.end());
    return names;
}

using PlatformTest = fmtest::EngineTest;

// ---- user defaults ----

TEST_F(PlatformTest, UserDefaultsSurviveAReloadExactly) {
    auto* ud = eng::UserDefault::getInstance();
    // Outer spaces, markup characters, a carriage return, a tab and a two-byte UTF-8 letter. An
    // XML reader turns raw tabs and line breaks in an attribute into spaces, so these survive only
    // if they are written escaped.
    const std::string tricky = "  <a & \"b\">\r\n\tcaf\xc3\xa9 ";
    // Spelled as a subtraction because 2147483648 does not fit an int, so the minimum has no plain
    // int literal.
    ud->setIntegerForKey("int", -2147483647 - 1);
    ud->setBoolForKey("yes", true);
    ud->setBoolForKey("no", false);
    ud->setFloatForKey("float", 0.1f);
    ud->setDoubleForKey("double", 0.1);
    // The smallest positive double. It comes back as zero or fails to parse if the store prints
    // too few digits or treats underflow as an error.
    ud->setDoubleForKey("tiny", 4.9e-324);
    ud->setStringForKey("string", tricky);
    ud->setStringForKey("empty", "");
    ud->setStringForKey("key with spaces & <marks>", "x");
    ud->flush();
    ASSERT_TRUE(fmtest::saved());
    ud->setIntegerForKey("unflushed", 7);

    ud->reload();
    EXPECT_EQ(ud->getIntegerForKey("int"), std::numeric_limits<int>::min());
    // The defaults here are the opposite of the stored values, so a key lost on the way cannot
    // pass by answering its default.
    EXPECT_TRUE(ud->getBoolForKey("yes", false));
    EXPECT_FALSE(ud->getBoolForKey("no", true));
    EXPECT_EQ(ud->getFloatForKey("float"), 0.1f);
    EXPECT_EQ(ud->getDoubleForKey("double"), 0.1);
    EXPECT_EQ(ud->getDoubleForKey("tiny"), 4.9e-324);
    EXPECT_EQ(ud->getStringForKey("string"), tricky);
    // An empty string is a stored value, not an absent key: hasKey() is true and the default
    // passed on the next line is not used.
    EXPECT_TRUE(ud->hasKey("empty"));
    EXPECT_EQ(ud->getStringForKey("empty", "default"), "");
    EXPECT_EQ(ud->getStringForKey("key with spaces & <marks>"), "x");
    // Setters alone never reach the disk.
    EXPECT_FALSE(ud->hasKey("unflushed"));
    EXPECT_EQ(ud->getIntegerForKey("unflushed", 3), 3);
    EXPECT_EQ(ud->filePath(), writable_ + "/" + eng::UserDefault::fileName());
    // An exact match of the folder's content also shows that the flush left no temporary file
    // behind.
    EXPECT_EQ(entriesOf(writable_), std::vector<std::string>{"UserDefault.xml"});
}

TEST_F(PlatformTest, DeletedKeysStayDeletedAfterFlush) {
    auto* ud = eng::UserDefault::getInstance();
    ud->setIntegerForKey("a", 1);
    ud->setIntegerForKey("b", 2);
    ud->flush();
    ASSERT_TRUE(fmtest::saved());
    // "a" is already on disk from the first flush, so the deletion has to count as a change that
    // the second flush writes. "b" shows that the rest of the store is kept.
    ud->deleteValueForKey("a");
    ud->flush();
    ASSERT_TRUE(fmtest::saved());
    ud->reload();
    EXPECT_FALSE(ud->hasKey("a"));
    EXPECT_EQ(ud->getIntegerForKey("b"), 2);
}

TEST_F(PlatformTest, AValueOfTheWrongKindAnswersTheDefault) {
    enum Kind { Int, Bool, Float, Double };
    struct Case {
        const char* stored;
        Kind kind;
        // One double serves all four kinds, since the expected values used (99, -17, 2, -0.25, 0
        // and 1) are exact as int, float and double.
        double expected;  // the default is 99 (true for bools)
    };
    const Case cases[] = {
        {"abc", Int, 99},        {"12abc", Int, 99},       {"", Int, 99},         {"3.5", Int, 99},
        {"2147483648", Int, 99}, {" 5", Int, 99},          {"-17", Int, -17},     {"yes", Bool, 1},
        {"1", Bool, 1},          {"false", Bool, 0},       {"abc", Float, 99},    {"1.5x", Float, 99},
        {"2", Float, 2},         {"-0.25", Double, -0.25}, {"1e999", Double, 99}, {"true", Double, 99},
    };
    auto* ud = eng::UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\" kind " + std::to_string(c.kind));
        // The value goes in as text and is read back through a typed getter. Each row overwrites
        // the same key in memory, so no flush or reload is needed.
        ud->setStringForKey("k", c.stored);
        switch (c.kind) {
            case Int:
                // The whole text must be an int in range: "12abc" and " 5" are refused although
                // strtol would take a number from both, "3.5" is not cut to 3, and 2147483648 is
                // one above the largest int.
                EXPECT_EQ(ud->getIntegerForKey("k", 99), static_cast<int>(c.expected));
                break;
            case Bool:
                // The default is true, so "false" is the row where a parsed value differs from it.
                EXPECT_EQ(ud->getBoolForKey("k", true), c.expected != 0);
                break;
            case Float:
                EXPECT_EQ(ud->getFloatForKey("k", 99.f), static_cast<float>(c.expected));
                break;
            case Double:
                // "1e999" is beyond the range of a double and answers the default, not infinity.
                EXPECT_EQ(ud->getDoubleForKey("k", 99.0), c.expected);
                break;
        }
    }
    EXPECT_EQ(ud->getIntegerForKey("missing", 42), 42);
    EXPECT_EQ(ud->getStringForKey("missing", "d"), "d");
}

// Without a previous generation to fall back on, a damaged file gives the
// complete entries before the damage (none when there is no root), one line,
// and stays as it is until the first write, which sets it aside.
TEST_F(PlatformTest, ADamagedSettingsFileKeepsItsWholeEntriesAndIsSetAsideBeforeAWrite) {
    struct Case {
        const char* text;
        int a;  // what "a" reads, -1 when it is gone
    };
    const Case cases[] = {
        {"not xml at all", -1},
        {"<?xml version=\"1.0\"?>\n<userDefault>\n<entry key=\"a\" value=\"1\"/>\n<entry key=\"b\" val", 1},
        {"<?xml version=\"1.0\"?><settings><entry key=\"a\" value=\"1\"/></settings>", -1},
        {"<?xml version=\"1.0\"?><userDefault><entry key=\"a\" value=\"1\"/><bad>", 1},
        {"", -1},
    };
    auto* ud = eng::UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row starts from an empty folder. A file set aside by the row before would break the
        // count of two entries further down, and an older settings file could be something to fall
        // back on.
        fs::remove_all(writable_);
        fs::create_directories(writable_);
        writeRaw(ud->filePath(), c.text);
        ud->reload();
        // Cleared after reload(), yet the damage line is expected below: the file is read by the
        // first getter that follows, not by reload() itself.
        eng::LogRecorder::clear();
        EXPECT_EQ(ud->getIntegerForKey("a", -1), c.a);
        // In the second row the text stops inside the value of "b", so that entry is dropped whole
        // rather than kept with half a value.
        EXPECT_FALSE(ud->hasKey("b"));
        EXPECT_EQ(eng::LogRecorder::count("UserDefault: " + ud->filePath() + " is "), 1u);
        // The wording follows what was rescued. The row with a "settings" root holds a complete
        // entry but still counts as starting fresh, because the root is not the expected one.
        EXPECT_EQ(
            eng::LogRecorder::count(c.a < 0 ? "; starting fresh" : "starting from the 1 complete entries"),
            1u);
        ud->setIntegerForKey("b", 5);
        // The setter changes memory alone; the damaged text is still on disk byte for byte.
        EXPECT_EQ(readRaw(ud->filePath()), c.text);

        ud->flush();
        ASSERT_TRUE(fmtest::saved());
        const std::vector<std::string> names = entriesOf(writable_);
        // An assertion, because names[0] and names[1] are read next. The plain name sorts first,
        // being a prefix of the other.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], "UserDefault.xml");
        // rfind with position 0 can match only at the start, so this is a starts-with test; the
        // rest of the name is left open.
        EXPECT_EQ(names[1].rfind("UserDefault.xml.damaged-", 0), 0u) << names[1];
        EXPECT_EQ(readRaw(writable_ + "/" + names[1]), c.text);
        EXPECT_EQ(eng::LogRecorder::count("kept it as " + writable_ + "/" + names[1]), 1u);
        ud->reload();
        EXPECT_EQ(ud->getIntegerForKey("b"), 5);
        // The rescued entry must have been written to the new file together with "b", and a row
        // without one must still answer -1.
        EXPECT_EQ(ud->getIntegerForKey("a", -1), c.a);
        // The log has not been cleared since before the first read, so this count spans both
        // loads. A complaint about the new file would make it 2.
        EXPECT_EQ(eng::LogRecorder::count("UserDefault: "), 1u) << "the new file loads";
    }
}

// ---- atomic writes ----

TEST_F(PlatformTest, AWriteReplacesTheFileAndLeavesNoTemporaryFile) {
    auto* fu = eng::FileUtils::getInstance();
    std::string path = writable_ + "/save.txt";
    ASSERT_TRUE(fu->writeStringToFile("first", path));
    // The length is given because a string built from a bare literal would stop at the nul: 6
    // letters, the nul and 8 more characters make 15.
    ASSERT_TRUE(fu->writeStringToFile(std::string("second\0with nul", 15), path));
    EXPECT_EQ(readRaw(path), std::string("second\0with nul", 15));
    EXPECT_EQ(entriesOf(writable_), std::vector<std::string>{"save.txt"});
}

// Every way a write can fail keeps the previous file and cleans up.
TEST_F(PlatformTest, AFailedWriteKeepsThePreviousFile) {
    auto* fu = eng::FileUtils::getInstance();
    std::string path = writable_ + "/save.txt";
    ASSERT_TRUE(fu->writeStringToFile("old", path));

    {
        SCOPED_TRACE("the file system refuses the data (file size limit, like a full disk)");
        struct rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the code can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered, as an unprivileged process cannot raise a hard limit
        // again. 1024 bytes is far below the 64 KiB written next.
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        eng::LogRecorder::clear();
        bool ok = fu->writeStringToFile(std::string(64 * 1024, 'x'), path);
        // The limit and the signal handler belong to the whole process, so both are put back
        // before any expectation can fail and print. That is why the result waits in ok.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(ok);
        EXPECT_EQ(readRaw(path), "old");
        EXPECT_EQ(entriesOf(writable_), std::vector<std::string>{"save.txt"});
        EXPECT_EQ(eng::LogRecorder::count("cannot write"), 1u);
    }
    {
        SCOPED_TRACE("the target is a folder, so the rename fails");
        std::string dirPath = writable_ + "/folder";
        fs::create_directory(dirPath);
        // A file inside the folder shows that the failed write did not clear the folder to make
        // room.
        writeRaw(dirPath + "/inside", "kept");
        EXPECT_FALSE(fu->writeStringToFile("new", dirPath));
        EXPECT_EQ(readRaw(dirPath + "/inside"), "kept");
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ(entriesOf(writable_), (std::vector<std::string>{"folder", "save.txt"}));
    }
    {
        SCOPED_TRACE("the folder does not exist, so no temporary file can be made");
        EXPECT_FALSE(fu->writeStringToFile("new", writable_ + "/nowhere/save.txt"));
        // writeStringToFile() does not make missing parent folders, so the failed write must not
        // leave one either.
        EXPECT_FALSE(fs::exists(writable_ + "/nowhere"));
    }
}

// A store whose folder cannot take the write: the old file stays, the
// failure is logged once however often it repeats, and once the folder is
// mended the next flush (even with nothing new) lands the latest values.
TEST_F(PlatformTest, AFailedSettingsWriteKeepsTheOldFileAndIsTriedAgain) {
    struct Case {
        const char* name;
        // A pair: mend undoes what breakFolder did, so that the folder can be written again before
        // the next row.
        std::function<void(const std::string&dir)> breakFolder, mend;
        // False when breaking the folder also removes the settings file, so there is no old
        // content to compare.
        bool oldFileStays;
    };
    const Case cases[] = {
        {"read-only folder", [](const std::string& d) { chmod(d.c_str(), 0555); },
         [](const std::string& d) { chmod(d.c_str(), 0755); }, true},
        {"folder gone, a file in its place",
         [](const std::string& d) {
             fs::remove_all(d);
             writeRaw(d, "");
         },
         [](const std::string& d) {
             fs::remove(d);
             fs::create_directories(d);
         },
         false},
    };
    auto* ud = eng::UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.oldFileStays && geteuid() == 0) continue;  // folder permissions do not bind the root user
        ud->setIntegerForKey("coins", 10);
        ud->flush();
        ASSERT_TRUE(fmtest::saved());
        const std::string before = readRaw(ud->filePath());
        eng::LogRecorder::clear();

        // Mode 0555 takes away the right to create or rename entries in the folder, while the file
        // already there can still be read.
        c.breakFolder(writable_);
        // Two different values give each flush something new to write, so both attempts really
        // fail, and the single log line below covers the two.
        for (int coins : {20, 30}) {
            ud->setIntegerForKey("coins", coins);
            ud->flush();
            EXPECT_FALSE(fmtest::saved());
        }
        // A failed write does not roll back memory; the latest value stays readable.
        EXPECT_EQ(ud->getIntegerForKey("coins"), 30);
        EXPECT_EQ(eng::LogRecorder::count("cannot write"), 1u);
        if (c.oldFileStays) {
            EXPECT_EQ(readRaw(ud->filePath()), before);
            EXPECT_EQ(entriesOf(writable_), std::vector<std::string>{"UserDefault.xml"});
        }

        c.mend(writable_);
        // No setter runs between the mending and this flush, so the store must remember that its
        // last write is still owed.
        ud->flush();
        EXPECT_TRUE(fmtest::saved());
        EXPECT_EQ(eng::LogRecorder::count("is written again"), 1u);
        // Dropping the values in memory makes the 30 below come from the disk.
        ud->reload();
        EXPECT_EQ(ud->getIntegerForKey("coins"), 30);
    }
}

// A damaged file that cannot be set aside (its folder gone, a file in its
// place) is a failed write like any other, and its line names the file.
TEST_F(PlatformTest, ADamagedFileThatCannotBeSetAsideFailsTheWriteNamingIt) {
    auto* ud = eng::UserDefault::getInstance();
    writeRaw(ud->filePath(), "not xml at all");
    ud->reload();
    // This read makes the store load the file and notice the damage while the file still exists.
    // Without it the folder would be gone before the first load.
    EXPECT_FALSE(ud->hasKey("a"));
    fs::remove_all(writable_);
    writeRaw(writable_, "");
    eng::LogRecorder::clear();
    ud->setIntegerForKey("a", 1);
    ud->flush();
    EXPECT_FALSE(fmtest::saved());
    EXPECT_EQ(eng::LogRecorder::count("cannot write " + ud->filePath() + " ("), 1u);
    fs::remove(writable_);
    fs::create_directories(writable_);
    // As in the test above, nothing is set again: the pending value is written once the folder is
    // back.
    ud->flush();
    EXPECT_TRUE(fmtest::saved());
}

// ---- lookups ----

class FileLookupTest : public fmtest::EngineTest {
protected:
    // Each file's text names its own root, folder and file, so the content a lookup returns tells
    // which candidate won. The base set-up runs before anything is written under writable_.
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        rootA_ = writable_ + "/rootA";
        rootB_ = writable_ + "/rootB";
        writeRaw(rootA_ + "/sp1/a.txt", "A/sp1/a");
        writeRaw(rootA_ + "/sp2/a.txt", "A/sp2/a");
        writeRaw(rootA_ + "/sp2/b.txt", "A/sp2/b");
        writeRaw(rootB_ + "/sp1/b.txt", "B/sp1/b");
        writeRaw(rootA_ + "/top.txt", "A/top");
        writeRaw(rootB_ + "/top.txt", "B/top");
        // A folder with a file's name, for the row that expects it not to count as a file.
        fs::create_directories(rootA_ + "/sp1/dir.txt");
        fu_ = eng::FileUtils::getInstance();
        // The order matters: rootA_ is tried before rootB_, which is why "top.txt" gives "A/top".
        fu_->setAssetRoots({rootA_, rootB_});
    }
    std::string rootA_, rootB_;
    eng::FileUtils* fu_ = nullptr;
};

TEST_F(FileLookupTest, SearchPathsComeFirstInTheirOrderThenTheRoots) {
    struct Case {
        std::vector<std::string> searchPaths;
        const char* name;
        const char* content;  // "" when missing
    };
    const Case cases[] = {
        {{"sp1", "sp2"}, "a.txt", "A/sp1/a"},
        {{"sp2", "sp1"}, "a.txt", "A/sp2/a"},
        // A search path is tried under every root before the next search path.
        {{"sp1", "sp2"}, "b.txt", "B/sp1/b"},
        {{"sp2/", "sp1"}, "b.txt", "A/sp2/b"},
        {{"sp1"}, "top.txt", "A/top"},
        {{}, "a.txt", ""},
        {{"sp1"}, "dir.txt", ""},  // a folder is not a file
        {{"sp1"}, "", ""},
    };
    // With sp1 then sp2, "b.txt" is missing in rootA/sp1 and found in rootB/sp1, ahead of the one
    // in rootA/sp2. "top.txt" is in no search path and falls through to the roots themselves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fu_->setSearchPaths(c.searchPaths);
        // The paths come back as they were given, including the trailing slash of "sp2/".
        EXPECT_EQ(fu_->getSearchPaths(), c.searchPaths);
        EXPECT_EQ(fu_->getStringFromFile(c.name), c.content);
        EXPECT_EQ(fu_->isFileExist(c.name), c.content[0] != '\0');
    }
    // Absolute names are taken as they are, whatever the search paths.
    EXPECT_EQ(fu_->fullPathForFilename(rootB_ + "/top.txt"), rootB_ + "/top.txt");
}

TEST_F(FileLookupTest, RelativeRootsAreMadeAbsoluteWhenSet) {
    // The current folder is shared by the whole process; the destructor puts it back even if the
    // test leaves early.
    struct BackInPlace {
        fs::path before = fs::current_path();
        ~BackInPlace() { fs::current_path(before); }
    } keep;
    fs::current_path(writable_);
    fu_->setAssetRoots({"rootA"});
    // The leading "./" and the trailing slash must both disappear for the root to equal rootB_
    // below.
    fu_->addAssetRoot("./rootB/");
    fs::current_path("/");  // a later change of folder moves nothing
    EXPECT_EQ(fu_->getAssetRoots(), (std::vector<std::string>{rootA_, rootB_}));
    fu_->setSearchPaths({"sp1"});
    const std::string found = fu_->fullPathForFilename("b.txt");
    EXPECT_EQ(found, rootB_ + "/sp1/b.txt");
    // A found path is found again as it is, not under the roots once more.
    EXPECT_EQ(fu_->fullPathForFilename(found), found);
    EXPECT_EQ(fu_->getStringFromFile(found), "B/sp1/b");
}

TEST_F(FileLookupTest, AMissingFileAnswersEmptyAndIsLoggedOncePerName) {
    fu_->setSearchPaths({"sp1", "sp2"});
    eng::LogRecorder::clear();
    // Each round asks for gone.png through two functions, six requests in all, and a single log
    // line is allowed for them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fu_->fullPathForFilename("gone.png"), "");
        EXPECT_TRUE(fu_->getDataFromFile("gone.png").empty());
        EXPECT_EQ(fu_->getStringFromFile(rootA_ + "/gone.plist"), "");
        EXPECT_FALSE(fu_->isFileExist("other.png"));  // a question, not a failed load
    }
    EXPECT_EQ(eng::LogRecorder::count("gone.png"), 1u);
    EXPECT_EQ(eng::LogRecorder::count("gone.plist"), 1u);
    EXPECT_EQ(eng::LogRecorder::count("other.png"), 0u);
    // The list holds each failed name once, as it was asked for and in the order of the first
    // miss.
    EXPECT_EQ(fu_->missingLookups(), (std::vector<std::string>{"gone.png", rootA_ + "/gone.plist"}));
}

// Misses are remembered, but a file written through FileUtils is found from
// then on, under any search path or root, while other names still miss.
TEST_F(FileLookupTest, AFileWrittenAfterALookupMissedIsFoundThen) {
    fu_->setSearchPaths({"sp1", "sp2"});
    const char* names[] = {"late.txt", "deep/late.txt", "other.txt"};
    // These lookups come first on purpose: they plant the remembered misses that the writes below
    // have to undo.
    for (const char* name : names) EXPECT_FALSE(fu_->isFileExist(name)) << name;
    ASSERT_TRUE(fu_->writeStringToFile("sp2 late", rootA_ + "/sp2/late.txt"));
    // The folder is made separately because writeStringToFile() does not create it.
    ASSERT_TRUE(fs::create_directories(rootB_ + "/deep"));
    ASSERT_TRUE(fu_->writeStringToFile("deep late", rootB_ + "/deep/late.txt"));
    EXPECT_EQ(fu_->getStringFromFile("late.txt"), "sp2 late");
    // Found directly under rootB_, after both search paths have failed.
    EXPECT_EQ(fu_->getStringFromFile("deep/late.txt"), "deep late");
    EXPECT_FALSE(fu_->isFileExist("other.txt"));
}

TEST_F(PlatformTest, TheWritablePathIsMadeOnDemandAndEndsWithASlash) {
    auto* fu = eng::FileUtils::getInstance();
    // Neither "deeper" nor "still" exists yet, and the path is given without its slash; both
    // levels must be there once getWritablePath() has answered.
    fu->setWritablePath(writable_ + "/deeper/still");
    EXPECT_EQ(fu->getWritablePath(), writable_ + "/deeper/still/");
    EXPECT_TRUE(fs::is_directory(writable_ + "/deeper/still"));
}

// Paths the file system refuses are a logged failure, never a throw.
TEST_F(PlatformTest, AFolderThatCannotBeMadeIsALoggedFailure) {
    // The link's target is its own name, relative to the folder it stands in, so following it
    // never ends and the system gives up with an error.
    fs::create_directory_symlink("loop", writable_ + "/loop");
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"a name longer than the file system takes", writable_ + "/" + std::string(256, 'a')},
        {"a loop of symbolic links", writable_ + "/loop/x"},
        {"a file in the way", writable_ + "/file/x"},
    };
    writeRaw(writable_ + "/file", "");
    auto* fu = eng::FileUtils::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogRecorder::clear();
        EXPECT_FALSE(fu->createDirectory(c.path));
        // Counted before setWritablePath() runs, so the one line belongs to createDirectory()
        // alone.
        EXPECT_EQ(eng::LogRecorder::count("cannot create folder"), 1u);
        fu->setWritablePath(c.path);
        // A path that cannot be made is still returned, slash included, without a throw.
        EXPECT_EQ(fu->getWritablePath(), c.path + "/");
    }
}

// ---- notifications ----

TEST_F(PlatformTest, ObserversChangedDuringAPostAreNeitherSkippedNorRepeated) {
    // Observers A, B, C are added in this order; the action runs inside the
    // first call of the named observer. Results list the calls of two posts.
    enum Action { RemoveSelf, RemoveLater, RemoveEarlier, AddNew, RemoveAll, PostAgain };
    struct Case {
        const char* what;
        char actor;
        Action action;
        const char* firstPost;
        const char* secondPost;
    };
    const Case cases[] = {
        {"an observer removes itself", 'A', RemoveSelf, "ABC", "BC"},
        {"an observer removes a later one", 'A', RemoveLater, "AB", "AB"},
        {"an observer removes an earlier one", 'C', RemoveEarlier, "ABC", "BC"},
        {"an observer adds a new one", 'B', AddNew, "ABC", "ABCD"},
        {"an observer removes everyone", 'B', RemoveAll, "AB", ""},
        {"an observer posts again", 'A', PostAgain, "AABCBC", "ABC"},
    };
    auto* nc = eng::NotificationCenter::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The observers capture this row's calls, acted and targets by reference, so none may stay
        // registered once the row is over.
        nc->reset();
        std::string calls;
        // Only the addresses matter: they identify the targets A, B, C and the late D.
        int targets[4] = {};
        bool acted = false;
        std::function<void(char)> act = [&](char who) {
            if (who != c.actor || acted) return;
            // Set before the action runs. When A posts again, the nested post calls A once more,
            // and without the flag that would go on forever.
            acted = true;
            switch (c.action) {
                case RemoveSelf:
                    nc->removeObserver(&targets[who - 'A'], "evt");
                    break;
                case RemoveLater:
                    // C has not been reached when A removes it, so it must be left out of the post
                    // already running: "AB".
                    nc->removeObserver(&targets[2], "evt");
                    break;
                case RemoveEarlier:
                    nc->removeObserver(&targets[0], "evt");
                    break;
                case AddNew:
                    // D joins while B is being called. The running post must not reach it, but the
                    // next one does: "ABC", then "ABCD".
                    nc->addObserver(
                        &targets[3], [&](eng::Object*) { calls += 'D'; }, "evt");
                    break;
                case RemoveAll:
                    // This covers D's target too, which was not registered in this row, so
                    // removing an unknown target must do no harm.
                    for (int& t : targets) nc->removeAllObservers(&t);
                    break;
                case PostAgain:
                    // The nested post runs to its end inside A's call: A, then A B C, then the
                    // outer post goes on with B C, giving "AABCBC".
                    nc->postNotification("evt");
                    break;
            }
        };
        for (int i = 0; i < 3; ++i) {
            char who = static_cast<char>('A' + i);
            nc->addObserver(
                &targets[i],
                [&, who](eng::Object*) {
                    // The letter is noted before acting, so that a nested post's letters come
                    // after it. who is captured by value because it ends with each turn of the
                    // loop.
                    calls += who;
                    act(who);
                },
                "evt");
        }
        nc->postNotification("evt");
        EXPECT_EQ(calls, c.firstPost);
        calls.clear();
        nc->postNotification("evt");
        EXPECT_EQ(calls, c.secondPost);
    }
}

TEST_F(PlatformTest, AnObserverWithASenderHearsOnlyThatSender) {
    auto* nc = eng::NotificationCenter::getInstance();
    eng::Ref<eng::Node> mine = eng::Node::create();
    eng::Ref<eng::Node> other = eng::Node::create();
    int filtered = 0, open = 0, target1 = 0, target2 = 0;
    nc->addObserver(
        &target1, [&](eng::Object*) { ++filtered; }, "evt", mine.get());
    nc->addObserver(
        &target2, [&](eng::Object*) { ++open; }, "evt");
    // A second registration of the same target, name and sender is ignored.
    nc->addObserver(
        &target2, [&](eng::Object*) { open += 100; }, "evt");
    // The first post reaches both observers; the other two, from another sender and from none,
    // reach just the open one. That gives 1 and 3, and a second registration that took effect
    // would add 100 per post.
    nc->postNotification("evt", mine.get());
    nc->postNotification("evt", other.get());
    nc->postNotification("evt");
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(open, 3);
    // An assertion, because the next line indexes the recorded posts.
    ASSERT_EQ(nc->posts().size(), 3u);
    EXPECT_EQ(nc->posts()[0].object.get(), mine.get());
}

}  // namespace

// The zone's offset, read through the C library, also where a 32-bit time_t
// ends: summer time still begins on the day the zone's rule gives.
TEST(DeviceUtcOffsetTest, TheZonesOffsetAlsoPast2038) {
    const char* before = std::getenv("TZ");
    // Copied at once, since setenv() may invalidate the text getenv() points to. Afterwards the
    // pointer serves only to tell whether TZ was set.
    const std::string saved = before ? before : "";
    // A POSIX rule, which needs no zone files. Its sign counts westward, so -1 means one hour
    // ahead of UTC. Summer time runs from the last Sunday of March at 02:00 to the last Sunday of
    // October at 03:00, local time.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Makes the C library take up the new TZ value.
    tzset();
    struct Case {
        // Milliseconds since 1970 in UTC; the offset beside it is in seconds east of UTC.
        long long ms;
        int offset;
    } cases[] = {
        {1704067200000LL, 3600},         // 2024-01-01
        {1719792000000LL, 7200},         // 2024-07-01
        {2147483648000LL, 3600},         // 2038-01-19 03:14:08 UTC
        {2216250000000LL - 1000, 3600},  // 2040-03-25 00:59:59 UTC
        {2216250000000LL, 7200},         // 2040-03-25 01:00:00 UTC, summer time
        {2224713600000LL, 7200},         // 2040-07-01
        {4078429200000LL, 7200},         // 2099-03-29 01:00:00 UTC
    };
    // The 2040 pair is one second apart: 02:00 at one hour ahead is 01:00 UTC, so the offset goes
    // from 3600 to 7200 exactly there. 2147483648 seconds is one more than a signed 32-bit time_t
    // can hold.
    for (const Case& c : cases) EXPECT_EQ(eng::Clock::deviceUtcOffsetAt(c.ms), c.offset) << c.ms;
    // An unset TZ is not the same as an empty one, so it is removed again rather than set to "".
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
