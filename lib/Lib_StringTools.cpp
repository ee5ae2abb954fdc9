#include "lib/Lib_StringTools.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/Utf8.h"

namespace Pelorin {

namespace {

// Space plus the range tab to carriage return (9 to 13), tested directly so that the process
// locale has no say.
bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The leading decimal integer of the text, as atoi reads it, but saturated at
// the limits of T instead of overflowing.
template <class T>
T parseInteger(const std::string& text) {
    // The terminating zero of c_str() is neither space, sign nor digit, so it stops every scan
    // below without a length check.
    const char* s = text.c_str();
    while (isCSpace(*s)) ++s;
    bool negative = false;
    // Takes one sign at most: "-5" is negative, while "+-5" stops at the second sign and gives 0.
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    using U = unsigned long long;
    // The negative range reaches one further than the positive one: for a 32-bit int the limit is
    // 2147483648 after a minus and 2147483647 otherwise.
    const U limit = negative ? static_cast<U>(std::numeric_limits<T>::max()) + 1u
                             : static_cast<U>(std::numeric_limits<T>::max());
    U value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        U digit = static_cast<U>(*s - '0');
        // The test comes before the multiplication so that nothing wraps. With limit 2147483647
        // and value 214748364, a digit 7 gives exactly the limit; a digit 8 fails, as (limit - 8)
        // / 10 is 214748363, and saturates. Once saturated, the value stays at the limit for all
        // further digits.
        value = value > (limit - digit) / 10u ? limit : value * 10u + digit;
    }
    if (!negative) return static_cast<T>(value);
    // The magnitude of the minimum does not fit in T, so it cannot be cast and negated like the
    // smaller ones below.
    if (value == limit) return std::numeric_limits<T>::min();
    return static_cast<T>(-static_cast<T>(value));
}

// Gives one result per text in the same order, so indexes match between the two lists; a piece
// that convert turns into 0 still takes its place.
template <class T, class F>
std::deque<T> convertAll(const std::deque<std::string>& texts, F convert) {
    std::deque<T> out;
    for (const auto& t : texts) out.push_back(convert(t));
    return out;
}

std::string formatValue(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatValue(const char* format, ...) {
    char buf[64];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return std::string();
    // The returned length excludes the terminator, so 63 characters are the most that fit in the
    // 64-byte buffer.
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    // Only "%f" of huge values gets here.
    std::vector<char> big(static_cast<size_t>(n) + 1);
    // The first vsnprintf call has used up the argument list, so it must be started again before
    // the second pass.
    va_start(ap, format);
    std::vsnprintf(big.data(), big.size(), format, ap);
    va_end(ap);
    return std::string(big.data(), static_cast<size_t>(n));
}

// In whole tenths, exact on every target (float arithmetic made 1000 read
// "0.9K" where floats are wider). Places past the first decimal are zeros;
// with no decimal places the tenths round half away from zero.
std::string scienceText(unsigned long long magnitude, bool negative, const std::string& plain, int decimals) {
    if (magnitude < 1000ull) return plain;
    unsigned long long tenths;
    const char* unit;
    if (magnitude < 1000000ull) {
        tenths = magnitude / 100ull;
        unit = "K";
    } else if (magnitude < 1000000000ull) {
        tenths = magnitude / 100000ull;
        unit = "M";
    } else {
        tenths = magnitude / 100000000ull;
        unit = "KM";
    }
    // A negative or huge precision is not a valid printf conversion.
    const int places = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    const char* sign = negative ? "-" : "";
    if (places == 0) return formatValue("%s%llu%s", sign, (tenths + 5ull) / 10ull, unit);
    return formatValue("%s%llu.%llu%.*s%s", sign, tenths / 10ull, tenths % 10ull, places - 1, "00000000",
                       unit);
}

// Negating the minimum of a signed type would overflow. Adding 1 first avoids that: -2147483648
// becomes -2147483647, then 2147483647, and the last 1 is added in unsigned arithmetic.
template <class T>
unsigned long long magnitudeOf(T v) {
    if (v >= 0) return static_cast<unsigned long long>(v);
    return static_cast<unsigned long long>(-(v + 1)) + 1ull;
}

constexpr uint32_t kReplacement = 0xFFFD;

using eng::appendUtf8;

// Decodes one code point at text[i]; advances i. Malformed bytes give U+FFFD
// and advance by one.
uint32_t decodeUtf8(const std::string& text, size_t& i) {
    // Needs i below text.size(). The cast matters where char is signed, since bytes from 0x80 up
    // would otherwise compare as negative.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t len;
    uint32_t cp, min;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; 0xF5 and
    // above would lead past U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text gives up only its lead byte; the bytes after it
    // are then looked at one by one.
    if (i + len > text.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += len;
    // Rejects overlong forms, values above the Unicode range and surrogates. The index is already
    // past the sequence, so ED A0 80 yields a single U+FFFD rather than three.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

}  // namespace

std::deque<std::string> Lib_StringTools::VELDRAN_splitKjhgfd(const std::string& text,
                                                             const std::string& separator) {
    std::deque<std::string> out;
    if (text.empty()) return out;
    // An empty separator would match at every position without moving on, so it is handled as if
    // absent.
    size_t match = separator.empty() ? std::string::npos : text.find(separator);
    if (match == std::string::npos) {
        out.push_back(text);
        return out;
    }
    size_t pos = 0;
    while (match != std::string::npos) {
        out.push_back(text.substr(pos, match - pos));
        // Neighbouring separators keep an empty piece between them: "a,,b" gives "a", "" and "b".
        pos = match + separator.size();
        match = text.find(separator, pos);
    }
    if (pos < text.size()) out.push_back(text.substr(pos));
    return out;
}

std::string Lib_StringTools::VELDRAN_trimKjhgfd(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    // A text of blanks alone has no first position to cut from, so it ends here as an empty
    // string.
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

int Lib_StringTools::VELDRAN_compareKjhgfd(const std::string& a, const std::string& b, bool ignoreCase) {
    // std::string compares bytes as unsigned values, then by length.
    int r =
        ignoreCase ? VELDRAN_toKjhgfdLowerString(a).compare(VELDRAN_toKjhgfdLowerString(b)) : a.compare(b);
    // Reduces the result to -1, 0 or 1. Since ignoreCase folds to lower case, '_' then sorts
    // before the letters, while a plain comparison puts it after 'A' to 'Z'.
    return (r > 0) - (r < 0);
}

bool Lib_StringTools::VELDRAN_isKjhgfdEqual(const std::string& a, const std::string& b, bool ignoreCase) {
    return VELDRAN_compareKjhgfd(a, b, ignoreCase) == 0;
}

// Counts bytes, not characters, so a two-byte UTF-8 letter counts as 2; the result stops at the
// int maximum.
int Lib_StringTools::VELDRAN_getKjhgfdStringCount(const std::string& text) {
    return text.size() > static_cast<size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(text.size());
}

int Lib_StringTools::VELDRAN_toKjhgfdInt(const std::string& text) {
    return parseInteger<int>(text);
}
long Lib_StringTools::VELDRAN_toKjhgfdLong(const std::string& text) {
    return parseInteger<long>(text);
}
long long Lib_StringTools::VELDRAN_toKjhgfdLongLong(const std::string& text) {
    return parseInteger<long long>(text);
}

double Lib_StringTools::VELDRAN_toKjhgfdDouble(const std::string& text) {
    // strtod ignores text after the number, also reads exponents, "inf" and "nan", and takes its
    // decimal point from the C locale.
    return std::strtod(text.c_str(), nullptr);
}

float Lib_StringTools::VELDRAN_toKjhgfdFloat(const std::string& text) {
    double d = VELDRAN_toKjhgfdDouble(text);
    // Narrowing a finite double beyond the float range is undefined.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX))
        return d > 0 ? HUGE_VALF : -HUGE_VALF;
    // Infinities and NaN fail the finite test above and are converted here as they are.
    return static_cast<float>(d);
}

bool Lib_StringTools::VELDRAN_isKjhgfdCanToNum(const std::string& text) {
    if (text.empty() || text[0] == '.') return false;
    int dots = 0;
    for (char c : text) {
        if (c == '.') {
            if (++dots > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::deque<int> Lib_StringTools::VELDRAN_toKjhgfdIntArray(const std::deque<std::string>& texts) {
    return convertAll<int>(texts, VELDRAN_toKjhgfdInt);
}
std::deque<float> Lib_StringTools::VELDRAN_toKjhgfdFloatArray(const std::deque<std::string>& texts) {
    return convertAll<float>(texts, VELDRAN_toKjhgfdFloat);
}
std::deque<double> Lib_StringTools::VELDRAN_toKjhgfdDoubleArray(const std::deque<std::string>& texts) {
    return convertAll<double>(texts, VELDRAN_toKjhgfdDouble);
}
std::deque<long> Lib_StringTools::VELDRAN_toKjhgfdLongArray(const std::deque<std::string>& texts) {
    return convertAll<long>(texts, VELDRAN_toKjhgfdLong);
}
std::deque<long long> Lib_StringTools::VELDRAN_toKjhgfdLongLongArray(const std::deque<std::string>& texts) {
    return convertAll<long long>(texts, VELDRAN_toKjhgfdLongLong);
}
std::deque<bool> Lib_StringTools::VELDRAN_toKjhgfdBoolArray(const std::deque<std::string>& texts) {
    // Only the leading integer counts, so "true" and "0.5" both give false while "-1" and "2x"
    // give true.
    return convertAll<bool>(texts, [](const std::string& t) { return VELDRAN_toKjhgfdInt(t) != 0; });
}

// Empty inner pieces become 0: "1,,3" with "," gives 1, 0, 3. An empty text gives an empty list.
// The other split conversions follow the same pattern.
std::deque<int> Lib_StringTools::VELDRAN_splitKjhgfdToIntArray(const std::string& text,
                                                               const std::string& separator) {
    return VELDRAN_toKjhgfdIntArray(VELDRAN_splitKjhgfd(text, separator));
}
std::deque<float> Lib_StringTools::VELDRAN_splitKjhgfdToFloatArray(const std::string& text,
                                                                   const std::string& separator) {
    return VELDRAN_toKjhgfdFloatArray(VELDRAN_splitKjhgfd(text, separator));
}
std::deque<double> Lib_StringTools::VELDRAN_splitKjhgfdToDoubleArray(const std::string& text,
                                                                     const std::string& separator) {
    return VELDRAN_toKjhgfdDoubleArray(VELDRAN_splitKjhgfd(text, separator));
}
std::deque<long> Lib_StringTools::VELDRAN_splitKjhgfdToLongArray(const std::string& text,
                                                                 const std::string& separator) {
    return VELDRAN_toKjhgfdLongArray(VELDRAN_splitKjhgfd(text, separator));
}
std::deque<long long> Lib_StringTools::VELDRAN_splitKjhgfdToLongLongArray(const std::string& text,
                                                                          const std::string& separator) {
    return VELDRAN_toKjhgfdLongLongArray(VELDRAN_splitKjhgfd(text, separator));
}
std::deque<bool> Lib_StringTools::VELDRAN_splitKjhgfdToBoolArray(const std::string& text,
                                                                 const std::string& separator) {
    return VELDRAN_toKjhgfdBoolArray(VELDRAN_splitKjhgfd(text, separator));
}

std::string Lib_StringTools::VELDRAN_toKjhgfdString(const int& value) {
    return formatValue("%d", value);
}
// Six decimals are printed whatever the value, so 0.5 gives "0.500000" and very small values show
// as zero.
std::string Lib_StringTools::VELDRAN_toKjhgfdString(const float& value) {
    return formatValue("%f", static_cast<double>(value));
}
std::string Lib_StringTools::VELDRAN_toKjhgfdString(const double& value) {
    return formatValue("%f", value);
}
std::string Lib_StringTools::VELDRAN_toKjhgfdString(const long& value) {
    return formatValue("%ld", value);
}
std::string Lib_StringTools::VELDRAN_toKjhgfdString(const long long& value) {
    return formatValue("%lld", value);
}
std::string Lib_StringTools::VELDRAN_toKjhgfdString(const unsigned int& value) {
    return formatValue("%u", value);
}
std::string Lib_StringTools::VELDRAN_toKjhgfdString(const unsigned long& value) {
    return formatValue("%lu", value);
}
std::string Lib_StringTools::VELDRAN_toKjhgfdString(const char* data, const int& length) {
    if (!data || length <= 0) return std::string();
    // The length decides, not a terminator, so zero bytes inside the data are kept. The caller
    // must supply at least that many readable bytes.
    return std::string(data, static_cast<size_t>(length));
}
std::string Lib_StringTools::VELDRAN_toKjhgfdString(const unsigned char* data, const int& length) {
    return VELDRAN_toKjhgfdString(reinterpret_cast<const char*>(data), length);
}

std::string Lib_StringTools::VELDRAN_formatKjhgfd(const char* format, ...) {
    constexpr size_t kBufferSize = 10240;
    if (!format) return std::string();
    std::vector<char> buf(kBufferSize);
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf.data(), buf.size(), format, ap);
    va_end(ap);
    if (n < 0) return std::string();
    // vsnprintf returns the length the full text would have had. For 12000 characters only 10239
    // and a terminator were stored, so the copy must stop there.
    return std::string(buf.data(), std::min(static_cast<size_t>(n), kBufferSize - 1));
}

// Bytes of multi-byte UTF-8 characters lie outside 'A' to 'Z' and pass unchanged. The length never
// changes either, which the case-insensitive search relies on.
std::string Lib_StringTools::VELDRAN_toKjhgfdLowerString(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Lib_StringTools::VELDRAN_toKjhgfdUpperString(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

int Lib_StringTools::VELDRAN_findKjhgfd(const std::string& text, const std::string& part, bool ignoreCase) {
    // Positions in the lowered copy are equally valid in the original text. An empty part is found
    // at position 0.
    size_t pos = ignoreCase ? VELDRAN_toKjhgfdLowerString(text).find(VELDRAN_toKjhgfdLowerString(part))
                            : text.find(part);
    if (pos == std::string::npos || pos > static_cast<size_t>(std::numeric_limits<int>::max())) return -1;
    return static_cast<int>(pos);
}

bool Lib_StringTools::VELDRAN_isKjhgfdContain(const std::string& text, const std::string& part,
                                              bool ignoreCase) {
    return VELDRAN_findKjhgfd(text, part, ignoreCase) != -1;
}

float Lib_StringTools::VELDRAN_stringKjhgfdToPerceFloat(const std::string& text) {
    size_t percent = text.find('%');
    if (percent == std::string::npos) return VELDRAN_toKjhgfdFloat(text);
    std::string rest = text;
    // Only the first '%' is taken out, wherever it stands, so "%50" gives 0.5 just like "50%".
    rest.erase(percent, 1);
    return VELDRAN_toKjhgfdFloat(rest) / 100.f;
}

std::string Lib_StringTools::VELDRAN_replaceKjhgfd(const std::string& text, const std::string& search,
                                                   const std::string& replacement) {
    std::string out = text;
    if (search.empty()) return out;
    size_t pos = out.find(search);
    while (pos != std::string::npos) {
        out.replace(pos, search.size(), replacement);
        // Continuing behind the inserted text keeps replacements from being searched again;
        // replacing "a" with "aa" would otherwise never end.
        pos = out.find(search, pos + replacement.size());
    }
    return out;
}

// A single pass, so text that only joins up through a removal stays: removing "ab" from "aabb"
// leaves "ab".
std::string Lib_StringTools::VELDRAN_removeKjhgfdString(const std::string& text, const std::string& part) {
    return VELDRAN_replaceKjhgfd(text, part, std::string());
}

// Uses kept as a stack of segments. For "a/b/../c" it holds a, b; ".." pops b; c is pushed, and
// joining gives "a/c".
std::string Lib_StringTools::VELDRAN_getKjhgfdFilePath(const std::string& path) {
    // Works on whole segments, so that names such as "..x" stay and a ".."
    // with nothing to fold stays too ("../a").
    std::vector<std::string> kept;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // The leading '/' of an absolute path yields an empty first segment that stands for the
        // root. It must not be popped, so "/../x" gives "/x".
        bool atRoot = kept.size() == 1 && kept[0].empty() && path[0] == '/';
        if (segment == ".." && !kept.empty() && kept.back() != ".." && !atRoot) {
            kept.pop_back();
        } else if (!(segment == ".." && atRoot)) {  // the root is its own parent
            kept.push_back(segment);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (size_t i = 0; i < kept.size(); ++i) {
        // An empty first segment adds no text, but the next one still gets its '/', which restores
        // the leading slash of an absolute path.
        if (i) out += '/';
        out += kept[i];
    }
    // "/a/.." folds down to the empty root segment alone, which joins to nothing, so the slash is
    // put back.
    if (out.empty() && !path.empty() && path[0] == '/') out = "/";
    return out;
}

std::string Lib_StringTools::VELDRAN_getKjhgfdFileName(const std::string& path) {
    size_t pos = path.find_last_of("/\\");
    if (pos == std::string::npos) return std::string();
    return path.substr(pos);
}

std::string Lib_StringTools::VELDRAN_toKjhgfdFilePathString(const std::string& path) {
    std::string out;
    bool first = true;
    for (const auto& piece : VELDRAN_splitKjhgfd(path, "/")) {
        // A flag is used instead of testing whether out is empty, because the empty first piece of
        // "/a" must still be followed by a separator. A trailing '/' yields no piece and so leaves
        // none.
        if (!first) out += '\\';
        out += piece;
        first = false;
    }
    return out;
}

// The conversions below cast between one wchar_t and one code point, which a 16-bit type could not
// hold above U+FFFF.
static_assert(sizeof(wchar_t) == 4, "wide strings are expected to hold UTF-32");

std::string Lib_StringTools::VELDRAN_wstringKjhgfdToString(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) appendUtf8(out, static_cast<uint32_t>(wc));
    return out;
}

std::wstring Lib_StringTools::VELDRAN_stringKjhgfdToWString(const std::string& text) {
    std::wstring out;
    // Each decoding step consumes at least one byte, so the byte count is an upper bound for the
    // result, and the loop is sure to end.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) out += static_cast<wchar_t>(decodeUtf8(text, i));
    return out;
}

// The plain text is made from the exact integer, so values below 1000 never pass through float.
std::string Lib_StringTools::VELDRAN_toKjhgfdScienceString(const int& value, int decimals) {
    return scienceText(magnitudeOf(value), value < 0, VELDRAN_toKjhgfdString(value), decimals);
}
std::string Lib_StringTools::VELDRAN_toKjhgfdScienceString(const long& value, int decimals) {
    return scienceText(magnitudeOf(value), value < 0, VELDRAN_toKjhgfdString(value), decimals);
}
std::string Lib_StringTools::VELDRAN_toKjhgfdScienceString(const long long& value, int decimals) {
    return scienceText(magnitudeOf(value), value < 0, VELDRAN_toKjhgfdString(value), decimals);
}
std::string Lib_StringTools::VELDRAN_toKjhgfdScienceString(const unsigned int& value, int decimals) {
    return scienceText(value, false, VELDRAN_toKjhgfdString(value), decimals);
}

// Expects only digits after the sign; other characters would be counted into the groups.
void Lib_StringTools::VELDRAN_toKjhgfdThousandPlaceString(std::string& digits) {
    const size_t sign = (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) ? 1 : 0;
    const size_t n = digits.size() - sign;
    const size_t r = n % 3;
    // Runs from the right so that insertions do not shift positions still to come. "1234567" has r
    // = 1 and gets commas at 4, then 1. Position 0 is never visited, so "123456" gets no leading
    // comma.
    for (size_t p = n; p-- > 1;) {
        // Without p >= r the unsigned difference would wrap: for "12345", r is 2, and p = 1 would
        // give a huge number divisible by 3 and a stray comma.
        if (p >= r && (p - r) % 3 == 0) digits.insert(sign + p, 1, ',');
    }
}

std::string Lib_StringTools::VELDRAN_toKjhgfdThousandPlaceString(const long long& value) {
    std::string text = VELDRAN_toKjhgfdString(value);
    VELDRAN_toKjhgfdThousandPlaceString(text);
    return text;
}
std::string Lib_StringTools::VELDRAN_toKjhgfdThousandPlaceString(const long& value) {
    return VELDRAN_toKjhgfdThousandPlaceString(static_cast<long long>(value));
}
std::string Lib_StringTools::VELDRAN_toKjhgfdThousandPlaceString(const int& value) {
    return VELDRAN_toKjhgfdThousandPlaceString(static_cast<long long>(value));
}
// Widening to long long keeps the whole unsigned range positive.
std::string Lib_StringTools::VELDRAN_toKjhgfdThousandPlaceString(const unsigned int& value) {
    return VELDRAN_toKjhgfdThousandPlaceString(static_cast<long long>(value));
}

int Lib_StringTools::VELDRAN_countKjhgfdUTF8(const char* text) {
    if (!text) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const size_t len = std::strlen(text);
    int count = 0;
    size_t i = 0;
    while (i < len) {
        // Counts the leading one bits of the byte, which give the sequence length: 0xC3 gives 2.
        // ASCII gives 0 and a lone continuation byte 1, and neither is counted.
        size_t k = 0;
        while (k < 8 && (p[i] & (0x80u >> k))) ++k;
        if (k >= 2) {
            // A sequence running past the end cannot be complete, so the scan stops with what has
            // been counted.
            if (i + k > len) break;
            bool whole = true;
            for (size_t j = 1; j < k; ++j) whole = whole && (p[i + j] & 0x80u);
            if (whole) {
                count += static_cast<int>(k);
                i += k;
                continue;
            }
        }
        ++i;
    }
    return count;
}

int Lib_StringTools::VELDRAN_countKjhgfdGBK(const char* text) {
    if (!text) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const size_t len = std::strlen(text);
    int count = 0;
    size_t i = 0;
    // Written as i + 1 < len because len - 1 would wrap for an empty text. A lead byte in last
    // place has no partner and is not counted.
    while (i + 1 < len) {
        if (p[i] >= 0xA1 && p[i] <= 0xF7) {
            count += 2;
            // Skips the second byte too, so that it is not taken for the lead of another pair.
            i += 2;
        } else {
            ++i;
        }
    }
    return count;
}

char Lib_StringTools::VELDRAN_charKjhgfdToHex(unsigned char value) {
    // The mask keeps the index within the 16 digits. 0xAB gives 'B'; for the 'A' the caller has to
    // shift the high half down first.
    return "0123456789ABCDEF"[value & 0x0F];
}

}  // namespace Pelorin
