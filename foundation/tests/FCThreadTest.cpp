/*
 * Follows FCThread through starting, suspending, stopping and terminating, with real threads. The
 * threads run either a std::function called through runBody or the message loop in Loop. Both are
 * passed by address and live on the test's stack, so a test has to see its thread end before they
 * go out of scope. The main contrast is between stop, which ends the thread and drops the handle,
 * and terminate, which keeps the handle so that the exit code can still be read.
 */
#include "foundation/FCThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "foundation/FCEvent.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"

namespace {

// An upper bound for waits that should succeed; it costs time only when something hangs. The short
// one is for waits expected to time out and is spent in full.
constexpr pf::DWORD kLong = 10000;
constexpr pf::DWORD kShort = 50;

using Body = std::function<pf::DWORD()>;

pf::DWORD runBody(void* body) { return (*static_cast<Body*>(body))(); }

// A thread procedure that serves its queue until WM_QUIT and counts messages.
struct Loop {
    // Atomic because the loop's thread counts while the test reads.
    std::atomic<int> messages{0};
    FCEvent ready;
    Loop() { ready.create(true, false); }
    static pf::DWORD run(void* self) {
        auto* loop = static_cast<Loop*>(self);
        loop->ready.set();
        pf::MSG msg;
        while (pf::GetMessageA(&msg, nullptr, 0, 0) > 0) ++loop->messages;
        return 100;
    }
};

TEST(FCThread, StartsRunsAndReportsItsExitCode) {
    FCEvent go;
    // The event is set once but waited on by both runs of the body, so it has to stay signalled;
    // otherwise the second run would sit out its whole wait.
    go.create(true, false);
    std::atomic<int> runs{0};
    Body body = [&]() -> pf::DWORD {
        ++runs;
        go.wait(kLong);
        return 11;
    };
    FCThread thread;
    pf::HANDLE first = thread.start(runBody, &body);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(thread.isRunning());
    EXPECT_EQ(thread.getExitCode(), pf::STILL_ACTIVE);
    EXPECT_EQ(thread.start(runBody, &body), first);  // running: nothing new starts
    // The body is still held by the event, so this wait has to time out.
    EXPECT_EQ(thread.wait(kShort), pf::WAIT_TIMEOUT);

    go.set();
    EXPECT_EQ(thread.wait(pf::INFINITE), pf::WAIT_OBJECT_0);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.wait(pf::INFINITE), 0u);  // finished: at once
    pf::DWORD code = 0;
    // This form returns success and writes the code through its argument; the form without an
    // argument returns the code itself.
    EXPECT_EQ(thread.getExitCode(code), 1);
    EXPECT_EQ(code, 11u);
    EXPECT_EQ(runs.load(), 1);

    pf::DWORD oldId = thread.getId();
    ASSERT_NE(thread.start(runBody, &body), nullptr);  // finished: starts anew
    EXPECT_NE(thread.getId(), oldId);
    EXPECT_EQ(thread.wait(kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(runs.load(), 2);
}

TEST(FCThread, SuspendedFlagFollowsTheSuspendCount) {
    Body body = [] { return pf::DWORD{3}; };
    FCThread thread;
    ASSERT_NE(thread.start(runBody, &body, pf::CREATE_SUSPENDED), nullptr);
    // Suspend and resume return the count from before the call. It goes 1 at the start, 2 after
    // suspend, 1 after the first resume and 0 after the second, and only then does the body run.
    EXPECT_EQ(thread.getSuspended(), 1u);
    EXPECT_EQ(thread.suspend(), 1u);  // suspended twice now
    EXPECT_EQ(thread.resume(), 2u);
    EXPECT_EQ(thread.getSuspended(), 1u);
    EXPECT_EQ(thread.wait(kShort), pf::WAIT_TIMEOUT);
    EXPECT_EQ(thread.resume(), 1u);
    EXPECT_EQ(thread.getSuspended(), 0u);
    EXPECT_EQ(thread.wait(kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(thread.getExitCode(), 3u);
}

TEST(FCThread, StopEndsAMessageLoopCooperativelyAndForgetsTheThread) {
    Loop loop;
    FCThread thread;
    ASSERT_NE(thread.start(Loop::run, &loop), nullptr);
    // Needed before stopping: a thread stopped before it begins skips its procedure, and the
    // message would not be counted.
    ASSERT_EQ(loop.ready.wait(kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(thread.postMessage(pf::WM_USER, 0, 0), 1);

    FCThread observer(thread);  // a handle of its own to the same thread
    thread.stop();
    EXPECT_EQ(thread.getHandle(), nullptr);
    EXPECT_EQ(thread.getId(), 0u);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(observer.wait(0), 0u);  // it had ended when stop returned
    // The loop returns 100 when it ends, so this 0 is not the procedure's return value.
    EXPECT_EQ(observer.getExitCode(), 0u);
    EXPECT_EQ(loop.messages.load(), 1);  // what was posted before was served
    EXPECT_EQ(observer.postMessage(pf::WM_USER, 0, 0), 0);
}

TEST(FCThread, StopOfAThreadThatNeverBeganSkipsItsProcedure) {
    std::atomic<bool> ran{false};
    Body body = [&]() -> pf::DWORD {
        ran = true;
        return 0;
    };
    FCThread thread;
    ASSERT_NE(thread.start(runBody, &body, pf::CREATE_SUSPENDED), nullptr);
    thread.stop();
    EXPECT_EQ(thread.getHandle(), nullptr);
    EXPECT_FALSE(ran.load());
}

TEST(FCThread, TerminateAsksForTheEndAndKeepsTheHandle) {
    Loop loop;
    FCThread thread;
    ASSERT_NE(thread.start(Loop::run, &loop), nullptr);
    // No wait for the loop to be ready: the exit code is to be 21 whether or not the procedure has
    // begun.
    EXPECT_EQ(thread.terminate(21), 1);
    EXPECT_EQ(thread.wait(kLong), pf::WAIT_OBJECT_0);
    EXPECT_NE(thread.getHandle(), nullptr);
    EXPECT_EQ(thread.getExitCode(), 21u);
}

TEST(FCThread, WithoutAThreadEveryOperationIsNeutral) {
    FCThread thread;
    FCThread other;
    EXPECT_EQ(thread.getHandle(), nullptr);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.wait(pf::INFINITE), 0u);
    // Failure is all bits set because 0 is a valid suspend count.
    EXPECT_EQ(thread.suspend(), 0xFFFFFFFFu);
    EXPECT_EQ(thread.resume(), 0xFFFFFFFFu);
    pf::DWORD code = 99;
    EXPECT_EQ(thread.getExitCode(code), 0);
    // The 99 is still there, so a failed query leaves the caller's variable alone.
    EXPECT_EQ(code, 99u);
    EXPECT_EQ(thread.getExitCode(), 0u);
    EXPECT_EQ(thread.setPriority(pf::THREAD_PRIORITY_HIGHEST), 0);
    EXPECT_EQ(thread.getPriority(), pf::THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_EQ(thread.postMessage(pf::WM_USER, 0, 0), 0);
    EXPECT_EQ(thread.terminate(1), 0);
    EXPECT_EQ(thread.attachInput(other), 0);
    EXPECT_EQ(thread.attachInputFrom(0), 0);
    thread.stop();
    EXPECT_EQ(thread.getSecurityAttributes(), nullptr);
}

TEST(FCThread, PriorityAndInputAttachmentGoToTheRunningThreads) {
    Loop first;
    Loop second;
    FCThread a;
    FCThread b;
    ASSERT_NE(a.start(Loop::run, &first), nullptr);
    ASSERT_NE(b.start(Loop::run, &second), nullptr);
    EXPECT_EQ(a.setPriority(pf::THREAD_PRIORITY_ABOVE_NORMAL), 1);
    EXPECT_EQ(a.getPriority(), pf::THREAD_PRIORITY_ABOVE_NORMAL);
    EXPECT_EQ(a.attachInput(b), 1);
    EXPECT_EQ(a.detachInput(b), 1);
    // The first detach already ended the attachment, so there is nothing left to undo.
    EXPECT_EQ(a.detachInput(b), 0);
    EXPECT_EQ(a.attachInputFrom(b.getId()), 1);
    EXPECT_EQ(a.detachInputFrom(b.getId()), 1);
    a.stop();
    b.stop();
}

TEST(FCThread, StackSizeIsStoredForTheNextStart) {
    FCThread thread;
    // With true the size counts in units of 1024 bytes. 0x400000 * 1024 is 2 to the power of 32,
    // one more than 32 bits can hold, hence the saturation below.
    thread.setStackSize(512, true);
    EXPECT_EQ(thread.getStackSize(), 512u * 1024u);
    thread.setStackSize(0x400000, true);  // too large for 32 bits: saturates
    EXPECT_EQ(thread.getStackSize(), 0xFFFFFFFFu);
    thread.setStackSize(300000);
    EXPECT_EQ(thread.getStackSize(), 300000u);
    Body body = [] { return pf::DWORD{4}; };
    ASSERT_NE(thread.start(runBody, &body), nullptr);
    EXPECT_EQ(thread.wait(kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(thread.getExitCode(), 4u);
}

}  // namespace
