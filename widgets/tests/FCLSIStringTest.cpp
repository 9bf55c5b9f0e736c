// The text item on an 8-bit layer of a viewport of its own: its text drawn
// inside its rectangle only and cleared when hidden, the looks' colours in
// the print area's slots, a text-sized item, a detached item's text kept for
// its next show, a click that chooses it, and its text set on one thread
// after another has shown and hidden it.
#include "widgets/FCLSIString.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/FCString.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// "ＭＳ ゴシック" in code page 932.
constexpr char kTextItemFace[] = "\x82l\x82r \x83S\x83V\x83" "b\x83N";
constexpr int kTextItemLayer = 2;

struct TextItemView {
    TextItemView() {
        viewport.createLayer(kTextItemLayer, 96, 48, 0, 0, 96, 48, 0, 0, 96, 48, 0, 0, -2, 16, -1, 0);
        layer().setVisible(true);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(kTextItemLayer); }
    // Pixels of the layer picture other than 0 inside or outside the
    // rectangle.
    int inked(int left, int top, int right, int bottom, bool inside) {
        int count = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 96; ++x) {
                const bool in = x >= left && x < right && y >= top && y < bottom;
                if (in == inside && layer().getSurface().getPixel(x, y) != 0) ++count;
            }
        return count;
    }

    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 96, 48};
};

void createTextItem(FCLSIString& item, int width, const char* text) {
    item.create(width, 14, text, 0xFFFFFF, 0x80FF80, 0x808080, 12, 400, 0, 1, 128, kTextItemFace);
}

TEST(TextItem, DrawsItsLooksInsideItsRectangle) {
    TextItemView view;
    FCLSIString item;
    createTextItem(item, 32, ">>");
    view.viewport.setSelectItem(kTextItemLayer, 11, &item, 40, 20, 0);
    EXPECT_GT(view.inked(40, 20, 72, 34, true), 0) << "the normal look";
    EXPECT_EQ(view.inked(40, 20, 72, 34, false), 0);
    // Each look's colour (0x00BBGGRR in the area) in slot 0 and its own.
    EXPECT_EQ(item.printArea().getTextColor(0), 0xFFFFFFu);
    EXPECT_EQ(item.onFocus(&view.layer()), 1);
    EXPECT_TRUE(item.isFocused());
    EXPECT_EQ(item.printArea().getTextColor(1), 0x80FF80u);
    EXPECT_EQ(item.printArea().getTextColor(0), 0x80FF80u);
    item.setColors(FCLSIString::kKeepColour, 0x0000FF, FCLSIString::kKeepColour);
    item.onDisable(&view.layer(), true);
    EXPECT_FALSE(item.isFocused());
    EXPECT_EQ(item.printArea().getTextColor(2), 0x808080u);
    item.onFocus(&view.layer());
    EXPECT_EQ(item.printArea().getTextColor(1), 0xFF0000u) << "only the focus colour changed";
    EXPECT_EQ(item.onClick(&view.layer(), 45, 25), 1);
    item.onHide(&view.layer(), true);
    EXPECT_EQ(view.inked(0, 0, 96, 48, true), 0) << "hidden: cleared";
    view.viewport.removeSelectItem(kTextItemLayer, 11);
}

TEST(TextItem, SizesToItsTextAndPrintsAStoredTextWhenShown) {
    TextItemView view;
    FCLSIString fitted;
    createTextItem(fitted, FCLSIString::kFitText, "<<<<");
    view.viewport.setSelectItem(kTextItemLayer, 3, &fitted, 4, 4, 0);
    const FCRect& rect = fitted.getRect();
    EXPECT_EQ(rect.getLeft(), 4);
    EXPECT_GT(rect.getWidth(), 8);
    EXPECT_LT(rect.getWidth(), 60);
    EXPECT_EQ(fitted.printArea().getArea().getWidth(), rect.getWidth());
    EXPECT_EQ(view.inked(rect.getLeft(), rect.getTop(), rect.getRight(), rect.getBottom(), false), 0);
    view.viewport.removeSelectItem(kTextItemLayer, 3);

    FCLSIString later;
    createTextItem(later, 32, "");
    later.setText("ab");
    EXPECT_STREQ(later.getText().getText(), "ab");
    EXPECT_EQ(view.inked(0, 0, 96, 48, true), 0) << "a detached item draws nothing";
    view.viewport.setSelectItem(kTextItemLayer, 4, &later, 50, 30, 0);
    EXPECT_GT(view.inked(50, 30, 82, 44, true), 0);
    view.viewport.removeSelectItem(kTextItemLayer, 4);
}

// One thread hides and shows the item through the viewport (the viewport's
// lock, the layer's, then the item's print area), another sets its text
// (the print area, whose refresh marks the viewport dirty): both take the
// viewport's lock first, so the two can never wait for each other.
TEST(TextItem, ItsTextIsSetOnOneThreadAfterAnotherShowedIt) {
    TextItemView view;
    FCLSIString item;
    createTextItem(item, 32, "");
    view.viewport.setSelectItem(kTextItemLayer, 7, &item, 40, 20, 0);
    std::thread changer([&] {
        view.viewport.hideSelectItem(kTextItemLayer, 7);
        view.viewport.showSelectItem(kTextItemLayer, 7);
    });
    changer.join();
    EXPECT_EQ(view.inked(0, 0, 96, 48, true), 0) << "an empty text";
    std::thread writer([&] { item.setText(">>"); });
    writer.join();
    EXPECT_GT(view.inked(40, 20, 72, 34, true), 0);
    EXPECT_EQ(view.inked(40, 20, 72, 34, false), 0);
    view.viewport.removeSelectItem(kTextItemLayer, 7);
}

}  // namespace
