// The system object's post lists: fetching a mode's list when it is due
// (after the player's yes), the screen buttons' requests, the first fetch
// and the read and seen tests of posts.
#include <memory>

#include "adv/state/PelorinResManager.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Dialog.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "web/PostLists.h"
#include "web/WebSocialClient.h"

namespace {

// The question before a fetch: a don't-show-again dialog.
constexpr int kPostFetchTemplate = 196;
constexpr int kPostFetchInfo = 0;
constexpr char kPostFetchCaption[] = "pelorin social manager";
// "投稿を取得してもよろしいですか？\n（投稿サービスのサイトに接続します。）"
constexpr char kPostFetchQuestion[] =
    "\x93\x8A\x8D" "e\x82\xF0\x8E\xE6\x93\xBE\x82\xB5\x82\xC4\x82\xE0\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7"
    "\x82\xA9\x81H\n\x81i\x93\x8A\x8D" "e\x83T\x81[\x83r\x83X\x82\xCC\x83T\x83" "C\x83g\x82\xC9\x90\xDA\x91\xB1\x82"
    "\xB5\x82\xDC\x82\xB7\x81" "B\x81j";
// The search terms taken from the hashtags.
constexpr int kPostSearchTerms = 4;
// The search list is fetched again on opening when it is this old.
constexpr int kPostFirstFetchSeconds = 180;
// The mode of a plain refresh and the view built from the lists held.
constexpr int kPostModeRefresh = 255;
// The filter index of the screen's first view: all tagged posts.
constexpr int kPostFirstFilter = 2;

// The search query: the search word, else the hashtags joined by " OR ".
void postSearchQuery(const PelorinSocialState& state, FCString& query) {
    // A search word replaces the hashtags altogether; the two are not combined.
    if (!state.searchWord.isEmpty()) {
        UxSocialClient::urlEncodeUTF8(query, state.searchWord.getText());
        return;
    }
    FCString hashtags(state.hashtag.getText());
    FCString terms[kPostSearchTerms];
    hashtags.rewind();
    const int count = hashtags.split(terms, kPostSearchTerms, " ", false, false);
    // Encoding has to come before the joining and the replacement of blanks: a %20 put in first
    // would be encoded again, to %2520. Terms a and b end as a%20OR%20b, and a count of 0 adds
    // nothing to the query.
    UxSocialClient::encodeTerms(count, terms);
    for (int n = 0; n < count; ++n) UxSocialClient::joinOrTerm(query, terms[n]);
    // The blanks of " OR " travel encoded, as the terms' own do: a request
    // line holds none.
    query.replace(" ", "%20");
}

}  // namespace

// Returns the fetch's own result, 0 when nothing was fetched, and -1 when createSocialClient fails
// for a search. A negative mode means the mode in force.
int PelorinSystem::getPost(int mode, pf::ULONG filter) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr) return 0;
    if (mode < 0) mode = getPostMode();
    const bool searchList = mode >= PelorinSocialState::kModeSearch;
    PelorinSocialState::PostMap& list = searchList ? state->searchPosts : state->userPosts;
    const UxTimeCore& fetched = searchList ? state->searchFetchTime : state->userFetchTime;
    // While the list is recent and no fetch is forced, only the view is rebuilt, so a changed
    // filter takes effect without a fetch.
    if (!isGetForceTL() && !socialIsPassedTime(state->limitSec, fetched)) {
        PostLists::setViewPost(*this, mode, filter, state->viewPosts, list);
        return 0;
    }
    // The forced fetch is used up before the question, so a refusal does not make the next call
    // ask again for that reason; a list past its time limit still does.
    setGetForceTL(false);
    if ((filter & PostLists::kFilterNoQuestion) == 0 &&
        infoDialog(kPostFetchTemplate, kPostFetchInfo, kPostFetchQuestion, kPostFetchCaption, false) != pf::IDYES) {
        PostLists::setViewPost(*this, mode, filter, state->viewPosts, list);
        return 0;
    }
    // The view is built even when getTimeline gives a negative result, and that result goes on to
    // the caller.
    if (mode != PelorinSocialState::kModeSearch) {
        const int added = getTimeline(mode);
        PostLists::setViewPost(*this, mode, filter, state->viewPosts, state->userPosts);
        return added;
    }
    const std::unique_ptr<SystemServices::SocialClient> client =
        SystemServices::makeSocialClient(scenarioPtr()->getSignature().name().getText());
    if (!createSocialClient(client.get(), true)) return -1;
    auto* web = dynamic_cast<WebSocialClient*>(client.get());
    if (web == nullptr || (state->hashtag.isEmpty() && state->searchWord.isEmpty())) return 0;
    UxSocialClient::SearchRequest request;
    FCString query;
    postSearchQuery(*state, query);
    request.setEncodedQuery(query, isJPOnly());
    request.count = kPostSearchCount;
    // After a failed search or an empty reply the view and the fetch time stay as they were, so a
    // list that was due by age is still due at the next call.
    if (web->client().search(request) != 0 || web->client().getReply().isEmpty()) return 0;
    const int added = web->client().updateTimeline(state->searchPosts, kSocialTimelineLimit);
    PostLists::setViewPost(*this, PelorinSocialState::kModeSearch, filter, state->viewPosts, state->searchPosts);
    state->searchFetchTime.setNow();
    return added;
}

// Fetches, then redraws the post layer. A negative result leaves the printed posts alone; 0 still
// redraws, since a new filter or mode can alter the view without a fetch. The guard ends the
// delayed notice on both ways out.
int PelorinSystem::getPost(int mode, pf::ULONG filter, int layer, scobjPrintArea& first, scobjPrintArea& second) {
    struct NoticeGuard {
        PelorinSystem& system;
        ~NoticeGuard() { system.leaveDelayNotify(false); }
    } guard{*this};
    enterDelayNotify(kPostNoticeLayer, kPostNoticeDelay);
    const int result = getPost(mode, filter);
    if (result < 0) return result;
    clearPrintPost();
    preparePrintPost(0, getPrintPostCount(), 0, true);
    const int slot = cmdLid2lid(layer);
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport != nullptr && slot >= 0) viewport->clearLayer(slot, 0, nullptr, false);
    printPost(first, second, 0, -1);
    if (slot >= 0) asyncSubsystem().update(slot);
    return result;
}

void PelorinSystem::postGetTLRequest(int mode, pf::ULONG extra, int blockLayer, int printLayer, int subMode, int item,
                                     FCString& group, scobjPrintArea& first, scobjPrintArea& second) {
    // A refresh forces the fetch and keeps the mode in force, but does nothing in kModeView.
    // checkPostMode below still gets 255; only after it are the real mode and sub mode filled in,
    // which postGetFilter and getPost need.
    if (mode == kPostModeRefresh) {
        if (getPostMode() == PelorinSocialState::kModeView) return;
        setGetForceTL(true);
    } else {
        checkGroupItem(blockLayer, item, group);
    }
    if (checkPostMode(mode, subMode)) return;
    if (mode == kPostModeRefresh) {
        mode = getPostMode();
        subMode = getPostSubMode();
    }
    const pf::ULONG filter = postGetFilter(subMode, extra);
    // Outside kModeView, a fetch is forced when postIsSearchMode answers differently for the
    // requested mode and for -1, however recent the list is.
    if (getPostMode() != PelorinSocialState::kModeView && postIsSearchMode(mode) != postIsSearchMode(-1)) {
        setGetForceTL(true);
    }
    // The mode is stored only after getPost has not failed, so a negative result leaves the old
    // mode in place.
    if (getPost(mode, filter, printLayer, first, second) < 0) return;
    setPostMode(mode, subMode);
    socialResizeSlider(blockLayer);
}

bool PelorinSystem::socialPrepareFirst() {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr) return false;
    // getPost applies limitSec on top of this test: a list 200 seconds old is due here, yet with a
    // limit of 300 and no forced fetch only its view is rebuilt. A refused question gives 0 there
    // and counts as success below.
    const bool due = state->searchPosts.empty() || socialIsPassedTime(kPostFirstFetchSeconds, state->searchFetchTime);
    state->mode = 0;
    state->previousMode = 0;
    setPostMode(PelorinSocialState::kModeSearch, kPostFirstFilter);
    const pf::ULONG filter = postGetFilter(kPostFirstFilter, 0);
    if (due) return getPost(PelorinSocialState::kModeSearch, filter) >= 0;
    PostLists::setViewPost(*this, PelorinSocialState::kModeSearch, filter, state->viewPosts, state->searchPosts);
    return true;
}

bool PelorinSystem::postIsShowMessage(int messageId) const {
    if (isViewNoExperienceScene()) return true;
    const PelorinResManager& marks = resourceManager();
    // With a messageCount of 10, ids 0 to 9 reach the mark lookup and the others count as not
    // shown.
    return messageId >= 0 && static_cast<pf::DWORD>(messageId) < marks.messageCount() &&
           marks.isExperienceMessage(messageId);
}

bool PelorinSystem::postIsShowCg(int cgId) const {
    if (isViewNoExperienceCg()) return true;
    const PelorinResManager& marks = resourceManager();
    // The bounds tests must stay to the left of getCountCg, so that it is asked only about ids
    // from 0 to cgSize() - 1.
    return cgId >= 0 && cgId < marks.cgSize() && marks.getCountCg(cgId) > 0;
}
