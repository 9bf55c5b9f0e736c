// The undo buffer: the undo and redo sides and the current state, a push
// dropping the redo states and the current one, the oldest undo state's
// slot reused when the slots run out.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCNUndoBuffer.h"

namespace {

// The states an undo-then-redo walk gives, as one text.
std::string undoBufferWalk(FCNUndoBuffer<std::string>& buffer, const char* steps) {
    std::string seen;
    for (const char* c = steps; *c != '\0'; ++c) {
        const std::string* state = *c == 'u' ? buffer.undo() : buffer.redo();
        seen += state != nullptr ? *state : std::string("-");
    }
    return seen;
}

}  // namespace

TEST(FCNUndoBuffer, UndoAndRedoMoveTheCurrentState) {
    FCNUndoBuffer<std::string> buffer(128);
    EXPECT_EQ(undoBufferWalk(buffer, "ur"), "--");
    EXPECT_EQ(buffer.getCurrentIndex(), -1);
    buffer.push("a");
    buffer.push("b");
    buffer.pushRedo("c");  // the state shown before the first undo
    EXPECT_EQ(buffer.getUndoCount(), 2);
    EXPECT_EQ(buffer.getRedoCount(), 1);
    EXPECT_EQ(undoBufferWalk(buffer, "uuurrr"), "ba-bc-");
    EXPECT_TRUE(buffer.hasCurrent());
    EXPECT_EQ(buffer.getUndoCount(), 2) << "a and b back on the undo side, c current";
    EXPECT_EQ(buffer.getRedoCount(), 0);
}

TEST(FCNUndoBuffer, PushDropsTheRedoSideAndTheCurrentState) {
    FCNUndoBuffer<std::string> buffer(128);
    buffer.push("a");
    buffer.push("b");
    buffer.pushRedo("c");
    EXPECT_EQ(undoBufferWalk(buffer, "u"), "b");
    buffer.push("b");  // b edited into d
    EXPECT_FALSE(buffer.hasCurrent());
    EXPECT_EQ(buffer.getRedoCount(), 0) << "c can no longer be redone";
    EXPECT_EQ(buffer.getUndoCount(), 2);
    // Redone to the end, then changed again: the change is undone and
    // redone, not lost under a second copy of the state before it.
    buffer.pushRedo("d");
    EXPECT_EQ(undoBufferWalk(buffer, "urr"), "bd-");
    buffer.push("d");
    buffer.pushRedo("e");
    EXPECT_EQ(undoBufferWalk(buffer, "ur"), "de");
}

TEST(FCNUndoBuffer, FullSlotsReuseTheOldestUndoState) {
    FCNUndoBuffer<int> buffer(128);
    for (int i = 0; i < 130; ++i) buffer.push(i);
    EXPECT_EQ(buffer.getUndoCount(), 128);
    int oldest = -1;
    int steps = 0;
    while (const int* state = buffer.undo()) {
        oldest = *state;
        ++steps;
    }
    EXPECT_EQ(oldest, 2);
    EXPECT_EQ(steps, 128);
    EXPECT_EQ(buffer.getRedoCount(), 127) << "every state but the current one";

    FCNUndoBuffer<int> none(0);
    none.push(1);
    EXPECT_EQ(none.undo(), nullptr) << "no slots: nothing kept";
}
