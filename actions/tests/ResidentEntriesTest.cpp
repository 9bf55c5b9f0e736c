// The engine module's least entries: the settings they attach with, read
// from "Vantrel.ini" or defaulted, and the start and end of a scenario
// object on its own thread.
#include "actions/ResidentEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "host/FCUlvex.h"
#include "host/HostStartup.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/files/FileOps.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "system/PelorinSystem.h"
#include "system/tests/ActionRecorder.h"
#include "viewport/FCLayerViewport.h"

namespace {

TEST(ResidentSettings, TheIniNamesTheClassAndTheCountsElseTheDefaultsHold) {
    platform::testing::TempDrive drive;
    // The ini gives each count a value that differs from its default, such as 100 registers
    // against 2048, so a setting that was not read would show.
    drive.writeFile("game/Vantrel.ini",
                    "[setting]\r\nCLASS=Demo\r\nN_REG=100\r\nN_STRREG=10\r\nN_SYSREG=50\r\nEUDC=NULL\r\n"
                    "[release]\r\ndebug=1\r\n");
    const std::string ini = drive.root() + "game\\Vantrel.ini";
    const ResidentSettings game = ResidentSettings::read(ini.c_str(), 0);
    EXPECT_STREQ(game.className, "Demo");
    EXPECT_EQ(game.registers, 100);
    EXPECT_EQ(game.stringRegisters, 10);
    EXPECT_EQ(game.systemRegisters, 50);
    EXPECT_EQ(game.eudc, 0) << "EUDC=NULL reads no user font";
    EXPECT_TRUE(game.debugRun) << "[release] debug=1 makes a debug run";
    // The second argument 2 reads the same file but adds "EDIT" to the class name, while 0 leaves
    // the name as written.
    EXPECT_STREQ(ResidentSettings::read(ini.c_str(), 2).className, "DemoEDIT");

    // Neither the folder nor the file exists, so every value checked below is the built-in
    // default.
    const std::string none = drive.root() + "missing\\Vantrel.ini";
    const ResidentSettings defaults = ResidentSettings::read(none.c_str(), 0);
    EXPECT_STREQ(defaults.className, "Vantrel");
    EXPECT_EQ(defaults.registers, 2048);
    EXPECT_EQ(defaults.stringRegisters, 256);
    EXPECT_EQ(defaults.systemRegisters, 4096);
    EXPECT_EQ(defaults.eudc, 0) << "EUDC defaults to NULL";
    EXPECT_EQ(defaults.voices, 0);
    EXPECT_FALSE(defaults.voicePlacement);
    EXPECT_EQ(defaults.messageWait, -1);
    EXPECT_EQ(defaults.thumbnailWidth, 120);
    EXPECT_EQ(defaults.snapshotNumber(), -1);
    EXPECT_EQ(defaults.historyCount, 256);
    EXPECT_EQ(defaults.backlogValue, -1);
    EXPECT_FALSE(defaults.debugRun);
}

TEST(ResidentSettings, OptionSwitchesActOnlyForZeroOrOne) {
    platform::testing::TempDrive drive;
    // The numbers come in decimal, hexadecimal and binary form, and VOICE holds two values in one
    // line. 0x10 must read as 16, 0b1000 as 8, and "1, 0x3" as one voice count and the flags 3.
    drive.writeFile("game/Vantrel.ini",
                    "[setting]\r\nVOICE=1, 0x3\r\nSYSVER=0x10\r\n[editor]\r\nW_THUMBNAIL=0b1000\r\n"
                    "[option]\r\nFLAGS=0x2A0\r\nDB_AREA=2\r\nEDITFRAME=0\r\nflgDisableMovie=1\r\n"
                    "flgStrictCgMode=-1\r\nCgModeOrgStart=1\r\nWIDE_VOICE=0\r\nmessageWait=0\r\n");
    const std::string ini = drive.root() + "game\\Vantrel.ini";
    const ResidentSettings settings = ResidentSettings::read(ini.c_str(), 0);
    // 0x2A0: DB_AREA 2 keeps 0x80, EDITFRAME 0 clears 0x20, 0x100 and 0x400
    // set, flgStrictCgMode -1 keeps 0x200.
    EXPECT_EQ(settings.optionFlags, 0x780u);
    EXPECT_EQ(settings.voices, 1);
    EXPECT_EQ(settings.voiceFlags, 3u);
    EXPECT_TRUE(settings.voicePlacement) << "VOICE bit 1; WIDE_VOICE is not read then";
    EXPECT_EQ(settings.systemVersion, 16u);
    EXPECT_EQ(settings.thumbnailWidth, 8);
    // A written 0 is kept as 0 and not taken for "not set", which would read as -1.
    EXPECT_EQ(settings.messageWait, 0);
}

class ResidentEntriesTest : public host::test::ScenarioFixture {
protected:
    ResidentEntriesTest() { HostStartup::install(); }
};

// Runs the three entries one after the other on one scenario object: the start, the exception
// entry in the middle of a game, and the end. Everything they depend on, namely the ini, the
// folders, the view size and the frame window, has to be in place before INIT_ENTRY.
TEST_F(ResidentEntriesTest, TheStartMakesTheSystemObjectAndTheEndFreesIt) {
    platform::testing::TempDrive drive;
    drive.writeFile("game/Vantrel.ini",
                    "[setting]\r\nCLASS=Demo\r\nN_REG=100\r\nN_STRREG=256\r\nN_SYSREG=200\r\nN_MESSAGE=3072\r\n"
                    "N_CG=0\r\nN_SCENE=0\r\nN_SOUND=0\r\nN_LOCREG=8\r\nBACKLOG=2, log\r\nSVDATA=0x1\r\n"
                    "[option]\r\nFLAGS=0x14\r\nDB_AREA=1\r\n");
    // The user folder the end writes the system registers into.
    drive.writeFile("game/save/keep", "");
    char previous[512] = {};
    // INIT_ENTRY is given no path, so the folder with the ini is made the current directory. The
    // old one is noted first, because the setting holds for the whole process.
    pf::GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(pf::SetCurrentDirectoryA((drive.root() + "game").c_str()));
    manager_->setUserFolder(FCString((drive.root() + "game\\save\\").c_str()));
    FCUlvexHostBlock& block = manager_->getHostBlock();
    // The view size is set in the host block before the start, since the system object takes its
    // width from there.
    block.viewWidth = 320;
    block.viewHeight = 240;
    // The frame window notes its requests.
    std::vector<pf::WPARAM> requests;
    // The window comes after requests and is therefore destroyed before it; its handler holds the
    // vector by reference and must not outlive it.
    platform::testing::TestWindow frame(
        pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
        [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
            // Only the system object's own message is noted; for any other the handler gives no
            // answer of its own.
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
        // An ASSERT in this lambda leaves only the lambda, not the test, so the checks after
        // onScenario still run when the cast fails.
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(UxAdvSystem::current(), system);
        EXPECT_EQ(system->viewWidth(), 320);
        ASSERT_NE(system->view(), nullptr) << "started";
        // DB_AREA: the main viewport's debug areas.
        ASSERT_NE(system->view()->getViewport(), nullptr);
        EXPECT_TRUE(system->view()->getViewport()->hasUpdateOverlay());
        // The 8 is N_LOCREG from the ini: the read marks begin at 49 + 8 = 57, after the local
        // registers.
        EXPECT_EQ(system->sreg(UxAdvSystem::kRegReadMarkBase), 49 + 8);
        // "2, log" is split at the comma into an id and a text, and the blank before the text is
        // dropped.
        EXPECT_EQ(system->getBacklogSetting().getId(), 2);
        EXPECT_STREQ(system->getBacklogSetting().getText(), "log");
        EXPECT_EQ(system->getSaveDataProtectType(), 1u);
        // An escaped exception leaves a clean game: the text register that
        // only a load keeps is emptied.
        system->treg(8, "kept by a load only");
        EXPECT_EQ(EXCEPTION_ENTRY(scenario_.get(), 0, 0, 0, 0), 0);
        EXPECT_EQ(scenario_->getSystemObject(0), system) << "the exception entry keeps it";
        EXPECT_STREQ(system->treg(8).getText(), "");
        // Register 0 gets a value other than zero here, so that the 0 found after EXIT_ENTRY can
        // only come from the end itself.
        scenario_->setSysreg(0, 7, false);
    });
    // FLAGS gives 0x14, and DB_AREA=1 adds 0x80: 0x14 | 0x80 = 0x94.
    EXPECT_EQ(block.optionFlags, 0x94u);
    EXPECT_NE(std::find(requests.begin(), requests.end(), static_cast<pf::WPARAM>(PelorinSystem::kTolmaqSubId)),
              requests.end());
    onScenario([&] {
        EXPECT_EQ(EXIT_ENTRY(scenario_.get(), 0, 0, 0, 0), 0);
        EXPECT_EQ(scenario_->getSystemObject(0), nullptr);
        EXPECT_EQ(UxAdvSystem::current(), nullptr);
        EXPECT_EQ(currentScenario, nullptr);
        EXPECT_EQ(*scenario_->getSysReg().item(0), 0);
    });
    // The host block must let go of the window before frame is destroyed at the end of this scope,
    // because the manager belongs to the fixture and lives longer.
    block.frameWindow = nullptr;
    pf::SetCurrentDirectoryA(previous);
}

// The start and the end of a game on a test scenario: its "Vantrel.ini",
// and a frame window that notes the requests it is sent.
class ResidentStartTest : public ResidentEntriesTest {
protected:
    using Request = std::pair<pf::UINT, pf::WPARAM>;

    // Prepares what is the same for each start but starts nothing, so a test can still add files
    // or a frame window. The current directory is noted here because start() changes it.
    ResidentStartTest() {
        pf::GetCurrentDirectoryA(sizeof previous_, previous_);
        drive_.writeFile("game/save/keep", "");
        // An empty file is enough: the HIT setting depends on whether its picture exists.
        drive_.writeFile("game/res/g/gn/hit2.gyu", "");
        manager_->setUserFolder(FCString((drive_.root() + "game\\save\\").c_str()));
        FCUlvexHostBlock& block = manager_->getHostBlock();
        block.viewWidth = 320;
        block.viewHeight = 240;
    }
    ~ResidentStartTest() override {
        // This body runs before the members are destroyed, so the block has lost the handle by the
        // time frame_ closes the window.
        manager_->getHostBlock().frameWindow = nullptr;
        pf::SetCurrentDirectoryA(previous_);
    }

    // Has to be called before start(), or the requests sent during the start reach no window.
    // Tests that leave it out cover a start without a frame.
    void withFrame() {
        frame_ = std::make_unique<platform::testing::TestWindow>(
            pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
            [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                // Two messages are noted, each together with its wParam, so that a test can check
                // their order against each other.
                if (message != PelorinSystem::kTolmaqMessage && message != PelorinSystem::kRestoreSizeMessage)
                    return std::nullopt;
                requests_.emplace_back(message, wParam);
                return 0;
            });
        manager_->getHostBlock().frameWindow = frame_->handle();
    }
    // Writes the ini before entering its folder and running INIT_ENTRY, which reads it. The result
    // is null when slot 0 holds no PelorinSystem, so the tests check it before use.
    PelorinSystem* start(const std::string& ini) {
        drive_.writeFile("game/Vantrel.ini", ini);
        pf::SetCurrentDirectoryA((drive_.root() + "game").c_str());
        onScenario([&] { EXPECT_EQ(INIT_ENTRY(scenario_.get(), 0, 0, 0, 0), 0); });
        return dynamic_cast<PelorinSystem*>(scenario_->getSystemObject(0));
    }
    void end() {
        onScenario([&] { EXPECT_EQ(EXIT_ENTRY(scenario_.get(), 0, 0, 0, 0), 0); });
    }
    static Request tolmaq(pf::WPARAM code) { return {PelorinSystem::kTolmaqMessage, code}; }

    platform::testing::TempDrive drive_;
    char previous_[512] = {};
    std::unique_ptr<platform::testing::TestWindow> frame_;
    std::vector<Request> requests_;
};

TEST_F(ResidentStartTest, AnEmptyIniGivesTheDefaultsAndTheFrameHearsTheStartInOrder) {
    withFrame();
    // The ini exists but is empty, in contrast to the missing file in the settings test; both lead
    // to the same defaults.
    PelorinSystem* system = start("");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(scenario_->getReg().getCount(), 2048);
    EXPECT_EQ(scenario_->getStrReg().getCount(), 256);
    EXPECT_EQ(scenario_->getSysReg().getCount(), 4096);
    FCString dataPath;
    scenario_->getSystemDataPath(dataPath);
    // The file of the system registers is named after the class, here the default "Vantrel".
    EXPECT_NE(std::string(dataPath.getText()).find("Vantrel.system.dat"), std::string::npos);
    EXPECT_TRUE(system->isDisableVoice());
    EXPECT_TRUE(system->isDisableWideVoice()) << "voice placement off";
    EXPECT_EQ(system->getSceneThumbnailWidth(), 120);
    // Comparing the whole vector fixes the order and also rules out any extra request. The size
    // request is a message of its own and has to come third.
    EXPECT_EQ(requests_, (std::vector<Request>{tolmaq(517), tolmaq(516),
                                               {PelorinSystem::kRestoreSizeMessage, PelorinSystem::kRestoreSizeTag},
                                               tolmaq(769), tolmaq(515), tolmaq(2048)}));
    // The start also makes the main viewport known to the host, through the block.
    EXPECT_EQ(manager_->getHostBlock().mainViewport.load(), system->view()->getViewport());
    // The end is run here as well, so that the system object is gone before the fixture is taken
    // down.
    end();
}

TEST_F(ResidentStartTest, WithoutAFrameWindowTheStartCompletes) {
    // The cursor file is empty too; only its name is looked for in the text register at the end of
    // this test.
    drive_.writeFile("game/res/g/gn/default.cur", "");
    PelorinSystem* system = start("[setting]\r\nCHARACTERS=5\r\nHIT=res\\g\\gn\\none.gyu, 4, AB\r\n"
                                  "[option]\r\nFLAGS=0x80\r\nDB_AREA=2\r\nmessageWait=250\r\n");
    ASSERT_NE(system, nullptr);
    // 932 is the Windows code page for Shift-JIS.
    EXPECT_EQ(residentCodePage(), 932u);
    // The 5 of the ini comes out as 8, and the register layout follows the raised number: the
    // local base is 8 * 2 + 43 = 59, where 5 would have given 53.
    EXPECT_EQ(system->getPelorinParam().characters, 8);
    EXPECT_EQ(system->sreg(UxAdvSystem::kRegLocalBase), 59) << "8 characters: 8 * 2 + 43";
    // The wait of the ini goes into a local register, found by its offset from the base 59 just
    // checked.
    EXPECT_EQ(system->sreg(59 + PelorinSystem::kLocalRegMessageWait), 250);
    EXPECT_STREQ(system->getPelorinParam().hitImage.getText(), "res\\g\\gn\\hit.gyu") << "a missing picture";
    // The setting is dropped as a whole when its picture is missing: the frame count is the
    // default 10 and not the 4 written beside the name.
    EXPECT_EQ(system->getPelorinParam().hitFrames, 10);
    EXPECT_EQ(manager_->getHostBlock().optionFlags & 0x80, 0x80u) << "DB_AREA 2 keeps FLAGS' bit";
    EXPECT_TRUE(requests_.empty());
    EXPECT_NE(std::string(system->treg(PelorinSystem::kTregCursor).getText()).find("default.cur"), std::string::npos)
        << "the game's cursor in text register 201";
    end();
}

TEST_F(ResidentStartTest, TheHitSignOfTheIniWhenItsPictureExists) {
    PelorinSystem* system = start("[setting]\r\nHIT=res\\g\\gn\\hit2.gyu, 4, AB,CD\r\nHITPOS=3, 4\r\n");
    ASSERT_NE(system, nullptr);
    const PelorinParam& param = system->getPelorinParam();
    EXPECT_STREQ(param.hitImage.getText(), "res\\g\\gn\\hit2.gyu");
    EXPECT_EQ(param.hitFrames, 4);
    // Only the first two commas divide the setting; what follows is kept as one text, its own
    // comma included.
    EXPECT_STREQ(param.hitFrameText.getText(), "AB,CD");
    // The flag tells a position given in the ini from one that was not, which the numbers alone
    // could not do.
    EXPECT_EQ(param.flags & PelorinParam::kFlagHitPosition, PelorinParam::kFlagHitPosition);
    EXPECT_EQ(param.hitX, 3);
    EXPECT_EQ(param.hitY, 4);
    end();
}

TEST_F(ResidentStartTest, TheEndWritesRegisterZeroAndRunsTheExitActionOnce) {
    // The recorder has to be there before the end runs, since it notes action 269 as it happens.
    action_test::ActionRecorder recorder({269});
    withFrame();
    ASSERT_NE(start("[setting]\r\nN_SYSREG=4096\r\n"), nullptr);
    // Register 0 holds 7 while the game runs, so a 0 in the file shows that the end cleared it
    // before writing.
    onScenario([&] { scenario_->setSysreg(0, 7, true); });
    // Drops the requests of the start, so that the one found below must come from the end.
    requests_.clear();
    end();
    EXPECT_EQ(scenario_->getSystemObject(0), nullptr);
    // An ASSERT, because the next lines index the first run, and there must be exactly one.
    ASSERT_EQ(recorder.runs.size(), 1u);
    EXPECT_EQ(recorder.runs[0].p0, -1);
    EXPECT_EQ(recorder.runs[0].flags, 0);
    EXPECT_NE(std::find(requests_.begin(), requests_.end(), tolmaq(768)), requests_.end()) << "the font override";

    // Register 0 as the file holds it: the last 4096 words, after their
    // count.
    const std::string script =
        "import struct,sys; d=open(sys.argv[1],'rb').read(); n=4096; "
        "assert struct.unpack_from('<I', d, len(d)-4*n-4)[0]==n; print(struct.unpack_from('<i', d, len(d)-4*n)[0])";
    // The script reads from the end of the file, so what comes before does not matter. With 4096
    // registers of 4 bytes, the values take the last 16384 bytes and their count the 4 bytes
    // before them; register 0 is the first value.
    const std::string command =
        "python3 -c \"" + script + "\" '" + drive_.hostPath("game/save/Vantrel.system.dat") + "'";
    // The deleter closes the pipe on every way out, also when an ASSERT below returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    // If the count in the file is not 4096 the script stops before printing, and there is no line
    // to read.
    ASSERT_NE(std::fgets(line, sizeof line, pipe.get()), nullptr);
    EXPECT_STREQ(line, "0\n");
}

}  // namespace
