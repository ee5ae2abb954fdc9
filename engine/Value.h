// A small variant value for data files: property lists, JSON, particle and
// armature descriptions.
//
// Conversions are lenient the way data-file readers expect: asInt() of the
// string "12" is 12, asString() of 2.5 is "2.5", asBool() of "true" or "1" is
// true. A conversion that has no sensible answer gives 0, false or "".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
// Sorted by key, so that walking a map is reproducible.
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Boolean, Integer, Double, String, Vector, Map };

    static const Value Null;

    Value() = default;
    explicit Value(bool b) : type_(Type::Boolean), b_(b) {}
    explicit Value(int i) : type_(Type::Integer), i_(i) {}
    // Whole numbers beyond the int range are kept as doubles.
    explicit Value(unsigned u) : Value(static_cast<long long>(u)) {}
    explicit Value(long l) : Value(static_cast<long long>(l)) {}
    explicit Value(long long l);
    explicit Value(float f) : type_(Type::Double), d_(f) {}
    explicit Value(double d) : type_(Type::Double), d_(d) {}
    explicit Value(const char* s) : type_(Type::String), s_(s ? s : "") {}
    explicit Value(std::string s) : type_(Type::String), s_(std::move(s)) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap m);
    Value(const Value& o);
    Value(Value&& o) noexcept = default;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept = default;
    ~Value() = default;

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Double; }

    bool asBool() const;
    // Out-of-range numbers clamp to the int range.
    int asInt() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    double asDouble() const;
    std::string asString() const;
    // An empty shared vector or map when the value holds something else.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    // Turns the value into an (empty) vector or map first when it is not one.
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    Type type_ = Type::Null;
    bool b_ = false;
    int i_ = 0;
    double d_ = 0;
    std::string s_;
    std::unique_ptr<ValueVector> v_;
    std::unique_ptr<ValueMap> m_;
};

// The value under key, or Value::Null.
const Value& valueAt(const ValueMap& map, const std::string& key);

// Parses JSON text into a Value (objects become maps, whole numbers that fit
// an int become integers). On a syntax error answers Null and, when error is
// given, fills it with a short reason and the byte offset.
Value parseJson(const std::string& text, std::string* error = nullptr);

}  // namespace eng
