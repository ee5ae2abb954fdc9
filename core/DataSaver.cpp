#include "core/DataSaver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/Engypter.h"
#include "core/JSONConverter.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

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
    std::string text;
    std::ifstream in(path_, std::ios::binary);
    // Remembered apart: the stream is in a failed state once it has read to the end.
    const bool opened = static_cast<bool>(in);
    if (!opened) {
        const int why = errno;
        std::printf("open file error: %s\n", path_.c_str());
        std::fflush(stdout);
        // No file is a first launch; anything else is worth a warning.
        if (why != ENOENT)
            eng::log("%s: cannot be opened (%s), the store starts empty", path_.c_str(), std::strerror(why));
    } else {
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            text += line;
        }
    }
    if (!text.empty()) text = decode(text);
    eng::Dictionary* loaded = JSONConverter::sharedConverter()->dictionaryFrom(text.c_str(), text.size());
    if (!loaded) {
        if (opened) eng::log("%s: unreadable, the store starts empty", path_.c_str());
        loaded = eng::Dictionary::create();
    }
    values_ = loaded;
}

void DataSaver::setInt(const std::string& key, int v) {
    values_->setObject(NumberValue::create(v), key);
}
void DataSaver::setBool(const std::string& key, bool v) {
    values_->setObject(NumberValue::create(v), key);
}
void DataSaver::setFloat(const std::string& key, float v) {
    values_->setObject(NumberValue::create(v), key);
}
void DataSaver::setDouble(const std::string& key, double v) {
    values_->setObject(NumberValue::create(v), key);
}

void DataSaver::setString(const std::string& key, const std::string& v) {
    values_->setObject(eng::String::create(std::string(v.c_str())), key);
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

bool DataSaver::flush() {
    std::string text = JSONConverter::sharedConverter()->strFrom(values_);
    if (!text.empty()) text = encode(text);
    if (!eng::FileUtils::getInstance()->writeStringToFile(text + "\n", path_)) {
        eng::log("%s: write failed, the previous file is kept", kFileName);
        return false;
    }
    return true;
}

std::string DataSaver::encode(const std::string& text) {
    return Engypter::EncryptionAES(text);
}
std::string DataSaver::decode(const std::string& text) {
    return Engypter::DecryptionAES(text);
}
