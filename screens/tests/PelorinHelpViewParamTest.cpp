// The help screen's definition (the page picture names, the script's
// definition of 37 fields and the defaults of the layers by mode) and the
// screen as the system object runs it on a started system, headless: its
// one picture or its book of pages (from the script's definition or the
// layout), the tabs that turn the pages, the keys and buttons that close
// it, the fades and slides on the fake clock, and the input and layers
// given back as they were found, a quit among the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/WindowMessages.h"
#include "screens/PelorinHelpViewParam.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

TEST(PelorinHelpViewParam, PageFileNames) {
    struct Case {
        int page;
        const char* name;
    };
    for (const Case& c : {Case{0, "res\\g\\gn\\help00.gyu"}, Case{99, "res\\g\\gn\\help99.gyu"},
                          Case{100, "res\\g\\gn\\help.gyu"}, Case{7, "res\\g\\gn\\help07.gyu"}}) {
        FCString name("old");
        PelorinHelpViewParam::createPageFilename(name, c.page, false);
        EXPECT_STREQ(name.getText(), c.name) << c.page;
    }
    FCString appended("x:");
    PelorinHelpViewParam::createPageFilename(appended, 3, true);
    EXPECT_STREQ(appended.getText(), "x:res\\g\\gn\\help03.gyu");
}

TEST(PelorinHelpViewParam, TheScriptsDefinition) {
    const PelorinHelpViewParam plain;
    EXPECT_STREQ(plain.background().getText(), "res\\g\\gn\\help.gyu");
    EXPECT_EQ(plain.fadeTime(), 350);
    EXPECT_EQ(plain.pageMoveTime(), 400);
    EXPECT_TRUE(plain.isSingleMode());
    EXPECT_EQ(plain.bgLayer(), 186);
    EXPECT_EQ(plain.tabLayer(), -1);

    PelorinHelpViewParam book;
    book.create("bg.gyu,1,2,tabs.gyu,3,4,5,6,2,12,close.gyu,7,8,p0.gyu,10,11,p1.gyu,12,13,,0,0,,0,0,,0,0,,0,0,,0,0,"
                "p7.gyu,24,25",
                1);
    EXPECT_EQ(book.version(), 1);
    EXPECT_STREQ(book.background().getText(), "bg.gyu");
    EXPECT_EQ(book.background().getX(), 1);
    EXPECT_EQ(book.tabPicture().getY(), 4);
    EXPECT_EQ(book.pageX(), 5);
    EXPECT_EQ(book.pageY(), 6);
    EXPECT_EQ(book.mode(), 2);
    EXPECT_FALSE(book.isSingleMode());
    EXPECT_EQ(book.pageSound(), 12);
    EXPECT_STREQ(book.closeButton().getText(), "close.gyu");
    EXPECT_STREQ(book.pageTab(1).getText(), "p1.gyu");
    EXPECT_TRUE(book.pageTab(2).isEmpty()) << "an empty name: no such page";
    EXPECT_STREQ(book.pageTab(7).getText(), "p7.gyu");
    EXPECT_EQ(book.pageTab(7).getX(), 24);
    EXPECT_EQ(book.bgLayer(), 186);
    EXPECT_EQ(book.tabLayer(), 187);
    EXPECT_EQ(book.pageLayer(), 188);
    EXPECT_EQ(book.secondPageLayer(), 189);

    // Copies carry every member.
    PelorinHelpViewParam copy(book);
    EXPECT_STREQ(copy.pageTab(7).getText(), "p7.gyu");
    copy = plain;
    EXPECT_TRUE(copy.isSingleMode());
    copy.initLayer(1, 2, -1);
    EXPECT_EQ(copy.secondPageLayer(), -1);
}

// The help screen over a 640 x 480 background of the game's: the tab
// strip (640 x 10) at the top on its own layer, page p a picture of
// (200 + 10 p) x 200 resting at (100, 100), tab p's item (30 x 30) at
// (20 + 40 p, 440) and the close button at (590, 20). It opens over a view
// that took the input from layer 2.
class HelpScreenRun : public StartedSystemFixture<PelorinSystem> {
protected:
    static constexpr int kBg = PelorinHelpViewParam::kBgLayer;
    static constexpr int kStrip = PelorinHelpViewParam::kTabLayer;
    static constexpr int kPage = PelorinHelpViewParam::kPageLayer;
    static constexpr int kPage2 = PelorinHelpViewParam::kPageLayer + 1;
    static constexpr int kOuter = 2;

    HelpScreenRun() {
        start(kbq_test::kSmallRunParam, nullptr);
        runInDrive("mkdir -p game/res/g/gn game/res/c && "
                   "convert -size 640x480 xc:'#3060c0' PNG24:game/res/g/gn/help.gyu && "
                   "convert -size 640x10 xc:'#808080' PNG24:game/res/g/gn/strip.gyu && "
                   "convert -size 90x30 xc:'#c0c000' PNG8:game/res/g/gn/tab.png && "
                   "convert -size 90x30 xc:'#c00000' PNG8:game/res/g/gn/close.png && "
                   "for p in 0 1 2 3 4 5 6 7; do convert -size $((200 + 10 * p))x200 xc:\"rgb(200,$((30 * p)),40)\" "
                   "PNG24:game/res/g/gn/help0$p.gyu; done");
        outerLayerWithoutInput(kOuter);
    }
    ~HelpScreenRun() override { handEffectsBack(); }

    // The book in the mode from the script's definition, with the page
    // sound when given.
    void defineBook(int mode, int pageSound = -1) {
        std::string text = "res\\g\\gn\\help.gyu,0,0,res\\g\\gn\\strip.gyu,0,0,100,100," + std::to_string(mode) +
                           "," + (pageSound >= 0 ? std::to_string(pageSound) : "") +
                           ",res\\g\\gn\\close.png,590,20";
        for (int p = 0; p < PelorinHelpViewParam::kPages; ++p)
            text += ",res\\g\\gn\\tab.png," + std::to_string(20 + 40 * p) + ",440";
        onScenario([&] { owner_->defHelp(text.c_str(), 1); });
    }

    // The render thread runs again, its sleeps following the fake clock,
    // with the effects paused: the test ticks them (tick), and the screen's
    // waits for its fades and slides last until they have ended.
    void tickEffectsByHand() {
        pf::setFakeSleepWaits(true);
        viewport().renderLoop().start();
        FCLock hold(viewport().getViewportLock());
        owner_->asyncSubsystem().pause();
        byHand_ = true;
    }
    void handEffectsBack() {
        if (!byHand_) return;
        byHand_ = false;
        pf::setFakeSleepWaits(false);
        viewport().renderLoop().requestStop();
        pf::advanceFakeClock(50);
        viewport().renderLoop().join();
    }
    int effectCount() { return owner_->asyncSubsystem().getEffectCount(); }
    // One frame of the effects after the clock moved on by ms, and the
    // sound outputs and the threads that follow the clock settled.
    void tick(pf::DWORD ms) {
        pf::advanceFakeClock(ms);
        {
            FCLock hold(viewport().getViewportLock());
            owner_->asyncSubsystem().asyncProc(&viewport());
        }
        pf::settleSoundOutputs();
        ASSERT_TRUE(pf::settleFakeSleepers());
    }
    // Frames of 25 ms while going answers true, this thread's windows
    // served before each look (for a minute at most, however far the clock
    // went meanwhile): the time of the clock they took.
    unsigned ticksWhile(const std::function<bool()>& going) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        unsigned elapsed = 0;
        for (;;) {
            platform::testing::pumpMessages();
            if (!going() || std::chrono::steady_clock::now() > limit) return elapsed;
            tick(25);
            elapsed += 25;
        }
    }
    bool ticksUntil(const std::function<bool()>& done) {
        ticksWhile([&] { return !done(); });
        return done();
    }
    // The levels the layer passed through while going answered true; the
    // time it took in the last.
    unsigned levelsWhile(int layer, const std::function<bool()>& going, std::vector<int>& levels) {
        return ticksWhile([&] {
            levels.push_back(level(layer));
            return going();
        });
    }
    // Some level between 0 and 16 seen: a fade, not a cut.
    static bool faded(const std::vector<int>& levels) {
        for (int l : levels)
            if (l > 0 && l < 16) return true;
        return false;
    }

    // The help screen as the help action opens it, run on a scenario thread
    // while this thread plays; true when an exception passed out of it.
    bool help(const std::function<void()>& player) {
        bool threw = false;
        playWhile(
            finished_,
            [&] {
                try {
                    owner_->help();
                } catch (const ExitScenarioException&) {
                    threw = true;
                }
            },
            player, "the help screen");
        return threw;
    }
    void key(int code) {
        pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0);
    }
    void clickTab(int page) { routeClick(35 + 40 * page, 455); }

    int level(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) && viewport().getLayer(layer)->isVisible()
                   ? viewport().getLayer(layer)->getLevel()
                   : -1;
    }
    // Where the layer stands and how wide it is.
    FCRect place(int layer) {
        FCLock hold(viewport().getViewportLock());
        FCRect screen;
        if (viewport().isLayerInUse(layer)) viewport().getLayer(layer)->getRects(nullptr, &screen);
        return screen;
    }
    // The page a page layer shows, by its width; -1 without the layer.
    int pageOn(int layer) { return layerInUse(layer) ? (place(layer).getWidth() - 200) / 10 : -1; }
    bool tabEnabled(int page) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isItemEnabled(kBg << 8 | (PelorinHelpViewParam::kTabBase + page));
    }
    // None of the screen's layers is left, the input is as before and the
    // wait's queue closed.
    void expectHandedBack(const std::vector<int>& before) {
        for (int layer : {kBg, kStrip, kPage, kPage2}) EXPECT_FALSE(layerInUse(layer)) << layer;
        EXPECT_EQ(inputCounts(), before);
        EXPECT_FALSE(viewport().acceptingInput().load()) << "the input flushed";
    }

    // A page turned by its tab: where the new and the old page layer stood
    // (left and top) at each frame while the old one was there, and the
    // time it took.
    struct HelpSlide {
        std::vector<int> in;
        std::vector<int> out;
        std::vector<int> inTop;
        std::vector<int> outTop;
        unsigned time = 0;
    };
    HelpSlide turn(int page, int newLayer, int oldLayer) {
        HelpSlide slide;
        const unsigned seen = armings();
        clickTab(page);
        // The new page is there and the move about to begin.
        EXPECT_TRUE(ticksUntil([&] { return layerInUse(newLayer); }));
        slide.time = ticksWhile([&] {
            if (!layerInUse(oldLayer)) return false;
            slide.in.push_back(place(newLayer).getLeft());
            slide.out.push_back(place(oldLayer).getLeft());
            slide.inTop.push_back(place(newLayer).getTop());
            slide.outTop.push_back(place(oldLayer).getTop());
            return true;
        });
        EXPECT_TRUE(ticksUntil([&] { return waiting(seen, 2); }));
        return slide;
    }
    // Of places sampled every 25 ms: the time from the last sample still at
    // start to the first at end (-1 without either), and the place ms after
    // the last one at start (start without such a sample).
    static int slideTime(const std::vector<int>& places, int start, int end) {
        const auto last = std::find(places.rbegin(), places.rend(), start);
        const auto first = std::find(places.begin(), places.end(), end);
        if (last == places.rend() || first == places.end()) return -1;
        return 25 * static_cast<int>((first - places.begin()) - (places.rend() - last - 1));
    }
    static int placeAfter(const std::vector<int>& places, int start, int ms) {
        const auto last = std::find(places.rbegin(), places.rend(), start);
        const std::size_t at = static_cast<std::size_t>(places.rend() - last - 1 + ms / 25);
        return last == places.rend() || at >= places.size() ? start : places[at];
    }
    // Every place within [low, high] and some strictly between: a slide, not
    // a jump.
    static bool slidBetween(const std::vector<int>& places, int low, int high) {
        bool inside = false;
        for (int x : places) {
            if (x < low || x > high) return false;
            inside = inside || (x > low && x < high);
        }
        return inside;
    }

    bool byHand_ = false;
};

// Neither the layout nor the script's definition: the one picture fades in
// at (0, 0) over 350 ms, takes the input from every other layer, and a
// click on it fades it out again.
TEST_F(HelpScreenRun, ThePictureFadesInAndAClickOnItCloses) {
    const std::vector<int> before = inputCounts();
    tickEffectsByHand();
    EXPECT_FALSE(help([&] {
        ASSERT_TRUE(ticksUntil([&] { return layerInUse(kBg); }));
        EXPECT_EQ(place(kBg).getLeft(), 0);
        EXPECT_EQ(place(kBg).getTop(), 0);
        EXPECT_EQ(place(kBg).getWidth(), 640);
        // From the first frame of the fade to the last.
        ASSERT_TRUE(ticksUntil([&] { return level(kBg) > 0; }));
        std::vector<int> rising;
        const unsigned in = levelsWhile(kBg, [&] { return level(kBg) < 16; }, rising);
        EXPECT_TRUE(faded(rising));
        EXPECT_GE(in, 300u);
        EXPECT_LE(in, 375u);
        ASSERT_TRUE(ticksUntil([&] { return waiting(); }));
        {
            FCLock hold(viewport().getViewportLock());
            EXPECT_EQ(viewport().getLayer(kOuter)->getInputDisableCount(), 2);
            EXPECT_EQ(viewport().getLayer(kBg)->getInputDisableCount(), 0);
        }
        routeClick(300, 200);
        ASSERT_TRUE(ticksUntil([&] { return finished_.load() || level(kBg) < 16; }));
        std::vector<int> falling;
        const unsigned out = levelsWhile(kBg, [&] { return level(kBg) > 0; }, falling);
        EXPECT_TRUE(faded(falling));
        EXPECT_GE(out, 300u);
        EXPECT_LE(out, 375u);
        EXPECT_TRUE(ticksUntil([&] { return finished_.load(); }));
    }));
    expectHandedBack(before);
}

// The keys that close the screen, and the wait's cancel (a right click);
// other keys are passed over.
TEST_F(HelpScreenRun, ReturnEscapeSpaceAndACancelClose) {
    const std::vector<int> before = inputCounts();
    for (int code : {pf::VK_RETURN, pf::VK_ESCAPE, pf::VK_SPACE, 0}) {
        EXPECT_FALSE(help([&] {
            ASSERT_TRUE(waitRunning());
            const unsigned seen = armings();
            key(pf::VK_NEXT);
            ASSERT_TRUE(stillWaiting(seen)) << "PageDown is passed over";
            if (code != 0)
                key(code);
            else
                routeClick(300, 200, true);
        })) << code;
        expectHandedBack(before);
    }
}

// Mode 2 from the script's definition: the book fades in, each tab slides
// its page in over 400 ms from the side of its number while the page shown
// leaves by the other side, the two page layers taking turns; closing on
// page 6 fades out the layer that shows it with the background and the
// strip.
TEST_F(HelpScreenRun, ABookSlidesItsPagesInByTheirTabs) {
    defineBook(PelorinHelpViewParam::kModeHorizontal);
    const std::vector<int> before = inputCounts();
    tickEffectsByHand();
    EXPECT_FALSE(help([&] {
        ASSERT_TRUE(ticksUntil([&] { return level(kPage) > 0; }));
        std::vector<int> rising;
        const unsigned in = levelsWhile(kPage, [&] { return level(kPage) < 16; }, rising);
        EXPECT_TRUE(faded(rising));
        EXPECT_GE(in, 300u);
        EXPECT_LE(in, 375u);
        ASSERT_TRUE(ticksUntil([&] { return waiting(); }));
        for (int layer : {kBg, kStrip, kPage}) EXPECT_EQ(level(layer), 16) << layer;
        EXPECT_EQ(pageOn(kPage), 0);
        EXPECT_EQ(place(kPage).getLeft(), 100);
        EXPECT_FALSE(tabEnabled(0)) << "the page shown has its tab off";
        EXPECT_TRUE(tabEnabled(7));

        const HelpSlide toThree = turn(3, kPage2, kPage);
        EXPECT_TRUE(slidBetween(toThree.in, 100, 800)) << "page 3 comes from the right" << ::testing::PrintToString(toThree.in);
        EXPECT_TRUE(slidBetween(toThree.out, -800, 100)) << "page 0 leaves to the left" << ::testing::PrintToString(toThree.out);
        EXPECT_GE(slideTime(toThree.in, 800, 100), 375);
        EXPECT_LE(slideTime(toThree.in, 800, 100), 425);
        EXPECT_EQ(place(kPage2).getLeft(), 100);
        EXPECT_EQ(place(kPage2).getTop(), 100);
        EXPECT_EQ(level(kPage2), 16) << "the new page shows in full";
        EXPECT_EQ(pageOn(kPage2), 3);
        EXPECT_FALSE(layerInUse(kPage)) << "the old page's layer released";
        EXPECT_TRUE(tabEnabled(0));
        EXPECT_FALSE(tabEnabled(3));

        const HelpSlide toOne = turn(1, kPage, kPage2);
        EXPECT_TRUE(slidBetween(toOne.in, -800, 100)) << "page 1 enters from the left" << ::testing::PrintToString(toOne.in);
        EXPECT_LT(placeAfter(toOne.in, -800, 200), 0) << "and is still left of the screen halfway";
        EXPECT_TRUE(slidBetween(toOne.out, 100, 800)) << "page 3 leaves to the right" << ::testing::PrintToString(toOne.out);
        EXPECT_EQ(place(kPage).getLeft(), 100);
        EXPECT_EQ(level(kPage), 16);
        EXPECT_EQ(pageOn(kPage), 1);
        EXPECT_FALSE(layerInUse(kPage2));

        // The tab of the page shown is off, and other keys turn nothing.
        unsigned seen = armings();
        clickTab(1);
        ASSERT_TRUE(stillWaiting(seen));
        seen = armings();
        key(pf::VK_RIGHT);
        ASSERT_TRUE(stillWaiting(seen));
        EXPECT_EQ(pageOn(kPage), 1);
        EXPECT_FALSE(layerInUse(kPage2));

        turn(6, kPage2, kPage);
        EXPECT_EQ(pageOn(kPage2), 6);
        // The screen's waits empty the queue, so an Escape that comes while
        // the loop goes round after the turn (the pointer's hover on the tab)
        // is flushed, as a player's would be: it goes again while the screen
        // waits on. One that comes while the page fades finds no wait armed.
        const auto fading = [&] { return finished_.load() || level(kPage2) < 16; };
        for (int tries = 0; tries < 5 && !fading(); ++tries) {
            const unsigned seen = armings();
            key(pf::VK_ESCAPE);
            ASSERT_TRUE(ticksUntil([&] { return fading() || waiting(seen, 1); }));
        }
        ASSERT_TRUE(fading());
        std::vector<int> falling;
        const unsigned out = levelsWhile(kPage2, [&] { return level(kPage2) > 0; }, falling);
        EXPECT_TRUE(faded(falling)) << "the layer of page 6 fades out";
        EXPECT_GE(out, 300u);
        EXPECT_LE(out, 375u);
        EXPECT_TRUE(ticksUntil([&] { return finished_.load(); }));
    }));
    expectHandedBack(before);
}

// Mode 5 from the game's layout: a new page takes the old one's place at
// once, and the old one stays the page move time; the close button ends
// the screen.
TEST_F(HelpScreenRun, InModeFiveAPageChangesInPlace) {
    std::string layout = "version=2\ncgBg=0,0,res\\g\\gn\\help.gyu\ncgSelect=0,0,res\\g\\gn\\strip.gyu\n"
                         "close=590,20,res\\g\\gn\\close.png\nfadeTime=100\ncgPagePos=100,100\nmove=5\n";
    for (int p = 0; p < PelorinHelpViewParam::kPages; ++p)
        layout += "cgPage." + std::to_string(p) + "=" + std::to_string(20 + 40 * p) + ",440,res\\g\\gn\\tab.png\n";
    drive_.writeFile("game/res/c/help.layout.zpw", layout);
    const std::vector<int> before = inputCounts();
    tickEffectsByHand();
    EXPECT_FALSE(help([&] {
        ASSERT_TRUE(ticksUntil([&] { return waiting(); }));
        const HelpSlide toTwo = turn(2, kPage2, kPage);
        EXPECT_EQ(toTwo.in, std::vector<int>(toTwo.in.size(), 100)) << "in place from the start";
        EXPECT_EQ(toTwo.out, std::vector<int>(toTwo.out.size(), 100));
        EXPECT_GE(toTwo.time, 375u) << "the change takes the page move time";
        EXPECT_EQ(pageOn(kPage2), 2);
        EXPECT_EQ(place(kPage2).getTop(), 100);
        EXPECT_EQ(level(kPage2), 16);
        routeClick(600, 30);
        EXPECT_TRUE(ticksUntil([&] { return finished_.load(); }));
    }));
    expectHandedBack(before);
}

// Mode 1 with a page sound of 600 ms: the new page comes up from below
// while the old one leaves at the top, and the old page's layer goes only
// once the sound has ended.
TEST_F(HelpScreenRun, ABookSlidesUpAndWaitsForItsPageSound) {
    runInDrive("mkdir -p game/res/s/e && sox -n -r 44100 -c 2 -b 16 game/res/s/e/071.wav synth 0.6 sine 440 gain -6");
    defineBook(PelorinHelpViewParam::kModeVertical, 71);
    const std::vector<int> before = inputCounts();
    tickEffectsByHand();
    EXPECT_FALSE(help([&] {
        ASSERT_TRUE(ticksUntil([&] { return waiting(); }));
        const HelpSlide toTwo = turn(2, kPage2, kPage);
        EXPECT_TRUE(slidBetween(toTwo.inTop, 100, 600)) << "page 2 comes up from below" << ::testing::PrintToString(toTwo.inTop);
        EXPECT_TRUE(slidBetween(toTwo.outTop, -600, 100)) << "page 0 leaves at the top" << ::testing::PrintToString(toTwo.outTop);
        EXPECT_EQ(toTwo.in, std::vector<int>(toTwo.in.size(), 100));
        // The sound's end reaches the screen's wait in its own time: only
        // the least is measured.
        EXPECT_GE(slideTime(toTwo.inTop, 600, 100), 375);
        EXPECT_LE(slideTime(toTwo.inTop, 600, 100), 425);
        EXPECT_GE(toTwo.time, 575u) << "the sound is waited for";
        EXPECT_EQ(place(kPage2).getTop(), 100);
        key(pf::VK_RETURN);
        EXPECT_TRUE(ticksUntil([&] { return finished_.load(); }));
    }));
    expectHandedBack(before);
}

// A quit while the book waits, after a page turned: every layer of the
// screen released and the input as it was, the exception passed on.
TEST_F(HelpScreenRun, AQuitReleasesEveryLayer) {
    defineBook(PelorinHelpViewParam::kModeVertical);
    const std::vector<int> before = inputCounts();
    EXPECT_TRUE(help([&] {
        ASSERT_TRUE(waitRunning());
        const unsigned seen = armings();
        clickTab(2);
        ASSERT_TRUE(stillWaiting(seen));
        EXPECT_EQ(pageOn(kPage2), 2);
        manager_->requestQuit();
    }));
    expectHandedBack(before);
}

}  // namespace
