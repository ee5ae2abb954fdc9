/*
 * Reads a store's file, falls back to its previous generation when the first does not load, and
 * otherwise leaves the store fresh or with salvaged entries. Each candidate passes through the
 * same two stages: a capped read that yields bytes or a problem text, then the store's own parser.
 * The problem texts are sentence fragments that end up in one log line per failed load. The save
 * writer is drained before anything is read and is told at the end which paths did not load, so
 * that its next write can set them aside.
 */
#include "engine/StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SaveWriter.h"

namespace eng {

namespace {

// Absent means present is false and problem is empty, so callers must check present before
// trusting an empty problem.
struct FileRead {
    bool present = false;
    bool opened = false;
    std::string bytes;
    std::string problem;  // "" when the bytes are there to parse
};

FileRead readFile(const std::string& path, size_t maxBytes) {
    FileRead r;
    // Non-blocking, so that a pipe put in the file's place cannot hold the launch.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only these two errors mean that nothing is there. Others, such as a refused permission,
        // count as present, so the path is reported and later set aside.
        if (errno == ENOENT || errno == ENOTDIR) return r;
        r.present = true;
        r.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        return r;
    }
    // A folder also opens read-only, so opened can be true while problem is set.
    r.present = r.opened = true;
    struct stat st;
    char cap[32];
    std::snprintf(cap, sizeof cap, "is over %zu MB", maxBytes >> 20);
    if (::fstat(fd, &st) != 0) {
        r.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else if (S_ISDIR(st.st_mode)) {
        r.problem = "is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        r.problem = "is not a plain file";
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        r.problem = cap;
    } else {
        // Up to one byte past the cap, so that a file that grows meanwhile is caught too.
        std::vector<char> buf(64 * 1024);
        while (r.problem.empty()) {
            const ssize_t n = ::read(fd, buf.data(), buf.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
            } else if (n == 0) {
                break;
            } else if (r.bytes.size() + static_cast<size_t>(n) > maxBytes) {
                r.problem = cap;
            } else {
                r.bytes.append(buf.data(), static_cast<size_t>(n));
            }
        }
        if (r.problem.empty() && r.bytes.empty()) r.problem = "is empty";
    }
    ::close(fd);
    // Salvage takes non-empty bytes as a sign that the parser refused them, so a partial read must
    // not leave any behind.
    if (!r.problem.empty()) r.bytes.clear();
    return r;
}

// Reads and parses one file; answers whether it loaded. The bytes of a file
// the parser refused stay in r.
bool loadOne(FileRead& r, const std::string& path, size_t maxBytes, const StoreParse& parse) {
    r = readFile(path, maxBytes);
    if (!r.present || !r.problem.empty()) return false;
    const std::string why = parse(r.bytes);
    if (why.empty()) return true;
    r.problem = "is damaged (" + why + ")";
    return false;
}

// Rounds toward minus infinity where C++ division truncates: -1 ms over a day gives -1, not 0,
// which keeps inDay in utcStamp non-negative before 1970.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

std::string utcStamp(int64_t ms) {
    constexpr int64_t kDayMs = 86'400'000;
    const int64_t days = floorDiv(ms, kDayMs);
    const int64_t inDay = ms - days * kDayMs;
    // Civil date from days since 1970-01-01, in whole eras of 400 years.
    const int64_t z = days + 719'468;
    // Years here start on 1 March, so a leap day falls at the end. For ms = 0, z = 719468 gives
    // era 4, doe 135080, yoe 369 and doy 306; then mp 10 gives day 1, month 1, and January's extra
    // year makes 1970.
    const int64_t era = floorDiv(z, 146'097);
    const int64_t doe = z - era * 146'097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t seconds = inDay / 1000;
    char text[96];
    std::snprintf(text, sizeof text,
                  "%04" PRId64 "%02" PRId64 "%02" PRId64 "T%02" PRId64 "%02" PRId64 "%02" PRId64 "Z", year,
                  month, day, seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

StoreFileLoad loadStoreFile(const char* store, const std::string& fullPath, size_t maxBytes,
                            const StoreParse& parse, const StoreSalvage& salvage) {
    SaveWriter& writer = SaveWriter::instance();
    const std::string what = std::string(store) + " load";
    // Reading before pending writes are on disk could load older data.
    writer.waitUntilDurable(what.c_str());
    writer.removeStaleTemporaryFiles(fullPath);

    StoreFileLoad load;
    FileRead file, previous;
    const std::string previousPath = FileUtils::previousOf(fullPath);
    const bool fileLoads = loadOne(file, fullPath, maxBytes, parse);
    load.fileOpened = file.opened;
    load.nothingOnDisk = false;
    if (fileLoads) {
        load.from = StoreFileLoad::From::File;
        writer.track(fullPath, {}, "");
        return load;
    }
    // The same parser runs again here, so it must have kept nothing from the text it refused.
    const bool previousLoads = loadOne(previous, previousPath, maxBytes, parse);
    std::vector<std::string> damaged;
    if (file.present) damaged.push_back(fullPath);
    if (previous.present && !previousLoads) damaged.push_back(previousPath);
    writer.track(fullPath, damaged, utcStamp(Clock::nowMs()));

    const std::string fileState = file.present ? file.problem : "is missing";
    if (previousLoads) {
        load.from = StoreFileLoad::From::Previous;
        log("%s: %s %s; loaded its previous generation %s", store, fullPath.c_str(), fileState.c_str(),
            previousPath.c_str());
        return load;
    }
    if (!file.present && !previous.present) {
        load.nothingOnDisk = true;
        return load;
    }
    std::string state = fullPath + " " + fileState;
    if (previous.present) state += " and its previous generation " + previous.problem;
    // Only a file that was read and refused can hold whole entries.
    if (salvage && !file.bytes.empty()) load.salvaged = salvage(file.bytes);
    // from stays Nothing even when entries were salvaged; only the count tells the two cases
    // apart.
    if (load.salvaged > 0)
        log("%s: %s; starting from the %d complete entries before the damage", store, state.c_str(),
            load.salvaged);
    else
        log("%s: %s; starting fresh", store, state.c_str());
    return load;
}

}  // namespace eng
