#include "web/UxHTTP.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// libcurl's process-wide start, once, before the first handle.
void startCurlOnce() {
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// The reply as it arrives; a reply that passes the cap ends the transfer.
struct HttpReplySink {
    std::string* reply;
    bool tooLong = false;
};

std::size_t httpWriteReply(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<HttpReplySink*>(user);
    const std::size_t bytes = size * count;
    if (bytes > UxHTTP::kMaxReply - sink.reply->size()) {
        sink.tooLong = true;
        return 0;  // anything but bytes fails the transfer
    }
    sink.reply->append(data, bytes);
    return bytes;
}

bool appendHeader(CurlList& headers, const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) return false;
    headers.release();
    headers.reset(grown);
    return true;
}

}  // namespace

void UxHTTP::addAccept(const char* type) {
    if (type == nullptr || *type == '\0') return;
    if (!accept_.empty()) accept_ += ", ";
    accept_ += type;
}

void UxHTTP::setTimeouts(long connectMs, long totalMs) {
    // 0 would mean no limit to libcurl: a request always has one.
    if (connectMs > 0) connectTimeoutMs_ = connectMs;
    if (totalMs > 0) totalTimeoutMs_ = totalMs;
}

bool UxHTTP::request(int method, std::string& reply, int readSize, const char* userAgent) {
    reply.clear();
    if (method != kMethodPost || address_.empty()) return false;
    startCurlOnce();
    CurlEasy curl(curl_easy_init());
    if (!curl) return false;
    CURL* h = curl.get();

    CurlList headers;
    if (!appendHeader(headers, "Content-Type: application/x-www-form-urlencoded")) return false;
    if (!accept_.empty() && !appendHeader(headers, "Accept: " + accept_)) return false;
    // No "Expect: 100-continue" round trip before the body.
    if (!appendHeader(headers, "Expect:")) return false;

    HttpReplySink sink{&reply};
    bool set = curl_easy_setopt(h, CURLOPT_URL, address_.c_str()) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, totalTimeoutMs_) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReply)) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_POSTFIELDS, postData_.c_str()) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postData_.size())) ==
                   CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent != nullptr ? userAgent : "") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &httpWriteReply) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    // The read size is only a hint of the buffer; libcurl keeps its own
    // bounds.
    if (set && readSize > 0) curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(readSize));
    const bool done = set && curl_easy_perform(h) == CURLE_OK && !sink.tooLong;
    if (!done) reply.clear();
    return done;
}

bool UxHTTP::formBody(const std::vector<std::pair<std::string, std::string>>& fields, std::string& body) {
    body.clear();
    auto appendEscaped = [&body](const std::string& text) {
        char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
        if (escaped == nullptr) return false;
        body += escaped;
        curl_free(escaped);
        return true;
    };
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        const bool escaped = appendEscaped(name) && (body += '=', appendEscaped(value));
        if (!escaped) {
            body.clear();
            return false;
        }
    }
    return true;
}
