// The answer to one HTTP request, made on the game thread when the transfer
// has ended.
#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/network/HttpRequest.h"

namespace eng {

class HttpResponse : public Object {
public:
    static HttpResponse* create(HttpRequest* request);
    bool init(HttpRequest* request);

    HttpRequest* getHttpRequest() const { return request_.get(); }
    // True when the transfer completed, whatever the status. A failed transfer
    // (refused, timed out, certificate rejected, empty address) is false and
    // says why in the error text.
    bool isSucceed() const { return succeed_; }
    // The HTTP status, 0 when no status line arrived.
    long getResponseCode() const { return code_; }
    // Every header line exactly as received, status line and CRLFs included.
    const std::vector<char>& getResponseHeader() const { return header_; }
    const std::vector<char>& getResponseData() const { return data_; }
    const std::string& getErrorBuffer() const { return error_; }

    void setSucceed(bool ok) { succeed_ = ok; }
    void setResponseCode(long code) { code_ = code; }
    void setResponseHeader(std::vector<char> bytes) { header_ = std::move(bytes); }
    void setResponseData(std::vector<char> bytes) { data_ = std::move(bytes); }
    void setErrorBuffer(const std::string& text) { error_ = text; }

private:
    Ref<HttpRequest> request_;
    bool succeed_ = false;
    long code_ = 0;
    std::vector<char> header_;
    std::vector<char> data_;
    std::string error_;
};

}  // namespace eng
