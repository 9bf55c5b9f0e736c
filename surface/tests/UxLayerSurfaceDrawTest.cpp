// The layer surface handle across depths: GDI copies, grey copies, blends
// through a temporary 8-bit picture and raster shifts.
#include <gtest/gtest.h>

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/tests/LayerTestSupport.h"

namespace {

using namespace surface::test;

TEST(UxLayerSurface, BlitsBetweenKinds) {
    UxLayerSurface full = picture(UxLayerSurface::k32Bit, 2, 1, [](int x, int) { return grey(40 + x); });
    // 32 to 32 ignores the key.
    UxLayerSurface fullTarget = picture(UxLayerSurface::k32Bit, 2, 1, [](int, int) { return 0; });
    full.blt(fullTarget, 0, 0, 0, 0, 2, 1, 40);
    EXPECT_EQ(words(*fullTarget.surface24()), (std::vector<pf::DWORD>{grey(40), grey(41)}));
    // 32 to 8 goes through GDI: the nearest entries of the grey table.
    UxLayerSurface eightTarget = picture(UxLayerSurface::k8Bit, 2, 1, [](int, int) { return 0; });
    full.blt(eightTarget, 0, 0, 0, 0, 2, 1, 40);
    EXPECT_EQ(pixelsOf(eightTarget), (std::vector<pf::DWORD>{40, 41}));

    // The whole 8-bit picture with its key, opaquely into 32 bits.
    UxLayerSurface eight = picture(UxLayerSurface::k8Bit, 2, 1, [](int x, int) { return 5 + x; });
    eight.createAlpha(FCVSurface::kNoKey, true, 0);
    eight.copyTo(fullTarget, 6);
    EXPECT_EQ(words(*fullTarget.surface24()), (std::vector<pf::DWORD>{grey(5), grey(6)})) << "key −2 into 32 bits";
    paint24(*fullTarget.surface24(), [](int, int) { return 0; });
    eight.copyTo24(*fullTarget.surface24(), 6);
    EXPECT_EQ(words(*fullTarget.surface24()), (std::vector<pf::DWORD>{grey(5), 0}));

    // The 32-bit picture into 8 bits as a grey copy; blended as 8 bits
    // without key.
    eightTarget.fill(0, nullptr, nullptr);
    full.copyTo(eightTarget, 0);
    EXPECT_EQ(pixelsOf(eightTarget), (std::vector<pf::DWORD>{40, 41}));
    UxLayerSurface blended = picture(UxLayerSurface::k8Bit, 2, 1, [](int, int) { return 9; });
    full.blend(blended, 0, 0, 1, 0, 5, 5, 1, 41);
    EXPECT_EQ(pixelsOf(blended), (std::vector<pf::DWORD>{41, 9}));

    // The 32-bit surface's own forms into a layer.
    FCVSurface24 source(2, 1);
    paint24(source, [](int x, int) { return grey(60 + x); });
    paintAlpha(source, [](int, int) { return 0; });
    UxLayerSurface layer = picture(UxLayerSurface::k32Bit, 2, 1, [](int, int) { return 0; });
    source.bltToLayer(layer, 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(words(*layer.surface24()), (std::vector<pf::DWORD>{0, 0})) << "through the transparent plane";
    source.copyToLayer(layer, 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(words(*layer.surface24()), (std::vector<pf::DWORD>{grey(60), grey(61)}));
    source.bltToLayer(eightTarget, 1, 0, 0, 0, 1, 1);
    EXPECT_EQ(pixelsOf(eightTarget), (std::vector<pf::DWORD>{40, 60}));
}


TEST(UxLayerSurface, RasterShiftOnlyBetweenOneKind) {
    UxLayerSurface eight = picture(UxLayerSurface::k8Bit, 3, 1, [](int x, int) { return 1 + x; });
    UxLayerSurface full = picture(UxLayerSurface::k32Bit, 3, 1, [](int, int) { return 0; });
    const int shifts[] = {1};
    eight.rasterShift(full, shifts, 1, 1, false);
    EXPECT_EQ(words(*full.surface24()), (std::vector<pf::DWORD>{0, 0, 0}));
    UxLayerSurface target = picture(UxLayerSurface::k8Bit, 3, 1, [](int, int) { return 0; });
    eight.rasterShift(target, shifts, 1, 1, false);
    EXPECT_EQ(pixelsOf(target), (std::vector<pf::DWORD>{1, 1, 2}));
}


}  // namespace
