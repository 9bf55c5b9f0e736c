#include "surface/FCDrawEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"
#include "platform/controls/MessageBox.h"
#include "platform/testing/MessageBoxScript.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/SurfaceTestSupport.h"
#include "surface/tests/ViewWindowStandIn.h"

namespace {

using namespace surface::test;
using platform::testing::messageBoxScript;

constexpr int kEngineWidth = 64;
constexpr int kEngineHeight = 48;

// A picture of the window's size: 4 × 4 cells of indices 1..200 with a
// colour table of its own.
FCVSurface makePicture(int width = kEngineWidth, int height = kEngineHeight) {
    FCVSurface picture(width, height, 0);
    // The added 1 keeps index 0 out of the picture, the value that old viewport content has in the
    // keyed slide test. Cells differ enough to tell positions apart: (34, 26) lies in cell (8, 6)
    // and gets 1 + 56 + 18 = 75, while (0, 0) gets 1.
    paint(picture, [](int x, int y) { return 1 + (x / 4 * 7 + y / 4 * 3) % 200; });
    for (int i = 0; i < 256; ++i) picture.setPaletteEntry(i, i, 255 - i, (i * 7) & 0xFF);
    picture.applyColorTable(true);
    return picture;
}

class DrawEngine : public ::testing::Test {
protected:
    // The transition on a fresh viewport of the kind over the block.
    std::unique_ptr<StandInViewport> run(int kind, int type, int key, int step, int count, int dx = 0, int dy = 0,
                                         int w = 0, int h = 0, FCVSurface* second = nullptr,
                                         FCVSurface* third = nullptr) {
        // A new viewport starts with an empty paint record. The engine is given plain pointers, so
        // the viewport, picture_ and the optional pictures have to outlive the draw call.
        auto viewport = std::make_unique<StandInViewport>(kind, kEngineWidth, kEngineHeight);
        FCDrawEngine engine;
        engine.setup(viewport.get(), &picture_, second, dx, dy, 0, 0, w, h);
        EXPECT_TRUE(engine.isValid());
        engine.setThirdPicture(third);
        const pf::DWORD start = pf::timeGetTime();
        engine.draw(type, key, step, count);
        elapsed_ = pf::timeGetTime() - start;
        return viewport;
    }
    // The key must be the same as in the run compared, since a keyed pixel keeps the target's old
    // content; -2 stands for no key.
    std::vector<pf::DWORD> plain(int kind, int key = -2) { return run(kind, 64, key, 0, 0)->frame(); }

    ScopedFrameTimers timers_;
    FCVSurface picture_ = makePicture();
    pf::DWORD elapsed_ = 0;
};

TEST_F(DrawEngine, LastFrameEqualsAPlainDraw) {
    std::vector<int> types = {2, 3, 4, 5, 24, 26, 27, 28, 29, 60, 61, 62, 63, 64, 127};
    for (int t = 10; t <= 23; ++t) types.push_back(t);
    for (int t = 30; t <= 52; ++t) types.push_back(t);
    const std::vector<pf::DWORD> expected = plain(StandInViewport::kViewport);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kEngineWidth * kEngineHeight));
    // An undrawn viewport must differ from the reference, or the comparisons below would hold for
    // a transition that draws nothing.
    ASSERT_NE(StandInViewport(StandInViewport::kViewport, kEngineWidth, kEngineHeight).frame(), expected);
    for (int type : types) {
        const auto viewport = run(StandInViewport::kViewport, type, -2, 10, 0);
        EXPECT_EQ(viewport->frame(), expected) << "type " << type;
        EXPECT_FALSE(viewport->painted().empty()) << "type " << type;
    }
    // 24 bits, with the transitions it has and those that draw plainly.
    const std::vector<pf::DWORD> expected24 = plain(StandInViewport::kViewport24);
    // Types 5, 9, 60 and 63 raise a message box on a 24-bit target and are tested further down
    // with scripted answers. Type 65 runs here without a second picture and still has to end on
    // the plain frame.
    for (int type : {2, 3, 4, 10, 17, 23, 26, 28, 30, 37, 38, 43, 44, 48, 49, 50, 51, 52, 65, 64}) {
        const auto viewport = run(StandInViewport::kViewport24, type, -2, 10, 0);
        EXPECT_EQ(viewport->frame(), expected24) << "type " << type;
    }
}

TEST_F(DrawEngine, RotationsWithAKeyEndOnThePictureOverTheOldContent) {
    const std::vector<pf::DWORD> expected = plain(StandInViewport::kViewport, 5);
    for (int type : {60, 61, 62, 63}) {
        for (int count : {0, 1}) {
            const auto viewport = run(StandInViewport::kViewport, type, 5, 30, count);
            EXPECT_EQ(viewport->frame(), expected) << "type " << type << " count " << count;
            // More than two paints show that the turn went through intermediate frames. The empty
            // wait log shows that counts 0 and 1 add no timed pause.
            EXPECT_GT(viewport->painted().size(), 2u);
            EXPECT_EQ(timers_.log().waits.size(), 0u);
        }
    }
}

TEST_F(DrawEngine, WipesRepaintGrowingRegions) {
    // The rectangle (4, 2, 44, 34): units 2 × 2; step 3 is 6 pixels.
    const std::vector<std::vector<FCRect>> third = {
        {{4, 2, 10, 8}},
        {{4, 2, 10, 34}},
        {{4, 28, 10, 34}},
        {{4, 28, 44, 34}},
        {{38, 28, 44, 34}},
        {{38, 2, 44, 34}},
        {{38, 2, 44, 8}},
        {{4, 2, 44, 8}},
        {{4, 15, 44, 21}},
        {{21, 2, 27, 34}},
        {{21, 15, 27, 21}},
        {{4, 2, 44, 5}, {4, 31, 44, 34}},
        {{4, 2, 7, 34}, {41, 2, 44, 34}},
        {{4, 2, 44, 5}, {4, 31, 44, 34}, {4, 2, 7, 34}, {41, 2, 44, 34}},
    };
    // The table has one entry per type in order, holding the rectangles that wipe paints in a
    // step: one for types 10 to 20, two for 21 and 22, four for 23.
    for (int type = 10; type <= 23; ++type) {
        const std::size_t before = timers_.log().waits.size();
        const auto viewport = run(StandInViewport::kViewport, type, -2, 0, 0, 4, 2, 40, 32);
        const std::vector<FCRect>& expected = third[static_cast<std::size_t>(type - 10)];
        const std::vector<FCRect>& painted = viewport->painted();
        // Fifteen steps paint each band once, then one paint covers the whole rectangle. Step 3
        // therefore begins at entry 2 × bands, for type 23 entry 8 of 61. Fifteen units of 2 reach
        // only 30 of the 40 pixels, so the closing paint is needed to finish the picture.
        ASSERT_EQ(painted.size(), 15 * expected.size() + 1) << type;
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(painted[2 * expected.size() + k], expected[k]) << type << " band " << k;
        EXPECT_EQ(painted.back(), FCRect(4, 2, 44, 34)) << type;
        EXPECT_EQ(timers_.log().waits.size() - before, 16u);
        EXPECT_EQ(elapsed_, 160u) << type;
    }
}

TEST_F(DrawEngine, NarrowRectanglesReachTheirWidthEarly) {
    // 10 pixels wide: a unit of 1, the full width from step 10 on.
    const auto wipe = run(StandInViewport::kViewport, 11, -2, 0, 0, 4, 2, 10, 32);
    ASSERT_EQ(wipe->painted().size(), 16u);
    // Entry n holds step n + 1: step 3 is 3 pixels wide, step 10 reaches the full 10, and step 13
    // must stop at 14 on the right instead of running on to 17.
    EXPECT_EQ(wipe->painted()[2], FCRect(4, 2, 7, 34));
    EXPECT_EQ(wipe->painted()[9], FCRect(4, 2, 14, 34));
    EXPECT_EQ(wipe->painted()[12], FCRect(4, 2, 14, 34));
    const auto slide = run(StandInViewport::kViewport, 35, -2, 0, 0, 4, 2, 10, 32);
    ASSERT_EQ(slide->painted().size(), 16u);
    // Coming from the right, step 1 shows one column at x = 13. Once the width is reached the
    // picture must stop as well: at step 14 the block's corner still shows pixel (0, 0).
    EXPECT_EQ(slide->painted()[0], FCRect(13, 2, 14, 34));
    EXPECT_EQ(slide->painted()[13], FCRect(4, 2, 14, 34));
    EXPECT_EQ(slide->paintedCorners()[13], picture_.getPixel(0, 0));
}

TEST_F(DrawEngine, SlidesShowThePartThatHasEntered) {
    // A slide moves the picture in, so the strip shows the edge that leads. Coming from the left,
    // 6 of 40 columns are visible at step 3 and the strip's corner shows column 40 - 6 = 34; from
    // above it shows row 32 - 6 = 26. Coming from the right or from below, the corner shows column
    // or row 0.
    struct Case {
        int type;
        FCRect part;  // at step 3
        int px, py;   // the picture pixel at its corner
    };
    // The rectangle (4, 2, 44, 34), step 3: 6 × 6 pixels.
    const Case cases[] = {
        {30, {4, 2, 10, 8}, 34, 26},    {31, {4, 2, 10, 34}, 34, 0},  {32, {4, 28, 10, 34}, 34, 0},
        {33, {4, 28, 44, 34}, 0, 0},    {34, {38, 28, 44, 34}, 0, 0}, {35, {38, 2, 44, 34}, 0, 0},
        {36, {38, 2, 44, 8}, 0, 26},    {37, {4, 2, 44, 8}, 0, 26},
    };
    for (const Case& c : cases) {
        const auto viewport = run(StandInViewport::kViewport, c.type, -2, 0, 0, 4, 2, 40, 32);
        ASSERT_EQ(viewport->painted().size(), 16u) << c.type;
        EXPECT_EQ(viewport->painted()[2], c.part) << c.type;
        EXPECT_EQ(viewport->paintedCorners()[2], picture_.getPixel(c.px, c.py)) << c.type;
        EXPECT_EQ(viewport->painted().back(), FCRect(4, 2, 44, 34)) << c.type;
        EXPECT_EQ(elapsed_, 160u) << c.type;
    }
    // With a key the old content is put back under every step: index 0
    // where the picture's key index lies.
    picture_.fill(9, nullptr);
    // The whole picture now has the key index, so none of it may appear and the strip's corner has
    // to read the viewport's own 0.
    const auto keyed = run(StandInViewport::kViewport, 33, 9, 0, 0, 4, 2, 40, 32);
    EXPECT_EQ(keyed->paintedCorners()[2], 0u);
}

TEST_F(DrawEngine, SplitsPaceSevenStepsUnlessTheRectangleIsSmall) {
    const auto small = run(StandInViewport::kViewport, 26, -2, 0, 0, 3, 3, 12, 12);
    EXPECT_EQ(small->painted(), std::vector<FCRect>{FCRect(3, 3, 15, 15)});
    EXPECT_EQ(elapsed_, 0u);

    const auto open = run(StandInViewport::kViewport, 27, -2, 0, 0);
    // Step 0 draws nothing; steps 1..6 a growing band around the centre.
    ASSERT_EQ(open->painted().size(), 7u);
    // The band grows by 4 pixels on each side of the centre column 32: 28 to 36 at step 1, 8 to 56
    // at step 6. The seventh paint is the whole picture.
    EXPECT_EQ(open->painted()[0], FCRect(28, 0, 36, 48));
    EXPECT_EQ(open->painted()[5], FCRect(8, 0, 56, 48));
    // The band's left edge carries the picture's left edge outwards: (0, 0) holds 1, whereas the
    // pixel belonging at x = 28 would be 50.
    EXPECT_EQ(open->paintedCorners()[0], picture_.getPixel(0, 0));
    EXPECT_EQ(elapsed_, 140u);

    const auto close = run(StandInViewport::kViewport, 28, -2, 0, 0);
    EXPECT_EQ(close->painted().size(), 8u);
    EXPECT_EQ(elapsed_, 140u);
}

TEST_F(DrawEngine, PaletteFadeWithCountZeroRunsTwoSteps) {
    const auto viewport = run(StandInViewport::kViewport, 9, 0, 0, 0);
    EXPECT_EQ(viewport->painted(), (std::vector<FCRect>{{0, 0, kEngineWidth, kEngineHeight}, {0, 0, kEngineWidth, kEngineHeight}}));
    EXPECT_EQ(timers_.log().waits, (std::vector<pf::DWORD>{40, 40}));
    EXPECT_EQ(elapsed_, 80u);
    EXPECT_EQ(indices(*viewport->pictureSurface()), indices(picture_));
    EXPECT_EQ(colorOf(viewport->pictureSurface()->getColorTable()[77]), colorOf(picture_.getColorTable()[77]));

    // For type 9 the key argument sets the length and not a transparent index: 0 gave two paints
    // above, 4 gives six, and the frame still matches a draw without a key.
    const auto longer = run(StandInViewport::kViewport, 9, 4, 0, 0);
    EXPECT_EQ(longer->painted().size(), 6u);
    EXPECT_EQ(longer->frame(), plain(StandInViewport::kViewport));
}

TEST_F(DrawEngine, BuildUpsWaitFiftyMillisecondsAStep) {
    for (int type : {2, 3, 4, 5}) {
        const auto viewport = run(StandInViewport::kViewport, type, -2, 0, 0);
        // These types have no separate closing paint, so the paints equal the timed steps; type 5
        // takes 16 × 50 = 800 ms.
        const std::size_t steps = type == 4 ? 8 : type == 5 ? 16 : 5;
        EXPECT_EQ(viewport->painted().size(), steps) << type;
        EXPECT_EQ(elapsed_, 50 * steps) << type;
    }
}

TEST_F(DrawEngine, RightButtonCutsTheDissolveShort) {
    // Key states are shared by the tests, so a button left pressed would cut this full run short.
    pf::clearKeyStates();
    const auto whole = run(StandInViewport::kViewport, 38, -2, 0, 0, 0, 0, 40, 32);
    // Stage 4 × 4 stops after 40 × 32 / 512 + 1 = 3 blocks, 8 × 8 after 3,
    // 16 × 16 after 2, then both blocks of 32 × 32 and the whole.
    EXPECT_EQ(whole->painted().size(), 3u + 3u + 2u + 2u + 1u);

    pf::setKeyState(pf::VK_RBUTTON, true);
    const auto cut = run(StandInViewport::kViewport, 42, -2, 0, 0, 0, 0, 40, 32);
    // The first poll comes after a row's worth of blocks: 5 of 8 pixels.
    EXPECT_EQ(cut->painted().size(), 6u);
    EXPECT_EQ(cut->painted().back(), FCRect(0, 0, 40, 32));

    // 64 × 160: 16 blocks of 4 × 4 to a row, a limit of 20; the button
    // ends the whole dissolve at the first poll.
    picture_ = makePicture(64, 160);
    // On 40 × 32 the 4 × 4 stage stops after 3 blocks, short of a row of 10, and would not reach
    // the poll. Here the limit is 10240 / 512 = 20, so a row of 16 fits under it: 16 blocks and
    // the closing paint give 17.
    StandInViewport tall(StandInViewport::kViewport, 64, 160);
    FCDrawEngine engine;
    engine.setup(&tall, &picture_, nullptr, 0, 0, 0, 0, 0, 0);
    engine.draw(38, -2, 0, 0);
    EXPECT_EQ(tall.painted().size(), 17u);
    EXPECT_EQ(tall.painted().back(), FCRect(0, 0, 64, 160));
    pf::clearKeyStates();
    // The viewport is used a second time, so its record has to be emptied first. With the button
    // up, the 16 × 16 stage stops after 10240 / 1024 + 1 = 11 blocks, and the 32 × 32 stage paints
    // its 10 blocks in full.
    tall.clearPainted();
    engine.draw(38, -2, 0, 0);
    EXPECT_EQ(tall.painted().size(), 21u + 21u + 11u + 2u * 5u + 1u);
}

TEST_F(DrawEngine, DissolvesRepaintEveryPieceOnce) {
    struct Case {
        int type;
        std::size_t pieces;
    };
    // 40 × 32: blocks of 32 → 2 × 1, 16 → 3 × 2, 8 → 5 × 4, 4 → 10 × 8;
    // the comb 20 columns and 16 rows; random rows and columns.
    const Case cases[] = {{40, 2}, {41, 6}, {42, 20}, {43, 80}, {44, 36 + 2}, {47, 36 + 80}, {48, 32}, {49, 40}};
    for (const Case& c : cases) {
        const auto viewport = run(StandInViewport::kViewport, c.type, -2, 0, 0, 0, 0, 40, 32);
        EXPECT_EQ(viewport->painted().size(), c.pieces + 1) << c.type;
        std::vector<int> covered(40 * 32, 0);
        // For types 44 to 47 the first 36 entries are the comb, which the blocks paint over again,
        // so counting starts behind it; the closing paint is left out for the same reason.
        // Covering each pixel exactly once also needs clipped blocks at the right edge: the second
        // 32-pixel block may span only columns 32 to 39.
        for (std::size_t k = c.type >= 44 && c.type <= 47 ? 36 : 0; k + 1 < viewport->painted().size(); ++k) {
            const FCRect& r = viewport->painted()[k];
            for (int y = r.getTop(); y < r.getBottom(); ++y)
                for (int x = r.getLeft(); x < r.getRight(); ++x) ++covered[static_cast<std::size_t>(y * 40 + x)];
        }
        EXPECT_EQ(covered, std::vector<int>(40 * 32, 1)) << c.type;
    }
}

TEST_F(DrawEngine, InterlacedRevealsPauseAfterTheFirstAndEverySixthStrip) {
    const auto rows = run(StandInViewport::kViewport, 50, -2, 0, 0, 0, 0, 40, 13);
    // Even rows 0..12 (7), odd rows 11..1 (6), the whole.
    ASSERT_EQ(rows->painted().size(), 14u);
    EXPECT_EQ(rows->painted()[7], FCRect(0, 11, 40, 12));
    EXPECT_EQ(rows->painted()[12], FCRect(0, 1, 40, 2));
    EXPECT_EQ(timers_.log().waits.size(), 2u + 2u);
    const auto both = run(StandInViewport::kViewport, 52, -2, 0, 0, 0, 0, 5, 4);
    EXPECT_EQ(both->painted().size(), 3u + 2u + 2u + 1u);
    EXPECT_EQ(both->painted()[5], FCRect(3, 0, 4, 4));
}

TEST_F(DrawEngine, TwentyFourBitNoticesThenAPlainDraw) {
    const std::vector<pf::DWORD> expected = plain(StandInViewport::kViewport24);
    const struct {
        int type;
        const char* name;
    } cases[] = {{5, "blendPattern"}, {9, "DRAW_FADE"}, {60, "rotate"}, {63, "rotate"}};
    for (const auto& c : cases) {
        // The box has to be queued before the draw that opens it. Its text says that the named
        // operation is not implemented for a 24-bit surface and that the picture is simply
        // displayed instead.
        messageBoxScript().expect(pf::IDOK, "FCString class", std::string("24bit surface に対する ") + c.name +
                                                                  " の実行は、現在未実装です。\n単純に表示して処理を継続します。");
        const auto viewport = run(StandInViewport::kViewport24, c.type, 7, 0, 0);
        EXPECT_EQ(viewport->frame(), expected) << c.type;
        EXPECT_EQ(messageBoxScript().shown().back().style & (pf::MB_TASKMODAL | pf::MB_SETFOREGROUND),
                  pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    }
}

TEST_F(DrawEngine, CurtainsEndInTheFillColourOrOnThePicture) {
    FCVSurface curtain(8, 8, 0);
    // Row 0 runs 0, 44, 0, 44, and 33 first appears at (5, 2), so the fill index must come out as
    // 44 and not as 33 or the leading 0.
    paint(curtain, [](int x, int y) { return y >= 2 && x >= 5 ? 33 : (x + y) % 2 == 0 ? 0 : 44; });
    // Without a cover: 3 steps of each phase less one, the whole curtain,
    // the fill; the target ends all of the fill index, the first non-zero
    // pixel (44 at (1, 0)).
    const auto plainCurtain = run(StandInViewport::kViewport, 65, -2, 3, 25, 0, 0, 0, 0, &curtain);
    EXPECT_EQ(indices(*plainCurtain->pictureSurface()), std::vector<int>(kEngineWidth * kEngineHeight, 44));
    // For a curtain the step argument is the number of steps in a phase and count the length of a
    // wait: six waits of 25 ms make 150.
    EXPECT_EQ(timers_.log().waits.size(), 2u + 1u + 2u + 1u);
    EXPECT_EQ(elapsed_, 6u * 25u);

    // With a cover, from each side: the picture at the end.
    FCVSurface cover(6, 6, 0);
    paint(cover, [](int x, int) { return 50 + x; });
    const std::vector<pf::DWORD> expected = plain(StandInViewport::kViewport);
    for (int type : {65, 70, 75, 80}) {
        const auto viewport = run(StandInViewport::kViewport, type, -2, 4, 5, 0, 0, 0, 0, &curtain, &cover);
        EXPECT_EQ(viewport->frame(), expected) << type;
    }
    // Without the curtain nothing is drawn.
    const auto none = run(StandInViewport::kViewport, 66, -2, 3, 0);
    EXPECT_TRUE(none->painted().empty());
}

TEST_F(DrawEngine, SetupFindsTheTargetAndTheBlock) {
    struct Case {
        int kind;
        int dx, dy, sx, sy, w, h;
        int pictureWidth, pictureHeight;
        bool valid;
        FCRect rect;
    };
    // Zero for w or h means as much as picture and target allow. With sx 6 and dx 2, 30 - 6 = 24
    // columns remain and the right edge is 26; a request for 100 × 100 shrinks to the picture's 30
    // × 20. Starting at the picture's width or the target's width, or giving kind 2, leaves no
    // block and a default rectangle.
    const Case cases[] = {
        {StandInViewport::kViewport, 0, 0, 0, 0, 0, 0, 64, 48, true, {0, 0, 64, 48}},
        {StandInViewport::kViewport24, 10, 5, 0, 0, 0, 0, 64, 48, true, {10, 5, 64, 48}},
        {StandInViewport::kPopupViewport, 0, 0, 0, 0, 0, 0, 64, 48, true, {0, 0, 64, 48}},
        // A picture narrower than the target: its width less sx.
        {StandInViewport::kViewport, 2, 0, 6, 4, 0, 0, 30, 20, true, {2, 0, 26, 16}},
        {StandInViewport::kViewport, 0, 0, 0, 0, 100, 100, 30, 20, true, {0, 0, 30, 20}},
        {StandInViewport::kViewport, 0, 0, 30, 0, 0, 0, 30, 20, false, {}},
        {StandInViewport::kViewport, 64, 0, 0, 0, 0, 0, 30, 20, false, {}},
        {2, 0, 0, 0, 0, 0, 0, 30, 20, false, {}},
    };
    for (const Case& c : cases) {
        StandInViewport viewport(c.kind, kEngineWidth, kEngineHeight);
        FCVSurface picture = makePicture(c.pictureWidth, c.pictureHeight);
        FCDrawEngine engine;
        engine.setup(&viewport, &picture, nullptr, c.dx, c.dy, c.sx, c.sy, c.w, c.h);
        EXPECT_EQ(engine.isValid(), c.valid) << c.kind << " " << c.dx << " " << c.sx;
        EXPECT_EQ(engine.getRect(), c.rect) << c.kind << " " << c.dx << " " << c.sx;
        if (c.kind == StandInViewport::kPopupViewport) {
            EXPECT_EQ(engine.getTarget(), viewport.innerWindow()->pictureSurface());
        }
        // Invalid setups are drawn too and must paint nothing.
        engine.draw(64, -2, 0, 0);
        if (!c.valid) {
            EXPECT_TRUE(viewport.painted().empty());
        }
    }
    FCDrawEngine empty;
    empty.setup(nullptr, &picture_, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(empty.isValid());
    empty.draw(10, -2, 0, 0);
}

TEST(FCDrawEngineSine, TableValues) {
    // Values are in units of 1/65536: 90 degrees gives 65536, and 45 gives 46340, cut from
    // 46340.95. 390, -30 and 450 wrap to 30, 330 and 90. The entry at 330 is -32767 and not the
    // negative of the 32768 at 30, so mirroring one quarter of the table would not reproduce it.
    const struct {
        int degrees, value;
    } cases[] = {{0, 0}, {30, 32768}, {45, 46340}, {90, 65536}, {180, 0}, {270, -65536}, {330, -32767}, {390, 32768},
                 {-30, -32767}, {450, 65536}};
    for (const auto& c : cases) EXPECT_EQ(FCDrawEngine::sineOf(c.degrees), c.value) << c.degrees;
}

}  // namespace
