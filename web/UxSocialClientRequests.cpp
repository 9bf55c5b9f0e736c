// The social client's requests to the service after (or, for public data,
// without) a login: the service limits, timelines, searches, posting,
// deleting and showing a status, and merging the posts of the last reply
// into a caller's map. Every path lies under the configured API base.
#include <cstddef>
#include <iterator>

#include "foundation/FCHeap.h"
#include "web/UxHTTPRequest.h"
#include "web/UxSocialClient.h"

namespace {

constexpr char kSocialConfigurationPath[] = "/1.1/help/configuration.json";
constexpr char kSocialSearchPath[] = "/1.1/search/tweets.json";
constexpr char kSocialVerifyPath[] = "/1.1/account/verify_credentials.json";

// The timeline paths by kind (0 public to 3 mentions), without ".json": a
// user's timeline puts "/" and the user's id before it.
constexpr const char* kSocialTimelineStems[] = {
    "/1.1/statuses/public_timeline",
    "/1.1/statuses/home_timeline",
    "/1.1/statuses/user_timeline",
    "/1.1/statuses/mentions_timeline",
};
constexpr char kSocialJsonExtension[] = ".json";
constexpr char kSocialUpdatePath[] = "/1.1/statuses/update.json";
constexpr char kSocialUploadPath[] = "/1.1/statuses/update_with_media.json";
// A status's own paths: the id in signed decimal stands between the two.
constexpr char kSocialDestroyStem[] = "/1.1/statuses/destroy/";
constexpr char kSocialShowStem[] = "/1.1/statuses/show/";

// The coordinates' decimals.
constexpr int kSocialCoordinateDecimals = 8;

// An id in signed decimal.
FCString socialDecimal(pf::INT64 id) {
    FCString text;
    text.appendInt64(id);
    return text;
}

// The text converted to UTF-8 (empty when it cannot be).
FCString socialUtf8(const FCString& text) {
    FCString utf8;
    // The converted buffer belongs to the caller and comes from FCHeap, so it is freed there once
    // the string has taken its contents.
    char* converted = FCString::mbToUtf8(text.getText());
    if (converted == nullptr) return utf8;
    utf8 = converted;
    FCHeap::free(converted);
    return utf8;
}

}  // namespace

// Both parts are appended, so out must be empty on entry for the result to be a plain URL.
void UxSocialClient::endpoint(FCString& out, const char* path) const {
    out += apiBase_;
    out.append(path);
}

// Signs and sends whatever the parameter map holds at this moment, so prepareOAuthParameters and
// each addParameter must come before it. ready is the result of prepareOAuthParameters; when it is
// false nothing is sent. Both replies are emptied even then, so that the text of an earlier
// request cannot be parsed as the answer to this one. Callers may pass reply_ itself as reply.
void UxSocialClient::sendSigned(FCString& reply, int method, const FCString& url, bool ready) {
    FCString query;
    joinParameters(query, "&");
    reply_.clear();
    reply.clear();
    if (ready) signedRequest(reply, method, url.getText(), query);
}

void UxSocialClient::getConfiguration() {
    // Once a positive limit has been read the service is not asked again.
    if (charactersReservedPerMedia > 0) return;
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    FCString url;
    endpoint(url, kSocialConfigurationPath);
    FCString reply;
    sendSigned(reply, kMethodGet, url, ready);
    // The reply went to a local string and sendSigned emptied reply_, so there are no posts left
    // for updateTimeline to merge.
    lastRequest_ = kRequestNone;
    // A reply that does not parse leaves the limits 0: the next call asks
    // again.
    readServiceLimits(reply.getText());
}

long UxSocialClient::verifyCredentials() {
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    FCString url;
    endpoint(url, kSocialVerifyPath);
    FCString reply;
    // When the request cannot be prepared, sendSigned sends nothing and leaves lastStatus_ alone.
    // Zeroing it first makes the result 0 then, not the status of an older request.
    lastStatus_ = 0;
    sendSigned(reply, kMethodGet, url, ready);
    lastRequest_ = kRequestNone;
    return lastStatus_;
}

// Returns 0 after the request step, 2 for the kind kNone and 3 for a kind out of range. A 0 does
// not tell that the service answered: neither a failed preparation nor the HTTP status is looked
// at. Only the 0 case replaces reply_, and 3 leaves lastRequest_ as it was too.
int UxSocialClient::setTimelineRequest(const TimelineRequest& request) {
    if (request.kind == TimelineRequest::kNone) {
        lastRequest_ = kRequestNone;
        return 2;
    }
    // The kind indexes kSocialTimelineStems below, so it must lie in 0 to 3.
    if (request.kind < TimelineRequest::kPublic || request.kind > TimelineRequest::kMentions) return 3;
    FCString url;
    endpoint(url, kSocialTimelineStems[request.kind]);
    // This empties the parameter map, so it has to run before count, max_id and since_id are
    // added.
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    if (request.hasUserId()) {
        // The id is one segment of the path: a separator in it is encoded.
        url.appendChar('/');
        urlEncode(request.userId.getText(), url, true, false);
    }
    // The extension goes on after the optional id: kind 2 with the user id 123 gives
    // "/1.1/statuses/user_timeline/123.json" under the API base.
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
    // Flags 0 store the value as it is, which is right because the request holds its query already
    // encoded.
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

int UxSocialClient::updateStatus(const FCString& text, pf::INT64 inReplyToId, ErrorItem* error,
                                 const char* picturePath) {
    // The limit counts characters, not bytes, and is checked before anything is sent. On this
    // return reply_, lastRequest_ and the caller's error are untouched.
    if (text.getCharCount() > kMaxStatusCharacters) return ErrorItem::kTooLong;
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    FCString url;
    if (picturePath != nullptr) {
        // A multipart upload: the OAuth set in the header, the form fields
        // outside the signature.
        endpoint(url, kSocialUploadPath);
        UxHTTPRequest request;
        request.setRequest(kMethodPost, "", url.getText(), "HTTP/1.1");
        request.setContentType(nullptr, kUploadBoundary);
        request.addFile("media[]", picturePath);
        // An id of 0 or below means that the status answers no other one, and the field is left
        // out.
        if (inReplyToId > 0) request.addField("in_reply_to_status_id", socialDecimal(inReplyToId).getText());
        request.addField("display_coordinates", "false");
        // A form field of a multipart body carries the text itself, so it is converted to UTF-8
        // but not percent-encoded, unlike the status in the other branch.
        request.addField("status", socialUtf8(text).getText());
        FCString parameters;
        // The map holds nothing but the OAuth set here, so the form fields added above stay out of
        // the signed text.
        joinParameters(parameters, "&");
        // This branch does not go through sendSigned, so it must empty the old reply itself.
        reply_.clear();
        request.setReply(&reply_);
        if (ready) signedHeaderRequest(request, url.getText(), parameters);
    } else {
        endpoint(url, kSocialUpdatePath);
        if (inReplyToId > 0) addParameter("in_reply_to_status_id", socialDecimal(inReplyToId).getText(), 0);
        addParameter("display_coordinates", "false", 0);
        FCString status;
        // The status is encoded before it enters the map. The same encoded text is then both
        // signed and put in the URL, and the two must agree for the signature to hold.
        urlEncodeUTF8(status, text.getText());
        addParameter("status", status.getText(), 0);
        sendSigned(reply_, kMethodPost, url, ready);
    }
    lastRequest_ = kRequestStatusUpdate;
    ErrorItem replyError;
    // The reply is parsed even when the caller wants no error record, because the code returned
    // comes from it.
    const int code = replyError.parse(reply_.getText());
    if (error != nullptr) *error = replyError;
    return code;
}

int UxSocialClient::updateStatus(const char* text, pf::INT64 inReplyToId, ErrorItem* error, const char* picturePath) {
    return updateStatus(FCString(text), inReplyToId, error, picturePath);
}

int UxSocialClient::updateStatus(StatusUpdate& update) {
    if (update.text.isEmpty()) return ErrorItem::kEmptyStatus;
    if (update.isTooLong()) return ErrorItem::kTooLong;
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    // Must follow prepareOAuthParameters, which empties the map, and precede sendSigned, which
    // joins it.
    update.addParameters(*this);
    FCString url;
    endpoint(url, kSocialUpdatePath);
    sendSigned(reply_, kMethodPost, url, ready);
    lastRequest_ = kRequestStatusUpdate;
    return update.parseError(reply_);
}

void UxSocialClient::StatusUpdate::addParameters(UxSocialClient& client) const {
    // A negative id means no reply; 0 is sent like any other id.
    if (inReplyToStatusId >= 0) {
        client.addParameter("in_reply_to_status_id", socialDecimal(inReplyToStatusId).getText(), 0);
    }
    if (hasCoordinates()) {
        FCString value;
        value.appendDouble(latitude, kSocialCoordinateDecimals);
        client.addParameter("lat", value.getText(), 0);
        // appendDouble adds to the string, so the latitude has to go before the longitude is
        // written.
        value.clear();
        value.appendDouble(longitude, kSocialCoordinateDecimals);
        client.addParameter("long", value.getText(), 0);
    }
    FCString status;
    urlEncodeUTF8(status, text.getText());
    client.addParameter("status", status.getText(), 0);
}

int UxSocialClient::StatusUpdate::parseError(const FCString& reply) { return error.parse(reply.getText()); }

int UxSocialClient::destroyStatus(pf::INT64 id, ErrorItem* error) {
    const FCString decimal = socialDecimal(id);
    FCString url;
    endpoint(url, kSocialDestroyStem);
    url += decimal;
    url.append(kSocialJsonExtension);
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    // The id travels twice, in the path and as a parameter. Both are made from the same decimal
    // text, and both are covered by the signature.
    addParameter("id", decimal.getText(), 0);
    sendSigned(reply_, kMethodPost, url, ready);
    lastRequest_ = kRequestDestroyOrShow;
    ErrorItem replyError;
    const int code = replyError.parse(reply_.getText());
    if (error != nullptr) *error = replyError;
    return code;
}

int UxSocialClient::showStatus(PostItem& item, pf::INT64 id, ErrorItem* error) {
    FCString url;
    endpoint(url, kSocialShowStem);
    url += socialDecimal(id);
    url.append(kSocialJsonExtension);
    const bool ready = prepareOAuthParameters(kOAuthAdd);
    sendSigned(reply_, kMethodGet, url, ready);
    lastRequest_ = kRequestDestroyOrShow;
    ErrorItem replyError;
    const int code = replyError.parse(reply_.getText());
    if (error != nullptr) *error = replyError;
    // The item is filled only when the reply holds no error; otherwise the caller's item keeps its
    // contents.
    if (code == ErrorItem::kNone) readStatus(item);
    return code;
}

// Merges the last timeline or search reply into posts and keeps at most limit of them. After any
// other request nothing is added, but the map is still trimmed. With 90 posts, 30 new ones and a
// limit of 100, the map grows to 120, loses its 20 smallest ids and the result is 30. A limit of 0
// or below empties the map.
int UxSocialClient::updateTimeline(PostMap& posts, int limit) {
    if (limit <= 0) {
        posts.clear();
        return 0;
    }
    const std::size_t before = posts.size();
    if (lastRequest_ == kRequestTimeline) {
        StatusMap statuses;
        readStatuses(statuses);
        for (const auto& [id, status] : statuses) {
            PostItem post;
            post.setStatus(status);
            // emplace does not replace, so a post already in the map keeps its contents, and
            // merging the same reply twice adds nothing the second time.
            posts.emplace(id, post);
        }
    } else if (lastRequest_ == kRequestSearch) {
        SearchMetadata metadata;
        SearchMap items;
        readSearchResults(metadata, items);
        for (const auto& [id, item] : items) {
            PostItem post;
            post.setSearchItem(item);
            posts.emplace(id, post);
        }
    }
    // Counted before the trim, since the size afterwards would no longer show how many posts were
    // new.
    const int added = static_cast<int>(posts.size() - before);
    const std::size_t keep = static_cast<std::size_t>(limit);
    if (posts.size() <= keep) return added;
    // The oldest posts (the smallest ids) go.
    posts.erase(posts.begin(), std::next(posts.begin(), static_cast<std::ptrdiff_t>(posts.size() - keep)));
    // No more than limit posts remain, so a larger count is cut to it: 150 new posts with a limit
    // of 100 give 100.
    return added < limit ? added : limit;
}
