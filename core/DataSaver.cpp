/*
 * Keeps one dictionary of values in memory as the source for reads and the target for writes; the
 * file is read once, in init(). Setters wrap their argument in an object and pass through
 * changed(), which alone raises dirty_. flush() turns that mark into one request to the save
 * writer, and handOver() later takes the snapshot. Saving runs dictionary, JSON, cipher text,
 * newline; loading undoes those steps in reverse.
 */
#include "core/DataSaver.h"

#include <cstdio>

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

DataSaver::~DataSaver() {
    // A hand-over that waits for the frame's end must not outlive the store.
    if (handOverAsked_) eng::SaveWriter::instance().handOverWaiting();
}

void DataSaver::init() {
    path_ = eng::FileUtils::getInstance()->getWritablePath() + kFileName;
    // The empty dictionary comes before the load, so getters and setters have something to work on
    // when no file is found or parse refuses the bytes.
    values_ = eng::Dictionary::create();
    // Answers an empty string on success, otherwise the reason for the refusal. values_ is
    // replaced only once the whole text has become a dictionary, so refused bytes leave it
    // untouched.
    auto parse = [this](const std::string& bytes) -> std::string {
        // Lines joined without their breaks.
        std::string text;
        text.reserve(bytes.size());
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find('\n', at);
            if (end == std::string::npos) end = bytes.size();
            size_t len = end - at;
            // Drops the carriage return of a CRLF break too: "ab\r\ncd\n" is joined to "abcd"
            // before it is deciphered.
            if (len > 0 && bytes[at + len - 1] == '\r') --len;
            text.append(bytes, at, len);
            at = end + 1;
        }
        if (!text.empty()) text = decode(text);
        eng::Dictionary* loaded = JSONConverter::sharedConverter()->dictionaryFrom(text.c_str(), text.size());
        if (!loaded) return "it does not decipher to a store";
        values_ = loaded;
        return "";
    };
    loaded_ = eng::loadStoreFile("DataSaver", path_, kMaxFileBytes, parse);
    if (!loaded_.fileOpened) {
        std::printf("open file error: %s\n", path_.c_str());
        std::fflush(stdout);
    }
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
    // Going through c_str() cuts the text at its first NUL character, so "a\0b" is stored as "a".
    changed(key, eng::String::create(std::string(v.c_str())));
}

// Stored, and the store marked changed unless the value is the one it holds.
void DataSaver::changed(const std::string& key, eng::Object* value) {
    eng::Object* old = values_->objectForKey(key);
    auto* oldNumber = dynamic_cast<NumberValue*>(old);
    auto* newNumber = dynamic_cast<NumberValue*>(value);
    auto* oldString = dynamic_cast<eng::String*>(old);
    auto* newString = dynamic_cast<eng::String*>(value);
    // Numbers must agree both as int and as double, so 1.5 replacing 1.25 still counts as a
    // change. A new key, or a number replaced by a string, matches neither branch and is stored.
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
    if (handOverAsked_) return;
    // Set before the call because the callback clears it: if the writer ran handOver() at once,
    // setting it afterwards would leave it true and block later flushes. While it is set, further
    // flushes add nothing, yet their changes are still saved, since the snapshot is taken in
    // handOver().
    handOverAsked_ = true;
    eng::SaveWriter::instance().handOverSoon(this, [this] { handOver(); });
}

void DataSaver::handOver() {
    handOverAsked_ = false;
    if (!dirty_) return;
    // Cleared as the snapshot is taken, so a later setter marks the store again and the next
    // flush() asks for a new hand-over.
    dirty_ = false;
    std::string text = JSONConverter::sharedConverter()->strFrom(values_);
    if (!text.empty()) text = encode(text);
    // The line joining in init() removes this newline again before deciphering.
    text += '\n';
    eng::SaveWriter::instance().write(path_, std::move(text));
}

std::string DataSaver::encode(const std::string& text) {
    return Engypter::EncryptionAES(text);
}
std::string DataSaver::decode(const std::string& text) {
    return Engypter::DecryptionAES(text);
}
