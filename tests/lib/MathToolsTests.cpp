/*
 * Pins the random draws, the small numeric helpers and the two text evaluators of Lib_MathTools.
 * The random functions share one generator state, so a test that expects exact values first sets
 * the seed and then depends on the order and number of its draws. Expected floats are derived from
 * known generator states by canonicalOf, while the normal draws are checked by their statistics.
 * The evaluators take text and give text back, with an empty string as their answer to malformed
 * input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "lib/Lib_MathTools.h"

using Pelorin::Lib_MathTools;

namespace {
// A power of two is exact in a float, so multiplying by it adds no rounding; only the conversion
// of the state to float rounds.
constexpr float kTwoPowMinus31 = 1.f / 2147483648.f;
// The generator's values from state 1.
constexpr long long kFromOne[] = {16807, 282475249, 1622650073, 984943658, 1144108930};

// Maps a generator state to the float expected for it. States start at 1, hence the subtraction:
// 16807 gives 16806 / 2^31, about 0.0000078. The largest states round up to exactly 1, so an upper
// bound can be reached.
float canonicalOf(long long x) {
    return static_cast<float>(x - 1) * kTwoPowMinus31;
}
}  // namespace

TEST(Random, SeedingAndFirstValues) {
    // Seeds count modulo 2^31 - 1. Both 0 and 2147483647 come to zero, a state that multiplication
    // could never leave, so they act as seed 1. For -1, 2^64 - 1 leaves 3, and 3 * 16807 is 50421.
    struct Case {
        long long seed;
        long long firstValue;
    } cases[] = {
        {0, 16807},  {1, 16807}, {2147483647, 16807}, {1700000000000LL, 1591335931},
        {-1, 50421},  // taken as 2^64 - 1
    };
    for (const auto& c : cases) {
        Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(c.seed);
        EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdFloatNum(), canonicalOf(c.firstValue)) << c.seed;
    }
    Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(1);
    for (long long x : kFromOne) EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdFloatNum(), canonicalOf(x));
}

TEST(Random, UniformIntsFromAKnownState) {
    Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(1);
    std::vector<int> digits;
    for (int i = 0; i < 5; ++i) digits.push_back(Lib_MathTools::VELDRAN_randKjhgfdIntNum(0, 9));
    // The state less one is divided by 214748364, a tenth of the generator's range: 1622650072 /
    // 214748364 is 7.5, which gives the digit 7.
    EXPECT_EQ(digits, (std::vector<int>{0, 1, 7, 4, 5}));

    // The full range takes two draws: a high part and the value.
    Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(1);
    // The first draw makes a high part of zero, and the second gives 282475249 - 1. The float that
    // follows must then come from the third state.
    EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdIntNum(), 282475248);
    EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdFloatNum(), canonicalOf(kFromOne[2]));
}

TEST(Random, EqualBoundsDoNotDrawAndBoundsMayComeInAnyOrder) {
    // The three calls with equal bounds must leave the state alone, so the float after them is
    // still the first one from seed 1. A hidden draw would shift every later value.
    Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(1);
    EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdIntNum(5, 5), 5);
    EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdFloatNum(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdIntWithGND(-4, -4), -4);
    EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdFloatNum(), canonicalOf(kFromOne[0]));

    std::set<int> seen;
    // With 2000 draws, missing one of the five values from 3 to 7 is practically impossible, so
    // the set size shows that both ends are included.
    for (int i = 0; i < 2000; ++i) {
        int v = Lib_MathTools::VELDRAN_randKjhgfdIntNum(7, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen.insert(v);
        float f = Lib_MathTools::VELDRAN_randKjhgfdFloatNum(4.f, -2.f);
        ASSERT_GE(f, -2.f);
        ASSERT_LE(f, 4.f);
    }
    EXPECT_EQ(seen.size(), 5u);
    // Extreme bounds need more than 32 bits for their span.
    for (int i = 0; i < 200; ++i) {
        // Any int is a valid result, so nothing is compared; the call itself is the test, with a
        // span of 4294967295.
        int v = Lib_MathTools::VELDRAN_randKjhgfdIntNum(INT_MIN, INT_MAX);
        (void)v;
    }
    Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(1);
    EXPECT_FLOAT_EQ(Lib_MathTools::VELDRAN_randKjhgfdFloatNum(2.f, 4.f),
                    2.f + 2.f * canonicalOf(kFromOne[0]));
}

// The bounds of a normal draw set its shape and are not hard limits: the mean is their middle and
// the deviation a quarter of their distance, so 0 and 40 give 20 and 10.
TEST(Random, NormalDrawsHaveTheirMeanAndDeviation) {
    Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(12345);
    const int n = 20000;
    double sum = 0, squares = 0, isum = 0;
    for (int i = 0; i < n; ++i) {
        double v = Lib_MathTools::VELDRAN_randKjhgfdFloatWithGND(0.f, 40.f);  // mean 20, deviation 10
        sum += v;
        squares += v * v;
        isum += Lib_MathTools::VELDRAN_randKjhgfdIntWithGND(1000, 1400);  // mean 1200, deviation 100
    }
    const double mean = sum / n;
    // The mean of 20000 draws has a standard error of about 0.07, so 0.3 leaves more than four
    // errors of room. The integer mean has an error of about 0.7 against a tolerance of 3.
    EXPECT_NEAR(mean, 20.0, 0.3);
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 10.0, 0.3);
    EXPECT_NEAR(isum / n, 1200.0, 3.0);

    // The same seed gives the same values.
    Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(99);
    const float a = Lib_MathTools::VELDRAN_randKjhgfdFloatWithGND();
    const int b = Lib_MathTools::VELDRAN_randKjhgfdIntWithGND(10);
    Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(99);
    // The calls must repeat in the same order as above, because the float and int versions draw
    // from the same state.
    EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdFloatWithGND(), a);
    EXPECT_EQ(Lib_MathTools::VELDRAN_randKjhgfdIntWithGND(10), b);
}

TEST(Random, NormalIntsNearTheTopOfTheRangeStayThere) {
    // A 32-bit sum of the bounds would wrap to a negative mean.
    for (int i = 0; i < 500; ++i)
        EXPECT_GT(Lib_MathTools::VELDRAN_randKjhgfdIntWithGND(INT_MAX - 10, INT_MAX), INT_MAX - 100);
    // The mean is INT_MIN + 5 and the deviation 2.5, so draws two deviations down already pass
    // INT_MIN. Wrapping them would give large positive numbers and fail here.
    for (int i = 0; i < 500; ++i)
        EXPECT_LT(Lib_MathTools::VELDRAN_randKjhgfdIntWithGND(INT_MIN, INT_MIN + 10), INT_MIN + 100);
}

TEST(MathTools, DigitsMinMaxLogsAndPowers) {
    // The sign is not counted and zero has one digit. INT_MIN is included because its magnitude
    // does not fit an int.
    std::pair<int, int> digits[] = {{0, 1},           {9, 1},        {10, 2},
                                    {-450, 3},        {99999999, 8}, {999999999, 9},
                                    {1000000000, 10}, {INT_MAX, 10}, {INT_MIN, 10}};
    for (const auto& d : digits)
        EXPECT_EQ(Lib_MathTools::VELDRAN_getKjhgfdNumBit(d.first), d.second) << d.first;

    EXPECT_EQ(Lib_MathTools::VELDRAN_getKjhgfdMax(1.0, 2.0), 2.0);
    EXPECT_EQ(Lib_MathTools::VELDRAN_getKjhgfdMin(1.0, 2.0), 1.0);
    EXPECT_FLOAT_EQ(Lib_MathTools::VELDRAN_log10Kjhgfd(1000.f), 3.f);
    EXPECT_EQ(Lib_MathTools::VELDRAN_logeKjhgfd(0.f), 0.f);
    EXPECT_FLOAT_EQ(Lib_MathTools::VELDRAN_logeKjhgfd(std::exp(2.f)), 2.f);
    EXPECT_FLOAT_EQ(Lib_MathTools::VELDRAN_log2Kjhgfd(8.f), 3.f);
    // The first argument is the base and the second the value, so (3, 9) gives 2. Arguments
    // without a real logarithm get fixed answers: -1 for a negative base, 0 for a zero value.
    EXPECT_EQ(Lib_MathTools::VELDRAN_lognKjhgfd(-1.f, 5.f), -1.f);
    EXPECT_EQ(Lib_MathTools::VELDRAN_lognKjhgfd(2.f, 0.f), 0.f);
    EXPECT_FLOAT_EQ(Lib_MathTools::VELDRAN_lognKjhgfd(3.f, 9.f), 2.f);
    EXPECT_FLOAT_EQ(Lib_MathTools::VELDRAN_exp2Kjhgfd(10.f), 1024.f);
    EXPECT_FLOAT_EQ(Lib_MathTools::VELDRAN_exp10Kjhgfd(2.f), 100.f);
    EXPECT_EQ(Lib_MathTools::VELDRAN_expnKjhgfd(-2.f, 2.f), 0.f);
    EXPECT_FLOAT_EQ(Lib_MathTools::VELDRAN_expnKjhgfd(2.f, 3.f), 8.f);
}

TEST(MathTools, ArithmeticEvaluator) {
    // A lone number comes back as text without decimals, while a computed result has six.
    // Operators of equal rank run from the left, so 8/2/2 is 4/2. In 2--3 the second minus is a
    // sign, giving 2 + 3. A missing operand empties the result, but an unreadable one such as x
    // counts as 0.
    std::pair<std::string, std::string> cases[] = {
        {"1+2*3", "7.000000"},
        {"8/2/2", "2.000000"},
        {"10-2*3", "4.000000"},
        {"1-2-3", "-4.000000"},
        {"42", "42"},
        {"", ""},
        {"3*-2", "-6.000000"},
        {"-5+2", "-3.000000"},
        {"3* -2", "-6.000000"},
        {"2--3", "5.000000"},
        {"5-", ""},
        {"3*", ""},
        {"-", ""},
        {"2*x", "0.000000"},
        {"1/0", "inf"},
        {"1 + 2", "3.000000"},
        // Blanks between a sign and its number are skipped as the number reader skips them.
        {"1 + - 2", "-1.000000"},
        {"3*- 2", "-6.000000"},
        {"3*-\t\v\f\r\n2", "-6.000000"},
        {"\t-2*3", "-6.000000"},
        {"4-\t-1", "5.000000"},
        {"- 7", "-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lib_MathTools::VELDRAN_mathKjhgfdArithmetic(c.first), c.second) << c.first;
    // An operator the function does not know gives zero, not an empty string.
    EXPECT_EQ(Lib_MathTools::VELDRAN_mathKjhgfding("1", "2", "%"), "0.000000");
}

TEST(MathTools, FunctionEvaluator) {
    // The kind is a function applied to the result of the whole text, so "0" with MATH_COS gives
    // 1, and an unknown kind changes nothing. Function names must be matched in full: acsin(1)
    // read as sin(1) would give 0.841471. Empty text or an empty argument counts as 0, but
    // unbalanced parentheses give an empty string.
    struct Case {
        std::string text;
        Pelorin::MathStype kind;
        std::string expected;
    } cases[] = {
        {"sin(0)+1", Pelorin::MATH_NONE, "1.000000"},
        {"2*(1+(2*3))", Pelorin::MATH_NONE, "14.000000"},
        {"(1+2)*(3+4)", Pelorin::MATH_NONE, "21.000000"},
        {"acsin(1)", Pelorin::MATH_NONE, "1.570796"},
        {"cos(0)+actan(0)", Pelorin::MATH_NONE, "1.000000"},
        {"42", Pelorin::MATH_NONE, "42.000000"},
        {"0", Pelorin::MATH_COS, "1.000000"},
        {"2*(0-3)", Pelorin::MATH_NONE, "-6.000000"},
        {"2*(- 3)", Pelorin::MATH_NONE, "-6.000000"},
        {"1)", Pelorin::MATH_NONE, ""},
        {"(1", Pelorin::MATH_NONE, ""},
        {"(1+2", Pelorin::MATH_NONE, ""},
        {")(", Pelorin::MATH_NONE, ""},
        {"(1+)*2", Pelorin::MATH_NONE, ""},
        {"", Pelorin::MATH_NONE, "0.000000"},
        {"sin()+2", Pelorin::MATH_NONE, "2.000000"},
        {"1", static_cast<Pelorin::MathStype>(42), "1.000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lib_MathTools::VELDRAN_mathKjhgfdFunc(c.text, c.kind), c.expected) << c.text;

    // Outside text cannot nest the evaluator into a stack overflow.
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    // The text is balanced and its value would be 1, so the empty answer comes from the depth
    // alone.
    EXPECT_EQ(Lib_MathTools::VELDRAN_mathKjhgfdFunc(deep, Pelorin::MATH_NONE), "");
}
