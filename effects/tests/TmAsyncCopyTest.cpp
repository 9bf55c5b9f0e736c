// Layer copies through the scheduler's copy slots: the stretched and
// mirrored pictures against ImageMagick's nearest-neighbour sample, the
// colour table and alpha plane taken along, sources not in use, and the
// exits that leave the last copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

#include "SchedulerFixture.h"
#include "effects/TmAsyncCopy.h"
#include "foundation/FCNList.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

constexpr int kCopySource = 10;
constexpr int kCopyTarget = 11;
constexpr int kCopyFullColour = 0x80;

class LayerCopies : public SchedulerFixture {
protected:
    LayerCopies() {
        makeLayer(kCopySource, 320, 240, kCopyFullColour);
        makeLayer(kCopyTarget, 640, 480, kCopyFullColour);
        // A picture whose every pixel differs from its neighbours.
        UxLayerSurface& source = picture(kCopySource);
        std::uint32_t seed = 12345;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                auto* p = static_cast<pf::BYTE*>(source.pixelAddress(x, y));
                for (int c = 0; c < 3; ++c) {
                    seed = seed * 1103515245u + 12345u;
                    p[c] = static_cast<pf::BYTE>(seed >> 16);
                }
            }
        }
        startWithoutRenderThread();
        tick();
    }
    ~LayerCopies() override { scheduler_->tmAllExitCopy(); }

    void makeLayer(int layer, int width, int height, int flags) {
        viewport_->createLayer(layer, width, height, 0, 0, width, height, 0, 0, 64, 48, 0, 0, -2, 16, -1, flags);
    }
    UxLayerSurface& picture(int layer) const { return viewport_->getLayer(layer)->getSurface(); }
    // The picture's pixels as blue, green, red bytes, row by row.
    static std::string bgr(const UxLayerSurface& surface) {
        std::string out;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                const auto* p = static_cast<const pf::BYTE*>(surface.pixelAddress(x, y));
                out.append(reinterpret_cast<const char*>(p), 3);
            }
        }
        return out;
    }
    // ImageMagick's version of the source through the operations.
    std::string magick(const std::string& operations) {
        // The process id keeps apart the runs of other build trees.
        const std::string file = testing::TempDir() + "copy_source_" + std::to_string(getpid()) + ".bgr";
        {
            std::ofstream out(file, std::ios::binary);
            const std::string pixels = bgr(picture(kCopySource));
            out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
        }
        const std::string result =
            commandOutput("convert -size 320x240 -depth 8 'bgr:" + file + "' " + operations + " -depth 8 bgr:-");
        std::remove(file.c_str());
        return result;
    }
};

TEST_F(LayerCopies, TheStretchedAndMirroredPicturesAreImageMagicksSamples) {
    const struct {
        const char* name;
        pf::DWORD flags;
        FCRect rect;
        const char* operations;
    } cases[] = {
        {"the whole picture doubled", 0, FCRect(), "-sample 200%"},
        {"mirrored left to right", TmAsyncCopy::kMirrorLeftRight, FCRect(), "-sample 200% -flop"},
        {"upside down", TmAsyncCopy::kMirrorUpsideDown, FCRect(), "-sample 200% -flip"},
        {"both", TmAsyncCopy::kMirrorUpsideDown | TmAsyncCopy::kMirrorLeftRight, FCRect(), "-sample 200% -flip -flop"},
        // Empty in one direction only is the whole picture as well.
        {"an empty height", 0, FCRect(5, 7, 100, 7), "-sample 200%"},
        {"a quarter four times", 0, FCRect(10, 20, 170, 140), "-crop 160x120+10+20 +repage -sample 400%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FCRect rect = c.rect;
        scheduler_->tmInitCopy(0, c.flags, kCopyTarget, kCopySource, &rect);
        scheduler_->tmExecCopy(0);
        picture(kCopyTarget).fill(0, nullptr, nullptr);
        tick();
        const std::string expected = magick(c.operations);
        ASSERT_EQ(expected.size(), 640u * 480u * 3u);
        EXPECT_TRUE(bgr(picture(kCopyTarget)) == expected);
        // Every frame copies again.
        picture(kCopyTarget).fill(0, nullptr, nullptr);
        tick();
        EXPECT_TRUE(bgr(picture(kCopyTarget)) == expected);
        EXPECT_TRUE(scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kCopy, 0))->isExec());
    }
    // A null rectangle is the whole picture too.
    scheduler_->tmInitCopy(1, 0, kCopyTarget, kCopySource, nullptr);
    scheduler_->tmExecCopy(1);
    scheduler_->tmExitCopy(0);
    tick();
    EXPECT_TRUE(bgr(picture(kCopyTarget)) == magick("-sample 200%"));
}

TEST_F(LayerCopies, ASourceNotInUseSkipsTheFrameAndTheExitKeepsTheLastCopy) {
    scheduler_->tmPrepareCopy(0, 0, kCopyTarget, kCopySource, nullptr);
    scheduler_->tmExecCopy(0);
    viewport_->releaseLayer(kCopySource, false);
    picture(kCopyTarget).fill(0x00102030, nullptr, nullptr);
    const std::string filled = bgr(picture(kCopyTarget));
    tick();
    EXPECT_TRUE(bgr(picture(kCopyTarget)) == filled);
    // In use again (a plain grey picture): copied from the next frame.
    makeLayer(kCopySource, 320, 240, kCopyFullColour);
    picture(kCopySource).fill(0x00808080, nullptr, nullptr);
    tick();
    const std::string grey = bgr(picture(kCopyTarget));
    EXPECT_TRUE(grey == std::string(640u * 480u * 3u, '\x80'));
    scheduler_->tmExitCopy(0);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    picture(kCopySource).fill(0, nullptr, nullptr);
    tick();
    EXPECT_TRUE(bgr(picture(kCopyTarget)) == grey) << "the target keeps the last copy";
}

TEST_F(LayerCopies, CopiesTakeTheColourTableAndTheAlphaPlaneWhenAsked) {
    // Two 8-bit layers with different colour tables.
    makeLayer(20, 16, 16, 0);
    makeLayer(21, 32, 32, 0);
    picture(20).setPaletteColor(3, 200, 100, 50);
    picture(21).setPaletteColor(3, 1, 2, 3);
    scheduler_->tmInitCopy(0, 0, 21, 20, nullptr);
    EXPECT_EQ(picture(21).surface8()->getPaletteColor(3), pf::RGB(1, 2, 3)) << "without 0x2 the table stays";
    scheduler_->tmPrepareCopy(0, TmAsyncCopy::kTakePalette, 21, 20, nullptr);
    EXPECT_EQ(picture(21).surface8()->getPaletteColor(3), pf::RGB(200, 100, 50));
    // Not both 8-bit: nothing.
    scheduler_->tmPrepareCopy(0, TmAsyncCopy::kTakePalette, 21, kCopySource, nullptr);
    EXPECT_EQ(picture(21).surface8()->getPaletteColor(3), pf::RGB(200, 100, 50));

    // The alpha plane goes along with 0x1 only.
    picture(kCopySource).createAlpha(-2, true, 77);
    scheduler_->tmInitCopy(1, 0, kCopyTarget, kCopySource, nullptr);
    scheduler_->tmExecCopy(1);
    tick();
    EXPECT_FALSE(picture(kCopyTarget).hasActiveAlpha());
    scheduler_->tmInitCopy(1, TmAsyncCopy::kWithAlpha, kCopyTarget, kCopySource, nullptr);
    scheduler_->tmExecCopy(1);
    tick();
    ASSERT_TRUE(picture(kCopyTarget).hasActiveAlpha());
    EXPECT_EQ(picture(kCopyTarget).alphaSurface()->getPixel(639, 479), 77);

    // The targets listed in order, the effect sorted by the highest layer.
    scheduler_->tmPrepareCopy(1, 0, -1, 20, nullptr);
    scheduler_->tmPrepareCopy(1, 0, 21, 20, nullptr);
    FCNList<int> targets;
    scheduler_->tmGetCopyTargetLids(1, targets);
    scheduler_->tmGetCopyTargetLids(5, targets);
    std::vector<int> listed;
    FCNListIterator<int> walk(&targets);
    while (const int* target = walk.next()) listed.push_back(*target);
    EXPECT_EQ(listed, (std::vector<int>{kCopyTarget, 21}));
    scheduler_->tmExitCopy(1);
    scheduler_->tmExecCopy(1);
    scheduler_->tmPrepareCopy(1, 0, kCopyTarget, 20, nullptr);
    scheduler_->tmExecCopy(1);
    EXPECT_EQ(scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kCopy, 1))->getCmpValue(),
              20);
    scheduler_->exceptionTm();
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

}  // namespace
}  // namespace effects::test
