// UxHTTP's side that talks to libcurl: one exchange from start to end, the
// URL parser, the escape of form values, and the table of libcurl's
// failures as the system's result codes.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>

#include "web/UxHTTP.h"

namespace {

// libcurl's process-wide start, once, before the first handle.
void httpStartCurlOnce() {
    // Exchanges may start on several worker threads at once; call_once makes the later ones wait
    // until the first has finished the global start.
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// These deleters let perform and splitURL return early from any step without a cleanup of their
// own.
struct HttpEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HttpListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct HttpUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using HttpEasy = std::unique_ptr<CURL, HttpEasyDeleter>;
using HttpList = std::unique_ptr<curl_slist, HttpListDeleter>;
using HttpUrl = std::unique_ptr<CURLU, HttpUrlDeleter>;

// libcurl's failures as the system's result codes; anything else is an
// internal error.
struct HttpFailureCode {
    CURLcode curl;
    pf::DWORD code;
};
constexpr HttpFailureCode kHttpFailureCodes[] = {
    {CURLE_OPERATION_TIMEDOUT, UxHTTP::kErrorTimeout},
    {CURLE_COULDNT_RESOLVE_HOST, UxHTTP::kErrorNameNotResolved},
    {CURLE_COULDNT_RESOLVE_PROXY, UxHTTP::kErrorNameNotResolved},
    {CURLE_COULDNT_CONNECT, UxHTTP::kErrorCannotConnect},
    {CURLE_PEER_FAILED_VERIFICATION, UxHTTP::kErrorSecureChannel},
    {CURLE_SSL_CONNECT_ERROR, UxHTTP::kErrorSecureChannel},
    {CURLE_SSL_CACERT_BADFILE, UxHTTP::kErrorSecureChannel},
    {CURLE_SSL_CERTPROBLEM, UxHTTP::kErrorSecureChannel},
    {CURLE_SSL_CIPHER, UxHTTP::kErrorSecureChannel},
    {CURLE_SSL_ISSUER_ERROR, UxHTTP::kErrorSecureChannel},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, UxHTTP::kErrorSecureChannel},
    {CURLE_ABORTED_BY_CALLBACK, UxHTTP::kErrorCancelled},
    {CURLE_UNSUPPORTED_PROTOCOL, UxHTTP::kErrorUnknownScheme},
    {CURLE_URL_MALFORMAT, UxHTTP::kErrorInvalidUrl},
    {CURLE_TOO_MANY_REDIRECTS, UxHTTP::kErrorRedirectFailed},
    {CURLE_FILESIZE_EXCEEDED, UxHTTP::kErrorReplyTooLarge},
    {CURLE_PARTIAL_FILE, UxHTTP::kErrorConnectionAborted},
    {CURLE_RECV_ERROR, UxHTTP::kErrorConnectionAborted},
    {CURLE_SEND_ERROR, UxHTTP::kErrorConnectionAborted},
    {CURLE_GOT_NOTHING, UxHTTP::kErrorConnectionAborted},
    {CURLE_WEIRD_SERVER_REPLY, UxHTTP::kErrorConnectionAborted},
    {CURLE_OUT_OF_MEMORY, UxHTTP::kErrorNoMemory},
};

// The first matching entry wins. Aborts made by Run's own callbacks are sorted out in Run::result
// before this table is asked.
pf::DWORD httpCodeOf(CURLcode failure) {
    for (const HttpFailureCode& entry : kHttpFailureCodes) {
        if (entry.curl == failure) return entry.code;
    }
    return UxHTTP::kErrorInternal;
}

// Appending to a list that has entries returns the same head pointer. The old pointer must be
// released before the reset, or the reset would free the list it is about to hold. On failure the
// old list stays owned and intact.
bool httpAppendHeader(HttpList& headers, const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) return false;
    headers.release();
    headers.reset(grown);
    return true;
}

// The test hook's certificate authorities ("" the system's).
std::mutex httpAuthorityLock;
std::string httpAuthorityFile;

// Returns a copy, so an exchange can go on using the path after the lock is gone and a later
// change does not disturb it.
std::string httpAuthorityFileNow() {
    std::lock_guard<std::mutex> hold(httpAuthorityLock);
    return httpAuthorityFile;
}

}  // namespace

// Lives on perform's stack and reaches the static callbacks as their user pointer. libcurl reports
// an abort by a callback with a general code, so each callback notes its own reason in a flag
// before it aborts, and result reads the flags afterwards.
struct UxHTTP::Run {
    UxHTTP* client;
    Exchange* exchange;
    CURL* handle;
    // Counts the bytes admitted under the cap. It never exceeds the cap, which keeps the
    // subtraction in write from wrapping.
    std::uint64_t received = 0;
    bool headersSeen = false;
    bool cancelled = false;
    bool tooLarge = false;
    bool sinkFailed = false;
    bool readFailed = false;
    bool statusRefused = false;
    bool stalled = false;
    // The last time bytes moved either way, and the counts then.
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;

    // The reply's head is in: its status and length.
    void takeHead() {
        // Runs once an exchange: from the first body block, or from perform after the end when no
        // block came. The status stays 0 when no response arrived.
        headersSeen = true;
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        client->statusCode_ = status;
        curl_off_t length = -1;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // An unknown length (-1) becomes 0, and a length beyond 32 bits is clamped: 5,000,000,000
        // is stored as 4,294,967,295.
        client->contentLength_ = length > 0 ? static_cast<pf::DWORD>(std::min<curl_off_t>(length, 0xFFFFFFFF)) : 0;
    }

    // libcurl goes on only if the full byte count is returned. The head is taken first, then
    // status, cancel flag and cap are checked, so the sink gets no block that one of them rejects.
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
        Run& run = *static_cast<Run*>(user);
        const std::size_t bytes = size * count;
        if (!run.headersSeen) {
            run.takeHead();
            if (run.exchange->onlyStatus200 && run.client->statusCode_ != 200) {
                run.statusRefused = true;
                return CURL_WRITEFUNC_ERROR;
            }
        }
        if (run.client->isCancelled()) {
            run.cancelled = true;
            return CURL_WRITEFUNC_ERROR;
        }
        // CURLOPT_MAXFILESIZE_LARGE stops a reply whose announced length is too large; this check
        // also covers one that announces none. With a cap of 65536 and 65000 bytes received, a
        // block of 536 passes and one of 537 is refused whole.
        if (bytes > run.exchange->cap - run.received) {
            run.tooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        run.received += bytes;
        // The notification goes out before the sink runs, so it also counts a block that the sink
        // then refuses.
        run.client->onBlock(bytes);
        bool taken = false;
        // An exception must not unwind through libcurl's C code, so it is turned into an error
        // code here. An exchange without a sink, such as HEAD, simply drops the block.
        try {
            taken = !run.exchange->sink || run.exchange->sink(data, bytes);
        } catch (const std::exception&) {
            run.exchange->sinkError = kErrorNoMemory;
        }
        if (!taken) {
            run.sinkFailed = true;
            return CURL_WRITEFUNC_ERROR;
        }
        return bytes;
    }

    static std::size_t read(char* buffer, std::size_t size, std::size_t count, void* user) {
        Run& run = *static_cast<Run*>(user);
        if (run.client->isCancelled()) {
            run.cancelled = true;
            return CURL_READFUNC_ABORT;
        }
        long got = -1;
        try {
            // A return of 0 tells libcurl that the body has ended; a negative one aborts the
            // upload.
            got = run.exchange->readBody(buffer, size * count);
        } catch (const std::exception&) {
            got = -1;
        }
        if (got < 0) {
            run.readFailed = true;
            return CURL_READFUNC_ABORT;
        }
        return static_cast<std::size_t>(got);
    }

    // Called by libcurl at least once a second, also while nothing moves:
    // a raised cancel flag ends the exchange there, and so does a stall of
    // the low-speed time-out.
    static int progress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
        Run& run = *static_cast<Run*>(user);
        if (run.client->isCancelled()) {
            run.cancelled = true;
            return 1;
        }
        const auto now = std::chrono::steady_clock::now();
        // One byte in either direction restarts the clock. With the default of 30000 ms, a
        // transfer that moves a little every 20 seconds runs on, while one that stands still for
        // 30 seconds is ended at the next call.
        if (down != run.lastDown || up != run.lastUp) {
            run.lastDown = down;
            run.lastUp = up;
            run.lastMove = now;
            return 0;
        }
        if (now - run.lastMove < std::chrono::milliseconds(run.client->lowSpeedTimeoutMs_)) return 0;
        run.stalled = true;
        return 1;
    }

    // What the finished exchange comes to.
    pf::DWORD result(CURLcode done) const {
        // The order matters. Cancel and stall both abort through the progress callback, whose
        // libcurl code the table maps to kErrorCancelled, so the stall has to be recognised by its
        // flag first. A refused status counts as a finished exchange, and the caller reads the
        // status itself.
        if (cancelled) return kErrorCancelled;
        if (stalled) return kErrorTimeout;
        if (statusRefused || done == CURLE_OK) return kResultOk;
        if (tooLarge) return kErrorReplyTooLarge;
        // A sink that answers false without setting a code still has to fail the exchange, hence
        // the internal error in place of 0.
        if (sinkFailed) return exchange->sinkError != 0 ? exchange->sinkError : kErrorInternal;
        if (readFailed) return kErrorInternal;
        if (done == CURLE_UNSUPPORTED_PROTOCOL && isDowngrade()) return kErrorHttpsToHttpRedirect;
        return httpCodeOf(done);
    }

    // A redirect refused because it led from https to http.
    bool isDowngrade() const {
        if (exchange->url.rfind("https:", 0) != 0) return false;
        // Both strings belong to the handle and must not be freed. The refused target is looked
        // for in the effective URL as well as in the redirect URL.
        char* now = nullptr;
        curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &now);
        char* next = nullptr;
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &next);
        // Five characters are compared without regard to case. "https:" does not match, since its
        // fifth character is "s" and not ":".
        auto isHttp = [](const char* url) { return url != nullptr && curl_strnequal(url, "http:", 5); };
        return isHttp(now) || isHttp(next);
    }
};

// Builds the header list, sets every option, runs the exchange on the calling thread and turns the
// outcome into a result code. Handle and list are made anew for each call, so no option or
// connection carries over to the next one.
pf::DWORD UxHTTP::perform(Exchange& exchange) {
    httpStartCurlOnce();
    HttpEasy curl(curl_easy_init());
    if (!curl) return kErrorNoMemory;
    CURL* h = curl.get();

    // libcurl keeps only a pointer to this list, so it has to live until curl_easy_perform has
    // returned.
    HttpList headers;
    for (const std::string& line : exchange.headers) {
        if (!httpAppendHeader(headers, line)) return kErrorNoMemory;
    }
    // No "Expect: 100-continue" round trip before a body.
    if (!httpAppendHeader(headers, "Expect:")) return kErrorNoMemory;

    const bool secure = exchange.url.rfind("https:", 0) == 0;
    const std::string authorities = httpAuthorityFileNow();
    // The stall clock starts with this object, so the time spent connecting counts towards it too.
    Run run{this, &exchange, h};
    // The chain stops at the first option that fails, and nothing is sent then. CURLOPT_NOPROGRESS
    // must be 0, or libcurl would not call progress and neither a cancel nor a stall would be
    // noticed while no data moves. CURLOPT_NOSIGNAL keeps libcurl from using signals for
    // time-outs, which does not go with worker threads.
    bool set = curl_easy_setopt(h, CURLOPT_URL, exchange.url.c_str()) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               // Never from https down to http.
               curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(exchange.cap)) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Run::write) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEDATA, &run) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Run::progress) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_XFERINFODATA, &run) == CURLE_OK;
    if (set && !authorities.empty()) set = curl_easy_setopt(h, CURLOPT_CAINFO, authorities.c_str()) == CURLE_OK;
    // With a null agent libcurl sends no User-Agent header.
    if (set && exchange.agent != nullptr) set = curl_easy_setopt(h, CURLOPT_USERAGENT, exchange.agent) == CURLE_OK;
    if (set && !exchange.referrer.empty()) {
        set = curl_easy_setopt(h, CURLOPT_REFERER, exchange.referrer.c_str()) == CURLE_OK;
    }
    // The credentials come from the URL given to setURL, even where the exchange asks for another
    // object's URL.
    if (set && !components_.getUserName().empty()) {
        set = curl_easy_setopt(h, CURLOPT_USERNAME, components_.getUserName().c_str()) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_PASSWORD, components_.getPassword().c_str()) == CURLE_OK;
    }
    // Without this option libcurl does not look for the document's time, and fileTime would stay
    // -1.
    if (set && exchange.wantTime) set = curl_easy_setopt(h, CURLOPT_FILETIME, 1L) == CURLE_OK;
    const std::string verb = exchange.verb;
    if (set && verb == "HEAD") {
        set = curl_easy_setopt(h, CURLOPT_NOBODY, 1L) == CURLE_OK;
    } else if (set && verb == "POST" && exchange.readBody) {
        // The size set here becomes the Content-Length, so readBody has to deliver exactly
        // bodyLength bytes.
        set = curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_READFUNCTION, &Run::read) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_READDATA, &run) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.bodyLength)) ==
                  CURLE_OK;
    } else if (set && verb == "POST") {
        // libcurl does not copy the text of CURLOPT_POSTFIELDS, so it must outlive the exchange;
        // the static empty string does. A null pointer there would make libcurl ask a read
        // callback for the body instead.
        static const std::string noBody;
        const std::string& body = exchange.body != nullptr ? *exchange.body : noBody;
        set = curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str()) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK;
    } else if (set) {
        set = curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    // The read size is only a hint of the buffer; libcurl keeps its own
    // bounds.
    if (set && exchange.readSize > 0) {
        // The result is left unchecked on purpose: a refused size does not fail the exchange.
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(exchange.readSize));
    }
    if (!set) return kErrorInternal;

    const CURLcode done = curl_easy_perform(h);
    // HEAD requests, empty replies and failed connections never reach write, so the head is read
    // now. Callers take a status of 0 as no reply at all.
    if (!run.headersSeen) run.takeHead();
    if (exchange.wantTime) {
        curl_off_t time = -1;
        curl_easy_getinfo(h, CURLINFO_FILETIME_T, &time);
        exchange.fileTime = time;
    }
    return run.result(done);
}

// Only a text that does not parse or has no scheme fails. Every other part is optional and stays
// empty when the URL lacks it.
bool UxHTTP::splitURL(const char* url, bool escape, URLParts& parts) {
    parts = URLParts{};
    if (url == nullptr) return false;
    HttpUrl handle(curl_url());
    if (!handle) return false;
    // CURLU_NON_SUPPORT_SCHEME admits schemes that libcurl cannot transfer; without it they would
    // be rejected while parsing.
    const unsigned setFlags = CURLU_NON_SUPPORT_SCHEME | (escape ? CURLU_URLENCODE : 0U);
    if (curl_url_set(handle.get(), CURLUPART_URL, url, setFlags) != CURLUE_OK) return false;
    auto part = [&handle](CURLUPart which, std::string& out, unsigned flags = 0) {
        char* text = nullptr;
        const CURLUcode got = curl_url_get(handle.get(), which, &text, flags);
        if (got == CURLUE_OK && text != nullptr) out = text;
        // curl_url_get allocates the text, so it is freed after the copy; curl_free accepts the
        // null left by an absent part.
        curl_free(text);
        return got;
    };
    if (part(CURLUPART_SCHEME, parts.scheme) != CURLUE_OK) return false;
    part(CURLUPART_HOST, parts.host);
    part(CURLUPART_USER, parts.user);
    part(CURLUPART_PASSWORD, parts.password);
    part(CURLUPART_PATH, parts.path);
    part(CURLUPART_QUERY, parts.query);
    part(CURLUPART_FRAGMENT, parts.fragment);
    std::string port;
    part(CURLUPART_PORT, port, CURLU_DEFAULT_PORT);
    parts.port = port.empty() ? 0 : std::atoi(port.c_str());
    return true;
}

// The pairs keep their order and repeated names stay. The pairs ("a", "b c") and ("d", "&") give
// "a=b%20c&d=%26".
bool UxHTTP::formBody(const std::vector<std::pair<std::string, std::string>>& fields, std::string& body) {
    body.clear();
    auto appendEscaped = [&body](const std::string& text) {
        // A length of 0 makes libcurl measure the text with strlen, which still gives 0 for an
        // empty string.
        char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
        if (escaped == nullptr) return false;
        body += escaped;
        curl_free(escaped);
        return true;
    };
    for (const auto& [name, value] : fields) {
        // The first pair leaves at least its "=", so a non-empty body is a sure sign that a
        // separator is due, even after an empty name and value.
        if (!body.empty()) body += '&';
        // The comma expression puts the "=" between the two parts and is skipped when the name
        // could not be escaped.
        const bool escaped = appendEscaped(name) && (body += '=', appendEscaped(value));
        if (!escaped) {
            body.clear();
            return false;
        }
    }
    return true;
}

void UxHTTP::setCertificateAuthorityFile(const char* path) {
    // perform copies the path as it starts, so a change here affects later exchanges and not one
    // already running.
    std::lock_guard<std::mutex> hold(httpAuthorityLock);
    httpAuthorityFile = path != nullptr ? path : "";
}
