/*
 * Runs HTTP GET requests one at a time on a single worker thread and reports each result on the
 * game thread. send() queues a job and starts the worker on first use; the worker performs it with
 * libcurl, and deliver() posts a closure that builds the response and calls the request's
 * callback. The mutex guards the job queue, while stopping_ is atomic because a running transfer
 * polls it without the lock. A request is retained in send() and released once, after delivery or
 * in the destructor.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/Director.h"
#include "engine/Log.h"

namespace eng {

HttpRequest* HttpRequest::create() {
    return createObject<HttpRequest>();
}

HttpResponse* HttpResponse::create(HttpRequest* request) {
    return createObject<HttpResponse>(request);
}

bool HttpResponse::init(HttpRequest* request) {
    request_ = request;
    return true;
}

namespace {

// Far above any answer the game expects; a peer that sends more is cut off
// instead of filling memory.
constexpr size_t kMaxHeaderBytes = 256 * 1024;
constexpr size_t kMaxBodyBytes = 32 * 1024 * 1024;

struct Sink {
    std::vector<char>* bytes;
    size_t limit;
};

size_t appendBytes(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // The limit covers all chunks together, and a total exactly at the limit still passes.
    // Returning fewer bytes than were offered makes curl fail the transfer with a write error.
    if (sink->bytes->size() + n > sink->limit) return 0;  // aborts the transfer
    sink->bytes->insert(sink->bytes->end(), data, data + n);
    return n;
}

int checkAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// Counts a request from queueing until its delivery is destroyed, so it includes jobs still
// waiting and results the game thread has not handled yet.
std::atomic<int> g_inFlight{0};

}  // namespace

int HttpClient::transfersInFlight() {
    return g_inFlight.load();
}

HttpClient* HttpClient::getInstance() {
    // The director is made first so that it outlives this client at exit.
    Director::getInstance();
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that the worker cannot test the condition, miss the change and
        // then sleep through the notification.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The worker has been joined, so the queue needs no lock here. Jobs left in it, including one
    // the worker handed back, are released without their callbacks being run.
    for (auto& job : jobs_) {
        job.request->release();
        --g_inFlight;
    }
    jobs_.clear();
    curl_global_cleanup();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    if (request->getUrl().empty()) {
        Result failed;
        failed.error = "empty URL";
        // Not counted, because g_inFlight was not raised for it; a counted delivery would push the
        // number below zero.
        deliver(request, std::move(failed), false);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++g_inFlight;
        // The URL and timeouts are taken now, so later changes to the client's timeouts affect
        // only requests sent afterwards.
        jobs_.push_back({request, request->getUrl(), connectTimeout_, readTimeout_});
        if (!worker_.joinable()) worker_ = std::thread(&HttpClient::workerLoop, this);
    }
    wake_.notify_one();
}

void HttpClient::workerLoop() {
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_.load() || !jobs_.empty(); });
            if (stopping_) return;
            job = jobs_.front();
            jobs_.pop_front();
        }
        // Runs without the lock, so send() can go on queueing during a slow transfer.
        Result result = perform(job);
        if (stopping_) {
            // Handed back so that the destructor releases it on its own thread.
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_front(job);
            return;
        }
        deliver(job.request, std::move(result), true);
    }
}

HttpClient::Result HttpClient::perform(const Job& job) {
    Result r;
    ++transfers_;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "cannot start a transfer";
        return r;
    }
    char error[CURL_ERROR_SIZE] = {0};
    Sink headerSink{&r.header, kMaxHeaderBytes};
    Sink bodySink{&r.data, kMaxBodyBytes};

    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: the callback gets the 3xx code itself.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which does not work well in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (job.connectTimeout > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectTimeout));
    if (job.readTimeout > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.readTimeout));
        // A server that trickles bytes never looks silent: bound the whole
        // exchange too, so one request cannot hold the only worker for ever.
        long total = static_cast<long>(job.readTimeout) + std::max(0L, static_cast<long>(job.connectTimeout));
        // With a connect timeout of 10 and a read timeout of 30, the whole exchange may take 40
        // seconds. Without a read timeout there is no total limit.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, total);
    }
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headerSink);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bodySink);
    // curl calls checkAbort only while progress reporting is on; without this a shutdown would
    // have to wait for the transfer to finish.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    CURLcode res = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.code);
    curl_easy_cleanup(curl);
    // Tells whether the exchange completed, not whether the server agreed: a 404 also succeeds,
    // with its code in r.code.
    r.succeed = res == CURLE_OK;
    if (!r.succeed) {
        r.error = error[0] ? error : curl_easy_strerror(res);
        if (!stopping_) log("HttpClient: %s: %s", job.url.c_str(), r.error.c_str());
    }
    return r;
}

void HttpClient::deliver(HttpRequest* request, Result result, bool counted) {
    // Owns the retained request on its way to the game thread. The closure
    // below holds the only copy, so the request is released where the
    // closure dies: in the frame that ran it, or in a director reset.
    struct Delivery {
        Delivery(HttpRequest* req, Result res, bool c) : request(req), result(std::move(res)), counted(c) {}
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
        ~Delivery() {
            request->release();
            if (counted) --g_inFlight;
        }
        HttpRequest* request;
        Result result;
        bool counted;
    };
    auto d = std::make_shared<Delivery>(request, std::move(result), counted);
    Director::getInstance()->runOnGameThread([this, d = std::move(d)] {
        auto* response = HttpResponse::create(d->request);
        response->setSucceed(d->result.succeed);
        response->setResponseCode(d->result.code);
        response->setResponseHeader(std::move(d->result.header));
        response->setResponseData(std::move(d->result.data));
        response->setErrorBuffer(d->result.error);
        // A local copy, so the callback can replace the one stored in the request while it runs.
        HttpResponseCallback callback = d->request->getResponseCallback();
        if (callback) callback(this, response);
    });
}

}  // namespace eng
