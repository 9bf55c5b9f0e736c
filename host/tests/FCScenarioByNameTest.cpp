// Operations by name: the sizes of named objects and windows, and the block
// copies and fills between surfaces.
#include <gtest/gtest.h>

#include "foundation/FCRect.h"
#include "host/FCSCObjects.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

// Runs scenario operations through the names of objects and windows and checks the resulting
// sizes, pixels and palettes; a second group calls FCScenario's surface copies and fills with the
// surfaces passed directly. The fixture tests create windows inside onScenario() and objects
// outside it, then look surfaces up by name to read their pixels. The copy tests share numbered(),
// whose pixel values encode their own coordinates, so that a copied pixel tells where it came
// from.
class ScenarioByName : public host::test::ScenarioFixture {};

TEST_F(ScenarioByName, NamedObjectsAndWindowsHaveSizes) {
    onScenario([&] {
        scenario_->createPopupWindow("pv", nullptr, FCRect(10, 10, 210, 110), nullptr, 0, 0, 8);
        scenario_->createViewportWindow("vp", nullptr, FCRect(0, 0, 60, 30), nullptr, 0, 0);
        scenario_->createScreenWindow("screen", nullptr);
    });
    ASSERT_NE(scenario_->create("sf", FCSCType::kSurface, 8, 4, 0, 0, 0, 0, 0), nullptr);
    ASSERT_NE(scenario_->create("pa", FCSCType::kPrintArea, 0, 0, 0, 0, 0, 0, 0), nullptr);
    // A print area takes its size from this rectangle: 105 - 5 = 100 wide and 25 - 5 = 20 high.
    scenario_->getPrintArea("pa")->setArea(FCRect(5, 5, 105, 25));
    struct Case {
        const char* name;
        int width;
        int height;
    };
    // The popup's 210 - 10 by 110 - 10 gives 200 × 100. A screen window and an unknown name both
    // answer 0, so the size does not tell them apart.
    const Case cases[] = {
        {"sf", 8, 4}, {"pa", 100, 20}, {"vp", 60, 30}, {"pv", 200, 100}, {"screen", 0, 0}, {"unknown", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scenario_->getObjectWidth(c.name), c.width) << c.name;
        EXPECT_EQ(scenario_->getObjectHeight(c.name), c.height) << c.name;
    }
}

TEST_F(ScenarioByName, ObjectsAndViewportsAreFilledTiledAndTakePalettes) {
    platform::testing::TempDrive drive('Q');
    onScenario([&] { scenario_->createPopupWindow("pv", nullptr, FCRect(10, 10, 60, 40), nullptr, 0, 0, 8); });
    ASSERT_NE(scenario_->create("sf", FCSCType::kSurface, 5, 3, 0, 0, 0, 0, 0), nullptr);
    ASSERT_NE(scenario_->create("tile", FCSCType::kSurface, 2, 2, 0, 0, 0, 0, 0), nullptr);
    FCVSurface* tile = scenario_->getSurfaceOf("tile");
    // Row by row the tile holds 1 2 over 3 4.
    for (int i = 0; i < 4; ++i) *tile->pixelAddress(i % 2, i / 2) = static_cast<pf::BYTE>(i + 1);
    tile->setPaletteEntry(3, 30, 60, 90);
    FCVSurface* sf = scenario_->getSurfaceOf("sf");
    FCVSurface* client = scenario_->getSurfaceOf("pv");
    ASSERT_NE(client, nullptr);

    scenario_->fillObject("sf", 9);
    scenario_->fillObject("pv", 8);
    EXPECT_EQ(sf->getPixel(4, 2), 9);
    EXPECT_EQ(client->getPixel(0, 0), 8);

    // Tiled from the top-left corner, with the tile's colour table.
    scenario_->tileObject("sf", "tile");
    // 5 × 3 is no multiple of 2 × 2, so the last column and row are cut. Pixel (3, 1) is 1 + 1 + 2
    // = 4 and pixel (4, 2) is 1 again.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(sf->getPixel(x, y), 1 + x % 2 + 2 * (y % 2)) << x << "," << y;
    EXPECT_EQ(sf->getPaletteColor(3), pf::RGB(30, 60, 90));
    // The file keeps entry 3 at (30, 60, 90) while the surface is recoloured further down, which
    // lets the palette checks tell the two sources apart.
    tile->saveBmp("Q:\\tile.bmp");
    scenario_->tileObject("pv", "Q:\\tile.bmp");
    EXPECT_EQ(client->getPixel(3, 1), 4);
    // A file that does not exist leaves the tiles of the call before in place.
    scenario_->tileObject("pv", "Q:\\missing.bmp");
    EXPECT_EQ(client->getPixel(3, 1), 4);

    // Palettes from a surface object, a viewport or a file.
    tile->setPaletteEntry(3, 1, 2, 3);
    scenario_->copyPalette("pv", "tile");
    EXPECT_EQ(client->getPaletteColor(3), pf::RGB(1, 2, 3));
    // The popup now serves as the source, so the colour arrives here only if the copy before
    // reached its picture.
    scenario_->copyPalette("sf", "pv");
    EXPECT_EQ(sf->getPaletteColor(3), pf::RGB(1, 2, 3));
    scenario_->copyPalette("sf", "Q:\\tile.bmp");
    EXPECT_EQ(sf->getPaletteColor(3), pf::RGB(30, 60, 90));
    // Neither an unknown target nor a missing source file may change sf.
    scenario_->copyPalette("unknown", "tile");
    scenario_->copyPalette("sf", "Q:\\missing.bmp");
    EXPECT_EQ(sf->getPaletteColor(3), pf::RGB(30, 60, 90));

    // A click map's region indexes.
    ASSERT_NE(scenario_->createClickmapFrom("map", 6, 5, 0, 0, 0), nullptr);
    // The negative extents run up and left from (4, 4): columns and rows 2 and 3 are filled, the
    // corner (4, 4) itself is not.
    scenario_->fillClickMapRect("map", 4, 4, -2, -2, 7);
    auto* map = static_cast<FCVSurface*>(scenario_->getObjectBody("map"));
    EXPECT_EQ(map->getPixel(2, 2), 7);
    EXPECT_EQ(map->getPixel(4, 4), 0);
    // sf is a surface and no click map, so the call leaves its tiled pixel 1 alone.
    scenario_->fillClickMapRect("sf", 0, 0, 1, 1, 7);
    EXPECT_EQ(sf->getPixel(0, 0), 1);
}

// A 6 × 4 source whose pixel (x, y) holds 10 × y + x, its colour table
// the ramp 3 × index.
FCVSurface numbered() {
    FCVSurface source(6, 4, 0);
    // The values end at 10 × 3 + 5 = 35, well below the 200 that the tests use as background.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) *source.pixelAddress(x, y) = static_cast<pf::BYTE>(10 * y + x);
    // Whole-number division: entry 9 becomes (4, 3, 2).
    for (int i = 0; i < 256; ++i) source.setPaletteEntry(i, i / 2, i / 3, i / 4);
    return source;
}

TEST(ScenarioSurfaceCopies, BlocksAreCutToTheSource) {
    struct Case {
        const char* what;
        int x, y, sx, sy, w, h;
        int copiedWidth, copiedHeight;
    };
    // Zero width and height take the whole 6 × 4. From (4, 2) a request for 10 × 10 is cut to 6 -
    // 4 by 4 - 2, and from column 6 on there is nothing to copy.
    const Case cases[] = {
        {"whole source by default", 0, 0, 0, 0, 0, 0, 6, 4},
        {"a block", 2, 1, 1, 1, 2, 2, 2, 2},
        {"past the source's edge", 0, 0, 4, 2, 10, 10, 2, 2},
        {"nothing left", 0, 0, 6, 0, 3, 3, 0, 0},
    };
    const FCVSurface source = numbered();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FCVSurface destination(12, 8, 200);
        // The source is const and the copy takes a pointer to a changeable surface, so each case
        // gets its own.
        FCVSurface from = source;
        FCScenario::bltToSurface(&destination, &from, c.x, c.y, c.sx, c.sy, c.w, c.h);
        int copied = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const int pixel = destination.getPixel(x, y);
                // 200 does not occur in the source, so whatever differs from it was copied.
                if (pixel == 200) continue;
                ++copied;
                // Goes back from the destination to the source pixel: for "a block", (2, 1) came
                // from (1, 1) and has to be 11.
                EXPECT_EQ(pixel, 10 * (y - c.y + c.sy) + (x - c.x + c.sx)) << x << "," << y;
            }
        EXPECT_EQ(copied, c.copiedWidth * c.copiedHeight);
        // Checked for the empty block as well: the colour table is taken over even when no pixel
        // is.
        EXPECT_EQ(destination.getPaletteColor(9), source.getPaletteColor(9)) << "the colour table comes along";
    }

    // With a key: the key's pixels stay, the colour table too.
    FCVSurface destination(12, 8, 200);
    const pf::COLORREF before = destination.getPaletteColor(9);
    FCVSurface from = source;
    // The key 11 is the source's pixel (1, 1), so the background shows there, while (0, 1) holds
    // 10 and is copied.
    FCScenario::bltToSurfaceKey(&destination, &from, 0, 0, 0, 0, 0, 0, 11);
    EXPECT_EQ(destination.getPixel(0, 1), 10);
    EXPECT_EQ(destination.getPixel(1, 1), 200);
    EXPECT_EQ(destination.getPaletteColor(9), before);
    // A null surface on either side is accepted; the test asks no more than that the calls return.
    FCScenario::bltToSurface(nullptr, &from, 0, 0, 0, 0, 0, 0);
    FCScenario::bltToSurfaceKey(&destination, nullptr, 0, 0, 0, 0, 0, 0, 1);
}

TEST(ScenarioSurfaceCopies, FilesAndFills) {
    platform::testing::TempDrive drive('Q');
    FCVSurface source = numbered();
    source.saveBmp("Q:\\numbers.bmp");
    FCVSurface destination(12, 8, 200);
    FCScenario::bltFileToSurface(&destination, "Q:\\numbers.bmp", 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(destination.getPixel(1, 1), 0);
    // Shifted by (1, 1), the source's last pixel (5, 3) lands here.
    EXPECT_EQ(destination.getPixel(6, 4), 35);
    // Key -1 stands for the index at the source's corner, here 0. The first copy began at (1, 1),
    // so (0, 0) was still 200.
    FCScenario::bltFileToSurfaceKey(&destination, "Q:\\numbers.bmp", 0, 0, 0, 0, 0, 0, -1);
    EXPECT_EQ(destination.getPixel(0, 0), 200) << "the top-left index is the key";
    EXPECT_EQ(destination.getPixel(1, 0), 1);

    // Index 255 for the fill code -1, else 0; the rectangle normalised.
    FCScenario::fillSurfaceRect(&destination, -1, 4, 4, 0, 0, -2, -2);
    EXPECT_EQ(destination.getPixel(2, 2), 255);
    EXPECT_EQ(destination.getPixel(3, 3), 255);
    EXPECT_EQ(destination.getPixel(4, 4), 33);  // outside: the first copy's pixel
    // A code other than -1 fills with 0 and not with the code itself.
    FCScenario::fillSurfaceRect(&destination, 7, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(destination.getPixel(0, 0), 0);
}

}  // namespace
