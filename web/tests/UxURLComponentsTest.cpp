// How URLs are cracked: the parts and scheme numbers, the URL reader's
// prefix of the previous scheme, and the scheme prefixes.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCString.h"
#include "web/UxInternetConnect.h"
#include "web/UxURLComponents.h"

namespace {

TEST(UxURLComponentsCrack, PartsAndSchemeNumbers) {
    struct Case {
        const char* url;
        bool cracked;
        int scheme;
        const char* host;
        int port;
        const char* user;
        const char* password;
        const char* path;
        const char* extra;
    };
    const Case cases[] = {
        {"http://example.com", true, 3, "example.com", 80, "", "", "", ""},
        {"http://example.com/", true, 3, "example.com", 80, "", "", "/", ""},
        {"https://u:p%40w@h.example:8443/a/b?x=1&y=%20#top", true, 4, "h.example", 8443, "u", "p%40w", "/a/b",
         "?x=1&y=%20#top"},
        {"HTTP://Example.com:8080?q", true, 3, "Example.com", 8080, "", "", "", "?q"},
        {"ftp://files.example/pub/", true, 1, "files.example", 21, "", "", "/pub/", ""},
        {"file:///etc/hostname", true, 5, "", 0, "", "", "/etc/hostname", ""},
        {"gopher://g.example/1", true, 2, "g.example", 70, "", "", "/1", ""},
        {"res://module/item", true, 11, "module", 0, "", "", "/item", ""},
        {"vendor://thing/x", true, -1, "thing", 0, "", "", "/x", ""},
        {"http://[::1]:81/v6", true, 3, "[::1]", 81, "", "", "/v6", ""},
        {"example.com/no-scheme", false, 0, "", 0, "", "", "", ""},
        {"http://exa mple.com/", false, 0, "", 0, "", "", "", ""},
        {"", false, 0, "", 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UxURLComponents parts;
        ASSERT_EQ(c.cracked, parts.crack(c.url));
        EXPECT_EQ(c.scheme, parts.getScheme());
        EXPECT_EQ(c.host, parts.getHostName());
        EXPECT_EQ(c.port, parts.getPort());
        EXPECT_EQ(c.user, parts.getUserName());
        EXPECT_EQ(c.password, parts.getPassword());
        EXPECT_EQ(c.path, parts.getUrlPath());
        EXPECT_EQ(c.extra, parts.getExtraInfo());
    }
    UxURLComponents parts;
    EXPECT_FALSE(parts.crack(nullptr));
    // A part longer than its buffer fails; the parts stay empty.
    ASSERT_TRUE(parts.crack("http://example.com/a"));
    EXPECT_FALSE(parts.crack(("http://example.com/" + std::string(UxURLComponents::kPathSize, 'p')).c_str()));
    EXPECT_EQ("", parts.getHostName());
    EXPECT_EQ(0, parts.getScheme());
}

TEST(UxURLComponentsCrack, ReaderTakesThePreviousSchemeForAUrlWithoutOne) {
    struct Step {
        const char* url;
        bool cracked;
        int scheme;
        const char* full;
        const char* path;
        int port;
    };
    // One reader through all steps: each URL without a scheme gets the
    // prefix of the one cracked before it.
    const Step steps[] = {
        {"example.com/a?b=1", true, 3, "http://example.com/a?b=1", "/a?b=1", 80},
        {"https://u:pw@secure.example:8443/", true, 4, "https://u:pw@secure.example:8443", "", 8443},
        {"next.example/b", true, 4, "https://next.example/b", "/b", 443},
        {"vendor://thing/x", true, -1, "vendor://thing/x", "/x", 0},
        // No prefix for scheme -1: "http://" again.
        {"plain.example", true, 3, "http://plain.example", "", 80},
        {"http://exa mple.com/", false, 3, "http://plain.example", "", 80},
    };
    UxInternetConnect reader;
    EXPECT_EQ(-2, reader.getScheme());
    EXPECT_EQ(-1, reader.getPort());
    EXPECT_STREQ("UxInternetConnect Agent", reader.getAgent().getText());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.url);
        EXPECT_EQ(s.cracked, reader.crack(s.url));
        EXPECT_EQ(s.scheme, reader.getScheme());
        EXPECT_STREQ(s.full, reader.getFullURL().getText());
        EXPECT_EQ(s.port, reader.getPort());
        // The reader keeps the path alone; "/" is kept empty.
        const std::string path = s.path;
        EXPECT_STREQ(path.substr(0, path.find('?')).c_str(), reader.getUrlPath().getText());
    }
}

TEST(UxURLComponentsCrack, SchemePrefixes) {
    const char* prefixes[] = {"ftp://", "gopher://", "http://", "https://", "file://", "news://", "mailto://"};
    for (int scheme = -2; scheme <= 12; ++scheme) {
        SCOPED_TRACE(scheme);
        FCString text("host/x");
        const bool known = scheme >= 1 && scheme <= 7;
        EXPECT_EQ(known, prependSchemePrefix(text, scheme));
        EXPECT_EQ(known ? std::string(prefixes[scheme - 1]) + "host/x" : std::string("host/x"), text.getText());
    }
}

}  // namespace
