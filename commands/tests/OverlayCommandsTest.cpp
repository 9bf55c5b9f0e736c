// The overlay commands: switches by 2-bit fields with a move and an order
// rebuilt once, removals from a "." list, and -1 clearing the layer's;
// creation from a part of a picture file (against ImageMagick's crop, and
// scaled), from another layer at its place, from a snapshot of the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/tests/CommandTestSupport.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"

namespace {

class OverlayCommands : public command_test::HandlerFixture {
protected:
    // Layer 0 with hidden blank 8-bit overlays 3, 5 and 7 of order 1.
    OverlayCommands() {
        onScenario([&] {
            exec_->view()->createLayer(0, 100, 80, 0, 0, 100, 80, 0, 0, 100, 80, 0, 0, -2, 0, -1, 0);
            for (int id : {3, 5, 7}) overlays().createBlankOverlay(id, 1, 0, 0, 0, 20, 20, 0, 0, -1, -1, 0, 0, 0, 0);
        });
    }
    FCOverlayLayers& overlays() const { return exec_->view()->getLayer(0)->getOverlays(); }
    template <class F>
    auto withOverlay(int id, F&& ask) const {
        FCLock hold(overlays().getLock());
        return ask(overlays().findOverlay(id));
    }
};

TEST_F(OverlayCommands, ControlWordFieldsMoveAndOrder) {
    runScript("ovshow", "CTRLOVERLAY | \"0,3,0x1,0,0,0,5,0x1,0,0,0\"\n");
    EXPECT_TRUE(withOverlay(3, [](FCOverlaySurface* o) { return o->isShown(); }));
    // 0x006: switch 0x1 off, switch 0x4 (the nibble blend) on.
    runScript("ovswitch", "CTRLOVERLAY | \"0,3,0x006,0,0,0,-1,0x1,0,0,0,5,0x400,11,12,-3\"\n");
    EXPECT_FALSE(withOverlay(3, [](FCOverlaySurface* o) { return o->isShown(); }));
    EXPECT_EQ(withOverlay(3, [](FCOverlaySurface* o) { return o->picture8()->getDrawMode(); }), 17u);
    EXPECT_TRUE(withOverlay(5, [](FCOverlaySurface* o) { return o->isShown(); }));
    EXPECT_EQ(withOverlay(5, [](FCOverlaySurface* o) {
                  const FCRect& at = o->getArea().getDestination();
                  return at.getLeft() * 1000 + at.getTop() * 10 + o->getOrder();
              }),
              11000 + 120 - 3);
    FCLock hold(overlays().getLock());
    EXPECT_TRUE(overlays().hasBelow());
}

TEST_F(OverlayCommands, DestroyListAndClear) {
    runScript("ovdestroy", "DESTROYOVERLAY | \"0,3.5\"\n");
    {
        FCLock hold(overlays().getLock());
        EXPECT_EQ(overlays().getCount(), 1);
        EXPECT_NE(overlays().findOverlay(7), nullptr);
        EXPECT_TRUE(overlays().hasAbove());
    }
    runScript("ovclear", "DESTROYOVERLAY | \"0,-1\"\n"
                         "DESTROYOVERLAY | \"2008,-1\"\n");
    FCLock hold(overlays().getLock());
    EXPECT_TRUE(overlays().isEmpty());
}

// Layer 2 at (30, 20) receives the overlays; layer 4, full colour, 16 × 12
// at (100, 60), is a source.
class OverlayCreate : public command_test::HandlerFixture {
protected:
    static constexpr pf::DWORD kCreateSourceColour = 0x00336699;

    OverlayCreate() {
        onScenario([&] {
            exec_->view()->createLayer(2, 200, 150, 0, 0, 200, 150, 30, 20, 200, 150, 0, 0, -2, 16, -1, 0x80);
            exec_->view()->createLayer(4, 16, 12, 0, 0, 16, 12, 100, 60, 16, 12, 0, 0, -2, 16, -1, 0x80);
            exec_->view()->getLayerSurface(4)->fill(kCreateSourceColour, nullptr, nullptr);
        });
    }
    FCOverlayLayers& overlays() const { return exec_->view()->getLayer(2)->getOverlays(); }
    // The overlay's destination (local to the layer) as x, y, width, height;
    // empty when there is no such overlay.
    std::vector<int> placeOf(int id) const {
        FCLock hold(overlays().getLock());
        const FCOverlaySurface* o = overlays().findOverlay(id);
        if (o == nullptr) return {};
        const FCRect& d = o->getArea().getDestination();
        return {d.getLeft(), d.getTop(), d.getWidth(), d.getHeight()};
    }
    // Every pixel of the overlay's picture as 0x00BBGGRR, row by row from
    // the top, and its size.
    std::vector<pf::COLORREF> coloursOf(int id, int& width, int& height) const {
        FCLock hold(overlays().getLock());
        std::vector<pf::COLORREF> out;
        width = height = 0;
        const FCOverlaySurface* o = overlays().findOverlay(id);
        if (o == nullptr) return out;
        if (const FCVSurface* p = o->picture8()) {
            width = p->getWidth();
            height = std::abs(p->getHeight());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) out.push_back(p->getPaletteColor(p->getPixel(x, y)) & 0xFFFFFF);
        } else if (const FCVSurface24* p = o->picture24()) {
            width = p->getWidth();
            height = std::abs(p->getHeight());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) out.push_back(p->getPixel(x, y) & 0xFFFFFF);
        }
        return out;
    }
    // ImageMagick's crop of a picture of the game folder, as 0x00BBGGRR.
    std::vector<pf::COLORREF> cropOf(const std::string& file, int x, int y, int w, int h) const {
        const std::string bytes = host::test::commandOutput(
            "cd '" + drive_.host() + "/game' && convert " + file + " -crop " + std::to_string(w) + "x" +
            std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) + " +repage -depth 8 rgb:-");
        std::vector<pf::COLORREF> out;
        for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
            out.push_back(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                          static_cast<unsigned char>(bytes[i + 2]) << 16);
        }
        return out;
    }
    bool shown(int id) const {
        FCLock hold(overlays().getLock());
        const FCOverlaySurface* o = overlays().findOverlay(id);
        return o != nullptr && o->isShown();
    }
};

// A part of the size asked for is the file's pixels unchanged, on 8 bits
// (the file's colour table) and on full colour (bit 15); the name may come
// from a string register (bit 14); x open with y naming a layer puts the
// overlay at that layer's place.
TEST_F(OverlayCreate, SourcePartOfTheSameSizeIsTheCrop) {
    runInDrive("convert -size 64x48 -seed 7 plasma: -colors 32 PNG8:game/ov8.png");
    runInDrive("convert -size 64x48 -seed 7 plasma: PNG24:game/ov24.png");
    onScenario([&] { exec_->treg(20, "ov24.png"); });
    runScript("ovpart", "CREATEOVERLAY/1 | \"1,2,11,1,0x1,5,6,20,16,ov8.png,5,7,20,16\"\n"
                        "CREATEOVERLAY/1 | \"1,2,12,1,0xC000,-12345,4,20,16,20,5,7,20,16\"\n");
    int w = 0, h = 0;
    const std::vector<pf::COLORREF> crop8 = cropOf("ov8.png", 5, 7, 20, 16);
    ASSERT_EQ(crop8.size(), 320u);
    EXPECT_EQ(coloursOf(11, w, h), crop8);
    EXPECT_EQ(w * 1000 + h, 20016);
    EXPECT_EQ(placeOf(11), (std::vector<int>{5, 6, 20, 16}));
    EXPECT_TRUE(shown(11)) << "flag 0x1 is the new overlay's state";
    EXPECT_EQ(coloursOf(12, w, h), cropOf("ov24.png", 5, 7, 20, 16));
    EXPECT_EQ(placeOf(12), (std::vector<int>{70, 40, 20, 16}));
    EXPECT_FALSE(shown(12));
}

// A part of another size is scaled over the whole picture: the left half
// of a red and blue part doubled in width is red, the right half blue.
TEST_F(OverlayCreate, SourcePartOfAnotherSizeIsScaled) {
    runInDrive("convert -size 64x48 xc:red -fill blue -draw 'rectangle 32,0 63,47' PNG8:game/halves.png");
    runScript("ovscale", "CREATEOVERLAY/1 | \"1,2,11,1,0,0,0,64,48,halves.png,16,0,32,48\"\n");
    int w = 0, h = 0;
    const std::vector<pf::COLORREF> got = coloursOf(11, w, h);
    ASSERT_EQ(w * 1000 + h, 64048);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) wrong += got[y * w + x] != (x < 32 ? 0x0000FFu : 0xFF0000u);
    EXPECT_EQ(wrong, 0);
}

// Another layer's picture at that layer's place (x and y open), or at a
// screen position with bit 18; both relative to the receiving layer.
TEST_F(OverlayCreate, AnotherLayerAtItsPlace) {
    runScript("ovlayer", "CREATEOVERLAY/1 | \"3,2,11,1,0,-12345,-12345,-12345,-12345,4,0,0,0,0\"\n"
                         "CREATEOVERLAY/1 | \"3,2,12,1,0x40000,150,90,-12345,-12345,4,0,0,0,0\"\n"
                         "CREATEOVERLAY | \"2,13,1,7,8,0x20000,4\"\n");
    EXPECT_EQ(placeOf(11), (std::vector<int>{70, 40, 16, 12}));
    EXPECT_EQ(placeOf(12), (std::vector<int>{120, 70, 16, 12}));
    EXPECT_EQ(placeOf(13), (std::vector<int>{7, 8, 16, 12}));
    int w = 0, h = 0;
    const std::vector<pf::COLORREF> got = coloursOf(11, w, h);
    ASSERT_EQ(got.size(), 192u);
    EXPECT_EQ(got[0], 0x996633u);
}

// The first form with flag 0x2000 is a snapshot: a full-colour overlay of
// the view's size into which the layers below slot 5 (bits 24 to 31: 1)
// are rendered, the source layer among them.
TEST_F(OverlayCreate, FirstFormWithFlag0x2000IsASnapshot) {
    onScenario([&] { exec_->view()->showLayer(4, 255, 16); });
    runScript("ovsnap", "CREATEOVERLAY | \"2,11,1,0,0,0x01002001,5\"\n");
    FCLock hold(overlays().getLock());
    const FCOverlaySurface* o = overlays().findOverlay(11);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->picture24(), nullptr);
    EXPECT_EQ(o->picture24()->getWidth(), 800);
    EXPECT_TRUE(o->isShown());
    EXPECT_EQ(o->picture24()->getPixel(105, 65) & 0xFFFFFF, 0x996633u);
}

// What the command refuses: a size past the bound, a name that leaves the
// game folder, a layer not in use, a source layer not in use.
TEST_F(OverlayCreate, RefusedEntriesMakeNothing) {
    runInDrive("convert -size 8x8 xc:red PNG8:game/red.png");
    runScript("ovrefuse", "CREATEOVERLAY/1 | \"1,2,11,1,0,0,0,9000,8,red.png,0,0,8,8\"\n"
                          "CREATEOVERLAY/1 | \"1,2,12,1,0,0,0,-1,-1,../red.png,0,0,0,0\"\n"
                          "CREATEOVERLAY/1 | \"1,9,13,1,0,0,0,-1,-1,red.png,0,0,0,0\"\n"
                          "CREATEOVERLAY/1 | \"3,2,14,1,0,0,0,-1,-1,9,0,0,0,0\"\n"
                          "CREATEOVERLAY/1 | \"1,2,15,1,0,0,0,-1,-1,red.png,0,0,0,0\"\n");
    FCLock hold(overlays().getLock());
    EXPECT_EQ(overlays().getCount(), 1);
    EXPECT_NE(overlays().findOverlay(15), nullptr);
}

}  // namespace
