// Layer transforms through the scheduler's transform slots, frame by frame
// on the fake clock (a frame every 20 ms): delays and arrival, the dirty
// areas of a move, the rectangles along every easing curve against a
// python3 reference, the exits' results, high-quality mode, and the replay
// of a transform's rest on the real render thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "SchedulerFixture.h"
#include "effects/TmAsyncTransform.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

// Drives small layers through transforms and compares the rectangles, flags and surfaces they end
// up with against expected ones. A test typically places the layer, fills a slot with
// tmInitTransform, starts it with tmExecTransform and ticks once without moving the clock, which
// fixes t = 0; after that frame() moves the time on. Until a test starts the render thread, frames
// run only when the test ticks, so each frame's rectangles are predictable. An effect that has
// ended stays in its slot until an exit empties it, which is why an exit can still ask how it
// ended.
constexpr pf::DWORD kTransformFrame = 20;
constexpr int kMoved = 3;
constexpr pf::DWORD kSourceAndScreen = TmAsyncTransform::kAnimateSource | TmAsyncTransform::kAnimateScreen;

// Shared setup: a fake clock, one visible layer and a scheduler whose frames the test itself
// drives. The helpers that read or place rectangles take the viewport lock, so they also work in
// the test that runs the real render thread.
class Transforming : public SchedulerFixture {
protected:
    Transforming() {
        pf::installFakeClock(1000);
        viewport_->createLayer(kMoved, 32, 24, 0, 0, 32, 24, 0, 0, 16, 16, 0, 0, -2, 16, -1, 0);
        viewport_->showLayer(kMoved, 255, 16);
        startWithoutRenderThread();
        // Uses up the first tick after the start, which runs no effect. Without it the tick after
        // tmExecTransform would be that idle one, and the times in the tests would no longer count
        // from it.
        tick();
    }
    ~Transforming() override {
        // Slots are emptied while the scheduler still runs, then it is stopped, and only then does
        // the clock go back. The check on the clock is needed because the replay test has already
        // removed it.
        scheduler_->tmAllExitTransform();
        scheduler_->stop();
        if (pf::fakeClockInstalled()) pf::removeFakeClock();
    }

    FCLayerSurface& layer() const { return *viewport_->getLayer(kMoved); }
    FCRect source() const {
        FCLock hold(viewport_->getViewportLock());
        FCRect rect;
        layer().getRects(&rect, nullptr);
        return rect;
    }
    FCRect screen() const {
        FCLock hold(viewport_->getViewportLock());
        FCRect rect;
        layer().getRects(nullptr, &rect);
        return rect;
    }
    void place(const FCRect& sourceRect, const FCRect& screenRect) {
        FCLock hold(viewport_->getViewportLock());
        layer().setSourceRect(sourceRect);
        layer().setRect(screenRect);
    }
    // Translates an index among the transform slots into the scheduler's own slot number. The
    // result is null once an exit has emptied the slot, and the pointer is only borrowed, so fetch
    // it again after an exit.
    FCAsyncEffect* transform(int index) const {
        return scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kTransform, index));
    }
    void frame() {
        // The clock moves before the tick, so the effect computes its position for the new time.
        pf::advanceFakeClock(kTransformFrame);
        tick();
    }
    // The bounds of the areas marked dirty by one frame.
    FCRect dirtyOfFrame() {
        // Clearing first keeps marks left by place() or by earlier frames out of the result.
        viewport_->clearDirtyRects();
        frame();
        // Starts empty and must add nothing to the union: once the layer has left x = 0, a stray
        // corner at (0, 0) would make the area too large.
        FCRect all;
        for (const FCRect& rect : viewport_->getDirtyRects()) all.unite(rect);
        return all;
    }
    static std::string text(const FCRect& r) {
        std::ostringstream out;
        out << "(" << r.getLeft() << ", " << r.getTop() << ", " << r.getRight() << ", " << r.getBottom() << ")";
        return out.str();
    }
};

TEST_F(Transforming, AnEntryWaitsForItsDelayArrivesAtItsEndAndTheEffectEndsOneFrameLater) {
    const FCRect from(0, 0, 16, 16);
    const FCRect to(40, 8, 56, 24);
    // Times count from the tick after tmExecTransform. With delay 200 and duration 500, progress
    // at 200 ms is still 0, so the first visible move is the frame at 220, and arrival is at 200 +
    // 500 = 700. With duration 0 the first frame after the start goes straight to the end.
    const struct {
        const char* name;
        pf::DWORD delay;
        pf::DWORD duration;
        pf::DWORD firstMove;
        pf::DWORD arrival;
    } cases[] = {
        {"delay 200, duration 500", 200, 500, 220, 700},
        {"no delay, duration 0", 0, 0, 20, 20},
        {"delay 100, duration 60", 100, 60, 120, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        place(FCRect(0, 0, 16, 16), from);
        scheduler_->tmInitTransform(0, kMoved, c.duration, c.delay, 0, TmAsyncTransform::kAnimateScreen, FCRect(),
                                    FCRect(), from, to);
        // True before tmExecTransform was called, so it does not show that the effect has started;
        // the loop below asks the effect's own isExec() instead.
        EXPECT_TRUE(scheduler_->tmIsExecTransform(0));
        scheduler_->tmExecTransform(0, true, false);
        tick();
        pf::DWORD moved = 0;
        pf::DWORD arrived = 0;
        pf::DWORD ended = 0;
        // The 1000 ms limit turns an effect that never ends into a failed check on ended instead
        // of an endless loop.
        for (pf::DWORD t = kTransformFrame; t <= 1000 && ended == 0; t += kTransformFrame) {
            frame();
            if (moved == 0 && screen() != from) moved = t;
            if (arrived == 0 && screen() == to) arrived = t;
            if (!transform(0)->isExec()) ended = t;
        }
        EXPECT_EQ(moved, c.firstMove);
        EXPECT_EQ(arrived, c.arrival);
        // On the arrival frame the effect still counts as running; it takes one more frame to
        // notice that nothing is left to do.
        EXPECT_EQ(ended, c.arrival + kTransformFrame);
        EXPECT_EQ(scheduler_->tmExitTransform(0, true, 0), 0) << "ended by itself";
        EXPECT_FALSE(scheduler_->tmIsExecTransform(0));
    }
}

TEST_F(Transforming, AMoveMarksDirtyBothTheAreaItLeavesAndTheAreaItEnters) {
    const FCRect from(0, 0, 16, 16);
    const FCRect to(16, 0, 32, 16);
    // Over 100 ms: every frame moves the layer; all at once: one jump.
    for (const pf::DWORD duration : {100u, 0u}) {
        SCOPED_TRACE(duration);
        place(FCRect(0, 0, 16, 16), from);
        scheduler_->tmInitTransform(1, kMoved, duration, 0, 0, TmAsyncTransform::kAnimateScreen, FCRect(), FCRect(),
                                    from, to);
        scheduler_->tmExecTransform(1, true, false);
        tick();
        while (transform(1)->isExec()) {
            const FCRect before = screen();
            const FCRect dirty = dirtyOfFrame();
            // The closing frame ends the effect without moving the layer, so there is no pair of
            // areas to compare.
            if (screen() == before) continue;
            FCRect both = before;
            both.unite(screen());
            // Over 100 ms the layer moves 16 / 5 = 3.2 pixels a frame, so the first frame goes
            // from (0, 0, 16, 16) to (3, 0, 19, 16) and must mark (0, 0, 19, 16). The single jump
            // must mark (0, 0, 32, 16).
            EXPECT_EQ(text(dirty), text(both));
        }
        EXPECT_EQ(screen(), to);
        scheduler_->tmExitTransform(1, false, UxAsyncSubsystem::kTransformJump);
    }
}

TEST_F(Transforming, RectanglesFollowEveryCurveAsThePythonReferenceHasThem) {
    std::istringstream lines(commandOutput("python3 '" TEST_DATA_DIR "/transform_rect_reference.py'"));
    struct Row {
        int curve;
        pf::DWORD t;
        FCRect source;
        FCRect screen;
    };
    std::vector<Row> rows;
    int curve = 0;
    pf::DWORD t = 0;
    long e[8] = {};
    while (lines >> curve >> t >> e[0] >> e[1] >> e[2] >> e[3] >> e[4] >> e[5] >> e[6] >> e[7]) {
        rows.push_back({curve, t, FCRect(e[0], e[1], e[2], e[3]), FCRect(e[4], e[5], e[6], e[7])});
    }
    // Reading stops at the first line that does not parse, and a script that fails yields no rows.
    // The exact count keeps the loop below from passing on missing data.
    ASSERT_EQ(rows.size(), 6u * 56u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // A row with t = 0 starts the next curve in the same slot, with no exit in between. Any
        // other row advances one frame whatever its t says, so the reference has to list each
        // curve in order, in steps of 20 ms.
        if (row.t == 0) {
            place(FCRect(0, 0, 32, 24), FCRect(0, 0, 16, 16));
            scheduler_->tmInitTransform(2, kMoved, 900, 100, row.curve, kSourceAndScreen, FCRect(0, 0, 32, 24),
                                        FCRect(8, 6, 20, 30), FCRect(0, 0, 16, 16), FCRect(8, 10, 30, 40));
            scheduler_->tmExecTransform(2, true, false);
            tick();
        } else {
            frame();
        }
        EXPECT_EQ(text(source()), text(row.source)) << "curve " << row.curve << " at " << row.t << " ms";
        EXPECT_EQ(text(screen()), text(row.screen)) << "curve " << row.curve << " at " << row.t << " ms";
    }
}

TEST_F(Transforming, ExitsJumpAbandonOrReportWhatEndedTheTransform) {
    const FCRect from(0, 0, 16, 16);
    const FCRect to(40, 0, 56, 16);
    const FCRect sourceTo(4, 4, 20, 20);
    const struct {
        const char* name;
        bool wait;
        pf::DWORD time;
        int result;
        bool atEnd;
    } cases[] = {
        // The scheduler's render thread does not run: the wait is cut
        // short as by a skip.
        {"wait cut short", true, UxAsyncSubsystem::kTransformAbandon, 1, true},
        {"jump to the end", false, UxAsyncSubsystem::kTransformJump, 1, true},
        {"abandoned", false, UxAsyncSubsystem::kTransformAbandon, 2, false},
        // Without the render thread the replay's own wait is cut short
        // too: it ends at the end rectangles.
        {"replayed", false, 500, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        place(FCRect(0, 0, 16, 16), from);
        scheduler_->tmInitTransform(0, kMoved, 1000, 0, 0, kSourceAndScreen, FCRect(0, 0, 16, 16), sourceTo, from, to);
        scheduler_->tmExecTransform(0, true, false);
        tick();
        for (int i = 0; i < 10; ++i) frame();
        const FCRect halfway = screen();
        // Ten frames are 200 of 1000 ms, a fifth of the way: 40 / 5 = 8. The source moves 4 / 5 =
        // 0.8, which rounds to 1, hence (1, 1, 17, 17) for the abandoned case below.
        ASSERT_EQ(halfway.getLeft(), 8);
        // The result tells how the transform finished: 1 when the exit brought it to its end, 2
        // when it was left where it stood. An effect that had already ended by itself gives 0, and
        // a slot with nothing in it gives -1.
        EXPECT_EQ(scheduler_->tmExitTransform(0, c.wait, c.time), c.result);
        EXPECT_EQ(transform(0), nullptr);
        EXPECT_EQ(scheduler_->getEffectCount(), 0);
        EXPECT_EQ(text(screen()), text(c.atEnd ? to : halfway));
        EXPECT_EQ(text(source()), text(c.atEnd ? sourceTo : FCRect(1, 1, 17, 17)));
    }
    EXPECT_EQ(scheduler_->tmExitTransform(0, true, 0), -1) << "empty slot";
    EXPECT_EQ(scheduler_->tmExitTransform(3, true, 0), -1) << "bad index";
    EXPECT_EQ(scheduler_->tmExitTransform(-1, false, 0), -1);
    // An index out of range is ignored on init as well, and no slot gets filled.
    scheduler_->tmInitTransform(3, kMoved, 100, 0, 0, 0, FCRect(), FCRect(), from, to);
    EXPECT_FALSE(scheduler_->tmIsExecTransform(3));

    // A negative layer adds no entry; entries for several layers sort the
    // effect by the highest.
    scheduler_->tmPrepareTransform(1, -1, 100, 0, 0, kSourceAndScreen, from, to, from, to);
    scheduler_->tmPrepareTransform(1, kMoved, 100, 0, 0, kSourceAndScreen, from, to, from, to);
    scheduler_->tmPrepareTransform(1, -5, 100, 0, 0, kSourceAndScreen, from, to, from, to);
    scheduler_->tmPrepareTransform(1, 9, 100, 0, 0, kSourceAndScreen, from, to, from, to);
    // Borrowed from the slot, so it is not used after exceptionTm() below has emptied it.
    auto* effect = static_cast<TmAsyncTransform*>(transform(1));
    ASSERT_NE(effect, nullptr);
    // Four calls on one slot add to the same effect; only layers 3 and 9 count, as -1 and -5 are
    // dropped.
    EXPECT_EQ(effect->getEntryCount(), 2);
    scheduler_->tmExecTransform(1, true, false);
    EXPECT_EQ(effect->getCmpValue(), 9);
    // Layer 9 is not in use: that entry counts as done at once.
    tick();
    // Five frames cover the 100 ms and the sixth ends the effect, which shows that the entry for
    // the unused layer does not hold it up.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_FALSE(effect->isExec());
    EXPECT_EQ(screen(), to);
    // The teardown after an exception abandons the kind's slots.
    scheduler_->exceptionTm();
    EXPECT_FALSE(scheduler_->tmIsExecTransform(1));
}

TEST_F(Transforming, HighQualityModeIsLeftOnlyOnALayerTheTransformSwitched) {
    for (const bool alreadyOn : {false, true}) {
        SCOPED_TRACE(alreadyOn ? "already in high quality" : "switched by the transform");
        // Both passes start from a known state of the flag, whatever the pass before left behind.
        const unsigned plain = layer().getFlags() & ~FCLayerSurface::kHighQualityScaling;
        layer().setFlags(alreadyOn ? plain | FCLayerSurface::kHighQualityScaling : plain);
        scheduler_->tmInitTransform(0, kMoved, 1000, 0, 0, TmAsyncTransform::kAnimateScreen | TmAsyncTransform::kHighQuality,
                                    FCRect(), FCRect(), FCRect(0, 0, 16, 16), FCRect(8, 0, 24, 16));
        scheduler_->tmExecTransform(0, true, true);
        // The switch happens inside tmExecTransform, before any tick.
        EXPECT_NE(layer().getFlags() & FCLayerSurface::kHighQualityScaling, 0u) << "while it runs";
        tick();
        frame();
        EXPECT_EQ(scheduler_->tmExitTransform(0, false, UxAsyncSubsystem::kTransformAbandon), 2);
        // The exit clears the flag only if the transform had set it; a layer that was in this mode
        // beforehand keeps it.
        EXPECT_EQ((layer().getFlags() & FCLayerSurface::kHighQualityScaling) != 0, alreadyOn);
    }
    // Without hq the flag is not touched.
    layer().setFlags(layer().getFlags() & ~FCLayerSurface::kHighQualityScaling);
    scheduler_->tmInitTransform(0, kMoved, 1000, 0, 0, TmAsyncTransform::kAnimateScreen | TmAsyncTransform::kHighQuality,
                                FCRect(), FCRect(), FCRect(0, 0, 16, 16), FCRect(8, 0, 24, 16));
    // kHighQuality in the init flags is not enough: with the last argument false the mode stays
    // off. The teardown empties this slot.
    scheduler_->tmExecTransform(0, true, false);
    EXPECT_EQ(layer().getFlags() & FCLayerSurface::kHighQualityScaling, 0u);
}

TEST_F(Transforming, AnArrivedLayerIsReRenderedFromItsSourceUnlessAskedNotToOrInHighQuality) {
    constexpr int kScaled = 4;
    const struct {
        const char* name;
        pf::DWORD flags;
        bool highQuality;
        bool reRendered;
    } cases[] = {
        {"plain", 0, false, true},
        {"no final update", TmAsyncTransform::kNoFinalUpdate, false, false},
        // The compositor scales a layer in high-quality mode itself.
        {"in high quality", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the surface is 16 by 16 again after a case that enlarged
        // it. The reference to the layer is fetched after that for the same reason.
        viewport_->createLayer(kScaled, 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0, -2, 16, -1, 0);
        FCLayerSurface& scaled = *viewport_->getLayer(kScaled);
        // The source copy is what the layer is drawn from again at its new size.
        ASSERT_NE(scaled.createSourceCopy(), nullptr);
        if (c.highQuality) scaled.setFlags(scaled.getFlags() | FCLayerSurface::kHighQualityScaling);
        scheduler_->tmInitTransform(0, kScaled, 100, 0, 0, TmAsyncTransform::kAnimateScreen | c.flags, FCRect(),
                                    FCRect(), FCRect(0, 0, 16, 16), FCRect(0, 0, 40, 30));
        scheduler_->tmExecTransform(0, true, false);
        tick();
        // Arrives at 100 ms, ends on the frame after.
        for (int i = 0; i < 6; ++i) frame();
        // The surface size shows whether the layer was drawn again: 40 by 30 if it was, still 16
        // by 16 if only its screen rectangle grew.
        EXPECT_EQ(text(FCRect(0, 0, scaled.getSurface().width(), scaled.getSurface().height())),
                  text(c.reRendered ? FCRect(0, 0, 40, 30) : FCRect(0, 0, 16, 16)));
        EXPECT_EQ(scheduler_->tmExitTransform(0, true, 0), 0);
    }
}

TEST_F(Transforming, AnExitWithATimeReplaysTheRestFromWhereTheLayerStands) {
    // From here on real time counts: the fake clock has to go before the scheduler starts with its
    // own render thread, since nobody would advance it.
    pf::removeFakeClock();
    scheduler_->start(10);
    const FCRect from(0, 0, 16, 16);
    const FCRect to(40, 0, 56, 16);
    place(FCRect(0, 0, 16, 16), from);
    scheduler_->tmInitTransform(0, kMoved, 4000, 0, 0, TmAsyncTransform::kAnimateScreen, FCRect(), FCRect(), from, to);
    scheduler_->tmExecTransform(0, true, false);
    // Some way along, then the rest in 300 ms while a watcher notes where
    // the layer stands.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // At 40 pixels in 4000 ms the layer gains one pixel every 100 ms, so 4 pixels take about 400
    // ms. The deadline only keeps a stalled transform from hanging the test.
    while (screen().getLeft() < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::atomic<bool> watching{true};
    std::mutex seenLock;
    std::vector<long> seen;
    std::thread watcher([&] {
        while (watching.load()) {
            long left = 0;
            {
                // screen() takes the viewport lock again on the same thread, so that lock has to
                // be re-entrant.
                FCLock hold(viewport_->getViewportLock());
                left = screen().getLeft();
            }
            {
                std::lock_guard<std::mutex> keep(seenLock);
                seen.push_back(left);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto before = std::chrono::steady_clock::now();
    const int result = scheduler_->tmExitTransform(0, false, 500);
    const auto took = std::chrono::steady_clock::now() - before;
    // The watcher is stopped and joined before seen is read, so the checks below need no seenLock.
    watching = false;
    watcher.join();
    EXPECT_EQ(result, 1);
    // Read straight after the call, so tmExitTransform must not return before the replay has
    // reached the end.
    EXPECT_EQ(screen(), to);
    EXPECT_EQ(transform(0), nullptr);
    EXPECT_GE(took, std::chrono::milliseconds(250)) << "the rest takes its 300 ms";
    EXPECT_LT(took, std::chrono::milliseconds(3000)) << "not the 4000 ms left of the first run";
    // Never back towards the start: the replay began where the layer stood.
    ASSERT_FALSE(seen.empty());
    // The watcher started only after the layer had passed 4, so a replay from the original start
    // would show up as a smaller value here or as a step back in the loop below.
    EXPECT_GE(seen.front(), 4);
    for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_GE(seen[i], seen[i - 1]) << i;
}

}  // namespace
}  // namespace effects::test
