// Two stored posts and python3's text of their list, written from the
// layout of the stored file: the tests of the records and of the stored
// lists compare with it.
#pragma once

#include <string>

#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "web/UxSocialClient.h"
#include "web/tests/WebTestServer.h"

namespace web::test {

// A time by its count of 100-nanosecond steps.
inline UxTimeCore postRecordTime(pf::UINT64 count) {
    UxTimeCore time;
    time.set(static_cast<pf::DWORD>(count), static_cast<pf::DWORD>(count >> 32));
    return time;
}

// Two posts: the first with every list empty and the tag flags -1, the
// second with two media, two replies and tabs in its text.
inline UxSocialClient::PostMap postRecordPosts() {
    UxSocialClient::PostMap posts;
    UxSocialClient::PostItem first;
    first.id = 9007199254740993LL;
    first.screenName = "player_1";
    first.profileImageUrl = "http://img.example/p.png";
    first.createdAt = postRecordTime(130000000000000000ULL);
    first.source = "Vantrel";
    first.text = "plain";
    posts.emplace(first.id, first);

    UxSocialClient::PostItem second;
    second.id = 12;
    second.screenName = "other";
    second.createdAt = postRecordTime(130000000012345678ULL);
    second.inReplyToStatusId = 9007199254740993LL;
    second.inReplyToUserId = -5;
    second.inReplyToScreenName = "player_1";
    second.tagFlags = 0x40130;
    second.tagTitle = "pelorin";
    second.tagInfo = "1,2,3";
    second.media.emplace(777, "http://img.example/a.jpg");
    second.media.emplace(-3, "http://img.example/b.jpg");
    second.replies = {40, 30};
    second.text = "a\tb\t\tc";
    posts.emplace(second.id, second);
    return posts;
}

// python3's text of the same list, from the layout: count, FF, time, FF,
// then FF and a record for each post in ascending id order.
inline std::string postRecordGolden() {
    return webCommandOutput(R"(python3 -c '
import sys
def rec(f): return "\t".join(str(x) for x in f)
second = [-1, 1, 12, "other", "", 130000000012345678, 9007199254740993, -5, "player_1", "", 0x40130,
          "pelorin", "1,2,3", "2;-3,http://img.example/b.jpg;777,http://img.example/a.jpg", "2;30;40", "a\tb\t\tc"]
first = [-1, 1, 9007199254740993, "player_1", "http://img.example/p.png", 130000000000000000, 0, 0, "",
         "Vantrel", (-1) & 0xFFFFFFFF, "", "", "0", "0", "plain"]
sys.stdout.write("2\f1234567\f" + "".join("\f" + rec(r) for r in (second, first)))
')");
}

}  // namespace web::test
