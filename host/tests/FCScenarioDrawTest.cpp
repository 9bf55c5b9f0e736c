// Drawing by name: pictures, fills and compositions put into viewports
// through the transitions, zooms, rotations, grey fades and the dispatcher,
// judged on the viewport's picture and on the window's frame; the input
// pictures are 8-bit BMPs that ImageMagick makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/FCSCObjects.h"
#include "host/FCViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/WindowFrames.h"
#include "surface/FCVSurface.h"
#include "surface/SurfaceServices.h"
#include "viewport/FCPrintArea.h"

namespace {

using host::test::commandOutput;
using host::test::run;

// Draws into a viewport, a popup and plain surfaces by name and compares the outcome pixel by
// pixel. The fixture's constructor creates the windows through onScenario(), keeps the viewport's
// picture in view_ and fills it with kInitial, so that untouched pixels can be recognised. Tests
// read view_ for what a drawing put into the picture and call frameMismatches() for what the
// window shows, which first waits for the window's own thread. Expected pixels come from index
// patterns in the sources, from the same blits done on a plain surface, or from ImageMagick.
// CountedWaits stands in for the frame timers where a test judges timing.
constexpr int kDrawWidth = 64;
constexpr int kDrawHeight = 48;
// A test pattern should not contain this index, or a pixel that was never drawn could pass for a
// drawn one.
constexpr pf::BYTE kInitial = 200;

// draw() takes its source as one integer, either a fill code (-1 or 0) or the address of a name,
// so names are cast here. The string has to outlive the call, as the literals in these tests do.
std::intptr_t source(const char* name) { return reinterpret_cast<std::intptr_t>(name); }

// The frame's pixel (0x00RRGGBB) that a palette colour (COLORREF) shows as.
pf::DWORD drawShown(pf::COLORREF colour) {
    // Red and blue change places and green stays: RGB(250, 10, 20) is 0x00140AFA and shows as
    // 0x00FA0A14.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Frame timers that count their waits and do not sleep.
class CountedWaits {
public:
    // The factory lambda captures nothing and finds its counter through the static pointer, which
    // is therefore set before the factory is installed. For the same reason one counter at a time
    // may be alive.
    CountedWaits() {
        counting_ = this;
        kept_ = SurfaceServices::installFrameTimerFactory(
            []() -> std::unique_ptr<SurfaceServices::FrameTimer> { return std::make_unique<Timer>(*counting_); });
    }
    // The former factory goes back first, so that no timer is made through the lambda once the
    // pointer is null.
    ~CountedWaits() {
        SurfaceServices::installFrameTimerFactory(kept_);
        counting_ = nullptr;
    }
    // A copy's destructor would put the old factory back while the original is still counting.
    CountedWaits(const CountedWaits&) = delete;
    CountedWaits& operator=(const CountedWaits&) = delete;

    // Empties the list as it hands it over, so each check sees just the waits since the one
    // before.
    std::vector<pf::DWORD> take() { return std::exchange(waits_, {}); }

private:
    struct Timer : SurfaceServices::FrameTimer {
        explicit Timer(CountedWaits& owner) : owner_(owner) {}
        void setMarks() override {}
        // Notes the requested time and returns at once, so a fade runs without real delay.
        pf::DWORD waitFrame(pf::DWORD ms) override {
            owner_.waits_.push_back(ms);
            return 0;
        }
        // A timer refers to its counter and may not be used after it is gone.
        CountedWaits& owner_;
    };

    // The counter whose timers the installed factory makes.
    static inline CountedWaits* counting_ = nullptr;
    SurfaceServices::FrameTimerFactory kept_ = nullptr;
    std::vector<pf::DWORD> waits_;
};

// The viewport is the engine manager's UI thread's: the draws of this
// thread ask it to paint, and an UpdateWindow that finds the paint begun
// already returns while the UI thread still copies the picture to the
// frame. A message sent to the window is served only after that paint.
void waitForPaint(pf::HWND window) {
    pf::SendMessageA(window, pf::WM_GETTEXTLENGTH, 0, 0);
}

class ScenarioDraw : public host::test::ScenarioFixture {
protected:
    ScenarioDraw() {
        onScenario([&] {
            scenario_->createViewportWindow("vp", nullptr, FCRect(4, 6, 4 + kDrawWidth, 6 + kDrawHeight), nullptr, 0, 0);
            scenario_->createPopupWindow("pv", nullptr, FCRect(300, 200, 340, 230), nullptr, 0, 0, 8);
            scenario_->createScreenWindow("screen", nullptr);
        });
        view_ = scenario_->getSurfaceOf("vp");
        // Fatal assertions cannot be used in a constructor, so a missing viewport is merely
        // recorded here, and refill() tests the pointer again.
        EXPECT_NE(view_, nullptr);
        refill(kInitial);
    }

    // The viewport's picture filled (under its picture lock: the window's
    // thread may still be painting it) and shown.
    void refill(int index) {
        if (view_ == nullptr) return;
        FCVWin* window = scenario_->findWindow("vp");
        {
            // The lock ends with this block, ahead of the redraw; held any longer, it could keep
            // the window's thread from painting.
            FCLock hold(window->pictureLock());
            view_->fill(index);
        }
        window->redraw(nullptr, false);
    }

    // The viewport's picture against what the window's frame shows, once
    // the window's own thread has finished painting.
    int frameMismatches() {
        FCVWin* window = scenario_->findWindow("vp");
        waitForPaint(window->getHwnd());
        pf::POINT origin{0, 0};
        pf::ClientToScreen(window->getHwnd(), &origin);
        pf::RECT outer{};
        pf::GetWindowRect(top_.handle(), &outer);
        pf::POINT client{0, 0};
        pf::ClientToScreen(top_.handle(), &client);
        pf::testing::WindowFrame frame(top_.handle());
        // -1 keeps an unreadable frame from passing for one with no mismatches.
        if (!frame.read()) return -1;
        // The frame may cover the whole outer window or its client area alone, and its width tells
        // which. That decides the corner from which the viewport's screen position is measured.
        const bool whole = frame.width() == outer.right - outer.left;
        const int left = origin.x - (whole ? outer.left : client.x);
        const int top = origin.y - (whole ? outer.top : client.y);
        int wrong = 0;
        // The picture holds palette indexes and the frame holds colours, so each index goes
        // through the viewport's palette and into the frame's byte order before the comparison.
        for (int y = 0; y < kDrawHeight; ++y)
            for (int x = 0; x < kDrawWidth; ++x)
                if (frame.at(left + x, top + y) != drawShown(view_->getPaletteColor(view_->getPixel(x, y)))) ++wrong;
        return wrong;
    }

    // Creates a surface whose pixels all have a known index before the test draws. The result is
    // null if the name leads to no surface.
    FCVSurface* makeSurface(const char* name, int width, int height, int fill) {
        scenario_->create(name, FCSCType::kSurface, width, height, 0, 0, 0, 0, 0);
        auto* surface = scenario_->getSurfaceOf(name);
        if (surface != nullptr) surface->fill(fill);
        return surface;
    }

    FCVSurface* view_ = nullptr;
};

// Three pictures of their own palettes, the second and third keyed.
TEST_F(ScenarioDraw, AComposedWindowEqualsTheBlitsDoneSurfaceBySurface) {
    pf::testing::TempDrive drive('D');
    const std::string a = drive.hostPath("a.bmp");
    const std::string b = drive.hostPath("b.bmp");
    const std::string c = drive.hostPath("c.bmp");
    ASSERT_TRUE(run("convert -size 50x40 gradient:navy-orange -type palette BMP3:'" + a + "'"));
    // The black point in the corner makes black the key for key -1, and the rectangle from (6, 4)
    // to (12, 9) is then a hole inside the picture.
    ASSERT_TRUE(run("convert -size 24x20 gradient:red-blue -fill black -draw 'point 0,0' -draw 'rectangle 6,4 12,9' "
                    "-type palette BMP3:'" + b + "'"));
    ASSERT_TRUE(run("convert -size 18x30 gradient:lime-purple -type palette BMP3:'" + c + "'"));
    // Bytes 28 and 29 of a BMP hold the bits per pixel. The index comparisons below make sense for
    // 8-bit pictures, so another depth stops the test here.
    for (const std::string& file : {a, b, c})
        ASSERT_EQ(commandOutput("od -An -tu2 -j28 -N2 '" + file + "'"), "     8\n") << file;

    // Each picture is given as name, key, x and y, and a null pointer ends the list. Key -2 copies
    // opaquely with the colour table, -1 takes the key from the picture's corner, and 7 is itself
    // the key index.
    EXPECT_EQ(scenario_->composeWindow("vp", 0, "D:\\a.bmp", -2, 3, 2, "D:\\b.bmp", -1, 20, 10, "D:\\c.bmp", 7, 40,
                                       25, nullptr),
              -1);

    // Filled with 0, not kInitial: the composition replaces the whole picture, including what no
    // file covers.
    FCVSurface expected(kDrawWidth, kDrawHeight, 0);
    // The order has to be that of the call, since later pictures cover earlier ones. The opaque
    // copy alone sets the colour table; the keyed ones leave it.
    FCScenario::bltFileToSurface(&expected, "D:\\a.bmp", 3, 2, 0, 0, 0, 0);
    FCScenario::bltFileToSurfaceKey(&expected, "D:\\b.bmp", 20, 10, 0, 0, 0, 0, -1);
    FCScenario::bltFileToSurfaceKey(&expected, "D:\\c.bmp", 40, 25, 0, 0, 0, 0, 7);
    // Counting gives one number on failure instead of up to 64 × 48 = 3072 messages.
    int wrong = 0;
    for (int y = 0; y < kDrawHeight; ++y)
        for (int x = 0; x < kDrawWidth; ++x)
            if (view_->getPixel(x, y) != expected.getPixel(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(view_->getPaletteColor(i), expected.getPaletteColor(i)) << i;
    EXPECT_NE(view_->getPixel(20, 10), view_->getPixel(21, 10)) << "the keyed corner shows what lay below";
    EXPECT_EQ(frameMismatches(), 0);
}

// From (0, 0, 50, 40) to (7, 5, 10, 12) in three steps, the sizes shrinking
// by thirds that truncate towards zero. The source's top row and left
// column are 9 and the rest 1, so that every step leaves its top and left
// edges where later steps do not reach.
TEST_F(ScenarioDraw, EachZoomStepLandsOnItsTruncatedRectangle) {
    FCVSurface* src = makeSurface("src", 64, 64, 1);
    ASSERT_NE(src, nullptr);
    for (int i = 0; i < 64; ++i) *src->pixelAddress(i, 0) = *src->pixelAddress(0, i) = 9;
    EXPECT_EQ(scenario_->zoomSurface("vp", "src", 0, 0, 50, 40, 7, 5, 10, 12, 3, -1), 0);

    struct Step {
        int left, top, width, height;
    };
    // Step 1 gives left 7 / 3 = 2, top 5 / 3 = 1, width 50 - 40 / 3 = 37 and height 40 - 28 / 3 =
    // 31. Step 2 gives 14 / 3 = 4, 10 / 3 = 3, 50 - 80 / 3 = 24 and 40 - 56 / 3 = 22. Step 3 is
    // the target itself.
    const Step steps[] = {{2, 1, 37, 31}, {4, 3, 24, 22}, {7, 5, 10, 12}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.left);
        // The edges are inclusive: step 1 spans columns 2 to 38 and rows 1 to 31.
        const int right = s.left + s.width - 1;
        const int bottom = s.top + s.height - 1;
        EXPECT_EQ(view_->getPixel(s.left, s.top), 9);
        EXPECT_EQ(view_->getPixel(right, s.top), 9);
        // Outside a step lies either the initial fill or the 1 of an earlier, larger step, so the
        // check asks for "not 9" and no exact value.
        EXPECT_NE(view_->getPixel(right + 1, s.top), 9);
        EXPECT_NE(view_->getPixel(s.left - 1, s.top), 9);
        EXPECT_EQ(view_->getPixel(s.left, bottom), 9);
        EXPECT_NE(view_->getPixel(s.left, bottom + 1), 9);
        EXPECT_NE(view_->getPixel(s.left, s.top - 1), 9);
        // Each step shrinks the 64 × 64 source, so the edge stays one pixel wide and the 1 begins
        // right inside it.
        EXPECT_EQ(view_->getPixel(s.left + 1, s.top + 1), 1);
    }
    EXPECT_EQ(view_->getPixel(0, 0), kInitial) << "the first rectangle itself is not drawn";
    EXPECT_EQ(frameMismatches(), 0);

    // With an index as background each step starts from a filled picture.
    EXPECT_EQ(scenario_->zoomSurface("pv", "src", 0, 0, 50, 40, 7, 5, 10, 12, 3, 33), 0);
    FCVSurface* client = scenario_->getSurfaceOf("pv");
    // This was the corner of the first step; 33 shows that a later step filled over it.
    EXPECT_EQ(client->getPixel(2, 1), 33);
    EXPECT_EQ(client->getPixel(7, 5), 9);
}

TEST_F(ScenarioDraw, OneZoomStepDrawsTheSourceOnceStretched) {
    pf::testing::TempDrive drive('Z');
    FCVSurface* src = makeSurface("src", 5, 4, 0);
    ASSERT_NE(src, nullptr);
    // With red, green and blue equal to the index, ImageMagick's 8-bit grey output can be read as
    // palette indexes.
    for (int i = 0; i < 256; ++i) src->setPaletteEntry(i, i, i, i);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) *src->pixelAddress(x, y) = static_cast<pf::BYTE>(x * 7 + y * 40);
    src->saveBmp("Z:\\src.bmp");
    // Sampling repeats pixels without blending them, so 200% turns the 5 × 4 source into an exact
    // 10 × 8 reference.
    const std::string sample =
        commandOutput("convert '" + drive.hostPath("src.bmp") + "' -sample 200% -depth 8 gray:-");
    // One byte for each pixel. A failed conversion stops here, before the lookup below could run
    // past the string.
    ASSERT_EQ(sample.size(), 10u * 8u);

    struct Case {
        const char* target;
        FCVSurface* picture;
    };
    FCVSurface* dst = makeSurface("dst", 30, 20, kInitial);
    for (const Case& c : {Case{"vp", view_}, Case{"dst", dst}}) {
        SCOPED_TRACE(c.target);
        // With one step the target rectangle is the only one drawn, at twice the source's size;
        // background -1 leaves the rest of the picture as it was.
        EXPECT_EQ(scenario_->zoomSurface(c.target, "src", 0, 0, 30, 20, 6, 3, 10, 8, 1, -1), 0);
        int wrong = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                // Columns 6 to 15 and rows 3 to 10. Pixel (8, 5) reads sample 2 × 10 + 2 = 22,
                // which is source pixel (1, 1) with 7 + 40 = 47.
                const bool inside = x >= 6 && x < 16 && y >= 3 && y < 11;
                // Values reach 4 × 7 + 3 × 40 = 148; without the cast a signed char would make
                // those above 127 negative.
                const int expected =
                    inside ? static_cast<pf::BYTE>(sample[static_cast<std::size_t>((y - 3) * 10 + x - 6)]) : kInitial;
                if (c.picture->getPixel(x, y) != expected) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(frameMismatches(), 0);

    // No steps, nothing drawn.
    refill(kInitial);
    EXPECT_EQ(scenario_->zoomSurface("vp", "src", 0, 0, 30, 20, 6, 3, 10, 8, 0, -1), 0);
    EXPECT_EQ(view_->getPixel(6, 3), kInitial);
}

// The palette fade runs x + 2 frames of 40 ms, whatever the speed says.
TEST_F(ScenarioDraw, ThePaletteFadeCountsItsStepsInXWhateverTheSpeed) {
    FCVSurface* picture = makeSurface("pic", 20, 10, 5);
    ASSERT_NE(picture, nullptr);
    picture->setPaletteEntry(5, 250, 10, 20);
    CountedWaits waits;
    for (int speed : {-2, 0, 3, 100}) {
        SCOPED_TRACE(speed);
        // Without this, the 5 left by the round before would satisfy the pixel check.
        refill(kInitial);
        EXPECT_EQ(scenario_->drawToWindow("vp", picture, 8, 0, 0, 0, 0, 0, 9, speed), -1);
        // x = 8 gives 8 + 2 = 10 waits, for the negative speed as well.
        EXPECT_EQ(waits.take(), std::vector<pf::DWORD>(10, 40));
        EXPECT_EQ(view_->getPixel(0, 0), 5) << "the fade puts the picture at (0, 0)";
        EXPECT_EQ(view_->getPaletteColor(5), pf::RGB(250, 10, 20));
    }
    EXPECT_EQ(frameMismatches(), 0);

    // Another effect takes the speed as its first value: a build-up runs its
    // five steps of 50 ms.
    scenario_->drawToWindow("vp", picture, 8, 0, 0, 0, 0, 0, 2, -2);
    // take() has emptied the list in the loop, so these five waits belong to the build-up alone.
    EXPECT_EQ(waits.take(), std::vector<pf::DWORD>(5, 50));
}

TEST_F(ScenarioDraw, TheDispatcherDrawsByWhatTheNamesDenote) {
    pf::testing::TempDrive drive('P');
    FCVSurface* sf = makeSurface("sf", 8, 6, kInitial);
    FCVSurface* tile = makeSurface("tile", 3, 2, 0);
    ASSERT_NE(sf, nullptr);
    ASSERT_NE(tile, nullptr);
    // The tile reads 1 2 3 over 4 5 6.
    for (int i = 0; i < 6; ++i) *tile->pixelAddress(i % 3, i / 3) = static_cast<pf::BYTE>(i + 1);
    tile->setPaletteEntry(4, 40, 50, 60);
    tile->saveBmp("P:\\tile.bmp");

    // A surface object: fills with 255 for -1 and 0 for null.
    EXPECT_EQ(scenario_->draw("sf", -1, 1, 1, 0, 0, 2, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(sf->getPixel(1, 1), 255);
    EXPECT_EQ(sf->getPixel(2, 2), 255);
    EXPECT_EQ(sf->getPixel(3, 3), kInitial);
    // The two 2 × 2 fills overlap in (2, 2): that pixel turns 0 while (1, 1) keeps its 255.
    EXPECT_EQ(scenario_->draw("sf", 0, 2, 2, 0, 0, 2, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(sf->getPixel(1, 1), 255);
    EXPECT_EQ(sf->getPixel(2, 2), 0);
    EXPECT_EQ(sf->getPixel(3, 3), 0);
    // Copies: opaque with the colour table for key -2, else keyed.
    EXPECT_EQ(scenario_->draw("sf", source("tile"), 4, 3, 0, 0, 0, 0, 0, -2, 0, 0), 0);
    EXPECT_EQ(sf->getPixel(4, 3), 1);
    // The tile's last pixel, at 4 + 2 and 3 + 1.
    EXPECT_EQ(sf->getPixel(6, 4), 6);
    EXPECT_EQ(sf->getPaletteColor(4), pf::RGB(40, 50, 60));
    sf->fill(kInitial);
    EXPECT_EQ(scenario_->draw("sf", source("P:\\tile.bmp"), 0, 0, 0, 0, 0, 0, 0, 2, 0, 0), 0);
    EXPECT_EQ(sf->getPixel(0, 0), 1);
    EXPECT_EQ(sf->getPixel(1, 0), kInitial) << "index 2 is the key";
    refill(77);
    // A window's name works as a source too; one pixel of the viewport's picture is taken.
    EXPECT_EQ(scenario_->draw("sf", source("vp"), 0, 0, 0, 0, 1, 1, 0, -2, 0, 0), 0);
    EXPECT_EQ(sf->getPixel(0, 0), 77);
    // With a screen window as source the result is kScreenWindow instead of the 0 of a finished
    // copy.
    EXPECT_EQ(scenario_->draw("sf", source("screen"), 0, 0, 0, 0, 0, 0, 0, -2, 0, 0), FCVWin::kScreenWindow);

    // A window: filled, drawn from a surface object or from a file.
    EXPECT_EQ(scenario_->draw("vp", -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(view_->getPixel(kDrawWidth - 1, kDrawHeight - 1), 255);
    EXPECT_EQ(scenario_->draw("vp", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(view_->getPixel(kDrawWidth - 1, kDrawHeight - 1), 0);
    // Source column 1 skips the first column of the tile, so 2 3 over 5 6 lands at (10, 20), and
    // (12, 20) keeps the 0 of the fill.
    EXPECT_EQ(scenario_->draw("vp", source("tile"), 10, 20, 1, 0, 0, 0, 0, -2, 0, 0), -1);
    EXPECT_EQ(view_->getPixel(10, 20), 2);
    EXPECT_EQ(view_->getPixel(11, 21), 6);
    EXPECT_EQ(view_->getPixel(12, 20), 0);
    EXPECT_EQ(scenario_->draw("vp", source("P:\\tile.bmp"), 30, 30, 0, 0, 0, 0, 0, -2, 0, 0), -1);
    EXPECT_EQ(view_->getPixel(32, 31), 6);
    EXPECT_EQ(frameMismatches(), 0);

    // A print area bound to a surface.
    ASSERT_NE(scenario_->create("pa", FCSCType::kPrintArea, 0, 0, 0, 0, 0, 0, 0), nullptr);
    FCVSurface* paper = makeSurface("paper", 16, 16, kInitial);
    // What is drawn into the print area ends up in the surface linked to it, so the checks read
    // that surface.
    scenario_->linkObjects("pa", "paper", 0, 0, 0);
    scenario_->getPrintArea("pa")->setArea(FCRect(0, 0, 16, 16));
    EXPECT_EQ(scenario_->draw("pa", -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_NE(paper->getPixel(5, 5), kInitial) << "cleared with the background";
    EXPECT_EQ(scenario_->draw("pa", source("tile"), 0, 0, 1, 0, 0, 0, 0, -2, 0, 0), 0);
    EXPECT_EQ(paper->getPixel(0, 0), 2) << "the block from (1, 0)";
    EXPECT_EQ(paper->getPixel(1, 1), 6);

    // Other objects answer their type; unknown names 0.
    ASSERT_NE(scenario_->createClickmapFrom("map", 4, 4, 0, 0, 0), nullptr);
    EXPECT_EQ(scenario_->draw("map", -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), FCSCType::kClickMap);
}

TEST_F(ScenarioDraw, FillsClearsAndRotationsReachTheViewport) {
    pf::testing::TempDrive drive('R');
    FCVSurface* pic = makeSurface("pic", 10, 8, 0);
    ASSERT_NE(pic, nullptr);
    // The values run from 10 to 89, one for each of the 80 pixels, so a pixel tells its place in
    // the picture and none equals kInitial.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) *pic->pixelAddress(x, y) = static_cast<pf::BYTE>(10 + x + 10 * y);
    pic->setPaletteEntry(11, 1, 2, 3);
    pic->saveBmp("R:\\pic.bmp");

    // fillWindow: -1 is 255, in the viewport's colours; through the popup to
    // its client.
    view_->setPaletteEntry(255, 9, 8, 7);
    view_->applyColorTable(true);
    EXPECT_EQ(scenario_->fillWindow("vp", -1, 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(view_->getPixel(0, 0), 255);
    EXPECT_EQ(view_->getPaletteColor(255), pf::RGB(9, 8, 7));
    EXPECT_EQ(scenario_->fillWindow("pv", 6, 0, 0, 0, 0, 0, 0, 0), -1);
    // The popup's client is 340 - 300 by 230 - 200, so this is its last pixel.
    EXPECT_EQ(scenario_->getSurfaceOf("pv")->getPixel(39, 29), 6);
    EXPECT_EQ(scenario_->drawFileToWindow("pv", "R:\\pic.bmp", 2, 2, 0, 0, 0, 0, 0, -2), -1);
    // Drawn at (2, 2), the picture shows its pixel (1, 0) here.
    EXPECT_EQ(scenario_->getSurfaceOf("pv")->getPixel(3, 2), 11);

    // Rotations end with the image's block in the rectangle; an effect
    // that is no rotation is taken as one.
    for (int effect : {60, 63, 5}) {
        SCOPED_TRACE(effect);
        refill(kInitial);
        EXPECT_EQ(scenario_->drawRotated("vp", "pic", nullptr, nullptr, 20, 10, 0, 0, 0, 0, -2, 30, effect, 0), -1);
        EXPECT_EQ(view_->getPixel(20, 10), 10);
        // 20 + 9 and 10 + 7: the last pixel of the 10 × 8 picture.
        EXPECT_EQ(view_->getPixel(29, 17), 89);
        // One column further right nothing may be left over from the turning frames.
        EXPECT_EQ(view_->getPixel(30, 17), kInitial);
        EXPECT_EQ(view_->getPaletteColor(11), pf::RGB(1, 2, 3));
    }
    // A part of a file: the rest of the image from (4, 2).
    refill(kInitial);
    EXPECT_EQ(scenario_->drawRotatedPart("vp", "R:\\pic.bmp", 1, 1, 4, 2, 0, 0, -2, 61, 45), -1);
    // The block starts at source pixel (4, 2), 10 + 4 + 20 = 34, and is 10 - 4 by 8 - 2 in size.
    // Its last pixel 89 thus lands at (6, 6), and (7, 7) stays free.
    EXPECT_EQ(view_->getPixel(1, 1), 34);
    EXPECT_EQ(view_->getPixel(6, 6), 89);
    EXPECT_EQ(view_->getPixel(7, 7), kInitial);
    EXPECT_EQ(frameMismatches(), 0);

    // clearObject: a surface to 0, a viewport through fillWindow.
    EXPECT_EQ(scenario_->clearObject("pic", 0), 0);
    EXPECT_EQ(pic->getPixel(9, 7), 0);
    // The result is 0 although fillWindow() itself answers -1. An unknown name gives 0 as well, so
    // the pixel check is what proves the clearing.
    EXPECT_EQ(scenario_->clearObject("vp", 0), 0);
    EXPECT_EQ(view_->getPixel(1, 1), 0);
    EXPECT_EQ(frameMismatches(), 0);
}

TEST_F(ScenarioDraw, MagnifyAndGreyFades) {
    FCVSurface* pic = makeSurface("pic", 6, 5, 0);
    ASSERT_NE(pic, nullptr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) *pic->pixelAddress(x, y) = static_cast<pf::BYTE>(x + 10 * y);
    // From (2, 1), twice as wide and three times as high.
    EXPECT_EQ(scenario_->magnifyWindow("vp", "pic", 2, 1, 2, 3), 0);
    // Viewport pixel (x, y) shows source pixel (2 + x / 2, 1 + y / 3). (1, 2) is therefore still
    // 12, (2, 3) is source (3, 2) with 23, and (7, 11) is the last one, (5, 4), with 45.
    EXPECT_EQ(view_->getPixel(0, 0), 12);
    EXPECT_EQ(view_->getPixel(1, 2), 12);
    EXPECT_EQ(view_->getPixel(2, 3), 23);
    EXPECT_EQ(view_->getPixel(7, 11), 45);
    // Four source columns are left from column 2 on; doubled they fill columns 0 to 7.
    EXPECT_EQ(view_->getPixel(8, 0), kInitial);
    EXPECT_EQ(frameMismatches(), 0);
    // Viewport to viewport: the source keeps a container showing the target.
    EXPECT_EQ(scenario_->magnifyWindow("pv", "vp", 0, 0, 2, 2), 0);
    auto* vp = dynamic_cast<FCViewport*>(scenario_->findWindow("vp"));
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->getMagnifyCount(), 1);

    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        // The fade of the round before left this entry grey, so it gets a colour again before the
        // next one.
        view_->setPaletteEntry(3, 200, 100, 0);
        view_->applyColorTable(true);
        EXPECT_EQ(scenario_->fadeViewportPalette("vp", 3, 90, keep), 0);
        EXPECT_EQ(view_->getPixel(5, 5), 90);
        EXPECT_EQ(view_->getPaletteColor(90), pf::RGB(90, 90, 90));
        // Entries 3 and 90 end on the same grey. In a plain ramp entry 3 would be (3, 3, 3).
        EXPECT_EQ(view_->getPaletteColor(3), pf::RGB(90, 90, 90));
        EXPECT_EQ(frameMismatches(), 0);
    }
}

TEST_F(ScenarioDraw, AViewportOverAnotherTakesItsPicture) {
    // x + y is 20 at (13, 7), and entry 20 gets a colour of its own next, so that one pixel serves
    // to check both the picture and the colour table.
    for (int y = 0; y < kDrawHeight; ++y)
        for (int x = 0; x < kDrawWidth; ++x) *view_->pixelAddress(x, y) = static_cast<pf::BYTE>(x + y);
    view_->setPaletteEntry(20, 5, 6, 7);
    view_->applyColorTable(true);
    onScenario([&] {
        scenario_->createViewportOver("over", nullptr, "vp", 100, 50, 0);
        scenario_->createViewportOver("blank", nullptr, "vp", 100, 150, 255);
        scenario_->createViewportOver("fromPopup", nullptr, "pv", 200, 50, 0);
        scenario_->createViewportOver("fromScreen", nullptr, "screen", 200, 150, 0);
    });
    FCVSurface* over = scenario_->getSurfaceOf("over");
    ASSERT_NE(over, nullptr);
    // No size is passed to createViewportOver(); the new viewport takes that of its source, also
    // for the popup's 40 × 30 client.
    EXPECT_EQ(scenario_->getObjectWidth("over"), kDrawWidth);
    EXPECT_EQ(scenario_->getObjectHeight("over"), kDrawHeight);
    EXPECT_EQ(over->getPixel(13, 7), 20);
    EXPECT_EQ(over->getPaletteColor(20), pf::RGB(5, 6, 7));
    ASSERT_NE(scenario_->getSurfaceOf("blank"), nullptr);
    EXPECT_NE(scenario_->getSurfaceOf("blank")->getPixel(13, 7), 20) << "effect 255 draws nothing";
    EXPECT_EQ(scenario_->getObjectWidth("fromPopup"), 40);
    // Over a screen window no viewport comes into being, just as over an unknown name.
    EXPECT_EQ(scenario_->findWindow("fromScreen"), nullptr);
}

TEST_F(ScenarioDraw, NamesThatAreNeitherObjectNorWindowDrawNothing) {
    FCVSurface* pic = makeSurface("pic", 4, 4, 3);
    ASSERT_NE(pic, nullptr);
    FCScenario& s = *scenario_;
    const struct {
        const char* what;
        // Brings calls with different parameters into one form, so that a single loop can judge
        // them.
        std::function<int()> call;
    } cases[] = {
        {"drawToWindow", [&] { return s.drawToWindow("nope", pic, 0, 0, 0, 0, 0, 0, 0, -2); }},
        {"drawFileToWindow", [&] { return s.drawFileToWindow("nope", "X:\\none.bmp", 0, 0, 0, 0, 0, 0, 0, -2); }},
        {"fillWindow", [&] { return s.fillWindow("nope", 1, 0, 0, 0, 0, 0, 0, 0); }},
        {"composeWindow", [&] { return s.composeWindow("nope", 0, "X:\\none.bmp", -2, 0, 0, nullptr); }},
        {"drawRotated", [&] { return s.drawRotated("nope", "pic", nullptr, nullptr, 0, 0, 0, 0, 0, 0, -2, 5, 60, 0); }},
        {"drawRotated, image",
         [&] { return s.drawRotated("vp", "nope", nullptr, nullptr, 0, 0, 0, 0, 0, 0, -2, 5, 60, 0); }},
        {"drawRotatedPart", [&] { return s.drawRotatedPart("nope", "pic", 0, 0, 0, 0, 0, 0, -2, 60, 5); }},
        {"zoomSurface, window", [&] { return s.zoomSurface("nope", "pic", 0, 0, 4, 4, 0, 0, 8, 8, 2, -1); }},
        {"zoomSurface, surface", [&] { return s.zoomSurface("vp", "nope", 0, 0, 4, 4, 0, 0, 8, 8, 2, -1); }},
        {"clearObject", [&] { return s.clearObject("nope", 0); }},
        {"magnifyWindow, target", [&] { return s.magnifyWindow("nope", "pic", 0, 0, 2, 2); }},
        {"magnifyWindow, source", [&] { return s.magnifyWindow("vp", "nope", 0, 0, 2, 2); }},
        {"fadeViewportPalette", [&] { return s.fadeViewportPalette("nope", 2, 10, 0); }},
        {"draw", [&] { return s.draw("nope", source("pic"), 0, 0, 0, 0, 0, 0, 0, -2, 0, 0); }},
        {"draw, fill", [&] { return s.draw("nope", -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"createViewportOver", [&] {
             s.createViewportOver("made", nullptr, "nope", 0, 0, 0);
             // Here the existence of the new window is the outcome, turned into the number that
             // the loop compares with 0.
             return s.findWindow("made") != nullptr ? 1 : 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Some of these calls, such as zoomSurface() and clearObject(), return 0 on success too,
        // so the pixel checks below are needed to show that nothing was drawn.
        EXPECT_EQ(c.call(), 0);
        // The viewport is not refilled between cases, so a stray drawing can fail the later ones
        // as well; the first failing trace names the cause.
        EXPECT_EQ(view_->getPixel(0, 0), kInitial);
        EXPECT_EQ(view_->getPixel(kDrawWidth - 1, kDrawHeight - 1), kInitial);
        EXPECT_EQ(pic->getPixel(0, 0), 3);
    }
}

}  // namespace
