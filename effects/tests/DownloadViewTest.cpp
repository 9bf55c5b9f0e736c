// The download view over a fake download reader: the bars' white and black
// parts against python3's widths, the first frame that draws nothing, the
// redraw of a changed bar only, lengths not yet known and counts beyond
// them, layers it must not touch, the layer it makes itself, and its slot.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "effects/EffectsServices.h"
#include "effects/TmAsyncDownloadView.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/DrawFixture.h"
#include "effects/tests/ScrollFixture.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

using View = TmAsyncDownloadView;

// Eight items as the test sets them.
class FakeDownloads : public EffectsServices::DownloadReader {
public:
    struct Item {
        int state = 0;
        unsigned received = 0;
        unsigned length = 0;
    };
    int getState(UxDownloadManager& /*manager*/, int item) override { return items[item].state; }
    void getProgress(UxDownloadManager& /*manager*/, int item, unsigned& received, unsigned& length) override {
        received = items[item].received;
        length = items[item].length;
    }
    Item items[View::kItemCount];
};

class Downloads : public effects::test::ScrollFixture {
protected:
    static constexpr int kViewLayer = 207;

    Downloads() { previous_ = EffectsServices::installDownloadReader(&downloads_); }
    ~Downloads() override { EffectsServices::installDownloadReader(previous_); }

    UxDownloadManager* manager() { return reinterpret_cast<UxDownloadManager*>(&managerStandIn_); }
    void execView(View& view) {
        FCLock hold(viewport_->getViewportLock());
        view.exec(scheduler_->view(), 0);
    }
    // Item i's inner row: the counts of white and black pixels.
    std::pair<int, int> barParts(int item) {
        const FCVSurface24& pixels = *viewport_->getLayer(kViewLayer)->getSurface().surface24();
        int white = 0;
        int black = 0;
        for (int x = 0; x < pixels.getWidth(); ++x) {
            const pf::COLORREF colour = pixels.getPixel(x, 17 + 8 * item) & 0xFFFFFF;
            white += colour == 0xFFFFFF;
            black += colour == 0;
        }
        return {white, black};
    }
    // python3's width of the white part: (w - 34) × min(received, length) / length.
    static int pythonDone(int w, unsigned received, unsigned length) {
        std::istringstream out(effects::test::commandOutput(
            effects::test::drawPython() + " -c \"print((" + std::to_string(w) + "-34)*min(" +
            std::to_string(received) + "," + std::to_string(length) + ")//" + std::to_string(length) + ")\""));
        int done = -1;
        out >> done;
        return done;
    }

    FakeDownloads downloads_;
    EffectsServices::DownloadReader* previous_ = nullptr;
    int managerStandIn_ = 0;
};

TEST_F(Downloads, EachRunningItemGetsItsBarFromTheSecondFrameOn) {
    const struct {
        const char* name;
        int state;
        unsigned received;
        unsigned length;
        bool drawn;
    } cases[] = {
        {"1000 of 4000", 1, 1000, 4000, true},
        {"all of it", 1, 4000, 4000, true},
        {"beyond the length: a full bar", 2, 9000, 4000, true},
        {"length not known yet", 1, 1000, 0, false},
        {"idle", 0, 1000, 4000, false},
        {"nothing received yet", 1, 0, 4000, false},
    };
    makeScrollLayer(kViewLayer, 400, 200, 0, 16, 400, 200, 0, 0);
    viewport_->getLayer(kViewLayer)->getSurface().fill(0x123456, nullptr, nullptr);
    View view(scheduler_->view(), kViewLayer, manager());
    for (int i = 0; i < 6; ++i) downloads_.items[i] = {cases[i].state, cases[i].received, cases[i].length};
    execView(view);
    EXPECT_EQ(barParts(0), std::make_pair(0, 0)) << "the first frame draws nothing";
    viewport_->clearDirtyRects();
    execView(view);
    std::vector<FCRect> expectedDirty;
    for (int i = 0; i < 6; ++i) {
        const auto& c = cases[i];
        if (!c.drawn) {
            EXPECT_EQ(barParts(i), std::make_pair(0, 0)) << c.name;
            continue;
        }
        const int done = pythonDone(400, c.received, c.length);
        EXPECT_EQ(barParts(i), std::make_pair(done, 366 - done)) << c.name;
        // The outer bar moved to the layer's place, as far as the viewport
        // reaches.
        FCRect bar(16, 32 + 8 * i, 384, 36 + 8 * i);
        if (bar.intersect(FCRect(0, 0, kWidth, kHeight))) expectedDirty.push_back(bar);
    }
    EXPECT_EQ(barParts(0), std::make_pair(91, 275));
    ASSERT_EQ(expectedDirty.size(), 2u);
    EXPECT_EQ(viewport_->getDirtyRects(), expectedDirty);

    // Only a bar whose count changed is drawn again.
    viewport_->clearDirtyRects();
    downloads_.items[0].received = 2000;
    execView(view);
    EXPECT_EQ(barParts(0), std::make_pair(183, 183));
    EXPECT_EQ(viewport_->getDirtyRects(), std::vector<FCRect>{FCRect(16, 32, kWidth, 36)});
    // An item that goes idle keeps its bar, and is drawn afresh when it runs
    // again, even at the same count.
    downloads_.items[0].state = 0;
    execView(view);
    downloads_.items[0].state = 1;
    viewport_->clearDirtyRects();
    execView(view);
    EXPECT_EQ(viewport_->getDirtyRects(), std::vector<FCRect>{FCRect(16, 32, kWidth, 36)});
    EXPECT_EQ(view.shown(0), 2000u);
}

TEST_F(Downloads, TheViewMakesItsOwnLayerOrLeavesOneAlone) {
    downloads_.items[0] = {1, 10, 20};
    // A free slot gets the view's layer: as wide as the client area, 200
    // high at (0, 16), level 12, filled and shown.
    View made(scheduler_->view(), kViewLayer, manager());
    ASSERT_TRUE(viewport_->isLayerInUse(kViewLayer));
    EXPECT_EQ(screen(kViewLayer), FCRect(0, 16, kWidth, 216));
    EXPECT_EQ(level(kViewLayer), 12);
    EXPECT_TRUE(shown(kViewLayer));
    const FCVSurface24& pixels = *viewport_->getLayer(kViewLayer)->getSurface().surface24();
    EXPECT_EQ(pixels.getPixel(5, 150) & 0xFFFFFF, 0x408040u);
    viewport_->clearDirtyRects();
    made.destroyLayer(scheduler_->view());
    EXPECT_FALSE(viewport_->isLayerInUse(kViewLayer));
    EXPECT_EQ(viewport_->getDirtyRects(), std::vector<FCRect>{FCRect(0, 16, kWidth, kHeight)})
        << "the area it covered, as far as the viewport reaches";

    // Indices outside 0..223 make nothing and draw nothing.
    for (int layer : {224, -1}) {
        View none(scheduler_->view(), layer, manager());
        execView(none);
        execView(none);
        EXPECT_EQ(none.shown(0), 0u) << layer;
    }
}

TEST_F(Downloads, TheSlotShowsTheViewUntilItIsExited) {
    scheduler_->tmInitDownloadView(1, kViewLayer, manager());
    EXPECT_FALSE(scheduler_->isValidTmDownloadView(1));
    EXPECT_FALSE(viewport_->isLayerInUse(kViewLayer));
    scheduler_->tmInitDownloadView(0, kViewLayer, manager());
    EXPECT_TRUE(scheduler_->isValidTmDownloadView(0));
    scheduler_->tmExecDownloadView(0);
    EXPECT_EQ(scheduler_->getEffectCount(), 1);
    downloads_.items[3] = {1, 5, 10};
    tick();
    tick();
    EXPECT_EQ(static_cast<View*>(scheduler_->tmSlot(83))->shown(3), 5u);
    scheduler_->tmExitDownloadView(0);
    EXPECT_FALSE(scheduler_->isValidTmDownloadView(0));
    EXPECT_FALSE(viewport_->isLayerInUse(kViewLayer));
    EXPECT_EQ(scheduler_->getEffectCount(), 0);

    // Without a manager of its own it takes the system's, which the test
    // system does not have: it then draws nothing. The teardown after an
    // exception releases its layer too.
    scheduler_->tmInitDownloadView(0, kViewLayer, nullptr);
    scheduler_->tmExecDownloadView(0);
    tick();
    tick();
    EXPECT_EQ(static_cast<View*>(scheduler_->tmSlot(83))->shown(3), 0u);
    scheduler_->exceptionTm();
    EXPECT_FALSE(scheduler_->isValidTmDownloadView(0));
    EXPECT_FALSE(viewport_->isLayerInUse(kViewLayer));
}

}  // namespace
