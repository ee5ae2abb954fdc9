// Files on disk: search paths over asset roots, whole-file reads and the
// writable path.
//
// A relative name is looked up as root/searchPath/name for every asset root
// and search path (in order), then as root/name; an absolute name is taken
// as it is. Missing files answer "" or empty data with one log line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Folders that hold the assets (the app's "assets/"); the host and tests set them.
    void setAssetRoots(const std::vector<std::string>& roots);
    const std::vector<std::string>& getAssetRoots() const { return roots_; }
    void addAssetRoot(const std::string& root);

    // Replaces the list; order is kept.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void addSearchPath(const std::string& path, bool front = false);

    // Full path of an existing file, or "" when none is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    // As above, but a file longer than maxBytes is not read: the answer is
    // empty and *tooBig set (the caller logs it with its own safe default).
    std::vector<uint8_t> getDataFromFile(const std::string& name, size_t maxBytes, bool* tooBig) const;
    // Writes through a temporary file in the same folder and a rename, so a
    // crash or a full disk never leaves a half-written file. False on failure
    // (the old file is then untouched).
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    // The same without the log line: on failure *error says what failed.
    bool writeStringToFile(const std::string& data, const std::string& fullPath, std::string* error) const;
    // What a write does with the file it replaces.
    struct Generations {
        // Keep it as previousOf(fullPath), linked just before the rename (see
        // keepAsPrevious); a link that cannot be made does not fail the write.
        bool keepPrevious = false;
        std::string linkError;  // why the link could not be made
    };
    bool writeStringToFile(const std::string& data, const std::string& fullPath, std::string* error,
                           Generations* generations) const;
    // Removes the temporary files that writes of fullPath leave when the
    // process is killed between creating and renaming one; answers how many.
    // Only call it while nothing writes that file.
    int removeTemporaryFilesOf(const std::string& fullPath) const;

    // A store file's previous generation: the file its last write replaced.
    static std::string previousOf(const std::string& fullPath) { return fullPath + ".previous"; }
    // Makes the file now at fullPath its previous generation too (a hard
    // link: no data is written), in place of the old one; nothing when there
    // is no file. False, with *error, when the link cannot be made.
    bool keepAsPrevious(const std::string& fullPath, std::string* error) const;
    // Moves a file (or folder) that does not load out of the way, to
    // "<name>.damaged-<stamp>" beside it, keeping at most kDamagedCopies such
    // files of that name (the oldest go). *movedTo is the new name, or ""
    // when nothing was there. False, with *error, when it cannot be moved.
    static constexpr size_t kDamagedCopies = 3;
    bool setAside(const std::string& fullPath, const std::string& stamp, std::string* movedTo,
                  std::string* error) const;
    bool removeFile(const std::string& fullPath) const;
    bool createDirectory(const std::string& path) const;

    // Ends with '/'. Created on demand, without a word when that fails (the
    // save writer says it once, when a write there fails).
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Every full path looked up and found missing, for tests.
    const std::vector<std::string>& missingLookups() const { return missing_; }
    // Lookups of relative names are cached; call this after files appear or
    // go by other means than this class.
    void purgeCachedEntries();

private:
    std::vector<std::string> roots_;
    std::vector<std::string> searchPaths_;
    std::string writable_;
    mutable std::vector<std::string> missing_;
};

}  // namespace eng
