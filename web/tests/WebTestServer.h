// A local HTTP server for web/'s tests: python3's http.server on 127.0.0.1
// at a free port, in a process of its own that the fixture starts and ends.
// It keeps each request it gets as two files (the request line and headers,
// the body) and answers by the path:
//   /silent        never answers;
//   /size/N        N bytes of "a";
//   /stream/N      N bytes of "a" without a length, the connection closed
//                  after them;
//   /bytes/N       N bytes of 0, 1, ... 255, 0, 1 ... with their length;
//   /status/N      status N, no body; /status/N/TEXT with TEXT as body;
//   /redirect/URL  302 to the rest of the path;
//   /echo...       the request line, the headers, an empty line, the body;
//   /stall/N       a length of 2N + 1000, N bytes of "s", then silence;
//   /short/N       the same, but the connection is closed after the N;
//   /trickle...    the text last given to setReply, one byte a write;
//   /resload       a resource update query: 400 unless the form holds
//                  exactly token=1, aid and rid as numbers and user as the
//                  file "client_id", in that order; else the text of
//                  "resload_reply";
//   /files/NAME    the bytes of the file NAME in the folder "files";
//   /modified/T/N  N bytes of "m" with Last-Modified at T (seconds since
//                  1970) as email.utils.formatdate(T, usegmt=True) writes;
//   /oauth/...     a login of the social client: the OAuth signature is
//                  recomputed (RFC 5849, HMAC-SHA1 with the file
//                  "consumer_secret" and no token secret) from the query,
//                  a form body and an Authorization header; a wrong one
//                  gets 401. Then the x_auth_username and x_auth_password
//                  of the body must be the two lines of "account", or 401
//                  with a plain error text that repeats the password; else
//                  200 with the text of "token_reply";
//   /signed/...    a signed request: checked the same way with the token
//                  secret of "token_secret"; 200 "signed " and the token;
//   /api/...       a request of the social client's API: checked as
//                  /signed/ (requestSigned tells the verdict), then the
//                  text last given to setReply;
//   /1.1/account/...  the user's credentials: checked as /signed/; 200
//                  with the account's user name;
//   anything else  the text last given to setReply.
// HEAD gets the head that GET would. With tls it serves https with a
// certificate for 127.0.0.1 signed by a throw-away authority made for the
// run (authority()).
// The server holds none of the test program's descriptors and ends with
// the program, also when the program is killed or stops at a fault.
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
    // One of the server's settings files (UTF-8), as the paths above name.
    void setFile(const std::string& name, const std::string& text);
    // The file of the authority that signed the server's certificate (tls).
    std::string authority() const { return folder_ + "/ca.pem"; }
    // The server's folder: its files and the requests it kept.
    const std::string& folder() const { return folder_; }
    // Requests received since the start or the last forgetRequests.
    int requestCount() const;
    void forgetRequests();
    // Request n's request line and headers as python prints them, and its
    // body byte for byte.
    std::string requestHead(int n) const;
    std::string requestBody(int n) const;
    // Whether request n to /oauth/, /signed/ or /api/ carried a valid
    // signature.
    bool requestSigned(int n) const;

private:
    std::string folder_;
    std::string error_;
    pid_t pid_ = -1;
    // The write end of the server's standard input: the server ends when
    // it closes, with this object or with the program.
    int lifeline_ = -1;
    int port_ = 0;
    bool tls_ = false;
};

// What a shell command prints on its standard output (python3 as the
// judge of texts and bytes).
std::string webCommandOutput(const std::string& command);

// A header's value in a request head ("" when absent; names compared
// without case).
std::string webHeader(const std::string& head, const std::string& name);

}  // namespace web::test
