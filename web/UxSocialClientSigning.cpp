// The social client's parameter map and the two ways a request is signed
// and sent: the signature in the query string, or in an "Authorization"
// header (the multipart upload).
#include <ctime>

#include "web/UxHTTP.h"
#include "web/UxHTTPRequest.h"
#include "web/UxSocialClient.h"

namespace {

// Replies are read in blocks of this size.
constexpr int kSocialReadSize = 8192;

// The seconds since 1970, low 32 bits.
pf::DWORD socialTimestamp() { return static_cast<pf::DWORD>(static_cast<std::uint64_t>(std::time(nullptr))); }

}  // namespace

void UxSocialClient::addParameter(const char* name, const char* value, int flags) {
    // kQuoteEncode asks for both steps at once. The quotes are put around the encoded value and
    // are not encoded themselves: a/b becomes "a%2Fb" with its quotes.
    const bool quote = (flags & (kQuote | kQuoteEncode)) != 0;
    const bool encode = (flags & (kEncode | kQuoteEncode)) != 0;
    const bool upper = (flags & kLowerDigits) == 0;
    FCString storedName;
    FCString storedValue;
    if (encode) {
        urlEncode(name, storedName, upper, false);
    } else {
        storedName = name;
    }
    if (quote) storedValue.appendChar('"');
    if (encode) {
        urlEncode(value, storedValue, upper, false);
    } else {
        storedValue.append(value);
    }
    if (quote) storedValue.appendChar('"');
    // The first value stored under a name wins; adding the name again changes nothing until the
    // map is emptied.
    parameters_.emplace(storedName, storedValue);
}

void UxSocialClient::addParameter(const char* name, pf::DWORD value, int flags) {
    FCString text;
    text.appendULong(value);
    addParameter(name, text.getText(), flags);
}

// Appends to out, which lets the header text start with "OAuth ". Values go out as stored, so they
// must already be encoded where the target needs it. The pairs follow the map's order, and OAuth
// 1.0 wants them sorted by name in the signed text.
void UxSocialClient::joinParameters(FCString& out, const char* separator) const {
    bool first = true;
    for (const auto& [name, value] : parameters_) {
        if (!first) out.append(separator);
        first = false;
        out += name;
        out.appendChar('=');
        out += value;
    }
}

// Starts a new parameter set, so a request's own parameters must be added after this call. With
// kOAuthReuse the nonce and timestamp of the previous call are kept. False means that no nonce
// could be made; the map is then empty and the request must not be sent.
bool UxSocialClient::prepareOAuthParameters(int flags) {
    parameters_.clear();
    if ((flags & kOAuthAdd) == 0) return true;
    if ((flags & kOAuthReuse) == 0) {
        FCString nonce;
        if (!makeNonce(nonce)) return false;
        oauthTimestamp_ = socialTimestamp();
        oauthNonce_ = nonce;
    }
    addParameter("oauth_consumer_key", consumerKey_.getText(), flags);
    addParameter("oauth_nonce", oauthNonce_.getText(), flags);
    addParameter("oauth_signature_method", "HMAC-SHA1", flags);
    addParameter("oauth_timestamp", oauthTimestamp_, flags);
    addParameter("oauth_token", accessToken_.getText(), flags);
    addParameter("oauth_version", "1.0", flags);
    return true;
}

// Joins the method, the encoded URL and the encoded parameters with "&". Values that are already
// encoded are encoded once more here, as OAuth 1.0 requires: status=a%2Cb becomes
// status%3Da%252Cb. A method other than kMethodPost is signed as GET.
void UxSocialClient::makeBaseString(FCString& out, int method, const char* url, const FCString& parameters) {
    out.append(method == kMethodPost ? "POST&" : "GET&");
    urlEncode(url, out, true, false);
    out.appendChar('&');
    urlEncode(parameters, out, false);
}

void UxSocialClient::appendSignature(FCString& out, const FCString& baseString, bool lowerDigits) const {
    unsigned char digest[kDigestSize];
    hmacSha1(baseString.getText(), static_cast<std::size_t>(baseString.getLength()), signingKey_.getText(),
             static_cast<std::size_t>(signingKey_.getLength()), digest);
    FCString signature;
    // The 20 digest bytes become 28 Base64 characters. These can include "+", "/" and "=", which
    // have meanings of their own in a URL, hence the encoding that follows.
    encodeBase64(digest, kDigestSize, signature);
    urlEncode(signature.getText(), out, !lowerDigits, false);
}

void UxSocialClient::signedUrl(FCString& out, int method, const char* url, const FCString& query) const {
    FCString base;
    makeBaseString(base, method, url, query);
    out.append(url);
    out.appendChar('?');
    // The very text that was signed is sent. The signature comes after it and is not part of the
    // base string.
    out += query;
    out.append("&oauth_signature=");
    appendSignature(out, base, true);
}

void UxSocialClient::signedRequest(FCString& reply, int method, const char* url, const FCString& query) {
    FCString target;
    signedUrl(target, method, url, query);
    // A POST carries its parameters in the URL as well, so there is no body to pass.
    httpRequest(reply, method == kMethodPost, target.getText(), nullptr, &lastStatus_);
}

void UxSocialClient::signedHeaderRequest(UxHTTPRequest& request, const char* url, const FCString& parameters) {
    const int method = request.getMethod() == kMethodPost ? kMethodPost : kMethodGet;
    FCString base;
    // The signature is computed from the caller's joined text before the map is rebuilt below,
    // which empties it.
    makeBaseString(base, method, url, parameters);
    FCString signature;
    appendSignature(signature, base, false);
    // The same timestamp and nonce as the parameter text, encoded and quoted.
    prepareOAuthParameters(kOAuthAdd | kOAuthReuse | kQuote | kEncode);
    // The signature was encoded by appendSignature, so it is only quoted; encoding it again would
    // turn "%2B" into "%252B".
    addParameter("oauth_signature", signature.getText(), kOAuthAdd | kQuote);
    FCString header("OAuth ");
    joinParameters(header, ", ");
    // The Host header is the HTTP client's own, from the URL (with its port).
    request.setHeader("Authorization", header.getText());
    if (request.getReply() == nullptr) request.setReply(&reply_);
    UxHTTP http;
    // A URL that cannot be set sends nothing and leaves the reply as the caller prepared it.
    if (!http.setURL(url)) return;
    http.addAcceptType("Accept: */*");
    http.setUTF8Reply(true);
    http.send(request);
}

// The status is 0 when the URL is refused. Otherwise it is read whether or not the request
// succeeded, so callers can tell an HTTP error from no answer.
bool UxSocialClient::httpRequest(FCString& reply, bool post, const char* url, const char* postData, long* status) {
    if (status != nullptr) *status = 0;
    UxHTTP http;
    if (!http.setURL(url)) return false;
    http.addAcceptType("Accept: */*");
    http.setUTF8Reply(true);
    http.setPostData(postData);
    const bool done = http.request(post ? UxHTTP::kMethodPost : UxHTTP::kMethodGet, &reply, kSocialReadSize, nullptr);
    if (status != nullptr) *status = http.getStatusCode();
    return done;
}
