// The app's Java side as tests see it: while one exists, the bridge's static
// calls come here instead of a Java VM. It records every call with its thread
// and answers from a table by method name; a method without an answer is
// missing (the call answers false, 0 or ""). Safe from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/JavaBridge.h"

namespace fmtest {

class FakeJava {
public:
    struct Call {
        eng::JavaCall call;
        std::thread::id thread;
    };
    using Handler = std::function<eng::JavaValue(const eng::JavaCall&)>;

    FakeJava();
    ~FakeJava();
    FakeJava(const FakeJava&) = delete;
    FakeJava& operator=(const FakeJava&) = delete;

    // Every call of the method answers value (monostate for a void method).
    void answer(const std::string& method, eng::JavaValue value);
    // The handler runs on the calling thread, outside the fake's lock.
    void answer(const std::string& method, Handler handler);

    std::vector<Call> calls() const;
    // Method names in call order, optionally only those starting with prefix.
    std::vector<std::string> methods(const std::string& prefix = "") const;
    size_t count(const std::string& method) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Handler> handlers_;
    std::vector<Call> calls_;
};

}  // namespace fmtest
