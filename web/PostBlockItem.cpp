// A stored post made into the block item that shows it: links, hashtags,
// the scene tag, the time and the client. The text is cut up as UTF-16, so
// that every search and every cut falls between characters whatever the
// code page.
#include "web/PostBlockItem.h"

#include <string>

#include "foundation/UxTime.h"

namespace {

using Text16 = std::u16string;

// What ends a link or a hashtag: blank, tab, ideographic space, line feed.
bool postItemIsDelimiter(char16_t c) { return c == u' ' || c == u'\t' || c == u'\x3000' || c == u'\n'; }

// Only this scheme is cut out of the text; other links stay in it.
constexpr char16_t kPostItemLinkScheme[] = u"http://";

// The kana that tell a Japanese plain post from a foreign one.
constexpr char16_t kPostItemKana[] =
    u"\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053\u3055\u3057\u3059\u305B\u305D\u305F"
    u"\u3061\u3064\u3066\u3068\u306A\u306B\u306C\u306D\u306E\u306F\u3072\u3075\u3078\u307B\u307E\u307F"
    u"\u3080\u3081\u3082\u3084\u3086\u3088\u308F\u3092\u3093\u304C\u304E\u3050\u3052\u3054\u3056\u3058"
    u"\u305A\u305C\u305E\u3060\u3062\u3065\u3067\u3069\u3070\u3073\u3076\u3079\u307C\u3071\u3074\u3077"
    u"\u307A\u307D\u3063\u30A2\u30A4\u30A6\u30A8\u30AA\u30AB\u30AD\u30AF\u30B1\u30B3\u30B5\u30B7\u30B9"
    u"\u30BB\u30BD\u30BF\u30C1\u30C4\u30C6\u30C8\u30CA\u30CB\u30CC\u30CD\u30CE\u30CF\u30D2\u30D5\u30D8"
    u"\u30DB\u30DE\u30DF\u30E0\u30E1\u30E2\u30E4\u30E6\u30E8\u30EF\u30F2\u30F3\u30AC\u30AE\u30B0\u30B2"
    u"\u30B4\u30B6\u30B8\u30BA\u30BC\u30BE\u30C0\u30C2\u30C5\u30C7\u30C9\u30D0\u30D3\u30D6\u30D9\u30DC"
    u"\u30D1\u30D4\u30D7\u30DA\u30DD\u30C3";

// The most fields of a tag; more are dropped.
constexpr int kPostItemTagFields = 6;
// The number of fields alone tells this older tag from the six-field one; no other count is taken
// as a tag.
constexpr int kPostItemLegacyFields = 4;

// Copies up to the first null character and then releases the converted buffer, so callers hold an
// ordinary string.
Text16 postItemWide(const FCString& text) {
    char16_t* wide = text.toWide();
    Text16 out = wide != nullptr ? Text16(wide) : Text16();
    FCString::freeWide(wide);
    return out;
}

FCString postItemNarrow(const Text16& text) {
    FCString out;
    out.fromWide(text.c_str());
    return out;
}

// The search goes on behind the inserted text, so a replacement containing the searched text
// cannot loop. Text newly joined by a removal is not searched again: taking "#a" out of "##aa"
// leaves "#a".
void postItemReplaceAll(Text16& text, const Text16& from, const Text16& to) {
    // An empty string is found at every position, so without this the loop would not end.
    if (from.empty()) return;
    for (std::size_t at = text.find(from); at != Text16::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Gives the index of the first delimiter at or after the start, or the text's size when there is
// none.
std::size_t postItemTokenEnd(const Text16& text, std::size_t at) {
    while (at < text.size() && !postItemIsDelimiter(text[at])) ++at;
    return at;
}

int postItemInt(const Text16& field) { return postItemNarrow(field).toInt(); }

// Takes ASCII digits and letters only. The -1 is what ends the number in both readers of
// hexadecimal text.
int postItemHexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The low 16 bits of a hexadecimal field.
std::uint32_t postItemTagFlags(const Text16& field) {
    std::uint32_t value = 0;
    for (char16_t c : field) {
        const int digit = postItemHexDigit(c);
        if (digit < 0) break;
        // Masking at each step keeps the last four digits: "12345" gives 0x2345. A tag therefore
        // cannot reach item flags above bit 15, such as kFlagHasReplies.
        value = ((value << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFF;
    }
    return value;
}

// Up to six fields parted by "," (an empty last one counts).
int postItemSplitTag(const Text16& rest, Text16* fields) {
    int count = 0;
    std::size_t start = 0;
    while (count < kPostItemTagFields) {
        const std::size_t comma = rest.find(u',', start);
        fields[count++] = rest.substr(start, comma == Text16::npos ? Text16::npos : comma - start);
        if (comma == Text16::npos) break;
        start = comma + 1;
    }
    return count;
}

// Puts the fields back together exactly as they were cut, so that the constructor can find the tag
// in the text and remove it.
Text16 postItemTagText(const Text16* fields, int count) {
    Text16 tag(u"$");
    for (int n = 0; n < count; ++n) {
        if (n > 0) tag += u',';
        tag += fields[n];
    }
    return tag;
}

// Lengths are compared first, so a title that merely begins with the other does not match.
bool postItemSameBytes(const FCString& a, const FCString& b) {
    return a.getLength() == b.getLength() &&
           std::char_traits<char>::compare(a.getText(), b.getText(), static_cast<std::size_t>(a.getLength())) == 0;
}

}  // namespace

bool PelorinSystem::PostBlockItem::hasKana(const FCString& text) {
    // One listed character is enough; a text written in kanji alone gives false.
    return postItemWide(text).find_first_of(kPostItemKana) != Text16::npos;
}

pf::INT64 PelorinSystem::PostBlockItem::readHexId(const FCString& text) {
    const Text16 wide = postItemWide(text);
    std::uint64_t value = 0;
    int digits = 0;
    for (char16_t c : wide) {
        const int digit = postItemHexDigit(c);
        if (digit < 0) break;
        // Leading zeros do not count towards the 16 digits: "00ff" gives 255 however many zeros
        // stand in front.
        if (value == 0 && digit == 0) continue;
        // No post id takes more than 64 bits.
        if (++digits > 16) return 0;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return static_cast<pf::INT64>(value);
}

// Appends to what the caller passes in and does not empty it; text already there is parted from
// the first hashtag by a blank.
void PelorinSystem::PostBlockItem::joinHashtags(FCString& out) const {
    for (const FCString& tag : hashtags) {
        if (tag.isEmpty()) continue;
        if (!out.isEmpty()) out.append(" ");
        out.append(tag.getText());
    }
}

PelorinDebugState::PostBlockItem::PostBlockItem(UxSocialClient::PostItem& post, const FCString& titleId)
    : id(post.id), referencedId(post.inReplyToStatusId), screenName(post.screenName.getText()) {
    Text16 work = postItemWide(post.text);

    for (int i = 0; i < kLinks; ++i) {
        const std::size_t at = work.find(kPostItemLinkScheme);
        if (at == Text16::npos) break;
        const Text16 link = work.substr(at, postItemTokenEnd(work, at) - at);
        if (link.empty()) break;
        links[i] = postItemNarrow(link);
        Text16 mark(u"[L");
        // One character holds the index, which works while kLinks is at most 10. The link dialog
        // looks for the same marks.
        mark += static_cast<char16_t>(u'0' + i);
        mark += u']';
        // Each occurrence gets the same mark, so a repeated link takes one slot, and the next
        // search from the start finds a new one.
        postItemReplaceAll(work, link, mark);
    }

    std::size_t from = 0;
    // This loop only collects. The text is cut afterwards, so the positions stay valid while it
    // runs. "#a#b" without a delimiter is one hashtag.
    for (int i = 0; i < kHashtags; ++i) {
        const std::size_t at = work.find(u'#', from);
        if (at == Text16::npos) break;
        const std::size_t end = postItemTokenEnd(work, at);
        hashtags[i] = postItemNarrow(work.substr(at, end - at));
        from = end;
        while (from < work.size() && postItemIsDelimiter(work[from])) ++from;
    }
    // Done before the tag is split, because a hashtag standing behind the tag would otherwise end
    // up in its last field.
    for (const FCString& tag : hashtags) {
        if (!tag.isEmpty()) postItemReplaceAll(work, postItemWide(tag), Text16());
    }

    // The last "$" starts the tag, so a dollar sign written earlier in the post does no harm.
    const std::size_t dollar = work.rfind(u'$');
    bool tagged = false;
    if (dollar != Text16::npos) {
        std::size_t start = dollar;
        while (start < work.size() && work[start] == u'$') ++start;
        Text16 fields[kPostItemTagFields];
        const int count = postItemSplitTag(work.substr(start), fields);
        // This form has no title to compare and no flags; the kind keeps its initial value,
        // kKindScene.
        if (count == kPostItemLegacyFields) {
            scenarioName = postItemNarrow(fields[0]);
            legacyValue = postItemInt(fields[1]);
            position = postItemInt(fields[2]);
            messageId = postItemInt(fields[3]);
            postItemReplaceAll(work, postItemTagText(fields, count), Text16());
            tagged = true;
        } else if (count == kPostItemTagFields) {
            const FCString title = postItemNarrow(fields[0]);
            // A tag with another title is not used: its text stays in the post, which is then
            // shown as plain.
            if (!title.isEmpty() && postItemSameBytes(title, titleId)) {
                std::uint32_t tagFlags = postItemTagFlags(fields[1]);
                // Flags 0x211 give kind 1 (0x211 & 0xF), with the reference bit 0x10 and the
                // question bit 0x200 set beside it.
                kind = static_cast<int>(tagFlags & kFlagKind);
                tagTitle = title;
                scenarioName = postItemNarrow(fields[2]);
                position = postItemInt(fields[3]);
                // The reference bit changes the meaning of the last two fields: a content id and
                // the quoted post's id instead of a message id and a content id.
                if ((tagFlags & kFlagReference) != 0) {
                    messageId = 0;
                    contentId = postItemInt(fields[4]);
                    referencedId = readHexId(postItemNarrow(fields[5]));
                    // Written back so that code working on the post alone sees the quoted post as
                    // the one it refers to.
                    post.inReplyToStatusId = referencedId;
                } else {
                    // The tag did not mark a reference, but the post answers another one, so the
                    // bit is added here for both item and post.
                    if (referencedId > 0) tagFlags |= kFlagReference;
                    messageId = postItemInt(fields[4]);
                    // For a scene the message is the content, so the sixth field is not used.
                    contentId = kind != kKindScene ? postItemInt(fields[5]) : messageId;
                }
                flags = tagFlags;
                post.tagFlags = static_cast<int>(tagFlags);
                post.tagTitle = tagTitle.getText();
                post.tagInfo = scenarioName.getText();
                postItemReplaceAll(work, postItemTagText(fields, count), Text16());
                tagged = true;
            }
        }
    }
    if (!tagged) {
        kind = kKindPlain;
        post.tagFlags = kKindPlain;
    }
    // Tests the untouched post text, so kana in a hashtag already cut out still count. An untagged
    // post without kana ends with 0x0F | 0x80 = 0x8F; the item's own flags do not get this bit.
    if (kind == kKindPlain && !hasKana(post.text)) post.tagFlags |= static_cast<int>(kFlagNoKana);

    postItemReplaceAll(work, u"\n", Text16());
    postItemReplaceAll(work, u"\r", Text16());
    text = postItemNarrow(work);

    // Added after the tag's flags are assigned, since that assignment would wipe it out.
    if (!post.replies.empty()) flags |= kFlagHasReplies;

    UxTime created;
    created.assign(post.createdAt);
    timeText = "%Y-%M-%D %h:%m:%s";
    // Two passes over the same text, because date and time are formatted with different last
    // arguments, 0 and '0'.
    created.format(timeText, "%Y", "%M", "%D", nullptr, nullptr, nullptr, nullptr, 0);
    created.format(timeText, nullptr, nullptr, nullptr, "%h", "%m", "%s", nullptr, '0');

    const std::string source(post.source.getText(), static_cast<std::size_t>(post.source.getLength()));
    // A source such as <a href="U">N</a> gives the address U and the name N. A source that does
    // not begin with "<" leaves both fields empty.
    if (!source.empty() && source[0] == '<') {
        std::string url;
        const std::size_t open = source.find('"');
        if (open != std::string::npos) {
            const std::size_t close = source.find('"', open + 1);
            url = source.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        }
        std::string name;
        const std::size_t gt = source.find('>');
        if (gt != std::string::npos) {
            const std::size_t lt = source.find('<', gt + 1);
            name = source.substr(gt + 1, lt == std::string::npos ? std::string::npos : lt - gt - 1);
        }
        // Without a quoted address the whole source serves as the name and the address stays
        // empty.
        if (!url.empty()) {
            clientName = name.c_str();
            clientUrl = url.c_str();
        } else {
            clientName = source.c_str();
        }
    }
}
