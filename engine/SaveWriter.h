// One thread that puts whole files on disk for the game thread, so that no
// frame waits for a write.
//
// The stores keep their values in memory (every read sees every write at
// once) and hand the writer the new content of a file on each flush, or a
// function that makes it on the writer thread. The writer writes it with
// FileUtils' atomic sequence: a temporary file, fsync, rename, fsync of the
// folder. Contents of one file that wait coalesce (the latest wins), and a
// file's states land in the order they were handed over. A failed write keeps
// the old file and is tried again at the next hand-over or durable point; the
// first failure in a folder logs one line, and so does the first write there
// that works again.
//
// A store's file (track()) keeps its previous generation: before each write
// the file there becomes "<name>.previous" (a hard link), so a file damaged
// from outside leaves the state before it. A file that did not load is first
// set aside, never replaced.
//
// Stores hand their contents over through handOverSoon(): inside a frame the
// hand-over waits for the frame's end, so a burst of changes in one frame
// makes one snapshot; outside a frame it runs at once. Whatever waits is
// handed over before any durable wait, so a durable point still sees it.
//
// A durable point is where the game shows something the player may rely on
// (a level result, coins bought, a life taken, leaving the screen, the end):
// waitUntilDurable() returns once everything handed over is on disk. The
// wait is bounded: when the disk fails or does not answer in time it answers
// false (logging one line when the disk did not answer), and the game goes on.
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

#include "engine/FileUtils.h"

namespace eng {

class SaveWriter {
public:
    static constexpr double kDurableWaitSeconds = 2.0;

    static SaveWriter& instance();

    // Hands over the whole new content of the file; returns at once.
    void write(const std::string& fullPath, std::string content);
    // The same with the content made by `build` on the writer thread, just
    // before the write. A build that waits is replaced by a later hand-over
    // of the same file, so each build must make the whole latest content.
    void write(const std::string& fullPath, std::function<std::string()> build);

    // A store's file, as its load found it: from now on each write of it
    // keeps the file it replaces as the previous generation, and first moves
    // the paths in `damaged` (the file, its previous generation: whichever
    // did not load) aside to "<name>.damaged-<stamp>", with one line each.
    void track(const std::string& fullPath, std::vector<std::string> damaged, std::string stamp);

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

    // Files written to disk so far, and contents handed over so far.
    uint64_t writesDone() const;
    uint64_t handedOver() const;

    // Waits (bounded) and then forgets failed writes, so that a folder a test
    // removed is not written again in the next one.
    void reset();

    // Stops the thread after a durable wait; runs at exit. A later write
    // starts it again. Answers whether everything handed over is on disk.
    bool shutdown();

    // Tests: the disk write itself (null restores FileUtils' atomic write,
    // which the function is handed on to with the generations to keep).
    using WriteFunction = std::function<bool(const std::string& data, const std::string& path,
                                             std::string* error, FileUtils::Generations* generations)>;
    void setWriteFunction(WriteFunction fn);

private:
    struct Job {
        std::string data;
        std::function<std::string()> build;  // makes data when set
    };
    struct Tracked {
        std::vector<std::string> damaged;  // still to set aside
        std::string stamp;
    };

    SaveWriter();
    void run();
    void submit(const std::string& path, Job job);
    void enqueue(const std::string& path, Job job);
    void requeueFailed();
    bool settled() const { return order_.empty() && !busy_; }
    // Writer thread, without the lock: sets aside, keeps the previous
    // generation and writes; what was set aside goes to *movedAside.
    bool writeOut(const std::string& path, const std::string& data, const Tracked* tracked,
                  const WriteFunction& fn, std::vector<std::pair<std::string, std::string>>* movedAside,
                  std::string* linkError, std::string* error);

    mutable std::mutex mutex_;
    std::condition_variable wake_;     // work for the thread
    std::condition_variable settled_;  // a write ended
    // The waiting snapshots' paths (keys of waiting_), first handed over first.
    std::deque<const std::string*> order_;
    std::unordered_map<std::string, Job> waiting_;
    std::unordered_map<std::string, std::string> failed_;
    std::unordered_map<std::string, Tracked> tracked_;
    std::set<std::string> failingFolders_;  // folders whose failure was logged and not yet mended
    std::set<std::string> linkFailed_;      // paths whose previous generation could not be kept (logged)
    std::string busyPath_;
    bool busy_ = false;
    bool stopping_ = false;
    uint64_t written_ = 0;
    uint64_t handedOver_ = 0;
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
