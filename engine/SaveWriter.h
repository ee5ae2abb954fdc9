// One thread that puts whole files on disk for the game thread, so that no
// frame waits for a write.
//
// The stores keep their values in memory (every read sees every write at
// once) and hand the writer a snapshot of their whole content on each flush.
// The writer writes it with FileUtils' atomic sequence: a temporary file,
// fsync, rename, fsync of the folder. Snapshots of one file that wait
// coalesce (the latest wins), and a file's states land in the order they
// were handed over. A failed write keeps the old file, logs one line (one per
// run of failures of that file) and is tried again at the next hand-over or
// durable point.
//
// Stores hand their snapshots over through handOverSoon(): inside a frame the
// hand-over waits for the frame's end, so a burst of changes in one frame
// makes one snapshot; outside a frame it runs at once. Whatever waits is
// handed over before any durable wait, so a durable point still sees it.
//
// A durable point is where the game shows something the player may rely on
// (a level result, coins bought, a life taken, leaving the screen, the end):
// waitUntilDurable() returns once everything handed over is on disk. The
// wait is bounded: when the disk fails or does not answer in time it logs one
// line and answers false, and the game goes on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class SaveWriter {
public:
    static constexpr double kDurableWaitSeconds = 2.0;

    static SaveWriter& instance();

    // Hands over the whole new content of the file; returns at once.
    void write(const std::string& fullPath, std::string content);

    // Blocks until everything handed over is on disk, at most timeoutSeconds.
    // `what` names the durable point in the log line of a failure.
    bool waitUntilDurable(const char* what, double timeoutSeconds = kDurableWaitSeconds);

    // Game thread. Runs handOver at the end of the running frame (once per
    // store however often it is asked), or at once when no frame runs.
    void handOverSoon(const void* store, std::function<void()> handOver);
    // Game thread: runs the hand-overs that wait.
    void handOverWaiting();
    // The director brackets each frame; its end runs what waits.
    void frameBegins() { ++frameDepth_; }
    void frameEnds();

    // Hands the writes that failed over again.
    void retryFailed();

    // Removes the temporary files a killed run left behind for this file
    // (none of ours is being written meanwhile); answers how many.
    int removeStaleTemporaryFiles(const std::string& fullPath);

    // Files written to disk so far.
    uint64_t writesDone() const;

    // Waits (bounded) and then forgets failed writes, so that a folder a test
    // removed is not written again in the next one.
    void reset();

    // Stops the thread after a durable wait; runs at exit. A later write
    // starts it again.
    void shutdown();

    // Tests: the disk write itself (null restores FileUtils' atomic write).
    using WriteFunction =
        std::function<bool(const std::string& data, const std::string& path, std::string* error)>;
    void setWriteFunction(WriteFunction fn);

private:
    SaveWriter();
    void run();
    void enqueue(const std::string& path, std::string data);
    void requeueFailed();
    bool settled() const { return order_.empty() && !busy_; }

    mutable std::mutex mutex_;
    std::condition_variable wake_;     // work for the thread
    std::condition_variable settled_;  // a write ended
    // The waiting snapshots' paths (keys of waiting_), first handed over first.
    std::deque<const std::string*> order_;
    std::unordered_map<std::string, std::string> waiting_;
    std::unordered_map<std::string, std::string> failed_;
    std::set<std::string> failing_;  // paths whose failure was logged and not yet mended
    std::string busyPath_;
    bool busy_ = false;
    bool stopping_ = false;
    uint64_t written_ = 0;
    WriteFunction writeFn_;
    std::thread thread_;

    // Game thread only.
    using HandOver = std::pair<const void*, std::function<void()>>;
    std::vector<HandOver> soon_;
    std::vector<HandOver> running_;  // soon_'s entries while they run; keeps its room
    int frameDepth_ = 0;
    bool handingOver_ = false;
};

}  // namespace eng
