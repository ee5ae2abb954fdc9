// The shared HTTP client. Transfers run one after another on a worker thread
// started by the first request; each request's callback runs on the game
// thread at the start of a later frame (Director::runOnGameThread).
//
// Only http and https are accepted, redirects are not followed, HTTPS checks
// the peer's certificate and host name, and proxies from the environment are
// not used. An empty address fails at once without any traffic.
//
// The connect time-out bounds setting up the connection (TLS included); the
// read time-out ends a transfer that receives nothing for that many seconds.
// Both are read when a request is sent.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace eng {

class HttpClient {
public:
    // Game thread only.
    static HttpClient* getInstance();

    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    int getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
    int getTimeoutForRead() const { return readTimeout_; }

    // Retains the request until its callback has run.
    void send(HttpRequest* request);

    // Transfers handed to the network so far (an empty address is not one).
    unsigned long getTransferCount() const { return transfers_.load(); }

    // Transfers handed to the network whose callbacks have not run yet. Any
    // thread; does not create the client. A host stepping frames faster than
    // real time paces itself while this is above 0, so a server gets its
    // real seconds before the time-outs.
    static int transfersInFlight();

    // Stops the worker: a running transfer is cut short, queued ones are
    // dropped without their callbacks.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();

    struct Job {
        HttpRequest* request;  // retained
        std::string url;
        int connectTimeout;
        int readTimeout;
    };
    struct Result {
        bool succeed = false;
        long code = 0;
        std::vector<char> header;
        std::vector<char> data;
        std::string error;
    };

    void workerLoop();
    Result perform(const Job& job);
    // counted: a network transfer, counted in flight until its callback ran.
    void deliver(HttpRequest* request, Result result, bool counted);

    int connectTimeout_ = 30;
    int readTimeout_ = 60;
    std::atomic<unsigned long> transfers_{0};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
};

}  // namespace eng
