// The message window on the executor's test system (800 x 600, scheduler
// hand-ticked on a fake clock: a waited effect ends at once): the open
// count through nested, stray and forced opens and closes, the window
// selected and rebuilt, the levels it opens at by mode and window fade,
// the times it fades over, prints placed against layers (python3 computes
// the expected places) and the billboards of linked words.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "effects/tests/DeltaAnimationTicks.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintParam.h"
#include "message/PrintLinkBlock.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The system with the times it corrects for skipping recorded.
class WindowPelorin : public exec_test::ExecTestPelorin {
public:
    using ExecTestPelorin::ExecTestPelorin;
    using UxAdvSystem::enterSkip;
    using UxAdvSystem::leaveSkip;
    // Notes the time as requested, before any correction, then passes the same arguments to the
    // base, so the recorder changes nothing in how the system behaves.
    int correctSkipInt(int a, int b) const override {
        times.push_back(a);
        return ExecTestPelorin::correctSkipInt(a, b);
    }
    mutable std::vector<int> times;
};

// A copy of a layer's state taken under the viewport lock, so tests can compare it without holding
// the lock. The defaults describe a layer not in use; level -1 keeps that apart from a real level
// 0.
struct LayerState {
    bool inUse = false;
    bool visible = false;
    int level = -1;
    FCRect rect;
};

// Fixture with message areas 0 and 3 prepared before each test, at fades 16 and 10. No other id is
// prepared here, which the checks on a missing id 7 rely on.
class MessageWindow : public exec_test::ExecFixture {
protected:
    static constexpr int kWindow = PelorinSystem::kLayerMessageWindow;
    static constexpr int kSlot = PelorinSystem::kMessageFadeSlot;

    MessageWindow() {
        startHandTicked<WindowPelorin>(1000);
        onScenario([&] {
            area(0, 16);
            area(3, 10);
        });
    }
    WindowPelorin& sys() { return static_cast<WindowPelorin&>(*exec_); }
    // A paint-style area at (10, 400), 780 x 190, with a name area.
    void area(int id, int fade) {
        // A known id gives back its existing area, so calling this again changes that area's fade
        // in place. Text and name positions are relative to the window: text at (20, 30) lands at
        // (30, 430) on the screen.
        PelorinMessageParam* a = exec_->prepareMessageArea(id);
        a->setFrame(0x000000, fade, 10, 400, 780, 190, 20, 30, 700, 120, 30, 5, 200, 24);
    }
    LayerState layer(int index) {
        LayerState state;
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(index)) return state;
        FCLayerSurface* l = viewport().getLayer(index);
        state.inUse = true;
        state.visible = l->isVisible();
        state.level = l->getLevel();
        exec_->view()->getLayerRect(state.rect, index);
        return state;
    }
    // The show mode (system register R15 + 2) and the window fade
    // (register 4's low byte, bit 15 on; 255 when not given).
    void setMode(int mode) { exec_->sreg(exec_->sreg(UxAdvSystem::kRegLocalBase) + 2, mode); }
    // A fade of 128 writes 0x8080, bit 15 plus the value. A negative fade writes 0, which clears
    // bit 15 so that the register gives no window fade.
    void setWinFade(int fade) { exec_->sreg(4, fade >= 0 ? (0x8000 | fade) : 0); }
};

// Enter (E), leave (L), forced leave with the fade left to the caller
// (P), in rows from a closed window.
TEST_F(MessageWindow, OpenCountNestsAndCloses) {
    struct Row {
        const char* ops;
        int depth;
        bool shown;
        int lastResult;
    };
    // Tracing EEEP: three enters raise the count to 3, then the forced leave drops it to 0 at once
    // and returns 16. The window is still visible at that point, because kMessagePrepare leaves
    // the fade to the caller.
    const Row rows[] = {
        {"EEL", 1, true, -1},   // the inner leave only counts
        {"EELL", 0, false, -1}, // the last closes
        {"EEEP", 0, true, 16},  // forced at depth 3: 0, the window's level for the caller's fade
        {"P", 0, false, -1},    // forced on a closed window
        {"L", 0, false, -1},    // a stray leave stays at 0
        {"LE", 1, true, 0},     // and the next enter opens
    };
    onScenario([&] {
        setMode(0);
        exec_->messageFrame(0, 0, false, false);
    });
    for (const Row& row : rows) {
        int result = 0;
        onScenario([&] {
            for (const char* op = row.ops; *op != '\0'; ++op) {
                if (*op == 'E') result = exec_->enterMessage(0, 0, kSlot);
                if (*op == 'L') result = exec_->leaveMessage(false, 0);
                if (*op == 'P')
                    result = exec_->leaveMessageEx(100, PelorinSystem::kMessageForce | PelorinSystem::kMessagePrepare,
                                                   kSlot, 16);
            }
        });
        EXPECT_EQ(result, row.lastResult) << row.ops;
        onScenario([&] { EXPECT_EQ(exec_->getMessageShowCount(), row.depth) << row.ops; });
        EXPECT_EQ(layer(kWindow).visible, row.shown) << row.ops;
        // Brings the next row back to a closed window. A row can end with the count at 0 and the
        // window still showing, as EEEP does, so the pending close is completed as well as the
        // count forced down.
        onScenario([&] {
            exec_->leaveMessageEx(0, PelorinSystem::kMessageComplete, kSlot, 16);
            exec_->leaveMessage(true, 0);
        });
    }
}

// An area is made on its first request, kept in the system's list and
// found again; 255 (no area) and negative ids are none.
TEST_F(MessageWindow, AnAreaIsMadeOnceAndKept) {
    onScenario([&] {
        EXPECT_EQ(exec_->findMessageArea(7, false), nullptr);
        PelorinMessageParam* made = exec_->prepareMessageArea(7);
        // Inside the lambda a failed ASSERT returns from the lambda only, which is enough to keep
        // a null pointer from being read on the next line.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->id(), 7);
        EXPECT_EQ(exec_->prepareMessageArea(7), made);
        EXPECT_EQ(exec_->findMessageArea(7, false), made);
        EXPECT_EQ(exec_->prepareMessageArea(254)->id(), 254);
        EXPECT_EQ(exec_->prepareMessageArea(PelorinSystem::kNoMessageArea), nullptr);
        EXPECT_EQ(exec_->prepareMessageArea(-1), nullptr);
    });
}

// messageFrame returns the id of the selected area. It leaves the layers alone when id and socket
// are unchanged, rebuilds the current area for -1, and falls back to area 0 for an id that was not
// prepared.
TEST_F(MessageWindow, FrameSelectsAndRebuildsOnlyWhenAsked) {
    int result = -1;
    onScenario([&] { result = exec_->messageFrame(3, 0, false, false); });
    EXPECT_EQ(result, 3);
    // The rectangle holds edges, not a size: 10 + 780 = 790 and 400 + 190 = 590. The name
    // rectangle below adds its offsets to the window's corner, so it starts at 10 + 30 = 40 and
    // 400 + 5 = 405.
    EXPECT_EQ(layer(kWindow).rect, FCRect(10, 400, 790, 590));
    EXPECT_FALSE(layer(kWindow).visible) << "a closed window's frame stays hidden";
    EXPECT_EQ(layer(PelorinSystem::kLayerMessageText).rect, FCRect(30, 430, 730, 550));
    EXPECT_EQ(layer(PelorinSystem::kLayerMessageName).rect, FCRect(40, 405, 240, 429));
    onScenario([&] {
        // Moving the layers leaves a mark. A rebuild would put them back at their own left edges,
        // so a left edge still at 5 proves that the repeated call did not touch them.
        for (int l : {138, 139, 141}) exec_->view()->moveLayer(l, 5, 5, nullptr);
        result = exec_->messageFrame(3, 0, false, false);
    });
    EXPECT_EQ(result, 3);
    for (int l : {138, 139, 141}) EXPECT_EQ(layer(l).rect.getLeft(), 5) << "the same id and socket: " << l;
    onScenario([&] { result = exec_->messageFrame(-1, 0, false, false); });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(layer(kWindow).rect.getLeft(), 10) << "-1 rebuilds";
    EXPECT_EQ(layer(PelorinSystem::kLayerMessageText).rect.getLeft(), 30);
    onScenario([&] { result = exec_->messageFrame(7, 0, false, false); });
    EXPECT_EQ(result, 0) << "a missing id prepares window 0";
    onScenario([&] { EXPECT_EQ(exec_->currentMessageAreaId(), 0); });
}

// The result and the layer's level answer different questions: the result is the level the caller
// still has to fade to, and the level is where the window stands when enterMessage returns.
TEST_F(MessageWindow, OpensAtTheLevelOfModeAndWindowFade) {
    struct Row {
        const char* what;
        int fade;
        int winFade;
        int mode;
        pf::ULONG flags;
        int result;
        int level;
        bool shown;
    };
    // Window fade 128 takes the area's 16 down to 8, and 64 takes it to 4. With kMessagePrepare in
    // mode 1 that 8 is returned while the layer waits at level 0; without the flag the window
    // reaches its level itself and the result is 0.
    const Row rows[] = {
        {"fade 128 halves 16", 16, 128, 0, 0, 0, 8, true},
        {"no window fade", 16, -1, 0, 0, 0, 16, true},
        {"level 0 opens without a fade", 0, 128, 1, 0, 0, 0, true},
        {"mode 1 leaves the fade to the caller", 16, 128, 1, PelorinSystem::kMessagePrepare, 8, 0, true},
        {"mode 1 fades in itself", 12, -1, 1, 0, 0, 12, true},
        {"mode 2 without an animation fades", 16, 64, 2, PelorinSystem::kMessagePrepare, 4, 0, true},
        {"another mode shows nothing", 16, -1, 3, 0, 0, 0, false},
    };
    for (const Row& row : rows) {
        int result = -1;
        onScenario([&] {
            area(0, row.fade);
            setWinFade(row.winFade);
            setMode(row.mode);
            // Passing -1 forces the rebuild. Area 0 stays selected from row to row, so asking for
            // 0 again would leave the frame as the previous row built it.
            exec_->messageFrame(-1, 0, false, false);
            result = exec_->enterMessage(0, row.flags, kSlot);
        });
        EXPECT_EQ(result, row.result) << row.what;
        const LayerState state = layer(kWindow);
        EXPECT_EQ(state.visible, row.shown) << row.what;
        if (row.shown) {
            EXPECT_EQ(state.level, row.level) << row.what;
        }
        // Closes the window so the next row opens from count 0; an enter on a window still open
        // would add to the count instead of starting a fresh opening.
        onScenario([&] { exec_->leaveMessage(true, 0); });
    }
}

// Mode 2 with an opening animation (four 8-bit frames of one palette index
// each, the last the window picture's, built by the delta writer): the
// window's layer shows the frames in order at the window's level, each for
// the file's wait on the fake clock, and the opening returns on the window picture.
TEST_F(MessageWindow, TheOpeningAnimationPlaysOverTheWindowPicture) {
    // The file's frame wait, four ticks of the render loop.
    constexpr pf::DWORD kFrameWait = 200;
    constexpr pf::COLORREF kWindowIndex = 10;
    const std::vector<pf::COLORREF> frames{40, 41, 42, kWindowIndex};
    runInDrive("mkdir -p game/res/w && " +
               delta_ticks::palettedPicture(kWindowIndex, 200, 100, "game/res/w/frame.png"));
    ASSERT_TRUE(delta_ticks::buildAnimation(
        frames, true, 200, 100, "U:\\game\\res\\w\\open.dlt",
        [&](const std::string& command) { runInDrive(command); },
        [&](const std::string& file, const std::string& text) { drive_.writeFile(file, text); },
        kFrameWait))
        << "the writer built the window's animation";
    onScenario([&] {
        PelorinMessageParam* a = exec_->prepareMessageArea(0);
        a->setFrame("res\\w\\frame.png", 10, 400, 20, 20, 160, 60, 0, 0, 0, 0);
        a->setAnimation("res\\w\\open.dlt", nullptr);
        setMode(2);
        exec_->messageFrame(-1, 0, false, false);
    });

    // Atomic because the opening and the clock overlap: the step that advances the clock polls
    // this flag while enterMessage is still waiting for its frames.
    std::atomic<bool> opened{false};
    int result = -1;
    delta_ticks::gWatch = {kWindow, kWindow};
    const std::vector<delta_ticks::Tick> ticks =
        delta_ticks::ticksWhile(viewport(), exec_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            playWhile(
                opened, [&] { result = exec_->enterMessage(0, 0, kSlot); },
                [&] { EXPECT_TRUE(clock.advanceUntil([&] { return opened.load(); })) << "the opening ends"; },
                "the opening");
        });
    EXPECT_EQ(result, 0);
    // Frame numbers count from 1, and 4 is the frame that carries the window picture's own index.
    EXPECT_EQ(delta_ticks::framesFromTheFirst(ticks, frames), (std::vector<int>{1, 2, 3, 4}))
        << "every frame, in order";
    EXPECT_TRUE(delta_ticks::framesPacedBy(ticks, frames, kFrameWait)) << "each frame for the file's wait";
    for (const delta_ticks::Tick& t : ticks) {
        // Ticks that match none of the frames give 0 and are passed over, so the level is checked
        // only while a frame is showing.
        if (delta_ticks::frameOf(t, frames) != 0) {
            EXPECT_EQ(t.level, 16) << "the window's level while it plays";
        }
    }
    {
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(delta_ticks::pixelOf(viewport().getLayer(kWindow)), frames.back()) << "on the window picture";
    }
    onScenario([&] { exec_->leaveMessage(true, 0); });
}

// A negative time selects the register: -1 on entering takes 321 and -5 on leaving takes 123. A
// given time such as 40 is used as it is.
TEST_F(MessageWindow, FadeTimesComeFromTheRegistersAndSkipping) {
    onScenario([&] {
        setMode(1);
        exec_->sreg(PelorinSystem::kSregWindowShowTime, 321);
        exec_->sreg(PelorinSystem::kSregWindowHideTime, 123);
        exec_->messageFrame(0, 0, false, false);
        // Drops what was recorded while the system started and the frame was built, so the list
        // begins with the first enter.
        sys().times.clear();
        exec_->enterMessage(-1, 0, kSlot);
        exec_->leaveMessage(false, -5);
        exec_->enterMessage(40, 0, kSlot);
    });
    // The scheduler corrects its own times too: the window's come in order.
    std::vector<int> seen;
    onScenario([&] { seen = sys().times; });
    // Looks for the wanted times as a subsequence. With 321, 7, 123, 40 recorded, next goes 1, 1,
    // 2, 3; a time that comes out of order is not counted, and next would end below 3.
    std::size_t next = 0;
    const int wanted[] = {321, 123, 40};
    for (int time : seen) {
        if (next < 3 && time == wanted[next]) ++next;
    }
    EXPECT_EQ(next, 3u) << "register 21, register 22, the given time";
    int corrected = -1;
    onScenario([&] {
        exec_->leaveMessage(true, 0);
        sys().enterSkip();
        corrected = exec_->correctSkipInt(321, 0);
        sys().leaveSkip();
    });
    EXPECT_EQ(corrected, 0) << "0 while skipping";
    EXPECT_FALSE(layer(kWindow).visible);
}

// Each row: the placement word, the reference layers (script ids), the
// offsets; python3 computes the place from the rectangles.
TEST_F(MessageWindow, PrintPlacesMatchPython) {
    // Script layer 51 is viewport layer 138 (the window at 10, 400, 780 x
    // 190); 52 is 139 (30, 430, 700 x 120); 2500 is no layer.
    onScenario([&] { exec_->messageFrame(0, 0, false, false); });
    std::ostringstream table;
    std::vector<PelorinPrintParam> params;
    // The y reference is the entry after the x one: 51 with 52, 52 with 2500, 2500 with 51.
    // Different layers per axis make a mix-up of x and y visible.
    const int refs[] = {51, 52, 2500};
    // Both signs are needed because alignment 3 chooses its side from the sign of the offset.
    const int offsets[][2] = {{7, 9}, {-7, -9}};
    for (int h = 0; h <= 3; ++h) {
        for (int v = 0; v <= 3; ++v) {
            for (int ha = 0; ha <= 3; ++ha) {
                for (int va = 0; va <= 3; ++va) {
                    for (int r = 0; r < 3; ++r) {
                        for (const auto& o : offsets) {
                            PelorinPrintParam param;
                            // Four bits per field: h 1, v 0, ha 3, va 2 give 0x1032. For that word
                            // on layer 51 with offset -7, x is 790 - 7 = 783; the negative offset
                            // turns alignment 3 to the far edge, and subtracting the window's
                            // width of 780 leaves 3.
                            param.word = (h << 12) | (v << 8) | (ha << 4) | va;
                            param.layerX = refs[r];
                            param.layerY = refs[(r + 1) % 3];
                            param.offsetX = o[0];
                            param.offsetY = o[1];
                            params.push_back(param);
                            table << param.word << ' ' << param.layerX << ' ' << param.layerY << ' ' << o[0] << ' '
                                  << o[1] << '\n';
                        }
                    }
                }
            }
        }
    }
    std::vector<std::pair<int, int>> got;
    onScenario([&] {
        for (const PelorinPrintParam& param : params) {
            int x = 0;
            int y = 0;
            exec_->correctPrintParam(param, x, y);
            got.emplace_back(x, y);
        }
    });
    drive_.writeFile("places.txt", table.str());
    // The script aligns by the window's own size, 780 x 190. A reference without a layer falls
    // back to the 800 x 600 screen, and placement 3 yields 0 whatever the offset. int(a / b)
    // truncates toward zero, as integer division does in C++.
    drive_.writeFile("places.py", R"(import sys
rects = {51: (10, 400, 790, 590), 52: (30, 430, 730, 550)}
screen = (0, 0, 800, 600)
own = rects[51]
w, h = own[2] - own[0], own[3] - own[1]
def trunc(a, b):
    return int(a / b)
def along(kind, lo, hi, off):
    return {0: lo + off, 1: hi + off, 2: lo + trunc(hi - lo, 2) + off}.get(kind, 0)
def anchor(kind, value, off, size):
    if kind == 3:
        kind = 1 if off < 0 else 0
    return value - size if kind == 1 else value - trunc(size, 2) if kind == 2 else value
for line in open(sys.argv[1]):
    word, lx, ly, dx, dy = map(int, line.split())
    rx, ry = rects.get(lx, screen), rects.get(ly, screen)
    x = along((word >> 12) & 15, rx[0], rx[2], dx)
    y = along((word >> 8) & 15, ry[1], ry[3], dy)
    print(anchor((word >> 4) & 15, x, dx, w), anchor(word & 15, y, dy, h))
)");
    const std::string command =
        "python3 '" + drive_.hostPath("places.py") + "' '" + drive_.hostPath("places.txt") + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::pair<int, int>> want;
    int x = 0;
    int y = 0;
    while (std::fscanf(pipe, "%d %d", &x, &y) == 2) want.emplace_back(x, y);
    ASSERT_EQ(pclose(pipe), 0);
    // The loop below indexes both lists with the same i, so their sizes must agree before it
    // starts.
    ASSERT_EQ(want.size(), got.size());
    std::istringstream lines(table.str());
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::string line;
        // Reads one table line per comparison to name the failing input; it must run on each pass
        // to stay in step with i.
        std::getline(lines, line);
        EXPECT_EQ(got[i], want[i]) << line;
    }
}

TEST_F(MessageWindow, DefaultFontNameByMode) {
    onScenario([&] {
        exec_->setDefaultFontName(0, 0, "Face A");
        EXPECT_STREQ(exec_->getDefaultFontName().getText(), "Face A");
        exec_->setDefaultFontName(0, 0, nullptr);
        EXPECT_STREQ(exec_->getDefaultFontName().getText(), "Face A") << "a missing name changes nothing";
        // Mode 2 with type 0 and mode 1 with type 9 both leave the face alone, so the type matters
        // as well as the mode.
        exec_->setDefaultFontName(2, 0, "Face B");
        exec_->setDefaultFontName(1, 9, "Face B");
        EXPECT_STREQ(exec_->getDefaultFontName().getText(), "Face A") << "other modes and types";
        exec_->setDefaultFontName(-1, 0, nullptr);
        const FCString system = exec_->getDefaultFontName();
        exec_->setDefaultFontName(1, 0, nullptr);
        EXPECT_EQ(exec_->getDefaultFontName(), system) << "type 0 is the face the empty name stands for";
    });
}

// Link texts "unused.layer.flags.x.y.time.time2.wait.remove.unused.picture".
class LinkBillboard : public MessageWindow {
protected:
    LinkBillboard() {
        // The picture is 24 x 16, and the expected rectangles in the test below are built on that
        // size.
        const std::string command = "convert -size 24x16 xc:'#20C040' PNG24:'" + drive_.hostPath("game/link.png") + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    void click(const std::string& text, int x, int y) {
        onScenario([&] {
            PrintLinkBlock link;
            link.target = text.c_str();
            exec_->requestBillboardAction(&link, x, y);
        });
    }
};

TEST_F(LinkBillboard, PlacesWaitsAndRemoves) {
    // Script layer 0 is viewport layer 0.
    const int layer = 0;
    struct Row {
        const char* what;
        const char* text;
        bool kept;
        FCRect rect;
    };
    // Flags may be decimal or 0x hexadecimal. Bit 6 without bit 7 (0x41) leaves the picture up;
    // 0xC1 has both, and the layer is gone after the wait. A kept rectangle is the position plus
    // 24 x 16, so (50, 60) ends at (74, 76).
    const Row rows[] = {
        {"file, transparent (1, 2)", "0.0.3.50.60.0.0.0.0.0.link.png", true, FCRect(50, 60, 74, 76)},
        {"remove without waiting (6) keeps it", "0.0.0x41.70.80.0.0.0.0.0.link.png", true, FCRect(70, 80, 94, 96)},
        {"removed after the wait (6, 7)", "0.0.0xC1.70.80.0.0.0.0.0.link.png", false, FCRect()},
        {"zoomed from the click", "0.0.0x10001.300.200.0.0.0.0.0.link.png", true, FCRect(300, 200, 324, 216)},
    };
    for (const Row& row : rows) {
        click(row.text, 5, 5);
        // The scheduler moves only when ticked by hand, so the zoom and the removal get their
        // turns here, before the layer is read.
        for (int i = 0; i < 3; ++i) tickAfter(100);
        const LayerState state = this->layer(layer);
        EXPECT_EQ(state.inUse && state.visible, row.kept) << row.what;
        if (row.kept) {
            EXPECT_EQ(state.rect, row.rect) << row.what;
        }
        // Frees the layer so one row's picture can't pass for the next row's, and so the null link
        // below is checked on a layer not in use.
        onScenario([&] { exec_->view()->releaseLayer(layer, false); });
    }
    onScenario([&] { exec_->requestBillboardAction(nullptr, 0, 0); });
    EXPECT_FALSE(this->layer(layer).inUse) << "no link does nothing";
}

}  // namespace
