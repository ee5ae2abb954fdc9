// A fresh data folder (the engine's writable path) for one benchmark run,
// removed at the end, so that no run reads or grows another's saves.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/FileUtils.h"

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
