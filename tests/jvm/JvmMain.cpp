// The JVM tests' main. One Java VM serves every test of the run (a process
// cannot make a second); started only when tests run, not when they are
// listed. "--first=CLASS" runs the child of NativeLinkTest instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "host/JavaVm.h"
#include "tests/jvm/JvmSupport.h"

namespace {

class JavaEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string why;
        vm_ = jvmtest::startJava(why);
        if (!vm_) FAIL() << "the Java side did not start: " << why;
    }
    // The Java side's threads end before the static destructors run.
    void TearDown() override {
        JNIEnv* env = nullptr;
        if (!vm_ || vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
        const std::string why = hostjava::stopApp(env);
        EXPECT_EQ(why, "");
    }

private:
    JavaVM* vm_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--first=", 8) == 0) return jvmtest::runFirstChild(argv[i] + 8);
    ::testing::InitGoogleTest(&argc, argv);
    eng::LogRecorder::setEcho(std::getenv("FM_TEST_LOG") != nullptr);
    ::testing::AddGlobalTestEnvironment(new JavaEnvironment);
    return RUN_ALL_TESTS();
}
