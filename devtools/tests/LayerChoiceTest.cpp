// The layer chooser and the register dialog on the Japanese bundle's
// templates, driven by the dialog script: the tree of the layouter and of
// the other modes, the current value selected, a layer or a group chosen,
// Cancel; the group flags of the layer ids; registering on a layer with its
// rules, a layer in use, the background.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devtools/LayerRegisterRecord.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "platform/controls/TreeView.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "system/PelorinSystem.h"
#include "widgets/FCDialog.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;
using platform::testing::MessageBoxScript;

constexpr int kChooserDialog = 168;

// One step through the tree view, control 1101. The code picks the direction; for the root and for
// the selected item the callers pass a null item. Null comes back when there is no such item,
// which ends the loops below.
pf::HTREEITEM chooserNext(pf::HWND dialog, pf::WPARAM code, pf::HTREEITEM item) {
    return reinterpret_cast<pf::HTREEITEM>(pf::SendMessageA(pf::GetDlgItem(dialog, 1101), pf::TVM_GETNEXTITEM, code,
                                                            reinterpret_cast<pf::LPARAM>(item)));
}

// The dialog delivers its text in code page 932, and it is turned into UTF-8 here so that it can
// be compared with this file's literals. The buffer starts zeroed, so when no item is given the
// result is an empty text; bytes that can't be converted give "?".
std::string chooserText(pf::HWND dialog, pf::HTREEITEM item) {
    char buffer[256] = {};
    pf::TVITEMA record{};
    record.mask = pf::TVIF_TEXT;
    record.hItem = item;
    record.pszText = buffer;
    record.cchTextMax = sizeof buffer;
    pf::SendMessageA(pf::GetDlgItem(dialog, 1101), pf::TVM_GETITEMA, 0, reinterpret_cast<pf::LPARAM>(&record));
    return pf::toUtf8(932, buffer).value_or("?");
}

// The roots' texts (in UTF-8), each group followed by its children's count.
std::vector<std::string> chooserRoots(pf::HWND dialog) {
    std::vector<std::string> roots;
    for (pf::HTREEITEM root = chooserNext(dialog, pf::TVGN_ROOT, nullptr); root != nullptr;
         root = chooserNext(dialog, pf::TVGN_NEXT, root)) {
        int children = 0;
        // Just the direct children are counted; a deeper level would not show in the number.
        for (pf::HTREEITEM child = chooserNext(dialog, pf::TVGN_CHILD, root); child != nullptr;
             child = chooserNext(dialog, pf::TVGN_NEXT, child))
            ++children;
        roots.push_back(chooserText(dialog, root) + " /" + std::to_string(children));
    }
    return roots;
}

// The child of a root group whose text starts with the text, selected.
void chooserSelect(pf::HWND dialog, const std::string& start) {
    // Each root is tested before its own children and the first match ends the search, so the
    // start text must be long enough to be unique. Without a match the selection stays as it was.
    for (pf::HTREEITEM root = chooserNext(dialog, pf::TVGN_ROOT, nullptr); root != nullptr;
         root = chooserNext(dialog, pf::TVGN_NEXT, root)) {
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // prefix test.
        if (chooserText(dialog, root).rfind(start, 0) == 0) {
            pf::SendMessageA(pf::GetDlgItem(dialog, 1101), pf::TVM_SELECTITEM, pf::TVGN_CARET,
                             reinterpret_cast<pf::LPARAM>(root));
            return;
        }
        for (pf::HTREEITEM child = chooserNext(dialog, pf::TVGN_CHILD, root); child != nullptr;
             child = chooserNext(dialog, pf::TVGN_NEXT, child)) {
            if (chooserText(dialog, child).rfind(start, 0) != 0) continue;
            pf::SendMessageA(pf::GetDlgItem(dialog, 1101), pf::TVM_SELECTITEM, pf::TVGN_CARET,
                             reinterpret_cast<pf::LPARAM>(child));
            return;
        }
    }
}

class LayerChooser : public devtools_test::StartedSystemFixture {
protected:
    void SetUp() override {
        // The bundle is built here and not in a constructor, so that a failed load can stop the
        // test before a dialog is opened on its templates.
        bundle_.emplace(std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7168, 932);
        ASSERT_TRUE(bundle_->loaded());
    }
    void TearDown() override { bundle_.reset(); }
    // Opens the chooser with a current value and hands back its answer. The chooser is modal, so
    // the dialog script has to be queued before this is called.
    int choose(int current) {
        int chosen = 0;
        onScenario([&] { chosen = pelorin_->chooseLayer(viewport().getDisplayHwnd(), current); });
        return chosen;
    }

    std::optional<widgets_testing::LanguageBundleScope> bundle_;
};

TEST_F(LayerChooser, TheLayoutersTreeAndAChoice) {
    // The editor mode selects the tree: 2 gives the seven roots expected here, 1 gives the nine of
    // the next test.
    manager_->getHostBlock().editorMode = 2;
    std::vector<std::string> roots;
    std::string selected;
    DialogScript::instance()
        .expect(kChooserDialog)
        .call([&](pf::HWND dialog) {
            // Tree and selection are copied out while the dialog is open, since its controls are
            // gone by the time choose returns.
            roots = chooserRoots(dialog);
            selected = chooserText(dialog, chooserNext(dialog, pf::TVGN_CARET, nullptr));
        })
        .call([&](pf::HWND dialog) { chooserSelect(dialog, "652 FRONT 2"); })
        .press(pf::IDOK);
    // The answer is the number at the head of the chosen row: "652 FRONT 2" gives 652, although
    // the chooser opened on 605.
    EXPECT_EQ(choose(605), 652);
    EXPECT_EQ(roots, (std::vector<std::string>{
                         "キャラの奧 /20", "立ちキャラ /12", "キャラの手前 /20", "700 フレームを隠さないマスク /0",
                         "メッセージフレーム関連 /9", "システム関連 /31", "900 すべてを覆うマスク /0"}));
    EXPECT_EQ(selected, "605 キャラ 5") << "the current value selected";

    // A group gives 0; Cancel -1; a value not in the tree selects nothing.
    DialogScript::instance().expect(kChooserDialog).call([&](pf::HWND dialog) {
        // The prefix matches a root here, so the group itself is selected and none of its layers.
        chooserSelect(dialog, "システム関連");
    }).press(pf::IDOK);
    EXPECT_EQ(choose(-1), 0);
    DialogScript::instance()
        .expect(kChooserDialog)
        .call([&](pf::HWND dialog) { selected = chooserText(dialog, chooserNext(dialog, pf::TVGN_CARET, nullptr)); })
        .press(pf::IDOK)  // nothing selected: nothing happens
        .press(pf::IDCANCEL);
    // OK with nothing selected leaves the dialog open, so the script needs Cancel to end it, and
    // the -1 comes from that Cancel.
    EXPECT_EQ(choose(4321), -1);
    // The variable still held the text of layer 605 from the first run, so an empty text proves
    // that this run read an empty selection.
    EXPECT_EQ(selected, "");
}

TEST_F(LayerChooser, TheOtherModesTree) {
    manager_->getHostBlock().editorMode = 1;
    std::vector<std::string> roots;
    DialogScript::instance().expect(kChooserDialog).call([&](pf::HWND dialog) { roots = chooserRoots(dialog); }).press(
        pf::IDCANCEL);
    // Cancel gives -1 and not the current value 0, so a caller can tell it from a chosen group,
    // which gives 0.
    EXPECT_EQ(choose(0), -1);
    EXPECT_EQ(roots, (std::vector<std::string>{
                         "任意 LID_BACK /13", "キャラクター関連 /14", "任意 LID_EFFECT /13", "任意 LID_SYSEFFECT /21",
                         "700 フレームを隠さないマスク /0", "メッセージフレーム関連 /13", "システム関連 /31",
                         "900 すべてを覆うマスク /0", "システム関連最上位 /2"}));
}

TEST(LayerChooserGroups, FlagsByTheFirstMatchingRange) {
    // The ids sit at the edges of the ranges, where a changed comparison shows first: 810 and 809
    // differ, and so do 299 and 300, and 292 and 291. 700 has a value of its own, while 750 shares
    // that of 809. The result for 291 and -1 combines the low bits that 299 and 292 give singly.
    const std::vector<std::pair<int, unsigned long>> cases = {
        {1000, 0x80000180}, {900, 0x80000001}, {810, 0x80000040}, {809, 0x80000020}, {750, 0x80000020},
        {700, 0x80000001},  {600, 0x80000008}, {400, 0x80000004}, {300, 0x80000002}, {293, 0x80000010},
        {298, 0x80000010},  {299, 0x80000008}, {292, 0x80000002}, {291, 0x8000000A}, {-1, 0x8000000A}};
    for (const auto& [id, flags] : cases) EXPECT_EQ(PelorinSystem::getLayerListGroupFlag(id), flags) << id;
}

}  // namespace

namespace {

constexpr int kRegisterDialog = 167;

class LayerRegister : public LayerChooser {
protected:
    // Runs the register dialog on the caller's record, which the dialog procedure gets by pointer
    // and fills in on OK. The system pointer is set here, so a test supplies the layer's data
    // only. As with the chooser, the script has to be queued first.
    pf::INT_PTR run(LayerRegisterRecord& record) {
        pf::INT_PTR code = 0;
        onScenario([&] {
            record.system = pelorin_.get();
            FCDialog dialog(kRegisterDialog, 0);
            dialog.setup(viewport().getDisplayHwnd(), &PelorinSystem::RegisterLayerProc, &record);
            code = dialog.doModal();
        });
        return code;
    }
    static std::string text(pf::HWND dialog, int item) {
        char buffer[512] = {};
        pf::GetDlgItemTextA(dialog, item, buffer, sizeof buffer);
        return pf::toUtf8(932, buffer).value_or("?");
    }
};

TEST_F(LayerRegister, OnALayerWithItsRules) {
    LayerRegisterRecord record;
    // The extension is in capitals on purpose: the record carries no animation flag, and the
    // dialog has to find it from the path.
    record.path = "U:\\pic\\walk.DLT";
    record.vlid = 300;
    record.level = 12;
    record.flags = LayerRegisterRecord::kFullColour | LayerRegisterRecord::kSourceFile;
    record.width = 64;
    record.height = 48;
    record.alphaKind = 2;
    std::vector<std::string> seen;
    DialogScript::instance()
        .expect(kRegisterDialog)
        .call([&](pf::HWND dialog) {
            // The first six entries are the dialog's opening state, taken before the script
            // changes a field. The two refusal messages are added behind them.
            seen = {text(dialog, 1091), text(dialog, 1092), text(dialog, 1093), text(dialog, 1094),
                    std::to_string(pf::IsDlgButtonChecked(dialog, 1022)), std::to_string(pf::IsDlgButtonChecked(dialog, 1113))};
        })
        // Transformable but not full colour: refused with its message.
        .check(1113, false)
        .check(1114)
        .press(pf::IDOK)
        .call([&](pf::HWND dialog) { seen.push_back(text(dialog, 1001)); })
        // A character id in full colour: refused.
        .check(1113)
        .setText(1093, "1200")
        .press(pf::IDOK)
        .call([&](pf::HWND dialog) { seen.push_back(text(dialog, 1001)); })
        .setText(1093, "301")
        .setText(1094, "9")
        .press(pf::IDOK);
    EXPECT_EQ(run(record), pf::IDOK);
    // Six opening values and two messages make eight. The check is fatal because the lines below
    // index up to 7.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0], "U:\\pic\\walk.DLT");
    EXPECT_EQ(seen[1], "C24 64x48 α256");
    EXPECT_EQ(seen[2], "300");
    EXPECT_EQ(seen[3], "12");
    EXPECT_EQ(seen[4], "1");
    EXPECT_EQ(seen[5], "1");
    EXPECT_EQ(seen[6], "変形を許可するためにはフルカラーレイヤーでなければなりません。");
    EXPECT_EQ(seen[7], "現在キャラクターレイヤーをフルカラー指定することはできません。");
    // Both refusals kept the dialog open, so the record holds what was typed last, 301 and 9, and
    // not the refused 1200 or the opening values.
    EXPECT_EQ(record.vlid, 301);
    EXPECT_EQ(record.level, 9);
    EXPECT_EQ(record.flags, LayerRegisterRecord::kFullColour | LayerRegisterRecord::kTransformable |
                                LayerRegisterRecord::kDeltaAnimation | LayerRegisterRecord::kSourceFile)
        << "a dlt extension in capitals is an animation too";
}

TEST_F(LayerRegister, ALayerInUseNeedsAYesAndTheBackgroundTakesNoLayer) {
    int lid = 0;
    onScenario([&] {
        // Script id 300 is first turned into the viewport's layer id, and a layer is created
        // there, so that registering on 300 meets a layer in use.
        lid = pelorin_->cmdLid2lid(300);
        viewport().createLayer(lid, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
    });
    LayerRegisterRecord record;
    record.path = "a.png";
    record.vlid = 300;
    record.alphaKind = 1;
    std::string warning;
    // The answer No is queued for the question that names the id. It is the only one queued: after
    // 1021 is checked, the second OK goes through without asking about layer 300 again.
    MessageBoxScript::instance().expect(pf::IDNO, "warning", "ID:300");
    DialogScript::instance()
        .expect(kRegisterDialog)
        .press(pf::IDOK)  // No: the dialog stays
        .check(1021)
        .call([&](pf::HWND dialog) { warning = text(dialog, 1001); })
        .press(pf::IDOK);
    EXPECT_EQ(run(record), pf::IDOK);
    // Only the start of the warning is compared; the whole text is printed if it differs.
    EXPECT_EQ(warning.rfind("マスク付き画像をイベント画面に登録すると", 0), 0u) << warning;
    // The background has no layer id, so the 300 from the start of the test is replaced by -1.
    EXPECT_EQ(record.vlid, -1);
    EXPECT_EQ(record.level, 16);

    // The first run left -1 here. The id is put back so that an unchanged 300 can be told from the
    // 999 typed before Cancel.
    record.vlid = 300;
    DialogScript::instance().expect(kRegisterDialog).setText(1093, "999").press(pf::IDCANCEL);
    EXPECT_EQ(run(record), pf::IDCANCEL);
    EXPECT_EQ(record.vlid, 300) << "Cancel changes nothing";
}

}  // namespace
