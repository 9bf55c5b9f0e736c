// The scenario-side layer viewport handle over a viewport that the engine
// manager made: lookup by name and its lifetime, the position codes, the
// placement of loaded pictures, the pattern dissolve step by step against
// a python3 version of the pattern's layout (frames taken from the back
// surface at each level), and the picture, alpha and palette copies
// against ImageMagick's renderings of the same fixtures.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/FCPopupViewport.h"
#include "host/FCSCObjects.h"
#include "host/FCViewport.h"
#include "host/HostStartup.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "host/scobjViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

using host::test::commandOutput;
using host::test::run;
using platform::testing::TempDrive;

// The back surface's pixels of (0, 0, width, height) as raw RGB bytes.
std::string backRgb(FCLayerViewport& viewport, int width, int height) {
    // COLORREF keeps red in its low byte, so the shifts by 0, 8 and 16 give R, G, B. Rows run
    // top-down without padding, which is the layout of ImageMagick's 8-bit "rgb:-" output, so the
    // strings compare directly.
    std::string bytes;
    FCVSurface24& back = viewport.getSurface();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const pf::COLORREF c = back.getPixel(x, y);
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>((c >> 8) & 0xFF);
            bytes += static_cast<char>((c >> 16) & 0xFF);
        }
    return bytes;
}

// Gives the "#rrggbb" form that ImageMagick takes as an argument. Red comes from the low byte and
// is written first: pf::RGB(16, 48, 192) becomes "#1030c0".
std::string hexColour(pf::COLORREF colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

// An 8-bit picture with its own colour table: entry i a colour of its own.
FCVSurface palettePicture(int width, int height, int seed) {
    FCVSurface picture(width, height, 0);
    // The multipliers are odd, so each component takes 256 different values over the table and no
    // two entries share a colour. With seed 5, entry 1 is (42, 106, 88). Tests that compare
    // colours rely on this to tell indexes apart.
    for (int i = 0; i < 256; ++i)
        picture.setPaletteEntry(i, (i * 37 + seed) & 0xFF, (i * 91 + 3 * seed) & 0xFF, (i * 53 + 7 * seed) & 0xFF);
    picture.applyColorTable(true);
    return picture;
}

// The handles find their viewports through the current scenario object, so it is set before a test
// body runs. The destructor clears it while scenario_ still exists, because the base class's
// members are destroyed after this destructor's body.
class ScobjLayerViewport : public host::test::ScenarioFixture {
protected:
    ScobjLayerViewport() {
        HostStartup::install();
        setCurrentScenario(scenario_.get());
    }
    ~ScobjLayerViewport() override { setCurrentScenario(nullptr); }

    // Paths such as "C:\\wide.bmp" land in this temporary drive, and host() gives the directory
    // under which the external tools open the same files.
    TempDrive drive_{'C'};
};

TEST_F(ScobjLayerViewport, FindsLayerViewportsByNameAndReleasesThem) {
    onScenario([&] {
        // The constructor with a rectangle makes the window. It starts with keep 1, so this
        // handle's destructor would leave the window in place.
        scobjLayerViewport made("main", 0, 0, 64, 48, 0, nullptr);
        ASSERT_TRUE(made.isValid());
        EXPECT_EQ(made.getViewport()->windowKind(), FCVWin::kLayerViewport);
        EXPECT_EQ(made.getKeep(), 1);

        // The constructor with only a name looks up and makes nothing. Both handles now refer to
        // one viewport, which matters for the order of forget and release below.
        scobjLayerViewport byName("main");
        EXPECT_EQ(byName.getViewport(), made.getViewport());
        scenario_->createViewportWindow("plain", nullptr, FCRect(0, 0, 8, 8), nullptr, 0, 1);
        EXPECT_EQ(scobjLayerViewport("plain").getViewport(), nullptr) << "a viewport of another kind";
        EXPECT_EQ(scobjLayerViewport("missing").getViewport(), nullptr);

        // The link is cleared first, as otherwise the check after bindScenario would pass without
        // the call doing anything.
        made.getViewport()->setScenario(nullptr);
        made.bindScenario();
        EXPECT_EQ(made.getViewport()->getScenario(), scenario_.get());

        // Layer access: bounded, the viewport's rectangle for the others.
        EXPECT_EQ(made.getLayer(224), nullptr);
        // Layer indexes run from 0 to 223. Here -1 is no layer, though getLayerRect below takes it
        // as the viewport itself.
        EXPECT_EQ(made.getLayer(-1), nullptr);
        // A layer object exists for an index that is not in use; being in use shows in its
        // surface, which is null until createLayer.
        EXPECT_NE(made.getLayer(223), nullptr);
        EXPECT_EQ(made.getLayerSurface(3), nullptr) << "not in use";
        FCRect rect;
        EXPECT_TRUE(made.getLayerRect(rect, -1));
        EXPECT_EQ(rect, FCRect(0, 0, 64, 48));
        EXPECT_FALSE(made.getLayerRect(rect, 300));
        EXPECT_EQ(rect, FCRect(0, 0, 64, 48));
        // Position (5, 6) and size 20 by 10 give the rectangle (5, 6, 25, 16): the right and
        // bottom edges lie one past the last pixel.
        made.createLayer(3, 20, 10, 0, 0, 20, 10, 5, 6, 20, 10, 0, 0, -2, 16, -1, 0);
        EXPECT_TRUE(made.getLayerRect(rect, 3));
        EXPECT_EQ(rect, FCRect(5, 6, 25, 16));
        EXPECT_NE(made.getLayerSurface(3), nullptr);
        scobjPrintArea text("text", 1);
        made.attachPrintArea(224, &text);
        EXPECT_EQ(text.getArea()->getLayer(), nullptr) << "bounded";
        made.attachPrintArea(3, &text);
        EXPECT_EQ(text.getArea()->getLayer(), made.getLayer(3));
        EXPECT_TRUE(text.getArea()->isTarget(made.getLayerSurface(3)));

        // forget drops the pointer and leaves the window alone, so the release that follows has
        // nothing to act on and the shared viewport stays for the other handle to release.
        byName.forget();
        EXPECT_FALSE(byName.isValid());
        byName.release();  // nothing held: the window stays
        EXPECT_NE(scenario_->findWindow("main"), nullptr);
        made.release();
        EXPECT_EQ(scenario_->findWindow("main"), nullptr);
        EXPECT_EQ(made.getViewport(), nullptr);

        {
            scobjLayerViewport dropped("temporary", 0, 0, 16, 16, 0, nullptr);
            ASSERT_NE(scenario_->findWindow("temporary"), nullptr);
            // The inner scope makes the destructor run before the lookup that follows it. With
            // keep set to 0 the destructor removes the window; the next block leaves keep at its
            // default and the window survives.
            dropped.setKeep(0);
        }
        EXPECT_EQ(scenario_->findWindow("temporary"), nullptr) << "keep 0 releases on deletion";
        {
            scobjLayerViewport kept("kept", 0, 0, 16, 16, 0, nullptr);
        }
        EXPECT_NE(scenario_->findWindow("kept"), nullptr);
    });

    // Without a running scenario object nothing is found or made.
    setCurrentScenario(nullptr);
    onScenario([&] {
        // The window "kept" still exists in the fixture's scenario object, so an invalid handle
        // here comes from the missing current scenario and not from a missing name.
        scobjLayerViewport none("kept");
        EXPECT_FALSE(none.isValid());
        scobjLayerViewport notMade("other", 0, 0, 16, 16, 0, nullptr);
        EXPECT_FALSE(notMade.isValid());
        // Both codes refer to the viewport: right-aligned for x and bottom-aligned for y. With a
        // size of 0 they give 0 - 60 and 0 - 40.
        int x = 0x012400E0;
        int y = 0x012300E0;
        notMade.correctLayerPosition(&x, &y, 60, 40, 0);
        EXPECT_EQ(x, -60) << "the viewport's width is 0 without one";
        EXPECT_EQ(y, -40);
    });
    // Asked of the fixture's own object, since the current scenario pointer is null at this point.
    EXPECT_EQ(scenario_->findWindow("other"), nullptr);
}

TEST_F(ScobjLayerViewport, PositionCodesResolveAgainstLayersAndTheViewport) {
    onScenario([&] {
        scobjLayerViewport view("view", 0, 0, 800, 600, 0, nullptr);
        ASSERT_TRUE(view.isValid());
        // Layer 3 at (100, 50) .. (300, 250).
        view.createLayer(3, 200, 200, 0, 0, 200, 200, 100, 50, 200, 200, 0, 0, -2, 16, -1, 0);
        struct Case {
            int x, y, width, height;
            int wantX, wantY;
        };
        // The high word picks the rule and the low byte the layer, or 0xE0 for the viewport. For
        // y, the second byte is an offset: 0x01231003 gives 250 - 40 + 16 = 226. For x, a second
        // byte other than 0 leaves the value as a plain number. 0x0124 gives 300 - 60 = 240.
        // 0x0126 differs by target: a layer gives its left edge, 100, while the viewport gives
        // minus the width, -60, just outside it.
        const Case cases[] = {
            {0, 0x01231003, 60, 40, 0, 226},                 // bottom of layer 3 plus 16
            {0x01240003, 0, 60, 40, 240, 0},                 // right-aligned in layer 3
            {0x01250003, 0, 60, 40, 300, 0},                 // beside its right edge
            {0x01260003, 0, 60, 40, 100, 0},                 // its left edge
            {0x012400E0, 0x012300E0, 60, 40, 740, 560},      // the viewport
            {0x012500E0, 0, 60, 40, 800, 0},
            {0x012600E0, 0, 60, 40, -60, 0},
            {0x01240103, 0x012300F0, 60, 40, 0x01240103, 0x012300F0},  // second byte set; LL 0xF0
            {0x012400E1, 0x01240003, 60, 40, 0x012400E1, 0x01240003},  // LL past 0xE0; not a y code
            {17, -5, 60, 40, 17, -5},
        };
        for (const Case& c : cases) {
            // The call changes both values in place, so it works on copies and the failure
            // messages can still print the original codes.
            int x = c.x;
            int y = c.y;
            view.correctLayerPosition(&x, &y, c.width, c.height, 0);
            EXPECT_EQ(x, c.wantX) << std::hex << c.x;
            EXPECT_EQ(y, c.wantY) << std::hex << c.y;
        }
        int x = 0;
        int y = 0x01230003;
        // The last argument is added to the bottom-aligned result: 250 - 40 + 5 = 215.
        view.correctLayerPosition(&x, &y, 60, 40, 5);
        EXPECT_EQ(y, 215) << "the extra pixels count";
    });
}

TEST_F(ScobjLayerViewport, LoadedLayersAreCentredAndPlacedByCodes) {
    // The odd width shows how centring rounds: (800 - 301) / 2 is taken as 249, so the right edge
    // is 550. The height centres evenly at (600 - 20) / 2 = 290.
    FCVSurface(301, 20, 5).saveBmp("C:\\wide.bmp");
    onScenario([&] {
        scobjLayerViewport view("view", 0, 0, 800, 600, 0, nullptr);
        struct Case {
            int index, x, y, flags;
            FCRect want;
        };
        // The order matters: the last row resolves against layer 2, which the first row loads at
        // (249, 7, 550, 27). Its x is that layer's right edge, 550, and its y is 27 - 20 + 4 = 11.
        const Case cases[] = {
            {2, 0, 7, scobjLayerViewport::kCentreX, FCRect(249, 7, 550, 27)},
            {3, 11, 0, scobjLayerViewport::kCentreY, FCRect(11, 290, 312, 310)},
            {4, 0x012600E0, 0x012300E0, 0, FCRect(-301, 580, 0, 600)},
            {5, 0x01250002, 0x01230402, 0, FCRect(550, 11, 851, 31)},  // beside layer 2, its bottom 4 lower
        };
        for (const Case& c : cases) {
            view.loadLayer(c.index, "C:\\wide.bmp", c.x, c.y, -2, 16, -1, c.flags, 0, 0);
            FCRect rect;
            ASSERT_TRUE(view.getLayerRect(rect, c.index));
            EXPECT_EQ(rect, c.want) << "layer " << c.index;
        }
    });
}

TEST_F(ScobjLayerViewport, AlphaCode255SetsTheLevelWithoutShowing) {
    onScenario([&] {
        scobjLayerViewport view("view", 0, 0, 40, 30, 0, nullptr);
        FCLayerViewport& viewport = *view.getViewport();
        viewport.createLayerBase(40, 30);
        viewport.getBasePicture()->fill(pf::RGB(0, 0, 255), nullptr);
        view.createLayer(1, 40, 30, 0, 0, 40, 30, 0, 0, 40, 30, 0, 0, -2, 16, -1, FCLayerViewport::kLayerFullColour);
        // The fill of a full-colour layer takes the colour as 0xRRGGBB, unlike a COLORREF: this is
        // red, as the last check of the test reads it back with pf::RGB(255, 0, 0).
        view.getLayerSurface(1)->fill(0xFF0000, nullptr, nullptr);
        view.invalidateRect(0, 0, 40, 30, true);
        // Taken while the layer is still hidden, so it holds the base picture's blue alone and a
        // later redraw with the layer would differ.
        const std::string before = backRgb(viewport, 40, 30);

        view.setLayerAlpha(1, 8, 255);
        EXPECT_EQ(view.getLayer(1)->getLevel(), 8);
        EXPECT_FALSE(view.getLayer(1)->isVisible());
        EXPECT_EQ(backRgb(viewport, 40, 30), before) << "nothing redrawn";

        // Any other code shows the layer as well. At level 16 the layer covers the base entirely,
        // so the pixel is pure red without a share of blue.
        view.setLayerAlpha(1, 16, 1);
        EXPECT_TRUE(view.getLayer(1)->isVisible());
        EXPECT_EQ(viewport.getSurface().getPixel(20, 15), pf::RGB(255, 0, 0));
    });
}

TEST_F(ScobjLayerViewport, ASelectItemExistsWhileItIsEnabledOnALayerInUse) {
    onScenario([&] {
        scobjLayerViewport view("view", 0, 0, 40, 30, 0, nullptr);
        FCLayerViewport& viewport = *view.getViewport();
        view.createLayer(3, 40, 30, 0, 0, 40, 30, 0, 0, 40, 30, 0, 0, -2, 16, -1, 0);
        // This local is handed to the viewport by address, and the window outlives the handle. It
        // is therefore removed from its slot before the scope ends.
        FCLayerSelectItem item(8, 8);
        viewport.setSelectItem(3, 5, &item, 0, 0, FCLayerSelectItem::kAttachDisabled);
        const struct {
            const char* what;
            int layer, item;
            bool expected;
        } cases[] = {
            {"disabled", 3, 5, false}, {"an empty slot", 3, 6, false}, {"a layer not in use", 4, 5, false},
            {"no layer index", 224, 5, false}, {"enabled", 3, 5, true},
        };
        for (const auto& c : cases) {
            // The item is enabled only when the last row is reached. The same layer and slot are
            // thus seen first disabled and then enabled, so the enabled row has to stay last.
            if (c.expected) viewport.enableSelectItem(3, 5);
            EXPECT_EQ(view.existSelectItem(c.layer, c.item), c.expected) << c.what;
        }
        EXPECT_EQ(view.getMousePos().x, 0) << "no pointer input yet";
        viewport.removeSelectItem(3, 5);
        // A handle that found no viewport answers false for a slot instead of needing one.
        scobjLayerViewport none("no such view");
        EXPECT_FALSE(none.existSelectItem(3, 5));
    });
}

TEST_F(ScobjLayerViewport, LayerPicturesGoToAndFromViewportsAndPopups) {
    onScenario([&] {
        scobjLayerViewport view("view", 0, 0, 40, 30, 0, nullptr);
        scobjViewport plain("plain", nullptr, 0, 0, 16, 8, 0, nullptr);
        scobjWindow popup("popup", nullptr, 0, 0, 16, 8, 0, nullptr);
        ASSERT_NE(plain.getViewport(), nullptr);
        ASSERT_NE(popup.getWindow(), nullptr);
        FCVSurface& plainPicture = plain.getViewport()->getPicture();
        // A popup draws its content in an inner viewport, so the copy is checked in that
        // viewport's picture and not in the window itself.
        FCVSurface& popupPicture = popup.getWindow()->getInnerViewport()->getPicture();
        view.createLayer(2, 16, 8, 0, 0, 16, 8, 0, 0, 16, 8, 0, 0, -2, 16, -1, 0);
        view.getLayerSurface(2)->fill(6, nullptr, nullptr);
        plainPicture.fill(1);
        popupPicture.fill(1);
        // The block of 3 by 2 at (1, 1) covers columns 1 to 3, so (4, 1) is the first pixel to its
        // right and must keep the 1.
        view.bltFromLayer(2, &plain, 1, 1, 0, 0, 3, 2, -2);
        view.bltFromLayer(2, &popup, 2, 0, 0, 0, 1, 1, -2);
        EXPECT_EQ(plainPicture.getPixel(1, 1), 6);
        EXPECT_EQ(plainPicture.getPixel(4, 1), 1);
        EXPECT_EQ(popupPicture.getPixel(2, 0), 6);
        plainPicture.fill(3);
        popupPicture.fill(4);
        view.bltToLayer(2, &plain, 0, 0, 0, 0, 2, 2, -2);
        view.bltToLayer(2, &popup, 5, 5, 0, 0, 1, 1, -2);
        // The cast selects the overload, which a bare nullptr would leave ambiguous. The block is
        // as large as the whole layer, so the 6 still found at (9, 5) shows that nothing was
        // copied.
        view.bltToLayer(2, static_cast<scobjViewport*>(nullptr), 0, 0, 0, 0, 16, 8, -2);
        const FCVSurface& layer = *view.getLayerSurface(2)->surface8();
        EXPECT_EQ(layer.getPixel(1, 1), 3);
        EXPECT_EQ(layer.getPixel(5, 5), 4);
        EXPECT_EQ(layer.getPixel(9, 5), 6);
    });
}

// The viewport host of the run, taking a frame of the back surface each
// time the dissolve looks at the quit event, once a level.
class FrameTaker : public HostStartup::ViewportHost {
public:
    // The frame is copied first and the question is then passed to the host's regular viewport
    // host, so the dissolve gets the same answer as without the recording.
    pf::HANDLE quitEvent(FCLayerViewport& viewport) override {
        if (taking) frames.push_back(backRgb(viewport, width, height));
        return HostStartup::viewportHost().quitEvent(viewport);
    }
    // Off during setup, so that frames holds only what the dissolve itself draws and its index
    // equals the level.
    bool taking = false;
    int width = 0;
    int height = 0;
    std::vector<std::string> frames;
};

TEST_F(ScobjLayerViewport, PatternDissolveRevealsTheSpiralLevelByLevel) {
    // Neither size is a multiple of 4, so the 4 by 4 pattern is cut at the right and at the top. A
    // layout counted from the wrong edge would then reveal other pixels.
    constexpr int kW = 10;
    constexpr int kH = 7;
    constexpr int kStep = 30;
    // The picture: indexes 2 .. 6 by position, over a layer of index 1.
    FCVSurface picture = palettePicture(kW, kH, 5);
    // The picture never uses index 1, which fills the layer beneath, so a revealed pixel always
    // differs in colour from a hidden one.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) *picture.pixelAddress(x, y) = static_cast<pf::BYTE>(2 + (x + 2 * y) % 5);

    // The mask as fillPattern lays it: memory rows bottom-up, pattern row
    // k mod 4 for memory row k; the pixels revealed after each level.
    const std::string model = commandOutput(
        "python3 -c \""
        "rows=[[0,1,2,3],[11,12,13,4],[10,15,14,5],[9,8,7,6]]\n"
        "W,H=" + std::to_string(kW) + "," + std::to_string(kH) + "\n"
        "mask=[[rows[(H-1-y)%4][x%4] for x in range(W)] for y in range(H)]\n"
        "for level in range(16): print(''.join('1' if mask[y][x]<=level else '0' for y in range(H) for x in range(W)))\n"
        "\"");
    // One string per level, with a '1' for each revealed pixel, top row first as in backRgb. The
    // bottom-left pixel has mask value 0 and shows at once. The top-left one takes pattern row 6 %
    // 4 = 2, so its value is 10 and it shows from level 10 on.
    std::vector<std::string> revealed;
    std::istringstream lines(model);
    for (std::string line; std::getline(lines, line);) revealed.push_back(line);
    // Stops the test if the model did not run, before the host and the clock are replaced, so
    // nothing is left to restore.
    ASSERT_EQ(revealed.size(), 16u) << model;

    FrameTaker taker;
    taker.width = kW;
    taker.height = kH;
    // The taker is a local object, so the previous host must be put back before the test returns.
    LayerViewportHost* previous = ViewportServices::installLayerViewportHost(&taker);
    pf::installFakeClock(5000);
    // Declared outside the lambda because it is measured on the fake clock there and judged after
    // that clock is removed.
    pf::DWORD elapsed = 0;
    onScenario([&] {
        scobjLayerViewport view("view", 0, 0, 40, 30, 0, nullptr);
        view.createLayer(0, kW, kH, 0, 0, kW, kH, 0, 0, kW, kH, 0, 0, -2, 16, -1, 0);
        view.getLayerSurface(0)->fill(1, nullptr, nullptr);
        view.showLayer(0, 1, -1);
        taker.taking = true;
        const pf::DWORD start = pf::timeGetTime();
        view.dissolveLayerByPattern(0, picture, 1, -2, kStep, true);
        elapsed = pf::timeGetTime() - start;
        taker.taking = false;
        // Numbers other than 0 and 1 do nothing.
        view.dissolveLayerByPattern(0, 1, 2, -2, kStep);
        // Also shows that the layer itself ends up with the picture's indexes, not just the
        // screen: this pixel is 2 in the picture and was 1 before the dissolve.
        EXPECT_EQ(*view.getLayerSurface(0)->surface8()->pixelAddress(0, 0), picture.getPixel(0, 0));
    });
    pf::removeFakeClock();
    ViewportServices::installLayerViewportHost(previous);

    ASSERT_EQ(taker.frames.size(), 16u);
    EXPECT_GE(elapsed, 16u * kStep) << "each level lasts the step time";
    // Hidden pixels still hold index 1 but are expected in the picture's colour for it, (42, 106,
    // 88), because the picture's colour table applies from the first level on.
    const pf::COLORREF hidden = picture.getPaletteColor(1);
    for (std::size_t level = 0; level < 16; ++level) {
        const std::string& frame = taker.frames[level];
        // Counting the wrong pixels gives one failure per level instead of up to 70.
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // One position serves both strings: a single character in the model and three
                // bytes in the frame.
                const std::size_t at = static_cast<std::size_t>(y * kW + x);
                const pf::COLORREF want =
                    revealed[level][at] == '1' ? picture.getPaletteColor(picture.getPixel(x, y)) : hidden;
                // The casts to BYTE matter where char is signed: a component above 127 would
                // otherwise be widened as a negative number.
                const pf::COLORREF got = pf::RGB(static_cast<pf::BYTE>(frame[at * 3]),
                                                 static_cast<pf::BYTE>(frame[at * 3 + 1]),
                                                 static_cast<pf::BYTE>(frame[at * 3 + 2]));
                if (got != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "level " << level;
    }
}

TEST_F(ScobjLayerViewport, DissolveStepsEndAt255AndKeyedPicturesGoOverTheLayer) {
    // A pattern holding 255 walks every mask value; one with a key draws
    // the picture over the layer's own pixels.
    const pf::BYTE pattern[2] = {0, 255};
    FCVSurface picture = palettePicture(4, 2, 9);
    picture.fill(7);
    *picture.pixelAddress(1, 1) = 3;  // the key
    FrameTaker taker;
    // Only the number of frames is used here, so one pixel is enough.
    taker.width = 1;
    taker.height = 1;
    LayerViewportHost* previous = ViewportServices::installLayerViewportHost(&taker);
    pf::installFakeClock(100);
    onScenario([&] {
        scobjLayerViewport view("view", 0, 0, 40, 30, 0, nullptr);
        view.createLayer(0, 4, 2, 0, 0, 4, 2, 0, 0, 4, 2, 0, 0, -2, 16, -1, 0);
        view.getLayerSurface(0)->fill(1, nullptr, nullptr);
        taker.taking = true;
        view.dissolveLayer(0, picture, pattern, 2, 1, 400, 3, 0, false);
        taker.taking = false;
        const FCVSurface& result = *view.getLayerSurface(0)->surface8();
        EXPECT_EQ(result.getPixel(0, 0), 7);
        // This pixel lies in the column of 255, so it turns to 7 only if the walk reaches its last
        // level.
        EXPECT_EQ(result.getPixel(1, 0), 7);
        EXPECT_EQ(result.getPixel(1, 1), 1) << "the key leaves the layer's pixel";
    });
    pf::removeFakeClock();
    ViewportServices::installLayerViewportHost(previous);
    EXPECT_EQ(taker.frames.size(), 256u) << "levels 0 .. 255";
}

// The pictures and palettes between layers and objects, judged by
// ImageMagick on the same fixture files.
TEST_F(ScobjLayerViewport, PictureAlphaAndPaletteCopiesMatchImageMagick) {
    const std::string dir = drive_.host();
    // D: a full-colour picture; S: an 8-bit one whose top-left index is the
    // key; P and its mask of 0 and 255; A and B: strips whose column x holds
    // index x, each with its own colour table.
    ASSERT_TRUE(run("convert -size 48x32 gradient:'#204080'-'#e0c020' -type TrueColor BMP3:" + dir + "/D.bmp"));
    // Index 0 is at the top-left and recurs inside the copied block, for example at (3, 1) where 3
    // * 3 + 5 = 14 is a multiple of 7. The key therefore leaves holes within the block.
    FCVSurface s = palettePicture(20, 12, 1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) *s.pixelAddress(x, y) = static_cast<pf::BYTE>((x * 3 + y * 5) % 7);
    s.saveBmp("C:\\S.bmp");
    FCVSurface p = palettePicture(48, 32, 2);
    // A checkerboard of 6 by 4 blocks: (0, 0) is 255 and (6, 0) is 0, so the result shows both the
    // picture and the base.
    FCVSurface mask(48, 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            *p.pixelAddress(x, y) = static_cast<pf::BYTE>((x + 7 * y) % 40);
            *mask.pixelAddress(x, y) = (x / 6 + y / 4) % 2 == 0 ? 255 : 0;
        }
    p.saveBmp("C:\\P.bmp");
    mask.saveBmp("C:\\mask.bmp");
    // The two seeds differ by 8, so for every index the red of A and B differs by 8 modulo 256 and
    // a replaced entry is visible.
    FCVSurface a = palettePicture(256, 4, 3);
    FCVSurface b = palettePicture(256, 4, 11);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x) *a.pixelAddress(x, y) = *b.pixelAddress(x, y) = static_cast<pf::BYTE>(x);
    a.saveBmp("C:\\A.bmp");
    b.saveBmp("C:\\B.bmp");

    ASSERT_NE(scenario_->create("s", FCSCType::kSurface, 20, 12, 0, 0, 0, 0, 0), nullptr);
    auto* object = static_cast<FCSCSurface*>(scenario_->findObject("s", FCSCType::kSurface));
    // The object gets the same pixels and colour table that were saved as S.bmp, so both sides of
    // the comparison start from equal data.
    object->body()->assign(s);

    std::string blitted, alphaCopied, alphaless, paletteMixed;
    onScenario([&] {
        scobjLayerViewport view("view", 0, 0, 256, 32, 0, nullptr);
        FCLayerViewport& viewport = *view.getViewport();
        viewport.createLayerBase(256, 32);
        viewport.getBasePicture()->fill(pf::RGB(0x10, 0x30, 0xC0), nullptr);

        // The object's block with its key onto a full-colour layer.
        view.loadLayer(1, "C:\\D.bmp", 0, 0, -2, 16, -1, FCLayerViewport::kLayerFullColour, 0, 0);
        view.showLayer(1, 255, -1);
        // Source (2, 1), size 15 by 9 and target (7, 5) match the crop and geometry in the convert
        // command. The key of -1 stands for the object's own top-left pixel, index 0, and not the
        // block's, which is (6 + 5) % 7 = 4.
        view.bltToLayer(1, object, 7, 5, 2, 1, 15, 9, -1);
        view.bltToLayer(224, object, 0, 0, 0, 0, 20, 12, -2);  // bounded: nothing
        view.invalidateRect(0, 0, 256, 32, true);
        blitted = backRgb(viewport, 48, 32);
        // Hidden so that the next pictures lie over the plain base colour, as the expected images
        // assume.
        view.hideLayer(1, 255);

        // An 8-bit picture with its alpha into a full-colour layer with an
        // active alpha plane.
        view.createLayer(2, 48, 32, 0, 0, 48, 32, 0, 0, 48, 32, 0, 0, -2, 16, -1, FCLayerViewport::kLayerFullColour);
        view.createLayerAlpha(2, -2, 1);
        view.loadLayer(3, "C:\\P.bmp", 0, 0, -2, 16, -1, 0, 0, 0);
        view.loadLayerAlpha(3, "C:\\mask.bmp", 0, 0, 0);
        view.copyLayerPicture(2, 3, false, true);
        view.showLayer(2, 255, -1);
        view.invalidateRect(0, 0, 256, 32, true);
        alphaCopied = backRgb(viewport, 48, 32);
        // A source without alpha gets a plane of 0 and hides the picture.
        view.getLayerSurface(3)->deleteAlpha();
        // The second copy replaces the alpha that the first one left in layer 2. Had the old plane
        // stayed, parts of the picture would still show.
        view.copyLayerPicture(2, 3, false, true);
        view.invalidateRect(0, 0, 256, 32, true);
        alphaless = backRgb(viewport, 48, 32);
        view.copyLayerPicture(2, 40, false, true);  // not in use: nothing
        view.hideLayer(2, 255);

        // Entries 64 .. 127 of B's colour table into A's layer.
        view.loadLayer(4, "C:\\A.bmp", 0, 0, -2, 16, -1, 0, 0, 0);
        view.loadLayer(5, "C:\\B.bmp", 0, 0, -2, 16, -1, 0, 0, 0);
        // The target layer comes first, then the source, the first entry and the count. Since
        // column x holds index x, only columns 64 to 127 change colour.
        view.setLayerPaletteFromLayer(4, 5, 64, 64);
        view.setLayerPaletteFromLayer(4, 224, 0, 256);  // bounded: nothing
        view.showLayer(4, 255, -1);
        view.invalidateRect(0, 0, 256, 32, true);
        paletteMixed = backRgb(viewport, 256, 4);
    });

    // ImageMagick removes the key by colour while the copy goes by index. Both hit the same pixels
    // because each entry of the table has its own colour.
    const std::string key = hexColour(s.getPaletteColor(s.getPixel(0, 0)));
    EXPECT_EQ(blitted, commandOutput("convert " + dir + "/D.bmp \\( " + dir + "/S.bmp -crop 15x9+2+1 +repage "
                                     "-transparent '" + key + "' \\) -geometry +7+5 -composite -depth 8 rgb:-"));
    // The mask becomes the picture's opacity, and the result is laid over the base colour that the
    // viewport was filled with.
    EXPECT_EQ(alphaCopied, commandOutput("convert -size 48x32 xc:'#1030c0' \\( " + dir + "/P.bmp " + dir +
                                         "/mask.bmp -alpha off -compose CopyOpacity -composite \\) "
                                         "-compose Over -composite -depth 8 rgb:-"));
    EXPECT_EQ(alphaless, commandOutput("convert -size 48x32 xc:'#1030c0' -depth 8 rgb:-"));
    EXPECT_EQ(paletteMixed, commandOutput("convert " + dir + "/A.bmp \\( " + dir + "/B.bmp -crop 64x4+64+0 +repage "
                                          "\\) -geometry +64+0 -composite -depth 8 rgb:-"));
}

}  // namespace
