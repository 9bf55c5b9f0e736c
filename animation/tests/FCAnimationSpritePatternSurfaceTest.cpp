// Sprite pattern pictures: cutting a grid into frames, frame settings that
// ignore invalid frames, and drawing one frame with the colour key.
#include "animation/FCAnimationSpritePatternSurface.h"

#include <gtest/gtest.h>

#include "surface/FCVSurface.h"

namespace {

// The cell size comes from dividing the picture by the grid: 256 / 4 = 64 wide and 96 / 2 = 48
// high. No level is set here, so 16 is what a freshly cut frame starts with.
TEST(FCAnimationSpritePatternSurface, GridCutsEqualFramesRowByRow) {
    FCAnimationSpritePatternSurface pattern;
    pattern.getPicture().create(256, 96, 0);
    pattern.cutGrid(4, 2);
    ASSERT_EQ(pattern.getFrameCount(), 8);
    for (int frame = 0; frame < 8; ++frame) {
        const auto* info = pattern.getFrame(frame);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getWidth(), 64);
        EXPECT_EQ(info->getHeight(), 48);
        EXPECT_EQ(info->getLevel(), 16);
    }
    // Frames count along a row first: 5 is column 5 % 4 = 1 and row 5 / 4 = 1, hence left 64 and
    // top 48.
    EXPECT_EQ(pattern.getFrame(5)->getRect().getLeft(), 64);
    EXPECT_EQ(pattern.getFrame(5)->getRect().getTop(), 48);
    EXPECT_EQ(pattern.getFrame(8), nullptr);
    EXPECT_EQ(pattern.getFrame(-1), nullptr);
}

TEST(FCAnimationSpritePatternSurface, SettingsNormaliseAndIgnoreInvalidFrames) {
    FCAnimationSpritePatternSurface pattern;
    pattern.createPatternArray(2);
    pattern.setInfo(1, 10, 20, -4, -5, 9);     // normalised to (6, 15)–(10, 20)
    pattern.setInfo(2, 0, 0, 1, 1, 3);         // outside: ignored
    // Frame -1 must be refused without touching the others; frame 1 still reads level 9 below.
    pattern.setInfoLevel(-1, 3);
    const auto* info = pattern.getFrame(1);
    EXPECT_EQ(info->getRect().getLeft(), 6);
    EXPECT_EQ(info->getRect().getTop(), 15);
    EXPECT_EQ(info->getWidth(), 4);
    EXPECT_EQ(info->getHeight(), 5);
    EXPECT_EQ(info->getLevel(), 9);
    pattern.setLevelAll(4);
    EXPECT_EQ(pattern.getFrame(0)->getLevel(), 4);
    EXPECT_EQ(pattern.getFrame(1)->getLevel(), 4);
}

TEST(FCAnimationSpritePatternSurface, FrameDrawsWithoutItsKeyPixels) {
    FCAnimationSpritePatternSurface pattern;
    // Frame 1 covers columns 2 and 3, so the single 3 written next is its top-left pixel and its
    // other three pixels stay 7, the key.
    pattern.getPicture().create(4, 2, 7);        // two 2 × 2 frames of index 7
    *pattern.getPicture().pixelAddress(2, 0) = 3;
    pattern.setColorKey(-1);                       // the top-left index: 7
    EXPECT_EQ(pattern.getColorKey(), 7);
    pattern.cutGrid(2, 1);

    // The target starts at 1, which differs from both picture indices, so a key pixel drawn by
    // mistake would show as 7.
    FCVSurface target(2, 2, 1);
    pattern.bltFrame(target, 0, 0, 1);
    EXPECT_EQ(target.getPixel(0, 0), 3);
    EXPECT_EQ(target.getPixel(1, 0), 1) << "key pixels keep the target";
    EXPECT_EQ(target.getPixel(0, 1), 1);
    pattern.bltFrame(target, 0, 0, 2);           // invalid: nothing
    EXPECT_EQ(target.getPixel(1, 1), 1);
}

} // namespace
