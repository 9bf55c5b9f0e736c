// The scheduler's shows, hides, batches and layer filters: what each
// changes, that a call returns once a work tick has run it (or at once,
// done, when the scheduler does not run), the batch's rules, the filter's
// redraws, and a batch that lands in the composed picture whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "effects/AsyncShowHide.h"
#include "effects/EffectsServices.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/FrameCountedFixture.h"
#include "foundation/FCXList.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

// The adventure system's filter record as far as these tests need it: the
// layer first, then the colour the filter paints.
class UxFilterParams {
public:
    int layer;
    pf::DWORD colour;
    bool operator==(const UxFilterParams&) const = default;
};

namespace {

using effects::test::FrameCountedFixture;

// A system link whose filters paint their layer (or the background) with
// their colour and report the layer's rectangle (or the viewport's).
class FilterLink : public effects::test::TestSystemLink {
public:
    explicit FilterLink(FCLayerViewport* viewport) : viewport_(viewport) {}
    void layerFilter(UxAdvSystem& /*system*/, UxFilterParams* params, FCRect* rect) override {
        ++applied;
        if (params->layer == -1) {
            viewport_->getBasePicture()->fill(params->colour);
            if (rect != nullptr) *rect = FCRect(0, 0, viewport_->getClientWidth(), viewport_->getClientHeight());
            return;
        }
        if (params->layer >= 224) return;
        FCLayerSurface* layer = viewport_->getLayer(params->layer);
        layer->getSurface().fill(params->colour, nullptr, nullptr);
        if (rect != nullptr) layer->getRect(*rect, FCLayerSurface::kRectScreen, FCLayerSurface::kAllLinks);
    }
    int filterLayer(const UxFilterParams& params) override { return params.layer; }

    int applied = 0;

private:
    FCLayerViewport* viewport_;
};

class ShowHide : public FrameCountedFixture {
protected:
    ShowHide() : filterLink_(viewport_) { EffectsServices::installSystemLink(&filterLink_); }
    ~ShowHide() override { EffectsServices::installSystemLink(&link_); }

    // The scheduler runs its render thread (which moves the fake clock).
    void startRendering() { scheduler_->start(20); }

    FilterLink filterLink_;
};

std::atomic<int> workTicks{0};
void countTicks(FCLayerViewport* /*viewport*/, pf::DWORD /*clock*/) { ++workTicks; }

TEST_F(ShowHide, ShowAndHideReturnOnceAWorkTickHasRunThem) {
    makeLayer(3, 0, 0, 16, false);
    makeLayer(4, 20, 0, 16, false);
    scheduler_->setExtensionEntry(0, countTicks);
    startRendering();
    const int before = workTicks.load();
    scheduler_->showLayer(3, -1, -1, -1, -1, -1);
    EXPECT_GT(workTicks.load(), before) << "a work tick ran in between";
    EXPECT_TRUE(shown(3));
    EXPECT_FALSE(shown(4));
    EXPECT_EQ(scheduler_->getEffectCount(), 0) << "and the effect is gone";
    scheduler_->showLayer(-1, 4, -1, 224, -1, -1);
    EXPECT_TRUE(shown(4));
    scheduler_->hideLayer(3, -1, 4, -1, -1, -1);
    EXPECT_FALSE(shown(3));
    EXPECT_FALSE(shown(4));
    scheduler_->stop();
    scheduler_->clearExtensionEntry(0);

    // Stopped, it runs at once on the caller's thread.
    scheduler_->showLayer(3, -1, -1, -1, -1, -1);
    EXPECT_TRUE(shown(3));
    UxAsyncSubsystem never;
    never.create("view.main", nullptr);
    never.hideLayer(3, -1, -1, -1, -1, -1);
    EXPECT_FALSE(shown(3)) << "also by a scheduler that was never started";
}

TEST_F(ShowHide, ABatchShowsBeforeItHidesAndRunsOncePerInit) {
    makeLayer(5, 0, 0, 16, false);
    makeLayer(6, 10, 0, 4, false);
    makeLayer(7, 20, 0, 4, false);
    makeLayer(8, 30, 0, 16, true);

    // Without initShowHide nothing is collected or run.
    scheduler_->addShow(5, 16);
    scheduler_->execShowHide();
    EXPECT_FALSE(shown(5));

    scheduler_->initShowHide();
    scheduler_->addHide(5);
    scheduler_->addShow(5, 16);
    scheduler_->addShow(6, 12);
    scheduler_->addShow(7, -1);
    scheduler_->addHide(8);
    scheduler_->execShowHide();
    EXPECT_FALSE(shown(5)) << "named in both: hidden";
    EXPECT_TRUE(shown(6));
    EXPECT_EQ(level(6), 12) << "a hidden layer takes the level given";
    EXPECT_TRUE(shown(7));
    EXPECT_EQ(level(7), 4) << "-1 keeps it";
    EXPECT_FALSE(shown(8));

    // The batch is gone: a second run and later additions do nothing.
    viewport_->showLayer(8, 255, -1);
    scheduler_->execShowHide();
    scheduler_->addHide(6);
    scheduler_->execShowHide();
    EXPECT_TRUE(shown(8));
    EXPECT_TRUE(shown(6));

    // A new init drops what was collected.
    scheduler_->initShowHide();
    scheduler_->addHide(6);
    scheduler_->initShowHide();
    scheduler_->addHide(7);
    scheduler_->execShowHide();
    EXPECT_TRUE(shown(6));
    EXPECT_FALSE(shown(7));

    // A batch still collected goes with the scheduler (the leak check
    // would see it otherwise).
    scheduler_->initShowHide();
    scheduler_->addShow(5, 16);
}

TEST_F(ShowHide, ABatchsKeyCountsTheLevelsWithTheLayers) {
    AsyncShowHide batch;
    batch.addShow(2, 16);
    batch.addHide(9);
    batch.setMaxLayer();
    EXPECT_EQ(batch.getCmpValue(), 16);
    AsyncShowHide empty;
    empty.setMaxLayer();
    EXPECT_EQ(empty.getCmpValue(), -1);
}

TEST_F(ShowHide, AFilterRedrawsOnlyWhatCanBeSeen) {
    viewport_->createLayerBase(kWidth, kHeight);
    const struct {
        const char* name;
        int layer;
        bool visible;
        int level;
        bool redrawn;
    } cases[] = {
        {"hidden", 3, false, 16, false},
        {"level 0", 3, true, 0, false},
        {"shown", 3, true, 16, true},
        {"the background", -1, false, 0, true},
        {"the system's own surface", 300, false, 0, false},
    };
    for (const auto& c : cases) {
        makeLayer(3, 8, 8, c.level, c.visible);
        FCXList<UxFilterParams> filters;
        filters.append(new UxFilterParams{c.layer, 0x00123456}, 1);
        filterLink_.applied = 0;
        viewport_->clearDirtyRects();
        scheduler_->layerFilter(&system_, &filters);
        EXPECT_EQ(filterLink_.applied, 1) << c.name;
        EXPECT_EQ(!viewport_->getDirtyRects().empty(), c.redrawn) << c.name;
        if (c.layer == 3) {
            FCLock hold(viewport_->getViewportLock());
            EXPECT_EQ(*viewport_->getLayer(3)->getSurface().surface24()->pixelAddress(0, 0) & 0xFFFFFF, 0x123456u)
                << c.name << ": the pixels change in any case";
        }
    }
    // Every record in order; without a system or a list nothing is applied.
    FCXList<UxFilterParams> two;
    two.append(new UxFilterParams{3, 1}, 1);
    two.append(new UxFilterParams{-1, 2}, 1);
    filterLink_.applied = 0;
    scheduler_->layerFilter(&system_, &two);
    EXPECT_EQ(filterLink_.applied, 2);
    scheduler_->layerFilter(nullptr, &two);
    scheduler_->layerFilter(&system_, nullptr);
    EXPECT_EQ(filterLink_.applied, 2);
}

// The composed picture, read by an extension entry at the start of every
// work tick (that is, after the previous tick's composition): how many of
// the three layers it shows, and how often it showed some but not all.
FCLayerViewport* watched = nullptr;
std::atomic<int> ticksSeen{0};
std::atomic<int> halfBatches{0};
std::atomic<int> lastShown{0};
constexpr int kBatchLayers[] = {10, 11, 12};

void watchBatch(FCLayerViewport* viewport, pf::DWORD /*clock*/) {
    if (viewport != watched) return;
    FCVSurface24& back = viewport->getSurface();
    int showing = 0;
    for (int i = 0; i < 3; ++i) showing += (*back.pixelAddress(4 + 20 * i, 4) & 0xFFFFFF) != 0 ? 1 : 0;
    if (showing != 0 && showing != 3) ++halfBatches;
    lastShown = showing;
    ++ticksSeen;
}

TEST_F(ShowHide, TheComposedPictureShowsABatchWholeOrNotAtAll) {
    for (int i = 0; i < 3; ++i) {
        makeLayer(kBatchLayers[i], 20 * i, 0, 16, false);
        viewport_->getLayer(kBatchLayers[i])->getSurface().fill(0x00FF0000u >> (8 * i), nullptr, nullptr);
    }
    watched = viewport_;
    scheduler_->setExtensionEntry(0, watchBatch);
    startRendering();
    for (int round = 0; round < 20; ++round) {
        const bool show = round % 2 == 0;
        scheduler_->initShowHide();
        for (int layer : kBatchLayers) {
            if (show) {
                scheduler_->addShow(layer, -1);
            } else {
                scheduler_->addHide(layer);
            }
        }
        scheduler_->execShowHide();
        // The next frames show the change whole.
        const int seen = ticksSeen.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((ticksSeen.load() < seen + 2 || lastShown.load() != (show ? 3 : 0)) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(lastShown.load(), show ? 3 : 0) << "round " << round;
    }
    scheduler_->stop();
    scheduler_->clearExtensionEntry(0);
    watched = nullptr;
    EXPECT_EQ(halfBatches.load(), 0);
}

}  // namespace
