// The waiting thread's pulse in the scheduler's effect wait: asked before
// every slice, its answer shortening the slices; nested scopes; no pulse
// of another thread; what it raises ends the wait.
#include "effects/AsyncWaitPulse.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/SchedulerFixture.h"

namespace {

using effects::test::ProbeEffect;

class WaitPulseCounter : public AsyncWaitPulse {
public:
    explicit WaitPulseCounter(pf::DWORD answer) : answer_(answer) {}
    pf::DWORD pulse() override {
        ++calls;
        if (raise) throw std::runtime_error("pulse");
        return answer_;
    }
    int calls = 0;
    bool raise = false;

private:
    pf::DWORD answer_;
};

class WaitPulse : public effects::test::SchedulerFixture {
protected:
    WaitPulse() {
        // A paused scheduler is waited for; the effect never ends.
        scheduler_->start(50);
        scheduler_->pause();
        standing_.enableExec();
        scheduler_->registration(&standing_, false, 0);
    }
    ~WaitPulse() override {
        scheduler_->unregister(&standing_);
        scheduler_->stop();
    }
    UxAsyncSubsystem::WaitEnd wait(pf::DWORD ms) { return scheduler_->waitEffect(standing_, ms); }

    ProbeEffect standing_{36, 1};
};

TEST_F(WaitPulse, TheThreadsPulseRunsBeforeEverySlice) {
    WaitPulseCounter outer(10);
    WaitPulseCounter inner(pf::INFINITE);
    EXPECT_EQ(AsyncWaitPulse::ofThisThread(), nullptr);
    {
        const AsyncWaitPulse::Scope scope(&outer);
        // 60 ms in slices of 10.
        EXPECT_EQ(wait(60), UxAsyncSubsystem::WaitEnd::kTimedOut);
        EXPECT_EQ(outer.calls, 6);
        {
            const AsyncWaitPulse::Scope nested(&inner);
            // The scheduler's own slices of 50.
            EXPECT_EQ(wait(60), UxAsyncSubsystem::WaitEnd::kTimedOut);
            EXPECT_EQ(inner.calls, 2);
        }
        EXPECT_EQ(AsyncWaitPulse::ofThisThread(), &outer);
        // Another thread's wait has no pulse of its own.
        std::thread other([&] { EXPECT_EQ(wait(20), UxAsyncSubsystem::WaitEnd::kTimedOut); });
        other.join();
        EXPECT_EQ(outer.calls, 6);
        outer.raise = true;
        EXPECT_THROW(wait(60), std::runtime_error);
    }
    EXPECT_EQ(AsyncWaitPulse::ofThisThread(), nullptr);
}

}  // namespace
