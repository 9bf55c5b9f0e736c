// UxSocialClient: the client of the social posting service's REST API.
// A caller makes one on its own stack for one piece of work, hands it the
// service configuration (the API base and the consumer key and secret of
// the game), logs in when the work needs a user, signs and sends its
// requests and destroys it again; only what the caller copies out and the
// process-wide service limits outlive it.
//
// Every request is signed with OAuth 1.0 and HMAC-SHA1: the parameters are
// kept in byte order of their names, which is the order of the joined
// query and of the signature base string. Before a login the signing key is
// the encoded consumer secret and "&"; the login adds the token secret.
//
// The records carry users, statuses, search results and stored posts
// between the client and its callers; their texts are in the active code
// page (the replies are read from UTF-8, UxSocialClientReaders.cpp).
//
// No message, reply or error this client keeps holds a password, and no
// URL it builds carries one: the login sends name and password in the
// signed POST body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "platform/kernel/Types.h"
#include "system/SocialErrorItem.h"
#include "system/SystemServices.h"

class UxHTTPRequest;

class UxSocialClient {
public:
    // The fixed application text, which also begins every nonce.
    static constexpr char kApplicationText[] = "Vantrel.";
    // The path of the access-token endpoint behind the API base.
    static constexpr char kAccessTokenPath[] = "/oauth/access_token";

    // The requests' methods.
    static constexpr int kMethodGet = 0;
    static constexpr int kMethodPost = 1;

    // Parameter flags of addParameter and prepareOAuthParameters.
    static constexpr int kOAuthAdd = 0x1;        // prepareOAuthParameters: add the OAuth set at all
    static constexpr int kOAuthReuse = 0x2;      // prepareOAuthParameters: the stored timestamp and nonce
    static constexpr int kQuote = 0x4;           // the value in double quotes
    static constexpr int kEncode = 0x8;          // name and value percent-encoded
    static constexpr int kQuoteEncode = 0x100;   // both
    static constexpr int kLowerDigits = 0x200;   // lower-case hexadecimal digits

    // The results of the last login.
    static constexpr int kLoginOk = SystemServices::SocialClient::kLoginOk;
    static constexpr int kLoginNoConnection = SystemServices::SocialClient::kLoginNoConnection;
    static constexpr int kLoginRejected = SystemServices::SocialClient::kLoginRejected;

    // The kinds of the last request.
    static constexpr int kRequestNone = 0;
    static constexpr int kRequestStatusUpdate = 1;
    static constexpr int kRequestTimeline = 2;
    static constexpr int kRequestSearch = 3;
    static constexpr int kRequestDestroyOrShow = 4;

    // The game's service configuration: the API base ("https://host", no
    // trailing "/") and the consumer key and secret.
    struct ServiceConfig {
        FCString apiBase;
        FCString consumerKey;
        FCString consumerSecret;
        // The service's sign-up page that the account dialog names; empty
        // when the configuration gives none.
        FCString signUpUrl;
        bool isComplete() const { return !apiBase.isEmpty() && !consumerKey.isEmpty() && !consumerSecret.isEmpty(); }
    };
    // The environment variables that stand for the configuration file.
    static constexpr char kApiBaseVariable[] = "VANTREL_SOCIAL_API_BASE";
    static constexpr char kConsumerKeyVariable[] = "VANTREL_SOCIAL_CONSUMER_KEY";
    static constexpr char kConsumerSecretVariable[] = "VANTREL_SOCIAL_CONSUMER_SECRET";
    static constexpr char kSignUpUrlVariable[] = "VANTREL_SOCIAL_SIGNUP_URL";
    // The configuration file in the game's folder of the user's own
    // configuration: "api_base=", "consumer_key=", "consumer_secret=" lines
    // and, optionally, "signup_url=".
    static constexpr char kConfigFileName[] = "social.conf";
    // Reads the configuration of the game class: the file when it is the
    // user's own and private, else the three variables. False (config
    // emptied) when neither gives all three values.
    static bool readServiceConfig(const char* gameClass, ServiceConfig& config);

    // "user" of a status.
    struct UserItem {
        // Flag bits.
        static constexpr pf::DWORD kProtected = 1u << 0;
        static constexpr pf::DWORD kNotifications = 1u << 1;
        static constexpr pf::DWORD kContributorsEnabled = 1u << 2;
        static constexpr pf::DWORD kGeoEnabled = 1u << 3;
        static constexpr pf::DWORD kVerified = 1u << 4;
        static constexpr pf::DWORD kFollowRequestSent = 1u << 8;
        static constexpr pf::DWORD kFollowing = 1u << 9;
        static constexpr pf::DWORD kBackgroundTile = 1u << 16;
        static constexpr pf::DWORD kUseBackgroundImage = 1u << 17;

        UserItem() { clear(false); }
        // Numbers 0; unless keepTexts, the texts emptied.
        void clear(bool keepTexts);

        pf::INT64 id;
        FCString screenName, name, createdAt, language, url, profileImageUrl;
        int friendsCount, favouritesCount, statusesCount, followersCount, listedCount;
        FCString description, location, timeZone;
        int utcOffset;
        pf::DWORD profileTextColor, profileBackgroundColor, profileLinkColor, profileSidebarFillColor,
            profileSidebarBorderColor;
        FCString profileBackgroundImageUrl;
        pf::DWORD flags;
    };

    // One status of a timeline, show or update reply.
    struct StatusItem {
        static constexpr pf::DWORD kFavorited = 1u << 0;
        static constexpr pf::DWORD kTruncated = 1u << 1;

        StatusItem() { clear(false); }
        // Ids and flags 0; unless keepTexts, the user cleared and the texts
        // emptied.
        void clear(bool keepTexts);

        pf::INT64 id;
        FCString createdAt, text;
        UserItem user;
        // The last four hold the text form of their JSON values.
        FCString source, contributors, place, geo, coordinates;
        pf::INT64 inReplyToStatusId, inReplyToUserId;
        FCString inReplyToScreenName;
        pf::DWORD flags;
    };

    // Texts ordered by their bytes.
    struct TextOrder {
        bool operator()(const FCString& a, const FCString& b) const;
    };
    using TextSet = std::set<FCString, TextOrder>;
    using MediaMap = std::map<pf::INT64, FCString>;

    // "entities" of a search result.
    struct EntitiesItem {
        EntitiesItem() = default;
        // Unless keepTexts, everything emptied.
        void clear(bool keepTexts);

        TextSet hashtags;
        TextSet urls;
        MediaMap media;
    };

    // One status of a search reply.
    struct SearchItem {
        SearchItem() { clear(false); }
        void clear(bool keepTexts);

        pf::INT64 id;
        FCString createdAt, text, source, geo, resultType, isoLanguageCode;
        UserItem user;
        EntitiesItem entities;
        pf::INT64 inReplyToStatusId, inReplyToUserId;
        FCString inReplyToScreenName, spare1, coordinates, spare2;
    };

    // "search_metadata" of a search reply.
    struct SearchMetadata {
        SearchMetadata() { clear(false); }
        void clear(bool keepTexts);

        pf::INT64 maxId, sinceId;
        FCString refreshUrl, completedIn, warning, query;
    };

    // One stored post, the value of the post maps the screens keep.
    struct PostItem {
        PostItem() { clear(false); }
        // Ids 0, tag flags -1, created now; unless keepTexts, the texts,
        // the replies and the tag texts emptied. The media stay.
        void clear(bool keepTexts);
        // Takes a status's members (its user's screen name and picture, the
        // creation read in UTC to local time); tag flags -1, replies and tag
        // texts emptied, the media left alone.
        void setStatus(const StatusItem& status);
        // The same of a search item, whose media replace this item's.
        void setSearchItem(const SearchItem& item);

        pf::INT64 id;
        FCString text, source, screenName, profileImageUrl;
        UxTimeCore createdAt;
        pf::INT64 inReplyToStatusId, inReplyToUserId;
        FCString inReplyToScreenName;
        int tagFlags;
        FCString tagTitle, tagInfo;
        std::set<pf::INT64> replies;
        MediaMap media;

        // The stored record appended: 16 fields parted by tabs, the text
        // last (UxSocialClientPostRecord.cpp). A tab or form feed inside another field,
        // and a form feed in the text, is written as a blank, so that the
        // record never splits or shifts.
        void writeRecord(FCString& out) const;
        // Fills the item from a stored record of either form (16 fields
        // behind the tag -1, or the older 13 without tag, version and
        // media); missing fields read empty or 0.
        void readRecord(const FCString& record);
    };
    // The stored posts by id, ascending.
    using PostMap = std::map<pf::INT64, PostItem>;
    // The text of a stored list: the count, a form feed, the time's count,
    // a form feed, then a form feed and the record of every post.
    static void writePostList(FCString& out, const PostMap& posts, const UxTimeCore& time);
    // Reads such a text into posts (an id already there keeps its post)
    // and time; storedCount gets the count it gave. Records are read only
    // when that count is above 0. Returns the number of records read.
    static int readPostList(const FCString& text, PostMap& posts, UxTimeCore& time, int& storedCount);

    // The error of a reply: request, message and code (system/ reads it).
    using ErrorItem = SocialErrorItem;

    // A timeline request.
    struct TimelineRequest {
        static constexpr int kPublic = 0;
        static constexpr int kHome = 1;
        static constexpr int kUser = 2;
        static constexpr int kMentions = 3;
        static constexpr int kNone = 7;

        bool hasUserId() const { return !userId.isEmpty(); }
        bool hasSinceId() const { return !sinceId.isEmpty(); }
        bool hasMaxId() const { return !maxId.isEmpty(); }
        bool isCountValid() const { return count >= 1 && count <= 200; }

        int kind = kHome;
        FCString userId;
        int count = 20;
        int spare = -1;
        FCString sinceId, maxId;
    };

    // A search.
    struct SearchRequest {
        static constexpr pf::DWORD kJapaneseOnly = 0x1;

        // The query percent-encoded as UTF-8 on the way.
        void setQuery(const char* text, bool japaneseOnly);
        // A query that is percent-encoded already.
        void setEncodedQuery(const FCString& encoded, bool japaneseOnly);

        FCString query;
        int count = 20;
        int spare = -1;
        pf::DWORD flags = 0;
    };

    // A status update.
    struct StatusUpdate {
        static constexpr std::uint8_t kSendCoordinates = 0x1;

        bool isTooLong() const { return text.getCharCount() > kMaxStatusCharacters; }
        bool hasCoordinates() const { return (flags & kSendCoordinates) != 0; }
        // The update's parameters: "in_reply_to_status_id" unless the id is
        // negative, "lat" and "long" with the coordinates, and "status" as
        // percent-encoded UTF-8 (UxSocialClientRequests.cpp).
        void addParameters(UxSocialClient& client) const;
        // Reads the reply's error into the record; its code.
        int parseError(const FCString& reply);

        pf::INT64 inReplyToStatusId = 0;
        ErrorItem error;
        FCString text;
        double latitude = 0;
        double longitude = 0;
        std::uint8_t flags = 0;
    };
    // The longest status, in characters of the active code page.
    static constexpr int kMaxStatusCharacters = 140;

    // The service limits, process-wide, 0 until the configuration is read.
    static pf::DWORD photoSizeLimit;
    static int charactersReservedPerMedia;
    static int largeWidth, largeHeight, mediumWidth, mediumHeight, smallWidth, smallHeight, thumbWidth,
        thumbHeight;

    UxSocialClient();
    virtual ~UxSocialClient();
    UxSocialClient(const UxSocialClient&) = delete;
    UxSocialClient& operator=(const UxSocialClient&) = delete;

    // The API base the requests go to ("https://host").
    void setApiBase(const char* base);
    const FCString& getApiBase() const { return apiBase_; }
    // Stores both; the signing key becomes the encoded secret and "&".
    void setConsumerKey(const char* key, const char* secret);
    // A token kept from an earlier login: token, secret and signing key.
    void setAccessToken(const char* token, const char* secret);

    int getLastError() const { return lastError_; }
    void setLastError(int value) { lastError_ = value; }
    int getLastRequest() const { return lastRequest_; }
    void setLastRequest(int value) { lastRequest_ = value; }
    const FCString& getAccessTokenUrl() const { return accessTokenUrl_; }
    const FCString& getSpareText() const { return spareText_; }
    void setSpareText(const char* text) { spareText_ = text; }
    const FCString& getAccessToken() const { return accessToken_; }
    const FCString& getAccessTokenSecret() const { return accessTokenSecret_; }
    const FCString& getUserId() const { return userId_; }
    const FCString& getScreenName() const { return screenName_; }
    const FCString& getExpiry() const { return expiry_; }
    const FCString& getSigningKey() const { return signingKey_; }
    const FCString& getReply() const { return reply_; }
    FCString& reply() { return reply_; }
    pf::DWORD getOAuthTimestamp() const { return oauthTimestamp_; }
    const FCString& getOAuthNonce() const { return oauthNonce_; }
    // The stored timestamp and nonce that kOAuthReuse signs with.
    void setOAuthStamp(pf::DWORD timestamp, const char* nonce);

    // --- Encodings (UxSocialClientEncoding.cpp); each appends ------------
    // Percent-encoding: letters, digits and "-._~" stay, every other byte
    // becomes "%XX"; a space becomes "+" with spaceAsPlus. Null: nothing.
    static void urlEncode(const char* text, FCString& out, bool upper, bool spaceAsPlus);
    static void urlEncode(const FCString& text, FCString& out, bool spaceAsPlus);
    static void urlEncodeLower(const FCString& text, FCString& out, bool spaceAsPlus);
    // The text converted to UTF-8, then percent-encoded (upper case, no "+").
    static void urlEncodeUTF8(FCString& out, const char* text);
    // Each of the first count strings replaced by urlEncodeUTF8 of it.
    static void encodeTerms(int count, FCString* terms);
    // The encoded text appended behind " OR " (" ") when the target holds
    // something; nothing for a text that encodes to nothing.
    static void appendOrTerm(FCString& target, const char* text);
    static void appendAndTerm(FCString& target, const char* text);
    static void joinOrTerm(FCString& target, const FCString& encoded);
    static void joinAndTerm(FCString& target, const FCString& encoded);
    // Base64 (RFC 4648, "=" padding, no line breaks).
    static void encodeBase64(const void* bytes, int count, FCString& out);
    static void encodeBase64(const FCString& bytes, FCString& out);
    // Into a buffer without a terminator: the characters written, or 0 as
    // soon as the next four would not fit.
    static int encodeBase64(const void* bytes, int count, char* buffer, int capacity);
    // Appends the decoded bytes with their length (zero bytes kept). True
    // for a text whose length is a multiple of 4; a longer text decodes its
    // whole quartets and gives false. A character outside the alphabet, or
    // padding anywhere but at the end of the last quartet, gives false and
    // appends nothing.
    static bool decodeBase64(const FCString& in, FCString& out);
    // The same into a buffer: the bytes written, 0 when they would not fit
    // or the text is not base64.
    static int decodeBase64(const char* in, int length, void* buffer, int capacity);
    static int decodeBase64(const FCString& in, void* buffer, int capacity);
    // HMAC-SHA1 of the message with the key into 20 bytes.
    static constexpr int kDigestSize = 20;
    static void hmacSha1(const void* message, std::size_t length, const void* key, std::size_t keyLength,
                         unsigned char* digest);
    // The application text and 16 random bytes in hexadecimal. False (the
    // output emptied) when no random bytes could be had.
    static bool makeNonce(FCString& out);

    // --- Parameters and signing (UxSocialClientSigning.cpp) ---------------
    // Adds name=value with the flags above; a name already there keeps its
    // first value.
    void addParameter(const char* name, const char* value, int flags);
    void addParameter(const char* name, pf::DWORD value, int flags);
    // Appends name=value of every pair in map order, separated.
    void joinParameters(FCString& out, const char* separator) const;
    int getParameterCount() const { return static_cast<int>(parameters_.size()); }
    // Empties the map and, with kOAuthAdd, adds the OAuth set. False (map
    // empty) when no nonce could be made.
    bool prepareOAuthParameters(int flags);
    // The signature base string: the method, the encoded URL and the
    // encoded parameter text, joined by "&".
    static void makeBaseString(FCString& out, int method, const char* url, const FCString& parameters);
    // Base64 of the HMAC-SHA1 of the base string with the signing key,
    // percent-encoded with upper- or lower-case digits; appended.
    void appendSignature(FCString& out, const FCString& baseString, bool lowerDigits) const;
    // The signed URL: url "?" query "&oauth_signature=" signature.
    void signedUrl(FCString& out, int method, const char* url, const FCString& query) const;
    // Signs with the signature in the query string and sends; the reply as
    // the exchange left it.
    void signedRequest(FCString& reply, int method, const char* url, const FCString& query);
    // Signs with an "Authorization" header and sends the multipart request.
    void signedHeaderRequest(UxHTTPRequest& request, const char* url, const FCString& parameters);
    // One plain exchange, the reply converted from UTF-8. True when a reply
    // came whole with a status of 200 to 299; status (when given) gets the
    // HTTP status, 0 when none came.
    bool httpRequest(FCString& reply, bool post, const char* url, const char* postData, long* status = nullptr);

    // --- The login (UxSocialClientLogin.cpp) ------------------------------
    // The access-token endpoint: the API base and kAccessTokenPath.
    void accessTokenEndpoint(FCString& out) const;
    // Appends the endpoint to url and the signed xAuth body (name and
    // password as UTF-8) to body. False when no nonce could be made.
    bool buildAccessTokenUrl(FCString& url, FCString& body, const char* userName, const char* password) const;
    // Logs the user in: true when the service answered 200 with a token and
    // its secret. Otherwise last error 4 (no reply) or 6 (refused) and the
    // reply member holds the message for the user.
    bool login(const char* userName, const char* password);

    // --- Reading replies (UxSocialClientReaders.cpp) ----------------------
    using StatusMap = std::map<pf::INT64, StatusItem>;
    using SearchMap = std::map<pf::INT64, SearchItem>;
    // Statuses of a list reply (null: the reply member) into the map (an
    // id already there keeps its item); the number of elements read.
    int readStatuses(StatusMap& statuses, const char* reply = nullptr) const;
    // A search reply: the statuses and, when it parses, the metadata.
    int readSearchResults(SearchMetadata& metadata, SearchMap& items, const char* reply = nullptr) const;
    // The reply member as one status into the item; false when it does not
    // parse.
    bool readStatus(PostItem& item) const;
    // The service limits of a configuration reply into the process-wide
    // members; false (nothing written) when the reply does not parse.
    static bool readServiceLimits(const char* reply);

    // --- Requests (UxSocialClientRequests.cpp) ----------------------------
    // Each goes to the API base and the service's path, signed for the
    // logged-in user (before a login with the consumer secret alone), keeps
    // the reply in the reply member and its kind in the last request.
    // The multipart boundary of the picture upload.
    static constexpr char kUploadBoundary[] = "b----cce6714e47e983efa7fc89z721efdf03a91340----b";
    // Reads the service limits, unless a reply in this process gave a
    // positive charactersReservedPerMedia already.
    void getConfiguration();
    // The logged-in user's credentials checked: the HTTP status of the
    // reply (0 when nothing came or no request could be signed).
    long verifyCredentials();
    // A timeline of the request's kind: 0 sent, 2 kind 7 (nothing to do), 3
    // any kind but 0 to 3 (nothing sent).
    int setTimelineRequest(const TimelineRequest& request);
    // A search for the request's query ("lang" only for Japanese-only); the
    // count is not sent. Returns 0.
    int search(const SearchRequest& request);
    int search(const char* text, bool japaneseOnly, int count);
    // Posts a status, with a picture file as a multipart upload when a path
    // is given (in-reply-to only when above 0). The error code: 1 (nothing
    // sent, the error left alone) for more than kMaxStatusCharacters
    // characters, else the reply's; the reply's error into error when given.
    int updateStatus(const FCString& text, pf::INT64 inReplyToId, ErrorItem* error, const char* picturePath);
    int updateStatus(const char* text, pf::INT64 inReplyToId, ErrorItem* error, const char* picturePath);
    // The record form: 2 for an empty text, 1 for too long a one (nothing
    // sent), else the reply's code, its error kept in the record.
    int updateStatus(StatusUpdate& update);
    // Deletes a status; the reply's error code.
    int destroyStatus(pf::INT64 id, ErrorItem* error);
    // One status into the item when the code is 0.
    int showStatus(PostItem& item, pf::INT64 id, ErrorItem* error);
    // The posts of the last timeline or search reply into the map (a post
    // already there stays); then only the limit newest are kept. Returns
    // the posts added, at most the limit; a limit of 0 or less empties the
    // map and returns 0.
    int updateTimeline(PostMap& posts, int limit);

private:
    // The API base and a path of the service.
    void endpoint(FCString& out, const char* path) const;
    // Joins the parameters into the query, empties the reply member and the
    // reply and sends the request signed into the reply; when no OAuth set
    // could be made (ready false) nothing is sent and the reply stays empty,
    // as after a failed exchange.
    void sendSigned(FCString& reply, int method, const FCString& url, bool ready);

    struct ParameterOrder {
        bool operator()(const FCString& a, const FCString& b) const { return TextOrder()(a, b); }
    };

    FCString consumerKey_;
    FCString consumerSecret_;
    FCString accessTokenUrl_;
    FCString spareText_;
    FCString accessToken_;
    FCString accessTokenSecret_;
    FCString userId_;
    FCString screenName_;
    FCString expiry_;
    FCString signingKey_;
    int lastError_ = kLoginOk;
    int lastRequest_ = kRequestNone;
    // The HTTP status of the last signed request in the query form.
    long lastStatus_ = 0;
    FCString reply_;
    std::map<FCString, FCString, ParameterOrder> parameters_;
    pf::DWORD oauthTimestamp_ = 0;
    FCString oauthNonce_;
    // Where the requests go; not one of the service's members, the game's
    // configuration.
    FCString apiBase_;
};
