// The redraw transitions at level 0 under the fake clock: a viewport whose
// window's redraw is recorded lists every presented rectangle, which the
// tests hold against the rules of each code; the frames of a wipe and a
// slide against ImageMagick's compositions, the flip frames against a
// python3 version of their mapping; fades, cross fade, move and zoom by
// their levels and places per step; the masked wipes; the flips and masked
// wipes of full-colour layers frame by frame against those of 8-bit ones;
// the right button of the dissolves and the engine's quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"
#include "platform/controls/MessageBox.h"
#include "platform/windows/Window.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"
#include "viewport/tests/ShellPictures.h"

namespace {

using pf::testing::TempDrive;
using pf::testing::TestWindow;
using pf::testing::WindowFrame;
using viewport::test::output;
using viewport::test::rgbOf;
using viewport::test::run;

constexpr pf::DWORD kTopStyle = pf::WS_POPUP | pf::WS_VISIBLE;
constexpr int kLeft = 6;
constexpr int kTop = 4;
constexpr int kWidth = 120;
constexpr int kHeight = 56;
constexpr pf::DWORD kStart = 1000;
// The rectangle of the transitions: 100 × 40 at (10, 8).
const FCRect kArea(10, 8, 110, 48);

struct FakeClock {
    explicit FakeClock(pf::DWORD start) { pf::installFakeClock(start); }
    ~FakeClock() { pf::removeFakeClock(); }
};

// A layer viewport whose window's redraw is recorded: the rectangle, the
// time, and a hook run after each.
class RecordingViewport : public FCLayerViewport {
public:
    using FCLayerViewport::FCLayerViewport;
    void redraw(const FCRect* rect, bool erase) override {
        FCLayerViewport::redraw(rect, erase);
        presented.push_back(rect != nullptr ? *rect : FCRect(0, 0, getClientWidth(), getClientHeight()));
        times.push_back(pf::timeGetTime());
        if (onPresent) onPresent();
    }
    void forget() {
        presented.clear();
        times.clear();
    }
    std::vector<FCRect> presented;
    std::vector<pf::DWORD> times;
    std::function<void()> onPresent;
};

std::string show(const FCRect& r) {
    std::ostringstream out;
    out << "(" << r.getLeft() << "," << r.getTop() << "," << r.getRight() << "," << r.getBottom() << ")";
    return out.str();
}

std::string show(const std::vector<FCRect>& rects) {
    std::string out;
    for (const FCRect& r : rects) out += show(r) + " ";
    return out;
}

class Transitions : public testing::Test {
protected:
    Transitions() {
        EXPECT_EQ(viewport_.createShown(pf::SW_SHOWNORMAL), 1);
        viewport_.createLayerBase(kWidth, kHeight);
        viewport_.getBasePicture()->fill(pf::RGB(40, 60, 200), nullptr);
        viewport_.redrawLayerArea(-1, true);
        viewport_.forget();
    }

    // A full-colour layer over the area, hidden, filled with the colour.
    void addLayer(int index, pf::COLORREF colour) {
        viewport_.createLayer(index, 100, 40, 0, 0, 100, 40, kArea.getLeft(), kArea.getTop(), 100, 40, 0, 0, -2, 16,
                              -1, FCLayerViewport::kLayerFullColour);
        viewport_.getLayer(index)->getSurface().surface24()->fill(colour, nullptr);
    }

    // An 8-bit layer over the area holding the picture, hidden.
    void add8BitLayer(int index, const FCVSurface& picture, int transparentColour) {
        viewport_.createLayer(index, picture.getWidth(), picture.getHeight(), 0, 0, picture.getWidth(),
                              picture.getHeight(), kArea.getLeft(), kArea.getTop(), picture.getWidth(),
                              picture.getHeight(), 0, 0, transparentColour, 16, -1, 0);
        viewport_.getLayer(index)->drawSurface(picture, 0, 0, 0, 0, 0, 0, -2);
    }

    // A full-colour layer over the area holding the picture in its
    // colours, hidden; the transparent colour as the picture holds it
    // (0x00BBGGRR), or -2 for none.
    void addFullColourLayer(int index, const FCVSurface& picture, int transparentColour) {
        viewport_.createLayer(index, picture.getWidth(), picture.getHeight(), 0, 0, picture.getWidth(),
                              picture.getHeight(), kArea.getLeft(), kArea.getTop(), picture.getWidth(),
                              picture.getHeight(), 0, 0, transparentColour, 16, -1,
                              FCLayerViewport::kLayerFullColour);
        viewport_.getLayer(index)->drawSurface(picture, 0, 0, 0, 0, 0, 0, -2);
    }

    // One presented frame: when, and the composed view over a rectangle.
    struct Frame {
        pf::DWORD time;
        std::vector<pf::DWORD> pixels;
    };

    // The frames presented while run runs, timed from its start.
    std::vector<Frame> framesOf(const FCRect& over, const std::function<void()>& run) {
        std::vector<Frame> frames;
        const pf::DWORD start = pf::timeGetTime();
        viewport_.onPresent = [&] {
            Frame frame{pf::timeGetTime() - start, {}};
            for (int y = over.getTop(); y < over.getBottom(); ++y)
                for (int x = over.getLeft(); x < over.getRight(); ++x)
                    frame.pixels.push_back(rgbOf(viewport_.getSurface(), x, y));
            frames.push_back(std::move(frame));
        };
        run();
        viewport_.onPresent = nullptr;
        return frames;
    }

    // The same frames at the same times; the first difference is reported.
    static void expectSameFrames(const std::vector<Frame>& expected, const std::vector<Frame>& got,
                                 const std::string& what) {
        ASSERT_EQ(got.size(), expected.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].time, expected[i].time) << what << ", frame " << i;
            std::size_t differing = 0;
            for (std::size_t p = 0; p < got[i].pixels.size(); ++p) differing += got[i].pixels[p] != expected[i].pixels[p];
            ASSERT_EQ(differing, 0u) << what << ", frame " << i;
        }
    }

    // The window shows the back surface, and the back surface is what a
    // fresh composition of the whole view gives.
    void expectComposedAndShown(const std::string& what) {
        std::vector<pf::DWORD> back;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) back.push_back(rgbOf(viewport_.getSurface(), x, y));
        WindowFrame frame(top_.handle());
        ASSERT_TRUE(frame.read());
        int unshown = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (frame.at(kLeft + x, kTop + y) != back[static_cast<std::size_t>(y * kWidth + x)]) ++unshown;
        EXPECT_EQ(unshown, 0) << what;
        const std::vector<FCRect> before = viewport_.presented;
        viewport_.redrawLayerArea(-1, false);
        int stale = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (rgbOf(viewport_.getSurface(), x, y) != back[static_cast<std::size_t>(y * kWidth + x)]) ++stale;
        EXPECT_EQ(stale, 0) << what;
        viewport_.presented = before;
    }

    FakeClock clock_{kStart};
    TempDrive drive_{'C'};
    TestWindow top_{kTopStyle, {0, 0, 140, 70}};
    RecordingViewport viewport_{top_.handle(), FCString("view"), kLeft, kTop, kWidth, kHeight};
};

// The rectangles of a wipe at step X × Y (table of the wipes).
std::vector<FCRect> wipeParts(int code, const FCRect& r, int x, int y) {
    const int l = r.getLeft(), t = r.getTop(), rr = r.getRight(), b = r.getBottom();
    const int mx = l + (rr - l - x) / 2, my = t + (b - t - y) / 2;
    switch (code) {
    case 10: return {FCRect(l, t, l + x, t + y)};
    case 11: return {FCRect(l, t, l + x, b)};
    case 12: return {FCRect(l, b - y, l + x, b)};
    case 13: return {FCRect(l, b - y, rr, b)};
    case 14: return {FCRect(rr - x, b - y, rr, b)};
    case 15: return {FCRect(rr - x, t, rr, b)};
    case 16: return {FCRect(rr - x, t, rr, t + y)};
    case 17: return {FCRect(l, t, rr, t + y)};
    case 18: return {FCRect(l, my, rr, my + y)};
    case 19: return {FCRect(mx, t, mx + x, b)};
    case 20: return {FCRect(mx, my, mx + x, my + y)};
    case 21: return {FCRect(l, t, rr, t + y / 2), FCRect(l, b - y / 2, rr, b)};
    case 22: return {FCRect(l, t, l + x / 2, b), FCRect(rr - x / 2, t, rr, b)};
    default:
        return {FCRect(l, t, rr, t + y / 2), FCRect(l, b - y / 2, rr, b), FCRect(l, t, l + x / 2, b),
                FCRect(rr - x / 2, t, rr, b)};
    }
}

std::vector<FCRect> expectedWipe(int code, const FCRect& r) {
    const int extra = (code == 20 || code == 23) ? 2 : 0;
    const int b = r.getWidth() / 8 + extra, c = r.getHeight() / 8 + extra;
    std::vector<FCRect> out;
    for (int i = 1; i < 8; ++i)
        for (FCRect part : wipeParts(code, r, i * b, i * c))
            if (part.intersect(r)) out.push_back(part);
    out.push_back(r);  // step 8
    out.push_back(r);  // the whole rectangle last
    return out;
}

TEST_F(Transitions, WipeElevenPresentsWidthsOfTwelveThenTheWhole) {
    addLayer(1, pf::RGB(250, 200, 0));
    viewport_.showLayer(1, 11, -1);
    std::vector<FCRect> expected;
    for (int x = 12; x <= 84; x += 12) expected.emplace_back(10, 8, 10 + x, 48);
    expected.push_back(kArea);
    expected.push_back(kArea);
    EXPECT_EQ(show(viewport_.presented), show(expected));
    // Steps of 20 ms, the last one's wait included.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(viewport_.times[i], kStart + 20 * i) << i;
    EXPECT_EQ(pf::timeGetTime(), kStart + 160);
    expectComposedAndShown("wipe 11");
}

TEST_F(Transitions, PlainCodesPresentByTheirRules) {
    addLayer(1, pf::RGB(250, 200, 0));
    struct Case {
        int code;
        std::function<std::vector<FCRect>()> expected;
    };
    std::vector<Case> cases;
    for (int code = 10; code <= 23; ++code) cases.push_back({code, [code] { return expectedWipe(code, kArea); }});
    cases.push_back({5, [] { return std::vector<FCRect>{kArea}; }});
    cases.push_back({50, [] {
                         std::vector<FCRect> out;
                         for (int y = 0; y < 40; y += 2) out.emplace_back(10, 8 + y, 110, 9 + y);
                         for (int y = 39; y >= 1; y -= 2) out.emplace_back(10, 8 + y, 110, 9 + y);
                         out.push_back(kArea);
                         return out;
                     }});
    cases.push_back({51, [] {
                         std::vector<FCRect> out;
                         for (int x = 0; x < 100; x += 2) out.emplace_back(10 + x, 8, 11 + x, 48);
                         for (int x = 99; x >= 1; x -= 2) out.emplace_back(10 + x, 8, 11 + x, 48);
                         out.push_back(kArea);
                         return out;
                     }});
    cases.push_back({52, [] {
                         std::vector<FCRect> out;
                         for (int x = 0; x < 100; x += 2) out.emplace_back(10 + x, 8, 11 + x, 48);
                         for (int y = 0; y < 40; y += 2) out.emplace_back(10, 8 + y, 110, 9 + y);
                         for (int x = 99; x >= 1; x -= 2) out.emplace_back(10 + x, 8, 11 + x, 48);
                         out.push_back(kArea);
                         return out;
                     }});
    bool shown = false;
    for (const Case& c : cases) {
        viewport_.forget();
        // Alternately shown and hidden, so that every code changes the area.
        if (shown) {
            viewport_.hideLayer(1, c.code);
        } else {
            viewport_.showLayer(1, c.code, -1);
        }
        shown = !shown;
        EXPECT_EQ(show(viewport_.presented), show(c.expected())) << "code " << c.code;
        expectComposedAndShown("code " + std::to_string(c.code));
    }

    // Random rows and columns: each line once, then the whole area.
    for (const int code : {48, 49}) {
        viewport_.forget();
        viewport_.hideLayer(1, FCLayerViewport::kNoTransition);
        viewport_.showLayer(1, code, -1);
        ASSERT_FALSE(viewport_.presented.empty());
        EXPECT_EQ(show(viewport_.presented.back()), show(kArea));
        std::set<int> lines;
        for (std::size_t i = 0; i + 1 < viewport_.presented.size(); ++i) {
            const FCRect& r = viewport_.presented[i];
            if (code == 48) {
                EXPECT_TRUE(r.getLeft() == 10 && r.getRight() == 110 && r.getHeight() == 1) << show(r);
                lines.insert(r.getTop());
            } else {
                EXPECT_TRUE(r.getTop() == 8 && r.getBottom() == 48 && r.getWidth() == 1) << show(r);
                lines.insert(r.getLeft());
            }
        }
        EXPECT_EQ(lines.size(), code == 48 ? 40u : 100u);
        EXPECT_EQ(viewport_.presented.size(), lines.size() + 1);
        expectComposedAndShown("code " + std::to_string(code));
    }
}

TEST_F(Transitions, CodeTwoFiftyFiveComposesWithoutPresenting) {
    addLayer(1, pf::RGB(250, 200, 0));
    viewport_.getLayer(1)->setVisible(true);
    viewport_.redrawLayer(1, 255);
    EXPECT_TRUE(viewport_.presented.empty());
    EXPECT_EQ(rgbOf(viewport_.getSurface(), 50, 20), 0xFAC800u);
    WindowFrame frame(top_.handle());
    ASSERT_TRUE(frame.read());
    EXPECT_EQ(frame.at(kLeft + 50, kTop + 20), 0x283CC8u) << "not shown yet";
    // Held updates compose nothing and present nothing.
    viewport_.lockUpdate();
    viewport_.showTransition(kArea, 11);
    viewport_.unlockUpdate(255);
    EXPECT_TRUE(viewport_.presented.empty());
    EXPECT_EQ(pf::timeGetTime(), kStart);
}

TEST_F(Transitions, MosaicOnTwentyByTwentyRunsOneCompletePass) {
    const FCRect small(20, 10, 40, 30);
    viewport_.showTransition(small, 38);
    // 25 tiles of 4 × 4, each once, then the whole rectangle.
    ASSERT_EQ(viewport_.presented.size(), 26u);
    std::set<std::pair<int, int>> tiles;
    for (std::size_t i = 0; i < 25; ++i) {
        const FCRect& r = viewport_.presented[i];
        EXPECT_EQ(r.getWidth(), 4);
        EXPECT_EQ(r.getHeight(), 4);
        EXPECT_TRUE(small.contains(r)) << show(r);
        tiles.insert({r.getLeft(), r.getTop()});
    }
    EXPECT_EQ(tiles.size(), 25u);
    EXPECT_EQ(show(viewport_.presented.back()), show(small));

    // On the 100 × 40 area: 8 tiles of 4, 8 of 8, 4 of 16, then all 8 of
    // 32 (the last column and row take the rest).
    viewport_.forget();
    viewport_.showTransition(kArea, 38);
    ASSERT_EQ(viewport_.presented.size(), 8u + 8u + 4u + 8u + 1u);
    auto sides = [&](std::size_t from, std::size_t count, int side) {
        for (std::size_t i = from; i < from + count; ++i) {
            const FCRect& r = viewport_.presented[i];
            EXPECT_EQ((r.getLeft() - 10) % side, 0);
            EXPECT_EQ((r.getTop() - 8) % side, 0);
            EXPECT_EQ(r.getWidth(), std::min(side, 110 - static_cast<int>(r.getLeft()))) << i;
            EXPECT_EQ(r.getHeight(), std::min(side, 48 - static_cast<int>(r.getTop()))) << i;
        }
    };
    sides(0, 8, 4);
    sides(8, 8, 8);
    sides(16, 4, 16);
    sides(20, 8, 32);

    // Dissolve 44 sweeps every second column and row first, then waits 50
    // ms before its pass of 32-pixel tiles.
    viewport_.forget();
    const pf::DWORD start = pf::timeGetTime();
    viewport_.showTransition(kArea, 44);
    ASSERT_EQ(viewport_.presented.size(), 50u + 20u + 8u + 1u);
    for (std::size_t i = 0; i < 50; ++i)
        EXPECT_EQ(show(viewport_.presented[i]), show(FCRect(10 + 2 * i, 8, 11 + 2 * i, 48)));
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(show(viewport_.presented[50 + i]), show(FCRect(10, 8 + 2 * i, 110, 9 + 2 * i)));
    sides(70, 8, 32);
    EXPECT_EQ(viewport_.times[69], start);
    EXPECT_EQ(viewport_.times[70], start + 50);
}

TEST_F(Transitions, PatternCodesPresentByTheirRules) {
    FCVSurface pattern(100, 40, 3);
    pattern.setPaletteEntry(3, 0, 200, 90);
    FCVSurface picture(100, 40, 1);
    picture.setPaletteEntry(1, 200, 10, 10);
    picture.setPaletteEntry(3, 0, 200, 90);
    for (int code = 26; code <= 37; ++code) {
        viewport_.releaseLayer(1, false);
        add8BitLayer(1, picture, -2);
        viewport_.getLayer(1)->setVisible(true);
        viewport_.redrawLayerArea(1, true);
        viewport_.forget();
        const pf::DWORD start = pf::timeGetTime();
        viewport_.redrawLayerWithSurface(1, pattern, code, 0, 0, 0, 0, 0, 0, -2, -1);
        std::vector<FCRect> expected;
        if (code == 26) {
            for (int k = 1; k <= 4; ++k) expected.emplace_back(10, 28 - 3 * k, 110, 28 + 3 * k);
            expected.push_back(kArea);
        } else if (code == 27) {
            for (int k = 1; k <= 4; ++k) expected.emplace_back(60 - 8 * k, 8, 60 + 8 * k, 48);
            expected.push_back(kArea);
        } else if (code <= 29) {
            expected.assign(6, kArea);
        } else {
            // The region of wipe 10 + (code − 30) with steps of 12 × 5.
            for (int i = 1; i < 8; ++i) expected.push_back(wipeParts(code - 20, kArea, 12 * i, 5 * i)[0]);
            expected.push_back(kArea);
        }
        EXPECT_EQ(show(viewport_.presented), show(expected)) << "code " << code;
        EXPECT_EQ(pf::timeGetTime() - start, code <= 29 ? 100u : 70u) << "code " << code;
        // The pattern is in the layer and on the screen; the pattern is gone.
        EXPECT_EQ(viewport_.getLayer(1)->getSurface().getPixel(5, 5), 3u) << "code " << code;
        EXPECT_EQ(viewport_.getTransitionPattern(), nullptr);
        expectComposedAndShown("code " + std::to_string(code));
    }
}

// Raw RGB of the viewport's part of the window.
std::string frameOf(pf::HWND top) {
    WindowFrame frame(top);
    std::string out;
    if (!frame.read()) return out;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const pf::DWORD c = frame.at(kLeft + x, kTop + y);
            out += static_cast<char>((c >> 16) & 0xFF);
            out += static_cast<char>((c >> 8) & 0xFF);
            out += static_cast<char>(c & 0xFF);
        }
    return out;
}

class TransitionFrames : public Transitions {
protected:
    TransitionFrames() {
        dir_ = drive_.hostPath("");
        EXPECT_TRUE(run("convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                        " gradient:navy-orange -depth 8 PNG24:" + dir_ + "old.png"));
        EXPECT_TRUE(run("convert -seed 5 -size 100x40 plasma:red-white -fill black -draw 'rectangle 2,2 9,6' "
                        "-colors 32 -type Palette BMP3:" + dir_ + "new.bmp"));
        viewport_.createLayerBase((drive_.root() + "old.png").c_str());
        viewport_.redrawLayerArea(-1, true);
        viewport_.onPresent = [this] { frames_.push_back(frameOf(top_.handle())); };
        viewport_.forget();
    }

    // The frame against old.png with the crop of the new picture laid at
    // (x, y) of the viewport.
    void expectFrame(std::size_t index, const std::string& newPicture, const std::string& crop, int x, int y) {
        ASSERT_LT(index, frames_.size());
        const std::string raw = dir_ + "frame.rgb";
        FILE* file = std::fopen(raw.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(frames_[index].data(), 1, frames_[index].size(), file);
        std::fclose(file);
        const std::string command = "convert " + dir_ + "old.png \\( " + newPicture + " -crop " + crop +
                                    " +repage \\) -geometry +" + std::to_string(x) + "+" + std::to_string(y) +
                                    " -composite -depth 8 " + dir_ + "expected.png";
        ASSERT_TRUE(run(command)) << command;
        EXPECT_EQ(output("compare -metric AE -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                         " -depth 8 rgb:" + raw + " " + dir_ + "expected.png null:"),
                  "0")
            << "frame " << index << ": " << command;
    }

    std::string dir_;
    std::vector<std::string> frames_;
};

TEST_F(TransitionFrames, WipeAndSlideStepsAreCompositionsOfOldAndNew) {
    // Wipe 14 from the bottom-right corner: the new picture in a layer.
    viewport_.createLayerFromFile(1, 100, 40, 0, 0, (drive_.root() + "new.bmp").c_str(), 10, 8, 100, 40, 0, 0, -2,
                                  16, -1, 0x80);
    viewport_.showLayer(1, 14, -1);
    ASSERT_EQ(frames_.size(), 9u);
    const std::string fresh = dir_ + "new.bmp";
    for (int i = 1; i <= 7; ++i) {
        const int x = 12 * i, y = 5 * i;
        expectFrame(static_cast<std::size_t>(i - 1), fresh,
                    std::to_string(x) + "x" + std::to_string(y) + "+" + std::to_string(100 - x) + "+" +
                        std::to_string(40 - y),
                    110 - x, 48 - y);
    }
    expectFrame(8, fresh, "100x40+0+0", 10, 8);

    // Slide 31 from the left over an opaque layer of the old picture: at
    // step i the pattern's last 12 i columns lie at the left edge.
    viewport_.releaseLayer(1, true);
    ASSERT_TRUE(run("convert " + dir_ + "old.png -crop 100x40+10+8 +repage PNG24:" + dir_ + "under.png"));
    viewport_.createLayerFromFile(2, 100, 40, 0, 0, (drive_.root() + "under.png").c_str(), 10, 8, 100, 40, 0, 0, -2,
                                  16, -1, 0x80);
    viewport_.showLayer(2, 0, -1);
    frames_.clear();
    viewport_.forget();
    const FCVSurface pattern((drive_.root() + "new.bmp").c_str());
    viewport_.redrawLayerWithSurface(2, pattern, 31, 0, 0, 0, 0, 0, 0, -2, -1);
    ASSERT_EQ(frames_.size(), 8u);
    for (int i = 1; i <= 7; ++i) {
        const int x = 12 * i;
        expectFrame(static_cast<std::size_t>(i - 1), fresh,
                    std::to_string(x) + "x40+" + std::to_string(100 - x) + "+0", 10, 8);
    }
    expectFrame(7, fresh, "100x40+0+0", 10, 8);
}

TEST(FCLayerViewportTransitionFlip, FramesFollowTheSineMapping) {
    // A 7 × 5 picture whose every pixel has its own index.
    FCVSurface source(7, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) *source.pixelAddress(x, y) = static_cast<pf::BYTE>(10 + y * 7 + x);
    const std::string script =
        "import math\n"
        "W,H=7,5\n"
        "def frame(angle, rows):\n"
        "  s=int(math.sin(math.radians(angle%360))*65536)\n"
        "  t=[[200]*W for _ in range(H)]\n"
        "  n=H if rows else W\n"
        "  m=n//2; prev=-1\n"
        "  for i in range(n):\n"
        "    p=(i-m)*s\n"
        "    d=p//65536 if p>=0 else -((-p)//65536)\n"
        "    to=m+d\n"
        "    skip=to==prev or to<0 or to>=n\n"
        "    prev=to\n"
        "    if skip: continue\n"
        "    for j in range(W if rows else H):\n"
        "      if rows: t[to][j]=10+i*7+j\n"
        "      else: t[j][to]=10+j*7+i\n"
        "  return ' '.join(str(v) for r in t for v in r)\n"
        "for a in (30,60,210):\n"
        "  print(frame(a,True)); print(frame(a,False))\n";
    const std::string lines = output("python3 -c \"" + script + "\"");
    std::istringstream in(lines);
    for (const int angle : {30, 60, 210}) {
        for (const bool rows : {true, false}) {
            std::string expected;
            ASSERT_TRUE(std::getline(in, expected)) << lines;
            FCVSurface target(7, 5, 0);
            if (rows) {
                FCLayerViewport::drawFlipFrame(target, source, angle, 200, -2);
            } else {
                FCLayerViewport::drawFlipFrameColumns(target, source, angle, 200, -2);
            }
            std::string got;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x) got += (got.empty() ? "" : " ") + std::to_string(target.getPixel(x, y));
            EXPECT_EQ(got, expected) << "angle " << angle << (rows ? " rows" : " columns");
        }
    }
    // A background picture instead of an index.
    FCVSurface background(7, 5, 99);
    FCVSurface target(7, 5, 0);
    FCLayerViewport::drawFlipFrameColumns(target, source, 0, background, -2);
    EXPECT_EQ(target.getPixel(0, 0), 99);
}

TEST_F(Transitions, FlipsTurnOldAndNewPictures) {
    FCVSurface picture(100, 40, 1);
    FCVSurface pattern(100, 40, 3);
    pattern.setPaletteEntry(3, 0, 200, 90);
    struct Case {
        int code;
        int key;
        std::size_t frames;
    };
    // Opaque: the old picture 90 → 0 (10 frames) or 450 → 180 (28), the
    // pattern 0 → 90 (10), then the final picture. With a key the pattern
    // alone from 0 (10) or 360 (28) to 90.
    for (const Case c : {Case{60, -2, 21}, Case{61, -2, 21}, Case{62, -2, 39}, Case{63, -2, 39},
                         Case{60, 7, 11}, Case{63, 7, 29}}) {
        viewport_.releaseLayer(1, false);
        add8BitLayer(1, picture, -2);
        viewport_.getLayer(1)->setVisible(true);
        viewport_.redrawLayerArea(1, true);
        viewport_.forget();
        viewport_.redrawLayerWithSurface(1, pattern, c.code, 0, 0, 0, 0, 0, 0, c.key, -1);
        EXPECT_EQ(viewport_.presented.size(), c.frames) << c.code;
        EXPECT_EQ(viewport_.getLayer(1)->getSurface().getPixel(50, 20), 3u) << c.code;
        expectComposedAndShown("flip " + std::to_string(c.code));
    }
}

// Two 100 x 40 pictures with one colour table (colour 0 black): the old
// picture in stripes of 20 colours, the new one in 19 others with a block
// of colour 7 (the key of the keyed flips).
struct FlipPictures {
    FCVSurface picture{100, 40, 0};
    FCVSurface pattern{100, 40, 0};
    FlipPictures() {
        for (int i = 0; i < 256; ++i) {
            picture.setPaletteEntry(i, (i * 7) & 255, (i * 13) & 255, (i * 29) & 255);
            pattern.setPaletteEntry(i, (i * 7) & 255, (i * 13) & 255, (i * 29) & 255);
        }
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x) {
                *picture.pixelAddress(x, y) = static_cast<pf::BYTE>(1 + (x + 3 * y) % 20);
                *pattern.pixelAddress(x, y) = static_cast<pf::BYTE>(21 + (2 * x + y) % 19);
            }
        const FCRect block(20, 10, 40, 20);
        pattern.fill(7, &block);
    }
};

TEST_F(Transitions, FullColourFlipsShowTheFramesOfEightBitFlips) {
    const FlipPictures pictures;
    struct Case {
        int code;
        int key;
    };
    for (const Case c : {Case{60, -2}, Case{61, -2}, Case{62, -2}, Case{63, -2}, Case{60, 7}, Case{61, 7},
                         Case{62, 7}, Case{63, 7}}) {
        const std::string what = "flip " + std::to_string(c.code) + " key " + std::to_string(c.key);
        auto run = [&](bool fullColour) {
            viewport_.releaseLayer(1, false);
            if (fullColour) {
                addFullColourLayer(1, pictures.picture, -2);
            } else {
                add8BitLayer(1, pictures.picture, -2);
            }
            viewport_.getLayer(1)->setVisible(true);
            viewport_.redrawLayerArea(1, true);
            viewport_.forget();
            return framesOf(kArea, [&] {
                viewport_.redrawLayerWithSurface(1, pictures.pattern, c.code, 0, 0, 0, 0, 0, 0, c.key, -1);
            });
        };
        const std::vector<Frame> eightBit = run(false);
        const std::vector<Frame> fullColour = run(true);
        expectSameFrames(eightBit, fullColour, what);
        EXPECT_GT(fullColour.size(), 10u) << what << ": the flip is shown step by step";
        expectComposedAndShown(what);
    }

    // A full-colour layer with a transparent colour turns over that colour
    // (it draws its pixels as they are, so the frames are the layer's own).
    const pf::DWORD transparent = pictures.picture.getPaletteColor(5);
    viewport_.releaseLayer(1, false);
    addFullColourLayer(1, pictures.picture, static_cast<int>(transparent));
    viewport_.getLayer(1)->setVisible(true);
    std::vector<pf::DWORD> corner;
    viewport_.onPresent = [&] { corner.push_back(viewport_.getLayer(1)->getSurface().getPixel(0, 0)); };
    viewport_.redrawLayerWithSurface(1, pictures.pattern, 61, 0, 0, 0, 0, 0, 0, -2, -1);
    viewport_.onPresent = nullptr;
    // The old picture from 90 down to 0 degrees, the new one from 0 to 90:
    // at 0 degrees only the first column lies in the middle.
    ASSERT_EQ(corner.size(), 21u);
    EXPECT_EQ(corner[0], pictures.picture.getPaletteColor(1));
    EXPECT_EQ(corner[9], transparent);
    EXPECT_EQ(corner[10], transparent);
    EXPECT_EQ(corner[20], pictures.pattern.getPaletteColor(21));
}

struct LevelLog {
    std::vector<int> levels;
    std::vector<pf::DWORD> times;
};

TEST_F(Transitions, FadesSetTheirLevelsStepByStep) {
    addLayer(1, pf::RGB(250, 200, 0));
    FCLayerSurface& layer = *viewport_.getLayer(1);
    layer.setVisible(true);
    LevelLog log;
    viewport_.onPresent = [&] {
        log.levels.push_back(layer.getLevel());
        log.times.push_back(pf::timeGetTime());
    };
    viewport_.fadeLayer(1, 0, 16, 3, 100);
    EXPECT_EQ(log.levels, (std::vector<int>{0, 3, 6, 9, 12, 15, 16}));
    EXPECT_EQ(log.times.back() - kStart, 600u);
    expectComposedAndShown("fade");

    // Out of range: nothing at all.
    log = {};
    viewport_.fadeLayer(1, 17, 0, 1, 10);
    viewport_.fadeLayer(1, 0, 16, 0, 10);
    EXPECT_TRUE(log.levels.empty());
    EXPECT_EQ(layer.getLevel(), 16);

    // Code 9 fades in from the current level by 2 every 100 ms.
    viewport_.setLayerAlpha(1, 11);
    viewport_.redrawLayer(1, 9);
    EXPECT_EQ(log.levels, (std::vector<int>{11, 13, 15, 16}));
    log = {};
    viewport_.fadeOutLayer(1, 5, 10);
    EXPECT_EQ(log.levels, (std::vector<int>{16, 11, 6, 1, 0}));

    // Held updates: only the final level.
    log = {};
    viewport_.lockUpdate();
    viewport_.fadeLayer(1, 0, 16, 4, 100);
    viewport_.unlockUpdate(255);
    EXPECT_TRUE(log.levels.empty());
    EXPECT_EQ(layer.getLevel(), 16);
}

TEST_F(Transitions, BrightnessFadesToTheClampedTarget) {
    addLayer(1, pf::RGB(250, 200, 0));
    FCLayerSurface& layer = *viewport_.getLayer(1);
    layer.setVisible(true);
    std::vector<int> brightness;
    viewport_.onPresent = [&] { brightness.push_back(layer.getBrightness()); };
    // 250 is 200 and 0 steps are 1: 200 at once, no wait.
    viewport_.fadeLayerBrightness(1, 250, 0, 10);
    EXPECT_EQ(brightness, (std::vector<int>{200}));
    EXPECT_EQ(pf::timeGetTime(), kStart);
    // From 200 to 40 in 3 steps of −53.
    brightness.clear();
    viewport_.fadeLayerBrightness(1, 40, 3, 10);
    EXPECT_EQ(brightness, (std::vector<int>{147, 94, 41, 40}));
    EXPECT_EQ(pf::timeGetTime(), kStart + 30);
    // A step below 1 is 1.
    brightness.clear();
    viewport_.fadeLayerBrightness(1, 43, 100, 5);
    EXPECT_EQ(brightness, (std::vector<int>{41, 42, 43}));
}

TEST_F(Transitions, CrossFadeLevelsFollowTheTime) {
    addLayer(1, pf::RGB(250, 200, 0));
    addLayer(2, pf::RGB(0, 200, 0));
    viewport_.getLayer(1)->setVisible(true);
    viewport_.getLayer(2)->setVisible(true);
    viewport_.setLayerAlpha(1, 0);
    struct Seen {
        pf::DWORD elapsed;
        int a, b;
    };
    std::vector<Seen> seen;
    viewport_.onPresent = [&] {
        seen.push_back({pf::timeGetTime() - kStart, viewport_.getLayer(1)->getLevel(),
                        viewport_.getLayer(2)->getLevel()});
    };
    const FCLayerViewport::CrossFadeEntry table[] = {{1, 0, 16}, {2, 16, 4}, {300, 0, 16}, {-1, 0, 0}};
    viewport_.crossFadeLayers(100, table);
    ASSERT_GE(seen.size(), 5u);
    for (const Seen& s : seen) {
        if (s.elapsed >= 100) continue;
        const int e = static_cast<int>(s.elapsed);
        EXPECT_EQ(s.a, (e * 16 + 0 * (100 - e)) / 100) << e;
        EXPECT_EQ(s.b, (e * 4 + 16 * (100 - e)) / 100) << e;
    }
    EXPECT_EQ(viewport_.getLayer(1)->getLevel(), 16);
    EXPECT_EQ(viewport_.getLayer(2)->getLevel(), 4);
    EXPECT_EQ(pf::timeGetTime() - kStart, 100u);
    expectComposedAndShown("cross fade");
}

TEST_F(Transitions, MoveAndZoomStepThroughTheirPlaces) {
    addLayer(1, pf::RGB(250, 200, 0));
    viewport_.getLayer(1)->setVisible(true);
    std::vector<std::pair<int, int>> places;
    viewport_.onPresent = [&] {
        FCRect screen;
        viewport_.getLayer(1)->getRects(nullptr, &screen);
        places.emplace_back(screen.getLeft(), screen.getTop());
    };
    viewport_.moveLayerTimed(1, 0, 3, 50);
    // (10, 8) to (0, 3) over 50 ms, a place every 10 ms, then the end.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{10, 8}, {8, 7}, {6, 6}, {4, 5}, {2, 4}, {0, 3}}));

    // An 8-bit layer of 32 × 16 zoomed 3 of 16 steps with the defaults.
    viewport_.onPresent = nullptr;
    viewport_.releaseLayer(1, true);
    FCVSurface picture(32, 16, 0);
    viewport_.createLayer(2, 32, 16, 0, 0, 32, 16, 10, 8, 32, 16, 0, 0, -2, 16, -1, 0);
    viewport_.getLayer(2)->setVisible(true);
    viewport_.redrawLayerArea(2, true);
    FCVSurface colour(8, 8, 5);
    viewport_.forget();
    const pf::DWORD start = pf::timeGetTime();
    const int d = FCLayerViewport::kZoomDefault;
    viewport_.zoomLayerIn(2, colour, d, d, d, d, d, d, d, d, 16, 3, d);
    // From (16, 8) 1 × 1 towards (0, 0) 32 × 16 by n / 16: the union of
    // steps n − 1 and n on the screen at (10, 8).
    auto at = [](int n) {
        const int x = 16 - 16 * n / 16, y = 8 - 8 * n / 16;
        return FCRect(10 + x, 8 + y, 10 + x + 1 + 31 * n / 16, 8 + y + 1 + 15 * n / 16);
    };
    FCRect second = at(1);
    second.unite(at(2));
    FCRect third = at(2);
    third.unite(at(3));
    EXPECT_EQ(show(viewport_.presented), show(std::vector<FCRect>{at(1), second, third}));
    EXPECT_EQ(pf::timeGetTime() - start, 30u);
    // Three sixteenths: the stretched picture covers (13, 7, 19, 10) of
    // the layer; beyond it the layer is as it was.
    EXPECT_EQ(viewport_.getLayer(2)->getSurface().getPixel(14, 7), 5u);
    EXPECT_EQ(viewport_.getLayer(2)->getSurface().getPixel(20, 7), 0u);
    expectComposedAndShown("zoom");
}

// The masked wipes on a 32 × 16 layer with a 6 × 4 shape of colour 5.
class MaskWipes : public Transitions {
protected:
    MaskWipes() {
        for (int i = 0; i < 256; ++i) picture_.setPaletteEntry(i, i, 255 - i, i / 2);
        for (int i = 0; i < 256; ++i) fresh_.setPaletteEntry(i, i, 255 - i, i / 2);
        shape_.fill(5, nullptr);
        *shape_.pixelAddress(0, 0) = 0;
        second_.fill(6, nullptr);
        viewport_.createLayer(1, 32, 16, 0, 0, 32, 16, 10, 8, 32, 16, 0, 0, -2, 16, -1, 0);
        viewport_.getLayer(1)->drawSurface(picture_, 0, 0, 0, 0, 0, 0, -2);
        viewport_.getLayer(1)->setVisible(true);
        viewport_.redrawLayerArea(1, true);
        viewport_.forget();
    }
    int pixel(int x, int y) { return static_cast<int>(viewport_.getLayer(1)->getSurface().getPixel(x, y)); }

    FCVSurface picture_{32, 16, 1};
    FCVSurface fresh_{32, 16, 9};
    FCVSurface shape_{6, 4, 0};
    FCVSurface second_{32, 16, 0};
};

TEST_F(MaskWipes, CoverFromTheLeftThenRevealFromTheLeft) {
    std::vector<int> fillAtLeft;
    viewport_.onPresent = [&] { fillAtLeft.push_back(pixel(0, 15)); };
    viewport_.maskWipeLayer(1, &fresh_, 65, shape_, &second_, -2, 4, 10);
    const FCRect whole(10, 8, 42, 24);
    std::vector<FCRect> expected;
    // The shape enters from the left edge in bands of 8.
    for (int k = 1; k <= 3; ++k) expected.emplace_back(10, 8, 10 + 8 * k, 24);
    // Whole, three moves, the fill, three reveal steps, the new picture.
    for (int i = 0; i < 9; ++i) expected.push_back(whole);
    EXPECT_EQ(show(viewport_.presented), show(expected));
    // The fill colour (the shape's first non-zero pixel, 5) is left behind
    // once the shape has passed; the reveal shows the second shape's
    // colour at the edge.
    ASSERT_EQ(fillAtLeft.size(), 12u);
    EXPECT_EQ(fillAtLeft[0], 1);
    EXPECT_EQ(fillAtLeft[4], 5);
    EXPECT_EQ(fillAtLeft[7], 5);
    EXPECT_EQ(fillAtLeft[8], 6);
    EXPECT_EQ(pixel(20, 10), 9);
    EXPECT_EQ(pixel(0, 0), 9);
    EXPECT_EQ(pf::timeGetTime() - kStart, 110u);
    expectComposedAndShown("mask wipe 65");
}

TEST_F(MaskWipes, CoverFromTheBottomThenRevealFromTheRight) {
    // The bottom left and the top right.
    std::vector<std::pair<int, int>> corners;
    viewport_.onPresent = [&] { corners.emplace_back(pixel(1, 15), pixel(31, 0)); };
    viewport_.maskWipeLayer(1, &fresh_, 78, shape_, &second_, -2, 4, 10);
    const FCRect whole(10, 8, 42, 24);
    std::vector<FCRect> expected;
    // Bands of 4 rows from the bottom.
    for (int k = 1; k <= 3; ++k) expected.emplace_back(10, 24 - 4 * k, 42, 24);
    for (int i = 0; i < 9; ++i) expected.push_back(whole);
    EXPECT_EQ(show(viewport_.presented), show(expected));
    ASSERT_EQ(corners.size(), 12u);
    // The shape's top rows enter at the bottom first; while it moves up the
    // passed rows at the bottom take the fill.
    EXPECT_EQ(corners[0], (std::pair<int, int>{5, 1}));
    EXPECT_EQ(corners[3], (std::pair<int, int>{1, 1}));
    EXPECT_EQ(corners[5], (std::pair<int, int>{5, 1}));
    EXPECT_EQ(corners[7], (std::pair<int, int>{5, 5}));
    // The reveal from the right: the right edge shows the second shape, the
    // left side is still filled.
    EXPECT_EQ(corners[8], (std::pair<int, int>{5, 6}));
    EXPECT_EQ(corners[11], (std::pair<int, int>{9, 9}));
    expectComposedAndShown("mask wipe 78");
}

TEST_F(MaskWipes, FullColourLayersWipeLikeEightBitOnes) {
    // The shapes share the pictures' colours, so that the 8-bit layer shows
    // them as the full-colour one does.
    shape_.copyPalette(picture_);
    second_.copyPalette(picture_);
    FCVSurface banded = fresh_;
    const FCRect band(0, 6, 32, 10);
    banded.fill(12, &band);
    struct Case {
        int code;
        int key;
    };
    for (const Case c : {Case{65, -2}, Case{70, -2}, Case{75, -2}, Case{80, -2}, Case{78, 9}}) {
        const std::string what = "mask wipe " + std::to_string(c.code) + " key " + std::to_string(c.key);
        auto run = [&](bool fullColour) {
            viewport_.releaseLayer(1, false);
            viewport_.createLayer(1, 32, 16, 0, 0, 32, 16, 10, 8, 32, 16, 0, 0, -2, 16, -1,
                                  fullColour ? FCLayerViewport::kLayerFullColour : 0);
            viewport_.getLayer(1)->drawSurface(picture_, 0, 0, 0, 0, 0, 0, -2);
            viewport_.getLayer(1)->setVisible(true);
            viewport_.redrawLayerArea(1, true);
            viewport_.forget();
            return framesOf(FCRect(10, 8, 42, 24), [&] {
                viewport_.maskWipeLayer(1, &banded, c.code, shape_, &second_, c.key, 4, 10);
            });
        };
        const std::vector<Frame> eightBit = run(false);
        const std::vector<Frame> fullColour = run(true);
        expectSameFrames(eightBit, fullColour, what);
        EXPECT_EQ(fullColour.size(), 12u) << what;
        expectComposedAndShown(what);
    }
    // Without a second shape the layer ends in the shape's fill colour.
    viewport_.releaseLayer(1, false);
    viewport_.createLayer(1, 32, 16, 0, 0, 32, 16, 10, 8, 32, 16, 0, 0, -2, 16, -1, FCLayerViewport::kLayerFullColour);
    viewport_.getLayer(1)->drawSurface(picture_, 0, 0, 0, 0, 0, 0, -2);
    viewport_.getLayer(1)->setVisible(true);
    viewport_.maskWipeLayer(1, nullptr, 69, shape_, nullptr, -2, 4, 10);
    EXPECT_EQ(viewport_.getLayer(1)->getSurface().getPixel(16, 8), picture_.getPaletteColor(5));
}

TEST_F(Transitions, TheRightButtonEndsADissolveWithTheWholeArea) {
    // Dissolve 41: 16-pixel tiles, 7 columns and 3 rows; the button goes
    // down during the third tile, the pass ends after the first row.
    viewport_.onPresent = [&] {
        if (viewport_.presented.size() == 3) pf::setKeyState(pf::VK_RBUTTON, true);
    };
    viewport_.showTransition(kArea, 41);
    pf::clearKeyStates();
    ASSERT_EQ(viewport_.presented.size(), 8u);
    EXPECT_EQ(show(viewport_.presented.back()), show(kArea));
    for (std::size_t i = 0; i < 7; ++i) EXPECT_LE(viewport_.presented[i].getWidth(), 16);
    expectComposedAndShown("dissolve 41");

    // Without the button every one of the 21 tiles comes.
    viewport_.onPresent = nullptr;
    viewport_.forget();
    viewport_.showTransition(kArea, 41);
    EXPECT_EQ(viewport_.presented.size(), 22u);
}

struct QuitHost : LayerViewportHost {
    void chooseRenderer(FCLayerViewport&, const int*) override {}
    void closeJoystick(FCLayerViewport&) override {}
    pf::HANDLE quitEvent(FCLayerViewport&) override { return quit.getHandle(); }
    FCEvent quit;
};

TEST_F(Transitions, AQuitGoesStraightToTheFinalStateAndTheNextWaitRaises) {
    QuitHost host;
    ASSERT_TRUE(host.quit.create(true, false));
    LayerViewportHost* before = ViewportServices::installLayerViewportHost(&host);
    addLayer(1, pf::RGB(250, 200, 0));
    viewport_.getLayer(1)->setVisible(true);
    // Unset, the quit changes nothing.
    viewport_.fadeLayer(1, 0, 16, 8, 100);
    EXPECT_EQ(viewport_.presented.size(), 3u);
    EXPECT_EQ(pf::timeGetTime() - kStart, 200u);

    ASSERT_TRUE(pf::SetEvent(host.quit.getHandle()));
    const pf::DWORD start = pf::timeGetTime();
    viewport_.forget();
    viewport_.fadeLayer(1, 0, 16, 1, 100000);
    EXPECT_EQ(viewport_.presented.size(), 2u);
    EXPECT_EQ(viewport_.getLayer(1)->getLevel(), 16);
    viewport_.forget();
    viewport_.hideLayer(1, 11);
    EXPECT_EQ(show(viewport_.presented), show(std::vector<FCRect>{FCRect(10, 8, 22, 48), kArea}));
    viewport_.forget();
    const FCLayerViewport::CrossFadeEntry table[] = {{1, 0, 16}, {-1, 0, 0}};
    viewport_.getLayer(1)->setVisible(true);
    viewport_.crossFadeLayers(100000, table);
    EXPECT_EQ(viewport_.getLayer(1)->getLevel(), 16);
    viewport_.moveLayerTimed(1, 0, 0, 100000);
    FCRect screen;
    viewport_.getLayer(1)->getRects(nullptr, &screen);
    EXPECT_EQ(screen.getLeft(), 0);
    EXPECT_EQ(pf::timeGetTime(), start) << "no step was waited out";
    expectComposedAndShown("after the quit");
    // The quit stays set, so the scenario's next wait raises.
    EXPECT_THROW(viewport_.waitJoystickState(1000, -1), ExitScenarioException);
    ViewportServices::installLayerViewportHost(before);
}

TEST_F(Transitions, NewPicturesFromFilesSurfacesAndColours) {
    // A missing file fails as the loader says and leaves no pattern.
    addLayer(1, pf::RGB(250, 200, 0));
    pf::testing::messageBoxScript().expect(pf::IDOK, "FCFile - open", "missing.bmp");
    EXPECT_ANY_THROW(viewport_.redrawLayerWithFile(1, "C:\\missing.bmp", 11, 0, 0, 0, 0, 0, 0, -2, -1));
    EXPECT_EQ(viewport_.getTransitionPattern(), nullptr);

    // The pattern cannot be allocated.
    FCVSurface picture(20, 10, 4);
    try {
        pf::testing::ScopedAllocationFailure fail(1);
        viewport_.redrawLayerWithSurface(1, picture, 11, 0, 0, 0, 0, 0, 0, -2, -1);
        ADD_FAILURE() << "no exception";
    } catch (const NotEnoughMemoryException& e) {
        EXPECT_STREQ(e.getTitle(), "FCLayerViewport - create");
    }
    EXPECT_EQ(viewport_.getTransitionPattern(), nullptr);

    // A part of the picture drawn at once, then wiped in; the layer level
    // is set first.
    picture.setPaletteEntry(4, 10, 20, 30);
    viewport_.forget();
    viewport_.redrawLayerWithSurface(1, picture, 11, 30, 5, 0, 0, 10, 0, -2, 12);
    EXPECT_EQ(viewport_.getLayer(1)->getLevel(), 12);
    EXPECT_TRUE(viewport_.getLayer(1)->isVisible());
    EXPECT_EQ(viewport_.getTransitionRect(), FCRect(30, 5, 40, 15));
    EXPECT_EQ(viewport_.getLayer(1)->getSurface().getPixel(35, 10), 0x1E140Au);
    EXPECT_EQ(viewport_.getLayer(1)->getSurface().getPixel(45, 10), 0x00C8FAu);
    EXPECT_EQ(viewport_.presented.size(), 9u);
    expectComposedAndShown("redraw with a surface");

    // Cleared with a wipe: the fill is there when the wipe shows it.
    viewport_.forget();
    const FCRect part(0, 0, 50, 40);
    viewport_.clearLayerWith(1, 11, &part, 0x00102030);
    EXPECT_EQ(viewport_.getLayer(1)->getSurface().getPixel(10, 10), 0x302010u);
    EXPECT_EQ(viewport_.presented.size(), 9u);
    EXPECT_EQ(viewport_.getTransitionPattern(), nullptr);
    expectComposedAndShown("cleared with a wipe");

    // An 8-bit layer cleared with a split: the pattern carries the layer's
    // own transparent colour.
    FCVSurface eight(100, 40, 2);
    viewport_.releaseLayer(1, true);
    add8BitLayer(1, eight, 7);
    viewport_.getLayer(1)->setVisible(true);
    viewport_.forget();
    viewport_.clearLayerWith(1, 27, nullptr, 3);
    EXPECT_EQ(viewport_.getLayer(1)->getSurface().getPixel(50, 20), 7u);
    EXPECT_EQ(viewport_.presented.size(), 5u);
}

}  // namespace
