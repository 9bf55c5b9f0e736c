// The undo buffer: stepping back and forth, a push after an undo dropping
// the redo states, the capacity dropping the oldest.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCNUndoBuffer.h"

namespace {

// The layouter's pattern: before the first undo the shown state is pushed.
const std::string* undoBufferUndoShown(FCNUndoBuffer<std::string>& buffer, const std::string& shown) {
    if (buffer.isOutside()) buffer.push(shown);
    return buffer.undo();
}

}  // namespace

TEST(FCNUndoBuffer, StepsBackAndForthAndStopsAtBothEnds) {
    FCNUndoBuffer<std::string> buffer(128);
    EXPECT_EQ(buffer.undo(), nullptr);
    EXPECT_EQ(buffer.redo(), nullptr);
    buffer.push("a");
    buffer.push("b");
    const std::string* state = undoBufferUndoShown(buffer, "c");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(*state, "b");
    EXPECT_EQ(*undoBufferUndoShown(buffer, "b"), "a");
    EXPECT_EQ(undoBufferUndoShown(buffer, "a"), nullptr) << "the oldest state";
    EXPECT_FALSE(buffer.canUndo());
    EXPECT_EQ(*buffer.redo(), "b");
    EXPECT_EQ(*buffer.redo(), "c");
    EXPECT_EQ(buffer.redo(), nullptr) << "the newest state";
    EXPECT_EQ(buffer.size(), 3u);
}

TEST(FCNUndoBuffer, OnlyStateFindsNothingOlder) {
    FCNUndoBuffer<std::string> buffer(128);
    EXPECT_EQ(undoBufferUndoShown(buffer, "now"), nullptr);
    EXPECT_EQ(buffer.size(), 1u);
    EXPECT_EQ(undoBufferUndoShown(buffer, "now"), nullptr);
    EXPECT_EQ(buffer.size(), 1u) << "at the oldest state nothing more is pushed";
}

TEST(FCNUndoBuffer, PushAfterUndoDropsTheRedoStates) {
    FCNUndoBuffer<std::string> buffer(128);
    buffer.push("a");
    buffer.push("b");
    undoBufferUndoShown(buffer, "c");  // shows b
    buffer.push("b");                  // an edit of b
    EXPECT_TRUE(buffer.isOutside());
    EXPECT_EQ(buffer.redo(), nullptr);
    EXPECT_EQ(*undoBufferUndoShown(buffer, "b2"), "b");
    EXPECT_EQ(*buffer.undo(), "a");
    EXPECT_EQ(buffer.undo(), nullptr);
}

TEST(FCNUndoBuffer, CapacityKeepsTheNewest) {
    FCNUndoBuffer<int> buffer(128);
    for (int i = 0; i < 200; ++i) buffer.push(i);
    EXPECT_EQ(buffer.size(), 128u);
    int oldest = -1;
    while (const int* state = buffer.undo()) oldest = *state;
    EXPECT_EQ(oldest, 72);
    buffer.setCapacity(2);
    EXPECT_EQ(buffer.size(), 2u);
}
