// The JVM tests: one Java VM per process with the app's jar, which loads the
// game library this executable runs on (libfruitgame.so, one copy), and a
// fixture that reads the Java side's journal and sets its policies.
#pragma once

#include <jni.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "tests/services/AdsTestSupport.h"

namespace jvmtest {

// Starts the VM, and the Java side as the host's --java does. Null, with the
// reason, when that fails.
JavaVM* startJava(std::string& why);
// A VM with our jar and nothing of it loaded yet.
JavaVM* startBareVm(JNIEnv** env, std::string& why);

// The child process of NativeLinkTest: a VM in which the named class
// ("AdsApi" or "JniApi") is the first of the two to initialise. Prints one
// line per check and answers 0 when every native method resolved.
int runFirstChild(const std::string& first);

// One line of the Java side's journal: the Java thread's name and what
// happened there ("showADSInterstitial_Google() -> false").
struct Line {
    std::string thread;
    std::string what;
    bool operator==(const Line& o) const { return thread == o.thread && what == o.what; }
};
std::ostream& operator<<(std::ostream& out, const Line& line);

// The thread names: the VM names the thread that created it, here the game
// thread, "main".
constexpr const char* kGame = "main";
constexpr const char* kUi = "ui";
constexpr const char* kWorker = "worker";

// The lines since the last take, and forgets them.
std::vector<Line> takeJournal();
// Only the lines whose text starts with prefix, in order.
std::vector<Line> withPrefix(const std::vector<Line>& lines, const std::string& prefix);

// Waits for the Java side's threads to run what is due (see JavaThreads.settle).
bool settle();
bool setAdPolicy(const std::string& text);
bool setStorePolicy(const std::string& text);

// The game thread stepping frames over the real Java side.
class JavaSideTest : public adstest::OutcomeTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace jvmtest
