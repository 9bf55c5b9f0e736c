// maskDraw's mask brought to the 800 × 600 view: tiled and cut masks
// against a tiling computed here, resampled ones against ImageMagick's
// -resize (raw grey bytes both ways), the large mask's offset; and the
// record a mask draw leaves; the wipes' colours and places, the delta
// mask played to its end and taken away, and every mask at once while
// skipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "effects/tests/DeltaCountingFile.h"
#include "host/tests/ShellCommands.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/FileOps.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;

constexpr int kMaskTestW = 800;
constexpr int kMaskTestH = 600;
// The largest difference allowed between our resampling and ImageMagick's
// triangle filter on a smooth mask (the edges interpolate differently).
constexpr int kMaskTestTolerance = 6;

class AdvSystemMaskFit : public AdvSystemFixture {
protected:
    AdvSystemMaskFit() { makeSystem(kMaskTestW, kMaskTestH, true); }

    // A smooth 8-bit mask: a diagonal gradient with a bump.
    static FCVSurface maskPattern(int w, int h) {
        FCVSurface mask(w, h, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) *mask.pixelAddress(x, y) = static_cast<pf::BYTE>((x + 2 * y) * 255 / (w + 2 * h));
        }
        return mask;
    }
    void writeRaw(const FCVSurface& s, const std::string& name) const {
        std::ofstream out(drive_.hostPath(name), std::ios::binary);
        for (int y = 0; y < s.getHeight(); ++y)
            out.write(reinterpret_cast<const char*>(s.pixelAddress(0, y)), s.getWidth());
    }
    std::vector<unsigned char> readRaw(const std::string& name) const {
        std::ifstream in(drive_.hostPath(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    struct Fit {
        bool fitted = false;
        int offsetX = 0;
        int offsetY = 0;
    };
    // A resource name's place in the drive (forward slashes), its folders
    // made.
    std::string placeInDrive(const FCString& name) const {
        std::string relative = name.getText();
        for (char& c : relative) c = c == '\\' ? '/' : c;
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(relative)).parent_path());
        return relative;
    }
    Fit fit(FCVSurface& mask, FCVSurface& target, int flags, int maskX, int maskY) {
        Fit f;
        onScenario([&] { f.fitted = system_->fitMaskToView(mask, target, flags, maskX, maskY, f.offsetX, f.offsetY); });
        return f;
    }
};

// Masks of the view's size and of twice it are used as they are, the
// large one at the view's size less the given offset.
TEST_F(AdvSystemMaskFit, ViewSizeAndLargeMasksUsedDirectly) {
    FCVSurface target;
    FCVSurface same = maskPattern(kMaskTestW, kMaskTestH);
    Fit f = fit(same, target, 0, 12, 34);
    EXPECT_FALSE(f.fitted);
    EXPECT_EQ(f.offsetX, 12);
    EXPECT_EQ(f.offsetY, 34);
    FCVSurface large = maskPattern(2 * kMaskTestW, 2 * kMaskTestH);
    f = fit(large, target, UxAdvSystem::kMaskDrawTile, 100, 50);
    EXPECT_FALSE(f.fitted);
    EXPECT_EQ(f.offsetX, kMaskTestW - 100);
    EXPECT_EQ(f.offsetY, kMaskTestH - 50);
}

// With flag 0x80000 a small mask is tiled and a mask between the view and
// twice it is cut to its top-left part.
TEST_F(AdvSystemMaskFit, TiledAndCutMasks) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{300, 250}, Case{400, 300}, Case{1000, 700}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        FCVSurface mask = maskPattern(c.w, c.h);
        FCVSurface target;
        const Fit f = fit(mask, target, UxAdvSystem::kMaskDrawTile, 7, 9);
        ASSERT_TRUE(f.fitted);
        EXPECT_EQ(f.offsetX, 0);
        EXPECT_EQ(f.offsetY, 0);
        ASSERT_EQ(target.getWidth(), kMaskTestW);
        ASSERT_EQ(target.getHeight(), kMaskTestH);
        int wrong = 0;
        for (int y = 0; y < kMaskTestH; ++y) {
            for (int x = 0; x < kMaskTestW; ++x) wrong += target.getPixel(x, y) != mask.getPixel(x % c.w, y % c.h);
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Without the flag the mask is resampled to the view, as ImageMagick
// resizes it.
TEST_F(AdvSystemMaskFit, ResampledMasksAgainstImageMagick) {
    for (const int w : {400, 1200}) {
        const int h = w * 3 / 4;
        SCOPED_TRACE(w);
        FCVSurface mask = maskPattern(w, h);
        FCVSurface target;
        ASSERT_TRUE(fit(mask, target, 0, 0, 0).fitted);
        writeRaw(mask, "mask.gray");
        const std::string command = "cd '" + drive_.host() + "' && convert -size " + std::to_string(w) + "x" +
                                    std::to_string(h) + " -depth 8 gray:mask.gray -filter Triangle -resize " +
                                    std::to_string(kMaskTestW) + "x" + std::to_string(kMaskTestH) +
                                    "! -depth 8 gray:want.gray";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::vector<unsigned char> want = readRaw("want.gray");
        ASSERT_EQ(want.size(), static_cast<std::size_t>(kMaskTestW * kMaskTestH));
        int worst = 0;
        for (int y = 1; y + 1 < kMaskTestH; ++y) {
            for (int x = 1; x + 1 < kMaskTestW; ++x)
                worst = std::max(worst, std::abs(target.getPixel(x, y) - want[y * kMaskTestW + x]));
        }
        EXPECT_LE(worst, kMaskTestTolerance);
    }
}

// A mask draw at time 0 of a colour through a half-size mask shows the
// colour and records it; a mask draw of the screen keeps the record.
TEST_F(AdvSystemMaskFit, MaskDrawShowsAndRecordsThePicture) {
    char folder[260] = {};
    pf::GetCurrentDirectoryA(sizeof folder, folder);
    pf::SetCurrentDirectoryA("U:\\");
    FCString name;
    system_->createMaskFilename(name, 5);
    placeInDrive(name);
    FCVSurface mask = maskPattern(400, 300);
    ASSERT_TRUE(UxGyuImage::saveSurface8(&mask, nullptr, (std::string("U:\\") + name.getText()).c_str(), 0, 0,
                                         nullptr));
    const int green = static_cast<int>(0x8000FF00u);
    onScenario([&] {
        system_->asyncSubsystem().start(20);
        system_->maskDraw(green, 5, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0);
    });
    {
        FCLayerViewport& viewport = *system_->view()->getViewport();
        FCLock hold(viewport.getViewportLock());
        ASSERT_TRUE(viewport.getBasePicture()->saveAs(4, "U:\\got.png", nullptr, 0, 0, nullptr));
    }
    const std::string out = host::test::commandOutput(
        "cd '" + drive_.host() + "' && convert -size 800x600 xc:'#00FF00' want.png && "
        "compare -metric AE got.png want.png null: 2>&1");
    EXPECT_EQ(std::strtol(out.c_str(), nullptr, 10), 0) << out;
    EXPECT_EQ(system_->cgState().id, green);
    EXPECT_EQ(system_->cgState().width, -1);
    onScenario([&] { system_->maskDraw(-1, 5, 0, 0, 0, 0, 0, 0, 0, 0x1, nullptr, 0); });
    EXPECT_EQ(system_->cgState().id, green) << "the screen leaves the record";
    pf::SetCurrentDirectoryA(folder);
}

// The timed wipe reads its colour as 0x00RRGGBB, as its instant path does,
// stops where it covers the screen and leaves with its layer released.
TEST_F(AdvSystemMaskFit, WipeColourAndPlaces) {
    char folder[260] = {};
    pf::GetCurrentDirectoryA(sizeof folder, folder);
    pf::SetCurrentDirectoryA("U:\\");
    std::filesystem::create_directories(drive_.hostPath("res/g/gn/ef"));
    FCVSurface gradient(800, 1800, 1);
    ASSERT_TRUE(UxGyuImage::saveSurface8(&gradient, nullptr, "U:\\res\\g\\gn\\ef\\TB01.gyu", 0, 0, nullptr));
    FCLayerViewport& viewport = *system_->view()->getViewport();
    auto coveredBy = [&](const char* colour) {
        {
            FCLock hold(viewport.getViewportLock());
            viewport.invalidateRect(0, 0, kMaskTestW, kMaskTestH);
            viewport.compose(false);
            EXPECT_TRUE(viewport.getSurface().saveAs(4, "U:\\wipe.png", nullptr, 0, 0, nullptr));
        }
        const std::string out = host::test::commandOutput(
            "cd '" + drive_.host() + "' && convert -size 800x600 xc:'" + colour +
            "' want.png && compare -metric AE wipe.png want.png null: 2>&1");
        return std::strtol(out.c_str(), nullptr, 10);
    };
    onScenario([&] {
        system_->asyncSubsystem().start(20);
        system_->enterMaskTB(60, 0x00FF0000, 100);
    });
    FCRect rect;
    onScenario([&] { system_->view()->getLayerRect(rect, 60); });
    EXPECT_EQ(rect.getTop(), -300);
    EXPECT_EQ(coveredBy("#FF0000"), 0) << "red from bits 16 to 23";
    onScenario([&] { system_->leaveMaskTB(60, 100); });
    EXPECT_FALSE(viewport.isLayerInUse(60));
    // Time 0 is the instant path: fadeOut at full level.
    onScenario([&] { system_->enterMaskTB(61, 0x000000FF, 0); });
    EXPECT_EQ(coveredBy("#0000FF"), 0);
    onScenario([&] { system_->leaveMaskTB(61, 0); });
    EXPECT_FALSE(viewport.isLayerInUse(61));
    pf::SetCurrentDirectoryA(folder);
}

// The left-to-right wipe stops where it covers the screen and leaves with
// its layer released; while skipping every wipe and mask works at once,
// whatever its time.
TEST_F(AdvSystemMaskFit, LeftToRightWipeAndSkipping) {
    char folder[260] = {};
    pf::GetCurrentDirectoryA(sizeof folder, folder);
    pf::SetCurrentDirectoryA("U:\\");
    std::filesystem::create_directories(drive_.hostPath("res/g/gn/ef"));
    FCVSurface gradient(2400, 600, 1);
    ASSERT_TRUE(UxGyuImage::saveSurface8(&gradient, nullptr, "U:\\res\\g\\gn\\ef\\LR01.gyu", 0, 0, nullptr));
    FCLayerViewport& viewport = *system_->view()->getViewport();
    auto inUse = [&](int layer) {
        FCLock hold(viewport.getViewportLock());
        return viewport.isLayerInUse(layer);
    };
    onScenario([&] {
        system_->asyncSubsystem().start(20);
        system_->enterMaskLR(60, 0x0000FF00, 100);
    });
    FCRect rect;
    onScenario([&] { system_->view()->getLayerRect(rect, 60); });
    EXPECT_EQ(rect.getLeft(), -400);
    {
        FCLock hold(viewport.getViewportLock());
        viewport.invalidateRect(0, 0, kMaskTestW, kMaskTestH);
        viewport.compose(false);
        EXPECT_EQ(*viewport.getSurface().pixelAddress(0, 0) & 0xFFFFFF, 0x00FF00U);
        EXPECT_EQ(*viewport.getSurface().pixelAddress(799, 599) & 0xFFFFFF, 0x00FF00U);
    }
    onScenario([&] { system_->leaveMaskLR(60, 100); });
    EXPECT_FALSE(inUse(60));

    // Ten minutes each, were they not skipped.
    constexpr pf::ULONG kLong = 600000;
    onScenario([&] { system_->enterSkip(); });
    onScenario([&] { system_->enterMaskLR(61, 0x000000FF, kLong); });
    {
        FCLock hold(viewport.getViewportLock());
        ASSERT_TRUE(viewport.isLayerInUse(61));
        EXPECT_EQ(viewport.getLayer(61)->getLevel(), 16);
        EXPECT_TRUE(viewport.getLayer(61)->isVisible());
    }
    onScenario([&] { system_->leaveMaskLR(61, kLong); });
    onScenario([&] { system_->enterMaskTB(62, 0x000000FF, kLong); });
    onScenario([&] { system_->leaveMaskTB(62, kLong); });
    onScenario([&] { system_->fadeOut(0, 0x00FF0000, 63, 16); });
    onScenario([&] { system_->leaveMask(63, kLong); });
    EXPECT_FALSE(inUse(61));
    EXPECT_FALSE(inUse(62));
    EXPECT_FALSE(inUse(63));
    onScenario([&] { system_->leaveSkip(); });
    pf::SetCurrentDirectoryA(folder);
}

// enterMask covers the screen with the mask layer and plays the delta
// animation to its last page, waiting; leaveMask fades and releases it.
TEST_F(AdvSystemMaskFit, DeltaMaskPlayedToItsEnd) {
    char folder[260] = {};
    pf::GetCurrentDirectoryA(sizeof folder, folder);
    pf::SetCurrentDirectoryA("U:\\");
    FCString name;
    system_->createDltFilename(name, 7);
    drive_.writeFile(placeInDrive(name), effects::test::countingDlt({16, true, false, 0, 10}));
    onScenario([&] {
        system_->layerManager().setField(UxAdvSystem::LayerManager::kMaskLayerField, 131);
        system_->asyncSubsystem().start(20);
        system_->enterMask(7, -1);
    });
    FCLayerViewport& viewport = *system_->view()->getViewport();
    {
        FCLock hold(viewport.getViewportLock());
        ASSERT_TRUE(viewport.isLayerInUse(131));
        FCLayerSurface* layer = viewport.getLayer(131);
        EXPECT_TRUE(layer->isVisible());
        EXPECT_EQ(layer->getLevel(), 16);
        EXPECT_EQ(layer->getSurface().getPixel(7, 1), 16U) << "the last page drawn";
    }
    using Kind = UxAsyncSubsystem::TmKind;
    EXPECT_EQ(system_->asyncSubsystem().tmSlot(UxAsyncSubsystem::tmSlotIndex(Kind::kDelta, 0)), nullptr);
    onScenario([&] { system_->leaveMask(131, 100); });
    FCLock hold(viewport.getViewportLock());
    EXPECT_FALSE(viewport.isLayerInUse(131));
    pf::SetCurrentDirectoryA(folder);
}

}  // namespace
