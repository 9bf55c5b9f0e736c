// Starts that fail, at level 0: a scenario module that does not load, an
// entry the module does not have, a Vantrel.ini that names no module, a
// user folder the player declines and one that has no place to lie in each
// end the program with 1 and one line on its standard error that names the
// cause. While the game runs, the message dialogs take the code page of
// its language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "game/LaunchFlags.h"
#include "game/StartReport.h"
#include "game/UxGameHostWindow.h"
#include "game/UxTolmaqWindow.h"
#include "game/WinMain.h"
#include "platform/files/FileOps.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/DialogItemText.h"

namespace {

using platform::testing::DialogScript;
using platform::testing::MessageBoxScript;

std::string startFailureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's folder with its language bundle and the demo's module, and
// a game folder of the test's own as the current folder.
class StartFailureTest : public ::testing::Test {
protected:
    StartFailureTest()
        : program_(drive_.host() + "/prog/game"),
          runtime_("XDG_RUNTIME_DIR", drive_.host().c_str()),
          data_("XDG_DATA_HOME", (drive_.host() + "/data").c_str()) {}

    void SetUp() override {
        for (const char* file : {"lang_jp.json", "Vantrel.JP", "lang_en.json", "Vantrel.EN", "lang_cns.json", "Vantrel.CNS"})
            drive_.writeFile(std::string("prog/") + file, startFailureFile(std::string(BUNDLE_DIR) + "/" + file));
        std::filesystem::create_symlink(DEMO_MODULE, drive_.host() + "/prog/demo.so");
        ASSERT_TRUE(pf::CreateDirectoryA((drive_.root() + "game").c_str()));
        ASSERT_TRUE(pf::SetCurrentDirectoryA((drive_.root() + "game").c_str()));
        // The host window starts its engine here, as in the program.
        UxGameHostWindow::holdEngine(false);
    }

    void TearDown() override { UxGameHostWindow::holdEngine(true); }

    platform::testing::TempDrive drive_;
    platform::testing::ScopedProgramPath program_;
    platform::testing::ScopedEnvironment runtime_;
    platform::testing::ScopedEnvironment data_;
};

TEST_F(StartFailureTest, EachFailedStartEndsWithOneAndSaysWhy) {
    struct Case {
        const char* name;
        const char* ini;
        std::function<void()> answers;  // the boxes and dialogs on the way
        const char* line;
        // The user's data folder in place of the drive's, when given.
        const char* dataHome = nullptr;
    };
    // No GPU at level 0: the manager window's warning comes before the
    // host window starts the engine.
    auto warning = [] { DialogScript::instance().expect(UxTolmaqWindow::kD3dxWarningTemplate).press(pf::IDOK); };
    const Case cases[] = {
        {"module", "[setting]\r\nCLASS=StartFailure\r\nQUIET=1\r\n[release]\r\nscenario=missing\r\nentry=opening\r\n",
         [&] {
             warning();
             MessageBoxScript::instance().expect(pf::IDOK, "FCString class", "missing");
         },
         "game: the scenario module \"missing\" cannot be loaded ([release] scenario of Vantrel.ini)\n"},
        {"entry", "[setting]\r\nCLASS=StartFailure\r\nQUIET=1\r\n[release]\r\nscenario=demo\r\nentry=nope\r\n", warning,
         "game: the scenario module \"demo\" has no scene \"nope\" ([release] entry of Vantrel.ini)\n"},
        {"folder", "[setting]\r\nCLASS=StartFailure\r\nUSER_FOLDER=declined\\\r\n",
         [] {
             MessageBoxScript::instance().expect(pf::IDNO, "Vantrel", "declined");
             DialogScript::instance().expect(UxTolmaqWindow::kMessageTemplate).press(pf::IDOK);
         },
         "game: no user folder \""},
        // Not the default module's name ("hoge"): where the file was looked for.
        {"no module named", "", [&] {
             MessageBoxScript::instance().expect(pf::IDYES, "Vantrel", "");
             warning();
             MessageBoxScript::instance().expect(pf::IDOK, "Vantrel", "Vantrel.ini");
         },
         "game: Vantrel.ini names no scenario module ([release] scenario); it was looked for at "},
        // The data folder cannot be made (a file stands where it goes): the
        // user folder does not fall back to the game's own folder.
        {"no place for the folder", "[setting]\r\nCLASS=StartFailure\r\nQUIET=1\r\n[release]\r\nscenario=missing\r\n",
         [] {
             MessageBoxScript::instance().expect(pf::IDOK, "Vantrel", "/blocked/data/vantrel/StartFailure/userdata");
             DialogScript::instance().expect(UxTolmaqWindow::kMessageTemplate).press(pf::IDOK);
         },
         "/blocked/data/vantrel/StartFailure/userdata", "blocked/data"},
    };
    drive_.writeFile("blocked", "a file, not a folder");
    for (const Case& c : cases) {
        drive_.writeFile("game/Vantrel.ini", c.ini);
        std::optional<platform::testing::ScopedEnvironment> dataHome;
        if (c.dataHome != nullptr) dataHome.emplace("XDG_DATA_HOME", (drive_.host() + "/" + c.dataHome).c_str());
        c.answers();
        ::testing::internal::CaptureStderr();
        const int exitCode = WinMain(nullptr, nullptr, "", pf::SW_SHOWNORMAL);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, 1) << c.name;
        EXPECT_NE(said.find(c.line), std::string::npos) << c.name << ": " << said;
        EXPECT_TRUE(StartReport::failed()) << c.name;
    }
    EXPECT_FALSE(drive_.exists("data/vantrel/StartFailure/declined")) << "the declined folder was not made";
    EXPECT_FALSE(drive_.exists("game/userdata")) << "nor a user folder in the game's own folder";
}

// The layouter (/E 2) with the demo, which offers only the position
// editor: the line names what the game lacks, not a setting.
TEST_F(StartFailureTest, AnEditorTheGameDoesNotOfferEndsWithOneAndSaysWhatIsMissing) {
    drive_.writeFile("game/Vantrel.ini",
                     "[setting]\r\nCLASS=StartFailure\r\nQUIET=1\r\n[release]\r\nscenario=demo\r\nentry=opening\r\n");
    DialogScript::instance().expect(UxTolmaqWindow::kD3dxWarningTemplate).press(pf::IDOK);
    ::testing::internal::CaptureStderr();
    const int exitCode = WinMain(nullptr, nullptr, "/E 2", pf::SW_SHOWNORMAL);
    const std::string said = ::testing::internal::GetCapturedStderr();
    LaunchFlags::reset();
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(said.find("game: the scenario module \"demo\" has no scene \"layouter\", where the layouter (/E 2) "
                        "starts: this game does not offer it\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("[release] entry"), std::string::npos) << said;
}

// The message dialogs take the code page of the language chosen ([setting]
// I18N) while the game runs, as its first dialog (the warning without a
// GPU) shows, and the one they had once it ends.
TEST_F(StartFailureTest, TheMessageDialogsTakeTheCodePageOfTheLanguage) {
    const struct {
        const char* language;
        int codePage;
    } cases[] = {{"JP", 932}, {"EN", 1252}, {"CNS", 936}};
    for (const auto& c : cases) {
        drive_.writeFile("game/Vantrel.ini", std::string("[setting]\r\nCLASS=StartFailure\r\nQUIET=1\r\nI18N=") +
                                                  c.language + "\r\n[release]\r\nscenario=missing\r\nentry=opening\r\n");
        int shown = -1;
        DialogScript::instance()
            .expect(UxTolmaqWindow::kD3dxWarningTemplate)
            .call([&shown](pf::HWND) { shown = getMessageDialogCodePage(); })
            .press(pf::IDOK);
        MessageBoxScript::instance().expect(pf::IDOK, "FCString class", "missing");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(WinMain(nullptr, nullptr, "", pf::SW_SHOWNORMAL), 1) << c.language;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, c.codePage) << c.language;
        EXPECT_EQ(getMessageDialogCodePage(), 0) << c.language << ": the code page before the run comes back";
    }
}

}  // namespace
