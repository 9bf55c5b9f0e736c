// The hand-held camera: its legs from a seeded generator (inside the valid
// area, the main offset alternating, 300 ms each) and a frame against
// python3's stretch of the rectangle it reports; where a leg's target lands
// for each kind of valid area; the return leg; the picture cross-fade's
// levels against python3; changes with and without a change leg; and the
// change set changed during a cross-fade while the render thread runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "effects/TmAsyncHandycam.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/CameraFixture.h"
#include "foundation/UxStaticRandom.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr pf::DWORD kCamStart = 4000;
constexpr pf::DWORD kCamStep = 20;

class HandCamera : public effects::test::CameraFixture {
protected:
    HandCamera() : CameraFixture('U') {
        shell("convert -size 64x48 -seed 4 plasma: -alpha off PNG24:'" + host("pic.png") + "' && convert '" +
              host("pic.png") + "' '" + host("pic.ppm") + "' && convert -size 64x48 -seed 5 plasma: -alpha off " +
              "PNG24:'" + host("new.png") + "' && convert '" + host("new.png") + "' -depth 8 rgb:'" +
              host("new.raw") + "'");
        viewport_->createLayerBase(path("pic.png").c_str());
        TmAsyncHandycam::m_rnd.seed(UxStaticRandom::kDefaultSeed);
    }
    ~HandCamera() override { scheduler_->tmAllExitHandycam(); }

    // The slot's camera made over the background: initial (16, 12, 32, 24)
    // in the whole view, main 8, the given sub range, 300 ms legs.
    TmAsyncHandycam& camera(pf::DWORD flags, int subMin, int subMax, FCVSurface24* source = nullptr) {
        scheduler_->tmInitHandycam(0, 16, 12, 32, 24, 0, 0, kWidth, kHeight, 8, 8, subMin, subMax, 300, 300, 0, flags,
                                   source);
        return *static_cast<TmAsyncHandycam*>(
            scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kHandycam, 0)));
    }
    // Frames every 20 ms from now until the clock value; returns it.
    pf::DWORD runUntil(TmAsyncHandycam& cam, pf::DWORD now, pf::DWORD until) {
        for (; now <= until && cam.phase() >= 0; now += kCamStep) execAt(cam, now);
        return now;
    }
    FCVSurface24& background() { return *viewport_->getBasePicture(); }
    effects::test::RawBytes stretchOf(const FCRect& r) {
        reference("stretch '" + host("pic.ppm") + "' 64 48 " + std::to_string(r.getLeft()) + " " +
                  std::to_string(r.getTop()) + " " + std::to_string(r.getRight()) + " " +
                  std::to_string(r.getBottom()) + " '" + host("frame.raw") + "'");
        return readRaw("frame.raw");
    }
};

TEST_F(HandCamera, LegsStayInsideAndAlternate) {
    TmAsyncHandycam& cam = camera(TmAsyncHandycam::kReflect, 4, 8);
    std::vector<int> mainSteps;
    FCRect lastFrom;
    bool checkedFrame = false;
    for (pf::DWORD now = kCamStart; now < kCamStart + 3000; now += kCamStep) {
        execAt(cam, now);
        const FCRect& r = cam.nowRect();
        ASSERT_TRUE(FCRect(0, 0, kWidth, kHeight).contains(r)) << now;
        ASSERT_EQ(r.getWidth(), 32);
        if (cam.legFrom() != lastFrom || mainSteps.empty()) {
            lastFrom = cam.legFrom();
            EXPECT_EQ(cam.legTime(), 300u);
            const int dy = cam.legTo().getTop() - cam.legFrom().getTop();
            EXPECT_TRUE(dy == 0 || (std::abs(dy) >= 4 && std::abs(dy) <= 8)) << dy;
            mainSteps.push_back(cam.legTo().getLeft() - cam.legFrom().getLeft());
        }
        // Mid-leg, the frame is the reported rectangle stretched over the
        // whole background.
        if (!checkedFrame && now > kCamStart + 500 && cam.nowRect().getLeft() % 8 != 0) {
            checkedFrame = true;
            EXPECT_EQ(differences(colourBytes(background()), stretchOf(cam.nowRect())), 0);
        }
    }
    EXPECT_TRUE(checkedFrame);
    ASSERT_GE(mainSteps.size(), 5u);
    for (std::size_t i = 0; i < mainSteps.size(); ++i) EXPECT_EQ(mainSteps[i], i % 2 == 0 ? 8 : -8) << i;
}

// Where the first leg's target lands: main 8 to the right (down with 0x1),
// no sub offset.
TEST_F(HandCamera, LegTargetsAreClampedToTheValidArea) {
    struct Case {
        const char* name;
        int init[4];   // x, y, w, h
        int valid[4];  // x, y, w, h
        pf::DWORD flags;
        int left;
        int top;
    };
    const Case cases[] = {
        {"inside", {16, 12, 32, 24}, {0, 0, 64, 48}, 0, 24, 12},
        {"vertical main", {16, 12, 32, 24}, {0, 0, 64, 48}, TmAsyncHandycam::kMainY, 16, 20},
        {"reaching the right edge", {30, 12, 32, 24}, {0, 0, 64, 48}, 0, 32, 12},
        {"valid area of the shown size", {0, 0, 64, 48}, {0, 0, 64, 48}, 0, 0, 0},
        {"valid area smaller: pinned", {16, 12, 32, 24}, {20, 20, 10, 10}, 0, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scheduler_->tmInitHandycam(0, c.init[0], c.init[1], c.init[2], c.init[3], c.valid[0], c.valid[1], c.valid[2],
                                   c.valid[3], 8, 8, 0, 0, 300, 300, 0, TmAsyncHandycam::kReflect | c.flags, nullptr);
        const auto* cam = static_cast<const TmAsyncHandycam*>(
            scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kHandycam, 0)));
        EXPECT_EQ(cam->legTo().getLeft(), c.left);
        EXPECT_EQ(cam->legTo().getTop(), c.top);
    }
}

TEST_F(HandCamera, StopReturnsToTheInitialRectangleWithInitPos) {
    TmAsyncHandycam& cam = camera(TmAsyncHandycam::kReflect | TmAsyncHandycam::kInitPos, 0, 0);
    pf::DWORD now = runUntil(cam, kCamStart, kCamStart + 160);
    ASSERT_NE(cam.nowRect(), FCRect(16, 12, 48, 36));
    cam.exitRequest();
    now = runUntil(cam, now, now + 1000);
    EXPECT_FALSE(cam.isExec());
    EXPECT_EQ(cam.nowRect(), FCRect(16, 12, 48, 36));
    EXPECT_EQ(differences(colourBytes(background()), stretchOf(FCRect(16, 12, 48, 36))), 0);
    FCRect shown;
    scheduler_->tmExitHandycam(0, &shown);
    EXPECT_EQ(shown, FCRect(16, 12, 48, 36));
    EXPECT_FALSE(scheduler_->tmIsExecHandycam(0));

    // Without the return flag the camera stops where it stands.
    TmAsyncHandycam& free = camera(TmAsyncHandycam::kReflect, 0, 0);
    now = runUntil(free, kCamStart, kCamStart + 160);
    free.exitRequest();
    now = runUntil(free, now, now + 100);
    EXPECT_FALSE(free.isExec());
    EXPECT_NE(free.nowRect(), FCRect(16, 12, 48, 36));
}

// tmDrawHandycam with 500 ms: the picture goes from the old to the new one
// in levels of elapsed × 16 / 500 while the camera moves; the caller's
// picture is never written.
TEST_F(HandCamera, PictureCrossFadesInLevels) {
    FCVSurface24 given(path("pic.png").c_str());
    const effects::test::RawBytes old = colourBytes(given);
    writeRaw("old.raw", old);
    TmAsyncHandycam& cam = camera(TmAsyncHandycam::kReflect, 4, 8, &given);
    scheduler_->tmDrawHandycam(0, path("new.png").c_str(), 0, 0, 0, 0, 500);
    ASSERT_TRUE(cam.isCrossFading());
    execAt(cam, kCamStart);
    execAt(cam, kCamStart + 10);  // the cross-fade's first frame
    for (pf::DWORD e : {125u, 250u, 375u}) {
        SCOPED_TRACE(e);
        execAt(cam, kCamStart + 10 + e);
        const int level = static_cast<int>(e * 16 / 500);
        EXPECT_EQ(cam.fadeLevel(), level);
        reference("blend '" + host("old.raw") + "' '" + host("new.raw") + "' 64 48 " + std::to_string(level) + " '" +
                  host("mix.raw") + "'");
        EXPECT_EQ(differences(colourBytes(*cam.source()), readRaw("mix.raw")), 0);
    }
    // A leg ended at 385 ms; the frame at 510 ms restarts the leg clock, and
    // the cross-fade finishes in the next drawing frame.
    execAt(cam, kCamStart + 10 + 500);
    execAt(cam, kCamStart + 10 + 520);
    EXPECT_FALSE(cam.isCrossFading());
    EXPECT_EQ(differences(colourBytes(*cam.source()), readRaw("new.raw")), 0);
    EXPECT_EQ(colourBytes(given), old);
    EXPECT_NE(cam.source(), &given);
}

TEST_F(HandCamera, ChangesApplyAtTheLegsEnd) {
    // The new initial rectangle is where the first leg ends: no change leg,
    // the next leg already takes main 4 (reflected: -4).
    TmAsyncHandycam& cam = camera(TmAsyncHandycam::kReflect, 0, 0);
    ASSERT_EQ(cam.legTo(), FCRect(24, 12, 56, 36));
    scheduler_->tmInitHandycamCtrl(0, 24, 12, 32, 24, 0, 0, kWidth, kHeight, 4, 4, 0, 0, 300, 300, 0,
                                   TmAsyncHandycam::kReflect, nullptr, 0);
    scheduler_->tmExecHandycamCtrl(0, 1000, 0);
    pf::DWORD now = runUntil(cam, kCamStart, kCamStart + 320);
    EXPECT_FALSE(cam.isChanging());
    EXPECT_FALSE(cam.isUpdateParam());
    EXPECT_EQ(cam.initRect(), FCRect(24, 12, 56, 36));
    EXPECT_EQ(cam.legFrom(), FCRect(24, 12, 56, 36));
    EXPECT_EQ(cam.legTo(), FCRect(20, 12, 52, 36));

    // Elsewhere: a change leg of the given time to the new initial
    // rectangle first.
    scheduler_->tmInitHandycamCtrl(0, 0, 0, 32, 24, 0, 0, kWidth, kHeight, 8, 8, 0, 0, 300, 300, 0,
                                   TmAsyncHandycam::kReflect, nullptr, 0);
    scheduler_->tmExecHandycamCtrl(0, 1000, 0);
    runUntil(cam, now, now + 320);
    EXPECT_TRUE(cam.isChanging());
    EXPECT_EQ(cam.legTo(), FCRect(0, 0, 32, 24));
    EXPECT_EQ(cam.legTime(), 1000u);
}

// The change set (which ends a cross-fade) and new pictures while the
// render thread blends: nothing is torn or freed under it (ASan).
TEST_F(HandCamera, ControlDuringCrossFadeWhileRendering) {
    camera(TmAsyncHandycam::kReflect, 4, 8);
    scheduler_->tmExecHandycam(0, 0, false);
    scheduler_->start(20);
    for (int i = 0; i < 25; ++i) {
        scheduler_->tmDrawHandycam(0, path("new.png").c_str(), 0, 0, 32, 24, 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(7));
        scheduler_->tmInitHandycamCtrl(0, 16, 12, 32, 24, 0, 0, kWidth, kHeight, 8, 8, 4, 8, 100, 200, i % 3,
                                       TmAsyncHandycam::kReflect, nullptr, 0);
        scheduler_->tmExecHandycamCtrl(0, 100, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FCRect shown;
    scheduler_->tmExitHandycam(0, &shown);
    EXPECT_TRUE(FCRect(0, 0, kWidth, kHeight).contains(shown));
    scheduler_->stop();
}

}  // namespace
