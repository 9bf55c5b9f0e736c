// The adventure system's print sockets in save data: the socket work text
// written and read back through the registers, and a load's placement
// values handed to the next message exactly once.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "adv/tests/TestAdvSystem.h"

namespace {

using adv::test::AdvSystemFixture;

constexpr int kSocketRegister = 30;
constexpr int kSocketText = 3;
constexpr int kSocketLoadBit = UxAdvSystem::kSocketLoadedPlacement;

class AdvSystemPrintSocket : public AdvSystemFixture {
protected:
    AdvSystemPrintSocket() { makeSystem(800, 600, true); }

    // getLoadPrintSocketParam's answer and the five values after it, from
    // the word and (1, 2, 3, 4) as given.
    struct Taken {
        bool taken;
        std::array<int, 5> values;
    };
    Taken take(int word) {
        std::array<int, 5> v = {word, 1, 2, 3, 4};
        const bool taken = system_->getLoadPrintSocketParam(v[0], v[1], v[2], v[3], v[4]);
        return {taken, v};
    }
};

// The normal window's work text goes into the registers, and read back it
// is a load's placement.
TEST_F(AdvSystemPrintSocket, InitialWorkSavedAndLoaded) {
    onScenario([&] {
        EXPECT_EQ(system_->getPrintSocket(), -1);
        system_->setPrintSocket(3);
        system_->initSocketWork();
        system_->savePrintSocket(kSocketRegister, kSocketText);
        EXPECT_EQ(system_->reg(kSocketRegister), 0);
        EXPECT_STREQ(system_->treg(kSocketText).getText(), "0;0x40000000,-1,-1,0,0");
        EXPECT_FALSE(take(kSocketLoadBit).taken);  // nothing was loaded
        system_->loadPrintSocket(kSocketText);
        const Taken t = take(kSocketLoadBit | 0x3);
        EXPECT_TRUE(t.taken);
        EXPECT_EQ(t.values, (std::array<int, 5>{kSocketLoadBit, -1, -1, 0, 0}));
    });
}

// Texts as save data holds them: every number form, missing fields read 0;
// the values are taken once, and a placement word without the load bit
// takes nothing but still ends the pending load.
TEST_F(AdvSystemPrintSocket, LoadedPlacementTakenOnce) {
    struct Case {
        const char* text;
        int word;
        bool taken;
        std::array<int, 5> values;
    };
    const Case cases[] = {
        {"0;0x40000000,-1,-1,0b101,7", kSocketLoadBit, true, {kSocketLoadBit, -1, -1, 5, 7}},
        {"0;0x40000000,-1,-1,0b101,7", 0x3, false, {0x3, 1, 2, 3, 4}},
        {"0;0x40000001,12", kSocketLoadBit, true, {0x40000001, 12, 0, 0, 0}},
        {"2;-5,0x10,0b11,-40,1000", kSocketLoadBit, true, {-5, 16, 3, -40, 1000}},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " word " + std::to_string(c.word));
            system_->treg(kSocketText, c.text);
            system_->loadPrintSocket(kSocketText);
            const Taken first = take(c.word);
            EXPECT_EQ(first.taken, c.taken);
            EXPECT_EQ(first.values, c.values);
            const Taken second = take(kSocketLoadBit);
            EXPECT_FALSE(second.taken);
            EXPECT_EQ(second.values, (std::array<int, 5>{kSocketLoadBit, 1, 2, 3, 4}));
            // The text loaded is the one saved again.
            system_->savePrintSocket(kSocketRegister, kSocketText + 1);
            EXPECT_STREQ(system_->treg(kSocketText + 1).getText(), c.text);
        }
    });
}

// An empty register: nothing pending, and the work text empty (a pending
// load of an earlier text is dropped too).
TEST_F(AdvSystemPrintSocket, EmptyRegisterLeavesNothingPending) {
    onScenario([&] {
        system_->initSocketWork();
        system_->treg(kSocketText, "0;0x40000000,5,6,7,8");
        system_->loadPrintSocket(kSocketText);
        system_->treg(kSocketText, nullptr);
        system_->loadPrintSocket(kSocketText);
        EXPECT_FALSE(take(kSocketLoadBit).taken);
        system_->treg(kSocketText + 1, "left over");
        system_->savePrintSocket(kSocketRegister, kSocketText + 1);
        EXPECT_STREQ(system_->treg(kSocketText + 1).getText(), "");
    });
}

}  // namespace
