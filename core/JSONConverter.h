// JSON text to trees of engine containers and back: objects are
// dictionaries, arrays are arrays, strings are strings, numbers and booleans
// are NumberValue, null is NullValue.
#pragma once

#include <cstddef>
#include <string>

#include "engine/Containers.h"
#include "engine/Object.h"

struct cJSON;

// A JSON number (or boolean) as an object: the value truncated toward zero
// and saturated to an int, and the value itself.
class NumberValue : public eng::Object {
public:
    static NumberValue* create(double v);
    static NumberValue* create(float v) { return create(static_cast<double>(v)); }
    static NumberValue* create(int v) { return create(static_cast<double>(v)); }
    static NumberValue* create(unsigned v) { return create(static_cast<double>(v)); }
    static NumberValue* create(bool v) { return create(v ? 1.0 : 0.0); }
    bool init(double v) {
        setValue(v);
        return true;
    }
    ~NumberValue() override = default;

    int intValue() const { return intValue_; }
    double doubleValue() const { return doubleValue_; }
    // Sets both fields from one value.
    void setValue(double v);
    void setValue(int v) { setValue(static_cast<double>(v)); }

    // Truncation toward zero, clamped to the int range; NaN gives 0.
    static int toInt(double v);

private:
    int intValue_ = 0;
    double doubleValue_ = 0.0;
};

class NullValue : public eng::Object {
public:
    static NullValue* create();
    bool init() { return true; }
    ~NullValue() override = default;
};

class JSONConverter {
public:
    static JSONConverter* sharedConverter();
    virtual ~JSONConverter() = default;

    // Null when the text is not JSON or its top value is not an object.
    eng::Dictionary* dictionaryFrom(const char* text);
    eng::Dictionary* dictionaryFrom(const char* text, size_t length);
    // Formatted (tab-indented) JSON of the dictionary.
    std::string strFrom(eng::Dictionary* dictionary);
    eng::Dictionary* dictionaryFromFile(const char* path);

    eng::Object* getJsonObj(const cJSON* node);
    void convertJsonToDictionary(const cJSON* node, eng::Dictionary* dictionary);
    void convertJsonToArray(const cJSON* node, eng::Array* array);
    // Null for a value of a type JSON cannot hold.
    cJSON* getObjJson(eng::Object* value);
    void convertDictionaryToJson(eng::Dictionary* dictionary, cJSON* node);
    void convertArrayToJson(eng::Array* array, cJSON* node);
};
