// The user-default key-value store, kept in a file in the writable path.
// Values are written to disk by flush() through a temporary file and a
// rename; a damaged file loads as empty with one log line.
#pragma once

#include <map>
#include <string>

namespace eng {

class UserDefault {
public:
    static UserDefault* getInstance();
    static const char* fileName() { return "UserDefault.xml"; }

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

    // False when the write failed (the previous file is then kept).
    bool flush();

    // Forgets the loaded values; the next access reads the file again.
    // Tests use it to prove persistence across a reload.
    void reload();
    std::string filePath() const;

private:
    std::map<std::string, std::string> values_;
    bool loaded_ = false;
    void ensureLoaded();
    const std::string* find(const char* key);
};

}  // namespace eng
