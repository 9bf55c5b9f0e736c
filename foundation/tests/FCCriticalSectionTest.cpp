#include "foundation/FCCriticalSection.h"
#include "foundation/FCLock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(FCCriticalSection, HolderCountFollowsRecursiveEntriesAndExceptions) {
    FCCriticalSection section;
    {
        FCLock outer(section);
        FCLock inner(section);  // recursive for the owning thread
        EXPECT_EQ(section.getHolderCount(), 2);
    }
    EXPECT_EQ(section.getHolderCount(), 0);

    EXPECT_THROW(
        {
            FCLock held(section);
            throw std::runtime_error("leave on the way out");
        },
        std::runtime_error);
    EXPECT_EQ(section.getHolderCount(), 0);

    FCLockPtr none(nullptr);  // a null section is simply not locked
}

}  // namespace
