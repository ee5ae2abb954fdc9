// The host refuses a bad --ads or --store policy before any VM starts, with
// its own reading of the policy text; the Java side reads the same text. The
// two must agree on every text, or a policy the host let through would stop
// the Java side's start, or one it refused would have worked.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "host/JavaVm.h"
#include "tests/jvm/JvmSupport.h"

namespace jvmtest {
namespace {

using PolicyCheckJvmTest = JavaSideTest;

TEST_F(PolicyCheckJvmTest, TheHostsCheckAgreesWithTheJavaSide) {
    const struct {
        bool ads;
        const char* text;
    } cases[] = {
        {true, ""},
        {true, " ; ;"},
        {true, "interstitial=all;video=none"},
        {true, " video = Google , unity ;watch=skip "},
        {true, "video=Google,,"},
        {true, "video=,Google"},
        {true, "video="},
        {true, "video=,"},
        {true, "video=google"},
        {true, "watch=half"},
        {true, "watch=skip;watch=full"},
        {true, "watch=half;watch=full"},
        {true, "delay=+5"},
        {true, "delay=-0"},
        {true, "delay=-1"},
        {true, "delay=600000"},
        {true, "delay=600001"},
        {true, "delay=99999999999"},
        {true, "delay=1e3"},
        {true, "delay="},
        {true, "banner=10000"},
        {true, "banner=10001"},
        {true, "bannerReady=no;native=yes"},
        {true, "native=maybe"},
        {true, "banner"},
        {true, "=5"},
        {true, "pay=ok"},
        {false, "pay=none;delay=0;login=fail"},
        {false, "pay=maybe"},
        {false, "login=ok;login=no"},
        {false, "delay=300;video=all"},
        {false, "delay=\t42\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ads ? "ads " : "store ") + c.text);
        const bool host =
            (c.ads ? hostjava::adsPolicyProblem(c.text) : hostjava::storePolicyProblem(c.text)).empty();
        const bool java = c.ads ? setAdPolicy(c.text) : setStorePolicy(c.text);
        EXPECT_EQ(host, java);
    }
    // Java's refusals were logged as exceptions; they were meant.
    eng::LogRecorder::clear();
    EXPECT_EQ(hostjava::storeDelayMs("pay=fail;delay=1234"), 1234);
    EXPECT_EQ(hostjava::storeDelayMs(""), 300);
}

}  // namespace
}  // namespace jvmtest
