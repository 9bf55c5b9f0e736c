// Reading the service's JSON replies into the social client's records.
//
// A reply arrives converted to the active code page; it is taken back to
// UTF-8 before it is parsed, so that a double-byte character whose second
// byte is a backslash is never read as an escape, and every text is
// converted to the active code page as it is read. A missing or null text
// reads empty, a missing number 0; colours are hexadecimal.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/FCHeap.h"
#include "web/SocialJson.h"
#include "web/UxSocialClient.h"

namespace {

using SocialObject = socialjson::object;
using SocialArray = socialjson::array;

// A static value, so that socialMember() can hand out a reference that outlives the call.
const socialjson::value& socialNull() {
    static const socialjson::value kNull;
    return kNull;
}

// The reference points into the parsed reply when the member exists, so it must not be used after
// the root value is gone.
const socialjson::value& socialMember(const SocialObject& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() ? found->second : socialNull();
}

// A value of another kind reads as an empty object. Readers can therefore go down through nested
// members without checks: a status without "user" simply gives a user whose texts are empty and
// whose numbers are 0.
const SocialObject& socialObjectOf(const socialjson::value& value) {
    static const SocialObject kEmpty;
    return value.is<SocialObject>() ? value.get<SocialObject>() : kEmpty;
}

// The same for arrays: a reply that is an object where a list was expected gives a loop with no
// rounds.
const SocialArray& socialArrayOf(const socialjson::value& value) {
    static const SocialArray kEmpty;
    return value.is<SocialArray>() ? value.get<SocialArray>() : kEmpty;
}

// The value's text form in UTF-8.
std::string socialTextForm(const socialjson::value& value) {
    if (value.is<std::string>()) return value.get<std::string>();
    // Integers are tested before doubles so that a long id keeps all its digits; a double is exact
    // only up to 53 bits.
    if (value.is<std::int64_t>()) return std::to_string(value.get<std::int64_t>());
    if (value.is<double>()) {
        // The largest double takes 309 digits before the point in "%f"; with a sign, the point,
        // six decimals and the closing zero that is 318 bytes, so 400 hold every value.
        char text[400];
        std::snprintf(text, sizeof text, "%f", value.get<double>());
        return text;
    }
    if (value.is<bool>()) return value.get<bool>() ? "true" : "false";
    // Arrays and objects are not written out, only named. A "geo" or "place" member that holds an
    // object is thus stored as the word "object", which tells that it was there but not what it
    // held.
    if (value.is<SocialArray>()) return "array";
    if (value.is<SocialObject>()) return "object";
    return {};
}

// An empty text, which is also what a null or missing member gives, skips the conversion and
// returns the new, empty string.
FCString socialText(const SocialObject& object, const char* name) {
    FCString text;
    const std::string utf8 = socialTextForm(socialMember(object, name));
    if (!utf8.empty()) text.fromUTF8(utf8.c_str());
    return text;
}

// Goes through the text form, so 12 and "12" read alike; the two readers below do the same for
// their types.
int socialInt(const SocialObject& object, const char* name) {
    return FCString(socialTextForm(socialMember(object, name)).c_str()).toInt();
}

pf::ULONG socialUnsigned(const SocialObject& object, const char* name) {
    return FCString(socialTextForm(socialMember(object, name)).c_str()).toULong();
}

pf::INT64 socialInt64(const SocialObject& object, const char* name) {
    return FCString(socialTextForm(socialMember(object, name)).c_str()).toInt64();
}

// A colour: six hexadecimal digits ("C0DEED"); 0 for anything else.
pf::DWORD socialColour(const SocialObject& object, const char* name) {
    const std::string text = socialTextForm(socialMember(object, name));
    char* end = nullptr;
    // Read in base 16, "C0DEED" becomes 0xC0DEED, with red in the highest of the three bytes. A
    // null or missing colour gives an empty text and so 0, the same as "000000".
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    return text.empty() || end == text.c_str() ? 0 : static_cast<pf::DWORD>(value & 0xFFFFFFFFul);
}

// Any kind of value can serve as a flag: numbers count when not 0, strings when not empty, arrays
// and objects in every case. The string "false" is therefore true, while null and a missing member
// are false.
bool socialFlag(const SocialObject& object, const char* name) {
    const socialjson::value& value = socialMember(object, name);
    if (value.is<bool>()) return value.get<bool>();
    if (value.is<std::int64_t>()) return value.get<std::int64_t>() != 0;
    if (value.is<double>()) return value.get<double>() != 0;
    if (value.is<std::string>()) return !value.get<std::string>().empty();
    return value.is<SocialArray>() || value.is<SocialObject>();
}

// Used for the text and source members, where "&lt;" stands for "<"; members read by socialText()
// keep such entities as they were sent.
FCString socialUnescaped(const SocialObject& object, const char* name) {
    FCString text = socialText(object, name);
    text.mapString(FCString::kMapUnescapeHtml);
    return text;
}

// Parses a reply in the active code page; false when it does not parse.
bool socialParse(const char* reply, socialjson::value& root) {
    if (reply == nullptr) return false;
    // The converted buffer belongs to this function and must go back through FCHeap, so it is
    // copied into a string first and freed before parsing.
    char* utf8 = FCString::mbToUtf8(reply);
    if (utf8 == nullptr) return false;
    const std::string text(utf8);
    FCHeap::free(utf8);
    // The parser returns its error text, so an empty one means success.
    return socialjson::parse(root, text).empty();
}

void socialReadUser(UxSocialClient::UserItem& user, const SocialObject& object) {
    // The flags below are only added with "|=", so the clear must come first or a reused item
    // would keep bits from its previous user.
    user.clear(false);
    // The id is taken from the string member: ids can pass 2^53, where a JSON number read as a
    // double would lose its last digits.
    user.id = socialInt64(object, "id_str");
    user.createdAt = socialText(object, "created_at");
    user.screenName = socialText(object, "screen_name");
    user.name = socialText(object, "name");
    user.language = socialText(object, "lang");
    user.url = socialText(object, "url");
    user.description = socialText(object, "description");
    user.location = socialText(object, "location");
    user.timeZone = socialText(object, "time_zone");
    user.friendsCount = socialInt(object, "friends_count");
    user.favouritesCount = socialInt(object, "favourites_count");
    user.statusesCount = socialInt(object, "statuses_count");
    user.followersCount = socialInt(object, "followers_count");
    user.listedCount = socialInt(object, "listed_count");
    user.utcOffset = socialInt(object, "utc_offset");
    user.profileTextColor = socialColour(object, "profile_text_color");
    user.profileBackgroundColor = socialColour(object, "profile_background_color");
    user.profileLinkColor = socialColour(object, "profile_link_color");
    user.profileSidebarFillColor = socialColour(object, "profile_sidebar_fill_color");
    user.profileSidebarBorderColor = socialColour(object, "profile_sidebar_border_color");
    using User = UxSocialClient::UserItem;
    // Pairs each boolean member of the reply with its bit in flags; a further flag needs only a
    // row here.
    static constexpr struct {
        const char* member;
        pf::DWORD bit;
    } kSocialUserFlags[] = {
        {"protected", User::kProtected},
        {"notifications", User::kNotifications},
        {"contributors_enabled", User::kContributorsEnabled},
        {"geo_enabled", User::kGeoEnabled},
        {"verified", User::kVerified},
        {"follow_request_sent", User::kFollowRequestSent},
        {"following", User::kFollowing},
        {"profile_background_tile", User::kBackgroundTile},
        {"profile_use_background_image", User::kUseBackgroundImage},
    };
    for (const auto& flag : kSocialUserFlags) {
        if (socialFlag(object, flag.member)) user.flags |= flag.bit;
    }
    user.profileImageUrl = socialText(object, "profile_image_url");
    user.profileBackgroundImageUrl = socialText(object, "profile_background_image_url");
}

// Fills a status from one element of a timeline or from a single status reply. Each field is read
// on its own, so an absent one does not stop the others.
void socialReadStatus(UxSocialClient::StatusItem& status, const SocialObject& object) {
    status.clear(false);
    status.id = socialInt64(object, "id_str");
    status.createdAt = socialText(object, "created_at");
    status.text = socialUnescaped(object, "text");
    // The author comes nested in the status; without one, an empty object is read and the user
    // ends up cleared.
    socialReadUser(status.user, socialObjectOf(socialMember(object, "user")));
    status.source = socialUnescaped(object, "source");
    status.contributors = socialText(object, "contributors");
    status.place = socialText(object, "place");
    status.geo = socialText(object, "geo");
    status.coordinates = socialText(object, "coordinates");
    status.inReplyToStatusId = socialInt64(object, "in_reply_to_status_id_str");
    status.inReplyToUserId = socialInt64(object, "in_reply_to_user_id_str");
    status.inReplyToScreenName = socialText(object, "in_reply_to_screen_name");
    if (socialFlag(object, "favorited")) status.flags |= UxSocialClient::StatusItem::kFavorited;
    if (socialFlag(object, "truncated")) status.flags |= UxSocialClient::StatusItem::kTruncated;
}

// The first element of an entities member, when there is one.
const SocialObject* socialFirstEntity(const SocialObject& object, const char* name) {
    // Only the first element is looked at, however many the reply lists. A first element that is
    // not an object gives an empty object and not a null pointer, so callers still have to check
    // the text they read from it.
    const SocialArray& array = socialArrayOf(socialMember(object, name));
    return array.empty() ? nullptr : &socialObjectOf(array.front());
}

// Takes at most one hashtag, one link and one medium. Entries with an empty text or URL are left
// out, so an empty container means there was nothing usable.
void socialReadEntities(UxSocialClient::EntitiesItem& entities, const SocialObject& object) {
    entities.clear(false);
    if (const SocialObject* tag = socialFirstEntity(object, "hashtags")) {
        const FCString text = socialText(*tag, "text");
        if (!text.isEmpty()) entities.hashtags.insert(text);
    }
    if (const SocialObject* link = socialFirstEntity(object, "urls")) {
        const FCString url = socialText(*link, "url");
        if (!url.isEmpty()) entities.urls.insert(url);
    }
    if (const SocialObject* media = socialFirstEntity(object, "media")) {
        const FCString url = socialText(*media, "media_url");
        // Keyed by the medium's own id; when "id_str" is missing the key is 0.
        if (!url.isEmpty()) entities.media.emplace(socialInt64(*media, "id_str"), url);
    }
}

void socialReadSearchItem(UxSocialClient::SearchItem& item, const SocialObject& object) {
    item.clear(false);
    // The result type and language code sit one level down in "metadata", while the other fields
    // are read from the item itself.
    const SocialObject& metadata = socialObjectOf(socialMember(object, "metadata"));
    socialReadUser(item.user, socialObjectOf(socialMember(object, "user")));
    socialReadEntities(item.entities, socialObjectOf(socialMember(object, "entities")));
    item.id = socialInt64(object, "id_str");
    item.createdAt = socialText(object, "created_at");
    item.resultType = socialText(metadata, "result_type");
    item.isoLanguageCode = socialText(metadata, "iso_language_code");
    item.geo = socialText(object, "geo");
    item.text = socialUnescaped(object, "text");
    item.source = socialUnescaped(object, "source");
    item.coordinates = socialText(object, "coordinates");
    item.inReplyToStatusId = socialInt64(object, "in_reply_to_status_id_str");
    item.inReplyToUserId = socialInt64(object, "in_reply_to_user_id_str");
    item.inReplyToScreenName = socialText(object, "in_reply_to_screen_name");
}

void socialReadMetadata(UxSocialClient::SearchMetadata& metadata, const SocialObject& object) {
    metadata.clear(false);
    metadata.maxId = socialInt64(object, "max_id_str");
    metadata.sinceId = socialInt64(object, "since_id_str");
    metadata.refreshUrl = socialText(object, "refresh_url");
    // Kept as text: a number 0.035 in the reply is stored as "0.035000" through the "%f" form.
    metadata.completedIn = socialText(object, "completed_in");
    metadata.warning = socialText(object, "warning");
    metadata.query = socialText(object, "query");
}

// The error of a parsed reply object; returns the code.
int socialReadError(SocialErrorItem& error, const SocialObject& object) {
    // The service reports errors in two shapes: a single "error" text with a "request", or an
    // "errors" list of codes and messages. The first shape wins when both are there.
    error.clear(false);
    if (object.find("error") == object.end()) {
        const SocialArray& errors = socialArrayOf(socialMember(object, "errors"));
        // Neither shape is present, so the reply reports no error and the code left by clear() is
        // returned.
        if (errors.empty()) return error.getCode();
        const SocialObject& first = socialObjectOf(errors.front());
        const int code = socialInt(first, "code");
        // Only the first error of the list is kept, and its code goes into the message as well:
        // code 88 with "Rate limit exceeded" becomes "CODE:88 Rate limit exceeded".
        FCString message("CODE:");
        message.appendLong(code);
        message.appendChar(' ');
        message += socialText(first, "message");
        error.setMessage(message.getText());
        error.setCode(code);
        return code;
    }
    // The request as far as its path: a query may hold what signed it.
    FCString request = socialText(object, "request");
    std::string path = request.getText();
    // "/statuses/show.json?id=5" is cut to "/statuses/show.json"; without a "?" find() gives npos
    // and the whole text stays.
    path = path.substr(0, path.find('?'));
    error.setRequest(path.c_str());
    const FCString message = socialText(object, "error");
    error.setMessage(message.getText());
    // This shape carries no number, so the code is worked out from the wording of the message.
    error.setCode(SocialErrorItem::codeOf(message.getText()));
    return error.getCode();
}

}  // namespace

// Sets the item from a reply and returns its code. An empty reply and one that does not parse get
// codes of their own, so callers can tell both from an error the service reported.
int SocialErrorItem::parse(const char* reply) {
    clear(false);
    if (reply == nullptr || *reply == '\0') {
        code_ = kEmptyReply;
        return code_;
    }
    socialjson::value root;
    if (!socialParse(reply, root)) {
        // A reply that cannot be read is no proof of success.
        code_ = kUnreadableReply;
        return code_;
    }
    // A reply that parses but is not an object, such as a list of statuses, reads as an empty
    // object and so reports no error.
    return socialReadError(*this, socialObjectOf(root));
}

// Adds to the caller's map without clearing it. A null reply means the client's last one in
// reply_. A reply that does not parse and one that is not a list both give 0.
int UxSocialClient::readStatuses(StatusMap& statuses, const char* reply) const {
    socialjson::value root;
    if (!socialParse(reply != nullptr ? reply : reply_.getText(), root)) return 0;
    int count = 0;
    for (const socialjson::value& element : socialArrayOf(root)) {
        StatusItem status;
        socialReadStatus(status, socialObjectOf(element));
        statuses.emplace(status.id, status);
        // Counts the elements read from the reply, not the entries the map gained.
        ++count;
    }
    return count;
}

// Reads the "statuses" list of a search reply and then its "search_metadata". When the reply does
// not parse, metadata and items stay as they were; when only the metadata is missing, its fields
// are cleared.
int UxSocialClient::readSearchResults(SearchMetadata& metadata, SearchMap& items, const char* reply) const {
    socialjson::value root;
    if (!socialParse(reply != nullptr ? reply : reply_.getText(), root)) return 0;
    const SocialObject& object = socialObjectOf(root);
    int count = 0;
    for (const socialjson::value& element : socialArrayOf(socialMember(object, "statuses"))) {
        SearchItem item;
        socialReadSearchItem(item, socialObjectOf(element));
        items.emplace(item.id, item);
        ++count;
    }
    socialReadMetadata(metadata, socialObjectOf(socialMember(object, "search_metadata")));
    return count;
}

// Reads the last reply as a single status. True says only that it parsed: an error object also
// parses and gives item a blank status, so errors have to be looked for separately.
bool UxSocialClient::readStatus(PostItem& item) const {
    socialjson::value root;
    if (!socialParse(reply_.getText(), root)) return false;
    StatusItem status;
    socialReadStatus(status, socialObjectOf(root));
    item.setStatus(status);
    return true;
}

// Unlike the readers above, a null reply fails here and does not fall back to reply_. The limits
// keep their values on failure, but once the reply parses, each one missing from it becomes 0.
bool UxSocialClient::readServiceLimits(const char* reply) {
    socialjson::value root;
    if (!socialParse(reply, root)) return false;
    const SocialObject& object = socialObjectOf(root);
    photoSizeLimit = static_cast<pf::DWORD>(socialUnsigned(object, "photo_size_limit"));
    charactersReservedPerMedia = socialInt(object, "characters_reserved_per_media");
    const SocialObject& sizes = socialObjectOf(socialMember(object, "photo_sizes"));
    // Not static, unlike the table of user flags: the rows hold the addresses of this object's own
    // fields, so the table has to be built on each call.
    const struct {
        const char* name;
        int* width;
        int* height;
    } kSocialPhotoSizes[] = {
        {"large", &largeWidth, &largeHeight},
        {"medium", &mediumWidth, &mediumHeight},
        {"small", &smallWidth, &smallHeight},
        {"thumb", &thumbWidth, &thumbHeight},
    };
    for (const auto& size : kSocialPhotoSizes) {
        // A size missing from "photo_sizes" reads as an empty object, which sets its width and
        // height to 0.
        const SocialObject& member = socialObjectOf(socialMember(sizes, size.name));
        *size.width = socialInt(member, "w");
        *size.height = socialInt(member, "h");
    }
    return true;
}
