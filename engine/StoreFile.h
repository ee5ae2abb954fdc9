// Loading a store's file (the settings, the encrypted store) so that damage
// from outside never costs more than the damaged file itself.
//
// The file is read as it is; when it does not load (missing, empty, a folder
// in its place, over the size cap, unreadable, or refused by the store's
// parser) its previous generation is read instead, with one log line. Only
// when neither loads does the store start fresh, also with one line, unless
// nothing at all was there (a first launch). Whatever did not load is set
// aside by the save writer before its first write replaces it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace eng {

struct StoreFileLoad {
    enum class From { File, Previous, Nothing };
    From from = From::Nothing;
    // Neither the file nor its previous generation is there.
    bool nothingOnDisk = true;
    // The file itself could be opened for reading.
    bool fileOpened = false;
    // Entries the store took from a damaged file when nothing else loaded.
    int salvaged = 0;
};

// Takes the bytes into the store: answers "" when they load, else why not
// (the store then holds nothing of them).
using StoreParse = std::function<std::string(const std::string& bytes)>;
// Takes what is still whole out of a damaged file; answers how many entries.
using StoreSalvage = std::function<int(const std::string& bytes)>;

// `store` names the store in the log lines. Waits until everything handed
// over is on disk and removes the temporary files a killed write left first.
StoreFileLoad loadStoreFile(const char* store, const std::string& fullPath, size_t maxBytes,
                            const StoreParse& parse, const StoreSalvage& salvage = nullptr);

// "20261227T101500Z": the UTC time of ms since 1970, worked out without time_t.
std::string utcStamp(int64_t ms);

}  // namespace eng
