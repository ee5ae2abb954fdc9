// Writes a small zip archive for tests: the given entry names, each holding
// its own name as content.
#pragma once

#include <zip.h>

#include <string>
#include <vector>

namespace fmtest {

inline bool writeZip(const std::string& path, const std::vector<std::string>& names) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& name : names) {
        zip_source_t* src = zip_source_buffer(archive, name.data(), name.size(), 0);
        if (!src || zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

}  // namespace fmtest
