// The layouter's dialogs on the Japanese bundle's templates, driven by the
// dialog script: the follow ratio's presets, trackbars and edits, Cancel
// leaving the ratios, the name and explanation captions, the area comment
// and the three-button question; and every language holding them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "devtools/LayoutItemManager.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "platform/controls/CommonControls.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::DialogScript;

constexpr int kLayouterRatioDialog = 173;
constexpr int kLayouterNameDialog = 176;
constexpr int kLayouterQuestionDialog = 169;
constexpr int kLayouterMemoDialog = 184;

std::string layouterItemText(pf::HWND dialog, int item) {
    char buffer[256] = {};
    pf::GetDlgItemTextA(dialog, item, buffer, sizeof buffer);
    return buffer;
}

class LayouterDialogs : public devtools_test::StartedSystemFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::setActiveCodePage(932));
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        previousModule_ = FCDialog::setResourceModule(module_);
    }
    void TearDown() override {
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
    }
    pf::HWND parent() { return viewport().getDisplayHwnd(); }
    int ratio(int& x, int& y) {
        pf::INT_PTR code = 0;
        onScenario([&] { code = LayoutItemManager::editRatio(parent(), x, y); });
        return static_cast<int>(code);
    }
    // The trackbar moved by the user: its position, then the notification.
    static void slide(pf::HWND dialog, int track, int position, pf::WORD code) {
        pf::HWND bar = pf::GetDlgItem(dialog, track);
        pf::SendMessageA(bar, pf::TBM_SETPOS, 1, position);
        const pf::UINT message = track == 1588 ? pf::WM_HSCROLL : pf::WM_VSCROLL;
        pf::SendMessageA(dialog, message, pf::MAKEWPARAM(code, static_cast<pf::WORD>(position)),
                         reinterpret_cast<pf::LPARAM>(bar));
    }

    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7173});
    pf::HMODULE previousModule_ = nullptr;
};

TEST_F(LayouterDialogs, RatioPresetsGiveTheirValues) {
    const int horizontal[] = {1118, 1120, 1122, 1124, 1126, 1128, 1130, 1136, 1138};
    const int values[] = {-1536, -1024, -768, -512, 0, 512, 768, 1024, 1536};
    for (std::size_t i = 0; i < 9; ++i) {
        int x = 7;
        int y = 9;
        std::string percent;
        DialogScript::instance()
            .expect(kLayouterRatioDialog)
            .press(horizontal[i])
            .press(horizontal[(i + 1) % 9] + 1)
            .call([&](pf::HWND dialog) { percent = layouterItemText(dialog, 1093); })
            .press(pf::IDOK);
        EXPECT_EQ(ratio(x, y), pf::IDOK);
        EXPECT_EQ(x, values[i]) << horizontal[i];
        EXPECT_EQ(y, values[(i + 1) % 9]) << horizontal[(i + 1) % 9] + 1;
        EXPECT_EQ(percent, LayoutItemManager::percentText(values[i]).getText());
    }
}

TEST_F(LayouterDialogs, RatioTrackbarsAndEditsFollowEachOther) {
    int x = 512;
    int y = -100;
    std::vector<std::string> seen;
    int trackX = 0;
    int rangeMin = 0;
    int rangeMax = 0;
    DialogScript::instance()
        .expect(kLayouterRatioDialog)
        .call([&](pf::HWND dialog) {
            seen = {layouterItemText(dialog, 1091), layouterItemText(dialog, 1092), layouterItemText(dialog, 1093),
                    layouterItemText(dialog, 1094)};
            pf::HWND bar = pf::GetDlgItem(dialog, 1588);
            trackX = static_cast<int>(pf::SendMessageA(bar, pf::TBM_GETPOS, 0, 0));
            rangeMin = static_cast<int>(pf::SendMessageA(bar, pf::TBM_GETRANGEMIN, 0, 0));
            rangeMax = static_cast<int>(pf::SendMessageA(bar, pf::TBM_GETRANGEMAX, 0, 0));
        })
        .call([&](pf::HWND dialog) { slide(dialog, 1589, 300, pf::TB_LINEDOWN); })  // a line step: not copied
        .call([&](pf::HWND dialog) { slide(dialog, 1588, -640, pf::TB_THUMBTRACK); })
        .call([&](pf::HWND dialog) {
            seen.push_back(layouterItemText(dialog, 1091));
            seen.push_back(layouterItemText(dialog, 1093));
            seen.push_back(layouterItemText(dialog, 1092));
        })
        .setText(1092, "-2000")
        .call([&](pf::HWND dialog) {
            seen.push_back(std::to_string(pf::SendMessageA(pf::GetDlgItem(dialog, 1589), pf::TBM_GETPOS, 0, 0)));
            seen.push_back(layouterItemText(dialog, 1094));
        })
        .press(pf::IDOK);
    EXPECT_EQ(ratio(x, y), pf::IDOK);
    EXPECT_EQ(trackX, 512);
    EXPECT_EQ(rangeMin, -2048);
    EXPECT_EQ(rangeMax, 2048);
    EXPECT_EQ(seen, (std::vector<std::string>{"512", "-100", "50.00%", "-9.76%", "-640", "-62.50%", "-100", "-2000",
                                              "-195.31%"}));
    EXPECT_EQ(x, -640);
    EXPECT_EQ(y, -2000);
}

TEST_F(LayouterDialogs, RatioCancelLeavesTheRatios) {
    int x = 300;
    int y = -300;
    DialogScript::instance().expect(kLayouterRatioDialog).press(1138).setText(1092, "77").press(pf::IDCANCEL);
    EXPECT_EQ(ratio(x, y), pf::IDCANCEL);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, -300);
}

TEST_F(LayouterDialogs, NameAndExplanationTakeTheEditOnOk) {
    FCString name("old");
    std::string caption;
    std::string start;
    DialogScript::instance()
        .expect(kLayouterNameDialog)
        .call([&](pf::HWND dialog) {
            char buffer[64] = {};
            pf::GetWindowTextA(dialog, buffer, sizeof buffer);
            caption = buffer;
            start = layouterItemText(dialog, 1091);
        })
        .setText(1091, "morning")
        .press(pf::IDOK);
    pf::INT_PTR code = 0;
    onScenario([&] { code = LayoutItemManager::editName(parent(), name); });
    EXPECT_EQ(code, pf::IDOK);
    EXPECT_STREQ(name.getText(), "morning");
    EXPECT_EQ(start, "old");
    EXPECT_EQ(caption, "\x94z\x92u\x82\xCC\x83Z\x81[\x83u");  // 配置のセーブ

    FCString explanation("first");
    DialogScript::instance()
        .expect(kLayouterNameDialog)
        .call([&](pf::HWND dialog) {
            char buffer[64] = {};
            pf::GetWindowTextA(dialog, buffer, sizeof buffer);
            caption = buffer;
        })
        .setText(1091, "second")
        .press(pf::IDCANCEL);
    onScenario([&] { code = LayoutItemManager::editExplanation(parent(), explanation); });
    EXPECT_EQ(code, pf::IDCANCEL);
    EXPECT_STREQ(explanation.getText(), "first");
    EXPECT_EQ(caption, "\x89\xF0\x90\xE0\x82\xCC\x95\xD2\x8FW");  // 解説の編集
}

TEST_F(LayouterDialogs, MemoAndQuestionEndWithTheirButtons) {
    FCString memo("a note");
    std::string start;
    DialogScript::instance()
        .expect(kLayouterMemoDialog)
        .call([&](pf::HWND dialog) { start = layouterItemText(dialog, 1091); })
        .setText(1091, "the left half")
        .press(pf::IDOK);
    pf::INT_PTR code = 0;
    onScenario([&] {
        FCDialog dialog(kLayouterMemoDialog, 0);
        dialog.setup(parent(), &PelorinSystem::MemoDlgProc, &memo);
        code = dialog.doModal();
    });
    EXPECT_EQ(code, pf::IDOK);
    EXPECT_EQ(start, "a note");
    EXPECT_STREQ(memo.getText(), "the left half");

    for (const int button : {1011, 1012, static_cast<int>(pf::IDCANCEL)}) {
        DialogScript::instance().expect(kLayouterQuestionDialog).press(button);
        onScenario([&] {
            FCDialog dialog(kLayouterQuestionDialog, 0);
            dialog.setup(parent(), &PelorinSystem::Check01Proc, nullptr);
            code = dialog.doModal();
        });
        EXPECT_EQ(code, button);
    }
}

TEST(LayouterBundles, EveryLanguageHoldsTheLayouterDialogs) {
    struct Wanted {
        int dialog;
        std::vector<int> ids;
    };
    const Wanted wanted[] = {
        {kLayouterQuestionDialog, {1011, 1012, 2}},
        {kLayouterRatioDialog, {1588, 1589, 1091, 1092, 1093, 1094, 1001, 1118, 1119, 1120, 1121, 1122, 1123, 1124,
                                1125, 1126, 1127, 1128, 1129, 1130, 1131, 1136, 1137, 1138, 1139, 1, 2}},
        {kLayouterNameDialog, {1091, 1, 2}},
        {kLayouterMemoDialog, {1091, 1, 2}},
    };
    for (const char* name : {"lang_jp", "lang_en", "lang_cns"}) {
        SCOPED_TRACE(name);
        auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7174});
        ASSERT_TRUE(pf::loadResourceBundle(module, std::string(BUNDLE_DIR) + "/" + name + ".json"));
        for (const Wanted& w : wanted) {
            pf::DialogTemplate dialog;
            ASSERT_TRUE(pf::findDialogTemplate(module, pf::MAKEINTRESOURCEA(w.dialog), 0, dialog)) << w.dialog;
            std::set<int> ids;
            for (const auto& item : dialog.items) ids.insert(item.id);
            for (const int id : w.ids) EXPECT_EQ(ids.count(id), 1u) << w.dialog << " " << id;
        }
        pf::removeResources(module);
    }
}

}  // namespace
