/*
 * Stands in for the Java side by installing itself as the bridge's responder for its own lifetime.
 * A call is recorded, its handler looked up by method name, and the handler's value goes back to
 * the caller. One mutex guards both the record and the table. The destructor takes the responder
 * out, since it captures this.
 */
#include "tests/support/FakeJava.h"

namespace fmtest {

FakeJava::FakeJava() {
    eng::JavaBridge::forgetMissing();
    eng::JavaBridge::setResponder([this](const eng::JavaCall& call) -> std::optional<eng::JavaValue> {
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before the lookup, so calls to methods without an answer show up too.
            calls_.push_back({call, std::this_thread::get_id()});
            auto it = handlers_.find(call.method);
            if (it == handlers_.end()) return std::nullopt;
            // The copy lets the handler run after the lock is released; a handler may then call
            // answer() or calls() without deadlocking on mutex_.
            handler = it->second;
        }
        return handler(call);
    });
}

FakeJava::~FakeJava() {
    eng::JavaBridge::setResponder(nullptr);
    eng::JavaBridge::forgetMissing();
}

void FakeJava::answer(const std::string& method, eng::JavaValue value) {
    answer(method, [value](const eng::JavaCall&) { return value; });
}

void FakeJava::answer(const std::string& method, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[method] = std::move(handler);
}

std::vector<FakeJava::Call> FakeJava::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeJava::methods(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const Call& c : calls_)
        if (c.call.method.compare(0, prefix.size(), prefix) == 0) out.push_back(c.call.method);
    return out;
}

size_t FakeJava::count(const std::string& method) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const Call& c : calls_) n += c.call.method == method;
    return n;
}

void FakeJava::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace fmtest
