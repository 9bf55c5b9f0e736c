// Window shapes by name: the mask comes from a surface object, a viewport's
// picture or a picture file, and the object's own pixels stay as they were.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/FCRect.h"
#include "host/FCSCObjects.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/windows/Painting.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"

namespace {

class ScenarioWindowShape : public host::test::ScenarioFixture {
protected:
    ScenarioWindowShape() {
        onScenario([&] {
            scenario_->createPopupWindow("pv", nullptr, FCRect(10, 10, 210, 110), nullptr, 0, 0, 6);
            scenario_->createViewportWindow("vp", nullptr, FCRect(0, 0, 6, 3), nullptr, 0, 0);
        });
    }

    pf::HWND popup() { return scenario_->findWindow("pv")->getHwnd(); }

    // Whether the popup's shape covers exactly these rectangles.
    bool shapeIs(std::initializer_list<FCRect> rects) {
        pf::HRGN expected = pf::CreateRectRgn(0, 0, 0, 0);
        for (const FCRect& r : rects) {
            pf::HRGN part = pf::CreateRectRgn(r.getLeft(), r.getTop(), r.getRight(), r.getBottom());
            pf::CombineRgn(expected, expected, part, pf::RGN_OR);
            pf::DeleteObject(part);
        }
        pf::HRGN actual = pf::CreateRectRgn(0, 0, 0, 0);
        const bool same = pf::GetWindowRgn(popup(), actual) != pf::ERROR && pf::EqualRgn(expected, actual) != 0;
        pf::DeleteObject(expected);
        pf::DeleteObject(actual);
        return same;
    }

    void shape(const char* window, const char* mask, int key) {
        onScenario([&] { scenario_->setWindowShape(window, mask, key); });
    }
};

TEST_F(ScenarioWindowShape, MasksComeFromObjectsViewportsAndFiles) {
    // A surface object: index 7 on key 0, which stays in the object.
    ASSERT_NE(scenario_->create("mask", FCSCType::kSurface, 8, 4, 0, 0, 0, 0, 0), nullptr);
    FCVSurface* mask = scenario_->getSurfaceOf("mask");
    ASSERT_NE(mask, nullptr);
    mask->fill(0);
    const FCRect bar(2, 1, 6, 2);
    mask->fill(7, &bar);
    shape("pv", "mask", 0);
    EXPECT_TRUE(shapeIs({FCRect(2, 1, 6, 2)}));
    EXPECT_EQ(mask->getPixel(3, 1), 7);

    // A viewport's picture, keyed by its top-left pixel.
    FCVSurface* picture = scenario_->getSurfaceOf("vp");
    ASSERT_NE(picture, nullptr);
    picture->fill(4);
    const FCRect corner(5, 2, 6, 3);
    picture->fill(9, &corner);
    shape("pv", "vp", -1);
    EXPECT_TRUE(shapeIs({FCRect(5, 2, 6, 3)}));

    // A picture file.
    platform::testing::TempDrive drive('S');
    FCVSurface file(4, 2, 1);
    const FCRect left(0, 0, 2, 2);
    file.fill(3, &left);
    file.saveBmp("S:\\mask.bmp");
    shape("pv", "S:\\mask.bmp", 1);
    EXPECT_TRUE(shapeIs({FCRect(0, 0, 2, 2)}));

    // Neither a mask nor a window: the shape stays.
    shape("pv", "S:\\missing.bmp", 1);
    shape("nowhere", "mask", 0);
    shape("pv", nullptr, 0);
    EXPECT_TRUE(shapeIs({FCRect(0, 0, 2, 2)}));
}

TEST_F(ScenarioWindowShape, SurfacesByName) {
    ASSERT_NE(scenario_->create("sf", FCSCType::kSurface, 8, 4, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(scenario_->getSurfaceOf("sf"), scenario_->getObjectBody("sf"));
    EXPECT_EQ(scenario_->getSurfaceOf("vp")->getWidth(), 6);
    // A popup viewport stands for its client viewport.
    ASSERT_NE(scenario_->getSurfaceOf("pv"), nullptr);
    EXPECT_EQ(scenario_->getSurfaceOf("pv"), scenario_->findWindow("pvClient")->pictureSurface());
    EXPECT_EQ(scenario_->getSurfaceOf("unknown"), nullptr);
    EXPECT_EQ(scenario_->getSurfaceOf(nullptr), nullptr);
}

}  // namespace
