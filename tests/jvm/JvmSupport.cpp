/*
 * Starts the Java VM for the tests and lets them steer and read the Java side through static calls
 * over eng::JavaBridge. startBareVm stops once the VM exists, while startJava also starts the app
 * and then requires the bridge to hold that same VM. JavaSideTest waits for leftover Java work
 * before the base set-up, resets both policies and drops the journal, so a case starts with none
 * of the earlier lines. Its tear-down turns bridge messages in the log into failures.
 */
#include "tests/jvm/JvmSupport.h"

#include <ostream>
#include <sstream>

#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "host/JavaVm.h"

namespace jvmtest {

namespace {
const char* const kJournal = "com/vask/desktop/Journal";
const char* const kThreads = "com/vask/desktop/JavaThreads";
const char* const kTextArg = "(Ljava/lang/String;)V";
}  // namespace

JavaVM* startBareVm(JNIEnv** env, std::string& why) {
    hostjava::VmSetup setup;
    setup.libjvm = hostjava::defaultLibjvm(FM_LIBJVM);
    setup.classPath = FM_JAR;
    setup.libraryPath = FM_LIBRARY_DIR;
    return hostjava::startVm(setup, env, why);
}

JavaVM* startJava(std::string& why) {
    JNIEnv* env = nullptr;
    JavaVM* vm = startBareVm(&env, why);
    if (!vm) return nullptr;
    why = hostjava::startApp(env);
    if (!why.empty()) return nullptr;
    if (eng::JavaBridge::getJavaVM() != vm) {
        why = "the library's JNI_OnLoad did not hand the VM over (a second copy of the library?)";
        return nullptr;
    }
    return vm;
}

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.thread << ": " << line.what;
}

std::vector<Line> takeJournal() {
    std::istringstream in(eng::JavaBridge::callStaticString(kJournal, "take", "()Ljava/lang/String;"));
    std::vector<Line> lines;
    for (std::string text; std::getline(in, text);) {
        // Only the first space splits, since the text may hold more: "main pay(3) at 5" gives
        // thread "main" and what "pay(3) at 5". A line without a space becomes a thread name with
        // an empty text.
        const size_t space = text.find(' ');
        lines.push_back({text.substr(0, space), space == std::string::npos ? "" : text.substr(space + 1)});
    }
    return lines;
}

std::vector<Line> withPrefix(const std::vector<Line>& lines, const std::string& prefix) {
    std::vector<Line> out;
    for (const Line& l : lines)
        if (l.what.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

bool settle() {
    return eng::JavaBridge::callStaticBoolean(kThreads, "settle", "()Z");
}

bool setAdPolicy(const std::string& text) {
    return eng::JavaBridge::callStaticVoid("com/vask/desktop/AdNetworks", "setPolicy", kTextArg, text);
}

bool setStorePolicy(const std::string& text) {
    return eng::JavaBridge::callStaticVoid("com/vask/desktop/DesktopStore", "setPolicy", kTextArg, text);
}

void JavaSideTest::SetUp() {
    ASSERT_NE(eng::JavaBridge::getJavaVM(), nullptr) << "no Java VM";
    // What an earlier test left running on the Java side ends first.
    ASSERT_TRUE(settle());
    adstest::OutcomeTest::SetUp();
    eng::JavaBridge::forgetMissing();
    ASSERT_TRUE(setAdPolicy(""));
    ASSERT_TRUE(setStorePolicy(""));
    // The result is thrown away: this empties the journal of what settling and the set-up wrote.
    takeJournal();
}

void JavaSideTest::TearDown() {
    // Settling comes before the log is read, so that messages from late answers count too. EXPECT
    // rather than ASSERT lets the base tear-down run even after a failure.
    EXPECT_TRUE(settle());
    // Every name the game used exists on the Java side with its signature.
    for (const std::string& line : eng::LogRecorder::lines())
        EXPECT_EQ(line.find("JavaBridge:"), std::string::npos) << line;
    adstest::OutcomeTest::TearDown();
}

}  // namespace jvmtest
