// The layouter's dialogs on the Japanese bundle's templates, driven by the
// dialog script: the follow ratio's presets, trackbars and edits, Cancel
// leaving the ratios, the name and explanation captions, the area comment
// and the three-button question; the free-layer list's rows, choice and
// framed thumbnail; and every language holding them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devtools/LayoutItemManager.h"
#include "devtools/LayoutPreviewPicture.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCFileUty.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/controls/StaticImage.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/WindowPicture.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCDialog.h"
#include "widgets/UxLVCDATA.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;
using platform::testing::MessageBoxScript;

// These are the ids of the dialog templates in the language bundles. A script step and the code
// that opens the dialog must agree on them, and the bundle test at the end looks up each one.
constexpr int kLayouterRatioDialog = 173;
constexpr int kLayouterNameDialog = 176;
constexpr int kLayouterQuestionDialog = 169;
constexpr int kLayouterMemoDialog = 184;
constexpr int kLayouterLinkDialog = 171;
constexpr int kLayouterLoadDialog = 177;
constexpr int kLayouterChooserDialog = 168;
constexpr int kLayouterRegisterDialog = 167;
constexpr int kLayouterFreeListDialog = 172;

// Returns the text as the dialog holds it, in the bundle's code page 932 and not in UTF-8, cut at
// 255 bytes. If nothing can be read, the zeroed buffer gives an empty string.
std::string layouterItemText(pf::HWND dialog, int item) {
    char buffer[256] = {};
    pf::GetDlgItemTextA(dialog, item, buffer, sizeof buffer);
    return buffer;
}

std::string layouterCaption(pf::HWND dialog) {
    char buffer[64] = {};
    pf::GetWindowTextA(dialog, buffer, sizeof buffer);
    return buffer;
}

// Dialogs here run modally on the scenario side, so a test queues its DialogScript and
// MessageBoxScript steps first and then makes the call that opens the dialog. Results gathered by
// the steps are checked once that call has returned.
class LayouterDialogs : public devtools_test::StartedSystemFixture {
protected:
    void SetUp() override {
        // The bundle is held in an optional so that it is loaded in SetUp, where a failed ASSERT
        // keeps the test body from running, and is let go in TearDown.
        bundle_.emplace(std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7173, 932);
        ASSERT_TRUE(bundle_->loaded());
    }
    void TearDown() override { bundle_.reset(); }
    pf::HWND parent() { return viewport().getDisplayHwnd(); }
    // Runs the ratio dialog to its end and returns the id of the button that closed it. x and y go
    // in as start values and come back changed if the dialog was accepted.
    int ratio(int& x, int& y) {
        pf::INT_PTR code = 0;
        onScenario([&] { code = LayoutItemManager::editRatio(parent(), x, y); });
        return static_cast<int>(code);
    }
    // The trackbar moved by the user: its position, then the notification.
    static void slide(pf::HWND dialog, int track, int position, pf::WORD code) {
        pf::HWND bar = pf::GetDlgItem(dialog, track);
        // Setting the position by message sends no notification to the dialog, so the scroll
        // message has to follow by hand.
        pf::SendMessageA(bar, pf::TBM_SETPOS, 1, position);
        // Bar 1588 is the horizontal one and reports by WM_HSCROLL; the other, 1589, is vertical
        // and reports by WM_VSCROLL.
        const pf::UINT message = track == 1588 ? pf::WM_HSCROLL : pf::WM_VSCROLL;
        // The high word carries the position in 16 bits, so -640 travels as 0xFD80.
        pf::SendMessageA(dialog, message, pf::MAKEWPARAM(code, static_cast<pf::WORD>(position)),
                         reinterpret_cast<pf::LPARAM>(bar));
    }

    std::optional<widgets_testing::LanguageBundleScope> bundle_;
};

// A list view row's check box as a click on it would set it.
void layouterCheckRow(pf::HWND dialog, int row, bool on) {
    pf::LVITEMA item{};
    item.mask = pf::LVIF_STATE;
    // The mask limits the change to the state image, so selection and focus stay as they were.
    item.stateMask = pf::LVIS_STATEIMAGEMASK;
    // A list view keeps the check mark as a state image number in bits 12 to 15: 1 is unchecked
    // (0x1000), 2 is checked (0x2000).
    item.state = on ? 0x2000u : 0x1000u;
    pf::SendMessageA(pf::GetDlgItem(dialog, 1100), pf::LVM_SETITEMSTATE, static_cast<pf::WPARAM>(row),
                     reinterpret_cast<pf::LPARAM>(&item));
}

// The row travels in wParam and the column in iSubItem. The text comes back in code page 932, so
// Japanese cells must be compared as bytes or converted first.
std::string layouterCell(pf::HWND dialog, int row, int column) {
    char buffer[256] = {};
    pf::LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    pf::SendMessageA(pf::GetDlgItem(dialog, 1100), pf::LVM_GETITEMTEXTA, static_cast<pf::WPARAM>(row),
                     reinterpret_cast<pf::LPARAM>(&item));
    return buffer;
}

int layouterRows(pf::HWND dialog) {
    return static_cast<int>(pf::SendMessageA(pf::GetDlgItem(dialog, 1100), pf::LVM_GETITEMCOUNT, 0, 0));
}

// A double click on a cell of the list, as the list view reports it.
void layouterDoubleClick(pf::HWND dialog, int row, int column) {
    // No mouse input is involved: the dialog gets the finished WM_NOTIFY and takes the row and
    // column from the record.
    pf::NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = pf::GetDlgItem(dialog, 1100);
    activate.hdr.idFrom = 1100;
    activate.hdr.code = pf::NM_DBLCLK;
    activate.iItem = row;
    activate.iSubItem = column;
    pf::SendMessageA(dialog, pf::WM_NOTIFY, 1100, reinterpret_cast<pf::LPARAM>(&activate));
}

// What picture control 1010 shows: the bitmap's size (0 × 0 for none), the
// control's, and the bitmap's colours (0x00RRGGBB) at a corner and the
// centre.
struct LayouterPicture {
    int width = 0;
    int height = 0;
    int controlWidth = 0;
    int controlHeight = 0;
    // Both colours stay 0 when there is no bitmap, which is also black, so a test should check
    // width before it trusts them.
    pf::DWORD corner = 0;
    pf::DWORD centre = 0;
};

LayouterPicture layouterPicture(pf::HWND dialog) {
    LayouterPicture picture;
    pf::HWND control = pf::GetDlgItem(dialog, 1010);
    pf::RECT client{};
    pf::GetClientRect(control, &client);
    // The control's size is filled in before the early return, so it is valid even when no picture
    // is shown.
    picture.controlWidth = client.right;
    picture.controlHeight = client.bottom;
    auto bitmap = reinterpret_cast<pf::HBITMAP>(pf::SendMessageA(control, pf::STM_GETIMAGE, pf::IMAGE_BITMAP, 0));
    pf::BITMAP info{};
    // bmBits is set for a DIB section alone; a device-dependent bitmap has no readable bits here
    // and is reported as no picture.
    if (bitmap == nullptr || pf::GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmBits == nullptr) return picture;
    picture.width = info.bmWidth;
    // A negative height marks rows stored from the top down; the size itself is its absolute
    // value.
    picture.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    const auto pixel = [&](int x, int y) {
        // Rows are bmWidthBytes apart, and each pixel is read as 32 bits, so the bitmap must have
        // that depth. The mask then drops the byte above the colour.
        const auto* row = static_cast<const unsigned char*>(info.bmBits) + static_cast<std::ptrdiff_t>(y) * info.bmWidthBytes;
        return reinterpret_cast<const pf::DWORD*>(row)[x] & 0xFFFFFF;
    };
    picture.corner = pixel(0, 0);
    picture.centre = pixel(picture.width / 2, picture.height / 2);
    return picture;
}

// The colour expected around a picture that does not fill the control, written as 0x00RRGGBB like
// the corner and centre values.
constexpr pf::DWORD kPreviewBackground = 0x80A080;

// The link and load dialogs over a layouter.
class LayouterListDialogs : public LayouterDialogs {
protected:
    void SetUp() override {
        LayouterDialogs::SetUp();
        // As in the other layouter tests, the mode is set before the layouter is made.
        manager_->getHostBlock().editorMode = 2;
        onScenario([&] { layouter_ = std::make_unique<LayoutItemManager>(*pelorin_); });
    }
    void TearDown() override {
        // Taken down in reverse order: the layouter goes first, on the scenario side, while the
        // bundle is still loaded.
        onScenario([&] { layouter_.reset(); });
        LayouterDialogs::TearDown();
    }
    // An item of that script layer id; with a size, its layer (the slot of
    // the same number) made at that size, depth and alpha (256 values, 17
    // levels or 0 none).
    void addItem(int vlid, int width = 0, int height = 0, int depth = 24, int alpha = 0) {
        onScenario([&] {
            LayoutItem* item = layouter_->addItem(vlid);
            // Without a width the item exists in the layouter but has no layer, the case the
            // dialogs show as an empty row or no picture.
            if (width == 0) return;
            // The final argument selects the depth: 0x80 for 24 bits, 0 for the 8 bit layers.
            viewport().createLayer(item->lid, width, height, 0, 0, width, height, 0, 0, width, height, 0, 0, -2, 16,
                                   -1, depth == 24 ? 0x80 : 0);
            UxLayerSurface& surface = viewport().getLayer(item->lid)->getSurface();
            // The last value is the highest of each kind of alpha: 255 for 256 values and 16 for
            // 17 levels.
            if (alpha != 0) surface.createAlpha(-2, alpha == 256, alpha == 256 ? 255 : 16);
        });
    }
    // Scene k (1 to count): "20240101000000" + k in two digits; every
    // second explanation mentions the sea.
    void writeScenes(int count) {
        for (int k = 1; k <= count; ++k) {
            FCString path;
            // sceneFileNames gives the path of the layout file and that of the thumbnail; a null
            // pointer stands for the one not wanted.
            layouter_->sceneFileNames(sceneName(k).c_str(), &path, nullptr);
            FCString text;
            // The layout is closed by a comma and the explanation follows on the next line, so
            // scene 2 ends in ",\nscene 2 by the sea".
            text.appendFormat("%s,\nscene %d%s", sceneLayout(k).c_str(), k, k % 2 == 0 ? " by the sea" : "");
            text.saveText(path.getText());
        }
    }
    // A layout of one item without a layer, "s" + k its source.
    static std::string sceneLayout(int k) {
        // The leading 1 is the item count. The record after it begins with 0, the script layer id
        // -2 and the source, so scene 2 loads as item -2 with source "s2".
        return "1,0,-2,s" + std::to_string(k) + ",0,0,0,0,0,0,0,0,16,-2,0,0,0";
    }
    static std::string sceneName(int k) {
        char name[32];
        // Two digits keep the names in the order of k when they are sorted as text, which the
        // newest-first lists rely on. This holds up to scene 99.
        std::snprintf(name, sizeof name, "20240101000000%02d", k);
        return name;
    }
    std::string fileText(int k) {
        FCString path;
        layouter_->sceneFileNames(sceneName(k).c_str(), &path, nullptr);
        FCString text;
        text.loadText(path.getText());
        return text.getText();
    }

    std::unique_ptr<LayoutItemManager> layouter_;
};

TEST_F(LayouterListDialogs, LinkRowsWarningRatiosAndStore) {
    // Three kinds of row: a 24 bit layer with 256 alpha values, an 8 bit one with 17 levels, and
    // an item that has no layer at all.
    addItem(1, 640, 480, 24, 256);
    addItem(2, 32, 16, 8, 17);
    addItem(3);
    // Item 1 starts with a link to item 3, so row 3 opens with the ratios 100 and 200.
    layouter_->getItem(1)->setLink({3, 100, 200});
    std::vector<std::string> rows;
    std::vector<bool> checkedAfterWarning;
    // One warning is expected: checking row 0, the row of the edited item 1 itself, brings it up.
    MessageBoxScript::instance().expect(pf::IDOK, "warning", "LID:1 )は現在リンクを設定しているレイヤーです。");
    DialogScript::instance()
        .expect(kLayouterLinkDialog)
        .call([&](pf::HWND dialog) {
            for (int row = 0; row < layouterRows(dialog); ++row) {
                std::string line;
                // Column 0 is left out. The seven read are the id, depth, width, height, alpha and
                // the two link ratios, each followed by a space.
                for (int column = 1; column < 8; ++column) line += layouterCell(dialog, row, column) + " ";
                rows.push_back(line);
            }
        })
        .call([&](pf::HWND dialog) { layouterCheckRow(dialog, 0, true); })
        .call([&](pf::HWND dialog) {
            // Read in a step of its own after the check, so it shows what the dialog made of it.
            const auto state = pf::SendMessageA(pf::GetDlgItem(dialog, 1100), pf::LVM_GETITEMSTATE, 0,
                                                pf::LVIS_STATEIMAGEMASK);
            checkedAfterWarning.push_back((state & 0xF000) == 0x2000);
        })
        .call([&](pf::HWND dialog) { layouterDoubleClick(dialog, 1, 6); })
        .call([&](pf::HWND dialog) { layouterCheckRow(dialog, 1, true); })
        .call([&](pf::HWND dialog) { layouterCheckRow(dialog, 2, false); })
        .press(pf::IDOK);
    // This dialog opens from inside the link dialog, by the double click on a ratio cell of row 1.
    // Button 1128 gives x 512 and 1121 gives y -1024, the values that the link must carry below.
    DialogScript::instance().expect(kLayouterRatioDialog).press(1128).press(1121).press(pf::IDOK);
    pf::INT_PTR code = 0;
    onScenario([&] { code = layouter_->runLinkDialog(parent(), 1); });
    EXPECT_EQ(code, pf::IDOK);
    // The bytes are in code page 932, as the cells return them.
    const std::string none = "\x82\xC8\x82\xB5";
    // The item without a layer is listed with 24 bits and 800 x 600, the screen's size.
    EXPECT_EQ(rows, (std::vector<std::string>{"1 24 640 480 256 0 0 ", "2 8 32 16 17 0 0 ",
                                              "3 24 800 600 " + none + " 100 200 "}));
    EXPECT_EQ(checkedAfterWarning, std::vector<bool>{false}) << "the edited item's own row is unchecked";
    int slot = 0;
    // A link names the layer number, not the script layer id, so id 2 is translated before the
    // comparison.
    onScenario([&] { slot = pelorin_->cmdLid2lid(2); });
    const std::vector<UxPosInt>& links = layouter_->getItem(1)->links;
    ASSERT_EQ(links.size(), 1u) << "row 3 unchecked: its link removed";
    EXPECT_EQ(links[0], (UxPosInt{slot, 512, -1024}));

    // The second run checks the own row again and so needs its own warning. The earlier changes
    // are stored by now, and one link has to remain.
    DialogScript::instance().expect(kLayouterLinkDialog).call([&](pf::HWND dialog) {
        layouterCheckRow(dialog, 0, true);
    }).press(pf::IDCANCEL);
    MessageBoxScript::instance().expect(pf::IDOK, "warning");
    onScenario([&] { code = layouter_->runLinkDialog(parent(), 1); });
    EXPECT_EQ(code, pf::IDCANCEL);
    EXPECT_EQ(layouter_->getItem(1)->links.size(), 1u) << "Cancel leaves the links";
    // No dialog is queued for this call: an unknown item must return before one opens.
    onScenario([&] { code = layouter_->runLinkDialog(parent(), 99); });
    EXPECT_EQ(code, -1) << "no such item: no dialog";
}

TEST_F(LayouterListDialogs, LinkPreviewsTheSelectedRowsLayer) {
    // A wide black picture: fitted by the width, bands of the background
    // above and below it.
    addItem(11, 400, 100, 24, 0);
    addItem(20);
    std::vector<LayouterPicture> pictures;
    // The first picture is taken before any selection. Row 0 is selected again at the end, so the
    // dialog also closes with a picture in its control.
    DialogScript::instance()
        .expect(kLayouterLinkDialog)
        .call([&](pf::HWND dialog) { pictures.push_back(layouterPicture(dialog)); })
        .selectRow(1100, 0)
        .call([&](pf::HWND dialog) { pictures.push_back(layouterPicture(dialog)); })
        .selectRow(1100, 1)
        .call([&](pf::HWND dialog) { pictures.push_back(layouterPicture(dialog)); })
        .selectRow(1100, 0)
        .press(pf::IDCANCEL);
    onScenario([&] { layouter_->runLinkDialog(parent(), 11); });
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].width, 0) << "nothing before a row is selected";
    const LayouterPicture& layer = pictures[1];
    // With an empty control the two size checks below would hold for a missing picture too, so
    // this comes first.
    ASSERT_GT(layer.controlWidth, 0);
    EXPECT_EQ(layer.width, layer.controlWidth);
    EXPECT_EQ(layer.height, layer.controlHeight);
    // The layer is 4 : 1, so the top left corner falls into the upper band, outside the picture.
    EXPECT_EQ(layer.corner, kPreviewBackground);
    EXPECT_EQ(layer.centre, 0u) << "the layer's black picture";
    EXPECT_EQ(pictures[2].width, 0) << "an item without a layer clears the picture";
}

TEST_F(LayouterListDialogs, LoadShowsTheSelectedThumbnail) {
    writeScenes(2);
    // Scene 2 (the first row) has a thumbnail smaller than the control;
    // scene 1 none.
    FCString thumbnail;
    // Just the thumbnail's path is needed here; the layout file is already written.
    layouter_->sceneFileNames(sceneName(2).c_str(), nullptr, &thumbnail);
    // The folder must exist before the bitmap can be saved into it.
    ASSERT_TRUE(FCFileUty::createFolderFor(thumbnail.getText()));
    const std::string gyu = thumbnail.getText();
    // As with the tool pictures, the bitmap is written under ".bmp" and then moved to the
    // thumbnail's own name.
    const FCString bmp((gyu.substr(0, gyu.size() - 4) + ".bmp").c_str());
    FCVSurface24 picture(40, 30);
    picture.fill(pf::RGB(200, 30, 40));
    picture.saveBmp(bmp.getText());
    ASSERT_TRUE(FCFileUty::move(bmp.getText(), thumbnail.getText(), true));
    std::vector<LayouterPicture> pictures;
    DialogScript::instance()
        .expect(kLayouterLoadDialog)
        .selectRow(1100, 0)
        .call([&](pf::HWND dialog) { pictures.push_back(layouterPicture(dialog)); })
        .selectRow(1100, 1)
        .call([&](pf::HWND dialog) { pictures.push_back(layouterPicture(dialog)); })
        .press(pf::IDCANCEL);
    FCString chosen;
    onScenario([&] { layouter_->runLoadDialog(parent(), chosen); });
    ASSERT_EQ(pictures.size(), 2u);
    // The control must be wider than the 40 pixel thumbnail, or the corner would not tell a
    // centred picture from an enlarged one.
    ASSERT_GT(pictures[0].controlWidth, 40);
    EXPECT_EQ(pictures[0].width, pictures[0].controlWidth);
    EXPECT_EQ(pictures[0].height, pictures[0].controlHeight);
    EXPECT_EQ(pictures[0].corner, kPreviewBackground) << "the thumbnail is centred, never enlarged";
    // RGB(200, 30, 40) read back as 0x00RRGGBB: 200 is C8, 30 is 1E and 40 is 28.
    EXPECT_EQ(pictures[0].centre, 0xC81E28u);
    // Scene 1 is selected after a row with a picture, so this also shows that the old picture is
    // cleared.
    EXPECT_EQ(pictures[1].width, 0) << "no thumbnail file: no picture";
}

TEST_F(LayouterListDialogs, LoadModesFilterExplanationAndChoice) {
    // Twelve scenes are more than the ten that the dialog lists at first, so both list modes are
    // available: ten rows to begin with, twelve after 1021 is pressed.
    writeScenes(12);
    std::vector<int> counts;
    std::string newest;
    std::vector<bool> modesEnabled;
    std::vector<std::string> filtered;
    DialogScript::instance()
        .expect(kLayouterLoadDialog)
        .call([&](pf::HWND dialog) {
            counts.push_back(layouterRows(dialog));
            newest = layouterCell(dialog, 0, 1);
            // Four flags in order: 1021 can be pressed, 1022 is the mode in use, the filter text
            // 1091 waits for its check box 1113, and delete (1119) waits for a checked row.
            modesEnabled = {pf::IsWindowEnabled(pf::GetDlgItem(dialog, 1021)) != 0,
                            pf::IsDlgButtonChecked(dialog, 1022) != 0,
                            pf::IsWindowEnabled(pf::GetDlgItem(dialog, 1091)) != 0,
                            pf::IsWindowEnabled(pf::GetDlgItem(dialog, 1119)) != 0};
        })
        .press(1021)
        .call([&](pf::HWND dialog) { counts.push_back(layouterRows(dialog)); })
        .check(1113)
        .setText(1091, "sea")
        .press(1118)
        .call([&](pf::HWND dialog) {
            // Taken after "sea" was applied with 1118. The even scenes mention it, so six rows
            // remain, newest first.
            for (int row = 0; row < layouterRows(dialog); ++row) filtered.push_back(layouterCell(dialog, row, 1));
        })
        .call([&](pf::HWND dialog) { layouterDoubleClick(dialog, 0, 2); })
        .selectRow(1100, 1)
        .press(pf::IDOK);
    // Opened by the double click on column 2 of row 0; it replaces scene 12's explanation while
    // the load dialog stays open.
    DialogScript::instance().expect(kLayouterNameDialog).setText(1091, "calm water").press(pf::IDOK);
    FCString chosen;
    pf::INT_PTR code = 0;
    onScenario([&] { code = layouter_->runLoadDialog(parent(), chosen); });
    EXPECT_EQ(code, pf::IDOK);
    EXPECT_EQ(counts, (std::vector<int>{10, 12}));
    EXPECT_EQ(newest, sceneName(12));
    EXPECT_EQ(modesEnabled, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(filtered, (std::vector<std::string>{sceneName(12), sceneName(10), sceneName(8), sceneName(6),
                                                  sceneName(4), sceneName(2)}));
    // Row 1 is still scene 10 although scene 12 no longer mentions the sea: editing an explanation
    // does not filter the list again. Otherwise row 1 would be scene 8.
    EXPECT_STREQ(chosen.getText(), sceneName(10).c_str());
    // The edit replaces what follows the line break and leaves the layout before it untouched.
    EXPECT_EQ(fileText(12), sceneLayout(12) + ",\ncalm water") << "the layout kept";
    // The copy held in memory must match the file after the edit.
    EXPECT_EQ(layouter_->savedLayouts().at(sceneName(12)).getText(), fileText(12));
}

TEST_F(LayouterListDialogs, LoadDeletesCheckedAndLoadsWithUndo) {
    writeScenes(3);
    // An item present before the load, so that undo has something to bring back.
    onScenario([&] { layouter_->addItem(-2)->setImageFile("before"); });
    std::vector<bool> deleteEnabled;
    std::vector<int> counts;
    MessageBoxScript::instance().expect(pf::IDYES, "削除の確認", "削除してもよろしいですか");
    // OK without a selection must leave the dialog open, since the script goes on to use it. After
    // the newest scene is deleted, row 0 is scene 2, and that one is loaded.
    DialogScript::instance()
        .expect(kLayouterLoadDialog)
        .call([&](pf::HWND dialog) {
            counts.push_back(layouterRows(dialog));
            // The first flag is button 1021, the second list mode; the one added later is the
            // delete button 1119.
            deleteEnabled.push_back(pf::IsWindowEnabled(pf::GetDlgItem(dialog, 1021)) != 0);
        })
        .call([&](pf::HWND dialog) { layouterCheckRow(dialog, 0, true); })
        .call([&](pf::HWND dialog) { deleteEnabled.push_back(pf::IsWindowEnabled(pf::GetDlgItem(dialog, 1119)) != 0); })
        .press(1119)
        .call([&](pf::HWND dialog) { counts.push_back(layouterRows(dialog)); })
        .press(pf::IDOK)  // nothing selected: nothing happens
        .selectRow(1100, 0)
        .press(pf::IDOK);
    bool loaded = false;
    onScenario([&] { loaded = layouter_->loadArrangement(parent()); });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(counts, (std::vector<int>{3, 2}));
    EXPECT_EQ(deleteEnabled, (std::vector<bool>{false, true})) << "fewer than 11: one mode; delete once checked";
    FCString path;
    layouter_->sceneFileNames(sceneName(3).c_str(), &path, nullptr);
    // The scene has to go from the disk and from the layouts in memory, which the next check looks
    // at.
    EXPECT_FALSE(FCFileUty::exists(path.getText())) << "the checked newest one deleted";
    EXPECT_EQ(layouter_->savedLayouts().count(sceneName(3)), 0u);
    // The loaded layout replaces the items instead of adding to them: both layouts use id -2 and
    // one item is left.
    ASSERT_EQ(layouter_->items().size(), 1u);
    EXPECT_STREQ(layouter_->getItem(-2)->source.getText(), "s2") << "scene 2 shown";
    // Either state will do: the fade layer gone, or still there but hidden.
    EXPECT_FALSE(viewport().isLayerInUse(LayoutItemManager::kFadeLayer) &&
                 viewport().getLayer(LayoutItemManager::kFadeLayer)->isVisible())
        << "faded in again: the fade layer hidden";
    onScenario([&] { layouter_->undo(); });
    ASSERT_EQ(layouter_->items().size(), 1u);
    EXPECT_STREQ(layouter_->getItem(-2)->source.getText(), "before") << "undo gives back the layout before the load";
}

TEST_F(LayouterDialogs, RatioPresetsGiveTheirValues) {
    // These are the buttons for x; the button for the same value of y has the next id, so 1118
    // sets x and 1119 sets y to -1536.
    const int horizontal[] = {1118, 1120, 1122, 1124, 1126, 1128, 1130, 1136, 1138};
    const int values[] = {-1536, -1024, -768, -512, 0, 512, 768, 1024, 1536};
    for (std::size_t i = 0; i < 9; ++i) {
        // The start values 7 and 9 are no presets, so an expected result can only come from the
        // buttons.
        int x = 7;
        int y = 9;
        std::string percent;
        // y takes the preset after x's, wrapping round at the end, so the two differ in each round
        // and a mix-up shows. The first round presses 1118 and 1121 for -1536 and -1024.
        DialogScript::instance()
            .expect(kLayouterRatioDialog)
            .press(horizontal[i])
            .press(horizontal[(i + 1) % 9] + 1)
            .call([&](pf::HWND dialog) { percent = layouterItemText(dialog, 1093); })
            .press(pf::IDOK);
        EXPECT_EQ(ratio(x, y), pf::IDOK);
        EXPECT_EQ(x, values[i]) << horizontal[i];
        EXPECT_EQ(y, values[(i + 1) % 9]) << horizontal[(i + 1) % 9] + 1;
        // Field 1093 shows x as a percentage, where 1024 is 100%.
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
            // The edits 1091 and 1092 hold x and y as numbers, and 1093 and 1094 show the same as
            // percentages.
            seen = {layouterItemText(dialog, 1091), layouterItemText(dialog, 1092), layouterItemText(dialog, 1093),
                    layouterItemText(dialog, 1094)};
            pf::HWND bar = pf::GetDlgItem(dialog, 1588);
            trackX = static_cast<int>(pf::SendMessageA(bar, pf::TBM_GETPOS, 0, 0));
            // The range of 2048 either way equals 200% either way, wider than the largest preset
            // of 1536.
            rangeMin = static_cast<int>(pf::SendMessageA(bar, pf::TBM_GETRANGEMIN, 0, 0));
            rangeMax = static_cast<int>(pf::SendMessageA(bar, pf::TBM_GETRANGEMAX, 0, 0));
        })
        .call([&](pf::HWND dialog) { slide(dialog, 1589, 300, pf::TB_LINEDOWN); })  // a line step: not copied
        .call([&](pf::HWND dialog) { slide(dialog, 1588, -640, pf::TB_THUMBTRACK); })
        .call([&](pf::HWND dialog) {
            seen.push_back(layouterItemText(dialog, 1091));
            seen.push_back(layouterItemText(dialog, 1093));
            // The edit for y must still read -100 here: the line step to 300 moved the bar but did
            // not reach the edit.
            seen.push_back(layouterItemText(dialog, 1092));
        })
        .setText(1092, "-2000")
        .call([&](pf::HWND dialog) {
            // Typing works the other way round: the new text has to move the trackbar and renew
            // the percentage.
            seen.push_back(std::to_string(pf::SendMessageA(pf::GetDlgItem(dialog, 1589), pf::TBM_GETPOS, 0, 0)));
            seen.push_back(layouterItemText(dialog, 1094));
        })
        .press(pf::IDOK);
    EXPECT_EQ(ratio(x, y), pf::IDOK);
    EXPECT_EQ(trackX, 512);
    EXPECT_EQ(rangeMin, -2048);
    EXPECT_EQ(rangeMax, 2048);
    // Percentages are cut to two places, not rounded: -100 / 1024 is -9.765625%, shown as -9.76%.
    // Likewise -2000 gives -195.3125% and is shown as -195.31%.
    EXPECT_EQ(seen, (std::vector<std::string>{"512", "-100", "50.00%", "-9.76%", "-640", "-62.50%", "-100", "-2000",
                                              "-195.31%"}));
    EXPECT_EQ(x, -640);
    EXPECT_EQ(y, -2000);
}

TEST_F(LayouterDialogs, RatioCancelLeavesTheRatios) {
    int x = 300;
    int y = -300;
    // Both ways of changing a ratio are used before Cancel, a preset for x and typing for y, so
    // neither may write through to the caller early.
    DialogScript::instance().expect(kLayouterRatioDialog).press(1138).setText(1092, "77").press(pf::IDCANCEL);
    EXPECT_EQ(ratio(x, y), pf::IDCANCEL);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, -300);
}

TEST_F(LayouterDialogs, NameAndExplanationTakeTheEditOnOk) {
    FCString name("old");
    std::string caption;
    std::string start;
    // The caption is read while the dialog is open, and the edit must already hold the name that
    // was passed in.
    DialogScript::instance()
        .expect(kLayouterNameDialog)
        .call([&](pf::HWND dialog) {
            caption = layouterCaption(dialog);
            start = layouterItemText(dialog, 1091);
        })
        .setText(1091, "morning")
        .press(pf::IDOK);
    pf::INT_PTR code = 0;
    onScenario([&] { code = LayoutItemManager::editName(parent(), name); });
    EXPECT_EQ(code, pf::IDOK);
    EXPECT_STREQ(name.getText(), "morning");
    EXPECT_EQ(start, "old");
    // The caption is compared as bytes in code page 932, the form in which the dialog returns it.
    EXPECT_EQ(caption, "\x94z\x92u\x82\xCC\x83Z\x81[\x83u");  // 配置のセーブ

    FCString explanation("first");
    // The explanation uses the same template as the name, so the caption is what tells the two
    // apart. This run ends with Cancel and must leave the string alone.
    DialogScript::instance()
        .expect(kLayouterNameDialog)
        .call([&](pf::HWND dialog) { caption = layouterCaption(dialog); })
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
    std::string caption;
    DialogScript::instance()
        .expect(kLayouterMemoDialog)
        .call([&](pf::HWND dialog) {
            start = layouterItemText(dialog, 1091);
            caption = layouterCaption(dialog);
        })
        .setText(1091, "the left half")
        .press(pf::IDOK);
    pf::INT_PTR code = 0;
    onScenario([&] {
        FCDialog dialog(kLayouterMemoDialog, 0);
        // The memo dialog is run directly, without a layouter. Its procedure gets a pointer to the
        // string, which therefore has to outlive doModal.
        dialog.setup(parent(), &PelorinSystem::MemoDlgProc, &memo);
        code = dialog.doModal();
    });
    EXPECT_EQ(code, pf::IDOK);
    EXPECT_EQ(start, "a note");
    EXPECT_STREQ(memo.getText(), "the left half");
    // The literal is split before the A, because A is a hex digit and would otherwise be read as
    // part of the escape \x83.
    EXPECT_EQ(caption, "\x83G\x83\x8A\x83" "A\x82\xCC\x83R\x83\x81\x83\x93\x83g") << "the template's";  // エリアのコメント

    // The dialog returns the id of the button that ended it, so a caller can tell the three
    // answers apart.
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
    // The controls that each dialog must have; 1 and 2 are OK and Cancel. The question has no OK,
    // as its answers are 1011, 1012 and Cancel.
    const Wanted wanted[] = {
        {kLayouterQuestionDialog, {1011, 1012, 2}},
        {kLayouterRatioDialog, {1588, 1589, 1091, 1092, 1093, 1094, 1001, 1118, 1119, 1120, 1121, 1122, 1123, 1124,
                                1125, 1126, 1127, 1128, 1129, 1130, 1131, 1136, 1137, 1138, 1139, 1, 2}},
        {kLayouterNameDialog, {1091, 1, 2}},
        {kLayouterMemoDialog, {1091, 1, 2}},
        {kLayouterLinkDialog, {1100, 1010, 1, 2}},
        {kLayouterLoadDialog, {1100, 1010, 1021, 1022, 1113, 1091, 1118, 1119, 1, 2}},
        {kLayouterChooserDialog, {1101, 1022, 1, 2}},
        {kLayouterRegisterDialog, {1001, 1021, 1022, 1091, 1092, 1093, 1094, 1103, 1113, 1114, 1, 2}},
        {kLayouterFreeListDialog, {1100, 1010, 1, 2}},
    };
    for (const char* name : {"lang_jp", "lang_en", "lang_cns"}) {
        SCOPED_TRACE(name);
        // A made-up module handle under which the bundle is registered, different from the 0x7173
        // that the fixture passes.
        auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7174});
        ASSERT_TRUE(pf::loadResourceBundle(module, std::string(BUNDLE_DIR) + "/" + name + ".json"));
        for (const Wanted& w : wanted) {
            pf::DialogTemplate dialog;
            ASSERT_TRUE(pf::findDialogTemplate(module, pf::MAKEINTRESOURCEA(w.dialog), 0, dialog)) << w.dialog;
            std::set<int> ids;
            // The ids are gathered in a set, so the check says that a control is present, not that
            // its id is unique.
            for (const auto& item : dialog.items) ids.insert(item.id);
            for (const int id : w.ids) EXPECT_EQ(ids.count(id), 1u) << w.dialog << " " << id;
        }
        // Each language is registered under the same handle, so it is removed before the next one
        // is loaded; leftovers could hide a missing template.
        pf::removeResources(module);
    }
}

}  // namespace

namespace {

// A row of the free-layer list: its two texts and their text colours.
std::string freeListRow(pf::HWND dialog, int row) {
    pf::LVITEMA record{};
    // Asks for the row's lParam, which points to the row's cells; the text colours are held there
    // and not in the list view itself.
    record.mask = pf::LVIF_PARAM;
    record.iItem = row;
    pf::SendMessageA(pf::GetDlgItem(dialog, 1100), pf::LVM_GETITEMA, 0, reinterpret_cast<pf::LPARAM>(&record));
    const auto* cells = reinterpret_cast<const UxLVCRow*>(record.lParam);
    // The second text is turned into UTF-8 to match the literals in the test, and "?" stands in if
    // it cannot be converted.
    std::string line = layouterCell(dialog, row, 0) + " " + pf::toUtf8(932, layouterCell(dialog, row, 1)).value_or("?");
    // Colours are added just for a row with exactly two cells, so a row without them shows up as a
    // shorter line.
    if (cells != nullptr && cells->size() == 2) {
        char colours[32];
        std::snprintf(colours, sizeof colours, " %06lX %06lX", static_cast<unsigned long>((*cells)[0].textColour),
                      static_cast<unsigned long>((*cells)[1].textColour));
        line += colours;
    }
    return line;
}

void freeListSelect(pf::HWND dialog, int row) {
    pf::LVITEMA item{};
    item.mask = pf::LVIF_STATE;
    // Mask and state name the same two bits, so the row becomes selected and focused and its other
    // state bits are kept.
    item.stateMask = pf::LVIS_SELECTED | pf::LVIS_FOCUSED;
    item.state = pf::LVIS_SELECTED | pf::LVIS_FOCUSED;
    pf::SendMessageA(pf::GetDlgItem(dialog, 1100), pf::LVM_SETITEMSTATE, static_cast<pf::WPARAM>(row),
                     reinterpret_cast<pf::LPARAM>(&item));
}

TEST_F(LayouterListDialogs, FreeLayerListRowsDoubleClickOkAndCancel) {
    // One layer in each of the two ranges listed, 600 to 631 and 800 to 807.
    addItem(601, 64, 48);
    addItem(805, 32, 16, 8, 17);
    std::vector<std::string> rows;
    std::string columns;
    DialogScript::instance()
        .expect(kLayouterFreeListDialog)
        .call([&](pf::HWND dialog) {
            for (int row = 0; row < layouterRows(dialog); ++row) rows.push_back(freeListRow(dialog, row));
        })
        .call([&](pf::HWND dialog) { layouterDoubleClick(dialog, 37, 1); });
    int chosen = 0;
    onScenario([&] { chosen = pelorin_->ldfGetLayerId(layouter_.get()); });
    EXPECT_EQ(chosen, 805) << "a double click gives the row's layer id";
    // 32 rows for 600 to 631 and 8 for 800 to 807, which makes row 37 layer 805.
    ASSERT_EQ(rows.size(), 40u);
    const std::string unused = "未使用";
    // rfind with position 0 tests whether the text starts with the given words, as the colours
    // that follow are not fixed here.
    EXPECT_EQ(rows[0].rfind("600 " + unused, 0), 0u) << rows[0];
    // A layer in use shows its position and size, and both of its cells are grey.
    EXPECT_EQ(rows[1], "601 0,0(64x48) 808080 808080");
    EXPECT_EQ(rows[31].rfind("631 " + unused, 0), 0u) << rows[31];
    EXPECT_EQ(rows[32].rfind("800 " + unused, 0), 0u) << rows[32];
    EXPECT_EQ(rows[37], "805 0,0(32x16) 808080 808080");
    EXPECT_EQ(rows[39].rfind("807 " + unused, 0), 0u) << rows[39];
    EXPECT_EQ(rows[0].find("808080"), std::string::npos) << "an unused row keeps the default colour";

    // OK without a selection does nothing; with one it gives the row.
    DialogScript::instance()
        .expect(kLayouterFreeListDialog)
        .press(pf::IDOK)
        .call([&](pf::HWND dialog) { freeListSelect(dialog, 2); })
        .press(pf::IDOK);
    // The first OK must leave the dialog open, or the steps after it would have nothing to act on.
    // Row 2 is then layer 602.
    onScenario([&] { chosen = pelorin_->ldfGetLayerId(layouter_.get()); });
    EXPECT_EQ(chosen, 602);

    DialogScript::instance().expect(kLayouterFreeListDialog).press(pf::IDCANCEL);
    onScenario([&] { chosen = pelorin_->ldfGetLayerId(layouter_.get()); });
    // Cancel is told apart from a choice by -2, which is no id in the list.
    EXPECT_EQ(chosen, -2);
}

// The selected row's layer as its thumbnail in the picture control, framed
// in XOR: python3 reads the dialog's picture.
TEST_F(LayouterListDialogs, FreeLayerListThumbnailFramedInXor) {
    addItem(601, 64, 48);
    onScenario([&] {
        // The layer is filled with one known colour, so the script can tell the picture from its
        // frame.
        viewport().getLayer(pelorin_->cmdLid2lid(601))->getSurface().fill(0x3060C0, nullptr, nullptr);
    });
    const std::string png = ::testing::TempDir() + "freelist.png";
    std::string area;
    DialogScript::instance()
        .expect(kLayouterFreeListDialog)
        .call([&](pf::HWND dialog) { freeListSelect(dialog, 1); })
        .call([&](pf::HWND dialog) {
            pf::HWND control = pf::GetDlgItem(dialog, 1010);
            pf::RECT frame{};
            pf::RECT client{};
            pf::GetWindowRect(dialog, &frame);
            pf::GetClientRect(control, &client);
            // The PNG shows the whole window, so the control's corner is taken to screen
            // coordinates and then made relative to the window's own corner. A client rectangle
            // starts at 0, so its right and bottom are the size.
            pf::POINT origin{0, 0};
            pf::ClientToScreen(control, &origin);
            area = std::to_string(origin.x - frame.left) + " " + std::to_string(origin.y - frame.top) + " " +
                   std::to_string(client.right) + " " + std::to_string(client.bottom);
            // The picture has to be taken within this step, while the dialog is open and the row
            // selected.
            EXPECT_TRUE(platform::testing::writeWindowPng(dialog, png));
        })
        .press(pf::IDCANCEL);
    int chosen = 0;
    onScenario([&] { chosen = pelorin_->ldfGetLayerId(layouter_.get()); });
    EXPECT_EQ(chosen, -2);
    // The script gets the PNG and then x, y, width and height of the control within it.
    const std::string seen =
        host::test::commandOutput("python3 '" DEVTOOLS_TESTS_DIR "/picture_frame.py' '" + png + "' " + area);
    // The first line is the fill colour found inside the frame, the second the script's word on
    // the frame itself.
    EXPECT_EQ(seen, "3060C0\nxor\n") << area;
}

}  // namespace
