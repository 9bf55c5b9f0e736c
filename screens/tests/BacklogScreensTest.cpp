// The backlog screens on a started system object, headless: which variant
// opens (the game's setting, the jump history, its layout, one added
// later), the line scroller's steps, jumps and continuous scroll on the
// fake clock, a layout's page size and text areas, and the built-in
// screen's pages, line items, voice replay and ways out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "effects/TmAsyncPrintHistory.h"
#include "foundation/Diagnostic.h"
#include "message/MCRingBuffer.h"
#include "message/MessageContainer.h"
#include "host/scobjPrintArea.h"
#include "message/PelorinPrintManager.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "viewport/FCLayerSelectItem.h"
#include "screens/BacklogLineScroller.h"
#include "screens/PelorinSelectView.h"
#include "effects/tests/DeltaAnimationTicks.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinSystem.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

// The variants the screen hook was asked for, with their files.
struct BacklogOpened {
    int variant;
    std::string file;
};
std::vector<BacklogOpened> backlogOpened;

void recordBacklog(PelorinSystem& /*system*/, int variant, const char* file, int /*x*/, int /*y*/) {
    backlogOpened.push_back({variant, file != nullptr ? file : ""});
}

// The system object with skipping at hand.
class BacklogTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    using UxAdvSystem::enterSkip;
    using UxAdvSystem::leaveSkip;
};

// A replayed voice goes to the capture at once, whatever the clock.
struct FastCaptureFirst : adv::test::CaptureBackendFirst {
    FastCaptureFirst() { pf::setCaptureFast(true); }
};

class BacklogScreens : private FastCaptureFirst, public StartedSystemFixture<BacklogTestPelorin> {
protected:
    BacklogScreens() : previousViewMaker_(SystemServices::installSelectViewMaker(&PelorinSelectView::make)) {
        start(kbq_test::kSmallRunParam, [&] { owner_->sreg(PelorinSystem::kSregWindowShowTime, 0); });
    }
    ~BacklogScreens() override {
        onScenario([&] { owner_.reset(); });
        pf::resetSoundSettings();
        SystemServices::installSelectViewMaker(previousViewMaker_);
    }

    SystemServices::SelectViewMaker previousViewMaker_;
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(BacklogScreens, VariantChoice) {
    backlogOpened.clear();
    const SystemServices::BacklogScreen previous = SystemServices::installBacklogScreen(&recordBacklog);
    onScenario([&] {
        // Nothing given, no jump history, no layout: the built-in screen,
        // looked for again next time.
        owner_->history2(0, 0);
        EXPECT_EQ(owner_->getHistory2Layout(), -1);
        // A layout added later is found at the next opening, and kept.
        drive_.writeFile("game/res/c/backlog.layout.zpw", "preset=backlog\n");
        owner_->history2(0, 0);
        EXPECT_EQ(owner_->getHistory2Layout(), 1);
        // The game's own choice with its file: variant 3 only this way.
        owner_->setBacklogSetting(3, "res\\c\\x.zpw");
        owner_->history2(0, 0);
        // With the jump history on, variant 2 over a file that need not
        // exist.
        owner_->setBacklogSetting(-1, "0");
        owner_->setJumpHistory(true);
        owner_->history2(0, 0);
        owner_->setJumpHistory(false);
    });
    SystemServices::installBacklogScreen(previous);
    ASSERT_EQ(backlogOpened.size(), 4u);
    EXPECT_EQ(backlogOpened[0].variant, 0);
    EXPECT_EQ(backlogOpened[0].file, "");
    EXPECT_EQ(backlogOpened[1].variant, 1);
    EXPECT_TRUE(endsWith(backlogOpened[1].file, "res\\c\\backlog.layout.zpw")) << backlogOpened[1].file;
    EXPECT_EQ(backlogOpened[2].variant, 3);
    EXPECT_TRUE(endsWith(backlogOpened[2].file, "res\\c\\x.zpw")) << backlogOpened[2].file;
    EXPECT_EQ(backlogOpened[3].variant, 2);
    EXPECT_TRUE(endsWith(backlogOpened[3].file, "res\\c\\backlog.layout2.zpw")) << backlogOpened[3].file;
}

// A backlog layout of the type over two layers: 5 the background, 6 the
// message area's layer, 200 high.
std::string backlogLayout(int type, const std::string& more) {
    return "preset=backlog\ntype=" + std::to_string(type) +
           "\nlayers=5,6\n"
           "layer.5.create=2,0,0,400,300,0,224466,16,-2,0,0\n"
           "layer.6.create=2,0,0,400,200,0,000000,16,-2,0,0\n"
           "backlog.layer.bg=5\nbacklog.pa.lid=6\nbacklog.pa.clip=0,0,300,200\n" +
           more;
}

TEST_F(BacklogScreens, LayoutPageSizeAndTextAreas) {
    struct Case {
        const char* label;
        int type;
        std::string more;
        int rows;
    };
    const Case cases[] = {
        {"lines: layer height over line height", 0, "backlog.pa.lineHeight=25\n", 8},
        {"lines: no positive line height", 0, "backlog.pa.lineHeight=0\n", 0},
        {"blocks", 1, "backlog.blocks=3\n", 3},
        {"data entries", 2, "", 0},
    };
    for (const Case& c : cases) {
        drive_.writeFile("game/res/c/bl.zpw", backlogLayout(c.type, c.more));
        onScenario([&] {
            std::unique_ptr<SystemServices::SelectView> made = SystemServices::makeSelectView(*owner_);
            PelorinSelectView* view = made->asPelorinView();
            ASSERT_TRUE(view->loadLayout(104, "res\\c\\bl.zpw"));
            LocalHolder holder(*owner_, false);
            view->createLayers(holder, false, 0, 0);
            EXPECT_EQ(view->backlogPageSize(), c.rows) << c.label;
            view->destroyLayers();
        });
    }

    // The message area: section colours as 0x00BBGGRR (-1 keeps the
    // slot), the end margin and the characters that may not start a line.
    drive_.writeFile("game/res/c/bl.zpw",
                     backlogLayout(0, "backlog.pa.lineHeight=25\nbacklog.pa.rindent=12\nbacklog.pa.kinsoku=abc\n"
                                      "backlog.pa.sectionPalette=0x112233,-1,0x445566,-1,-1,-1,-1,0xABCDEF\n"));
    onScenario([&] {
        std::unique_ptr<SystemServices::SelectView> made = SystemServices::makeSelectView(*owner_);
        PelorinSelectView* view = made->asPelorinView();
        ASSERT_TRUE(view->loadLayout(104, "res\\c\\bl.zpw"));
        LocalHolder holder(*owner_, false);
        view->createLayers(holder, false, 0, 0);
        scobjPrintArea handle("pa.backlog", 0);
        const pf::COLORREF before = handle.getArea()->getTextColor(1);
        ASSERT_TRUE(view->prepareInfoArea(handle, "hit", 1, false, false));
        const FCPrintArea& area = *handle.getArea();
        EXPECT_EQ(area.getTextColor(0), 0x332211u);
        EXPECT_EQ(area.getTextColor(1), before);
        EXPECT_EQ(area.getTextColor(2), 0x665544u);
        EXPECT_EQ(area.getTextColor(7), 0xEFCDABu);
        EXPECT_EQ(area.getEndMargin(), 12);
        EXPECT_STREQ(area.getNoLineStart().getText(), "abc");
        EXPECT_EQ(area.getArea(), FCRect(0, 0, 300, 200));
        handle.getArea()->unbind();
        view->destroyLayers();
    });
}

// The built-in screen: a 400 x 300 background on layer 5, ten lines of 20
// pixels on layer 6, line items from a two-look strip; 30 entries of
// history, every third one voiced.
class BuiltInBacklog : public BacklogScreens {
protected:
    static constexpr int kBg = 5;
    static constexpr int kText = 6;
    static constexpr int kLines = 10;

    BuiltInBacklog() {
        runInDrive("mkdir -p game/res && convert -size 400x300 xc:'#223344' PNG8:game/res/blbg.png && "
                   "convert -size 120x20 xc:'#884400' PNG8:game/res/blline.png");
        onScenario([&] {
            owner_->sreg(PelorinSystem::kSregWindowHideTime, 0);
            owner_->defLog("res\\blbg.png,0,0,5,6,20,40,300,200,res\\blline.png,0,20", 0);
            PelorinPrintManager* printer = PelorinPrintManager::of(*owner_);
            ASSERT_NE(printer, nullptr);
            printer->historyData().create(64, false);
            for (int i = 0; i < 30; ++i) {
                const std::string text = "line " + std::to_string(i);
                printer->setHistory(i % 3 == 0 ? 100 + i : -1, i % 3 == 0 ? 4 : 5, "", text.c_str(), 0);
            }
        });
    }

    // A sum over the text layer's pixels: a page of other lines gives
    // another.
    std::uint64_t textSum() {
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(kText)) return 0;
        const FCVSurface* page = viewport().getLayer(kText)->getSurface().surface8();
        if (page == nullptr) return 0;
        std::uint64_t sum = 0;
        for (int y = 0; y < page->getHeight(); ++y)
            for (int x = 0; x < page->getWidth(); ++x) sum = sum * 31 + page->getPixel(x, y);
        return sum;
    }
    // Whether line item n takes clicks.
    bool lineEnabled(int n) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isItemEnabled(kBg << 8 | (10 + n));
    }
    // The looks of the lines whose items take clicks: 1 on the buttons and
    // where a line repeats the voice of the line before.
    std::vector<int> enabledLooks() {
        std::vector<int> looks;
        FCLock hold(viewport().getViewportLock());
        for (int n = 0; n < kLines; ++n)
            if (viewport().isItemEnabled(kBg << 8 | (10 + n)))
                looks.push_back(viewport().getLayer(kBg)->getSelectItem(10 + n)->getState());
        return looks;
    }
    // A click on line item n.
    void clickLine(int n) { routeClick(30, 50 + 20 * n, false, true); }
    // The lines whose items take clicks.
    std::vector<int> enabledLines() {
        std::vector<int> lines;
        for (int n = 0; n < kLines; ++n)
            if (lineEnabled(n)) lines.push_back(n);
        return lines;
    }
    // Voice files for the history entries of these numbers.
    void voiceFiles(const std::vector<int>& entries) {
        std::string command = "mkdir -p game/res/s/v/00";
        for (int entry : entries)
            command += " && sox -n -t wav -r 44100 -c 2 -b 16 game/res/s/v/00/00" + std::to_string(100 + entry) +
                       ".v synth 0.5 sine 330 gain -6";
        runInDrive(command);
    }
    void key(int code) {
        pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0);
    }
    // The screen run on a scenario thread while this thread plays; true
    // when an exception passed out of it.
    // The render loop is stopped: the page turns' fades end at once as
    // while skipping.
    bool backlog(const std::function<void()>& player, bool skipping = false) {
        bool threw = false;
        playWhile(
            finished_,
            [&] {
                if (skipping) owner_->enterSkip();
                try {
                    owner_->history2(-12345, -12345);
                } catch (const ExitScenarioException&) {
                    threw = true;
                }
                if (skipping) owner_->leaveSkip();
            },
            player, "the backlog");
        return threw;
    }
};

TEST_F(BuiltInBacklog, PagesAndCloses) {
    const std::vector<int> before = inputCounts();
    EXPECT_FALSE(backlog([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(layerInUse(kBg));
        EXPECT_TRUE(layerInUse(kText));
        const std::uint64_t newest = textSum();
        key(0x21);
        EXPECT_TRUE(host::test::serveUntil([&] { return textSum() != newest; })) << "PageUp shows older lines";
        ASSERT_TRUE(waitRunning());
        key(0x22);
        EXPECT_TRUE(host::test::serveUntil([&] { return textSum() == newest; })) << "PageDown goes back";
        ASSERT_TRUE(waitRunning());
        key(0x22);
    }, true));
    EXPECT_FALSE(layerInUse(kBg));
    EXPECT_FALSE(layerInUse(kText));
    EXPECT_EQ(inputCounts(), before);
}

TEST_F(BuiltInBacklog, AQuitLeavesNoLayerAndTheInputAsItWas) {
    const std::vector<int> before = inputCounts();
    EXPECT_TRUE(backlog([&] {
        ASSERT_TRUE(waitRunning());
        manager_->requestQuit();
    }));
    EXPECT_FALSE(layerInUse(kBg));
    EXPECT_FALSE(layerInUse(kText));
    EXPECT_EQ(inputCounts(), before);
}

// Without skipping, a page turn fades the text layer out over 200 ms,
// prints the other page and fades it back in over 200 ms, frame by frame
// on the fake clock (a frame every 50 ms): levels on the way down, the
// new page at 0, levels on the way up, then 16 again.
TEST_F(BuiltInBacklog, APageTurnFadesTheTextOutAndInOver200Ms) {
    delta_ticks::gWatch = {kBg, kText};
    const std::vector<delta_ticks::Tick> ticks =
        delta_ticks::ticksWhile(viewport(), owner_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            EXPECT_FALSE(backlog([&] {
                ASSERT_TRUE(waitRunning(clock)) << "the backlog comes to its input";
                const std::uint64_t newest = textSum();
                key(0x21);
                EXPECT_TRUE(clock.advanceUntil([&] { return textSum() != newest; })) << "PageUp shows older lines";
                clock.advanceFor(400);
                key(0x1B);
                EXPECT_TRUE(clock.advanceUntil([&] { return finished_.load(); })) << "Esc closes it";
            }));
        });
    std::vector<int> levels;
    pf::DWORD firstDown = 0;
    pf::DWORD atZero = 0;
    pf::DWORD backUp = 0;
    bool shown = false;
    for (const delta_ticks::Tick& t : ticks) {
        // From the page shown at once at the opening on.
        shown = shown || t.level == 16;
        if (!shown || t.level < 0) continue;
        if (!levels.empty() && levels.back() == 16 && t.level == 16 && backUp != 0) break;
        levels.push_back(t.level);
        if (firstDown == 0 && t.level < 16) firstDown = t.clock;
        if (atZero == 0 && t.level == 0) atZero = t.clock;
        if (atZero != 0 && backUp == 0 && t.level == 16) backUp = t.clock;
    }
    ASSERT_NE(atZero, 0u) << "the text faded out";
    ASSERT_NE(backUp, 0u) << "and back in";
    int goingDown = 0;
    int goingUp = 0;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (levels[k] <= 0 || levels[k] >= 16) continue;
        if (k > 0 && levels[k - 1] > levels[k]) ++goingDown;
        if (k > 0 && levels[k - 1] < levels[k]) ++goingUp;
    }
    EXPECT_GE(goingDown, 2) << "levels on the way down";
    EXPECT_GE(goingUp, 2) << "levels on the way up";
    EXPECT_GE(atZero - firstDown, 100u);
    EXPECT_LE(atZero - firstDown, 200u);
    EXPECT_GE(backUp - atZero, 150u);
    EXPECT_LE(backUp - atZero, 300u) << "a frame at 0 while the page prints, then 200 ms";
}

// Show mode 2 with the background's animation (four 8-bit frames of one
// palette index each, the last one the background picture's, built by the
// delta writer): the background layer shows the frames in order, frame by
// frame on the fake clock, while the text layer stays hidden; the screen
// opens on the background picture with the text layer over it.
TEST_F(BuiltInBacklog, TheOpeningAnimationPlaysThenTheTextFollows) {
    constexpr pf::COLORREF kBackground = 10;
    const std::vector<pf::COLORREF> frames{40, 41, 42, kBackground};
    runInDrive(delta_ticks::palettedPicture(kBackground, 400, 300, "game/res/blbg.png"));
    ASSERT_TRUE(delta_ticks::buildAnimation(
        frames, true, 400, 300, "U:\\game\\res\\blbg.dlt", [&](const std::string& command) { runInDrive(command); },
        [&](const std::string& file, const std::string& text) { drive_.writeFile(file, text); }))
        << "the writer built the background's animation";
    onScenario([&] { owner_->sreg(owner_->sreg(UxAdvSystem::kRegLocalBase) + 1, 2); });

    delta_ticks::gWatch = {kBg, kText};
    const std::vector<delta_ticks::Tick> ticks =
        delta_ticks::ticksWhile(viewport(), owner_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            EXPECT_FALSE(backlog([&] {
                ASSERT_TRUE(waitRunning(clock)) << "the backlog comes to its input";
                key(0x1B);
                EXPECT_TRUE(clock.advanceUntil([&] { return finished_.load(); })) << "Esc closes it";
            }));
        });
    EXPECT_EQ(delta_ticks::framesShown(ticks, frames), (std::vector<int>{1, 2, 3, 4})) << "every frame, in order";
    int withText = 0;
    for (const delta_ticks::Tick& t : ticks) {
        const int frame = delta_ticks::frameOf(t, frames);
        if (frame != 0 && frame < 4) {
            EXPECT_EQ(t.level, -1) << "the text waits for the animation (frame " << frame << ")";
        }
        if (t.level < 0) continue;
        ++withText;
        EXPECT_EQ(t.pixel, kBackground) << "the text stands over the background picture";
    }
    EXPECT_GT(withText, 0) << "the text layer came";
    EXPECT_FALSE(layerInUse(kBg));
}

// The newest page holds entries 29 to 22 on lines 8 to 1 (27 and 24 voiced
// on lines 6 and 3) and the buttons on lines 0 and 9; the page before it
// starts again with entry 22 (21 voiced on line 7).
TEST_F(BuiltInBacklog, LineItemsReplayVoicesAndTurnPages) {
    voiceFiles({27, 24, 21});
    EXPECT_FALSE(backlog([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(enabledLines(), (std::vector<int>{0, 3, 6, 9})) << "only voiced lines and the buttons";
        EXPECT_EQ(enabledLooks(), (std::vector<int>{1, 0, 0, 1}));
        const std::uint64_t newest = textSum();
        // A line without a voice takes no click: nothing plays.
        pf::clearCapturedSound();
        clickLine(7);
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(adv::test::soundingWaveOutFrames(), 0);
        // A voiced line plays its voice again.
        clickLine(6);
        EXPECT_TRUE(pf::waitForCapture([&] { return adv::test::soundingWaveOutFrames() > 4410; },
                                       std::chrono::seconds(30)))
            << "the voice of line 6 is heard";
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(textSum(), newest) << "a replay keeps the page";
        // The first line turns to the older page, the last one back.
        clickLine(0);
        EXPECT_TRUE(host::test::serveUntil([&] { return textSum() != newest; })) << "the first line shows older lines";
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(enabledLines(), (std::vector<int>{0, 7, 9})) << "the items follow the older page";
        EXPECT_EQ(enabledLooks(), (std::vector<int>{1, 0, 1}));
        clickLine(9);
        EXPECT_TRUE(host::test::serveUntil([&] { return textSum() == newest; })) << "the last line goes back";
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(enabledLines(), (std::vector<int>{0, 3, 6, 9}));
        EXPECT_EQ(enabledLooks(), (std::vector<int>{1, 0, 0, 1}));
        // On the newest page the last line closes the screen.
        clickLine(9);
    }));
    EXPECT_FALSE(layerInUse(kBg));
}

// The layout backlog over layers 5 (background and voice marks) and 6
// (text, blocks and the scroll bar, item 9), 30 entries of history.
class LayoutBacklog : public BuiltInBacklog {
protected:
    static constexpr int kBarItem = 9;

    LayoutBacklog() {
        runInDrive("convert -size 60x20 xc:'#884400' PNG8:game/res/blmark.png && "
                   "convert -size 16x16 xc:'#ffffff' PNG8:game/res/blknob.png && "
                   "convert -size 32x280 xc:'#444444' PNG8:game/res/bltrack.png");
    }
    // The layout of the type with the text layer's height and the keys.
    // The scroll bar on the text layer unless another is given.
    void layout(int type, int textHeight, const std::string& more, int barLayer = kText) {
        drive_.writeFile("game/res/c/backlog.layout.zpw",
                         "preset=backlog\ntype=" + std::to_string(type) +
                             "\nlayers=5,6\n"
                             "layer.5.create=2,0,0,400,300,0,224466,16,-2,0,0\n"
                             "layer.6.create=2,0,0,400," +
                             std::to_string(textHeight) +
                             ",0,000000,16,-2,0,0\n"
                             "backlog.layer.bg=5\nbacklog.pa.lid=6\nbacklog.paName.lid=6\n"
                             "backlog.pa.lineHeight=20\nbacklog.id.close=8\n"
                             "backlog.slider=" + std::to_string(barLayer) +
                             ",9,380,0,16,280,0,0,0,264,res\\blknob.png,1,0,-2,"
                             "res\\bltrack.png,-2\n" +
                             more);
    }
    // The scroll bar's value; -1 without a bar.
    int barValue() {
        FCLock hold(viewport().getViewportLock());
        FCLayerSelectItem* bar = viewport().isLayerInUse(kText) ? viewport().getLayer(kText)->getSelectItem(kBarItem)
                                                                : nullptr;
        return bar != nullptr ? bar->getValue() : -1;
    }
    // A turn of the wheel where the pointer is, so that no move comes
    // with it.
    void wheel(int delta) {
        pf::POINT point{0, 0};
        pf::GetCursorPos(&point);
        pf::routeMouse(pf::WM_MOUSEWHEEL, point, delta);
    }
};

TEST_F(LayoutBacklog, BlocksMoveByHalfAPageAndByTheWheel) {
    std::string blocks = "backlog.blocks=7\n";
    for (int n = 0; n < 7; ++n) {
        const std::string key = "backlog.block." + std::to_string(n);
        blocks += key + ".layer=6\n" + key + ".area=0," + std::to_string(n * 40) + ",360,40\n" + key +
                  ".item=" + std::to_string(20 + n) + "\n" + key + ".itemName=res\\blmark.png\n";
    }
    layout(1, 300, blocks);
    const std::vector<int> before = inputCounts();
    // 30 entries in 7 rows: the bar runs 0 .. 23 and shows the oldest
    // entry on the page.
    const auto settlesAt = [&](int value) {
        return host::test::serveUntil([&] { return barValue() == value; }) || barValue() == value;
    };
    EXPECT_FALSE(backlog([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(settlesAt(23));
        key(0x21);
        EXPECT_TRUE(settlesAt(20)) << "PageUp moves half the page, " << barValue();
        ASSERT_TRUE(waitRunning());
        wheel(120);
        EXPECT_TRUE(settlesAt(19)) << "the wheel one entry, " << barValue();
        ASSERT_TRUE(waitRunning());
        key(0x22);
        EXPECT_TRUE(settlesAt(22)) << "PageDown half the page, " << barValue();
        ASSERT_TRUE(waitRunning());
        key(27);
    }));
    EXPECT_FALSE(layerInUse(kBg));
    EXPECT_EQ(inputCounts(), before);
}

// The blocks' voice marks on the select layer (the text layer), the bar on
// the background's: the screen's input stays open on both, and a click on
// a voiced block's mark plays its voice again.
TEST_F(LayoutBacklog, ABlocksMarkOnTheSelectLayerReplaysItsVoice) {
    voiceFiles({27});
    std::string blocks = "backlog.layer.select=6\nbacklog.blocks=7\n";
    for (int n = 0; n < 7; ++n) {
        const std::string key = "backlog.block." + std::to_string(n);
        blocks += key + ".layer=6\n" + key + ".area=0," + std::to_string(n * 40) + ",360,40\n" + key +
                  ".mark=300,10,30,20\n" + key + ".item=" + std::to_string(20 + n) + "\n" + key +
                  ".itemName=res\\blmark.png\n";
    }
    layout(1, 300, blocks, kBg);
    const std::vector<int> before = inputCounts();
    EXPECT_FALSE(backlog([&] {
        ASSERT_TRUE(waitRunning());
        // Newest first: block 2 shows entry 27, the voiced one.
        ASSERT_TRUE(host::test::serveUntil([&] {
            FCLock hold(viewport().getViewportLock());
            return viewport().isItemEnabled(kText << 8 | 22);
        })) << "the voiced block's mark takes clicks";
        pf::clearCapturedSound();
        routeClick(300 + 5, 80 + 10 + 10, false, true);
        EXPECT_TRUE(pf::waitForCapture([&] { return adv::test::soundingWaveOutFrames() > 4410; },
                                       std::chrono::seconds(30)))
            << "the voice of entry 27 is heard";
        ASSERT_TRUE(waitRunning());
        key(27);
    }));
    EXPECT_FALSE(layerInUse(kBg));
    EXPECT_EQ(inputCounts(), before);
}

// The bar of the blocks at x 380 to 396, its track 280 high: a press at
// either end moves the knob there and the page with it.
TEST_F(LayoutBacklog, ThePageFollowsTheBar) {
    std::string blocks = "backlog.blocks=7\n";
    for (int n = 0; n < 7; ++n) {
        const std::string key = "backlog.block." + std::to_string(n);
        blocks += key + ".layer=6\n" + key + ".area=0," + std::to_string(n * 40) + ",360,40\n";
    }
    layout(1, 300, blocks);
    // The blocks' text, left of the bar.
    const auto pageSum = [&] {
        FCLock hold(viewport().getViewportLock());
        const FCVSurface* page = viewport().getLayer(kText)->getSurface().surface8();
        std::uint64_t sum = 0;
        for (int y = 0; y < page->getHeight(); ++y)
            for (int x = 0; x < 360; ++x) sum = sum * 31 + page->getPixel(x, y);
        return sum;
    };
    EXPECT_FALSE(backlog([&] {
        ASSERT_TRUE(waitRunning());
        ASSERT_TRUE(host::test::serveUntil([&] { return barValue() == 23; }));
        const std::uint64_t newest = pageSum();
        struct Press {
            const char* label;
            int y;
            int value;
            bool newestPage;
        };
        for (const Press& press : {Press{"the track's top", 2, 0, false}, Press{"the track's bottom", 277, 23, true},
                                   Press{"the top again", 1, 0, false}}) {
            routeClick(388, press.y, false, true);
            EXPECT_TRUE(host::test::serveUntil([&] { return (pageSum() == newest) == press.newestPage; }))
                << "the page follows a press on " << press.label;
            ASSERT_TRUE(waitRunning());
            EXPECT_EQ(barValue(), press.value) << press.label;
        }
        key(27);
    }));
    EXPECT_FALSE(layerInUse(kBg));
}

TEST_F(LayoutBacklog, LinesThatFitHaveNoBarAndTheWheelTowardsNewerCloses) {
    onScenario([&] {
        PelorinPrintManager::of(*owner_)->historyData().clear();
        for (int i = 0; i < 3; ++i) PelorinPrintManager::of(*owner_)->setHistory(-1, 5, "", "short", 0);
    });
    layout(0, 200, "");
    const std::vector<int> before = inputCounts();
    EXPECT_FALSE(backlog([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(barValue(), -1);
        wheel(-120);
    }));
    EXPECT_FALSE(layerInUse(kBg));
    EXPECT_EQ(inputCounts(), before);
}

TEST_F(LayoutBacklog, AQuitInTheLinesLeavesNothing) {
    layout(0, 200, "");
    const std::vector<int> before = inputCounts();
    EXPECT_TRUE(backlog([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_GE(barValue(), 0) << "30 entries do not fit in 10 lines";
        manager_->requestQuit();
    }));
    EXPECT_FALSE(layerInUse(kBg));
    EXPECT_FALSE(layerInUse(kText));
    EXPECT_EQ(inputCounts(), before);
}

// The render thread's tick paced by the test's clock steps.
void paceTicks(FCLayerViewport* /*view*/, pf::DWORD /*clock*/) { pf::testing::FakeClockSteps::paceCallingThread(); }

// The lines (15 of 30 entries) scrolling on by themselves towards older
// entries, with the render thread running: a drag of the bar in the middle
// of it jumps the page to the knob and ends the scroll. The scroller's
// frames and the screen's loop share the offsets and the bar (clean under
// tools/tsan).
TEST_F(LayoutBacklog, ABarDragDuringAContinuousScrollEndsIt) {
    layout(0, 300, "");
    EXPECT_FALSE(backlog([&] {
        ASSERT_TRUE(waitRunning());
        const int newest = barValue();
        ASSERT_GT(newest, 3);
        {
            pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
            viewport().start(50);
            owner_->asyncSubsystem().setExtensionEntry(0, paceTicks);
            owner_->asyncSubsystem().restart();
            // Two turns at one time (the second once the loop waits again,
            // so that it is not flushed): the lines scroll on, one per 200 ms.
            const unsigned armed = armings();
            wheel(120);
            ASSERT_TRUE(stillWaiting(armed));
            wheel(120);
            ASSERT_TRUE(clock.advanceUntil([&] { return barValue() <= newest - 3; }, 3000))
                << "the scroll goes on by itself, " << barValue();
            const int scrolled = barValue();
            // A press on the track centres the knob there and drags it.
            pf::routeMouse(pf::WM_LBUTTONDOWN, screenPoint(388, 40));
            clock.advanceFor(20);
            for (int y : {70, 100, 130, 160}) {
                pf::routeMouse(pf::WM_MOUSEMOVE, screenPoint(388, y));
                clock.advanceFor(20);
            }
            pf::routeMouse(pf::WM_LBUTTONUP, screenPoint(388, 160));
            clock.advanceFor(200);
            const int dragged = barValue();
            EXPECT_NE(dragged, scrolled) << "the page follows the knob";
            clock.advanceFor(1000);
            EXPECT_EQ(barValue(), dragged) << "the drag ended the scroll";
            owner_->asyncSubsystem().clearExtensionEntry(0);
        }
        ASSERT_TRUE(waitRunning());
        key(27);
    }));
    EXPECT_FALSE(layerInUse(kBg));
}

// The backlogs with jump back over a layout of six rows of 300 x 40 from
// (20, 20): the row pictures on layer 5 (full colour), the names and
// messages on layer 6, the voice marks (12 x 12 white) on layer 7 at
// (330, 24 + 40 n); load buttons 40 to 45 and line down 31 on layer 6.
class JumpBacklog : public LayoutBacklog {
protected:
    static constexpr int kMarks = 7;

    JumpBacklog() {
        runInDrive("mkdir -p game/res/c && convert -size 400x300 -seed 3 plasma:fractal -type TrueColor "
                   "BMP3:game/res/bloff.bmp && convert -size 400x300 gradient:red-blue -type TrueColor "
                   "BMP3:game/res/blon.bmp && convert -size 12x12 xc:white -type TrueColor BMP3:game/res/blmark.bmp && "
                   "convert -size 20x20 xc:'#00ff00' PNG8:game/res/blload.png");
        writeLayout(360, 280);
        runInDrive("convert -size 16x16 xc:'#ffffff' PNG8:game/res/blknob.png && "
                   "convert -size 32x280 xc:'#444444' PNG8:game/res/bltrack.png");
    }
    // The layout with the line-down button at its place and, when asked,
    // a button 50 of no role of its own on row 5 at (30, 225).
    void writeLayout(int lineDownX, int lineDownY, bool rowButton = false) {
        std::string rows = "backlog.select=6\n";
        std::string items;
        for (int n = 0; n < 6; ++n) {
            const std::string y = std::to_string(20 + 40 * n);
            rows += "backlog2.data." + std::to_string(n) + "=20," + y + ",300,40,20," + y + ",80,20,100," + y +
                    ",220,40,330," + std::to_string(24 + 40 * n) + "\n";
            items += itemRecord(40 + n, 360, 30 + 40 * n);
        }
        items += itemRecord(31, lineDownX, lineDownY);
        if (rowButton) items += itemRecord(50, 30, 225);
        drive_.writeFile("game/res/c/backlog.layout2.zpw",
                         "preset=backlog\ntype=2\nlayers=5-7\n"
                         "layer.5.create=2,0,0,400,300,0,224466,16,-2,0x20000000,0\n"
                         "layer.6.create=2,0,0,400,300,0,000000,16,0,0,0\n"
                         "layer.7.create=2,0,0,400,300,0,000000,16,-2,0x20000000,0\n"
                         "layer.6.items=31,40-45" + std::string(rowButton ? ",50" : "") + "\n" +
                             items +
                             "backlog.layer.bg=5\nbacklog.pa.lid=6\nbacklog.pa.clip=0,0,400,300\n"
                             "backlog.layer.voiceMark=7\nbacklog.id.close=8\nbacklog.id.lineDown=31\n"
                             "backlog.id.load=40\nbacklog.count.pageBreak=3\n"
                             "backlog.slider=6,9,380,0,16,280,0,0,0,264,res\\blknob.png,1,0,-2,res\\bltrack.png,-2\n"
                             "backlog.fname.off=res\\bloff.bmp\nbacklog.fname.on=res\\blon.bmp\n"
                             "backlog.fname.voiceMark=res\\blmark.bmp\n" +
                             rows);
    }
    static std::string itemRecord(int id, int x, int y) {
        const std::string key = "layer.6.item." + std::to_string(id);
        return key + ".create=0,*,," + std::to_string(id) + "," + std::to_string(x) + "," + std::to_string(y) +
               ",res\\blload.png,-2,0,1,0,-1,-2,\n" + key + ".action=-1\n";
    }
    // The jump history: entries 0 .. count - 1 of scenario name[i % names],
    // block 3 + i, position 7 + i, entry 1 voiced; one record each.
    void jumpHistory(int count, const std::vector<std::string>& names = {"ch2"}) {
        std::string db = "#" + std::to_string(count) + "\r\n";
        for (int i = 0; i < count; ++i)
            db += std::to_string(i) + "," + (i == 1 ? "0x100" : "0") + "," + std::to_string(3 + i) + "," +
                  std::to_string(7 + i) + "," + names[static_cast<std::size_t>(i) % names.size()] + ",,4,Aya,line " +
                  std::to_string(i) + "\r\n";
        drive_.writeFile("game/jump.txt", db);
        onScenario([&] {
            FCString file("jump.txt");
            ASSERT_EQ(owner_->loadHistoryDB(file, 0), 0);
            owner_->setJumpHistory(true);
            for (int i = 0; i < count; ++i) owner_->setJumpHistoryData(i, nullptr);
        });
    }
    // The backlog run on a scenario thread; the exception that left it.
    enum class Left { kClosed, kLogLoad, kLoad, kQuit };
    Left jumpBacklog(const std::function<void()>& player) {
        Left left = Left::kClosed;
        playWhile(
            finished_,
            [&] {
                try {
                    owner_->history2(-12345, -12345);
                } catch (const LogLoadException&) {
                    left = Left::kLogLoad;
                } catch (const LoadException&) {
                    left = Left::kLoad;
                } catch (const ExitScenarioException&) {
                    left = Left::kQuit;
                }
            },
            player, "the backlog");
        return left;
    }
    // The pixel of a full-colour layer, 0x00BBGGRR; -1 when the layer is
    // not there.
    long pixel(int layer, int x, int y) {
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(layer)) return -1;
        const FCVSurface24* picture = viewport().getLayer(layer)->getSurface().surface24();
        return picture != nullptr ? static_cast<long>(picture->getPixel(x, y) & 0xFFFFFF) : -1;
    }
    bool markShown(int row) { return pixel(kMarks, 336, 30 + 40 * row) == 0xFFFFFF; }
    // An input the screen takes without leaving: back in its wait after it.
    void settled(const std::function<void()>& input) {
        const unsigned seen = armings();
        input();
        EXPECT_TRUE(stillWaiting(seen));
    }
    // The rectangle of the background layer written as a PNG, compared with
    // the same crop of a picture by ImageMagick: the differing pixels.
    long rowAgainst(const std::string& picture, int x, int y, int w, int h) {
        {
            FCLock hold(viewport().getViewportLock());
            const FCVSurface24* bg = viewport().getLayer(kBg)->getSurface().surface24();
            if (bg == nullptr) return -1;
            std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    const pf::DWORD c = bg->getPixel(x + i, y + j);
                    ppm += static_cast<char>(c & 0xFF);
                    ppm += static_cast<char>((c >> 8) & 0xFF);
                    ppm += static_cast<char>((c >> 16) & 0xFF);
                }
            drive_.writeFile("row.ppm", ppm);
        }
        runInDrive("convert game/res/" + picture + " -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                   std::to_string(x) + "+" + std::to_string(y) + " +repage crop.ppm");
        return differingPixels("row.ppm", "crop.ppm");
    }
};

TEST_F(JumpBacklog, RowsOfAShortHistory) {
    jumpHistory(3);
    const std::vector<int> before = inputCounts();
    EXPECT_EQ(jumpBacklog([&] {
        ASSERT_TRUE(waitRunning());
        // Rows 3 to 5 show the three entries, the top three are empty.
        for (int row = 0; row < 6; ++row) EXPECT_EQ(markShown(row), row == 4) << "row " << row;
        onScenario([&] {
            EXPECT_EQ(owner_->bl2_viewIndex2HistoryIndex(5), 2);
            EXPECT_EQ(owner_->bl2_viewIndex2HistoryIndex(0), -3);
            // Left and top edges inside, right and bottom outside.
            EXPECT_EQ(owner_->bl2_point2ViewIndex(FCPoint(20, 20)), 0);
            EXPECT_EQ(owner_->bl2_point2ViewIndex(FCPoint(319, 59)), 0);
            EXPECT_EQ(owner_->bl2_point2ViewIndex(FCPoint(320, 30)), -1);
            EXPECT_EQ(owner_->bl2_point2ViewIndex(FCPoint(100, 60)), 1);
            EXPECT_EQ(owner_->bl2_point2ViewIndex(FCPoint(19, 30)), -1);
            EXPECT_EQ(owner_->bl2_point2HistoryIndex(FCPoint(30, 230)), 2);
            // Deltas are held within the history; none at the end redraws.
            EXPECT_FALSE(owner_->bl2_print(5));
            EXPECT_TRUE(owner_->bl2_print(-10));
            EXPECT_EQ(owner_->bl2_viewIndex2HistoryIndex(5), 0);
            EXPECT_FALSE(owner_->bl2_print(-1)) << "at the oldest";
            EXPECT_TRUE(owner_->bl2_print(PelorinSystem::kAllRows));
            EXPECT_TRUE(owner_->bl2_print(2));
        });
        EXPECT_EQ(barValue(), -1) << "three entries fit";
        wheel(-120);
    }), Left::kClosed);
    EXPECT_FALSE(layerInUse(kBg));
    EXPECT_EQ(inputCounts(), before);
}

TEST_F(JumpBacklog, TheRowUnderThePointerIsHighlighted) {
    jumpHistory(8);
    EXPECT_EQ(jumpBacklog([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(barValue(), 7) << "eight entries in six rows";
        pf::POINT point{50, 110};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        EXPECT_TRUE(host::test::serveUntil([&] { return rowAgainst("blon.bmp", 20, 100, 300, 40) == 0; }))
            << "row 2 shows the on picture";
        point = {200, 290};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        EXPECT_TRUE(host::test::serveUntil([&] { return rowAgainst("bloff.bmp", 20, 100, 300, 40) == 0; }))
            << "leaving every row restores the off picture";
        ASSERT_TRUE(waitRunning());
        key(27);
    }), Left::kClosed);
}

TEST_F(JumpBacklog, AQuitLeavesNoLayerAndTheInputAsItWas) {
    jumpHistory(8);
    // The backlog opens inside a screen that took input from layer 2.
    outerLayerWithoutInput(2);
    const std::vector<int> before = inputCounts();
    EXPECT_EQ(jumpBacklog([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(layerInUse(kBg));
        manager_->requestQuit();
    }), Left::kQuit);
    EXPECT_FALSE(layerInUse(kBg));
    EXPECT_FALSE(layerInUse(kMarks));
    EXPECT_EQ(inputCounts(), before);
}

TEST_F(JumpBacklog, ARowJumpsBackInTheScenario) {
    jumpHistory(4);
    onScenario([&] {
        // Entry 2: block 5, position 9.
        EXPECT_THROW(owner_->bl2_jumpBack(2), LogLoadException);
        EXPECT_STREQ(owner_->treg(PelorinSystem::kTregScenarioPath).getText(), "kbq\\ch2.kbq");
        EXPECT_EQ(owner_->reg(PelorinSystem::kRegBlockId), 5);
        EXPECT_EQ(owner_->reg(PelorinSystem::kRegRecordIndex), 9);
        EXPECT_EQ(owner_->getJumpTarget().entry, 2);
        EXPECT_EQ(owner_->getJumpHistoryCount(), 2) << "the history cut at the entry jumped to";
        EXPECT_NO_THROW(owner_->bl2_jumpBack(7)) << "no such record";
    });
}

TEST_F(JumpBacklog, ANameOutsideTheScenarioFolderJumpsNowhere) {
    jumpHistory(3, {"..\\x", "a/b", "C:x"});
    onScenario([&] {
        for (int index = 0; index < 3; ++index) EXPECT_NO_THROW(owner_->bl2_jumpBack(index)) << index;
        EXPECT_EQ(owner_->getJumpHistoryCount(), 3);
    });
}

// The load button of row 4 (entry 2 of four: block 5, position 9) clicked
// in the open screen: the scenario restarts there, and the screen, opened
// inside a view that took the input from layer 2, leaves no layer behind
// and the input as it found it.
TEST_F(JumpBacklog, ALoadButtonRestartsTheScenarioAtItsRow) {
    jumpHistory(4);
    outerLayerWithoutInput(2);
    const std::vector<int> before = inputCounts();
    EXPECT_EQ(jumpBacklog([&] {
        ASSERT_TRUE(waitRunning());
        // The press reports the button (the left third of its picture).
        routeClick(363, 200);
    }), Left::kLogLoad);
    onScenario([&] {
        EXPECT_STREQ(owner_->treg(PelorinSystem::kTregScenarioPath).getText(), "kbq\\ch2.kbq");
        EXPECT_EQ(owner_->reg(PelorinSystem::kRegBlockId), 5);
        EXPECT_EQ(owner_->reg(PelorinSystem::kRegRecordIndex), 9);
        EXPECT_EQ(owner_->getJumpTarget().entry, 2);
    });
    for (int layer : {kBg, kText, kMarks}) EXPECT_FALSE(layerInUse(layer)) << layer;
    EXPECT_EQ(inputCounts(), before);
}

// PageUp by key steps back three entries a time down to the oldest; there
// it changes nothing (the rows and the bar stay) and the screen goes on
// waiting until Esc.
TEST_F(JumpBacklog, PageUpAtTheOldestChangesNothing) {
    jumpHistory(8);
    const std::vector<int> before = inputCounts();
    // The rows' text and marks.
    const auto rowsSum = [&] {
        FCLock hold(viewport().getViewportLock());
        std::uint64_t sum = 0;
        const FCVSurface* text = viewport().getLayer(kText)->getSurface().surface8();
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) sum = sum * 31 + (text != nullptr ? text->getPixel(x, y) : 0);
        const FCVSurface24* marks = viewport().getLayer(kMarks)->getSurface().surface24();
        for (int row = 0; row < 6; ++row) sum = sum * 31 + (marks != nullptr ? marks->getPixel(336, 30 + 40 * row) : 0);
        return sum;
    };
    EXPECT_EQ(jumpBacklog([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(barValue(), 7);
        for (int value : {4, 1, 0}) {
            settled([&] { key(pf::VK_PRIOR); });
            EXPECT_EQ(barValue(), value);
        }
        const std::uint64_t oldest = rowsSum();
        settled([&] { key(pf::VK_PRIOR); });
        EXPECT_EQ(barValue(), 0);
        EXPECT_EQ(rowsSum(), oldest);
        key(pf::VK_ESCAPE);
    }), Left::kClosed);
    for (int layer : {kBg, kText, kMarks}) EXPECT_FALSE(layerInUse(layer)) << layer;
    EXPECT_EQ(inputCounts(), before);
}

// The line-down button lying on row 5, which shows the voiced entry 1:
// clicking it moves the rows (here nothing, at the newest) and replays no
// voice; a click on a button of the row with no role of its own replays
// the entry's voice. The sound output keeps to the fake clock, which
// stands: a voice once started plays on while the test looks.
TEST_F(JumpBacklog, ALineDownClickPlaysNoVoice) {
    pf::setCaptureFast(false);
    writeLayout(290, 225, true);
    runInDrive("mkdir -p game/res/s/v/00 && sox -n -t wav -r 44100 -c 2 -b 16 game/res/s/v/00/00001.v synth 0.5 "
               "sine 330 gain -6");
    jumpHistory(2);
    const auto voicePlays = [&] {
        for (int channel = 0; channel < 64; ++channel)
            if (scenario_->isChannelPlaying(channel)) return true;
        return false;
    };
    EXPECT_EQ(jumpBacklog([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(markShown(5));
        settled([&] { routeClick(293, 235); });
        EXPECT_FALSE(voicePlays()) << "a line-down click replays nothing";
        settled([&] { routeClick(33, 235); });
        EXPECT_TRUE(voicePlays()) << "the row's button replays its voice";
        key(pf::VK_ESCAPE);
    }), Left::kClosed);
}

TEST_F(JumpBacklog, MessagesJumpBackThroughTheirSavedState) {
    // Messages printed from now on keep the state they were printed in.
    onScenario([&] {
        MessageContainer::createSaveBuffer(65, 1 << 19);
        owner_->reg(10, 4321);
        for (int i = 0; i < 2; ++i) PelorinPrintManager::of(*owner_)->setHistory(-1, 5, "", "saved", 0);
        owner_->reg(10, 1234);
        // Loading refused, or an entry without a saved state: nothing.
        owner_->setInvalidLoad(true);
        EXPECT_NO_THROW(owner_->bl3_jumpBack(31));
        owner_->setInvalidLoad(false);
        EXPECT_NO_THROW(owner_->bl3_jumpBack(29));
        EXPECT_EQ(owner_->reg(10), 1234);
        EXPECT_THROW(owner_->bl3_jumpBack(31), LoadException);
        EXPECT_EQ(owner_->reg(10), 4321) << "the registers of the message's state";
        MessageContainer::g_saveBuffer.release();
    });
}

// The scroller's commands and states, frame by frame on the fake clock,
// over a history of 30 entries (largest offset 29) without a page to draw.
class BacklogScroller : public ::testing::Test {
protected:
    BacklogScroller() : effect_(&BacklogLineScroller::frame, reinterpret_cast<std::intptr_t>(&scroller_)) {
        pf::installFakeClock(1000);
        scroller_.largestOffset = 29;
    }
    ~BacklogScroller() override { pf::removeFakeClock(); }

    // A command as the screen gives it, after ms of the clock.
    void command(unsigned after, int code, int value) {
        pf::advanceFakeClock(after);
        effect_.command(code, value, nullptr, &scroller_.scrollOffset);
    }
    // One frame after ms of the clock; the offset after it.
    int frame(unsigned after) {
        pf::advanceFakeClock(after);
        effect_.exec(nullptr, pf::timeGetTime());
        return scroller_.scrollOffset;
    }

    BacklogLineScroller scroller_;
    TmAsyncPrintHistory effect_;
};

TEST_F(BacklogScroller, AStepEasesOutWithinTheBounds) {
    // Towards older entries by 10: 3, 2, 2, 1, 1, 1 lines a frame.
    command(100, TmAsyncPrintHistory::kScrollBy, -10);
    std::vector<int> offsets;
    while (offsets.size() < 8) offsets.push_back(frame(16));
    EXPECT_EQ(offsets, (std::vector<int>{3, 5, 7, 8, 9, 10, 10, 10}));
    EXPECT_EQ(effect_.mode(), TmAsyncPrintHistory::kIdle);
    // Towards newer it stops at 0.
    command(100, TmAsyncPrintHistory::kScrollBy, 40);
    for (int i = 0; i < 20; ++i) frame(16);
    EXPECT_EQ(scroller_.scrollOffset, 0);
    EXPECT_EQ(effect_.mode(), TmAsyncPrintHistory::kIdle);
    // Towards older it stops at the largest offset.
    command(100, TmAsyncPrintHistory::kScrollBy, -100);
    for (int i = 0; i < 40; ++i) frame(16);
    EXPECT_EQ(scroller_.scrollOffset, 29);
    // A step against a running step stops it.
    command(100, TmAsyncPrintHistory::kScrollBy, 20);
    frame(16);
    const int running = scroller_.scrollOffset;
    command(100, TmAsyncPrintHistory::kScrollBy, -1);
    EXPECT_EQ(frame(16), running);
    EXPECT_EQ(effect_.mode(), TmAsyncPrintHistory::kIdle);
}

TEST_F(BacklogScroller, QuickStepsScrollOnUntilAStepTheOtherWay) {
    scroller_.scrollOffset = 20;
    command(100, TmAsyncPrintHistory::kScrollBy, 1);
    command(39, TmAsyncPrintHistory::kScrollBy, 1);
    // One line at once, then one per 200 ms.
    EXPECT_EQ(frame(0), 19);
    EXPECT_EQ(frame(100), 19);
    EXPECT_EQ(frame(100), 18);
    EXPECT_EQ(frame(200), 17);
    // Each further step the same way is 50 ms faster, down to 50.
    command(0, TmAsyncPrintHistory::kScrollBy, 1);
    EXPECT_EQ(effect_.unitTime(), 200u) << "applied on the next frame";
    EXPECT_EQ(frame(0), 16);
    EXPECT_EQ(effect_.unitTime(), 150u);
    EXPECT_EQ(frame(150), 15);
    for (int i = 0; i < 4; ++i) {
        command(0, TmAsyncPrintHistory::kScrollBy, 1);
        frame(0);
    }
    EXPECT_EQ(effect_.unitTime(), 50u);
    const int fast = scroller_.scrollOffset;
    EXPECT_EQ(frame(50), fast - 1);
    // A step the other way stops it.
    command(0, TmAsyncPrintHistory::kScrollBy, -1);
    const int stopped = frame(0);
    EXPECT_EQ(frame(500), stopped);
    EXPECT_EQ(effect_.mode(), TmAsyncPrintHistory::kIdle);
    EXPECT_EQ(effect_.unitTime(), 200u) << "the unit is back for the next run";
}

TEST_F(BacklogScroller, ContinuousScrollEndsAtTheNewest) {
    scroller_.scrollOffset = 2;
    command(100, TmAsyncPrintHistory::kScrollBy, 1);
    command(10, TmAsyncPrintHistory::kScrollBy, 1);
    EXPECT_EQ(frame(0), 1);
    EXPECT_EQ(frame(200), 0);
    frame(200);
    EXPECT_EQ(effect_.mode(), TmAsyncPrintHistory::kIdle);
    EXPECT_EQ(effect_.command(TmAsyncPrintHistory::kQueryIdleAtEnd, 0, nullptr, &scroller_.scrollOffset), 1);
}

}  // namespace
