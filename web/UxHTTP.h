// UxHTTP: one HTTP request, run synchronously on the calling thread: set
// the address, the accept types and the post data, then request.
//
// What it allows is fixed here, once: http and https only (redirects
// included, at most kMaxRedirects of them), the TLS peer and host always
// verified, no cookies, a connect and a total time-out, and a reply of at
// most kMaxReply bytes (a longer one fails). Nothing it is given (address,
// body, reply) is written to any log.
#pragma once

#include <string>
#include <vector>

class UxHTTP {
public:
    // The methods of request.
    static constexpr int kMethodPost = 1;
    // The limits of a request: the server calls' replies are a few short
    // key=value lines, and the game waits for them on the scenario thread.
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kTotalTimeoutMs = 30000;
    static constexpr std::size_t kMaxReply = 64 * 1024;
    static constexpr long kMaxRedirects = 5;

    UxHTTP() = default;
    UxHTTP(const UxHTTP&) = delete;
    UxHTTP& operator=(const UxHTTP&) = delete;

    void setUrl(const char* address) { address_ = address != nullptr ? address : ""; }
    // "*/*" sends "Accept: */*"; several types are joined.
    void addAccept(const char* type);
    // The body as it is sent (see formBody for a form's).
    void setPostData(const char* text) { postData_ = text != nullptr ? text : ""; }
    // Other limits than the defaults (tests of a silent server); a value of
    // 0 or less keeps the one there was.
    void setTimeouts(long connectMs, long totalMs);

    // Method kMethodPost sends the post data as
    // "application/x-www-form-urlencoded" with the user agent, reading
    // readSize bytes at a time. True when the server answered with a status
    // below 400 and the whole reply, within the limits, is in reply; false
    // otherwise (reply then holds nothing).
    bool request(int method, std::string& reply, int readSize, const char* userAgent);

    // body = "name=value&name=value", every name and value escaped; false
    // (body empty) when memory runs out.
    static bool formBody(const std::vector<std::pair<std::string, std::string>>& fields, std::string& body);

private:
    std::string address_;
    std::string accept_;
    std::string postData_;
    long connectTimeoutMs_ = kConnectTimeoutMs;
    long totalTimeoutMs_ = kTotalTimeoutMs;
};
