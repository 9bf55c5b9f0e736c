// Comic-symbol sprites: their timed steps and sequence commands on the fake
// clock, clipped, scaled, digit and reveal drawing, children and their
// queued descriptions, moves, the waits that end when the game quits, and
// frames drawn at the sprite's levels against ImageMagick.
#include "animation/UxSprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimationStartup.h"
#include "animation/FCAnimationSequence.h"
#include "animation/UxAnimationSurface.h"
#include "animation/UxSpriteManager.h"
#include "animation/tests/CellComposite.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCRectSet.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

using namespace std::chrono_literals;

constexpr int kCell = 32;
constexpr int kCells = 4;
// Blue and green at full, red at none. The strip's colours have no blue, so a drawn pixel cannot
// be mistaken for the background.
constexpr pf::COLORREF kBackground = 0x00FFFF00;
// Bounds for waits that another thread ends; generous for a loaded
// two-core machine.
constexpr auto kWaitBound = 20s;

// An 8-bit strip of four 32 × 32 cells whose pixel (x, y) of cell n has
// the index n × 32 + x, coloured red = that index, green 0x40: a drawn
// pixel tells its cell and column.
void writeStrip(const char* path) {
    // The strip is 128 pixels wide, so the column serves as the palette index and fits into the
    // red byte. Column 5 of cell 2 has index 69.
    FCVSurface strip(kCell * kCells, kCell, 0);
    for (int i = 0; i < kCell * kCells; ++i) {
        strip.setPaletteEntry(i, i, 0x40, 0);
        const FCRect column(i, 0, i + 1, kCell);
        strip.fill(i, &column);
    }
    strip.saveBmp(path);
}

// The cell and column a drawn pixel shows; -1 for the background.
int drawnIndex(const FCVSurface24& target, int x, int y) {
    // Red is the lowest byte of the colour, so it gives the index back, as long as the pixel was
    // drawn at full level and not mixed with the background.
    const pf::COLORREF pixel = target.getPixel(x, y);
    return pixel == kBackground ? -1 : static_cast<int>(pixel & 0xFF);
}

// Sprites of a manager of their own over the strip (surface id 1).
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationStartup::install();
        writeStrip("T:\\strip.bmp");
    }
    void TearDown() override { pf::removeFakeClock(); }

    // A shown sprite playing the text from the strip.
    std::unique_ptr<UxSprite> make(const char* text, bool loop) {
        // The sprite comes back shown but without having stepped; a test must tick it before a
        // frame is current. It must not outlive the fixture's manager, which takes back its id and
        // surface.
        std::unique_ptr<UxSprite> sprite(manager_.newSprite());
        EXPECT_TRUE(sprite->loadSurface(1, "T:\\strip.bmp", kCells, 0, 0));
        sprite->setSequence(0, text, loop);
        sprite->selectSequence(0);
        sprite->setShown(true);
        return sprite;
    }

    // Five cells wide and three high, which leaves background around a single cell to check the
    // edges against.
    static FCVSurface24 target() {
        FCVSurface24 surface(160, 96);
        surface.fill(kBackground);
        return surface;
    }

    // Declared before the manager, so the drive is there first and goes last.
    platform::testing::TempDrive drive_{'T'};
    UxSpriteManager manager_;
};

// Each case plays a short sequence and checks after every tick whether it stepped and which frame
// is current. Without a command the interval is 50 ms and the level 16.
TEST_F(SpriteTest, TicksFollowTheIntervalAndTheSequenceCommands) {
    struct Tick {
        pf::DWORD after;  // ms since the previous tick
        bool changed;
        int frame;
    };
    struct Case {
        const char* what;
        const char* text;
        bool loop;
        std::vector<Tick> ticks;
        int level;
        bool ended;
    };
    // Commands are carried out on the way to the next frame. In "a#3(100)b" the step at 1050 reads
    // the command and shows b, so the tick at 1100 finds nothing due and the one at 1150 wraps to
    // a. In "ab" without a loop the third tick still reports a step, although the frame stays the
    // same, and it marks the end.
    const Case cases[] = {
        {"the first tick steps; 30 ms later nothing, 50 ms later a step", "abc", true,
         {{0, true, 0}, {30, false, 0}, {20, true, 1}, {49, false, 1}, {1, true, 2}}, 16, false},
        {"command 3 sets the interval", "a#3(100)b", true,
         {{0, true, 0}, {50, true, 1}, {50, false, 1}, {50, true, 0}}, 16, false},
        {"command 1 lowers the level before the frame", "a#1(8)b", true, {{0, true, 0}, {50, true, 1}}, 8, false},
        {"command 1 with 0", "a#1(0)b", true, {{0, true, 0}, {50, true, 1}}, 0, false},
        {"without loop the end keeps the last frame", "ab", false,
         {{0, true, 0}, {50, true, 1}, {50, true, 1}}, 16, true},
        {"a loop runs on", "ab", true, {{0, true, 0}, {50, true, 1}, {50, true, 0}, {50, true, 1}}, 16, false},
        {"a loop ends through command 9", "ab#9", true, {{0, true, 0}, {50, true, 1}, {50, true, 1}}, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock restarts at 1000 for each case, so the first tick has no earlier step to
        // measure from.
        pf::installFakeClock(1000);
        std::unique_ptr<UxSprite> sprite = make(c.text, c.loop);
        for (const Tick& tick : c.ticks) {
            pf::advanceFakeClock(tick.after);
            EXPECT_EQ(sprite->tick(pf::timeGetTime()), tick.changed) << "at " << pf::timeGetTime();
            EXPECT_EQ(sprite->currentFrame(), tick.frame) << "at " << pf::timeGetTime();
        }
        EXPECT_EQ(sprite->getLevel(), c.level);
        EXPECT_EQ(sprite->hasEnded(), c.ended);
        pf::removeFakeClock();
    }
}

TEST_F(SpriteTest, NoticesAndWhatDoesNotStep) {
    std::unique_ptr<UxSprite> sprite = make("a#2(7)b#2(9)", true);
    EXPECT_TRUE(sprite->tick(1000));
    // This step passes notice 7 on its way from a to b. Notice 9 stands behind b and has not been
    // reached, so the merge adds 7 alone to the 3 already in the set.
    EXPECT_TRUE(sprite->tick(1050));
    EXPECT_NE(sprite->getFlags() & UxSprite::kNoticesPending, 0u);
    std::set<int> notices{3};
    sprite->mergeNotices(notices);
    EXPECT_EQ(notices, (std::set<int>{3, 7}));
    // Merging hands the notices over: the flag and the sprite's own list are empty afterwards, so
    // a second merge would not report them again.
    EXPECT_EQ(sprite->getFlags() & UxSprite::kNoticesPending, 0u);
    EXPECT_TRUE(sprite->getNotices().empty());

    sprite->setShown(false);
    // Nearly four seconds after the last step one is long due, so being hidden is what holds it
    // back.
    EXPECT_FALSE(sprite->tick(5000)) << "hidden";
    FCRect rect;
    EXPECT_FALSE(sprite->getFrameRect(rect, 0, 0));

    // Without a frame surface a sprite never steps or has a rectangle.
    std::unique_ptr<UxSprite> bare(manager_.newSprite());
    bare->setSequence(0, "ab", true);
    bare->selectSequence(0);
    bare->setShown(true);
    EXPECT_FALSE(bare->tick(1000));
    EXPECT_FALSE(bare->getFrameRect(rect, 0, 0));
    // A command-only loop holds instead of stepping for ever.
    std::unique_ptr<UxSprite> commands = make("#3(50)", true);
    EXPECT_FALSE(commands->tick(1000));
}

TEST_F(SpriteTest, DrawingIsClippedAndFollowsTheLevel) {
    std::unique_ptr<UxSprite> sprite = make("b", true);
    sprite->setPosition(4, 6);
    sprite->tick(1000);
    FCRect rect;
    // The offset of 10 is added to the position (4, 6), so the 32-pixel frame covers 14 to 46
    // across and 6 to 38 down, right and bottom edges not included.
    ASSERT_TRUE(sprite->getFrameRect(rect, 10, 0));
    EXPECT_EQ(rect, FCRect(14, 6, 46, 38));

    // A clip that cuts the frame's left 10 pixels draws its columns
    // 10..31 from the clip's edge on.
    FCVSurface24 surface = target();
    sprite->draw(FCRect(24, 0, 160, 96), surface, 10, 0, -1);
    EXPECT_EQ(drawnIndex(surface, 23, 6), -1);
    // Screen column 24 is 24 - 14 = 10 columns into the frame, which is cell 1, so the index is
    // 42. The frame is cut at the clip and not moved to its edge.
    EXPECT_EQ(drawnIndex(surface, 24, 6), kCell + 10);
    EXPECT_EQ(drawnIndex(surface, 45, 37), kCell + 31);
    EXPECT_EQ(drawnIndex(surface, 46, 37), -1);

    // Level 0, given or the sprite's own, draws nothing.
    surface = target();
    // The last argument is the level: 0 draws nothing, and -1 takes the sprite's own, which the
    // next line sets to 0. One check after both draws covers the two ways.
    sprite->draw(FCRect(0, 0, 160, 96), surface, 10, 0, 0);
    sprite->setLevel(0);
    sprite->draw(FCRect(0, 0, 160, 96), surface, 10, 0, -1);
    EXPECT_EQ(drawnIndex(surface, 20, 20), -1);
    sprite->draw(FCRect(0, 0, 160, 96), surface, 10, 0, 16);
    EXPECT_EQ(drawnIndex(surface, 20, 20), kCell + 6) << "a given level counts over the sprite's";

    // The layer-picture twin draws only into a full-colour picture.
    UxLayerSurface full;
    full.create(UxLayerSurface::k32Bit, 64, 64, nullptr);
    sprite->drawToLayer(FCRect(0, 0, 64, 64), full, 10, 0, 16);
    EXPECT_EQ(full.getPixel(20, 20) & 0xFF, static_cast<pf::DWORD>(kCell + 6));
    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 64, 64, nullptr);
    // Read before the draw, so the check does not depend on what a new 8-bit picture holds.
    const pf::DWORD blank = eight.getPixel(20, 20);
    sprite->drawToLayer(FCRect(0, 0, 64, 64), eight, 10, 0, 16);
    EXPECT_EQ(eight.getPixel(20, 20), blank);
}

TEST_F(SpriteTest, AFlipTurnsASharedSurfaceOnce) {
    // The layer's flip applies only to a surface that the sprite's own
    // load brought in.
    std::unique_ptr<UxSprite> first(manager_.newSprite());
    std::unique_ptr<UxSprite> second(manager_.newSprite());
    ASSERT_EQ(first->load(3, "T:\\strip.bmp", kCells, 0), 0);
    first->setFlip(LayerSprite::kFlipLeftRight);
    EXPECT_TRUE(first->isSurfaceLoaded(3));
    // Joins the cache entry that the first sprite loaded and has already turned. Turning it again
    // for this sprite would undo the mirroring for both.
    ASSERT_EQ(second->load(3, "T:\\strip.bmp", kCells, 0), 0);
    second->setFlip(LayerSprite::kFlipLeftRight);
    for (UxSprite* sprite : {first.get(), second.get()}) {
        sprite->setSequence(0, "b", true);
        sprite->selectSequence(0);
        sprite->setShown(true);
        sprite->tick(1000);
    }
    FCVSurface24 surface = target();
    second->draw(FCRect(0, 0, 160, 96), surface, 0, 0, -1);
    // Index 63 is the last column of cell 1. The cells are mirrored each in its place; mirroring
    // the strip as a whole would have put cell 2 here.
    EXPECT_EQ(drawnIndex(surface, 0, 0), kCell + 31) << "mirrored once";
    EXPECT_EQ(drawnIndex(surface, 31, 0), kCell);
    std::unique_ptr<UxSprite> third(manager_.newSprite());
    EXPECT_NE(third->load(4, "T:\\strip.bmp", 0, 0), 0) << "a surface without cells cannot be played";
}

TEST_F(SpriteTest, NumbersScalesAndReveals) {
    std::unique_ptr<UxSprite> sprite = make("a", true);
    // The number 45 needs two places and the minus a third, shown as 10. The fourth place in front
    // is filled with 11, the last argument. With a width of 0, as in the next call, nothing is
    // filled.
    sprite->setNumber(-45, 10, 4, 11);
    EXPECT_EQ(sprite->getDigits(), (std::vector<int>{11, 10, 4, 5}));
    sprite->setNumber(7, 10, 0, 0);
    EXPECT_EQ(sprite->getDigits(), (std::vector<int>{7}));
    sprite->setNumber(21, 10, 3, 0);
    EXPECT_EQ(sprite->getDigits(), (std::vector<int>{0, 2, 1}));

    // Digits stand side by side, each as wide as frame 0.
    sprite->tick(1000);
    FCRect rect;
    ASSERT_TRUE(sprite->getFrameRect(rect, 0, 0));
    EXPECT_EQ(rect, FCRect(0, 0, 3 * kCell, kCell));
    FCVSurface24 surface = target();
    sprite->draw(FCRect(0, 0, 160, 96), surface, 0, 0, -1);
    // The digits are now 0, 2 and 1, each drawn as the cell of that number. The third starts at x
    // = 64 and shows cell 1, so five pixels in the index is 37.
    EXPECT_EQ(drawnIndex(surface, 0, 0), 0);
    EXPECT_EQ(drawnIndex(surface, 32, 0), 2 * kCell);
    EXPECT_EQ(drawnIndex(surface, 64 + 5, 9), kCell + 5);

    // Twice the size.
    sprite->loadSurface(1, "T:\\strip.bmp", kCells, 0, 0);  // keeps the surface, empties the digits
    EXPECT_TRUE(sprite->getDigits().empty());
    sprite->setScale(2048);
    // A scale of -1 means the sprite's own, here 2048 or twice the size. The 512 in the next line
    // is used instead of it and gives half, 16.
    EXPECT_EQ(sprite->frameWidth(2, -1), 64);
    EXPECT_EQ(sprite->frameHeight(2, 512), 16);
    ASSERT_TRUE(sprite->getFrameRect(rect, 0, 0));
    EXPECT_EQ(rect, FCRect(0, 0, 64, 64));
    surface = target();
    sprite->draw(FCRect(0, 0, 160, 96), surface, 0, 0, -1);
    EXPECT_NE(drawnIndex(surface, 63, 63), -1);
    EXPECT_EQ(drawnIndex(surface, 64, 63), -1);
    // Back to 32 pixels, because the reveal checks below count in unscaled pixels.
    sprite->setScale(UxSprite::kNaturalScale);

    // A reveal shows frame 1 over frame 0 for the part revealed so far.
    struct Reveal {
        // The direction is the way the uncovering moves: down starts at the top, right at the left
        // edge, and 4 uncovers from the right. The pixels at 3 and 20 lie on either side of the
        // cell's middle.
        int direction;
        int x, y;  // a revealed pixel
        int hiddenX, hiddenY;
    };
    for (const Reveal& r : {Reveal{UxSprite::kRevealDown, 5, 3, 5, 20}, Reveal{UxSprite::kRevealUp, 5, 20, 5, 3},
                            Reveal{UxSprite::kRevealRight, 3, 5, 20, 5}, Reveal{4, 20, 5, 3, 5}}) {
        SCOPED_TRACE(r.direction);
        sprite->startReveal(1, 2, 0, 1, r.direction);
        surface = target();
        sprite->draw(FCRect(0, 0, 160, 96), surface, 0, 0, -1);
        EXPECT_EQ(drawnIndex(surface, r.x, r.y), kCell + r.x);
        // The part still hidden shows frame 0, where the index is simply the column.
        EXPECT_EQ(drawnIndex(surface, r.hiddenX, r.hiddenY), r.hiddenX);
        // Ends this reveal so that the next direction starts from nothing; after the last one the
        // flag must be clear.
        sprite->releaseReveal();
    }
    EXPECT_EQ(sprite->getFlags() & UxSprite::kRevealing, 0u);
    EXPECT_TRUE(sprite->hitTest(31, 31));
    EXPECT_FALSE(sprite->hitTest(32, 0));
}

TEST_F(SpriteTest, MovesStepWithTheSequence) {
    std::unique_ptr<UxSprite> sprite = make("a", true);
    // Four steps to (20, 10) and to scale 2048. The first covers a quarter of the way: x is 20 / 4
    // = 5, and the scale is 1024 + 1024 / 4 = 1280.
    sprite->startMove(20, 10, 4, 2048, true);
    EXPECT_NE(sprite->getFlags() & UxSprite::kMoving, 0u);
    EXPECT_TRUE(sprite->tick(1000));
    EXPECT_EQ(sprite->getX(), 5);
    EXPECT_EQ(sprite->getScale(), 1280);
    EXPECT_FALSE(sprite->tick(1020)) << "not due";
    // The three remaining steps, one per interval. They must land exactly on the target, and the
    // last one clears the moving flag.
    for (pf::DWORD now : {1050u, 1100u, 1150u}) EXPECT_TRUE(sprite->tick(now));
    EXPECT_EQ(sprite->getX(), 20);
    EXPECT_EQ(sprite->getY(), 10);
    EXPECT_EQ(sprite->getScale(), 2048);
    EXPECT_EQ(sprite->getFlags() & (UxSprite::kMoving | UxSprite::kMoveFinished), 0u);
}

TEST_F(SpriteTest, ChildrenAreDrawnWhereTheirRectanglesSay) {
    std::unique_ptr<UxSprite> parent = make("a", true);
    parent->setPosition(5, 5);
    UxSpriteParams first;
    first.childIndex = 0;
    first.x = 40;
    first.surfaceId = 1;
    first.file = "T:\\strip.bmp";
    first.loadA = kCells;
    first.sequence = "cd";
    // Without the loop flag the child ends after "cd" and, as asked, is removed. The 3 in the
    // upper bits is the value that applyTo returns.
    first.flags = UxSpriteParams::kDeleteAtEnd | (3 << UxSpriteParams::kResultShift);
    UxSpriteParams second = first;
    second.childIndex = 1;
    second.x = 0;
    second.y = 40;
    second.sequence = "b";
    // Replaces the copied flags altogether, so this child loops, is not removed at its end and has
    // a result of 0.
    second.flags = UxSpriteParams::kLoop;
    parent->pushParams(first);
    parent->pushParams(second);
    // Applies the description directly, and popParams then applies the queued copy to the same
    // child index. The surface still counts two uses, the parent's and one child's, so the first
    // child was not left behind.
    EXPECT_EQ(first.applyTo(*parent), 3);
    ASSERT_TRUE(parent->popParams());
    UxSprite* child = parent->getChild(0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getX(), 40);
    EXPECT_NE(child->getFlags() & UxSprite::kDeleteAtEnd, 0u);
    EXPECT_EQ(child->getSurfaceId(), 1);
    EXPECT_EQ(manager_.getSurfaceUses(1), 2);

    // The parent draws its parts (digits), which steps the children.
    parent->setNumber(3, 10, 0, 0);
    parent->tick(1000);
    FCRect bounds;
    ASSERT_TRUE(parent->getFrameRect(bounds, 0, 0));
    // The parent covers 5 to 37 across, and the child, placed 40 to the right of it, 45 to 77. The
    // frame rectangle encloses both.
    EXPECT_EQ(bounds, FCRect(5, 5, 77, 37));
    FCRectSet dirty;
    parent->invalidate(dirty, 0, 0);
    EXPECT_EQ(dirty.getCount(), 2) << "its own and the child's";

    // Waits on another thread for child 0 to go. It uses the parent by reference, so it must have
    // returned before the parent is destroyed below.
    auto waiter = std::async(std::launch::async, [&] { parent->waitChild(0); });
    FCVSurface24 surface = target();
    parent->draw(FCRect(0, 0, 160, 96), surface, 0, 0, -1);
    EXPECT_EQ(drawnIndex(surface, 5, 5), 3 * kCell) << "the digit 3";
    EXPECT_EQ(drawnIndex(surface, 45, 5), 2 * kCell) << "child frame c at its rectangle";
    // Each draw moves the child on by one step: c in the first, d in the second. The third finds
    // the end of the sequence, which removes the child, ends the wait and brings in the second
    // description.
    parent->draw(FCRect(0, 0, 160, 96), surface, 0, 0, -1);
    EXPECT_EQ(drawnIndex(surface, 45, 5), 3 * kCell) << "child frame d";
    EXPECT_EQ(waiter.wait_for(0ms), std::future_status::timeout);
    parent->draw(FCRect(0, 0, 160, 96), surface, 0, 0, -1);
    // The child ended and went; the next description came in its place.
    EXPECT_EQ(parent->getChild(0), nullptr);
    ASSERT_EQ(waiter.wait_for(kWaitBound), std::future_status::ready);
    ASSERT_NE(parent->getChild(1), nullptr);
    EXPECT_EQ(parent->getChild(1)->getY(), 40);
    EXPECT_FALSE(parent->popParams()) << "the queue is empty";
    EXPECT_EQ(UxSpriteParams{}.applyTo(*parent), -1);

    parent.reset();
    EXPECT_EQ(manager_.getSurfaceUses(1), -1) << "every use given back";
    EXPECT_EQ(manager_.allocId(), 0) << "and every id";
}

class SpriteMagick : public animation::test::CellComposite {};

TEST_F(SpriteMagick, FramesAtTheSpritesLevels) {
    AnimationStartup::install();
    UxSpriteManager manager;
    std::unique_ptr<UxSprite> sprite(manager.newSprite());
    ASSERT_TRUE(sprite->loadSurface(2, "T:\\strip32.png", 3, 0, 0));
    // The command stands before c, so the first two frames are drawn at level 16 and the third at
    // 10.
    sprite->setSequence(0, "ab#1(10)c", true);
    sprite->selectSequence(0);
    sprite->setShown(true);
    sprite->setPosition(7, 5);
    struct Step {
        pf::DWORD now;
        int cell;
        int level;
    };
    for (const Step& step : {Step{1000, 0, 16}, Step{1050, 1, 16}, Step{1100, 2, 10}}) {
        SCOPED_TRACE(step.now);
        sprite->tick(step.now);
        FCVSurface24 surface = background();
        sprite->draw(FCRect(0, 0, 40, 20), surface, 0, 0, -1);
        // 7 and 5 repeat the sprite's position, so the expected picture has the cell in the same
        // place.
        expectComposite(surface, atLevel(cellPixels("strip32.png", step.cell), step.level), 10, 12, 7, 5, "0.5%");
    }
}

class SpriteQuit : public host::test::ScenarioFixture {};

TEST_F(SpriteQuit, WaitsEndWhenTheGameQuits) {
    AnimationStartup::install();
    platform::testing::TempDrive drive{'T'};
    writeStrip("T:\\strip.bmp");
    UxSpriteManager manager;
    std::unique_ptr<UxSprite> sprite(manager.newSprite());
    ASSERT_TRUE(sprite->loadSurface(1, "T:\\strip.bmp", kCells, 0, 0));
    // The child has to exist, or waitChild(2) would have nothing to wait for.
    ASSERT_NE(sprite->newChild(2), nullptr);
    // No tick follows, so the move cannot finish and only the quit can end finishMove.
    sprite->startMove(10, 10, 5, 1024, true);  // never stepped
    // Starts a wait on a thread of its own and tells how it ended: true for the quit exception,
    // false for a normal return. The wait is captured by copy because the thread may start after
    // this call has returned.
    auto raised = [&](auto wait) {
        return std::async(std::launch::async, [wait] {
            try {
                wait();
            } catch (const ExitScenarioException&) {
                return true;
            }
            return false;
        });
    };
    auto childWait = raised([&] { sprite->waitChild(2); });
    auto moveWait = raised([&] { sprite->finishMove(true); });
    // Shows that the wait really blocks before the quit; otherwise an exception thrown at once
    // would pass the test as well.
    EXPECT_EQ(childWait.wait_for(200ms), std::future_status::timeout);
    // This is the fixture's manager, with the underscore, and not the sprite manager declared
    // above.
    manager_->requestQuit();
    ASSERT_EQ(childWait.wait_for(kWaitBound), std::future_status::ready);
    ASSERT_EQ(moveWait.wait_for(kWaitBound), std::future_status::ready);
    EXPECT_TRUE(childWait.get());
    EXPECT_TRUE(moveWait.get());
}

}  // namespace
