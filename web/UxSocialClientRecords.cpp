// The social client's records: clearing them, and a stored post made from a
// status or a search result.
#include "web/UxSocialClient.h"

// The numbers are zeroed in every case. With keepTexts true the strings keep their old contents,
// so a caller that reuses the record must overwrite each one itself.
void UxSocialClient::UserItem::clear(bool keepTexts) {
    id = 0;
    friendsCount = favouritesCount = statusesCount = followersCount = listedCount = 0;
    utcOffset = 0;
    profileTextColor = profileBackgroundColor = profileLinkColor = profileSidebarFillColor =
        profileSidebarBorderColor = 0;
    flags = 0;
    if (keepTexts) return;
    for (FCString* text : {&screenName, &name, &createdAt, &language, &url, &profileImageUrl, &description,
                           &location, &timeZone, &profileBackgroundImageUrl}) {
        text->clear();
    }
}

// With keepTexts true the nested user is left whole, its numbers included, because the return
// comes before user.clear. SearchItem::clear instead passes the flag down, so there the user's
// numbers are zeroed either way.
void UxSocialClient::StatusItem::clear(bool keepTexts) {
    id = inReplyToStatusId = inReplyToUserId = 0;
    flags = 0;
    if (keepTexts) return;
    user.clear(false);
    for (FCString* t : {&createdAt, &text, &source, &contributors, &place, &geo, &coordinates, &inReplyToScreenName}) {
        t->clear();
    }
}

void UxSocialClient::EntitiesItem::clear(bool keepTexts) {
    // Nothing but lists is cleared here, so keepTexts makes the call do nothing.
    if (keepTexts) return;
    hashtags.clear();
    urls.clear();
    media.clear();
}

void UxSocialClient::SearchItem::clear(bool keepTexts) {
    id = inReplyToStatusId = inReplyToUserId = 0;
    user.clear(keepTexts);
    entities.clear(keepTexts);
    if (keepTexts) return;
    for (FCString* t : {&createdAt, &text, &source, &geo, &resultType, &isoLanguageCode, &inReplyToScreenName, &spare1,
                        &coordinates, &spare2}) {
        t->clear();
    }
}

void UxSocialClient::SearchMetadata::clear(bool keepTexts) {
    maxId = sinceId = 0;
    if (keepTexts) return;
    for (FCString* t : {&refreshUrl, &completedIn, &warning, &query}) t->clear();
}

// Two fields do not go back to 0: tagFlags becomes -1, the same value that a freshly taken post
// gets, and createdAt becomes the current time. The replies count as texts and survive when
// keepTexts is true.
void UxSocialClient::PostItem::clear(bool keepTexts) {
    id = inReplyToStatusId = inReplyToUserId = 0;
    tagFlags = -1;
    createdAt.setNow();
    if (keepTexts) return;
    for (FCString* t : {&text, &source, &screenName, &profileImageUrl, &inReplyToScreenName, &tagTitle, &tagInfo}) {
        t->clear();
    }
    replies.clear();
}

namespace {

// The fields a post takes from a status or a search result, which name them
// alike; the tags and replies emptied.
template <class Reply>
void socialPostTakeReply(UxSocialClient::PostItem& post, const Reply& reply) {
    post.id = reply.id;
    post.text = reply.text;
    post.source = reply.source;
    post.screenName = reply.user.screenName;
    post.profileImageUrl = reply.user.profileImageUrl;
    // The record holds its date as text and the post as a time value, so this field is parsed
    // where its neighbours are copied.
    post.createdAt.parseLocal(reply.createdAt.getText());
    post.inReplyToStatusId = reply.inReplyToStatusId;
    post.inReplyToUserId = reply.inReplyToUserId;
    post.inReplyToScreenName = reply.inReplyToScreenName;
    post.tagFlags = -1;
    post.replies.clear();
    post.tagTitle.clear();
    post.tagInfo.clear();
}

}  // namespace

void UxSocialClient::PostItem::setStatus(const StatusItem& status) { socialPostTakeReply(*this, status); }

void UxSocialClient::PostItem::setSearchItem(const SearchItem& item) {
    socialPostTakeReply(*this, item);
    // The shared helper does not touch media, so the list is copied here, after it.
    media = item.entities.media;
}

// The query is stored already percent-encoded, and search adds it to the parameters without
// encoding it again. A second pass would turn "%2F" into "%252F" and change the words searched
// for.
void UxSocialClient::SearchRequest::setQuery(const char* text, bool japaneseOnly) {
    query.clear();
    UxSocialClient::urlEncodeUTF8(query, text);
    // One bit is set or removed; the other flags of the request stay as they were.
    flags = japaneseOnly ? (flags | kJapaneseOnly) : (flags & ~kJapaneseOnly);
}

// The text must already be encoded, since it is stored as given; raw text belongs in setQuery.
void UxSocialClient::SearchRequest::setEncodedQuery(const FCString& encoded, bool japaneseOnly) {
    query = encoded;
    flags = japaneseOnly ? (flags | kJapaneseOnly) : (flags & ~kJapaneseOnly);
}
