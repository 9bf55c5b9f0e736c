// The history ring: logical indexes, the walks both ways and seek against
// a python3 model (a list that drops its oldest entry when full) over
// capacities 1, 3 and 256 and 1 to 600 entries; the cases around the
// first wrap; the entries' line-feed count.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/tests/ShellCommands.h"
#include "message/MCRingBuffer.h"
#include "message/MessageContainer.h"
#include "viewport/UxFixedBuffer.h"

namespace {

// A ring of that capacity holding entries with voice ids 1 to n.
void ringFill(MCRingBuffer& ring, int capacity, int n) {
    ring.create(capacity, false);
    for (int vid = 1; vid <= n; ++vid) {
        MessageContainer entry;
        entry.create(vid, 0, "", "text", 0);
        ring.set(entry);
    }
}

std::vector<int> ringNextWalk(MCRingBuffer& ring) {
    std::vector<int> vids;
    ring.setCursor(-1);
    while (MessageContainer* entry = ring.next()) vids.push_back(entry->vid());
    return vids;
}

std::vector<int> ringPrevWalk(MCRingBuffer& ring) {
    std::vector<int> vids;
    ring.setCursor(-2);
    while (MessageContainer* entry = ring.prev()) vids.push_back(entry->vid());
    return vids;
}

TEST(MCRingBuffer, MatchesTheModelOfLogicalIndexes) {
    // For each capacity and entry count: the voice ids by logical index,
    // oldest first.
    const std::string model = host::test::commandOutput(
        "python3 -c '\n"
        "for cap in (1, 3, 256):\n"
        "    ring = []\n"
        "    for n in range(1, 601):\n"
        "        ring.append(n)\n"
        "        if len(ring) > cap: ring.pop(0)\n"
        "        print(cap, n, len(ring), ring[0], ring[-1], sum(ring))\n'");
    std::istringstream lines(model);
    int checked = 0;
    int capacity = 0;
    int n = 0;
    int count = 0;
    int oldest = 0;
    int newest = 0;
    long long sum = 0;
    MCRingBuffer ring;
    while (lines >> capacity >> n >> count >> oldest >> newest >> sum) {
        SCOPED_TRACE("capacity " + std::to_string(capacity) + ", " + std::to_string(n) + " entries");
        ringFill(ring, capacity, n);
        ASSERT_EQ(ring.count(), count);
        // The model's entries are consecutive ids from oldest to newest.
        ASSERT_EQ(sum, static_cast<long long>(oldest + newest) * count / 2);
        std::vector<int> expected;
        for (int vid = oldest; vid <= newest; ++vid) expected.push_back(vid);
        std::vector<int> byIndex;
        for (int i = 0; i < count; ++i) {
            MessageContainer* entry = ring.getAt(i);
            ASSERT_NE(entry, nullptr) << i;
            byIndex.push_back(entry->vid());
        }
        EXPECT_EQ(byIndex, expected);
        EXPECT_EQ(ring.getAt(count), nullptr);
        EXPECT_EQ(ring.getAt(-1), nullptr);
        EXPECT_EQ(ringNextWalk(ring), expected);
        const std::vector<int> reversed(expected.rbegin(), expected.rend());
        EXPECT_EQ(ringPrevWalk(ring), reversed);
        int far = count + 7;
        EXPECT_FALSE(ring.seek(far, true));
        EXPECT_EQ(far, count - 1);
        ASSERT_NE(ring.current(), nullptr);
        EXPECT_EQ(ring.current()->vid(), newest);
        ++checked;
    }
    EXPECT_EQ(checked, 1800);
}

TEST(MCRingBuffer, WalksAroundTheFirstWrap) {
    MCRingBuffer ring;
    EXPECT_EQ(ring.next(), nullptr);
    ring.create(3, false);
    EXPECT_EQ(ring.getAt(0), nullptr);
    EXPECT_EQ(ring.current(), nullptr);
    ringFill(ring, 3, 4);
    EXPECT_EQ(ring.count(), 3);
    EXPECT_FALSE(ring.notWrapped());
    // prev from an unset cursor: 4, 3, 2, then null with the cursor back on
    // entry 2; next then walks on to 3.
    ring.setCursor(-1);
    std::vector<int> walked;
    while (MessageContainer* entry = ring.prev()) walked.push_back(entry->vid());
    EXPECT_EQ(walked, (std::vector<int>{4, 3, 2}));
    ASSERT_NE(ring.current(), nullptr);
    EXPECT_EQ(ring.current()->vid(), 2);
    ASSERT_NE(ring.next(), nullptr);
    EXPECT_EQ(ring.current()->vid(), 3);
    // seek out of range without clamp changes nothing.
    int far = 7;
    EXPECT_FALSE(ring.seek(far, false));
    EXPECT_EQ(far, 7);
    EXPECT_EQ(ring.current()->vid(), 3);
    // -1 and -2 read the oldest and the newest; clear empties, the array
    // stays; release goes back to the start.
    ring.setCursor(-1);
    EXPECT_EQ(ring.current()->vid(), 2);
    ring.setCursor(-2);
    EXPECT_EQ(ring.current()->vid(), 4);
    ring.clear();
    EXPECT_EQ(ring.count(), 0);
    EXPECT_EQ(ring.capacity(), 3);
    EXPECT_EQ(ring.latest(), -1);
    EXPECT_TRUE(ring.notWrapped());
    EXPECT_EQ(ring.prev(), nullptr);
    ring.release();
    EXPECT_EQ(ring.capacity(), 0);
    // A capacity of 0 or less makes one slot.
    ring.create(0, false);
    EXPECT_EQ(ring.capacity(), 1);
}

TEST(MCRingBuffer, OverwrittenEntriesGiveTheirBlocksBack) {
    // A pool of capacity + 1 blocks: entries holding blocks may overwrite
    // each other without end.
    MessageContainer::createSaveBuffer(3, 16);
    ASSERT_TRUE(MessageContainer::isValidSaveBuffer());
    MCRingBuffer ring;
    ring.create(2, false);
    for (int vid = 0; vid < 10; ++vid) {
        int block = -1;
        ASSERT_NE(MessageContainer::g_saveBuffer.get(-1, &block), nullptr) << vid;
        MessageContainer entry;
        entry.create(vid, 0, "", "", 0);
        entry.setBufferIndex(block);
        ring.set(entry);
    }
    ring.release();
    int block = -1;
    for (int i = 0; i < 3; ++i) EXPECT_NE(MessageContainer::g_saveBuffer.get(-1, &block), nullptr);
    MessageContainer::g_saveBuffer.release();
}

TEST(MessageContainer, CountsTheLineFeedsAtTheEnd) {
    struct Case {
        const char* text;
        int feeds;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"abc\n", 1},
        {"abc\n\n", 2},
        {"\n\n\n", 3},
        {"a\nb", 0},
        // A double-byte character before the feeds ("漢", then "ソ" whose
        // trail byte is a backslash).
        {"\x8a\xbf\n", 1},
        {"\x83\x5c\n\n", 2},
    };
    for (const Case& c : cases) {
        MessageContainer entry;
        entry.create(1, 0, "", c.text, 0);
        EXPECT_EQ(entry.lastEnterCount(), c.feeds) << c.text;
    }
    // Copies carry every field and keep their texts apart.
    MessageContainer entry;
    entry.create(4, 5, "name", "text", 0x1201);
    entry.setBufferIndex(3);
    MessageContainer copy = entry;
    copy.appendMessage("\n");
    copy.prependMessage(">");
    EXPECT_STREQ(entry.message().getText(), "text");
    EXPECT_STREQ(copy.message().getText(), ">text\n");
    EXPECT_EQ(copy.bufferIndex(), 3);
    EXPECT_TRUE(copy.isRubi() && copy.isLoad() && copy.isDisableSave());
    EXPECT_FALSE(copy.isLoadSystemMessage());
    copy.destroy();
    EXPECT_EQ(copy.cid(), -1);
    EXPECT_EQ(copy.bufferIndex(), -1);
    EXPECT_TRUE(copy.message().isEmpty());
}

}  // namespace
