// The social client's encodings and signing against published vectors
// (RFC 2202, RFC 4648, RFC 5849, the OAuth Core 1.0a example) and python3.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/FCString.h"
#include "web/UxSocialClient.h"
#include "web/tests/WebTestServer.h"

namespace {

std::string signingHex(const unsigned char* bytes, int count) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < count; ++i) {
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 15]);
    }
    return text;
}

std::string signingText(const FCString& text) { return std::string(text.getText(), text.getLength()); }

// python3 prints the expression's value (a str) without a line break.
std::string signingPython(const std::string& expression) {
    return web::test::webCommandOutput("python3 -c \"import sys, hmac, hashlib, base64, urllib.parse as u; "
                                       "sys.stdout.write(" + expression + ")\"");
}

TEST(UxSocialClientSigningTest, HmacSha1MatchesRfc2202) {
    const struct {
        std::string key;
        std::string data;
        const char* digest;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19",
         std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) {
        unsigned char digest[UxSocialClient::kDigestSize];
        UxSocialClient::hmacSha1(c.data.data(), c.data.size(), c.key.data(), c.key.size(), digest);
        EXPECT_EQ(signingHex(digest, UxSocialClient::kDigestSize), c.digest) << c.data;
    }
}

TEST(UxSocialClientSigningTest, Base64MatchesRfc4648BothWays) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        FCString encoded("x");
        UxSocialClient::encodeBase64(c.bytes, static_cast<int>(std::strlen(c.bytes)), encoded);
        EXPECT_EQ(signingText(encoded), std::string("x") + c.text);
        FCString decoded;
        EXPECT_TRUE(UxSocialClient::decodeBase64(FCString(c.text), decoded)) << c.text;
        EXPECT_EQ(signingText(decoded), c.bytes);
        char buffer[16] = {};
        EXPECT_EQ(UxSocialClient::decodeBase64(c.text, static_cast<int>(std::strlen(c.text)), buffer, sizeof buffer),
                  static_cast<int>(std::strlen(c.bytes)));
    }
}

TEST(UxSocialClientSigningTest, Base64KeepsZeroBytesAndRefusesForeignCharacters) {
    FCString decoded;
    ASSERT_TRUE(UxSocialClient::decodeBase64(FCString("AGEA"), decoded));
    EXPECT_EQ(signingText(decoded), std::string("\0a\0", 3));
    FCString refused("kept");
    EXPECT_FALSE(UxSocialClient::decodeBase64(FCString("Zm9v!A=="), refused));
    EXPECT_FALSE(UxSocialClient::decodeBase64(FCString("Zm 9"), refused));
    EXPECT_FALSE(UxSocialClient::decodeBase64(FCString("=m9v"), refused));
    EXPECT_EQ(signingText(refused), "kept");
    // Whole quartets of a longer text decode; the length gives false.
    FCString partial;
    EXPECT_FALSE(UxSocialClient::decodeBase64(FCString("Zm9vYg"), partial));
    EXPECT_EQ(signingText(partial), "foo");
    // What follows the first padded quartet is ignored.
    FCString padded;
    EXPECT_TRUE(UxSocialClient::decodeBase64(FCString("Zg==Zm9v"), padded));
    EXPECT_EQ(signingText(padded), "f");
    // A buffer too small takes nothing.
    char small[2] = {'-', '-'};
    EXPECT_EQ(UxSocialClient::decodeBase64("Zm9v", 4, small, 2), 0);
    EXPECT_EQ(small[0], '-');
}

TEST(UxSocialClientSigningTest, Base64IntoABufferStopsBeforeItsCapacity) {
    char buffer[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
    EXPECT_EQ(UxSocialClient::encodeBase64("foo", 3, buffer, 7), 4);
    EXPECT_EQ(std::string(buffer, 5), "Zm9v-");
    EXPECT_EQ(UxSocialClient::encodeBase64("foob", 4, buffer, 7), 0);
    EXPECT_EQ(UxSocialClient::encodeBase64("foob", 4, buffer, 8), 8);
}

TEST(UxSocialClientSigningTest, PercentEncodingAsAsked) {
    FCString upper, lower, plus;
    UxSocialClient::urlEncode("a b/~-._Z9", upper, true, false);
    UxSocialClient::urlEncodeLower(FCString("a b/~"), lower, false);
    UxSocialClient::urlEncode(FCString("a b/~"), plus, true);
    EXPECT_EQ(signingText(upper), "a%20b%2F~-._Z9");
    EXPECT_EQ(signingText(lower), "a%20b%2f~");
    EXPECT_EQ(signingText(plus), "a+b%2F~");
    FCString none("kept");
    UxSocialClient::urlEncode(nullptr, none, true, false);
    EXPECT_EQ(signingText(none), "kept");
}

TEST(UxSocialClientSigningTest, CodePageTextEncodesAsPython) {
    // "日本語 テスト&" in code page 932, the active one of the tests.
    const char* text = "\x93\xFA\x96\x7B\x8C\xEA \x83\x65\x83\x58\x83\x67&";
    const std::string word = "b'\\\\x93\\\\xfa\\\\x96{\\\\x8c\\\\xea \\\\x83e\\\\x83X\\\\x83g&'";
    FCString bytes, utf8;
    UxSocialClient::urlEncode(text, bytes, true, false);
    UxSocialClient::urlEncodeUTF8(utf8, text);
    EXPECT_EQ(signingText(bytes), signingPython("u.quote(" + word + ", safe='-._~')"));
    EXPECT_EQ(signingText(utf8), signingPython("u.quote(" + word + ".decode('cp932').encode(), safe='-._~')"));
    // Search terms: encoded, joined by " OR " or " ".
    FCString terms;
    UxSocialClient::appendOrTerm(terms, "a b");
    UxSocialClient::appendOrTerm(terms, "");
    UxSocialClient::appendOrTerm(terms, "c");
    UxSocialClient::appendAndTerm(terms, "d");
    EXPECT_EQ(signingText(terms), "a%20b OR c d");
}

TEST(UxSocialClientSigningTest, BaseStringMatchesRfc5849) {
    // Section 3.4.1.1: the normalised parameters of its example request.
    const FCString parameters(
        "a2=r%20b&a3=2%20q&a3=a&b5=%3D%253D&c%40=&c2=&oauth_consumer_key=9djdj82h48djs9d2"
        "&oauth_nonce=7d8f3e4a&oauth_signature_method=HMAC-SHA1&oauth_timestamp=137131201"
        "&oauth_token=kkk9d7dh3k39sjv7");
    FCString base;
    UxSocialClient::makeBaseString(base, UxSocialClient::kMethodPost, "http://example.com/request", parameters);
    EXPECT_EQ(signingText(base),
              "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26"
              "c%2540%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26"
              "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7");
}

TEST(UxSocialClientSigningTest, OAuthCoreExampleSignsThroughTheStoredValues) {
    UxSocialClient client;
    client.setConsumerKey("dpf43f3p2l4k3l03", "kd94hf93k423kf44");
    client.setAccessToken("nnch734d00sl2jdk", "pfkkdhi9sl3r4s00");
    client.setOAuthStamp(1191242096, "kllo9940pd9333jh");
    ASSERT_TRUE(client.prepareOAuthParameters(UxSocialClient::kOAuthAdd | UxSocialClient::kOAuthReuse));
    client.addParameter("size", "original", 0);
    client.addParameter("file", "vacation.jpg", 0);
    FCString query;
    client.joinParameters(query, "&");
    EXPECT_EQ(signingText(query),
              "file=vacation.jpg&oauth_consumer_key=dpf43f3p2l4k3l03&oauth_nonce=kllo9940pd9333jh&"
              "oauth_signature_method=HMAC-SHA1&oauth_timestamp=1191242096&oauth_token=nnch734d00sl2jdk&"
              "oauth_version=1.0&size=original");
    FCString url;
    client.signedUrl(url, UxSocialClient::kMethodGet, "http://photos.example.net/photos", query);
    EXPECT_EQ(signingText(url), "http://photos.example.net/photos?" + signingText(query) +
                                    "&oauth_signature=tR3%2bTy81lMeYAr%2fFid0kMTYa%2fWM%3d");
}

TEST(UxSocialClientSigningTest, BeforeALoginTheKeyIsTheEncodedSecretAndAmpersand) {
    UxSocialClient client;
    client.setConsumerKey("key", "s e/cret");
    EXPECT_EQ(signingText(client.getSigningKey()), "s%20e%2Fcret&");
    client.setOAuthStamp(1700000000, "Vantrel.00");
    ASSERT_TRUE(client.prepareOAuthParameters(UxSocialClient::kOAuthAdd | UxSocialClient::kOAuthReuse));
    FCString query, url, base;
    client.joinParameters(query, "&");
    client.signedUrl(url, UxSocialClient::kMethodGet, "https://api.example/1.1/help/configuration.json", query);
    UxSocialClient::makeBaseString(base, UxSocialClient::kMethodGet,
                                   "https://api.example/1.1/help/configuration.json", query);
    const std::string expected = signingPython(
        "u.quote(base64.b64encode(hmac.new(b's%20e%2Fcret&', b'" + signingText(base) +
        "', hashlib.sha1).digest()).decode(), safe='').lower()");
    const std::string text = signingText(url);
    const std::string signature = text.substr(text.find("&oauth_signature=") + 17);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(signature.size(), expected.size());
    // The hexadecimal digits are lower case, the rest of the base64 text not.
    std::string lowered = signature;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lowered, expected);
    EXPECT_EQ(signature.find("%2B"), std::string::npos);
}

TEST(UxSocialClientSigningTest, ParameterMapKeepsByteOrderAndFirstValues) {
    UxSocialClient client;
    client.setConsumerKey("ck", "cs");
    EXPECT_TRUE(client.prepareOAuthParameters(0));
    EXPECT_EQ(client.getParameterCount(), 0);
    ASSERT_TRUE(client.prepareOAuthParameters(UxSocialClient::kOAuthAdd));
    EXPECT_EQ(client.getParameterCount(), 6);
    FCString plain;
    client.joinParameters(plain, "&");
    EXPECT_NE(signingText(plain).find("&oauth_token=&oauth_version=1.0"), std::string::npos);
    const pf::DWORD stamp = client.getOAuthTimestamp();
    const std::string nonce = signingText(client.getOAuthNonce());
    ASSERT_TRUE(client.prepareOAuthParameters(15));
    FCString header;
    client.joinParameters(header, ", ");
    EXPECT_EQ(signingText(header), "oauth_consumer_key=\"ck\", oauth_nonce=\"" + nonce +
                                       "\", oauth_signature_method=\"HMAC-SHA1\", oauth_timestamp=\"" +
                                       std::to_string(stamp) + "\", oauth_token=\"\", oauth_version=\"1.0\"");
    client.prepareOAuthParameters(0);
    client.addParameter("since_id", "1", 0);
    client.addParameter("Zeta", "z", 0);
    client.addParameter("count", 50u, 0);
    client.addParameter("count", "99", 0);
    client.addParameter("a b", "c/d", UxSocialClient::kEncode | UxSocialClient::kLowerDigits);
    client.addParameter("q", "x y", UxSocialClient::kQuoteEncode);
    FCString joined;
    client.joinParameters(joined, "&");
    EXPECT_EQ(signingText(joined), "Zeta=z&a%20b=c%2fd&count=50&q=\"x%20y\"&since_id=1");
}

TEST(UxSocialClientSigningTest, NoncesAreRandomHexBehindTheApplicationText) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        FCString nonce;
        ASSERT_TRUE(UxSocialClient::makeNonce(nonce));
        const std::string text = signingText(nonce);
        ASSERT_EQ(text.rfind(UxSocialClient::kApplicationText, 0), 0u);
        const std::string hex = text.substr(std::strlen(UxSocialClient::kApplicationText));
        ASSERT_EQ(hex.size(), 32u);
        ASSERT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
