// UxHTTP: the downloads into a file or memory, and the HEAD request.
#include "foundation/UxByteStream.h"
#include "platform/files/ReplacementFile.h"
#include "platform/kernel/Clock.h"
#include "web/UxHTTP.h"
#include "web/UxHTTPTransfer.h"

namespace {

constexpr char kDownloadFormType[] = "Content-Type: application/x-www-form-urlencoded";

}  // namespace

pf::DWORD UxHTTP::transfer(UxHTTPTransfer& descriptor) {
    // This also lowers the cancel flag, so a cancel raised before the call is lost; only one
    // raised while the exchange runs ends it.
    resetTransfer();
    if (url_.isEmpty()) return kErrorInvalidUrl;
    const bool toFile = (descriptor.flags & UxHTTPTransfer::kToFile) != 0;
    if (toFile && descriptor.path.empty()) return kErrorInvalidParameter;
    headerText_ = descriptor.method == kMethodPost ? kDownloadFormType : "";
    const std::string body = formBodyText();

    Exchange exchange;
    exchange.url = requestURL(url_.getText());
    exchange.verb = descriptor.method == kMethodPost ? "POST" : "GET";
    if (!headerText_.empty()) exchange.headers.push_back(headerText_);
    if (!acceptTypes_.empty()) exchange.headers.push_back(acceptHeader());
    exchange.agent = descriptor.agent.empty() ? nullptr : descriptor.agent.c_str();
    // The exchange borrows the body text and the agent's characters by pointer, so both have to
    // outlive perform.
    exchange.body = &body;
    exchange.readSize = descriptor.readSize;
    exchange.onlyStatus200 = true;
    exchange.cap = toFile ? kMaxFileReply : kMaxMemoryReply;

    // The file is begun with the first block, so that a refused reply makes
    // none; it replaces the destination only once the body is complete.
    pf::ReplacementFile file;
    const pf::DWORD pause = descriptor.pause > 0 ? static_cast<pf::DWORD>(descriptor.pause) : 0;
    if (toFile) {
        exchange.sink = [&](const char* data, std::size_t size) {
            pf::DWORD error = file.isOpen() ? 0 : descriptor.openDestination(file);
            if (error == 0) error = file.write(data, static_cast<pf::DWORD>(size));
            // Run::result returns this code once the sink answers false, which is how a failed
            // open or write reaches the caller of transfer.
            exchange.sinkError = error;
            // The sleep runs inside libcurl's write callback, so it holds back further reading and
            // slows the whole download.
            if (error == 0 && pause > 0) pf::Sleep(pause);
            return error == 0;
        };
    } else {
        exchange.sink = [&](const char* data, std::size_t size) {
            // The stream is made by the first block, and a stream already in the descriptor is
            // appended to.
            if (descriptor.stream == nullptr) descriptor.stream = new UxByteStream(UxHTTPTransfer::kStreamBlockSize);
            descriptor.stream->append(data, static_cast<int>(size));
            if (pause > 0) pf::Sleep(pause);
            return true;
        };
    }
    const pf::DWORD result = perform(exchange);
    if (result != kResultOk) return result;
    // perform reports a refused status as success, because the exchange itself did not fail. A 404
    // therefore passes the check above and is returned here as 404, with no block having reached
    // the sink.
    if (statusCode_ != 200) return static_cast<pf::DWORD>(statusCode_);
    if (!toFile) {
        // An empty body never calls the sink, so the stream is made here and a result of 0 always
        // comes with one.
        if (descriptor.stream == nullptr) descriptor.stream = new UxByteStream(UxHTTPTransfer::kStreamBlockSize);
        return kResultOk;
    }
    // A 200 reply without a body has not opened the file yet; opening it now lets the commit put
    // an empty file at the destination.
    if (!file.isOpen()) {
        const pf::DWORD error = descriptor.openDestination(file);
        if (error != 0) return error;
    }
    return file.commit();
}

pf::DWORD UxHTTP::getToFile(const char* path, int readSize) {
    if (path == nullptr) return kErrorInvalidParameter;
    UxHTTPTransfer descriptor;
    descriptor.method = kMethodPost;
    descriptor.readSize = readSize;
    descriptor.pause = 0;
    descriptor.flags = UxHTTPTransfer::kToFile;
    descriptor.path = path;
    return transfer(descriptor);
}

UxByteStream* UxHTTP::getToMemory(int method, int readSize, int pause) {
    UxHTTPTransfer descriptor;
    descriptor.method = method;
    descriptor.readSize = readSize;
    descriptor.pause = pause;
    descriptor.flags = UxHTTPTransfer::kKeepStream;
    if (transfer(descriptor) == kResultOk) return descriptor.stream;
    // A transfer that broke off may have left a partly filled stream in the descriptor, and no
    // caller will receive it.
    descriptor.releaseStream();
    return nullptr;
}

pf::DWORD UxHTTP::queryHead(const char* agent, HeadReply& reply) {
    resetTransfer();
    if (url_.isEmpty()) return kErrorInvalidUrl;
    Exchange exchange;
    exchange.url = requestURL(url_.getText());
    exchange.verb = "HEAD";
    if (!acceptTypes_.empty()) exchange.headers.push_back(acceptHeader());
    exchange.agent = agent;
    exchange.wantTime = true;
    const pf::DWORD result = perform(exchange);
    if (result != kResultOk) return result;
    // Any 2xx status will do here, while transfer accepts 200 alone. On this and the earlier
    // returns the caller's reply is left untouched.
    if (statusCode_ < 200 || statusCode_ > 299) return static_cast<pf::DWORD>(statusCode_);
    reply.contentLength = contentLength_;
    // A fileTime of -1 means the server sent no date; 0 is a real one, the first second of 1970.
    reply.hasLastModified = exchange.fileTime >= 0;
    if (reply.hasLastModified) reply.lastModified = exchange.fileTime;
    return kResultOk;
}
