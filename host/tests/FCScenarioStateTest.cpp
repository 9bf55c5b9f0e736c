// The scenario object's persistent state: the system data file behind the
// system registers (its path, the read at init, flushes that replace the
// file whole) and the save-slot block with the module name it restores.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCPathName.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "host/tests/ScenarioFixture.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"

namespace {

using host::test::commandOutput;
using platform::testing::messageBoxScript;
using platform::testing::ScopedFileFailure;
using platform::testing::ScopedProgramPath;
using platform::testing::TempDrive;

// python3 reading a register stream field by field: the tag, the count and
// the values, one line.
std::string pythonRegisters(const std::string& hostPath) {
    // Reads the layout without the program's own reader, so an error made alike in writing and
    // reading would still show. The tag's length includes its closing zero: "FCReg" gives 6, the
    // count stands at 12 + 6 = 18 and the values start at 22. The last number printed is what
    // remains after the values, 0 for a file that ends where it should.
    const std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "m,f,n=struct.unpack_from('<iII',d,0)\n"
        "tag=d[12:12+n-1].decode()\n"
        "o=12+n\n"
        "c,=struct.unpack_from('<i',d,o)\n"
        "v=struct.unpack_from('<%di'%c,d,o+4)\n"
        "print(hex(m&0xffffffff),f,tag,c,list(v),len(d)-(o+4+4*c))\n";
    // The script stands between double quotes for the shell, so it may use single quotes only.
    return commandOutput("python3 -c \"" + script + "\" '" + hostPath + "'");
}

TEST(FCScenarioSystemData, ThePathIsTheUserFolderTheClassAndTheSuffix) {
    FCScenario inCurrent;
    // The three numbers after the name are the counts of number, string and system registers. The
    // null at the end means that no user folder is given.
    inCurrent.init("Game", 1, 1, 1, 0, nullptr);
    FCString path;
    inCurrent.getSystemDataPath(path);
    EXPECT_STREQ(path.getText(), FCPathName("Game.system.dat").getPath()) << "the full form in the current folder";
    EXPECT_TRUE(FCPathName::isAbsolutePath(path));

    TempDrive drive('U');
    FCScenario inFolder;
    inFolder.init("GameEDIT", 1, 1, 1, 0, "U:\\save\\");
    // The folder already ends in a backslash, and the class name and suffix are simply added to
    // it. Asking for the path needs neither the folder nor the file to exist.
    inFolder.getSystemDataPath(path);
    EXPECT_STREQ(path.getText(), "U:\\save\\GameEDIT.system.dat");
}

TEST(FCScenarioSystemData, FlushesWriteTheRegistersThatInitReadsBack) {
    TempDrive drive('U');
    const std::string file = drive.hostPath("Game.system.dat");
    {
        // Lives in a block of its own, so that it is gone before a second scenario reads the file.
        FCScenario scenario;
        scenario.init("Game", 1, 1, 6, 0, "U:\\");
        EXPECT_EQ(scenario.getSysReg().getCount(), 6) << "no file: fresh registers";
        // The last argument decides whether the change is also written to the file. The result
        // points to the register itself.
        EXPECT_EQ(*scenario.setSysreg(2, 77, false), 77);
        EXPECT_FALSE(drive.exists("Game.system.dat")) << "memory only";
        // A flush writes the whole block, so the 77 that was set in memory earlier reaches the
        // file together with this -5.
        scenario.setSysreg(4, -5, true);
        EXPECT_EQ(pythonRegisters(file), "0x7fffffff 0 FCReg 6 [0, 0, 77, 0, -5, 0] 0\n");
        EXPECT_FALSE(drive.exists("Game.system.dat.~0")) << "no new file left behind";
    }
    FCScenario next;
    // Asks for 4096 registers, but a file that can be read settles the count: the six stored ones.
    next.init("Game", 1, 1, 4096, 0, "U:\\");
    EXPECT_EQ(next.getSysReg().getCount(), 6) << "the stored count";
    EXPECT_EQ(*next.getSysReg().item(2), 77);
    EXPECT_EQ(*next.getSysReg().item(4), -5);
}

TEST(FCScenarioSystemData, AFileOfAnotherFormIsIgnoredThenReplaced) {
    TempDrive drive('U');
    // The length must be given because the text contains zeros, at which a plain conversion would
    // stop. The tag names string registers where init expects "FCReg".
    drive.writeFile("Game.system.dat", std::string("\xFF\xFF\xFF\x7F\0\0\0\0\x09\0\0\0FCStrReg\0\0\0\0\0", 25));
    FCScenario scenario;
    scenario.init("Game", 1, 1, 3, 0, "U:\\");
    // The count asked for in init stands, and the registers start at zero, as if there had been no
    // file.
    EXPECT_EQ(scenario.getSysReg().getCount(), 3);
    EXPECT_EQ(*scenario.getSysReg().item(0), 0);
    scenario.setSysreg(1, 9, true);
    EXPECT_EQ(pythonRegisters(drive.hostPath("Game.system.dat")), "0x7fffffff 0 FCReg 3 [0, 9, 0] 0\n");
}

TEST(FCScenarioSystemData, AFailedWriteLeavesTheOldFileWhole) {
    TempDrive drive('U');
    FCScenario scenario;
    scenario.init("Game", 1, 1, 2, 0, "U:\\");
    // A first successful flush gives the test an old file that the failed one could damage.
    scenario.setSysreg(0, 1, true);
    const std::string before = drive.readFile("Game.system.dat");
    ASSERT_FALSE(before.empty());
    // Changed in memory only, so that the file and the registers differ when the write fails.
    scenario.setSysreg(1, 2, false);
    {
        // Makes the first write fail as if the disk were full. The failure ends with this block,
        // before the file is read again.
        ScopedFileFailure failure(pf::FileCall::Write, 1, pf::ERROR_DISK_FULL);
        // The failed write asks the user through a message box. Cancel gives up, and the error
        // then reaches the caller as an exception.
        messageBoxScript().expect(pf::IDCANCEL, "FCFile - write");
        EXPECT_THROW(scenario.flushSysreg(), CannotWriteException);
    }
    EXPECT_EQ(drive.readFile("Game.system.dat"), before);
    EXPECT_FALSE(drive.exists("Game.system.dat.~0"));
    EXPECT_EQ(*scenario.getSysReg().item(1), 2) << "memory is unaffected";
}

class ScenarioSaveSlot : public host::test::ScenarioFixture {
protected:
    // Sets the scenario up anew with 8 number, 4 string and 2 system registers. drive_ is already
    // there, so init can look for the system data on U:.
    ScenarioSaveSlot() : drive_('U') { scenario_->init("Game", 8, 4, 2, 0, "U:\\"); }

    // The save slot, new and open for reading and writing.
    static void openSlot(FCFile& file) {
        // A fatal assertion can only stand in a function without a result, so the file comes in as
        // a parameter instead of being returned.
        ASSERT_EQ(file.open("U:\\slot.dat", pf::CREATE_ALWAYS, pf::GENERIC_READ | pf::GENERIC_WRITE, 0,
                            pf::FILE_ATTRIBUTE_NORMAL),
                  0u);
    }

    // Saves with the current module and scene given, then loads into a
    // fresh scenario object of the same manager; its next module.
    std::string roundTrip(const char* module, const char* prefix) {
        scenario_->currentModule() = module;
        scenario_->currentScene() = "scene";
        FCFile file;
        openSlot(file);
        scenario_->saveState(&file);
        // The same open file is read back, so its position must return to the start of the block.
        file.seek(pf::FILE_BEGIN, 0);
        FCScenario loaded;
        loaded.init("Game", 8, 4, 2, 0, "U:\\");
        loaded.loadState(&file, nullptr, false, false, prefix);
        // The text is copied into the result before the local scenario is destroyed.
        return loaded.nextModule().getText();
    }

    TempDrive drive_;
};

// The load callback is a plain function pointer, so it counts in a global that each test sets to
// zero first.
int callbacks = 0;
void countCallback() { ++callbacks; }

TEST_F(ScenarioSaveSlot, TheBlockRestoresTheRegistersAndMakesTheSavedSceneNext) {
    // Gives eight different values from -3 to 67, so that a negative number and a wrong order
    // would both show.
    for (int i = 0; i < 8; ++i) scenario_->setReg(i, i * 10 - 3);
    scenario_->setStrReg(0, "name");
    scenario_->setStrReg(3, "");
    scenario_->currentModule() = "sc01.dll";
    scenario_->currentScene() = "chapter2";
    // Set to something else to show that the save takes the current scene's name and not the next
    // one.
    scenario_->nextScene() = "not saved";
    {
        FCFile file;
        openSlot(file);
        scenario_->saveState(&file);
    }
    EXPECT_TRUE(drive_.exists("Game.system.dat")) << "a save flushes the system data";

    // s reads a tagged string and drops its closing zero, i reads a four-byte number, and both
    // move the shared offset on. The 0 printed last means that the block was read to its end.
    const std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read();o=0\n"
        "def s():\n"
        " global o\n"
        " m,f,n=struct.unpack_from('<iII',d,o);o+=12+n;return d[o-n:o-1].decode()\n"
        "def i():\n"
        " global o\n"
        " v,=struct.unpack_from('<i',d,o);o+=4;return v\n"
        "t=s();c=i();r=[i() for _ in range(c)]\n"
        "t2=s();c2=i();q=[s() for _ in range(c2)]\n"
        "print(t,c,r,t2,c2,q,s(),s(),i(),i(),repr(s()),len(d)-o)\n";
    EXPECT_EQ(commandOutput("python3 -c \"" + script + "\" '" + drive_.hostPath("slot.dat") + "'"),
              "FCReg 8 [-3, 7, 17, 27, 37, 47, 57, 67] FCStrReg 4 ['name', '', '', ''] sc01.dll chapter2 0 0 '' 0\n");

    FCScenario loaded;
    // Starts with fewer registers than the file holds, 2 and 1 against 8 and 4, so the stored
    // counts must replace these.
    loaded.init("Game", 2, 1, 2, 0, "U:\\");
    callbacks = 0;
    FCFile file;
    ASSERT_EQ(file.openRead("U:\\slot.dat"), 0u);
    loaded.loadState(&file, &countCallback, false, false, nullptr);
    EXPECT_EQ(callbacks, 1);
    ASSERT_EQ(loaded.getReg().getCount(), 8) << "the stored counts";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*loaded.getReg().item(i), i * 10 - 3);
    ASSERT_EQ(loaded.getStrReg().getCount(), 4);
    EXPECT_STREQ(loaded.getStrReg().item(0).getText(), "name");
    EXPECT_STREQ(loaded.nextScene().getText(), "chapter2");
    EXPECT_STREQ(loaded.nextModule().getText(), "sc01.dll");
    EXPECT_TRUE(loaded.currentScene().isEmpty()) << "the current names stay";
}

TEST_F(ScenarioSaveSlot, AStoredModulePathStandsOnlyForTheGamesOwnFolders) {
    // Two modules of the same name, one beside the program and one elsewhere on the drive, so that
    // existing alone does not make a path acceptable.
    drive_.writeFile("game/game.exe", "");
    drive_.writeFile("game/sc00.dll", "");
    drive_.writeFile("elsewhere/sc00.dll", "");
    // Makes game/game.exe the running program, which makes U:\game the program's own folder.
    ScopedProgramPath program(drive_.hostPath("game/game.exe"));

    struct Case {
        const char* stored;
        const char* prefix;
        const char* next;
    };
    // With a prefix, what follows the stored folder is added, backslash included: "\sc00.dll"
    // after "D:\new". A bare name has no backslash and joins directly as "D:\newsc00.dll". Without
    // a prefix a full path stays only if the file exists in the program's folder. The module in
    // elsewhere fails on the folder, missing.dll on existing, and both are cut to the bare name.
    for (const Case& c : {Case{"C:\\old\\sc00.dll", "D:\\new", "D:\\new\\sc00.dll"},
                          Case{"sc00.dll", "D:\\new", "D:\\newsc00.dll"},
                          Case{"C:\\old\\sc00.dll", nullptr, "sc00.dll"},
                          Case{"U:\\elsewhere\\sc00.dll", nullptr, "sc00.dll"},
                          Case{"U:\\game\\sc00.dll", nullptr, "U:\\game\\sc00.dll"},
                          Case{"U:\\game\\missing.dll", nullptr, "missing.dll"},
                          Case{"sc00.dll", nullptr, "sc00.dll"}}) {
        EXPECT_EQ(roundTrip(c.stored, c.prefix), c.next) << c.stored << " " << (c.prefix ? c.prefix : "-");
    }
}

TEST_F(ScenarioSaveSlot, AClosedFileWritesAndReadsNothing) {
    // Not opened at all, which saving and loading must notice before they do anything else.
    FCFile closed;
    scenario_->saveState(&closed);
    EXPECT_FALSE(drive_.exists("Game.system.dat")) << "nor flushes";
    scenario_->nextScene() = "kept";
    callbacks = 0;
    // Asks for a reset and passes a callback, yet neither may take effect when there is no block
    // to read. The null file after it must behave the same.
    scenario_->loadState(&closed, &countCallback, true, false, nullptr);
    scenario_->loadState(nullptr, &countCallback, true, false, nullptr);
    EXPECT_EQ(callbacks, 0);
    EXPECT_STREQ(scenario_->nextScene().getText(), "kept");
}

TEST_F(ScenarioSaveSlot, AResetLoadDropsTheObjectsPopupsAndViewports) {
    onScenario([&] {
        scenario_->createPopup("pv", nullptr, 0, 0, 60, 40, 1, true, nullptr, 0);
        scenario_->createViewport("view", nullptr, 0, 0, 20, 20, nullptr);
        scenario_->createScreenWindow("screen", nullptr);
    });
    scenario_->create("sf", FCSCType::kSurface, 64, 64, 0, 0, 0, 0, 0);
    scenario_->createClickmapFrom("map", 32, 32, 0, 0, 0);
    // The map is attached to the viewport, so the reset also has to take apart two things that
    // know each other.
    scenario_->linkObjects("view", "map", 0, 0, 0);
    FCFile file;
    openSlot(file);
    scenario_->saveState(&file);
    file.seek(pf::FILE_BEGIN, 0);
    // The true asks for the reset. It destroys windows, so the load runs through onScenario here,
    // unlike the plain loads above.
    onScenario([&] { scenario_->loadState(&file, nullptr, true, false, nullptr); });
    EXPECT_EQ(scenario_->findObject("sf"), nullptr);
    EXPECT_EQ(scenario_->findObject("map"), nullptr);
    EXPECT_EQ(scenario_->findWindow("pv"), nullptr);
    EXPECT_EQ(scenario_->findWindow("view"), nullptr);
    EXPECT_NE(scenario_->findWindow("screen"), nullptr) << "other kinds stay";
}

}  // namespace
