/*
 * Checks that the zip reader lists names in archive order, filters them by prefix, and stays
 * closed and empty after a failed open.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Log.h"
#include "engine/ZipReader.h"
#include "tests/engine/TestZip.h"
#include "tests/support/EngineFixture.h"

using ZipReaderTest = fmtest::EngineTest;

TEST_F(ZipReaderTest, ListsEntriesInOrderByPrefix) {
    const std::string path = writable_ + "/pack.zip";
    ASSERT_TRUE(fmtest::writeZip(path, {"assets/b.png", "assets/a/", "assets/a/c.txt", "lib/x.so"}));
    eng::ZipReader zip;
    ASSERT_TRUE(zip.open(path));
    // Unsorted on purpose: b.png was added before a/, so a sorted listing fails here.
    EXPECT_EQ(zip.entryNames(),
              (std::vector<std::string>{"assets/b.png", "assets/a/", "assets/a/c.txt", "lib/x.so"}));
    EXPECT_EQ(zip.entryNames("assets/a"), (std::vector<std::string>{"assets/a/", "assets/a/c.txt"}));
    EXPECT_TRUE(zip.entryNames("none").empty());
}

TEST_F(ZipReaderTest, MissingOrBrokenArchivesFailWithALogLine) {
    eng::ZipReader zip;
    EXPECT_FALSE(zip.open(writable_ + "/missing.zip"));
    // The temporary stream closes as this statement ends, so the bytes are written before the open
    // below.
    std::ofstream(writable_ + "/broken.zip") << "not a zip";
    EXPECT_FALSE(zip.open(writable_ + "/broken.zip"));
    EXPECT_FALSE(zip.isOpen());
    EXPECT_TRUE(zip.entryNames().empty());
    // One line for each failed open: missing, then broken.
    EXPECT_EQ(eng::LogRecorder::count("ZipReader: cannot open"), 2u);
}
