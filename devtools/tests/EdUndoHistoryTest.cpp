// The position editor's undo and redo stacks: runs of one kind make one
// entry, the newest 256 steps stay undoable, undo and redo hand states back
// and forth, and a new step empties the redo stack unless a redo made it.
#include <gtest/gtest.h>

#include <string>

#include "devtools/EdUndoHistory.h"

namespace {

EdHistory edState(const std::string& text, int cgId = -1) {
    EdHistory entry;
    entry.target.cgId = cgId;
    entry.posText.append(text.c_str());
    return entry;
}

// A step as the editor records one: only when its kind asks for an entry.
void edStep(EdUndoHistory& history, std::uint32_t kind, const std::string& before) {
    if (history.takesStep(kind)) history.pushUndo(edState(before), kind);
}

}  // namespace

TEST(EdUndoHistory, RunsOfOneKindMakeOneEntry) {
    EdUndoHistory history;
    // Four moves of the picture: one entry, the place before the first.
    for (int i = 0; i < 4; ++i) edStep(history, EdUndoHistory::kKindCg, "cg at " + std::to_string(i));
    EXPECT_EQ(history.undoCount(), 1);
    EXPECT_EQ(history.lastUndoKind(), EdUndoHistory::kKindCg);
    // A character move after them is a step of its own, and so is every
    // step of kind 0.
    edStep(history, EdUndoHistory::kKindChara, "chara");
    edStep(history, EdUndoHistory::kKindEnter, "enter 1");
    edStep(history, EdUndoHistory::kKindEnter, "enter 2");
    EXPECT_EQ(history.undoCount(), 4);

    EdHistory entry;
    const char* const expected[] = {"enter 2", "enter 1", "chara", "cg at 0"};
    for (const char* text : expected) {
        ASSERT_TRUE(history.undo(edState("now"), entry));
        EXPECT_STREQ(entry.posText.getText(), text);
        EXPECT_EQ(history.lastUndoKind(), EdUndoHistory::kKindEnter);
    }
    EXPECT_FALSE(history.undo(edState("now"), entry));
    EXPECT_STREQ(entry.posText.getText(), "cg at 0");
}

TEST(EdUndoHistory, KeepsTheNewest256Steps) {
    EdUndoHistory history;
    for (int i = 0; i < 300; ++i) edStep(history, EdUndoHistory::kKindEnter, std::to_string(i));
    EXPECT_EQ(history.undoCount(), 256);
    EdHistory entry;
    int undone = 0;
    std::string oldest;
    while (history.undo(edState("now"), entry)) {
        ++undone;
        oldest = entry.posText.getText();
    }
    EXPECT_EQ(undone, 256);
    EXPECT_EQ(oldest, "44");
    EXPECT_EQ(history.redoCount(), 256);
}

TEST(EdUndoHistory, UndoRedoUndo) {
    EdUndoHistory history;
    edStep(history, EdUndoHistory::kKindCg, "A");
    EdHistory entry;
    // Undo from B back to A; redo from A to B; undo again to A.
    ASSERT_TRUE(history.undo(edState("B", 300), entry));
    EXPECT_STREQ(entry.posText.getText(), "A");
    EXPECT_TRUE(history.canRedo());
    EXPECT_FALSE(history.canUndo());

    ASSERT_TRUE(history.redo(edState("A"), entry));
    EXPECT_STREQ(entry.posText.getText(), "B");
    EXPECT_TRUE(entry.target.isCg(300));
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo(edState("B"), entry));
    EXPECT_STREQ(entry.posText.getText(), "B");

    ASSERT_TRUE(history.undo(edState("B"), entry));
    EXPECT_STREQ(entry.posText.getText(), "A");
    EXPECT_EQ(history.redoCount(), 1);
}

TEST(EdUndoHistory, NewStepEmptiesRedoUnlessFromRedo) {
    EdUndoHistory history;
    edStep(history, EdUndoHistory::kKindEnter, "A");
    edStep(history, EdUndoHistory::kKindEnter, "B");
    EdHistory entry;
    ASSERT_TRUE(history.undo(edState("C"), entry));
    ASSERT_TRUE(history.undo(edState("B"), entry));
    EXPECT_EQ(history.redoCount(), 2);

    // A step recorded for a redo keeps the redo stack.
    edStep(history, EdUndoHistory::kKindEnter | EdUndoHistory::kFromRedo, "A");
    EXPECT_EQ(history.redoCount(), 2);
    EXPECT_EQ(history.lastUndoKind(), EdUndoHistory::kKindEnter);

    // Any other step empties it.
    edStep(history, EdUndoHistory::kKindChara, "D");
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo(edState("E"), entry));
}
