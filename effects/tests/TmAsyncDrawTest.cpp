// The drawing job, the turns' sine table, and the scheduler's draws: the
// blocking forms, draw slot 0 and the animated mask's names.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "effects/EffectsServices.h"
#include "effects/TmAsyncDraw.h"
#include "effects/TmAsyncDrawData.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/DrawFixture.h"
#include "effects/tests/SchedulerFixture.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Kind = UxAsyncSubsystem::TmKind;

TEST(TmAsyncDrawData, TheDefaultParamIsOpaqueForTheCrossFadesAnd0ForOtherCodes) {
    TmAsyncDrawData job;
    EXPECT_EQ(job.code, 1);
    EXPECT_EQ(job.layer, -1);
    for (int code : {9, 520, 11, 518}) {
        job.setSource(code, TmAsyncDrawData::kDefaultParam, nullptr, 0, 0, 0);
        EXPECT_EQ(job.param, code == 9 || code == 520 ? 16u : 0u) << "code " << code;
    }
    job.setSource(9, 7, nullptr, 0, 0, 0x4);
    EXPECT_EQ(job.param, 7u);
    job.setSourceFile(531, "a.dlt", nullptr, 2, 3);
    EXPECT_EQ(job.param, 7u) << "the file form keeps param";
    EXPECT_EQ(job.flags, 0u);
    EXPECT_EQ(std::string(job.fileName.getText()), "a.dlt");
}

TEST(TmAsyncDrawData, NegativeSizesAreThePicturesAndTheHandleChoosesTheDepth) {
    FCVSurface eight(20, 10, 0);
    FCVSurface24 full(30, 15);
    TmAsyncDrawData job;
    job.setPicture(&eight, 1, 2, -1, -1);
    EXPECT_EQ(job.picture8, &eight);
    EXPECT_EQ(job.sourceWidth, 20);
    EXPECT_EQ(job.sourceHeight, 10);
    job.setPicture(&full, 0, 0, 5, -1);
    EXPECT_EQ(job.picture8, nullptr);
    EXPECT_EQ(job.picture24, &full);
    EXPECT_EQ(job.sourceWidth, 5);
    EXPECT_EQ(job.sourceHeight, 15);
    UxLayerSurface handle;
    handle.create(UxLayerSurface::k8Bit, 7, 6, nullptr);
    job.setPicture(&handle, 0, 0, -1, -1);
    EXPECT_EQ(job.picture8, handle.surface8());
    EXPECT_EQ(job.sourceWidth, 7);
    UxLayerSurface empty;
    job.setPicture(&empty, 0, 0, -1, -1);
    EXPECT_EQ(job.picture8, handle.surface8()) << "an empty handle changes nothing";
}

TEST(TmAsyncDrawData, AssignmentLeavesTheOwnedObjectsWithTheSource) {
    FCVSurface kept(4, 4, 1);
    TmAsyncDrawData source;
    source.setKeptCopy(&kept);
    source.setSource(60, 0x100, nullptr, 0, 0, 0x2);
    TmAsyncDrawData target;
    target.setKeptCopy(&kept);
    target = source;
    EXPECT_EQ(target.code, 60);
    EXPECT_EQ(target.flags, 0x2u);
    EXPECT_EQ(target.keptCopy, nullptr);
    ASSERT_NE(source.keptCopy, nullptr);
    EXPECT_EQ(source.keptCopy->width(), 4);
}

TEST(TmAsyncDrawData, TheCodesThatReadTheOldPictureTakeASnapshot) {
    TmAsyncDrawData job;
    for (int code = 0; code < 600; ++code) {
        job.code = code;
        const bool want = (code >= 9 && code <= 19) || (code >= 21 && code <= 23) || (code >= 26 && code <= 37) ||
                          (code >= 81 && code <= 88) || code == 520 || code == 531;
        EXPECT_EQ(job.needsSnapshot(), want) << "code " << code;
    }
}

TEST(TmAsyncDrawData, TheAreaIsTheBoxCutToThePlacedPicture) {
    FCVSurface24 picture(40, 30);
    TmAsyncDrawData job;
    FCRect area;
    EXPECT_FALSE(job.clipRect(nullptr, &area)) << "no picture";
    job.setPicture(&picture, 10, 5, -1, -1);
    job.setDestination(nullptr, -1, 2, 3, 100, 100);
    ASSERT_TRUE(job.clipRect(nullptr, &area));
    EXPECT_EQ(area, FCRect(2, 3, 32, 28));
    job.setDestination(nullptr, -1, 2, 3, -5, 4);
    EXPECT_FALSE(job.clipRect(nullptr, &area)) << "a box left of the picture's place meets nothing of it";
}

TEST(TmAsyncDraw, TheSineTableTruncatesButKeepsItsTwoOwnEntries) {
    const auto& table = TmAsyncDraw::g_sintable;
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[90], 65536);
    EXPECT_EQ(table[270], -65536);
    EXPECT_EQ(table[30], 32768);
    EXPECT_EQ(table[330], -32767);
    EXPECT_EQ(table[150], 32767);
    EXPECT_EQ(table[210], -32768);
    EXPECT_EQ(table[45], 46340);
}

// ---- The scheduler's draws ----

// The system link that names a CG picture's animated mask.
class MaskNames : public effects::test::TestSystemLink {
public:
    FCString createDltFilename(UxAdvSystem& /*system*/, int id) override {
        return FCString((base + std::to_string(id) + ".dlt").c_str());
    }
    FCString createCgResFilename(UxAdvSystem& /*system*/, int id) override {
        return FCString((base + std::to_string(id)).c_str());
    }
    std::string base;
};

class SchedulerDraw : public effects::test::DrawFixture {
protected:
    SchedulerDraw() { EffectsServices::installSystemLink(&names_); }
    ~SchedulerDraw() override { EffectsServices::installSystemLink(&link_); }
    static int drawSlot() { return UxAsyncSubsystem::tmSlotIndex(Kind::kDraw, 0); }

    MaskNames names_;
};

TEST_F(SchedulerDraw, ABlockingDrawReturnsWithThePictureDrawn) {
    scheduler_->start(20);
    scheduler_->draw(newPicture_.get(), 9, 0, 200, 0, 0);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->stop();
    EXPECT_EQ(differingPixels("drawn", host("new.ppm")), 0);
}

TEST_F(SchedulerDraw, DrawSlot0TakesOnlyIndex0AndTheCrossFadesParam0IsOpaque) {
    scheduler_->tmInitDraw(1, newPicture_.get(), 9, 0, 1000, 0, 0);
    EXPECT_EQ(scheduler_->tmSlot(drawSlot()), nullptr);
    scheduler_->tmInitDraw(0, newPicture_.get(), 9, 0, 1000, 0, 0);
    auto* effect = static_cast<TmAsyncDraw*>(scheduler_->tmSlot(drawSlot()));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getJob().param, 16u);
    EXPECT_EQ(effect->getJob().duration, 1000u);
    EXPECT_EQ(effect->who(), 43);
    scheduler_->start(20);
    scheduler_->tmExecDraw(1, false);
    EXPECT_EQ(scheduler_->getEffectCount(), 0) << "another index does nothing";
    system_.skipping = true;  // the next draw's duration becomes 0
    scheduler_->tmInitDraw(0, newPicture_.get(), 11, 0, 100000, 0, 0);
    scheduler_->tmExecDraw(0, false);
    EXPECT_EQ(scheduler_->tmSlot(drawSlot()), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->stop();
    EXPECT_EQ(differingPixels("slot", host("new.ppm")), 0);
}

TEST_F(SchedulerDraw, TheAnimatedMaskOfAPictureWithoutDltIsDrawnAtOnce) {
    names_.base = path("cg");
    scheduler_->start(20);
    scheduler_->draw(newPicture_.get(), 531, 1234, 100000, 0, 0);
    scheduler_->stop();
    EXPECT_EQ(differingPixels("nodlt", host("new.ppm")), 0);
}

// Whether a layer ever showed its left-half index to the right of its
// right-half one: the old picture turned past the edge.
std::atomic<bool> sawMirror{false};
void watchMirror(FCLayerViewport* viewport, pf::DWORD /*clock*/) {
    const FCVSurface* picture = viewport->getLayer(6)->getSurface().surface8();
    if (picture == nullptr) return;
    int lastLeft = -1;
    int firstRight = picture->getWidth();
    for (int x = 0; x < picture->getWidth(); ++x) {
        const int index = picture->getPixel(x, 0);
        if (index == 7) lastLeft = x;
        if (index == 8 && x < firstRight) firstRight = x;
    }
    if (firstRight < lastLeft) sawMirror = true;
}

TEST_F(SchedulerDraw, DrawLayerTakesParamBeforeDurationAndTurnsInMode1) {
    viewport_->createLayer(6, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1, 0);
    FCVSurface* old = viewport_->getLayer(6)->getSurface().surface8();
    const FCRect left(0, 0, 32, 48);
    const FCRect right(32, 0, 64, 48);
    old->fill(7, &left);
    old->fill(8, &right);
    FCVSurface picture(64, 48, 9);
    sawMirror = false;
    scheduler_->setExtensionEntry(0, watchMirror);
    scheduler_->start(20);
    scheduler_->drawLayer(6, &picture, 61, 0x0100, 1000, 0, 0);
    scheduler_->stop();
    scheduler_->clearExtensionEntry(0);
    EXPECT_TRUE(sawMirror.load()) << "the old picture turned three quarters";
    EXPECT_EQ(viewport_->getLayer(6)->getSurface().surface8()->getPixel(5, 5), 9);
}

}  // namespace
