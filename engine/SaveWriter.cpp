#include "engine/SaveWriter.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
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
    submit(fullPath, Job{std::move(content), nullptr});
}

void SaveWriter::write(const std::string& fullPath, std::function<std::string()> build) {
    submit(fullPath, Job{std::string(), std::move(build)});
}

void SaveWriter::submit(const std::string& fullPath, Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++handedOver_;
        enqueue(fullPath, std::move(job));
        // Superseded; failed writes of other files get their next try with this one.
        if (!failed_.empty()) failed_.erase(fullPath);
        requeueFailed();
    }
    wake_.notify_one();
}

void SaveWriter::track(const std::string& fullPath, std::vector<std::string> damaged, std::string stamp) {
    std::lock_guard<std::mutex> lock(mutex_);
    tracked_[fullPath] = Tracked{std::move(damaged), std::move(stamp)};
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
void SaveWriter::enqueue(const std::string& path, Job job) {
    auto it = waiting_.find(path);
    if (it != waiting_.end()) {
        it->second = std::move(job);
        return;
    }
    it = waiting_.emplace(path, std::move(job)).first;
    order_.push_back(&it->first);
}

// Under the lock: every failed snapshot waits again, and the thread runs.
void SaveWriter::requeueFailed() {
    for (auto& [path, data] : failed_) enqueue(path, Job{std::move(data), nullptr});
    failed_.clear();
    stopping_ = false;
    if (!thread_.joinable()) thread_ = std::thread(&SaveWriter::run, this);
}

bool SaveWriter::waitUntilDurable(const char* what, double timeoutSeconds) {
    handOverWaiting();
    retryFailed();
    bool allWritten = false;
    bool inTime;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0));
        inTime = settled_.wait_until(lock, deadline, [this] { return settled(); });
        allWritten = inTime && failed_.empty();
    }
    if (!inTime) {
        log("save: %s: the disk did not finish within %g s; the game goes on", what ? what : "durable point",
            timeoutSeconds);
        return false;
    }
    // A write that failed was logged when its folder first failed.
    return allWritten;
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

uint64_t SaveWriter::handedOver() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handedOver_;
}

void SaveWriter::reset() {
    waitUntilDurable("reset");
    std::lock_guard<std::mutex> lock(mutex_);
    failed_.clear();
    failingFolders_.clear();
    tracked_.clear();
    linkFailed_.clear();
}

void SaveWriter::setWriteFunction(WriteFunction fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeFn_ = std::move(fn);
}

bool SaveWriter::shutdown() {
    const bool durable = waitUntilDurable("exit");
    std::thread thread;
    bool busy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return durable;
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
    return durable;
}

namespace {
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}
}  // namespace

bool SaveWriter::writeOut(const std::string& path, const std::string& data, const Tracked* tracked,
                          const WriteFunction& fn,
                          std::vector<std::pair<std::string, std::string>>* movedAside,
                          std::string* linkError, std::string* error) {
    FileUtils* files = FileUtils::getInstance();
    if (tracked) {
        // A file that did not load is never replaced: it moves aside first.
        for (const std::string& damaged : tracked->damaged) {
            std::string movedTo;
            if (!files->setAside(damaged, tracked->stamp, &movedTo, error)) return false;
            if (!movedTo.empty()) movedAside->emplace_back(damaged, movedTo);
        }
    }
    FileUtils::Generations generations;
    generations.keepPrevious = tracked != nullptr;
    const bool ok =
        fn ? fn(data, path, error, &generations) : files->writeStringToFile(data, path, error, &generations);
    *linkError = generations.linkError;
    return ok;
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
        Job job = std::move(it->second);
        waiting_.erase(it);
        busy_ = true;
        busyPath_ = path;
        WriteFunction fn = writeFn_;
        auto tracked = tracked_.find(path);
        const bool isTracked = tracked != tracked_.end();
        Tracked plan = isTracked ? tracked->second : Tracked{};
        lock.unlock();

        std::string data = job.build ? job.build() : std::move(job.data);
        std::vector<std::pair<std::string, std::string>> movedAside;
        std::string error, linkError;
        const bool ok =
            writeOut(path, data, isTracked ? &plan : nullptr, fn, &movedAside, &linkError, &error);

        lock.lock();
        busy_ = false;
        busyPath_.clear();
        // Logged under the lock, so that a durable wait that ends here finds the line.
        for (auto& [from, to] : movedAside)
            log("save: %s did not load; kept it as %s", from.c_str(), to.c_str());
        if (isTracked && !movedAside.empty()) {
            auto& left = tracked_[path].damaged;
            for (auto& moved : movedAside)
                left.erase(std::remove(left.begin(), left.end(), moved.first), left.end());
        }
        // Said once, and only of a file that is written: a folder that fails says it all.
        if (ok && !linkError.empty() && linkFailed_.insert(path).second)
            log("save: cannot keep the previous generation of %s: %s", path.c_str(), linkError.c_str());
        const std::string folder = folderOf(path);
        if (ok) {
            ++written_;
            if (isTracked) tracked_[path].damaged.clear();
            if (failingFolders_.erase(folder) > 0) log("save: %s is written again", path.c_str());
        } else {
            // Kept for the next try unless a newer state already waits.
            if (!waiting_.count(path)) failed_[path] = std::move(data);
            if (failingFolders_.insert(folder).second)
                log("save: cannot write %s; progress is not saved until writes in %s work again (the file "
                    "there "
                    "is kept)",
                    error.c_str(), folder.c_str());
        }
        settled_.notify_all();
    }
}

}  // namespace eng
