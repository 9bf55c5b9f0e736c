// The system object's creation for a run: the code page, the slot of the
// scenario, the one-time conversion of the sound registers, the display
// register's rule and the backlog setting.
#include <gtest/gtest.h>

#include "platform/text/CodePage.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

class PelorinCreate : public exec_test::ExecFixture {
protected:
    ~PelorinCreate() override { onScenario([&] { destroyCreated(); }); }

    PelorinSystem* createOnce(PelorinSystem::PelorinSystemCreateParmas& params) {
        PelorinSystem* made = nullptr;
        onScenario([&] {
            destroyCreated();
            PelorinSystem::create(*scenario_, params);
            made = static_cast<PelorinSystem*>(scenario_->getSystemObject(params.index));
        });
        created_ = made;
        return made;
    }
    void destroyCreated() {
        for (int i = 0; i < 2; ++i) {
            delete scenario_->getSystemObject(i);
            scenario_->setSystemObject(i, nullptr);
        }
    }
    void setSoundRegisters(const int (&values)[13]) {
        onScenario([&] {
            for (int i = 0; i < 13; ++i) scenario_->setSysreg(30 + i, values[i], false);
        });
    }
    int sreg(int i) {
        int value = 0;
        onScenario([&] { value = created_->sreg(i); });
        return value;
    }

    PelorinSystem* created_ = nullptr;
};

TEST_F(PelorinCreate, SoundRegistersConvertOnce) {
    // Registers 30 to 42 of an older system data.
    setSoundRegisters({0x1, 5, 0x100, 0x0BB, 0x0CC, 0x35, 0x36, 0, 0x38, 0x39, 7, 0x41, 0x10042});
    pf::setActiveCodePage(932);
    PelorinSystem::PelorinSystemCreateParmas params;
    params.index = 1;
    params.width = 800;
    params.height = 600;
    params.backlogText = "0";
    params.backlogId = 3;
    PelorinSystem* system = createOnce(params);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getBacklogSetting().getId(), 3);
    EXPECT_STREQ(system->getBacklogSetting().getText(), "0");
    EXPECT_EQ(system->getSceneThumbnailWidth(), 120);
    struct Expect {
        int reg;
        int value;
    };
    // Flags: the old ones, converted, music (31), voices (34) and register
    // 40 were on, 37 was off. Register 42 had bit 4 clear once it was
    // emptied, so the display rule applied after the conversion.
    const Expect converted[] = {{30, 0x1 | 0x2 | 0x10000 | 0x40000 | 0x80000},
                                {31, 0x10000BB},
                                {32, 0x350036},
                                {33, 0x380039},
                                {34, 0x410042},
                                {35, 0x800080},
                                {36, 0x400040},
                                {37, 0xC000C0},  // the channel-80 effects at 192 on both sides
                                {40, 0},
                                {41, 0},
                                {42, 0x1C}};
    for (const Expect& e : converted) EXPECT_EQ(sreg(e.reg), e.value) << e.reg;
    // A second run's system data is not converted again.
    onScenario([&] { scenario_->setSysreg(31, 77, false); });
    ASSERT_NE(createOnce(params), nullptr);
    EXPECT_EQ(sreg(31), 77);
    EXPECT_EQ(sreg(30), 0x1 | 0x2 | 0x10000 | 0x40000 | 0x80000);
}

TEST_F(PelorinCreate, DisplayRuleAndCodePage) {
    const struct {
        int before;
        int after;
    } cases[] = {{0x13, 0x13}, {0x3F, 0x3F}, {0x3, 0x1C}, {0x100, 0x11C}, {0x1C | 0x10, 0x1C}};
    PelorinSystem::PelorinSystemCreateParmas params;
    params.width = 640;
    params.height = 480;
    for (const auto& c : cases) {
        onScenario([&] {
            scenario_->setSysreg(30, PelorinSystem::kSoundRegsConverted, false);
            scenario_->setSysreg(42, c.before, false);
        });
        ASSERT_NE(createOnce(params), nullptr);
        EXPECT_EQ(sreg(42), c.after) << c.before;
    }
    const struct {
        pf::UINT reported;
        pf::UINT used;
    } pages[] = {{950, 932}, {936, 936}, {1252, 1252}, {932, 932}, {0, 932}, {65001, 932}};
    for (const auto& p : pages) EXPECT_EQ(PelorinSystem::normalizeCodePage(p.reported), p.used) << p.reported;
    pf::setActiveCodePage(1252);
    ASSERT_NE(createOnce(params), nullptr);
    EXPECT_EQ(pf::GetACP(), 1252u);
}

}  // namespace
