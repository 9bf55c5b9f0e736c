// The CG viewer keeps the picture's proportions while the player sizes it.
#include "game/UxCgView.h"

#include <gtest/gtest.h>

#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

TEST(UxCgView, SizingKeepsThePicturesProportionsByTheEdgeDragged) {
    struct Case {
        int edge;
        int pictureWidth, pictureHeight;
        pf::RECT proposed;
        pf::RECT corrected;
    };
    const Case cases[] = {
        // The right edge of 640 x 480 to 800: 600 high.
        {UxCgView::kEdgeRight, 640, 480, {0, 0, 800, 480}, {0, 0, 800, 600}},
        {UxCgView::kEdgeLeft, 640, 480, {-160, 0, 640, 480}, {-160, 0, 640, 600}},
        {UxCgView::kEdgeBottom, 640, 480, {10, 20, 650, 620}, {10, 20, 810, 620}},
        {UxCgView::kEdgeTop, 640, 480, {10, -100, 650, 500}, {10, -100, 810, 500}},
        // 1280 x 720 at the bottom right to 900 x 600: 1280 / 720 truncates
        // to 1, below 1.5, so the bottom follows the width: 506 high.
        {UxCgView::kEdgeBottomRight, 1280, 720, {0, 0, 900, 600}, {0, 0, 900, 506}},
        // 1280 x 360 (3) is wider than 900 x 600: the right side follows.
        {UxCgView::kEdgeBottomRight, 1280, 360, {0, 0, 900, 600}, {0, 0, 2133, 600}},
        {UxCgView::kEdgeTopLeft, 1280, 360, {100, 100, 1000, 700}, {-1133, 100, 1000, 700}},
        {UxCgView::kEdgeTopLeft, 1280, 720, {100, 100, 1000, 700}, {100, 194, 1000, 700}},
        {UxCgView::kEdgeTopRight, 1280, 720, {100, 100, 1000, 700}, {100, 194, 1000, 700}},
        {UxCgView::kEdgeBottomLeft, 1280, 360, {100, 100, 1000, 700}, {-1133, 100, 1000, 700}},
        // An edge outside 1-8 changes nothing.
        {9, 640, 480, {0, 0, 800, 480}, {0, 0, 800, 480}},
        {0, 640, 480, {0, 0, 800, 480}, {0, 0, 800, 480}},
    };
    for (const Case& c : cases) {
        pf::RECT rect = c.proposed;
        UxCgView::keepProportions(c.edge, c.pictureWidth, c.pictureHeight, rect);
        EXPECT_EQ(rect.left, c.corrected.left) << "edge " << c.edge << " " << c.pictureWidth << "x" << c.pictureHeight;
        EXPECT_EQ(rect.top, c.corrected.top) << "edge " << c.edge;
        EXPECT_EQ(rect.right, c.corrected.right) << "edge " << c.edge;
        EXPECT_EQ(rect.bottom, c.corrected.bottom) << "edge " << c.edge;
    }
}

TEST(UxCgView, TheWindowCorrectsOnlyWithTheFlagAPictureAndARectangle) {
    UxCgView view(nullptr);
    ASSERT_NE(view.create(), 0);
    const auto sizing = [&](pf::RECT rect) {
        pf::SendMessageA(view.getHwnd(), pf::WM_SIZING, UxCgView::kEdgeRight, reinterpret_cast<pf::LPARAM>(&rect));
        return rect.bottom;
    };
    EXPECT_EQ(sizing({0, 0, 800, 480}), 480) << "no flag, no picture";
    view.setFlags(UxCgView::kFitToPicture | UxCgView::kKeepProportions);
    EXPECT_EQ(sizing({0, 0, 800, 480}), 480) << "no picture";
    view.setPictureSize(640, 480);
    EXPECT_EQ(sizing({0, 0, 800, 480}), 600);
    EXPECT_EQ(sizing({0, 0, 0, 480}), 480) << "an empty rectangle";
    view.setFlags(UxCgView::kFitToPicture);
    EXPECT_EQ(sizing({0, 0, 800, 480}), 480) << "proportions not kept";

    view.setClientSize(640, 480);
    pf::RECT client{};
    pf::GetClientRect(view.getHwnd(), &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

}  // namespace
