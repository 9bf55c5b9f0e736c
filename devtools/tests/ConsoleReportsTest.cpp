// The console's reports against console_golden.py: the setting blocks of
// one fixed state, the setting actions' lines, the layers, the jump
// history's empty ranges and the numbers without a report.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "system/tests/ActionRecorder.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace {

using devtools_test::consoleGolden;

// The fixture runs the reports on a started system whose setting actions are answered by a
// recorder. The recorder is a member, so it is in place before the system starts and stays for the
// whole test.
class ConsoleReports : public exec_test::ExecFixture {
protected:
    ConsoleReports() : recorder_({208, 209, 210, 212, 213, 214}) {
        // 208 to 210 answer with their own number plus 100, so a report that asked the wrong one
        // of them would print a visibly different value.
        recorder_.outs = {{208, 308}, {209, 309}, {210, 310}, {212, 1}, {213, 2}, {214, 1}};
        startHandTicked(0);
    }

    // Calls one report by its number and returns its text. params stays null unless given, and the
    // reports that need it then print nothing.
    std::string output(int number, int value, int value2 = 0, PelorinActionParams* params = nullptr) {
        FCString out;
        onScenario([&] { exec_->conCmdOutput(number, value, value2, params, out); });
        return out.getText();
    }

    action_test::ActionRecorder recorder_;
};

TEST_F(ConsoleReports, TheSettingBlocksOfAFixedState) {
    onScenario([&] {
        PelorinSystem& s = *exec_;
        // The volumes are kept from bit 16 upwards in their registers, hence the shifts; the sound
        // mode is set as a single bit, bit 20.
        s.sreg(UxAdvSystem::kRegEnvVoiceVolume, 200 << 16);
        s.sreg(UxAdvSystem::kRegEnvVoiceMinVolume, 100 << 16);
        s.sreg(UxAdvSystem::kRegSoundMode, 1 << 20);
        s.sreg(UxAdvSystem::kRegSystemEffectVolume, 50 << 16);
        s.sreg(UxAdvSystem::kRegLocalBase, 150);
        // Local registers are found from the base, so the 150 here has to match the value just
        // stored in kRegLocalBase.
        s.sreg(150 + PelorinSystem::kLocalRegMessageWait, 40);
        const std::pair<int, bool> localFlags[] = {{26, true}, {6, false}, {25, true}, {24, false}, {7, false}};
        for (const auto& [flag, on] : localFlags) s.setLocalFlag(flag, on, false);
        s.setDefaultSkipMode(0);
        s.sreg(UxAdvSystem::kRegCharWait, 30);
        s.sreg(UxAdvSystem::kRegMinWait, 500);
        s.sreg(UxAdvSystem::kRegTimeEnterDialog, 300);
        s.sreg(UxAdvSystem::kRegTimeLeaveDialog, 200);
        const std::pair<int, bool> systemFlags[] = {{2, true}, {15, false}, {3, false}, {0, true}};
        for (const auto& [flag, on] : systemFlags) s.setSystemFlag(flag, on);
        // Two values share this register: 5 from bit 12 and 128 below it, together 20480 + 128 =
        // 20608.
        s.sreg(UxAdvSystem::kRegMovie, (5 << 12) | 128);
        // The window fade is not set above, yet the golden text relies on it. Checking the default
        // here makes a change of it fail with a clear cause.
        ASSERT_EQ(s.getWinFade(), 255);
    });
    std::string all;
    // The blocks are joined into one text, so their order here has to match the order of the
    // golden "fixed" output.
    for (int number : {1, 2, 3, 4, 5, 8, 9, 12, 13, 14}) all += output(number, 0);
    for (int mode : {0, 1, 2}) all += output(17, mode);
    all += output(18, 0, 0);
    all += output(21, 0);
    EXPECT_EQ(all, consoleGolden("fixed"));
}

TEST_F(ConsoleReports, TheSettingActionsLines) {
    std::string all;
    // 25 numbers with four values each, joined in this order: the golden command gets the same
    // four values and loops the same way.
    for (int number = 200; number <= 226; ++number) {
        // These two print nothing without params and are checked on their own below.
        if (number == 211 || number == 215) continue;
        for (int value : {0, 1, 2, 250}) all += output(number, value);
    }
    EXPECT_EQ(all, consoleGolden("reports 0 1 2 250"));
    // The characters' lines need their params.
    EXPECT_EQ(output(211, 5), "");
    PelorinActionParams params;
    params.p0 = 3;
    // The 3 at the end of the golden arguments is the character number given in params.p0.
    EXPECT_EQ(output(211, 200, 0, &params), consoleGolden("report 211 200 3"));
    EXPECT_EQ(output(215, 1, 0, &params), consoleGolden("report 215 1 3"));
    // Numbers without a report leave the text empty rather than giving an error.
    for (int number : {0, 22, 199, 228}) EXPECT_EQ(output(number, 1), "") << number;
}

TEST_F(ConsoleReports, LayersAndTheHistory) {
    // Script layer 30 and the viewport slot it names.
    int slot = -1;
    // Scripts and the viewport number layers differently. The layer is created under the
    // viewport's slot, while report 16 below is asked with the script's number 30.
    onScenario([&] { slot = exec_->cmdLid2lid(30); });
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, FCLayerViewport::kLayerCount);
    {
        // Layers change under the viewport's lock because the render thread reads them too. The
        // braces release it before the reports run on the scenario thread.
        FCLock hold(viewport().getViewportLock());
        // The 10, 20 and 64, 32 come back in both reports as the position and size.
        viewport().createLayer(slot, 64, 32, 0, 0, 64, 32, 10, 20, 64, 32, 0, 0, -2, 16, -1, 0x80);
        viewport().showLayer(slot, 255, 16);
    }
    const std::string number = std::to_string(slot);
    const std::string layers = output(15, 0);
    // "    N.フルカラー [αなし] [表示] 透明度 16/16 10,20(64x32)"
    EXPECT_NE(layers.find("    " + number + ".\x83t\x83\x8B\x83J\x83\x89\x81[ [\x83\xBF\x82\xC8\x82\xB5] "
                          "[\x95\x5C\x8E\xA6] \x93\xA7\x96\xBE\x93x 16/16 10,20(64x32)\n"),
              std::string::npos)
        << layers;
    // Asked for script layer 30, the report names the viewport slot as its Z-order, which shows
    // that the number was translated.
    const std::string one = output(16, 30);
    EXPECT_NE(one.find("    Z-ORDER " + number + "\n"), std::string::npos) << one;
    EXPECT_NE(one.find("    \x97\xCC\x88\xE6 10,20 (64x32)\n"), std::string::npos) << one;
    // Beyond the slots a layer cannot be; a free slot is not in use.
    EXPECT_NE(output(16, 224).find("\x98_\x97\x9D\x93I"), std::string::npos) << output(16, 224);
    EXPECT_NE(output(16, 31).find("\x97\x98\x97p\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1"),
              std::string::npos);
    // Ranges that hold nothing print nothing; numbers after 20 are decimal.
    EXPECT_EQ(output(18, 5, 3), "");
    EXPECT_EQ(output(20, 0), "");
    // The recorder would answer 1 for 212, so the 2 in the text comes from the value passed in.
    EXPECT_EQ(output(212, 2), consoleGolden("report 212 2"));
    EXPECT_EQ(output(200, 26), consoleGolden("report 200 26"));
}

}  // namespace
