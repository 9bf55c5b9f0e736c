// The two gallery loops on a started system object, headless, with the
// pictures python3 draws: the ring's buttons and counters (read back and
// compared with ImageMagick's crops of the digit sheet) and its help; the
// paged gallery's size buttons, navigator, swipes, actual-size window
// request and hiding; and the ways out of both, a quit in their waits
// among them, also while a movie that ffmpeg makes plays in them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "effects/AsyncMovie.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCIdString.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/FCUlvex.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/WindowMessages.h"
#include "screens/CgModeInfo.h"
#include "screens/CgModeManager.h"
#include "effects/tests/DeltaAnimationTicks.h"
#include "screens/tests/StartedSystemFixture.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The definition: list 0 three character scenes without a character on
// screen, list 1 one, list 2 the large and the small CG, list 3 one more
// character scene, list 4 the small CG and two scenes; entry 0 opens list
// 0, entry 1 list 1, entry 2 lists 2 and 3, entry 3 lists 4 and 3; page 0
// places them as select ids 10 to 13 of layer 4.
const char kGalleryLists[] =
    "N.5\n0\t0\t100\t0\t0\t-1\t0\t101\t0\t0\t-1\t0\t102\t0\t0\t-1\n1\t0\t103\t0\t0\t-1\n"
    "2\t1\t1002\t0\t0\t\t1\t1001\t0\t0\t\n3\t0\t104\t0\t0\t-1\n"
    "4\t1\t1001\t0\t0\t\t0\t105\t0\t0\t-1\t0\t106\t0\t0\t-1\n";
const char kGalleryEntries[] = "N.4\n0\t0\n1\t1\n2\t2\t3\n3\t4\t3\n";
const char kGalleryPages[] =
    "N.1\n0\t0\t0\t10\t4\t0\t0\n0\t1\t0\t11\t4\t0\t0\n0\t2\t0\t12\t4\t0\t0\n0\t3\t0\t13\t4\t0\t0\n";
constexpr int kGalleryRingEntry = 10;
constexpr int kGalleryOneItemEntry = 11;
constexpr int kGalleryLargeEntry = 12;
constexpr int kGallerySmallEntry = 13;

// A position as system register 8 keeps it.
int galleryPacked(int x, int y) {
    return static_cast<int>(static_cast<std::uint32_t>(y) << 16 | (static_cast<std::uint32_t>(x) & 0xFFFFu));
}

struct GalleryRequest {
    pf::WPARAM code;
    std::string file;
    long key;
};

class CgModeGalleryLoops : public StartedSystemFixture<PelorinSystem> {
protected:
    CgModeGalleryLoops() {
        runInDrive("/usr/bin/python3 '" SCREENS_TESTS_DIR "/cg_gallery_pictures.py'");
        // The ring and the paged icons stand at the view's bottom.
        hostTheWholeView();
        start(kbq_test::kSmallRunParam, nullptr);
        gallery_.parseDefinition(CgModeManagerBase::kPartLists, FCString(kGalleryLists));
        gallery_.parseDefinition(CgModeManagerBase::kPartEntries, FCString(kGalleryEntries));
        gallery_.parseDefinition(CgModeManagerBase::kPartPages, FCString(kGalleryPages));
        gallery_.setRingPart(0, FCString("0;0;res\\cg\\ring.png"));
        const char* const buttons[] = {"50;0", "150;50", "50;60", "0;50", "0;0", "0;24", "0;48"};
        for (int slot = 1; slot <= 7; ++slot)
            gallery_.setRingPart(slot, FCString((std::string(buttons[slot - 1]) + ";res\\cg\\button.png").c_str()));
        gallery_.setRingPart(8, FCString("100;0;res\\cg\\menu.png"));
        gallery_.setNumber(FCString("24;17;88;26;152;92;88;157;26;92;res\\cg\\digits.png"));
        onScenario([&] {
            d_ = owner_->cmdLid2lid(gallery_.getStartLayer());
            owner_->sreg(UxAdvSystem::kRegViewPosition, galleryPacked(0, 520));
            gallery_.showPage(0, *owner_, 0, managers_);
        });
    }
    ~CgModeGalleryLoops() override {
        onScenario([&] { gallery_.showPage(-1, *owner_, -1, managers_); });
        manager_->getHostBlock().frameWindow = nullptr;
    }

    // The paged layout of the same pictures.
    void pagedLayout(const std::string& more) {
        std::string text = "type=1\nnumber.fname=res\\cg\\pdigits.png\nnumber.tb.position=4,4\n"
                           "number.lr.position=4,4\n";
        const char* const icons[] = {"view.all.icon", "view.reset.icon", "return.icon", "number.tb.icon",
                                     "number.lr.icon", "page.t.icon", "page.r.icon", "page.b.icon", "page.l.icon"};
        int x = 0;
        for (const char* icon : icons) {
            text += std::string(icon) + "=" + std::to_string(x) + ",560,res\\cg\\icon.png\n";
            x += 44;
        }
        text += "view.all.si=0,0,res\\cg\\size.png\nview.reset.si=0,0,res\\cg\\size.png\n";
        const char* const buttons[] = {"return.si", "number.t.si", "number.b.si", "number.l.si", "number.r.si",
                                       "page.t.si", "page.r.si", "page.b.si", "page.l.si"};
        for (const char* button : buttons) text += std::string(button) + "=0,0,res\\cg\\pbutton.png\n";
        drive_.writeFile("game/res/c/paged.zpw", text + more);
        onScenario([&] { gallery_.loadLayout("res\\c\\paged.zpw"); });
    }

    // The gallery run on a scenario thread while this thread plays; true
    // when the end of the game passed out of it. With `paced` (a player
    // that steps the clock) the clock moves on only while the gallery
    // waits: its work between two waits (the system registers written
    // to disk on the way out, a request to the frame window) takes no
    // time of it, however slow the machine.
    bool gallery(int entry, const std::function<void()>& player, int snapshot = -1, bool paced = false) {
        bool threw = false;
        playWhile(
            finished_,
            [&] {
                std::optional<pf::PacedThreadScope> pacing;
                if (paced) pacing.emplace();
                CgModeManager::StartRecord start;
                start.start = entry;
                start.layer = snapshot;
                try {
                    gallery_.run(*owner_, start);
                } catch (const ExitScenarioException&) {
                    threw = true;
                }
            },
            player, "the gallery");
        return threw;
    }

    bool enabled(int layer, int id) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isItemEnabled(layer << 8 | id);
    }
    int state(int layer, int id) { return viewport().getSelectItemState(layer, id); }
    int level(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) ? viewport().getLayer(layer)->getLevel() : -1;
    }
    bool anyGalleryLayer(int count) {
        for (int n = 0; n < count; ++n)
            if (layerInUse(d_ + n)) return true;
        return false;
    }
    void key(int code) { pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0); }
    // An input the loop takes without leaving, and the loop back in its
    // wait after it. A key, a click or the wheel comes to the engine
    // manager, which takes it (and disarms its input) or drops it when the
    // wait that read the click's records has already ended; by then those
    // records are queued. Once the manager is done with it and the queue is
    // empty, the input is armed only by a wait after the loop's step. A
    // pointer record alone (a move, a release) is seen leaving the
    // viewport's queue; the armings move on after that only when the wait
    // that read it goes round again or the loop's next wait arms.
    void settled(const std::function<void()>& input, bool recordOnly = false) {
        const auto taken = [&] {
            return recordOnly ? viewport().getMouseInputsTaken() : manager_->getInputsHandled();
        };
        const unsigned before = taken();
        input();
        unsigned armings = 0;
        EXPECT_TRUE(host::test::serveUntil([&] {
            if (taken() == before || viewport().getMouseInputCount() != 0) return finished_.load();
            armings = manager_->getInputArmings();
            return true;
        }));
        EXPECT_TRUE(host::test::serveUntil([&] {
            return finished_.load() || ((!recordOnly || manager_->getInputArmings() != armings) && inputOrEnd());
        }));
        EXPECT_TRUE(waitRunning());
    }
    void press(int code) {
        settled([&] { key(code); });
    }
    // The paged gallery's controls hidden and the player waited for (a key
    // that comes before the wait arms the engine manager's input is lost).
    bool hiddenAndWaiting() {
        return host::test::serveUntil([&] { return level(d_ + 4) == 0 && manager_->isInputArmed(); });
    }
    // A click at a point of the view that the loop takes without leaving.
    void click(int x, int y) {
        settled([&] { routeClick(x, y); });
    }
    // A turn of the wheel where the pointer is, so that no move comes with
    // it.
    void wheel(int delta) {
        pf::POINT point{0, 0};
        pf::GetCursorPos(&point);
        pf::routeMouse(pf::WM_MOUSEWHEEL, point, delta);
    }
    pf::POINT screen(int x, int y) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        return point;
    }
    // A left drag through the points, the loop back in its wait after each
    // step: the pointer brought to the first, pressed there, moved through
    // the others and released.
    void drag(const std::vector<pf::POINT>& points) {
        settled([&] { pf::routeMouse(pf::WM_MOUSEMOVE, screen(points.front().x, points.front().y)); }, true);
        settled([&] { pf::routeMouse(pf::WM_LBUTTONDOWN, screen(points.front().x, points.front().y)); });
        for (std::size_t n = 1; n < points.size(); ++n)
            settled([&] { pf::routeMouse(pf::WM_MOUSEMOVE, screen(points[n].x, points[n].y)); }, true);
        settled([&] { pf::routeMouse(pf::WM_LBUTTONUP, screen(points.back().x, points.back().y)); }, true);
    }
    // The layer's picture written as a BMP into the drive.
    void saveLayer(int layer, const std::string& name) {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().isLayerInUse(layer));
        viewport().getLayer(layer)->getSurface().saveBmp(("U:\\" + name).c_str());
    }
    // The layer's top-left block against the digit sheet's cells side by
    // side: the pixels that differ.
    long counterDiffers(int layer, const std::vector<int>& cells) {
        saveLayer(layer, "counter.bmp");
        std::string crops;
        for (int cell : cells)
            crops += " \\( game/res/cg/digits.png -crop 8x12+" + std::to_string(cell * 8) + "+0 +repage \\)";
        runInDrive("convert" + crops + " +append PNG24:expected.png && convert counter.bmp -crop " +
                   std::to_string(8 * cells.size()) + "x12+0+0 +repage PNG24:shown.png");
        return differingPixels("shown.png", "expected.png");
    }
    // A frame window on this thread that notes the CG viewer requests with
    // the picture's file and key.
    void makeFrame() {
        frame_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
                       [this](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                              pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                           if (message != PelorinSystem::kTolmaqMessage) return std::nullopt;
                           const auto* picture = reinterpret_cast<const FCIdString*>(lParam);
                           requests_.push_back({wParam, picture != nullptr ? picture->getText() : "",
                                                picture != nullptr ? picture->getId() : 0});
                           return 1;
                       });
        manager_->getHostBlock().frameWindow = frame_->handle();
    }

    // The loop of the entry left with Esc and the end of the game asked
    // for while its layers fade out on the way out (the fade on the test's
    // clock): true when the end of the game passed out of it. The level of
    // the loop's second layer when the quit came goes to levelAtQuit.
    // Whatever fails on the way, the quit is asked for and the clock
    // stepped (the frame window served) until the loop has ended.
    bool quitInTheClosingFade(int entry, int& levelAtQuit) {
        bool threw = false;
        delta_ticks::gWatch = {d_ + 1, d_ + 1};
        delta_ticks::ticksWhile(viewport(), owner_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            threw = gallery(
                entry,
                [&] {
                    if (waitRunning(clock)) {
                        key(27);
                        EXPECT_TRUE(clock.advanceUntil([&] {
                            const int shown = level(d_ + 1);
                            return finished_.load() || (shown > 0 && shown < 16);
                        })) << "the closing fade runs";
                        levelAtQuit = level(d_ + 1);
                    } else {
                        ADD_FAILURE() << "the loop waits for its input";
                    }
                    manager_->requestQuit();
                    EXPECT_TRUE(clock.advanceUntil([&] { return finished_.load(); }));
                    while (!finished_.load()) clock.advance(pf::testing::FakeClockSteps::kDefaultStep);
                },
                -1, true);
        });
        return threw;
    }

    CgModeManager gallery_;
    SelectItemManager managers_[SelectItemManager::kRunManagers];
    int d_ = 0;
    std::optional<platform::testing::TestWindow> frame_;
    std::vector<GalleryRequest> requests_;
};

TEST_F(CgModeGalleryLoops, RingWithOneItemOffersNoStep) {
    const std::vector<int> before = inputCounts();
    EXPECT_FALSE(gallery(kGalleryOneItemEntry, [&] {
        ASSERT_TRUE(waitRunning());
        for (int id : {100, 101, 102, 103}) EXPECT_FALSE(enabled(d_ + 1, id)) << id;
        for (int id : {110, 111, 112}) EXPECT_TRUE(enabled(d_ + 1, id)) << id;
        for (int n = 3; n <= 6; ++n) EXPECT_EQ(level(d_ + n), 0) << "counter " << n;
        EXPECT_EQ(level(d_ + 1), 16);
        for (int code : {39, 37, 40, 38, 68, 83}) press(code);
        settled([&] { wheel(-120); });
        pf::setKeyState(pf::VK_SHIFT, true);
        settled([&] { wheel(120); });
        pf::setKeyState(pf::VK_SHIFT, false);
        for (int n = 3; n <= 6; ++n) EXPECT_EQ(level(d_ + n), 0) << "counter " << n;
        key(27);
    }));
    EXPECT_EQ(gallery_.getItemPos(), 0);
    EXPECT_EQ(gallery_.getListPos(), 0);
    EXPECT_FALSE(anyGalleryLayer(8));
    EXPECT_EQ(inputCounts(), before);
}

TEST_F(CgModeGalleryLoops, RingStepsAndCountsAndWraps) {
    EXPECT_FALSE(gallery(kGalleryRingEntry, [&] {
        ASSERT_TRUE(waitRunning());
        for (int id : {101, 103}) EXPECT_TRUE(enabled(d_ + 1, id)) << id;
        for (int id : {100, 102}) EXPECT_FALSE(enabled(d_ + 1, id)) << id;
        EXPECT_EQ(level(d_ + 4), 16) << "the item counters shown";
        EXPECT_EQ(counterDiffers(d_ + 4, {0, 2}), 0) << "right: two after the first";
        press(39);
        EXPECT_EQ(gallery_.getItemPos(), 1);
        press(68);
        EXPECT_EQ(gallery_.getItemPos(), 2);
        EXPECT_EQ(counterDiffers(d_ + 4, {0, 0}), 0) << "right: 00";
        EXPECT_EQ(counterDiffers(d_ + 6, {2}), 0) << "left: 2";
        press(39);
        EXPECT_EQ(gallery_.getItemPos(), 0);
        EXPECT_EQ(counterDiffers(d_ + 6, {0}), 0) << "left: 0";
        EXPECT_EQ(counterDiffers(d_ + 4, {0, 2}), 0) << "right: 02";
        // The wheel towards the player with Shift steps the item.
        pf::setKeyState(pf::VK_SHIFT, true);
        settled([&] { wheel(-120); });
        pf::setKeyState(pf::VK_SHIFT, false);
        EXPECT_EQ(gallery_.getItemPos(), 1);
        key(27);
    }));
    EXPECT_FALSE(anyGalleryLayer(8));
}

// The ring's buttons take clicks (the ring at (0, 520), each button, one
// column of its three-column strip, at its slot's place on it; a disabled
// one takes none), a click on its free area at the screen's corner brings
// the ring's centre under the pointer, partly off the screen, and a right
// click leaves; register 8 keeps the new place as signed halves.
TEST_F(CgModeGalleryLoops, RingTakesClicksOnItsButtonsAndItsFreeArea) {
    EXPECT_FALSE(gallery(kGalleryRingEntry, [&] {
        ASSERT_TRUE(waitRunning());
        click(155, 575);
        EXPECT_EQ(gallery_.getItemPos(), 1) << "101: the next item";
        click(5, 575);
        click(5, 575);
        EXPECT_EQ(gallery_.getItemPos(), 2) << "103 twice: back past the first";
        EXPECT_EQ(counterDiffers(d_ + 6, {2}), 0) << "left: 2";
        click(55, 585);
        EXPECT_EQ(gallery_.getListPos(), 0) << "102 is disabled with one list";
        EXPECT_EQ(gallery_.getItemPos(), 2);
        click(0, 599);
        EXPECT_EQ(gallery_.getPosition().x, -150);
        EXPECT_EQ(gallery_.getPosition().y, 559);
        {
            FCLock hold(viewport().getViewportLock());
            FCRect ring;
            viewport().getLayer(d_ + 1)->getRects(nullptr, &ring);
            EXPECT_EQ(ring.getLeft(), -150);
            EXPECT_EQ(ring.getTop(), 559);
        }
        routeClick(400, 300, true);
    }));
    EXPECT_FALSE(anyGalleryLayer(8));
    onScenario([&] {
        EXPECT_EQ(owner_->sreg(UxAdvSystem::kRegViewPosition), galleryPacked(-150, 559));
        gallery_.setPosition(0, 0);
        gallery_.loadPosition(*owner_);
    });
    EXPECT_EQ(gallery_.getPosition().x, -150);
    EXPECT_EQ(gallery_.getPosition().y, 559);
}

// The end of the game in the loop's wait and in help's: the gallery's
// layers go, every layer takes input again, the queue is empty.
TEST_F(CgModeGalleryLoops, RingQuitInTheLoop) {
    const std::vector<int> before = inputCounts();
    EXPECT_TRUE(gallery(kGalleryRingEntry, [&] {
        ASSERT_TRUE(waitRunning());
        manager_->requestQuit();
    }));
    EXPECT_FALSE(anyGalleryLayer(8));
    EXPECT_EQ(inputCounts(), before);
    EXPECT_EQ(viewport().getMouseInputCount(), 0);
}

// The end of the game while the ring fades out after Esc: the fade is cut,
// the ring's layers go with their buttons, every layer takes input again,
// the queue is empty.
TEST_F(CgModeGalleryLoops, RingQuitDuringTheClosingFade) {
    const std::vector<int> before = inputCounts();
    int levelAtQuit = -1;
    EXPECT_TRUE(quitInTheClosingFade(kGalleryRingEntry, levelAtQuit));
    EXPECT_GT(levelAtQuit, 0);
    EXPECT_LT(levelAtQuit, 16);
    EXPECT_FALSE(anyGalleryLayer(8));
    EXPECT_FALSE(enabled(d_ + 1, 110)) << "no button left on the ring's layer";
    EXPECT_EQ(inputCounts(), before);
    EXPECT_EQ(viewport().getMouseInputCount(), 0);
}

// The ring's opening with a ".dlt" of the ring picture's name (four 8-bit
// frames of one palette index each, the last one the ring picture's, built
// by the delta writer): the ring layer shows the frames in order on the
// fake clock, and the loop waits for its input on the ring picture, its
// buttons attached.
TEST_F(CgModeGalleryLoops, RingOpeningAnimationEndsOnTheRingPicture) {
    constexpr pf::COLORREF kRing = 10;
    const std::vector<pf::COLORREF> frames{40, 41, 42, kRing};
    ASSERT_TRUE(delta_ticks::buildAnimation(
        frames, true, 300, 80, "U:\\game\\res\\cg\\ring.dlt", [&](const std::string& command) { runInDrive(command); },
        [&](const std::string& file, const std::string& text) { drive_.writeFile(file, text); }))
        << "the writer built the ring's animation";

    // A point of the ring that no button covers.
    delta_ticks::gWatch = {d_ + 1, d_ + 2, 250, 30};
    pf::COLORREF waiting = 0;
    const std::vector<delta_ticks::Tick> ticks =
        delta_ticks::ticksWhile(viewport(), owner_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            EXPECT_FALSE(gallery(
                kGalleryRingEntry,
                [&] {
                    if (waitRunning(clock)) {
                        {
                            FCLock hold(viewport().getViewportLock());
                            waiting = delta_ticks::pixelOf(viewport().getLayer(d_ + 1));
                        }
                        EXPECT_TRUE(enabled(d_ + 1, 110)) << "the buttons are attached";
                        key(27);
                        EXPECT_TRUE(clock.advanceUntil([&] { return finished_.load(); })) << "Esc closes the ring";
                    } else {
                        ADD_FAILURE() << "the ring comes to its input";
                    }
                    if (!finished_.load()) manager_->requestQuit();
                    while (!finished_.load()) clock.advance(pf::testing::FakeClockSteps::kDefaultStep);
                },
                -1, true));
        });
    EXPECT_EQ(delta_ticks::framesShown(ticks, frames), (std::vector<int>{1, 2, 3, 4})) << "every frame, in order";
    EXPECT_EQ(waiting, kRing) << "the loop waits on the ring picture";
    EXPECT_FALSE(anyGalleryLayer(8));
}

TEST_F(CgModeGalleryLoops, RingHelpWhereTheRingStandsThenAQuit) {
    gallery_.setHelp(FCString("0;207;0;520;res\\cg\\help.png"));
    const std::vector<int> before = inputCounts();
    EXPECT_TRUE(gallery(kGalleryRingEntry, [&] {
        ASSERT_TRUE(waitRunning());
        key(112);
        ASSERT_TRUE(host::test::serveUntil([&] { return layerInUse(d_ + 7) && layerInUse(d_); }));
        // Help where the ring stands moves nothing.
        EXPECT_EQ(gallery_.getPosition().x, 0);
        EXPECT_EQ(gallery_.getPosition().y, 520);
        manager_->requestQuit();
    }));
    EXPECT_FALSE(anyGalleryLayer(8));
    EXPECT_EQ(inputCounts(), before);
    EXPECT_EQ(viewport().getMouseInputCount(), 0);
}

// A CG smaller than the screen: both size buttons in state 1 and
// disabled, no navigator; a drag swipes instead of scrolling, once a
// press, and a diagonal one steps the list.
TEST_F(CgModeGalleryLoops, PagedSmallCgSwipes) {
    pagedLayout("");
    const int i = d_;
    EXPECT_FALSE(gallery(kGallerySmallEntry, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(state(i + 5, 100), 1);
        EXPECT_EQ(state(i + 6, 101), 1);
        EXPECT_FALSE(enabled(i + 5, 100));
        EXPECT_FALSE(enabled(i + 6, 101));
        EXPECT_FALSE(layerInUse(i + 9)) << "no navigator";
        for (int n = 0; n < 9; ++n) EXPECT_EQ(level(i + n), 16) << n;
        // 32 pixels to the left: the next item, once until the next press.
        drag({{400, 300}, {390, 300}, {368, 300}, {300, 300}, {200, 300}});
        ASSERT_TRUE(host::test::serveUntil([&] { return gallery_.getItemPos() == 1; }));
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(gallery_.getItemPos(), 1);
        drag({{400, 300}, {390, 300}, {360, 300}});
        ASSERT_TRUE(host::test::serveUntil([&] { return gallery_.getItemPos() == 2; }));
        ASSERT_TRUE(waitRunning());
        // dx = dy = 40: the list steps.
        drag({{400, 300}, {395, 295}, {360, 260}});
        ASSERT_TRUE(host::test::serveUntil([&] { return gallery_.getListPos() == 1; }));
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(gallery_.getItemPos(), 0);
        key(27);
    }));
    EXPECT_FALSE(anyGalleryLayer(10));
}

// A CG larger than the screen opened at actual size: the fit button
// offered, the navigator's frame in its top-left corner; V asks the frame
// window for the CG's own window, not for a character scene; leaving
// closes it.
TEST_F(CgModeGalleryLoops, PagedLargeCgOpensAtActualSizeAndInItsWindow) {
    pagedLayout("");
    makeFrame();
    const int i = d_;
    long cgKey = 0;
    onScenario([&] {
        owner_->sysCgModeOrgStart();
        cgKey = static_cast<long>(owner_->dk(1002, 0));
    });
    // The navigator's pixels: white on the frame's edges, black inside.
    const auto pixel = [&](int x, int y) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(i + 9)->getSurface().getPixel(x, y);
    };
    const auto width = [&] {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(i + 9)->getSurface().width();
    };
    EXPECT_FALSE(gallery(kGalleryLargeEntry, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(enabled(i + 5, 100));
        EXPECT_FALSE(enabled(i + 6, 101));
        ASSERT_TRUE(layerInUse(i + 9));
        EXPECT_EQ(width(), 128);
        const pf::DWORD white = pixel(0, 0);
        EXPECT_NE(white, pixel(10, 10));
        EXPECT_EQ(pixel(63, 47), white);
        EXPECT_NE(pixel(64, 10), white);
        EXPECT_NE(pixel(10, 48), white);
        press(86);
        EXPECT_EQ(requests_.size(), 1u);
        press(40);
        EXPECT_EQ(gallery_.getListPos(), 1);
        EXPECT_FALSE(layerInUse(i + 9)) << "no navigator for a scene";
        press(86);
        key(27);
    }));
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[0].code, 1792u);
    EXPECT_EQ(requests_[0].file, "res\\g\\ev\\10\\1002.gyu");
    EXPECT_EQ(requests_[0].key, cgKey);
    EXPECT_EQ(requests_[1].code, 1792u);
    EXPECT_EQ(requests_[1].file, "") << "the window closed";
    EXPECT_FALSE(anyGalleryLayer(10));
}

// The paged gallery's buttons take clicks (the icons at the view's
// bottom, each button in its icon's top-left corner): on a CG larger than
// the screen opened at actual size, fit then actual size again, the
// navigator going and coming with them; the page buttons step; a right
// click with the layout's rightClick 1 hides the controls until the next
// input; the return button leaves and closes the CG window.
TEST_F(CgModeGalleryLoops, PagedButtonsTakeClicksAndARightClickHides) {
    pagedLayout("define.rclick=1\n");
    makeFrame();
    const int i = d_;
    onScenario([&] { owner_->sysCgModeOrgStart(); });
    EXPECT_FALSE(gallery(kGalleryLargeEntry, [&] {
        ASSERT_TRUE(waitRunning());
        ASSERT_TRUE(layerInUse(i + 9)) << "the navigator of the CG at actual size";
        click(5, 565);
        EXPECT_FALSE(enabled(i + 5, 100)) << "100: fitted";
        EXPECT_TRUE(enabled(i + 6, 101));
        EXPECT_FALSE(layerInUse(i + 9)) << "no navigator for a fitted CG";
        click(49, 565);
        EXPECT_TRUE(enabled(i + 5, 100)) << "101: actual size again";
        EXPECT_FALSE(enabled(i + 6, 101));
        EXPECT_TRUE(layerInUse(i + 9));
        click(270, 565);
        EXPECT_EQ(gallery_.getItemPos(), 1) << "108: the next item";
        click(360, 565);
        EXPECT_EQ(gallery_.getItemPos(), 0) << "110: the previous item";
        click(315, 565);
        EXPECT_EQ(gallery_.getListPos(), 1) << "109: the next list";
        routeClick(400, 300, true);
        ASSERT_TRUE(hiddenAndWaiting()) << "hidden";
        key(13);
        ASSERT_TRUE(host::test::serveUntil([&] { return level(i + 4) == 16; })) << "shown again";
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(gallery_.getListPos(), 1);
        routeClick(95, 565);
    }));
    EXPECT_FALSE(anyGalleryLayer(10));
    ASSERT_FALSE(requests_.empty());
    EXPECT_EQ(requests_.back().file, "") << "the CG window closed";
}

// The end of the game while the paged gallery fades out after Esc: its
// layers and buttons go, every layer takes input again, the queue is
// empty, the CG window is closed.
TEST_F(CgModeGalleryLoops, PagedQuitDuringTheClosingFade) {
    pagedLayout("");
    makeFrame();
    const std::vector<int> before = inputCounts();
    int levelAtQuit = -1;
    EXPECT_TRUE(quitInTheClosingFade(kGallerySmallEntry, levelAtQuit));
    EXPECT_GT(levelAtQuit, 0);
    EXPECT_LT(levelAtQuit, 16);
    EXPECT_FALSE(anyGalleryLayer(10));
    EXPECT_EQ(inputCounts(), before);
    EXPECT_EQ(viewport().getMouseInputCount(), 0);
    ASSERT_FALSE(requests_.empty());
    EXPECT_EQ(requests_.back().file, "") << "the CG window closed";
}

// Space with the layout's spaceKey 1 hides the controls until the next
// input; a quit in that wait leaves nothing behind.
TEST_F(CgModeGalleryLoops, PagedSpaceHidesAndAQuitInItsWait) {
    pagedLayout("define.space=1\n");
    makeFrame();
    const int i = d_;
    EXPECT_FALSE(gallery(kGallerySmallEntry, [&] {
        ASSERT_TRUE(waitRunning());
        key(32);
        ASSERT_TRUE(hiddenAndWaiting());
        key(13);
        ASSERT_TRUE(host::test::serveUntil([&] { return level(i + 4) == 16; }));
        ASSERT_TRUE(waitRunning());
        key(27);
    }));
    const std::vector<int> before = inputCounts();
    requests_.clear();
    EXPECT_TRUE(gallery(kGallerySmallEntry, [&] {
        ASSERT_TRUE(waitRunning());
        key(32);
        ASSERT_TRUE(hiddenAndWaiting());
        manager_->requestQuit();
    }));
    EXPECT_FALSE(anyGalleryLayer(10));
    EXPECT_EQ(inputCounts(), before);
    EXPECT_EQ(viewport().getMouseInputCount(), 0);
    ASSERT_FALSE(requests_.empty());
    EXPECT_EQ(requests_.back().file, "") << "the CG window closed";
}

// The gallery run as the script's command runs it: the end of the game
// that passes out of it has the scenario's exception entry tear the
// effects and the sound down (the end of the game, still asked for, may
// cut its last steps short), then the scenario thread ends. True when the
// end of the game passed out of the gallery; `left` looks at what the
// gallery left before the teardown.
bool runToTheEnd(CgModeManager& gallery, PelorinSystem& system, int entry, int snapshot,
                 const std::function<void()>& left) {
    CgModeManager::StartRecord start;
    start.start = entry;
    start.layer = snapshot;
    try {
        gallery.run(system, start);
    } catch (const ExitScenarioException&) {
        left();
        try {
            system.exceptionEntry(0);
        } catch (const ExitScenarioException&) {
        }
        return true;
    }
    return false;
}

// An entry whose one item is a movie (ffmpeg's test pattern, 64 x 48, three
// seconds) played in layers on channel 0, the page showing it as select id
// 14 of layer 4 beside the other entries; the story's own movie (the same
// clip, looped) plays on channel 1 behind the gallery.
class CgModeGalleryMovie : public CgModeGalleryLoops {
protected:
    static constexpr int kMovieId = 5;
    static constexpr int kMovieEntry = 14;
    static constexpr int kStoryChannel = 1;

    CgModeGalleryMovie() {
        onScenario([&] { gallery_.showPage(-1, *owner_, -1, managers_); });
        gallery_.parseDefinition(CgModeManagerBase::kPartLists,
                                 FCString((std::string(kGalleryLists) + "5\t3\t" + std::to_string(kMovieId) +
                                           "\t-1\t0\t0\n")
                                              .replace(0, 3, "N.6")
                                              .c_str()));
        gallery_.parseDefinition(CgModeManagerBase::kPartEntries,
                                 FCString((std::string(kGalleryEntries) + "4\t5\n").replace(0, 3, "N.5").c_str()));
        gallery_.parseDefinition(CgModeManagerBase::kPartPages,
                                 FCString((std::string(kGalleryPages) + "0\t4\t0\t14\t4\t0\t0\n").c_str()));
        std::string file;
        onScenario([&] {
            FCString name;
            owner_->createMovieFilename(name, kMovieId, nullptr);
            file = std::string("game/") + name.getText();
            gallery_.showPage(0, *owner_, 0, managers_);
        });
        for (char& c : file) c = c == '\\' ? '/' : c;
        runInDrive("mkdir -p \"$(dirname '" + file +
                   "')\" && ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=25 -t 3 '" + file + "'");
    }

    struct MovieQuit {
        std::int64_t atFirst = 0;
        std::int64_t atQuit = 0;
        bool inView = false;
        bool quit = false;
        bool ended = false;
        // What the gallery left: every layer's input-disable count, a layer
        // of its own in use, the pointer input queued.
        std::vector<int> inputs;
        bool layersLeft = true;
        int queued = -1;
        pf::DWORD took = 0;
    };
    // The movie's entry run as the script runs it, with the clock stepped:
    // once it waits and its movie plays, toTheView brings it to the wait the
    // quit comes in (true when it got there); the quit asked for once the
    // movie has played on there.
    MovieQuit quitWhileTheMoviePlays(int snapshot, int layers,
                                     const std::function<bool(pf::testing::FakeClockSteps&)>& toTheView) {
        MovieQuit seen;
        // The story's own movie plays on behind the gallery.
        onScenario([&] { owner_->enterMovie(kStoryChannel, kMovieId, -1, -1, true, 0, 0, 0, 0, 0); });
        EXPECT_TRUE(owner_->asyncSubsystem().isMovie(kStoryChannel));
        delta_ticks::gWatch = {d_ + 1, d_ + 1};
        delta_ticks::ticksWhile(viewport(), owner_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            playWhile(
                finished_,
                [&] {
                    pf::PacedThreadScope pacing;
                    seen.quit = runToTheEnd(gallery_, *owner_, kMovieEntry, snapshot, [&] {
                        seen.inputs = inputCounts();
                        seen.layersLeft = anyGalleryLayer(layers);
                        seen.queued = viewport().getMouseInputCount();
                    });
                },
                [&] {
                    if (waitRunning(clock)) {
                        EXPECT_TRUE(clock.advanceUntil([&] { return finished_.load() || moviePosition() > 0; }, 1000))
                            << "the movie plays";
                        seen.atFirst = moviePosition();
                        seen.inView = toTheView(clock);
                        EXPECT_TRUE(clock.advanceUntil(
                            [&] { return finished_.load() || moviePosition() > seen.atFirst; }, 1000))
                            << "the movie plays on";
                        seen.atQuit = moviePosition();
                    } else {
                        ADD_FAILURE() << "the gallery waits for its input";
                    }
                    const pf::DWORD quitAt = pf::timeGetTime();
                    manager_->requestQuit();
                    seen.ended = clock.advanceUntil([&] { return finished_.load(); }, 1000);
                    seen.took = pf::timeGetTime() - quitAt;
                    while (!finished_.load()) clock.advance(pf::testing::FakeClockSteps::kDefaultStep);
                },
                "the gallery");
        });
        return seen;
    }
    void expectEndedWithinASecond(const MovieQuit& seen, const std::vector<int>& inputsBefore) {
        EXPECT_GT(seen.atFirst, 0) << "the movie played";
        EXPECT_GT(seen.atQuit, seen.atFirst) << "the movie played on";
        EXPECT_TRUE(seen.quit) << "the end of the game passed out of the gallery";
        EXPECT_FALSE(seen.layersLeft) << "the gallery's layers released";
        EXPECT_EQ(seen.inputs, inputsBefore) << "every layer takes input again";
        EXPECT_EQ(seen.queued, 0) << "the queue empty";
        EXPECT_TRUE(seen.ended) << "the game ended " << seen.took << " ms after the quit";
        EXPECT_FALSE(owner_->asyncSubsystem().isMovie(0)) << "the gallery's movie left";
        EXPECT_FALSE(owner_->asyncSubsystem().isMovie(kStoryChannel)) << "the story's movie left with it";
    }

    // The movie on channel 0 and where it has come to (0 without one).
    std::int64_t moviePosition() {
        FCLock hold(viewport().getViewportLock());
        AsyncMovie* movie = owner_->asyncSubsystem().movieAt(0);
        std::int64_t at = 0;
        if (movie == nullptr || movie->getMovie() == nullptr || !movie->getMovie()->getPosition(&at)) return 0;
        return at;
    }
};

// The movie plays in the ring and on in its full-screen view (Space), on
// the test's clock; the end of the game asked for in the view's wait ends
// the game within a second of that clock: the gallery's layers released,
// every layer taking input again, the queue empty, and after the
// teardown both movies gone (the first movie's wait, cut short by the
// end of the game, left the other standing).
TEST_F(CgModeGalleryMovie, AQuitWhileTheMoviePlaysInTheRingsViewEndsTheGameWithinASecond) {
    const std::vector<int> before = inputCounts();
    const MovieQuit seen = quitWhileTheMoviePlays(-1, 8, [&](pf::testing::FakeClockSteps& clock) {
        key(32);
        return clock.advanceUntil([&] { return finished_.load() || (level(d_ + 1) == 0 && inputOrEnd()); });
    });
    EXPECT_TRUE(seen.inView) << "the view waits, the ring hidden";
    expectEndedWithinASecond(seen, before);
}

// The same in the paged gallery opened as the demo opens it, the page's
// snapshot layer dissolving into the movie.
TEST_F(CgModeGalleryMovie, AQuitWhileTheMoviePlaysInThePagedGalleryEndsTheGameWithinASecond) {
    pagedLayout("");
    makeFrame();
    const std::vector<int> before = inputCounts();
    const MovieQuit seen = quitWhileTheMoviePlays(4, 10, [&](pf::testing::FakeClockSteps&) { return true; });
    expectEndedWithinASecond(seen, before);
}

}  // namespace
