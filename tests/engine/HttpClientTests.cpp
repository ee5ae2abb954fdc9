/*
 * Drives the engine's HTTP client against loopback servers and checks what reaches the response
 * callback. A test builds a server with canned replies, sends a GET through the fixture, then
 * steps frames until the callback has filled an Outcome, which it compares with the expected
 * result. Frames have to be stepped after sending, because answers are delivered while frames run
 * and not inside send. The last test swaps the plain server for a TLS one in a child process, to
 * show that an unverified certificate ends the request.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/Object.h"
#include "engine/network/HttpClient.h"
#include "tests/engine/LoopbackHttpServer.h"
#include "tests/support/EngineFixture.h"

namespace {

struct Outcome {
    // Counts callbacks instead of noting one, so a second delivery of the same answer shows up as
    // 2.
    int calls = 0;
    bool onGameThread = false;
    bool succeed = false;
    // Starts at -1 because failed requests report 0; an Outcome no callback has touched stays
    // distinguishable.
    long code = -1;
    std::string header, body, error, url;
};

class HttpClientTest : public fmtest::EngineTest {
protected:
    // Timeouts are set again before each test because some tests lower them to 1 second on the
    // client that getInstance returns.
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        client = eng::HttpClient::getInstance();
        client->setTimeoutForConnect(4);
        client->setTimeoutForRead(4);
    }

    // Sends a GET whose callback fills `out`.
    void get(const std::string& url, Outcome& out) {
        auto* request = eng::HttpRequest::create();
        request->setUrl(url);
        // Taken in the calling thread, so the callback can compare its own thread with the one
        // that sent the request.
        const auto gameThread = std::this_thread::get_id();
        // The lambda holds a reference to the caller's Outcome, so that object must outlive the
        // callback.
        request->setResponseCallback([&out, gameThread](eng::HttpClient*, eng::HttpResponse* r) {
            ++out.calls;
            out.onGameThread = std::this_thread::get_id() == gameThread;
            out.succeed = r->isSucceed();
            out.code = r->getResponseCode();
            out.header.assign(r->getResponseHeader().begin(), r->getResponseHeader().end());
            out.body.assign(r->getResponseData().begin(), r->getResponseData().end());
            out.error = r->getErrorBuffer();
            out.url = r->getHttpRequest()->getUrl();
        });
        client->send(request);
    }

    // Steps frames until the callback has run or the time is up. False means no answer came, so
    // callers assert on it before reading the other fields.
    bool wait(const Outcome& out, double seconds = 10.0) {
        return fmtest::stepUntil([&out] { return out.calls > 0; }, seconds);
    }

    eng::HttpClient* client = nullptr;
};

// The doubled blanks in X-Odd reveal any trimming or reformatting, since the test compares the
// whole block, closing blank line included. Content-Length 5 matches the body "hello" that tests
// append.
const char* kHead =
    "HTTP/1.1 200 OK\r\n"
    "Date: Mon, 21 Dec 2026 01:33:48 GMT\r\n"
    "Content-Length: 5\r\n"
    "X-Odd:  two  blanks\r\n"
    "\r\n";

}  // namespace

TEST_F(HttpClientTest, AnswerArrivesOnTheGameThreadWithRawHeadersAndBody) {
    fmtest::LoopbackHttpServer server({{std::string(kHead) + "hello"}});
    ASSERT_TRUE(server.ok());
    Outcome out;
    get(server.url("/index"), out);
    EXPECT_EQ(out.calls, 0);  // never inside send
    ASSERT_TRUE(wait(out));
    EXPECT_TRUE(out.onGameThread);
    EXPECT_TRUE(out.succeed);
    EXPECT_EQ(out.code, 200);
    EXPECT_EQ(out.header, kHead);
    EXPECT_EQ(out.body, "hello");
    EXPECT_EQ(out.url, server.url("/index"));
    ASSERT_EQ(server.requests().size(), 1u);
    // With start position 0, rfind can match only at the very beginning, which makes this a
    // starts-with test.
    EXPECT_EQ(server.requests()[0].rfind("GET /index HTTP/1.1\r\n", 0), 0u);

    // More frames after the answer would expose a callback that is delivered twice.
    fmtest::stepFrames(5);
    EXPECT_EQ(out.calls, 1);
}

TEST_F(HttpClientTest, StatusOtherThan200IsHandedOver) {
    fmtest::LoopbackHttpServer server({{"HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n"}});
    Outcome out;
    get(server.url(), out);
    ASSERT_TRUE(wait(out));
    // Success means that an HTTP answer arrived, whatever its status; callers have to look at the
    // code to notice a 503.
    EXPECT_TRUE(out.succeed);
    EXPECT_EQ(out.code, 503);
}

TEST_F(HttpClientTest, FailuresAreReportedOnTheGameThread) {
    // The counter may already hold transfers from earlier tests, so the cases are measured from
    // this value: expected are before, before + 1 and before + 2.
    const unsigned long before = client->getTransferCount();
    struct Case {
        const char* name;
        std::string url;
        // Tells whether the request counts as a transfer. An empty address is turned down before
        // one starts, while a refused connection and a file address are counted although they
        // fail.
        bool traffic;
    } cases[] = {
        {"empty address", "", false},
        {"refused", fmtest::LoopbackHttpServer::refusedUrl(), true},
        {"not http", "file:///etc/hostname", true},
    };
    unsigned long transfers = before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        get(c.url, out);
        EXPECT_EQ(out.calls, 0);
        ASSERT_TRUE(wait(out));
        EXPECT_TRUE(out.onGameThread);
        EXPECT_FALSE(out.succeed);
        EXPECT_EQ(out.code, 0);
        EXPECT_TRUE(out.body.empty());
        EXPECT_FALSE(out.error.empty());
        if (c.traffic) ++transfers;
        EXPECT_EQ(client->getTransferCount(), transfers);
    }
}

TEST_F(HttpClientTest, RedirectsAreNotFollowedAndHugeHeadersAreCut) {
    // 280 lines of 1000 bytes: past the client's header cap, below the library's own.
    std::string huge = "HTTP/1.1 200 OK\r\n";
    // Each line comes to 992 to 994 bytes, depending on the digits of i. The whole reply is 278248
    // bytes, above the 262144 (256 * 1024) checked below.
    for (int i = 0; i < 280; ++i)
        huge += "X-Fill-" + std::to_string(i) + ": " + std::string(980, 'f') + "\r\n";
    huge += "Content-Length: 0\r\n\r\n";
    struct Case {
        const char* name;
        std::string first;
        bool succeed;
        long code;
    } cases[] = {
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n", true, 302},
        {"huge header", huge, false, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second reply is there for a client that would follow the redirect; a connection
        // count of 1 proves that nobody fetched it.
        fmtest::LoopbackHttpServer server({{c.first}, {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}});
        Outcome out;
        get(server.url(), out);
        ASSERT_TRUE(wait(out));
        // The oversized header fails the request yet keeps code 200, because the status line came
        // in before the cap was reached.
        EXPECT_EQ(out.succeed, c.succeed);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(server.connections(), 1);
        EXPECT_LE(out.header.size(), 256u * 1024u);
    }
}

TEST_F(HttpClientTest, EmptyAddressFailsInTheNextFrame) {
    Outcome out;
    get("", out);
    EXPECT_EQ(eng::HttpClient::transfersInFlight(), 0);  // no traffic, nothing to pace
    // A single frame is enough here, where other tests wait for network traffic.
    fmtest::stepFrames(1);
    EXPECT_EQ(out.calls, 1);
}

TEST_F(HttpClientTest, ATransferIsInFlightUntilItsCallbackRan) {
    fmtest::LoopbackHttpServer server({{std::string(kHead) + "hello"}});
    Outcome out;
    get(server.url(), out);
    EXPECT_EQ(eng::HttpClient::transfersInFlight(), 1);
    // Once the count is back to 0 the callback must already have run, so calls is checked without
    // stepping further.
    ASSERT_TRUE(fmtest::stepUntil([] { return eng::HttpClient::transfersInFlight() == 0; }));
    EXPECT_EQ(out.calls, 1);
}

TEST_F(HttpClientTest, ReadTimeOutEndsASilentServer) {
    // The server sends nothing in reply, so only the client's read timeout can end this request.
    fmtest::LoopbackHttpServer server({{"", true}});
    client->setTimeoutForRead(1);
    Outcome out;
    auto start = std::chrono::steady_clock::now();
    get(server.url(), out);
    ASSERT_TRUE(wait(out, 8.0));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(out.succeed);
    // The lower bound shows that the timeout ended the wait and not an early error; 0.9 leaves
    // some slack below the 1 second set above.
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 6.0);
}

TEST_F(HttpClientTest, AServerThatTricklesBytesCannotHoldTheWorker) {
    // Fast enough never to look silent, too slow ever to finish.
    fmtest::LoopbackHttpServer::Reply slow;
    slow.raw = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'a');
    slow.trickleMs = 100;
    fmtest::LoopbackHttpServer server({slow});
    client->setTimeoutForConnect(1);
    client->setTimeoutForRead(1);
    Outcome out;
    auto start = std::chrono::steady_clock::now();
    get(server.url(), out);
    ASSERT_TRUE(wait(out, 10.0));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(out.succeed);
    // Bytes keep arriving, so a limit on silence alone would not end this. The bound holds only if
    // the transfer as a whole is limited too.
    EXPECT_LT(took, 5.0);
}

TEST_F(HttpClientTest, RequestsRunInOrderAndEachCallsBackOnce) {
    fmtest::LoopbackHttpServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\na"},
                                       {"HTTP/1.1 201 OK\r\nContent-Length: 1\r\n\r\nb"}});
    Outcome first, second;
    get(server.url("/1"), first);
    get(server.url("/2"), second);
    // Waits for both answers; the bodies "a" and "b" then show that replies were matched to
    // requests in sending order.
    ASSERT_TRUE(fmtest::stepUntil([&] { return first.calls && second.calls; }));
    EXPECT_EQ(first.body, "a");
    EXPECT_EQ(second.body, "b");
    EXPECT_EQ(second.code, 201);
    fmtest::stepFrames(3);
    EXPECT_EQ(first.calls + second.calls, 2);
}

TEST_F(HttpClientTest, ResetDropsAPendingAnswerWithoutLeakingTheRequest) {
    fmtest::stepFrames(1);
    // Baseline for the leak check: after the reset and two more frames the request must be gone,
    // which brings the live count back to this value.
    const long live = eng::Object::liveCount();
    Outcome out;
    get("", out);  // its answer is queued at once
    eng::Director::getInstance()->reset();
    fmtest::stepFrames(2);
    EXPECT_EQ(out.calls, 0);
    EXPECT_EQ(eng::Object::liveCount(), live);
}

// Handed to posix_spawnp so that the child gets this process's environment.
extern char** environ;

namespace {

// A TLS server on 127.0.0.1 with a self-signed certificate, run by the
// openssl tool; stopped by its process id.
class SelfSignedTlsServer {
public:
    explicit SelfSignedTlsServer(const std::string& dir) {
        const std::string key = dir + "/key.pem", cert = dir + "/cert.pem";
        const std::string make =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
            " -out " + cert + " >/dev/null 2>&1";
        // Without a key and certificate the constructor stops here; pid_ stays 0 and ready_ false,
        // so the test is skipped and the destructor has nothing to stop.
        if (std::system(make.c_str()) != 0) return;
        std::string url = fmtest::LoopbackHttpServer::refusedUrl();
        // The port is the text after the last colon without its final character, so "4567/"
        // becomes "4567".
        port_ = url.substr(url.rfind(':') + 1);
        port_.pop_back();
        std::string accept = "127.0.0.1:" + port_;
        // The list must end in a null pointer, and the strings it points into have to live until
        // the spawn call returns.
        const char* argv[] = {"openssl", "s_server",   "-quiet", "-www",      "-accept", accept.c_str(),
                              "-cert",   cert.c_str(), "-key",   key.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the child's stdout and stderr to /dev/null, which keeps them out of the test
        // output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "openssl", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // Ready once it accepts connections.
        for (int i = 0; pid_ && i < 200 && !ready_; ++i) {
            int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(static_cast<uint16_t>(std::stoi(port_)));
            ready_ = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            ::close(s);
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~SelfSignedTlsServer() {
        // The guard matters because kill with process id 0 would signal the whole process group of
        // the test. Waiting afterwards reaps the child, so no zombie remains.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }
    std::string url() const { return "https://127.0.0.1:" + port_ + "/"; }

private:
    pid_t pid_ = 0;
    std::string port_;
    bool ready_ = false;
};

}  // namespace

TEST_F(HttpClientTest, HttpsRejectsAnUntrustedCertificate) {
    SelfSignedTlsServer server(writable_);
    // A machine without a working openssl tool skips the test instead of failing it.
    if (!server.ready()) GTEST_SKIP() << "openssl s_server not available";
    Outcome out;
    get(server.url(), out);
    ASSERT_TRUE(wait(out));
    EXPECT_FALSE(out.succeed);
    // The handshake fails before any HTTP is exchanged, so there is no status to report.
    EXPECT_EQ(out.code, 0);
    EXPECT_NE(out.error.find("certificate"), std::string::npos) << out.error;
}
