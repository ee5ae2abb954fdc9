// Random numbers, small maths and two evaluators of arithmetic text.
//
// The generator is the minimal-standard multiplicative congruential one
// (x = x * 16807 mod 2^31 - 1), shared by the whole process and not guarded
// for use from several threads. Its draws and the uniform and normal values
// made from them are computed here rather than by the standard library, so
// the sequence from a seed is the same on every platform.
#pragma once

#include <string>

namespace Pelorin {

// The function VELDRAN_mathKjhgfdFunc applies to its result; any other value
// applies nothing.
enum MathStype : int {
    MATH_NONE = 0,
    MATH_SIN = 1,
    MATH_COS = 2,
    MATH_TAN = 3,
    MATH_ASIN = 4,
    MATH_ACOS = 5,
    MATH_ATAN = 6,
};

// The words of the evaluators: operators, parentheses and function names.
inline constexpr const char* kMathWords[12] = {"+",   "-",   "*",   "/",     "(",     ")",
                                               "sin", "cos", "tan", "acsin", "accos", "actan"};

class Lib_MathTools {
public:
    Lib_MathTools() = delete;

    static constexpr float PI = 3.1415927f;
    static constexpr float SQUARE_ROOT_2 = 1.4142135f;
    static constexpr float SQUARE_ROOT_3 = 1.7320508f;
    static constexpr float MARK_SQUARE_ROOT_2 = 0.70710677f;
    static constexpr float MARK_SQUARE_ROOT_3 = 0.57735026f;

    // State = t mod 2147483647 (t taken as unsigned); 0 becomes 1.
    static void VELDRAN_setKjhgfdTimeSeed(const long long& t);

    // Uniform in [min(a, b), max(a, b)]; equal bounds answer a without a draw.
    // One bound means [0, b]; none means [0, 2147483647].
    static int VELDRAN_randKjhgfdIntNum(const int& a, const int& b);
    static int VELDRAN_randKjhgfdIntNum(const int& b);
    static int VELDRAN_randKjhgfdIntNum();
    // Uniform between the bounds (both reachable); none means [0, 1].
    static float VELDRAN_randKjhgfdFloatNum(const float& a, const float& b);
    static float VELDRAN_randKjhgfdFloatNum(const float& b);
    static float VELDRAN_randKjhgfdFloatNum();
    // Normal around the middle of the bounds with a quarter of their spread
    // as deviation; one bound b means mean b / 2 and deviation 1; none means
    // the standard normal. The int form truncates toward zero.
    static int VELDRAN_randKjhgfdIntWithGND(const int& a, const int& b);
    static int VELDRAN_randKjhgfdIntWithGND(const int& b);
    static int VELDRAN_randKjhgfdIntWithGND();
    static float VELDRAN_randKjhgfdFloatWithGND(const float& a, const float& b);
    static float VELDRAN_randKjhgfdFloatWithGND(const float& b);
    static float VELDRAN_randKjhgfdFloatWithGND();

    // Decimal digits of |n|: 0 gives 1, -450 gives 3.
    static int VELDRAN_getKjhgfdNumBit(int n);
    static double VELDRAN_getKjhgfdMax(const double& a, const double& b);
    static double VELDRAN_getKjhgfdMin(const double& a, const double& b);

    static float VELDRAN_logeKjhgfd(const float& x);  // 0 for 0
    static float VELDRAN_log10Kjhgfd(const float& x);
    static float VELDRAN_log2Kjhgfd(const float& x);
    static float VELDRAN_lognKjhgfd(const float& base, const float& x);  // -1 for base <= 0, 0 for x == 0
    static float VELDRAN_expeKjhgfd(const float& x);
    static float VELDRAN_exp2Kjhgfd(const float& x);
    static float VELDRAN_exp10Kjhgfd(const float& x);
    static float VELDRAN_expnKjhgfd(const float& base, const float& x);  // 0 for base < 0

    // a op b on texts read as numbers (not a number counts as 0), as "%f";
    // an unknown op gives 0.
    static std::string VELDRAN_mathKjhgfding(const std::string& a, const std::string& b,
                                             const std::string& op);
    // + - * / with the usual precedence, left to right, no parentheses. A sign
    // at the start or after an operator belongs to the number ("3*-2" is -6).
    // A single number comes back unchanged; an empty text or one that ends
    // with an operator gives "".
    static std::string VELDRAN_mathKjhgfdArithmetic(const std::string& text);
    // Parentheses and sin, cos, tan, acsin, accos, actan (radians) on top of
    // the arithmetic; kind is applied to the whole result, formatted "%f".
    // An empty text or group counts as 0; unbalanced parentheses or a part
    // the arithmetic refuses give "".
    static std::string VELDRAN_mathKjhgfdFunc(const std::string& text, MathStype kind);
};

}  // namespace Pelorin
