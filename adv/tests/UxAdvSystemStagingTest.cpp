// The staging effects on the 800 × 600 main view: the timed wait's times
// on a fake clock as one table and a skip key pressed while it runs, the
// quit that ends any wait, the quake's positions at
// every quarter of its time against python3, the shaken layers of a list,
// the slap heard on the capture backend with its layer released, and the
// flashbacks' transitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "adv/tests/AdvClipFixture.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "effects/AsyncSeq.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvClipFixture;

class AdvSystemStaging : public AdvClipFixture {
protected:
    ~AdvSystemStaging() override { pf::clearKeyStates(); }

    // The wait's result and the fake clock's move over it.
    std::pair<bool, pf::DWORD> timedWait(int n, bool milliseconds, bool uninterruptible) {
        std::pair<bool, pf::DWORD> out{};
        onScenario([&] {
            const pf::DWORD start = pf::timeGetTime();
            out.first = system_->wait(n, milliseconds, uninterruptible);
            out.second = pf::timeGetTime() - start;
        });
        return out;
    }
    void frontGame() {
        pf::SetForegroundWindow(pf::GetAncestor(viewport().getHwnd(), pf::GA_ROOT));
    }
};

TEST_F(AdvSystemStaging, WaitTimesOnAFakeClock) {
    frontGame();
    struct Case {
        const char* what;
        int n;
        bool milliseconds;
        bool uninterruptible;
        int heldKey;
        bool skipping;
        bool result;
        pf::DWORD elapsed;
    };
    const Case cases[] = {
        {"5 tenths held: slept once", 5, false, true, 0, false, false, 500},
        {"55 tenths held: 2500, then three steps", 55, false, true, 0, false, false, 5500},
        {"55 tenths held, Ctrl down: ends after the first step", 55, false, true, pf::VK_CONTROL, false, false, 3500},
        {"3000 ms held: slept once", 3000, true, true, pf::VK_CONTROL, false, false, 3000},
        {"endless held, Ctrl down: one step", -1, false, true, pf::VK_CONTROL, false, false, 1000},
        {"0 ms: the whole time at once", 0, true, false, 0, false, true, 0},
        {"5 tenths: the whole time", 5, false, false, 0, false, true, 500},
        {"1234 ms: polled in 100 ms steps to the end", 1234, true, false, 0, false, true, 1234},
        {"Space down: cut short at once", 5, false, false, pf::VK_SPACE, false, false, 0},
        {"Return down: cut short at once", 5, false, false, pf::VK_RETURN, false, false, 0},
        {"Shift is no skip key", 5, false, false, pf::VK_SHIFT, false, true, 500},
        {"skipping: false at once", 55, false, true, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        pf::clearKeyStates();
        if (c.heldKey != 0) pf::setKeyState(c.heldKey, true);
        onScenario([&] { system_->setUISkip(c.skipping); });
        const auto [result, elapsed] = timedWait(c.n, c.milliseconds, c.uninterruptible);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(elapsed, c.elapsed) << c.what;
    }
    onScenario([&] { system_->setUISkip(false); });
}

TEST_F(AdvSystemStaging, QuitEndsEveryWaitWithinASlice) {
    manager_->getQuitEvent().set();
    for (const bool uninterruptible : {true, false}) {
        onScenario([&] {
            const pf::DWORD start = pf::timeGetTime();
            EXPECT_THROW(system_->wait(-1, false, uninterruptible), ExitScenarioException) << uninterruptible;
            EXPECT_LE(pf::timeGetTime() - start, 50U) << uninterruptible;
        });
    }
    manager_->getQuitEvent().reset();
}

// The plane's colour is 0x00RRGGBB: entry kind of the 8-bit layer's
// colour table takes it, every pixel is that entry; a, b, c are the
// billboard's kind, level and transparent colour.
TEST_F(AdvSystemStaging, PlaneIsAColourBillboard) {
    onScenario([&] { system_->plane(60, 0x112233, 10, 20, 30, 40, 0, UxAdvSystem::kBillboardAtOnce, 12, -2, 3); });
    EXPECT_TRUE(visible(60));
    EXPECT_EQ(level(60), 12);
    FCLock hold(viewport().getViewportLock());
    UxLayerSurface& s = viewport().getLayer(60)->getSurface();
    ASSERT_NE(s.surface8(), nullptr);
    const pf::RGBQUAD entry = s.surface8()->getColorTable()[3];
    EXPECT_EQ(entry.rgbRed, 0x11);
    EXPECT_EQ(entry.rgbGreen, 0x22);
    EXPECT_EQ(entry.rgbBlue, 0x33);
    EXPECT_EQ(s.getPixel(29, 39), 3U);
    FCRect screen;
    viewport().getLayer(60)->getRects(nullptr, &screen);
    EXPECT_EQ(screen, FCRect(10, 20, 40, 60));
}

// python3's positions of the quake at every quarter of its time: out by
// (-dx, -dy) at the first quarter, across and back each half, home at the
// end.
std::vector<std::pair<int, int>> pythonQuake(int x, int y, int time, int count, int dx, int dy) {
    const std::string script =
        "x,y,T,n,dx,dy=" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(time) + "," +
        std::to_string(count) + "," + std::to_string(dx) + "," + std::to_string(dy) + "\n"
        "pts=[(0,x,y),(T//4,x-dx,y-dy)]\n"
        "t=T//4\n"
        "for i in range(n-1):\n"
        "  t+=T//2; pts.append((t,x+dx,y+dy))\n"
        "  t+=T//2; pts.append((t,x-dx,y-dy))\n"
        "t+=T//2; pts.append((t,x+dx,y+dy))\n"
        "t+=T//4; pts.append((t,x,y))\n"
        "def at(q):\n"
        "  for (a,ax,ay),(b,bx,by) in zip(pts,pts[1:]):\n"
        "    if a<=q<=b: return (ax+(bx-ax)*(q-a)//(b-a), ay+(by-ay)*(q-a)//(b-a))\n"
        "for k in range(4*n+1): print(*at(k*T//4))\n";
    std::ostringstream command;
    command << adv::test::clipPython() << " -c \"" << script << "\"";
    std::istringstream out(host::test::commandOutput(command.str()));
    std::vector<std::pair<int, int>> points;
    int px = 0;
    int py = 0;
    while (out >> px >> py) points.emplace_back(px, py);
    return points;
}

TEST(UxAdvSystemQuakeSequence, PositionsAtEveryQuarterAgainstPython) {
    constexpr int kX = 30, kY = 40, kTime = 400, kDx = 16, kDy = -6;
    for (const int count : {1, 3}) {
        const std::vector<std::pair<int, int>> want = pythonQuake(kX, kY, kTime, count, kDx, kDy);
        ASSERT_EQ(want.size(), static_cast<std::size_t>(4 * count + 1)) << count;
        AsyncSeq seq = UxAdvSystem::quakeSequence(kX, kY, kTime, count, kDx, kDy, 0);
        for (int k = 0; k <= 4 * count; ++k) {
            int x = kX;
            int y = kY;
            const pf::DWORD status = seq.get(static_cast<pf::DWORD>(k * kTime / 4), x, y);
            EXPECT_EQ(std::make_pair(x, y), want[static_cast<std::size_t>(k)]) << "count " << count << " quarter "
                                                                               << k;
            if (k < 4 * count) {
                EXPECT_EQ(status & AsyncSeq::kEnded, 0U) << "count " << count << " quarter " << k;
            }
        }
        int x = 0;
        int y = 0;
        EXPECT_NE(seq.get(kTime * count + 100, x, y) & AsyncSeq::kEnded, 0U) << count;
    }
}

// ---- With the render thread running ----

// Where layers 5 and 6 stood at each tick (render thread, view lock held).
struct StagingPlaces {
    std::vector<std::pair<int, int>> five;
    std::vector<std::pair<int, int>> six;
};
StagingPlaces gStagingPlaces;

void stagingRecord(FCLayerViewport* viewport, pf::DWORD) {
    FCRect r5;
    FCRect r6;
    viewport->getLayer(5)->getRects(nullptr, &r5);
    viewport->getLayer(6)->getRects(nullptr, &r6);
    gStagingPlaces.five.emplace_back(r5.getLeft(), r5.getTop());
    gStagingPlaces.six.emplace_back(r6.getLeft(), r6.getTop());
}

class AdvSystemStagingRunning : public AdvClipFixture {
protected:
    AdvSystemStagingRunning() : AdvClipFixture(false) {}
    ~AdvSystemStagingRunning() override {
        onScenario([&] { system_->asyncSubsystem().clearExtensionEntry(0); });
    }
    void plainLayer(int layer, int x, int y) {
        onScenario([&] {
            system_->billboard(layer, static_cast<unsigned char>(0), 0x00FFFFFF, x, y, 40, 30, 0,
                               UxAdvSystem::kBillboardAtOnce, 16, -2, UxAdvSystem::kBillboardFullColour, 0, nullptr);
        });
    }
};

// Only the layers before the list's end shake: out to x - 16 and across
// to x + 16 (as the ticks see it), and home at the end; the slot is empty
// afterwards.
TEST_F(AdvSystemStagingRunning, QuakeShakesTheListedLayers) {
    plainLayer(5, 100, 50);
    plainLayer(6, 300, 50);
    {
        FCLock hold(viewport().getViewportLock());
        gStagingPlaces = StagingPlaces{};
    }
    onScenario([&] { system_->asyncSubsystem().setExtensionEntry(0, stagingRecord); });
    const int layers[] = {5, -2, 6};
    onScenario([&] { system_->quake2(3, layers, 600, 2, 16, 0, 0); });
    StagingPlaces seen;
    {
        FCLock hold(viewport().getViewportLock());
        seen = gStagingPlaces;
    }
    int least = 1000;
    int most = -1000;
    for (const auto& [x, y] : seen.five) {
        least = std::min(least, x);
        most = std::max(most, x);
        EXPECT_EQ(y, 50);
    }
    // The ticks fall near the turning points, within a tick's move.
    EXPECT_NEAR(least, 84, 6);
    EXPECT_NEAR(most, 116, 6);
    for (const auto& place : seen.six) EXPECT_EQ(place, std::make_pair(300, 50));
    FCRect r;
    onScenario([&] { system_->view()->getLayerRect(r, 5); });
    EXPECT_EQ(r.getLeft(), 100);
    EXPECT_EQ(system_->asyncSubsystem().tmSlot(
                  UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kMove, 3)),
              nullptr);
    // The whole view shakes and comes back.
    onScenario([&] { system_->quake(200, 1, 8, 8, 0); });
    EXPECT_EQ(system_->asyncSubsystem().tmSlot(
                  UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kMove, 0)),
              nullptr);
}

// A skip key pressed 120 ms into a two-second wait cuts it short at the
// next look (every 100 ms), on the clock that the test moves.
TEST_F(AdvSystemStaging, SpaceCutsAWaitShort) {
    frontGame();
    pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    bool result = true;
    pf::DWORD elapsed = 0;
    playWhile(
        finished,
        [&] {
            // The clock moves on only while the wait sleeps.
            const pf::PacedThreadScope pacing;
            const pf::DWORD start = pf::timeGetTime();
            started = true;
            result = system_->wait(20, false, false);
            elapsed = pf::timeGetTime() - start;
        },
        [&] {
            while (!started.load()) std::this_thread::yield();
            clock.advanceFor(120);
            pf::setKeyState(pf::VK_SPACE, true);
            EXPECT_TRUE(clock.advanceUntil([&] { return finished.load(); }));
        },
        "the wait");
    EXPECT_FALSE(result);
    // The clock may step on while the look after the press reads the key.
    EXPECT_GE(elapsed, 200U) << "not before the look after the press";
    EXPECT_LT(elapsed, 300U) << "cut at the look after the press";
}

// ---- On the capture backend ----

class AdvSystemStagingSound : public adv::test::CapturedSoundFixture {
protected:
    AdvSystemStagingSound() {
        startCaptured({}, 1);
        useFakeClock();
        makeEffect("005", "0.2", 440);
        onScenario([&] {
            system_->layerManager().setField(UxAdvSystem::LayerManager::kMaskLayerField, 131);
            system_->resourceManager().create(10, 1000, 10, 10);
        });
    }
};

// The slap plays its sound to the end (0.2 s) and releases its layer;
// without a sound nothing is heard.
TEST_F(AdvSystemStagingSound, SlapIsHeardAndReleasesItsLayer) {
    const unsigned elapsed = timedOnScenario([&] { system_->slap(40, 5); });
    EXPECT_GE(elapsed, 200U);
    EXPECT_FALSE(inUse(40));
    EXPECT_TRUE(advanceUntil([] { return soundingFrames() >= 8820 - 16; }));
    // The sound's last frames are played out before the capture is cleared.
    advanceFor(100);
    EXPECT_LT(soundingFrames(), 8820 + 2048);

    pf::clearCapturedSound();
    timedOnScenario([&] { system_->slap(41, -1); });
    EXPECT_FALSE(inUse(41));
    advanceFor(100);
    EXPECT_EQ(soundingFrames(), 0);
}

// Transition 24 does nothing; 1 draws at once without a sound; 12 plays
// its default sound (26); the flash (529) with sound 5 leaves no mask
// layer behind. The picture drawn is recorded as the current one; the
// sounds (0.2 s) are heard in full.
TEST_F(AdvSystemStagingSound, FlashbackTransitions) {
    makeEffect("026", "0.2", 660);
    std::filesystem::create_directories(drive_.hostPath("res/g/ev/03"));
    runInDrive("convert -size 800x600 xc:'#204080' PNG24:res/g/ev/03/0300.gyu");
    struct Case {
        int transition;
        bool drawn;
        bool heard;
    };
    for (const Case& c : {Case{24, false, false}, Case{1, true, false}, Case{12, true, true}, Case{529, true, true}}) {
        timedOnScenario([&] { system_->draw(static_cast<int>(0x000000 | UxAdvSystem::kColourPicture), 255, 0, 0, 0, 0, 0,
                                            nullptr, -1, -1, 0, 0, 0); });
        pf::settleSoundOutputs();
        pf::clearCapturedSound();
        timedOnScenario([&] {
            const int sound = c.transition == 529 ? 5 : -1;
            system_->flashback(c.transition, 300, 0, 16, nullptr, sound, 0, 0);
        });
        EXPECT_EQ(system_->cgState().id == 300, c.drawn) << c.transition;
        if (c.heard) {
            EXPECT_TRUE(advanceUntil([] { return soundingFrames() >= 4000; })) << c.transition;
        } else {
            advanceFor(100);
            EXPECT_EQ(soundingFrames(), 0) << c.transition;
        }
        EXPECT_FALSE(inUse(131)) << c.transition;
    }
}

}  // namespace
