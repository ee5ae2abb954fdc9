// The user-default key-value store, kept in a file in the writable path.
// Reads and writes work on the values in memory; flush() hands a snapshot of
// them to the save writer, which puts it on disk through a temporary file and
// a rename without holding up the game thread. Inside a frame the snapshot is
// made once, at the frame's end, however many flushes the frame asked for. A damaged file, or one over
// kMaxFileBytes, loads as empty with one log line.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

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

    // Hands the values to the save writer when they changed since the last
    // flush (else tries a failed write again); returns at once. Inside a
    // frame the hand-over happens at the frame's end or at a durable wait
    // before it, and holds every change made until then. A failed
    // write keeps the previous file and is logged by the writer.
    void flush();

    // Forgets the loaded values; the next access reads the file again, once
    // everything handed over is on disk. Tests use it to prove persistence.
    void reload();
    std::string filePath() const;

private:
    // Found by the caller's text, without a string made for each lookup.
    std::map<std::string, std::string, std::less<>> values_;
    bool loaded_ = false;
    bool dirty_ = false;          // changed since the last hand-over
    bool handOverAsked_ = false;  // a flush waits for the frame's end
    size_t lastFileBytes_ = 0;    // room the next snapshot is likely to need
    void ensureLoaded();
    void handOver();
    const std::string* find(const char* key);
};

}  // namespace eng
