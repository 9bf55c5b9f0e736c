// The shown list of posts: the view by mode and filter, the filter test and
// the conversations.
#include "web/PostLists.h"

#include <memory>
#include <set>
#include <string>

#include "adv/state/PelorinResManager.h"
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"
#include "web/PostBlockItem.h"
#include "web/WebSocialClient.h"

namespace {

using Item = PelorinSystem::PostBlockItem;

constexpr int kPostListsScenarioRegister = 2;

// Lengths are compared first, so the byte compare never runs past the shorter text; case counts,
// and two empty texts are equal.
bool postListsSameBytes(const FCString& a, const FCString& b) {
    return a.getLength() == b.getLength() &&
           std::char_traits<char>::compare(a.getText(), b.getText(), static_cast<std::size_t>(a.getLength())) == 0;
}

// The static empty text lets a reference be returned even without a state; postIsMatch takes an
// empty title as no title to compare with.
const FCString& postListsTitle(PelorinSystem& system) {
    static const FCString none;
    const PelorinSocialState* state = PelorinSocialState::of(system);
    return state != nullptr ? state->titleId : none;
}

// The kind of a tag flag word is one the filter shows.
bool postListsKindShown(int kind, pf::ULONG filter) {
    if ((filter & PostLists::kFilterAllKinds) != 0) return true;
    switch (kind) {
        case Item::kKindScene: return (filter & PostLists::kFilterScene) != 0;
        case Item::kKindCg: return (filter & PostLists::kFilterCg) != 0;
        case Item::kKindMusic: return (filter & PostLists::kFilterMusic) != 0;
        case Item::kKindPlain: return (filter & PostLists::kFilterPlain) != 0;
        default: return true;
    }
}

// A post about what the player has reached: a scene's message read, a
// CG seen; other kinds always.
bool postListsReached(PelorinSystem& system, PostLists::PostItem& post) {
    const Item item(post, postListsTitle(system));
    const PelorinResManager& marks = system.resourceManager();
    if (item.getKind() == Item::kKindCg) return item.contentId >= 0 && marks.isExperienceCg(item.contentId);
    if (item.getKind() != Item::kKindScene) return true;
    // A reference keeps its message number in contentId, other scene posts in messageId. The
    // number is checked against the count before the marks are asked, so a negative or too large
    // one counts as not reached.
    const int message = item.isReference() ? item.contentId : item.messageId;
    return message >= 0 && static_cast<pf::DWORD>(message) < marks.messageCount() &&
           marks.isExperienceMessage(message);
}

// Only the search mode looks at the filter word and the scenario; the other modes decide by names
// or let the post through. A mode not listed here gives an empty view.
bool postListsPasses(PelorinSystem& system, int type, pf::ULONG filter, const FCString& scenario,
                     PostLists::PostItem& post) {
    switch (type) {
        case PelorinSocialState::kModePublic:
        case PelorinSocialState::kModeHome:
        case PelorinSocialState::kModeNone: return true;
        case PelorinSocialState::kModeOwn: return postListsSameBytes(post.screenName, system.getSocialUserName());
        case PelorinSocialState::kModeMentions:
            return PostLists::isAnswer(post) &&
                   postListsSameBytes(post.inReplyToScreenName, system.getSocialUserName());
        case PelorinSocialState::kModeSearch:
            if (!PostLists::postIsMatch(system, post, filter, scenario)) return false;
            return (filter & PostLists::kFilterReached) == 0 || postListsReached(system, post);
        default: return false;
    }
}

}  // namespace

bool PostLists::isAnswer(const PostItem& post) {
    return post.inReplyToStatusId > 0 || post.inReplyToStatusId == Item::kReferenceFromTag;
}

void PostLists::currentScenario(PelorinSystem& system, FCString& out) {
    out = system.scenarioPtr()->getStrReg().item(kPostListsScenarioRegister).getText();
    out.replace("kbq\\", "");
    out.replace(".kbq", "");
}

void PostLists::setViewPost(PelorinSystem& system, int type, pf::ULONG filter, ViewMap& view, PostMap& source) {
    view.clear();
    FCString scenario;
    // Without the scenario bit the text stays empty, which does no harm because postIsMatch reads
    // it only under the same bit.
    if ((filter & kFilterScenario) != 0) currentScenario(system, scenario);
    int shown = 0;
    // The walk goes from the highest id down and counts only posts that pass, so rejected posts do
    // not use up the view's places.
    for (auto at = source.rbegin(); at != source.rend() && shown < PelorinSystem::kPostViewCount; ++at) {
        if (!postListsPasses(system, type, filter, scenario, at->second)) continue;
        // The view holds pointers into the source, not copies: a post erased from the source must
        // leave the view as well.
        view.emplace(at->first, &at->second);
        ++shown;
    }
}

bool PostLists::postIsMatch(PelorinSystem& system, PostItem& post, pf::ULONG filter, const FCString& scenario) {
    if (post.tagFlags == -1) {
        // The Item is built for its effect on the post, whose flags are read again below; the
        // local itself is not used.
        const Item classified(post, postListsTitle(system));
        if (post.tagFlags == -1) return true;
    }
    const FCString& title = postListsTitle(system);
    if ((filter & kFilterOtherTitles) == 0 && !title.isEmpty() && !postListsSameBytes(post.tagTitle, title)) {
        return false;
    }
    // A post without scenario text passes this test; only a different scenario is turned away.
    if ((filter & kFilterScenario) != 0 && !post.tagInfo.isEmpty() && !postListsSameBytes(post.tagInfo, scenario)) {
        return false;
    }
    const auto flags = static_cast<std::uint32_t>(post.tagFlags);
    const bool question = (flags & Item::kFlagQuestion) != 0;
    // Question mode returns here, so the kind, content and kana bits have no effect in it. The
    // answers bit does nothing unless the questions bit is set too.
    if ((filter & kFilterQuestions) != 0) {
        if ((filter & kFilterAnswers) != 0) return question;
        return question && !isAnswer(post);
    }
    const int kind = static_cast<int>(flags & Item::kFlagKind);
    if (!postListsKindShown(kind, filter)) return false;
    if ((filter & kFilterContentOnly) != 0 && (flags & Item::kFlagContent) == 0) return false;
    // The content flags and their hide bits share positions, so one AND decides: flags 0x0200 with
    // filter 0x0300 leave 0x0200 and the post is hidden, while flags 0x0400 leave 0 and it stays.
    if ((flags & filter & kFilterHideContent) != 0) return false;
    if (kind == Item::kKindPlain && (filter & kFilterNoKana) == 0 && (flags & Item::kFlagNoKana) != 0) return false;
    return true;
}

void PostLists::postAppendItem(PelorinSystem& system, ViewMap& view, pf::INT64 id, pf::INT64 child) {
    PelorinSocialState* state = PelorinSocialState::of(system);
    if (state == nullptr) return;
    PostMap& list = state->timelineDB();
    std::unique_ptr<SystemServices::SocialClient> client;
    bool loggedIn = false;
    // Walks upwards: with id 20 and child 30, where 20 answers 10 and 10 answers none, 20 gets
    // reply 30, 10 gets reply 20, and both join the view. The view test also ends a chain that
    // loops back on itself.
    while (id > 0 && view.count(id) == 0) {
        auto found = list.find(id);
        if (found == list.end()) {
            // The client is made at the first missing post and kept for the rest of the chain, so
            // a chain fully in the list needs no login.
            if (client == nullptr) {
                client = SystemServices::makeSocialClient(system.scenarioPtr()->getSignature().name().getText());
                loggedIn = system.createSocialClient(client.get(), true);
            }
            auto* web = dynamic_cast<WebSocialClient*>(client.get());
            if (!loggedIn || web == nullptr) return;
            PostItem post;
            if (web->client().showStatus(post, id, nullptr) != 0) return;
            list.emplace(post.id, post);
            // The post was stored under the id the service returned; if that is not the id asked
            // for, the lookup fails and the chain ends.
            found = list.find(id);
            if (found == list.end()) return;
        }
        PostItem& post = found->second;
        if (child > 0) post.replies.insert(child);
        view.emplace(id, &post);
        child = id;
        id = post.inReplyToStatusId;
    }
}

PostLists::PostItem* PostLists::postGetReplyItem(PelorinSystem& system, ViewMap& view, pf::INT64 id,
                                                 PostMap& source) {
    const auto root = source.find(id);
    if (root == source.end()) return nullptr;
    view.emplace(id, &root->second);
    // One pass is enough when an answer's id is higher than its parent's, as the list runs by id.
    // With root 10, post 12 answering 10 and post 15 answering 12, both join; an answer to a post
    // outside the tree is passed over.
    std::set<pf::INT64> tree{id};
    for (auto& [postId, post] : source) {
        if (post.inReplyToStatusId == Item::kReferenceFromTag) {
            const Item classified(post, postListsTitle(system));
        }
        if (post.inReplyToStatusId <= 0 || tree.count(post.inReplyToStatusId) == 0) continue;
        // The parent is surely in the source, since the tree holds only ids found there, so at()
        // does not throw.
        source.at(post.inReplyToStatusId).replies.insert(postId);
        view.emplace(postId, &post);
        tree.insert(postId);
    }
    return &root->second;
}
