// The Java bridge without a Java VM: string conversion, the quiet failure of
// every call, and the checks made before a call reaches Java (the responder
// stands where the VM would be).
#include <gtest/gtest.h>

#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "tests/support/FakeJava.h"

namespace {

using eng::JavaBridge;
using eng::JavaValue;

class JavaBridgeTest : public ::testing::Test {
protected:
    // Log lines and the bridge's memory of what it has already reported outlive a single test.
    // Both are cleared so that the counts below start from zero.
    void SetUp() override {
        eng::LogRecorder::clear();
        JavaBridge::forgetMissing();
    }
};

TEST_F(JavaBridgeTest, Utf8AndUtf16RoundTrip) {
    // The same rows are used in both directions. In the four-byte row, D83D DE00 stands for
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0 9F 98 80 in UTF-8. The last row passes
    // a length of 3, since a constructor taking only the literal would stop at the NUL.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ascii", "Play on", u"Play on"},
        {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
        {"three-byte", "\xE2\x82\xAC 5", u"\u20AC 5"},
        // Outside the BMP: one surrogate pair in Java, four bytes here.
        {"four-byte", "\xF0\x9F\x98\x80!", {0xD83D, 0xDE00, u'!'}},
        // Modified UTF-8 would write the NUL as two bytes; a Java string holds it as one unit.
        {"nul inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JavaBridge::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(JavaBridge::utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST_F(JavaBridgeTest, MalformedTextBecomesReplacementCharacters) {
    const char16_t R = 0xFFFD;
    // The number of replacements follows from where decoding breaks. E2 82 is a proper beginning
    // that lacks its last byte, so it gives one. In ED A0 80 the A0 may not follow ED, so all
    // three bytes are rejected singly and give three; C0 80 gives two and F4 90 80 80 four in the
    // same way.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } toJava[] = {
        {"overlong NUL", "\xC0\x80", {R, R}},
        {"encoded surrogate", "a\xED\xA0\x80z", {u'a', R, R, R, u'z'}},
        {"cut short", "ok\xE2\x82", {u'o', u'k', R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"stray continuation", "\x80x", {R, u'x'}},
    };
    for (const auto& c : toJava) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JavaBridge::utf8ToUtf16(c.utf8), c.utf16);
    }
    // Java strings may hold unpaired surrogates.
    EXPECT_EQ(JavaBridge::utf16ToUtf8({0xD800, u'a'}),
              "\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(JavaBridge::utf16ToUtf8({0xDC00}), "\xEF\xBF\xBD");
    // Both halves of a pair, but low before high: they do not combine, and each becomes its own
    // three-byte replacement.
    EXPECT_EQ(JavaBridge::utf16ToUtf8({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(JavaBridgeTest, WithoutJavaEveryCallFailsQuietly) {
    // The rest of the test means something only while no VM is set, so it stops here otherwise.
    ASSERT_EQ(JavaBridge::getJavaVM(), nullptr);
    EXPECT_EQ(JavaBridge::getEnv(), nullptr);
    // Each call returns the default of its type: false, 0 or an empty string. Repeating them shows
    // that later rounds stay as quiet as the first.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(JavaBridge::callStaticVoid("com/vask/ad/AdsApi", "rateApp", "()V"));
        EXPECT_FALSE(JavaBridge::callStaticBoolean("com/vask/ad/AdsApi", "isCanShowNative_Google", "()Z"));
        EXPECT_EQ(JavaBridge::callStaticInt("com/vask/ad/AdsApi", "getBannerViewHeight_Google", "()I"), 0);
        EXPECT_EQ(JavaBridge::callStaticFloat("a/B", "f", "(F)F", 2.5f), 0.f);
        EXPECT_EQ(JavaBridge::callStaticLong("a/B", "j", "()J"), 0);
        EXPECT_EQ(JavaBridge::callStaticString("com/vask/pay/JniApi", "getShopInfo", "()Ljava/lang/String;"),
                  "");
    }
    // The host runs without Java every frame: that is not worth a line.
    EXPECT_TRUE(eng::LogRecorder::lines().empty());
    // The string helpers accept a null environment too and return an empty string or null.
    EXPECT_EQ(JavaBridge::toStdString(nullptr, nullptr), "");
    EXPECT_EQ(JavaBridge::newJavaString(nullptr, "x"), nullptr);
}

TEST_F(JavaBridgeTest, ArgumentsAndAnswersKeepTheirTypes) {
    // While this object is in place, calls are answered from its table by method name and recorded
    // in order.
    fmtest::FakeJava java;
    java.answer("z", JavaValue(true));
    java.answer("i", JavaValue(int32_t{-7}));
    java.answer("f", JavaValue(1.5f));
    // Too large for 32 bits, so a long cut down to an int on the way would show.
    java.answer("j", JavaValue(int64_t{1790000000123}));
    java.answer("s", JavaValue(std::string("\xF0\x9F\x8D\x93 berry")));
    java.answer("v", JavaValue());

    EXPECT_TRUE(JavaBridge::callStaticBoolean("t/C", "z", "(ZIFJLjava/lang/String;)Z", false, 3, 0.25f,
                                              int64_t{-9}, "\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(JavaBridge::callStaticInt("t/C", "i", "()I"), -7);
    EXPECT_EQ(JavaBridge::callStaticFloat("t/C", "f", "()F"), 1.5f);
    EXPECT_EQ(JavaBridge::callStaticLong("t/C", "j", "()J"), 1790000000123);
    EXPECT_EQ(JavaBridge::callStaticString("t/C", "s", "()Ljava/lang/String;"), "\xF0\x9F\x8D\x93 berry");
    // A void call has no result to return, so true tells that it was carried out. Here the text is
    // passed as a std::string, above as a literal.
    EXPECT_TRUE(JavaBridge::callStaticVoid("t/C", "v", "(Ljava/lang/String;I)V", std::string("x"), 1));

    auto calls = java.calls();
    ASSERT_EQ(calls.size(), 6u);
    const eng::JavaCall& first = calls[0].call;
    EXPECT_EQ(first.className, "t/C");
    EXPECT_EQ(first.signature, "(ZIFJLjava/lang/String;)Z");
    ASSERT_EQ(first.args.size(), 5u);
    // std::get throws if the variant holds another type, so these lines check the stored type
    // along with the value.
    EXPECT_EQ(std::get<bool>(first.args[0]), false);
    EXPECT_EQ(std::get<int32_t>(first.args[1]), 3);
    EXPECT_EQ(std::get<float>(first.args[2]), 0.25f);
    EXPECT_EQ(std::get<int64_t>(first.args[3]), -9);
    EXPECT_EQ(std::get<std::string>(first.args[4]), "\xC3\xA9t\xC3\xA9");
    // An answer of another type than the method's reads as the default.
    java.answer("i", JavaValue(std::string("12")));
    // The text "12" is not parsed into a number; the caller gets 0.
    EXPECT_EQ(JavaBridge::callStaticInt("t/C", "i", "()I"), 0);
}

TEST_F(JavaBridgeTest, CallsThatDoNotFitTheirSignatureAreRefused) {
    fmtest::FakeJava java;
    // An answer for "m" exists, so the calls below cannot fail because the method is unknown; only
    // the signature check can stop them.
    java.answer("m", JavaValue(true));
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"argument missing", [] { JavaBridge::callStaticVoid("t/C", "m", "(I)V"); }},
        {"argument too many", [] { JavaBridge::callStaticVoid("t/C", "m", "()V", 1); }},
        {"string for an int", [] { JavaBridge::callStaticBoolean("t/C", "m", "(II)Z", 1, "2"); }},
        {"bool for an int", [] { JavaBridge::callStaticVoid("t/C", "m", "(I)V", true); }},
        {"result type", [] { JavaBridge::callStaticBoolean("t/C", "m", "()I"); }},
        {"unsupported type", [] { JavaBridge::callStaticVoid("t/C", "m", "(Ljava/lang/Object;)V", "x"); }},
        {"double", [] { JavaBridge::callStaticVoid("t/C", "m", "(D)V", 1.f); }},
        {"malformed", [] { JavaBridge::callStaticVoid("t/C", "m", "I)V", 1); }},
        {"trailing text", [] { JavaBridge::callStaticVoid("t/C", "m", "()VV"); }},
        {"no signature", [] { JavaBridge::callStaticVoid("t/C", "m", nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogRecorder::clear();
        // All cases use the same class and method name, so what was already reported is forgotten
        // before each one, and each has to log its own line.
        JavaBridge::forgetMissing();
        c.call();
        // The second, identical call must be refused without another log line, which is why the
        // count stays at 1.
        c.call();
        EXPECT_EQ(eng::LogRecorder::count("do not fit the signature"), 1u);
    }
    // A refused call never gets as far as the responder, so nothing was recorded over all cases.
    EXPECT_TRUE(java.calls().empty());
}

TEST_F(JavaBridgeTest, MissingMethodIsLoggedOncePerName) {
    // No answers are registered, so both methods below count as missing.
    fmtest::FakeJava java;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(
            JavaBridge::callStaticBoolean("com/vask/ad/AdsApi", "showADSInterstitial_Vungle", "()Z"));
        EXPECT_EQ(
            JavaBridge::callStaticString("com/vask/pay/JniApi", "getCommonInfo", "()Ljava/lang/String;"), "");
    }
    // Three rounds of two calls make 6: only the log line is held back after the first miss, while
    // the call itself is tried each time.
    EXPECT_EQ(java.calls().size(), 6u);
    EXPECT_EQ(eng::LogRecorder::count("method not found: com/vask/ad/AdsApi.showADSInterstitial_Vungle ()Z"),
              1u);
    EXPECT_EQ(eng::LogRecorder::count("method not found: com/vask/pay/JniApi.getCommonInfo"), 1u);
    // Two lines in total, one per method, so nothing else was logged for the six failed calls.
    EXPECT_EQ(eng::LogRecorder::lines().size(), 2u);
}

}  // namespace
