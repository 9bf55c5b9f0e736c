// UxHTTP: the system's HTTP client, the one class that talks to libcurl.
// Every user makes one for one exchange on its own stack: set the URL
// first (setURL empties the rest), then the accept types, the post data and
// the fields, and run one of the three kinds of exchange, synchronously on
// the calling thread:
//   request   a form request whose whole reply is collected as text;
//   send      a multipart/form-data upload described by a UxHTTPRequest;
//   transfer  a download into a file or a memory stream (UxHTTPTransfer),
//             with progress notifications and cancellation.
// The URL reader (UxInternetConnect) reads and asks HEAD through it too.
//
// What every exchange allows is fixed here, once: http and https only, at
// most kMaxRedirects redirects and never one from https to http, the TLS
// peer and host always verified with TLS 1.2 or later, proxies as the usual
// environment variables name them, no cookies, a connect and a low-speed
// time-out, and a reply cap for each kind of exchange. Nothing sent or
// received is written to any log.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "web/UxURLComponents.h"

class UxByteStream;
class UxHTTPRequest;
class UxHTTPTransfer;
class UxUTF8String;

class UxHTTP {
public:
    // The methods: 1 POST; 0 and any other a GET.
    static constexpr int kMethodGet = 0;
    static constexpr int kMethodPost = 1;

    // The status callback (the handle is always null here; the context is
    // the client) and the one notification it gets: after each block of the
    // reply body, with the block's byte count (a pf::DWORD) as information.
    using StatusCallback = void (*)(void* handle, std::uintptr_t context, pf::DWORD status, void* information,
                                    pf::DWORD length);
    static constexpr pf::DWORD kStatusResponseReceived = 41;

    // The result codes of transfer and queryHead besides an HTTP status: 0
    // success, then the system's codes. The table that maps libcurl's
    // failures onto them is in UxHTTPExchange.cpp.
    static constexpr pf::DWORD kResultOk = 0;
    static constexpr pf::DWORD kErrorNoMemory = 8;
    static constexpr pf::DWORD kErrorInvalidParameter = 87;
    static constexpr pf::DWORD kErrorReplyTooLarge = 223;
    static constexpr pf::DWORD kErrorTimeout = 12002;
    static constexpr pf::DWORD kErrorInternal = 12004;
    static constexpr pf::DWORD kErrorInvalidUrl = 12005;
    static constexpr pf::DWORD kErrorUnknownScheme = 12006;
    static constexpr pf::DWORD kErrorNameNotResolved = 12007;
    static constexpr pf::DWORD kErrorCancelled = 12017;
    static constexpr pf::DWORD kErrorCannotConnect = 12029;
    static constexpr pf::DWORD kErrorConnectionAborted = 12030;
    static constexpr pf::DWORD kErrorHttpsToHttpRedirect = 12040;
    static constexpr pf::DWORD kErrorRedirectFailed = 12156;
    static constexpr pf::DWORD kErrorSecureChannel = 12157;

    // The limits of every exchange. The connect time-out bounds the
    // connection and TLS handshake; the low-speed one ends an exchange that
    // received nothing for that long (a long download that keeps moving is
    // never cut).
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kLowSpeedTimeoutMs = 30000;
    static constexpr long kMaxRedirects = 5;
    // The reply caps, one a kind of exchange: the text of a request or an
    // upload (short key=value lines and JSON answers), a download into
    // memory (and the URL reader's resource), a download into a file.
    static constexpr std::uint64_t kMaxReply = 64 * 1024;
    static constexpr std::uint64_t kMaxMemoryReply = 16 * 1024 * 1024;
    static constexpr std::uint64_t kMaxFileReply = 2ULL * 1024 * 1024 * 1024;

    // What a HEAD request learnt (queryHead).
    struct HeadReply {
        // The Content-Length; 0 when there was none.
        pf::DWORD contentLength = 0;
        bool hasLastModified = false;
        // Last-Modified in seconds since 1970-01-01 UTC.
        pf::INT64 lastModified = 0;
    };

    // The parts of a URL as libcurl's parser splits it (UxURLComponents).
    struct URLParts {
        std::string scheme;
        std::string host;
        std::string user;
        std::string password;
        std::string path;
        std::string query;
        std::string fragment;
        int port = 0;
    };

    UxHTTP();
    virtual ~UxHTTP();
    UxHTTP(const UxHTTP&) = delete;
    UxHTTP& operator=(const UxHTTP&) = delete;

    // Pauses 500 ms; no exchange calls it.
    virtual void onIdle(int step, int count);

    // Cracks the URL; on success it becomes the URL. In every case (a null
    // text too, which fails) the accept types, header text, post data,
    // fields and default reply are emptied and the content length, status
    // and cancel flag set to 0.
    bool setURL(const char* url);
    // Appends an accept type; "*/*" and "Accept: */*" both ask for "*/*".
    // Null is ignored.
    void addAcceptType(const char* type);
    // The body text of form requests; null empties it.
    void setPostData(const char* text);
    // Inserts "name=value" into the field set (kept in ascending order,
    // each text once).
    void addField(const char* text);
    // The reply body is UTF-8 and handed over converted, once and whole, to
    // the active code page.
    void setUTF8Reply(bool on) { utf8Reply_ = on; }
    bool isUTF8Reply() const { return utf8Reply_; }

    void setStatusCallback(StatusCallback callback) { statusCallback_ = callback; }
    void setStatusUser(void* user) { statusUser_ = user; }
    void* getStatusUser() const { return statusUser_; }
    // The Content-Length of the last reply (0 without one), known from the
    // first block on.
    pf::DWORD getContentLength() const { return contentLength_.load(); }
    // The HTTP status of the last reply; 0 when none came.
    long getStatusCode() const { return statusCode_; }
    const FCString& getURL() const { return url_; }
    const UxURLComponents& getComponents() const { return components_; }
    // The reply of a request or upload made without a reply string.
    const FCString& getDefaultReply() const { return defaultReply_; }

    // Other time-outs than the defaults (tests of a silent or stalled
    // server); a value of 0 or less keeps the one there was.
    void setTimeouts(long connectMs, long lowSpeedMs);

    // The form request: a POST of the form body with the form content type
    // for method 1, a GET without one otherwise. The reply (or the default
    // reply when null) gets the body whenever one was read, also with an
    // error status; a reply longer than kMaxReply hands over nothing. True
    // only when the body was read to its end with a status of 200 to 299.
    bool request(int method, FCString* reply, int readSize, const char* agent);
    // The multipart upload (see UxHTTPRequest); a record without a boundary
    // or with method 0 is a request. The same result as request.
    bool send(UxHTTPRequest& record);
    // The download: 0, kErrorCancelled, an HTTP status other than 200, or
    // the error of the step that failed. A download into a file writes a
    // temporary file beside the destination and renames it over the
    // destination only at a clean end; otherwise the destination is left as
    // it was.
    pf::DWORD transfer(UxHTTPTransfer& descriptor);
    // A POST of the form body into the file (87 for a null path).
    pf::DWORD getToFile(const char* path, int readSize);
    // A download into a new memory stream that the caller then owns; null
    // when it did not end with 0.
    UxByteStream* getToMemory(int method, int readSize, int pause);
    // A HEAD request of the URL (path and query); 0, the status other than
    // 2xx, or the error.
    pf::DWORD queryHead(const char* agent, HeadReply& reply);

    // The cancel flag, which another thread may raise while an exchange
    // runs: the exchange then ends within about a second with
    // kErrorCancelled (request and send with false).
    void setCancel(bool on);
    bool isCancelled() const { return cancel_.load() != 0; }
    // Content length, status and cancel flag 0; every exchange starts so.
    void resetTransfer();

    // body = "name=value&name=value", every name and value escaped; false
    // (body empty) when memory runs out.
    static bool formBody(const std::vector<std::pair<std::string, std::string>>& fields, std::string& body);
    // Splits a URL with libcurl's parser: schemes of any name, the port
    // the scheme's default when the URL names none, the parts as the text
    // has them (escaped when escape is set). False for a text it cannot
    // parse.
    static bool splitURL(const char* url, bool escape, URLParts& parts);
    // Test hook: the certificate authorities to trust in place of the
    // system's (a file of PEM certificates); null or "" goes back to the
    // system's. Verification itself is never turned off.
    static void setCertificateAuthorityFile(const char* path);

private:
    // One exchange as libcurl runs it (UxHTTPExchange.cpp).
    struct Exchange {
        std::string url;
        // "GET", "POST" or "HEAD".
        const char* verb = "GET";
        std::vector<std::string> headers;
        const char* agent = nullptr;
        std::string referrer;
        // The body: a text, or, when readBody is set, bodyLength bytes that
        // it produces (it returns the bytes it put in the buffer, or -1 on
        // a failure).
        const std::string* body = nullptr;
        std::function<long(char* buffer, std::size_t size)> readBody;
        std::uint64_t bodyLength = 0;
        int readSize = 0;
        std::uint64_t cap = kMaxReply;
        // Takes each block of the reply body; false fails the exchange with
        // sinkError.
        std::function<bool(const char* data, std::size_t size)> sink;
        pf::DWORD sinkError = 0;
        // A reply whose status is not 200 is not read (a download).
        bool onlyStatus200 = false;
        bool wantTime = false;
        // Out: the Last-Modified time (seconds since 1970), -1 without one.
        pf::INT64 fileTime = -1;
    };

    // libcurl's side of one exchange: its handle, its callbacks and what
    // they saw (UxHTTPExchange.cpp).
    struct Run;

    // Runs the exchange; 0 when the reply was read to its end (whatever
    // its status), else the error. Fills the status and content length.
    pf::DWORD perform(Exchange& exchange);
    // The block just received: the notification, the content length.
    void onBlock(std::size_t bytes);
    // The URL to ask for: the client's origin and the object name of the
    // URL text (see UxHTTP.cpp).
    std::string requestURL(const std::string& urlText) const;
    std::string acceptHeader() const;
    std::string formBodyText() const;
    // The collected reply handed to the reply string, converted when the
    // reply is UTF-8.
    void handOver(const std::string& collected, FCString& reply) const;

    UxURLComponents components_;
    FCString url_;
    std::vector<std::string> acceptTypes_;
    std::string headerText_;
    std::string postData_;
    std::set<std::string> fields_;
    FCString defaultReply_;
    bool utf8Reply_ = false;
    StatusCallback statusCallback_ = nullptr;
    void* statusUser_ = nullptr;
    std::atomic<pf::DWORD> contentLength_{0};
    long statusCode_ = 0;
    std::atomic<pf::LONG> cancel_{0};
    long connectTimeoutMs_ = kConnectTimeoutMs;
    long lowSpeedTimeoutMs_ = kLowSpeedTimeoutMs;
};

// A form POST of its own: the body with the form content type and
// "Accept: */*" to the URL; the reply appended to out, converted from the
// active code page to UTF-8 unless flags bit 0 says it is UTF-8 already.
// True when the reply was read to its end with a status of 200 to 299.
bool httpPostForm(UxUTF8String& out, const char* url, const char* body, unsigned flags, int readSize);
