/*
 * Checks FCEvent as a wrapper around a system event that may not exist yet. Without a handle its
 * operations return 0 and waits succeed, so callers need no check of their own. Most tests use a
 * wait of 0 to read the state without blocking; on an auto-reset event that wait also clears it.
 */
#include "foundation/FCEvent.h"

#include <gtest/gtest.h>

#include "platform/kernel/Kernel.h"

namespace {

// Counts the calls that reach the overrides.
class CountingEvent : public FCEvent {
public:
    int sets = 0;
    int resets = 0;
    pf::BOOL set() override {
        ++sets;
        return FCEvent::set();
    }
    pf::BOOL reset() override {
        ++resets;
        return FCEvent::reset();
    }
};

TEST(FCEvent, WithoutAnEventEveryOperationIsNeutral) {
    FCEvent event;
    EXPECT_FALSE(event.isValid());
    EXPECT_EQ(event.set(), 0);
    EXPECT_EQ(event.reset(), 0);
    EXPECT_EQ(event.pulse(), 0);
    EXPECT_EQ(event.signal(), 0);
    // An infinite wait would hang the test if a missing event were treated as one not yet set.
    EXPECT_EQ(event.wait(pf::INFINITE), pf::WAIT_OBJECT_0);  // at once
    event.close();
    EXPECT_FALSE(event.isValid());
}

TEST(FCEvent, SecondCreateKeepsTheFirstEvent) {
    FCEvent event;
    ASSERT_TRUE(event.create(true, true));
    pf::HANDLE first = event.getHandle();
    // Reports success but ignores its arguments. An auto-reset event would let only one of the two
    // waits below through.
    EXPECT_TRUE(event.create(false, false));
    EXPECT_EQ(event.getHandle(), first);
    EXPECT_EQ(event.wait(0), pf::WAIT_OBJECT_0);  // still manual reset and set
    EXPECT_EQ(event.wait(0), pf::WAIT_OBJECT_0);
    event.close();
    EXPECT_FALSE(event.isValid());
    // After close the arguments count again, so this event starts unset.
    ASSERT_TRUE(event.create(false, false));
    EXPECT_EQ(event.wait(0), pf::WAIT_TIMEOUT);
}

TEST(FCEvent, SignalAndUnsignalGoThroughTheOverrides) {
    CountingEvent event;
    ASSERT_TRUE(event.create(true, false));
    // The counter shows that signal calls the virtual set instead of going to the system event
    // directly.
    EXPECT_EQ(event.signal(), 1);
    EXPECT_EQ(event.sets, 1);
    EXPECT_EQ(event.wait(0), pf::WAIT_OBJECT_0);
    EXPECT_EQ(event.unsignal(), 1);
    EXPECT_EQ(event.resets, 1);
    EXPECT_EQ(event.wait(0), pf::WAIT_TIMEOUT);
}

TEST(FCEvent, CopiesShareOneEventAndEachClosesItsOwnHandle) {
    FCEvent original;
    ASSERT_TRUE(original.create(false, false));
    {
        FCEvent copy(original);
        ASSERT_TRUE(copy.isValid());
        EXPECT_EQ(copy.set(), 1);
        EXPECT_EQ(original.wait(0), pf::WAIT_OBJECT_0);  // the same event, reset by the wait
        EXPECT_EQ(copy.wait(0), pf::WAIT_TIMEOUT);
    }
    EXPECT_EQ(original.set(), 1);  // the copy's end left this handle open
    EXPECT_EQ(original.wait(0), pf::WAIT_OBJECT_0);
    FCEvent none;
    FCEvent copyOfNone(none);
    EXPECT_FALSE(copyOfNone.isValid());
}

TEST(FCEvent, AutoResetPulseIsNotLostWithoutAWaiter) {
    FCEvent event;
    ASSERT_TRUE(event.create(false, false));
    // Win32's PulseEvent leaves the event unset when nobody is waiting; here it stays set until
    // one wait takes it.
    EXPECT_EQ(event.pulse(), 1);
    EXPECT_EQ(event.wait(0), pf::WAIT_OBJECT_0);
    EXPECT_EQ(event.wait(0), pf::WAIT_TIMEOUT);
}

}  // namespace
