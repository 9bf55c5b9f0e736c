// The hand-held camera moved and given a new picture while it runs, on the
// 800 x 600 view over a 1000 x 700 plasma work surface, hand-ticked on the
// fake clock with ranges of 0 (the camera stands still between its legs,
// which end every 300 ms): ctrlHandycam's new view taken at the end of the
// leg and reached by a change leg, scaled from a smaller view; and
// drawHandycam's picture by the picture's number, its area or the whole of
// it, at once or cross-faded. The view is judged against ImageMagick's
// crops.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "adv/tests/AdvClipFixture.h"
#include "foundation/FCLock.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvClipFixture;

constexpr pf::ULONG kHandycamMoveLeg = 300;
constexpr pf::ULONG kHandycamMoveChange = 1000;
constexpr int kHandycamMovePicture = 300;

FCRect handycamMoveXYWH(int x, int y, int w, int h) { return FCRect(x, y, x + w, y + h); }

class AdvSystemHandycamMove : public AdvClipFixture {
protected:
    AdvSystemHandycamMove() {
        makePlasma("hc.png", 1000, 700, 7);
        onScenario([&] { system_->prepareClip("U:\\hc.png", 0, 0, 800, 600, 0); });
    }
    ~AdvSystemHandycamMove() override {
        onScenario([&] { system_->leaveHandycam(0, 0, 0); });
    }

    // The camera over the area (60, 10, 900, 660) with the view at
    // (150, 40): its picture is that area, the view (90, 30) within it.
    // The base picture is made black and the first leg started.
    void enterStill() {
        onScenario([&] {
            system_->enterHandycam(150, 40, 800, 600, 60, 10, 900, 660, 0, 0, 0, 0, kHandycamMoveLeg,
                                   kHandycamMoveLeg, 0, 0, 0);
        });
        ASSERT_TRUE(system_->isHandycam());
        {
            FCLock hold(viewport().getViewportLock());
            viewport().getBasePicture()->fill(0);
        }
        tick();
    }
    // Frames until the clock has moved on by ms, the last one at its end.
    void runFor(pf::DWORD ms) {
        for (pf::DWORD passed = 0; passed < ms; passed += 20) {
            pf::advanceFakeClock(20);
            tick();
        }
    }
    // ImageMagick's crop of a picture of the drive as raw bytes.
    std::vector<std::uint8_t> crop(const std::string& picture, int x, int y) {
        runInDrive("convert " + picture + " -crop 800x600+" + std::to_string(x) + "+" + std::to_string(y) +
                   " +repage -depth 8 rgb:crop.rgb");
        return readDrive("crop.rgb");
    }
};

// The new view is taken when the leg ends and reached by a change leg of
// the time asked, which runs from the start of the leg it follows: at
// 300 ms the old view, at 650 ms between the two, at 1000 ms the new one,
// where it stays. A smaller view is scaled to the client: its start within
// the area times 800 / width and 600 / height.
TEST_F(AdvSystemHandycamMove, CtrlMovesTheViewAtTheEndOfTheLeg) {
    struct Case {
        const char* what;
        FCRect view;
        int cropX, cropY;  // of the new view in hc.png
    };
    const Case cases[] = {
        {"a client-sized view", handycamMoveXYWH(100, 30, 800, 600), 100, 30},
        // (100 - 60) × 800 / 400 = 80 and (30 - 10) × 600 / 300 = 40 in
        // the picture, which starts at (60, 10).
        {"a half-sized view", handycamMoveXYWH(100, 30, 400, 300), 140, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterStill();
        onScenario([&] {
            system_->ctrlHandycam(c.view.getLeft(), c.view.getTop(), c.view.getWidth(), c.view.getHeight(), 60, 10,
                                  900, 660, 0, 0, 0, 0, kHandycamMoveLeg, kHandycamMoveLeg, 0, 0, 0,
                                  kHandycamMoveChange, 0);
        });
        EXPECT_EQ(system_->getClipRect(), c.view);
        const std::vector<std::uint8_t> before = crop("hc.png", 150, 40);
        const std::vector<std::uint8_t> after = crop("hc.png", c.cropX, c.cropY);
        runFor(kHandycamMoveLeg);
        EXPECT_EQ(differentBytes(baseBytes(), before, 0), 0) << "the leg's end shows the old view";
        runFor(350);
        const std::vector<std::uint8_t> between = baseBytes();
        EXPECT_NE(differentBytes(between, before, 0), 0) << "moving at 650 ms";
        EXPECT_NE(differentBytes(between, after, 0), 0) << "moving at 650 ms";
        runFor(kHandycamMoveChange - 650);
        EXPECT_EQ(differentBytes(baseBytes(), after, 0), 0) << "the change leg's end";
        runFor(2 * kHandycamMoveLeg);
        EXPECT_EQ(differentBytes(baseBytes(), after, 0), 0) << "it stays";
        onScenario([&] { system_->leaveHandycam(0, 0, 0); });
    }
}

// drawHandycam loads picture 300 ("res/g/ev/03/0300.gyu") and puts its area
// into the camera's picture: an area of the picture's size is copied, a
// size of 0 takes the whole picture resampled over the camera's picture;
// the view shows it at the next leg's end. With a time the picture
// cross-fades: mixed at 300 ms, the new one from 500 ms on.
TEST_F(AdvSystemHandycamMove, DrawPutsThePictureUnderTheCamera) {
    makePlasma("new.png", 1000, 700, 8);
    makePicture(kHandycamMovePicture, "new.png");

    enterStill();
    onScenario([&] { system_->drawHandycam(kHandycamMovePicture, 50, 20, 900, 660, 0); });
    runFor(kHandycamMoveLeg);
    // The view (90, 30) of the area (50, 20) of new.png.
    EXPECT_EQ(differentBytes(baseBytes(), crop("new.png", 140, 50), 0), 0) << "an area of the picture's size";

    onScenario([&] { system_->drawHandycam(kHandycamMovePicture, 0, 0, 0, 0, 0); });
    tick();
    runFor(kHandycamMoveLeg);
    {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().getBasePicture()->saveAs(4, "U:\\whole.png", nullptr, 0, 0, nullptr));
    }
    runInDrive("convert new.png -filter Lanczos -resize 900x660! -crop 800x600+90+30 +repage want.png");
    const std::string psnr = host::test::commandOutput("cd '" + drive_.host() +
                                                       "' && compare -metric PSNR whole.png want.png null: 2>&1");
    EXPECT_GE(std::atof(psnr.c_str()), 40.0) << "the whole picture resampled: " << psnr;

    onScenario([&] { system_->drawHandycam(kHandycamMovePicture, 50, 20, 900, 660, 500); });
    const std::vector<std::uint8_t> old = baseBytes();
    const std::vector<std::uint8_t> fresh = crop("new.png", 140, 50);
    tick();
    runFor(kHandycamMoveLeg);
    const std::vector<std::uint8_t> mixed = baseBytes();
    EXPECT_NE(differentBytes(mixed, old, 0), 0) << "cross-fading at 300 ms";
    EXPECT_NE(differentBytes(mixed, fresh, 0), 0) << "cross-fading at 300 ms";
    tick();
    runFor(kHandycamMoveLeg);
    EXPECT_EQ(differentBytes(baseBytes(), fresh, 0), 0) << "the new picture after the cross-fade";
}

// Without a running camera drawHandycam changes nothing.
TEST_F(AdvSystemHandycamMove, DrawWithoutACameraDoesNothing) {
    makePlasma("new.png", 1000, 700, 8);
    makePicture(kHandycamMovePicture, "new.png");
    const std::vector<std::uint8_t> before = baseBytes();
    onScenario([&] { system_->drawHandycam(kHandycamMovePicture, 0, 0, 0, 0, 0); });
    tick();
    EXPECT_FALSE(system_->isHandycam());
    EXPECT_EQ(differentBytes(baseBytes(), before, 0), 0);
}

}  // namespace
