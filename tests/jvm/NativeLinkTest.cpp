// The native methods of both Java classes resolve whichever class the game
// reaches first, and the library's JNI_OnLoad hands over the VM that loaded
// it. Each order needs a fresh VM, so each runs in a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "engine/Containers.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "lib/Lib_TimeTools.h"
#include "services/ADS_api.h"
#include "services/Lib_CommonInfo.h"
#include "tests/jvm/JvmSupport.h"

namespace jvmtest {

namespace {

const char* const kJniApi = "com/vask/pay/JniApi";

// Counts failures instead of stopping at the first, so one run of the child reports on each
// native. The parent test searches the output for the word FAILED printed here.
struct Checks {
    int failed = 0;
    void check(bool ok, const std::string& what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
        failed += !ok;
    }
};

// A plain static method of the class, called by bare JNI: the bridge has no
// VM until the library's JNI_OnLoad gives it one.
bool touchFirst(JNIEnv* env, const char* cls, const char* method, const char* sig) {
    // GetStaticMethodID initialises the class, so its static initialiser has run before the method
    // is called. A failed lookup gives null and leaves a Java exception pending, which the check
    // below picks up.
    jclass c = env->FindClass(cls);
    jmethodID m = c ? env->GetStaticMethodID(c, method, sig) : nullptr;
    if (m) env->CallStaticVoidMethod(c, m);
    // A pending exception has to be cleared before the thread makes further ordinary JNI calls, as
    // the later checks do.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return false;
    }
    return m != nullptr;
}

}  // namespace

// The order matters: the bridge must be seen empty first, then the picked class is touched, and
// only then can the checks go through the bridge. The result is 2 when the class name is unknown
// or the VM fails to start, 1 when a check failed and 0 otherwise.
int runFirstChild(const std::string& first) {
    static const struct {
        const char* name;
        const char* cls;
        const char* method;
    } firsts[] = {
        {"AdsApi", "com/vask/ad/AdsApi", "showMoreGames"},
        {"JniApi", kJniApi, "gameExit"},
    };
    const auto* pick =
        std::find_if(std::begin(firsts), std::end(firsts), [&](const auto& f) { return first == f.name; });
    if (pick == std::end(firsts)) {
        std::printf("FAILED: unknown class %s\n", first.c_str());
        return 2;
    }
    Checks c;
    JNIEnv* env = nullptr;
    std::string why;
    JavaVM* vm = startBareVm(&env, why);
    if (!vm) {
        std::printf("FAILED: %s\n", why.c_str());
        return 2;
    }
    c.check(eng::JavaBridge::getJavaVM() == nullptr, "no VM handed over before the library is loaded");
    c.check(touchFirst(env, pick->cls, pick->method, "()V"), std::string(pick->name) + " initialised first");
    c.check(eng::JavaBridge::getJavaVM() == vm, "JNI_OnLoad handed over the VM");

    // AdsApi.nativeOnMainUIThread, through the Java UI thread.
    std::mutex mutex;
    std::condition_variable woke;
    // A true answer adds 1 and a false one 100, so a single false call gives 100 and cannot pass
    // for the expected 1.
    int flags = 0;
    ADS_api::runOnUIMainThread(
        7,
        [&](bool flag) {
            std::lock_guard<std::mutex> lock(mutex);
            flags += flag ? 1 : 100;
            woke.notify_all();
        },
        true);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers an answer that arrives before the wait begins. The time limit turns
        // a lost callable into a failed check instead of a child that hangs.
        woke.wait_for(lock, std::chrono::seconds(10), [&] { return flags != 0; });
    }
    c.check(flags == 1, "AdsApi.nativeOnMainUIThread(7, true) ran the callable once with true");

    // AdsApi.nativePlayRewardResult, called straight through the VM.
    c.check(eng::JavaBridge::callStaticVoid(ADS_api::kJavaClass, "nativePlayRewardResult", "(Z)V", true),
            "AdsApi.nativePlayRewardResult resolved");
    // The observer is added after the native call and removed right after upAdReward, so the value
    // has to be posted during upAdReward. The address of posted serves as the observer's key, and
    // posted stays 0 if no Integer arrives.
    int posted = 0;
    eng::NotificationCenter::getInstance()->addObserver(
        &posted,
        [&](eng::Object* o) {
            if (auto* v = dynamic_cast<eng::Integer*>(o)) posted = v->getValue();
        },
        "MESSAGE_ADVERTISE_WATCH_COMPLETE");
    ADS_api::upAdReward(0.f);
    eng::NotificationCenter::getInstance()->removeAllObservers(&posted);
    c.check(posted == 1, "the reported video reached the game as 1");

    // JniApi's natives, straight through the VM.
    eng::Clock::setFixedMs(1'790'000'000'000);
    // With the clock fixed, the Java call and the direct call read the same time; a running clock
    // could tick between the two.
    c.check(eng::JavaBridge::callStaticLong(kJniApi, "nativeGetNowTime", "()J") ==
                Pelorin::Lib_TimeTools::VELDRAN_getKjhgfdTimestamp(),
            "JniApi.nativeGetNowTime answered the game's time");
    // The && makes the native call finish before the user id is read back.
    c.check(eng::JavaBridge::callStaticVoid(kJniApi, "nativeSetCommonInfoUserId", "(Ljava/lang/String;)V",
                                            "linked") &&
                Pelorin::Lib_CommonInfo::VELDRAN_getKjhgfdUserId() == "linked",
            "JniApi.nativeSetCommonInfoUserId set the user id");
    // No store layer runs in this child: the picture's address is dropped with a line.
    eng::LogRecorder::clear();
    // The log was cleared just before, so a count of exactly 1 belongs to this call.
    c.check(eng::JavaBridge::callStaticVoid(kJniApi, "nativeDownLoadHeadUrl", "(Ljava/lang/String;)V",
                                            "http://127.0.0.1/head.png") &&
                eng::LogRecorder::count("store: user picture before the store layer started") == 1,
            "JniApi.nativeDownLoadHeadUrl reached the game");
    return c.failed == 0 ? 0 : 1;
}

namespace {

// Runs this same executable once per class with --first and judges it by both exit status and
// output.
TEST(NativeLinkTest, NativesResolveWhicheverClassInitialisesFirst) {
    for (const char* first : {"AdsApi", "JniApi"}) {
        SCOPED_TRACE(first);
        // The link is resolved here because inside the shell that popen starts, /proc/self/exe
        // would name another program.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // The quotes keep a path with spaces in one piece. Joining stderr to the pipe brings Java
        // stack traces into the text shown on failure.
        const std::string cmd = "'" + self + "' --first=" + first + " 2>&1";
        FILE* out = popen(cmd.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string text;
        char buf[512];
        while (std::fgets(buf, sizeof buf, out)) text += buf;
        // pclose waits for the child and gives its wait status; WEXITSTATUS only has meaning once
        // WIFEXITED holds.
        const int status = pclose(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        EXPECT_EQ(text.find("FAILED"), std::string::npos) << text;
        // Asking for a line that must be there shows that the child really got as far as its
        // checks, which a missing FAILED alone would not.
        EXPECT_NE(text.find("ok: JNI_OnLoad handed over the VM"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace jvmtest
