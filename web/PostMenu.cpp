// The menu of a post on the social posting screen and what it leads to.
#include "web/PostMenu.h"

#include <cstring>
#include <memory>

#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/PostLists.h"
#include "web/WebSocialClient.h"
#include "widgets/FCDialog.h"

namespace {

using Item = PelorinSystem::PostBlockItem;
using ViewMap = PelorinSocialState::ViewMap;

// The menu's radios and the choice each gives.
struct PostMenuRadio {
    int control;
    int choice;
};
// The control numbers are repeated in the constants below, which the dialog procedure uses to
// enable and check radios; both places must change together.
constexpr PostMenuRadio kPostMenuRadios[] = {{1021, 1}, {1022, 2}, {1023, 3}, {1024, PostMenu::kSameUser},
                                             {1025, PostMenu::kConversation}, {1028, 6},
                                             {1029, PostMenu::kAnswer}, {1030, PostMenu::kDelete}};
constexpr int kPostMenuSameUser = 1024;
constexpr int kPostMenuConversation = 1025;
constexpr int kPostMenuAnswer = 1029;
constexpr int kPostMenuDelete = 1030;
// The choices never offered, whoever wrote the post.
constexpr int kPostMenuUnused[] = {1028, 1021, 1022, 1023};
// The redraw of the whole viewport after a view change.
constexpr unsigned kPostMenuAllLinks = 255;

// The dialog's record: the state bits in, the choice out.
struct PostMenuRecord {
    // The record lives on the stack of postMenuOpen and is reached through the dialog's parameter,
    // which works because the modal call returns only after the dialog has closed. A choice of 0
    // means that nothing was chosen.
    int state = 0;
    int choice = 0;
};

bool postMenuSame(const FCString& a, const FCString& b) {
    return a.getLength() == b.getLength() &&
           std::memcmp(a.getText(), b.getText(), static_cast<std::size_t>(a.getLength())) == 0;
}

// A post without a title tag counts as this game's own.
bool postMenuSameTitle(PelorinSystem& system, const Item& item) {
    return item.tagTitle.isEmpty() || system.isSocialSameTitle(item.tagTitle);
}

// A plain post is not treated as a question, even with the question bit set.
bool postMenuQuestion(const Item& item) {
    return item.getKind() != Item::kKindPlain && (item.flags & Item::kFlagQuestion) != 0;
}

pf::HWND postMenuOwner(PelorinSystem& system) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

void postMenuEnable(pf::HWND dialog, int control, bool on) {
    pf::EnableWindow(pf::GetDlgItem(dialog, control), on ? 1 : 0);
}

// Returns the chosen type, or 0 when the dialog is cancelled. A question by somebody else gives
// state 1 | 2 = 3, so the conversation and the answer can be chosen but deleting cannot.
int postMenuOpen(PelorinSystem& system, const Item& item) {
    int state = 0;
    if (item.referencedId > 0 || item.referencedId == Item::kReferenceFromTag || postMenuQuestion(item)) {
        state |= PostMenu::kStateReference;
    }
    const FCString& user = system.getSocialUserName();
    // With no user name known, the post counts as somebody else's, which keeps deleting disabled.
    if (user.isEmpty() || !postMenuSame(user, item.screenName)) state |= PostMenu::kStateOthers;
    PostMenuRecord record{state, 0};
    FCDialog dialog(PostMenu::kMenuTemplate, 0);
    dialog.setup(postMenuOwner(system), &PostMenu::PostMenuProc, &record);
    if (dialog.doModal() != pf::IDOK) return 0;
    return record.choice;
}

// The posts of the same user as the item's, from the current mode's list.
bool postMenuSameUser(PelorinSystem& system, PelorinSocialState& state, const Item& item) {
    // The title is tested before the view is cleared, so a refusal leaves the shown posts as they
    // are.
    if (!postMenuSameTitle(system, item)) return false;
    state.viewPosts.clear();
    for (auto& [id, post] : state.timelineDB()) {
        if (postMenuSame(post.screenName, item.screenName)) state.viewPosts.emplace(id, &post);
    }
    return true;
}

// The tree of answers below the item from the list: it replaces the view
// when it holds more than the post itself.
bool postMenuAnswerTree(PelorinSystem& system, PelorinSocialState& state, const Item& item,
                        UxSocialClient::PostMap& list) {
    // The answers are collected in a local view, so state.viewPosts is replaced only once there is
    // something to show.
    ViewMap tree;
    const UxSocialClient::PostItem* found = PostLists::postGetReplyItem(system, tree, item.id, list);
    // A post without listed answers gives a tree of one, and a post missing from the list gives an
    // empty tree; both return false and keep the current view.
    if (tree.size() < 2 && !(found == nullptr && !tree.empty())) return false;
    state.viewPosts = tree;
    return true;
}

// The conversation around the item: the chain it answers, the answers to
// its question, or the tree of answers below it.
bool postMenuConversation(PelorinSystem& system, PelorinSocialState& state, const Item& item) {
    // The cases are tried in order: the chain above a post, then a question's answers, then the
    // tree below. In view mode the first is skipped, so a referring post there goes on to the
    // later cases.
    const bool viewMode = system.getPostMode() == PelorinSocialState::kModeView;
    const bool sameTitle = postMenuSameTitle(system, item);
    if (!viewMode && item.referencedId > 0 && sameTitle) {
        state.viewPosts.clear();
        PostLists::postAppendItem(system, state.viewPosts, item.id, 0);
        // The first call climbs from the item by its answer links. This one adds the referenced
        // post and its chain, and does nothing when the first call already reached that post.
        PostLists::postAppendItem(system, state.viewPosts, item.referencedId, item.id);
        return true;
    }
    if (postMenuQuestion(item) && sameTitle) {
        state.viewPosts.clear();
        PostLists::postGetReplyItem(system, state.viewPosts, item.id, state.timelineDB());
        return true;
    }
    if (system.postIsSearchMode(-1)) {
        if (viewMode && !item.isReference()) return false;
        // The flag spares a search of the list for posts not marked as having replies.
        if ((item.flags & Item::kFlagHasReplies) == 0) return false;
        return postMenuAnswerTree(system, state, item, state.timelineDB());
    }
    return postMenuAnswerTree(system, state, item, state.userPosts);
}

// The view shown from the first block, in the view mode.
void postMenuShowView(PelorinSystem& system, int blockLayer, int printLayer, scobjPrintArea& first,
                      scobjPrintArea& second, const FCString& group, bool newestFirst) {
    // The collectors must be done with the item before this, as the blocks are emptied here. The
    // new view is then laid out from index 0, and the print layer is cleared before the new text
    // goes on it.
    system.clearPrintPost();
    system.preparePrintPost(0, system.getPrintPostCount(), 0, newestFirst);
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    const int slot = system.cmdLid2lid(printLayer);
    if (viewport != nullptr && slot >= 0) viewport->clearLayer(slot, 0, nullptr, false);
    system.printPost(first, second, 0, -1);
    // The mode changes only now because postMenuConversation reads the old one to choose its case.
    system.setPostMode(PelorinSocialState::kModeView, 0);
    system.socialResizeSlider(blockLayer);
    system.checkGroupItem(blockLayer, -1, group);
    if (viewport != nullptr) viewport->updateLayer(-1, kPostMenuAllLinks);
}

// The player's own post deleted at the service and from every list.
unsigned postMenuDelete(PelorinSystem& system, PelorinSocialState& state, const Item& item) {
    if (item.id < 0) return 0;
    const std::unique_ptr<SystemServices::SocialClient> client =
        SystemServices::makeSocialClient(system.scenarioPtr()->getSignature().name().getText());
    if (!system.createSocialClient(client.get(), true)) return 0;
    auto* web = dynamic_cast<WebSocialClient*>(client.get());
    // Any result but 0 is a failure and leaves the lists untouched, so a post disappears here only
    // after the service has accepted the deletion.
    if (web == nullptr || web->client().destroyStatus(item.id, nullptr) != 0) return 0;
    const pf::INT64 id = item.id;
    state.searchPosts.erase(id);
    state.userPosts.erase(id);
    // The view's entry points at a post just erased from the lists; it is removed by id, without
    // following the pointer.
    state.viewPosts.erase(id);
    system.setGetForceTL(true);
    return PostMenu::kDeleted;
}

}  // namespace

// Works on the post now shown in the block. The menu type asks for a choice and calls this method
// again with it; the other types act at once. Only a successful deletion gives a result other than
// 0.
unsigned PostMenu::socialPostMenu(PelorinSystem& system, int type, int block, int blockLayer, int printLayer,
                                  scobjPrintArea& first, scobjPrintArea& second, const FCString& group) {
    PelorinSocialState* state = PelorinSocialState::of(system);
    const PelorinSystem::PostBlock* shown = system.getPrintPost(block);
    if (state == nullptr || shown == nullptr) return 0;
    Item* item = shown->item;
    // Answering comes before the test for an empty block, so post() may get null here, just as
    // when PostScreen opens the composer for a new post.
    if (type == kAnswer) {
        system.post(item);
        return 0;
    }
    if (item == nullptr) return 0;
    switch (type) {
        case kMenu: {
            const int choice = postMenuOpen(system, *item);
            // A choice of 0 has to stop here: it equals kMenu, and passing it on would open the
            // dialog again after a cancel.
            return choice != 0 ? socialPostMenu(system, choice, block, blockLayer, printLayer, first, second, group)
                               : 0;
        }
        case kSameUser:
        case kConversation: {
            // The notice is taken down by the destructor, so it also goes when collecting or
            // printing throws. Collecting may fetch missing posts from the service and take a
            // while.
            struct NoticeGuard {
                PelorinSystem& system;
                ~NoticeGuard() { system.leaveDelayNotify(false); }
            } notice{system};
            system.enterDelayNotify(PelorinSystem::kPostNoticeLayer, PelorinSystem::kPostNoticeDelay);
            // The item goes with the blocks that the view change empties.
            const bool changed = type == kSameUser ? postMenuSameUser(system, *state, *item)
                                                   : postMenuConversation(system, *state, *item);
            // The same user's posts are shown newest first, a conversation in the opposite order.
            // Without a change the blocks stay as they were.
            if (changed) postMenuShowView(system, blockLayer, printLayer, first, second, group, type == kSameUser);
            return 0;
        }
        case kDelete: return postMenuDelete(system, *state, *item);
        default: return 0;
    }
}

pf::INT_PTR PostMenu::PostMenuProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        // Attaching ties the window to its FCDialog; the later WM_COMMAND messages find the record
        // again through FCDialog::of.
        box->attach(dialog);
        auto* record = static_cast<PostMenuRecord*>(box->getParam());
        const int state = record->state;
        record->choice = 0;
        postMenuEnable(dialog, kPostMenuConversation, (state & kStateReference) != 0);
        const bool others = (state & kStateOthers) != 0;
        // The radio checked at the start is one that stays enabled: answering for somebody else's
        // post, the same user's posts for the player's own.
        pf::CheckDlgButton(dialog, others ? kPostMenuAnswer : kPostMenuSameUser, 1);
        if (others) postMenuEnable(dialog, kPostMenuDelete, false);
        if (!others) postMenuEnable(dialog, kPostMenuAnswer, false);
        for (int control : kPostMenuUnused) postMenuEnable(dialog, control, false);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    FCDialog* box = FCDialog::of(dialog);
    auto* record = box != nullptr ? static_cast<PostMenuRecord*>(box->getParam()) : nullptr;
    const int id = pf::LOWORD(wParam);
    // Clicks on the radios arrive as WM_COMMAND too; they are left to the default handling, and
    // only OK and Cancel close the dialog.
    if (record == nullptr || (id != pf::IDOK && id != pf::IDCANCEL)) return 0;
    if (id == pf::IDOK) {
        record->choice = 0;
        // If more than one radio were checked, the last in the table would win. Cancel skips this
        // loop and keeps the 0 set at the start.
        for (const PostMenuRadio& radio : kPostMenuRadios) {
            if (pf::IsDlgButtonChecked(dialog, radio.control) != 0) record->choice = radio.choice;
        }
    }
    pf::EndDialog(dialog, id);
    return 1;
}
