// The scenario key and the sub id that the system object gathers from the
// key picture and the game's "Vantrel.ini", against kbq_golden.py's own
// computation of the lanes and the keys; and the load error boxes and entry
// names it starts with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FCResource.h"
#include "host/tests/ShellCommands.h"
#include "platform/system/Resources.h"
#include "platform/testing/MessageBoxScript.h"
#include "system/KbqKeys.h"
#include "system/tests/KbqTestSupport.h"

using namespace kbq_test;
using platform::testing::messageBoxScript;

namespace {

class PelorinSystemKeys : public PelorinLoadFixture {
protected:
    ~PelorinSystemKeys() override { pf::removeResources(getProcessModule()); }

    // The script's picture and settings in the game folder, the picture as
    // the program's bitmap 152; the script's ini value, key and sub id.
    std::vector<unsigned long long> writeKeyGame(int flags, int systemVersion, bool zero) {
        const std::string command = "python3 '" SYSTEM_TESTS_DIR "/kbq_golden.py' keys '" + drive_.hostPath("game") +
                                    "' " + std::to_string(flags) + " " + std::to_string(systemVersion) +
                                    (zero ? " zero" : "");
        std::istringstream out(host::test::commandOutput(command));
        std::vector<unsigned long long> values(3, 0);
        for (unsigned long long& value : values) out >> value;
        const std::string bmp = drive_.readFile("game/key152.bmp");
        EXPECT_GT(bmp.size(), 14u);
        if (bmp.size() > 14)
            pf::addResource(getProcessModule(), pf::RT_BITMAP, KbqKeys::kKeyPictureId,
                            std::vector<pf::BYTE>(bmp.begin() + 14, bmp.end()));
        return values;
    }
};

TEST_F(PelorinSystemKeys, KeysFromThePictureAndTheSettings) {
    struct Case {
        int flags;
        int systemVersion;
        bool zero;
    };
    const Case cases[] = {{4, 0, false}, {0, 0, false}, {4, 1, false}, {0, 1, false}, {4, 0, true}};
    std::vector<unsigned long long> iniValues;
    for (const Case& c : cases) {
        const std::vector<unsigned long long> expected = writeKeyGame(c.flags, c.systemVersion, c.zero);
        makePelorin(static_cast<pf::DWORD>(c.systemVersion));
        const std::string what = std::to_string(c.flags) + "/" + std::to_string(c.systemVersion);
        EXPECT_EQ(pelorin_->calcIniValue(), expected[0]) << what;
        EXPECT_EQ(pelorin_->getScenarioKey(), expected[1]) << what;
        EXPECT_EQ(pelorin_->getSubId(), expected[2]) << what;
        EXPECT_EQ(pelorin_->getEngineScenarioKey(), KbqKeys::kEngineScenarioKey);
        if (c.zero) {
            EXPECT_EQ(pelorin_->getScenarioKey(), 0u);
            EXPECT_NE(pelorin_->getSubId(), 0u);
        }
        iniValues.push_back(expected[0]);
    }
    // FLAGS bit 2 and the system version each change what is summed.
    EXPECT_NE(iniValues[0], iniValues[1]);
    EXPECT_NE(iniValues[0], iniValues[2]);
    EXPECT_NE(iniValues[1], iniValues[3]);
}

TEST_F(PelorinSystemKeys, NoPictureNoKey) {
    makePelorin();
    EXPECT_EQ(pelorin_->getScenarioKey(), 0u);
    EXPECT_EQ(pelorin_->getSubId(), 0u);
    EXPECT_EQ(pelorin_->getKbqVersion(), 0);
    EXPECT_EQ(pelorin_->getRecordCount(), 0);
    // The entry names' defaults: 1 the title, the others quitting.
    for (int i = 0; i < PelorinSystem::kEntryNames; ++i)
        EXPECT_STREQ(pelorin_->getEntryName(i).getText(), i == 1 ? "title" : "exit") << i;
    EXPECT_STREQ(pelorin_->getEntryName(8).getText(), "");
}

TEST_F(PelorinSystemKeys, LoadErrorBoxTexts) {
    makePelorin();
    struct Case {
        int code;
        const char* detail;
        const char* text;
    };
    const Case cases[] = {{0, nullptr, "エラーはありません"},
                          {1, "kbq\\a.kbq", "ファイルが存在しません\nkbq\\a.kbq"},
                          {2, "loadKbq", "メモリが足りません\nloadKbq"},
                          {3, "", "ファイルの種類が違います\n"},
                          {4, nullptr, "最新のVantrelをご利用ください"},
                          {7, nullptr, "未知のエラーです"},
                          {-1, "x", "未知のエラーです\nx"}};
    for (const Case& c : cases) {
        messageBoxScript().expect(pf::IDOK, "Vantrel - ERROR");
        pelorin_->liteErrorMessage(c.code, c.detail);
    }
    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].textUtf8, cases[i].text) << cases[i].code;
        EXPECT_EQ(shown[i].captionUtf8, "Vantrel - ERROR");
        EXPECT_EQ(shown[i].style, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
    }
}

// Under a language module the boxes speak its language: the English bundle
// as the program ships it, a file that is not a scenario named before its
// cause.
TEST_F(PelorinSystemKeys, LoadErrorBoxesSpeakTheLanguageModule) {
    auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7420});
    ASSERT_TRUE(pf::loadResourceBundle(module, BUNDLE_DIR "/lang_en.json"));
    FCResource::setModule(module);
    drive_.writeFile("game/kbq/plain.kbq", "this is no scenario file at all");
    makePelorin();
    messageBoxScript().expect(pf::IDOK, "Vantrel - ERROR");
    messageBoxScript().expect(pf::IDOK, "Vantrel - ERROR");
    messageBoxScript().expect(pf::IDOK, "Vantrel - ERROR");
    pelorin_->liteErrorMessage(1, "kbq\\a.kbq");
    pelorin_->liteErrorMessage(7, nullptr);
    EXPECT_FALSE(load("kbq\\plain.kbq"));
    FCResource::setModule(nullptr);
    pf::removeResources(module);
    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].textUtf8, "The file does not exist.\nkbq\\a.kbq");
    EXPECT_EQ(shown[1].textUtf8, "An unknown error.");
    EXPECT_NE(shown[2].textUtf8.find("plain.kbq is not a KBQ file."), std::string::npos) << shown[2].textUtf8;
}

}  // namespace
