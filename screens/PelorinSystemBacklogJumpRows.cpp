// The rows of the backlogs with jump back: a row's name and message
// printed into its rectangles through the screen's one print area, its
// voice mark drawn or cleared, the rows moved by a number of entries, and
// the scroll bar of the message history.
#include <algorithm>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/MCRingBuffer.h"
#include "message/MessageContainer.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "screens/BacklogJumpState.h"
#include "screens/PelorinSelectView.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "widgets/FCLSIVScrollBar.h"

namespace {

// A jump-history entry whose line carries a voice: this bit of its flags.
constexpr std::uint32_t kJumpRowVoiced = 0x100;

// What one row shows; no entry: an empty row.
struct JumpRow {
    bool entry = false;
    // Both pointers borrow text owned by a history entry, so a JumpRow is filled and drawn within
    // one call and must not be kept beyond it.
    const char* name = "";
    const char* message = "";
    bool voiced = false;
};

// The voice mark's place on its layer: drawn with a voice, else cleared.
void drawVoiceMark(FCLayerViewport& viewport, const BacklogJumpState& state, const BacklogDataEntry& record,
                   bool voiced) {
    // The mark is optional: without a picture or a layer in use the row is printed all the same,
    // and getLayer below is reached with a tested index.
    const FCVSurface24* mark = state.voiceMark.get();
    if (mark == nullptr || !scobjLayerViewport::isLayerIndex(state.voiceMarkLayer) ||
        !viewport.isLayerInUse(state.voiceMarkLayer))
        return;
    FCLayerSurface* layer = viewport.getLayer(state.voiceMarkLayer);
    UxLayerSurface& surface = layer->getSurface();
    // The place starts at the record's first two values and takes its size from the picture, whose
    // height may be negative. Values 40 and 100 with a 24 wide picture of height -24 give the
    // rectangle 40,100 to 64,124.
    const FCRect place(record.values[0], record.values[1], record.values[0] + mark->getWidth(),
                       record.values[1] + std::abs(mark->getHeight()));
    if (voiced) {
        const_cast<FCVSurface24*>(mark)->bltToLayer(surface, place.getLeft(), place.getTop(), 0, 0, place.getWidth(),
                                                    place.getHeight());
        if (surface.hasActiveAlpha()) {
            if (mark->isAlphaEnabled())
                mark->getAlphaSurface()->blt(*surface.alphaSurface(), place.getLeft(), place.getTop(), 0, 0,
                                             place.getWidth(), place.getHeight(), FCVSurface::kNoKey);
            else
                surface.fillAlpha(0, &place);
        }
    } else if (surface.hasActiveAlpha()) {
        surface.fillAlpha(0, &place);
    } else {
        surface.fill(0, &place, nullptr);
    }
    layer->invalidate(&place);
}

// Common end of both backlogs' row printing: the callers gather the content, this draws it. A row
// that has no view, no valid index or no layout record is skipped without a report, and the size
// test guards the indexing of dataEntries.
void drawJumpRow(PelorinSystem& system, int row, const JumpRow& content) {
    BacklogJumpState* state = BacklogJumpState::of(system);
    if (state == nullptr || state->view == nullptr || !system.bl2_isValidViewIndex(row) || state->rows.empty()) return;
    const BacklogSettings& settings = state->view->getDefinition().backlog;
    if (row >= static_cast<int>(settings.dataEntries.size())) return;
    const BacklogDataEntry& record = settings.dataEntries[static_cast<std::size_t>(row)];
    FCLayerViewport& viewport = *system.view()->getViewport();
    // The lock is held to the end of the function, because the one print area is moved several
    // times and the layer is touched afterwards; another thread holding the same lock must not see
    // it between two rectangles.
    FCLock hold(viewport.getViewportLock());
    if (state->area != nullptr && state->area->getArea() != nullptr) {
        FCPrintArea& area = *state->area->getArea();
        // The name and message rectangles are united so that one clear removes both old texts. A
        // name at 100,50 to 300,80 and a message at 100,90 to 700,150 clear 100,50 to 700,150, the
        // gap between them included.
        FCRect both = record.rects[1];
        both.unite(record.rects[2]);
        area.setArea(both);
        area.clear(0);
        if (content.entry) {
            for (const auto& [rect, text] : {std::pair{record.rects[1], content.name}, {record.rects[2], content.message}}) {
                area.setArea(rect);
                area.home();
                area.printText(text);
            }
        }
    }
    // An empty row prints nothing after the clear, so its rectangle on the text layer is marked
    // for redraw here.
    if (!content.entry) {
        const int layer = state->view->lidToLayer(settings.paLid);
        if (scobjLayerViewport::isLayerIndex(layer) && viewport.isLayerInUse(layer)) {
            const FCRect& r = state->rows[static_cast<std::size_t>(row)];
            viewport.getLayer(layer)->invalidate(&r);
        }
    }
    drawVoiceMark(viewport, *state, record, content.entry && content.voiced);
}

// The rows drawn from the bottom up, each from its history index.
template <class Draw>
void drawAllRows(PelorinSystem& system, const BacklogJumpState& state, Draw draw) {
    // The history index is asked for anew per row, so lastIndex must already hold its new value
    // when this loop starts. With four rows the order is 3, 2, 1, 0.
    for (int row = state.rowCount - 1; row >= 0; --row) draw(row, system.bl2_viewIndex2HistoryIndex(row));
}

MCRingBuffer* messageRing(PelorinSystem& system) {
    PelorinPrintManager* printer = PelorinPrintManager::of(system);
    return printer != nullptr ? &printer->historyData() : nullptr;
}

// The cast serves the lookup alone; the count is read through a const pointer. Without a print
// manager the history counts as empty.
int messageCount(const PelorinSystem& system) {
    const PelorinPrintManager* printer = PelorinPrintManager::of(const_cast<PelorinSystem&>(system));
    return printer != nullptr ? printer->historyData().count() : 0;
}

}  // namespace

// An index without history data leaves the content at its defaults, which clears the row instead
// of leaving the old text there.
void PelorinSystem::bl2_print(int row, int index) {
    JumpRow content;
    if (const HistoryData* data = historyIndex2HistoryData(index)) {
        content.entry = true;
        content.name = data->name.getText();
        content.message = data->text.getText();
        content.voiced = (data->flags & kJumpRowVoiced) != 0;
    }
    drawJumpRow(*this, row, content);
}

// Moves the rows and tells whether anything was redrawn. With 20 entries and lastIndex 18, a delta
// of 5 is held at 19 and redraws; the same delta again changes nothing and returns false.
bool PelorinSystem::bl2_print(int delta) {
    BacklogJumpState* state = BacklogJumpState::of(*this);
    if (state == nullptr) return false;
    if (delta != kAllRows) {
        // The inner max keeps the upper bound at 0 for an empty history, since std::clamp needs a
        // lower bound that is not above the upper one.
        const int last = std::clamp(state->lastIndex + delta, 0, std::max(getJumpHistoryCount() - 1, 0));
        if (last == state->lastIndex) return false;
        state->lastIndex = last;
    }
    drawAllRows(*this, *state, [this](int row, int index) { bl2_print(row, index); });
    return true;
}

bool PelorinSystem::bl3_canReplay(const MessageContainer& entry) const {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(const_cast<PelorinSystem*>(this));
    const PelorinAdvCharacter* character = characters != nullptr ? characters->chara(entry.cid()) : nullptr;
    // The null test comes first because the character is used right after it, and the file lookup
    // comes last, reached with a voice number of 0 or more.
    return character != nullptr && character->isValidVoice() && entry.vid() >= 0 && isExistVoiceFile(entry.vid());
}

// A null or invalid entry draws an empty row. The voice mark depends on whether the voice can be
// replayed at this moment, not on a stored flag as in bl2_print.
void PelorinSystem::bl3_print(int row, MessageContainer* entry) {
    JumpRow content;
    if (entry != nullptr && entry->isValid()) {
        content.entry = true;
        content.name = entry->name().getText();
        content.message = entry->message().getText();
        content.voiced = bl3_canReplay(*entry);
    }
    drawJumpRow(*this, row, content);
}

bool PelorinSystem::bl3_print(int delta) {
    BacklogJumpState* state = BacklogJumpState::of(*this);
    MCRingBuffer* ring = messageRing(*this);
    if (state == nullptr) return false;
    const int largest = std::max(messageCount(*this) - 1, 0);
    if (delta != kAllRows) {
        const int last = std::clamp(state->lastIndex + delta, 0, largest);
        if (last == state->lastIndex) return false;
        state->lastIndex = last;
    } else {
        // A full redraw also pulls lastIndex back into the present history: a value of 9 with five
        // messages becomes 4.
        state->lastIndex = std::clamp(state->lastIndex, 0, largest);
    }
    drawAllRows(*this, *state, [&](int row, int index) {
        // The ring is read within its count alone; a missing ring or an index outside it passes
        // null, which bl3_print turns into an empty row.
        bl3_print(row, ring != nullptr && index >= 0 && index < ring->count() ? ring->getAt(index) : nullptr);
    });
    return true;
}

void PelorinSystem::bl3_setSliderValue(FCLSIVScrollBar* bar, int value) {
    if (bar == nullptr) return;
    FCLock hold(view()->getViewport()->getViewportLock());
    // The knob takes message indices, so 30 messages allow 0 to 29, and an empty history holds it
    // at 0.
    bar->moveKnob(std::clamp(value, 0, std::max(messageCount(*this) - 1, 0)), true);
}

// The value is clamped against the count at the time of the call, so it fits the history even if
// the bar was built for another length. No bar reads as 0.
int PelorinSystem::bl3_getSliderValue(FCLSIVScrollBar* bar) const {
    if (bar == nullptr) return 0;
    return std::clamp(bar->getValue(), 0, std::max(messageCount(*this) - 1, 0));
}
