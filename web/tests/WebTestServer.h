// A local HTTP server for web/'s tests: python3's http.server on 127.0.0.1
// at a free port, in a process of its own that the fixture starts and ends.
// It keeps each request it gets as two files (the request line and headers,
// the body) and answers by the path:
//   /silent        never answers;
//   /size/N        N bytes of "a";
//   /stream/N      N bytes of "a" without a length, the connection closed
//                  after them;
//   /status/N      status N, no body;
//   /redirect/URL  302 to the rest of the path;
//   anything else  the text last given to setReply.
// With tls it serves https with a self-signed certificate made for the run.
// python3 takes seconds to start here, so a suite shares one server
// (SetUpTestSuite) and each test forgets the requests before it.
#pragma once

#include <sys/types.h>

#include <string>

namespace web::test {

class WebTestServer {
public:
    explicit WebTestServer(bool tls = false);
    ~WebTestServer();
    WebTestServer(const WebTestServer&) = delete;
    WebTestServer& operator=(const WebTestServer&) = delete;

    // False when the server did not come up (the reason in error()).
    bool started() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    // "http://127.0.0.1:port" + path (https with tls).
    std::string url(const std::string& path) const;
    void setReply(const std::string& text);
    // The self-signed certificate's file (tls).
    std::string certificate() const { return folder_ + "/cert.pem"; }
    // Requests received since the start or the last forgetRequests.
    int requestCount() const;
    void forgetRequests();
    // Request n's request line and headers as python prints them, and its
    // body byte for byte.
    std::string requestHead(int n) const;
    std::string requestBody(int n) const;

private:
    std::string folder_;
    std::string error_;
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
};

// A header's value in a request head ("" when absent; names compared
// without case).
std::string webHeader(const std::string& head, const std::string& name);

}  // namespace web::test
