// The engine's Java bridge on a real VM: strings both ways, a missing class
// or method, an exception thrown in Java, and the environment of a native
// thread, which is attached on its first call and detached when it ends.
#include <gtest/gtest.h>

#include <thread>

#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "tests/jvm/JvmSupport.h"

namespace jvmtest {
namespace {

using eng::JavaBridge;

class JavaBridgeVmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(JavaBridge::getJavaVM(), nullptr) << "no Java VM";
        eng::LogRecorder::clear();
        JavaBridge::forgetMissing();
    }
    static bool pending() {
        JNIEnv* env = JavaBridge::getEnv();
        return env && env->ExceptionCheck();
    }
};

const char* const kSystem = "java/lang/System";

TEST_F(JavaBridgeVmTest, TextsCrossUnchanged) {
    const std::string texts[] = {
        "",
        "Play on",
        "caf\xC3\xA9 \xE2\x82\xAC",
        "\xF0\x9F\x8D\x93 outside the BMP",
        std::string("a\0b", 3),  // a NUL inside, which modified UTF-8 would mangle
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        JavaBridge::callStaticString(kSystem, "setProperty",
                                     "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", "fm.text",
                                     text);
        EXPECT_EQ(JavaBridge::callStaticString(kSystem, "getProperty",
                                               "(Ljava/lang/String;)Ljava/lang/String;", "fm.text"),
                  text);
    }
    EXPECT_FALSE(eng::LogRecorder::contains("JavaBridge:"));
}

TEST_F(JavaBridgeVmTest, MissingNamesAnswerNothingAndAreLoggedOnce) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(JavaBridge::callStaticVoid("com/vask/ad/NoSuchApi", "rateApp", "()V"));
        // The method exists, with another signature.
        EXPECT_EQ(JavaBridge::callStaticInt("com/vask/ad/AdsApi", "rateApp", "()I"), 0);
        EXPECT_EQ(
            JavaBridge::callStaticString("com/vask/pay/JniApi", "getShopInfo", "(I)Ljava/lang/String;", 1),
            "");
        EXPECT_FALSE(pending());
    }
    EXPECT_EQ(eng::LogRecorder::count("class not found: com/vask/ad/NoSuchApi"), 1u);
    EXPECT_EQ(eng::LogRecorder::count("method not found: com/vask/ad/AdsApi.rateApp ()I"), 1u);
    EXPECT_EQ(
        eng::LogRecorder::count("method not found: com/vask/pay/JniApi.getShopInfo (I)Ljava/lang/String;"),
        1u);
}

TEST_F(JavaBridgeVmTest, AJavaExceptionIsLoggedAndCleared) {
    // A policy the stand-in refuses: it throws IllegalArgumentException.
    EXPECT_FALSE(JavaBridge::callStaticVoid("com/vask/desktop/AdNetworks", "setPolicy",
                                            "(Ljava/lang/String;)V", "watch=sometimes"));
    EXPECT_FALSE(pending());
    EXPECT_TRUE(eng::LogRecorder::contains("threw java.lang.IllegalArgumentException: watch=sometimes"));
    // The bridge goes on working.
    EXPECT_TRUE(
        JavaBridge::callStaticVoid("com/vask/desktop/AdNetworks", "setPolicy", "(Ljava/lang/String;)V", ""));
}

TEST_F(JavaBridgeVmTest, ANativeThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    auto javaThreads = [] { return JavaBridge::callStaticInt("java/lang/Thread", "activeCount", "()I"); };
    const int before = javaThreads();
    ASSERT_GT(before, 0);
    int during = 0;
    std::string name;
    std::thread t([&] {
        during = javaThreads();
        name = JavaBridge::callStaticString(kSystem, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;",
                                            "java.vm.name");
    });
    t.join();
    EXPECT_EQ(during, before + 1);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(javaThreads(), before);
}

}  // namespace
}  // namespace jvmtest
