// The 8-bit surface's blends, alpha writes and colour-table copies with a
// layer surface handle on the other side: each takes the form of the
// picture the handle holds, and an empty handle takes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/tests/LayerTestSupport.h"

namespace {

using namespace surface::test;

// The handle decides the method: an 8-bit picture can only mix by leaving pixels out, a 32-bit one
// gets real intermediate colours. The white entry 200 makes the mixed grey easy to predict.
TEST(FCVSurfaceLayer, BlendTakesTheHeldPicturesForm) {
    FCVSurface source(4, 1, 200);
    source.setPaletteEntry(200, 255, 255, 255);

    // Kind 1: the screen door, every second pixel at level 2.
    UxLayerSurface eight = picture(UxLayerSurface::k8Bit, 4, 1, [](int, int) { return 9; });
    // At level 2 only columns 1 and 3 take index 200; columns 0 and 2 keep their 9.
    source.blend(eight, 0, 0, 0, 0, 4, 1, 2, FCVSurface::kNoKey);
    EXPECT_EQ(pixelsOf(eight), (std::vector<pf::DWORD>{9, 200, 9, 200}));

    // Kind 2: translucent through the colour table, key 256 matching nothing.
    UxLayerSurface full = picture(UxLayerSurface::k32Bit, 4, 1, [](int, int) { return 0u; });
    // Destination x 1 leaves column 0 at 0 and cuts the fourth source column. Level 8 of 16 over
    // black gives 255 × 8 / 16 = 127.5, truncated to 127.
    source.blend(full, 1, 0, 0, 0, 4, 1, 8, 256);
    EXPECT_EQ(words(*full.surface24()), (std::vector<pf::DWORD>{0, grey(127), grey(127), grey(127)}));

    // Even at level 16 an empty handle must stay empty: the blend makes no picture in it.
    UxLayerSurface empty;
    source.blend(empty, 0, 0, 0, 0, 4, 1, 16, FCVSurface::kNoKey);
    EXPECT_EQ(empty.getKind(), UxLayerSurface::kEmpty);
}

TEST(FCVSurfaceLayer, CopyPaletteOnlyFromAnEightBitHandle) {
    // The colours are checked twice, in the surface's own table and in the one the bitmap section
    // holds, since an entry can be set without reaching the section.
    UxLayerSurface eight = picture(UxLayerSurface::k8Bit, 1, 1, [](int, int) { return 0; });
    eight.setPaletteColor(3, 10, 20, 30);
    FCVSurface surface(2, 2, -1);
    surface.copyPalette(eight);
    EXPECT_EQ(colorOf(surface.getColorTable()[3]), 0x0A141Eu);
    EXPECT_EQ(colorOf(sectionTable(surface)[3]), 0x0A141Eu) << "applied";

    // Entry 3 gets a value that neither source holds, so a copy from the 32-bit or the empty
    // handle would show.
    surface.setPaletteEntry(3, 1, 1, 1);
    surface.copyPalette(picture(UxLayerSurface::k32Bit, 1, 1, [](int, int) { return 0u; }));
    surface.copyPalette(UxLayerSurface());
    EXPECT_EQ(colorOf(surface.getColorTable()[3]), 0x010101u) << "other kinds change nothing";
}

TEST(FCVSurfaceLayer, AlphaFromValuesIntoTheHeldPicturesPlane) {
    FCVSurface values(2, 1, 40);

    UxLayerSurface eight = picture(UxLayerSurface::k8Bit, 2, 1, [](int, int) { return 0; });
    eight.createAlpha(FCVSurface::kNoKey, false, 3);
    // The 1 after the null pointer is added to each value. A plane of levels is no target for
    // values, so both pixels keep 3.
    values.alphaFromValues(eight, nullptr, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(indices(*eight.surface8()->getAlphaSurface()), (std::vector<int>{3, 3})) << "a plane of levels";
    eight.createAlpha(FCVSurface::kNoKey, true, 3);
    // Here the write starts at destination column 1: column 0 keeps 3 and column 1 becomes 40 + 1
    // = 41. The trailing zeros do not mean an empty block.
    values.alphaFromValues(eight, nullptr, 1, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(indices(*eight.surface8()->getAlphaSurface()), (std::vector<int>{3, 41}));

    UxLayerSurface full = picture(UxLayerSurface::k32Bit, 2, 1, [](int, int) { return 0u; });
    // Without a plane the call does nothing; in particular it does not create one.
    values.alphaFromValues(full, nullptr, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(full.surface24()->getAlphaSurface(), nullptr);
    full.createAlpha(FCVSurface::kNoKey, true, 0);
    // The addend may be negative: 40 - 1 = 39 in both pixels.
    values.alphaFromValues(full, nullptr, -1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(alphaBytes(*full.surface24()), (std::vector<int>{39, 39}));
    full.setAlphaOff();
    // Had the plane been on, this would have stored 40 + 5 = 45.
    values.alphaFromValues(full, nullptr, 5, 0, 0, 0, 0, 0, 0);
    full.setAlphaOn();
    EXPECT_EQ(alphaBytes(*full.surface24()), (std::vector<int>{39, 39})) << "a switched-off plane";
}

}  // namespace
