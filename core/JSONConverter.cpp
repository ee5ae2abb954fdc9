/*
 * Converts both ways by mutual recursion. getJsonObj() turns one node into an object and hands
 * containers to convertJsonToDictionary() or convertJsonToArray(), which call it again for each
 * child; getObjJson() and its two helpers mirror this for writing. The text functions wrap the
 * recursion: they parse or print a whole cJSON tree and free it before they return.
 */
#include "core/JSONConverter.h"

#include <cjson/cJSON.h>

#include <vector>

#include "engine/FileUtils.h"
#include "engine/Types.h"

NumberValue* NumberValue::create(double v) {
    return eng::createObject<NumberValue>(v);
}

int NumberValue::toInt(double v) {
    return eng::truncToInt(v);
}

void NumberValue::setValue(double v) {
    // Both fields change together and may differ: 3e9 is kept as 3000000000 in the double and as
    // 2147483647 in the int.
    doubleValue_ = v;
    intValue_ = toInt(v);
}

NullValue* NullValue::create() {
    return eng::createObject<NullValue>();
}

JSONConverter* JSONConverter::sharedConverter() {
    static JSONConverter converter;
    return &converter;
}

eng::Dictionary* JSONConverter::dictionaryFrom(const char* text) {
    if (!text) return nullptr;
    return dictionaryFrom(text, std::char_traits<char>::length(text));
}

eng::Dictionary* JSONConverter::dictionaryFrom(const char* text, size_t length) {
    if (!text) return nullptr;
    // The parser wants the terminating zero inside the buffer to reject trailing garbage.
    std::string buf(text, length);
    // The length counts the zero that std::string keeps after its characters. The final 1 demands
    // that the parse ends at that zero, so an object followed by other text is refused.
    cJSON* root = cJSON_ParseWithLengthOpts(buf.c_str(), buf.size() + 1, nullptr, 1);
    if (!root) return nullptr;
    eng::Dictionary* dict = nullptr;
    // Valid JSON with an array or a plain value on top leaves dict null, and the tree is still
    // deleted below.
    if (cJSON_IsObject(root)) {
        dict = eng::Dictionary::create();
        convertJsonToDictionary(root, dict);
    }
    cJSON_Delete(root);
    return dict;
}

std::string JSONConverter::strFrom(eng::Dictionary* dictionary) {
    cJSON* root = cJSON_CreateObject();
    if (!root) return std::string();
    if (dictionary) convertDictionaryToJson(dictionary, root);
    char* printed = cJSON_Print(root);
    // The printed text is a buffer of its own, so the tree can go before the result is checked.
    cJSON_Delete(root);
    if (!printed) return std::string();
    std::string out(printed);
    // cJSON allocated the buffer, so it goes back through cJSON_free, after the copy is made.
    cJSON_free(printed);
    return out;
}

eng::Dictionary* JSONConverter::dictionaryFromFile(const char* path) {
    if (!path) return nullptr;
    std::vector<uint8_t> data = eng::FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) return nullptr;
    return dictionaryFrom(reinterpret_cast<const char*>(data.data()), data.size());
}

eng::Object* JSONConverter::getJsonObj(const cJSON* node) {
    if (!node) return nullptr;
    if (cJSON_IsObject(node)) {
        auto* d = eng::Dictionary::create();
        convertJsonToDictionary(node, d);
        return d;
    }
    if (cJSON_IsArray(node)) {
        auto* a = eng::Array::create();
        convertJsonToArray(node, a);
        return a;
    }
    if (cJSON_IsString(node)) return eng::String::create(node->valuestring ? node->valuestring : "");
    if (cJSON_IsNumber(node)) return NumberValue::create(node->valuedouble);
    // Booleans become the numbers 1 and 0. Since getObjJson() has no boolean case, a true that is
    // read and written again comes out as 1.
    if (cJSON_IsTrue(node)) return NumberValue::create(true);
    if (cJSON_IsFalse(node)) return NumberValue::create(false);
    if (cJSON_IsNull(node)) return NullValue::create();
    return nullptr;
}

void JSONConverter::convertJsonToDictionary(const cJSON* node, eng::Dictionary* dictionary) {
    if (!dictionary) return;
    // Emptied before the node is checked, so old entries never mix with new ones and a null node
    // leaves the dictionary empty.
    dictionary->removeAllObjects();
    if (!node) return;
    for (const cJSON* child = node->child; child; child = child->next) {
        eng::Object* value = getJsonObj(child);
        if (value && child->string) dictionary->setObject(value, child->string);
    }
}

void JSONConverter::convertJsonToArray(const cJSON* node, eng::Array* array) {
    if (!array) return;
    array->removeAllObjects();
    if (!node) return;
    // cJSON keeps array items, like object members, as a list that starts at child and runs
    // through next.
    for (const cJSON* child = node->child; child; child = child->next) {
        eng::Object* value = getJsonObj(child);
        if (value) array->addObject(value);
    }
}

// A null value fails every cast and gives null. The caller owns the returned node until it is
// added to a parent.
cJSON* JSONConverter::getObjJson(eng::Object* value) {
    if (auto* d = dynamic_cast<eng::Dictionary*>(value)) {
        cJSON* node = cJSON_CreateObject();
        convertDictionaryToJson(d, node);
        return node;
    }
    if (auto* a = dynamic_cast<eng::Array*>(value)) {
        cJSON* node = cJSON_CreateArray();
        convertArrayToJson(a, node);
        return node;
    }
    if (auto* s = dynamic_cast<eng::String*>(value)) return cJSON_CreateString(s->getCString());
    // The double is written, not the truncated int, so 2.5 keeps its fraction.
    if (auto* n = dynamic_cast<NumberValue*>(value)) return cJSON_CreateNumber(n->doubleValue());
    if (dynamic_cast<NullValue*>(value)) return cJSON_CreateNull();
    return nullptr;
}

void JSONConverter::convertDictionaryToJson(eng::Dictionary* dictionary, cJSON* node) {
    if (!dictionary || !node) return;
    for (const std::string& key : dictionary->allKeys()) {
        cJSON* child = getObjJson(dictionary->objectForKey(key));
        // Adding passes ownership to the parent, so the one cJSON_Delete() on the root in
        // strFrom() frees the whole tree.
        if (child) cJSON_AddItemToObject(node, key.c_str(), child);
    }
}

void JSONConverter::convertArrayToJson(eng::Array* array, cJSON* node) {
    if (!array || !node) return;
    // Items without a JSON form are left out and the rest close up: if the second of three is
    // dropped, the third lands at index 1.
    for (eng::Object* item : *array) {
        cJSON* child = getObjJson(item);
        if (child) cJSON_AddItemToArray(node, child);
    }
}
