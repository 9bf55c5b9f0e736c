// UxInternetConnect: a URL reader of its own. open reads the resource (a
// GET over http or https), readText hands it out as text through a read
// cache, queryInfo asks the server for its Last-Modified time and
// Content-Length with a HEAD request. A URL without a scheme is read with
// the scheme of the URL cracked before it ("http" at first).
#pragma once

#include <vector>

#include "foundation/FCString.h"
#include "foundation/UxCache.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/Types.h"

// The scheme's prefix ("ftp://" ... "mailto://" for schemes 1 to 7) put in
// front of the text; false, the text as it was, for any other scheme.
bool prependSchemePrefix(FCString& text, int scheme);

class UxInternetConnect {
public:
    // The read cache's size.
    static constexpr int kCacheSize = 131072;
    // The flag bits of a successful HEAD query; bit 1: time and length valid.
    static constexpr pf::DWORD kInfoFlags = 0x3;
    static constexpr pf::DWORD kInfoValid = 0x2;
    // The progress function of readText: the running total and the user
    // value; false stops the read.
    using Progress = bool (*)(int total, void* user);

    // The agent name, "UxInternetConnect Agent" for null.
    explicit UxInternetConnect(const char* agent = nullptr);
    virtual ~UxInternetConnect();
    UxInternetConnect(const UxInternetConnect&) = delete;
    UxInternetConnect& operator=(const UxInternetConnect&) = delete;

    // Pauses 500 ms; readText calls it after each block without a progress
    // function.
    virtual void onIdle(int step, int count);

    void setAgent(const char* agent);
    // Cracks the URL (with the previous scheme's prefix when it names
    // none) and keeps its parts and the canonical URL. False for a URL that
    // cannot be cracked or a scheme outside -1 and 1 to 11.
    bool crack(const char* url);
    // close, crack, then reads the resource of an http or https URL. The
    // password is forgotten afterwards. True when the resource was read.
    bool open(const char* url, pf::DWORD flags = 0);
    // HEAD of the cracked URL's path and query (http or https): keeps the
    // Last-Modified time and the Content-Length and sets the flag bits; a
    // failure (no Last-Modified either) clears them.
    bool queryInfo();
    bool getLastModified(pf::SYSTEMTIME& time) const;
    // Appends the time as an HTTP date ("Wed, 16 Dec 2026 04:25:21 GMT").
    bool getLastModifiedText(FCString& text) const;
    bool getLastModifiedLocal(pf::SYSTEMTIME& time) const;
    pf::DWORD getContentLength() const { return contentLength_; }
    void setFlags(bool on, pf::DWORD mask);
    pf::DWORD getFlags() const { return flags_; }

    // The next bytes of the resource: their count, 0 at its end, -1 when
    // nothing is open.
    int readRaw(char* buffer, int size);
    // Appends up to limit bytes (-1: all) of the resource to text; the
    // total, or -1 (text emptied) when the progress function stopped it.
    int readText(FCString& text, int limit, Progress progress = nullptr, void* user = nullptr);
    // Forgets the resource and empties the cache.
    void close();

    int getScheme() const { return scheme_; }
    const FCString& getFullURL() const { return fullUrl_; }
    const FCString& getHostName() const { return hostName_; }
    int getPort() const { return port_; }
    const FCString& getUserName() const { return userName_; }
    const FCString& getPassword() const { return password_; }
    const FCString& getUrlPath() const { return urlPath_; }
    const FCString& getAgent() const { return agent_; }

private:
    FCString agent_;
    FCString fullUrl_;
    int scheme_ = -2;
    int port_ = -1;
    FCString hostName_;
    FCString userName_;
    FCString password_;
    FCString urlPath_;
    UxCache cache_;
    // The resource read by open, and how far readRaw has handed it out.
    std::vector<char> resource_;
    std::size_t resourceAt_ = 0;
    bool opened_ = false;
    pf::DWORD flags_ = 0;
    pf::DWORD contentLength_ = 0;
    pf::SYSTEMTIME lastModified_{};
};
