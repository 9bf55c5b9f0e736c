// A progress bar drawn through the scheduler's draws into a full-colour
// layer of the 800 × 600 main view, the render thread running; the layer
// read back and compared with what ImageMagick composes of the bar
// picture's two halves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "adv/host/ProgressSlot.h"
#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;

// The ImageMagick commands below repeat the layer's 300x100 size and the bar's +10+30 offset as
// plain text, so these values and those strings must change together.
constexpr int kProgressLayer = 5;
constexpr int kProgressLayerWidth = 300;
constexpr int kProgressLayerHeight = 100;
constexpr int kProgressBarX = 10;
constexpr int kProgressBarY = 30;

// The constructor brings up the system and makes the bar picture from a fixed seed, so the pixels
// are the same for the got and expected sides. Work on the system goes through onScenario, while
// the layer is read from the test's thread.
class ProgressSlotDraw : public AdvSystemFixture {
protected:
    ProgressSlotDraw() {
        makeSystem(800, 600, true);
        onScenario([&] { system_->asyncSubsystem().start(20); });
        // 200 × 40: the filled bar above, the empty bar below.
        runInDrive("convert -size 200x40 -seed 4 plasma: -alpha off PNG24:bar.png");
    }

    FCLayerViewport& viewport() { return *system_->view()->getViewport(); }
    // A black full-colour layer, the slot showing the bar on it.
    void startSlot(ProgressSlot& slot) {
        onScenario([&] {
            viewport().createLayer(kProgressLayer, kProgressLayerWidth, kProgressLayerHeight, 0, 0,
                                   kProgressLayerWidth, kProgressLayerHeight, 0, 0, kProgressLayerWidth,
                                   kProgressLayerHeight, 0, 0, -2, 16, kProgressLayer, 0x80);
            auto bar = std::make_unique<UxLayerSurface>();
            // A failed ASSERT returns from this lambda alone, not from the test. The slot is then
            // never started, which the caller can notice through isBusy.
            ASSERT_TRUE(bar->load(UxLayerSurface::kAutomatic, "U:\\bar.png", 0, 0, nullptr));
            slot.start(std::move(bar), kProgressLayer, kProgressBarX, kProgressBarY);
        });
    }
    void saveLayer(const std::string& name) {
        // The render thread is running, so the viewport lock is held until the bitmap has been
        // written.
        FCLock hold(viewport().getViewportLock());
        viewport().getLayer(kProgressLayer)->getSurface().saveBmp(("U:\\" + name).c_str());
    }
};

TEST_F(ProgressSlotDraw, FilledLeftAndEmptyRightAgainstImageMagick) {
    struct Case {
        int position;
        int total;
        int filled;  // -1: nothing drawn
    };
    // The filled width is position * 200 / total, cut to whole pixels and kept within 0 to 200: 1
    // of 3 gives 66, 5 of 4 gives 200, -3 of 4 gives 0. A total of zero or less draws nothing,
    // which also avoids the division.
    const Case cases[] = {
        {1, 4, 50}, {0, 4, 0}, {4, 4, 200}, {5, 4, 200}, {-3, 4, 0}, {1, 3, 66}, {2, 0, -1}, {2, -4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.total));
        ProgressSlot slot;
        startSlot(slot);
        ASSERT_TRUE(slot.isBusy());
        onScenario([&] { slot.draw(system_->asyncSubsystem(), c.position, c.total); });
        saveLayer("got.bmp");

        std::string expected = "convert -size 300x100 xc:black";
        // ImageMagick takes a crop width of 0 as the full width, so an empty part must be left out
        // of the command. At -1 both parts are left out and the black layer remains.
        if (c.filled > 0)
            expected += " \\( bar.png -crop " + std::to_string(c.filled) + "x20+0+0 +repage \\) -geometry +10+30 "
                        "-composite";
        if (c.filled >= 0 && c.filled < 200)
            expected += " \\( bar.png -crop " + std::to_string(200 - c.filled) + "x20+" + std::to_string(c.filled) +
                        "+20 +repage \\) -geometry +" + std::to_string(10 + c.filled) + "+30 -composite";
        runInDrive(expected + " -alpha off PNG24:expected.png");
        runInDrive("convert got.bmp -alpha off PNG24:got.png");
        EXPECT_EQ(0, differingPixels("got.png", "expected.png"));
    }
}

TEST_F(ProgressSlotDraw, IdleSlotDrawsNothingAndStopFreesIt) {
    ProgressSlot idle;
    EXPECT_FALSE(idle.isBusy());
    EXPECT_EQ(ProgressSlot::kIdle, idle.billboard());
    ProgressSlot slot;
    startSlot(slot);
    EXPECT_EQ(kProgressLayer, slot.billboard());
    slot.stop();
    EXPECT_FALSE(slot.isBusy());
    EXPECT_EQ(ProgressSlot::kIdle, slot.billboard());
    // 1 of 4 would fill 50 pixels on a busy slot, so a layer that stays black shows that both the
    // never started and the stopped slot ignore the call.
    onScenario([&] {
        idle.draw(system_->asyncSubsystem(), 1, 4);
        slot.draw(system_->asyncSubsystem(), 1, 4);
    });
    saveLayer("got.bmp");
    runInDrive("convert -size 300x100 xc:black PNG24:expected.png");
    runInDrive("convert got.bmp -alpha off PNG24:got.png");
    EXPECT_EQ(0, differingPixels("got.png", "expected.png"));
}

}  // namespace
