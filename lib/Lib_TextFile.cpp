/*
 * Loads a whole file into a string and cuts text into lines, two independent steps that a caller
 * can chain. Reading reports failure by its return value and leaves the output empty then, so an
 * empty file is told apart by true. Bytes are read unchanged; carriage returns go only when
 * splitting.
 */
#include "lib/Lib_TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace Pelorin {
namespace textfile {

bool read(const std::string& name, std::string& out) {
    out.clear();
    // Read here rather than through getStringFromFile, which cannot tell an
    // empty file from a missing one.
    const std::string path = eng::FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        eng::log("text reader: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // The error flag belongs to the stream, so it must be read before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        eng::log("text reader: cannot read %s", path.c_str());
        out.clear();
        return false;
    }
    return true;
}

std::deque<std::string> splitLines(const std::string& text, bool keepEmpty) {
    std::deque<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            if (keepEmpty || !line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Adds a last line without a line feed; "a\n" gives just "a", even with keepEmpty.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace textfile
}  // namespace Pelorin
