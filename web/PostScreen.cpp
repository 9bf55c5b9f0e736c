// The social posting screen's opening, input loop and closing.
#include "web/PostScreen.h"

#include <cstring>
#include <memory>
#include <optional>

#include "adv/state/LocalHolder.h"
#include "effects/UxIgnoreDoSkip.h"
#include "foundation/FCLock.h"
#include "foundation/UxZpw.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/system/Debug.h"
#include "screens/BacklogSettings.h"
#include "screens/PelorinSelectView.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/PostMenu.h"
#include "widgets/FCLSIVScrollBar.h"

namespace {

using Item = PelorinSystem::PostBlockItem;

// The input wait: key releases not reported, drags reported.
constexpr int kPostScreenWaitFlags = FCLayerViewport::kWaitNoKeyRelease | FCLayerViewport::kWaitDrag;
constexpr int kPostScreenNoTimeout = -1;
// The kinds of the wait's results (bits 16 to 19).
constexpr int kPostScreenKindMask = 0xF0000;
constexpr int kPostScreenKindChosen = 0;
// The notice of a sound's end; item 255 is an environment voice's.
constexpr int kPostScreenEnvVoiceEnd = 255;
// Keys and the scroll they give.
constexpr int kPostScreenKeyBack = 8;
constexpr int kPostScreenKeyEscape = 27;
struct PostScreenKeyScroll {
    int key;
    int delta;
};
// A positive delta moves towards higher indexes in the list, a negative one back towards the top.
constexpr PostScreenKeyScroll kPostScreenKeyScrolls[] = {{33, -4}, {34, 4}, {38, -1}, {40, 1}};
// The refresh of the current mode after a post: a button's request of the
// mode's list again, marking nothing.
constexpr int kPostScreenRefreshMode = 255;
constexpr int kPostScreenRefreshSubMode = 20;
constexpr int kPostScreenRefreshItem = 30;
// A literal group text, not a null pointer.
constexpr char kPostScreenNoGroup[] = "NULL";
// The same bit as PostLists::kFilterNoQuestion: the delayed refresh must not stop to ask the
// player.
constexpr pf::ULONG kPostScreenNoQuestion = 0x80000000;
// The layout's values: the block, print and CG layers.
constexpr int kPostScreenBlockLayerParam = 0;
constexpr int kPostScreenPrintLayerParam = 1;
constexpr int kPostScreenCgLayerParam = 2;
// An index into the layout's text values, so it does not clash with the print layer's 1, which
// indexes the numbers.
constexpr int kPostScreenGroupParam = 1;
// The first of kFontSizesByLength consecutive numbers, which build copies into the state.
constexpr int kPostScreenFontSizeParam = 4;
// The thumbnail's area, and the print areas' names and link.
constexpr int kPostScreenThumbnailArea = 9;
constexpr char kPostScreenFirstArea[] = "pa.post.text";
constexpr char kPostScreenSecondArea[] = "pa.post.info";
constexpr char kPostScreenAreaLink[] = "hit";
constexpr char kPostScreenNoBlocks[] = "posts screen: the layout has no blocks\n";

// Null, an empty text and "*" all mean that the script named no settings file, and the default is
// used.
bool postScreenNoText(const char* text) { return text == nullptr || *text == '\0' || std::strcmp(text, "*") == 0; }

}  // namespace

SystemServices::ActionRow PostScreen::row(int id) { return id == kActionScreen ? &PostScreen::action351 : nullptr; }

// The view and its viewport are used without a test here; action351 checks both before it builds a
// screen.
PostScreen::PostScreen(PelorinSystem& system, PelorinSelectView& view, PelorinSocialState& state)
    : system_(system), view_(view), state_(state), viewport_(system.view()->getViewport()),
      first_(kPostScreenFirstArea, 0), second_(kPostScreenSecondArea, 0) {}

// Runs the whole screen and returns once it is closed. Each early way out gives the same kResult,
// so the caller cannot tell a screen that never opened from one that was closed.
int PostScreen::action351(PelorinSystem& system, PelorinActionParams* params) {
    PelorinSocialState* state = PelorinSocialState::of(system);
    if (state == nullptr || system.view() == nullptr || system.view()->getViewport() == nullptr) return kResult;
    system.scenarioPtr()->clearSoundFileCache();
    UxZpw settings;
    const char* file = postScreenNoText(params->s0) ? kDefaultSettings : params->s0;
    if (!system.socialReadSettings(settings, file, params->p0)) return kResult;
    // The client is made only to see that there is one and is dropped at once; fetches make their
    // own.
    if (SystemServices::makeSocialClient(system.scenarioPtr()->getSignature().name().getText()) == nullptr) {
        return kResult;
    }
    // The owner is declared before the screen and the guards, so it is destroyed after them and
    // the view is still there when the screen closes.
    std::unique_ptr<SystemServices::SelectView> made = SystemServices::makeSelectView(system);
    PelorinSelectView* view = made != nullptr ? made->asPelorinView() : nullptr;
    if (view == nullptr) return kResult;
    view->create(kViewId, settings);
    // The scroll bar stands on the first block's layer: no blocks, no screen.
    if (view->getDefinition().blockCount < 1) {
        pf::OutputDebugStringA(kPostScreenNoBlocks);
        return kResult;
    }

    // The notice from the first fetch until the screen is shown, also when
    // the opening fails.
    struct NoticeGuard {
        PelorinSystem& system;
        bool on = true;
        // Clearing the flag makes a second call harmless: the notice ends before the screen is
        // shown, and the destructor then finds nothing to do.
        void end() {
            if (on) system.leaveDelayNotify(false);
            on = false;
        }
        ~NoticeGuard() { end(); }
    } notice{system};
    system.enterDelayNotify(PelorinSystem::kPostNoticeLayer, PelorinSystem::kPostNoticeDelay);
    system.socialLoadAccounts();
    system.socialPrepareFirst();
    // A time of 0 also tells build that the view does not fade.
    const int fadeTime = static_cast<int>(
        system.correctSkipDword(static_cast<pf::ULONG>(system.sreg(PelorinSystem::kSregWindowShowTime)), 0));
    UxIgnoreDoSkip realTimes(&system.asyncSubsystem());
    // An own holder is made only when the caller brings none. It stands outside the condition
    // because the reference below needs it until the action ends.
    std::optional<LocalHolder> ownHolder;
    if (params->holder == nullptr) ownHolder.emplace(system, false);
    LocalHolder& holder = params->holder != nullptr ? *params->holder : *ownHolder;
    PostScreen screen(system, *view, *state);
    // Every way out passes here: the screen's parts go before the view.
    struct CloseGuard {
        // Covers exceptions from build, show and run. On the normal way close has already been
        // called below, and its closed_ flag turns this second call into nothing.
        PostScreen& screen;
        int fadeTime;
        ~CloseGuard() { screen.close(fadeTime); }
    } guard{screen, fadeTime};
    // Only the low four bits of p1 are the message window mode; build moves them up by eight, so
    // p1 = 0x13 gives mode 3 and option 0x300.
    screen.build(holder, params->p1 & 0xF, fadeTime != 0, settings);
    notice.end();
    screen.show(fadeTime);
    screen.run();
    screen.close(fadeTime);
    // Comes after close and is not part of the guard, so the sound is put back only when the loop
    // ended normally.
    screen.restoreSound();
    return kResult;
}

void PostScreen::build(LocalHolder& holder, int messageWindowMode, bool viewFades, const UxZpw& settings) {
    PelorinSelectViewProp& layout = view_.getDefinition();
    // A layout of another preset names its scroll bar, input layers and
    // print areas with the backlog's keys all the same.
    if (!layout.isBacklog()) layout.backlog.read(settings, BacklogSettings::kTypeSelect);
    view_.setOption(static_cast<std::uint32_t>(messageWindowMode) << 8);
    view_.createLayers(holder, viewFades, 0, 0);
    view_.setMode(0);
    // The block and print layers are kept as script ids, which the menu and scroll calls take; the
    // CG layer is turned into a slot at once for socialViewCg.
    blockLid_ = layout.exparamInt[kPostScreenBlockLayerParam];
    printLid_ = layout.exparamInt[kPostScreenPrintLayerParam];
    cgLayer_ = system_.cmdLid2lid(layout.exparamInt[kPostScreenCgLayerParam]);
    group_ = layout.exparamStr[kPostScreenGroupParam].getText();
    for (int n = 0; n < PelorinSocialState::kFontSizesByLength; ++n) {
        state_.fontSizeByLength[n] = static_cast<pf::DWORD>(layout.exparamInt[kPostScreenFontSizeParam + n]);
    }

    view_.prepareBacklogInfoArea(first_, kPostScreenAreaLink, 0, false, false);
    view_.prepareBacklogInfoArea(second_, kPostScreenAreaLink, 0, true, false);

    const int blocks = layout.blockCount;
    const int blockLayer = system_.cmdLid2lid(blockLid_);
    // The blocks must exist before the loop, which uses getPrintPost without a null test. The
    // layout has to give at least as many points as blocks.
    system_.createPrintPost(blocks);
    for (int n = 0; n < blocks; ++n) {
        PelorinSystem::PostBlock& block = *system_.getPrintPost(n);
        block.index = n;
        const pf::POINT& at = layout.getBlockPoints()[static_cast<std::size_t>(n)];
        block.x = at.x;
        block.y = at.y;
        block.layer = blockLayer;
        // The block points into the layout's own areas, so the view's definition must outlive the
        // blocks.
        block.areas = &layout.blockAreas;
    }
    if (UxLayerSurface* print = system_.view()->getLayerSurface(system_.cmdLid2lid(printLid_))) {
        print->setNibbleTranslucency();
    }

    // Opening starts at the top of the list; the blocks are filled and printed from index 0 before
    // the slider is made.
    state_.topIndex = 0;
    state_.thumbnailGround.reset();
    system_.preparePrintPost(0, blocks, 0, true);
    system_.printPost(first_, second_, 0, -1);
    // Block 0 exists because action351 refuses a layout without blocks.
    system_.socialCreateSlider(view_, system_.getPrintPost(0)->layer);
}

void PostScreen::show(int fadeTime) {
    view_.show(fadeTime, SystemServices::SelectView::kViewFadeSlot, -1);

    // This copy is what restoreSound puts back, so show has to run before it.
    system_.copySoundInfo(sound_);
    view_.lockBacklogInput();
    composeDue_ = system_.isPostStart();
    // A due composer opens through the first timeout of the loop, after the screen is already
    // shown.
    timeout_ = composeDue_ ? kComposeDelay : kPostScreenNoTimeout;
}

void PostScreen::run() {
    while (step(viewport_->waitInput(timeout_, kPostScreenWaitFlags, 0, 0, nullptr, nullptr))) {
    }
}

// Handles one result of the wait; false ends the loop. The low byte is the item, the next the
// layer, bits 16 to 19 the kind: 0x0305 is item 5 of layer 3 with kind 0, a choice.
bool PostScreen::step(int input) {
    if (input == FCLayerViewport::kResultTimeout) {
        timedOut();
        return true;
    }
    if (input == FCLayerViewport::kResultRightClick) return false;
    // Other negative results carry no item or layer, so they must not reach the decoding below.
    if (input < 0) return true;
    const int kind = input & kPostScreenKindMask;
    const int layer = (input >> 8) & 0xFF;
    const int item = input & 0xFF;
    if (kind == FCLayerViewport::kResultSound) {
        if (item == kPostScreenEnvVoiceEnd) system_.leaveEnvVoiceEx(-1);
        return true;
    }
    // Sound ends and hovering return before cancelRefresh, so they leave a waiting refresh alone;
    // input from here on drops it.
    if (kind == FCLayerViewport::kResultHover || kind == FCLayerViewport::kResultExtraEvent) return true;
    cancelRefresh();
    if (kind == FCLayerViewport::kResultKey) return key(item);
    if (kind == FCLayerViewport::kResultWheelTowards) {
        scroll(item == 0 ? 1 : -1);
        return true;
    }
    if (view_.isBacklogSlider(layer, item)) {
        FCLSIVScrollBar* bar = state_.scrollBar.get();
        int delta = 0;
        {
            // The lock covers only the reading of the bar and is released before the posts are
            // scrolled. With the bar at 7 and top post 4, delta is 3; the bar already stands right
            // and is not set again.
            FCLock hold(viewport_->getViewportLock());
            if (bar != nullptr && bar->isEnabled()) delta = bar->getValue() - state_.topIndex;
        }
        if (delta != 0) system_.scrollPost(delta, first_, second_, printLid_);
        return true;
    }
    const int closeItem = view_.getDefinition().backlog.idClose;
    // A layout without a close item leaves the value unset, which must not match an item by
    // chance.
    if (kind == kPostScreenKindChosen && closeItem != BacklogSettings::kUnset && item == closeItem) return false;
    if (item == 0) {
        thumbnailClick();
        return true;
    }
    itemAction(layer, item);
    return !closing_;
}

void PostScreen::timedOut() {
    if (composeDue_) {
        // The flag and the timeout are reset before the composer opens, so it opens only once.
        composeDue_ = false;
        timeout_ = kPostScreenNoTimeout;
        system_.post(nullptr);
        return;
    }
    // The wait times out every kRefreshLook, and the clock decides whether kRefreshDelay has
    // passed; if not, the timeout stays and the loop looks again.
    if (refreshDue_ && pf::timeGetTime() - refreshAt_ >= kRefreshDelay) {
        FCString group(kPostScreenNoGroup);
        system_.postGetTLRequest(kPostScreenRefreshMode, kPostScreenNoQuestion, blockLid_, printLid_,
                                 kPostScreenRefreshSubMode, kPostScreenRefreshItem, group, first_, second_);
        refreshDue_ = false;
        timeout_ = kPostScreenNoTimeout;
    }
}

// False closes the screen. A key that is not in the table does nothing.
bool PostScreen::key(int code) {
    if (code == kPostScreenKeyBack || code == kPostScreenKeyEscape) return false;
    for (const PostScreenKeyScroll& entry : kPostScreenKeyScrolls) {
        if (entry.key == code) scroll(entry.delta);
    }
    return true;
}

void PostScreen::scroll(int delta) {
    system_.scrollPost(delta, first_, second_, printLid_);
    // The bar shows the top post.
    FCLock hold(viewport_->getViewportLock());
    // The index is read after scrollPost instead of adding delta to the bar, so the bar follows
    // the position the list really took.
    if (state_.scrollBar != nullptr) state_.scrollBar->setValue(state_.topIndex, true);
}

void PostScreen::thumbnailClick() {
    const FCPoint pointer = system_.view()->getMousePos();
    for (int n = 0; n < system_.getPrintPostCount(); ++n) {
        PelorinSystem::PostBlock& block = *system_.getPrintPost(n);
        // A negative area means the pointer is outside this block. The first block hit decides,
        // and a hit beside the thumbnail or on an empty block ends the search.
        const int area = block.hitTest(system_, pointer.x, pointer.y);
        if (area < 0) continue;
        const Item* item = block.item;
        if (area != kPostScreenThumbnailArea || item == nullptr) return;
        if (system_.postIsSearchMode(-1) && item->getKind() == Item::kKindCg) {
            // Another title's CG is not this game's to show.
            if (!item->tagTitle.isEmpty() && !system_.isSocialSameTitle(item->tagTitle)) return;
            const bool refers = item->referencedId > 0;
            const bool viewMode = system_.getPostMode() == PelorinSocialState::kModeView;
            const bool question = (item->flags & Item::kFlagQuestion) != 0;
            const bool answered = (item->flags & Item::kFlagHasReplies) != 0;
            // The CG opens directly only when no conversation is to be shown: outside view mode
            // for a post that refers to nothing, in view mode for one that does. Questions and
            // posts with replies go to the conversation below.
            if ((viewMode ? refers : !refers) && !question && !answered) {
                system_.socialViewCg(n, cgLayer_, item->contentId);
                return;
            }
        }
        PostMenu::socialPostMenu(system_, PostMenu::kConversation, n, blockLid_, printLid_, first_, second_, group_);
        return;
    }
}

void PostScreen::itemAction(int layer, int item) {
    int id = -1;
    int p0 = 0;
    int p1 = 0;
    int p2 = 0;
    int p3 = 0;
    FCString text;
    // Items with another action, or with none, are ignored; only kActionCommand reaches command.
    if (!view_.getItemAction(layer, item, id, p0, p1, p2, p3, text) || id != kActionCommand) return;
    command(p0, p1, p2, text);
}

void PostScreen::scheduleRefresh() {
    // A second call starts the delay anew.
    refreshAt_ = pf::timeGetTime();
    refreshDue_ = true;
    timeout_ = kRefreshLook;
}

void PostScreen::cancelRefresh() {
    refreshDue_ = false;
    timeout_ = kPostScreenNoTimeout;
}

// Reached twice on the normal way, so the flag comes first. It also runs from a destructor,
// perhaps while an exception is under way, hence noexcept and the caught failures below.
void PostScreen::close(int fadeTime) noexcept {
    if (closed_) return;
    closed_ = true;
    viewport_->flushInput();
    try {
        view_.hide(fadeTime, SystemServices::SelectView::kViewFadeSlot);
    } catch (...) {
        // Leaving already (the game ends): the layers go below all the same.
    }
    try {
        system_.socialSaveAccounts();
    } catch (...) {
        // A store that cannot be written keeps its file as it was.
    }
    // The order matters: the slider, blocks and print areas go while the view's layers and layout
    // still exist, and the layers go last.
    system_.socialDestroySlider();
    view_.unlockBacklogInput();
    system_.destroyPrintPost();
    state_.thumbnailGround.reset();
    first_.release();
    second_.release();
    view_.destroyLayers();
}

void PostScreen::restoreSound() {
    system_.renew_sound(sound_, false);
    system_.scenarioPtr()->clearSoundFileCache();
}
