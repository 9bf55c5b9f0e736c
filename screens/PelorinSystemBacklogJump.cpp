// The backlogs with jump back: a select view (view 104) whose rows show the
// names and messages of the jump history (variant 2) or of the message
// history (variant 3) in the rectangles of the layout, with a voice mark,
// a highlight under the pointer, a scroll bar, the voice replayed on a
// click and a load button per row that jumps back to that row: through
// the script position of the jump history, or through the engine state
// saved with the message.
#include <algorithm>
#include <memory>

#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/MCRingBuffer.h"
#include "message/MessageContainer.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "platform/windows/Keyboard.h"
#include "screens/BacklogInput.h"
#include "screens/BacklogJumpState.h"
#include "screens/PelorinSelectView.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "widgets/FCLSIVScrollBar.h"

namespace {

using namespace backlog_input;

constexpr int kJumpViewId = 104;
constexpr int kJumpViewMode = 5;
// The view shows and hides over this time with the view's fade kind.
constexpr int kJumpViewFade = 100;
constexpr char kJumpAreaLink[] = "hit";
// Voices replayed from these backlogs stop the one playing this way.
constexpr int kJumpStopMode = -1;
// The input wait: pointer moves reported.
constexpr int kJumpWaitFlags = FCLayerViewport::kWaitDrag;
// A result without a layer (a move over no item).
constexpr int kNoLayer = 0xFF;

// A scenario name of the jump history stays inside the scenario folder:
// no separator, no drive, no way up.
bool isPlainScenarioName(const FCString& name) {
    const char* text = name.getText();
    if (text == nullptr || *text == '\0') return false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') return false;
        if (p[0] == '.' && p[1] == '.') return false;
    }
    return true;
}

// One opening of variant 2 or 3.
class BacklogJumpScreen {
public:
    BacklogJumpScreen(PelorinSystem& system, PelorinSelectView& view, BacklogJumpState& state, bool jumps)
        : system_(system), view_(view), state_(state), settings_(view.getDefinition().backlog),
          viewport_(*system.view()->getViewport()), jumps_(jumps) {}

    void run();
    // The closing steps; flushing and the log control only on a normal end.
    void close(bool normal);

private:
    int entries() const;
    void open();
    void loadPictures();
    bool step(int input);
    bool isSlider(int input) const {
        const int kind = resultKind(input);
        return (kind == kKindChosen || kind == kKindChanged || kind == kKindDragEnd) &&
               view_.isBacklogSlider(resultLayer(input), resultItem(input));
    }
    bool is(int item, int id) const { return id != BacklogSettings::kUnset && item == id; }
    // The last index moved and the knob after it.
    void move(int delta);
    void moveTo(int index) { move(index - state_.lastIndex); }
    void highlight();
    void copyRow(const FCVSurface24* picture, int row);
    void jumpBack(int row);
    void replay();

    PelorinSystem& system_;
    PelorinSelectView& view_;
    BacklogJumpState& state_;
    const BacklogSettings& settings_;
    FCLayerViewport& viewport_;
    const bool jumps_;
    std::unique_ptr<FCLSIVScrollBar> bar_;
    int pageStep_ = 1;
    int highlighted_ = -1;
};

int BacklogJumpScreen::entries() const {
    if (jumps_) return system_.getJumpHistoryCount();
    const PelorinPrintManager* printer = PelorinPrintManager::of(system_);
    return printer != nullptr ? printer->historyData().count() : 0;
}

void BacklogJumpScreen::loadPictures() {
    const auto load = [](std::unique_ptr<FCVSurface24>& picture, const FCString& name) {
        if (picture != nullptr || name.isEmpty()) return;
        picture = std::make_unique<FCVSurface24>();
        picture->load(name.getText(), 0, 0);
    };
    load(state_.off, settings_.fnameOff);
    load(state_.on, settings_.fnameOn);
    load(state_.voiceMark, settings_.fnameVoiceMark);
}

void BacklogJumpScreen::open() {
    state_.voiceMarkLayer = view_.lidToLayer(settings_.layerVoiceMark);
    state_.rowCount = settings_.selectCount > 0 ? settings_.selectCount : 0;
    state_.rows.clear();
    for (const BacklogDataEntry& entry : settings_.dataEntries) {
        FCRect row = entry.rects[0];
        row.offset(settings_.pointSelect.x, settings_.pointSelect.y);
        state_.rows.push_back(row);
    }
    pageStep_ = std::max(settings_.pageBreakCount, 1);
    const int n = entries();
    highlighted_ = -1;
    state_.lastIndex = n - 1;
    loadPictures();
    LocalHolder holder(system_, false);
    view_.createLayers(holder, false, 0, 0);
    view_.setMode(kJumpViewMode);
    state_.area = std::make_unique<scobjPrintArea>(settings_.paName.getText(), 0);
    view_.prepareInfoArea(*state_.area, kJumpAreaLink, system_.checkLocalFlag(0) ? 1 : 0, false, true);
    if (jumps_)
        system_.bl2_print(PelorinSystem::kAllRows);
    else
        system_.bl3_print(PelorinSystem::kAllRows);
    if (n > state_.rowCount) {
        bar_ = std::make_unique<FCLSIVScrollBar>(n, state_.rowCount);
        if (!view_.attachBacklogSlider(*bar_, n - 1, n - 1)) bar_.reset();
    }
    view_.show(kJumpViewFade, SystemServices::SelectView::kViewFadeSlot, -1);
    // Only the backlog's layers take input while it is open; the closing
    // gives the rest back.
    view_.lockBacklogInput();
}

void BacklogJumpScreen::run() {
    open();
    for (;;) {
        const int input = viewport_.waitInput(-1, kJumpWaitFlags, 0, 0, nullptr, nullptr);
        if (!step(input)) break;
    }
}

void BacklogJumpScreen::close(bool normal) {
    if (normal) viewport_.flushInput();
    try {
        view_.hide(kJumpViewFade, SystemServices::SelectView::kViewFadeSlot);
    } catch (...) {
        // Leaving already; the layers go below all the same.
    }
    view_.unlockBacklogInput();
    state_.releaseArea();
    view_.destroyLayers();
    if (normal) {
        if (SystemServices::LocalCtrl* ctrl = system_.localCtrl()) ctrl->cnLog(0, false);
    }
    bar_.reset();
}

void BacklogJumpScreen::move(int delta) {
    const bool moved = jumps_ ? system_.bl2_print(delta) : system_.bl3_print(delta);
    if (!moved || bar_ == nullptr) return;
    if (jumps_) {
        FCLock hold(viewport_.getViewportLock());
        bar_->moveKnob(state_.lastIndex, true);
    } else {
        system_.bl3_setSliderValue(bar_.get(), state_.lastIndex);
    }
}

void BacklogJumpScreen::copyRow(const FCVSurface24* picture, int row) {
    if (picture == nullptr || row < 0 || row >= static_cast<int>(state_.rows.size())) return;
    const int layer = view_.lidToLayer(settings_.layerBg);
    FCLock hold(viewport_.getViewportLock());
    if (!scobjLayerViewport::isLayerIndex(layer) || !viewport_.isLayerInUse(layer)) return;
    FCLayerSurface* surface = viewport_.getLayer(layer);
    const FCRect& r = state_.rows[static_cast<std::size_t>(row)];
    const_cast<FCVSurface24*>(picture)->bltToLayer(surface->getSurface(), r.getLeft(), r.getTop(), r.getLeft(),
                                                   r.getTop(), r.getWidth(), r.getHeight());
    surface->invalidate(&r);
}

void BacklogJumpScreen::highlight() {
    const int row = system_.bl2_point2ViewIndex(viewport_.getPointerPoint());
    if (row == highlighted_) return;
    copyRow(state_.off.get(), highlighted_);
    copyRow(state_.on.get(), row);
    highlighted_ = row;
}

bool BacklogJumpScreen::step(int input) {
    if (input < 0) return false;
    const int kind = resultKind(input);
    if (kind == kKindClose) return false;
    if (kind == kKindKey || kind == kKindItemKey) {
        // A key that the item under the pointer passed on counts the same.
        switch (kind == kKindKey ? resultItem(input) : resultKey(input)) {
        case pf::VK_ESCAPE:
        case pf::VK_BACK: return false;
        case pf::VK_PRIOR: move(-pageStep_); break;
        case pf::VK_NEXT: move(pageStep_); break;
        case pf::VK_UP: move(-1); break;
        case pf::VK_DOWN: move(1); break;
        default: break;
        }
        return true;
    }
    if (kind == kKindWheel) {
        if (resultItem(input) != 0) {
            move(-1);
            return true;
        }
        if (state_.lastIndex >= entries() - 1) return false;
        move(1);
        return true;
    }
    if (kind == kKindNotice) {
        if (resultItem(input) == kNoticeEnvVoice) system_.leaveEnvVoiceEx(-1);
        return true;
    }
    highlight();
    if (isSlider(input)) {
        int value = 0;
        {
            FCLock hold(viewport_.getViewportLock());
            value = bar_ != nullptr ? (jumps_ ? bar_->getValue() : system_.bl3_getSliderValue(bar_.get()))
                                    : state_.lastIndex;
        }
        moveTo(value);
        return true;
    }
    if (kind != kKindChosen || resultLayer(input) == kNoLayer) return true;
    const int item = resultItem(input);
    if (is(item, settings_.idClose)) return false;
    if (is(item, settings_.idLineUp)) {
        move(-1);
    } else if (is(item, settings_.idLineDown)) {
        move(1);
    } else if (is(item, settings_.idPageUp)) {
        move(-pageStep_);
    } else if (is(item, settings_.idPageDown)) {
        move(pageStep_);
    } else if (settings_.idLoad != BacklogSettings::kUnset && item >= settings_.idLoad &&
               item < settings_.idLoad + state_.rowCount) {
        jumpBack(item - settings_.idLoad);
    } else {
        replay();
    }
    return true;
}

void BacklogJumpScreen::jumpBack(int row) {
    const int index = system_.bl2_viewIndex2HistoryIndex(row);
    if (jumps_)
        system_.bl2_jumpBack(index);
    else
        system_.bl3_jumpBack(index);
}

void BacklogJumpScreen::replay() {
    const int index = system_.bl2_point2HistoryIndex(viewport_.getPointerPoint());
    if (index < 0) return;
    if (jumps_) {
        // A jump-history entry names no voice of its own: its speaker kind
        // is the character and its number the voice.
        const HistoryData* data = system_.historyIndex2HistoryData(index);
        if (data != nullptr) system_.backlogReplayVoice(data->kind, data->number, kJumpStopMode);
        return;
    }
    PelorinPrintManager* printer = PelorinPrintManager::of(system_);
    const MessageContainer* entry = printer != nullptr ? printer->historyData().getAt(index) : nullptr;
    if (entry != nullptr && system_.bl3_canReplay(*entry))
        system_.backlogReplayVoice(entry->cid(), entry->vid(), kJumpStopMode);
}

// The view of the stored layout made and run; every way out closes it.
void runJumpBacklog(PelorinSystem& system, bool jumps) {
    BacklogJumpState* state = BacklogJumpState::of(system);
    if (state == nullptr || system.view() == nullptr || system.view()->getViewport() == nullptr) return;
    std::unique_ptr<SystemServices::SelectView> made = SystemServices::makeSelectView(system);
    PelorinSelectView* view = made != nullptr ? made->asPelorinView() : nullptr;
    if (view == nullptr || !view->loadLayout(kJumpViewId, system.getHistory2File().getText())) return;
    state->view = view;
    BacklogJumpScreen screen(system, *view, *state, jumps);
    try {
        screen.run();
    } catch (...) {
        screen.close(false);
        state->view = nullptr;
        throw;
    }
    screen.close(true);
    state->view = nullptr;
}

}  // namespace

void PelorinSystem::backlog_2(int /*x*/, int /*y*/) { runJumpBacklog(*this, true); }

void PelorinSystem::backlog_3(int /*x*/, int /*y*/) { runJumpBacklog(*this, false); }

bool PelorinSystem::bl2_isValidViewIndex(int row) const {
    const BacklogJumpState* state = BacklogJumpState::of(*this);
    return state != nullptr && row >= 0 && row < state->rowCount;
}

int PelorinSystem::bl2_viewIndex2HistoryIndex(int row) const {
    const BacklogJumpState* state = BacklogJumpState::of(*this);
    return state != nullptr ? state->lastIndex + row - state->rowCount + 1 : -1;
}

int PelorinSystem::bl2_point2ViewIndex(const FCPoint& point) const {
    const BacklogJumpState* state = BacklogJumpState::of(*this);
    if (state == nullptr) return -1;
    const int rows = std::min(state->rowCount, static_cast<int>(state->rows.size()));
    for (int row = 0; row < rows; ++row)
        if (state->rows[static_cast<std::size_t>(row)].containsPoint(point)) return row;
    return -1;
}

int PelorinSystem::bl2_point2HistoryIndex(const FCPoint& point) const {
    const int row = bl2_point2ViewIndex(point);
    return row < 0 ? row : bl2_viewIndex2HistoryIndex(row);
}

void PelorinSystem::bl2_jumpBack(int index) {
    const HistoryItem* item = historyIndex2HistoryItem(index);
    const HistoryData* found = item != nullptr ? getJumpHistoryDataPtr(item->entry) : nullptr;
    if (found == nullptr || !isPlainScenarioName(found->scenario)) return;
    // Copied first: the cut below removes the record and those after it.
    const HistoryItem target = *item;
    const HistoryData data = *found;
    FCString path;
    getFolder(0, path, 0, 0);
    path.append(data.scenario.getText());
    path.append(".kbq");
    treg(kTregScenarioPath, path.getText());
    reg(kRegBlockId, data.block);
    reg(kRegRecordIndex, data.position);
    correctJumpHistory(data.scenario, data.block);
    getJumpTarget() = target;
    setLoad();
    loadRequest();
    execLogLoad();
}

void PelorinSystem::bl3_jumpBack(int index) {
    if (isInvalidLoad()) return;
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    MessageContainer* entry = printer != nullptr ? printer->historyData().getAt(index) : nullptr;
    if (entry == nullptr || entry->isDisableSave()) return;
    pf::BYTE* saved = entry->getHistSaveBuffer();
    if (saved == nullptr) return;
    FCFile file;
    file.openMemory(MessageContainer::getSaveBlockSize(), saved);
    if (!loadEngine(file)) return;
    loadRequest();
    execLoad();
}

