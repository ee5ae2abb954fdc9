// Text and number helpers of the in-house library. Texts are byte strings,
// lists are deques. Number parsing of outside text saturates at the limits of
// the target type instead of overflowing.
#pragma once

#include <deque>
#include <string>

namespace Pelorin {

class Lib_StringTools {
public:
    Lib_StringTools() = delete;

    // The pieces between separators. An empty text gives no piece, a text
    // without the separator one piece; a trailing separator adds no empty
    // last piece ("a,b," gives a, b), a leading one an empty first piece.
    // An empty separator gives the whole text as one piece.
    static std::deque<std::string> VELDRAN_splitKjhgfd(const std::string& text, const std::string& separator);
    // Strips blanks (0x20 only) at both ends.
    static std::string VELDRAN_trimKjhgfd(const std::string& text);
    // Negative, 0 or positive; bytes compared unsigned, then the shorter text first.
    static int VELDRAN_compareKjhgfd(const std::string& a, const std::string& b, bool ignoreCase = false);
    static bool VELDRAN_isKjhgfdEqual(const std::string& a, const std::string& b, bool ignoreCase = false);
    static int VELDRAN_getKjhgfdStringCount(const std::string& text);

    // Leading decimal number after optional white space and sign; 0 when
    // there is none; clamped to the type's range.
    static int VELDRAN_toKjhgfdInt(const std::string& text);
    static long VELDRAN_toKjhgfdLong(const std::string& text);
    static long long VELDRAN_toKjhgfdLongLong(const std::string& text);
    // Leading floating-point number; 0 when there is none; beyond the range
    // of the type it is an infinity.
    static float VELDRAN_toKjhgfdFloat(const std::string& text);
    static double VELDRAN_toKjhgfdDouble(const std::string& text);
    // Digits with at most one '.', not first: "12", "1.5", "5." pass; no sign,
    // blank or exponent.
    static bool VELDRAN_isKjhgfdCanToNum(const std::string& text);

    static std::deque<int> VELDRAN_toKjhgfdIntArray(const std::deque<std::string>& texts);
    static std::deque<float> VELDRAN_toKjhgfdFloatArray(const std::deque<std::string>& texts);
    static std::deque<double> VELDRAN_toKjhgfdDoubleArray(const std::deque<std::string>& texts);
    static std::deque<long> VELDRAN_toKjhgfdLongArray(const std::deque<std::string>& texts);
    static std::deque<long long> VELDRAN_toKjhgfdLongLongArray(const std::deque<std::string>& texts);
    // A piece is true when its int value is not 0.
    static std::deque<bool> VELDRAN_toKjhgfdBoolArray(const std::deque<std::string>& texts);
    static std::deque<int> VELDRAN_splitKjhgfdToIntArray(const std::string& text,
                                                         const std::string& separator);
    static std::deque<float> VELDRAN_splitKjhgfdToFloatArray(const std::string& text,
                                                             const std::string& separator);
    static std::deque<double> VELDRAN_splitKjhgfdToDoubleArray(const std::string& text,
                                                               const std::string& separator);
    static std::deque<long> VELDRAN_splitKjhgfdToLongArray(const std::string& text,
                                                           const std::string& separator);
    static std::deque<long long> VELDRAN_splitKjhgfdToLongLongArray(const std::string& text,
                                                                    const std::string& separator);
    static std::deque<bool> VELDRAN_splitKjhgfdToBoolArray(const std::string& text,
                                                           const std::string& separator);

    static std::string VELDRAN_toKjhgfdString(const int& value);
    static std::string VELDRAN_toKjhgfdString(const float& value);   // "%f"
    static std::string VELDRAN_toKjhgfdString(const double& value);  // "%f"
    static std::string VELDRAN_toKjhgfdString(const long& value);
    static std::string VELDRAN_toKjhgfdString(const long long& value);
    static std::string VELDRAN_toKjhgfdString(const unsigned int& value);
    static std::string VELDRAN_toKjhgfdString(const unsigned long& value);
    // The given bytes; "" for null data or a length of 0 or less.
    static std::string VELDRAN_toKjhgfdString(const char* data, const int& length);
    static std::string VELDRAN_toKjhgfdString(const unsigned char* data, const int& length);
    // printf-style; results longer than 10239 bytes are cut.
    static std::string VELDRAN_formatKjhgfd(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // ASCII letters only; other bytes unchanged.
    static std::string VELDRAN_toKjhgfdLowerString(const std::string& text);
    static std::string VELDRAN_toKjhgfdUpperString(const std::string& text);
    // First position of part in text, -1 when absent.
    static int VELDRAN_findKjhgfd(const std::string& text, const std::string& part, bool ignoreCase = false);
    static bool VELDRAN_isKjhgfdContain(const std::string& text, const std::string& part,
                                        bool ignoreCase = false);
    // "50%" gives 0.5; without '%' the plain number.
    static float VELDRAN_stringKjhgfdToPerceFloat(const std::string& text);
    // Every occurrence of search replaced, scanning on after each replacement;
    // an empty search text changes nothing.
    static std::string VELDRAN_replaceKjhgfd(const std::string& text, const std::string& search,
                                             const std::string& replacement);
    // Every occurrence of part removed.
    static std::string VELDRAN_removeKjhgfdString(const std::string& text, const std::string& part);

    // Folds "name/.." segments: "a/b/../c" gives "a/c", "a/b/.." gives "a".
    static std::string VELDRAN_getKjhgfdFilePath(const std::string& path);
    // From the last '/' or '\\', the separator included; "" when there is none.
    static std::string VELDRAN_getKjhgfdFileName(const std::string& path);
    // '/' separators turned into '\\'.
    static std::string VELDRAN_toKjhgfdFilePathString(const std::string& path);

    // UTF-8 both ways, independent of the process locale. Malformed input
    // becomes U+FFFD.
    static std::string VELDRAN_wstringKjhgfdToString(const std::wstring& text);
    static std::wstring VELDRAN_stringKjhgfdToWString(const std::string& text);

    // Short texts: below 1000 the number itself, then K, M and KM with the
    // value cut (not rounded) to one decimal and printed with `decimals`
    // places (0 to 9): 1500 gives "1.5K".
    static std::string VELDRAN_toKjhgfdScienceString(const int& value, int decimals);
    static std::string VELDRAN_toKjhgfdScienceString(const long& value, int decimals);
    static std::string VELDRAN_toKjhgfdScienceString(const long long& value, int decimals);
    static std::string VELDRAN_toKjhgfdScienceString(const unsigned int& value, int decimals);

    // Thousands separators in a digit text, in place ("1234567" becomes
    // "1,234,567"); a leading sign stays in front of the groups.
    static void VELDRAN_toKjhgfdThousandPlaceString(std::string& digits);
    static std::string VELDRAN_toKjhgfdThousandPlaceString(const long long& value);
    static std::string VELDRAN_toKjhgfdThousandPlaceString(const long& value);
    static std::string VELDRAN_toKjhgfdThousandPlaceString(const int& value);
    static std::string VELDRAN_toKjhgfdThousandPlaceString(const unsigned int& value);

    // Bytes that belong to complete multi-byte UTF-8 sequences.
    static int VELDRAN_countKjhgfdUTF8(const char* text);
    // Bytes that belong to GBK double-byte characters.
    static int VELDRAN_countKjhgfdGBK(const char* text);
    // Upper-case hex digit of the low four bits.
    static char VELDRAN_charKjhgfdToHex(unsigned char value);
};

}  // namespace Pelorin
