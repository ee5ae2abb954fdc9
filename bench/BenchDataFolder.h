// A fresh data folder (the engine's writable path) for one benchmark run,
// removed at the end, once the save writer has put down everything handed to
// it, so that no run reads or grows another's saves and no write lands in a
// folder being removed.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/SaveWriter.h"

namespace benchdata {

class DataFolder {
public:
    DataFolder() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string dir = (base / "fmbench-XXXXXX").string();
        if (mkdtemp(&dir[0])) path_ = dir;
        eng::FileUtils::getInstance()->setWritablePath(path_);
    }
    ~DataFolder() {
        // Waits, and forgets failed writes, which would be tried again there.
        eng::SaveWriter::instance().reset();
        eng::FileUtils::getInstance()->setWritablePath("");
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace benchdata
