// The save writer across its two threads: the game thread flushing while the
// writer writes, coalescing and order, durable points that wait for the disk
// and ones that give up on a disk that does not answer.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SaveWriter.h"
#include "engine/UserDefault.h"
#include "tests/support/EngineFixture.h"

namespace {

std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records what reaches the disk, file by file, and can hold writes back.
class DiskProbe {
public:
    DiskProbe() {
        eng::SaveWriter::instance().setWriteFunction([this](const std::string& data, const std::string& path,
                                                            std::string* error,
                                                            eng::FileUtils::Generations* generations) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                open_.wait(lock, [this] { return !held_; });
            }
            if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
            const bool ok = eng::FileUtils::getInstance()->writeStringToFile(data, path, error, generations);
            std::lock_guard<std::mutex> lock(mutex_);
            if (ok) written_[path].push_back(data);
            return ok;
        });
    }
    ~DiskProbe() {
        release();
        eng::SaveWriter::instance().waitUntilDurable("probe end");
        eng::SaveWriter::instance().setWriteFunction(nullptr);
    }
    void slowDown(std::chrono::milliseconds d) { delay_ = d; }
    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
        }
        open_.notify_all();
    }
    std::vector<std::string> writtenTo(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_[path];
    }

private:
    std::mutex mutex_;
    std::condition_variable open_;
    bool held_ = false;
    std::chrono::milliseconds delay_{0};
    std::map<std::string, std::vector<std::string>> written_;
};

using SaveWriterThreadTest = fmtest::EngineTest;

// The game thread keeps counting and flushing while the writer is busy:
// reads always see the latest count, waiting snapshots coalesce, the disk
// only ever moves forward, and a durable wait lands the last one.
TEST_F(SaveWriterThreadTest, FlushesWhileTheWriterWritesCoalesceInOrder) {
    DiskProbe disk;
    disk.slowDown(std::chrono::milliseconds(1));
    auto* ud = eng::UserDefault::getInstance();
    const int kFlushes = 400;
    for (int i = 1; i <= kFlushes; ++i) {
        ud->setIntegerForKey("count", i);
        ud->flush();
        ASSERT_EQ(ud->getIntegerForKey("count"), i);
    }
    ASSERT_TRUE(fmtest::saved());

    std::vector<int> counts;
    for (const std::string& xml : disk.writtenTo(ud->filePath())) {
        const std::string marker = "key=\"count\" value=\"";
        size_t at = xml.find(marker);
        ASSERT_NE(at, std::string::npos) << xml;
        counts.push_back(std::stoi(xml.substr(at + marker.size())));
    }
    ASSERT_FALSE(counts.empty());
    EXPECT_LT(counts.size(), static_cast<size_t>(kFlushes)) << "waiting snapshots coalesce";
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(std::adjacent_find(counts.begin(), counts.end()), counts.end()) << "no state is written twice";
    EXPECT_EQ(counts.back(), kFlushes);
    ud->reload();
    EXPECT_EQ(ud->getIntegerForKey("count"), kFlushes);
}

// Flushes inside a frame make one snapshot, at the frame's end; a durable
// wait or a reload inside the frame still finds every earlier flush on disk.
TEST_F(SaveWriterThreadTest, FlushesInAFrameAreHandedOverOnceAndBeforeAnyWaitInIt) {
    DiskProbe disk;
    auto* ud = eng::UserDefault::getInstance();
    const std::string path = ud->filePath();
    auto countOnDisk = [&] {
        const std::string xml = readRaw(path), marker = "key=\"count\" value=\"";
        size_t at = xml.find(marker);
        return at == std::string::npos ? -1 : std::stoi(xml.substr(at + marker.size()));
    };
    auto* director = eng::Director::getInstance();

    director->runOnGameThread([&] {
        for (int i = 1; i <= 3; ++i) {
            ud->setIntegerForKey("count", i);
            ud->flush();
        }
    });
    fmtest::stepFrames(1);
    ASSERT_TRUE(fmtest::saved());
    EXPECT_EQ(disk.writtenTo(path).size(), 1u);
    EXPECT_EQ(countOnDisk(), 3);

    director->runOnGameThread([&] {
        ud->setIntegerForKey("count", 4);
        ud->flush();
        EXPECT_TRUE(eng::SaveWriter::instance().waitUntilDurable("test"));
        EXPECT_EQ(countOnDisk(), 4);
        ud->setIntegerForKey("count", 5);
        ud->flush();
        ud->reload();
        EXPECT_EQ(ud->getIntegerForKey("count"), 5);
    });
    fmtest::stepFrames(1);
    ASSERT_TRUE(fmtest::saved());
    EXPECT_EQ(countOnDisk(), 5);
}

// The settings hand the writer only what changed and it makes the file's
// text on its thread: over many frames of sets and deletes, with the writer
// slow enough that hand-overs pile up and with a reload between them, every
// file it writes holds a whole state of the game's, and the last one all of it.
TEST_F(SaveWriterThreadTest, ChangesHandedOverInPiecesMakeWholeFiles) {
    DiskProbe disk;
    auto* ud = eng::UserDefault::getInstance();
    auto& writer = eng::SaveWriter::instance();
    std::map<std::string, std::string> model;
    for (int i = 0; i < 2000; ++i) {
        const std::string key = "levelState" + std::to_string(i);
        ud->setIntegerForKey(key.c_str(), i % 5);
        model[key] = std::to_string(i % 5);
    }
    ud->flush();
    ASSERT_TRUE(fmtest::saved());
    disk.slowDown(std::chrono::milliseconds(1));
    for (int frame = 1; frame <= 300; ++frame) {
        writer.frameBegins();
        ud->setIntegerForKey("frame", frame);
        model["frame"] = std::to_string(frame);
        const std::string gone = "levelState" + std::to_string(frame * 7 % 2000);
        ud->deleteValueForKey(gone.c_str());
        model.erase(gone);
        const std::string back = "levelState" + std::to_string(frame * 13 % 2000);
        ud->setStringForKey(back.c_str(), "back");
        model[back] = "back";
        ud->flush();
        writer.frameEnds();
        if (frame == 150) ud->reload();
    }
    ASSERT_TRUE(fmtest::saved());

    const std::vector<std::string> files = disk.writtenTo(ud->filePath());
    ASSERT_GT(files.size(), 1u);
    int last = 0;
    for (const std::string& xml : files) {
        const std::string marker = "key=\"frame\" value=\"";
        const size_t at = xml.find(marker);
        // Only the files before the first frame lack it.
        const int frame = at == std::string::npos ? 0 : std::stoi(xml.substr(at + marker.size()));
        EXPECT_GE(frame, last) << "the disk only moves forward";
        last = frame;
        EXPECT_EQ(xml.rfind("</userDefault>\n"), xml.size() - 15) << "whole";
    }
    EXPECT_EQ(last, 300);
    EXPECT_EQ(files.back(), readRaw(ud->filePath()));
    ud->reload();
    size_t entries = 0;
    for (auto& [key, value] : model) {
        EXPECT_EQ(ud->getStringForKey(key.c_str(), "none"), value) << key;
        ++entries;
    }
    size_t onDisk = 0;
    for (size_t at = 0; (at = files.back().find("<entry ", at)) != std::string::npos; ++at) ++onDisk;
    EXPECT_EQ(onDisk, entries);
}

// Two files handed over in turns: each one's states land in order, and the
// one the writer is busy with does not hold the other back for ever.
TEST_F(SaveWriterThreadTest, EachFileLandsItsStatesInOrder) {
    DiskProbe disk;
    auto& writer = eng::SaveWriter::instance();
    const std::string a = writable_ + "/a.txt", b = writable_ + "/b.txt";
    for (int i = 0; i < 300; ++i) {
        writer.write(i % 3 == 0 ? b : a, std::to_string(100000 + i));
        if (i % 50 == 0) std::this_thread::yield();
    }
    ASSERT_TRUE(fmtest::saved());
    for (const std::string& path : {a, b}) {
        SCOPED_TRACE(path);
        std::vector<std::string> states = disk.writtenTo(path);
        ASSERT_FALSE(states.empty());
        EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));
        EXPECT_EQ(readRaw(path), states.back());
    }
    EXPECT_EQ(readRaw(a), std::to_string(100000 + 299));
    EXPECT_EQ(readRaw(b), std::to_string(100000 + 297));
}

// A disk that does not answer: the durable point gives up after its time,
// says so once, and the game goes on; the write lands once the disk answers.
TEST_F(SaveWriterThreadTest, ADurablePointOnAStuckDiskGivesUpAndGoesOn) {
    DiskProbe disk;
    disk.hold();
    auto* ud = eng::UserDefault::getInstance();
    ud->setIntegerForKey("coins", 5);
    ud->flush();
    eng::LogRecorder::clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(eng::SaveWriter::instance().waitUntilDurable("purchase", 0.05));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(eng::LogRecorder::count("save: purchase: the disk did not finish"), 1u);
    EXPECT_EQ(ud->getIntegerForKey("coins"), 5);

    disk.release();
    EXPECT_TRUE(fmtest::saved());
    ud->reload();
    EXPECT_EQ(ud->getIntegerForKey("coins"), 5);
}

// The engine's end is a durable point: the loop's last frame has its saves on disk.
TEST_F(SaveWriterThreadTest, TheEnginesEndWaitsForTheDisk) {
    DiskProbe disk;
    disk.slowDown(std::chrono::milliseconds(30));
    auto* ud = eng::UserDefault::getInstance();
    ud->setIntegerForKey("farthest", 7);
    ud->flush();
    eng::Director::getInstance()->end();
    EXPECT_NE(readRaw(ud->filePath()).find("key=\"farthest\" value=\"7\""), std::string::npos);
}

}  // namespace
