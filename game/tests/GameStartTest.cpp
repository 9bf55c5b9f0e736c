// Start-up: the command line, the launch keys of "Vantrel.ini", the version
// text and the language choice.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adv/AdvServices.h"
#include "foundation/FCIniFile.h"
#include "game/FCCmdParam.h"
#include "game/GameStartup.h"
#include "game/LanguageChoice.h"
#include "game/LaunchFlags.h"
#include "game/LaunchSettings.h"
#include "game/ProgramStart.h"
#include "game/StartReport.h"
#include "game/WinMain.h"
#include "platform/bridge/InstanceLock.h"
#include "platform/files/PathMap.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/TempDrive.h"
#include "platform/text/CodePage.h"

namespace {

// One parsed word by value. In the cases below a switch such as "/E" has the id 0 and loses its
// slash, and a plain or quoted word has the id 1.
struct Word {
    std::string text;
    int id;
    // Needed for comparing whole vectors of words with EXPECT_EQ.
    bool operator==(const Word& other) const { return text == other.text && id == other.id; }
};

// Copies text and id out of the parser, so the result outlives the local FCCmdParam. Without flags
// the switches keep their letter case.
std::vector<Word> wordsOf(const char* line, unsigned flags = 0) {
    FCCmdParam words;
    words.parse(line, flags);
    std::vector<Word> out;
    for (int i = 0; i < words.getCount(); ++i) out.push_back({words.getWord(i)->getText(), words.getWord(i)->getId()});
    return out;
}

TEST(FCCmdParam, SplitsWordsQuotesAndSwitches) {
    struct Case {
        const char* line;
        std::vector<Word> words;
    };
    // Blanks and tabs separate words unless they are quoted. The edge cases differ: "" in quotes
    // is a real, empty word, a lone slash or a lone quote gives nothing, and an unclosed quote
    // runs to the end of the line.
    const Case cases[] = {
        {"/E 2", {{"E", 0}, {"2", 1}}},
        {"  /X word\t/E 1 ", {{"X", 0}, {"word", 1}, {"E", 0}, {"1", 1}}},
        {"\"\"", {{"", 1}}},
        {"\" \"", {{" ", 1}}},
        {"\"a b\" c", {{"a b", 1}, {"c", 1}}},
        {"/", {}},
        {"a /", {{"a", 1}}},
        {"\"", {}},
        {"\"open", {{"open", 1}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(wordsOf(c.line), c.words) << c.line;
    // With the flag "/Ed" is read as "ed"; without it, in the next check, it stays "Ed".
    EXPECT_EQ(wordsOf("/Ed x", FCCmdParam::kLowerSwitches), (std::vector<Word>{{"ed", 0}, {"x", 1}}));
    EXPECT_EQ(wordsOf("/Ed x"), (std::vector<Word>{{"Ed", 0}, {"x", 1}}));
}

TEST(LaunchSettings, VersionText) {
    struct Case {
        const char* version;
        const char* text;
    };
    // The second part is padded to at least two digits, so 5 becomes 05 while 123 stays as it is.
    // A missing third part leaves "rev." with nothing after it, and an empty version gives an
    // empty text instead of a bare "ver.".
    for (const Case& c : {Case{"1.5.3", "ver.1.05 rev.3"}, Case{"2.123.7", "ver.2.123 rev.7"},
                          Case{"2.5", "ver.2.05 rev."}, Case{"", ""}})
        EXPECT_STREQ(LaunchSettings::versionText(c.version).getText(), c.text) << c.version;
}

TEST(LanguageChoice, NamesTheModuleOfTheLanguage) {
    struct Case {
        const char* setting;
        const char* language;
        const char* module;
    };
    // The setting is a language, optionally followed by a comma and a module name; blanks around
    // both are dropped and "en" becomes "EN". Without a module name, EN selects lang_en.dll and an
    // unlisted language such as FR falls back to lang_jp.dll while keeping its own name. A module
    // name with a path in it is not used: the result is then lang_jp.dll, even for EN.
    const Case cases[] = {
        {"en", "EN", "lang_en.dll"},
        {"FR", "FR", "lang_jp.dll"},
        {" CNS , other.dll ", "CNS", "other.dll"},
        {"JP", "JP", "lang_jp.dll"},
        {"EN,", "EN", "lang_en.dll"},
        {"EN, ..\\evil.dll", "EN", "lang_jp.dll"},
        {"EN, sub/evil.dll", "EN", "lang_jp.dll"},
        {"EN, C:\\evil.dll", "EN", "lang_jp.dll"},
    };
    for (const Case& c : cases) {
        const LanguageChoice choice = LanguageChoice::parse(c.setting);
        EXPECT_STREQ(choice.language.getText(), c.language) << c.setting;
        EXPECT_STREQ(choice.module.getText(), c.module) << c.setting;
    }
}

class LaunchKeysTest : public ::testing::Test {
protected:
    // Reads the launch keys of an ini file of these lines.
    LaunchSettings read(const std::string& lines, int editorMode = 0) {
        drive_.writeFile("Vantrel.ini", lines);
        // The flags are static and outlast a call, so without the reset an option from one read
        // would still be set in the next, as in the loops over cases below.
        LaunchFlags::reset();
        // Has to be set before settings.read, because the class and title that are read depend on
        // the editor mode.
        LaunchFlags::setEditorMode(editorMode);
        FCIniFile ini;
        ini.open((drive_.root() + "Vantrel.ini").c_str(), false);
        LaunchSettings settings;
        settings.read(ini);
        // Only the settings are returned; what the keys did to the flags is read from LaunchFlags,
        // and stays there until the next read.
        return settings;
    }

    platform::testing::TempDrive drive_;
};

TEST_F(LaunchKeysTest, DefaultsWithoutKeys) {
    const LaunchSettings s = read("");
    EXPECT_STREQ(s.className.getText(), "Vantrel");
    EXPECT_STREQ(s.windowClass.getText(), "Vantrel.wndclass");
    EXPECT_STREQ(s.systemDataFile.getText(), "Vantrel.system.dat");
    EXPECT_STREQ(s.title.getText(), "Vantrel");
    EXPECT_STREQ(s.userFolder.getText(), "userdata\\");
    EXPECT_EQ(s.viewWidth, 800);
    EXPECT_EQ(s.viewHeight, 600);
    EXPECT_EQ(s.scenarioStackKilobytes, 2048);
    EXPECT_EQ(LaunchFlags::imeControl(), 2);
    // Compares the whole word: without keys no bit is set except the input method control, whose
    // default of 2 sits in its own shifted field.
    EXPECT_EQ(LaunchFlags::get(), 2u << LaunchFlags::kImeControlShift);
}

TEST_F(LaunchKeysTest, EditorModeNamesTheLayoutEditor) {
    const LaunchSettings s = read("[setting]\r\nCLASS=Game\r\nTITLE=My game\r\n", 2);
    // The suffix joins the class name before the window class is derived from it, giving
    // "GameEDIT.wndclass". The TITLE key is overridden altogether.
    EXPECT_STREQ(s.className.getText(), "GameEDIT");
    EXPECT_STREQ(s.windowClass.getText(), "GameEDIT.wndclass");
    EXPECT_STREQ(s.title.getText(), "LAYOUT EDITOR");
    EXPECT_EQ(LaunchFlags::editorMode(), 2);
}

TEST_F(LaunchKeysTest, OptionsFillTheFlagWord) {
    struct Case {
        const char* option;
        // Selects the bits the option is about, so the defaults in the rest of the flag word do
        // not disturb the comparison.
        pf::DWORD mask;
        pf::DWORD expected;
    };
    // A key of its own wins over the FLAGS word: FLAGS=2 sets the maximised bit and recmax=0 takes
    // it away again. Numbers too large or too small for their field are brought into it:
    // resizeMode=17 is stored as 1, resizeMode=-3 as 0 and IMECtrl=7 as 3. For the on/off key
    // resize, 5 counts as on.
    const Case cases[] = {
        {"FLAGS=2\r\n", LaunchFlags::kRememberMaximised, LaunchFlags::kRememberMaximised},
        {"FLAGS=2\r\nrecmax=0\r\n", LaunchFlags::kRememberMaximised, 0},
        {"FLAGS=0x10\r\n", LaunchFlags::kNoAbortCheck, LaunchFlags::kNoAbortCheck},
        {"NoAbortCheck=1\r\n", LaunchFlags::kNoAbortCheck, LaunchFlags::kNoAbortCheck},
        {"resizeMode=17\r\n", LaunchFlags::kResizeModeMask, 1u << LaunchFlags::kResizeModeShift},
        {"resizeMode=-3\r\n", LaunchFlags::kResizeModeMask, 0},
        {"resize=5\r\n", LaunchFlags::kFreeResize, LaunchFlags::kFreeResize},
        {"IMECtrl=7\r\n", LaunchFlags::kImeControlMask, 3u << LaunchFlags::kImeControlShift},
    };
    for (const Case& c : cases) {
        read(std::string("[option]\r\n") + c.option);
        EXPECT_EQ(LaunchFlags::get() & c.mask, c.expected) << c.option;
    }
    read("[setting]\r\nQUIET=1\r\nWINCNF=3\r\n");
    EXPECT_TRUE(LaunchFlags::isQuiet());
    EXPECT_TRUE(LaunchFlags::windowConfigsEnabled());
    // Unlike resize above, QUIET does not take every non-zero number as on: 1 is quiet, 2 is not.
    read("[setting]\r\nQUIET=2\r\n");
    EXPECT_FALSE(LaunchFlags::isQuiet());
}

// The user-settings key reaches the adventure system through the game's
// hook: the engine's default without the key, the key's value with it.
TEST_F(LaunchKeysTest, TheUserSettingsKeyReachesTheEngine) {
    EXPECT_EQ(read("").userSettingsKey, AdvServices::kDefaultUserSettingsKey);
    // The key may be written in decimal, as here (305419896 is 0x12345678), or in hexadecimal, as
    // in the next read.
    EXPECT_EQ(read("[setting]\r\nSETTINGS_KEY=305419896\r\n").userSettingsKey, 0x12345678u);
    // The game's hook takes the key from the current settings, so they are filled before the hook
    // is used.
    LaunchSettings::current() = read("[setting]\r\nSETTINGS_KEY=0x13572468\r\n");
    // Removing the reader brings the engine's default back, even though the current settings
    // already hold another key. The old reader is kept for the end of the test.
    const AdvServices::UserSettingsKeyReader previous = AdvServices::installUserSettingsKeyReader(nullptr);
    EXPECT_EQ(AdvServices::userSettingsKey(), AdvServices::kDefaultUserSettingsKey);
    GameStartup::install();
    EXPECT_EQ(AdvServices::userSettingsKey(), 0x13572468u);
    // Reader and current settings are shared by the whole program, so both are put back for the
    // tests that follow. The checks above are non-fatal, so a failure does not skip this.
    AdvServices::installUserSettingsKeyReader(previous);
    LaunchSettings::current() = LaunchSettings();
}

TEST_F(LaunchKeysTest, CopyrightLinesBreakAtBackslashN) {
    // The ini text holds a backslash and the letter n as two characters; reading turns them into
    // one line break. VERSION goes through the same conversion as in the VersionText test.
    const LaunchSettings s =
        read("[copyright]\r\nTITLE=Demo\r\nCOPYRIGHT=(c) One\\nAll rights\r\nVERSION=1.5.3\r\n");
    EXPECT_STREQ(s.aboutTitle.getText(), "Demo");
    EXPECT_STREQ(s.aboutCopyright.getText(), "(c) One\nAll rights");
    EXPECT_STREQ(s.version.getText(), "ver.1.05 rev.3");
}

}  // namespace

namespace {

TEST(ProgramStart, WordsWithBlanksStayWhole) {
    const char* argv[] = {"game", "/E", "2", "two words", "", "tab\there"};
    const std::string line = commandLineOf(6, argv);
    // The program's own name is left out. Words with a blank or a tab, and the empty word, are put
    // in quotes, so that parsing the line gives the same words again, as the next check shows.
    EXPECT_EQ(line, "/E 2 \"two words\" \"\" \"tab\there\"");
    EXPECT_EQ(wordsOf(line.c_str()), (std::vector<Word>{{"E", 0}, {"2", 1}, {"two words", 1}, {"", 1}, {"tab\there", 1}}));
    const char* bare[] = {"game"};
    EXPECT_EQ(commandLineOf(1, bare), "");
}

TEST(ProgramStart, WordsTheProgramDoesNotKnowAreRefused) {
    struct Case {
        const char* line;
        ProgramRequest request;
        const char* unknown;
    };
    // Words are judged from left to right and the first one that decides ends the reading: "-v
    // --help" reports -v and never gets to the help. For "/X word" the switch is reported, not its
    // value.
    const Case cases[] = {
        {"", ProgramRequest::kRun, ""},
        {"/E 2 /p 1 /C \"Partner Editor\" /u saves\\ title", ProgramRequest::kRun, ""},
        {"/C -h", ProgramRequest::kRun, ""},  // a switch's value is taken as it stands
        {"--help", ProgramRequest::kUsage, ""},
        {"/E 1 -h", ProgramRequest::kUsage, ""},
        {"/X word /E 1", ProgramRequest::kUnknownWord, "/X"},
        {"--fullscreen", ProgramRequest::kUnknownWord, "--fullscreen"},
        {"-v --help", ProgramRequest::kUnknownWord, "-v"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, since it has to stay empty unless a word is refused.
        std::string unknown;
        EXPECT_EQ(readProgramWords(c.line, unknown), c.request) << c.line;
        EXPECT_EQ(unknown, c.unknown) << c.line;
    }
}

TEST(StartReport, LinesAreEnglishWithTheirDetailsInUtf8) {
    const pf::UINT previous = pf::GetACP();
    // The second detail below is given as code page 932 bytes and can become the expected Japanese
    // text only while that page is active. The previous page is put back right after the two
    // comparisons.
    ASSERT_TRUE(pf::setActiveCodePage(932));
    // A name read from "Vantrel.ini" is a code page text; a word of the
    // command line is UTF-8 already.
    EXPECT_EQ(StartReport::text(StartReport::Line::kUnknownEntry, "demo", "\x83\x65\x83\x58\x83\x67"),
              "game: the scenario module \"demo\" has no scene \"テスト\" ([release] entry of Vantrel.ini)");
    EXPECT_EQ(StartReport::text(StartReport::Line::kUnknownWord, "--ヘルプ"),
              "game: unknown word \"--ヘルプ\" on the command line (game --help lists the words)");
    pf::setActiveCodePage(previous);
    // Starts from a known state, because the failure mark is static and an earlier test may have
    // set it.
    StartReport::reset();
    StartReport::print(StartReport::Line::kNoDisplay);
    EXPECT_FALSE(StartReport::failed()) << "a line alone fails nothing";
    ::testing::internal::CaptureStderr();
    // Unlike print, fail also sets the failure mark. The capture starts after the print above, so
    // it holds just this one line.
    StartReport::fail(StartReport::Line::kNoDisplay);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "game: no display to show the game on\n");
    EXPECT_TRUE(StartReport::failed());
    StartReport::reset();
}

// A private runtime folder for the single-instance locks of a test.
class InstanceTest : public ::testing::Test {
protected:
    // Points XDG_RUNTIME_DIR at the temporary drive, so the locks meet neither those of a real
    // game nor those of another test.
    InstanceTest() : runtime_("XDG_RUNTIME_DIR", drive_.host().c_str()) {}

    // Must stay declared before runtime_, whose initialiser uses its host path.
    platform::testing::TempDrive drive_;
    platform::testing::ScopedEnvironment runtime_;
};

TEST_F(InstanceTest, OnlyALockHeldByARunningCopyMakesASecondCopy) {
    using Outcome = pf::InstanceLock::Outcome;
    Outcome outcome;
    std::string why;
    // A name full of path characters: slashes become %2F and dots %2E, so it cannot lead out of
    // the lock folder.
    auto first = pf::InstanceLock::acquire("Game/../x", outcome, why);
    ASSERT_EQ(outcome, Outcome::kFirst) << why;
    EXPECT_EQ(first->lockPath(), drive_.host() + "/vantrel/Game%2F%2E%2E%2Fx.lock") << "the name stays in the folder";
    // The holder is this same process, and still the second attempt gets no lock and the outcome
    // kSecond.
    EXPECT_EQ(pf::InstanceLock::acquire("Game/../x", outcome, why), nullptr);
    EXPECT_EQ(outcome, Outcome::kSecond);
    EXPECT_FALSE(pf::InstanceLock::askForward("Game/../x", false)) << "nobody listens yet";

    // The callback may run on another thread, so the list is guarded and its changes are
    // signalled.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> requests;
    ASSERT_TRUE(first->listen([&](bool partner) {
        std::lock_guard<std::mutex> hold(mutex);
        requests.push_back(partner);
        changed.notify_all();
    }));
    EXPECT_TRUE(pf::InstanceLock::askForward("Game/../x", false));
    EXPECT_TRUE(pf::InstanceLock::askForward("Game/../x", true));
    {
        std::unique_lock<std::mutex> hold(mutex);
        // Waits for both requests instead of relying on the callback having run by the time
        // askForward returns; ten seconds without them fail the test. The next check also covers
        // their order and the partner mark.
        ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(10), [&] { return requests.size() == 2; }));
        EXPECT_EQ(requests, (std::vector<bool>{false, true}));
    }
    // Gives the lock up, so the next acquire is the first again. It also drops the listener while
    // the mutex, the condition and the list it refers to still exist.
    first.reset();
    auto again = pf::InstanceLock::acquire("Game/../x", outcome, why);
    EXPECT_EQ(outcome, Outcome::kFirst) << "the ended copy's lock is gone";
}

TEST_F(InstanceTest, WithoutARuntimeFolderNothingGuardsTheRun) {
    // Unsets the variable that the fixture has set, for this test alone.
    platform::testing::ScopedEnvironment none("XDG_RUNTIME_DIR", nullptr);
    pf::InstanceLock::Outcome outcome;
    std::string why;
    // No lock comes back here either, just as for a second copy; only the outcome tells the two
    // apart, and why carries the reason.
    EXPECT_EQ(pf::InstanceLock::acquire("Game", outcome, why), nullptr);
    EXPECT_EQ(outcome, pf::InstanceLock::Outcome::kUnguarded);
    EXPECT_FALSE(why.empty());
}

TEST_F(InstanceTest, ASecondGameOfTheClassAsksTheFirstForwardAndEnds) {
    drive_.writeFile("Vantrel.ini", "[setting]\r\nCLASS=SecondTest\r\n");
    // Makes the folder of the ini file current, so that WinMain finds it and takes its CLASS as
    // the name of the lock.
    ASSERT_TRUE(pf::SetCurrentDirectoryA(drive_.root().c_str()));
    pf::InstanceLock::Outcome outcome;
    std::string why;
    // The test itself plays the first game by holding the lock under that class name.
    auto first = pf::InstanceLock::acquire("SecondTest", outcome, why);
    ASSERT_EQ(outcome, pf::InstanceLock::Outcome::kFirst) << why;
    std::atomic<int> asked{0};
    // Stores 1 for a plain request and 2 for one with the partner mark, leaving 0 to mean that
    // none has come. It is atomic because the callback may run on another thread.
    ASSERT_TRUE(first->listen([&](bool partner) { asked = partner ? 2 : 1; }));
    ::testing::internal::CaptureStderr();
    // Being turned away as a second copy is a normal end, hence the result 0. The words "/P 1" are
    // what sets the partner mark.
    EXPECT_EQ(WinMain(nullptr, nullptr, "/P 1", pf::SW_SHOWNORMAL), 0);
    // The message names the title, which is the default because the ini has no TITLE key, and not
    // the class "SecondTest".
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "game: \"Vantrel\" runs already; it was asked to the front and this copy ends\n");
    // The request may arrive after WinMain has returned, so the test polls for up to ten seconds.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (asked == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(asked, 2) << "asked forward, with the partner's scene";
}

}  // namespace
