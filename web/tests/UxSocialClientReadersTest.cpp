// Reading the service's replies into the social client's records, from
// JSON fixtures written after the member tables.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "web/UxSocialClient.h"

namespace {

std::string readersText(const FCString& text) { return std::string(text.getText(), text.getLength()); }

// A user with every member the reader takes but "url"; the profile texts
// hold escapes and a Japanese name ("テスト", read into code page 932).
constexpr char kReadersUser[] = R"({
  "id_str": "9007199254740993", "created_at": "Mon Jan 02 03:04:05 +0000 2012",
  "screen_name": "player_1", "name": "\u30c6\u30b9\u30c8", "lang": "ja", "description": null,
  "location": "Tokyo", "time_zone": "Osaka", "friends_count": 12, "favourites_count": "7",
  "statuses_count": 3000000000, "followers_count": 1, "listed_count": 0, "utc_offset": -3600,
  "profile_text_color": "C0DEED", "profile_background_color": "0084B4", "profile_link_color": "FFFFFF",
  "profile_sidebar_fill_color": "DDEEF6", "profile_sidebar_border_color": "",
  "protected": true, "notifications": 0, "contributors_enabled": "", "geo_enabled": 2, "verified": [],
  "follow_request_sent": false, "following": "x", "profile_background_tile": {},
  "profile_use_background_image": null,
  "profile_image_url": "http://img.example/p.png",
  "profile_background_image_url": "http://img.example/b.png"
})";

std::string readersStatus(const std::string& id, const std::string& text) {
    return R"({"id_str": ")" + id + R"(", "created_at": "Wed Aug 27 13:08:45 +0000 2008", "text": ")" + text +
           R"(", "user": )" + kReadersUser +
           R"(, "source": "&lt;a href=\"http://app.example\"&gt;App &amp; Co&lt;/a&gt;",
           "contributors": null, "place": {"id": 1}, "geo": [1, 2], "coordinates": 1.5,
           "in_reply_to_status_id_str": "18446744073709551615", "in_reply_to_user_id_str": null,
           "in_reply_to_screen_name": "other", "favorited": true, "truncated": false})";
}

TEST(UxSocialClientReadersTest, StatusesReadEveryMemberOfTheTables) {
    UxSocialClient client;
    UxSocialClient::StatusMap statuses;
    const std::string reply = "[" + readersStatus("9007199254740993", "a &lt;b&gt; c") + "]";
    ASSERT_EQ(client.readStatuses(statuses, reply.c_str()), 1);
    ASSERT_EQ(statuses.count(9007199254740993LL), 1u);
    const UxSocialClient::StatusItem& status = statuses.begin()->second;
    EXPECT_EQ(status.id, 9007199254740993LL);
    EXPECT_EQ(readersText(status.text), "a <b> c");
    EXPECT_EQ(readersText(status.source), "<a href=\"http://app.example\">App & Co</a>");
    EXPECT_EQ(readersText(status.contributors), "");
    EXPECT_EQ(readersText(status.place), "object");
    EXPECT_EQ(readersText(status.geo), "array");
    EXPECT_EQ(readersText(status.coordinates), "1.500000");
    EXPECT_EQ(status.inReplyToUserId, 0);
    EXPECT_EQ(readersText(status.inReplyToScreenName), "other");
    EXPECT_EQ(status.flags, UxSocialClient::StatusItem::kFavorited);

    const UxSocialClient::UserItem& user = status.user;
    EXPECT_EQ(user.id, 9007199254740993LL);
    EXPECT_EQ(readersText(user.name), "\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(readersText(user.url), "");
    EXPECT_EQ(readersText(user.description), "");
    EXPECT_EQ(readersText(user.timeZone), "Osaka");
    EXPECT_EQ(user.friendsCount, 12);
    EXPECT_EQ(user.favouritesCount, 7);
    EXPECT_EQ(user.utcOffset, -3600);
    EXPECT_EQ(user.profileTextColor, 0xC0DEEDu);
    EXPECT_EQ(user.profileBackgroundColor, 0x0084B4u);
    EXPECT_EQ(user.profileSidebarBorderColor, 0u);
    using User = UxSocialClient::UserItem;
    EXPECT_EQ(user.flags, User::kProtected | User::kGeoEnabled | User::kVerified | User::kFollowing |
                              User::kBackgroundTile);
    EXPECT_EQ(readersText(user.profileImageUrl), "http://img.example/p.png");
    EXPECT_EQ(readersText(user.profileBackgroundImageUrl), "http://img.example/b.png");
}

TEST(UxSocialClientReadersTest, ListReadersCountElementsAndKeepTheFirstOfAnId) {
    UxSocialClient client;
    UxSocialClient::StatusMap statuses;
    EXPECT_EQ(client.readStatuses(statuses, "[]"), 0);
    EXPECT_EQ(client.readStatuses(statuses, "<html>busy</html>"), 0);
    const std::string twice = "[" + readersStatus("5", "first") + "," + readersStatus("5", "second") + "]";
    EXPECT_EQ(client.readStatuses(statuses, twice.c_str()), 2);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(readersText(statuses.at(5).text), "first");

    const std::string search = R"({"statuses": [
        {"id_str": "300", "text": "one", "user": {"screen_name": "a"}, "metadata": {"result_type": "recent",
         "iso_language_code": "ja"}, "entities": {"hashtags": [{"text": "first"}, {"text": "second"},
         {"text": "third"}], "urls": [{"url": "http://t.example/1"}], "media": [{"id": 9.007199254740992e15,
         "id_str": "9007199254740993", "media_url": "http://m.example/1.png"}]}},
        {"id_str": "300", "text": "two"}],
      "search_metadata": {"max_id_str": "300", "since_id_str": "12", "refresh_url": "?since_id=300",
         "completed_in": 0.5, "query": "a%20b"}})";
    UxSocialClient::SearchMetadata metadata;
    UxSocialClient::SearchMap items;
    EXPECT_EQ(client.readSearchResults(metadata, items, search.c_str()), 2);
    ASSERT_EQ(items.size(), 1u);
    const UxSocialClient::SearchItem& item = items.at(300);
    EXPECT_EQ(readersText(item.text), "one");
    EXPECT_EQ(readersText(item.resultType), "recent");
    EXPECT_EQ(readersText(item.isoLanguageCode), "ja");
    EXPECT_EQ(readersText(item.user.screenName), "a");
    ASSERT_EQ(item.entities.hashtags.size(), 1u);
    EXPECT_EQ(readersText(*item.entities.hashtags.begin()), "first");
    EXPECT_EQ(item.entities.urls.size(), 1u);
    ASSERT_EQ(item.entities.media.size(), 1u);
    EXPECT_EQ(item.entities.media.begin()->first, 9007199254740993LL);
    EXPECT_EQ(metadata.maxId, 300);
    EXPECT_EQ(metadata.sinceId, 12);
    EXPECT_EQ(readersText(metadata.completedIn), "0.500000");
    EXPECT_EQ(readersText(metadata.warning), "");

    // A post made from it takes the media; the metadata of a reply that
    // does not parse stays.
    UxSocialClient::PostItem post;
    post.setSearchItem(item);
    EXPECT_EQ(post.media, item.entities.media);
    EXPECT_EQ(client.readSearchResults(metadata, items, "{"), 0);
    EXPECT_EQ(metadata.maxId, 300);
}

TEST(UxSocialClientReadersTest, ErrorsGiveTheirCodes) {
    const struct {
        const char* reply;
        int code;
        const char* request;
        const char* message;
    } cases[] = {
        {"", 100, "", ""},
        {"<html><body>Over capacity</body></html>", 101, "", ""},
        {"{}", 0, "", ""},
        {R"({"errors": [{"message": "Rate limit exceeded", "code": 88}, {"message": "x", "code": 5}]})", 88, "",
         "CODE:88 Rate limit exceeded"},
        {R"({"errors": []})", 0, "", ""},
        {R"({"request": "/1.1/statuses/update.json?oauth_signature=abc", "error": "Status is a duplicate."})", 102,
         "/1.1/statuses/update.json", "Status is a duplicate."},
        {R"({"error": "Client must provide a 'status' parameter with a value."})", 104, "",
         "Client must provide a 'status' parameter with a value."},
        {R"({"error": "status is a duplicate."})", 255, "", "status is a duplicate."},
        {R"({"error": null})", 0, "", ""},
    };
    for (const auto& c : cases) {
        SocialErrorItem error("old", "old");
        EXPECT_EQ(error.parse(c.reply), c.code) << c.reply;
        EXPECT_EQ(error.getCode(), c.code);
        EXPECT_EQ(readersText(error.getRequest()), c.request) << c.reply;
        EXPECT_EQ(readersText(error.getMessage()), c.message) << c.reply;
    }
    EXPECT_EQ(SocialErrorItem::codeOf(""), 0);
    EXPECT_EQ(SocialErrorItem::codeOf("Status is a duplicate."), 102);
}

TEST(UxSocialClientReadersTest, OneStatusBecomesAPost) {
    UxSocialClient client;
    UxSocialClient::PostItem post;
    client.reply() = "not json";
    EXPECT_FALSE(client.readStatus(post));
    client.reply() = readersStatus("77", "hello").c_str();
    ASSERT_TRUE(client.readStatus(post));
    EXPECT_EQ(post.id, 77);
    EXPECT_EQ(readersText(post.text), "hello");
    EXPECT_EQ(readersText(post.screenName), "player_1");
    EXPECT_EQ(readersText(post.profileImageUrl), "http://img.example/p.png");
    EXPECT_EQ(post.inReplyToStatusId, -1);
    EXPECT_EQ(post.tagFlags, -1);
    UxTimeCore expected;
    expected.parseLocal("2008/08/27 13:08:45:000");
    FCString want, got;
    expected.toString(want);
    post.createdAt.toString(got);
    EXPECT_EQ(readersText(got), readersText(want));
}

TEST(UxSocialClientReadersTest, RecordsClearAndCopyWhole) {
    UxSocialClient::PostItem post;
    post.id = 4;
    post.text = "t";
    post.tagFlags = 3;
    post.media.emplace(1, "m");
    post.replies.insert(9);
    const UxSocialClient::PostItem copy = post;
    EXPECT_EQ(copy.media, post.media);
    post.clear(true);
    EXPECT_EQ(post.id, 0);
    EXPECT_EQ(post.tagFlags, -1);
    EXPECT_EQ(readersText(post.text), "t");
    post.clear(false);
    EXPECT_EQ(readersText(post.text), "");
    EXPECT_TRUE(post.replies.empty());
    EXPECT_EQ(post.media.size(), 1u);

    UxSocialClient::TimelineRequest request;
    EXPECT_EQ(request.kind, UxSocialClient::TimelineRequest::kHome);
    EXPECT_EQ(request.count, 20);
    for (int count : {0, 201}) {
        request.count = count;
        EXPECT_FALSE(request.isCountValid()) << count;
    }
    UxSocialClient::SearchRequest search;
    search.setQuery("a b&", true);
    EXPECT_EQ(readersText(search.query), "a%20b%26");
    EXPECT_EQ(search.flags, UxSocialClient::SearchRequest::kJapaneseOnly);
}

}  // namespace
