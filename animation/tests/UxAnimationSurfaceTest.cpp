#include "animation/UxAnimationSurface.h"

#include <gtest/gtest.h>

#include "platform/controls/MessageBox.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::TempDrive;

TEST(UxAnimationSurface, LoadsAndSplitsIntoCells) {
    TempDrive drive('T');
    FCVSurface(7, 3, 1).saveBmp("T:\\strip.bmp");

    UxAnimationSurface image;
    EXPECT_EQ(image.getCellCount(), 0);
    image.splitCells();  // nothing to split

    ASSERT_TRUE(image.load("T:\\strip.bmp", 3, UxLayerSurface::kAutomatic, 0));
    EXPECT_EQ(image.getSurface().getKind(), UxLayerSurface::k8Bit);
    ASSERT_EQ(image.getCellCount(), 3);
    EXPECT_TRUE(image.getCell(2).isEmpty()) << "cells are empty until split";
    image.splitCells();
    // 7 pixels make three cells of 2, from the left, each the full height.
    const int expected[3][4] = {{0, 0, 2, 3}, {2, 0, 4, 3}, {4, 0, 6, 3}};
    for (int i = 0; i < 3; ++i) {
        const FCRect& cell = image.getCell(i);
        EXPECT_EQ(cell.getLeft(), expected[i][0]);
        EXPECT_EQ(cell.getTop(), expected[i][1]);
        EXPECT_EQ(cell.getRight(), expected[i][2]);
        EXPECT_EQ(cell.getBottom(), expected[i][3]);
    }

    // A kind asked for is kept.
    ASSERT_TRUE(image.load("T:\\strip.bmp", 1, UxLayerSurface::k32Bit, 0));
    EXPECT_EQ(image.getSurface().getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(image.getCellCount(), 1);

    // No cells: cells and picture go.
    EXPECT_FALSE(image.load("T:\\strip.bmp", 0, UxLayerSurface::kAutomatic, 0));
    EXPECT_EQ(image.getCellCount(), 0);
    EXPECT_EQ(image.getSurface().bits(), nullptr);
}

TEST(UxAnimationSurface, UnreadableFileLeavesThePictureEmpty) {
    TempDrive drive('T');
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    UxAnimationSurface image;
    EXPECT_FALSE(image.load("T:\\missing.bmp", 2, UxLayerSurface::kAutomatic, 0));
    EXPECT_EQ(image.getSurface().bits(), nullptr);
    EXPECT_EQ(image.getSurface().getKind(), UxLayerSurface::kEmpty);
    EXPECT_EQ(image.getCellCount(), 2);
    image.splitCells();
    EXPECT_TRUE(image.getCell(0).isEmpty());
}

}  // namespace
