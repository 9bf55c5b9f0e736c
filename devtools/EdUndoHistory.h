// EdUndoHistory: the position editor's undo and redo stacks and the kind of
// the last step recorded. The undo stack keeps the newest 256 steps; the
// redo stack is unbounded and is emptied by every new step that does not
// come from a redo. A run of steps of one kind (moves of the picture, moves
// of characters) makes one entry; kind 0 always makes one. The stacks live
// as long as their owner: a later start of the editor finds them.
#pragma once

#include <cstdint>

#include "devtools/EdHistory.h"
#include "foundation/FCNList.h"
#include "system/SystemServices.h"

class EdUndoHistory : public SystemServices::EdHistoryStore {
public:
    // Kinds of steps.
    static constexpr std::uint32_t kKindEnter = 0;    // entering, deleting, replacing, applying a text
    static constexpr std::uint32_t kKindCg = 1;       // moving and resizing the picture
    static constexpr std::uint32_t kKindChara = 2;    // moving characters, changing bodies
    static constexpr std::uint32_t kKindMask = 0xFFFF;
    // Set on the kind of the step a redo records: it keeps the redo stack.
    static constexpr std::uint32_t kFromRedo = 0x10000;

    // Whether a step of this kind makes a new entry: not when the last
    // step's kind shares a bit with it. Makes the kind the last one.
    bool takesStep(std::uint32_t kind);
    // Pushes an entry on the undo stack (dropping the oldest beyond 256);
    // unless the kind carries kFromRedo, empties the redo stack.
    void pushUndo(const EdHistory& entry, std::uint32_t kind);

    // Keeps an entry on the redo stack.
    void pushRedo(const EdHistory& entry) { redo_.append(entry); }
    // Takes the newest undo entry into entry and keeps current on the redo
    // stack; false, nothing changed, when there is none to undo.
    bool undo(const EdHistory& current, EdHistory& entry);
    // Takes the newest redo entry into entry and keeps current on the undo
    // stack (the redo stack kept); false, nothing changed, when there is
    // none to redo.
    bool redo(const EdHistory& current, EdHistory& entry);

    bool canUndo() const { return undo_.getCount() > 0; }
    bool canRedo() const { return redo_.getCount() > 0; }
    int undoCount() const { return undo_.getCount(); }
    int redoCount() const { return redo_.getCount(); }
    std::uint32_t lastUndoKind() const { return lastKind_; }
    // The next step makes an entry whatever its kind (the target changed).
    void resetKind() { lastKind_ = kKindEnter; }

private:
    FCNFixedStack<EdHistory> undo_;
    FCNStack<EdHistory> redo_;
    std::uint32_t lastKind_ = kKindEnter;
};
