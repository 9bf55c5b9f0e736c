// The shown list of posts: fetching a mode's list against the python3 fake
// of the service (freshness, the force bit, the question, the search
// query), the view of a mode, the filter test, and the conversations.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "adv/state/PelorinResManager.h"
#include "platform/controls/Dialog.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/windows/Window.h"
#include "widgets/FCDialog.h"
#include "platform/text/CodePage.h"
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/PostLists.h"
#include "web/UxSocialClient.h"
#include "web/tests/SocialServiceFixture.h"

namespace {

using Post = UxSocialClient::PostItem;
using PostMap = UxSocialClient::PostMap;

// Joined into a filter so that getPost goes straight to its work; the tests that leave it out are
// the ones about the question.
constexpr pf::ULONG kNoQuestion = PostLists::kFilterNoQuestion;

// A status of the service's replies.
std::string listsStatus(std::int64_t id, const std::string& text, std::int64_t inReplyTo = 0) {
    // The text is pasted in unescaped, so it must hold no quote or backslash. A reply id of 0
    // becomes a JSON null, and 20 becomes the string "20", which is how a status tells a reply
    // from a post of its own.
    return R"({"id_str": ")" + std::to_string(id) + R"(", "created_at": "Wed Aug 27 13:08:45 +0000 2008", "text": ")" +
           text + R"(", "user": {"id_str": "1", "screen_name": "someone"}, "source": "web",)" +
           R"( "in_reply_to_status_id_str": )" + (inReplyTo > 0 ? "\"" + std::to_string(inReplyTo) + "\"" : "null") +
           R"(, "in_reply_to_screen_name": null})";
}

// An empty vector gives a valid reply with no posts, which SetUp uses as the default answer. The
// comma goes before each status but the first, so one status gets none.
std::string listsSearchReply(const std::vector<std::string>& statuses) {
    std::string reply = R"({"statuses": [)";
    for (std::size_t n = 0; n < statuses.size(); ++n) reply += (n > 0 ? "," : "") + statuses[n];
    return reply + R"(], "search_metadata": {"max_id_str": "0", "since_id_str": "0", "query": "q"}})";
}

// The tag flags stay at their default of -1, the mark of a post not yet classified; a test that
// wants certain flags sets them on the result.
Post listsPost(std::int64_t id, const char* text = "x", std::int64_t inReplyTo = 0) {
    Post post;
    post.id = id;
    post.text = text;
    post.screenName = "someone";
    post.inReplyToStatusId = inReplyTo;
    return post;
}

// A system object with web/'s services whose social client talks to the
// fake service, logged in as the fake's account through the login dialog.
class PostListsTest : public web::test::SocialServiceFixture {
protected:
    // The base comes first because the server and the state exist only after it. The title id "vt"
    // is what the tags in the posts below are compared with, and the hashtag gives search mode
    // something to send.
    void SetUp() override {
        SocialServiceFixture::SetUp();
        server_.setReply(listsSearchReply({}));
        state().titleId = "vt";
        state().hashtag = "#vt";
    }

    // Runs inside the scenario and hands back getPost's own result: the number of fetched posts
    // that were new to the stored list, so 0 can mean no request as well as a reply with known
    // posts. The tests count the request lines to tell these apart.
    int getPost(int mode, pf::ULONG filter) {
        int result = 0;
        onScenario([&] { result = pelorin_->getPost(mode, filter); });
        return result;
    }
    // The ids alone, as a set, so that a test compares which posts are shown without regard to
    // their contents.
    std::set<std::int64_t> shown() {
        std::set<std::int64_t> ids;
        for (const auto& entry : state().viewPosts) ids.insert(entry.first);
        return ids;
    }
};

TEST_F(PostListsTest, TwoRequestsWithinTheLimitFetchOnceAndTheForceBitFetchesAgain) {
    // The player logged in before; a new user's first fetch is forced.
    onScenario([&] {
        // The client carries the name of the scenario's current signature, so this is a login that
        // sets the force bit.
        auto client = SystemServices::makeSocialClient(pelorin_->scenarioPtr()->getSignature().name().getText());
        ASSERT_TRUE(pelorin_->createSocialClient(client.get(), true));
    });
    EXPECT_TRUE(pelorin_->isGetForceTL());
    // With the bit cleared, the first request below can come only from the age of the stored list.
    pelorin_->setGetForceTL(false);
    server_.setReply(listsSearchReply({listsStatus(11, "a"), listsStatus(12, "b")}));
    const pf::ULONG filter = kNoQuestion | PostLists::kFilterAllKinds | PostLists::kFilterOtherTitles |
                             PostLists::kFilterNoKana;
    EXPECT_EQ(getPost(PelorinSocialState::kModeSearch, filter), 2);
    EXPECT_EQ(requestLines("/1.1/search/tweets.json").size(), 1u);
    EXPECT_EQ(shown(), (std::set<std::int64_t>{11, 12}));

    // Same call at once: no new posts and no request, yet the view keeps both posts from the
    // stored list.
    EXPECT_EQ(getPost(PelorinSocialState::kModeSearch, filter), 0);
    EXPECT_EQ(requestLines("/1.1/search/tweets.json").size(), 1u) << "fresh within the limit";
    EXPECT_EQ(shown().size(), 2u);

    pelorin_->setGetForceTL(true);
    // A different reply shows that the forced request was really made: 13 is new, so the result is
    // 1.
    server_.setReply(listsSearchReply({listsStatus(13, "c")}));
    EXPECT_EQ(getPost(PelorinSocialState::kModeSearch, filter), 1);
    EXPECT_EQ(requestLines("/1.1/search/tweets.json").size(), 2u);
    EXPECT_FALSE(pelorin_->isGetForceTL()) << "the force bit is used once";

    // The limit passed.
    state().searchFetchTime.addSeconds(-31);
    // The fetch time now lies 31 seconds further back, so a request goes out without the force
    // bit. The server still answers with post 13, which is already stored: the result is 0 while
    // the request count rises to 3, and the view holds the posts of all the replies.
    EXPECT_EQ(getPost(PelorinSocialState::kModeSearch, filter), 0);
    EXPECT_EQ(requestLines("/1.1/search/tweets.json").size(), 3u);
    EXPECT_EQ(shown(), (std::set<std::int64_t>{11, 12, 13}));
}

TEST_F(PostListsTest, ASearchWordAloneSendsItAndNeitherSendsNoSearch) {
    state().hashtag = "";
    state().searchWord = "ab c";
    getPost(PelorinSocialState::kModeSearch, kNoQuestion);
    std::vector<std::string> sent = requestLines("/1.1/search/tweets.json");
    ASSERT_EQ(sent.size(), 1u);
    // The space is sent as %20, and the closing & shows that the query ends after the word, with
    // nothing joined to it.
    EXPECT_NE(sent[0].find("q=ab%20c&"), std::string::npos) << sent[0];

    state().searchWord = "";
    state().hashtag = "#a #b";
    // Needed because the search just before is still fresh; without the bit this call would send
    // nothing.
    pelorin_->setGetForceTL(true);
    getPost(PelorinSocialState::kModeSearch, kNoQuestion);
    sent = requestLines("/1.1/search/tweets.json");
    ASSERT_EQ(sent.size(), 2u);
    // Two hashtags are joined with OR, so "#a #b" goes out as "#a OR #b", with %23 for each #.
    EXPECT_NE(sent[1].find("q=%23a%20OR%20%23b&"), std::string::npos) << sent[1];

    state().hashtag = "";
    pelorin_->setGetForceTL(true);
    // Even with the force bit set, an empty word and an empty hashtag send nothing: the count
    // stays at the 2 requests made before.
    EXPECT_EQ(getPost(PelorinSocialState::kModeSearch, kNoQuestion), 0);
    EXPECT_EQ(requestLines("/1.1/search/tweets.json").size(), 2u);
}

TEST_F(PostListsTest, ADeclinedQuestionShowsTheListOfTheCurrentMode) {
    for (std::int64_t id : {1, 2, 3}) state().userPosts.emplace(id, listsPost(id));
    // A post in the other list, so that showing the wrong mode's list would be noticed.
    state().searchPosts.emplace(50, listsPost(50));
    pelorin_->setPostMode(PelorinSocialState::kModeHome, 9);
    // Without a don't-show-again state the question answers no.
    EXPECT_EQ(getPost(-1, 0), 0);
    // Mode -1 with a declined question falls back to the mode set above: the home posts appear, 50
    // does not, and the server is not asked.
    EXPECT_EQ(shown(), (std::set<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(server_.requestCount(), 0);
}

TEST_F(PostListsTest, SixtyStoredShowTheFortyEightNewest) {
    for (std::int64_t id = 1; id <= 60; ++id) state().userPosts.emplace(id, listsPost(id));
    onScenario([&] {
        PostLists::setViewPost(*pelorin_, PelorinSocialState::kModeHome, 0, state().viewPosts, state().userPosts);
    });
    // Filter 0 drops none of these posts, so the limit alone decides. The highest ids stay: 60 -
    // 48 + 1 = 13 is the lowest one shown.
    ASSERT_EQ(state().viewPosts.size(), 48u);
    EXPECT_EQ(state().viewPosts.begin()->first, 13);
    EXPECT_EQ(state().viewPosts.rbegin()->first, 60);
}

TEST_F(PostListsTest, AChainFetchesTheMissingPostAndLinksEachParentToItsChild) {
    // postAppendItem is given no source list, so the current mode has to point at the user's posts
    // before the call.
    pelorin_->setPostMode(PelorinSocialState::kModeHome, 9);
    state().userPosts.emplace(30, listsPost(30, "c", 20));
    state().userPosts.emplace(20, listsPost(20, "b", 10));
    // Post 30 answers 20 and 20 answers 10, which is not stored. The reply for 10 has a null
    // parent, so the chain ends there after a single request.
    server_.setReply(listsStatus(10, "a"));
    PelorinSocialState::ViewMap view;
    onScenario([&] { PostLists::postAppendItem(*pelorin_, view, 30, 0); });
    std::set<std::int64_t> ids;
    for (const auto& entry : view) ids.insert(entry.first);
    EXPECT_EQ(ids, (std::set<std::int64_t>{10, 20, 30}));
    EXPECT_EQ(requestLines("/1.1/statuses/show/").size(), 1u);
    // The fetched post is kept in the user's list too, not just in the view, and gets its link to
    // 20 like a stored one.
    ASSERT_EQ(state().userPosts.count(10), 1u);
    EXPECT_EQ(state().userPosts.at(10).replies, (std::set<pf::INT64>{20}));
    EXPECT_EQ(state().userPosts.at(20).replies, (std::set<pf::INT64>{30}));
    EXPECT_TRUE(state().userPosts.at(30).replies.empty());
}

TEST_F(PostListsTest, AReplyTreeIsCollectedInOnePass) {
    // Pairs of id and parent. The tree under 5 is 7, then 9 and 12, then 11 under 9; 6 and 8 form
    // a second tree that must stay out. Each parent has a lower id than its replies, so a walk in
    // id order meets the parent first.
    PostMap source;
    for (const auto& [id, parent] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {5, 0}, {6, 0}, {7, 5}, {8, 6}, {9, 7}, {11, 9}, {12, 7}}) {
        source.emplace(id, listsPost(id, "x", parent));
    }
    PelorinSocialState::ViewMap view;
    Post* root = nullptr;
    onScenario([&] { root = PostLists::postGetReplyItem(*pelorin_, view, 5, source); });
    // The result points into the source map itself, not at a copy, so it is valid only as long as
    // that entry is.
    ASSERT_EQ(root, &source.at(5));
    std::set<std::int64_t> ids;
    for (const auto& entry : view) ids.insert(entry.first);
    EXPECT_EQ(ids, (std::set<std::int64_t>{5, 7, 9, 11, 12}));
    EXPECT_EQ(source.at(5).replies, (std::set<pf::INT64>{7}));
    EXPECT_EQ(source.at(7).replies, (std::set<pf::INT64>{9, 12}));
    EXPECT_EQ(source.at(9).replies, (std::set<pf::INT64>{11}));
    // Post 8 answers 6, but links are written only inside the requested tree, so 6 stays without
    // replies.
    EXPECT_TRUE(source.at(6).replies.empty());
    // A root that is not in the source gives null.
    onScenario([&] { EXPECT_EQ(PostLists::postGetReplyItem(*pelorin_, view, 99, source), nullptr); });
}

TEST_F(PostListsTest, TheFilterWordsDecideWhichPostsMatch) {
    // One row of the table: the post's flags, tag title and parent, the filter word, and the
    // expected answer. The title "vt" is the running title's id from SetUp and "zz" stands for
    // another title.
    struct Case {
        const char* what;
        int tagFlags;
        const char* tagTitle;
        std::int64_t inReplyTo;
        pf::ULONG filter;
        bool match;
    };
    constexpr int kQuestion = 0x200;
    // Rows come mostly in pairs that differ in one thing, so each pair pins one bit. For example,
    // 0x8F is refused under 0x28 while 0xF passes, and adding 0x80000 lets 0x8F through; likewise
    // filter 0x101 hides flag 0x100 but not 0x200.
    const Case cases[] = {
        {"a question in question mode", kQuestion, "vt", 0, 0x40, true},
        {"its answer", kQuestion, "vt", 5, 0x40, false},
        {"its answer with the answers bit", kQuestion, "vt", 5, 0x40 | 0x20000, true},
        {"no question in question mode", 0x100, "vt", 0, 0x40, false},
        {"plain without kana, bit 3 alone", 0x8F, "", 0, 0x20 | 0x8, false},
        {"plain without kana with bit 19", 0x8F, "", 0, 0x20 | 0x8 | 0x80000, true},
        {"plain with kana", 0xF, "", 0, 0x20 | 0x8, true},
        {"plain without bit 5", 0xF, "", 0, 0x8, false},
        {"another title's tag without bit 5", 1, "zz", 0, 0x2, false},
        {"another title's tag with bit 5", 1, "zz", 0, 0x22, true},
        {"a hidden content flag", 0x100, "vt", 0, 0x1 | 0x100, false},
        {"another content flag", 0x200, "vt", 0, 0x1 | 0x100, true},
        {"content flags required", 0x0, "vt", 0, 0x1 | 0x10000, false},
        {"content flags required and there", 0x400, "vt", 0, 0x1 | 0x10000, true},
        {"a kind not shown", 0x2, "vt", 0, 0x1, false},
        {"every kind", 0x2, "vt", 0, 0x10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text carries no tag, so the match has to rest on the flags and title set here.
        Post post = listsPost(1, "x", c.inReplyTo);
        post.tagFlags = c.tagFlags;
        post.tagTitle = c.tagTitle;
        onScenario([&] { EXPECT_EQ(PostLists::postIsMatch(*pelorin_, post, c.filter, FCString()), c.match); });
    }
    // A post that a legacy tag leaves unclassified always matches.
    Post legacy = listsPost(2, "x $s,1,2,3");
    onScenario([&] { EXPECT_TRUE(PostLists::postIsMatch(*pelorin_, legacy, 0, FCString())); });
    // The match leaves the flags at -1, so the post remains unclassified afterwards.
    EXPECT_EQ(legacy.tagFlags, -1);
    // Another scenario's post under bit 7.
    Post scene = listsPost(3, "x");
    scene.tagFlags = 1;
    scene.tagTitle = "vt";
    scene.tagInfo = "other";
    // Filter 0x82 is bit 7 plus 0x2, the bit that admits flag 1 in the table above. The title fits
    // as well, so what refuses the post is its scenario "other" against "main".
    onScenario([&] { EXPECT_FALSE(PostLists::postIsMatch(*pelorin_, scene, 0x82, FCString("main"))); });
}

TEST_F(PostListsTest, TheQuestionFilterTakesTheAnswersWhenTheOptionSaysSo) {
    Post answer = listsPost(9, "x", 4);
    answer.tagFlags = 0x200;
    answer.tagTitle = "vt";
    onScenario([&] {
        // 0x140 is the question bit 0x40 with 0x100, which hides content flag 0x100. The answer
        // has flag 0x200, so it is refused for being a reply and not for its content.
        EXPECT_EQ(pelorin_->postGetFilter(6, 0), 0x140u);
        EXPECT_FALSE(PostLists::postIsMatch(*pelorin_, answer, pelorin_->postGetFilter(6, 0), FCString()));
        pelorin_->setViewAnswerOnQ(true);
        // The option adds 0x20000, the answers bit, and the same post now matches.
        EXPECT_EQ(pelorin_->postGetFilter(6, 0), 0x20140u);
        EXPECT_TRUE(PostLists::postIsMatch(*pelorin_, answer, pelorin_->postGetFilter(6, 0), FCString()));
        // Index 2 adds its own bits to the 0x8 passed in: 0x40000, 0x100, 0x20 and 0x10. Index 19
        // adds none and returns the argument as it came.
        EXPECT_EQ(pelorin_->postGetFilter(2, 0x8), 0x40138u);
        EXPECT_EQ(pelorin_->postGetFilter(19, 0x8), 0x8u);
    });
}

TEST_F(PostListsTest, ReachedContentOnlyHidesAnUnreadScene) {
    PelorinResManager& marks = pelorin_->resourceManager();
    // Message 5, named in the post's tag below, must exist in the marks, or marking it as read
    // would prove nothing.
    ASSERT_GT(marks.messageCount(), 6u);
    PostMap source;
    source.emplace(1, listsPost(1, "x $vt,0,s,1,5,0"));
    PelorinSocialState::ViewMap view;
    const pf::ULONG filter = PostLists::kFilterAllKinds | PostLists::kFilterReached;
    onScenario([&] { PostLists::setViewPost(*pelorin_, PelorinSocialState::kModeSearch, filter, view, source); });
    EXPECT_TRUE(view.empty());
    // Reading message 5 is the only change between the two calls, so it alone brings the post into
    // the view.
    marks.experienceMessage(5);
    onScenario([&] { PostLists::setViewPost(*pelorin_, PelorinSocialState::kModeSearch, filter, view, source); });
    EXPECT_EQ(view.size(), 1u);
}

TEST_F(PostListsTest, ATimelineModeFetchesIntoTheUsersList) {
    // A timeline reply is a bare array, unlike the search reply with its "statuses" object.
    server_.setReply("[" + listsStatus(21, "a") + "," + listsStatus(22, "b") + "]");
    // A zero time makes the user's list old enough to be fetched without the force bit.
    state().userFetchTime.set(0u, 0u);
    EXPECT_EQ(getPost(PelorinSocialState::kModeHome, kNoQuestion), 2);
    EXPECT_EQ(requestLines("/1.1/statuses/home_timeline.json").size(), 1u);
    EXPECT_EQ(state().userPosts.size(), 2u);
    EXPECT_EQ(shown(), (std::set<std::int64_t>{21, 22}));
    EXPECT_FALSE(PelorinSystem::socialIsPassedTime(30, state().userFetchTime)) << "fetched now";
}

TEST_F(PostListsTest, TheFirstFetchAsksAndADeclinedOneShowsTheStoredSearch) {
    bool ready = false;
    onScenario([&] { ready = pelorin_->socialPrepareFirst(); });
    // Declining still counts as ready: the mode is switched to search although nothing was
    // requested.
    EXPECT_TRUE(ready);
    EXPECT_TRUE(pelorin_->checkPostMode(PelorinSocialState::kModeSearch, 2));
    EXPECT_EQ(server_.requestCount(), 0) << "declined";

    // A list fetched a minute ago is shown as stored (all tagged posts
    // about what the player has read).
    state().searchPosts.emplace(7, listsPost(7, "x $vt,0,s,1,2,0"));
    // The tag of post 7 names message 2, so the post is shown only once that message is read.
    pelorin_->resourceManager().experienceMessage(2);
    state().searchFetchTime = UxTimeCore();
    state().searchFetchTime.addSeconds(-60);
    onScenario([&] { ready = pelorin_->socialPrepareFirst(); });
    EXPECT_TRUE(ready);
    EXPECT_EQ(shown(), (std::set<std::int64_t>{7}));
}

}  // namespace

namespace {

using platform::testing::DialogScript;

// The filter dialog on each bundle's template 204.
class PostFilterDialogTest : public PostListsTest {
protected:
    // The bundle has to be loaded and made the dialogs' module before the base sets up the system,
    // whose login already runs through a dialog.
    void SetUp() override {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        previousModule_ = FCDialog::setResourceModule(module_);
        PostListsTest::SetUp();
    }
    // The reverse order of SetUp: the system goes first, then the former module returns, and only
    // then are the resources removed, so the dialogs' module does not name removed resources.
    void TearDown() override {
        PostListsTest::TearDown();
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
    }
    // True when the dialog was closed with OK, false when it was cancelled or the index has no
    // dialog.
    bool run(int index) {
        bool changed = false;
        onScenario([&] { changed = pelorin_->postSetFilter(index); });
        return changed;
    }
    static bool enabled(pf::HWND dialog, int item) { return pf::IsWindowEnabled(pf::GetDlgItem(dialog, item)) != 0; }
    static bool checked(pf::HWND dialog, int item) { return pf::IsDlgButtonChecked(dialog, item) != 0; }

    // A made-up number that serves only as the key of the loaded resources; the bundle test below
    // uses a different one.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7204});
    pf::HMODULE previousModule_ = nullptr;
};

TEST_F(PostFilterDialogTest, AFreeFilterTakesItsChecksAndTheQuestionModeKeepsOnlyItsBits) {
    // Bits 18 and 8, which must show up as checks on items 1134 and 1116 when the dialog opens.
    state().filters[7] = 0x40100;
    // Each flag starts as the opposite of what is expected, so a script step that did not run
    // makes the test fail.
    bool opened18 = false, opened8 = false, kindsWhileQuestion = true, kindsAfter = false, allKinds = false;
    // The script is queued before run() because the dialog is opened and closed within that call.
    DialogScript::instance()
        .expect(PelorinSystem::kPostFilterTemplate)
        .call([&](pf::HWND dialog) {
            opened18 = checked(dialog, 1134);
            opened8 = checked(dialog, 1116);
            allKinds = enabled(dialog, 1118);
        })
        .check(1022)
        .check(1133)
        .check(1122)
        .check(1115)
        .call([&](pf::HWND dialog) { kindsWhileQuestion = enabled(dialog, 1122) || enabled(dialog, 1116); })
        .check(1115, false)
        .call([&](pf::HWND dialog) { kindsAfter = enabled(dialog, 1122) && enabled(dialog, 1116); })
        .press(pf::IDOK);
    EXPECT_TRUE(run(7));
    EXPECT_TRUE(opened18);
    EXPECT_TRUE(opened8);
    EXPECT_TRUE(allKinds);
    EXPECT_FALSE(kindsWhileQuestion);
    EXPECT_TRUE(kindsAfter);
    // The old 0x40100 plus 0x80, 0x20 and 0x1 from the three checks that stayed. Checking and
    // unchecking 1115 leaves no trace: 0x40 is absent.
    EXPECT_EQ(state().filters[7], 0x401A1u);

    DialogScript::instance().expect(PelorinSystem::kPostFilterTemplate).check(1115).press(pf::IDOK);
    EXPECT_TRUE(run(7));
    // Starting from 0x401A1, the question check adds 0x40 and drops 0x100, 0x20 and 0x1, while
    // 0x40000 and 0x80 survive.
    EXPECT_EQ(state().filters[7], 0x400C0u) << "scenario, reached and question bits only";

    // The question index: its check fixed; the scenes index: its kind.
    bool questionFixed = false;
    DialogScript::instance()
        .expect(PelorinSystem::kPostFilterTemplate)
        .call([&](pf::HWND dialog) { questionFixed = checked(dialog, 1115) && !enabled(dialog, 1115); })
        .press(pf::IDOK);
    run(6);
    EXPECT_TRUE(questionFixed);
    EXPECT_EQ(state().filters[6], 0x40u);
    DialogScript::instance().expect(PelorinSystem::kPostFilterTemplate).press(pf::IDOK);
    run(3);
    // Pressing OK without touching a check stores the index's fixed kind 0x1 together with bits 18
    // and 8.
    EXPECT_EQ(state().filters[3], 0x40101u);

    DialogScript::instance().expect(PelorinSystem::kPostFilterTemplate).check(1022).press(pf::IDCANCEL);
    EXPECT_FALSE(run(3));
    // Item 1022 was checked before the cancel, yet the stored word is unchanged.
    EXPECT_EQ(state().filters[3], 0x40101u);
    // No script is queued here, because index 19 must return without opening a dialog.
    EXPECT_FALSE(run(19));
}

// The dialog code finds its controls by id, so a translation that lacks one would break the filter
// dialog in that language alone.
TEST(PostFilterBundles, EveryLanguageHoldsTheFilterDialog) {
    for (const char* name : {"lang_jp", "lang_en", "lang_cns"}) {
        SCOPED_TRACE(name);
        auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7207});
        ASSERT_TRUE(pf::loadResourceBundle(module, std::string(BUNDLE_DIR) + "/" + name + ".json"));
        pf::DialogTemplate dialog;
        const char* name = pf::MAKEINTRESOURCEA(PelorinSystem::kPostFilterTemplate);
        ASSERT_TRUE(pf::findDialogTemplate(module, name, 0, dialog));
        std::set<int> ids;
        for (const auto& item : dialog.items) ids.insert(item.id);
        // Ids 1 and 2 are the standard OK and Cancel buttons. The ids are gathered in a set, so
        // this checks that each is present, not that it occurs once.
        for (const int id : {1021, 1022, 1133, 1134, 1115, 1118, 1122, 1123, 1124, 1113, 1114, 1116, 1117, 1119, 1130,
                             1120, 1121, 1108, 1, 2}) {
            EXPECT_EQ(ids.count(id), 1u) << id;
        }
        // The next language is loaded under the same handle, so this one's resources have to go
        // first.
        pf::removeResources(module);
    }
}

}  // namespace
