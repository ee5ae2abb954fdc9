/*
 * Wraps a read-only libzip handle: open() acquires it, entryNames() walks the archive's index
 * through it, and close() gives it back. The package path is one process-wide string, kept apart
 * from the archives that are opened.
 */
#include "engine/ZipReader.h"

#include <zip.h>

#include "engine/Log.h"

namespace eng {

namespace {
std::string g_packagePath;
}

void ZipReader::setPackagePath(const std::string& path) {
    g_packagePath = path;
}
const std::string& ZipReader::getPackagePath() {
    return g_packagePath;
}

bool ZipReader::open(const std::string& path) {
    // Frees an archive that is still open, and leaves the reader closed if the new open fails.
    close();
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        log("ZipReader: cannot open \"%s\": %s", path.c_str(), zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    archive_ = archive;
    return true;
}

void ZipReader::close() {
    // zip_discard frees the handle without writing anything back to the file.
    if (archive_) zip_discard(static_cast<zip_t*>(archive_));
    archive_ = nullptr;
}

std::vector<std::string> ZipReader::entryNames(const std::string& prefix) const {
    std::vector<std::string> names;
    if (!archive_) return names;
    auto* archive = static_cast<zip_t*>(archive_);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        std::string n(name);
        if (n.compare(0, prefix.size(), prefix) == 0) names.push_back(std::move(n));
    }
    return names;
}

}  // namespace eng
