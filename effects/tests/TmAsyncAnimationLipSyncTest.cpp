// Lip sync end to end: a voice made with sox (a tone, half a second of
// silence, a tone) plays on a channel of the capture backend with the
// animation's area (tmGetAnimationForLS) as its listener. After every block
// the device mixes, the animation takes one unit on the device's thread,
// so each drawn mouth belongs to one block: open cells while the block was
// heard, the closed cell while it was silent and after the stop.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "animation/UxAnimationSurface.h"
#include "audio/FCWaveChannel.h"
#include "audio/FCWaveNotify.h"
#include "effects/TmAsyncAnimation.h"
#include "effects/tests/SchedulerFixture.h"
#include "host/FCScenario.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/TempDrive.h"
#include "surface/UxLayerSurface.h"

namespace {

constexpr int kLipLayer = 6;
constexpr int kMouthSlot = 2;
constexpr int kLipChannel = 4;

// The capture backend (as fast as the mixer goes) is chosen before the
// fixture makes the scenario's wave device.
struct LipSyncCaptureFirst {
    LipSyncCaptureFirst() {
        pf::setSoundBackend(pf::SoundBackend::Capture);
        pf::setCaptureFast(true);
    }
};

// The channel's listener: it hands each notice to the area, then lets the
// animation take one unit and notes whether the block was heard and which
// cell the mouth shows.
class MouthProbe : public FCWaveNotify {
public:
    struct Block {
        bool heard;
        int cell;
    };
    using Step = std::function<int()>;

    MouthProbe(UxAnimationArea& area, Step step) : area_(area), step_(std::move(step)) {}

    void onSound(int value) override {
        area_.onSound(value);
        note(true);
    }
    void onSilent(int value) override {
        area_.onSilent(value);
        note(false);
    }
    void onStop(bool requested) override {
        area_.onStop(requested);
        std::lock_guard<std::mutex> hold(lock_);
        closedAtStop_ = step_();
        stopped_ = true;
    }
    std::vector<Block> blocks() {
        std::lock_guard<std::mutex> hold(lock_);
        return blocks_;
    }
    bool stopped() {
        std::lock_guard<std::mutex> hold(lock_);
        return stopped_;
    }
    int closedAtStop() {
        std::lock_guard<std::mutex> hold(lock_);
        return closedAtStop_;
    }

private:
    void note(bool heard) {
        std::lock_guard<std::mutex> hold(lock_);
        blocks_.push_back(Block{heard, step_()});
    }

    UxAnimationArea& area_;
    Step step_;
    std::mutex lock_;
    std::vector<Block> blocks_;
    bool stopped_ = false;
    int closedAtStop_ = -1;
};

class TmAsyncAnimationLipSyncTest : private LipSyncCaptureFirst, public effects::test::SchedulerFixture {
protected:
    ~TmAsyncAnimationLipSyncTest() override {
        onScenario([&] { scenario_->stopSound(-1); });
        pf::resetSoundSettings();
    }
};

TEST_F(TmAsyncAnimationLipSyncTest, TheMouthMovesOnlyInHeardBlocksAndClosesAtTheStop) {
    platform::testing::TempDrive drive;
    const std::string voice = drive.hostPath("voice.wav");
    effects::test::commandOutput("sox -n -r 44100 -c 2 -b 16 " + drive.hostPath("tone.wav") + " synth 0.3 sine 440");
    effects::test::commandOutput("sox -n -r 44100 -c 2 -b 16 " + drive.hostPath("gap.wav") + " trim 0 0.5");
    effects::test::commandOutput("sox " + drive.hostPath("tone.wav") + " " + drive.hostPath("gap.wav") + " " +
                                 drive.hostPath("tone.wav") + " " + voice);
    ASSERT_TRUE(drive.exists("voice.wav")) << "sox made the voice";

    viewport_->createLayer(kLipLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    scheduler_->tmInitAnimation(0, kLipLayer, 1);
    // The mouth: cell 0 closed (its fixed cell), cells 1 to 3 open; the
    // cells are blank pictures filled here, red 10 × (cell + 1).
    TmAsyncAnimation_PrepareParams p;
    p.slot = kMouthSlot;
    p.cells = 4;
    p.cellWidth = 2;
    p.cellHeight = 2;
    p.sequence = "bcd";
    p.fixedCell = 0;
    p.flags = TmAsyncAnimation_PrepareParams::kAreaMode | TmAsyncAnimation_PrepareParams::kFullColour;
    scheduler_->tmPrepareAnimation(0, p);
    UxAnimationArea* area = scheduler_->tmGetAnimationForLS(0);
    ASSERT_NE(area, nullptr);
    UxAnimationSurface* cells = area->getSlot(kMouthSlot)->getPicture();
    ASSERT_NE(cells, nullptr);
    for (int cell = 0; cell < 4; ++cell) {
        FCRect r = cells->getCell(cell);
        cells->getSurface().fill(static_cast<pf::DWORD>(10 * (cell + 1)) * 0x010101u, &r, nullptr);
    }
    scheduler_->tmPauseLipAnimation(0, kMouthSlot);

    TmAsyncAnimation* animation = scheduler_->animationAt(0);
    animation->enableExec();
    pf::DWORD clock = 0;
    auto step = [&] {
        FCLock hold(viewport_->getViewportLock());
        animation->exec(scheduler_->view(), clock++);
        const pf::DWORD red = scheduler_->view()->getLayerSurface(kLipLayer)->getPixel(0, 0) & 0xFF;
        return static_cast<int>(red / 10) - 1;
    };
    step();
    MouthProbe probe(*area, step);
    onScenario([&] {
        scenario_->loadSoundEx(kLipChannel, (drive.root() + "voice.wav").c_str(), 0, 0, &probe, kMouthSlot, 0,
                               nullptr);
        scenario_->playSound(kLipChannel, true);
    });
    ASSERT_TRUE(host::test::serveUntil([&] { return probe.stopped(); }));

    // Heard blocks, silent blocks, heard blocks: each drawn mouth follows
    // its own block.
    const std::vector<MouthProbe::Block> blocks = probe.blocks();
    std::vector<bool> runs;
    int silent = 0;
    for (const MouthProbe::Block& b : blocks) {
        EXPECT_EQ(b.cell > 0, b.heard) << "cell " << b.cell;
        if (runs.empty() || runs.back() != b.heard) runs.push_back(b.heard);
        silent += b.heard ? 0 : 1;
    }
    EXPECT_EQ(runs, (std::vector<bool>{true, false, true}));
    // 0.5 s of silence is about ten blocks of 2048 frames.
    EXPECT_GE(silent, 8);
    EXPECT_LE(silent, 12);
    EXPECT_EQ(probe.closedAtStop(), 0) << "the stop closes the mouth";
}

}  // namespace
