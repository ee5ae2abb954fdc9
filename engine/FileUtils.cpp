#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/Log.h"

namespace eng {

namespace {

// Guards the missing-lookup record; lookups may come from worker threads.
std::mutex g_missingMutex;
std::set<std::string> g_loggedMissing;

// Answers of earlier lookups of relative names, found or not. Pieces and
// labels look up the same few names thousands of times a level; anything
// that can change an answer (new paths, a write or removal through this
// class, purgeCachedEntries) empties it. Each forget counts a generation: a
// lookup that a forget overtook (a save lands on the writer thread while the
// game thread looks) answers without remembering its possibly stale answer.
std::mutex g_lookupMutex;
std::unordered_map<std::string, std::string> g_lookups;
uint64_t g_lookupGeneration = 0;

void forgetLookups() {
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    g_lookups.clear();
    ++g_lookupGeneration;
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file can only turn a miss into a find, and only for a name that ends
// in its file name: the answers found stay, and so do the other misses (the
// game asks for some missing files all the time, and saves are written often).
// A link of another name that points at the new file is not seen here.
void forgetMissesFor(const std::string& writtenPath) {
    const std::string written = fileNameOf(writtenPath);
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    ++g_lookupGeneration;
    for (auto it = g_lookups.begin(); it != g_lookups.end();) {
        if (it->second.empty() && fileNameOf(it->first) == written)
            it = g_lookups.erase(it);
        else
            ++it;
    }
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

// The folder as an absolute path without "." or ".." parts or a trailing
// '/', taken against the working folder of now; unchanged if that fails.
std::string absoluteFolder(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    if (ec) return path;
    std::string out = abs.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Asked at every settings flush: one stat, without a path object built for it.
bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder under the temp dir that only we own; a name someone else planted
// (another user's folder or a symlink) is not used.
std::string privateTempFolder() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string path = join(base, "fruitmatch-" + std::to_string(::getuid()));
    ::mkdir(path.c_str(), 0700);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
        return withSlash(path);
    std::string tmpl = path + "-XXXXXX";
    if (::mkdtemp(&tmpl[0])) {
        log("FileUtils: %s is not ours; using %s as the writable path", path.c_str(), tmpl.c_str());
        return withSlash(tmpl);
    }
    log("FileUtils: cannot create a writable folder under %s: %s", base.c_str(), std::strerror(errno));
    return withSlash(path);
}

// $XDG_DATA_HOME/fruitmatch/ when that is set to an absolute path, else a
// private folder under the temp dir ($TMPDIR or /tmp): fruitmatch-<uid>/.
const std::string& defaultWritablePath() {
    static const std::string path = [] {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && xdg[0] == '/') return withSlash(join(xdg, "fruitmatch"));
        return privateTempFolder();
    }();
    return path;
}

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

// A changed lookup configuration can change every answer, so misses are
// reported afresh from then on.
static void forgetMissing(std::vector<std::string>& missing) {
    forgetLookups();
    std::lock_guard<std::mutex> lock(g_missingMutex);
    g_loggedMissing.clear();
    missing.clear();
}

// Roots are made absolute once, here: a found path then stays valid when the
// working folder changes, and looking it up again takes it as it is.
void FileUtils::setAssetRoots(const std::vector<std::string>& roots) {
    roots_.clear();
    for (auto& r : roots) roots_.push_back(absoluteFolder(r));
    forgetMissing(missing_);
}

void FileUtils::addAssetRoot(const std::string& root) {
    const std::string abs = absoluteFolder(root);
    for (auto& r : roots_)
        if (r == abs) return;
    roots_.push_back(abs);
    forgetMissing(missing_);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    forgetMissing(missing_);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    for (auto& p : searchPaths_)
        if (p == path) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), path);
    else
        searchPaths_.push_back(path);
    forgetMissing(missing_);
}

// Search paths in order, each under every asset root in order (an absolute
// search path stands alone); then the roots themselves. With no roots set,
// relative paths are taken from the working directory.
static std::string resolve(const std::string& name, const std::vector<std::string>& roots,
                           const std::vector<std::string>& searchPaths) {
    if (name.empty()) return "";
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    static const std::vector<std::string> kWorkingDir{""};
    const auto& rootList = roots.empty() ? kWorkingDir : roots;
    for (auto& sp : searchPaths) {
        if (!sp.empty() && sp[0] == '/') {
            std::string p = join(sp, name);
            if (isRegularFile(p)) return p;
            continue;
        }
        for (auto& r : rootList) {
            std::string p = join(join(r, sp), name);
            if (isRegularFile(p)) return p;
        }
    }
    for (auto& r : rootList) {
        std::string p = join(r, name);
        if (isRegularFile(p)) return p;
    }
    return "";
}

static std::string cachedResolve(const std::string& name, const std::vector<std::string>& roots,
                                 const std::vector<std::string>& searchPaths) {
    if (name.empty() || name[0] == '/') return resolve(name, roots, searchPaths);
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(g_lookupMutex);
        auto it = g_lookups.find(name);
        if (it != g_lookups.end()) return it->second;
        generation = g_lookupGeneration;
    }
    std::string path = resolve(name, roots, searchPaths);
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    if (generation == g_lookupGeneration) g_lookups[name] = path;
    return path;
}

void FileUtils::purgeCachedEntries() {
    forgetLookups();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path = cachedResolve(name, roots_, searchPaths_);
    if (path.empty()) {
        std::lock_guard<std::mutex> lock(g_missingMutex);
        if (g_loggedMissing.insert(name).second) {
            missing_.push_back(name);
            log("FileUtils: file not found: \"%s\"", name.c_str());
        }
    }
    return path;
}

// A question, not a failed load: answers without logging.
bool FileUtils::isFileExist(const std::string& name) const {
    return !cachedResolve(name, roots_, searchPaths_).empty();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    return getDataFromFile(name, SIZE_MAX, nullptr);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name, size_t maxBytes,
                                                bool* tooBig) const {
    std::vector<uint8_t> data;
    if (tooBig) *tooBig = false;
    std::string path = fullPathForFilename(name);
    if (path.empty()) return data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return data;
    }
    uint8_t buf[65536];
    size_t n;
    // Read by chunks up to one byte past the cap, so a file that grows meanwhile is caught too.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (n > maxBytes - data.size()) {
            data.clear();
            data.shrink_to_fit();
            if (tooBig) *tooBig = true;
            std::fclose(f);
            return data;
        }
        data.insert(data.end(), buf, buf + n);
    }
    if (std::ferror(f)) {
        log("FileUtils: read error in %s", path.c_str());
        data.clear();
    }
    std::fclose(f);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    std::string error;
    if (writeStringToFile(data, fullPath, &error)) return true;
    log("FileUtils: cannot write %s; the previous file is kept", error.c_str());
    return false;
}

namespace {

// The folder of a file path and the name of its temporary files without the
// six characters mkstemp fills in. Same folder as the target, so that the
// rename cannot cross file systems.
void temporaryNameOf(const std::string& fullPath, std::string& dir, std::string& prefix) {
    size_t slash = fullPath.rfind('/');
    dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : fullPath.substr(0, slash));
    std::string base = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    prefix = "." + base + ".tmp-";
}

constexpr size_t kTemporarySuffix = 6;  // mkstemp's XXXXXX

}  // namespace

int FileUtils::removeTemporaryFilesOf(const std::string& fullPath) const {
    if (fullPath.empty() || fullPath.back() == '/') return 0;
    std::string dir, prefix;
    temporaryNameOf(fullPath, dir, prefix);
    int removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kTemporarySuffix || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Our own files only: no folder, nothing a link points at.
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool FileUtils::keepAsPrevious(const std::string& fullPath, std::string* error) const {
    std::string dir, prefix;
    temporaryNameOf(fullPath, dir, prefix);
    // A temporary name, so that a kill between the link and the rename leaves
    // only a stale temporary file behind.
    const std::string link = join(dir, prefix + "linked");
    static_assert(sizeof("linked") - 1 == kTemporarySuffix, "found by removeTemporaryFilesOf");
    const std::string previous = previousOf(fullPath);
    ::unlink(link.c_str());
    if (::link(fullPath.c_str(), link.c_str()) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
        if (error) *error = previous + " (link: " + std::strerror(errno) + ")";
        return false;
    }
    const bool renamed = ::rename(link.c_str(), previous.c_str()) == 0;
    const int why = errno;
    // A rename onto another link of the same file does nothing and leaves the name.
    ::unlink(link.c_str());
    if (!renamed) {
        if (error) *error = previous + " (replace the file: " + std::strerror(why) + ")";
        return false;
    }
    forgetMissesFor(previous);
    return true;
}

bool FileUtils::setAside(const std::string& fullPath, const std::string& stamp, std::string* movedTo,
                         std::string* error) const {
    movedTo->clear();
    auto fail = [&] {
        if (error) *error = fullPath + " (set the damaged file aside: " + std::strerror(errno) + ")";
        return false;
    };
    struct stat st;
    if (::lstat(fullPath.c_str(), &st) != 0) return errno == ENOENT || fail();
    std::string dir, prefix;
    temporaryNameOf(fullPath, dir, prefix);
    const std::string base = fileNameOf(fullPath) + ".damaged-";
    // "<stamp>" or "<stamp>-<n>" for the n-th copy of one stamp: ordered by
    // both, so that copies made under one stamp keep their order.
    struct Copy {
        std::string stamp;
        long n;
        std::string path;
        bool file;
    };
    std::vector<Copy> copies;
    long next = 1;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat cs;
        if (name.compare(0, base.size(), base) != 0 || ::lstat(it->path().c_str(), &cs) != 0) continue;
        Copy c{name.substr(base.size()), 1, it->path().string(), S_ISREG(cs.st_mode)};
        const size_t dash = c.stamp.rfind('-');
        if (dash != std::string::npos && dash + 1 < c.stamp.size() &&
            c.stamp.find_first_not_of("0123456789", dash + 1) == std::string::npos) {
            c.n = std::strtol(c.stamp.c_str() + dash + 1, nullptr, 10);
            c.stamp.resize(dash);
        }
        if (c.stamp == stamp) next = std::max(next, c.n + 1);
        copies.push_back(std::move(c));
    }
    // The oldest plain files go first; a folder set aside is left to the player.
    std::sort(copies.begin(), copies.end(),
              [](const Copy& a, const Copy& b) { return std::tie(a.stamp, a.n) < std::tie(b.stamp, b.n); });
    size_t files = 0;
    for (const Copy& c : copies) files += c.file ? 1 : 0;
    for (const Copy& c : copies) {
        if (files < kDamagedCopies) break;
        if (c.file && ::unlink(c.path.c_str()) == 0) --files;
    }
    const std::string target =
        fullPath + ".damaged-" + stamp + (next > 1 ? "-" + std::to_string(next) : std::string());
    if (::rename(fullPath.c_str(), target.c_str()) != 0) return fail();
    forgetLookups();
    *movedTo = target;
    return true;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath,
                                  std::string* error) const {
    return writeStringToFile(data, fullPath, error, nullptr);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath, std::string* error,
                                  Generations* generations) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (fullPath.empty() || fullPath.back() == '/') return fail("\"" + fullPath + "\" (not a file name)");
    std::string dir, prefix;
    temporaryNameOf(fullPath, dir, prefix);
    std::string temp = join(dir, prefix + std::string(kTemporarySuffix, 'X'));

    const char* step = "create a temporary file";
    int fd = ::mkstemp(&temp[0]);
    if (fd >= 0) {
        struct stat st;
        mode_t mode =
            (::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? (st.st_mode & 07777) : 0644;
        ::fchmod(fd, mode);
        bool ok = false;
        if (!writeAll(fd, data))
            step = "write";
        else if (::fsync(fd) != 0)
            step = "sync";
        else
            ok = true;
        int savedErrno = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            step = "close";
            savedErrno = errno;
        }
        // Linked last, so that the file and its previous generation are one
        // file (which a write in place would damage both) for the shortest time.
        if (ok && generations && generations->keepPrevious) keepAsPrevious(fullPath, &generations->linkError);
        if (ok && ::rename(temp.c_str(), fullPath.c_str()) == 0) {
            forgetMissesFor(fullPath);
            // Makes the rename itself durable; the data is safe either way.
            int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            if (dfd >= 0) {
                ::fsync(dfd);
                ::close(dfd);
            }
            return true;
        }
        if (ok) {
            step = "replace the file";
            savedErrno = errno;
        }
        ::unlink(temp.c_str());
        errno = savedErrno;
    }
    return fail(fullPath + " (" + step + ": " + std::strerror(errno) + ")");
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    forgetLookups();
    if (::unlink(fullPath.c_str()) == 0) return true;
    if (errno != ENOENT) log("FileUtils: cannot remove %s: %s", fullPath.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (isFolder(path)) return true;
    std::error_code ec;
    forgetLookups();
    std::filesystem::create_directories(path, ec);
    // The error-code forms throughout: a name too long or a loop of links is a failure, not a throw.
    std::error_code statEc;
    if (std::filesystem::is_directory(path, statEc)) return true;
    if (!ec) ec = statEc;
    log("FileUtils: cannot create folder %s: %s", path.c_str(),
        ec ? ec.message().c_str() : "a file of that name exists");
    return false;
}

std::string FileUtils::getWritablePath() const {
    const std::string& path = writable_.empty() ? defaultWritablePath() : writable_;
    if (!isFolder(path)) {
        forgetLookups();
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    forgetLookups();
    if (path.empty()) {
        writable_.clear();
        return;
    }
    writable_ = withSlash(absoluteFolder(path));
}

}  // namespace eng
