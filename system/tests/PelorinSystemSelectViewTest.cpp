// The value a settings-bound select item starts with: one table of every
// reference kind (as written, a register, a system register, a local
// system register by its 1,000,000 number, a text register), every binding
// kind and the settings 1 to 26, reads outside their bank giving 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adv/state/LocalHolder.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// Packs an item's flag word: the binding kind in bits 28 to 31, the reference kind from bit 16 up,
// the low 16 bits clear. bound(1, 2) is 0x20010000. The cast comes before the shift because
// binding 15 shifted by 28 does not fit a signed int.
constexpr std::uint32_t bound(int reference, int binding) {
    return (static_cast<std::uint32_t>(binding) << 28) | (static_cast<std::uint32_t>(reference) << 16);
}

// The first local system register of the table's system object.
constexpr int kStartLocalBase = 50;

// Seeds the banks so that each way of reading gives a number of its own. The references under test
// lead to index 3, where local system register 3 holds 77. A reference that cannot be read gives
// index 0, where 11 waits, so a failed reference is told apart from a failed binding, which gives
// 0.
class PelorinSystemSelectView : public kbq_test::PelorinLoadFixture {
protected:
    PelorinSystemSelectView() {
        makePelorin();
        onScenario([&] {
            holder_ = std::make_unique<LocalHolder>(*pelorin_, false);
            // The base goes in before the local registers, since their place is counted from it:
            // local register 6 is system register 56. Starting at 50 also keeps the local
            // registers clear of the settings' registers 10 to 37 filled below.
            pelorin_->sreg(UxAdvSystem::kRegLocalBase, kStartLocalBase);
            pelorin_->loc_sreg(0, 11);
            pelorin_->loc_sreg(3, 77);
            pelorin_->loc_sreg(5, 55);
            // Register 5, system registers 20 and 56 and text register 2 all hold a 3, the text
            // register as the string "3", so each of them stands in for the literal index 3.
            pelorin_->reg(5, 3);
            pelorin_->reg(1, 1);
            pelorin_->sreg(20, 3);
            pelorin_->sreg(kStartLocalBase + 6, 3);
            pelorin_->treg(2, "3");
            pelorin_->setLocalFlag(6, true, false);
            pelorin_->setSystemFlag(9, true);
            pelorin_->setSystemFlag(3, true);
            holder_->setReg(7, 99);
            // The volumes as the sound settings store them: left in the
            // high half, right in the low half.
            const int registers[][2] = {{12, 1200},
                                        {13, 1300},
                                        {30, (1 << 16) | (1 << 20)},
                                        {31, (210 << 16) | 110},
                                        {32, (220 << 16) | 120},
                                        {33, (230 << 16) | 130},
                                        {35, (250 << 16) | 150},
                                        {36, (240 << 16) | 140},
                                        {37, (170 << 16) | 70},
                                        {24, 0x3123},
                                        {10, 0x20}};
            // The two halves of a volume differ, so reading the wrong one shows. Register 31 holds
            // 210 on the left and 110 on the right, and setting 4 must give 210. Register 24 holds
            // 0x3123 while setting 18 must give 0x123, without the bits above the low twelve.
            for (const auto& r : registers) pelorin_->sreg(r[0], r[1]);
        });
    }
    // Runs before the base destructor, so the holder, which was built from *pelorin_, goes while
    // that object still exists, and inside a scenario step as when it was made.
    ~PelorinSystemSelectView() override {
        onScenario([&] { holder_.reset(); });
    }

    std::unique_ptr<LocalHolder> holder_;
};

}  // namespace

TEST_F(PelorinSystemSelectView, BoundStartValues) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        int n;
        const char* condition;
        // The expected value; for settings that read the system's state,
        // that state's own accessor.
        std::function<int(PelorinSystem&)> expected;
    };
    // Wraps a fixed number in the same signature as the accessors, so one comparison serves both
    // sorts of row.
    const auto is = [](int v) { return [v](PelorinSystem&) { return v; }; };
    // A row is resolved in two steps: the reference turns n into an index, then the binding reads
    // at that index. For "register", n is 5, register 5 holds 3 and local register 3 gives 77.
    // With n 5000 the reference gives 0, and local register 0 gives 11. Local flag 38 is 32 + 6
    // and flag 6 is set, so a bit number that wrapped round at 32 would give 1 instead of the
    // expected 0.
    const Case cases[] = {
        {"as written", bound(0, 2), 3, "", is(77)},
        {"register", bound(1, 2), 5, "", is(77)},
        {"register outside the bank", bound(1, 2), 5000, "", is(11)},
        {"system register", bound(2, 2), 20, "", is(77)},
        {"local system register number", bound(2, 2), 1000006, "", is(77)},
        {"system register outside the bank", bound(2, 2), 100000, "", is(11)},
        {"text register", bound(3, 2), 2, "", is(77)},
        {"text register outside the bank", bound(3, 2), 900, "", is(11)},
        {"local flag", bound(0, 1), 6, "", is(1)},
        {"local flag clear", bound(0, 1), 7, "", is(0)},
        {"local flag outside 0-31", bound(0, 1), 38, "", is(0)},
        {"local system register below 0", bound(0, 2), -1, "", is(0)},
        {"local system register outside the bank", bound(0, 2), 5000, "", is(0)},
        {"condition holds", bound(0, 4), 0, "true", is(1)},
        {"condition fails", bound(0, 4), 0, "false", is(0)},
        {"voice volume", bound(0, 5), 2, "", [](PelorinSystem& s) { return s.get_voice_volume(2); }},
        {"voice mute", bound(0, 6), 2, "", [](PelorinSystem& s) { return s.isMuteVoice(2) ? 1 : 0; }},
        {"system flag", bound(0, 7), 9, "", is(1)},
        {"system flag outside 0-31", bound(0, 7), 40, "", is(0)},
        {"holder register", bound(0, 8), 7, "", is(99)},
        {"holder register below 0", bound(0, 8), -1, "", is(0)},
        {"holder register outside the bank", bound(0, 8), 5000, "", is(0)},
        {"binding 0", bound(0, 0), 3, "", is(0)},
        {"binding 9", bound(0, 9), 3, "", is(0)},
        {"binding 15", bound(0, 15), 3, "", is(0)},
        {"setting 1", bound(0, 3), 1, "", is(1200)},
        {"setting 2", bound(0, 3), 2, "", is(1300)},
        {"setting 3", bound(0, 3), 3, "", is(1)},
        {"setting 4: the left music volume", bound(0, 3), 4, "", is(210)},
        {"setting 5", bound(0, 3), 5, "", [](PelorinSystem& s) { return s.isMuteEffect(16) ? 1 : 0; }},
        {"setting 6: the left effect volume", bound(0, 3), 6, "", is(230)},
        {"setting 7", bound(0, 3), 7, "", is(0)},
        {"setting 8: the left ambient volume", bound(0, 3), 8, "", is(220)},
        {"setting 9", bound(0, 3), 9, "", is(55)},
        {"setting 10", bound(0, 3), 10, "", [](PelorinSystem& s) { return s.isFullScreen() ? 0 : 1; }},
        {"setting 11", bound(0, 3), 11, "", [](PelorinSystem& s) { return s.isFullScreen() ? 1 : 0; }},
        {"setting 12", bound(0, 3), 12, "", [](PelorinSystem& s) { return s.defaultSkipMode() == 1 ? 1 : 0; }},
        {"setting 13", bound(0, 3), 13, "", [](PelorinSystem& s) { return s.defaultSkipMode() == 2 ? 1 : 0; }},
        {"setting 14", bound(0, 3), 14, "", is(1)},
        {"setting 15", bound(0, 3), 15, "", is(1)},
        {"setting 16: the left ambient-voice volume", bound(0, 3), 16, "", is(250)},
        {"setting 17: the left ducked ambient-voice volume", bound(0, 3), 17, "", is(240)},
        {"setting 18", bound(0, 3), 18, "", is(0x123)},
        {"setting 19", bound(0, 3), 19, "", [](PelorinSystem& s) { return s.getWinFade(); }},
        {"setting 20", bound(0, 3), 20, "", [](PelorinSystem& s) { return s.isMuteEffect(80) ? 1 : 0; }},
        {"setting 21: the left system-effect volume", bound(0, 3), 21, "", is(170)},
        {"setting 22", bound(0, 3), 22, "", is(0)},
        {"setting 23", bound(0, 3), 23, "", [](PelorinSystem& s) { return s.isAutoMessage() ? 1 : 0; }},
        {"setting 24", bound(0, 3), 24, "", [](PelorinSystem& s) { return s.isSystemMute() ? 1 : 0; }},
        {"setting 25", bound(0, 3), 25, "", [](PelorinSystem& s) { return s.get_voice_master_volume(); }},
        {"setting 26", bound(0, 3), 26, "", is(256)},
        {"setting 27", bound(0, 3), 27, "", is(0)},
        {"setting by register", bound(1, 3), 5, "", is(1)},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The expected side runs in the same scenario step, against the same object, so a row
            // such as the voice volume compares with the state as it is now, not with a number
            // fixed in the table.
            EXPECT_EQ(pelorin_->selectItemStartValue(c.flags, c.n, FCString(c.condition), *holder_),
                      c.expected(*pelorin_));
        }
        // Skip: any of the four low bits of system register 10.
        pelorin_->sreg(10, 0x2);
        // The table ran with 0x20 in register 10, where the four low bits are clear, and expected
        // 0. The register may change only after the loop, or that row would fail; 0x2 sets one of
        // the four bits.
        EXPECT_EQ(pelorin_->selectItemStartValue(bound(0, 3), 22, FCString(), *holder_), 1);
    });
}
