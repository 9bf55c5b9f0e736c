// The placement file and the start-up checks: the key file's grammar, the
// view size and screen aspect, what closing writes, the user folder check
// with its questions and outside helper, and the desktop snapshot.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FCLanguage.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCPathName.h"
#include "foundation/UxZpw.h"
#include "game/LaunchFlags.h"
#include "game/LaunchSettings.h"
#include "game/UxKeyValueFile.h"
#include "game/UxTolmaqWindow.h"
#include "game/tests/CapsOnlyPresenter.h"
#include "game/tests/LaunchFixture.h"
#include "host/GpuPresenter.h"
#include "host/HostServices.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/LastError.h"
#include "platform/text/CodePage.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedDisplays.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/ScopedFileOpenCount.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/Monitor.h"
#include "platform/windows/WindowMessages.h"

namespace {

using platform::testing::DialogScript;
using platform::testing::MessageBoxScript;

// Reads in binary, so line ends come back exactly as they lie on the disk. It takes a host path,
// not a drive path, and a file that cannot be opened reads as an empty string, the same as an
// empty file.
std::string readPlacementHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UxKeyValueFile, ReadsTheSettingsGrammarAndWritesOnlyWithAPath) {
    platform::testing::TempDrive drive;
    // Two lines give sx: the first, with spaces around its equals sign, wins, so 120 is expected
    // and not 7. The TAB in the last line ends the value, which leaves "Vantrel".
    drive.writeFile("config.zpw",
                    "; a comment line\r\n"
                    "sx = 120\r\n"
                    "\r\n"
                    "sx=7\r\n"
                    "hex=0x1F\r\n"
                    "bin=0b101\r\n"
                    "off=0\r\n"
                    "name=Vantrel\tcomment after a TAB\r\n");
    UxKeyValueFile file;
    ASSERT_TRUE(file.load((drive.root() + "config.zpw").c_str()));
    // Every key is read in three ways with the defaults -4, true and "default". A default stands
    // in for a key that is absent, not for a value that is no number: "name" gives 0 and false,
    // while "missing", the empty key and ";" give the defaults.
    struct Case {
        const char* key;
        int number;
        bool flag;
        const char* text;
    };
    const Case cases[] = {
        {"sx", 120, true, "120"},   {"hex", 31, true, "0x1F"}, {"bin", 5, true, "0b101"},
        {"off", 0, false, "0"},     {"name", 0, false, "Vantrel"}, {"missing", -4, true, "default"},
        {"", -4, true, "default"},  {";", -4, true, "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.getInt(c.key, -4), c.number) << c.key;
        EXPECT_EQ(file.getBool(c.key, true), c.flag) << c.key;
        EXPECT_STREQ(file.getString(c.key, "default").getText(), c.text) << c.key;
    }
    FCString text;
    EXPECT_FALSE(file.getText("missing", text));

    // Without a path the object refuses changes as well as saving: setInt already returns false.
    UxKeyValueFile unnamed;
    EXPECT_FALSE(unnamed.load(nullptr));
    EXPECT_FALSE(unnamed.setInt("sx", 1));
    EXPECT_FALSE(unnamed.save());
    // Loading a file that does not exist returns false but still gives the object its path, so the
    // setters and save work afterwards. The keys come out sorted, b before sy although it was set
    // later, and the lines end in a bare line feed.
    UxKeyValueFile fresh;
    EXPECT_FALSE(fresh.load((drive.root() + "new.zpw").c_str()));
    EXPECT_TRUE(fresh.setInt("sy", -20));
    EXPECT_TRUE(fresh.setText("b", "x"));
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(readPlacementHostFile(drive.hostPath("new.zpw")), "b=x\nsy=-20\n");
}

TEST(UxKeyValueFile, AFailedSaveLeavesTheOldFileByteForByte) {
    platform::testing::TempDrive drive;
    const std::string old = "sx=1\r\nsy=2\r\n";
    drive.writeFile("config.zpw", old);
    UxKeyValueFile file;
    ASSERT_TRUE(file.load((drive.root() + "config.zpw").c_str()));
    // The change lives in memory until save, so the bytes compared at the end must still hold
    // sx=1.
    file.setInt("sx", 99);
    {
        platform::testing::ScopedFileFailure failure(pf::FileCall::Write, 1, pf::ERROR_DISK_FULL);
        // The failed write brings up a message box, whose answer has to be queued before save
        // runs. Cancel ends the attempt, and save returns false.
        MessageBoxScript::instance().expect(pf::IDCANCEL);
        EXPECT_FALSE(file.save());
    }
    EXPECT_EQ(readPlacementHostFile(drive.hostPath("config.zpw")), old);
}

// A manager window over a user folder of a temporary drive, in a current
// folder of its own, with the shipped bundles and message tables.
class PlacementTest : public LaunchFixture {
protected:
    PlacementTest() : LaunchFixture("PlacementTest", "Placement test") {}

    void SetUp() override {
        LaunchFixture::SetUp();
        // The current folder belongs to the whole process, so it is noted before the change and
        // put back in TearDown, while the temporary drive still exists: drive_ is destroyed after
        // TearDown.
        char current[512] = {};
        pf::GetCurrentDirectoryA(sizeof current, current);
        previousFolder_ = current;
        ASSERT_TRUE(pf::SetCurrentDirectoryA(drive_.root().c_str()));
    }

    void TearDown() override {
        pf::SetCurrentDirectoryA(previousFolder_.c_str());
        LaunchFixture::TearDown();
    }

    // The same folder has two spellings: the program gets the drive path with its closing
    // backslash, while the tests read the result through the host path.
    std::string userFolder() const { return drive_.root() + "user\\"; }
    std::string configText() const { return readPlacementHostFile(drive_.hostPath("user/config.zpw")); }

    // Creates the window (the GPU warning is ticked away) and closes it as
    // the player would, which saves the placement.
    void createAndClose(UxTolmaqWindow& manager) {
        // The view size is set before create, and the answers to dialog 911 are queued before it
        // too, because the dialog comes up inside that call. A failed ASSERT here leaves this
        // helper alone; the calling test goes on.
        manager.selectLanguage("JP", "");
        manager.setViewSize(800, 600);
        DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
        ASSERT_EQ(manager.create(), 1);
        // These four numbers are what the tests look for afterwards: 40 and 30 as sx and sy, 700
        // and 500 as sw and sh.
        pf::MoveWindow(manager.getHwnd(), 40, 30, 700, 500, 1);
        pf::SendMessageA(manager.getHwnd(), pf::WM_CLOSE, 0, 0);
        // The window's end posted the quit message: the loop takes it.
        EXPECT_EQ(manager.run(), 0);
    }

    platform::testing::TempDrive drive_;
    std::string previousFolder_;
    // Makes the program appear to lie in the bundle folder, so that files looked for beside it are
    // the shipped ones. A test that needs another program folder sets its own ScopedProgramPath on
    // top of this.
    platform::testing::ScopedProgramPath program_{std::string(BUNDLE_DIR) + "/game"};
};

TEST_F(PlacementTest, TheViewFollowsTheScreenAspectAndTheRatesFallBackOnMonitorOne) {
    struct Case {
        const char* file;
        int viewHeight;
        int contentWidth;
        int contentHeight;
    };
    // With 16:9 a width of 800 gives a height of 800 * 9 / 16 = 450, and the content rectangle
    // keeps the 800 x 600 asked for. A zero, missing or negative part counts as no aspect: the
    // height stays 600 and the content rectangle stays empty.
    const Case cases[] = {
        {"SAR=16:9\n", 450, 800, 600},
        {"SAR=4:0\n", 600, 0, 0},
        {"SAR=16\n", 600, 0, 0},
        {"SAR=-4:3\n", 600, 0, 0},
        {"", 600, 0, 0},
    };
    for (const Case& c : cases) {
        // The rates are the same in every case. fq2 holds for monitor 2, fq for a monitor without
        // a key of its own, and refq gives the desktop rate even at index 9.
        drive_.writeFile("user/config.zpw", std::string(c.file) + "fq=60\nfq2=75\nrefq=50\n");
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, userFolder().c_str());
        manager.setViewSize(800, 600);
        EXPECT_EQ(manager.getViewWidth(), 800) << c.file;
        EXPECT_EQ(manager.getViewHeight(), c.viewHeight) << c.file;
        // The height is also published in the global launch settings, which must agree with the
        // window's own value.
        EXPECT_EQ(LaunchSettings::current().viewHeight, c.viewHeight) << c.file;
        EXPECT_EQ(manager.getContentRect().getWidth(), c.contentWidth) << c.file;
        EXPECT_EQ(manager.getContentRect().getHeight(), c.contentHeight) << c.file;
        const UxTolmaqWindow::Placement& placement = manager.getPlacement();
        EXPECT_EQ(placement.fullScreenRates[2], 75);
        EXPECT_EQ(placement.fullScreenRates[3], 60) << "fq3 missing: fq";
        EXPECT_EQ(placement.desktopRates[9], 50);
        EXPECT_EQ(placement.gameMonitor, -1) << "[system] only";
    }
}

TEST_F(PlacementTest, ANewAspectDropsTheSavedSizeOnceAndACancelledDialogKeepsIt) {
    // The shape and a saved size start out together. Each of the three windows below reads what
    // the one before left in the file, so the order of the blocks matters.
    drive_.writeFile("user/config.zpw", "SAR=4:3\nsw=900\nsh=700\n");
    {
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, userFolder().c_str());
        manager.selectLanguage("JP", "");
        // Three ways to change nothing: Cancel, OK on button 1022, which stands for the 4:3
        // already set, and the same shape asked for directly without a dialog.
        DialogScript::instance().expect(UxTolmaqWindow::kAspectTemplate).press(pf::IDCANCEL);
        manager.setAspect(UxTolmaqWindow::kAspectAsk);
        DialogScript::instance().expect(UxTolmaqWindow::kAspectTemplate).check(1022).press(pf::IDOK);
        manager.setAspect(UxTolmaqWindow::kAspectAsk);
        manager.setAspect(UxTolmaqWindow::kAspect4To3);
        EXPECT_EQ(configText(), "SAR=4:3\nsw=900\nsh=700\n") << "no change of shape, nothing written";
        // Without NEW_SAR in the file, setting the view size leaves the saved width at 900.
        manager.setViewSize(800, 600);
        EXPECT_EQ(manager.getPlacement().sw, 900);
    }
    {
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, userFolder().c_str());
        manager.selectLanguage("JP", "");
        // Button 1023 is 5:4, a real change. The file gets the new shape and the mark NEW_SAR=1,
        // but sw and sh are still there: they are dropped at the next start, not now.
        DialogScript::instance().expect(UxTolmaqWindow::kAspectTemplate).check(1023).press(pf::IDOK);
        manager.setAspect(UxTolmaqWindow::kAspectAsk);
        EXPECT_EQ(configText(), "NEW_SAR=1\nSAR=5:4\nsh=700\nsw=900\n");
    }
    // The third window finds the mark and uses it up: the saved size is ignored and removed
    // together with NEW_SAR, so a size saved later is kept. The height is 800 * 4 / 5 = 640.
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, userFolder().c_str());
    manager.setViewSize(800, 600);
    EXPECT_EQ(manager.getViewHeight(), 640);
    EXPECT_EQ(manager.getPlacement().sw, 0);
    EXPECT_EQ(configText(), "SAR=5:4\n") << "NEW_SAR, sw and sh went";
    // Taking the aspect away is a change of shape too: SAR goes and the mark is set again.
    manager.setAspect(UxTolmaqWindow::kAspectNone);
    EXPECT_EQ(configText(), "NEW_SAR=1\n");
}

TEST_F(PlacementTest, TheAspectDialogShowsTheCurrentChoice) {
    struct Case {
        const char* file;
        int checked;
        bool otherEnabled;
    };
    // No SAR and 0:0 both show as button 1021. A ratio without a button of its own, such as 16:9,
    // leaves all four unchecked (0) but enables 1024, which carries the ratio in its label.
    const Case cases[] = {
        {"", 1021, false}, {"SAR=0:0\n", 1021, false}, {"SAR=4:3\n", 1022, false},
        {"SAR=5:4\n", 1023, false}, {"SAR=16:9\n", 0, true},
    };
    for (const Case& c : cases) {
        drive_.writeFile("user/config.zpw", c.file);
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, userFolder().c_str());
        manager.selectLanguage("JP", "");
        // The dialog's state is copied out by the callback, which runs inside setAspect, and is
        // compared after the dialog has closed.
        int checked = 0;
        bool otherEnabled = false;
        std::string otherLabel;
        DialogScript::instance()
            .expect(UxTolmaqWindow::kAspectTemplate)
            .call([&](pf::HWND dialog) {
                // Starts from 0, so a dialog with no button checked is told apart from one with
                // any of the four.
                for (int id = 1021; id <= 1024; ++id)
                    if (pf::IsDlgButtonChecked(dialog, id) != 0) checked = id;
                otherEnabled = pf::IsWindowEnabled(pf::GetDlgItem(dialog, 1024)) != 0;
                char text[256] = {};
                pf::GetDlgItemTextA(dialog, 1024, text, sizeof text);
                otherLabel = text;
            })
            .press(pf::IDOK);
        manager.setAspect(UxTolmaqWindow::kAspectAsk);
        EXPECT_EQ(checked, c.checked) << c.file;
        EXPECT_EQ(otherEnabled, c.otherEnabled) << c.file;
        EXPECT_EQ(configText(), c.file) << "OK on the current choice changes nothing";
        // The label is the text of message 61 with the ratio and a closing bracket put behind it.
        if (c.otherEnabled) {
            EXPECT_EQ(otherLabel, std::string(FCMessageTable::get(61, 0).getText()) + "16:9)");
        }
    }
}

TEST_F(PlacementTest, ClosingKeepsTheEnginesKeysOfEveryForm) {
    ASSERT_NE(pf::CreateDirectoryA(userFolder().c_str()), 0);
    {
        // These values are hard on a simple key=value reader, in which a TAB ends the value: one
        // holds a line break, one a TAB and one empty fields. Closing the window rewrites the same
        // file and must hand them back unchanged.
        UxZpw engine((userFolder() + "config.zpw").c_str());
        engine.set("systemSE", "3,20,0,,21:Bell;22:Chime");
        engine.set("fontOverride", "first line\nsecond line");
        engine.set("tabbed", "left\tright");
        engine.set("wincnf2", "1,129,2,1280,720,0,1280,720,0");
        engine.set("defwin", "2");
        ASSERT_TRUE(engine.save(nullptr, false));
    }
    LaunchFlags::setBits(LaunchFlags::kWindowConfigs, true);
    LaunchFlags::setBits(LaunchFlags::kRememberMaximised, true);
    // Monitor 2 is not there: without a valid configuration only free
    // resizing lets the player size the window.
    LaunchFlags::setBits(LaunchFlags::kFreeResize, true);
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, userFolder().c_str());
    createAndClose(manager);
    // The cleared bit tells that closing stored a window configuration; the test without a user
    // folder expects it to stay set.
    EXPECT_EQ(manager.getFlags() & UxTolmaqWindow::kFlagDefaultConfig, 0u) << "a configuration was stored";

    UxZpw saved((userFolder() + "config.zpw").c_str());
    saved.flags = 0;
    FCString value;
    // The first four entries and defwin are the engine's own and must be untouched. sx to sh come
    // from the move in createAndClose, and fNoD3DWarning from the box ticked there.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"systemSE", "3,20,0,,21:Bell;22:Chime"}, {"fontOverride", "first line\nsecond line"},
        {"tabbed", "left\tright"}, {"wincnf2", "1,129,2,1280,720,0,1280,720,0"},
        {"sx", "40"}, {"sy", "30"}, {"sw", "700"}, {"sh", "500"}, {"fNoD3DWarning", "1"},
        {"fMaxLaunch", "0"}, {"defwin", "2"}};
    for (const auto& [key, text] : expected) {
        ASSERT_TRUE(saved.get(value, key)) << key;
        EXPECT_STREQ(value.getText(), text) << key;
    }
    EXPECT_TRUE(saved.get(value, "fExpl")) << "the information dialog's bits";
    // The presence of this key is enough here; its value is not compared.
    EXPECT_TRUE(saved.get(value, "wincnf9"));
}

TEST_F(PlacementTest, WithoutAUserFolderClosingWritesOnlyTheWindowsPlaceIntoTheIni) {
    drive_.writeFile("Vantrel.ini", "[setting]\r\nTITLE=Placement\r\n");
    // An empty user folder leaves Vantrel.ini as the place to write. The position goes there, but
    // not the size: sw and sh must be absent from [system].
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
    createAndClose(manager);
    EXPECT_NE(manager.getFlags() & UxTolmaqWindow::kFlagDefaultConfig, 0u) << "nothing was stored";
    // Python's configparser serves as an independent judge of the ini's form. It stops with an
    // error on a repeated section or key, and a missing [system] raises one too, so the command's
    // exit code already tells something. Setting optionxform to str keeps the case of the keys;
    // TITLE would otherwise print as title.
    const std::string script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser()\n"
        "c.optionxform = str\n"
        "c.read(sys.argv[1])\n"
        "print(sorted(c.sections()), dict(c['system']), dict(c['setting']))\n";
    drive_.writeFile("check.py", script);
    // The paths are quoted for the shell. The test needs python3 on the search path of the machine
    // that runs it.
    const std::string command = "python3 '" + drive_.hostPath("check.py") + "' '" + drive_.hostPath("Vantrel.ini") +
                                "' > '" + drive_.hostPath("out.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readPlacementHostFile(drive_.hostPath("out.txt")),
              "['setting', 'system'] {'sx': '40', 'sy': '30'} {'TITLE': 'Placement'}\n");
    EXPECT_FALSE(drive_.exists("user"));
}

// The user folder check with Vista's write test and the helper "qivd"
// beside the program.
class UserFolderTest : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        LaunchFlags::setBits(LaunchFlags::kVistaOrLater, true);
    }

    // The check with the language's dialogs; a failing open (code not 0)
    // is set up once the dialogs are in place.
    bool check(pf::DWORD failedOpen = 0) {
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, userFolder().c_str());
        manager.selectLanguage("JP", "");
        // The fault must not be active while selectLanguage runs, since files opened there could
        // meet it. The optional keeps it alive until the check has returned its result, and stays
        // empty when the code is 0.
        std::optional<platform::testing::ScopedFileFailure> failure;
        if (failedOpen != 0) failure.emplace(pf::FileCall::Open, 1, failedOpen);
        return manager.checkUserFolder(20000, "PlacementTest.system.dat", "Placement test");
    }

    // A helper program that writes its words into "qivd.words" beside it.
    void installHelper() {
        // Each argument goes on a line of its own, so the number of lines shows how many words the
        // program passed. The file has to be marked executable before it can be started.
        drive_.writeFile("prog/qivd", "#!/bin/sh\nfor w in \"$@\"; do echo \"$w\"; done > \"$(dirname \"$0\")/qivd.words\"\n");
        ASSERT_EQ(chmod(drive_.hostPath("prog/qivd").c_str(), 0755), 0);
    }

};

TEST_F(UserFolderTest, AMissingFolderIsMadeQuietlyOrWhenThePlayerSaysYes) {
    struct Case {
        bool quiet;
        int answer;  // 0: no box
        bool passes;
    };
    const Case cases[] = {{true, 0, true}, {false, pf::IDYES, true}, {false, pf::IDNO, false}};
    for (const Case& c : cases) {
        // RemoveDirectoryA takes away empty folders only, so its success after a passing case also
        // proves that the check left no file inside. It also gives the next case a missing folder
        // to start from.
        if (drive_.exists("user")) {
            EXPECT_NE(pf::RemoveDirectoryA((drive_.root() + "user").c_str()), 0) << "the check leaves nothing behind";
        }
        LaunchFlags::setBits(LaunchFlags::kQuiet, c.quiet);
        // The box names the folder where it lies on the disk.
        if (c.answer != 0) MessageBoxScript::instance().expect(c.answer, "Vantrel", drive_.hostPath("user/"));
        EXPECT_EQ(check(), c.passes) << c.quiet << " " << c.answer;
        EXPECT_EQ(drive_.exists("user"), c.passes);
        EXPECT_FALSE(drive_.exists("user/__dummy.write.check__")) << "the probe goes";
    }
}

TEST_F(UserFolderTest, AFolderThatCannotBeWrittenFailsWithoutTheHelper) {
    ASSERT_NE(pf::CreateDirectoryA(userFolder().c_str()), 0);
    // The name matches the one that check() passes to checkUserFolder.
    drive_.writeFile("user/PlacementTest.system.dat", "data");
    // The system data file is refused (as root the disk refuses nothing:
    // the fault hook stands in), although new files could be made; and a
    // write-protected disk counts as much.
    std::vector<std::string> texts;
    // The dialog's text is in the ANSI code page and the host paths are UTF-8, so it is converted
    // before the search. A text that cannot be converted becomes empty, and the searches below
    // then fail.
    const auto noteText = [&texts](pf::HWND dialog) {
        char text[1024] = {};
        pf::GetDlgItemTextA(dialog, 1001, text, sizeof text);
        texts.push_back(pf::toUtf8(pf::CP_ACP, text).value_or(""));
    };
    for (const pf::DWORD error : {pf::ERROR_ACCESS_DENIED, pf::ERROR_WRITE_PROTECT}) {
        texts.clear();
        // The answers are queued in the order in which the dialogs appear: two messages, then the
        // question. Yes brings the second message and the question back, and No gives up. The
        // first three note their text, hence the size of 3 below.
        DialogScript::instance().expect(UxTolmaqWindow::kMessageTemplate).call(noteText).press(pf::IDOK);  // 72
        DialogScript::instance().expect(UxTolmaqWindow::kMessageTemplate).call(noteText).press(pf::IDOK);  // 73
        DialogScript::instance().expect(UxTolmaqWindow::kQuestionTemplate).call(noteText).press(pf::IDYES);
        DialogScript::instance().expect(UxTolmaqWindow::kMessageTemplate).press(pf::IDOK);  // 73 again
        DialogScript::instance().expect(UxTolmaqWindow::kQuestionTemplate).press(pf::IDNO);
        EXPECT_FALSE(check(error)) << error;
        // Nothing left in the queue means that all five dialogs were really shown.
        EXPECT_EQ(DialogScript::instance().pending(), 0u);
        // They name the folder on the disk, the helper and where it is
        // looked for, and the game; no system or program of another kind.
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_NE(texts[0].find(drive_.hostPath("user/")), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("qivd"), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find("qivd"), std::string::npos) << texts[1];
        // Goes through the same shownPath and conversion as the dialog text, so that the two can
        // be compared. The leading slash shows that it is a host path and not a drive path.
        std::string programFolder = pf::toUtf8(pf::CP_ACP, FCPathName::shownPath(
                                                                 FCPathName(FCPathName::kProgramFolder).getPath())
                                                                 .getText())
                                        .value_or("");
        EXPECT_EQ(programFolder.front(), '/');
        EXPECT_NE(texts[1].find(programFolder), std::string::npos) << texts[1];
        EXPECT_NE(texts[2].find("Placement test"), std::string::npos) << texts[2];
        for (const std::string& text : texts) {
            EXPECT_EQ(text.find("windows"), std::string::npos) << text;
            EXPECT_EQ(text.find(".exe"), std::string::npos) << text;
        }
    }
    // The failed attempts must leave the player's data as it was. Without the fault the same
    // folder then passes, with no dialog queued.
    EXPECT_EQ(readPlacementHostFile(drive_.hostPath("user/PlacementTest.system.dat")), "data");
    EXPECT_TRUE(check()) << "a writable folder passes";
}

TEST_F(UserFolderTest, TheHelperGetsTheFolderAndTheCheckPassesOnceItEnds) {
    installHelper();
    // The program folder moves to prog for this test, so the language bundle has to be copied
    // beside the helper for the dialogs to find their texts.
    drive_.writeFile("prog/lang_jp.json", readPlacementHostFile(std::string(BUNDLE_DIR) + "/lang_jp.json"));
    platform::testing::ScopedProgramPath program(drive_.host() + "/prog/game");
    ASSERT_NE(pf::CreateDirectoryA(userFolder().c_str()), 0);
    // Counts how often the probe file is opened. One opening in all means that the end of the
    // helper is accepted without probing the folder again.
    platform::testing::ScopedFileOpenCount probes((userFolder() + "__dummy.write.check__").c_str());
    DialogScript::instance().expect(UxTolmaqWindow::kMessageTemplate).press(pf::IDOK);
    EXPECT_TRUE(check(pf::ERROR_ACCESS_DENIED));
    std::string words = readPlacementHostFile(drive_.hostPath("prog/qivd.words"));
    std::string folder = drive_.hostPath("user");
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // The helper may be given the folder with or without a closing slash. The last character is
    // the line feed, so the slash would be the one before it: "/a/user/" and a line feed make 9
    // characters, and index 7 is erased.
    if (words.size() > 1 && words[words.size() - 2] == '/') words.erase(words.size() - 2, 1);
    EXPECT_EQ(words, folder + "\n") << "one word: the folder";
    EXPECT_EQ(probes.opens(), 1u) << "no second write test";
}

// A GPU whose largest texture grows with the monitor's number.
class CapsPresenter final : public CapsOnlyPresenter {
public:
    bool queryCaps(int monitor, RendererCaps& caps) const override {
        // Gives each record a value of its own: 4096 for monitor 1, 8192 for monitor 2. A mixed-up
        // number would show at once.
        caps.MaxTextureWidth = caps.MaxTextureHeight = 4096u * static_cast<pf::DWORD>(monitor);
        return true;
    }
};

std::unique_ptr<GpuPresenter> makeCapsPresenter() {
    return std::make_unique<CapsPresenter>();
}

TEST(PlacementDesktop, TwoDisplaysFillRecordsOneAndTwoAndTheScreensaverWaitsForTheEnd) {
    platform::testing::TestDisplay left;
    left.name = "\\\\.\\DISPLAY2";
    // Left, top, right and bottom edges: this display lies to the left of the primary one, at
    // negative x from -1280 to 0, which makes it 1280 wide.
    left.bounds = {-1280, 0, 0, 1024};
    left.work = left.bounds;
    left.desktop = {1280, 1024, 32, 75};
    platform::testing::TestDisplay primary;
    primary.name = "\\\\.\\DISPLAY1";
    primary.bounds = {0, 0, 1920, 1080};
    primary.work = {0, 0, 1920, 1040};
    primary.primary = true;
    primary.desktop = {1920, 1080, 32, 60};
    platform::testing::ScopedDisplays displays({primary, left});
    // Turned on first, so that a later "off" can be put down to prepareEnvironment, and the final
    // "on" to restoreEnvironment.
    pf::SystemParametersInfoA(pf::SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
    auto screensaver = [] {
        pf::BOOL active = 0;
        pf::SystemParametersInfoA(pf::SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
        return active != 0;
    };
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
    // The factory is needed during prepareEnvironment, where the capabilities are read and stored.
    // The previous one goes back right after it, and the stored values are still there for the
    // checks below.
    const HostServices::GpuPresenterFactory previous = HostServices::installGpuPresenterFactory(&makeCapsPresenter);
    ASSERT_EQ(manager.prepareEnvironment("Placement"), 0);
    HostServices::installGpuPresenterFactory(previous);
    EXPECT_FALSE(screensaver());
    EXPECT_EQ(manager.getCapabilities(0).MaxTextureWidth, 0u);
    EXPECT_EQ(manager.getCapabilities(1).MaxTextureWidth, 4096u);
    EXPECT_EQ(manager.getCapabilities(2).MaxTextureWidth, 8192u);
    // Record 3 has no display. Had the presenter been asked about it, the answer would have been
    // 12288, so 0 shows that it was not.
    EXPECT_EQ(manager.getCapabilities(3).MaxTextureWidth, 0u);
    // The records are numbered like the monitors, from 1: with a count of 2 the last valid index
    // is 2, not 1.
    const MonitorTable& monitors = manager.getMonitors();
    EXPECT_EQ(monitors.count, 2);
    EXPECT_EQ(monitors.entries[0].szDevice[0], '\0') << "record 0 stays empty";
    EXPECT_EQ(monitors.entries[0].rcMonitor.right, 0);
    EXPECT_STREQ(monitors.entries[1].szDevice, "\\\\.\\DISPLAY1");
    EXPECT_STREQ(monitors.entries[2].szDevice, "\\\\.\\DISPLAY2");
    EXPECT_EQ(monitors.modes[2].dmDisplayFrequency, 75u);
    FCRect onLeft;
    // Spans x from -800 to -500, wholly inside the left display; the second rectangle, from 100 to
    // 400, lies wholly on the primary one.
    onLeft.setXYWH(-800, 100, 300, 200);
    EXPECT_EQ(manager.monitorOfRect(onLeft), 2);
    FCRect onPrimary;
    onPrimary.setXYWH(100, 100, 300, 200);
    EXPECT_EQ(manager.monitorOfRect(onPrimary), 1);
    EXPECT_TRUE(manager.refreshMonitors());
    EXPECT_FALSE(manager.restoreDisplayMode()) << "no mode was changed";
    EXPECT_FALSE(manager.saveDesktopIcons());
    EXPECT_FALSE(manager.saveWindowPositions());
    // Neither the refresh nor the refused restore and save calls may turn the screensaver back on;
    // that is left to restoreEnvironment.
    EXPECT_FALSE(screensaver());
    manager.restoreEnvironment();
    EXPECT_TRUE(screensaver());
}

}  // namespace
