// Linked layers: moves and levels that follow, the notices between the two
// sides, links to released layers, and cycles refused.
#include <gtest/gtest.h>

#include <vector>

#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Layers 3, 5, 7 and 9 of a viewport, each 8 x 8 at (index × 10, 0).
struct Linked : testing::Test {
    Linked() {
        for (int index : {3, 5, 7, 9}) {
            viewport.createLayer(index, 8, 8, 0, 0, 8, 8, index * 10, 0, 8, 8, 0, 0, -2, 16, -1, 0);
        }
    }
    FCLayerSurface& layer(int index) { return *viewport.getLayer(index); }
    int x(int index) {
        FCRect screen;
        layer(index).getRects(nullptr, &screen);
        return screen.getLeft();
    }
    std::vector<int> linked(int index) {
        std::vector<int> out;
        for (const auto& link : layer(index).getLinks()) out.push_back(link.first);
        return out;
    }

    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 200, 100};
};

TEST_F(Linked, MovesAndLevelsFollowByTheirBits) {
    ASSERT_TRUE(layer(3).link(5, FCLayerSurface::kLinkMove));
    EXPECT_EQ(layer(5).getLinkedBy(), 3);
    layer(3).moveBy(10, 0);
    EXPECT_EQ(x(3), 40);
    EXPECT_EQ(x(5), 60);
    layer(3).setAlpha(8);
    EXPECT_EQ(layer(3).getLevel(), 8);
    EXPECT_EQ(layer(5).getLevel(), 16) << "bit 0x1 does not carry the level";

    // A chain 3 -> 5 -> 7 with both bits; a second link replaces the bits.
    ASSERT_TRUE(layer(5).link(7, FCLayerSurface::kLinkMove | FCLayerSurface::kLinkLevel));
    ASSERT_TRUE(layer(3).link(5, FCLayerSurface::kLinkLevel));
    layer(3).moveBy(1, 0);
    EXPECT_EQ(x(5), 60) << "bit 0x1 replaced by 0x2";
    ASSERT_TRUE(layer(3).link(5, FCLayerSurface::kLinkMove | FCLayerSurface::kLinkLevel));
    layer(3).moveTo(0, 5);
    EXPECT_EQ(x(3), 0);
    EXPECT_EQ(x(5), 19);
    EXPECT_EQ(x(7), 29);
    layer(3).setAlpha(4);
    EXPECT_EQ(layer(5).getLevel(), 4);
    EXPECT_EQ(layer(7).getLevel(), 4);
    // Without links moveTo only places the layer.
    layer(9).moveTo(1, 2);
    EXPECT_EQ(x(9), 1);

    // Through the owner.
    EXPECT_TRUE(viewport.linkLayer(9, 3, FCLayerSurface::kLinkMove));
    EXPECT_FALSE(viewport.linkLayer(11, 3, FCLayerSurface::kLinkMove)) << "not in use";
    viewport.unlinkLayer(9, 3);
    EXPECT_TRUE(linked(9).empty());
    EXPECT_EQ(layer(3).getLinkedBy(), -1);
}

TEST_F(Linked, ALinkThatWouldCloseACycleIsRefused) {
    ASSERT_TRUE(layer(3).link(5, FCLayerSurface::kLinkMove));
    ASSERT_TRUE(layer(5).link(7, FCLayerSurface::kLinkLevel));
    EXPECT_FALSE(layer(7).link(3, FCLayerSurface::kLinkMove));
    EXPECT_FALSE(layer(7).link(5, FCLayerSurface::kLinkLevel)) << "whatever the bits";
    EXPECT_FALSE(layer(7).link(7, FCLayerSurface::kLinkMove));
    EXPECT_TRUE(linked(7).empty());
    EXPECT_EQ(layer(3).getLinkedBy(), -1) << "a refused link sends no notice";
    EXPECT_TRUE(layer(7).link(9, FCLayerSurface::kLinkMove)) << "a branch is no cycle";
    EXPECT_TRUE(layer(3).link(7, FCLayerSurface::kLinkMove)) << "nor is a second way to the same layer";
    layer(3).moveBy(1, 0);
    layer(3).setAlpha(2);
}

TEST_F(Linked, TheFullRectangleUnitesTheLinkedLayersByTheMask) {
    // 3 -> 5 follows moves, 5 -> 7 and 3 -> 9 follow levels, 3 -> 11 is not
    // in use.
    ASSERT_TRUE(layer(3).link(5, FCLayerSurface::kLinkMove));
    ASSERT_TRUE(layer(5).link(7, FCLayerSurface::kLinkLevel));
    ASSERT_TRUE(layer(3).link(9, FCLayerSurface::kLinkLevel));
    ASSERT_TRUE(layer(3).link(11, FCLayerSurface::kLinkMove));
    struct Case {
        unsigned mask;
        FCRect rect;
    };
    for (const Case& c : {Case{FCLayerSurface::kAllLinks, FCRect(30, 0, 98, 8)},
                          Case{FCLayerSurface::kLinkMove, FCRect(30, 0, 58, 8)},
                          Case{FCLayerSurface::kLinkLevel, FCRect(30, 0, 98, 8)}, Case{0, FCRect(30, 0, 38, 8)}}) {
        FCRect rect;
        layer(3).getRect(rect, FCLayerSurface::kRectScreen, c.mask);
        EXPECT_EQ(rect, c.rect) << "mask " << c.mask;
    }
    EXPECT_EQ(linked(3), (std::vector<int>{5, 9})) << "the walk drops the link to a slot not in use";

    // The linked areas start empty, apart from the caller's rectangle.
    FCRect rect(0, 50, 4, 54);
    layer(3).getRect(rect, 0, FCLayerSurface::kLinkMove);
    EXPECT_EQ(rect, FCRect(0, 50, 4, 54)) << "without kRectScreen the linked layers add nothing";
    rect = FCRect(0, 50, 4, 54);
    layer(5).moveTo(100, 90);
    layer(3).getRect(rect, FCLayerSurface::kRectScreen, FCLayerSurface::kLinkMove);
    EXPECT_EQ(rect, FCRect(30, 0, 108, 98));
}

TEST_F(Linked, UnlinkingAndReleasedLayers) {
    ASSERT_TRUE(layer(3).link(5, FCLayerSurface::kLinkMove));
    ASSERT_TRUE(layer(3).link(7, FCLayerSurface::kLinkMove));
    // Bits 0 remove the link and the linked-by mark.
    ASSERT_TRUE(layer(3).link(5, 0));
    EXPECT_EQ(linked(3), std::vector<int>{7});
    EXPECT_EQ(layer(5).getLinkedBy(), -1);

    // A layer that goes tells the layer that linked it.
    viewport.releaseLayer(7, false);
    EXPECT_TRUE(linked(3).empty());

    // A link to a slot not in use is dropped by the next walk.
    ASSERT_TRUE(layer(3).link(11, FCLayerSurface::kLinkMove));
    EXPECT_EQ(viewport.linkCommand(FCLayerSurface::kNoticeLinked, 3, 11), 1);
    layer(3).moveBy(2, 0);
    EXPECT_TRUE(linked(3).empty());
    EXPECT_EQ(x(3), 32);

    // A released linker clears the linked-by mark of what it linked.
    ASSERT_TRUE(layer(3).link(9, FCLayerSurface::kLinkMove));
    EXPECT_EQ(layer(9).getLinkedBy(), 3);
    viewport.releaseLayer(3, false);
    EXPECT_EQ(layer(9).getLinkedBy(), -1);

    // unlink (−1) is unlinkAll, in index order.
    ASSERT_TRUE(layer(5).link(9, FCLayerSurface::kLinkMove));
    layer(5).unlink(-1, true);
    EXPECT_TRUE(linked(5).empty());
    EXPECT_EQ(layer(9).getLinkedBy(), -1);
}

TEST_F(Linked, AForcedInvisibleLayerPassesLevelZeroOn) {
    ASSERT_TRUE(layer(3).link(5, FCLayerSurface::kLinkLevel));
    ASSERT_TRUE(layer(3).link(7, FCLayerSurface::kLinkMove));
    layer(3).setForcedInvisible(true, true);
    EXPECT_EQ(layer(3).getLevel(), 0);
    EXPECT_EQ(layer(5).getLevel(), 0);
    EXPECT_EQ(layer(7).getLevel(), 16);
    layer(3).setAlpha(16);
    EXPECT_EQ(layer(3).getLevel(), 0);
    EXPECT_EQ(layer(5).getLevel(), 0);
    layer(3).setForcedInvisible(false, true);
    EXPECT_EQ(layer(3).getLevel(), 0) << "the level is not restored";
    EXPECT_EQ(layer(3).getFlags() & FCLayerSurface::kForcedInvisible, 0u);
    layer(3).setAlpha(12);
    EXPECT_EQ(layer(5).getLevel(), 12);
    // Without apply only the flag is set.
    layer(9).setForcedInvisible(true, false);
    EXPECT_EQ(layer(9).getLevel(), 16);
}

}  // namespace
