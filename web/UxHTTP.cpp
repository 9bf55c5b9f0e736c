// UxHTTP: the request's description, the form request and the multipart
// upload.
#include "web/UxHTTP.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/UxUTF8String.h"
#include "platform/kernel/Clock.h"
#include "web/UxHTTPRequest.h"

namespace {

constexpr char kHttpFormType[] = "Content-Type: application/x-www-form-urlencoded";

// The upload's body as libcurl asks for it: the parts text, the file in
// pieces, the closing text.
class HttpUploadBody {
public:
    HttpUploadBody(std::string parts, FCFile* file, pf::INT64 fileSize, std::string closing)
        : parts_(std::move(parts)), file_(file), fileLeft_(fileSize), closing_(std::move(closing)) {}

    std::uint64_t length() const {
        return parts_.size() + static_cast<std::uint64_t>(fileLeft_) + closing_.size();
    }

    long read(char* buffer, std::size_t size) {
        if (partsAt_ < parts_.size()) return copyText(parts_, partsAt_, buffer, size);
        if (fileLeft_ > 0) {
            const auto want = static_cast<pf::DWORD>(std::min<pf::INT64>(fileLeft_, static_cast<pf::INT64>(size)));
            const pf::DWORD got = file_->read(buffer, want);
            // A file that shrank while it was sent cannot fill the length
            // announced.
            if (got == 0) return -1;
            fileLeft_ -= got;
            return static_cast<long>(got);
        }
        return copyText(closing_, closingAt_, buffer, size);
    }

private:
    static long copyText(const std::string& text, std::size_t& at, char* buffer, std::size_t size) {
        const std::size_t count = std::min(size, text.size() - at);
        std::memcpy(buffer, text.data() + at, count);
        at += count;
        return static_cast<long>(count);
    }

    std::string parts_;
    std::size_t partsAt_ = 0;
    FCFile* file_;
    pf::INT64 fileLeft_;
    std::string closing_;
    std::size_t closingAt_ = 0;
};

bool httpStatusSucceeded(long status) { return status >= 200 && status <= 299; }

}  // namespace

UxHTTP::UxHTTP() = default;

UxHTTP::~UxHTTP() = default;

void UxHTTP::onIdle(int, int) { pf::Sleep(500); }

bool UxHTTP::setURL(const char* url) {
    UxURLComponents cracked;
    const bool accepted = url != nullptr && cracked.crack(url);
    if (accepted) {
        components_ = cracked;
        url_ = url;
    }
    acceptTypes_.clear();
    headerText_.clear();
    postData_.clear();
    fields_.clear();
    defaultReply_.clear();
    resetTransfer();
    return accepted;
}

void UxHTTP::addAcceptType(const char* type) {
    if (type == nullptr) return;
    std::string text = type;
    // Callers pass the header's whole line ("Accept: */*") as often as the
    // type alone.
    static constexpr char kPrefix[] = "accept:";
    const bool prefixed = text.size() >= 7 && std::equal(kPrefix, kPrefix + 7, text.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
    if (prefixed) text.erase(0, 7);
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    if (!text.empty()) acceptTypes_.push_back(text);
}

void UxHTTP::setPostData(const char* text) { postData_ = text != nullptr ? text : ""; }

void UxHTTP::addField(const char* text) {
    if (text != nullptr) fields_.insert(text);
}

void UxHTTP::setTimeouts(long connectMs, long lowSpeedMs) {
    // 0 would mean no limit to libcurl: an exchange always has one.
    if (connectMs > 0) connectTimeoutMs_ = connectMs;
    if (lowSpeedMs > 0) lowSpeedTimeoutMs_ = lowSpeedMs;
}

void UxHTTP::setCancel(bool on) {
    pf::LONG expected = on ? 0 : 1;
    cancel_.compare_exchange_strong(expected, on ? 1 : 0);
}

void UxHTTP::resetTransfer() {
    contentLength_ = 0;
    statusCode_ = 0;
    cancel_ = 0;
}

void UxHTTP::onBlock(std::size_t bytes) {
    if (statusCallback_ == nullptr) return;
    pf::DWORD count = static_cast<pf::DWORD>(bytes);
    statusCallback_(nullptr, reinterpret_cast<std::uintptr_t>(this), kStatusResponseReceived, &count,
                    sizeof(count));
}

// The object name: the URL text from the first "/" after the cracked host
// name (and before any "?" or "#") to its end, query included; when the text has none, the cracked
// path and extra information. The request goes to the client's own scheme,
// host and port whatever host the text names.
std::string UxHTTP::requestURL(const std::string& urlText) const {
    std::string object = components_.getUrlPath() + components_.getExtraInfo();
    const std::size_t authority = urlText.find("://");
    const std::size_t host = components_.getHostName().empty()
                                 ? std::string::npos
                                 : urlText.find(components_.getHostName(),
                                                authority == std::string::npos ? 0 : authority + 3);
    if (host != std::string::npos) {
        // A "/" in the query or fragment does not start a path.
        const std::size_t slash = urlText.find_first_of("/?#", host + components_.getHostName().size());
        if (slash != std::string::npos && urlText[slash] == '/') object = urlText.substr(slash);
    }
    if (object.empty() || object.front() != '/') object.insert(0, "/");
    return components_.getSchemeName() + "://" + components_.getHostName() + ":" +
           std::to_string(components_.getPort()) + object;
}

std::string UxHTTP::acceptHeader() const {
    std::string header;
    for (const std::string& type : acceptTypes_) header += (header.empty() ? "Accept: " : ", ") + type;
    return header;
}

std::string UxHTTP::formBodyText() const {
    std::string body = postData_;
    for (const std::string& field : fields_) {
        if (!body.empty()) body += '&';
        body += field;
    }
    return body;
}

void UxHTTP::handOver(const std::string& collected, FCString& reply) const {
    reply.clear();
    if (collected.empty()) return;
    if (!utf8Reply_) {
        // The whole text: the reply's bytes need not be the code page's.
        reply.append(collected.c_str());
        return;
    }
    // The whole reply at once, so that no character is cut between blocks.
    char* converted = UxUTF8String::utf8ToAnsi(collected.c_str(), static_cast<int>(collected.size()));
    if (converted == nullptr) return;
    reply.append(converted);
    FCHeap::free(converted);
}

bool UxHTTP::request(int method, FCString* reply, int readSize, const char* agent) {
    resetTransfer();
    FCString& out = reply != nullptr ? *reply : defaultReply_;
    if (url_.isEmpty()) return false;
    headerText_ = method == kMethodPost ? kHttpFormType : "";
    const std::string body = formBodyText();
    std::string collected;
    Exchange exchange;
    exchange.url = requestURL(url_.getText());
    exchange.verb = method == kMethodPost ? "POST" : "GET";
    if (!headerText_.empty()) exchange.headers.push_back(headerText_);
    if (!acceptTypes_.empty()) exchange.headers.push_back(acceptHeader());
    exchange.agent = agent;
    exchange.body = &body;
    exchange.readSize = readSize;
    exchange.cap = kMaxReply;
    exchange.sink = [&collected](const char* data, std::size_t size) {
        collected.append(data, size);
        return true;
    };
    const pf::DWORD result = perform(exchange);
    // Nothing came back at all: the reply stays as it was.
    if (statusCode_ == 0) return false;
    if (result == kErrorReplyTooLarge) collected.clear();
    handOver(collected, out);
    return result == kResultOk && httpStatusSucceeded(statusCode_);
}

bool UxHTTP::send(UxHTTPRequest& record) {
    if (record.getMethod() == 0 || record.getBoundary().empty()) {
        return request(record.getMethod(), record.getReply(), record.getReadSize(),
                       record.getAgent().empty() ? nullptr : record.getAgent().c_str());
    }
    resetTransfer();
    FCString& out = record.getReply() != nullptr ? *record.getReply() : defaultReply_;
    if (url_.isEmpty()) return false;

    FCFile file;
    pf::INT64 fileSize = 0;
    const auto& files = record.getFiles();
    if (!files.empty()) {
        // A missing file is asked about as every open of the engine is.
        file.openRead(files.begin()->second.c_str());
        fileSize = file.getSize64();
    }
    HttpUploadBody body(record.partsText(), files.empty() ? nullptr : &file, fileSize, record.closingText());

    std::string collected;
    Exchange exchange;
    exchange.url = requestURL(record.getObjectUrl().empty() ? std::string(url_.getText()) : record.getObjectUrl());
    exchange.verb = "POST";
    headerText_.clear();
    for (const auto& [name, value] : record.getHeaders()) {
        exchange.headers.push_back(name + ": " + value);
        headerText_ += name + ": " + value + "\r\n";
    }
    headerText_ += "\r\n";
    if (!acceptTypes_.empty()) exchange.headers.push_back(acceptHeader());
    exchange.agent = record.getAgent().empty() ? nullptr : record.getAgent().c_str();
    exchange.referrer = record.getReferrer();
    exchange.readBody = [&body](char* buffer, std::size_t size) { return body.read(buffer, size); };
    exchange.bodyLength = body.length();
    exchange.readSize = record.getReadSize();
    exchange.cap = kMaxReply;
    exchange.sink = [&collected](const char* data, std::size_t size) {
        collected.append(data, size);
        return true;
    };
    const pf::DWORD result = perform(exchange);
    if (statusCode_ == 0) return false;
    if (result == kErrorReplyTooLarge) collected.clear();
    handOver(collected, out);
    return result == kResultOk && httpStatusSucceeded(statusCode_);
}

bool httpPostForm(UxUTF8String& out, const char* url, const char* body, unsigned flags, int readSize) {
    UxHTTP http;
    if (!http.setURL(url)) return false;
    http.addAcceptType("*/*");
    http.setPostData(body);
    FCString reply;
    const bool done = http.request(UxHTTP::kMethodPost, &reply, readSize, nullptr);
    if (!reply.isEmpty()) out.append(reply.getText(), (flags & 1U) == 0);
    return done;
}
