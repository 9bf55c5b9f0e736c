/*
 * Exercises the animation control with a generated ten-frame clip of 24 x 16 pixels. The suite
 * writes the clip to drive A once, beside a damaged and a cut copy, and keeps its decoded frames
 * as the reference. Each test makes controls on a fresh parent window that records WM_COMMAND and
 * answers WM_CTLCOLORSTATIC. Time moves by advancing the fake clock, and the frame on show is
 * found by comparing the parent's framebuffer with the reference frames.
 */
#include "platform/controls/Animate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MovieTestClips.h"
#include "RleAviWriter.h"
#include "platform/kernel/Clock.h"
#include "platform/controls/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Module.h"
#include "platform/windows/Painting.h"
#include "platform/system/Resources.h"
#include "platform/gdi/Text.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"

namespace pf = platform;
using pf::testing::TestWindow;

namespace {

// Given to the control as its child id at creation; it comes back in the low word of WM_COMMAND.
constexpr int kId = 7;
constexpr pf::COLORREF kGreen = 0x0000FF00;   // COLORREF: 0x00BBGGRR
constexpr pf::COLORREF kBrush = 0x00FF0000;   // blue
// Green has the same value in both byte orders, but blue is 0x00FF0000 as a COLORREF and
// 0x000000FF as a pixel.
constexpr pf::DWORD kGreenPixel = 0x0000FF00;  // 0x00RRGGBB
constexpr pf::DWORD kBluePixel = 0x000000FF;

class AnimateControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        drive_ = new pf::testing::TempDrive('A');
        movietest::IndexedClip clip = movietest::testPattern(24, 16, 10);
        clip.keyEvery = 4;
        rle_ = new std::vector<pf::BYTE>(movietest::rleAvi(clip));
        ASSERT_TRUE(movietest::writeFile(drive_->hostPath("clip.avi"), *rle_));
        // Frame 3 damaged: a run longer than a row.
        std::vector<pf::BYTE> damaged = *rle_;
        std::size_t at = 0;
        // Each search starts one past the last match, so the fourth "00dc" chunk tag found is that
        // of frame 3, counting from 0.
        for (int i = 0; i < 4; ++i) at = std::string(damaged.begin(), damaged.end()).find("00dc", at + 1);
        // The tag and the 32-bit size after it take eight bytes, so this is the first byte of
        // frame data. The pair asks for a run of 255 pixels of value 5 in a row of 24.
        damaged[at + 8] = 0xFF;
        damaged[at + 9] = 0x05;
        ASSERT_TRUE(movietest::writeFile(drive_->hostPath("damaged.avi"), damaged));
        ASSERT_TRUE(movietest::cutFile(drive_->hostPath("clip.avi"), drive_->hostPath("cut.avi"), rle_->size() - 20));
        frames_ = new std::vector<std::vector<pf::DWORD>>(movietest::ffmpegFrames(drive_->hostPath("clip.avi"), 24, 16));
        // The tests index the reference frames from 0 to 9 and rely on this count.
        ASSERT_EQ(frames_->size(), 10u);
    }
    static void TearDownTestSuite() {
        delete drive_;
        delete rle_;
        delete frames_;
    }
    void SetUp() override {
        pf::installFakeClock(0);
        parent_ = std::make_unique<TestWindow>(
            pf::WS_POPUP | pf::WS_VISIBLE, pf::RECT{0, 0, 300, 200}, nullptr,
            [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                // The id is in the low word and the notification code in the high word. Recording
                // does not take the message; default processing follows.
                if (message == pf::WM_COMMAND) commands_.emplace_back(pf::LOWORD(wParam), pf::HIWORD(wParam));
                if (message == pf::WM_CTLCOLORSTATIC) {
                    // The text background is green and the returned brush blue, so a picture shows
                    // which of the two the control used.
                    pf::SetBkColor(reinterpret_cast<pf::HDC>(wParam), kGreen);
                    return reinterpret_cast<pf::LRESULT>(brush_);
                }
                return std::nullopt;
            });
    }
    void TearDown() override {
        // The parent goes first, while the brush its handler hands out still exists.
        parent_.reset();
        pf::DeleteObject(brush_);
        pf::removeFakeClock();
    }

    // Places the control at (10, 10) of the parent, the corner from which shown() reads, at 100 x
    // 80 until a clip changes its size.
    pf::HWND create(pf::DWORD style, pf::HINSTANCE instance = nullptr) {
        pf::HWND control = pf::CreateWindowExA(0, pf::ANIMATE_CLASSA, "FCAnimatedControl",
                                               pf::WS_CHILD | pf::WS_VISIBLE | style, 10, 10, 100, 80,
                                               parent_->handle(), reinterpret_cast<pf::HMENU>(std::intptr_t{kId}),
                                               instance, nullptr);
        EXPECT_NE(control, nullptr);
        return control;
    }
    // A null source closes the clip. With module 0 a resource is looked up in the instance the
    // control was created with.
    static bool open(pf::HWND control, const char* source, pf::WPARAM module = 0) {
        return pf::SendMessageA(control, pf::ACM_OPENA, module, reinterpret_cast<pf::LPARAM>(source)) != 0;
    }
    static bool play(pf::HWND control, int repeat, pf::WORD from, pf::WORD to) {
        // Going through unsigned keeps -1 at 0xFFFFFFFF instead of extending its sign over a wider
        // WPARAM. The first frame is in the low word of the other parameter, the last in the high
        // word.
        return pf::SendMessageA(control, pf::ACM_PLAY, static_cast<pf::WPARAM>(static_cast<unsigned>(repeat)),
                                pf::MAKELPARAM(from, to)) != 0;
    }
    // The picture at (x, y) of the parent, clip-sized.
    std::vector<pf::DWORD> picture(int x, int y) {
        // Waiting messages are dispatched first, so that queued paints reach the framebuffer
        // before it is read.
        pf::testing::pumpMessages();
        pf::testing::WindowFrame frame(parent_->handle());
        EXPECT_TRUE(frame.read());
        std::vector<pf::DWORD> pixels;
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 24; ++column) pixels.push_back(frame.at(x + column, y + row));
        return pixels;
    }
    // Which frame the control shows at (10, 10); -1 for none.
    int shown() {
        std::vector<pf::DWORD> pixels = picture(10, 10);
        // The first match wins, so the result is exact only while the reference frames differ from
        // one another.
        for (std::size_t i = 0; i < frames_->size(); ++i)
            if (pixels == (*frames_)[i]) return static_cast<int>(i);
        return -1;
    }
    // The frames shown over `ticks` frame times, the first before any.
    std::vector<int> run(int ticks) {
        // The frame before the first step is included, so the result has ticks + 1 entries.
        std::vector<int> seen{shown()};
        for (int i = 0; i < ticks; ++i) {
            // One frame time per step; shown() then pumps the messages, so no frame is skipped
            // between two entries.
            pf::advanceFakeClock(100);
            seen.push_back(shown());
        }
        return seen;
    }
    using Commands = std::vector<std::pair<pf::WORD, pf::WORD>>;
    static Commands starts(int n) { return Commands(static_cast<std::size_t>(n), {kId, pf::ACN_START}); }

    static pf::testing::TempDrive* drive_;
    static std::vector<pf::BYTE>* rle_;
    static std::vector<std::vector<pf::DWORD>>* frames_;
    pf::HBRUSH brush_ = pf::CreateSolidBrush(kBrush);
    Commands commands_;
    std::unique_ptr<TestWindow> parent_;
};

pf::testing::TempDrive* AnimateControlTest::drive_ = nullptr;
std::vector<pf::BYTE>* AnimateControlTest::rle_ = nullptr;
std::vector<std::vector<pf::DWORD>>* AnimateControlTest::frames_ = nullptr;

TEST_F(AnimateControlTest, PlaysRangesAsOftenAsAskedAtTheClipsRate) {
    struct Case {
        const char* what;
        int repeat;
        pf::WORD from, to;
        std::vector<int> frames;  // shown at the start and after each frame time
        // Whether the play ends by itself within the listed frames, so that ACN_STOP is due before
        // ACM_STOP is sent.
        bool stops;
    };
    // Both ends of a range are played, and 0xFFFF as the end means the last frame, 9. Playing 2 to
    // 5 twice gives 2, 3, 4, 5, 2, 3, 4, 5, after which frame 5 stays.
    const Case cases[] = {
        {"once, all of it", 1, 0, 0xFFFF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, true},
        {"twice, a part", 2, 2, 5, {2, 3, 4, 5, 2, 3, 4, 5, 5, 5}, true},
        {"one frame", 1, 7, 7, {7, 7, 7}, true},
        {"without end", -1, 0xFFFF, 0xFFFF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}, false},
        {"without end, from 8", -1, 8, 0xFFFF, {8, 9, 8, 9, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one parent, so the notifications of the previous case must go.
        commands_.clear();
        pf::HWND control = create(0);
        ASSERT_TRUE(open(control, "A:\\clip.avi"));
        pf::RECT client{};
        pf::GetClientRect(control, &client);
        EXPECT_EQ(client.right, 24);  // the control takes the clip's size
        EXPECT_EQ(client.bottom, 16);
        EXPECT_EQ(shown(), 0);  // opening shows the first frame
        EXPECT_TRUE(commands_.empty());

        ASSERT_TRUE(play(control, c.repeat, c.from, c.to));
        EXPECT_EQ(commands_, starts(1));
        // The first entry is the frame before any step, so a list of 12 frames takes 11 steps.
        EXPECT_EQ(run(static_cast<int>(c.frames.size()) - 1), c.frames);
        Commands expected = starts(1);
        if (c.stops) expected.emplace_back(kId, pf::ACN_STOP);
        EXPECT_EQ(commands_, expected);

        // A stop ends an endless play and keeps its frame.
        EXPECT_TRUE(pf::SendMessageA(control, pf::ACM_STOP, 0, 0));
        // A play that ended by itself has already reported its stop, and ACM_STOP must not report
        // a second one.
        if (!c.stops) expected.emplace_back(kId, pf::ACN_STOP);
        EXPECT_EQ(commands_, expected);
        const int last = shown();
        EXPECT_EQ(run(3), std::vector<int>(4, last));
        pf::DestroyWindow(control);
    }
}

TEST_F(AnimateControlTest, RefusesBadRangesAndClipsWithoutPlaying) {
    pf::HWND control = create(0);
    EXPECT_FALSE(play(control, 1, 0, 0xFFFF));  // nothing open
    EXPECT_FALSE(open(control, "A:\\cut.avi"));
    EXPECT_FALSE(open(control, "A:\\missing.avi"));
    // A failed open leaves the control with nothing to play.
    EXPECT_FALSE(play(control, 1, 0, 0xFFFF));
    ASSERT_TRUE(open(control, "A:\\clip.avi"));
    EXPECT_FALSE(play(control, 1, 5, 3));
    // The frames are 0 to 9, so 10 is one past the end; the range above is refused because it runs
    // backwards.
    EXPECT_FALSE(play(control, 1, 0, 10));
    // A refused play sends neither a start nor a stop.
    EXPECT_TRUE(commands_.empty());

    // Closing while it plays stops it first; then nothing plays.
    ASSERT_TRUE(play(control, -1, 0, 0xFFFF));
    EXPECT_TRUE(open(control, nullptr));
    EXPECT_EQ(commands_, (Commands{{kId, pf::ACN_START}, {kId, pf::ACN_STOP}}));
    EXPECT_FALSE(play(control, 1, 0, 0xFFFF));
    pf::DestroyWindow(control);
}

TEST_F(AnimateControlTest, ADamagedFrameStopsTheClip) {
    pf::HWND control = create(0);
    ASSERT_TRUE(open(control, "A:\\damaged.avi"));
    ASSERT_TRUE(play(control, -1, 0, 0xFFFF));
    // Five steps go past the damaged frame 3; the endless repeat must end there with a single
    // ACN_STOP.
    run(5);
    EXPECT_EQ(commands_, (Commands{{kId, pf::ACN_START}, {kId, pf::ACN_STOP}}));
    pf::DestroyWindow(control);
}

TEST_F(AnimateControlTest, OpensAviResourcesOfTheModule) {
    // The value serves only as a key under which the resource is added and looked up.
    auto* module = reinterpret_cast<pf::HMODULE>(std::intptr_t{0x5150});
    pf::addResource(module, "AVI", 925, *rle_);
    // The module named with the message, or the one the control was made with.
    pf::HWND control = create(0);
    EXPECT_TRUE(open(control, pf::MAKEINTRESOURCEA(925), reinterpret_cast<pf::WPARAM>(module)));
    EXPECT_FALSE(open(control, pf::MAKEINTRESOURCEA(926), reinterpret_cast<pf::WPARAM>(module)));
    EXPECT_FALSE(open(control, pf::MAKEINTRESOURCEA(925)));  // the program has none
    pf::HWND made = create(0, reinterpret_cast<pf::HINSTANCE>(module));
    EXPECT_TRUE(open(made, pf::MAKEINTRESOURCEA(925)));
    EXPECT_EQ(shown(), 0);
    pf::removeResources(module);
    pf::DestroyWindow(control);
    pf::DestroyWindow(made);
}

TEST_F(AnimateControlTest, CentredTransparentAndAutoplayStyles) {
    // Centred: the control keeps its size, the clip sits in its middle on
    // the parent's brush.
    pf::HWND centred = create(pf::ACS_CENTER);
    ASSERT_TRUE(open(centred, "A:\\clip.avi"));
    pf::RECT client{};
    pf::GetClientRect(centred, &client);
    EXPECT_EQ(client.right, 100);
    // The margins are (100 - 24) / 2 = 38 and (80 - 16) / 2 = 32, added to the control's own
    // offset of 10.
    EXPECT_EQ(picture(10 + 38, 10 + 32), (*frames_)[0]);
    // A 24 x 16 block at the control's corner ends before the margins of 38 and 32 do, so it shows
    // nothing but the brush.
    EXPECT_EQ(picture(10, 10), std::vector<pf::DWORD>(24 * 16, kBluePixel));
    pf::DestroyWindow(centred);

    // Transparent: the first frame's corner colour becomes the parent's
    // background colour.
    pf::HWND transparent = create(pf::ACS_TRANSPARENT);
    ASSERT_TRUE(open(transparent, "A:\\clip.avi"));
    std::vector<pf::DWORD> expected = (*frames_)[0];
    const pf::DWORD key = expected[0];
    // Each pixel of the key colour is replaced, wherever it lies in the frame, not just those
    // joined to the corner.
    for (pf::DWORD& pixel : expected)
        if (pixel == key) pixel = kGreenPixel;
    EXPECT_EQ(picture(10, 10), expected);
    pf::DestroyWindow(transparent);

    // Autoplay: opening plays without end.
    commands_.clear();
    pf::HWND autoplay = create(pf::ACS_AUTOPLAY);
    ASSERT_TRUE(open(autoplay, "A:\\clip.avi"));
    EXPECT_EQ(commands_, starts(1));
    // Twelve steps give 13 entries, and the tenth step wraps from frame 9 to 0.
    EXPECT_EQ(run(12), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}));
    // Starting over at frame 0 sends no further ACN_START.
    EXPECT_EQ(commands_, starts(1));
    pf::DestroyWindow(autoplay);
}

}  // namespace
