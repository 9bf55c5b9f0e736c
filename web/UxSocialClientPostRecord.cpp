// The stored form of the social client's posts: one post as a record of
// tab-separated fields, and a whole list as form-feed-separated parts (the
// count, the time of the list, then one record a post).
#include <algorithm>
#include <cstring>
#include <string>

#include "web/UxSocialClient.h"

namespace {

// The separators of the stored text: parts, fields, list entries, and the
// media id from its URL.
constexpr char kPostRecordPart[] = "\f";
constexpr char kPostRecordField[] = "\t";
constexpr char kPostRecordList[] = ";";
constexpr char kPostRecordPair[] = ",";
// The tag and version that open a record of the present form.
constexpr pf::INT64 kPostRecordTag = -1;
constexpr int kPostRecordVersion = 1;
// The version of a record whose media URLs hold a separator: there every
// "%", ";" and "," of a media URL stands as "%25", "%3B" and "%2C", so that
// the URL reads back whole. Every other record keeps version 1 and its
// bytes; a reader that ignores the version reads the escaped URL, which
// names the same resource.
constexpr int kPostRecordEscapedVersion = 2;
constexpr char kPostRecordUrlSeparators[] = ";,";
constexpr int kPostRecordFields = 16;
constexpr int kPostRecordOlderFields = 13;

// Appends a field's text with every tab and form feed (or, with tabsKept,
// every form feed alone) written as a blank. No double-byte character of
// the code pages holds either byte.
void postRecordAppendText(FCString& out, const FCString& text, bool tabsKept) {
    std::string clean(text.getText(), static_cast<std::size_t>(text.getLength()));
    for (char& c : clean) {
        if (c == '\f' || (c == '\t' && !tabsKept)) c = ' ';
    }
    out.append(clean.c_str());
}

void postRecordAppendField(FCString& out, const FCString& text) {
    postRecordAppendText(out, text, false);
    out.append(kPostRecordField);
}

void postRecordAppendNumber(FCString& out, pf::INT64 value) {
    out.appendInt64(value);
    out.append(kPostRecordField);
}

bool postRecordNeedsEscape(const UxSocialClient::MediaMap& media) {
    return std::any_of(media.begin(), media.end(), [](const auto& entry) {
        return std::strpbrk(entry.second.getText(), kPostRecordUrlSeparators) != nullptr;
    });
}

// A media URL of an escaped record: "%", ";" and "," as "%" and two
// hexadecimal digits; tabs and form feeds as blanks, as in every field.
void postRecordAppendEscapedUrl(FCString& out, const FCString& url) {
    std::string escaped;
    for (const char* c = url.getText(); *c != '\0'; ++c) {
        switch (*c) {
        case '%':
            escaped += "%25";
            break;
        case ';':
            escaped += "%3B";
            break;
        case ',':
            escaped += "%2C";
            break;
        default:
            escaped += *c;
            break;
        }
    }
    postRecordAppendText(out, FCString(escaped.c_str()), false);
}

// The media URL of an escaped record as it was: only the three escapes
// are undone (either case of the hexadecimal digits); anything else stays.
FCString postRecordUnescapeUrl(const FCString& text) {
    std::string url;
    for (const char* c = text.getText(); *c != '\0'; ++c) {
        if (*c == '%' && c[1] != '\0' && c[2] != '\0') {
            const std::string code{c[1], static_cast<char>(c[2] >= 'a' && c[2] <= 'z' ? c[2] - 'a' + 'A' : c[2])};
            const char plain = code == "25" ? '%' : code == "3B" ? ';' : code == "2C" ? ',' : '\0';
            if (plain != '\0') {
                url += plain;
                c += 2;
                continue;
            }
        }
        url += *c;
    }
    return FCString(url.c_str());
}

// The replies field: its leading number above 0 makes every further part
// at ";" an id.
void postRecordReadReplies(const FCString& field, std::set<pf::INT64>& replies) {
    replies.clear();
    if (field.toInt64() <= 0) return;
    FCString parts(field);
    parts.rewind();
    FCString part;
    if (parts.token(part, kPostRecordList) == FCString::kNoToken) return;
    while (parts.token(part, kPostRecordList) != FCString::kNoToken) replies.insert(part.toInt64());
}

// The media field: n entries behind the count, the last taking the rest;
// each entry is an id, "," and a URL. A count beyond the entries there
// reads the entries there. An escaped record's URLs are unescaped.
void postRecordReadMedia(const FCString& field, UxSocialClient::MediaMap& media, bool escaped) {
    const pf::INT64 count = field.toInt64();
    if (count <= 0) return;
    FCString parts(field);
    parts.rewind();
    FCString part;
    if (parts.token(part, kPostRecordList, true) == FCString::kNoToken) return;
    for (pf::INT64 n = 0; n < count && *parts.getCursor() != '\0'; ++n) {
        if (n == count - 1) {
            part = parts.getCursor();
        } else {
            parts.token(part, kPostRecordList, true);
        }
        FCString pair[2];
        part.rewind();
        part.split(pair, 2, kPostRecordPair, false, true);
        media.emplace(pair[0].toInt64(), escaped ? postRecordUnescapeUrl(pair[1]) : pair[1]);
    }
}

}  // namespace

void UxSocialClient::PostItem::writeRecord(FCString& out) const {
    const bool escaped = postRecordNeedsEscape(media);
    postRecordAppendNumber(out, kPostRecordTag);
    postRecordAppendNumber(out, escaped ? kPostRecordEscapedVersion : kPostRecordVersion);
    postRecordAppendNumber(out, id);
    postRecordAppendField(out, screenName);
    postRecordAppendField(out, profileImageUrl);
    postRecordAppendNumber(out, static_cast<pf::INT64>(createdAt.getValue()));
    postRecordAppendNumber(out, inReplyToStatusId);
    postRecordAppendNumber(out, inReplyToUserId);
    postRecordAppendField(out, inReplyToScreenName);
    postRecordAppendField(out, source);
    out.appendULong(static_cast<pf::ULONG>(tagFlags));
    out.append(kPostRecordField);
    postRecordAppendField(out, tagTitle);
    postRecordAppendField(out, tagInfo);
    if (media.empty()) {
        out.append("0");
    } else {
        out.appendInt64(static_cast<pf::INT64>(media.size()));
        for (const auto& [mediaId, url] : media) {
            out.append(kPostRecordList);
            out.appendInt64(mediaId);
            out.append(kPostRecordPair);
            if (escaped)
                postRecordAppendEscapedUrl(out, url);
            else
                postRecordAppendText(out, url, false);
        }
    }
    out.append(kPostRecordField);
    out.appendInt64(static_cast<pf::INT64>(replies.size()));
    for (const pf::INT64 reply : replies) {
        out.append(kPostRecordList);
        out.appendInt64(reply);
    }
    out.append(kPostRecordField);
    postRecordAppendText(out, text, true);
}

void UxSocialClient::PostItem::readRecord(const FCString& record) {
    media.clear();
    FCString fields[kPostRecordFields];
    FCString parts(record);
    parts.rewind();
    const bool current = record.toInt64() == kPostRecordTag;
    const int count = current ? kPostRecordFields : kPostRecordOlderFields;
    parts.split(fields, count, kPostRecordField, true, true);
    // The older form lacks the tag, the version and the media list.
    const FCString* field = current ? fields + 2 : fields;
    const auto next = [&field] { return *field++; };
    id = next().toInt64();
    screenName = next();
    profileImageUrl = next();
    createdAt.fromString(next());
    inReplyToStatusId = next().toInt64();
    inReplyToUserId = next().toInt64();
    inReplyToScreenName = next();
    this->source = next();
    tagFlags = static_cast<int>(next().toULong());
    tagTitle = next();
    tagInfo = next();
    if (current) postRecordReadMedia(next(), media, fields[1].toInt() == kPostRecordEscapedVersion);
    postRecordReadReplies(next(), replies);
    text = next();
}

void UxSocialClient::writePostList(FCString& out, const PostMap& posts, const UxTimeCore& time) {
    out.appendInt64(static_cast<pf::INT64>(posts.size()));
    out.append(kPostRecordPart);
    out.appendInt64(static_cast<pf::INT64>(time.getValue()));
    out.append(kPostRecordPart);
    for (const auto& entry : posts) {
        out.append(kPostRecordPart);
        entry.second.writeRecord(out);
    }
}

int UxSocialClient::readPostList(const FCString& text, PostMap& posts, UxTimeCore& time, int& storedCount) {
    storedCount = 0;
    FCString parts(text);
    parts.rewind();
    FCString part;
    if (parts.token(part, kPostRecordPart) == FCString::kNoToken) return 0;
    storedCount = part.toInt();
    if (parts.token(part, kPostRecordPart) == FCString::kNoToken) return 0;
    time.fromString(part);
    if (storedCount <= 0) return 0;
    int read = 0;
    while (parts.token(part, kPostRecordPart) != FCString::kNoToken) {
        PostItem item;
        item.readRecord(part);
        posts.emplace(item.id, item);
        ++read;
    }
    return read;
}
