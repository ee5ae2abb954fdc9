#include "engine/SaveWriter.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {
constexpr int kWriterNice = 19;
}

SaveWriter& SaveWriter::instance() {
    // Never destroyed: a thread stuck on a dead disk at exit must not outlive its object.
    static SaveWriter* writer = new SaveWriter();
    return *writer;
}

SaveWriter::SaveWriter() {
    // Made first, so that they are still there when the exit hook below logs.
    (void)LogRecorder::lines();
    (void)FileUtils::getInstance();
    std::atexit([] { instance().shutdown(); });
}

void SaveWriter::write(const std::string& fullPath, std::string content) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        enqueue(fullPath, std::move(content));
        // Superseded; failed writes of other files get their next try with this one.
        if (!failed_.empty()) failed_.erase(fullPath);
        requeueFailed();
    }
    wake_.notify_one();
}

void SaveWriter::handOverSoon(const void* store, std::function<void()> handOver) {
    if (frameDepth_ == 0) {
        handOver();
        return;
    }
    for (auto& entry : soon_)
        if (entry.first == store) return;
    soon_.emplace_back(store, std::move(handOver));
}

void SaveWriter::handOverWaiting() {
    // A hand-over that itself waits finds the list already in hand.
    if (handingOver_) return;
    handingOver_ = true;
    while (!soon_.empty()) {
        running_.swap(soon_);
        for (auto& entry : running_) entry.second();
        running_.clear();
    }
    handingOver_ = false;
}

void SaveWriter::frameEnds() {
    if (frameDepth_ > 0) --frameDepth_;
    if (frameDepth_ == 0) handOverWaiting();
}

void SaveWriter::retryFailed() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failed_.empty()) return;
        requeueFailed();
    }
    wake_.notify_one();
}

// Under the lock: the snapshot replaces one of the same file still waiting,
// in that one's place.
void SaveWriter::enqueue(const std::string& path, std::string data) {
    auto it = waiting_.find(path);
    if (it != waiting_.end()) {
        it->second = std::move(data);
        return;
    }
    it = waiting_.emplace(path, std::move(data)).first;
    order_.push_back(&it->first);
}

// Under the lock: every failed snapshot waits again, and the thread runs.
void SaveWriter::requeueFailed() {
    for (auto& [path, data] : failed_) enqueue(path, std::move(data));
    failed_.clear();
    stopping_ = false;
    if (!thread_.joinable()) thread_ = std::thread(&SaveWriter::run, this);
}

bool SaveWriter::waitUntilDurable(const char* what, double timeoutSeconds) {
    handOverWaiting();
    retryFailed();
    std::vector<std::string> notWritten;
    bool inTime;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0));
        inTime = settled_.wait_until(lock, deadline, [this] { return settled(); });
        if (inTime)
            for (auto& entry : failed_) notWritten.push_back(entry.first);
    }
    if (!inTime) {
        log("save: %s: the disk did not finish within %g s; the game goes on", what ? what : "durable point",
            timeoutSeconds);
        return false;
    }
    if (notWritten.empty()) return true;
    std::string names;
    for (auto& n : notWritten) names += (names.empty() ? "" : ", ") + n;
    log("save: %s: not on disk: %s; the game goes on and tries again at the next save",
        what ? what : "durable point", names.c_str());
    return false;
}

int SaveWriter::removeStaleTemporaryFiles(const std::string& fullPath) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The thread picks no new write while the lock is held; one in progress is waited for.
    settled_.wait(lock, [&] { return !busy_ || busyPath_ != fullPath; });
    return FileUtils::getInstance()->removeTemporaryFilesOf(fullPath);
}

uint64_t SaveWriter::writesDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

void SaveWriter::reset() {
    waitUntilDurable("reset");
    std::lock_guard<std::mutex> lock(mutex_);
    failed_.clear();
    failing_.clear();
}

void SaveWriter::setWriteFunction(WriteFunction fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeFn_ = std::move(fn);
}

void SaveWriter::shutdown() {
    const bool durable = waitUntilDurable("exit");
    std::thread thread;
    bool busy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
        busy = busy_;
        thread = std::move(thread_);
    }
    wake_.notify_all();
    // A write that hangs on the disk is left to the end of the process.
    if (durable || !busy)
        thread.join();
    else
        thread.detach();
}

void SaveWriter::run() {
    // Below the game thread, which must not lose a frame to a save; a
    // durable point waits for the writer and so lends it the time.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kWriterNice);
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !order_.empty(); });
        if (stopping_) return;
        auto it = waiting_.find(*order_.front());
        order_.pop_front();
        std::string path = it->first;
        std::string data = std::move(it->second);
        waiting_.erase(it);
        busy_ = true;
        busyPath_ = path;
        WriteFunction fn = writeFn_;
        lock.unlock();

        std::string error;
        const bool ok =
            fn ? fn(data, path, &error) : FileUtils::getInstance()->writeStringToFile(data, path, &error);

        lock.lock();
        busy_ = false;
        busyPath_.clear();
        // Logged under the lock, so that a durable wait that ends here finds the line.
        if (ok) {
            ++written_;
            if (failing_.erase(path) > 0) log("save: %s is written again", path.c_str());
        } else {
            // Kept for the next try unless a newer state already waits.
            if (!waiting_.count(path)) failed_[path] = std::move(data);
            if (failing_.insert(path).second)
                log("save: cannot write %s; the previous file is kept and the write is tried again at the "
                    "next save",
                    error.c_str());
        }
        settled_.notify_all();
    }
}

}  // namespace eng
