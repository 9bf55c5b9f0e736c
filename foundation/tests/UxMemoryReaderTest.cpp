/*
 * Checks a reader that moves a cursor over a block of memory. Plain reads return as many bytes as
 * are left, fixed-size reads succeed only in full, and seeks clamp to the block and return the
 * count of bytes remaining. A table of steps drives one reader through these rules, and separate
 * tests cover the closed state and the fixed-size reads.
 */
#include <gtest/gtest.h>

#include "foundation/UxMemoryReader.h"

namespace {

// Each byte equals its own offset, so peeking at the cursor reveals its position.
const pf::BYTE kBlock[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// One step on a reader over the ten bytes above: a read of n bytes (seek
// false) or a seek; the result, and the byte the cursor then stands at (-1:
// at the end).
struct Step {
    const char* name;
    bool seek;
    int offset;  // n for a read
    int whence;
    int result;
    int at;
};

TEST(UxMemoryReader, ReadsAndSeeksWithinTheBlock) {
    // The steps share one reader, so each starts where the previous one left the cursor and their
    // order matters. A seek to 3 returns 10 - 3 = 7. From the end the offset counts backwards: 2
    // puts the cursor at 8 with 2 bytes left.
    const Step steps[] = {
        {"read 4", false, 4, 0, 4, 4},
        {"read 8 gives the 6 left", false, 8, 0, 6, -1},
        {"read at the end", false, 1, 0, 0, -1},
        {"from the start", true, 3, UxMemoryReader::kFromStart, 7, 3},
        {"back past the start clamps", true, -20, UxMemoryReader::kFromCursor, 10, 0},
        {"from the cursor", true, 4, UxMemoryReader::kFromCursor, 6, 4},
        {"back from the end", true, 2, UxMemoryReader::kFromEnd, 2, 8},
        {"unknown origin leaves the cursor", true, 0, 7, -1, 8},
        {"past the end clamps to it", true, 11, UxMemoryReader::kFromStart, 0, -1},
        {"before the start from the end", true, 50, UxMemoryReader::kFromEnd, 10, 0},
        {"forward past the end", true, 100, UxMemoryReader::kFromCursor, 0, -1},
        {"the whole block from the start", true, 0, UxMemoryReader::kFromStart, 10, 0},
        {"read 0", false, 0, 0, 0, 0},
    };
    UxMemoryReader reader(kBlock, sizeof kBlock);
    for (const Step& step : steps) {
        pf::BYTE out[16] = {};
        const int result = step.seek ? reader.seek(step.offset, step.whence)
                                     : static_cast<int>(reader.read(out, static_cast<unsigned>(step.offset)));
        EXPECT_EQ(result, step.result) << step.name;
        // At the end there is no byte to peek at, so the remaining count is checked instead.
        if (step.at < 0) {
            EXPECT_EQ(reader.remaining(), 0u) << step.name;
        } else {
            EXPECT_EQ(reader.peekByte(), step.at) << step.name;
            EXPECT_EQ(reader.position(), static_cast<unsigned>(step.at)) << step.name;
        }
    }
}

TEST(UxMemoryReader, ClosedReaderReadsNothing) {
    UxMemoryReader reader;
    pf::BYTE out[4] = {7, 7, 7, 7};
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.read(out, 4), 0u);
    EXPECT_EQ(out[0], 7);
    // A closed reader answers -1, which stays distinct from the 0 of an open reader at its end.
    for (int whence : {0, 1, 2}) EXPECT_EQ(reader.seek(0, whence), -1);

    reader.open(kBlock, sizeof kBlock);
    EXPECT_TRUE(reader.isOpen());
    reader.close();
    // Closing has to bring back the behaviour of a reader that was never opened.
    EXPECT_EQ(reader.read(out, 4), 0u);
    EXPECT_EQ(reader.seek(1, 0), -1);
}

TEST(UxMemoryReader, FixedSizeReadsSucceedOnlyWhole) {
    const pf::BYTE words[10] = {0x44, 0x4C, 0x54, 0x00, 0x03, 0x01, 0x00, 0x00, 0xAA, 0xBB};
    UxMemoryReader reader(words, sizeof words);
    pf::DWORD read[2] = {};
    EXPECT_TRUE(reader.readWords(read, 2));
    // Words are assembled low byte first: 44 4C 54 00 becomes 0x00544C44.
    EXPECT_EQ(read[0], 0x00544C44u);
    EXPECT_EQ(read[1], 0x0103u);
    EXPECT_FALSE(reader.readWords(read, 1));  // two bytes left
    // Back at the start, the ten-byte read takes the block exactly, and one more byte must fail.
    reader.rewind();
    pf::BYTE bytes[10] = {};
    EXPECT_TRUE(reader.readBytes(bytes, 10));
    EXPECT_FALSE(reader.readBytes(bytes, 1));
}

}  // namespace
