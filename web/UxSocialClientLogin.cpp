// The social client's login: one signed POST of the user's name and
// password to the access-token endpoint (xAuth), in the body only. The
// service answers 200 with "oauth_token=...&oauth_token_secret=..." and
// more pairs, read by name; anything else refuses the login.
#include <ctime>
#include <string>

#include "web/UxSocialClient.h"

namespace {

// The messages for the user, in code page 932.
// "接続に失敗しました"
constexpr char kLoginNoConnectionText[] = "\x90\xDA\x91\xB1\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "\nwebブラウザ等で、インターネットへの接続ができるかどうかご確認下さい。
// 接続が出来る場合、サービスのサーバーに問題がある可能性があります。
// しばらく待ってから再度実行してみて下さい。"
constexpr char kLoginNoConnectionAdvice[] =
    "\nweb\x83u\x83\x89\x83" "E\x83U\x93\x99\x82\xC5\x81" "A\x83" "C\x83\x93\x83^\x81[\x83l\x83" "b\x83g\x82\xD6"
    "\x82\xCC\x90\xDA\x91\xB1\x82\xAA\x82\xC5\x82\xAB\x82\xE9\x82\xA9\x82\xC7\x82\xA4\x82\xA9\x82\xB2\x8Am\x94" "F"
    "\x89\xBA\x82\xB3\x82\xA2\x81" "B\x90\xDA\x91\xB1\x82\xAA\x8Fo\x97\x88\x82\xE9\x8F\xEA\x8D\x87\x81" "A\x83T\x81["
    "\x83r\x83X\x82\xCC\x83T\x81[\x83o\x81[\x82\xC9\x96\xE2\x91\xE8\x82\xAA\x82\xA0\x82\xE9\x89\xC2\x94\x5C\x90\xAB"
    "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B\x82\xB5\x82\xCE\x82\xE7\x82\xAD\x91\xD2\x82\xC1\x82\xC4\x82\xA9"
    "\x82\xE7\x8D\xC4\x93x\x8E\xC0\x8Ds\x82\xB5\x82\xC4\x82\xDD\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// The refusal message is joined in login() from this head, the reply in grey, the default colour,
// a blank line, kLoginRejectedText and the user name in its own colour.
constexpr char kLoginRejectedHead[] = "The service said:";
// "\n【0xA0A0A0】": the service's reply in grey.
constexpr char kLoginGrey[] = "\n\x81y0xA0A0A0\x81z";
// "【-1】": the default colour again.
constexpr char kLoginDefaultColour[] = "\x81y-1\x81z";
// "入力されたユーザー名、またはパスワードが間違っています。"
constexpr char kLoginRejectedText[] =
    "\x93\xFC\x97\xCD\x82\xB3\x82\xEA\x82\xBD\x83\x86\x81[\x83U\x81[\x96\xBC\x81" "A\x82\xDC\x82\xBD\x82\xCD\x83p"
    "\x83X\x83\x8F\x81[\x83h\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B";
// "\n入力されたユーザー名：【0xDD0000】"
constexpr char kLoginUserName[] =
    "\n\x93\xFC\x97\xCD\x82\xB3\x82\xEA\x82\xBD\x83\x86\x81[\x83U\x81[\x96\xBC\x81" "F\x81y0xDD0000\x81z";

// The value of the pair "name=value" in a reply of pairs joined by "&";
// empty when there is none.
std::string loginPairValue(const std::string& reply, const std::string& name) {
    // Walks the reply one pair at a time; the last pair has no "&" behind it, so it ends at the
    // reply's size, and start then passes the size and ends the loop.
    std::size_t start = 0;
    while (start <= reply.size()) {
        std::size_t end = reply.find('&', start);
        if (end == std::string::npos) end = reply.size();
        const std::string pair = reply.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // The whole name must match, so "oauth_token" does not pick up "oauth_token_secret=b". The
        // value is returned as it stands, with no percent-decoding, and "name=" gives the same
        // empty result as a missing pair.
        if (equals != std::string::npos && pair.compare(0, equals, name) == 0 && equals == name.size()) {
            return pair.substr(equals + 1);
        }
        start = end + 1;
    }
    return {};
}

// The reply as the message may quote it: never with the password in it.
std::string loginQuotedReply(const FCString& reply, const char* password) {
    std::string text(reply.getText(), static_cast<std::size_t>(reply.getLength()));
    const std::string secret = password != nullptr ? password : "";
    // An empty password would be found at every position, so it has to leave before the loop.
    if (secret.empty()) return text;
    // The search goes on behind the three asterisks just written. Starting again at the same place
    // would never end for a password such as "*", which its own replacement contains.
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
        text.replace(at, secret.size(), "***");
    }
    return text;
}

}  // namespace

// Appends to out and does not clear it, which lets login() write the address straight into its
// message. The signature, the request and the message all take the address from here, so they
// cannot differ.
void UxSocialClient::accessTokenEndpoint(FCString& out) const {
    out += apiBase_;
    out.append(kAccessTokenPath);
}

// Builds the signed request by appending to url and body, so both must come in empty. When no
// nonce can be made it returns false with both untouched.
bool UxSocialClient::buildAccessTokenUrl(FCString& url, FCString& body, const char* userName,
                                         const char* password) const {
    FCString nonce;
    if (!makeNonce(nonce)) return false;
    const pf::DWORD timestamp = static_cast<pf::DWORD>(static_cast<std::uint64_t>(std::time(nullptr)));
    // OAuth 1.0 signs the parameters sorted by name, and this text is written in that order by
    // hand, from oauth_consumer_key to x_auth_username. A new parameter must go in at its sorted
    // place, or the service computes another signature.
    FCString parameters("oauth_consumer_key=");
    urlEncodeUTF8(parameters, consumerKey_.getText());
    parameters.append("&oauth_nonce=");
    parameters += nonce;
    parameters.append("&oauth_signature_method=HMAC-SHA1&oauth_timestamp=");
    parameters.appendULong(timestamp);
    parameters.append("&oauth_version=1.0&x_auth_mode=client_auth&x_auth_password=");
    urlEncodeUTF8(parameters, password);
    parameters.append("&x_auth_username=");
    urlEncodeUTF8(parameters, userName);
    // No token yet: the key is the consumer secret's part alone.
    FCString key;
    urlEncodeUTF8(key, consumerSecret_.getText());
    // OAuth joins the consumer secret and the token secret with "&", and the sign stays even
    // though the second part is empty here.
    key.appendChar('&');
    FCString endpoint;
    accessTokenEndpoint(endpoint);
    FCString base;
    makeBaseString(base, kMethodPost, endpoint.getText(), parameters);
    unsigned char digest[kDigestSize];
    hmacSha1(base.getText(), static_cast<std::size_t>(base.getLength()), key.getText(),
             static_cast<std::size_t>(key.getLength()), digest);
    FCString signature;
    encodeBase64(digest, kDigestSize, signature);
    url += endpoint;
    body += parameters;
    // The signature is added after signing, since it cannot cover itself. Base64 may hold "+", "/"
    // and "=", which have meanings of their own in a form body, hence the encoding below.
    body.append("&oauth_signature=");
    urlEncode(signature.getText(), body, true, false);
    return true;
}

bool UxSocialClient::login(const char* userName, const char* password) {
    lastError_ = kLoginOk;
    // buildAccessTokenUrl() appends, so the address of an earlier login must go first.
    accessTokenUrl_.clear();
    FCString body;
    FCString reply;
    long status = 0;
    const bool built = buildAccessTokenUrl(accessTokenUrl_, body, userName, password);
    // If the build failed, no request is sent and status stays 0, which leads to the no-connection
    // message below.
    const bool done = built && httpRequest(reply, true, accessTokenUrl_.getText(), body.getText(), &status);
    const std::string text(reply.getText(), static_cast<std::size_t>(reply.getLength()));
    const std::string token = loginPairValue(text, "oauth_token");
    const std::string secret = loginPairValue(text, "oauth_token_secret");
    // A 200 alone is not enough: a reply without both halves of the token counts as refused. The
    // stored token and user fields change only inside this branch, so a failed login leaves the
    // earlier ones in place.
    if (done && status == 200 && !token.empty() && !secret.empty()) {
        accessToken_ = token.c_str();
        accessTokenSecret_ = secret.c_str();
        // These three are optional; a pair missing from the reply leaves its field empty and the
        // login still succeeds.
        userId_ = loginPairValue(text, "user_id").c_str();
        screenName_ = loginPairValue(text, "screen_name").c_str();
        expiry_ = loginPairValue(text, "x_auth_expires").c_str();
        setAccessToken(accessToken_.getText(), accessTokenSecret_.getText());
        reply_ = reply;
        return true;
    }
    FCString message;
    // Status 0 means that no HTTP status came back. Any other status, even 200 without a token,
    // goes to the refusal branch.
    if (status == 0) {
        lastError_ = kLoginNoConnection;
        message.append(kLoginNoConnectionText);
        message.append("\nURL:");
        accessTokenEndpoint(message);
        message.append("\n");
        message.append(kLoginNoConnectionAdvice);
    } else {
        lastError_ = kLoginRejected;
        accessTokenUrl_.clear();
        message.append(kLoginRejectedHead);
        message.append(kLoginGrey);
        message.append(loginQuotedReply(reply, password).c_str());
        message.append(kLoginDefaultColour);
        message.append("\n\n");
        message.append(kLoginRejectedText);
        message.append(kLoginUserName);
        message.append(userName);
        message.append(kLoginDefaultColour);
    }
    // After a failure reply_ holds the message for the user, while after a success it holds the
    // service's own reply.
    reply_ = message;
    return false;
}
