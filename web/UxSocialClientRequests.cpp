// The social client's requests to the service after (or, for public data,
// without) a login: the service limits, timelines, searches, posting,
// deleting and showing a status, and merging the posts of the last reply
// into a caller's map. Every path lies under the configured API base.
#include "web/UxSocialClient.h"

namespace {

constexpr char kSocialConfigurationPath[] = "/1.1/help/configuration.json";
constexpr char kSocialSearchPath[] = "/1.1/search/tweets.json";

// The timeline paths by kind (0 public to 3 mentions), without ".json": a
// user's id goes between the two.
constexpr const char* kSocialTimelineStems[] = {
    "/1.1/statuses/public_timeline",
    "/1.1/statuses/home_timeline",
    "/1.1/statuses/user_timeline",
    "/1.1/statuses/mentions_timeline",
};
constexpr char kSocialJsonExtension[] = ".json";

}  // namespace

void UxSocialClient::endpoint(FCString& out, const char* path) const {
    out += apiBase_;
    out.append(path);
}

void UxSocialClient::sendSigned(FCString& reply, int method, const FCString& url, bool ready) {
    FCString query;
    joinParameters(query, "&");
    reply_.clear();
    reply.clear();
    if (ready) signedRequest(reply, method, url.getText(), query);
}

void UxSocialClient::getConfiguration() {
    if (charactersReservedPerMedia > 0) return;
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    FCString url;
    endpoint(url, kSocialConfigurationPath);
    FCString reply;
    sendSigned(reply, kMethodGet, url, ready);
    lastRequest_ = kRequestNone;
    // A reply that does not parse leaves the limits 0: the next call asks
    // again.
    readServiceLimits(reply.getText());
}

int UxSocialClient::setTimelineRequest(const TimelineRequest& request) {
    if (request.kind == TimelineRequest::kNone) {
        lastRequest_ = kRequestNone;
        return 2;
    }
    if (request.kind < TimelineRequest::kPublic || request.kind > TimelineRequest::kMentions) return 3;
    FCString url;
    endpoint(url, kSocialTimelineStems[request.kind]);
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    if (request.hasUserId()) {
        // The id is one segment of the path: a separator in it is encoded.
        url.appendChar('/');
        urlEncode(request.userId.getText(), url, true, false);
    }
    url.append(kSocialJsonExtension);
    if (request.isCountValid()) addParameter("count", static_cast<pf::DWORD>(request.count), 0);
    if (request.hasMaxId()) addParameter("max_id", request.maxId.getText(), 0);
    if (request.hasSinceId()) addParameter("since_id", request.sinceId.getText(), 0);
    sendSigned(reply_, kMethodGet, url, ready);
    lastRequest_ = kRequestTimeline;
    return 0;
}

int UxSocialClient::search(const SearchRequest& request) {
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    if ((request.flags & SearchRequest::kJapaneseOnly) != 0) addParameter("lang", "ja", 0);
    addParameter("q", request.query.getText(), 0);
    FCString url;
    endpoint(url, kSocialSearchPath);
    sendSigned(reply_, kMethodGet, url, ready);
    lastRequest_ = kRequestSearch;
    return 0;
}

int UxSocialClient::search(const char* text, bool japaneseOnly, int count) {
    SearchRequest request;
    request.setQuery(text, japaneseOnly);
    request.count = count;
    request.spare = -1;
    return search(request);
}
