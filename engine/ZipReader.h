// Read-only access to a zip archive, such as the app's package file, whose
// assets sit under "assets/".
#pragma once

#include <string>
#include <vector>

namespace eng {

class ZipReader {
public:
    // The app's package file; the host sets it ("" when there is none).
    static void setPackagePath(const std::string& path);
    static const std::string& getPackagePath();

    ZipReader() = default;
    ~ZipReader() { close(); }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False (logged) when the file is missing or not a zip archive.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return archive_ != nullptr; }

    // Entry names in archive order, only those that begin with prefix.
    std::vector<std::string> entryNames(const std::string& prefix = "") const;

private:
    void* archive_ = nullptr;  // zip_t
};

}  // namespace eng
