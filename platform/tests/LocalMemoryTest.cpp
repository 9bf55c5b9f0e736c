/*
 * Takes fixed local blocks from allocation to release, then gives the calls unsupported flags, an
 * oversized request and a pointer that no allocation returned, checking results and, for several
 * refusals, the last error.
 */
#include "platform/kernel/LocalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/LastError.h"

namespace {

TEST(LocalMemory, FixedBlocksAreTheirOwnAddress) {
    pf::HLOCAL block = pf::LocalAlloc(pf::LPTR, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pf::LocalLock(block), block);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(static_cast<unsigned char*>(block)[i], 0);
    std::memset(block, 0xAB, 64);
    // Still zero after the lock above: locking a fixed block counts nothing, which is also why the
    // unlock below reports ERROR_NOT_LOCKED.
    EXPECT_EQ(pf::LocalFlags(block), 0u);
    EXPECT_EQ(pf::LocalSize(block), 64u);
    pf::SetLastError(0);
    EXPECT_EQ(pf::LocalUnlock(block), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_NOT_LOCKED);
    EXPECT_EQ(pf::LocalFree(block), nullptr);

    pf::HLOCAL empty = pf::LocalAlloc(pf::LMEM_FIXED, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(pf::LocalFree(empty), nullptr);
    EXPECT_EQ(pf::LocalFree(nullptr), nullptr);
}

TEST(LocalMemory, OtherHandlesAndFlagsAreRefused) {
    pf::SetLastError(0);
    EXPECT_EQ(pf::LocalAlloc(pf::LMEM_MOVEABLE, 8), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(pf::LocalAlloc(0x1000, 8), nullptr);
    // The largest std::size_t, so adding even one byte of bookkeeping would wrap round to a tiny
    // size; the request has to be refused as too big.
    EXPECT_EQ(pf::LocalAlloc(pf::LMEM_FIXED, ~std::size_t{0}), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_NOT_ENOUGH_MEMORY);

    // A block of another kind is no local block.
    alignas(16) unsigned char other[64] = {};
    // The 32 zero bytes before this pointer belong to the array too, so a look in front of it for
    // a block header stays in bounds.
    void* inside = other + 32;
    EXPECT_EQ(pf::LocalFlags(inside), pf::LMEM_INVALID_HANDLE);
    EXPECT_EQ(pf::LocalLock(inside), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::LocalUnlock(inside), 0);
    EXPECT_EQ(pf::LocalSize(inside), 0u);
    EXPECT_EQ(pf::LocalFree(inside), inside);
    EXPECT_EQ(pf::LocalFlags(nullptr), pf::LMEM_INVALID_HANDLE);
}

}  // namespace
