/*
 * Tests the block-wise growth of FCVector and what is left after a failure. The increase method
 * returns the address of an element and first enlarges the array if the element lies beyond it, so
 * a call may move the elements and make earlier pointers invalid. Frame counts its live instances
 * in a static member, which the fixture resets before a test and expects to be 0 afterwards, when
 * the test's vectors are gone.
 */
#include "foundation/FCVector.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/testing/ScopedAllocationFailure.h"

namespace {

using pf::testing::ScopedAllocationFailure;

// Counts its live instances, so that tests see every element constructed
// and destroyed; the name lives on the heap, where AddressSanitizer watches
// it. Assignment throws while failAssignment is set.
struct Frame {
    static int live;
    static bool failAssignment;
    Frame() { ++live; }
    Frame(const Frame& other) : name(other.name) { ++live; }
    Frame& operator=(const Frame& other) {
        // Thrown before the name is touched, so the target keeps its old value.
        if (failAssignment) throw std::runtime_error("assignment");
        name = other.name;
        return *this;
    }
    ~Frame() { --live; }
    std::string name;
};
int Frame::live = 0;
bool Frame::failAssignment = false;

std::string longName(int i) { return "frame number " + std::to_string(i) + " with a long name"; }

class FCVectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Frame::live = 0;
        Frame::failAssignment = false;
    }
    void TearDown() override { EXPECT_EQ(Frame::live, 0); }

    static void fill(FCVector<Frame>& v, int count) {
        for (int i = 0; i < count; ++i) v.increase(i)->name = longName(i);
    }
    // The count must not exceed the current size: increase would then grow the vector instead of
    // only reading it.
    static void expectKept(FCVector<Frame>& v, int count) {
        for (int i = 0; i < count; ++i) EXPECT_EQ(v.increase(i)->name, longName(i)) << i;
    }
    static void expectCaption(const NotEnoughMemoryException& e, const char* caption) {
        EXPECT_STREQ(e.getTitle(), caption);
        EXPECT_STREQ(e.getMessage(), NotEnoughMemoryException("").getMessage());
    }
};

TEST_F(FCVectorTest, GrowsToTheSmallestWholeNumberOfBlocksAboveTheElement) {
    struct Case {
        pf::DWORD block, element, size;
    };
    // The size is (element / block + 1) * block with whole-number division. For block 32 and
    // element 100 that is (3 + 1) * 32 = 128; element 32 is already the first of the second block
    // and gives 64.
    const Case cases[] = {
        {32, 31, 32}, {32, 32, 64}, {32, 100, 128}, {32, 200, 224},
        {1, 0, 1},    {1, 5, 6},    {0, 3, 4},  // block 0 is taken as 1
        {7, 6, 7},    {7, 7, 14},
    };
    for (const Case& c : cases) {
        FCVector<Frame> v(c.block);
        v.increase(c.element);
        EXPECT_EQ(v.getSize(), c.size) << "block " << c.block << " element " << c.element;
        // Spare elements are constructed too, not only the one asked for.
        EXPECT_EQ(Frame::live, static_cast<int>(c.size));
    }
}

TEST_F(FCVectorTest, GrowthKeepsTheValuesAndReadingBelowCapacityDoesNotMove) {
    FCVector<Frame> v(32);
    EXPECT_EQ(v.getSize(), 32u);
    Frame* first = v.increase(0);
    fill(v, 32);
    // An unchanged address shows that no new array was made.
    EXPECT_EQ(v.increase(31), first + 31);
    EXPECT_EQ(v.getSize(), 32u);

    Frame* grown = v.increase(32);
    EXPECT_EQ(v.getSize(), 64u);
    EXPECT_TRUE(grown->name.empty());
    expectKept(v, 32);
    v.increase(200);
    EXPECT_EQ(v.getSize(), 224u);
    expectKept(v, 32);
    EXPECT_EQ(Frame::live, 224);
}

TEST_F(FCVectorTest, ResetAndInitGoBackToOneBlockOfFreshElements) {
    FCVector<Frame> v(32);
    fill(v, 96);
    EXPECT_EQ(v.getSize(), 96u);
    v.reset();
    EXPECT_EQ(v.getSize(), 32u);
    EXPECT_EQ(Frame::live, 32);
    EXPECT_TRUE(v.increase(0)->name.empty());

    fill(v, 40);
    v.init(16);  // behaves as reset and keeps block 32
    EXPECT_EQ(v.getSize(), 32u);
    // A block of 16 would give (32 / 16 + 1) * 16 = 48; the 64 shows that block 32 is still in
    // force.
    v.increase(32);
    EXPECT_EQ(v.getSize(), 64u);
}

TEST_F(FCVectorTest, FailedGrowthThrowsAndLeavesTheVectorUnchanged) {
    FCVector<Frame> v(32);
    fill(v, 32);
    Frame* first = v.increase(0);
    {
        // Limited to this block because the checks after it build long strings, which need memory
        // themselves.
        ScopedAllocationFailure fail;
        try {
            v.increase(32);
            ADD_FAILURE() << "no exception";
        } catch (const NotEnoughMemoryException& e) {
            expectCaption(e, "FCVector - increase");
        }
    }
    EXPECT_EQ(v.getSize(), 32u);
    EXPECT_EQ(v.increase(0), first);
    expectKept(v, 32);

    // A capacity beyond 32 bits is refused the same way, before any
    // allocation: (0xFFFFFFFF / 32 + 1) * 32 and (0x55555555 + 1) * 3 overflow.
    for (pf::DWORD block : {32u, 3u}) {
        FCVector<Frame> big(block);
        try {
            // Cut to 32 bits the two products would be 0 and 2, so without the refusal a tiny
            // array would pass for a huge one.
            big.increase(0xFFFFFFFFu);
            ADD_FAILURE() << "no exception for block " << block;
        } catch (const NotEnoughMemoryException& e) {
            expectCaption(e, "FCVector - increase");
        }
        EXPECT_EQ(big.getSize(), block);
    }
}

TEST_F(FCVectorTest, FailedFirstBlockThrowsFromInit) {
    {
        ScopedAllocationFailure fail;
        try {
            FCVector<Frame> v(32);
            ADD_FAILURE() << "no exception";
        } catch (const NotEnoughMemoryException& e) {
            expectCaption(e, "FCVector - init");
        }
    }
    EXPECT_EQ(Frame::live, 0);

    // A reset whose fresh block cannot be had leaves the vector without an
    // array; it grows again on the next request.
    FCVector<Frame> v(8);
    {
        ScopedAllocationFailure fail;
        EXPECT_THROW(v.reset(), NotEnoughMemoryException);
    }
    EXPECT_EQ(v.getSize(), 0u);
    EXPECT_EQ(Frame::live, 0);
    v.increase(3)->name = "back";
    // The block size outlived the failed reset: (3 / 8 + 1) * 8 = 8.
    EXPECT_EQ(v.getSize(), 8u);
}

TEST_F(FCVectorTest, ThrowingAssignmentDuringGrowthLeavesTheVectorUnchanged) {
    FCVector<Frame> v(4);
    fill(v, 4);
    Frame::failAssignment = true;
    EXPECT_THROW(v.increase(4), std::runtime_error);
    Frame::failAssignment = false;
    EXPECT_EQ(v.getSize(), 4u);
    // Growth to 8 elements builds a second array before it copies by assignment; only the old 4
    // being alive shows that the new array was destroyed again.
    EXPECT_EQ(Frame::live, 4);
    expectKept(v, 4);
}

}  // namespace
