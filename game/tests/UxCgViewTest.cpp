// The CG viewer: the picture's proportions while the player sizes it, its
// pictures, the fast and the smooth stretch, double and right clicks, and
// the manager window's request that opens and closes it.
#include "game/UxCgView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/FCIdString.h"
#include "foundation/FCRect.h"
#include "game/UxGameHostWindow.h"
#include "game/UxTolmaqWindow.h"
#include "game/tests/LaunchFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/WindowPicture.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface24.h"

namespace {

// The table runs the static function with no window. A side drag fixes one length and the
// picture's ratio gives the other: 600 high at the bottom edge makes 600 * 640 / 480 = 800 wide,
// so the right side lands at 10 + 800 = 810.
TEST(UxCgView, SizingKeepsThePicturesProportionsByTheEdgeDragged) {
    struct Case {
        int edge;
        int pictureWidth, pictureHeight;
        pf::RECT proposed;
        pf::RECT corrected;
    };
    // At a corner the side opposite the dragged one stays where it is. From the top left of {100,
    // 100, 1000, 700} the wide picture needs 600 * 1280 / 360 = 2133, so left becomes 1000 - 2133
    // = -1133. The 1280 x 720 one needs 900 * 720 / 1280 = 506, so top becomes 700 - 506 = 194.
    const Case cases[] = {
        // The right edge of 640 x 480 to 800: 600 high.
        {UxCgView::kEdgeRight, 640, 480, {0, 0, 800, 480}, {0, 0, 800, 600}},
        {UxCgView::kEdgeLeft, 640, 480, {-160, 0, 640, 480}, {-160, 0, 640, 600}},
        {UxCgView::kEdgeBottom, 640, 480, {10, 20, 650, 620}, {10, 20, 810, 620}},
        {UxCgView::kEdgeTop, 640, 480, {10, -100, 650, 500}, {10, -100, 810, 500}},
        // 1280 x 720 at the bottom right to 900 x 600: 1280 / 720 truncates
        // to 1, below 1.5, so the bottom follows the width: 506 high.
        {UxCgView::kEdgeBottomRight, 1280, 720, {0, 0, 900, 600}, {0, 0, 900, 506}},
        // 1280 x 360 (3) is wider than 900 x 600: the right side follows.
        {UxCgView::kEdgeBottomRight, 1280, 360, {0, 0, 900, 600}, {0, 0, 2133, 600}},
        {UxCgView::kEdgeTopLeft, 1280, 360, {100, 100, 1000, 700}, {-1133, 100, 1000, 700}},
        {UxCgView::kEdgeTopLeft, 1280, 720, {100, 100, 1000, 700}, {100, 194, 1000, 700}},
        {UxCgView::kEdgeTopRight, 1280, 720, {100, 100, 1000, 700}, {100, 194, 1000, 700}},
        {UxCgView::kEdgeBottomLeft, 1280, 360, {100, 100, 1000, 700}, {-1133, 100, 1000, 700}},
        // An edge outside 1-8 changes nothing.
        {9, 640, 480, {0, 0, 800, 480}, {0, 0, 800, 480}},
        {0, 640, 480, {0, 0, 800, 480}, {0, 0, 800, 480}},
    };
    for (const Case& c : cases) {
        // The function corrects its rectangle in place, so it gets a copy and the table keeps the
        // proposed values.
        pf::RECT rect = c.proposed;
        UxCgView::keepProportions(c.edge, c.pictureWidth, c.pictureHeight, rect);
        EXPECT_EQ(rect.left, c.corrected.left) << "edge " << c.edge << " " << c.pictureWidth << "x" << c.pictureHeight;
        EXPECT_EQ(rect.top, c.corrected.top) << "edge " << c.edge;
        EXPECT_EQ(rect.right, c.corrected.right) << "edge " << c.edge;
        EXPECT_EQ(rect.bottom, c.corrected.bottom) << "edge " << c.edge;
    }
}

// Pictures made by ImageMagick in a temporary drive, and viewers over them.
class UxCgViewWindow : public ::testing::Test {
protected:
    // A w x h picture of ImageMagick's in the drive; its engine path.
    std::string picture(const std::string& name, int width, int height) {
        // The fixed seed gives the same noise on every run, and noise makes two ways of stretching
        // come out differently, which a plain colour would not. PNG24 forces true colour without a
        // palette.
        const std::string command = "convert -seed 7 -size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " plasma:fractal -depth 8 'PNG24:" +
                                    drive_.hostPath(name) + "'";
        // An ASSERT returns without a value, which a function returning a string cannot do, so a
        // failed convert is only recorded here.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // ImageMagick wrote to the host path, while the viewer is given the same file under the
        // drive's root.
        return drive_.root() + name;
    }

    static pf::SIZE clientOf(const UxCgView& view) {
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
        pf::RECT client{};
        pf::GetClientRect(view.getHwnd(), &client);
        return pf::SIZE{client.right, client.bottom};
    }

    static void pump() {
        // Runs until the queue is empty, so that whatever fell due when the fake clock was moved
        // has been handled before the next check.
        pf::MSG msg{};
        while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE) != 0) pf::DispatchMessageA(&msg);
    }

    // Whether two surfaces hold the same pixels.
    static bool samePixels(const FCVSurface24& a, const FCVSurface24& b) {
        // Surfaces of different sizes are told apart first, since the loops use a's bounds to read
        // b as well.
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixel(x, y) != b.getPixel(x, y)) return false;
        return true;
    }

    // Runs for each test, also after a failed ASSERT, so a fake clock does not reach the next one.
    // The viewers are locals of the test bodies and are gone by then.
    void TearDown() override { pf::removeFakeClock(); }

    // Each test gets a new fixture and so a drive of its own, which lets the tests reuse the name
    // cg.png.
    platform::testing::TempDrive drive_;
};

TEST_F(UxCgViewWindow, APictureOpensAtItsSizeAndTheWindowKeepsItsProportions) {
    const std::string file = picture("cg.png", 640, 480);
    UxCgView view(nullptr);
    ASSERT_EQ(view.create(), 1);
    // WM_SIZING carries the edge in wParam and the address of the rectangle in lParam, and the
    // window writes its correction there. The rectangle comes by value, so each call starts
    // afresh; dragging the right edge moves the bottom, hence the result.
    const auto sizing = [&](pf::RECT rect) {
        pf::SendMessageA(view.getHwnd(), pf::WM_SIZING, UxCgView::kEdgeRight, reinterpret_cast<pf::LPARAM>(&rect));
        return rect.bottom;
    };
    view.setFlags(UxCgView::kFitToPicture | UxCgView::kKeepProportions);
    // The proportions flag is already set, so it is the lack of a picture that leaves the bottom
    // at 480.
    EXPECT_EQ(sizing({0, 0, 800, 480}), 480) << "no picture yet";

    view.show(file.c_str(), 0);
    ASSERT_NE(view.getPicture(), nullptr);
    EXPECT_EQ(clientOf(view).cx, 640);
    EXPECT_EQ(clientOf(view).cy, 480);
    EXPECT_TRUE(samePixels(view.getDisplay(), *view.getPicture())) << "shown at its own size";
    // At its own size the picture needs no stretch, so no smooth one is left to do.
    EXPECT_EQ(view.getFlags() & UxCgView::kSmoothPending, 0u);

    EXPECT_EQ(sizing({0, 0, 800, 480}), 600);
    // A width of 0 put through the ratio would give a height of 0; the unchanged 480 shows that
    // such a rectangle is left alone.
    EXPECT_EQ(sizing({0, 0, 0, 480}), 480) << "an empty rectangle";
    // setFlags replaces the whole set, so leaving out kKeepProportions switches it off.
    view.setFlags(UxCgView::kFitToPicture);
    EXPECT_EQ(sizing({0, 0, 800, 480}), 480) << "proportions not kept";

    // A missing file changes nothing.
    view.show((drive_.root() + "none.png").c_str(), 0);
    EXPECT_EQ(view.getPicture()->getWidth(), 640);
}

TEST_F(UxCgViewWindow, ASizeChangeShowsTheFastStretchAndTheSmoothOneASecondLater) {
    const std::string file = picture("cg.png", 320, 240);
    // The clock is replaced before the viewer exists, so all its times are counted on the fake
    // one. Only the steps from 5000 matter, not the value itself.
    pf::installFakeClock(5000);
    UxCgView view(nullptr);
    view.setFlags(UxCgView::kFitToPicture | UxCgView::kKeepProportions);
    ASSERT_EQ(view.create(), 1);
    view.show(file.c_str(), 0);
    ASSERT_NE(view.getPicture(), nullptr);

    view.setClientSize(480, 360);
    // The expected pictures are made with the surface's own two stretches, so the test settles
    // which of them is shown and when, not how good either looks.
    FCVSurface24 source(*view.getPicture());
    FCVSurface24 fast(480, 360);
    source.stretchDraw(fast, 0, 0, 480, 360, 0, 0, 320, 240, FCVSurface24::kStretchColor);
    FCVSurface24 smooth(480, 360);
    source.resampleInto(smooth, FCRect(0, 0, 320, 240));
    ASSERT_FALSE(samePixels(fast, smooth)) << "the two stretches must differ for the test to tell them apart";
    EXPECT_TRUE(samePixels(view.getDisplay(), fast)) << "the fast stretch at once";
    EXPECT_NE(view.getFlags() & UxCgView::kSmoothPending, 0u);

    // 999 ms and then 1 more put the change at exactly 1000 ms. The queue is emptied after both
    // steps; without the first pump an early smooth stretch would go unseen.
    pf::advanceFakeClock(999);
    pump();
    EXPECT_TRUE(samePixels(view.getDisplay(), fast)) << "not before a second";
    pf::advanceFakeClock(1);
    pump();
    EXPECT_TRUE(samePixels(view.getDisplay(), smooth)) << "the smooth stretch after a second";
    EXPECT_EQ(view.getFlags() & UxCgView::kSmoothPending, 0u);

    // A double click gives the picture its size back; at that size it does
    // nothing.
    EXPECT_EQ(pf::SendMessageA(view.getHwnd(), pf::WM_LBUTTONDBLCLK, 0, 0), 0);
    // The double click was sent, not posted, so the window has gone from 480 x 360 back to 320 x
    // 240 without pumping.
    EXPECT_EQ(clientOf(view).cx, 320);
    EXPECT_EQ(clientOf(view).cy, 240);
    EXPECT_TRUE(samePixels(view.getDisplay(), *view.getPicture()));
    pf::SendMessageA(view.getHwnd(), pf::WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(clientOf(view).cx, 320);
}

TEST_F(UxCgViewWindow, APictureAtAnOffsetOfItsFileLoads) {
    // The returned path is not needed, because this file only supplies the bytes for the pack.
    picture("cg.png", 64, 48);
    std::ifstream in(drive_.hostPath("cg.png"), std::ios::binary);
    // The parentheses around the first iterator keep the line from being read as the declaration
    // of a function.
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 1000 filler bytes put the first byte of the PNG at offset 1000, the offset given to
    // show; reading from 0 would meet the filler.
    drive_.writeFile("pack.bin", std::string(1000, 'x') + png);
    UxCgView view(nullptr);
    view.setFlags(UxCgView::kFitToPicture);
    ASSERT_EQ(view.create(), 1);
    view.show((drive_.root() + "pack.bin").c_str(), 1000);
    ASSERT_NE(view.getPicture(), nullptr);
    EXPECT_EQ(view.getPicture()->getWidth(), 64);
    EXPECT_EQ(clientOf(view).cy, 48);
}

TEST_F(UxCgViewWindow, TheWindowDrawsThePictureAsItIs) {
    const std::string file = picture("cg.png", 200, 150);
    UxCgView view(nullptr);
    view.setFlags(UxCgView::kFitToPicture | UxCgView::kKeepProportions);
    ASSERT_EQ(view.create(), 1);
    view.show(file.c_str(), 0);
    const std::string dump = drive_.hostPath("viewer.png");
    ASSERT_TRUE(platform::testing::writeWindowPng(view.getHwnd(), dump));
    EXPECT_EQ(std::system(("pngcheck -q '" + dump + "' >/dev/null").c_str()), 0);
    // The client area inside the frame, cut out by ImageMagick, which counts
    // the pixels that differ from the file shown.
    pf::RECT frame{};
    // The dump holds the whole window with its frame. The client's origin in screen coordinates
    // less the window's corner is where the picture starts in it: an origin at 108 in a window at
    // 100 gives 8.
    pf::GetWindowRect(view.getHwnd(), &frame);
    pf::POINT origin{0, 0};
    pf::ClientToScreen(view.getHwnd(), &origin);
    const std::string crop = "200x150+" + std::to_string(origin.x - frame.left) + "+" +
                             std::to_string(origin.y - frame.top);
    // +repage drops the offset that the crop leaves in the image, so both images start at 0, 0.
    // compare writes its count to stderr, which 2>&1 brings into the pipe.
    const std::string command = "convert '" + dump + "' -crop " + crop + " +repage png:- | compare -metric AE '" +
                                drive_.hostPath("cg.png") + "' png:- null: 2>&1";
    std::string differing;
    // If the pipe cannot be opened the text stays empty, and an error message would land in it
    // too; neither equals "0", so both fail the test.
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char text[64] = {};
        while (std::fgets(text, sizeof text, pipe) != nullptr) differing += text;
        pclose(pipe);
    }
    EXPECT_EQ(differing, "0");
}

// The manager window opens the viewer on the engine's request, a right
// click closes its window, later pictures load without showing, and the
// request without a picture deletes it.
class UxCgViewRequest : public LaunchFixture {
protected:
    UxCgViewRequest() : LaunchFixture("UxCgViewRequest", "CG viewer request test") {}

    void SetUp() override {
        LaunchFixture::SetUp();
        // The host window must not start an engine, since the test sends the engine's requests
        // itself.
        UxGameHostWindow::holdEngine(true);
    }

    platform::testing::TempDrive drive_;
    // A member is built before SetUp runs, so the program path is in place when the manager window
    // is created.
    platform::testing::ScopedProgramPath program_{std::string(BUNDLE_DIR) + "/game"};
};

TEST_F(UxCgViewRequest, TheEngineOpensAndClosesTheViewerAndARightClickClosesItsWindow) {
    // The two pictures differ in size, so a size alone tells which one is loaded.
    ASSERT_EQ(std::system(("convert -size 160x120 gradient:red-blue 'PNG24:" + drive_.hostPath("a.png") + "'").c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 90x60 xc:green 'PNG24:" + drive_.hostPath("b.png") + "'").c_str()), 0);
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
    manager.selectLanguage("JP", "");
    manager.setViewSize(800, 600);
    // The answers are queued before create, so that a dialog shown during it finds them ready.
    platform::testing::DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
    ASSERT_EQ(manager.create(), 1);

    FCIdString first;
    // Only the FCString part is assigned; whatever FCIdString adds keeps its default value.
    static_cast<FCString&>(first) = (drive_.root() + "a.png").c_str();
    // The same request opens and closes: an address in lParam names a picture, 0 deletes the
    // viewer. It is sent, so the local string outlives its handling.
    pf::SendMessageA(manager.getHwnd(), UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kCgView,
                     reinterpret_cast<pf::LPARAM>(&first));
    // The manager owns this object. The pointer is kept to see that later requests use the same
    // viewer, and it must not be used after the request with 0.
    UxCgView* view = manager.getCgView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isLive());
    EXPECT_EQ(pf::GetParent(view->getHwnd()), nullptr) << "a top-level window without owner";
    pf::RECT client{};
    pf::GetClientRect(view->getHwnd(), &client);
    EXPECT_EQ(client.right, 160);
    EXPECT_EQ(client.bottom, 120);

    // The queue is emptied before the check, so a close that is finished by a posted message
    // counts as well.
    pf::SendMessageA(view->getHwnd(), pf::WM_RBUTTONUP, 0, 0);
    pf::MSG msg{};
    while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE) != 0) pf::DispatchMessageA(&msg);
    EXPECT_FALSE(view->isLive()) << "closed by the right click";
    EXPECT_EQ(view->getPicture(), nullptr) << "its picture went with it";
    EXPECT_EQ(manager.getCgView(), view) << "the object stays until the engine closes it";

    FCIdString second;
    static_cast<FCString&>(second) = (drive_.root() + "b.png").c_str();
    pf::SendMessageA(manager.getHwnd(), UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kCgView,
                     reinterpret_cast<pf::LPARAM>(&second));
    // The second picture goes into the same object, whose window stays closed.
    ASSERT_NE(view->getPicture(), nullptr) << "loaded";
    EXPECT_EQ(view->getPicture()->getWidth(), 90);
    EXPECT_FALSE(view->isLive()) << "but not shown";

    pf::SendMessageA(manager.getHwnd(), UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kCgView, 0);
    EXPECT_EQ(manager.getCgView(), nullptr);

    // Opened again, it is deleted with the manager window.
    pf::SendMessageA(manager.getHwnd(), UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kCgView,
                     reinterpret_cast<pf::LPARAM>(&first));
    // The test ends with the viewer open on purpose, so that the manager's destructor has one to
    // delete.
    EXPECT_NE(manager.getCgView(), nullptr);
}

}  // namespace
