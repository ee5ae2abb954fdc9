/*
 * Keeps settings as text in memory and saves them all as one XML file. The first access loads the
 * file; getters parse the stored text or return the default, and setters change the map and mark
 * it dirty. A flush only asks SaveWriter for a handover. The file text is built from the map when
 * that handover runs, so several flushes before it share one write that includes later changes. A
 * reload and the destructor first carry out a pending handover.
 */
#include "engine/UserDefault.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <charconv>
#include <cstdint>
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

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

std::string UserDefault::filePath() const {
    return FileUtils::getInstance()->getWritablePath() + fileName();
}

void UserDefault::ensureLoaded() {
    if (loaded_) return;
    // Set before the work, so that each early return below counts as loaded and the file is not
    // read again on the next access.
    loaded_ = true;
    // The first flush writes the file, whatever it held.
    dirty_ = true;
    values_.clear();
    std::string path = filePath();
    SaveWriter& writer = SaveWriter::instance();
    // Must precede the read: after a reload, the write just handed over may still be under way,
    // and reading early could bring back older values.
    writer.waitUntilDurable("settings load");
    writer.removeStaleTemporaryFiles(path);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return;  // first launch: nothing stored yet

    bool tooBig = false;
    // The size limit keeps a huge file out of memory; tooBig tells that case apart from an empty
    // result.
    std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(path, kMaxFileBytes, &tooBig);
    if (tooBig) {
        log("UserDefault: %s is over %zu MB; starting with no stored values", path.c_str(),
            kMaxFileBytes >> 20);
        return;
    }
    std::string text(data.begin(), data.end());
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLError err = doc.Parse(text.data(), text.size());
    const tinyxml2::XMLElement* root = err == tinyxml2::XML_SUCCESS ? doc.RootElement() : nullptr;
    // The null test comes first because Name is read from root. Making a std::string compares the
    // text; two char pointers would compare addresses.
    if (!root || std::string(root->Name()) != kRoot) {
        // Kept on disk as it is until the next flush replaces it.
        log("UserDefault: %s is damaged (%s); starting with no stored values", path.c_str(),
            err != tinyxml2::XML_SUCCESS ? doc.ErrorStr() : "unexpected root element");
        return;
    }
    int skipped = 0;
    for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        // An entry that does not fit is counted and passed over, so it costs only itself and the
        // others still load.
        if (std::string(e->Name()) != kEntry || !key || !value) {
            ++skipped;
            continue;
        }
        // When a key appears twice, the later entry wins.
        values_[key] = value;
    }
    if (skipped > 0) log("UserDefault: %s: skipped %d unreadable entries", path.c_str(), skipped);
}

// The stored text, or null when there is none (a null key has none).
const std::string* UserDefault::find(const char* key) {
    if (!key) return nullptr;
    ensureLoaded();
    auto it = values_.find(std::string_view(key));
    // Points into the map, so it holds only until the entry is erased or the map cleared; the
    // getters use it at once.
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
    ensureLoaded();
    // Inserts or finds in one search and leaves an existing value alone, so it can be compared
    // below.
    auto [it, added] = values_.try_emplace(key, v);
    if (!added) {
        // Storing an equal value does not mark the map dirty, so it causes no write of its own.
        if (it->second == v) return;
        it->second = v;
    }
    dirty_ = true;
}

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    ensureLoaded();
    if (values_.erase(key) > 0) dirty_ = true;
}

bool UserDefault::hasKey(const char* key) {
    return find(key) != nullptr;
}

UserDefault::~UserDefault() {
    // The pending callback refers to this object, so it has to run before the members are gone.
    if (handOverAsked_) SaveWriter::instance().handOverWaiting();
}

void UserDefault::flush() {
    // Loading sets dirty_, so the first flush after a load always gets past the test below.
    ensureLoaded();
    if (!dirty_) {
        SaveWriter::instance().retryFailed();
        return;
    }
    // The handover already asked for will take the map as it stands then, so a second request
    // would add nothing.
    if (handOverAsked_) return;
    handOverAsked_ = true;
    SaveWriter::instance().handOverSoon(this, [this] { handOver(); });
}

void UserDefault::handOver() {
    // Cleared first, so that a flush after this point can ask for a new handover.
    handOverAsked_ = false;
    if (!dirty_) return;
    // Cleared as the text is built; a later change sets it again and is left for the next flush.
    dirty_ = false;
    std::string xml;
    // The last file size plus some slack, so a file that grew little is built without
    // reallocating.
    xml.reserve(lastFileBytes_ + 64);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    xml += kRoot;
    xml += ">\n";
    for (auto& [key, value] : values_) {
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
    // Has to be read before the move below, which leaves the string with unspecified contents.
    lastFileBytes_ = xml.size();
    SaveWriter::instance().write(filePath(), std::move(xml));
}

void UserDefault::reload() {
    // What a flush asked for is written before the values go.
    if (handOverAsked_) SaveWriter::instance().handOverWaiting();
    values_.clear();
    // The next access reads the file again. Changes made without a flush are dropped with the map.
    loaded_ = false;
}

}  // namespace eng
