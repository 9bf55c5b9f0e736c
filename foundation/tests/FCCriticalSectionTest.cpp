/*
 * Checks that a critical section's holder count rises with each FCLock taken and falls when the
 * lock's scope ends, also through an exception. The second test has a worker thread ask for a
 * section the main thread holds, and uses the count to see it waiting.
 */
#include "foundation/FCCriticalSection.h"
#include "foundation/FCLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "foundation/FCEvent.h"
#include "foundation/FCThread.h"
#include "platform/kernel/Kernel.h"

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

TEST(FCCriticalSection, HolderCountIncludesAThreadWaitingToEnter) {
    FCCriticalSection section;
    std::atomic<bool> inside{false};
    FCEvent entered;
    // Manual reset and not set at first.
    entered.create(true, false);
    struct Args {
        FCCriticalSection* section;
        std::atomic<bool>* inside;
        FCEvent* entered;
    } args{&section, &inside, &entered};
    auto procedure = [](void* p) -> pf::DWORD {
        auto* a = static_cast<Args*>(p);
        FCLock lock(*a->section);
        *a->inside = true;
        a->entered->set();
        return 0;
    };

    FCThread thread;
    {
        // Taken before the thread starts, so the worker has to wait.
        FCLock held(section);
        ASSERT_NE(thread.start(procedure, &args), nullptr);
        // The other thread counts as soon as it asks for the lock.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (section.getHolderCount() != 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        EXPECT_EQ(section.getHolderCount(), 2);
        // A count of 2 with the flag still false means waiting, not entry.
        EXPECT_FALSE(inside.load());
    }
    EXPECT_EQ(entered.wait(10000), pf::WAIT_OBJECT_0);
    // The worker sets the event while still holding the lock, so only the thread's end guarantees
    // that the count is back to 0.
    EXPECT_EQ(thread.wait(10000), pf::WAIT_OBJECT_0);
    EXPECT_EQ(section.getHolderCount(), 0);
}

}  // namespace
