// The sliders' callback: each kind's register, the value's scaling and
// rounding, and the kinds it leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "system/PelorinSystem.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// Drives the slider callback directly against a live system object and reads back what it stored.
// Each move packs kind, mode and extra value into the callback's parameter words and runs on the
// scenario; the tests then compare the return value and the stored volume or window fade. The
// object is made once per test, so later moves act on what earlier ones left.
class SliderCallback : public kbq_test::PelorinLoadFixture {
protected:
    SliderCallback() { makePelorin(); }

    // The callback's answer for a slider at value of the kind, mode and
    // extra value.
    int move(int kind, int mode, int value, int extra = 0) {
        SystemServices::MoveCallbackParams params;
        params.system = pelorin_.get();
        params.words[0] = kind;
        params.words[1] = -1;
        params.words[2] = mode;
        params.words[3] = extra;
        int result = 0;
        onScenario([&] { result = PelorinSystem::SiMoveCallback(0, 100, value, 0, params); });
        return result;
    }
    // A volume register's halves as "left/right".
    std::string volume(int reg) {
        int value = 0;
        onScenario([&] { value = pelorin_->sreg(reg); });
        // The mask after the shift drops the sign bits a negative register value would drag into
        // the upper half.
        return std::to_string((value >> 16) & 0xFFFF) + "/" + std::to_string(value & 0xFFFF);
    }
};

TEST_F(SliderCallback, EachKindSetsItsVolumeScaledByTheMode) {
    const struct {
        const char* what;
        int kind, mode, value, extra, reg;
        const char* volume;
    } cases[] = {
        {"music, inverted percent at 25", 1, 2, 25, 0, 31, "192/192"},
        {"music, percent at 33 (84.48)", 1, 1, 33, 0, 31, "84/84"},
        {"music, percent at 1 (2.56 rounds up)", 1, 1, 1, 0, 31, "3/3"},
        {"music, raw", 1, 0, 100, 0, 31, "100/100"},
        {"environment", 2, 0, 120, 0, 32, "120/120"},
        {"effects", 3, 1, 50, 0, 33, "128/128"},
        {"system effects", 4, 0, 64, 0, 37, "64/64"},
        {"environment voices", 5, 0, 77, 0, 35, "77/77"},
        {"environment voices ducked", 5, 0, 66, 1, 36, "66/66"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(move(c.kind, c.mode, c.value, c.extra), 0);
        EXPECT_EQ(volume(c.reg), c.volume);
    }
}

TEST_F(SliderCallback, TheWindowKindScalesTo255) {
    int fade = 0;
    EXPECT_EQ(move(10, 1, 100), 0);
    onScenario([&] { fade = pelorin_->getWinFade(); });
    EXPECT_EQ(fade, 255);
    EXPECT_EQ(move(10, 1, 10), 0);
    onScenario([&] { fade = pelorin_->getWinFade(); });
    EXPECT_EQ(fade, 26) << "25.5 rounds half up";
}

TEST_F(SliderCallback, OtherKindsAndNoSystemChangeNothing) {
    const std::string before = volume(31);
    // Kinds 9 and 11 sit on either side of the window kind 10, and 0 just below the music kind 1.
    EXPECT_EQ(move(9, 1, 25), -1);
    EXPECT_EQ(move(0, 1, 25), -1);
    EXPECT_EQ(move(11, 1, 25), -1);
    EXPECT_EQ(volume(31), before);
    SystemServices::MoveCallbackParams none;
    // Kind 1 is otherwise accepted, so the -1 comes from the system left unset.
    none.words[0] = 1;
    EXPECT_EQ(PelorinSystem::SiMoveCallback(0, 100, 25, 0, none), -1);
    EXPECT_EQ(volume(31), before);
}

}  // namespace
