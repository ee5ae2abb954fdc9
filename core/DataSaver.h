// A small key-value store kept enciphered in "VQDefault.txt" in the writable
// path: coins, lives, the life limit and the first-purchase flag. Changes live
// in memory until flush() hands the whole enciphered store to the save writer,
// which puts it on disk off the game thread.
#pragma once

#include <cstddef>
#include <string>

#include "engine/Containers.h"
#include "engine/Object.h"

class DataSaver {
public:
    static constexpr const char* kFileName = "VQDefault.txt";
    // A larger file is not read: the store starts empty.
    static constexpr size_t kMaxFileBytes = 4u << 20;

    static DataSaver* getInstance();
    // Drops the singleton so that the next getInstance() loads the file
    // again; tests use it between cases.
    static void purgeInstance();

    void setInt(const std::string& key, int v);
    void setBool(const std::string& key, bool v);
    void setFloat(const std::string& key, float v);
    void setDouble(const std::string& key, double v);
    void setString(const std::string& key, const std::string& v);

    // A value of another kind than asked for answers the default.
    int getInt(const std::string& key, int def);
    bool getBool(const std::string& key, bool def);
    float getFloat(const std::string& key, float def);
    double getDouble(const std::string& key, double def);
    std::string getString(const std::string& key, const std::string& def);

    // Hands the whole store to the save writer when it changed since the last
    // flush (else tries a failed write again); returns at once. The writer
    // replaces the file through a temporary file and a rename; a failed write
    // keeps the old file and is logged there.
    void flush();

    std::string encode(const std::string& text);
    std::string decode(const std::string& text);
    const std::string& getSaveFile() const { return path_; }
    void showStrChar(const std::string&) {}

private:
    DataSaver() = default;
    void init();

    void changed(const std::string& key, eng::Object* value);

    eng::Ref<eng::Dictionary> values_;
    std::string path_;
    bool dirty_ = true;  // changed since the last hand-over; the first flush always writes
};
