// Start-up: the command line, the launch keys of "Vantrel.ini", the version
// text and the language choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCIniFile.h"
#include "game/FCCmdParam.h"
#include "game/LanguageChoice.h"
#include "game/LaunchFlags.h"
#include "game/LaunchSettings.h"
#include "platform/testing/TempDrive.h"

namespace {

struct Word {
    std::string text;
    int id;
    bool operator==(const Word& other) const { return text == other.text && id == other.id; }
};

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
    EXPECT_EQ(wordsOf("/Ed x", FCCmdParam::kLowerSwitches), (std::vector<Word>{{"ed", 0}, {"x", 1}}));
    EXPECT_EQ(wordsOf("/Ed x"), (std::vector<Word>{{"Ed", 0}, {"x", 1}}));
}

TEST(LaunchSettings, VersionText) {
    struct Case {
        const char* version;
        const char* text;
    };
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
        LaunchFlags::reset();
        LaunchFlags::setEditorMode(editorMode);
        FCIniFile ini;
        ini.open((drive_.root() + "Vantrel.ini").c_str(), false);
        LaunchSettings settings;
        settings.read(ini);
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
    EXPECT_EQ(LaunchFlags::get(), 2u << LaunchFlags::kImeControlShift);
}

TEST_F(LaunchKeysTest, EditorModeNamesTheLayoutEditor) {
    const LaunchSettings s = read("[setting]\r\nCLASS=Game\r\nTITLE=My game\r\n", 2);
    EXPECT_STREQ(s.className.getText(), "GameEDIT");
    EXPECT_STREQ(s.windowClass.getText(), "GameEDIT.wndclass");
    EXPECT_STREQ(s.title.getText(), "LAYOUT EDITOR");
    EXPECT_EQ(LaunchFlags::editorMode(), 2);
}

TEST_F(LaunchKeysTest, OptionsFillTheFlagWord) {
    struct Case {
        const char* option;
        pf::DWORD mask;
        pf::DWORD expected;
    };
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
    read("[setting]\r\nQUIET=2\r\n");
    EXPECT_FALSE(LaunchFlags::isQuiet());
}

TEST_F(LaunchKeysTest, CopyrightLinesBreakAtBackslashN) {
    const LaunchSettings s =
        read("[copyright]\r\nTITLE=Demo\r\nCOPYRIGHT=(c) One\\nAll rights\r\nVERSION=1.5.3\r\n");
    EXPECT_STREQ(s.aboutTitle.getText(), "Demo");
    EXPECT_STREQ(s.aboutCopyright.getText(), "(c) One\nAll rights");
    EXPECT_STREQ(s.version.getText(), "ver.1.05 rev.3");
}

}  // namespace
