// The layer viewport's joystick thread with the host's joystick device: the
// changes, repeats and releases it counts on the fake clock, the state
// wait, the input wait driven by a pad, and the same through a virtual SDL
// joystick.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/FCString.h"
#include "host/HostStartup.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/Joystick.h"
#include "platform/testing/PlatformSession.h"
#include "platform/testing/ScopedVirtualJoystick.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/ViewportServices.h"

namespace {

using pf::testing::PlatformSession;
using pf::testing::ScopedVirtualJoystick;

// Bit 0 of the mask is button 1 and bit 1 is button 2, so 0x3 holds both down.
pf::JoystickSlot pad(pf::DWORD buttons) {
    pf::JoystickSlot slot;
    slot.attached = true;
    slot.state.name = "Pad";
    slot.state.axisCount = 2;
    slot.state.buttonCount = 8;
    slot.state.buttons = buttons;
    return slot;
}

// The host's joystick device, with the pad's buttons set by a script of
// times (ms after the first read) before each read, and the times at which
// the polling thread counted a change.
class ScriptedHost : public HostStartup::ViewportHost {
public:
    // From each time on, the buttons.
    std::vector<std::pair<pf::DWORD, pf::DWORD>> script;
    // The test ends at this time.
    pf::DWORD until = 1000;

    // Runs at each poll of the viewport's joystick thread. It notes the changes counted since the
    // last read, publishes the buttons the script wants now, and then lets the real host read
    // them.
    std::int32_t readJoystick(FCLayerViewport& viewport) override {
        const pf::DWORD now = pf::timeGetTime();
        std::lock_guard<std::mutex> guard(lock_);
        // Script times count from the first read, so the fake clock's starting value does not
        // matter.
        if (!started_) {
            started_ = true;
            start_ = now;
        }
        const pf::DWORD t = now - start_;
        const std::int32_t changes = viewport.getJoystickChanges();
        // A change is counted after the read that caused it has returned, so it is found at the
        // next read. It therefore gets lastRead_, the time of the earlier read, and has to be
        // stored before lastRead_ is overwritten.
        for (std::int32_t i = seen_; i < changes; ++i) events_.push_back(lastRead_);
        seen_ = changes;
        lastRead_ = t;
        pf::DWORD buttons = 0;
        // The last entry whose time has come wins, so a script has to be in rising order. With
        // entries at 0, 200 and 900, a read at 250 takes the one of 200.
        for (const auto& [from, value] : script)
            if (t >= from) buttons = value;
        // Published before the base class reads, so that this same read sees the new buttons.
        pf::publishJoysticks({pad(buttons)});
        if (t >= until) {
            done_ = true;
            ended_.notify_all();
        }
        // lock_ is still held during this call and is not recursive, so the base must not lead
        // back into this method.
        return HostStartup::ViewportHost::readJoystick(viewport);
    }

    // The change times up to the end of the script (bounded wait).
    std::vector<pf::DWORD> events() {
        std::unique_lock<std::mutex> guard(lock_);
        // The wait gives up lock_ while it sleeps, so the polling thread can go on. The predicate
        // covers an end reached before the wait began. The 20 seconds are real time, not the fake
        // clock's.
        EXPECT_TRUE(ended_.wait_for(guard, std::chrono::seconds(20), [&] { return done_; }));
        std::vector<pf::DWORD> upToEnd;
        // The thread keeps polling after the end, and how far it gets before this lock is taken
        // varies. Dropping times from until onwards makes the result the same on each run.
        for (pf::DWORD t : events_)
            if (t < until) upToEnd.push_back(t);
        return upToEnd;
    }

private:
    std::mutex lock_;
    std::condition_variable ended_;
    bool started_ = false;
    bool done_ = false;
    pf::DWORD start_ = 0;
    pf::DWORD lastRead_ = 0;
    std::int32_t seen_ = 0;
    std::vector<pf::DWORD> events_;
};

// Installs a host for a test and puts the one before back.
class ScopedHost {
public:
    // The install call hands back the host it replaces, which the destructor needs.
    explicit ScopedHost(LayerViewportHost& host) : before_(ViewportServices::installLayerViewportHost(&host)) {}
    ~ScopedHost() { ViewportServices::installLayerViewportHost(before_); }
    // A copy would put the former host back a second time, perhaps over one installed since.
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

private:
    LayerViewportHost* before_;
};

class LayerViewportJoystick : public ::testing::Test {
protected:
    void SetUp() override { pf::installFakeClock(5000); }
    void TearDown() override {
        pf::removeFakeClock();
        // An empty list takes the pad away again. The test without a joystick publishes nothing
        // itself and relies on this.
        pf::publishJoysticks({});
    }
};

TEST_F(LayerViewportJoystick, HeldButtonsRepeatAndReleasesCount) {
    struct Case {
        const char* name;
        std::vector<std::pair<pf::DWORD, pf::DWORD>> script;
        pf::DWORD until;
        std::vector<pf::DWORD> events;
    };
    // A press counts at once, repeats after 400 ms and then each 100 ms; a release counts too. In
    // the second case the press at 200 starts the delay again, so the repeats come at 600, 700 and
    // 800 and the release at 900.
    const Case cases[] = {
        {"one button held, then released", {{0, 0x1}, {650, 0}}, 800, {0, 400, 500, 600, 650}},
        {"a second button restarts the delay", {{0, 0x1}, {200, 0x3}, {900, 0}}, 1000, {0, 200, 600, 700, 800, 900}},
        {"nothing pressed", {}, 300, {}},
        {"a short press", {{100, 0x2}, {150, 0}}, 300, {100, 150}},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        host.script = c.script;
        host.until = c.until;
        // Stands between host and viewport: going out of scope, the viewport ends first, then the
        // former host returns, and the scripted one goes last, when nothing uses it any more.
        ScopedHost installed(host);
        // The pad has to be there, with no button down, before openJoystick, which answers 0 when
        // none is attached.
        pf::publishJoysticks({pad(0)});
        FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
        ASSERT_EQ(viewport.openJoystick(0, 0), 1) << c.name;
        EXPECT_EQ(host.events(), c.events) << c.name;
        viewport.closeJoystick();
        EXPECT_FALSE(viewport.isJoystickOpen());
        EXPECT_FALSE(viewport.getJoystickThread().isRunning());
    }
}

TEST_F(LayerViewportJoystick, TheStateWaitTakesEveryChange) {
    ScriptedHost host;
    host.script = {{0, 0x2}};
    host.until = 100;
    ScopedHost installed(host);
    pf::publishJoysticks({pad(0)});
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
    ASSERT_EQ(viewport.openJoystick(0, 0), 1);
    const pf::HANDLE thread = viewport.getJoystickThread().getHandle();
    EXPECT_EQ(viewport.openJoystick(1, 0), 1) << "open already";
    EXPECT_EQ(viewport.getJoystickThread().getHandle(), thread) << "no second thread";
    // Called just to wait until the script has ended; the times it returns are not needed.
    host.events();

    // The state carries the buttons in its high word: button 2 is 0x2, shifted by 16 to 0x20000.
    EXPECT_EQ(viewport.joystickState().load(), 0x20000);
    // A stale known state is answered at once.
    EXPECT_EQ(viewport.waitJoystickState(100000, 0), 0x20000);
    // The change is still counted: the event stays set until it is taken.
    EXPECT_GT(viewport.getJoystickChanges(), 0);
    // The known state of -1 differs from the one held, and this call also records what it reports,
    // as the next line checks.
    EXPECT_EQ(viewport.waitJoystickState(100000, -1), 0x20000);
    EXPECT_EQ(viewport.getJoystickLastReported(), 0x20000);
    EXPECT_TRUE(viewport.isDecideDown()) << "button 2 decides";
    EXPECT_FALSE(viewport.isCancelDown());
    viewport.closeJoystick();
    EXPECT_EQ(viewport.waitJoystickState(10, -1), 0x20000) << "the end wakes a waiter";
}

TEST_F(LayerViewportJoystick, WithoutAJoystickNothingOpens) {
    ScriptedHost host;
    ScopedHost installed(host);
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
    // No pad is published, so opening fails and starts no thread. Closing afterwards has to work
    // all the same.
    EXPECT_EQ(viewport.openJoystick(0, 0), 0);
    EXPECT_FALSE(viewport.isJoystickOpen());
    EXPECT_FALSE(viewport.getJoystickThread().isRunning());
    viewport.closeJoystick();
}

TEST_F(LayerViewportJoystick, APadDrivesTheInputWait) {
    struct Case {
        pf::DWORD buttons;
        int result;
    };
    // Button 2 has to arrive as the return key, 13, and button 1 as escape, 27.
    const Case cases[] = {
        {0x2, FCLayerViewport::kResultKey + 13},
        {0x1, FCLayerViewport::kResultKey + 27},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        host.script = {{0, c.buttons}};
        // The script's end plays no part here, since the test never calls events().
        host.until = 0;
        ScopedHost installed(host);
        pf::publishJoysticks({pad(0)});
        FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
        ASSERT_EQ(viewport.openJoystick(0, 0), 1);
        // Comes before the wait, so that the pad's state is among the things that can end it.
        viewport.enableJoystickWait();
        EXPECT_EQ(viewport.waitInputSimple(-1, FCLayerViewport::kWaitNoKeyRelease, nullptr, nullptr), c.result);
        EXPECT_EQ(viewport.getJoystickLastReported(), static_cast<std::int32_t>(c.buttons << 16));
        viewport.closeJoystick();
    }
}

// Level 1: a virtual SDL joystick through the platform thread's poll.
TEST(LayerViewportJoystickSdl, AVirtualPadsButtonComesThrough) {
    PlatformSession session("dummy");
    if (!session.started()) GTEST_SKIP() << "SDL's dummy video driver is not available";
    // The test opens device 0, which has to be the virtual joystick, and it cannot control what a
    // real one reports.
    if (pf::joyGetNumDevs() != 0) GTEST_SKIP() << "a real joystick is attached";
    ScopedVirtualJoystick joystick(2, 8);
    if (!joystick.attached()) GTEST_SKIP() << "SDL refuses a virtual joystick";
    // Gives the platform thread time to take up the new joystick before the devices are counted.
    PlatformSession::sync();
    ASSERT_EQ(pf::joyGetNumDevs(), 1u);

    // The host's own device this time, not the scripted one. This test also stands outside the
    // fixture, so no fake clock is installed for it.
    ScopedHost installed(HostStartup::viewportHost());
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
    ASSERT_EQ(viewport.openJoystick(0, 0), 1);
    // Bounded waits: each change wakes the state wait well within them.
    joystick.setButton(1, true);
    PlatformSession::sync();
    std::int32_t state = 0;
    // Passing the state last seen makes the wait return when it changes, or after 200 ms. Fifty
    // rounds bound the loop at about ten seconds. Button index 1 of SDL is button 2, hence
    // 0x20000.
    for (int i = 0; i < 50 && state != 0x20000; ++i) state = viewport.waitJoystickState(200, state);
    EXPECT_EQ(state, 0x20000);
    EXPECT_TRUE(viewport.isDecideDown());
    joystick.setAxis(0, -32768);
    PlatformSession::sync();
    // The axis at its lowest value is left, 0x1 in the low word, and joins the button still held:
    // 0x20000 and 0x1 give 0x20001.
    for (int i = 0; i < 50 && state != 0x20001; ++i) state = viewport.waitJoystickState(200, state);
    EXPECT_EQ(state, 0x20001) << "left with button 2";
    joystick.setButton(1, false);
    joystick.setAxis(0, 0);
    PlatformSession::sync();
    // Button and axis are let go by two calls and may be reported one after the other. The loop
    // passes over such a state in between and stops at 0.
    for (int i = 0; i < 50 && state != 0; ++i) state = viewport.waitJoystickState(200, state);
    EXPECT_EQ(state, 0) << "released";
    viewport.closeJoystick();
}

}  // namespace
