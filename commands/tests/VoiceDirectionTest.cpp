// MESSAGE with a voice direction over the real print and character
// managers on the fake clock: the records run through the command table on
// the thread that runs the message, at their times, stepped from the
// hit-wait's input wait in short slices; what has not run when the message
// ends runs then under the voice-direction skip; a group appended while
// skipping runs at once; a record without a handler never runs; an
// exception passing the message runs nothing more and leaves nothing
// linked; and many voiced messages in a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandsTestSupport.h"
#include "effects/AsyncWaitPulse.h"
#include "foundation/Diagnostic.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinMessageParam.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Thread.h"
#include "system/PelorinVoiceDirection.h"

namespace {

constexpr int kVoiceDirectionCharacters = 4;
// The recording handler's slot.
constexpr int kVoiceDirectionCode = 52;
// Return: the reader advances the message.
constexpr int kVoiceDirectionReturn = 0x2000D;

// What the recording handler saw of one record.
struct VoiceDirectionRun {
    int i0 = 0;
    int i1 = 0;
    pf::DWORD at = 0;  // the clock, from the message's start
    bool sameThread = false;
    bool instant = false;  // the instant rule held (durations 0)
    bool pulse = false;    // the scheduler's waits step the direction
};

CMD_DATA voiceDirectionMessage(const std::string& direction, int waitBits = 1) {
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(PelorinSystem::kCmdMessage, 7, 3, 0);
    record.ints[0] = 3;
    record.ints[1] = 1;
    record.ints[2] = waitBits;
    record.ints[4] = record.ints[5] = record.ints[6] = -1;
    record.strings[0] = "*";
    record.strings[1] = "line";
    record.strings[2] = direction.c_str();
    return record;
}

// A record of the recording handler at a time with two ints.
std::string voiceDirectionRecord(int time, int i0, int i1 = 0) {
    return "52,2,0,0," + std::to_string(time) + ",0,0,0," + std::to_string(i0) + "," + std::to_string(i1);
}

class VoiceDirection : public commands_test::CommandsFixture {
protected:
    VoiceDirection() {
        onScenario([&] {
            characters()->create(exec_->view(), &exec_->asyncSubsystem(), kVoiceDirectionCharacters, 6, 24, 5, 2);
            for (int c = 0; c < kVoiceDirectionCharacters; ++c) {
                characters()->chara(c)->create(c, 1, exec_.get());
                characters()->chara(c)->name("", ("Name" + std::to_string(c)).c_str(), "", "");
            }
            PelorinMessageParam* area = exec_->prepareMessageArea(0);
            area->setFrame(0, 16, 0, 400, 800, 200, 20, 40, 760, 140, 20, 4, 200, 30);
            exec_->messageFrame(0, 0, false, false);
            exec_->setCommandHandler(kVoiceDirectionCode,
                                     static_cast<PelorinSystem::CommandHandler>(&exec_test::ExecTestPelorin::cmdTrace));
        });
        exec_->onTrace = [this](exec_test::ExecTestPelorin& system, const CMD_DATA& record) {
            runs_.push_back({record.ints[0], record.ints[1], pf::timeGetTime() - messageStart_,
                             pf::GetCurrentThreadId() == messageThread_, system.isInstant(),
                             AsyncWaitPulse::ofThisThread() == &system.voiceDirection()});
            if (record.ints[0] == throwAt_) throw TitleException();
        };
        // The reader: a slice passes on the clock; the wait without a time
        // limit, or after readerSlices_ slices, is ended by Return.
        exec_->onHitInput = [this](int timeout, int options) {
            timeouts_.push_back(timeout);
            options_.push_back(options);
            if (timeout < 0 || slices_ >= readerSlices_) return kVoiceDirectionReturn;
            ++slices_;
            pf::advanceFakeClock(static_cast<pf::DWORD>(timeout));
            return FCLayerViewport::kResultTimeout;
        };
    }

    // MESSAGE carried out on the scenario thread; false when an exception
    // of the run passed it.
    bool message(CMD_DATA record) {
        bool passed = true;
        slices_ = 0;
        timeouts_.clear();
        options_.clear();
        onScenario([&] {
            messageThread_ = pf::GetCurrentThreadId();
            messageStart_ = pf::timeGetTime();
            LocalHolder holder(*exec_, false);
            try {
                exec_->messageCommand(record, false, holder);
            } catch (const TitleException&) {
                passed = false;
            }
            linkedAfter_ = exec_->voiceDirection().count();
            syncVoiceAfter_ = exec_->isSyncVoice();
            pulseAfter_ = AsyncWaitPulse::ofThisThread() != nullptr;
        });
        return passed;
    }

    std::vector<VoiceDirectionRun> runs_;
    std::vector<int> timeouts_;
    std::vector<int> options_;
    int slices_ = 0;
    int readerSlices_ = 1000000;
    int throwAt_ = -1;
    pf::DWORD messageThread_ = 0;
    pf::DWORD messageStart_ = 0;
    int linkedAfter_ = -1;
    bool syncVoiceAfter_ = true;
    bool pulseAfter_ = true;
};

// Code 52 at 1500 ms with 7 and 100 runs once, 1500 ms into the wait, on
// the message's thread, with the scheduler's waits stepping it too; the
// wait slices by the step and keeps the queued input after the first
// slice, and waits without a limit once nothing is left to run.
TEST_F(VoiceDirection, ARecordRunsAtItsTimeOnTheMessagesThread) {
    EXPECT_TRUE(message(voiceDirectionMessage(voiceDirectionRecord(1500, 7, 100))));
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_EQ(runs_[0].i0, 7);
    EXPECT_EQ(runs_[0].i1, 100);
    EXPECT_EQ(runs_[0].at, 1500u);
    EXPECT_TRUE(runs_[0].sameThread);
    EXPECT_FALSE(runs_[0].instant);
    EXPECT_TRUE(runs_[0].pulse);
    const int step = static_cast<int>(PelorinVoiceDirection::kStepInterval);
    ASSERT_EQ(timeouts_.size(), 1500u / step + 1);
    EXPECT_EQ(timeouts_.front(), step);
    EXPECT_EQ(timeouts_.back(), -1);
    EXPECT_EQ(options_[0] & FCLayerViewport::kWaitKeepQueue, 0);
    EXPECT_NE(options_[1] & FCLayerViewport::kWaitKeepQueue, 0);
    EXPECT_EQ(linkedAfter_, 0);
    EXPECT_FALSE(syncVoiceAfter_);
    EXPECT_FALSE(pulseAfter_);
}

// The reader advances after 200 ms: the record at 100 ms ran in time, the
// later ones run when the message ends, in time order, under the instant
// rule of the voice-direction skip.
TEST_F(VoiceDirection, TheEndOfTheMessageRunsTheRestAtOnce) {
    readerSlices_ = 20;
    EXPECT_TRUE(message(voiceDirectionMessage(voiceDirectionRecord(9000, 3) + "\f" + voiceDirectionRecord(100, 1) +
                                              "\f" + voiceDirectionRecord(5000, 2))));
    ASSERT_EQ(runs_.size(), 3u);
    EXPECT_EQ(runs_[0].i0, 1);
    EXPECT_EQ(runs_[0].at, 100u);
    EXPECT_FALSE(runs_[0].instant);
    EXPECT_EQ(runs_[1].i0, 2);
    EXPECT_EQ(runs_[2].i0, 3);
    for (int k : {1, 2}) {
        EXPECT_EQ(runs_[k].at, 200u);
        EXPECT_TRUE(runs_[k].instant) << k;
    }
    bool skipAfter = true;
    onScenario([&] { skipAfter = exec_->isSvdSkip(); });
    EXPECT_FALSE(skipAfter);
    EXPECT_EQ(linkedAfter_, 0);
}

// While the player skips, the group runs whole when it is appended and the
// wait does not step anything.
TEST_F(VoiceDirection, AppendedWhileSkippingRunsAtOnce) {
    onScenario([&] { exec_->setUISkip(true); });
    EXPECT_TRUE(message(voiceDirectionMessage(voiceDirectionRecord(1000, 1) + "\f" + voiceDirectionRecord(2000, 2))));
    ASSERT_EQ(runs_.size(), 2u);
    for (const VoiceDirectionRun& run : runs_) {
        EXPECT_EQ(run.at, 0u);
        EXPECT_TRUE(run.instant);
    }
    EXPECT_EQ(timeouts_.size(), 1u) << "one wait, not sliced: nothing was left to step";
    onScenario([&] { exec_->setUISkip(false); });
}

// A record whose code has no handler never runs: the wait steps until the
// reader advances, and the message ends without it.
TEST_F(VoiceDirection, ARecordWithoutAHandlerNeverRuns) {
    readerSlices_ = 30;
    EXPECT_TRUE(message(voiceDirectionMessage("300,1,0,0,0,0,0,0,5\f" + voiceDirectionRecord(50, 1))));
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_EQ(runs_[0].at, 50u);
    EXPECT_EQ(timeouts_.size(), 31u) << "sliced until the reader advanced";
    EXPECT_EQ(linkedAfter_, 0);
}

// A handler that raises: the exception passes the message, the records
// after it do not run, and the group, the sync-voice character and the
// waits' pulse are all gone.
TEST_F(VoiceDirection, AnExceptionPassingTheMessageRunsNothingMore) {
    throwAt_ = 1;
    EXPECT_FALSE(message(voiceDirectionMessage(voiceDirectionRecord(100, 1) + "\f" + voiceDirectionRecord(5000, 2))));
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_EQ(linkedAfter_, 0);
    EXPECT_FALSE(syncVoiceAfter_);
    EXPECT_FALSE(pulseAfter_);
    bool skip = true;
    onScenario([&] { skip = exec_->isSvdSkip(); });
    EXPECT_FALSE(skip);
}

// Many voiced messages in a row, every other one advanced before its last
// record: every record runs once and nothing stays linked.
TEST_F(VoiceDirection, ManyVoicedMessages) {
    constexpr int kMessages = 500;
    const std::string direction =
        voiceDirectionRecord(0, 1) + "\f" + voiceDirectionRecord(30, 2) + "\f" + voiceDirectionRecord(60, 3);
    int linked = 0;
    for (int k = 0; k < kMessages; ++k) {
        readerSlices_ = k % 2 == 0 ? 1000000 : 4;
        EXPECT_TRUE(message(voiceDirectionMessage(direction)));
        linked += linkedAfter_;
    }
    EXPECT_EQ(runs_.size(), 3u * kMessages);
    EXPECT_EQ(linked, 0);
    int instant = 0;
    for (const VoiceDirectionRun& run : runs_) instant += run.instant ? 1 : 0;
    EXPECT_EQ(instant, kMessages / 2) << "the last record of every other message ran at its end";
}

}  // namespace
