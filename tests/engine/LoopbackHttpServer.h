// A tiny HTTP server on 127.0.0.1 for tests: one thread, an ephemeral port,
// hand-written raw answers (so the test owns every header line, Date
// included). Connection i gets replies[i]; later connections are closed at
// once. It stops by itself after a bounded time and in its destructor.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"

namespace fmtest {

// The constructor binds and listens before it starts the thread, so a client can connect as soon
// as the object exists. The worker then serves one connection at a time. replies_ and port_ are
// set before the thread starts and only read afterwards, so they need no lock; stop_ and
// connections_ are atomic, and mutex_ guards requests_.
class LoopbackHttpServer {
public:
    struct Reply {
        std::string raw;    // sent as it is, then the connection is closed
        bool hang = false;  // accept and read, but never answer
        int trickleMs = 0;  // when set, the head at once, then one body byte every trickleMs ms
    };

    explicit LoopbackHttpServer(std::vector<Reply> replies, int lifetimeSeconds = 15)
        : replies_(std::move(replies)),
          deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(lifetimeSeconds)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname() reads back below. When bind
        // or listen fails, port_ stays 0, no thread starts and ok() answers false.
        addr.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 8) != 0) {
            ::close(listen_);
            listen_ = -1;
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }

    ~LoopbackHttpServer() {
        // The order matters: the flag ends the worker's loops, join waits for it, and only then is
        // the socket it polls closed.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) ::close(listen_);
    }

    bool ok() const { return port_ != 0; }
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Goes up at accept, before the head is read, so it can run ahead of requests().size().
    int connections() const { return connections_.load(); }
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // A loopback address where nothing listens: connecting is refused.
    static std::string refusedUrl() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    }

private:
    bool running() const { return !stop_ && std::chrono::steady_clock::now() < deadline_; }

    void run() {
        while (running()) {
            pollfd p{listen_, POLLIN, 0};
            // The short timeout brings the loop back to running() about every 50 ms; a timeout and
            // an error both just go round again.
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            size_t index = static_cast<size_t>(connections_++);
            std::string request = readHead(c);
            {
                // Recorded before any answer goes out, so a client that has its reply will find
                // its request in requests(). Connections beyond the replies are recorded too.
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            if (index < replies_.size()) {
                const Reply& reply = replies_[index];
                // A hanging reply occupies the only thread until stop or deadline, so later
                // connections are not accepted meanwhile.
                if (reply.hang) {
                    while (running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                } else if (reply.trickleMs > 0) {
                    // For "HTTP/1.1 200 OK\r\n\r\n" the blank line is found at 15 and the body
                    // starts at 19. Without a blank line the body starts at 0 and the whole text
                    // trickles.
                    size_t body = reply.raw.find("\r\n\r\n");
                    body = body == std::string::npos ? 0 : body + 4;
                    sendAll(c, reply.raw.substr(0, body));
                    for (size_t i = body; i < reply.raw.size() && running(); ++i) {
                        sendAll(c, reply.raw.substr(i, 1));
                        std::this_thread::sleep_for(std::chrono::milliseconds(reply.trickleMs));
                    }
                } else {
                    sendAll(c, reply.raw);
                }
            }
            ::shutdown(c, SHUT_RDWR);
            ::close(c);
        }
    }

    std::string readHead(int c) {
        std::string head;
        char buf[2048];
        // Ends at the blank line, at 64 KiB, at stop or deadline, or when the peer closes; what
        // has arrived by then is returned, along with body bytes from the same read.
        while (running() && head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        return head;
    }

    static void sendAll(int c, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a
            // SIGPIPE that would end the test process. A partial send continues from sent.
            ssize_t n = ::send(c, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    std::vector<Reply> replies_;
    std::chrono::steady_clock::time_point deadline_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Steps frames until done() or the wall-clock bound; answers done().
template <class Done>
bool stepUntil(Done done, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested first, so one that already holds steps no frame. Each round moves
    // the engine 1/60 s but sleeps only 2 ms, so engine time can outrun the wall clock.
    while (!done() && std::chrono::steady_clock::now() < end) {
        eng::Director::getInstance()->step(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

}  // namespace fmtest
