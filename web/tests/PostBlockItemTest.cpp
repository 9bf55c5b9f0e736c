// The block item of a stored post: links, hashtags, the scene tag in its
// forms, the kinds of untagged posts, and what building it writes back
// into the post.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "web/PostBlockItem.h"
#include "web/UxSocialClient.h"

namespace {

using Item = PelorinSystem::PostBlockItem;
using Post = UxSocialClient::PostItem;

std::string itemText(const FCString& text) { return std::string(text.getText(), text.getLength()); }

// A post of the text (UTF-8 here, held in the active code page).
Post itemPost(const char* utf8, std::int64_t id = 77) {
    Post post;
    post.id = id;
    post.text.fromUTF8(utf8);
    post.screenName = "someone";
    return post;
}

class PostBlockItemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pf::setActiveCodePage(932)); }
    const FCString title_{"vt"};
};

TEST_F(PostBlockItemTest, ACgTagOfThisTitleGivesItsFieldsAndACleanText) {
    Post post = itemPost("word http://a.example/x #tag $vt,1,scene01,2,3,0");
    post.source = "<a href=\"http://client.example/\" rel=\"nofollow\">Vantrel</a>";
    post.createdAt.set(2013, 4, 5, 6, 7, 8, 0);
    const Item item(post, title_);
    EXPECT_EQ(itemText(item.links[0]), "http://a.example/x");
    EXPECT_EQ(itemText(item.hashtags[0]), "#tag");
    EXPECT_EQ(item.getKind(), Item::kKindCg);
    EXPECT_EQ(item.position, 2);
    EXPECT_EQ(item.messageId, 3);
    EXPECT_EQ(item.contentId, 0);
    EXPECT_EQ(itemText(item.text), "word [L0]  ");
    EXPECT_EQ(itemText(item.scenarioName), "scene01");
    EXPECT_EQ(item.flags, 1u);
    EXPECT_EQ(itemText(item.timeText), "2013-4-5 06:07:08");
    EXPECT_EQ(itemText(item.clientName), "Vantrel");
    EXPECT_EQ(itemText(item.clientUrl), "http://client.example/");
    // The post is classified.
    EXPECT_EQ(post.tagFlags, 1);
    EXPECT_EQ(itemText(post.tagTitle), "vt");
    EXPECT_EQ(itemText(post.tagInfo), "scene01");
}

TEST_F(PostBlockItemTest, TagsAndTextsOfEveryForm) {
    struct Case {
        const char* text;
        std::int64_t inReplyTo;
        bool replies;
        int kind;
        int tagFlags;      // the post's after building
        std::uint32_t flags;
        int legacy, position, message, content;
        std::int64_t referenced;
        const char* cleaned;
    };
    const Case cases[] = {
        // Another title's tag, with and without kana in the text.
        {"ok $other,1,s,2,3,0", 0, false, 15, 0x8F, 0, 0, 0, -1, -1, 0, "ok $other,1,s,2,3,0"},
        {"\xE3\x81\x82 $other,1,s,2,3,0", 0, false, 15, 0xF, 0, 0, 0, -1, -1, 0, "\x82\xA0 $other,1,s,2,3,0"},
        // Two "$": the last one is the tag.
        {"a $vt,0,x,1,2,3 b $vt,2,y,4,5,6", 0, false, 2, 2, 2, 0, 4, 5, 6, 0, "a $vt,0,x,1,2,3 b "},
        // The older four fields leave the post unclassified.
        {"old $s,7,2,3", 0, false, 0, -1, 0, 7, 2, 3, -1, 0, "old "},
        // A quote: the quoted id in hexadecimal becomes the reference.
        {"q $vt,11,s,4,9,1a", 0, false, 1, 0x11, 0x11, 0, 4, 0, 9, 26, "q "},
        // An answer to a post gets the reference bit.
        {"r $vt,0,s,4,8,0", 500, false, 0, 0x10, 0x10, 0, 4, 8, 8, 500, "r "},
        // No tag: a plain post; its known replies show in the flags.
        {"https://b.example/y line\r\nnext", 0, true, 15, 0x8F, Item::kFlagHasReplies, 0, 0, -1, -1, 0,
         "https://b.example/y linenext"},
        // Five fields are no tag; the sixth field does not take the rest.
        {"f $vt,1,s,2,3", 0, false, 15, 0x8F, 0, 0, 0, -1, -1, 0, "f $vt,1,s,2,3"},
        {"g $vt,2,s,1,2,3,4,5", 0, false, 2, 2, 2, 0, 1, 2, 3, 0, "g ,4,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Post post = itemPost(c.text);
        post.inReplyToStatusId = c.inReplyTo;
        if (c.replies) post.replies.insert(900);
        const Item item(post, title_);
        EXPECT_EQ(item.getKind(), c.kind);
        EXPECT_EQ(post.tagFlags, c.tagFlags);
        EXPECT_EQ(item.flags, c.flags);
        EXPECT_EQ(item.legacyValue, c.legacy);
        EXPECT_EQ(item.position, c.position);
        EXPECT_EQ(item.messageId, c.message);
        EXPECT_EQ(item.contentId, c.content);
        EXPECT_EQ(item.referencedId, c.referenced);
        EXPECT_EQ(itemText(item.text), c.cleaned);
    }
}

TEST_F(PostBlockItemTest, LinksAndHashtagsAreCutAtBlanksAndCountedToFour) {
    Post post = itemPost("http://a/1 x http://a/2\xE3\x80\x80http://a/1 #one\t#two #three #four #five");
    const Item item(post, title_);
    EXPECT_EQ(itemText(item.links[0]), "http://a/1");
    EXPECT_EQ(itemText(item.links[1]), "http://a/2");
    EXPECT_TRUE(item.links[2].isEmpty());
    EXPECT_EQ(itemText(item.hashtags[3]), "#four");
    FCString joined;
    item.joinHashtags(joined);
    EXPECT_EQ(itemText(joined), "#one #two #three #four");
    EXPECT_EQ(itemText(item.text), "[L0] x [L1]\x81@[L0] \t   #five");
}

TEST_F(PostBlockItemTest, AQuoteIdOnlyReadsWhatFitsSixtyFourBits) {
    const struct {
        const char* text;
        std::int64_t id;
    } cases[] = {{"1a", 26}, {"00ff", 255}, {"7fffffffffffffff", INT64_MAX}, {"1ffffffffffffffff", 0}, {"zz", 0},
                 {"12 trailing", 0x12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Item::readHexId(FCString(c.text)), c.id);
    }
}

TEST_F(PostBlockItemTest, TheClientComesFromTheSourceAnchor) {
    const struct {
        const char* source;
        const char* name;
        const char* url;
    } cases[] = {
        {"<a href=\"http://c/\">Name</a>", "Name", "http://c/"},
        {"<a href=\"\">Name</a>", "<a href=\"\">Name</a>", ""},
        {"web", "", ""},
        {"<broken", "<broken", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Post post = itemPost("x");
        post.source = c.source;
        const Item item(post, title_);
        EXPECT_EQ(itemText(item.clientName), c.name);
        EXPECT_EQ(itemText(item.clientUrl), c.url);
    }
}

}  // namespace
