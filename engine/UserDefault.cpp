#include "engine/UserDefault.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SaveWriter.h"

// File layout:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <userDefault>
//       <entry key="curLevel" value="12"/>
//   </userDefault>
// Keys and values live in attributes, so any key (not only valid element
// names) and any value (leading spaces, line breaks) survive a round trip.

namespace eng {

namespace {

const char* kRoot = "userDefault";
const char* kEntry = "entry";

// Attribute text; control characters become character references so that
// the parser hands back exactly what was stored (a bare CR would come back
// as LF).
void appendEscaped(std::string& out, const std::string& s) {
    bool plain = true;
    // Text with nothing to escape is appended in one piece. The unsigned cast matters where char
    // is signed: UTF-8 bytes from 0x80 up would be negative and pass for control characters.
    for (char c : s)
        if (c == '&' || c == '<' || c == '>' || c == '"' || static_cast<unsigned char>(c) < 0x20) {
            plain = false;
            break;
        }
    if (plain) {
        out += s;
        return;
    }
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (u < 0x20) {
                    // The byte is promoted to int, so this writes its decimal number and not the
                    // character; a line feed becomes number 10.
                    out += "&#" + std::to_string(u) + ";";
                } else {
                    out += c;
                }
        }
    }
}

// The entries of a whole file into out; answers "" or why the text is not one
// (then out is as it was). *skipped counts entries that could not be read.
template <class Map>
std::string readEntries(const std::string& text, Map& out, int* skipped) {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLError err = doc.Parse(text.data(), text.size());
    if (err != tinyxml2::XML_SUCCESS) return doc.ErrorStr();
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string(root->Name()) != kRoot) return "unexpected root element";
    for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        if (std::string(e->Name()) != kEntry || !key || !value) {
            ++*skipped;
            continue;
        }
        out[key] = value;
    }
    return "";
}

// The entries of a file whose text breaks off or goes wrong: every complete
// entry from the root's start up to the first thing that is not one.
template <class Map>
int salvageEntries(const std::string& text, Map& out) {
    const std::string root = std::string("<") + kRoot + ">";
    size_t at = text.find(root);
    if (at == std::string::npos) return 0;
    at += root.size();
    int taken = 0;
    while (true) {
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos ||
            text.compare(at, std::strlen(kEntry) + 1, std::string("<") + kEntry) != 0)
            break;
        // Escaped attribute text holds no '>', so the first "/>" ends the entry.
        const size_t end = text.find("/>", at);
        if (end == std::string::npos) break;
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.data() + at, end + 2 - at) != tinyxml2::XML_SUCCESS) break;
        const tinyxml2::XMLElement* e = doc.RootElement();
        const char* key = e ? e->Attribute("key") : nullptr;
        const char* value = e ? e->Attribute("value") : nullptr;
        if (!key || !value) break;
        out[key] = value;
        ++taken;
        at = end + 2;
    }
    return taken;
}

// The whole text must be one number in range: "12" gives 12, while "12px", " 12" and a value too
// large for T are refused. The result does not depend on the locale.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// Like from_chars, to_chars ignores the locale, so the decimal separator is a point for both. With
// 9 digits, 0.1f is written as 0.100000001 and 3.0f as 3.
template <class T>
std::string formatNumber(T v, int precision) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    return std::string(buf, r.ptr);
}

}  // namespace

// Written by the game thread at hand-overs and loads, read by the writer
// thread when it makes the file: the game thread only ever waits for a swap.
// The writer reads its own copy of the entries out of the loaded text, on its
// thread, so that a load costs the game thread one copy of them, not two.
struct UserDefault::FileText {
    std::mutex handedMutex;
    Changes handed;  // handed over, not yet in `entries`
    uint64_t generation = 0;
    std::mutex entriesMutex;
    Values entries;
    uint64_t entriesGeneration = 0;
    // The text the load took its entries from, read into `entries` at the
    // next build; salvaged when only its whole entries were taken.
    std::string loadedText;
    bool salvaged = false;
    size_t lastBytes = 0;  // room the next text is likely to need

    void take(Changes& changes) {
        std::lock_guard<std::mutex> lock(handedMutex);
        if (handed.empty()) {
            handed.swap(changes);
            return;
        }
        for (auto& [key, value] : changes) handed[key] = std::move(value);
        changes.clear();
    }

    void reset(std::string text, bool salvagedText) {
        std::lock_guard<std::mutex> handedLock(handedMutex);
        std::lock_guard<std::mutex> entriesLock(entriesMutex);
        handed.clear();
        entries.clear();
        loadedText = std::move(text);
        salvaged = salvagedText;
        entriesGeneration = ++generation;
    }

    std::string build() {
        Changes in;
        uint64_t gen;
        {
            std::lock_guard<std::mutex> lock(handedMutex);
            in.swap(handed);
            gen = generation;
        }
        std::lock_guard<std::mutex> lock(entriesMutex);
        if (!loadedText.empty()) {
            int skipped = 0;
            if (salvaged)
                salvageEntries(loadedText, entries);
            else
                readEntries(loadedText, entries, &skipped);
            std::string().swap(loadedText);
        }
        // Changes taken before a load that replaced the entries are in them already.
        if (gen == entriesGeneration)
            for (auto& [key, value] : in) {
                if (value)
                    entries[key] = std::move(*value);
                else
                    entries.erase(key);
            }
        std::string xml;
        xml.reserve(lastBytes + 64);
        xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
        xml += kRoot;
        xml += ">\n";
        for (auto& [key, value] : entries) {
            xml += "    <";
            xml += kEntry;
            xml += " key=\"";
            appendEscaped(xml, key);
            xml += "\" value=\"";
            appendEscaped(xml, value);
            xml += "\"/>\n";
        }
        xml += "</";
        xml += kRoot;
        xml += ">\n";
        lastBytes = xml.size();
        return xml;
    }
};

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

std::string UserDefault::filePath() const {
    return FileUtils::getInstance()->getWritablePath() + fileName();
}

void UserDefault::load() {
    if (loaded_) return;
    loaded_ = true;
    // The first flush writes the file, whatever it held.
    dirty_ = true;
    values_.clear();
    changes_.clear();
    const std::string path = filePath();
    std::string loadedText;
    bool salvaged = false;
    auto parse = [&](const std::string& text) -> std::string {
        int skipped = 0;
        std::string why = readEntries(text, values_, &skipped);
        if (!why.empty()) return why;
        if (skipped > 0) log("UserDefault: %s: skipped %d unreadable entries", path.c_str(), skipped);
        loadedText = text;
        return "";
    };
    auto salvage = [&](const std::string& text) {
        const int taken = salvageEntries(text, values_);
        loadedText = text;
        salvaged = true;
        return taken;
    };
    lastLoad_ = loadStoreFile("UserDefault", path, kMaxFileBytes, parse, salvage);
    if (!file_) file_ = std::make_shared<FileText>();
    file_->reset(std::move(loadedText), salvaged);
}

// The stored text, or null when there is none (a null key has none).
const std::string* UserDefault::find(const char* key) {
    if (!key) return nullptr;
    load();
    lookup_.assign(key);
    auto it = values_.find(lookup_);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const char* key, bool def) {
    const std::string* s = find(key);
    // Only these two exact words count. Text such as "1" or "True" gives the default.
    if (s && *s == "true") return true;
    if (s && *s == "false") return false;
    return def;
}

int UserDefault::getIntegerForKey(const char* key, int def) {
    const std::string* s = find(key);
    int v;
    // v has no value until parseNumber succeeds, so the order of the tests matters. A key stored
    // as 2.5 gives the default here, while one stored from 3.0f reads as 3.
    return s && parseNumber(*s, v) ? v : def;
}

float UserDefault::getFloatForKey(const char* key, float def) {
    const std::string* s = find(key);
    float v;
    return s && parseNumber(*s, v) ? v : def;
}

double UserDefault::getDoubleForKey(const char* key, double def) {
    const std::string* s = find(key);
    double v;
    return s && parseNumber(*s, v) ? v : def;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& def) {
    const std::string* s = find(key);
    return s ? *s : def;
}

void UserDefault::setBoolForKey(const char* key, bool v) {
    // The typed setters all go through setStringForKey, which holds the null check, the load and
    // the dirty mark in one place.
    setStringForKey(key, v ? "true" : "false");
}
void UserDefault::setIntegerForKey(const char* key, int v) {
    setStringForKey(key, std::to_string(v));
}
// 9 and 17 significant digits are enough for a float and a double to read
// back bit for bit.
void UserDefault::setFloatForKey(const char* key, float v) {
    setStringForKey(key, formatNumber(v, 9));
}
void UserDefault::setDoubleForKey(const char* key, double v) {
    setStringForKey(key, formatNumber(v, 17));
}

void UserDefault::setStringForKey(const char* key, const std::string& v) {
    if (!key) return;
    load();
    auto [it, added] = values_.try_emplace(key, v);
    if (!added) {
        if (it->second == v) return;
        it->second = v;
    }
    changes_[it->first] = v;
    dirty_ = true;
}

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    load();
    lookup_.assign(key);
    auto it = values_.find(lookup_);
    if (it == values_.end()) return;
    changes_[it->first] = std::nullopt;
    values_.erase(it);
    dirty_ = true;
}

bool UserDefault::hasKey(const char* key) {
    return find(key) != nullptr;
}

UserDefault::~UserDefault() {
    // The pending callback refers to this object, so it has to run before the members are gone.
    if (handOverAsked_) SaveWriter::instance().handOverWaiting();
}

void UserDefault::flush() {
    load();
    if (!dirty_) {
        SaveWriter::instance().retryFailed();
        return;
    }
    if (handOverAsked_) return;
    handOverAsked_ = true;
    SaveWriter::instance().handOverSoon(this, [this] { handOver(); });
}

void UserDefault::handOver() {
    handOverAsked_ = false;
    if (!dirty_) return;
    dirty_ = false;
    file_->take(changes_);
    SaveWriter::instance().write(filePath(), [file = file_] { return file->build(); });
}

void UserDefault::reload() {
    // What a flush asked for is written before the values go.
    if (handOverAsked_) SaveWriter::instance().handOverWaiting();
    values_.clear();
    changes_.clear();
    loaded_ = false;
}

}  // namespace eng
