// The backlog of the game's layout: a select view (view 104) whose message
// and name areas print the history either into fixed blocks, moved by a
// number of entries at a time, or as lines that a scroller moves on the
// render thread; the scroll bar, the page and line buttons and the voice
// buttons of the layout drive them.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "adv/sound/UxSystemSEGuard.h"
#include "adv/state/LocalHolder.h"
#include "effects/TmAsyncPrintHistory.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/UxIgnoreDoSkip.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/BacklogBlockDraw.h"
#include "message/PelorinPrintManager.h"
#include "platform/windows/Keyboard.h"
#include "screens/BacklogInput.h"
#include "screens/BacklogLineScroller.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIVScrollBar.h"

namespace {

using namespace backlog_input;

constexpr int kBacklogViewId = 104;
constexpr int kBacklogViewMode = 5;
constexpr int kBacklogNoticeDelay = 500;
// The areas are linked with the scenario's object of this name.
constexpr char kBacklogAreaLink[] = "hit";
// Block panels: two looks, no colour key, the flag nibble cleared,
// attached disabled until a print gives them a voice, shown in look 1.
constexpr int kBlockPanelStates = 2;
constexpr int kBlockPanelKey = -2;
constexpr std::uint32_t kBlockPanelLowFlags = 0xF;
constexpr int kBlockPanelLook = 1;
// The block renderer's modes: the first print (a full redraw), the later
// ones (contents moved), each with the palette-layer bit under local flag
// 0.
constexpr pf::ULONG kBlockFirstPrint = 0x80;
// Voices replayed from a layout backlog stop the one playing this way.
constexpr int kLayoutStopMode = -1;
// The input wait.
constexpr int kLayoutWaitFlags = 7;
// Init, exec, commands and exit of the line scroller must name the same slot, or they would
// address different scrollers.
constexpr int kScrollerSlot = 0;

// One opening of the layout backlog; the types' loops below.
class BacklogLayoutScreen {
public:
    // The screen keeps references to the system, the view, its settings and the viewport, so the
    // caller's view has to outlive it.
    BacklogLayoutScreen(PelorinSystem& system, PelorinSelectView& view)
        : system_(system), view_(view), settings_(view.getDefinition().backlog),
          viewport_(*system.view()->getViewport()) {}

    // The areas prepared; false when the view has neither.
    void prepareAreas();
    // The caller runs one of the two loops per opening; both return when their step function
    // answers false.
    void runBlocks();
    void runLines();

    scobjPrintArea& message() { return message_; }
    scobjPrintArea& name() { return name_; }
    // The scroll bar and the panels taken off their layers and freed.
    void releaseItems() {
        // The blocks hold plain pointers to the panels, and the line scroller one to the bar, so
        // this belongs after the loops have ended and the scroller has been taken down. The layers
        // must still exist.
        bar_.reset();
        panels_.clear();
        blocks_.clear();
    }

private:
    // The common keys: Esc and Backspace, a close request or a failed wait.
    static bool closes(int input);
    // An unset idClose means the layout has no close button; the last test keeps an item result
    // equal to that marker from closing the screen.
    bool isClose(int input) const {
        return resultKind(input) == kKindChosen && resultItem(input) == settings_.idClose &&
               settings_.idClose != BacklogSettings::kUnset;
    }
    bool isSlider(int input) const {
        // A click, a movement of the knob and the end of a drag are treated alike, so the text
        // follows the knob during the drag as well.
        const int kind = resultKind(input);
        return (kind == kKindChosen || kind == kKindChanged || kind == kKindDragEnd) &&
               view_.isBacklogSlider(resultLayer(input), resultItem(input));
    }
    int wait() { return viewport_.waitInput(-1, kLayoutWaitFlags, 0, 0, nullptr, nullptr); }
    // Shown once the first print is done.
    void shown();

    // Blocks.
    void printBlocks(pf::ULONG mode, int delta);
    int oldestShown() const;
    bool blockStep(int input);

    // Lines.
    int command(int code, int value);
    bool lineStep(int input);

    PelorinSystem& system_;
    PelorinSelectView& view_;
    // Declared before the two print areas, whose initialisers read their names from it; members
    // are built in the order of declaration.
    const BacklogSettings& settings_;
    FCLayerViewport& viewport_;
    scobjPrintArea message_{settings_.paName.getText(), 0};
    scobjPrintArea name_{settings_.nameName.getText(), 0};
    std::unique_ptr<FCLSIVScrollBar> bar_;

    int rows_ = 1;
    // blocks_[i].item points at the panel held by panels_[i], so the two vectors are filled and
    // emptied together.
    std::vector<BacklogBlockDraw> blocks_;
    std::vector<std::unique_ptr<FCLSIConditionPanel>> panels_;

    // Its address is handed to the effect as the callback's argument, so the screen must stay in
    // place while the scroller runs.
    BacklogLineScroller scroller_;
    int pageStep_ = 1;

public:
    // What the frame shows around the screen: the notice, the view.
    std::function<void()> onShown;
};

bool BacklogLayoutScreen::closes(int input) {
    // A negative result is a failed wait and is sorted out before it is decoded into a kind and an
    // item.
    if (input < 0) return true;
    const int kind = resultKind(input);
    if (kind == kKindClose) return true;
    return kind == kKindKey && (resultItem(input) == pf::VK_ESCAPE || resultItem(input) == pf::VK_BACK);
}

void BacklogLayoutScreen::prepareAreas() {
    const int blend = system_.checkLocalFlag(0) ? 1 : 0;
    view_.prepareInfoArea(message_, kBacklogAreaLink, blend, false, false);
    view_.prepareInfoArea(name_, kBacklogAreaLink, blend, true, false);
}

void BacklogLayoutScreen::shown() {
    if (onShown) onShown();
}

// ---- Blocks ----

void BacklogLayoutScreen::printBlocks(pf::ULONG mode, int delta) {
    // Every block print comes through here, which keeps the palette bit, the lock and the knob in
    // step. Without a print manager or blocks nothing happens.
    PelorinPrintManager* printer = PelorinPrintManager::of(system_);
    if (printer == nullptr || blocks_.empty()) return;
    if (system_.checkLocalFlag(0)) mode |= PelorinPrintManager::kBlockPaletteLayers;
    FCLock hold(viewport_.getViewportLock());
    printer->printHistory(rows_, blocks_.data(), message_, name_, mode, delta, &settings_.sectionOfCharacter);
    // The knob is set from the blocks after the print and not from delta, because the wanted
    // movement may not be the one that took place at the ends of the history.
    if (bar_ != nullptr) bar_->setValue(oldestShown(), true);
}

// Finds the lowest history index among the filled blocks, whatever their order: 7, 5 and 6 give 5.
// The -1 stands for none found yet, and a page with no filled block reports 0.
int BacklogLayoutScreen::oldestShown() const {
    int oldest = -1;
    for (const BacklogBlockDraw& block : blocks_)
        if (block.isFilled() && block.index >= 0 && (oldest < 0 || block.index < oldest)) oldest = block.index;
    return std::max(oldest, 0);
}

void BacklogLayoutScreen::runBlocks() {
    // At least one row is kept, so the blocks are never an empty vector once this has run and
    // printBlocks does not turn away.
    const int size = view_.backlogPageSize();
    rows_ = size > 1 ? size : 1;
    blocks_.assign(static_cast<std::size_t>(rows_), BacklogBlockDraw{});
    panels_.clear();
    PelorinPrintManager* printer = PelorinPrintManager::of(system_);
    const int entries = printer != nullptr ? printer->numberOfItem() : 0;
    // A bar is made when the history is longer than the page. With 30 entries and 8 rows the value
    // passed on is 22, the oldest entry of the last full page. If the layout has no place for it
    // the bar is freed, and later code tests for null.
    if (entries > rows_) {
        bar_ = std::make_unique<FCLSIVScrollBar>(entries, rows_);
        if (!view_.attachBacklogSlider(*bar_, entries - rows_, -12345)) bar_.reset();
    }
    for (int i = 0; i < rows_; ++i) {
        auto panel = std::make_unique<FCLSIConditionPanel>();
        BacklogBlockDraw& draw = blocks_[static_cast<std::size_t>(i)];
        draw.item = panel.get();
        // Rows beyond the layout's block list keep a null block, which blockStep skips when it
        // looks for the pressed mark.
        if (i < static_cast<int>(settings_.blocks.size())) {
            const BacklogBlock& block = settings_.blocks[static_cast<std::size_t>(i)];
            draw.block = &block;
            // A mark whose picture is missing stays off the layer.
            if (!FCFileUty::isFile(block.itemName.getText())) {
                // The panel is stored even without a picture, since draw.item already points at it
                // and would dangle if it were dropped here.
                panels_.push_back(std::move(panel));
                continue;
            }
            panel->loadImage(block.itemName.getText(), kBlockPanelStates, kBlockPanelKey);
            panel->setFlags(panel->getFlags() & ~kBlockPanelLowFlags);
            // A mark without a layer of its own goes to the view's common selection layer.
            const int layer = view_.lidToLayer(block.itemLayer == BacklogBlock::kNoLayer ? settings_.selectLayer
                                                                                          : block.itemLayer);
            // The mark's place is relative to its block: a block at 50,200 with a mark offset of
            // 600,10 puts it at 650,210.
            if (scobjLayerViewport::isLayerIndex(layer))
                viewport_.setSelectItem(layer, block.markId, panel.get(), block.area.getLeft() + block.markArea.getLeft(),
                                        block.area.getTop() + block.markArea.getTop(),
                                        FCLayerSelectItem::kAttachDisabled);
            panel->setState(kBlockPanelLook, false);
        }
        panels_.push_back(std::move(panel));
    }
    // The first page is printed before shown() is called, so the view appears with its text
    // already in place.
    printBlocks(kBlockFirstPrint, 0);
    shown();
    for (int input = wait(); blockStep(input); input = wait()) {
    }
}

// Handles one input and answers whether the loop goes on; unknown kinds are ignored and keep the
// screen open.
bool BacklogLayoutScreen::blockStep(int input) {
    if (closes(input) || isClose(input)) return false;
    const int kind = resultKind(input);
    if (kind == kKindKey) {
        // The page keys move by half a page, 4 entries with 8 rows, so part of the old page stays
        // visible.
        if (resultItem(input) == pf::VK_PRIOR) printBlocks(1, -(rows_ / 2));
        if (resultItem(input) == pf::VK_NEXT) printBlocks(1, rows_ / 2);
        return true;
    }
    if (kind == kKindWheel) {
        // A nonzero wheel item moves towards older entries, zero towards newer ones.
        printBlocks(1, resultItem(input) != 0 ? -1 : 1);
        return true;
    }
    if (isSlider(input)) {
        int delta = 0;
        {
            FCLock hold(viewport_.getViewportLock());
            // printHistory takes a movement, while the bar gives a position, so the difference is
            // used: knob at 12 with 20 as the oldest shown gives -8. The lock ends with this
            // block, as printBlocks takes it itself.
            if (bar_ != nullptr) delta = bar_->getValue() - oldestShown();
        }
        if (delta != 0) printBlocks(1, delta);
        return true;
    }
    if (kind != kKindChosen) return true;
    for (const BacklogBlockDraw& draw : blocks_) {
        // Both item number and layer are compared, so an equal number on another layer does not
        // replay a voice.
        if (draw.block == nullptr || draw.item == nullptr || draw.item->getIndex() != resultItem(input) ||
            draw.item->getLayer() == nullptr || draw.item->getLayer()->getIndex() != resultLayer(input))
            continue;
        // A block whose entry has no voice keeps a negative vid; its mark is matched but nothing
        // is played.
        if (draw.vid >= 0) system_.backlogReplayVoice(draw.cid, draw.vid, kLayoutStopMode);
        break;
    }
    return true;
}

// ---- Lines ----

int BacklogLayoutScreen::command(int code, int value) {
    // Every order to the running scroller goes through this call, together with the address of its
    // scroll offset. The return value matters for the query in lineStep.
    return system_.asyncSubsystem().tmCommandPrintHistory(kScrollerSlot, code, value, &scroller_.scrollOffset);
}

void BacklogLayoutScreen::runLines() {
    const int size = view_.backlogPageSize();
    rows_ = size >= 2 ? size : 1;
    // A page break count of 0 or less would make the page keys and buttons stand still, so at
    // least one step is taken.
    pageStep_ = std::max(settings_.pageBreakCount, 1);
    PelorinPrintManager* printer = PelorinPrintManager::of(system_);
    const int layer = view_.lidToLayer(settings_.paLid);
    BacklogLineScroller& s = scroller_;
    s.printer = printer;
    s.blend = system_.checkLocalFlag(0);
    s.layer = layer;
    // One voice and one character per visible line, -1 for none. Their size must stay rows_,
    // because lineStep indexes them after testing the line against it.
    s.voices.assign(static_cast<std::size_t>(rows_), -1);
    s.characters.assign(static_cast<std::size_t>(rows_), -1);
    s.rows = rows_;
    // The index of the last entry: 30 entries give 29, none give 0.
    s.largestOffset = std::max((printer != nullptr ? printer->numberOfItem() : 0) - 1, 0);
    s.message = &message_;
    s.name = &name_;
    s.sections = &settings_.sectionOfCharacter;
    s.view = &view_;
    s.buttons = &panels_;
    s.system = &system_;
    {
        // The first print, the bar and the voice buttons are set up under one lock, before the
        // effect is started and begins to use the same data.
        FCLock hold(viewport_.getViewportLock());
        if (scobjLayerViewport::isLayerIndex(layer) && viewport_.isLayerInUse(layer))
            s.surface = &viewport_.getLayer(layer)->getSurface();
        // The print comes before the bar because drawOffset is read after it. Any result other
        // than 1 leaves the screen without a bar, and the scroller's bar pointer is set after a
        // successful attach.
        if (s.print() == 1) {
            const int firstPage = s.drawOffset;
            bar_ = std::make_unique<FCLSIVScrollBar>(s.largestOffset, firstPage);
            if (view_.attachBacklogSlider(*bar_, s.largestOffset - firstPage, -12345))
                s.bar = bar_.get();
            else
                bar_.reset();
        }
        view_.attachBacklogVoiceButtons(rows_, panels_, s.characters.data(), s.voices.data());
        if (scobjLayerViewport::isLayerIndex(layer)) viewport_.updateLayer(layer, 0);
    }
    UxAsyncSubsystem& effects = system_.asyncSubsystem();
    effects.tmInitPrintHistory(kScrollerSlot, &BacklogLineScroller::frame, reinterpret_cast<std::intptr_t>(&s));
    // The scroller goes before the parts it draws.
    struct ScrollerGuard {
        UxAsyncSubsystem& effects;
        // Leaving runLines by return or by exception takes the scroller down first, while the
        // areas, the bar and the buttons it points to still exist.
        ~ScrollerGuard() { effects.tmExitPrintHistory(kScrollerSlot, false); }
    } scrollerGuard{effects};
    // Started after the guard is in place, so an exception from here on still ends in
    // tmExitPrintHistory.
    effects.tmExecPrintHistory(kScrollerSlot);
    shown();
    for (int input = wait(); lineStep(input); input = wait()) {
    }
}

// Turns one input into a scroller command; it does not print itself, the moving is left to the
// effect. False closes the screen.
bool BacklogLayoutScreen::lineStep(int input) {
    if (closes(input) || isClose(input)) return false;
    const int kind = resultKind(input);
    if (kind == kKindKey) {
        if (resultItem(input) == pf::VK_PRIOR) command(TmAsyncPrintHistory::kScrollBy, -pageStep_);
        if (resultItem(input) == pf::VK_NEXT) command(TmAsyncPrintHistory::kScrollBy, pageStep_);
        return true;
    }
    if (kind == kKindWheel) {
        if (resultItem(input) != 0) {
            command(TmAsyncPrintHistory::kScrollBy, -1);
            return true;
        }
        // The end is queried before scrolling: when the scroller already rests there, one more
        // turn of the wheel closes the backlog. Asked after the scroll, the answer would concern
        // the new movement.
        if (command(TmAsyncPrintHistory::kQueryIdleAtEnd, 0) == 1) return false;
        command(TmAsyncPrintHistory::kScrollBy, 1);
        return true;
    }
    if (isSlider(input)) {
        int value = 0;
        {
            FCLock hold(viewport_.getViewportLock());
            if (bar_ != nullptr) value = bar_->getValue();
        }
        // The scroller jumps to a position, so the knob's value is sent as it is, without the
        // difference that blockStep needs.
        command(TmAsyncPrintHistory::kJump, value);
        return true;
    }
    if (kind != kKindChosen) return true;
    const int item = resultItem(input);
    // Buttons the layout lacks have the unset id and must not match an item that happens to carry
    // that value.
    const auto is = [&](int id) { return id != BacklogSettings::kUnset && item == id; };
    if (is(settings_.idLineUp)) command(TmAsyncPrintHistory::kScrollBy, -1);
    else if (is(settings_.idLineDown)) command(TmAsyncPrintHistory::kScrollBy, 1);
    else if (is(settings_.idPageUp)) command(TmAsyncPrintHistory::kScrollBy, -pageStep_);
    else if (is(settings_.idPageDown)) command(TmAsyncPrintHistory::kScrollBy, pageStep_);
    else if (resultLayer(input) == view_.lidToLayer(settings_.selectLayer)) {
        const int line = view_.backlogVoiceButtonIndex(resultLayer(input), item, rows_);
        int voice = -1;
        int character = -1;
        {
            // Voice and character are copied as a pair under the lock, since the scroller may move
            // the lines on the render thread; the replay itself starts after the lock is released.
            FCLock hold(viewport_.getViewportLock());
            if (line >= 0 && line < rows_) {
                voice = scroller_.voices[static_cast<std::size_t>(line)];
                // The character value also carries a top-line bit, which has to be removed to get
                // the number the replay expects.
                character = scroller_.characters[static_cast<std::size_t>(line)] & ~PelorinPrintManager::kHistoryTopLine;
            }
        }
        if (voice >= 0) system_.backlogReplayVoice(character, voice, kLayoutStopMode);
    }
    return true;
}

}  // namespace

// Runs one complete opening of the backlog and returns after it has closed. Guards undo the steps
// in reverse order, so their places among the declarations are part of the logic.
void PelorinSystem::backlog_1(int /*x*/, int /*y*/) {
    if (view() == nullptr || view()->getViewport() == nullptr) return;
    std::unique_ptr<SystemServices::SelectView> made = SystemServices::makeSelectView(*this);
    PelorinSelectView* view = made != nullptr ? made->asPelorinView() : nullptr;
    if (view == nullptr) return;
    // The notice until the first page is printed, also when it fails.
    struct NoticeGuard {
        PelorinSystem& system;
        bool on = true;
        void end() {
            // end() is called when the page is shown and again by the destructor; the flag lets
            // the notice be left once.
            if (on) system.leaveDelayNotify(false);
            on = false;
        }
        ~NoticeGuard() { end(); }
    } notice{*this};
    enterDelayNotify(kLayerDelayNotify, kBacklogNoticeDelay);
    UxSystemSEGuard sound(*this, getSystemSE(kOpenSound), false);
    UxIgnoreDoSkip realTimes(&asyncSubsystem());
    // A failed load returns before any layer exists; the guards above still end the notice.
    if (!view->loadLayout(kBacklogViewId, screens_.history2File.getText())) return;
    LocalHolder holder(*this, false);
    const ViewShow how = viewShowSettings(*view);
    {
        // Declared before the screen and the view guard, so it is destroyed after both, when the
        // view's layers are already gone.
        SnapCoverGuard cover(*this, how);
        BacklogLayoutScreen screen(*this, *view);
        // Every way out: input flushed, the view hidden, input unlocked,
        // the items and areas released and the layers gone.
        struct ViewGuard {
            PelorinSystem& system;
            PelorinSelectView& view;
            BacklogLayoutScreen& screen;
            ~ViewGuard() {
                system.view()->getViewport()->flushInput();
                // A destructor does not let exceptions out by default, and one from the hide would
                // end the program. Swallowed here, it also lets the unlocking and releasing below
                // go on.
                try {
                    const auto hideTime = system.correctSkipDword(
                        static_cast<pf::ULONG>(system.sreg(PelorinSystem::kSregWindowHideTime)), 0);
                    view.hide(static_cast<int>(hideTime), SystemServices::SelectView::kViewFadeSlot);
                } catch (...) {
                    // Leaving already; the layers go below all the same.
                }
                view.unlockBacklogInput();
                // The bar and the panels sit on the view's layers, so they are released before
                // destroyLayers; the same holds for the print areas unbound next.
                screen.releaseItems();
                for (scobjPrintArea* area : {&screen.message(), &screen.name()})
                    if (area->getArea() != nullptr) area->getArea()->unbind();
                view.destroyLayers();
            }
        } guard{*this, *view, screen};
        // The guard already exists here, so a failure while creating layers or preparing areas is
        // cleaned up too. The layers come first because the areas are set up on the view
        // afterwards.
        view->createLayers(holder, !how.cover && how.time != 0, 0, 0);
        view->setMode(kBacklogViewMode);
        screen.prepareAreas();
        // Called from inside the running loop after its first print. The captured locals outlive
        // the call, since the loop returns before this scope ends. The notice goes before the view
        // is shown, and input is locked to it last.
        screen.onShown = [&] {
            notice.end();
            cover.shown();
            showViewAs(*view, how);
            view->lockBacklogInput();
        };
        if (view->getDefinition().type == BacklogSettings::kTypeBlocks)
            screen.runBlocks();
        else
            screen.runLines();
    }
    // Placed after the inner block, so it runs once the view, the screen and the cover have been
    // taken down.
    if (SystemServices::LocalCtrl* ctrl = localCtrl()) ctrl->cnLog(0, false);
}
