// UxURLComponents: a URL split into its parts (scheme, host, port, user
// name, password, path, extra information), each in a buffer of a fixed
// size that it owns. The HTTP client holds one for its URL; the URL reader
// cracks its URLs with one.
//
// The scheme numbers are the system's: 1 ftp, 2 gopher, 3 http, 4 https,
// 5 file, 6 news, 7 mailto, 8 socks, 9 javascript, 10 vbscript, 11 res; -1
// a scheme of none of these names; 0 before a crack. The path starts at the
// first "/" after the host (empty when the URL has none); the extra
// information is the query and fragment with their "?" and "#".
#pragma once

#include <string>

class UxURLComponents {
public:
    // The scheme numbers that the client and the reader act on.
    static constexpr int kSchemeUnknown = -1;
    static constexpr int kSchemeHttp = 3;
    static constexpr int kSchemeHttps = 4;
    static constexpr int kSchemeLast = 11;
    // The sizes of the buffers; a part that does not fit fails the crack.
    static constexpr std::size_t kNameSize = 512;
    static constexpr std::size_t kPathSize = 2048;
    // Crack flag: characters that a URL may not hold unescaped (a space)
    // are percent-escaped in the parts.
    static constexpr unsigned kCrackEscape = 0x80000000u;

    UxURLComponents() = default;
    virtual ~UxURLComponents() = default;

    // Every part empty, scheme and port 0.
    void reset();
    // reset, then splits the whole zero-terminated URL with libcurl's
    // parser (through UxHTTP). True when it could be split; false (the
    // parts empty) for a null text, a text without a scheme, or a part
    // longer than its buffer.
    bool crack(const char* url, unsigned flags = 0);

    int getScheme() const { return scheme_; }
    const std::string& getSchemeName() const { return schemeName_; }
    const std::string& getHostName() const { return hostName_; }
    int getPort() const { return port_; }
    const std::string& getUserName() const { return userName_; }
    const std::string& getPassword() const { return password_; }
    const std::string& getUrlPath() const { return urlPath_; }
    const std::string& getExtraInfo() const { return extraInfo_; }

    // The scheme number of a scheme name (lower case): 1 to 11, or -1.
    static int schemeNumber(const std::string& name);

private:
    std::string schemeName_;
    std::string hostName_;
    std::string userName_;
    std::string password_;
    std::string urlPath_;
    std::string extraInfo_;
    int scheme_ = 0;
    int port_ = 0;
};
