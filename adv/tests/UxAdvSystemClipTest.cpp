// Clips over the magnify effect on the 800 x 600 view: where
// enterClip aims for each of its flags, leaveClip's results and the region
// it records (against python3 turning and mirroring a labelled picture), a
// timed clip's frame against python3's nearest-neighbour stretch, and the
// zoom transitions built from clips, with the effect a zoom plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adv/stage/CgState.h"
#include "adv/tests/AdvClipFixture.h"
#include "audio/FCWaveChannel.h"
#include "host/FCScenario.h"
#include "host/tests/ShellCommands.h"
#include "viewport/FCLayerSurface.h"

namespace {

using adv::test::AdvClipFixture;

constexpr int kClipTestNone = -12345;

class AdvSystemClip : public AdvClipFixture {};
// For the operations that wait for their effects.
class AdvSystemClipRunning : public AdvClipFixture {
protected:
    AdvSystemClipRunning() : AdvClipFixture(false) {}
};

// Time 0 and async: the clip rectangle is the target at once; the effect,
// ended before it ran, leaves the clip where it started.
TEST_F(AdvSystemClip, EnterClipTargets) {
    struct Case {
        const char* what;
        int x, y, w, h, flags;
        FCRect want;
    };
    const int n = kClipTestNone;
    const Case cases[] = {
        {"-12345 sizes and places", n, n, n, n, 0, FCRect(100, 50, 500, 350)},
        {"0 the client size", 10, 20, 0, 0, 0, FCRect(10, 20, 810, 620)},
        {"0x10 turned left", 30, 40, 200, 100, 0x10, FCRect(40, 470, 140, 670)},
        {"0x20 turned right", 30, 40, 200, 100, 0x20, FCRect(860, 30, 960, 230)},
        {"0x100000 relative", 5, -10, 100, 100, 0x100000, FCRect(105, 40, 205, 140)},
        {"0x100000 and -12345", n, 7, 100, 100, 0x100000, FCRect(100, 57, 200, 157)},
        {"0x400 upside down", 30, 40, 200, 100, 0x400, FCRect(30, 560, 230, 660)},
        {"0x800 left to right", 30, 40, 200, 100, 0x800, FCRect(770, 40, 970, 140)},
        {"0x200000 cut to the work", 900, 600, 400, 300, 0x200000, FCRect(900, 600, 1000, 700)},
        {"not cut without it", 900, 600, 400, 300, 0, FCRect(900, 600, 1300, 900)},
        {"a negative size normalised", 300, 200, -100, -50, 0, FCRect(200, 150, 300, 200)},
    };
    onScenario([&] {
        system_->createWork24(1000, 700);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const FCRect start(100, 50, 500, 350);
            system_->setClipRect(start);
            system_->enterClip(c.x, c.y, c.w, c.h, 0, true, 0, 0, false, c.flags);
            EXPECT_EQ(system_->getClipRect(), c.want);
            EXPECT_TRUE(system_->isClip());
            EXPECT_EQ(system_->leaveClip(true, false, nullptr, 0, 0, 0, false), -1);
            EXPECT_FALSE(system_->isClip());
            EXPECT_EQ(system_->getClipRect(), start);
        }
        // An empty clip rectangle starts from the client area.
        system_->setClipRect(FCRect());
        system_->enterClip(1, 2, 3, 4, 0, true, 0, 0, false, 0);
        EXPECT_EQ(system_->leaveClip(true, false, nullptr, 0, 0, 0, false), -1);
        EXPECT_EQ(system_->getClipRect(), FCRect(0, 0, 800, 600));
    });
}

// A picture fitted to the screen at 0.8: the target is scaled and rounded
// with the client size, the request kept, and the region recorded in the
// picture's own coordinates.
TEST_F(AdvSystemClipRunning, ScaledDrawRounding) {
    makePlasma("wide.png", 1000, 750, 3);
    makePicture(256, "wide.png");
    const FCRect region(0, 0, 1000, 750);
    onScenario([&] {
        system_->draw(256, 1, 0, 0, 0, 0, 0, &region, -1, -1, UxAdvSystem::kDrawFitToScreen | UxAdvSystem::kDrawKeepClip,
                      0, 0);
        ASSERT_TRUE(system_->isScaledDraw());
        system_->enterClip(333, 101, 250, 150, 0, true, 0, 0, false, 0);
        EXPECT_EQ(system_->getScaledClipRect(), FCRect(333, 101, 583, 251));
        EXPECT_EQ(system_->getClipRect(), FCRect(266, 81, 1066, 681)) << "333 x 0.8 = 266.4, 101 x 0.8 = 80.8";
        system_->leaveClip(true, false, nullptr, 0, 0, 0, false);
        EXPECT_EQ(system_->cgState().region, FCRect(333, 101, 583, 251));
    });
}

// With an unprepared work surface enterClip only ends the running clip.
TEST_F(AdvSystemClip, UnpreparedWorkEndsTheRunningClip) {
    onScenario([&] {
        UxAsyncSubsystem& scheduler = system_->asyncSubsystem();
        scheduler.tmInitMagnify(0, 0, 0, 800, 600, 100, 100, 200, 200, 1000, nullptr, 0);
        scheduler.tmExecMagnify(0, true, 0, false);
        system_->setClipRect(FCRect(1, 2, 3, 4));
        ASSERT_TRUE(system_->isClip());
        ASSERT_FALSE(system_->isPrepareWork24());
        system_->enterClip(10, 10, 100, 100, 0, true, 0, 0, false, 0);
        EXPECT_FALSE(system_->isClip());
        EXPECT_EQ(system_->getClipRect(), FCRect(0, 0, 800, 600)) << "the effect's last rectangle";
    });
}

// None: -1 and nothing changes. Aborted without restore half way: -1, the
// clip and the record where it stood.
TEST_F(AdvSystemClip, LeaveClipResults) {
    makePlasma("pic.png", 800, 600, 1);
    onScenario([&] {
        system_->setClipRect(FCRect(5, 6, 7, 8));
        EXPECT_EQ(system_->leaveClip(false, true, nullptr, 0, 0, 0, false), -1);
        EXPECT_EQ(system_->getClipRect(), FCRect(5, 6, 7, 8));
        system_->prepareClip("U:\\pic.png", 0, 0, 800, 600, 0);
        system_->enterClip(200, 150, 400, 300, 500, true, 0, 0, false, 0);
    });
    tick();
    pf::advanceFakeClock(250);
    tick();
    onScenario([&] {
        EXPECT_FALSE(system_->isClipEnd());
        EXPECT_EQ(system_->leaveClip(true, false, nullptr, 0, 0, 0, false), -1);
        EXPECT_EQ(system_->getClipRect(), FCRect(100, 75, 700, 525));
        EXPECT_EQ(system_->cgState().region, FCRect(100, 75, 700, 525));
        EXPECT_FALSE(system_->isClip());
    });
}

// The record's region from a view of the work surface, for each turn and
// mirror and two mixes, against python3: a labelled 7 x 5 picture turned
// and mirrored as draw does (numpy), and the picture's box of the labels
// the view holds.
TEST(AdvClipRegion, RegionAgainstPython) {
    const int flagSets[] = {0, 0x10, 0x20, 0x400, 0x800, 0x10 | 0x400, 0x20 | 0x800, 0x10 | 0x800, 0x400 | 0x800};
    const FCRect views[] = {FCRect(1, 1, 4, 4), FCRect(0, 2, 3, 5), FCRect(2, 0, 5, 1)};
    std::ostringstream script;
    script << adv::test::clipPython() << " -c \"\nimport numpy as np\nP=np.arange(35).reshape(5,7)\n"
              "for f in [0,0x10,0x20,0x400,0x800,0x410,0x820,0x810,0xC00]:\n"
              " W=P\n if f&0x10: W=np.rot90(W,1)\n elif f&0x20: W=np.rot90(W,-1)\n"
              " if f&0x400: W=np.flipud(W)\n if f&0x800: W=np.fliplr(W)\n"
              " for (l,t,r,b) in [(1,1,4,4),(0,2,3,5),(2,0,5,1)]:\n"
              "  ids=W[t:b,l:r].ravel(); xs=ids%7; ys=ids//7\n"
              "  print(W.shape[1],W.shape[0],xs.min(),ys.min(),xs.max()+1,ys.max()+1)\n\"";
    std::istringstream want(host::test::commandOutput(script.str()));
    for (const int flags : flagSets) {
        for (const FCRect& view : views) {
            int w = 0, h = 0, l = -1, t = -1, r = -1, b = -1;
            want >> w >> h >> l >> t >> r >> b;
            CgState state;
            state.flags = static_cast<pf::ULONG>(flags);
            state.setRegionFromView(view, w, h);
            EXPECT_EQ(state.region, FCRect(l, t, r, b)) << "flags " << flags << " view " << view.getLeft() << ","
                                                        << view.getTop();
        }
    }
}

// A clip to (200, 150, 400, 300) over 500 ms: at 250 ms the view shows
// the rectangle half way, stretched by the nearest pixel as python3 does
// it. clip itself (enterClip, then leaveClip's wait) ends at once when the
// wait is cut short, here as while skipping: the clip at its end, which is
// drawn.
TEST_F(AdvSystemClip, TimedClipFrameAgainstPython) {
    makePlasma("pic.png", 800, 600, 1);
    runInDrive("convert pic.png -depth 8 rgb:pic.rgb");
    runInDrive(adv::test::clipPython() + " -c \"\nimport numpy as np\np=np.fromfile('pic.rgb',np.uint8).reshape(600,800,3)\n"
               "L,T,R,B=100,75,700,525\nsx=(R-L)*4096//800; sy=(B-T)*4096//600\n"
               "c=L+((np.arange(800)*sx)>>12); r=T+((np.arange(600)*sy)>>12)\np[r][:,c].tofile('want.rgb')\n\"");
    onScenario([&] {
        system_->prepareClip("U:\\pic.png", 0, 0, 800, 600, 0);
        system_->enterClip(200, 150, 400, 300, 500, true, 0, 0, false, 0);
    });
    tick();
    pf::advanceFakeClock(250);
    tick();
    EXPECT_EQ(differentBytes(baseBytes(), readDrive("want.rgb"), 0), 0);
    pf::advanceFakeClock(250);
    tick();
    onScenario([&] {
        EXPECT_TRUE(system_->isClipEnd());
        EXPECT_EQ(system_->leaveClip(false, false, nullptr, 0, 0, 0, false), 0) << "it had ended";
    });
    EXPECT_EQ(system_->getClipRect(), FCRect(200, 150, 600, 450));

    onScenario([&] {
        system_->enterSkip();
        system_->clip(0, 0, 400, 300, 500, 0, 0, false, 0);
        system_->leaveSkip();
    });
    EXPECT_EQ(system_->getClipRect(), FCRect(0, 0, 400, 300));
    EXPECT_FALSE(system_->isClip());
    FCVSurface24 end(800, 600);
    system_->workSurface().stretchFast(end, FCRect(0, 0, 400, 300));
    EXPECT_EQ(differentBytes(baseBytes(), rgbBytes(end, FCRect(0, 0, 800, 600)), 0), 0);
}

// setTimes's negative times at 500 and 100, and at 200; -2 keeps the plane.
TEST(AdvClipZoomParams, SetTimesAndReset) {
    UxAdvSystem::DrawZoomParams p(nullptr);
    p.time1 = 500;
    p.time2 = 100;
    p.setTimes(-1, -1);
    EXPECT_EQ(p.planeInTime(), 300U);
    EXPECT_EQ(p.planeOutTime(), 100U) << "100 - 200 wraps and the zoom's time wins";
    p.time1 = 200;
    p.setTimes(-1, -2);
    EXPECT_EQ(p.planeTimeIn, 200U) << "200 - 200 is 0, which becomes 200";
    EXPECT_EQ(p.planeTimeOut, 0U);
    EXPECT_EQ(p.options & UxAdvSystem::DrawZoomParams::kKeepPlane, 1U);
    p.setTimes(50, 70);
    EXPECT_EQ(p.planeTimeIn, 50U);
    EXPECT_EQ(p.planeTimeOut, 70U);
    p.reset();
    EXPECT_EQ(p.time1 + p.time2 + p.planeTimeIn + p.planeTimeOut, 0U);
    EXPECT_EQ(p.effect1, -1);
    EXPECT_EQ(p.effect2, -1);
}

TEST_F(AdvSystemClip, CalcClipBg) {
    int y = -1;
    int h = -1;
    system_->calcClipBg(0, y, 800, h);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(y, 0);
    system_->calcClipBg(0, y, 640, h);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(y, 60);
}

// drawZoom with picture 0 ends after the first half (the screen zoomed,
// nothing drawn); with a picture the second half shows rect2 of it and
// zooms to rect3, which the record keeps.
TEST_F(AdvSystemClipRunning, DrawZoomHalves) {
    makePlasma("pic.png", 800, 600, 1);
    makePlasma("next.png", 1000, 800, 2);
    makePicture(256, "pic.png");
    makePicture(300, "next.png");
    onScenario([&] { system_->draw(256, 1, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0); });
    UxAdvSystem::DrawZoomParams p(system_.get());
    p.time1 = 200;
    p.rect1 = FCRect(100, 100, 500, 400);
    onScenario([&] { system_->drawZoom(p); });
    EXPECT_EQ(system_->cgState().id, 256);
    EXPECT_EQ(system_->cgState().region, FCRect(100, 100, 500, 400)) << "the first zoom's end";
    EXPECT_FALSE(system_->isPrepareWork24());
    EXPECT_FALSE(system_->isClip());

    p.picture = 300;
    p.rect2 = FCRect(0, 0, 1000, 800);
    p.rect3 = FCRect(200, 100, 600, 400);
    p.time2 = 300;
    onScenario([&] { system_->drawZoom(p); });
    EXPECT_EQ(system_->cgState().id, 300);
    EXPECT_EQ(system_->cgState().region, FCRect(200, 100, 600, 400));
    EXPECT_FALSE(system_->isPrepareWork24()) << "released without flag 0x10000";
    EXPECT_FALSE(system_->isClip());
}

// The zoom's effect plays on its effect channel while the zoom runs, and
// the zoom leaves it with its fade: the volume steps down before the
// channel closes.
TEST_F(AdvSystemClipRunning, DrawZoomPlaysItsEffectAndFadesItOut) {
    constexpr int kZoomEffectDeviceChannel = 23;  // effect channel 1
    makePlasma("pic.png", 800, 600, 1);
    makePicture(256, "pic.png");
    std::filesystem::create_directories(drive_.hostPath("res/s/e"));
    ASSERT_TRUE(host::test::run("sox -n -r 44100 -c 2 -b 16 '" + drive_.hostPath("res/s/e/012.wav") +
                                "' synth 3 sine 880 gain -6"));
    onScenario([&] { system_->draw(256, 1, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0); });
    UxAdvSystem::DrawZoomParams p(system_.get());
    p.time1 = 200;
    p.rect1 = FCRect(100, 100, 500, 400);
    p.effect1 = 12;
    p.effect1End = 400;
    FCWaveChannel& sound = *scenario_->getWaveDevice().getChannel(kZoomEffectDeviceChannel);
    std::vector<int> volumes;  // while the effect plays
    std::atomic<bool> done{false};
    unsigned elapsed = 0;
    std::thread scenario([&] {
        const unsigned start = pf::timeGetTime();
        system_->drawZoom(p);
        elapsed = pf::timeGetTime() - start;
        done = true;
    });
    EXPECT_TRUE(host::test::serveUntil([&] {
        if (sound.isPlaying()) volumes.push_back(sound.getLeftVolume());
        return done.load();
    }));
    scenario.join();
    ASSERT_FALSE(volumes.empty()) << "the effect was not heard";
    const int full = volumes.front();
    EXPECT_GT(full, 0);
    EXPECT_TRUE(std::any_of(volumes.begin(), volumes.end(), [&](int v) { return v > 0 && v < full; }))
        << "left without a fade";
    EXPECT_FALSE(sound.hasDecoder()) << "closed after its fade";
    EXPECT_GE(elapsed, 400U);
}

// zoomFade ends on the colour as the base picture, the fade layer gone.
TEST_F(AdvSystemClipRunning, ZoomFadeEndsOnTheColour) {
    constexpr int kFadeLayer = 150;
    system_->layerManager().setField(UxAdvSystem::LayerManager::kFadeLayerField, kFadeLayer);
    onScenario([&] { system_->zoomFade(200, 100, 75, 400, 300, 0x336699, 0); });
    EXPECT_FALSE(viewport().isLayerInUse(kFadeLayer));
    EXPECT_FALSE(system_->isClip());
    FCLock hold(viewport().getViewportLock());
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{400, 300}, std::pair{799, 599}})
        EXPECT_EQ(*viewport().getBasePicture()->pixelAddress(x, y), 0x336699U) << x << "," << y;
}

// drawZoomFade with a colour: the zoom under the colour cover, then the
// new picture drawn (the clip released with it) and the cover faded away.
TEST_F(AdvSystemClipRunning, DrawZoomFadeWithAColour) {
    constexpr int kCoverLayer = 140;
    makePlasma("pic.png", 800, 600, 1);
    makePicture(256, "pic.png");
    onScenario([&] {
        system_->drawZoomFade(256, 200, FCRect(100, 75, 500, 375), 0, 0, kCoverLayer, static_cast<int>(0x80FF0000));
    });
    EXPECT_EQ(system_->cgState().id, 256);
    EXPECT_FALSE(system_->isClip());
    EXPECT_FALSE(system_->isPrepareWork24());
    const FCVSurface24 picture("U:\\pic.png");
    EXPECT_EQ(differentBytes(baseBytes(), rgbBytes(picture, FCRect(0, 0, 800, 600)), 0), 0);
    FCLock hold(viewport().getViewportLock());
    EXPECT_TRUE(!viewport().isLayerInUse(kCoverLayer) || viewport().getLayer(kCoverLayer)->getLevel() == 0);
}

// A region draw while a clip runs ends the clip before it loads into the
// work surface the clip reads: a picture of another size makes the work
// surface anew while the render thread would still be stretching it
// (ASan's use-after-free without the end).
TEST_F(AdvSystemClipRunning, RegionDrawEndsARunningClip) {
    makePlasma("pic.png", 800, 600, 1);
    makePlasma("other.png", 1600, 1200, 9);
    makePicture(257, "other.png");
    for (int round = 0; round < 3; ++round) {
        onScenario([&] {
            system_->prepareClip("U:\\pic.png", 0, 0, 800, 600, 0);
            system_->enterClip(200, 150, 400, 300, 5000, true, 0, 0, false, 0);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(system_->isClip());
        const FCRect region(400, 300, 1200, 900);
        onScenario([&] { system_->draw(257, 1, 0, 0, 0, 0, 0, &region, -1, -1, 0, 0, 0); });
        EXPECT_FALSE(system_->isClip());
        const FCVSurface24 other("U:\\other.png");
        EXPECT_EQ(differentBytes(baseBytes(), rgbBytes(other, region), 0), 0);
    }
}

}  // namespace
