// EdUndoHistory: the position editor's undo and redo stacks.
#include "devtools/EdUndoHistory.h"

// Decides which editor steps get a history entry and moves entries between two stacks. undo and
// redo put the current state on the opposite stack and reset the kind, so the step after them
// starts a new entry.
bool EdUndoHistory::takesStep(std::uint32_t kind) {
    const std::uint32_t own = kind & kKindMask;
    if ((lastKind_ & own) != 0) return false;
    lastKind_ = own;
    return true;
}

void EdUndoHistory::pushUndo(const EdHistory& entry, std::uint32_t kind) {
    undo_.push(entry);
    if ((kind & kFromRedo) == 0) redo_.removeAll();
}

bool EdUndoHistory::undo(const EdHistory& current, EdHistory& entry) {
    if (!undo_.pop(entry)) return false;
    redo_.append(current);
    resetKind();
    return true;
}

bool EdUndoHistory::redo(const EdHistory& current, EdHistory& entry) {
    if (!redo_.pop(entry, true)) return false;
    undo_.push(current);
    resetKind();
    return true;
}
