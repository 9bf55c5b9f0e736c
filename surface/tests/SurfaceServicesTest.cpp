// The hooks through which surface/ reaches the folders above it, in a
// program that links none of them: absent, each is quiet; installed, each
// is called.
#include "surface/SurfaceServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/FCString.h"
#include "platform/controls/Choosers.h"
#include "platform/testing/InstalledHook.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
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
    static int asked;
    asked = 0;
    const SurfaceServices::FileChooser none = SurfaceServices::installFileChooser([](FCString& path) {
        ++asked;
        path = FCString("T:\\chosen.bmp");
        return true;
    });
    EXPECT_EQ(none, nullptr);
    dib.loadFile(FCString(""), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dib.getWidth(), 3);
    EXPECT_NE(SurfaceServices::installFileChooser(none), nullptr);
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
    const auto previous = SurfaceServices::installFrameTimerFactory(
        []() -> std::unique_ptr<SurfaceServices::FrameTimer> { return std::make_unique<Timer>(); });
    EXPECT_EQ(previous, nullptr);
    const auto timer = SurfaceServices::makeFrameTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->waitFrame(40), 40u);
    EXPECT_NE(SurfaceServices::installFrameTimerFactory(previous), nullptr);
    EXPECT_EQ(SurfaceServices::makeFrameTimer(), nullptr);
}

// A reader that notes which picture it was asked for and draws a marker.
class MarkingDeltaReader final : public SurfaceServices::DeltaPictureReader {
public:
    std::string asked;

    bool readFirstPicture(FCFile&, FCVSurface& surface) override {
        asked += "first ";
        surface.create(3, 1, 7);
        return true;
    }
    bool readLastFrame(FCFile&, FCVSurface24& surface) override {
        asked += "last ";
        surface.create(5, 1);
        return true;
    }
};

TEST(SurfaceServices, DeltaAnimationsLoadThroughTheInstalledReader) {
    TempDrive drive('T');
    drive.writeFile("anim.dlt", std::string("\x03\x01\0\0\x04\0\0\0\x02\0\0\0\x01\0\0\0\0\x20\0\0"
                                            "\x32\0\0\0\0\0\0\0DLT\0\0\x80\0\0",
                                            36));
    // Without a reader the file is a picture nobody can read.
    FCVSurface24 unread("T:\\anim.dlt");
    EXPECT_EQ(unread.getWidth(), 32);
    EXPECT_EQ(*unread.pixelAddress(0, 0), 0x00FF0000u);

    MarkingDeltaReader reader;
    SurfaceServices::DeltaPictureReader* const before = SurfaceServices::installDeltaPictureReader(&reader);
    EXPECT_EQ(before, nullptr);
    FCVSurface first("T:\\anim.dlt");
    EXPECT_EQ(first.getWidth(), 3);
    EXPECT_EQ(first.getPixel(2, 0), 7);
    FCVSurface24 last("T:\\anim.dlt");
    EXPECT_EQ(last.getWidth(), 5);
    EXPECT_EQ(reader.asked, "first last ");
    EXPECT_EQ(SurfaceServices::installDeltaPictureReader(before), &reader);
}

bool chooseNothing(FCString&) { return false; }
bool chooseNothingEither(FCString&) { return false; }
SurfaceServices::AnimationSurfacePtr noAnimation(const char*, int, pf::LONG) {
    return SurfaceServices::AnimationSurfacePtr(nullptr, nullptr);
}
SurfaceServices::AnimationSurfacePtr noAnimationEither(const char*, int, pf::LONG) {
    return SurfaceServices::AnimationSurfacePtr(nullptr, nullptr);
}
std::unique_ptr<SurfaceServices::FrameTimer> noTimer() { return nullptr; }
std::unique_ptr<SurfaceServices::FrameTimer> noTimerEither() { return nullptr; }

TEST(SurfaceServices, InstallingHandsBackTheReplacedHook) {
    using platform::testing::expectInstallHandsBackTheReplacedHook;
    expectInstallHandsBackTheReplacedHook<SurfaceServices::FileChooser>(&SurfaceServices::installFileChooser,
                                                                        chooseNothing, chooseNothingEither);
    expectInstallHandsBackTheReplacedHook<SurfaceServices::AnimationSurfaceFactory>(
        &SurfaceServices::installAnimationSurfaceFactory, noAnimation, noAnimationEither);
    expectInstallHandsBackTheReplacedHook<SurfaceServices::FrameTimerFactory>(
        &SurfaceServices::installFrameTimerFactory, noTimer, noTimerEither);
}

}  // namespace
