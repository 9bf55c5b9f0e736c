// The system object's voice notice: the main viewport's voice-notify word
// for each reason, and the end of a speech resetting it.
#include <gtest/gtest.h>

#include <memory>

#include "adv/tests/TestAdvSystem.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace {

class PelorinSystemVoice : public adv::test::AdvSystemFixture {
protected:
    // The scenario gets its registers first, since the system object is built on it. The object is
    // then made the current one and given its run parameters before initScenario.
    PelorinSystemVoice() {
        scenario_->init(kClassName, kRegisters, kVoiceTextRegisters, kVoiceSystemRegisters, 0, "U:\\");
        onScenario([&] {
            system_ = std::make_unique<PelorinSystem>(*scenario_, 800, 600);
            UxAdvSystem::setCurrent(system_.get());
            kbq_test::setRunParam(*system_, kbq_test::kSmallRunParam);
            system_->initScenario(0, 0, 0);
        });
    }
    // The object is deleted inside the scenario, as it was made, while the base fixture still has
    // that scenario.
    ~PelorinSystemVoice() override {
        onScenario([&] { system_.reset(); });
    }
    // The notice is read from the main viewport's input as its pending request; -1 there means
    // that none is waiting.
    std::int32_t word() { return system_->view()->getViewport()->input().getPendingRequest(); }

    static constexpr int kVoiceSystemRegisters = 200;
    static constexpr int kVoiceTextRegisters = 256;
    std::unique_ptr<PelorinSystem> system_;
};

TEST_F(PelorinSystemVoice, NoticeWordByReasonAndItsReset) {
    // The word is a code in the bits from 20 up, with the channel below it: channel 2 for reason
    // 0x1 gives 0x900002. Reason 0x11 gives code 0xB, while 0x2, 0x8 and 0x80 give 0xA. In 0x182
    // the bit 0x100 adds nothing, and 0x100 alone leaves just the channel.
    struct Case {
        int channel;
        int reasons;
        std::int32_t word;
    };
    // Reasons above bit 7 mark nothing.
    const Case cases[] = {{2, 0x1, 0x900002},   {3, 0x2, 0xA00003}, {2, 0x11, 0xB00002},
                          {2, 0x8, 0xA00002},   {4, 0x80, 0xA00004}, {2, 0x100, 0x2},
                          {2, 0x101, 0x900002}, {3, 0x182, 0xA00003}};
    onScenario([&] {
        for (const Case& c : cases) {
            system_->startVoiceNotify(c.channel, c.reasons);
            EXPECT_EQ(word(), c.word) << c.reasons;
            // Bit 0 is set by hand so that the last check can see the reset clear it.
            system_->view()->getViewport()->pendingResult().fetch_or(1);
            // The speech's end: no environment voice entered, the word reset.
            system_->leaveEnvVoiceEx(-1);
            EXPECT_EQ(word(), -1);
            EXPECT_EQ(system_->view()->getViewport()->pendingResult().load() & 1, 0);
        }
    });
}

}  // namespace
