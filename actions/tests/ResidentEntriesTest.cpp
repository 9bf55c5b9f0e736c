// The engine module's least entries: the settings they attach with, read
// from "Vantrel.ini" or defaulted, and the start and end of a scenario
// object on its own thread.
#include "actions/ResidentEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/FCUlvex.h"
#include "host/HostStartup.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/files/FileOps.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "system/PelorinSystem.h"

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

class ResidentEntriesTest : public host::test::ScenarioFixture {
protected:
    ResidentEntriesTest() { HostStartup::install(); }
};

TEST_F(ResidentEntriesTest, TheStartMakesTheSystemObjectAndTheEndFreesIt) {
    platform::testing::TempDrive drive;
    drive.writeFile("game/Vantrel.ini",
                    "[setting]\r\nCLASS=Demo\r\nN_REG=100\r\nN_STRREG=256\r\nN_SYSREG=200\r\nN_MESSAGE=3072\r\n"
                    "N_CG=0\r\nN_SCENE=0\r\nN_SOUND=0\r\nN_LOCREG=8\r\nBACKLOG=2, log\r\nSVDATA=0x1\r\n"
                    "[option]\r\nFLAGS=0x14\r\n");
    // The user folder the end writes the system registers into.
    drive.writeFile("game/save/keep", "");
    char previous[512] = {};
    pf::GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(pf::SetCurrentDirectoryA((drive.root() + "game").c_str()));
    manager_->setUserFolder(FCString((drive.root() + "game\\save\\").c_str()));
    FCUlvexHostBlock& block = manager_->getHostBlock();
    block.viewWidth = 320;
    block.viewHeight = 240;
    // The frame window notes its requests.
    std::vector<pf::WPARAM> requests;
    platform::testing::TestWindow frame(
        pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
        [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
            if (message != PelorinSystem::kTolmaqMessage) return std::nullopt;
            requests.push_back(wParam);
            return 0;
        });
    block.frameWindow = frame.handle();
    onScenario([&] {
        EXPECT_EQ(INIT_ENTRY(scenario_.get(), 0, 0, 0, 0), 0);
        EXPECT_EQ(currentScenario, scenario_.get());
        EXPECT_EQ(scenario_->getOwner(), manager_.get());
        EXPECT_EQ(scenario_->getReg().getCount(), 100);
        EXPECT_EQ(scenario_->getSysReg().getCount(), 200);
        auto* system = dynamic_cast<PelorinSystem*>(scenario_->getSystemObject(0));
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(UxAdvSystem::current(), system);
        EXPECT_EQ(system->viewWidth(), 320);
        EXPECT_NE(system->view(), nullptr) << "started";
        EXPECT_EQ(system->sreg(UxAdvSystem::kRegReadMarkBase), 49 + 8);
        EXPECT_EQ(system->getBacklogSetting().getId(), 2);
        EXPECT_STREQ(system->getBacklogSetting().getText(), "log");
        EXPECT_EQ(system->getSaveDataProtectType(), 1u);
        // An escaped exception leaves a clean game: the text register that
        // only a load keeps is emptied.
        system->treg(8, "kept by a load only");
        EXPECT_EQ(EXCEPTION_ENTRY(scenario_.get(), 0, 0, 0, 0), 0);
        EXPECT_EQ(scenario_->getSystemObject(0), system) << "the exception entry keeps it";
        EXPECT_STREQ(system->treg(8).getText(), "");
        scenario_->setSysreg(0, 7, false);
    });
    EXPECT_EQ(block.optionFlags, 0x14u);
    EXPECT_NE(std::find(requests.begin(), requests.end(), static_cast<pf::WPARAM>(PelorinSystem::kTolmaqSubId)),
              requests.end());
    onScenario([&] {
        EXPECT_EQ(EXIT_ENTRY(scenario_.get(), 0, 0, 0, 0), 0);
        EXPECT_EQ(scenario_->getSystemObject(0), nullptr);
        EXPECT_EQ(UxAdvSystem::current(), nullptr);
        EXPECT_EQ(currentScenario, nullptr);
        EXPECT_EQ(*scenario_->getSysReg().item(0), 0);
    });
    block.frameWindow = nullptr;
    pf::SetCurrentDirectoryA(previous);
}

}  // namespace
