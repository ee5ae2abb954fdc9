/*
 * Draws random numbers from one process-wide state and evaluates arithmetic held as text. The
 * uniform and normal helpers may redraw until a value fits, so a call can use a varying number of
 * draws, and adding or reordering calls changes the values that follow. The evaluator with
 * parentheses replaces one group after another by its value, recursing into each, until a flat
 * text remains for the arithmetic evaluator, which folds it one operator at a time. Values pass
 * between these steps as text, and an empty text means refusal.
 */
#include "lib/Lib_MathTools.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "lib/Lib_StringTools.h"

namespace Pelorin {

namespace {

constexpr uint64_t kModulus = 2147483647ull;  // 2^31 - 1
constexpr uint64_t kMultiplier = 16807ull;
// Largest minus smallest value of the generator (2147483646 - 1).
constexpr uint64_t kSpread = 2147483645ull;
constexpr float kTwoPowMinus31 = 1.f / 2147483648.f;

// Stays within 1..2147483646. The modulus is prime, so a nonzero state never turns into 0, whereas
// 0 would repeat forever. The product with the multiplier stays below 2^46.
uint64_t g_state = 1;

uint64_t nextValue() {
    g_state = g_state * kMultiplier % kModulus;
    return g_state;
}

// Uniform in [0, span] by rejection, so every value is equally likely.
uint64_t uniformOffset(uint64_t span) {
    // Draws are cut into equal blocks, one per answer, and the uneven rest is redrawn. For span 5
    // there are 6 blocks of 357913940 values, so a v from 2147483640 up is rejected.
    if (span < kSpread) {
        const uint64_t buckets = span + 1;
        const uint64_t scaling = kSpread / buckets;
        const uint64_t past = buckets * scaling;
        uint64_t v;
        do {
            v = nextValue() - 1;
        } while (v >= past);
        return v / scaling;
    }
    if (span == kSpread) return nextValue() - 1;
    // Wider than one draw: a high part from a smaller range plus one draw.
    const uint64_t range = kSpread + 1;
    // For the full int span, 4294967295 / 2147483646 is 2, so high is 0, 1 or 2 whole ranges, and
    // sums past the span are redrawn. The test v < high catches a 64-bit wrap.
    uint64_t v, high;
    do {
        high = range * uniformOffset(span / range);
        v = high + (nextValue() - 1);
    } while (v > span || v < high);
    return v;
}

int uniformInt(int a, int b) {
    if (a == b) return a;
    // Bounds are widened first because their distance can reach 4294967295, too much for an int.
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    return static_cast<int>(lo + static_cast<int64_t>(uniformOffset(static_cast<uint64_t>(hi - lo))));
}

// The largest draws round up to 2147483648 when made a float, so the result can be exactly 1.
float canonicalFloat() {
    return static_cast<float>(nextValue() - 1) * kTwoPowMinus31;
}

// Two draws are joined because one has only about 31 bits, fewer than a double holds. Separate
// statements fix which draw is the low part.
double canonicalDouble() {
    constexpr double range = 2147483646.0;
    const double low = static_cast<double>(nextValue() - 1);
    const double high = static_cast<double>(nextValue() - 1);
    return (low + high * range) / (range * range);
}

// Marsaglia's polar method; the second value of each pair is answered and
// the first dropped, so no state carries over between calls.
double normalDouble(double mean, double deviation) {
    double s, t, q;
    // Points outside the unit circle are redrawn, and so is the centre, where the logarithm and
    // the division by q would fail.
    do {
        s = 2.0 * canonicalDouble() - 1.0;
        t = 2.0 * canonicalDouble() - 1.0;
        q = s * s + t * t;
    } while (q > 1.0 || q == 0.0);
    return mean + deviation * t * std::sqrt(-2.0 * std::log(q) / q);
}

float normalFloat(float mean, float deviation) {
    float s, t, q;
    do {
        s = 2.f * canonicalFloat() - 1.f;
        t = 2.f * canonicalFloat() - 1.f;
        q = s * s + t * t;
    } while (q > 1.f || q == 0.f);
    return mean + deviation * t * std::sqrt(-2.f * std::log(q) / q);
}

// The limits are tested before the cast, since converting a double outside the int range is
// undefined.
int truncateToInt(double v) {
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool isOperatorChar(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

// The blanks the number reader skips before a number.
constexpr const char* kBlanks = " \t\n\v\f\r";

bool isBlank(const std::string& s) {
    return s.find_first_not_of(kBlanks) == std::string::npos;
}

// The flag is needed because a signed number such as "-2" also begins with an operator character.
struct Token {
    std::string text;
    bool isOperator;
};

// Deep nesting is refused instead of recursing without bound.
constexpr int kMaxNesting = 256;

std::string evaluateFunc(const std::string& text, MathStype kind, int depth) {
    if (depth > kMaxNesting) return std::string();
    std::string s = text;
    while (true) {
        int open = 0, close = 0;
        size_t rightmost = std::string::npos, start = std::string::npos;
        // Scanning from the right finds the '(' that matches the last ')'. In "(1)+(2)" the group
        // "(2)" is replaced first, and the next round takes "(1)".
        for (size_t k = s.size(); k-- > 0;) {
            if (s[k] == ')') {
                if (close++ == 0) rightmost = k;
            } else if (s[k] == '(' && ++open == close) {
                start = k;
                break;
            }
        }
        if (start == std::string::npos) break;

        MathStype inner = MATH_NONE;
        size_t nameLength = 0;
        if (start >= 3) {
            const std::string name = s.substr(start - 3, 3);
            const MathStype plain[3] = {MATH_SIN, MATH_COS, MATH_TAN};
            const MathStype arc[3] = {MATH_ASIN, MATH_ACOS, MATH_ATAN};
            for (int f = 0; f < 3; ++f) {
                if (name != kMathWords[6 + f]) continue;
                inner = plain[f];
                nameLength = 3;
                // An arc name is "ac" plus the plain name, so the plain match is widened by two
                // characters. The length check keeps start - 5 from wrapping.
                if (start >= 5 && s.compare(start - 5, 2, "ac") == 0) {
                    inner = arc[f];
                    nameLength = 5;
                }
            }
        }
        // An empty group yields "0.000000", so an empty value here can only mean failure. In
        // "2*sin(0)+1" the name and group are replaced, leaving "2*0.000000+1".
        std::string value = evaluateFunc(s.substr(start + 1, rightmost - start - 1), inner, depth + 1);
        if (value.empty()) return std::string();
        s = s.substr(0, start - nameLength) + value + s.substr(rightmost + 1);
    }
    if (s.find_first_of("()") != std::string::npos) return std::string();

    // Nothing left to evaluate counts as 0 ("sin()" is sin 0); a text the
    // arithmetic refuses, such as "1+", fails the whole expression.
    const std::string result = Lib_MathTools::VELDRAN_mathKjhgfdArithmetic(s);
    if (result.empty() && !s.empty()) return std::string();
    double v = static_cast<double>(Lib_StringTools::VELDRAN_toKjhgfdFloat(result));
    switch (kind) {
        case MATH_SIN:
            v = std::sin(v);
            break;
        case MATH_COS:
            v = std::cos(v);
            break;
        case MATH_TAN:
            v = std::tan(v);
            break;
        case MATH_ASIN:
            v = std::asin(v);
            break;
        case MATH_ACOS:
            v = std::acos(v);
            break;
        case MATH_ATAN:
            v = std::atan(v);
            break;
        default:
            break;
    }
    return Lib_StringTools::VELDRAN_toKjhgfdString(v);
}

}  // namespace

// A negative t wraps to a large unsigned value before the modulo: -1 gives state 3.
void Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(const long long& t) {
    g_state = static_cast<uint64_t>(t) % kModulus;
    if (g_state == 0) g_state = 1;
}

int Lib_MathTools::VELDRAN_randKjhgfdIntNum(const int& a, const int& b) {
    return uniformInt(a, b);
}
int Lib_MathTools::VELDRAN_randKjhgfdIntNum(const int& b) {
    return uniformInt(0, b);
}
int Lib_MathTools::VELDRAN_randKjhgfdIntNum() {
    return uniformInt(0, 2147483647);
}

float Lib_MathTools::VELDRAN_randKjhgfdFloatNum(const float& a, const float& b) {
    if (a == b) return a;
    const float lo = a < b ? a : b;
    const float range = (a < b ? b : a) - lo;
    // fma rounds once, so the result does not depend on whether a compiler merges the
    // multiplication and addition.
    return std::fma(range, canonicalFloat(), lo);
}
float Lib_MathTools::VELDRAN_randKjhgfdFloatNum(const float& b) {
    return VELDRAN_randKjhgfdFloatNum(0.f, b);
}
float Lib_MathTools::VELDRAN_randKjhgfdFloatNum() {
    return canonicalFloat();
}

int Lib_MathTools::VELDRAN_randKjhgfdIntWithGND(const int& a, const int& b) {
    if (a == b) return a;
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    // In 64 bits: the sum of two large ints does not fit in 32.
    const float mean = static_cast<float>(lo + hi) * 0.5f;
    // The bounds lie two deviations from the mean and do not clamp: for 0 and 100 (mean 50,
    // deviation 25) about one result in twenty falls outside.
    const float deviation = static_cast<float>(hi - lo) * 0.25f;
    return truncateToInt(normalDouble(mean, deviation));
}
int Lib_MathTools::VELDRAN_randKjhgfdIntWithGND(const int& b) {
    return truncateToInt(normalDouble(b * 0.5, 1.0));
}
int Lib_MathTools::VELDRAN_randKjhgfdIntWithGND() {
    // Truncation sends everything between -1 and 1 to 0, about 68% of the results.
    return truncateToInt(normalDouble(0.0, 1.0));
}

float Lib_MathTools::VELDRAN_randKjhgfdFloatWithGND(const float& a, const float& b) {
    if (a == b) return a;
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    return normalFloat((a + b) * 0.5f, (hi - lo) * 0.25f);
}
float Lib_MathTools::VELDRAN_randKjhgfdFloatWithGND(const float& b) {
    return normalFloat(b * 0.5f, 1.f);
}
float Lib_MathTools::VELDRAN_randKjhgfdFloatWithGND() {
    return normalFloat(0.f, 1.f);
}

int Lib_MathTools::VELDRAN_getKjhgfdNumBit(int n) {
    // Whole numbers: a float tenth miscounts near powers of ten (999999999).
    long long v = std::llabs(static_cast<long long>(n));
    int count = 1;
    while (v > 9) {
        v /= 10;
        ++count;
    }
    return count;
}

// A NaN in a loses to b, but a NaN in b is returned, because each comparison with NaN is false;
// the minimum behaves alike.
double Lib_MathTools::VELDRAN_getKjhgfdMax(const double& a, const double& b) {
    return b < a ? a : b;
}
double Lib_MathTools::VELDRAN_getKjhgfdMin(const double& a, const double& b) {
    return a < b ? a : b;
}

float Lib_MathTools::VELDRAN_logeKjhgfd(const float& x) {
    return x == 0.f ? 0.f : std::log(x);
}
float Lib_MathTools::VELDRAN_log10Kjhgfd(const float& x) {
    return std::log10(x);
}
float Lib_MathTools::VELDRAN_log2Kjhgfd(const float& x) {
    return static_cast<float>(static_cast<double>(std::log(x)) / std::log(2.0));
}
// The base is checked first, so base 0 with x 0 gives -1. That is also the regular answer for base
// 2 and x 0.5.
float Lib_MathTools::VELDRAN_lognKjhgfd(const float& base, const float& x) {
    if (base <= 0.f) return -1.f;
    if (x == 0.f) return 0.f;
    return std::log(x) / std::log(base);
}
float Lib_MathTools::VELDRAN_expeKjhgfd(const float& x) {
    return std::exp(x);
}
float Lib_MathTools::VELDRAN_exp2Kjhgfd(const float& x) {
    return static_cast<float>(std::pow(2.0, static_cast<double>(x)));
}
float Lib_MathTools::VELDRAN_exp10Kjhgfd(const float& x) {
    return static_cast<float>(std::pow(10.0, static_cast<double>(x)));
}
// A negative base gives 0 even for whole exponents: base -2 with x 2 is 0, not 4.
float Lib_MathTools::VELDRAN_expnKjhgfd(const float& base, const float& x) {
    return base < 0.f ? 0.f : std::pow(base, x);
}

std::string Lib_MathTools::VELDRAN_mathKjhgfding(const std::string& a, const std::string& b,
                                                 const std::string& op) {
    const float x = Lib_StringTools::VELDRAN_toKjhgfdFloat(a);
    const float y = Lib_StringTools::VELDRAN_toKjhgfdFloat(b);
    float r = 0.f;
    if (op == kMathWords[0]) {
        r = x + y;
    } else if (op == kMathWords[1]) {
        r = x - y;
    } else if (op == kMathWords[2]) {
        r = x * y;
    } else if (op == kMathWords[3]) {
        r = x / y;
    }
    return Lib_StringTools::VELDRAN_toKjhgfdString(r);
}

std::string Lib_MathTools::VELDRAN_mathKjhgfdArithmetic(const std::string& text) {
    std::vector<Token> tokens;
    std::string operand;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isOperatorChar(c)) {
            operand += c;
            continue;
        }
        // A sign is an operator once an operand has begun: "3-2" subtracts, while in "3*-2" the
        // minus follows '*' and joins the 2.
        const bool signPlace = isBlank(operand) && (tokens.empty() || tokens.back().isOperator);
        const size_t next = text.find_first_not_of(kBlanks, i + 1);
        const bool numberFollows = next != std::string::npos && !isOperatorChar(text[next]);
        if ((c == '-' || c == '+') && signPlace && numberFollows) {
            // The sign joins its number; the number reader stops at blanks after a sign.
            operand += c;
            i = next - 1;
            continue;
        }
        // The operand is pushed even when empty, which keeps operands and operators alternating.
        // "--5" becomes "", "-", "-5", that is 0 - -5 = 5.
        tokens.push_back({operand, false});
        tokens.push_back({std::string(1, c), true});
        operand.clear();
    }
    if (!operand.empty()) tokens.push_back({operand, false});

    if (tokens.empty() || tokens.back().isOperator) return std::string();
    // One operand comes back as written, but with a sign joined to its number.
    if (tokens.size() == 1) return tokens.front().text;

    // Operators are never first or last, so both neighbours exist.
    auto pass = [&tokens](char first, char second) {
        // After a fold i stays put, because the next operator has moved into its place; this gives
        // left-to-right order, so "8/4*2" is 4. The reference t is invalid after the erase.
        for (size_t i = 1; i + 1 < tokens.size();) {
            const Token& t = tokens[i];
            if (t.isOperator && (t.text[0] == first || t.text[0] == second)) {
                tokens[i - 1] = {VELDRAN_mathKjhgfding(tokens[i - 1].text, tokens[i + 1].text, t.text),
                                 false};
                tokens.erase(tokens.begin() + static_cast<long>(i),
                             tokens.begin() + static_cast<long>(i) + 2);
            } else {
                ++i;
            }
        }
    };
    // This pass must come first to give precedence: "1+2*3" becomes 1 + 6.000000. Intermediate
    // results are rounded to six decimals, so "1/3*3" gives 0.999999.
    pass('*', '/');
    pass('+', '-');
    return tokens.front().text;
}

// Depth grows only with nesting, so groups side by side do not use up the limit.
std::string Lib_MathTools::VELDRAN_mathKjhgfdFunc(const std::string& text, MathStype kind) {
    return evaluateFunc(text, kind, 0);
}

}  // namespace Pelorin
