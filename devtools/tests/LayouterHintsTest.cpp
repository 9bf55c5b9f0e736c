// The layouter's hints printed into a rectangle of an area, and the links
// of a layouter item found, set and removed by the linked layer.
#include <gtest/gtest.h>

#include "devtools/LayoutItem.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"
#include "viewport/FCHitret.h"
#include "viewport/FCPrintArea.h"

namespace {

// The fill of the target; any other index is ink.
constexpr int kHintFill = 7;

int hintWait(FCHitretDataContainer&) { return 0; }

class LayouterHints : public devtools_test::StartedSystemFixture {
protected:
    LayouterHints() {
        area_.setSurface(&target_);
        area_.setArea(FCRect(0, 0, kViewWidth, kViewHeight));
        area_.getHitret().setCallback(&hintWait);
        area_.setTextColor(0, 0xFFFFFF);
        // The layouter's areas start each hint at their corner.
        area_.setLayoutFlags(FCPrintArea::kAutoHome);
    }
    int print(int index, const FCRect& rect) {
        int result = -1;
        onScenario([&] {
            result = pelorin_->ldfPrint(&area_, index, rect.getLeft(), rect.getTop(), rect.getWidth(),
                                        rect.getHeight());
        });
        return result;
    }
    // The ink inside and outside the rectangle.
    std::pair<int, int> ink(const FCRect& rect) const {
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < kViewHeight; ++y)
            for (int x = 0; x < kViewWidth; ++x)
                if (target_.getPixel(x, y) != kHintFill) ++(rect.containsPoint(x, y) ? inside : outside);
        return {inside, outside};
    }

    FCVSurface target_{kViewWidth, kViewHeight, kHintFill};
    FCPrintArea area_;
};

TEST_F(LayouterHints, OnlyTheKnownHintsPrintAndOnlyInTheirRectangle) {
    const FCRect rect(100, 50, 500, 250);
    for (const int index : {0, 6, -1}) {
        EXPECT_EQ(print(index, rect), 0) << index;
        EXPECT_EQ(ink(rect), (std::pair<int, int>{0, 0})) << index;
    }
    EXPECT_EQ(print(3, rect), 3) << "an empty hint";
    EXPECT_EQ(ink(rect), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(print(1, rect), 1);
    const auto [inside, outside] = ink(rect);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(area_.getArea(), rect);

    // A rectangle reaching past the view is cut to it.
    EXPECT_EQ(print(2, FCRect(700, 500, 900, 700)), 2);
    EXPECT_EQ(area_.getArea(), FCRect(700, 500, 800, 600));
}

TEST(LayoutItemLinks, FoundSetAndRemovedByTheLinkedLayer) {
    LayoutItem item;
    EXPECT_EQ(item.findLink(12), nullptr) << "no links";
    item.setLink({12, 100, 200});
    item.setLink({12, 300, -400});
    ASSERT_EQ(item.links.size(), 1u);
    ASSERT_NE(item.findLink(12), nullptr);
    EXPECT_EQ(item.findLink(12)->second, 300);
    EXPECT_EQ(item.findLink(12)->third, -400);
    item.setLink({15, 1, 2});
    EXPECT_EQ(item.links.size(), 2u);
    EXPECT_EQ(item.findLink(13), nullptr);
    item.removeLink(13);
    EXPECT_EQ(item.links.size(), 2u);
    item.removeLink(12);
    EXPECT_EQ(item.findLink(12), nullptr);
    ASSERT_EQ(item.links.size(), 1u);
    EXPECT_EQ(item.links[0].first, 15);
}

}  // namespace
