/*
 * Turns XML property lists, and JSON where the caller allows it, into Value trees. parseFile()
 * resolves and reads a named file, picks the parser and logs the reason when parsing fails;
 * parsePlist() itself logs nothing and only hands the reason back. convert() does the work element
 * by element, calling itself for the contents of dictionaries and arrays, and a failure at any
 * depth ends the whole parse. The two typed getters build on readPlist() and check what kind of
 * root came back.
 */
#include "engine/Plist.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {

// convert() uses one stack frame for each level, so this bounds the stack a deeply nested file can
// take. The root is level 0 and level 200 is still accepted.
constexpr int kMaxDepth = 200;

const char* textOf(const tinyxml2::XMLElement* e) {
    const char* t = e->GetText();
    // GetText() answers null for an element such as an empty string; the empty text keeps null
    // away from std::string, strcmp and strtoll.
    return t ? t : "";
}

// Writes out only on success; on failure it returns false with the reason in error, and the partly
// built containers are dropped.
bool convert(const tinyxml2::XMLElement* e, Value& out, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "nested too deeply";
        return false;
    }
    const char* tag = e->Name();
    if (std::strcmp(tag, "dict") == 0) {
        ValueMap map;
        // Keys and values are siblings, so each round takes two elements. Only elements are
        // visited; loose text and XML comments between them are skipped.
        for (auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) {
                error = std::string("<") + k->Name() + "> where a <key> belongs (line " +
                        std::to_string(k->GetLineNum()) + ")";
                return false;
            }
            auto* v = k->NextSiblingElement();
            if (!v) {
                error = std::string("key \"") + textOf(k) + "\" has no value";
                return false;
            }
            Value item;
            if (!convert(v, item, depth + 1, error)) return false;
            // When a key occurs twice, the later value replaces the earlier one.
            map[textOf(k)] = std::move(item);
            // Stands on the value, so that the loop's own step goes on to the next key; without
            // this the value would be taken for a key.
            k = v;
        }
        out = Value(std::move(map));
    } else if (std::strcmp(tag, "array") == 0) {
        ValueVector vec;
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            Value item;
            if (!convert(c, item, depth + 1, error)) return false;
            vec.push_back(std::move(item));
        }
        out = Value(std::move(vec));
    } else if (std::strcmp(tag, "string") == 0 || std::strcmp(tag, "date") == 0 ||
               std::strcmp(tag, "data") == 0) {
        out = Value(std::string(textOf(e)));
    } else if (std::strcmp(tag, "integer") == 0) {
        // Text that does not start with a number gives 0, and a number out of range gives the
        // nearest long long limit.
        out = Value(std::strtoll(textOf(e), nullptr, 10));
    } else if (std::strcmp(tag, "real") == 0) {
        out = Value(std::strtod(textOf(e), nullptr));
    } else if (std::strcmp(tag, "true") == 0) {
        out = Value(true);
    } else if (std::strcmp(tag, "false") == 0) {
        out = Value(false);
    } else {
        error = std::string("unknown element <") + tag + "> (line " + std::to_string(e->GetLineNum()) + ")";
        return false;
    }
    return true;
}

}  // namespace

Value parsePlist(const std::string& xml, std::string* error) {
    std::string why;
    Value out;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        why = doc.ErrorStr() ? doc.ErrorStr() : "not XML";
    } else {
        const tinyxml2::XMLElement* root = doc.RootElement();
        // The plist wrapper is optional: a bare dict or array as the document's root is converted
        // too.
        if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
        if (!root)
            why = "no value in the file";
        else if (!convert(root, out, 0, why))
            out = Value();
    }
    // Also written on success, as an empty string, which is how parseFile() tells the two apart.
    if (error) *error = why;
    return out;
}

namespace {

// JSON only when allowed and the text opens like JSON.
Value parseFile(const std::string& name, bool allowJson) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) return Value();  // FileUtils has logged the miss
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    size_t first = text.find_first_not_of(" \t\r\n");
    // Looks at the first character that is not white space, so text opening with two spaces and a
    // bracket is JSON. Blank text goes to the XML parser, which reports it.
    bool json = allowJson && first != std::string::npos && (text[first] == '{' || text[first] == '[');
    std::string error;
    Value v = json ? parseJson(text, &error) : parsePlist(text, &error);
    if (!error.empty()) log("%s: %s is broken: %s", json ? "JSON" : "Plist", name.c_str(), error.c_str());
    return v;
}

}  // namespace

Value readPlist(const std::string& name) {
    // JSON is not tried here, so text that opens with a brace is reported as a broken property
    // list.
    return parseFile(name, false);
}

Value readDataFile(const std::string& name) {
    return parseFile(name, true);
}

ValueMap getValueMapFromFile(const std::string& name) {
    Value v = readPlist(name);
    if (v.getType() == Value::Type::Map) return std::move(v.asValueMap());
    // Null means that the cause has already been logged; only a readable root of the wrong kind,
    // such as an array, adds a line here.
    if (!v.isNull()) log("Plist: %s does not hold a dictionary", name.c_str());
    return ValueMap();
}

ValueVector getValueVectorFromFile(const std::string& name) {
    Value v = readPlist(name);
    if (v.getType() == Value::Type::Vector) return std::move(v.asValueVector());
    // Silent on null for the same reason as in getValueMapFromFile().
    if (!v.isNull()) log("Plist: %s does not hold an array", name.c_str());
    return ValueVector();
}

}  // namespace eng
