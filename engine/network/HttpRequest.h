// One HTTP request for the shared client: an address, the method and the
// callback that receives the answer on the game thread.
#pragma once

#include <functional>
#include <string>

#include "engine/Object.h"

namespace eng {

class HttpClient;
class HttpResponse;

using HttpResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

class HttpRequest : public Object {
public:
    enum class Type { Get };

    static HttpRequest* create();
    bool init() { return true; }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setResponseCallback(HttpResponseCallback callback) { callback_ = std::move(callback); }
    const HttpResponseCallback& getResponseCallback() const { return callback_; }
    // Free for the caller, for telling its requests apart.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

private:
    std::string url_;
    Type type_ = Type::Get;
    HttpResponseCallback callback_;
    std::string tag_;
};

}  // namespace eng
