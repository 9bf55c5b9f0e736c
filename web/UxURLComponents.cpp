/*
 * Splits a URL into owned parts and gives its scheme a number. crack empties the object, lets
 * UxHTTP::splitURL do the parsing, then checks each length and only then stores anything, so a
 * failed crack leaves the object empty. The query and fragment are joined into one extra text, and
 * the original text decides whether there is a path.
 */
#include "web/UxURLComponents.h"

#include "web/UxHTTP.h"

namespace {

// The scheme names in the order of their numbers, 1 to 11.
constexpr const char* kUrlSchemeNames[] = {"ftp",  "gopher", "http",       "https",    "file", "news",
                                           "mailto", "socks", "javascript", "vbscript", "res"};

// Whether the URL text names a path: a "/" right after its host and port.
bool urlTextHasPath(const std::string& text) {
    const std::size_t authority = text.find("://");
    if (authority == std::string::npos) return false;
    const std::size_t end = text.find_first_of("/?#", authority + 3);
    return end != std::string::npos && text[end] == '/';
}

}  // namespace

void UxURLComponents::reset() { *this = UxURLComponents(); }

int UxURLComponents::schemeNumber(const std::string& name) {
    // kSchemeLast is also the length of the name table; the entry at index 2, "http", gives 3.
    for (int n = 0; n < kSchemeLast; ++n) {
        if (name == kUrlSchemeNames[n]) return n + 1;
    }
    return kSchemeUnknown;
}

bool UxURLComponents::crack(const char* url, unsigned flags) {
    reset();
    UxHTTP::URLParts parts;
    if (url == nullptr || !UxHTTP::splitURL(url, (flags & kCrackEscape) != 0, parts)) return false;
    std::string extra;
    if (!parts.query.empty()) extra += "?" + parts.query;
    if (!parts.fragment.empty()) extra += "#" + parts.fragment;
    std::string path = urlTextHasPath(url) ? parts.path : "";
    // The comparison is strict, leaving room for a terminating zero: a host of 511 characters fits
    // and one of 512 fails.
    const bool fits = parts.scheme.size() < kNameSize && parts.host.size() < kNameSize &&
                      parts.user.size() < kNameSize && parts.password.size() < kNameSize &&
                      path.size() < kPathSize && extra.size() < kPathSize;
    if (!fits) return false;
    schemeName_ = parts.scheme;
    hostName_ = parts.host;
    userName_ = parts.user;
    password_ = parts.password;
    urlPath_ = path;
    extraInfo_ = extra;
    scheme_ = schemeNumber(parts.scheme);
    port_ = parts.port;
    return true;
}
