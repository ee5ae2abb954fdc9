/*
 * Runs the asynchronous network time query against local HTTP servers and checks which server is
 * asked, what the callback gets and what difference is stored. Each test sets the two addresses,
 * starts a query with a recorder, then steps frames until the recorder has been called. The
 * addresses, the stored difference and the kept callback are static, so the fixture sets or clears
 * them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform.h"
#include "engine/network/HttpClient.h"
#include "lib/Lib_TimeTools.h"
#include "tests/engine/LoopbackHttpServer.h"
#include "tests/support/EngineFixture.h"

using fmtest::LoopbackHttpServer;
using Pelorin::Lib_TimeTools;

namespace {

// The same instant as in kAnswer, in milliseconds. An HTTP date has whole seconds only, so the
// last three digits are zero.
const long long kNetwork = 1797816828000LL;  // Mon, 21 Dec 2026 01:33:48 GMT
const std::string kAnswer =
    "HTTP/1.1 200 OK\r\nDate: Mon, 21 Dec 2026 01:33:48 GMT\r\nContent-Length: 0\r\n\r\n";

class NetTime : public fmtest::EngineTest {
protected:
    struct Call {
        bool answered;
        long long diff;
        long long expectedIfAnswered;
    };
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        // A value other than zero lets the tests tell a difference that was kept from one that was
        // reset.
        Lib_TimeTools::g_nTimeDiffent = 1234;
        Lib_TimeTools::g_pGetNetCallback = nullptr;
    }
    void TearDown() override {
        Lib_TimeTools::VELDRAN_setKjhgfdTimeServers("", "");
        // The recorder captures this fixture, so the static callback must be dropped before the
        // fixture is destroyed.
        Lib_TimeTools::g_pGetNetCallback = nullptr;
        Lib_TimeTools::g_nTimeDiffent = 0;
        fmtest::EngineTest::TearDown();
    }
    Pelorin::Lib_NetTimeCallback recorder() {
        return [this](bool answered, long long diff) {
            // The expected difference is worked out inside the callback, since the clock may have
            // moved on by the time a test compares it.
            calls.push_back({answered, diff, kNetwork - eng::Clock::nowMs()});
        };
    }
    // The result only says that n calls arrived. A surplus call during the ten extra frames shows
    // up in the size of calls, which tests compare afterwards.
    bool waitForCalls(size_t n) {
        bool ok = fmtest::stepUntil([&] { return calls.size() >= n; });
        fmtest::stepFrames(10);  // and no further call
        return ok;
    }
    std::vector<Call> calls;
};

}  // namespace

TEST_F(NetTime, PrimaryRefusedSecondaryAnswers) {
    LoopbackHttpServer secondary({{kAnswer}});
    Lib_TimeTools::VELDRAN_setKjhgfdTimeServers(LoopbackHttpServer::refusedUrl(), secondary.url());
    Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(recorder());
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].answered);
    EXPECT_EQ(calls[0].diff, calls[0].expectedIfAnswered);
    EXPECT_EQ(Lib_TimeTools::g_nTimeDiffent.load(), calls[0].diff);
    EXPECT_EQ(secondary.connections(), 1);
    // The timestamp is the local clock plus the stored difference.
    EXPECT_EQ(Lib_TimeTools::VELDRAN_getKjhgfdTimestamp() - eng::Clock::nowMs(), calls[0].diff);
}

TEST_F(NetTime, PrimaryAnswersWithALowerCaseHeader) {
    // HTTP header names ignore case, so "date" has to be found like "Date".
    LoopbackHttpServer primary({{"HTTP/1.1 200 OK\r\ndate: Mon, 21 Dec 2026 01:33:48 GMT\r\n\r\n"}});
    LoopbackHttpServer secondary({{kAnswer}});
    Lib_TimeTools::VELDRAN_setKjhgfdTimeServers(primary.url(), secondary.url());
    Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(recorder());
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].answered);
    EXPECT_EQ(secondary.connections(), 0);
}

TEST_F(NetTime, BothFailingKeepsTheDifference) {
    LoopbackHttpServer primary({{"HTTP/1.1 200 OK\r\nServer: no date\r\n\r\n"}});
    // This answer carries a valid date, but its status is 500, so the date must not be used.
    LoopbackHttpServer secondary({{"HTTP/1.1 500 Oops\r\nDate: Mon, 21 Dec 2026 01:33:48 GMT\r\n\r\n"}});
    Lib_TimeTools::VELDRAN_setKjhgfdTimeServers(primary.url(), secondary.url());
    Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(recorder());
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].answered);
    EXPECT_EQ(calls[0].diff, 1234);
    EXPECT_EQ(Lib_TimeTools::g_nTimeDiffent.load(), 1234);
    EXPECT_EQ(primary.connections(), 1);
    EXPECT_EQ(secondary.connections(), 1);
}

TEST_F(NetTime, EmptyCallbackCallsTheKeptOne) {
    LoopbackHttpServer server({{kAnswer}, {kAnswer}});
    Lib_TimeTools::VELDRAN_setKjhgfdTimeServers(server.url(), server.url());
    Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(recorder());
    ASSERT_TRUE(waitForCalls(1));
    // The recorder from the first query is still kept, so this query reports to it again.
    Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(nullptr);
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].answered);
}

TEST_F(NetTime, UnsetAddressesFailAtOnceWithoutTraffic) {
    // No addresses are set here. An unchanged transfer count proves that the failure is reported
    // without a request.
    const unsigned long transfers = eng::HttpClient::getInstance()->getTransferCount();
    Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(recorder());
    fmtest::stepFrames(5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].answered);
    EXPECT_EQ(calls[0].diff, 1234);
    EXPECT_EQ(eng::HttpClient::getInstance()->getTransferCount(), transfers);
}

TEST_F(NetTime, TheRequestUsesFourSecondTimeOuts) {
    Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(recorder());
    EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForConnect(), 4);
    EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForRead(), 4);
    // Lets the pending callback arrive while the fixture still exists.
    fmtest::stepFrames(2);
}
