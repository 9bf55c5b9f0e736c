// The hooks through which surface/ reaches the folders above it, in a
// program that links none of them: absent, each is quiet; installed, each
// is called.
#include "surface/SurfaceServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/FCString.h"
#include "platform/controls/Choosers.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/UxSurfaceCache.h"

namespace {

using platform::testing::TempDrive;

TEST(SurfaceServices, WithoutAChooserAnEmptyNameLoadsNothing) {
    TempDrive drive('T');
    FCVSurface(3, 2, 0).saveBmp("T:\\chosen.bmp");
    // Even a platform chooser that would answer is not reached: choosing a
    // file is the dialog's work, and no dialog is installed here.
    bool platformAsked = false;
    const pf::FileChooserHandler previous =
        pf::setFileChooserHandler([&](const pf::FileChooserRequest&) -> std::optional<std::string> {
            platformAsked = true;
            return std::string("T:\\chosen.bmp");
        });
    FCDib dib;
    dib.loadFile(FCString(""), 0);
    EXPECT_EQ(dib.getInfo(), nullptr);
    EXPECT_FALSE(platformAsked);

    // An installed chooser is asked, and its answer loaded; installing hands
    // back what was there so that it can be put back.
    int asked = 0;
    const SurfaceServices::FileChooser none = SurfaceServices::installFileChooser([&asked](FCString& path) {
        ++asked;
        path = FCString("T:\\chosen.bmp");
        return true;
    });
    EXPECT_FALSE(none);
    dib.loadFile(FCString(""), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dib.getWidth(), 3);
    EXPECT_TRUE(SurfaceServices::installFileChooser(none));
    pf::setFileChooserHandler(previous);
}

TEST(SurfaceServices, WithoutAFactoryTheCacheMakesNoAnimationImage) {
    TempDrive drive('T');
    FCVSurface(8, 2, 3).saveBmp("T:\\cells.bmp");
    UxSurfaceCache cache;
    UxAnimationSurface* image = nullptr;
    EXPECT_FALSE(cache.getAnimationSurface(image, 7, "T:\\cells.bmp", 4, 0));
    EXPECT_EQ(image, nullptr);
    // The id keeps its kind until it is released, as for any kind that
    // gives no object.
    ASSERT_NE(cache.entry(7), nullptr);
    EXPECT_EQ(cache.entry(7)->getType(), UxSurfaceCacheEntry::kAnimation);
    cache.release(7);
    EXPECT_EQ(cache.entry(7), nullptr);
    // The other kinds do not need the factory.
    FCVSurface* surface = nullptr;
    EXPECT_TRUE(cache.getSurface8(surface, 8, "T:\\cells.bmp", 0));
}

TEST(SurfaceServices, FrameTimersComeFromTheInstalledFactory) {
    EXPECT_EQ(SurfaceServices::makeFrameTimer(), nullptr);
    class Timer : public SurfaceServices::FrameTimer {
    public:
        void setMarks() override {}
        pf::DWORD waitFrame(pf::DWORD ms) override { return ms; }
    };
    const auto previous = SurfaceServices::installFrameTimerFactory([] { return std::make_unique<Timer>(); });
    EXPECT_FALSE(previous);
    const auto timer = SurfaceServices::makeFrameTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->waitFrame(40), 40u);
    EXPECT_TRUE(SurfaceServices::installFrameTimerFactory(previous));
    EXPECT_EQ(SurfaceServices::makeFrameTimer(), nullptr);
}

}  // namespace
