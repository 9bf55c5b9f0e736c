// The position editor's undo and redo: steps recorded with the position
// text of their moment, undone and redone by applying that text again, and
// the undo and redo buttons kept in step with the stacks.
#include <cstdint>

#include "devtools/EdHistory.h"
#include "devtools/EdTarget.h"
#include "devtools/EdUndoHistory.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// An undo or a redo applies its text clearing the characters, at once,
// under the update lock.
constexpr unsigned long kEdUndoApplyFlags = 130;

EdUndoHistory* undoHistory(PelorinSystem& system) { return static_cast<EdUndoHistory*>(system.edHistoryStore()); }

// A history entry of the target and the screen's position text now.
EdHistory currentState(PelorinSystem& system, const EdTarget& target, int pictureId) {
    EdHistory entry;
    entry.target = target;
    system.getEdPos(entry.posText, pictureId);
    return entry;
}

// A button of the tool panel enabled or disabled, unless it is so already.
void setPanelButton(PelorinSystem& system, int item, bool enabled) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    FCLayerSurface* panel = viewport->getLayer(PelorinSystem::kEdPanelLayer);
    if (panel == nullptr || !viewport->isLayerInUse(PelorinSystem::kEdPanelLayer)) return;
    if (panel->isSelectItemEnabled(item) == enabled) return;
    if (enabled)
        viewport->enableSelectItem(PelorinSystem::kEdPanelLayer, item);
    else
        viewport->disableSelectItem(PelorinSystem::kEdPanelLayer, item);
}

// A step the history gave back applied in one update, the target taken
// from it and the buttons and the panel following it; the kind of the next
// step starts again.
int applyHistoryEntry(PelorinSystem& system, EdUndoHistory& history, const EdHistory& entry, EdTarget& target,
                      int pictureId) {
    const int result = system.setEdPos(kEdUndoApplyFlags, entry.posText.getText(), pictureId);
    target = entry.target;
    system.action352_ctrlUndo();
    system.action352_info(target, result, nullptr, -1);
    history.resetKind();
    return result;
}

}  // namespace

SystemServices::EdHistoryStore* PelorinSystem::edHistoryStore() {
    if (!editor_.history) editor_.history = SystemServices::makeEdHistoryStore();
    return editor_.history.get();
}

int PelorinSystem::lastUndoKind() {
    EdUndoHistory* history = undoHistory(*this);
    return history != nullptr ? static_cast<int>(history->lastUndoKind()) : 0;
}

void PelorinSystem::resetUndoKind() {
    if (EdUndoHistory* history = undoHistory(*this)) history->resetKind();
}

void PelorinSystem::action352_prepareUndo(const EdTarget& target, int pictureId, unsigned long kind) {
    EdUndoHistory* history = undoHistory(*this);
    if (history == nullptr) return;
    const auto step = static_cast<std::uint32_t>(kind);
    if (!history->takesStep(step)) return;
    history->pushUndo(currentState(*this, target, pictureId), step);
    action352_ctrlUndo();
}

void PelorinSystem::action352_prepareRedo(const EdTarget& target, int pictureId) {
    if (EdUndoHistory* history = undoHistory(*this)) history->pushRedo(currentState(*this, target, pictureId));
}

int PelorinSystem::action352_undoEdPos(EdTarget& target, int pictureId) {
    EdUndoHistory* history = undoHistory(*this);
    EdHistory entry;
    if (history == nullptr || !history->undo(currentState(*this, target, pictureId), entry)) return pictureId;
    return applyHistoryEntry(*this, *history, entry, target, pictureId);
}

int PelorinSystem::action352_redoEdPos(EdTarget& target, int pictureId) {
    EdUndoHistory* history = undoHistory(*this);
    EdHistory entry;
    if (history == nullptr || !history->redo(currentState(*this, target, pictureId), entry)) return pictureId;
    return applyHistoryEntry(*this, *history, entry, target, pictureId);
}

void PelorinSystem::action352_ctrlUndo() {
    EdUndoHistory* history = undoHistory(*this);
    setPanelButton(*this, kEdUndoButton, history != nullptr && history->canUndo());
    setPanelButton(*this, kEdRedoButton, history != nullptr && history->canRedo());
}
