// The layer operations: the frames after each picture operation against
// ImageMagick's rendering of the same fixtures, the cases of showing,
// levels, held updates, release and priority swaps, moves, copies, and the
// operations forwarded to a layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/Window.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/tests/ShellPictures.h"

namespace {

using viewport::test::output;
using viewport::test::rgbOf;
using viewport::test::run;
using viewport::test::writeRgb;

using pf::testing::TempDrive;
using pf::testing::TestWindow;
using pf::testing::WindowFrame;

constexpr pf::DWORD kTopStyle = pf::WS_POPUP | pf::WS_VISIBLE;
// Where the viewport lies in its top window.
constexpr int kLeft = 10;
// Added to viewport coordinates before a frame pixel is read: viewport point (5, 6) is window
// pixel (15, 14).
constexpr int kTop = 8;

// The pixels of the window frame that differ from the back surface.
int frameDifferences(pf::HWND top, const FCLayerViewport& viewport) {
    WindowFrame frame(top);
    // A failed read must not pass for a match, so it answers -1, which the caller's comparison
    // with 0 rejects.
    if (!frame.read()) return -1;
    const FCVSurface24& back = const_cast<FCLayerViewport&>(viewport).getSurface();
    int wrong = 0;
    // The loops run over the back surface's size, so the part of the top window around the
    // viewport is left out of the count.
    for (int y = 0; y < back.getHeight(); ++y)
        for (int x = 0; x < back.getWidth(); ++x)
            if (frame.at(kLeft + x, kTop + y) != rgbOf(back, x, y)) ++wrong;
    return wrong;
}

// Draws the same layers twice, once through the viewport and once through ImageMagick, and
// compares the results. The constructor makes the picture files and presents the base picture; a
// test then changes layers and passes expectFrame the layer list it expects, lowest first.
class LayerFrames : public testing::Test {
protected:
    LayerFrames() {
        // One directory under two names: dir_ is the host path for the shell commands, root_ the
        // drive path the viewport opens its files by.
        dir_ = drive_.hostPath("");
        root_ = drive_.root();
        // As large as the viewport, so every pixel has a known base colour under the layers.
        EXPECT_TRUE(run("convert -size 64x48 gradient:navy-orange -depth 8 " + dir_ + "base.png"));
        // The gradient runs from top to bottom only; the yellow box near the top left corner also
        // gives the picture a left and a right, so a flip along the wrong axis shows.
        EXPECT_TRUE(run("convert -size 20x16 gradient:red-blue -fill yellow -draw 'rectangle 1,1 6,4' PNG24:" +
                        dir_ + "a.png"));
        // The fixed seed makes plasma draw the same picture on each run, and the black corner
        // marks its orientation.
        EXPECT_TRUE(run("convert -seed 3 -size 24x20 plasma:white-green -fill black -draw 'rectangle 0,0 4,2' "
                        "PNG24:" + dir_ + "b.png"));
        // Written as a palette bitmap, because the tint step needs a file that loads as an 8-bit
        // layer.
        EXPECT_TRUE(run("convert -seed 7 -size 16x12 plasma:purple-white -fill black -draw 'rectangle 0,0 3,3' "
                        "-colors 64 -type Palette BMP3:" + dir_ + "p.bmp"));
        EXPECT_EQ(viewport_.createShown(pf::SW_SHOWNORMAL), 1);
        // The base is loaded and redrawn here, so the first expectFrame already finds a composed
        // back surface and a presented window.
        viewport_.createLayerBase(file("base.png").c_str());
        viewport_.redrawLayerArea(-1, true);
    }

    std::string file(const std::string& name) const { return root_ + name; }
    std::string host(const std::string& name) const { return dir_ + name; }

    // The back surface against ImageMagick's picture of the same layers
    // (each a file with its operators and its place), and the window
    // against the back surface.
    void expectFrame(const std::vector<std::string>& layers) {
        // Each entry is composited over the result so far, so the vector's order stands for the
        // layers' priority, the last one on top.
        std::string command = "convert " + host("base.png");
        for (const std::string& layer : layers) command += " " + layer + " -composite";
        command += " -depth 8 " + host("expected.png");
        ASSERT_TRUE(run(command)) << command;
        // Raw RGB has no header, which is why compare is told the size and depth below. AE counts
        // the pixels that differ, so the answer "0" means an exact match.
        writeRgb(viewport_.getSurface(), host("back.rgb"));
        EXPECT_EQ(output("compare -metric AE -size 64x48 -depth 8 rgb:" + host("back.rgb") + " " +
                         host("expected.png") + " null:"),
                  "0")
            << command;
        EXPECT_EQ(frameDifferences(top_.handle(), viewport_), 0);
    }

    TempDrive drive_{'C'};
    std::string dir_;
    std::string root_;
    // Declared before the viewport, which takes its handle: members are built in this order and
    // destroyed in reverse, so the parent window outlives the viewport.
    TestWindow top_{kTopStyle, {0, 0, 100, 80}};
    FCLayerViewport viewport_{top_.handle(), FCString("view"), kLeft, kTop, 64, 48};
};

// The strings a, b, p and grey model what each layer should look like. Each step changes one layer
// and its string, then compares the whole frame again, so damage to a neighbouring layer or a
// leftover of an earlier step is found too.
TEST_F(LayerFrames, EachOperationShowsWhatImageMagickDraws) {
    // Probed: the PNG makes a full-colour layer; showing with a code that
    // has no animation presents the layer at once.
    viewport_.createLayerFromFile(1, 20, 16, 0, 0, file("a.png").c_str(), 5, 6, 20, 16, 0, 0, -2, 16, -1, 0x100);
    ASSERT_TRUE(viewport_.isLayerInUse(1));
    EXPECT_EQ(viewport_.getLayer(1)->getSurface().getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(viewport_.getDirtySet().getCount(), 0) << "creation draws nothing";
    viewport_.showLayer(1, 0, -1);
    std::string a = host("a.png") + " -geometry +5+6";
    expectFrame({a});

    // Loaded at its own size and centred: (64 − 24) / 2, (48 − 20) / 2.
    viewport_.loadLayer(2, file("b.png").c_str(), -2, 16, -1, 0x100 | 0x60, 0, 0);
    viewport_.showLayer(2, 5, -1);
    std::string b = host("b.png") + " -geometry +20+14";
    expectFrame({a, b});

    // Mode 1 turns the picture upside down, ImageMagick's -flip; mode 2 below mirrors it left to
    // right, its -flop.
    viewport_.flipLayer(1, 1, true);
    a = "\\( " + host("a.png") + " -flip \\) -geometry +5+6";
    expectFrame({a, b});
    viewport_.flipLayer(2, 2, true);
    b = "\\( " + host("b.png") + " -flop \\) -geometry +20+14";
    expectFrame({a, b});

    // An 8-bit layer tinted white: every colour becomes its luminance
    // (30 R + 59 G + 11 B) / 100, truncated.
    viewport_.createLayerFromFile(3, 16, 12, 0, 0, file("p.bmp").c_str(), 40, 2, 16, 12, 0, 0, -2, 16, -1, 0);
    ASSERT_EQ(viewport_.getLayer(3)->getSurface().getKind(), UxLayerSurface::k8Bit);
    viewport_.showLayer(3, 0, -1);
    const std::string p = host("p.bmp") + " -geometry +40+2";
    expectFrame({a, b, p});
    viewport_.tintLayer(3, 255, 255, 255, 0, 256, true);
    // In -fx the channels run from 0 to 1, hence the factor 255 before floor and the division
    // after it. The 0.0001 keeps a whole result from falling to the next lower number through
    // rounding. For (200, 100, 50) the sum is 12450, so the grey is 124.
    const std::string grey = "\\( " + host("p.bmp") +
                             " -fx 'floor((30*r+59*g+11*b)*255/100+0.0001)/255' \\) -geometry +40+2";
    expectFrame({a, b, grey});

    // A full-colour layer cleared in part with a 0x00RRGGBB value.
    const FCRect part(2, 3, 10, 9);
    viewport_.clearLayer(1, 0x00FF8000, &part, true);
    // FCRect leaves out its right and bottom edges while ImageMagick's rectangle includes both
    // corners, so (2, 3, 10, 9) becomes 2,3 9,8. The flip stands before the drawing because the
    // layer was already flipped when it was cleared.
    a = "\\( " + host("a.png") + " -flip -fill '#FF8000' -draw 'rectangle 2,3 9,8' \\) -geometry +5+6";
    expectFrame({a, b, grey});

    // The two overlapping layers change places.
    viewport_.swapLayerPriorities(1, 2, 0);
    // Both layers were created with priority -1, which gives a layer its own index as priority, so
    // the swap turns 1 and 2 into 2 and 1.
    EXPECT_EQ(viewport_.getLayerPriority(1), 2);
    EXPECT_EQ(viewport_.getLayerPriority(2), 1);
    // Now a comes after b. They overlap from (20, 14) to (25, 22), and those pixels tell the two
    // orders apart.
    expectFrame({b, a, grey});

    viewport_.releaseLayer(1, true);
    EXPECT_FALSE(viewport_.isLayerInUse(1));
    expectFrame({b, grey});
}

// A viewport of 64 × 48 over a red base picture, in a window, with solid
// full-colour layers.
struct LayersSolid {
    // Must come before the viewport, whose initializer uses the window's handle.
    TestWindow top{kTopStyle, {0, 0, 100, 80}};
    FCLayerViewport viewport{top.handle(), FCString("view"), kLeft, kTop, 64, 48};
    LayersSolid() {
        EXPECT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
        viewport.createLayerBase(64, 48);
        paintBase(pf::RGB(255, 0, 0));
        // Filling the base changes just the picture, so this redraw is what brings the red into
        // the back surface and the window that the cases start from.
        viewport.redrawLayerArea(-1, true);
    }
    // The base picture changes without a redraw.
    void paintBase(pf::COLORREF colour) { viewport.getBasePicture()->fill(colour, nullptr); }
    // colour is 0x00RRGGBB.
    void add(int index, int priority, FCRect rect, pf::DWORD colour, bool visible) {
        // The view, the shown area and the place on screen all get the rectangle's size, so the
        // layer appears whole and unscrolled.
        viewport.createLayer(index, rect.getWidth(), rect.getHeight(), 0, 0, rect.getWidth(), rect.getHeight(),
                             rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), 0, 0, -2, 16,
                             priority, 0x80);
        // fill takes a COLORREF, whose lowest byte is red, so the 0x00RRGGBB value is taken apart
        // and put together again: 0xFF0000 becomes RGB(255, 0, 0).
        viewport.getLayer(index)->getSurface().surface24()->fill(
            pf::RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF), nullptr);
        // Visibility is set directly, without showLayer and its transition; the redraw after it
        // puts the filled layer on screen before the case begins.
        viewport.getLayer(index)->setVisible(visible);
        viewport.redrawLayerArea(index, true);
    }
    // The back surface and the window at a viewport point (0x00RRGGBB).
    pf::DWORD back(int x, int y) { return rgbOf(viewport.getSurface(), x, y); }
    // Reads a new frame on each call, so it sees what has been presented up to then. The failure
    // value has its top byte set and so equals no 0x00RRGGBB colour.
    pf::DWORD shown(int x, int y) {
        WindowFrame frame(top.handle());
        return frame.read() ? frame.at(kLeft + x, kTop + y) : 0xFFFFFFFF;
    }
};

// These are in the 0x00RRGGBB order of add, back and shown, not COLORREFs; passed straight to
// fill, kRed would paint blue.
constexpr pf::DWORD kRed = 0xFF0000;
constexpr pf::DWORD kGreen = 0x00FF00;
constexpr pf::DWORD kBlue = 0x0000FF;
constexpr pf::DWORD kWhite = 0xFFFFFF;

struct LayerCase {
    const char* name;
    std::function<void(LayersSolid&)> run;
};

// Most cases repaint the base without a redraw and then look at single pixels: the new colour
// marks places composed since, the old one places left alone. back() tells what was composed and
// shown() what reached the window, so the two steps can be checked apart.
TEST(LayerOperations, CasesOfShowingLevelsHeldUpdatesReleaseAndSwaps) {
    const std::vector<LayerCase> cases = {
        {"the level is clamped to 0..16",
         [](LayersSolid& s) {
             s.add(4, -1, FCRect(0, 0, 8, 8), kBlue, true);
             s.viewport.setLayerAlpha(4, 20);
             EXPECT_EQ(s.viewport.getLayer(4)->getLevel(), 16);
             s.viewport.setLayerAlpha(4, -3);
             EXPECT_EQ(s.viewport.getLayer(4)->getLevel(), 0);
             EXPECT_EQ(s.viewport.getDirtySet().getCount(), 0) << "nothing is redrawn";
         }},
        {"index -1 only switches the base picture",
         [](LayersSolid& s) {
             // The green base is a probe: had hiding or showing index -1 composed anything at (5,
             // 5), the red there would be gone.
             s.paintBase(pf::RGB(0, 255, 0));
             s.viewport.hideLayer(-1, 0);
             EXPECT_FALSE(s.viewport.isBaseShown());
             s.viewport.showLayer(-1, 0, 16);
             EXPECT_TRUE(s.viewport.isBaseShown());
             EXPECT_EQ(s.back(5, 5), kRed);
             EXPECT_EQ(s.viewport.getDirtySet().getCount(), 0);
         }},
        {"showing a visible layer keeps its level and redraws",
         [](LayersSolid& s) {
             s.add(4, -1, FCRect(10, 10, 30, 30), kBlue, true);
             s.viewport.setLayerAlpha(4, 16);
             s.paintBase(pf::RGB(0, 255, 0));
             s.viewport.getLayer(4)->getSurface().surface24()->fill(pf::RGB(255, 255, 255), nullptr);
             // The layer is already visible, so level 8 is not taken over, but the white fill
             // still reaches the window.
             s.viewport.showLayer(4, 5, 8);
             EXPECT_EQ(s.viewport.getLayer(4)->getLevel(), 16);
             EXPECT_EQ(s.shown(15, 15), kWhite);
             // A hidden layer takes the level; 255 composes without
             // presenting.
             s.viewport.hideLayer(4, 255);
             EXPECT_FALSE(s.viewport.getLayer(4)->isVisible());
             EXPECT_EQ(s.back(15, 15), kWhite) << "255 redraws nothing";
             s.viewport.showLayer(4, 255, 0);
             EXPECT_EQ(s.viewport.getLayer(4)->getLevel(), 0);
             // At level 0 the layer adds nothing to the picture, so composing it lets the green
             // base through, while the window keeps its white.
             s.viewport.redrawLayer(4, 255);
             EXPECT_EQ(s.back(15, 15), kGreen) << "composed";
             EXPECT_EQ(s.shown(15, 15), kWhite) << "not presented";
         }},
        {"nested lockUpdate: only the last unlock shows the bounds of what changed",
         [](LayersSolid& s) {
             s.viewport.lockUpdate();
             s.viewport.lockUpdate();
             s.paintBase(pf::RGB(0, 255, 0));
             // The two rectangles reach from (0, 0) to (8, 8) and from (20, 20) to (30, 30); the
             // point (12, 12) checked below lies in neither, only in their common bounds.
             s.viewport.redrawRect(0, 0, 8, 8, true);
             s.viewport.redrawRect(20, 20, 10, 10, true);
             EXPECT_EQ(s.back(4, 4), kRed) << "held updates compose nothing";
             // Takes back one of the two locks, so updates stay held and nothing is composed yet.
             s.viewport.unlockUpdate(10);
             EXPECT_TRUE(s.viewport.isUpdateLocked());
             EXPECT_EQ(s.back(4, 4), kRed);
             EXPECT_EQ(s.shown(4, 4), kRed);
             s.viewport.unlockUpdate(10);
             EXPECT_FALSE(s.viewport.isUpdateLocked());
             // The bounds (0, 0, 30, 30), also between the two rectangles.
             EXPECT_EQ(s.back(12, 12), kGreen);
             EXPECT_EQ(s.shown(12, 12), kGreen);
             EXPECT_EQ(s.shown(29, 29), kGreen);
             EXPECT_EQ(s.shown(31, 31), kRed);
         }},
        {"releasing a hidden layer composes nothing, a visible one its area",
         [](LayersSolid& s) {
             s.add(3, -1, FCRect(0, 0, 10, 10), kBlue, false);
             s.add(5, -1, FCRect(30, 30, 40, 40), kBlue, true);
             s.paintBase(pf::RGB(0, 255, 0));
             s.viewport.releaseLayer(3, true);
             EXPECT_EQ(s.back(5, 5), kRed);
             EXPECT_EQ(s.viewport.getDirtySet().getCount(), 0);
             s.viewport.releaseLayer(5, false);
             EXPECT_EQ(s.back(35, 35), kGreen) << "composed";
             EXPECT_EQ(s.shown(35, 35), kBlue) << "not presented";
             // Adding the layer again redraws its area, so the window is known to be blue there
             // before the presenting release is tried.
             s.add(5, -1, FCRect(30, 30, 40, 40), kBlue, true);
             s.viewport.releaseLayer(5, true);
             EXPECT_EQ(s.shown(35, 35), kGreen);
             EXPECT_EQ(s.back(5, 5), kRed) << "only its area";
         }},
        {"swapping layers apart runs no transition; overlapping ones redraw the overlap only",
         [](LayersSolid& s) {
             s.add(1, 1, FCRect(0, 0, 10, 10), kBlue, true);
             s.add(2, 2, FCRect(40, 30, 50, 40), kWhite, true);
             s.paintBase(pf::RGB(0, 255, 0));
             // The layers share no pixel, so only their priorities change; (20, 20) stays red
             // although the base is already green.
             s.viewport.swapLayerPriorities(1, 2, 0);
             EXPECT_EQ(s.viewport.getLayerPriority(1), 2);
             EXPECT_EQ(s.viewport.getLayerPriority(2), 1);
             EXPECT_EQ(s.viewport.getDirtySet().getCount(), 0);
             EXPECT_EQ(s.back(20, 20), kRed);
             s.viewport.moveLayer(2, 5, 5, nullptr);
             EXPECT_EQ(s.shown(7, 7), kBlue) << "the moved layer lies below";
             // The move composed the bounds of the old place (40, 30, 50, 40) and the new one (5,
             // 5, 15, 15), which turned (20, 20) green. Black now marks what the swap itself
             // composes, expected to be just the overlap from (5, 5) to (10, 10).
             s.paintBase(pf::RGB(0, 0, 0));
             s.viewport.swapLayerPriorities(1, 2, 0);
             EXPECT_EQ(s.shown(7, 7), kWhite) << "the overlap shows the new order";
             EXPECT_EQ(s.shown(2, 2), kBlue);
             EXPECT_EQ(s.back(20, 20), kGreen) << "nothing outside the overlap was composed";
         }},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window and viewport for each case, so painted bases, locks and layers don't carry
        // over to the next.
        LayersSolid solid;
        c.run(solid);
    }
}

TEST(LayerOperations, PriorityMovesBehindEqualsAndFreeSlotsAnswerDefaults) {
    LayersSolid s;
    s.add(1, 5, FCRect(0, 0, 10, 10), kBlue, true);
    s.add(2, 5, FCRect(0, 0, 10, 10), kWhite, true);
    s.add(3, 7, FCRect(0, 0, 10, 10), kRed, true);
    // Layer 3 joins layers 1 and 2 at priority 5 and takes its place after both in the list.
    s.viewport.setLayerPriority(3, 5);
    std::vector<int> order;
    FCXListIterator<FCLayerSurface> walk(&s.viewport.getPriorityList());
    while (FCLayerSurface* layer = walk.next()) order.push_back(layer->getIndex());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    // Three kinds of index without a layer: the base picture's -1, a slot not in use, and the
    // first number past the last slot, 223.
    for (int index : {-1, 9, 224}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(s.viewport.getLayerPriority(index), -1);
        EXPECT_EQ(s.viewport.getLayerBrightness(index), -1);
        EXPECT_EQ(s.viewport.enableLayerInput(index, false), -1);
        EXPECT_EQ(s.viewport.disableLayerInput(index), -1);
        EXPECT_FALSE(s.viewport.isLayerScrolling(index));
        EXPECT_FALSE(s.viewport.saveLayerPicture("C:\\never.gyu", index));
        EXPECT_EQ(s.viewport.setSelectItemValueGetState(index, 1, 0, 0), -1);
        // These calls return nothing to compare; the loop shows that they come back without a
        // layer to work on.
        s.viewport.showLayer(index, 0, 16);
        s.viewport.moveLayer(index, 3, 3, nullptr);
        s.viewport.clearLayer(index, 0, nullptr, true);
    }
    EXPECT_EQ(s.viewport.getLayerBrightness(1), 100);
    // Brightness starts at 100 and is capped at 200, so 250 is stored as 200.
    s.viewport.setLayerBrightness(1, 250, false);
    EXPECT_EQ(s.viewport.getLayerBrightness(1), 200);
}

// The last argument of a move decides: given a rectangle, the move hands back the area to redraw
// and draws nothing; given null, it presents the change itself.
TEST(LayerOperations, MovesKeepTheDirtyAreaOrPresentIt) {
    LayersSolid s;
    s.add(1, -1, FCRect(0, 0, 10, 10), kBlue, true);
    s.add(2, -1, FCRect(30, 0, 34, 4), kWhite, true);
    ASSERT_TRUE(s.viewport.linkLayer(1, 2, FCLayerSurface::kLinkMove));

    FCRect dirty;
    s.viewport.moveLayerBy(1, 5, 20, &dirty);
    // Both layers, before and after the move.
    EXPECT_EQ(dirty, FCRect(0, 0, 39, 30));
    EXPECT_EQ(s.back(2, 2), kBlue) << "nothing drawn";
    EXPECT_EQ(s.viewport.getDirtySet().getCount(), 0);

    s.viewport.moveLayer(1, 0, 0, nullptr);
    EXPECT_EQ(s.shown(2, 2), kBlue);
    EXPECT_EQ(s.shown(31, 1), kWhite) << "the linked layer came along";
    EXPECT_EQ(s.shown(7, 22), kRed);

    // Only the rectangles change; the next redraw shows them.
    s.viewport.setLayerPosition(1, 50, 40, 0, 0, 0, 0);
    EXPECT_EQ(s.back(2, 2), kBlue);
    // Covers the whole viewport, so both the place left and the new one are composed. The layer
    // now starts at (50, 40) and is cut off at the viewport's bottom edge, 48.
    s.viewport.redrawRect(0, 0, 64, 48, true);
    EXPECT_EQ(s.shown(2, 2), kRed);
    EXPECT_EQ(s.shown(55, 45), kBlue);
}

TEST(LayerOperations, CopiesHoldTheSourcesPictureAndPlace) {
    LayersSolid s;
    s.add(1, -1, FCRect(4, 6, 20, 16), kBlue, true);
    // A single pixel in another colour, as the right and bottom edges are excluded. It shows that
    // the copy took the picture itself, pixel for pixel at this spot, and not just a colour.
    const FCRect dot(3, 2, 4, 3);
    s.viewport.getLayer(1)->getSurface().surface24()->fill(pf::RGB(9, 8, 7), &dot);
    s.viewport.setLayerAlpha(1, 12);
    s.viewport.copyLayer(7, 1, 17, 0, -1);
    ASSERT_TRUE(s.viewport.isLayerInUse(7));
    FCLayerSurface& copy = *s.viewport.getLayer(7);
    EXPECT_EQ(copy.getSurface().getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(copy.getLevel(), 12) << "a level above 16 takes the source's";
    FCRect screen;
    copy.getRects(nullptr, &screen);
    EXPECT_EQ(screen, FCRect(4, 6, 20, 16));
    EXPECT_EQ(copy.getSurface().getPixel(3, 2), s.viewport.getLayer(1)->getSurface().getPixel(3, 2));
    // Priority -1 again means the layer's own index, so the copy does not inherit the source's
    // priority 1.
    EXPECT_EQ(copy.getPriority(), 7);

    UxLayerSurface picture;
    picture.create(UxLayerSurface::k32Bit, 6, 5, nullptr);
    picture.surface24()->fill(pf::RGB(0, 0, 255), nullptr);
    s.viewport.createLayerFromSurface(8, picture, FCRect(40, 30, 46, 35), -2, 16, -1, 0x80);
    s.viewport.showLayer(8, 0, -1);
    EXPECT_EQ(s.shown(42, 32), kBlue);
    // Column 47 lies just past the layer's right edge, 46, so the red base shows.
    EXPECT_EQ(s.shown(47, 32), kRed);
}

TEST(LayerOperations, SavedPicturesLoadBackAndInputCountsFollowTheRanges) {
    // Stands in for drive C, so the save and the load below work in a temporary directory.
    TempDrive drive('C');
    LayersSolid s;
    s.add(1, -1, FCRect(0, 0, 12, 9), kBlue, true);
    const FCRect dot(5, 4, 6, 5);
    s.viewport.getLayer(1)->getSurface().surface24()->fill(pf::RGB(1, 2, 3), &dot);
    ASSERT_TRUE(s.viewport.saveLayerPicture("C:\\layer.gyu", 1));
    s.viewport.loadLayer(2, "C:\\layer.gyu", -2, 16, -1, 0x100, 0, 0);
    ASSERT_TRUE(s.viewport.isLayerInUse(2));
    EXPECT_EQ(s.viewport.getLayer(2)->getSurface().getPixel(5, 4), s.viewport.getLayer(1)->getSurface().getPixel(5, 4));
    // No size was passed to loadLayer, so the width of 12 comes from the saved file.
    EXPECT_EQ(s.viewport.getLayer(2)->getSurface().width(), 12);

    s.add(10, -1, FCRect(0, 0, 4, 4), kBlue, true);
    s.add(20, -1, FCRect(0, 0, 4, 4), kBlue, true);
    s.add(30, -1, FCRect(0, 0, 4, 4), kBlue, true);
    // The second and third numbers are the first and last index of a range. Layer 10 lies in 5 to
    // 15, layer 30 in 25 to 40, and layers 1, 2 and 20 in neither.
    const FCLayerViewport::LayerRange ranges[] = {{0, 5, 15}, {0, 25, 40}};
    s.viewport.disableInputInRanges(2, ranges);
    // The call answers the new count: one from the ranges and one from this call.
    EXPECT_EQ(s.viewport.disableLayerInput(10), 2);
    EXPECT_EQ(s.viewport.getLayer(20)->getInputDisableCount(), 0);
    EXPECT_EQ(s.viewport.getLayer(30)->getInputDisableCount(), 1);
    EXPECT_EQ(s.viewport.getLayer(50)->getInputDisableCount(), 0) << "free slots stay";
    s.viewport.disableInputOutsideRanges(2, ranges);
    EXPECT_EQ(s.viewport.getLayer(20)->getInputDisableCount(), 1);
    EXPECT_EQ(s.viewport.getLayer(1)->getInputDisableCount(), 1);
    // Takes one off each layer in the ranges, so layer 10 goes from 2 to 1 and layer 30 from 1 to
    // 0. The answer is the count of the last layer handled.
    EXPECT_EQ(s.viewport.enableInputInRanges(2, ranges, false), 0) << "layer 30 last";
    EXPECT_EQ(s.viewport.getLayer(10)->getInputDisableCount(), 1);
    // With true a count drops to 0 at once instead of by one.
    EXPECT_EQ(s.viewport.enableInputOutsideRanges(2, ranges, true), 0);
    EXPECT_EQ(s.viewport.getLayer(20)->getInputDisableCount(), 0);
    EXPECT_EQ(s.viewport.enableLayerInput(10, true), 0);
}

TEST(LayerOperations, RepaintShowsTheBackSurfaceAsItIsUnlessUpdatesAreHeld) {
    LayersSolid s;
    s.add(1, -1, FCRect(0, 0, 10, 10), kBlue, true);
    s.viewport.getLayer(1)->getSurface().surface24()->fill(pf::RGB(255, 255, 255), nullptr);
    // Drops any area still marked dirty from the set-up, so that the repaint has no pending update
    // to compose along with it.
    s.viewport.clearDirtyRects();
    s.viewport.repaintLayerArea(1);
    // Lets a repaint that arrives as a window message take place before the pixels are read.
    pf::testing::pumpMessages();
    EXPECT_EQ(s.back(2, 2), kBlue);
    EXPECT_EQ(s.shown(2, 2), kBlue);
    s.viewport.lockUpdate();
    s.viewport.repaintLayerArea(1);
    EXPECT_EQ(s.back(2, 2), kBlue) << "held";
    // The area asked for while updates were held is composed and presented now, so the white fill
    // appears, which the plain repaint above left out.
    s.viewport.unlockUpdate(0);
    EXPECT_EQ(s.shown(2, 2), kWhite);
}

}  // namespace
