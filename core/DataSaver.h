// A small key-value store kept enciphered in "VQDefault.txt" in the writable
// path: coins, lives, the life limit and the first-purchase flag. Changes live
// in memory until flush() hands the whole enciphered store to the save writer,
// which puts it on disk off the game thread; inside a frame that happens once,
// at the frame's end. The file loads as engine/StoreFile.h says (a damaged one
// is set aside and its previous generation loaded).
#pragma once

#include <cstddef>
#include <string>

#include "engine/Containers.h"
#include "engine/Object.h"
#include "engine/StoreFile.h"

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
    bool has(const std::string& key) const { return values_->objectForKey(key) != nullptr; }

    // Hands the whole store to the save writer when it changed since the last
    // flush (else tries a failed write again); returns at once. Inside a
    // frame the hand-over waits for the frame's end (or a durable wait before
    // it), so a frame makes one snapshot. The writer replaces the file through
    // a temporary file and a rename; a failed write keeps the old file and is
    // logged there.
    void flush();

    // How the load found the file.
    const eng::StoreFileLoad& loaded() const { return loaded_; }

    std::string encode(const std::string& text);
    std::string decode(const std::string& text);
    const std::string& getSaveFile() const { return path_; }
    void showStrChar(const std::string&) {}

private:
    DataSaver() = default;
    ~DataSaver();
    void init();
    void handOver();

    void changed(const std::string& key, eng::Object* value);

    eng::Ref<eng::Dictionary> values_;
    std::string path_;
    eng::StoreFileLoad loaded_;
    bool dirty_ = true;  // changed since the last hand-over; the first flush always writes
    bool handOverAsked_ = false;
};
