// The engine module's least entries: the settings they attach with, read
// from "Vantrel.ini" or defaulted, and the start and end of a scenario
// object on its own thread.
#include "actions/ResidentEntries.h"

#include <gtest/gtest.h>

#include <string>

#include "host/tests/ScenarioFixture.h"
#include "platform/files/FileOps.h"
#include "platform/testing/TempDrive.h"

namespace {

TEST(ResidentSettings, TheIniNamesTheClassAndTheCountsElseTheDefaultsHold) {
    platform::testing::TempDrive drive;
    drive.writeFile("game/Vantrel.ini",
                    "[setting]\r\nCLASS=Demo\r\nN_REG=100\r\nN_STRREG=10\r\nN_SYSREG=50\r\nEUDC=NULL\r\n");
    const std::string ini = drive.root() + "game\\Vantrel.ini";
    const ResidentSettings game = ResidentSettings::read(ini.c_str(), 0);
    EXPECT_STREQ(game.className, "Demo");
    EXPECT_EQ(game.registers, 100);
    EXPECT_EQ(game.stringRegisters, 10);
    EXPECT_EQ(game.systemRegisters, 50);
    EXPECT_EQ(game.eudc, 0) << "EUDC=NULL reads no user font";
    EXPECT_STREQ(ResidentSettings::read(ini.c_str(), 2).className, "DemoEDIT");

    const std::string none = drive.root() + "missing\\Vantrel.ini";
    const ResidentSettings defaults = ResidentSettings::read(none.c_str(), 0);
    EXPECT_STREQ(defaults.className, "");
    EXPECT_EQ(defaults.registers, 2048);
    EXPECT_EQ(defaults.stringRegisters, 256);
    EXPECT_EQ(defaults.systemRegisters, 4096);
    EXPECT_EQ(defaults.eudc, 1);
}

class ResidentEntriesTest : public host::test::ScenarioFixture {};

TEST_F(ResidentEntriesTest, TheStartAttachesTheScenarioAndTheEndLetsItGo) {
    platform::testing::TempDrive drive;
    drive.writeFile("game/Vantrel.ini", "[setting]\r\nCLASS=Demo\r\nN_REG=100\r\nN_STRREG=10\r\nN_SYSREG=50\r\n");
    // The user folder the end writes the system registers into.
    drive.writeFile("game/save/keep", "");
    char previous[512] = {};
    pf::GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(pf::SetCurrentDirectoryA((drive.root() + "game").c_str()));
    manager_->setUserFolder(FCString((drive.root() + "game\\save\\").c_str()));
    onScenario([&] {
        EXPECT_EQ(INIT_ENTRY(scenario_.get(), 0, 0, 0, 0), 0);
        EXPECT_EQ(currentScenario, scenario_.get());
        EXPECT_EQ(scenario_->getOwner(), manager_.get());
        EXPECT_EQ(scenario_->getReg().getCount(), 100);
        EXPECT_EQ(scenario_->getStrReg().getCount(), 10);
        EXPECT_EQ(scenario_->getSysReg().getCount(), 50);
        EXPECT_EQ(std::string(scenario_->getUserFolder().getText()), drive.root() + "game\\save\\");
        scenario_->setSysreg(0, 7, false);
        EXPECT_EQ(EXCEPTION_ENTRY(scenario_.get(), 0, 0, 0, 0), 0);
        EXPECT_EQ(currentScenario, scenario_.get()) << "the exception entry keeps it";
        EXPECT_EQ(EXIT_ENTRY(scenario_.get(), 0, 0, 0, 0), 0);
        EXPECT_EQ(currentScenario, nullptr);
        EXPECT_EQ(*scenario_->getSysReg().item(0), 0);
    });
    pf::SetCurrentDirectoryA(previous);
}

}  // namespace
