// An area animation's target, the back-up of the pixels under it, and its
// thread: the area's own frames every 20 ms on the fake clock, each shown
// through the target, and a procedure of the caller's own in its place.
#include "animation/FCAnimationArea.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "animation/FCAnimationSequence.h"
#include "foundation/Diagnostic.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "surface/FCAnimationSurface.h"
#include "surface/UxLayerSurface.h"

namespace {

// Three 4 × 4 cells filled with indexes 1, 2 and 3.
void makeThreadCells(FCAnimationSurface& cells) {
    // Sequence letters a, b and c pick cells 0, 1 and 2, so they draw the indexes 1, 2 and 3: one
    // pixel read back tells which frame was drawn last.
    for (int n = 0; n < 3; ++n) cells.add(FCVSurface(4, 4, n + 1), FCAnimationSurfaceContainer::kOpaque);
}

// Waits in real time (the fake clock stays where the area put it).
bool waitForAreaEnd(const FCAnimationArea& area) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The limit turns an area that never ends into a failed assertion instead of a hung test run.
    while (!area.hasEnded()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        // The standard library sleeps here, not pf::Sleep, because the caller compares the fake
        // clock with exact times after the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A target that notes when and where it was told of a change, and what
// the area's corner showed then.
class ShownPicture : public FCVSurface {
public:
    struct Shown {
        pf::DWORD at;
        FCRect rect;
        int corner;
        bool operator==(const Shown& other) const {
            // Comparing whole vectors of notices with EXPECT_EQ needs this operator.
            return at == other.at && rect == other.rect && corner == other.corner;
        }
    };

    // Index 9 belongs to no cell, so a corner noted before the area has drawn would stand out as
    // 9.
    ShownPicture() : FCVSurface(16, 16, 9) {}
    void invalidate(const FCRect* rect) override {
        // Notices arrive on the area's thread while the test's thread may read the list, so both
        // sides take the lock.
        std::lock_guard<std::mutex> hold(lock_);
        // The corner is read during the call, so the expected value appears only if the frame is
        // already in the picture when the notice comes. Pixel (4, 4) is the area's top left only
        // for an area placed there. A null rectangle is noted as an empty one.
        shown_.push_back({pf::timeGetTime(), rect != nullptr ? *rect : FCRect(), static_cast<int>(getPixel(4, 4))});
    }
    std::vector<Shown> shown() {
        std::lock_guard<std::mutex> hold(lock_);
        return shown_;
    }

private:
    std::mutex lock_;
    std::vector<Shown> shown_;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShownPicture; a failed comparison then prints times and rectangles instead of raw bytes.
void PrintTo(const ShownPicture::Shown& s, std::ostream* out) {
    *out << "{" << s.at << ", (" << s.rect.getLeft() << "," << s.rect.getTop() << "," << s.rect.getRight() << ","
         << s.rect.getBottom() << "), " << s.corner << "}";
}

TEST(FCAnimationArea, TakesOnlyAnEightBitTarget) {
    UxLayerSurface full, eight;
    full.create(UxLayerSurface::k32Bit, 8, 8, nullptr);
    eight.create(UxLayerSurface::k8Bit, 8, 8, nullptr);
    FCAnimationSurface cells;
    makeThreadCells(cells);
    FCAnimationSequence steps;
    steps.setSequence("a", 0);
    FCAnimationArea area;
    area.setTarget(&full);
    EXPECT_EQ(area.getTarget(), nullptr);
    // Starts non-empty, so that the check for emptiness shows that pollUpdate clears it even when
    // it answers 0.
    FCRect changed(1, 1, 2, 2);
    EXPECT_EQ(area.pollUpdate(changed), 0) << "no target";
    EXPECT_TRUE(changed.isEmpty());
    // With a container in place, the missing target is the only thing left to keep the area from
    // starting.
    area.relateContainer("c", &cells, &steps, 0, 0, 0, 1);
    area.start(false, nullptr, nullptr);
    EXPECT_FALSE(area.isRunning()) << "nothing starts without a target";

    area.setTarget(&eight);
    EXPECT_EQ(area.getTarget(), &eight);
    area.setViewport(nullptr);
    EXPECT_EQ(area.getTarget(), &eight) << "a null viewport changes nothing";
    EXPECT_FALSE(area.hasViewport());

    FCAnimationArea empty;
    empty.setTarget(&eight);
    EXPECT_EQ(empty.pollUpdate(changed), 0) << "an empty area";
    empty.start(false, nullptr, nullptr);
    EXPECT_FALSE(empty.isRunning()) << "nothing starts without a container";
}

TEST(FCAnimationArea, BacksUpThePixelsUnderIt) {
    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 16, 16, nullptr);
    eight.fill(7, nullptr, nullptr);
    FCAnimationArea area;
    area.setTarget(&eight);
    // The picture ends at 16, so of the columns 12 to 20 only 16 - 12 = 4 remain.
    area.setRect(FCRect(12, 12, 20, 20));
    area.backup();
    ASSERT_TRUE(area.hasBackup());
    EXPECT_EQ(area.getBackup()->getWidth(), 4) << "cut to the picture";
    // The backup has its own coordinates: its pixel (1, 1) is (13, 13) of the picture.
    EXPECT_EQ(area.getBackup()->getPixel(1, 1), 7u);

    // Stays empty if nothing is thrown, so the comparison below also fails when the exception is
    // missing.
    std::string caption;
    {
        pf::testing::ScopedAllocationFailure fail(1);
        try {
            area.backup();
        } catch (const NotEnoughMemoryException& e) {
            caption = e.getTitle();
        }
    }
    EXPECT_EQ(caption, "FCAnimationArea - backup");
}

struct AreaFakeClock {
    AreaFakeClock() { pf::installFakeClock(1000); }
    ~AreaFakeClock() { pf::removeFakeClock(); }
};

TEST(FCAnimationArea, ItsOwnThreadShowsAFrameEveryTwentyMilliseconds) {
    // Declared first and so destroyed last: the fake clock outlives the area, and it is removed
    // even when an assertion leaves the test early.
    AreaFakeClock clock;
    ShownPicture picture;
    FCAnimationSurface cells;
    makeThreadCells(cells);
    FCAnimationSequence steps;
    // The 1 stops the sequence at its end; a looping text would never let the wait below succeed.
    steps.setSequence("ab.c", 1);
    FCAnimationArea area;
    area.setPosition(4, 4);
    area.relate(&cells);
    area.relate(&steps);
    area.setTarget(&picture);
    area.start(true, nullptr, nullptr);
    ASSERT_TRUE(waitForAreaEnd(area));

    // The empty step shows nothing; the end restores and shows c again.
    const FCRect cell(4, 4, 8, 8);
    // Steps are 20 ms apart from 1000: a at 1000, b at 1020, the empty step at 1040 without a
    // notice, c at 1060 and the end at 1080.
    const std::vector<ShownPicture::Shown> expected = {
        {1000, cell, 1}, {1020, cell, 2}, {1060, cell, 3}, {1080, cell, 3}};
    EXPECT_EQ(picture.shown(), expected);
    EXPECT_EQ(pf::timeGetTime(), 1080u) << "no wait after the last frame";
    EXPECT_FALSE(area.isRunning());
}

// A procedure of the caller's own: it runs once on the area's thread until
// the area is stopped.
struct OwnProcedure {
    // Atomic because the area's thread counts while the test's thread reads.
    std::atomic<int> rounds{0};
    static unsigned run(LayerAnimationArea* area, void* argument) {
        auto* self = static_cast<OwnProcedure*>(argument);
        auto* on = static_cast<FCAnimationArea*>(area);
        while (!on->isStopping()) {
            const int n = self->rounds.fetch_add(1) + 1;
            // Each round marks the next column: round 1 gives (1, 0, 2, 1) and round 2 gives (2,
            // 0, 3, 1), together 2 wide.
            on->markChanged(FCRect(n, 0, n + 1, 1));
            pf::Sleep(2);
        }
        return 0;
    }
};

TEST(FCAnimationArea, AProcedureOfItsOwnRunsUntilTheStop) {
    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 16, 16, nullptr);
    FCAnimationSurface cells;
    makeThreadCells(cells);
    FCAnimationSequence steps;
    steps.setSequence("a", 1);
    FCAnimationArea area;
    area.setTarget(&eight);
    area.relateContainer("c", &cells, &steps, 0, 0, 0, 1);
    OwnProcedure procedure, second;
    area.start(false, OwnProcedure::run, &procedure);
    ASSERT_TRUE(area.isRunning());
    // The second procedure's counter must still be 0 at the end, which shows that this call did
    // not replace the running one.
    area.start(true, OwnProcedure::run, &second);
    EXPECT_FALSE(area.hasBackup()) << "starting a running area does nothing, no backup either";
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (procedure.rounds.load() < 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FCRect changed;
    ASSERT_EQ(area.pollUpdate(changed), 1);
    EXPECT_EQ(changed.getTop(), 0);
    // A lower bound, because the procedure keeps marking columns until it is stopped.
    EXPECT_GE(changed.getWidth(), 2);
    area.stop(false);
    // Checked without a wait: stop returns only once the thread has ended.
    EXPECT_TRUE(area.hasEnded());
    EXPECT_EQ(steps.getPending(), 0) << "the area's own frames did not run";
    EXPECT_EQ(area.pollUpdate(changed), 0) << "an ended area reports its end";
    EXPECT_EQ(second.rounds.load(), 0);

    // Backing up an empty rectangle does nothing; the area still starts.
    area.setRect(FCRect(3, 3, 3, 3));
    area.start(true, OwnProcedure::run, &second);
    EXPECT_TRUE(area.isRunning());
    EXPECT_FALSE(area.hasBackup());
    // The procedure uses second through a plain pointer, so the thread has to end before second
    // goes out of scope.
    area.stop(false);
}

}  // namespace
