// The question object and the layer object on a started system object:
// answers added, found and split, the button images and their fallback,
// the answers printed line by line into an 8-bit layer (numpy finds the
// ink only in each answer's band), and a layer object's empty layer shown
// and hidden once; its movie (kind 4) playing in its layer frame by frame
// on the fake clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "animation/tests/MovieClipTools.h"
#include "effects/AsyncMovie.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/EventCounter.h"
#include "screens/UxLayerObject.h"
#include "screens/UxQuestion.h"
#include "screens/tests/StartedSystemFixture.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The constructor starts the system, so each test body can use owner_ and the viewport at once.
class QuestionObject : public StartedSystemFixture<PelorinSystem> {
protected:
    QuestionObject() { start(kbq_test::kSmallRunParam, nullptr); }
};

TEST_F(QuestionObject, AnswersAndImages) {
    onScenario([&] {
        UxQuestion q;
        q.init("Which?", nullptr);
        // addAnswer returns the number of answers after the call. The null answer therefore
        // returns 1 and id 5 is not stored, which makes "two" the second answer at index 1.
        EXPECT_EQ(q.addAnswer(3, "one ; left;  x"), 1);
        EXPECT_EQ(q.addAnswer(5, nullptr), 1) << "a null answer only counts";
        EXPECT_EQ(q.addAnswer(3, "two"), 2);
        // Equal ids are accepted, and a lookup by id reaches only the first of them; the second
        // has to be read by its index.
        EXPECT_EQ(q.findAnswer(3), 0) << "two equal ids: the first";
        EXPECT_EQ(q.findAnswer(9), -1);
        EXPECT_EQ(q.getAnswerIdAt(1), 3);
        EXPECT_EQ(q.getAnswerIdAt(2), -1);
        FCString fields[UxQuestion::kAnswerFields];
        // The text is split at semicolons and each field is trimmed: "one ; left;  x" gives "one",
        // "left" and "x", and the unused fourth field is empty.
        ASSERT_TRUE(q.getAnswerAt(0, fields));
        EXPECT_STREQ(fields[0].getText(), "one");
        EXPECT_STREQ(fields[1].getText(), "left");
        EXPECT_STREQ(fields[2].getText(), "x");
        EXPECT_STREQ(fields[3].getText(), "");
        // Index 2 equals the count, the first one that has no answer.
        EXPECT_FALSE(q.getAnswerAt(2, fields));
        EXPECT_STREQ(q.caption().getText(), "Which?");

        q.setButtonImage("b0.png", 0);
        q.setButtonImage("b2.png", 2);
        q.setButtonImage("b9.png", 9);
        EXPECT_STREQ(q.buttonImage(2).getText(), "b2.png");
        EXPECT_STREQ(q.buttonImage(5).getText(), "b0.png") << "an empty image falls back to 0";
        EXPECT_STREQ(q.buttonImage(9).getText(), "b0.png") << "index 9 was ignored";
        EXPECT_NE(q.style().flags & SystemServices::QuestionStyle::kPanelPerAnswer, 0u);

        EXPECT_EQ(q.style().lineStep, UxQuestion::kDefaultLineStep);
        EXPECT_EQ(q.style().font.flags, UxQuestion::kDefaultPrintFlags);
        EXPECT_EQ(q.style().font.size, 18);
        // A question object can be used again: init replaces the texts and drops the answers but
        // leaves the button images, so a caller wanting others must set them anew.
        q.init(nullptr, "note");
        EXPECT_EQ(q.count(), 0) << "init empties the answers";
        EXPECT_STREQ(q.note().getText(), "note");
        EXPECT_STREQ(q.buttonImage(2).getText(), "b2.png") << "the style stays";
    });
}

TEST_F(QuestionObject, AnswersPrintInTheirBands) {
    constexpr int kLayer = 156;
    constexpr int kWidth = 300;
    constexpr int kHeight = 160;
    // With a top of 10 and this step the four bands are rows 10 to 39, 40 to 69, 70 to 99 and 100
    // to 129, all inside the height of 160.
    constexpr int kStep = 30;
    const std::string raw = drive_.hostPath("answers.raw");
    onScenario([&] {
        UxQuestion q;
        q.init("Q", nullptr);
        q.addAnswer(1, "First answer");
        // The empty answer must still use up its band, and the line break ending "Third" must not
        // push "Fourth" out of its own. Either mistake would put ink in the wrong rows.
        q.addAnswer(2, "");
        q.addAnswer(3, "Third\n");
        q.addAnswer(4, "Fourth");
        q.initPrintArea("hit");
        owner_->view()->createLayer(kLayer, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, 0,
                                    16, -1, 0);
        // The lock is held to the end of the scenario, because the layer pointer and its surface
        // are used all the way through.
        FCLock hold(viewport().getViewportLock());
        FCLayerSurface* layer = viewport().getLayer(kLayer);
        ASSERT_NE(layer, nullptr);
        // Cleared to 0, the layer makes ink recognisable: from here on any pixel that is not 0 was
        // printed.
        layer->fill(0, nullptr, nullptr);
        // x = 300 is one past the last column, so the layer has to stay blank.
        q.printAnswers(*layer, kWidth, 10, kStep);
        // s refers to the layer's own surface, so it also shows what the second printAnswers
        // draws.
        const UxLayerSurface& s = layer->getSurface();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) ASSERT_EQ(s.getPixel(x, y), 0u) << "a point outside prints nothing";
        }
        q.printAnswers(*layer, 4, 10, kStep);
        std::ofstream out(raw, std::ios::binary);
        // The pixels go out row by row, one byte each, 300 x 160 = 48000 in all, which is the
        // order the script's reshape(h, w) expects. The stream closes when the scenario ends,
        // before the script opens the file.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) out.put(static_cast<char>(s.getPixel(x, y)));
        }
    });
    // The script prints the inked rows that lie outside every band, then one flag per band telling
    // whether it holds ink. Bands are half open, so row 40 counts for the second answer only.
    drive_.writeFile("bands.py", R"(import sys
import numpy as np
w, h, top, step = map(int, sys.argv[2:6])
ink = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(h, w) != 0
rows = np.nonzero(ink.any(axis=1))[0]
bands = [(top + n * step, top + (n + 1) * step) for n in range(4)]
outside = [int(r) for r in rows if not any(a <= r < b for a, b in bands)]
inked = [bool(ink[a:b].any()) for a, b in bands]
print(outside, inked)
)");
    // Debian's own python3, which python3-numpy serves.
    const std::string command = "/usr/bin/python3 '" + drive_.hostPath("bands.py") + "' '" + raw + "' " +
                                std::to_string(kWidth) + " " + std::to_string(kHeight) + " 10 " +
                                std::to_string(kStep);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    // No line at all means that the script failed before its print.
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    // pclose waits for the script and gives its exit status, so it has to come after the read.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_STREQ(line, "[] [True, False, True, True]\n") << "ink only in the bands of the answers with text";
}

TEST_F(QuestionObject, LayerObjectShowsOnce) {
    constexpr int kLayer = 170;
    // Reads the layer under the viewport lock. The layer is looked up only while in use, and
    // otherwise rect keeps its old value, so check inUse before trusting rect.
    const auto state = [&](bool& inUse, bool& visible, FCRect& rect) {
        FCLock hold(viewport().getViewportLock());
        inUse = viewport().isLayerInUse(kLayer);
        visible = inUse && viewport().getLayer(kLayer)->isVisible();
        if (inUse) owner_->view()->getLayerRect(rect, kLayer);
    };
    bool inUse = false;
    bool visible = false;
    FCRect rect;
    // Without a setAnimation call the object has kind 0, and show must not even create the layer.
    onScenario([&] {
        UxLayerObject none;
        none.setOwner(owner_.get());
        none.set(kLayer, 0, 40, 50, nullptr, 0);
        none.show(0);
        EXPECT_FALSE(none.isShown()) << "kind 0 is never shown";
    });
    state(inUse, visible, rect);
    EXPECT_FALSE(inUse);

    // Two 64 x 32 colours side by side make a picture of 128 x 32. The layer checked below is 32 x
    // 32, so its size does not come from this picture.
    const std::string make = "convert -size 64x32 xc:'#ff0000' xc:'#00ff00' +append PNG24:'" +
                             drive_.hostPath("game/cells.png") + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The object outlives the single scenario, because it is shown in one and hidden in the next,
    // with the layer inspected in between.
    UxLayerObject object;
    onScenario([&] {
        object.setOwner(owner_.get());
        object.set(kLayer, 0, 40, 50, nullptr, 0);
        object.setAnimation(UxLayerObject::kAnimation, 3, "cells.png", 0, 2, nullptr);
        // The second show, like the second hide further down, must change nothing.
        object.show(0);
        object.show(0);
    });
    state(inUse, visible, rect);
    EXPECT_TRUE(inUse && visible);
    EXPECT_EQ(rect, FCRect(40, 50, 72, 82)) << "an empty 32 x 32 layer at (x, y)";
    onScenario([&] {
        EXPECT_TRUE(object.isShown());
        object.hide(0);
        EXPECT_FALSE(object.isShown());
        object.hide(0);
    });
    state(inUse, visible, rect);
    EXPECT_FALSE(inUse) << "hidden and released";
}

// Kind 4: the object's layer, loaded from its picture in full colour,
// shows the movie that the object enters in its slot (a clip whose frames
// are each a colour of their own, ffmpeg the judge of which frame a pixel
// shows): the scheduler ticked by hand, each frame let through by moving
// the fake clock to its time, the layer shows the frames one after
// another. Hidden, the movie leaves the slot and the layer is released.
TEST_F(QuestionObject, LayerObjectPlaysItsMovieInItsLayer) {
    constexpr int kLayer = 170;
    constexpr int kSlot = 2;
    constexpr int kFrames = 16;
    const std::string clip = drive_.hostPath("game/clip.mpg");
    ASSERT_TRUE(movieclips::makeNumberedColourClip(clip, 64, 48, "2"));
    // The colours are sampled at (10, 10), the same point that frameShown reads in the layer; the
    // two have to stay equal for the frames to be recognised.
    const std::vector<unsigned> frames = movieclips::framePixels(clip, 10, 10);
    ASSERT_EQ(frames.size(), 50u);
    const std::string base = "convert -size 64x48 xc:black PNG24:'" + drive_.hostPath("game/base.png") + "'";
    ASSERT_EQ(std::system(base.c_str()), 0);
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    // The movie's watcher keeps a reference to this counter, so it is declared out here, where it
    // lasts beyond the hide that takes the movie out of its slot.
    platform::testing::EventCounter kept;
    UxLayerObject object;
    std::string playing;
    int playingLayer = -1;
    onScenario([&] {
        object.setOwner(owner_.get());
        object.set(kLayer, 1, 40, 50, "base.png", 0);
        object.setAnimation(UxLayerObject::kMovie, kSlot, "clip.mpg", 0, 0, nullptr);
        object.show(0);
        AsyncMovie* movie = scheduler.movieAt(kSlot);
        // A failed ASSERT leaves only this lambda and not the test. Name and layer are therefore
        // copied out and checked outside, where their start values "" and -1 would fail.
        ASSERT_NE(movie, nullptr);
        playing = movie->getName().getText();
        playingLayer = movie->getLayer();
        // The watcher is set before the scheduler restarts, so that the first frame is counted
        // too.
        movie->setWatcher([&kept] { kept.add(); });
        scheduler.restart();
    });
    EXPECT_EQ(playing, "clip.mpg");
    EXPECT_EQ(playingLayer, kLayer);
    const auto tick = [&] {
        FCLock hold(viewport().getViewportLock());
        scheduler.asyncProc(&viewport());
    };
    // Gives the number of the clip frame whose colour the layer shows, or -1 when the layer has no
    // 24-bit picture. The mask leaves just the three colour bytes.
    const auto frameShown = [&] {
        FCLock hold(viewport().getViewportLock());
        const FCVSurface24* picture = viewport().getLayer(kLayer)->getSurface().surface24();
        return picture != nullptr ? movieclips::frameOfColour(frames, picture->getPixel(10, 10) & 0xFFFFFF, 8) : -1;
    };
    // The first tick after the restart takes the time, the next opens the
    // movie, whose first frame is due at once.
    tick();
    tick();
    std::vector<int> shown;
    for (int n = 0; n < kFrames; ++n) {
        // The count is read before the clock moves, or a frame arriving in between would be taken
        // as already seen. Frame 0 needs no clock step and may have been counted already during
        // the ticks above, so its wait starts from a fixed 0.
        const int seen = n == 0 ? 0 : kept.count();
        if (n > 0) pf::advanceFakeClock(40);
        // The wait runs in real time, so a frame that never arrives fails the test after 20
        // seconds instead of hanging it.
        ASSERT_TRUE(kept.waitFor(seen + 1, std::chrono::seconds(20))) << "frame " << n << " never came";
        // The frame reaches the layer only with this tick, so the order is wait, tick, then look.
        tick();
        shown.push_back(frameShown());
    }
    // The list must be exactly 0 to 15: a frame skipped, shown twice or not recognised would break
    // the sequence.
    std::vector<int> expected;
    for (int n = 0; n < kFrames; ++n) expected.push_back(n);
    EXPECT_EQ(shown, expected) << "the clip's frames in the object's layer, each at its time";
    onScenario([&] {
        object.hide(0);
        EXPECT_FALSE(object.isShown());
        EXPECT_EQ(scheduler.movieAt(kSlot), nullptr) << "the movie left its slot";
    });
    EXPECT_FALSE(layerInUse(kLayer)) << "the layer released";
}

}  // namespace
