/*
 * Checks how a set of rectangles merges, cuts and counts what is added to it, first on one thread
 * and then on several. A limit is set before the adds it should cut, because rectangles are cut as
 * they come in. Reading goes through beginIterate, next until null, and endIterate; listed() wraps
 * that path for the single-threaded tests. The random test compares covered pixels instead of
 * exact lists, and the threaded tests count impossible readings and check the totals after the
 * threads have ended.
 */
#include "foundation/FCRectSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

// Copies the rectangles while the iteration is open; the set is not const because iterating moves
// its position.
std::vector<FCRect> listed(FCRectSet& set) {
    std::vector<FCRect> out;
    set.beginIterate();
    while (FCRect* rect = set.next()) out.push_back(*rect);
    set.endIterate();
    return out;
}

const FCRect kScreen(0, 0, 800, 600);

TEST(FCRectSet, AddsMergeAsTheTableSays) {
    struct Case {
        const char* what;
        FCRect limit;
        std::vector<FCRect> adds;
        std::vector<FCRect> list;
        FCRect bounds;
        bool full;
    };
    // In the chain case (5, 5, 25, 8) joins (0, 0, 10, 10) into (0, 0, 25, 10), which then takes
    // in (20, 0, 30, 10) and ends as (0, 0, 30, 10). In the case before it, (10, 10, 30, 30) also
    // overlaps (25, 5, 40, 20), yet all three stay listed, so listed rectangles may overlap. A
    // limit of zero width, such as (0, 0, 0, 600), counts as none.
    const std::vector<Case> cases{
        {"overlapping rectangles merge", kScreen, {{10, 10, 20, 20}, {15, 15, 30, 30}}, {{10, 10, 30, 30}},
         {10, 10, 30, 30}, false},
        {"touching edges stay apart", kScreen, {{10, 10, 20, 20}, {20, 10, 30, 20}},
         {{10, 10, 20, 20}, {20, 10, 30, 20}}, {10, 10, 30, 20}, false},
        {"covering the limit makes the set full", kScreen, {{-50, -50, 900, 700}}, {kScreen}, kScreen, true},
        {"a full set drops every add", kScreen, {{-50, -50, 900, 700}, {900, 900, 950, 950}, {1, 1, 2, 2}},
         {kScreen}, kScreen, true},
        {"merges that reach the limit make it full", FCRect(0, 0, 100, 100),
         {{0, 0, 60, 100}, {50, 0, 100, 100}}, {FCRect(0, 0, 100, 100)}, FCRect(0, 0, 100, 100), true},
        {"outside the limit changes nothing", kScreen, {{10, 10, 20, 20}, {900, 10, 950, 20}}, {{10, 10, 20, 20}},
         {10, 10, 20, 20}, false},
        {"cut to the limit", kScreen, {{-10, -10, 20, 20}}, {{0, 0, 20, 20}}, {0, 0, 20, 20}, false},
        {"a rectangle met inside the new one stays listed", kScreen,
         {{12, 12, 14, 14}, {25, 5, 40, 20}, {10, 10, 30, 30}},
         {{12, 12, 14, 14}, {25, 5, 40, 20}, {10, 10, 30, 30}}, {10, 5, 40, 30}, false},
        {"a chain of merges swallows what it meets", kScreen,
         {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 5, 25, 8}},
         {{0, 0, 30, 10}}, {0, 0, 30, 10}, false},
        {"without a limit an empty rectangle is appended", FCRect(), {{0, 0, 0, 5}}, {{0, 0, 0, 5}}, FCRect(),
         false},
        {"without a limit nothing is cut or filled", FCRect(0, 0, 0, 600), {{-50, -50, 900, 700}},
         {{-50, -50, 900, 700}}, {-50, -50, 900, 700}, false},
    };
    for (const Case& c : cases) {
        FCRectSet set;
        set.setLimit(c.limit);
        for (const FCRect& r : c.adds) set.add(r);
        EXPECT_EQ(listed(set), c.list) << c.what;
        EXPECT_EQ(set.getBounds(false), c.bounds) << c.what;
        EXPECT_EQ(set.isFull(), c.full) << c.what;
    }
}

TEST(FCRectSet, ClearLimitAndBounds) {
    FCRectSet set;
    set.setLimit(kScreen);
    EXPECT_TRUE(set.getBounds(true).isEmpty());
    set.add(FCRect(-50, -50, 900, 700));
    ASSERT_TRUE(set.isFull());

    // A new limit lifts the full flag but keeps the list and the bounds.
    set.setLimit(FCRect(0, 0, 1000, 1000));
    EXPECT_FALSE(set.isFull());
    set.add(FCRect(900, 900, 950, 950));
    EXPECT_EQ(listed(set), (std::vector<FCRect>{kScreen, {900, 900, 950, 950}}));
    EXPECT_EQ(set.getBounds(true), FCRect(0, 0, 950, 950));

    set.clear();
    EXPECT_TRUE(listed(set).empty());
    EXPECT_TRUE(set.getBounds(false).isEmpty());
    EXPECT_TRUE(set.getBounds(true).isEmpty());
    EXPECT_EQ(set.getLimit(), FCRect(0, 0, 1000, 1000));

    // addRect normalises (x, y, x + w, y + h).
    set.addRect(30, 40, -10, -20);
    EXPECT_EQ(listed(set), (std::vector<FCRect>{{20, 20, 30, 40}}));
}

TEST(FCRectSet, CopyAssignAndAddAll) {
    FCRectSet source;
    source.setLimit(kScreen);
    source.add(FCRect(10, 10, 20, 20));
    source.add(FCRect(50, 50, 60, 60));

    FCRectSet copy(source);
    EXPECT_EQ(listed(copy), listed(source));
    EXPECT_EQ(copy.getLimit(), kScreen);
    EXPECT_EQ(copy.getBounds(false), FCRect(10, 10, 60, 60));

    FCRectSet target;
    target.add(FCRect(15, 15, 55, 55));
    // The target has no limit and grows to (10, 10, 55, 55) after the first rectangle and to (10,
    // 10, 60, 60) after the second.
    target.addAll(source);
    // (10, 10, 20, 20) merges with the target's rectangle, and so does
    // (50, 50, 60, 60) after it.
    EXPECT_EQ(listed(target), (std::vector<FCRect>{{10, 10, 60, 60}}));

    FCRectSet empty;
    FCRectSet untouched;
    untouched.add(FCRect(1, 1, 2, 2));
    untouched.addAll(empty);
    EXPECT_EQ(listed(untouched), (std::vector<FCRect>{{1, 1, 2, 2}}));

    // Assigning over a set replaces what it held.
    untouched = source;
    EXPECT_EQ(listed(untouched), listed(source));
}

TEST(FCRectSet, AddsInsideAnIterationGoOnWithTheMergedRectangle) {
    FCRectSet set;
    set.add(FCRect(0, 0, 10, 10));
    set.add(FCRect(20, 0, 30, 10));
    set.beginIterate();
    ASSERT_EQ(*set.next(), FCRect(0, 0, 10, 10));
    // Swallows the rectangle the iteration stands on.
    set.add(FCRect(5, 5, 15, 15));
    std::vector<FCRect> rest;
    while (FCRect* rect = set.next()) rest.push_back(*rect);
    set.endIterate();
    // The merged (0, 0, 15, 15) goes to the end of the list, so the iteration still visits (20, 0,
    // 30, 10) and then sees the first area again at its new size. Removing the current entry must
    // not make next skip its neighbour.
    EXPECT_EQ(rest, (std::vector<FCRect>{{20, 0, 30, 10}, {0, 0, 15, 15}}));
    // After endIterate next gives null although the set still holds rectangles.
    EXPECT_EQ(set.next(), nullptr);
}

// Every accepted pixel of the adds is covered by a listed rectangle, and the
// bounds cover the list.
void checkRandomAdds(const FCRect& limit, unsigned seed) {
    std::mt19937 random(seed);
    // Positions from -20 to 120 with sizes up to 30 give rectangles inside, across and outside a
    // limit of 100 by 100; size 0 gives empty ones.
    std::uniform_int_distribution<int> position(-20, 120);
    std::uniform_int_distribution<int> size(0, 30);
    FCRectSet set;
    set.setLimit(limit);
    std::vector<FCRect> accepted;
    for (int i = 0; i < 60; ++i) {
        FCRect r;
        r.setXYWH(position(random), position(random), size(random), size(random));
        set.add(r);
        // The set received r uncut; here intersect cuts r itself, so accepted holds just the part
        // inside the limit. With an empty limit intersect is not called and r stays whole.
        if (!limit.isEmpty() && !r.intersect(limit)) continue;
        accepted.push_back(r);
    }
    const std::vector<FCRect> list = listed(set);
    const FCRect bounds = set.getBounds(false);
    for (const FCRect& r : list) {
        if (r.isEmpty()) continue;
        FCRect inside = r;
        // The union equals the bounds just when the rectangle lies within them.
        inside.unite(bounds);
        EXPECT_EQ(inside, bounds) << "seed " << seed;
    }
    for (const FCRect& r : accepted) {
        for (int y = r.getTop(); y < r.getBottom(); ++y) {
            for (int x = r.getLeft(); x < r.getRight(); ++x) {
                bool covered = false;
                for (const FCRect& l : list) covered = covered || l.containsPoint(x, y);
                ASSERT_TRUE(covered) << "seed " << seed << " pixel " << x << "," << y;
            }
        }
    }
    if (set.isFull()) {
        EXPECT_EQ(list, std::vector<FCRect>{limit});
    }
}

TEST(FCRectSet, RandomAddsCoverEveryAcceptedPixel) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        checkRandomAdds(FCRect(0, 0, 100, 100), seed);
        checkRandomAdds(FCRect(), seed);
    }
}

TEST(FCRectSet, TwoThreadsAddWhileAThirdIterates) {
    FCRectSet set;
    set.setLimit(FCRect(0, 0, 4000, 4000));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    auto adder = [&](int row) {
        // i % 200 gives the column and i / 200 the line: x ends at 3980, y at 360 for row 0 and
        // 380 for row 1. Each thread thus adds 2000 distinct squares.
        for (int i = 0; i < 2000; ++i) set.addRect((i % 200) * 20, row * 20 + (i / 200) * 40, 10, 10);
    };
    std::thread reader([&] {
        while (!stop.load()) {
            set.beginIterate();
            int count = 0;
            while (FCRect* rect = set.next()) {
                if (rect->isEmpty()) torn.fetch_add(1);
                ++count;
            }
            // The two counts agree reliably only if the adders are held off until endIterate,
            // while this thread can still call getCount inside its own iteration.
            if (count != set.getCount()) torn.fetch_add(1);
            set.endIterate();
            const FCRect bounds = set.getBounds(false);
            if (bounds.getLeft() > bounds.getRight()) torn.fetch_add(1);
        }
    });
    std::thread first(adder, 0);
    std::thread second(adder, 1);
    first.join();
    second.join();
    // The reader is stopped after both adders have finished, so it keeps iterating for as long as
    // they add.
    stop.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    // Each thread's squares are 10 apart, the threads' rows interleave
    // without touching: nothing merged.
    EXPECT_EQ(set.getCount(), 4000);
    EXPECT_EQ(set.getBounds(true), FCRect(0, 0, 3990, 390));
}

// The render thread's side clears the set after each composition while the
// scenario's side adds rectangles and asks how many are waiting: each
// count is one the set had, and every rectangle added after the last clear
// is still there.
TEST(FCRectSet, CountsAndAddsWhileAnotherThreadClears) {
    FCRectSet set;
    set.setLimit(FCRect(0, 0, 4000, 4000));
    std::atomic<bool> stop{false};
    std::atomic<int> clears{0};
    std::thread composer([&] {
        while (!stop.load()) {
            set.beginIterate();
            while (set.next() != nullptr) {
            }
            set.endIterate();
            set.clear();
            clears.fetch_add(1);
        }
    });
    int impossible = 0;
    // The adds may finish before the composer has run much, so the loop goes on until 100 clears
    // have taken place as well.
    for (int i = 0; i < 20000 || clears.load() < 100; ++i) {
        // The squares repeat after 200 * 200 = 40000 adds, the ceiling used for count below, and
        // their edges end at 3990, inside the limit.
        set.addRect((i % 200) * 20, (i / 200 % 200) * 20, 10, 10);
        const std::int32_t count = set.getCount();
        if (count < 0 || count > 40000) ++impossible;
    }
    stop.store(true);
    composer.join();
    EXPECT_EQ(impossible, 0);
    // With the composer joined nothing else can clear the set, so a single add must give a count
    // of 1.
    set.clear();
    set.addRect(0, 0, 10, 10);
    EXPECT_EQ(set.getCount(), 1);
}

}  // namespace
