// The select item's own operations: state codes, the hot spot, masks and
// their keys, the listener, the layer levels, erasing and positions, and
// the hit map of two overlapping items judged against numpy maps built
// from the item rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A listener that keeps the codes it hears as "code:value " words.
struct SelectItemRecorder : FCLSINotify {
    // Keeps the order of the calls as well as their values, so one string comparison also catches
    // a call too many.
    void notify(FCLayerSelectItem*, int code, int value) override {
        heard += std::to_string(code) + ":" + std::to_string(value) + " ";
    }
    std::string heard;
};

// An item that says its shows to its listener.
struct SelectItemProbe : FCLayerSelectItem {
    SelectItemProbe(int width, int height) : FCLayerSelectItem(width, height) {}
    // Counts each call and passes it on with the enabled state, so the tests can see from outside
    // when an item is shown. kShown appears as code 0 in the recorded words.
    int onShow(FCLayerSurface*, bool enabled) override {
        ++shows;
        notify(FCLSINotify::kShown, enabled ? 1 : 0);
        return 1;
    }
    int shows = 0;
};

// Layer 2 (8-bit, 40 × 30 at (7, 9) of a 64 × 48 viewport, transparent
// colour 1, every pixel 5).
struct SelectItemLayer {
    // The viewport member is declared below but is already built when this body runs. The fill
    // colour 5 differs from the transparent colour 1, so erased pixels can be told from untouched
    // ones.
    SelectItemLayer() {
        viewport.createLayer(2, 40, 30, 0, 0, 40, 30, 7, 9, 40, 30, 0, 0, 1, 16, -1, 0);
        layer().getSurface().fill(5, nullptr, nullptr);
        layer().setVisible(true);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(2); }
    // Reads the hit map row by row, the order in which the numpy model reshapes the bytes.
    std::vector<int> map() {
        std::vector<int> values;
        const FCVSurface& hit = *layer().getHitMap();
        for (int y = 0; y < hit.getHeight(); ++y) {
            for (int x = 0; x < hit.getWidth(); ++x) values.push_back(hit.getPixel(x, y));
        }
        return values;
    }
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 64, 48};
};

// An 8-bit picture of w × h: a disc of index 9 (radius² 30 around (8, 7))
// on index 2.
FCVSurface selectItemDisc(int w, int h) {
    FCVSurface picture(w, h, 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The disc covers columns 3 to 13 and rows 2 to 12, so the corner (0, 0), with 64 + 49
            // = 113, keeps index 2. A 4 × 4 picture holds no disc pixel at all: even (3, 3) gives
            // 41.
            if ((x - 8) * (x - 8) + (y - 7) * (y - 7) <= 30) *picture.pixelAddress(x, y) = 9;
        }
    }
    return picture;
}

TEST(FCLayerSelectItem, StateCodesWrapAndRefuse) {
    // Next and previous wrap around: from 2 of 3 to 0, and from 0 of 3 to 2. A plain code is taken
    // as the state itself and refused with −1 outside 0 to count − 1. With no states, next gives 0
    // and previous −1, and next from −5 gives 0 instead of −4.
    const struct {
        int code, current, count, expected;
    } cases[] = {
        {FCLayerSelectItem::kNextState, 2, 3, 0},      {FCLayerSelectItem::kNextState, 0, 3, 1},
        {FCLayerSelectItem::kPreviousState, 0, 3, 2},  {FCLayerSelectItem::kPreviousState, 2, 3, 1},
        {3, 0, 3, -1},                                 {1, 0, 3, 1},
        {-1, 0, 3, -1},                                {FCLayerSelectItem::kNextState, 0, 0, 0},
        {FCLayerSelectItem::kPreviousState, 0, 0, -1}, {FCLayerSelectItem::kNextState, -5, 3, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveStateCode(c.code, c.current, c.count), c.expected)
            << c.code << " from " << c.current << " of " << c.count;
    }
}

TEST(FCLayerSelectItem, HotSpotListenerAndReset) {
    SelectItemProbe item(101, 21);
    // The default hot spot is half the size, rounded down: 101 gives 50 and 21 gives 10.
    EXPECT_EQ(item.getCenterX(), 50);
    EXPECT_EQ(item.getCenterY(), 10);
    // −1 leaves that coordinate as it was.
    item.setHotSpot(3, -1);
    EXPECT_EQ(item.getCenterX(), 3);
    EXPECT_EQ(item.getCenterY(), 10) << "each coordinate on its own";

    SelectItemRecorder recorder;
    // No listener is set yet, so this code goes nowhere and is missing from the words compared
    // below.
    item.notify(4, 0);
    EXPECT_EQ(item.setNotify(nullptr), -1);
    EXPECT_EQ(item.setNotify(&recorder), 0);
    EXPECT_EQ(item.setNotify(nullptr), -1);
    EXPECT_EQ(item.getNotify(), &recorder) << "null keeps the listener";
    item.notify(9, 1);
    EXPECT_EQ(recorder.heard, "9:1 ");

    SelectItemLayer fixture;
    // Attaching shows the item, which the recorder hears as "0:1 ".
    fixture.viewport.setSelectItem(2, 4, &item, 3, 4, 0x00120000);
    EXPECT_EQ(item.getFlags(), 0x00120000u) << "the upper half of the attach flags";
    // The levels are the normal, the focus and the disabled one. The item is attached and enabled,
    // so its layer takes the normal level 12 at once.
    item.setLevels(12, 16, 6);
    EXPECT_EQ(fixture.layer().getLevel(), 12);
    item.reset();
    EXPECT_EQ(item.getLayer(), nullptr) << "a reset item leaves its layer first";
    EXPECT_EQ(fixture.layer().getSelectItem(4), nullptr);
    EXPECT_EQ(item.getFlags(), 0u);
    EXPECT_EQ(item.getNormalLevel(), 16);
    EXPECT_EQ(item.getCenterX(), 50);
    EXPECT_EQ(item.getNotify(), &recorder) << "the listener stays";
    // The only way used here to drop a listener, since setNotify ignores null.
    item.clearNotify();
    item.notify(2, 0);
    EXPECT_EQ(recorder.heard, "9:1 0:1 ") << "nothing after clearNotify";
}

TEST(FCLayerSelectItem, MasksTakeTheirKeyAndAreConvertedForEachSlot) {
    SelectItemLayer fixture;
    FCLayerSurface& layer = fixture.layer();
    FCVSurface disc = selectItemDisc(16, 14);

    SelectItemProbe item(16, 14);
    // Colours of an 8-bit picture run from 0 to 255, so 256 cannot be a key and no mask is stored.
    item.setMask(disc, 256);
    EXPECT_EQ(item.getMask(), nullptr) << "key 256 is refused";
    item.setMask(disc, FCLayerSelectItem::kCornerKey);
    EXPECT_EQ(item.getMaskKey(), 2) << "−1: the top-left colour";
    item.setMask(selectItemDisc(4, 4), -2);
    EXPECT_EQ(item.getMaskKey(), 2) << "key −2 keeps the mask";

    // The item stands at (10, 10) of the layer and the disc's centre at (8, 7) of the item, so the
    // centre falls on (18, 17). The map holds the slot number there and 0 where no item can be
    // hit.
    fixture.viewport.setSelectItem(2, 6, &item, 10, 10, 0);
    EXPECT_EQ(layer.getHitMap()->getPixel(18, 17), 6) << "the disc's centre";
    EXPECT_EQ(layer.getHitMap()->getPixel(10, 10), 0) << "the key's pixels are outside";
    // hitTest takes viewport coordinates, so the layer's position (7, 9) is added. The code is the
    // layer number times 0x100 plus the slot: layer 2 gives 0x200, with slot 6 0x206.
    EXPECT_EQ(layer.hitTest(7 + 10, 9 + 10), 0x200) << "the layer's own code outside the disc";
    EXPECT_EQ(layer.hitTest(7 + 18, 9 + 17), 0x206);

    // Erasing writes the layer's transparent colour under the disc only.
    item.eraseArea(nullptr);
    EXPECT_EQ(layer.getSurface().getPixel(18, 17), 1u);
    EXPECT_EQ(layer.getSurface().getPixel(10, 10), 5u);

    // Attached again in another slot: the mask is made for the new index
    // from the picture, so the key's pixels stay outside.
    fixture.viewport.removeSelectItem(2, 6);
    // A mask still holding index 6 would leave the old slot's number in the map.
    fixture.viewport.setSelectItem(2, 8, &item, 10, 10, 0);
    EXPECT_EQ(layer.getHitMap()->getPixel(18, 17), 8);
    EXPECT_EQ(layer.getHitMap()->getPixel(10, 10), 0);
    EXPECT_EQ(layer.getHitMap()->getPixel(6, 6), 0);

    // An item in slot 0 paints nothing a pointer could find.
    SelectItemProbe zero(4, 4);
    // The map's 0 already means that no item is there, so slot 0 cannot be told from the bare
    // layer.
    fixture.viewport.setSelectItem(2, 0, &zero, 30, 20, 0);
    EXPECT_EQ(layer.hitTest(7 + 31, 9 + 21), 0x200);

    item.deleteMask();
    EXPECT_EQ(item.getMask(), nullptr);
}

TEST(FCLayerSelectItem, PositionsLevelsAndRedraw) {
    SelectItemLayer fixture;
    FCLayerSurface& layer = fixture.layer();
    SelectItemProbe item(10, 10);
    EXPECT_EQ(item.screenX(), 0) << "detached";
    item.setLevels(10, 14, 4);
    EXPECT_EQ(layer.getLevel(), 16) << "detached: the layer keeps its level";

    fixture.viewport.setSelectItem(2, 3, &item, 5, 6, FCLayerSelectItem::kAttachDisabled);
    // 7 + 5 and 9 + 6: the layer's position in the viewport plus the item's position in the layer.
    EXPECT_EQ(item.screenX(), 12);
    EXPECT_EQ(item.screenY(), 15);
    int x = 8, y = 9;
    // Takes layer coordinates and subtracts the item's position (5, 6), so (8, 9) becomes (3, 3).
    item.toLocal(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);

    // The order matters, because each step starts from the level the one before left. The first
    // expects 16, the level set just before the loop, and the third gives the normal level 10
    // although the item itself is still disabled.
    const struct {
        const char* what;
        void (FCLayerSelectItem::*apply)();
        int expected;
    } disabledSteps[] = {
        {"focus while disabled does nothing", &FCLayerSelectItem::applyFocusLevel, 16},
        {"unfocus while disabled", &FCLayerSelectItem::applyUnfocusLevel, 4},
        {"enable", &FCLayerSelectItem::applyEnableLevel, 10},
        {"disable", &FCLayerSelectItem::applyDisableLevel, 4},
    };
    layer.setAlpha(16);
    for (const auto& step : disabledSteps) {
        (item.*step.apply)();
        EXPECT_EQ(layer.getLevel(), step.expected) << step.what;
    }
    // Focus and unfocus switch between 14 and 10 only while the item is enabled and visible.
    item.enable();
    item.applyFocusLevel();
    EXPECT_EQ(layer.getLevel(), 14);
    item.applyUnfocusLevel();
    EXPECT_EQ(layer.getLevel(), 10);
    item.hide();
    item.applyFocusLevel();
    EXPECT_EQ(layer.getLevel(), 10) << "hidden: no level";
    item.show();
    item.clearLevels();
    // With its levels in use this would set 4; after clearLevels the layer stays at 10.
    item.applyDisableLevel();
    EXPECT_EQ(layer.getLevel(), 10) << "without the flag: no level";

    // Attaching and showing may already have called onShow, so only the difference made by redraw
    // counts.
    const int shows = item.shows;
    item.redraw();
    EXPECT_EQ(item.shows, shows + 1);
    item.hide();
    item.redraw();
    EXPECT_EQ(item.shows, shows + 1) << "a hidden item is not redrawn";
}

// The steps of the hit map case, each followed by a map snapshot; the same
// list drives the numpy model.
const char* const kSelectItemSteps[] = {"attach lower", "attach upper", "disable upper", "enable upper",
                                        "repaint lower", "hide upper", "show upper", "disable upper",
                                        "detach upper"};

// Replays the steps on its own map and stops with exit code 1 at the first difference. Painting
// writes an item's index over its whole area; clearing zeroes only pixels that still hold that
// index. Unmasked, the items share columns 15 to 24 and rows 10 to 16: attaching the upper one
// sets them to 7 and disabling it to 0, not back to 3. After it is enabled again, repainting the
// lower one makes them 3, and hiding the upper one then leaves them alone.
constexpr const char* kSelectItemModel = R"(
import sys, numpy as np
W, H = 40, 30
def disc(w, h):
    y, x = np.mgrid[0:h, 0:w]
    return np.where((x - 8) ** 2 + (y - 7) ** 2 <= 30, 9, 2)
lower = dict(index=3, x=5, y=5, w=20, h=12, mask=None)
steps = [s.strip() for s in open('steps.txt')]
for masked in (0, 1):
    upper = dict(index=7, x=15, y=10, w=16, h=14,
                 mask=(disc(16, 14) != 2) if masked else None)
    m = np.zeros((H, W), np.uint8)
    def area(item):
        mask = np.zeros((H, W), bool)
        sub = np.ones((item['h'], item['w']), bool) if item['mask'] is None else item['mask']
        mask[item['y']:item['y'] + item['h'], item['x']:item['x'] + item['w']] = sub
        return mask
    def paint(item):
        m[area(item)] = item['index']
    def clear(item):
        m[area(item) & (m == item['index'])] = 0
    got = np.fromfile('maps%d.bin' % masked, np.uint8).reshape(len(steps), H, W)
    for n, step in enumerate(steps):
        verb, who = step.split()
        item = lower if who == 'lower' else upper
        if verb in ('attach', 'enable', 'show'):
            paint(item)
        elif verb == 'repaint':
            clear(item); paint(item)
        else:
            clear(item)
        if not np.array_equal(got[n], m):
            ys, xs = np.nonzero(got[n] != m)
            print('masked %d, step "%s": %d pixels differ, first at (%d, %d): %d, want %d'
                  % (masked, step, len(xs), xs[0], ys[0], got[n][ys[0], xs[0]], m[ys[0], xs[0]]))
            sys.exit(1)
)";

TEST(FCLayerSelectItem, OverlappingItemsKeepEachOthersHits) {
    // A writable array, because mkdtemp puts the folder's real name into it.
    char folderTemplate[] = "/tmp/selectitem-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::filesystem::path folder(folderTemplate);
    {
        // The block ends the stream's life, so the steps are on disk before the model reads them.
        std::ofstream steps(folder / "steps.txt");
        for (const char* step : kSelectItemSteps) steps << step << "\n";
        std::ofstream(folder / "model.py") << kSelectItemModel;
    }
    for (int masked = 0; masked < 2; ++masked) {
        SelectItemLayer fixture;
        SelectItemProbe lower(20, 12);
        SelectItemProbe upper(16, 14);
        // Key 2 is the disc's ground, the same rule as the model's disc(16, 14) != 2.
        if (masked != 0) upper.setMask(selectItemDisc(16, 14), 2);
        // Opened anew for each round and closed at its end, so both files are complete when the
        // model runs. Each takes 9 steps of 40 × 30 bytes, 10800 in all, which the model's reshape
        // requires.
        std::ofstream maps(folder / ("maps" + std::to_string(masked) + ".bin"), std::ios::binary);
        // Copied into a std::string so that the comparisons below look at the text and not at
        // pointers. A step whose words match none of them would change nothing here.
        for (const std::string step : kSelectItemSteps) {
            if (step == "attach lower") fixture.viewport.setSelectItem(2, 3, &lower, 5, 5, 0);
            if (step == "attach upper") fixture.viewport.setSelectItem(2, 7, &upper, 15, 10, 0);
            if (step == "disable upper") upper.disable();
            if (step == "enable upper") upper.enable();
            if (step == "repaint lower") {
                // Hiding and showing is the model's clear followed by paint, and it brings the
                // lower item on top in the map.
                lower.hide();
                lower.show();
            }
            if (step == "hide upper") upper.hide();
            if (step == "show upper") upper.show();
            if (step == "detach upper") fixture.viewport.removeSelectItem(2, 7);
            for (int value : fixture.map()) maps.put(static_cast<char>(value));
        }
    }
    // The model opens its files by bare names, so the command changes into the folder first.
    const std::string command = "cd '" + folder.string() + "' && /usr/bin/python3 model.py";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the hit maps differ from the model";
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// An item that counts its clicks and accepts them.
struct SelectItemClickCounter : FCLayerSelectItem {
    SelectItemClickCounter() : FCLayerSelectItem(6, 6) {}
    // The result is the new count, so it is never 0, and an accepted first click answers 1.
    int onClick(FCLayerSurface*, int, int) override { return ++clicks; }
    int clicks = 0;
};

TEST(FCLayerSelectItem, AHandDrawnMapCannotChooseADisabledItem) {
    SelectItemLayer fixture;
    FCLayerSurface& layer = fixture.layer();
    SelectItemClickCounter item;
    fixture.viewport.setSelectItem(2, 5, &item, 2, 2, FCLayerSelectItem::kAttachDisabled);
    // A map drawn by hand still leads the pointer to the disabled item.
    FCRect drawn(2, 2, 8, 8);
    // The rectangle runs from 2 to 2 + 6, the item's own place, and gets its slot number 5, which
    // a disabled item does not paint itself.
    layer.getHitMap()->fill(5, &drawn);
    EXPECT_EQ(layer.hitTest(7 + 3, 9 + 3), 0x205);
    // The map only says which slot lies under the pointer; whether the item may be chosen is
    // decided again at the press, so onClick is not reached.
    EXPECT_EQ(layer.pressSelectItem(5, 7 + 3, 9 + 3), 0) << "nothing is chosen";
    EXPECT_EQ(item.clicks, 0);
    item.enable();
    // The same press at the same point succeeds once the item is enabled, which shows that the
    // refusal came from its state and not from the position.
    EXPECT_EQ(layer.pressSelectItem(5, 7 + 3, 9 + 3), 1);
    EXPECT_EQ(item.clicks, 1);
}

}  // namespace
