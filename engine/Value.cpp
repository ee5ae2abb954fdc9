/*
 * Builds, copies, converts and compares the variant value, and parses JSON text into a tree of
 * such values. type_ decides which member counts; a vector or map lives on the heap and belongs to
 * its value alone, so copying a value copies the whole tree below it. parseJson runs a one-use
 * recursive-descent reader that moves a single byte position through the text and stops at the
 * first error. Whole numbers pass through the long long constructor, which chooses between int and
 * double.
 */
#include "engine/Value.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/Utf8.h"

namespace eng {

const Value Value::Null;

namespace {

const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Casting NaN or a double outside the int range is undefined behaviour, so those cases are settled
// before the cast. The cast cuts toward zero: 2.9 gives 2, -2.9 gives -2, while 3e9 gives INT_MAX.
int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

}  // namespace

// 2147483647 stays an Integer, 2147483648 becomes a Double. A double is exact for every whole
// number only up to 2^53, so 9007199254740993 is kept as 9007199254740992.
Value::Value(long long l) {
    if (l >= INT_MIN && l <= INT_MAX) {
        type_ = Type::Integer;
        i_ = static_cast<int>(l);
    } else {
        type_ = Type::Double;
        d_ = static_cast<double>(l);
    }
}

Value::Value(ValueVector v) : type_(Type::Vector), v_(new ValueVector(std::move(v))) {}
Value::Value(ValueMap m) : type_(Type::Map), m_(new ValueMap(std::move(m))) {}

Value::Value(const Value& o) : type_(o.type_), b_(o.b_), i_(o.i_), d_(o.d_), s_(o.s_) {
    if (o.v_) v_.reset(new ValueVector(*o.v_));
    if (o.m_) m_.reset(new ValueMap(*o.m_));
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The copy is complete before the old content goes, which matters when o lives inside this
        // value, as in v = v.asValueVector()[0]. If copying throws, this value is unchanged.
        Value tmp(o);
        *this = std::move(tmp);
    }
    return *this;
}

bool Value::asBool() const {
    switch (type_) {
        case Type::Boolean:
            return b_;
        case Type::Integer:
            return i_ != 0;
        case Type::Double:
            return d_ != 0;
        case Type::String:
            // Only these four texts are false, and case counts: "no", "False" and "0.0" are all
            // true.
            return !(s_.empty() || s_ == "0" || s_ == "false" || s_ == "NO");
        default:
            return false;
    }
}

int Value::asInt() const {
    switch (type_) {
        case Type::Integer:
            return i_;
        case Type::Boolean:
            return b_ ? 1 : 0;
        case Type::Double:
            return clampToInt(d_);
        case Type::String:
            // strtod takes the longest numeric start of the text: "12px" gives 12, "1e3" gives
            // 1000, and text without a number gives 0. Going through double lets "3000000000"
            // clamp to INT_MAX.
            return clampToInt(std::strtod(s_.c_str(), nullptr));
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Double:
            return d_;
        case Type::Integer:
            return i_;
        case Type::Boolean:
            return b_ ? 1 : 0;
        case Type::String:
            return std::strtod(s_.c_str(), nullptr);
        default:
            return 0;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::String:
            return s_;
        case Type::Integer:
            return std::to_string(i_);
        case Type::Boolean:
            return b_ ? "true" : "false";
        case Type::Double: {
            // Shortest text that reads back as the same double: 0.1, not 0.10000000000000001.
            char buf[64];
            // The shortest form of a double needs at most 24 characters, so the buffer cannot run
            // out. to_chars writes no terminator, hence the string is built from the range. A
            // whole double has no decimal point: 2.0 gives "2".
            auto r = std::to_chars(buf, buf + sizeof buf, d_);
            return std::string(buf, r.ptr);
        }
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    return v_ ? *v_ : kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
    return m_ ? *m_ : kEmptyMap;
}

// Whatever was held before is dropped: the String "a" becomes an empty Vector. Do not keep the
// reference past an assignment to this value.
ValueVector& Value::asValueVector() {
    if (type_ != Type::Vector) *this = Value(ValueVector());
    return *v_;
}

ValueMap& Value::asValueMap() {
    if (type_ != Type::Map) *this = Value(ValueMap());
    return *m_;
}

// Types are compared first, so Integer 1 and Double 1.0 differ although asDouble() agrees. Vectors
// and maps compare their elements through this operator again.
bool Value::operator==(const Value& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Boolean:
            return b_ == o.b_;
        case Type::Integer:
            return i_ == o.i_;
        case Type::Double:
            return d_ == o.d_;
        case Type::String:
            return s_ == o.s_;
        case Type::Vector:
            return *v_ == *o.v_;
        case Type::Map:
            return *m_ == *o.m_;
    }
    return false;
}

// A missing key and a key that holds a null look the same to the caller. A found value is returned
// by reference, so it lasts only as long as its map entry.
const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

// ---- JSON ----

namespace {

// Each parsing method starts with pos_ on the first byte of its item and on success leaves it just
// past the last. On failure the callers return at once, so pos_ stays where the error was noticed
// and error() can report it. The text is held by reference and must outlive the reader.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}

    bool read(Value& out) {
        skipSpace();
        if (!value(out, 0)) return false;
        skipSpace();
        // One complete value is not enough: "1 2" and "truex" both parse their first part and are
        // refused here.
        if (pos_ != s_.size()) return fail("trailing characters");
        return true;
    }
    std::string error() const { return error_ + " at byte " + std::to_string(pos_); }

private:
    // Deep enough for any real data file, shallow enough that a hostile file
    // cannot exhaust the stack.
    static constexpr int kMaxDepth = 200;
    const std::string& s_;
    size_t pos_ = 0;
    std::string error_;

    bool fail(const char* why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    void skipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        if (s_.compare(pos_, n, word) != 0) return fail("unknown literal");
        pos_ += n;
        return true;
    }

    bool value(Value& out, int depth) {
        // The outermost value has depth 0 and each container adds one, so a value at depth 200 is
        // read and one at 201 is refused.
        if (depth > kMaxDepth) return fail("nested too deeply");
        if (pos_ >= s_.size()) return fail("unexpected end");
        char c = s_[pos_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            std::string str;
            if (!string(str)) return false;
            out = Value(std::move(str));
            return true;
        }
        if (c == 't') return literal("true") && (out = Value(true), true);
        if (c == 'f') return literal("false") && (out = Value(false), true);
        if (c == 'n') return literal("null") && (out = Value(), true);
        return number(out);
    }

    bool object(Value& out, int depth) {
        ++pos_;
        ValueMap map;
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            out = Value(std::move(map));
            return true;
        }
        for (;;) {
            skipSpace();
            // A comma leads back here, so {"a":1,} fails: '}' does not start a key.
            if (pos_ >= s_.size() || s_[pos_] != '"') return fail("expected a key");
            std::string key;
            if (!string(key)) return false;
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected ':'");
            ++pos_;
            skipSpace();
            Value v;
            if (!value(v, depth + 1)) return false;
            // When a key is repeated the last value wins: {"a":1,"a":2} gives 2.
            map[key] = std::move(v);
            skipSpace();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                out = Value(std::move(map));
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    bool array(Value& out, int depth) {
        ++pos_;
        ValueVector vec;
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            out = Value(std::move(vec));
            return true;
        }
        for (;;) {
            skipSpace();
            Value v;
            if (!value(v, depth + 1)) return false;
            vec.push_back(std::move(v));
            skipSpace();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                out = Value(std::move(vec));
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    bool hex4(uint32_t& out) {
        if (pos_ + 4 > s_.size()) return fail("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char h = s_[pos_++];
            out <<= 4;
            if (h >= '0' && h <= '9')
                out |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                out |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                out |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return fail("bad \\u escape");
        }
        return true;
    }

    bool string(std::string& out) {
        ++pos_;  // opening quote
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return true;
            // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and
            // would count as control characters without the cast.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) break;
            char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF && s_.compare(pos_, 2, "\\u") == 0) {
                        pos_ += 2;
                        uint32_t lo;
                        if (!hex4(lo)) return false;
                        if (lo >= 0xDC00 && lo <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        } else {
                            eng::appendUtf8(out, 0xFFFD);
                            cp = lo;
                        }
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone surrogate
                    eng::appendUtf8(out, cp);
                    break;
                }
                default:
                    return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }

    bool number(Value& out) {
        size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        size_t digits = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        if (pos_ == digits) return fail("unexpected character");
        bool whole = true;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            whole = false;
            ++pos_;
            size_t frac = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            if (pos_ == frac) return fail("digits expected after '.'");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            whole = false;
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            size_t exp = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            if (pos_ == exp) return fail("digits expected in exponent");
        }
        std::string text = s_.substr(start, pos_ - start);
        if (whole) {
            errno = 0;
            long long l = std::strtoll(text.c_str(), nullptr, 10);
            // strtoll sets errno when the number does not fit a long long, and the text is then
            // read as a double: 99999999999999999999 becomes 1e20. A fraction or exponent skips
            // this branch, so 1.0 and 1e2 are Doubles, not Integers.
            if (errno == 0) {
                out = Value(l);
                return true;
            }
        }
        out = Value(std::strtod(text.c_str(), nullptr));
        return true;
    }
};

}  // namespace

Value parseJson(const std::string& text, std::string* error) {
    JsonReader reader(text);
    Value v;
    if (!reader.read(v)) {
        if (error) *error = reader.error();
        // A fresh Null, because v may already be filled when trailing characters cause the
        // failure. The text "null" also answers Null; only the error string tells the two apart.
        return Value();
    }
    if (error) error->clear();
    return v;
}

}  // namespace eng
