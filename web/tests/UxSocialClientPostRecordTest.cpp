// The stored posts: a list's text against python3's, written from the
// layout of the stored file, and the records read back in both forms.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "web/UxSocialClient.h"
#include "web/tests/PostListGolden.h"

namespace {

using PostMap = UxSocialClient::PostMap;
using web::test::postRecordGolden;
using web::test::postRecordPosts;
using web::test::postRecordTime;

std::string postRecordText(const FCString& text) { return std::string(text.getText(), text.getLength()); }

TEST(UxSocialClientPostRecordTest, AListIsWrittenAsPythonWritesTheLayoutAndReadsBack) {
    const PostMap posts = postRecordPosts();
    FCString text;
    UxSocialClient::writePostList(text, posts, postRecordTime(1234567));
    const std::string golden = postRecordGolden();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(postRecordText(text), golden);

    PostMap read;
    UxTimeCore time;
    int stored = 0;
    EXPECT_EQ(UxSocialClient::readPostList(text, read, time, stored), 2);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(time.getValue(), 1234567u);
    ASSERT_EQ(read.size(), 2u);
    for (const auto& [id, post] : posts) {
        SCOPED_TRACE(id);
        const UxSocialClient::PostItem& back = read.at(id);
        EXPECT_EQ(back.id, post.id);
        EXPECT_EQ(postRecordText(back.screenName), postRecordText(post.screenName));
        EXPECT_EQ(postRecordText(back.profileImageUrl), postRecordText(post.profileImageUrl));
        EXPECT_EQ(back.createdAt.getValue(), post.createdAt.getValue());
        EXPECT_EQ(back.inReplyToStatusId, post.inReplyToStatusId);
        EXPECT_EQ(back.inReplyToUserId, post.inReplyToUserId);
        EXPECT_EQ(postRecordText(back.inReplyToScreenName), postRecordText(post.inReplyToScreenName));
        EXPECT_EQ(postRecordText(back.source), postRecordText(post.source));
        EXPECT_EQ(back.tagFlags, post.tagFlags);
        EXPECT_EQ(postRecordText(back.tagTitle), postRecordText(post.tagTitle));
        EXPECT_EQ(postRecordText(back.tagInfo), postRecordText(post.tagInfo));
        EXPECT_EQ(back.replies, post.replies);
        ASSERT_EQ(back.media.size(), post.media.size());
        for (const auto& [mediaId, url] : post.media) EXPECT_EQ(postRecordText(back.media.at(mediaId)), postRecordText(url));
        EXPECT_EQ(postRecordText(back.text), postRecordText(post.text)) << "tabs kept in the text";
    }
    EXPECT_EQ(read.at(9007199254740993LL).tagFlags, -1);
}

TEST(UxSocialClientPostRecordTest, TabsAndFormFeedsInsideAFieldAreWrittenAsBlanks) {
    UxSocialClient::PostItem post;
    post.id = 5;
    post.screenName = "a\tb";
    post.source = "x\fy";
    post.tagInfo = "\t";
    post.media.emplace(1, "http://a\tb");
    post.text = "t\tu\fv";
    PostMap posts;
    posts.emplace(post.id, post);
    FCString text;
    UxSocialClient::writePostList(text, posts, postRecordTime(0));

    PostMap read;
    UxTimeCore time;
    int stored = 0;
    ASSERT_EQ(UxSocialClient::readPostList(text, read, time, stored), 1) << "a form feed never splits a record";
    const UxSocialClient::PostItem& back = read.at(5);
    EXPECT_EQ(postRecordText(back.screenName), "a b");
    EXPECT_EQ(postRecordText(back.source), "x y");
    EXPECT_EQ(postRecordText(back.tagInfo), " ");
    EXPECT_EQ(back.tagFlags, -1) << "no field shifted";
    EXPECT_EQ(postRecordText(back.media.at(1)), "http://a b");
    EXPECT_EQ(postRecordText(back.text), "t\tu v");
}

TEST(UxSocialClientPostRecordTest, OlderRecordsCountsAndShortRecords) {
    UxSocialClient::PostItem post;
    post.media.emplace(1, "left over");
    // The older form: id first, no tag, version or media.
    post.readRecord(FCString("77\tname\thttp://p\t130000000000000000\t5\t6\tto\tsrc\t4294967295\ttitle\tinfo\t"
                             "2;8;9\tthe\ttext"));
    EXPECT_EQ(post.id, 77);
    EXPECT_EQ(postRecordText(post.screenName), "name");
    EXPECT_EQ(post.createdAt.getValue(), 130000000000000000u);
    EXPECT_EQ(post.inReplyToStatusId, 5);
    EXPECT_EQ(post.inReplyToUserId, 6);
    EXPECT_EQ(postRecordText(post.source), "src");
    EXPECT_EQ(post.tagFlags, -1);
    EXPECT_EQ(postRecordText(post.tagInfo), "info");
    EXPECT_EQ(post.replies, (std::set<pf::INT64>{8, 9}));
    EXPECT_TRUE(post.media.empty());
    EXPECT_EQ(postRecordText(post.text), "the\ttext");

    // Missing fields read empty; a media count beyond its entries reads
    // the entries there.
    post.readRecord(FCString("-1\t1\t42\tshort\t\t\t\t\t\t\t\t\t\t5;1,u"));
    EXPECT_EQ(post.id, 42);
    EXPECT_EQ(postRecordText(post.screenName), "short");
    EXPECT_EQ(post.media.size(), 1u);
    EXPECT_TRUE(post.replies.empty());
    EXPECT_EQ(postRecordText(post.text), "");

    // A count of 3 over 2 records reads 2; a count of 0 reads none.
    PostMap posts = postRecordPosts();
    FCString text;
    UxSocialClient::writePostList(text, posts, postRecordTime(9));
    std::string three = postRecordText(text);
    three[0] = '3';
    PostMap read;
    UxTimeCore time;
    int stored = 0;
    EXPECT_EQ(UxSocialClient::readPostList(FCString(three.c_str()), read, time, stored), 2);
    EXPECT_EQ(stored, 3);
    three[0] = '0';
    read.clear();
    EXPECT_EQ(UxSocialClient::readPostList(FCString(three.c_str()), read, time, stored), 0);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(time.getValue(), 9u);
}

// The fuzzer's record: its last media entry takes the rest of the field,
// ";" and all. Written again, the URLs that hold a separator are escaped
// (the record then says version 2), and what is read back equals what was
// read first; a record without such URLs keeps version 1 and its bytes.
TEST(UxSocialClientPostRecordTest, AMediaUrlWithASeparatorSurvivesASaveAndReload) {
    UxSocialClient::PostItem first;
    first.readRecord(FCString("-1\t1\t100\tn\tu\t0\t0\t0\t\ts\t0\t\t\t2;9,http://m/a;5,http://m/x;y\t0\ttext"));
    ASSERT_EQ(first.media.size(), 2u);
    EXPECT_EQ(postRecordText(first.media.at(9)), "http://m/a");
    EXPECT_EQ(postRecordText(first.media.at(5)), "http://m/x;y");
    first.media.emplace(7, "http://m/p%3B,q%zz%");

    FCString written;
    first.writeRecord(written);
    EXPECT_EQ(postRecordText(written).substr(0, 5), "-1\t2\t");
    EXPECT_NE(postRecordText(written).find("3;5,http://m/x%3By;7,http://m/p%253B%2Cq%25zz%25;9,http://m/a\t"),
              std::string::npos);
    UxSocialClient::PostItem second;
    second.readRecord(written);
    ASSERT_EQ(second.media.size(), 3u);
    for (const auto& [mediaId, url] : first.media) EXPECT_EQ(postRecordText(second.media.at(mediaId)), postRecordText(url));
    EXPECT_EQ(postRecordText(second.text), "text");

    // Without a separator in a URL nothing is escaped, "%" included.
    second.media = {{1, "http://m/a%3B"}};
    FCString plain;
    second.writeRecord(plain);
    EXPECT_EQ(postRecordText(plain).substr(0, 5), "-1\t1\t");
    UxSocialClient::PostItem third;
    third.readRecord(plain);
    EXPECT_EQ(postRecordText(third.media.at(1)), "http://m/a%3B");
}

}  // namespace
