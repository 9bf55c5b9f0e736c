/*
 * Reads a URL's resource whole into memory and hands it out in pieces. crack splits the URL and
 * rebuilds a canonical one, which open and queryInfo each give to an HTTP client of their own.
 * open fills resource_; readRaw moves resourceAt_ through it, and readText draws on readRaw
 * through the cache. queryInfo needs only a cracked URL, and the flag bits it sets decide whether
 * the Last-Modified getters answer.
 */
#include "web/UxInternetConnect.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/UxByteStream.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/TimeZone.h"
#include "web/UxHTTP.h"
#include "web/UxHTTPTransfer.h"
#include "web/UxURLComponents.h"

namespace {

constexpr char kConnectDefaultAgent[] = "UxInternetConnect Agent";
// The prefixes of schemes 1 to 7.
constexpr const char* kConnectSchemePrefixes[] = {"ftp://",  "gopher://", "http://",  "https://",
                                                  "file://", "news://",   "mailto://"};
// Seconds from 1601-01-01 (file times) to 1970-01-01.
constexpr pf::INT64 kConnectEpochSeconds = 11644473600LL;
// The block size of the resource's download.
constexpr int kConnectReadSize = 16384;

// The port a scheme's URL leaves out.
int connectDefaultPort(int scheme) {
    switch (scheme) {
        case 1: return 21;
        case UxURLComponents::kSchemeHttp: return 80;
        case UxURLComponents::kSchemeHttps: return 443;
        default: return -1;
    }
}

// Converts Unix seconds to a system time by way of file time, which counts 100 ns ticks from 1601.
// Second 0 becomes 11644473600 * 10000000 = 116444736000000000 ticks, split into two 32-bit
// halves. Times before 1601 are refused, since their negative sum would turn into a huge unsigned
// value.
bool connectTimeFromSeconds(pf::INT64 seconds, pf::SYSTEMTIME& time) {
    if (seconds < -kConnectEpochSeconds) return false;
    const auto ticks = static_cast<pf::UINT64>(seconds + kConnectEpochSeconds) * 10000000ULL;
    pf::FILETIME fileTime;
    fileTime.dwLowDateTime = static_cast<pf::DWORD>(ticks & 0xFFFFFFFFULL);
    fileTime.dwHighDateTime = static_cast<pf::DWORD>(ticks >> 32);
    return pf::FileTimeToSystemTime(&fileTime, &time) != 0;
}

}  // namespace

bool prependSchemePrefix(FCString& text, int scheme) {
    if (scheme < 1 || scheme > 7) return false;
    text.prepend(kConnectSchemePrefixes[scheme - 1]);
    return true;
}

UxInternetConnect::UxInternetConnect(const char* agent) {
    setAgent(agent);
    cache_.allocate(kCacheSize);
}

UxInternetConnect::~UxInternetConnect() { close(); }

void UxInternetConnect::onIdle(int, int) { pf::Sleep(500); }

void UxInternetConnect::setAgent(const char* agent) { agent_ = agent != nullptr ? agent : kConnectDefaultAgent; }

void UxInternetConnect::setFlags(bool on, pf::DWORD mask) { flags_ = on ? (flags_ | mask) : (flags_ & ~mask); }

bool UxInternetConnect::crack(const char* url) {
    if (url == nullptr) return false;
    UxURLComponents parts;
    if (!parts.crack(url) || parts.getScheme() == 0) {
        FCString prefixed(url);
        if (!prependSchemePrefix(prefixed, scheme_)) prefixed.prepend("http://");
        if (!parts.crack(prefixed.getText())) return false;
    }
    const int scheme = parts.getScheme();
    if (scheme != UxURLComponents::kSchemeUnknown && (scheme < 1 || scheme > UxURLComponents::kSchemeLast)) {
        return false;
    }
    scheme_ = scheme;
    hostName_ = parts.getHostName().c_str();
    port_ = parts.getPort();
    urlPath_ = parts.getUrlPath() == "/" ? "" : parts.getUrlPath().c_str();
    userName_ = parts.getUserName().c_str();
    password_ = parts.getPassword().c_str();

    // The canonical URL from the parts kept.
    std::string full = parts.getSchemeName() + "://";
    if (!parts.getUserName().empty()) {
        full += parts.getUserName();
        if (!parts.getPassword().empty()) full += ":" + parts.getPassword();
        full += "@";
    }
    full += parts.getHostName();
    // A default port is left out: http with port 80 adds nothing, with 8080 it adds ":8080".
    // Schemes without a known default write any positive port.
    if (port_ > 0 && port_ != connectDefaultPort(scheme_)) full += ":" + std::to_string(port_);
    full += urlPath_.getText();
    full += parts.getExtraInfo();
    fullUrl_ = full.c_str();
    return true;
}

bool UxInternetConnect::open(const char* url, pf::DWORD) {
    close();
    if (!crack(url)) return false;
    if (scheme_ == UxURLComponents::kSchemeHttp || scheme_ == UxURLComponents::kSchemeHttps) {
        UxHTTP http;
        if (http.setURL(fullUrl_.getText())) {
            // Without kToFile the body arrives in a memory stream, and without kKeepStream the
            // descriptor deletes that stream at the end of this block. The bytes are therefore
            // copied into resource_ first.
            UxHTTPTransfer descriptor;
            descriptor.method = UxHTTP::kMethodGet;
            descriptor.readSize = kConnectReadSize;
            descriptor.pause = 0;
            descriptor.agent = agent_.getText();
            if (http.transfer(descriptor) == UxHTTP::kResultOk && descriptor.stream != nullptr) {
                resource_.resize(static_cast<std::size_t>(descriptor.stream->getLength()));
                descriptor.stream->copyTo(resource_.data(), static_cast<int>(resource_.size()));
                opened_ = true;
            }
        }
    }
    password_.clear();
    return opened_;
}

bool UxInternetConnect::queryInfo() {
    bool known = false;
    if (scheme_ == UxURLComponents::kSchemeHttp || scheme_ == UxURLComponents::kSchemeHttps) {
        UxHTTP http;
        UxHTTP::HeadReply reply;
        pf::SYSTEMTIME time;
        // The order matters: the reply's fields are read only after the query has succeeded, and
        // the time goes into a local so that a failed conversion leaves lastModified_ as it was.
        known = http.setURL(fullUrl_.getText()) && http.queryHead(agent_.getText(), reply) == UxHTTP::kResultOk &&
                reply.hasLastModified && connectTimeFromSeconds(reply.lastModified, time);
        if (known) {
            lastModified_ = time;
            contentLength_ = reply.contentLength;
        }
    }
    // Sets or clears both bits together. After a failure the old time and length stay in their
    // members, so kInfoValid alone tells whether they are current.
    setFlags(known, kInfoFlags);
    pf::Sleep(500);
    return known;
}

bool UxInternetConnect::getLastModified(pf::SYSTEMTIME& time) const {
    if ((flags_ & kInfoValid) == 0) return false;
    time = lastModified_;
    return true;
}

bool UxInternetConnect::getLastModifiedText(FCString& text) const {
    if ((flags_ & kInfoValid) == 0) return false;
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const pf::SYSTEMTIME& t = lastModified_;
    // The remainders keep both table indexes in range. Months count from 1: January gives (1 + 11)
    // % 12 = 0, December (12 + 11) % 12 = 11.
    text.appendFormat("%s, %02u %s %04u %02u:%02u:%02u GMT", kDays[t.wDayOfWeek % 7], unsigned{t.wDay},
                      kMonths[(t.wMonth + 11) % 12], unsigned{t.wYear}, unsigned{t.wHour}, unsigned{t.wMinute},
                      unsigned{t.wSecond});
    return true;
}

bool UxInternetConnect::getLastModifiedLocal(pf::SYSTEMTIME& time) const {
    if ((flags_ & kInfoValid) == 0) return false;
    pf::FILETIME utc;
    pf::FILETIME local;
    return pf::SystemTimeToFileTime(&lastModified_, &utc) != 0 && pf::FileTimeToLocalFileTime(&utc, &local) != 0 &&
           pf::FileTimeToSystemTime(&local, &time) != 0;
}

int UxInternetConnect::readRaw(char* buffer, int size) {
    if (!opened_ || buffer == nullptr || size < 0) return -1;
    // The count never exceeds what is left, so resourceAt_ cannot pass the end and this
    // subtraction cannot wrap.
    const std::size_t count = std::min(static_cast<std::size_t>(size), resource_.size() - resourceAt_);
    std::memcpy(buffer, resource_.data() + resourceAt_, count);
    resourceAt_ += count;
    return static_cast<int>(count);
}

// Each pass first hands out cached bytes, then refills the cache. With limit 100 and 30 bytes
// cached, the first pass takes 30 and leaves a limit of 70; the next takes 70 from the refilled
// cache and stops, and the rest waits there for the next call. With nothing open and an empty
// cache the result is 0, not -1.
int UxInternetConnect::readText(FCString& text, int limit, Progress progress, void* user) {
    int total = 0;
    while (limit != 0) {
        const int cached = cache_.getCount();
        const int moved = cache_.take(text, limit < 0 || limit >= cached ? -1 : limit);
        total += moved;
        if (limit >= 0) {
            if (moved == limit) break;
            limit -= moved;
        }
        const int got = cache_.getSpace() > 0 ? readRaw(cache_.getWritePointer(), cache_.getSpace()) : 0;
        if (got > 0) cache_.advance(got);
        // This runs on the last pass too, before the end is acted on. The total leaves out the
        // block just read, which is counted only when the next pass takes it from the cache.
        if (progress == nullptr) {
            onIdle(3, 1);
        } else if (!progress(total, user)) {
            // This also drops whatever the text held before the call.
            text.clear();
            return -1;
        }
        if (got <= 0) break;
    }
    return total;
}

void UxInternetConnect::close() {
    resource_.clear();
    resource_.shrink_to_fit();
    resourceAt_ = 0;
    opened_ = false;
    // Bytes cached from the old resource must go, or the next readText would put them in front of
    // the new one's. The URL parts and the info flags stay.
    FCString drained;
    cache_.take(drained, -1);
}
