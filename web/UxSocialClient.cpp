/*
 * Finds the service configuration of a game and holds the credentials and ordering rule that
 * request signing rests on. Configuration text comes from the user's private file or, failing
 * that, from environment variables, and ends up in a caller's ServiceConfig, not in a client. The
 * setters then copy such values into one client. Both credential setters rebuild the signing key
 * from the stored secrets, so it has to be changed through them and not on its own.
 */
#include "web/UxSocialClient.h"

#include <cstring>
#include <ctime>
#include <sstream>
#include <string>

#include "platform/system/UserConfig.h"

pf::DWORD UxSocialClient::photoSizeLimit = 0;
int UxSocialClient::charactersReservedPerMedia = 0;
int UxSocialClient::largeWidth = 0;
int UxSocialClient::largeHeight = 0;
int UxSocialClient::mediumWidth = 0;
int UxSocialClient::mediumHeight = 0;
int UxSocialClient::smallWidth = 0;
int UxSocialClient::smallHeight = 0;
int UxSocialClient::thumbWidth = 0;
int UxSocialClient::thumbHeight = 0;

namespace {

// A game class names one folder: no separator, no "..", not empty.
bool socialClassNameIsSafe(const char* gameClass) {
    // The test for ".." matches anywhere in the name, so "a..b" is refused as well as "..".
    if (gameClass == nullptr || *gameClass == '\0') return false;
    if (std::strchr(gameClass, '/') != nullptr || std::strchr(gameClass, '\\') != nullptr) return false;
    return std::strcmp(gameClass, ".") != 0 && std::strstr(gameClass, "..") == nullptr;
}

std::string socialTrimmed(const std::string& text) {
    // "\r" counts as blank because getline splits at "\n" alone and leaves it on lines from a file
    // with CRLF endings.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "name=value" lines; blank lines and lines starting with "#" or ";" are
// skipped.
void socialReadConfigText(const std::string& text, UxSocialClient::ServiceConfig& config) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = socialTrimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // Only the first "=" splits the line, so a value may itself contain "=". A name given
        // twice keeps its last value, and unknown names pass without effect.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = socialTrimmed(line.substr(0, equals));
        const std::string value = socialTrimmed(line.substr(equals + 1));
        if (name == "api_base") config.apiBase = value.c_str();
        if (name == "consumer_key") config.consumerKey = value.c_str();
        if (name == "consumer_secret") config.consumerSecret = value.c_str();
        if (name == "signup_url") config.signUpUrl = value.c_str();
    }
}

void socialTrimBase(FCString& base) {
    std::string text = base.getText();
    while (!text.empty() && text.back() == '/') text.pop_back();
    base = text.c_str();
}

}  // namespace

bool UxSocialClient::readServiceConfig(const char* gameClass, ServiceConfig& config) {
    config = ServiceConfig();
    std::string text;
    if (socialClassNameIsSafe(gameClass) &&
        pf::readPrivateUserConfig(std::string(gameClass) + "/" + kConfigFileName, text)) {
        socialReadConfigText(text, config);
    }
    if (!config.isComplete()) {
        // An incomplete file is dropped whole, so a key from the file is never paired with a
        // secret from the environment.
        config = ServiceConfig();
        std::string value;
        if (pf::getEnvironmentText(kApiBaseVariable, value)) config.apiBase = value.c_str();
        if (pf::getEnvironmentText(kConsumerKeyVariable, value)) config.consumerKey = value.c_str();
        if (pf::getEnvironmentText(kConsumerSecretVariable, value)) config.consumerSecret = value.c_str();
        if (pf::getEnvironmentText(kSignUpUrlVariable, value)) config.signUpUrl = value.c_str();
    }
    socialTrimBase(config.apiBase);
    // Checked again after the trimming, since a base of nothing but slashes is empty by now.
    if (config.isComplete()) return true;
    config = ServiceConfig();
    return false;
}

UxSocialClient::UxSocialClient()
    : spareText_(kApplicationText),
      oauthTimestamp_(static_cast<pf::DWORD>(static_cast<std::uint64_t>(std::time(nullptr)))) {}

UxSocialClient::~UxSocialClient() = default;

void UxSocialClient::setApiBase(const char* base) {
    apiBase_ = base;
    socialTrimBase(apiBase_);
}

void UxSocialClient::setConsumerKey(const char* key, const char* secret) {
    consumerKey_ = key;
    consumerSecret_ = secret;
    // Before a login the key is the consumer secret's part alone.
    signingKey_.clear();
    urlEncodeUTF8(signingKey_, consumerSecret_.getText());
    signingKey_.appendChar('&');
    // A token secret stored earlier stays in the key, so this setter and setAccessToken may run in
    // either order and give the same key.
    if (!accessTokenSecret_.isEmpty()) urlEncodeUTF8(signingKey_, accessTokenSecret_.getText());
}

void UxSocialClient::setAccessToken(const char* token, const char* secret) {
    accessToken_ = token;
    accessTokenSecret_ = secret;
    signingKey_.clear();
    urlEncodeUTF8(signingKey_, consumerSecret_.getText());
    signingKey_.appendChar('&');
    urlEncodeUTF8(signingKey_, accessTokenSecret_.getText());
}

void UxSocialClient::setOAuthStamp(pf::DWORD timestamp, const char* nonce) {
    oauthTimestamp_ = timestamp;
    oauthNonce_ = nonce;
}

bool UxSocialClient::TextOrder::operator()(const FCString& a, const FCString& b) const {
    // strcmp compares as unsigned bytes, whatever the locale, which is the order OAuth 1.0 asks
    // for when parameters are sorted: "Z" comes before "a".
    return std::strcmp(a.getText(), b.getText()) < 0;
}
