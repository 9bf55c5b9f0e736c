// PostLists: the list of posts that the social posting screen shows (the
// view), built from the stored search or user list by the mode and the
// filter word, and the conversations collected around a post.
//
// The filter word's bits (the screen's filter buttons each keep one word):
//   0-3   kinds shown: scenes, CGs, music, plain posts; 4 every kind
//   5     also posts that carry no tag of this game
//   6     questions only (17: with their answers)
//   7     only the current scenario
//   8-13  posts with that content flag hidden
//   16    only posts with a content flag
//   18    only posts about what the player has read or seen
//   19    also plain posts without kana
//   31    fetch without asking first
#pragma once

#include <cstdint>
#include <map>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "web/PelorinSocialState.h"
#include "web/UxSocialClient.h"

class PelorinSystem;

class PostLists {
public:
    using PostItem = UxSocialClient::PostItem;
    using PostMap = UxSocialClient::PostMap;
    using ViewMap = PelorinSocialState::ViewMap;

    static constexpr pf::ULONG kFilterScene = 0x1;
    static constexpr pf::ULONG kFilterCg = 0x2;
    static constexpr pf::ULONG kFilterMusic = 0x4;
    static constexpr pf::ULONG kFilterPlain = 0x8;
    static constexpr pf::ULONG kFilterAllKinds = 0x10;
    static constexpr pf::ULONG kFilterOtherTitles = 0x20;
    static constexpr pf::ULONG kFilterQuestions = 0x40;
    static constexpr pf::ULONG kFilterScenario = 0x80;
    static constexpr pf::ULONG kFilterHideContent = 0xFF00;
    static constexpr pf::ULONG kFilterContentOnly = 0x10000;
    static constexpr pf::ULONG kFilterAnswers = 0x20000;
    static constexpr pf::ULONG kFilterReached = 0x40000;
    static constexpr pf::ULONG kFilterNoKana = 0x80000;
    static constexpr pf::ULONG kFilterNoQuestion = 0x80000000;

    // The view emptied, then filled with the newest posts of the source
    // that pass the type (a mode): 0, 1 and 7 all, 2 the user's own, 3 the
    // answers to the user, 8 those that match the filter; at most the view
    // count.
    static void setViewPost(PelorinSystem& system, int type, pf::ULONG filter, ViewMap& view, PostMap& source);
    // The post passes the filter (scenario: the current one for bit 7). An
    // unclassified post is classified first; one without a tag of this
    // form always passes.
    static bool postIsMatch(PelorinSystem& system, PostItem& post, pf::ULONG filter, const FCString& scenario);
    // The chain above a post into the view: each post looked up in the
    // current mode's list (fetched when missing), each parent told of its
    // child, until a post already shown or a post that answers none.
    static void postAppendItem(PelorinSystem& system, ViewMap& view, pf::INT64 id, pf::INT64 child);
    // The tree below a post into the view, each parent told of its
    // answers: the post, or null when the source lacks it.
    static PostItem* postGetReplyItem(PelorinSystem& system, ViewMap& view, pf::INT64 id, PostMap& source);

    // The scenario the posts are about: string register 2 without "kbq\"
    // and ".kbq".
    static void currentScenario(PelorinSystem& system, FCString& out);
    // The post answers or quotes another.
    static bool isAnswer(const PostItem& post);
};
