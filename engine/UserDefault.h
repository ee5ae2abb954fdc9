// The user-default key-value store, kept in a file in the writable path.
// Reads and writes work on the values in memory; flush() hands what changed
// to the save writer, which keeps its own copy of the entries and makes the
// file's text from it on its thread, so a flush costs the game thread the
// changes, not the store. Inside a frame the hand-over happens once, at the
// frame's end, however many flushes the frame asked for. The file loads as
// StoreFile.h says: a damaged one (or one over kMaxFileBytes) is set aside
// and its previous generation loaded; with neither, the complete entries
// before the damage are kept.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/StoreFile.h"

namespace eng {

class UserDefault {
public:
    static UserDefault* getInstance();
    ~UserDefault();
    static const char* fileName() { return "UserDefault.xml"; }
    static constexpr size_t kMaxFileBytes = 4u << 20;

    bool getBoolForKey(const char* key, bool def = false);
    int getIntegerForKey(const char* key, int def = 0);
    float getFloatForKey(const char* key, float def = 0.f);
    double getDoubleForKey(const char* key, double def = 0.0);
    std::string getStringForKey(const char* key, const std::string& def = "");

    void setBoolForKey(const char* key, bool v);
    void setIntegerForKey(const char* key, int v);
    void setFloatForKey(const char* key, float v);
    void setDoubleForKey(const char* key, double v);
    void setStringForKey(const char* key, const std::string& v);
    void deleteValueForKey(const char* key);
    bool hasKey(const char* key);

    // Hands the changes to the save writer when there are any since the
    // last flush (else tries a failed write again); returns at once. Inside
    // a frame the hand-over happens at the frame's end or at a durable wait
    // before it, and holds every change made until then. A failed write
    // keeps the previous file and is logged by the writer.
    void flush();

    // Reads the file now, unless it is loaded already; the launch calls it,
    // so that no frame has to.
    void load();
    // How the last load found the file.
    const StoreFileLoad& lastLoad() const { return lastLoad_; }
    // Forgets the loaded values; the next access reads the file again, once
    // everything handed over is on disk. Tests use it to prove persistence.
    void reload();
    std::string filePath() const;

private:
    // In key order, as the file keeps them.
    using Values = std::map<std::string, std::string, std::less<>>;
    // The new text of each key changed since the last hand-over; none when deleted.
    using Changes = std::map<std::string, std::optional<std::string>, std::less<>>;
    // The writer thread's copy of the entries, and the changes handed to it.
    struct FileText;

    // The game's reads, a lookup each (a map with a level's state for each
    // of 1,200 levels reads them all to draw its buttons).
    std::unordered_map<std::string, std::string> values_;
    std::string lookup_;  // the key being looked up: no string is made for each
    Changes changes_;
    std::shared_ptr<FileText> file_;
    StoreFileLoad lastLoad_;
    bool loaded_ = false;
    bool dirty_ = false;          // something to hand over
    bool handOverAsked_ = false;  // a flush waits for the frame's end
    void handOver();
    const std::string* find(const char* key);
};

}  // namespace eng
