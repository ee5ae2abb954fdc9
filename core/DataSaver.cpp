#include "core/DataSaver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/Engypter.h"
#include "core/JSONConverter.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SaveWriter.h"

namespace {
DataSaver* g_saver = nullptr;
}

DataSaver* DataSaver::getInstance() {
    if (!g_saver) {
        g_saver = new DataSaver();
        g_saver->init();
    }
    return g_saver;
}

void DataSaver::purgeInstance() {
    delete g_saver;
    g_saver = nullptr;
}

void DataSaver::init() {
    path_ = eng::FileUtils::getInstance()->getWritablePath() + kFileName;
    eng::SaveWriter& writer = eng::SaveWriter::instance();
    writer.waitUntilDurable("store load");
    writer.removeStaleTemporaryFiles(path_);
    std::string text;
    std::ifstream in(path_, std::ios::binary);
    // Remembered apart: the stream is in a failed state once it has read to the end.
    const bool opened = static_cast<bool>(in);
    std::error_code ec;
    const auto size = opened ? std::filesystem::file_size(path_, ec) : 0;
    // Said once: a file refused for its size is not also called unreadable.
    bool said = false;
    if (!opened) {
        const int why = errno;
        std::printf("open file error: %s\n", path_.c_str());
        std::fflush(stdout);
        // No file is a first launch; anything else is worth a warning.
        if (why != ENOENT)
            eng::log("%s: cannot be opened (%s), the store starts empty", path_.c_str(), std::strerror(why));
    } else if (!ec && size > kMaxFileBytes) {
        eng::log("%s is over %zu MB; the store starts empty", path_.c_str(), kMaxFileBytes >> 20);
        said = true;
    } else {
        // Lines joined without their breaks; reading stops past the cap, should the file grow meanwhile.
        std::string line;
        while (text.size() <= kMaxFileBytes && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            text += line;
        }
        if (text.size() > kMaxFileBytes) {
            eng::log("%s is over %zu MB; the store starts empty", path_.c_str(), kMaxFileBytes >> 20);
            said = true;
            text.clear();
        }
    }
    if (!text.empty()) text = decode(text);
    eng::Dictionary* loaded = JSONConverter::sharedConverter()->dictionaryFrom(text.c_str(), text.size());
    if (!loaded) {
        if (opened && !said) eng::log("%s: unreadable, the store starts empty", path_.c_str());
        loaded = eng::Dictionary::create();
    }
    values_ = loaded;
}

void DataSaver::setInt(const std::string& key, int v) {
    changed(key, NumberValue::create(v));
}
void DataSaver::setBool(const std::string& key, bool v) {
    changed(key, NumberValue::create(v));
}
void DataSaver::setFloat(const std::string& key, float v) {
    changed(key, NumberValue::create(v));
}
void DataSaver::setDouble(const std::string& key, double v) {
    changed(key, NumberValue::create(v));
}

void DataSaver::setString(const std::string& key, const std::string& v) {
    changed(key, eng::String::create(std::string(v.c_str())));
}

// Stored, and the store marked changed unless the value is the one it holds.
void DataSaver::changed(const std::string& key, eng::Object* value) {
    eng::Object* old = values_->objectForKey(key);
    auto* oldNumber = dynamic_cast<NumberValue*>(old);
    auto* newNumber = dynamic_cast<NumberValue*>(value);
    auto* oldString = dynamic_cast<eng::String*>(old);
    auto* newString = dynamic_cast<eng::String*>(value);
    const bool same = (oldNumber && newNumber && oldNumber->intValue() == newNumber->intValue() &&
                       oldNumber->doubleValue() == newNumber->doubleValue()) ||
                      (oldString && newString && oldString->getString() == newString->getString());
    if (same) return;
    values_->setObject(value, key);
    dirty_ = true;
}

int DataSaver::getInt(const std::string& key, int def) {
    auto* n = values_->get<NumberValue>(key);
    return n ? n->intValue() : def;
}

bool DataSaver::getBool(const std::string& key, bool def) {
    auto* n = values_->get<NumberValue>(key);
    return n ? n->intValue() != 0 : def;
}

float DataSaver::getFloat(const std::string& key, float def) {
    auto* n = values_->get<NumberValue>(key);
    return n ? static_cast<float>(n->doubleValue()) : def;
}

double DataSaver::getDouble(const std::string& key, double def) {
    auto* n = values_->get<NumberValue>(key);
    return n ? n->doubleValue() : def;
}

std::string DataSaver::getString(const std::string& key, const std::string& def) {
    auto* s = values_->get<eng::String>(key);
    return s ? s->getString() : def;
}

void DataSaver::flush() {
    if (!dirty_) {
        eng::SaveWriter::instance().retryFailed();
        return;
    }
    dirty_ = false;
    std::string text = JSONConverter::sharedConverter()->strFrom(values_);
    if (!text.empty()) text = encode(text);
    text += '\n';
    eng::SaveWriter::instance().write(path_, std::move(text));
}

std::string DataSaver::encode(const std::string& text) {
    return Engypter::EncryptionAES(text);
}
std::string DataSaver::decode(const std::string& text) {
    return Engypter::DecryptionAES(text);
}
