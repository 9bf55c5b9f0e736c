// The fixed-block buffer: creating with its results, taking slots by index
// and as the first free one, freeing, and the address tests.
#include "viewport/UxFixedBuffer.h"

#include <gtest/gtest.h>

#include "platform/kernel/Heap.h"
#include "platform/testing/ScopedAllocationFailure.h"

namespace {

// One row of the create test: an optional create to set up a state, the checked one, and what the
// buffer must hold afterwards.
struct CreateCase {
    const char* name;
    int firstCount, firstSlot;    // a create before the checked one (count 0: none)
    int count, slotSize;          // the checked create
    bool failAllocation;
    int result;
    int wantCount, wantSlotSize;  // afterwards
    bool wantData;
};

TEST(UxFixedBuffer, CreateResultsAndWhatTheyLeave) {
    // A slot size is rounded up to a multiple of 4, so 6 becomes 8. A size of 0 or less uses the
    // stored one, and gives -2 if there is none. A count of 0 or less gives -3 and keeps the old
    // block. The -1 cases end without a block: 0x40000000 * 64 is 2^36, past the int range, but
    // the size 64 is already stored by then.
    const CreateCase cases[] = {
        {"slot size rounds up", 0, 0, 10, 6, false, 0, 10, 8, true},
        {"exact multiple of 4", 0, 0, 3, 12, false, 0, 3, 12, true},
        {"size 0 keeps the stored one", 4, 8, 10, 0, false, 0, 10, 8, true},
        {"negative size keeps the stored one", 4, 8, 2, -5, false, 0, 2, 8, true},
        {"no stored size", 0, 0, 5, 0, false, -2, 0, 0, false},
        {"count 0 changes nothing", 4, 8, 0, 16, false, -3, 4, 8, true},
        {"negative count changes nothing", 4, 8, -1, 16, false, -3, 4, 8, true},
        {"product past the int range", 0, 0, 0x40000000, 64, false, -1, 0, 64, false},
        {"slot size past the int range", 0, 0, 2, 0x7FFFFFFF, false, -1, 0, 0, false},
        {"heap refuses", 4, 8, 10, 16, true, -1, 0, 16, false},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.name);
        UxFixedBuffer buffer(0, 0);
        if (c.firstCount > 0) {
            ASSERT_EQ(buffer.create(c.firstCount, c.firstSlot), 0);
        }
        int result = 0;
        if (c.failAllocation) {
            // The object's scope confines the failure to this one create; the checks below run
            // with the heap working again.
            pf::testing::ScopedAllocationFailure failure;
            result = buffer.create(c.count, c.slotSize);
        } else {
            result = buffer.create(c.count, c.slotSize);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(buffer.getCount(), c.wantCount);
        EXPECT_EQ(buffer.getSlotSize(), c.wantSlotSize);
        EXPECT_EQ(buffer.getData() != nullptr, c.wantData);
        if (c.wantData) {
            EXPECT_EQ(buffer.getUsed().getCount(), static_cast<pf::DWORD>(c.wantCount));
        }
    }
}

TEST(UxFixedBuffer, ConstructorCreatesOnlyForAPositiveCount) {
    // With a count of 0 the size is not stored either, so a later create has to name one.
    UxFixedBuffer none(0, 8);
    EXPECT_EQ(none.getData(), nullptr);
    EXPECT_EQ(none.getSlotSize(), 0);
    UxFixedBuffer some(3, 5);
    EXPECT_NE(some.getData(), nullptr);
    EXPECT_EQ(some.getCount(), 3);
    EXPECT_EQ(some.getSlotSize(), 8);
}

TEST(UxFixedBuffer, FirstFreeSlotsAreMarkedAndFreedByAddress) {
    UxFixedBuffer buffer(3, 8);
    int slot = -7;
    // The index -1 asks for the first free slot and marks it as used. The slot number is optional
    // and may be null, as in the third call.
    pf::BYTE* a = buffer.get(-1, &slot);
    EXPECT_EQ(a, buffer.getData());
    EXPECT_EQ(slot, 0);
    pf::BYTE* b = buffer.get(-1, &slot);
    EXPECT_EQ(slot, 1);
    pf::BYTE* c = buffer.get(-1, nullptr);
    EXPECT_EQ(c, buffer.getData() + 16);
    EXPECT_EQ(buffer.get(-1, &slot), nullptr);  // all in use
    // A failed get leaves the caller's slot number as it was, so the null result is the sign to
    // test.
    EXPECT_EQ(slot, 1);

    buffer.free(b + 5);  // any address inside the slot
    EXPECT_EQ(buffer.get(-1, &slot), b);
    EXPECT_EQ(slot, 1);

    // An address outside the block changes nothing.
    pf::BYTE outside = 0;
    buffer.free(&outside);
    // The address just past three slots of 8 bytes is already outside. Had either call freed a
    // slot, the get below would find one.
    buffer.free(buffer.getData() + 24);
    EXPECT_EQ(buffer.get(-1, nullptr), nullptr);
    (void)a;
}

TEST(UxFixedBuffer, SlotsByIndexLeaveTheBitMapAlone) {
    UxFixedBuffer buffer(4, 12);
    int slot = -1;
    // Slot 2 starts at 2 * 12 = 24 bytes. Just -1 has the special meaning: -2 is out of range like
    // 4, and both give null.
    EXPECT_EQ(buffer.get(2, &slot), buffer.getData() + 24);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(buffer.get(3, nullptr), buffer.getData() + 36);
    EXPECT_EQ(buffer.get(4, &slot), nullptr);
    EXPECT_EQ(buffer.get(-2, &slot), nullptr);
    EXPECT_EQ(slot, 2);
    // Taking slots by index marks nothing: the first free slot is still 0.
    EXPECT_EQ(buffer.get(-1, &slot), buffer.getData());
    EXPECT_EQ(slot, 0);
}

TEST(UxFixedBuffer, AddressTests) {
    UxFixedBuffer buffer(4, 8);
    pf::BYTE* data = buffer.getData();
    EXPECT_TRUE(buffer.contains(data));
    EXPECT_TRUE(buffer.contains(data + 31));
    EXPECT_FALSE(buffer.contains(data + 32));
    EXPECT_FALSE(buffer.contains(data - 1));
    // The offset is divided by the slot size: 17 / 8 = 2. An address outside gives 0, the same as
    // the first slot, so contains has to tell the two apart.
    EXPECT_EQ(buffer.indexOf(data + 17), 2);
    EXPECT_EQ(buffer.indexOf(data + 32), 0);
    EXPECT_EQ(buffer.pointerAt(3), data + 24);
    EXPECT_EQ(buffer.pointerAt(4), nullptr);
    EXPECT_EQ(buffer.pointerAt(-1), nullptr);
}

TEST(UxFixedBuffer, ReleaseAndReset) {
    UxFixedBuffer buffer(4, 8);
    buffer.release();
    EXPECT_EQ(buffer.getData(), nullptr);
    EXPECT_EQ(buffer.getCount(), 0);
    // The slot size survives a release, which is why create(2, 0) below succeeds.
    EXPECT_EQ(buffer.getSlotSize(), 8);
    EXPECT_EQ(buffer.getUsed().getCount(), 1u);
    EXPECT_EQ(buffer.get(-1, nullptr), nullptr);
    EXPECT_EQ(buffer.indexOf(nullptr), 0);

    ASSERT_EQ(buffer.create(2, 0), 0);
    // Once the buffer has forgotten the block, this pointer is the last way to it, and the test
    // has to free it on the process heap itself.
    pf::BYTE* kept = buffer.getData();
    buffer.reset(true);  // the block is forgotten, not freed
    EXPECT_EQ(buffer.getData(), nullptr);
    EXPECT_EQ(buffer.getSlotSize(), 0);
    pf::HeapFree(pf::GetProcessHeap(), 0, kept);

    // The reset cleared the slot size too, so a size must be given here; 0 would give -2.
    ASSERT_EQ(buffer.create(2, 4), 0);
    buffer.reset(false);
    EXPECT_EQ(buffer.getData(), nullptr);
    EXPECT_EQ(buffer.getCount(), 0);
    EXPECT_EQ(buffer.getSlotSize(), 0);
}

}  // namespace
