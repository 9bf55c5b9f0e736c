// The timed animations of a layer: delta animations from a fake frame
// source and sprites from a fake sprite manager; their frame clock, the
// rectangles of a frame step, what a finished animation leaves behind, and
// flipped frames drawn at levels 16 and 8 against ImageMagick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/FCLock.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCLayerSurfaceAnimation.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/ViewportServices.h"
#include "viewport/tests/ShellPictures.h"

namespace {

using pf::testing::TempDrive;
using viewport::test::output;
using viewport::test::run;
using viewport::test::writeRgb;

// What the fake frame sources make: their size, own wait, alpha, number of
// frames, and the picture each frame shows (null: frame n filled with the
// colour n + 1).
struct FrameScript {
    // These defaults give an 8 × 6 frame, so rectangle checks add 8 and 6 to the position. The 100
    // frames are more than the clock tests use up, so only tests that lower the number see the
    // end.
    int width = 8;
    int height = 6;
    int defaultWait = 50;
    bool alpha = false;
    int frames = 100;
    bool loads = true;
    const FCVSurface24* picture = nullptr;
    // Running total over all sources since the last reset of the script. A source never sets it
    // back, so a test that wants the frames of one step takes the difference.
    int decoded = 0;
};
// Shared by every source because the factory takes no arguments. The sources read it at each call,
// so a change takes effect on sources that already exist.
FrameScript script;

// Answers everything from the shared script and keeps only its own position in the frames, so two
// animations in one layer advance independently.
class FakeFrameSource : public LayerFrameSource {
public:
    bool load(const char* fileName) override { return script.loads && fileName != nullptr; }
    int getWidth() const override { return script.width; }
    int getHeight() const override { return script.height; }
    int getDefaultWait() const override { return script.defaultWait; }
    bool hasAlpha() const override { return script.alpha; }
    // Returns 1 with the frame filled in, or 0 at the end with the frame untouched and nothing
    // counted.
    int decodeNext(FCVSurface24& frame) override {
        if (next_ >= script.frames) return 0;
        ++script.decoded;
        if (script.picture != nullptr) {
            script.picture->copyTo(frame, 0, 0, 0, 0, script.width, script.height);
            if (script.alpha) {
                // The alpha plane is a separate surface that is copied in a second call, needed
                // for the frame to carry the picture's transparency.
                script.picture->getAlphaSurface()->blt(*frame.getAlphaSurface(), 0, 0, 0, 0, script.width,
                                                       script.height, -2);
            }
        } else {
            // Frame 0 has the colour 1, frame 1 the colour 2. A surface that shows 1 therefore
            // holds the first frame and not an empty one.
            frame.fill(static_cast<pf::COLORREF>(next_ + 1));
        }
        ++next_;
        return 1;
    }

private:
    int next_ = 0;
};

// A plain function, since the factory is installed and put back as a function pointer.
std::unique_ptr<LayerFrameSource> makeFakeFrameSource() { return std::make_unique<FakeFrameSource>(); }

// A sprite that records what the layer asks of it. Its frame is (x, y,
// width, height) at the origin; every step grows it by one pixel in width
// and shrinks it in height when reshape is set, so that top, left and area
// may stay.
struct FakeSprite : LayerSprite {
    // Points to the manager's log and is not owned. All sprites write to the same list, so the
    // order of calls across sprites can be checked, and the entries outlive a released sprite.
    std::vector<std::string>* calls;
    int x = 0, y = 0, level = 16, width = 4, height = 4, steps = 0, lastStep = 0, endAfter = 1000;
    bool shown = false, ended = false, reshape = false, hasFrame = true;
    int loadResult = 0;

    explicit FakeSprite(std::vector<std::string>* log) : calls(log) {}
    void note(const std::string& call) { calls->push_back(call); }
    int load(std::uint32_t flags, const char* fileName, int e, int f) override {
        note("load " + std::to_string(flags) + " " + fileName + " " + std::to_string(e) + " " + std::to_string(f));
        return loadResult;
    }
    void setFlip(int flip) override { note("flip " + std::to_string(flip)); }
    void setPosition(int px, int py) override {
        x = px;
        y = py;
        note("position " + std::to_string(px) + " " + std::to_string(py));
    }
    // Not written to the log, and neither is setShown. Tests read the level and shown fields
    // instead, and comparisons of the whole log must leave these calls out.
    void setLevel(int l) override { level = l; }
    void setInterval(int interval) override { note("interval " + std::to_string(interval)); }
    void setEntry(int index, const char* name, int value) override {
        note("entry " + std::to_string(index) + " " + name + " " + std::to_string(value));
    }
    // Selecting an entry takes back the ended state, as a restarted sprite would.
    void selectEntry(int index) override {
        ended = false;
        note("select " + std::to_string(index));
    }
    void setParams(int a, int b, int c) override {
        note("params " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void setShown(bool on) override { shown = on; }
    // Steps at most once per call and has a fixed wait of 50; the interval the layer sets is only
    // logged. With lastStep at 0 a first call at 1000 is due at once, the next one at 1050.
    bool advance(pf::DWORD now) override {
        if (now < static_cast<pf::DWORD>(lastStep) + 50) return false;
        lastStep = static_cast<int>(now);
        ++steps;
        // Doubling the width and halving the height turns 4 × 4 into 8 × 2, both with an area of
        // 16. Integer halving keeps the area for two steps only: 16 × 1 is followed by 32 × 0.
        if (reshape) {
            width *= 2;
            height /= 2;
        }
        // The step that reaches endAfter still answers true, so the last change and the end are
        // reported together.
        if (steps >= endAfter) ended = true;
        return true;
    }
    bool hasEnded() const override { return ended; }
    // Leaves the rectangle alone when there is no frame, so a caller must look at the answer
    // before using it.
    bool getFrameRect(FCRect& rect, int ox, int oy) const override {
        if (!hasFrame) return false;
        rect.setXYWH(ox + x, oy + y, width, height);
        return true;
    }
    void uniteRect(FCRect& rect, int ox, int oy) const override { rect.unite(ox + x, oy + y, width, height); }
    void invalidate(FCRectSet& dirty, int ox, int oy) const override { dirty.addRect(ox + x, oy + y, width, height); }
    // Only the level is recorded; no pixel changes, so whatever a test finds in the target comes
    // from the delta animations.
    void draw(const FCRect& /*clip*/, FCVSurface24& /*dest*/, int /*ox*/, int /*oy*/, int l) override {
        note("draw " + std::to_string(l));
    }
};

// Hands out sprites from the heap and deletes them on release. The pointers in handedOut are not
// cleared then, so a test may use one only while the layer still holds that sprite.
struct FakeSpriteManager : LayerSpriteManager {
    std::vector<std::string> calls;
    std::vector<FakeSprite*> handedOut;
    int released = 0;
    int loadResult = 0;
    bool empty = false;

    LayerSprite* acquire() override {
        // Stands for a manager that has no sprite to give; nothing is recorded, and there is
        // nothing to release.
        if (empty) return nullptr;
        auto* sprite = new FakeSprite(&calls);
        // Copied at this moment, so a later change of the manager's loadResult affects only
        // sprites acquired after it.
        sprite->loadResult = loadResult;
        handedOut.push_back(sprite);
        return sprite;
    }
    void release(LayerSprite* sprite) override {
        // Counted before the delete; the tests compare this number with the sprites handed out to
        // see that each one came back.
        ++released;
        delete sprite;
    }
    const char* defaultName() const override { return "default"; }
};

// Installs the fakes for one test and puts back what was there.
class LayerAnimation : public ::testing::Test {
protected:
    // The script is a global and would carry one test's settings, and a pointer to its pictures,
    // into the next test without this reset.
    void SetUp() override {
        script = FrameScript{};
        oldFactory_ = ViewportServices::installFrameSourceFactory(makeFakeFrameSource);
        oldManager_ = ViewportServices::installSpriteManager(&sprites_);
    }
    void TearDown() override {
        // The viewport goes first: its layer gives the sprites it still holds back to the
        // installed manager, which must still be the fake one that created them.
        viewport_.reset();
        ViewportServices::installFrameSourceFactory(oldFactory_);
        ViewportServices::installSpriteManager(oldManager_);
    }

    // An 8-bit layer 2 of 40 × 24 at (10, 20) of a 64 × 48 viewport.
    FCLayerSurface& layer() {
        // Built on the first call and kept, so addDelta and a test's own reference work on the
        // same layer. The members set in SetUp are in place by then.
        if (viewport_ == nullptr) {
            viewport_ = std::make_unique<FCLayerViewport>(nullptr, FCString("view"), 0, 0, 64, 48);
            viewport_->createLayer(2, 40, 24, 0, 0, 40, 24, 10, 20, 40, 24, 0, 0, -2, 16, -1, 0);
            viewport_->getLayer(2)->setVisible(true);
        }
        return *viewport_->getLayer(2);
    }
    // A delta animation of the script under the id at (x, y).
    bool addDelta(int id, int x, int y, int wait, std::uint32_t flags = 0, bool show = true) {
        // 0x200000 selects a delta animation; the tests that want a sprite leave this bit out. The
        // result is false when the source cannot be made or loaded.
        return layer().addAnimation(id, x, y, 16, 0x200000 | flags, "a.dlt", 0, 0, nullptr, 0, wait, show);
    }

    FakeSpriteManager sprites_;
    std::unique_ptr<FCLayerViewport> viewport_;

private:
    ViewportServices::FrameSourceFactory oldFactory_ = nullptr;
    LayerSpriteManager* oldManager_ = nullptr;
};

TEST_F(LayerAnimation, DueFramesFollowTheWaitAndALateAnimationSkipsOneFrame) {
    // Used without a layer, so the clock is tested on its own and each time comes straight from
    // the table.
    FCLayerSurface::DeltaDecodeSurface delta;
    ASSERT_TRUE(delta.load("a.dlt", 0, 0, 16, 50));
    // Each row starts from the state the previous one left, so the rows can't be reordered. In the
    // third, 1120 - 1000 holds two whole waits of 50, and the base moves to 1100, not 1120, which
    // keeps the remaining 20 for the next frame.
    struct Step {
        pf::DWORD now;
        bool changed;
        int decoded;  // frames decoded by the step
        pf::DWORD base;
    };
    const Step steps[] = {
        {1000, true, 1, 1000},  // the first step starts the clock with one frame
        {1040, false, 0, 1000},
        {1120, true, 2, 1100},
        {2000, true, 1, 1150},  // 18 due: one frame, the base moves by one wait
        {1610, true, 9, 1600},  // 9 due are decoded
    };
    // In the fourth row 2000 - 1100 makes 18 waits, and only one is taken. The last row goes back
    // to 1610, which is allowed because time is measured against the base alone: 1610 - 1150 holds
    // 9 waits, and 1150 + 450 is 1600.
    for (const Step& step : steps) {
        const int before = script.decoded;
        EXPECT_EQ(delta.advance(step.now), step.changed) << step.now;
        EXPECT_EQ(script.decoded - before, step.decoded) << step.now;
        EXPECT_EQ(delta.getBaseTime(), step.base) << step.now;
    }
}

TEST_F(LayerAnimation, WaitsAndTheEndOfTheFrames) {
    struct Case {
        const char* what;
        int wait, defaultWait, expected;
    };
    // A wait above 0 wins over the file's own. The last row has neither, and the wait must still
    // be at least 1 because the elapsed time is divided by it.
    const Case cases[] = {
        {"given", 30, 50, 30},
        {"0 takes the file's own", 0, 40, 40},
        {"-1 takes the file's own", -1, 40, 40},
        {"a file's own 0 becomes 1", 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Set before load, since the checks expect load to settle the wait.
        script.defaultWait = c.defaultWait;
        FCLayerSurface::DeltaDecodeSurface delta;
        ASSERT_TRUE(delta.load("a.dlt", 0, 0, 16, c.wait)) << c.what;
        EXPECT_EQ(delta.getWait(), c.expected) << c.what;
        delta.advance(1000);
        // Five whole waits later, so the number of due frames really is worked out with the wait
        // under test.
        delta.advance(1000 + 5 * c.expected);  // no division by zero
    }

    // The decoding stops at the end: two frames, then none.
    script = FrameScript{};
    // The first step takes one frame; at 1150 three are due but only one is left. That step still
    // answers true, because a frame was decoded before the source ran dry.
    script.frames = 2;
    FCLayerSurface::DeltaDecodeSurface delta;
    ASSERT_TRUE(delta.load("a.dlt", 3, 4, 16, 50));
    EXPECT_TRUE(delta.advance(1000));
    EXPECT_TRUE(delta.advance(1150));  // 3 due, one left
    EXPECT_FALSE(delta.hasFrame());
    EXPECT_EQ(script.decoded, 2);
    FCRect rect;
    // Once the frames have run out there is no frame rectangle, while getRect still gives the
    // place of the animation: 10 + 3 and 20 + 4, with 8 × 6 added.
    EXPECT_FALSE(delta.getFrameRect(rect, 10, 20));
    delta.getRect(rect, 10, 20);
    EXPECT_EQ(rect, FCRect(13, 24, 21, 30));
}

TEST_F(LayerAnimation, AddReplaceRemoveAndClear) {
    FCLayerSurface& l = layer();
    // 0x1000000 in the layer's flags must arrive as kLeftRight in the delta, and 0x2000000 further
    // down as kUpsideDown.
    ASSERT_TRUE(addDelta(5, 1, 2, 50, 0x1000000));
    FCLayerSurface::AnimationHolder* holder = l.findAnimation(5);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->getDelta(), nullptr);
    // The holder's flags tell which kind of animation it holds; the flip and shown bits are kept
    // in the delta itself.
    EXPECT_EQ(holder->getFlags(), FCLayerSurface::AnimationHolder::kDelta);
    EXPECT_EQ(holder->getDelta()->getFlags(), FCLayerSurface::DeltaDecodeSurface::kLeftRight |
                                                  FCLayerSurface::DeltaDecodeSurface::kShown);

    // The same id replaces it.
    ASSERT_TRUE(addDelta(5, 7, 8, 50, 0x2000000, false));
    EXPECT_EQ(l.getAnimationCount(), 1);
    EXPECT_EQ(l.findAnimation(5)->getDelta()->getX(), 7);
    EXPECT_EQ(l.findAnimation(5)->getDelta()->getFlags(), FCLayerSurface::DeltaDecodeSurface::kUpsideDown);
    l.showAnimation(5, true);
    l.setAnimationLevel(5, 9);
    EXPECT_EQ(l.findAnimation(5)->getDelta()->getLevel(), 9);
    EXPECT_NE(l.findAnimation(5)->getDelta()->getFlags() & FCLayerSurface::DeltaDecodeSurface::kShown, 0);

    // What cannot be loaded is not added.
    script.loads = false;
    // A refused load must leave no holder behind under the id, or later lookups would find an
    // animation without frames.
    EXPECT_FALSE(addDelta(6, 0, 0, 50));
    EXPECT_EQ(l.findAnimation(6), nullptr);
    script.loads = true;
    // Without a factory no source can be made, which has to fail in the same way as a refused
    // load. The fake is put back at once because the rest of the test adds more.
    ViewportServices::installFrameSourceFactory(nullptr);
    EXPECT_FALSE(addDelta(6, 0, 0, 50));
    ViewportServices::installFrameSourceFactory(makeFakeFrameSource);

    ASSERT_TRUE(addDelta(9, 0, 0, 50));
    // The result is the number of animations left, not of those removed: 5 and 9 are present, so 1
    // remains.
    EXPECT_EQ(l.removeAnimation(5), 1);
    EXPECT_EQ(l.removeAnimation(5), 1) << "no such id: the count as it was";
    EXPECT_EQ(l.removeAnimation(9), 0);

    ASSERT_TRUE(addDelta(1, 0, 0, 50));
    ASSERT_TRUE(addDelta(2, 0, 0, 50));
    l.clearAnimations();
    EXPECT_FALSE(l.hasAnimations());
    // The id -1 asks for all animations together, and with none there is no rectangle to mark.
    EXPECT_FALSE(l.animationRect(-1, nullptr));
}

TEST_F(LayerAnimation, SpritesAreSetUpFromTheManagerAndGoBackToIt) {
    FCLayerSurface& l = layer();
    // The arguments all differ, so a swapped pair would show in the log. The null name makes the
    // layer ask the manager for its default name.
    ASSERT_TRUE(l.addAnimation(3, 4, 5, 16, 0x3100007, "s.spr", 11, 12, nullptr, 13, 70, true));
    ASSERT_EQ(sprites_.handedOut.size(), 1u);
    // The order counts: the sprite is loaded before anything is set on it, and its entry is set
    // before it is selected. The mask drops the 0x100000 bit, while 0x3000000 stays in the load
    // flags and also arrives as flip 3.
    EXPECT_EQ(sprites_.calls, (std::vector<std::string>{"load " + std::to_string(0x3100007 & 0x8F0FFFFF) +
                                                            " s.spr 11 12",
                                                        "flip 3", "position 4 5", "entry 0 default 13", "select 0",
                                                        "interval 70"}));
    EXPECT_TRUE(sprites_.handedOut[0]->shown);
    EXPECT_EQ(l.findAnimation(3)->getFlags(), 0u);

    sprites_.calls.clear();
    l.setAnimationParams(3, 1, 2, 3);
    l.setAnimationLevel(3, 6);
    l.showAnimation(3, false);
    // Three setters were called but one entry is expected, because the fake does not log level and
    // shown.
    EXPECT_EQ(sprites_.calls, (std::vector<std::string>{"params 1 2 3"}));
    EXPECT_EQ(sprites_.handedOut[0]->level, 6);
    EXPECT_FALSE(sprites_.handedOut[0]->shown);

    // A named entry, no flip.
    ASSERT_TRUE(l.addAnimation(4, 0, 0, 16, 0x100000, "t.spr", 0, 0, "walk", 2, 50, false));
    EXPECT_EQ(sprites_.calls.back(), "interval 50");
    // Entry, select and interval are the last three calls of the setup, so the entry is third from
    // the end.
    EXPECT_EQ(sprites_.calls[sprites_.calls.size() - 3], "entry 0 walk 2");

    // A sprite that does not load goes back and nothing is added; so does
    // every sprite when the layer is freed.
    sprites_.loadResult = 1;
    // Any load result but 0 counts as a failure. The sprite was already acquired, so it must be
    // released although it never reached the layer.
    EXPECT_FALSE(l.addAnimation(5, 0, 0, 16, 0, "bad.spr", 0, 0, nullptr, 0, 50, true));
    EXPECT_EQ(l.findAnimation(5), nullptr);
    EXPECT_EQ(sprites_.released, 1);
    sprites_.empty = true;
    // With no sprite to acquire the call fails and the released count must not move.
    EXPECT_FALSE(l.addAnimation(5, 0, 0, 16, 0, "s.spr", 0, 0, nullptr, 0, 50, true));
    viewport_->releaseLayer(2, false);
    // One release for the sprite that failed to load and two for ids 3 and 4, which the layer
    // still held.
    EXPECT_EQ(sprites_.released, 3);
}

TEST_F(LayerAnimation, AFrameStepSetsEachChangedRectangleOnce) {
    FCLayerSurface& l = layer();  // screen origin (10, 20)
    ASSERT_TRUE(addDelta(1, 2, 3, 50));
    ASSERT_TRUE(l.addAnimation(2, 20, 1, 16, 0, "s.spr", 0, 0, nullptr, 0, 50, true));
    FakeSprite& sprite = *sprites_.handedOut[0];
    // Both rectangles start at (30, 21) and cover 16 pixels. A RectOrder that compared only top,
    // left and area would take them for one and lose the other, leaving part of the old frame on
    // the screen.
    sprite.reshape = true;  // 4 × 4, then 8 × 2: same top, left and area

    // Collects the rectangles of a step in sorted order without repeats; here the top edge 21
    // comes before 23.
    FCLayerSurface::RectOrder changed;
    // The delta adds one rectangle and not two, since it had no frame before this step. Its
    // position (2, 3) plus the origin (10, 20) gives (12, 23).
    EXPECT_TRUE(l.stepAnimations(1000, changed));
    // The delta's first frame, the sprite's frame before and after.
    EXPECT_EQ(std::vector<FCRect>(changed.begin(), changed.end()),
              (std::vector<FCRect>{FCRect(30, 21, 38, 23), FCRect(30, 21, 34, 25), FCRect(12, 23, 20, 29)}));

    // Nothing is due: nothing changes.
    changed.clear();
    // Only 20 of the 50 have passed for the delta and for the sprite alike.
    EXPECT_FALSE(l.stepAnimations(1020, changed));
    EXPECT_TRUE(changed.empty());

    // A delta frame in place gives its rectangle once.
    sprite.reshape = false;
    changed.clear();
    // Both are due again but keep their rectangles, so before and after fall together and two
    // entries remain.
    EXPECT_TRUE(l.stepAnimations(1050, changed));
    EXPECT_EQ(std::vector<FCRect>(changed.begin(), changed.end()),
              (std::vector<FCRect>{FCRect(30, 21, 38, 23), FCRect(12, 23, 20, 29)}));

    // A sprite without a frame is not stepped.
    sprite.hasFrame = false;
    changed.clear();
    const int steps = sprite.steps;
    // At 1100 the sprite would be due, so the unchanged step count is owed to the missing frame
    // and not to the clock.
    l.stepAnimations(1100, changed);
    EXPECT_EQ(sprite.steps, steps);

    // A layer without animations answers false at once.
    l.clearAnimations();
    EXPECT_FALSE(l.stepAnimations(2000, changed));
}

TEST_F(LayerAnimation, AFinishedAnimationGoesWithItsLastFrame) {
    FCLayerSurface& l = layer();
    script.frames = 2;
    ASSERT_TRUE(addDelta(1, 0, 0, 50));
    ASSERT_TRUE(l.addAnimation(2, 30, 0, 16, 0, "s.spr", 0, 0, nullptr, 0, 50, true));
    // The sprite steps at 1000 and 1050 and ends with the second, one frame step earlier than the
    // delta.
    sprites_.handedOut[0]->endAfter = 2;
    FCLayerSurface::RectOrder changed;
    l.stepAnimations(1000, changed);
    l.stepAnimations(1050, changed);
    // The delta has shown both its frames by now, but it learns of the end only when the next one
    // is due.
    ASSERT_TRUE(l.findAnimation(1)->getDelta()->hasFrame());
    EXPECT_EQ(l.getAnimationCount(), 1) << "the sprite ended";
    changed.clear();
    // The rectangle of the last frame is reported although the animation is already gone; without
    // it nobody would redraw that part and the frame would stay on the screen.
    EXPECT_TRUE(l.stepAnimations(1100, changed));
    EXPECT_EQ(l.getAnimationCount(), 0);
    EXPECT_EQ(std::vector<FCRect>(changed.begin(), changed.end()), (std::vector<FCRect>{FCRect(10, 20, 18, 26)}));
    EXPECT_EQ(sprites_.released, 1);
}

TEST_F(LayerAnimation, RectanglesOfTheLayerAndOfItsAnimations) {
    FCLayerSurface& l = layer();
    FCRect rect(1, 1, 2, 2);
    EXPECT_FALSE(l.animationRect(-1, &rect));
    // A false answer leaves the caller's rectangle as it was.
    EXPECT_EQ(rect, FCRect(1, 1, 2, 2));
    EXPECT_FALSE(l.animationRect(7, &rect));

    ASSERT_TRUE(addDelta(1, 35, -4, 50));  // reaches past the layer's right and top
    ASSERT_TRUE(addDelta(2, 0, 0, 50));
    // The first lies at (45, 16, 53, 22) and the second at (10, 20, 18, 26); for all animations
    // together the places count even before a frame exists.
    EXPECT_TRUE(l.animationRect(-1, &rect));
    EXPECT_EQ(rect, FCRect(10, 16, 53, 26));
    EXPECT_FALSE(l.animationRect(1, &rect)) << "no frame before the first step";

    FCRect full;
    // kRectScreen gives the layer alone, 40 × 24 at (10, 20). kRectFull extends it by the
    // animations, here up to 16 and right to 53.
    l.getRect(full, FCLayerSurface::kRectScreen, FCLayerSurface::kAllLinks);
    EXPECT_EQ(full, FCRect(10, 20, 50, 44));
    l.getRect(full, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    EXPECT_EQ(full, FCRect(10, 16, 53, 44));

    // The layer's update marks its animations dirty too; the rectangle of
    // one animation with null goes to the owner.
    viewport_->clearDirtyRects();
    viewport_->updateLayer(2, FCLayerSurface::kAllLinks);
    EXPECT_EQ(viewport_->getDirtySet().getBounds(true), FCRect(10, 16, 53, 44));
    FCLayerSurface::RectOrder changed;
    // Gives the animation its first frame, without which the rectangle of a single id is refused.
    l.stepAnimations(1000, changed);
    viewport_->clearDirtyRects();
    EXPECT_TRUE(l.animationRect(1, nullptr));
    EXPECT_EQ(viewport_->getDirtyRects(), (std::vector<FCRect>{FCRect(45, 16, 53, 22)}));
    EXPECT_TRUE(l.animationRect(1, &rect));
    EXPECT_EQ(rect, FCRect(45, 16, 53, 22));
}

TEST_F(LayerAnimation, AFinishedAnimationComposesBackToWhatLiesUnderIt) {
    FCLayerSurface& l = layer();
    viewport_->createLayerBase(64, 48);
    viewport_->getBasePicture()->fill(0x00336699);
    l.fill(0, nullptr, nullptr);
    l.getSurface().surface8()->fillPalette(0x00CC8844, 0, 1);
    l.setPaletteFrom(*l.getSurface().surface8(), 0, 256);
    viewport_->invalidate(FCRect(0, 0, 64, 48), false);
    // A copy taken before the animation is added; the final picture must equal it in every pixel.
    const FCVSurface24 before(viewport_->getSurface());

    script.frames = 2;
    ASSERT_TRUE(addDelta(1, 36, -6, 50));  // over the layer's corner and the base
    FCLayerSurface::RectOrder changed;
    // Goes through one frame as an owner would: step, invalidate what changed, compose. The lock
    // is held until the end of the lambda, so no other holder gets between the step and the
    // drawing.
    const auto frame = [&](pf::DWORD now) {
        changed.clear();
        FCLock hold(viewport_->getViewportLock());
        if (l.stepAnimations(now, changed))
            for (const FCRect& rect : changed) viewport_->invalidateRect(rect);
        viewport_->compose(false);
    };
    frame(1000);
    // The frame starts at (46, 14) on the screen, so (47, 15) lies inside it, and 1 is the colour
    // of the first frame.
    EXPECT_EQ(viewport_->getSurface().getPixel(47, 15), 1u) << "the first frame is drawn";
    frame(1050);
    // Two frames were used at 1000 and 1050. This step finds none left, removes the animation and
    // invalidates its old place, so the composition restores what was there.
    frame(1100);
    EXPECT_FALSE(l.hasAnimations());
    // Counting the differences gives one message instead of up to 3072.
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (viewport_->getSurface().getPixel(x, y) != before.getPixel(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(LayerAnimation, DrawnAtItsOwnLevelOrNotAtAll) {
    FCLayerSurface& l = layer();
    ASSERT_TRUE(l.addAnimation(1, 0, 0, 16, 0x100000, "s.spr", 0, 0, nullptr, 0, 50, true));
    ASSERT_TRUE(addDelta(2, 0, 0, 50));
    l.setAnimationLevel(2, 8);
    FCLayerSurface::RectOrder changed;
    // The delta needs a first frame before it can be drawn.
    l.stepAnimations(1000, changed);
    FCVSurface24 dest(64, 48);
    dest.fill(0x00FFFFFF);
    l.drawAnimations(dest, FCRect(0, 0, 64, 48), -1);
    // The level -1 is passed on to the sprite as it is and means that each animation uses its own.
    EXPECT_EQ(sprites_.calls.back(), "draw -1");
    const pf::COLORREF halfway = dest.getPixel(12, 22);
    // Half of red 1 and half of red 255 make 128. The point (12, 22) is (2, 2) within the frame,
    // as the layer starts at (10, 20).
    EXPECT_EQ(halfway & 0xFF, 0x80u) << "colour 1 over white at level 8";
    dest.fill(0x00FFFFFF);
    l.drawAnimations(dest, FCRect(0, 0, 64, 48), 0);
    EXPECT_EQ(dest.getPixel(12, 22), 0x00FFFFFFu) << "level 0 draws nothing";
    l.showAnimation(2, false);
    // Drawn with the full level 16, so only the hidden state can keep the target white.
    l.drawAnimations(dest, FCRect(0, 0, 64, 48), 16);
    EXPECT_EQ(dest.getPixel(12, 22), 0x00FFFFFFu) << "hidden";
}

TEST_F(LayerAnimation, FlippedFramesAtSixteenAndEightMatchImageMagick) {
    TempDrive drive('C');
    // The same directory has two names: the host path for the ImageMagick commands and the drive
    // root for the surface loader.
    const std::string dir = drive.hostPath("");
    // The gradients run down and across, and the white block sits near one corner, so each of the
    // four flips gives a different picture.
    ASSERT_TRUE(run("convert -size 20x14 gradient:red-blue \\( -size 14x20 gradient:yellow-black -rotate 90 \\) "
                    "-compose Multiply -composite -fill white -draw 'rectangle 1,1 5,3' -depth 8 PNG24:" + dir +
                    "frame.png"));
    // The alpha ramp runs from top to bottom, so a frame whose colours were flipped without its
    // alpha plane would not match.
    ASSERT_TRUE(run("convert " + dir + "frame.png \\( -size 20x14 gradient:white-black -rotate 180 \\) -alpha off "
                    "-compose CopyOpacity -composite -depth 8 PNG32:" + dir + "framea.png"));
    ASSERT_TRUE(run("convert -size 48x32 gradient:green-navy -depth 8 PNG24:" + dir + "back.png"));
    const FCVSurface24 back((drive.root() + "back.png").c_str());
    const FCVSurface24 plain((drive.root() + "frame.png").c_str());
    const FCVSurface24 alpha((drive.root() + "framea.png").c_str());
    // Without an alpha plane the alpha cases would run as opaque ones and test nothing new.
    ASSERT_TRUE(alpha.isAlphaEnabled());

    struct Case {
        int flags;
        int level;
        bool withAlpha;
        FCRect clip;
    };
    // Indexed by the two flip bits: 1 mirrors top to bottom, 2 mirrors left to right, 3 does both.
    const char* flipOf[] = {"", "-flip", "-flop", "-flip -flop"};
    std::vector<Case> cases;
    for (int flags = 0; flags < 4; ++flags)
        for (int level : {16, 8})
            for (bool withAlpha : {false, true}) {
                // The clip cuts the frame on three sides.
                cases.push_back({flags, level, withAlpha, FCRect(13, 10, 25, 30)});
            }
    // The same frame without any cut, at half level with alpha and both flips.
    cases.push_back({3, 8, true, FCRect(0, 0, 48, 32)});
    for (const Case& c : cases) {
        script = FrameScript{};
        script.width = 20;
        script.height = 14;
        script.alpha = c.withAlpha;
        // The script only points to these local pictures, which must therefore outlive the delta
        // that decodes from them.
        script.picture = c.withAlpha ? &alpha : &plain;
        FCLayerSurface::DeltaDecodeSurface delta;
        ASSERT_TRUE(delta.load("a.dlt", 4, 6, c.level, 50));
        delta.setFlags(c.flags | FCLayerSurface::DeltaDecodeSurface::kShown);
        ASSERT_TRUE(delta.advance(1000));
        // A fresh copy for each case, since drawing blends into what is already there.
        FCVSurface24 dest(back);
        delta.draw(c.clip, dest, 5, 3, -1);  // the frame at (9, 9)
        writeRgb(dest, dir + "dest.rgb");

        const std::string source = dir + (c.withAlpha ? "framea.png" : "frame.png");
        ASSERT_TRUE(run("convert " + source + " " + flipOf[c.flags] + " " + dir + "flipped.png"));
        // Level 8 of 16 is half strength, hence a dissolve of 50 percent.
        const std::string how = c.level == 16 ? "-compose over" : "-dissolve 50";
        ASSERT_TRUE(run("composite " + how + " -geometry +9+9 " + dir + "flipped.png " + dir + "back.png " + dir +
                        "full.png"));
        const FCRect& k = c.clip;
        // ImageMagick's WxH+X+Y form; the cutting clip becomes 12x20+13+10.
        const std::string crop = std::to_string(k.getWidth()) + "x" + std::to_string(k.getHeight()) + "+" +
                                 std::to_string(k.getLeft()) + "+" + std::to_string(k.getTop());
        // The full composite replaces the background only inside the clip, so a pixel drawn
        // outside the clip counts as an error too.
        ASSERT_TRUE(run("convert " + dir + "back.png \\( " + dir + "full.png -crop " + crop + " \\) -geometry +" +
                        std::to_string(k.getLeft()) + "+" + std::to_string(k.getTop()) + " -composite " + dir +
                        "expected.png"));
        // Counts the pixels that differ by more than the fuzz, which is a little over 1 of 255 and
        // allows for rounding. The raw file has no header, so size and depth are given.
        EXPECT_EQ(output("compare -metric AE -fuzz 0.5% -size 48x32 -depth 8 rgb:" + dir + "dest.rgb " + dir +
                         "expected.png null:"),
                  "0")
            << "flags " << c.flags << " level " << c.level << " alpha " << c.withAlpha << " clip " << k.getLeft();
    }
}

}  // namespace
