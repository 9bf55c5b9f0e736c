// Timed moves through the scheduler's move slots: straight moves with kept,
// offset and absolute targets, the end of the sets, skipping, the exits'
// results, sound cues, and pictures moved over the base picture.
#include "effects/TmAsyncMove.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

#include "effects/AsyncSeq.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/SchedulerFixture.h"
#include "effects/tests/SeqModel.h"
#include "platform/testing/TempDrive.h"
#include "audio/FCWaveChannel.h"
#include "host/FCScenario.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Scheduler = effects::test::SchedulerFixture;
using MoveSet = UxAsyncSubsystem::MoveSet;
// A negative layer ends the list of sets, so this one fills the unused places of an array whose
// length is not passed.
constexpr MoveSet kNoSet{-1, 0, 0, 0};
using Pos = std::pair<int, int>;

// Gives move tests a clock that goes on by hand: a test advances it, calls tick() and reads the
// layer's place with at(). Tests that need real time remove the clock first.
class TimedMoves : public Scheduler {
protected:
    TimedMoves() { pf::installFakeClock(1000); }
    ~TimedMoves() override { pf::removeFakeClock(); }

    void makeLayer(int index, int x, int y) {
        viewport_->createLayer(index, 8, 8, 0, 0, 8, 8, x, y, 8, 8, 0, 0, -2, 16, -1, 0);
    }
    Pos at(int index) {
        FCRect screen;
        viewport_->getLayer(index)->getRects(nullptr, &screen);
        return Pos{screen.getLeft(), screen.getTop()};
    }
    // Ticks by hand every 20 ms until the move of slot index has ended (at
    // most limit ticks); the number of ticks.
    int tickUntilEnded(int index, int limit = 1000) {
        // The cast is unchecked and relies on slotOf() naming a move slot. An empty slot gives 0
        // ticks, and limit keeps a move that never ends from hanging the test: 1000 ticks are 20 s
        // of fake time.
        auto* move = static_cast<TmAsyncMove*>(scheduler_->tmSlot(slotOf(index)));
        int ticks = 0;
        while (move != nullptr && !move->isEnd() && ticks < limit) {
            pf::advanceFakeClock(20);
            tick();
            ++ticks;
        }
        return ticks;
    }
    static int slotOf(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kMove, index); }
};

TEST_F(TimedMoves, TmMoveTakesTheLayerToItsTargetAndReturnsWhenDone) {
    makeLayer(3, 10, 5);
    scheduler_->start(20);
    scheduler_->tmMove(500, 3, 100, UxAsyncSubsystem::kKeepCoordinate, 0);
    EXPECT_EQ(at(3), (Pos{100, 5}));
    EXPECT_EQ(scheduler_->tmSlot(slotOf(0)), nullptr) << "the slot is emptied";
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->stop();
}

TEST_F(TimedMoves, TheEngineResolvesKeptOffsetAndAbsoluteTargetsAndStopsAtANegativeLayer) {
    for (int layer : {1, 2, 4, 5}) makeLayer(layer, 10 * layer, layer);
    startWithoutRenderThread();
    // Offsets are coded around -20000: -19950 is +50 and -22000 is -2000, while -17999 already
    // counts as a plain coordinate. The set for layer 4 would take it to (0, 0) if the list were
    // read past the negative layer.
    const MoveSet sets[] = {{1, -19950, UxAsyncSubsystem::kKeepCoordinate, 0},
                            {2, -17999, -22000, 1},
                            {-1, 0, 0, 0},
                            {4, 0, 0, 0}};
    scheduler_->tmAsyncMove(0, 200, sets);
    tick();
    // Halfway of the linear one: it starts on the first tick that runs it.
    for (int i = 0; i < 6; ++i) {
        pf::advanceFakeClock(20);
        tick();
    }
    // Linear from 10 to 60: 10 + 50 × 100 / 200 = 35. So 100 of the 120 ms advanced above count
    // for the move, as its time begins with the first tick that runs it.
    EXPECT_EQ(at(1), (Pos{35, 1}));
    EXPECT_GT(tickUntilEnded(0), 0);
    EXPECT_EQ(at(1), (Pos{60, 1})) << "50 to the right, y kept";
    EXPECT_EQ(at(2), (Pos{-17999, 2 - 2000})) << "-17999 is absolute, -22000 the offset -2000";
    EXPECT_EQ(at(4), (Pos{40, 4})) << "after the set of layer -1";
    // The result tells how the move ended: 0 by itself, 1 brought to its end by this call, 2
    // stopped on its way, -1 when there is no move at that index.
    EXPECT_EQ(scheduler_->tmExitMove(0, true, false), 0) << "ended by itself";
    EXPECT_EQ(scheduler_->getEffectCount(), 0);

    // While the player skips the duration is 0: one tick after the one
    // that takes the time.
    system_.skipping = true;
    // Plain zeros are absolute, so layer 1 goes from (60, 1) to the corner. Index 7 is accepted
    // below, index 8 is not.
    const MoveSet back[] = {{1, 0, 0, 0}, kNoSet, kNoSet, kNoSet};
    scheduler_->tmAsyncMove(7, 100000, back);
    pf::advanceFakeClock(20);
    tick();
    EXPECT_EQ(at(1), (Pos{0, 0}));
    EXPECT_EQ(scheduler_->tmExitMove(7, true, false), 0) << "it has ended already";
    system_.skipping = false;
    EXPECT_EQ(scheduler_->tmExitMove(8, true, false), -1);
    EXPECT_EQ(scheduler_->tmExitMove(-1, false, false), -1);
    EXPECT_EQ(scheduler_->tmExitMove(3, false, false), -1) << "empty";
    scheduler_->tmAsyncMove(8, 100, back);
    EXPECT_EQ(scheduler_->getEffectCount(), 0) << "index 8 does nothing";
}

TEST_F(TimedMoves, SpaceHeldCutsTheWaitWithEveryLayerAtItsEndAndAbandoningLeavesThem) {
    // The key wait by the real clock, the move held by a paused scheduler.
    pf::removeFakeClock();
    bringGameToFront();
    pointAt(insideGame());
    makeLayer(6, 0, 0);
    makeLayer(7, 0, 0);
    scheduler_->start(20);
    // With the scheduler paused no frame moves the layers, so the positions checked after the exit
    // come from the exit itself.
    scheduler_->pause();
    AsyncSeq there;
    there.append(100000, 0, 0, 30, 40, 0, nullptr, -1);
    // Relative to the end of the segment before: (30, 40) plus (5, 5) makes (35, 45), the end both
    // layers must reach.
    there.append_addPos(1000, 5, 5, 2);
    there.closeSequence();
    // Preparing the same slot twice adds a second record to one move instead of replacing it, so a
    // single exit finishes both layers.
    scheduler_->tmPrepareMove(2, 6, there);
    scheduler_->tmPrepareMove(2, 7, there);
    ASSERT_EQ(static_cast<TmAsyncMove*>(scheduler_->tmSlot(slotOf(2)))->getRecordCount(), 2);
    scheduler_->tmExecMove(2, true);
    // Held before the exit is called, as that call blocks while it waits: the move would need over
    // 100 s. Released afterwards so that it does not act on the later calls.
    pf::setKeyState(pf::VK_SPACE, true);
    EXPECT_EQ(scheduler_->tmExitMove(2, true, false), 1);
    pf::setKeyState(pf::VK_SPACE, false);
    EXPECT_EQ(at(6), (Pos{35, 45}));
    EXPECT_EQ(at(7), (Pos{35, 45}));

    // Abandoned: where the move left them.
    scheduler_->restart();
    // From x 35 to 1000 in 100 s is about one pixel in 100 ms, so an immediate exit finds the
    // layer well short of its target. The real clock allows no exact position here.
    scheduler_->tmInitMove(2, 6, 100000, 1000, 1000, 0);
    scheduler_->tmExecMove(2, true);
    EXPECT_EQ(scheduler_->tmExitMove(2, false, false), 2);
    EXPECT_LT(at(6).first, 1000);
    // Finished on request.
    scheduler_->tmInitMove(2, 6, 100000, 7, 8, 0);
    scheduler_->tmExecMove(2, true);
    EXPECT_EQ(scheduler_->tmExitMove(2, false, true), 1);
    EXPECT_EQ(at(6), (Pos{7, 8}));
    // Slot 2 is only initialised and slot 3 is running: the common exit has to empty both.
    scheduler_->tmInitMove(2, 6, 100000, 7, 8, 0);
    scheduler_->tmInitMove(3, 7, 100000, 7, 8, 0);
    scheduler_->tmExecMove(3, true);
    scheduler_->tmAllExitMove();
    EXPECT_EQ(scheduler_->tmSlot(slotOf(2)), nullptr);
    EXPECT_EQ(scheduler_->tmSlot(slotOf(3)), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->stop();
}

TEST_F(TimedMoves, LayersOutsideTheRangeAddNoRecordAndAMoveWithoutRecordsEndsAtOnce) {
    AsyncSeq seq;
    seq.append(100, 0, 0, 5, 5, 0, nullptr, -1);
    seq.closeSequence();
    // Made directly, without a slot. Neither the layers -2 and 224 nor the null argument of the
    // other overload leaves a record.
    TmAsyncMove move(scheduler_->view(), -2, seq);
    move.prepare(scheduler_->view(), 224, seq);
    move.prepare(scheduler_->view(), nullptr, 0, 0, seq);
    EXPECT_EQ(move.getRecordCount(), 0);
    // The compare value is taken from the records present at the call: -1 without any, and 9
    // further down, the highest layer and not the last one added. It is called again after records
    // are added.
    move.setMaxLayer();
    EXPECT_EQ(move.getCmpValue(), -1);
    move.enableExec();
    // The sequence lasts 100 ms, yet without records the move is over at its first frame.
    move.exec(scheduler_->view(), 0);
    EXPECT_TRUE(move.isEnd());
    EXPECT_FALSE(move.isExec());
    move.prepare(scheduler_->view(), 9, seq);
    move.prepare(scheduler_->view(), 4, seq);
    move.setMaxLayer();
    EXPECT_EQ(move.getCmpValue(), 9);

    // A segment to a point starts where its layer stands when it is reached.
    makeLayer(5, 20, 10);
    AsyncSeq toPoint;
    // This segment holds the layer at (0, 0) for 100 ms, so the one to the point is reached only
    // after the layer has been moved by hand.
    toPoint.append(100, 0, 0, 0, 0, 0, nullptr, -1);
    toPoint.append_absPos(100, 50, 60, 0, scheduler_->view(), 5);
    toPoint.closeSequence();
    TmAsyncMove walk(scheduler_->view(), 5, toPoint);
    walk.exec(scheduler_->view(), 0);
    EXPECT_EQ(at(5), (Pos{0, 0}));
    viewport_->moveLayer(5, 30, 20, nullptr);
    // 150 ms is 50 of 100 ms into the second segment: (30 + 50) / 2 = 40 and (20 + 60) / 2 = 40. A
    // start fixed when the sequence was built, at (20, 10), would give (35, 35).
    walk.exec(scheduler_->view(), 150);
    EXPECT_EQ(at(5), (Pos{40, 40})) << "halfway from (30, 20), where the layer stood when the item was reached";
}

TEST_F(TimedMoves, APictureIsDrawnIntoTheBaseAtThePositionOfItsSequence) {
    platform::testing::TempDrive drive('M');
    const std::string make = "convert -size 64x48 gradient:red-blue -alpha off PNG24:'" + drive.hostPath("back.png") +
                             "' && convert -size 10x8 gradient:yellow-navy -alpha off PNG24:'" +
                             drive.hostPath("pic.png") + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    viewport_->createLayerBase((drive.root() + "back.png").c_str());
    ASSERT_NE(viewport_->getBasePicture(), nullptr);

    // Where python3 puts it at 250 ms of 500 on the logarithmic curve.
    const std::vector<std::string> model = effects::test::modelOf({"-3 2 | seg 500 -3 2 40 30 3; close | 0; 250"});
    ASSERT_GE(model.size(), 2u);
    std::istringstream answer(model[1]);
    int status = -1;
    int x = 0;
    int y = 0;
    answer >> status >> x >> y;
    ASSERT_EQ(status, 0);
    const std::string want = drive.hostPath("want.png");
    // The geometry needs a sign before each number. A negative one brings its own, so -3 and 2
    // become -3+2.
    const std::string composite = "composite -geometry " + std::string(x < 0 ? "" : "+") + std::to_string(x) +
                                  (y < 0 ? "" : "+") + std::to_string(y) + " '" + drive.hostPath("pic.png") + "' '" +
                                  drive.hostPath("back.png") + "' PNG24:'" + want + "'";
    ASSERT_EQ(std::system(composite.c_str()), 0);

    startWithoutRenderThread();
    scheduler_->tmInitMove(1, 500, (drive.root() + "pic.png").c_str(), -3, 2, 40, 30, 3);
    scheduler_->tmExecMove(1, true);
    tick();
    pf::advanceFakeClock(20);
    tick();
    pf::advanceFakeClock(250);
    // Cleared after the earlier frames, so that the list holds the rectangles of the 250 ms frame
    // alone.
    viewport_->clearDirtyRects();
    tick();
    EXPECT_EQ(viewport_->getDirtyRects(), (std::vector<FCRect>{FCRect(x, y, x + 10, y + 8)}));

    FCVSurface24 expected((drive.root() + "want.png").c_str());
    const FCVSurface24& base = *viewport_->getBasePicture();
    ASSERT_EQ(expected.getWidth(), base.getWidth());
    ASSERT_EQ(expected.getHeight(), base.getHeight());
    // The expected picture is composed on a fresh background, so traces of the earlier frames left
    // in the base would count as differences too. The top byte of a pixel is masked out.
    int differing = 0;
    for (int row = 0; row < base.getHeight(); ++row) {
        for (int column = 0; column < base.getWidth(); ++column) {
            differing += (expected.getPixel(column, row) & 0xFFFFFF) != (base.getPixel(column, row) & 0xFFFFFF) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(scheduler_->tmExitMove(1, false, false), 2);
}

// Sound is captured as fast as the mixer makes it, from the scenario's wave
// device on: the backend is chosen before the fixture makes the device.
struct CaptureFirst {
    CaptureFirst() {
        pf::setSoundBackend(pf::SoundBackend::Capture);
        pf::setCaptureFast(true);
    }
};

// Bases are constructed in the order listed, so CaptureFirst has to stay before TimedMoves.
class MoveCues : private CaptureFirst, public TimedMoves {
protected:
    ~MoveCues() override {
        // Runs while the fixture's scenario still exists, and the sounds stop before the sound
        // settings are reset.
        onScenario([&] { scenario_->stopSound(-1); });
        pf::resetSoundSettings();
    }
};

TEST_F(MoveCues, ACueStartsItsChannelOnceAnd255OrAChannelBeyondTheDeviceNothing) {
    constexpr int kFrames = 4410;
    platform::testing::TempDrive drive('N');
    drive.writeFile("cue.wav", host::test::waveFile(kFrames, 1000));
    onScenario([&] { scenario_->loadSoundEx(3, (drive.root() + "cue.wav").c_str(), 0, 0, nullptr, 0, 20, nullptr); });
    FCWaveChannel& channel = *scenario_->getWaveDevice().getChannel(3);
    ASSERT_FALSE(channel.isPlaying());
    // The viewport plays its cues through its scenario object.
    scheduler_->view()->bindScenario();
    ASSERT_EQ(viewport_->getScenario(), scenario_.get());
    // Cleared after loading, so that the count at the end covers only what the move's cues play.
    pf::clearCapturedSound();

    makeLayer(2, 0, 0);
    AsyncSeq seq;
    seq.append(100, 0, 0, 10, 0, 0, nullptr, -1);
    // The cues stand between four segments of 100 ms and 10 pixels each, so the layer must still
    // end at x 40 whether or not a cue can play.
    seq.append_cmd(AsyncSeq::kSoundCue, 3, 0, 0, 0, 0, nullptr, -1);
    seq.append(100, 10, 0, 20, 0, 0, nullptr, -1);
    seq.append_cmd(AsyncSeq::kSoundCue, 255, 0, 0, 0, 0, nullptr, -1);
    seq.append(100, 20, 0, 30, 0, 0, nullptr, -1);
    seq.append_cmd(AsyncSeq::kSoundCue, 70, 0, 0, 0, 0, nullptr, -1);
    seq.append(100, 30, 0, 40, 0, 0, nullptr, -1);
    seq.closeSequence();
    startWithoutRenderThread();
    scheduler_->tmInitMove(4, 2, seq);
    scheduler_->tmExecMove(4, true);
    tick();
    for (int i = 0; i < 6; ++i) {
        pf::advanceFakeClock(20);
        tick();
    }
    EXPECT_GT(tickUntilEnded(4), 0);
    EXPECT_EQ(at(2), (Pos{40, 0}));
    EXPECT_EQ(scheduler_->tmExitMove(4, true, false), 0);

    // The move's end does not end the sound: the channel has to run out and the outputs settle
    // before the capture is read, or the count could fall short.
    ASSERT_TRUE(host::test::serveUntil([&] { return !channel.isPlaying(); }));
    pf::settleSoundOutputs();
    const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
    std::size_t sounding = 0;
    // Counts the 16-bit values that are not zero. One playing gives two per frame, 4410 × 2 =
    // 8820; a second start or another channel would change the number.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sounding += (bytes[i] | bytes[i + 1]) != 0 ? 1 : 0;
    EXPECT_EQ(sounding, static_cast<std::size_t>(kFrames) * 2) << "channel 3 once, nothing else";
}

}  // namespace
