// The layouter's layer property dialog (template 183 of the Japanese
// bundle) over a headless layout, driven by the dialog script: nudging and
// placing a layer with its slide codes, copy and paste, the zoom's range,
// the area database (kept rows read back by python3 after closing), a
// picture from the editor's palette, the palette's layout ending the
// dialog, and the position text's colour tags as one table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "devtools/LayerPosText.h"
#include "devtools/LayoutItem.h"
#include "devtools/LayoutItemManager.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Window.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;

constexpr int kPropertyDialog = 183;

// Control texts arrive in code page 932 and are compared as UTF-8; bytes that can't be converted
// give "?".
std::string propertyText(pf::HWND dialog, int item) {
    char buffer[512] = {};
    pf::GetDlgItemTextA(dialog, item, buffer, sizeof buffer);
    return pf::toUtf8(932, buffer).value_or("?");
}

class LayerPropertyDialog : public devtools_test::StartedSystemFixture {
protected:
    void SetUp() override {
        bundle_.emplace(std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7183, 932);
        ASSERT_TRUE(bundle_->loaded());
        manager_->getHostBlock().editorMode = 2;
        // The layouter is built on the running system through onScenario. TearDown removes it the
        // same way, while that system and the bundle still exist.
        onScenario([&] { layouter_ = std::make_unique<LayoutItemManager>(*pelorin_); });
    }
    void TearDown() override {
        onScenario([&] { layouter_.reset(); });
        bundle_.reset();
    }
    // An item of script id 610 on its layer at rect, 24 bits.
    int addLayer(const FCRect& rect) {
        int lid = 0;
        onScenario([&] {
            // The item comes first because it supplies the layer id; the viewport layer is then
            // created under that id, which ties the two together.
            LayoutItem* item = layouter_->addItem(610);
            lid = item->lid;
            const int w = static_cast<int>(rect.getWidth());
            const int h = static_cast<int>(rect.getHeight());
            viewport().createLayer(lid, w, h, 0, 0, w, h, static_cast<int>(rect.getLeft()),
                                   static_cast<int>(rect.getTop()), w, h, 0, 0, -2, 16, -1, 0x80);
            // The layer was made directly on the viewport, so the item has to be told its
            // rectangle separately.
            item->rect = rect;
            // The dialog is handed only the layouter and no layer id, so the layer to edit has to
            // be made the current one before run is called.
            layouter_->setCurrentLid(lid);
        });
        return lid;
    }
    // Shows the dialog modally and returns the code that ended it: 1011 when the script pressed
    // that button, IDCANCEL when the dialog closed by itself.
    pf::INT_PTR run() {
        pf::INT_PTR code = 0;
        onScenario([&] {
            FCDialog dialog(kPropertyDialog, 0);
            dialog.setup(viewport().getDisplayHwnd(), &PelorinSystem::EdRMenuProc, layouter_.get());
            code = dialog.doModal();
        });
        return code;
    }
    // The viewport lock is held over both the lookup and the reading of the rectangle, so the
    // layer can't change between them. The lid must name an existing layer, as the result of the
    // lookup is used unchecked.
    FCRect layerRect(int lid) {
        FCLock hold(viewport().getViewportLock());
        FCRect rect;
        viewport().getLayer(lid)->getRects(nullptr, &rect);
        return rect;
    }

    std::optional<widgets_testing::LanguageBundleScope> bundle_;
    std::unique_ptr<LayoutItemManager> layouter_;
};

TEST_F(LayerPropertyDialog, NudgingPlacingCopyAndPaste) {
    // The layer is 100 wide and 51 high with its right edge at 0, so it lies just outside the
    // screen's left side. One nudge to the left takes it to -101.
    const int lid = addLayer(FCRect(-100, 100, 0, 151));
    FCRect afterNudge;
    FCRect centred;
    FCRect pasted;
    FCRect pastedAgain;
    std::string text;
    DialogScript::instance()
        .expect(kPropertyDialog)
        .call([&](pf::HWND dialog) { text = propertyText(dialog, 1091); })
        .press(1022)
        .call([&](pf::HWND) { afterNudge = layerRect(lid); })
        .press(1017)
        .call([&](pf::HWND) { centred = layerRect(lid); })
        .press(1027)
        .press(1020)
        .press(1028)
        .call([&](pf::HWND) { pasted = layerRect(lid); })
        .press(1028)
        .call([&](pf::HWND) { pastedAgain = layerRect(lid); })
        .press(1011);
    EXPECT_EQ(run(), 1011);
    EXPECT_EQ(text, "610 C8");
    EXPECT_EQ(afterNudge, FCRect(-101, 100, -1, 151));
    EXPECT_EQ(layouter_->getItem(610)->slideCode(), LayoutItem::kOnScreen) << "centring brings it back";
    // The centring is horizontal only; the top stays at 100.
    EXPECT_EQ(centred, FCRect(350, 100, 450, 151)) << "400 - 50: each half rounded toward zero";
    EXPECT_EQ(pasted, FCRect(350, 100, 450, 151)) << "the copied place";
    // Between copy and paste, button 1020 had moved the layer to top 0. The first paste brings it
    // to the copied top 100, and the second swaps it back to the place it had before that paste.
    EXPECT_EQ(pastedAgain, FCRect(350, 0, 450, 51)) << "a second paste goes back";

    // A nudge left from a right edge at 0 marks the layer pushed off the
    // left; one whose right edge is on the screen does not.
    onScenario([&] { viewport().moveLayer(lid, -100, 100, nullptr); });
    DialogScript::instance().expect(kPropertyDialog).press(1022).press(1011);
    run();
    EXPECT_EQ(layouter_->getItem(610)->slideCode(), LayoutItem::kSlidLeft);
}

TEST_F(LayerPropertyDialog, PositionTagsAsOneTable) {
    // The brackets around a tag are two-byte characters of code page 932, written as bytes. The
    // hex escape ends by itself after 81, since y and z are no hex digits.
    const std::string beyond = "\x81y0xFF0000\x81z";
    const std::string edge = "\x81y0xF080F0\x81z";
    const std::string end = "\x81y-1\x81z";
    const FCRect screen(0, 0, 800, 600);
    struct Case {
        const char* label;
        FCRect rect;
        std::string text;
    };
    // A left or top edge colours the coordinate, a right or bottom edge colours the size. The edge
    // is computed from both: 750 + 100 = 850 lies beyond 800 and marks the width as beyond, while
    // 700 + 100 = 800 touches the screen and gets the other colour. Likewise -5 is beyond and 0
    // touches.
    const Case cases[] = {
        {"inside", FCRect(10, 20, 110, 70), " 10,20 (100x50)"},
        {"negative x", FCRect(-5, 20, 95, 70), " " + beyond + "-5" + end + ",20 (100x50)"},
        {"zero y", FCRect(10, 0, 110, 50), " 10," + edge + "0" + end + " (100x50)"},
        {"right edge beyond", FCRect(750, 20, 850, 70), " 750,20 (" + beyond + "100" + end + "x50)"},
        {"right edge at the screen", FCRect(700, 20, 800, 70), " 700,20 (" + edge + "100" + end + "x50)"},
        {"bottom at the screen", FCRect(10, 550, 110, 600), " 10,550 (100x" + edge + "50" + end + ")"},
    };
    for (const Case& c : cases) EXPECT_EQ(layerPosText(c.rect, screen).getText(), c.text) << c.label;
}

TEST_F(LayerPropertyDialog, ZoomOutsideTheRangeLeavesTheLayer) {
    // A transformable full-colour picture has a source copy: scalable.
    FCFileUty::createFolder("U:\\game\\res\\g\\ev\\00\\");
    {
        // The inner block ends the surface's life once the file is written; the layer below loads
        // the picture from that file.
        FCVSurface24 picture(100, 50);
        picture.fill(0x336699);
        picture.saveBmp("U:\\game\\res\\g\\ev\\00\\p.bmp");
    }
    int lid = 0;
    onScenario([&] {
        LayoutItem* item = layouter_->addItem(610);
        lid = item->lid;
        // Unlike addLayer, this loads a picture file onto the item's layer, because a layer made
        // by createLayer alone would not have the source copy that scaling needs.
        pelorin_->billboard(lid, "U:\\game\\res\\g\\ev\\00\\p.bmp", 10, 10, 0, 255, 16, 0, -2, 0x20000008, 0, 0, 0, 0,
                            0, 0, 0);
        layouter_->setCurrentLid(lid);
    });
    const FCRect before = layerRect(lid);
    std::string small;
    std::string large;
    FCRect grown;
    DialogScript::instance()
        .expect(kPropertyDialog)
        .setText(1093, "15")
        .call([&](pf::HWND dialog) {
            // The message does not appear at once after the typing, so the wait keeps serving
            // until the line is filled. A failed wait leaves this callback only; the script and
            // the test go on.
            ASSERT_TRUE(host::test::serveUntil([&] { return !propertyText(dialog, 1120).empty(); }));
            small = propertyText(dialog, 1120);
            // The line is emptied so that the next wait can't end at once on the message of the
            // value 15.
            pf::SetDlgItemTextA(dialog, 1120, "");
        })
        .setText(1093, "7001")
        .call([&](pf::HWND dialog) {
            ASSERT_TRUE(host::test::serveUntil([&] { return !propertyText(dialog, 1120).empty(); }));
            large = propertyText(dialog, 1120);
        })
        .setText(1093, "200")
        .call([&](pf::HWND) {
            // 200 percent of a picture 100 wide is 200, so the width shows when the zoom has been
            // applied. The height goes from 50 to 100, which puts the bottom at 110.
            ASSERT_TRUE(host::test::serveUntil([&] { return layerRect(lid).getWidth() == 200; }));
            grown = layerRect(lid);
        })
        .press(1011);
    run();
    EXPECT_EQ(small, "拡大縮小率が取り扱える範囲外です");
    EXPECT_EQ(large, "拡大縮小率が取り扱える範囲外です");
    // This confirms the starting place, 100 by 50 at 10,10, against which the growth is measured.
    EXPECT_EQ(before, FCRect(10, 10, 110, 60));
    EXPECT_EQ(grown, FCRect(10, 10, 210, 110)) << "the height follows the picture's aspect";
}

TEST_F(LayerPropertyDialog, AreasAreKeptWithoutTheTemporaryOnes) {
    // The place matters for the end of the test: left 10, top 20, width 100 and height 50 become
    // the key of the stored row.
    addLayer(FCRect(10, 20, 110, 70));
    std::string twice;
    std::string firstRow;
    std::string commentLocked;
    DialogScript::instance()
        .expect(kPropertyDialog)
        .press(1029)
        .press(1029)
        .call([&](pf::HWND dialog) { twice = propertyText(dialog, 1001); })
        .selectRow(1100, 0)
        .press(1031)
        .call([&](pf::HWND dialog) { firstRow = propertyText(dialog, 1001); })
        .press(1032)
        .call([&](pf::HWND dialog) { commentLocked = propertyText(dialog, 1001); })
        .press(1023)
        .press(1030)
        .press(1011);
    run();
    // The three messages show that an area is registered once only, and that the selected first
    // row can be neither deleted nor given another comment.
    EXPECT_EQ(twice, "すでに登録されています");
    EXPECT_EQ(firstRow, "この領域は削除できません");
    EXPECT_EQ(commentLocked, "その領域のコメントの編集は禁止されています");
    // The areas are written out explicitly here, so that the file exists before python3 opens it.
    onScenario([&] { layouter_->saveAreaDatabases(); });
    FCString path;
    // The database is chosen by the layer's size, so the key must be built from the same 100 by 50
    // as the layer above; another size would lead to another path.
    layouter_->areaDatabasePath(LayoutItemManager::areaKey(100, 50, false, true), path);
    // The first three characters, the drive and its backslash, are cut off, because hostPath takes
    // the path inside the drive.
    const std::string host = drive_.hostPath(std::string(path.getText()).substr(3));
    std::string hostPath = host;
    for (char& c : hostPath)
        if (c == '\\') c = '/';
    // Python skips blank lines and those that begin with a semicolon, then prints what stands
    // before the equals sign. Comparing the whole output shows both that the registered area is
    // there and that no second row is.
    const std::string keys = host::test::commandOutput(
        "/usr/bin/python3 -c \"import sys\nfor line in open(sys.argv[1], encoding='cp932'):\n"
        "  line = line.strip()\n  if line and not line.startswith(';'): print(line.split('=')[0])\" '" + hostPath +
        "'");
    EXPECT_EQ(keys, "10,20,100,50\n") << "the registered area, not the temporary one";
}

TEST_F(LayerPropertyDialog, APictureFromThePaletteAndTheLayoutThatEndsTheDialog) {
    FCFileUty::createFolder("U:\\game\\res\\g\\ev\\00\\");
    // The picture is saved as a bitmap under a temporary name and then moved to the .gyu name, so
    // the file holds bitmap data whatever its extension says.
    const auto picture = [](const char* path, int w, int h) {
        FCVSurface24 p(w, h);
        p.fill(0x204060);
        const std::string bmp = std::string(path) + ".bmp";
        p.saveBmp(bmp.c_str());
        FCFileUty::move(bmp.c_str(), path, true);
    };
    picture("U:\\game\\res\\g\\ev\\00\\0021.gyu", 100, 50);
    // The first picture has the 100 by 50 of the layer and may be dropped on it; this one differs
    // in size and has to be refused.
    picture("U:\\game\\res\\g\\ev\\00\\0022.gyu", 64, 64);
    const int lid = addLayer(FCRect(10, 20, 110, 70));
    // Plays the palette's part: it puts the text on the clipboard in the viewport's own format and
    // then tells the dialog. The 7 sent with the message is the same number that opens each
    // dropped text.
    const auto drop = [](pf::HWND dialog, const std::string& text) {
        ASSERT_NE(pf::OpenClipboard(nullptr), 0);
        pf::EmptyClipboard();
        // The additional byte holds the terminating zero. Once SetClipboardData has taken the
        // block it belongs to the clipboard, so it is not freed here.
        const pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, text.size() + 1);
        std::memcpy(pf::GlobalLock(block), text.c_str(), text.size() + 1);
        pf::GlobalUnlock(block);
        pf::SetClipboardData(pf::RegisterClipboardFormatA(FCLayerViewport::kLocalTextFormat), block);
        pf::CloseClipboard();
        // The message is sent and not posted, so the dialog has handled the drop by the time this
        // returns, and the next callback can read the result.
        pf::SendMessageA(dialog, FCLayerViewport::kPictureDropped, 0, 7);
    };
    std::string otherSize;
    std::string comma;
    std::string layoutBefore;
    std::string layoutAfter;
    onScenario([&] {
        FCString text;
        // The layout is kept as text before and after the dialog, to show that the accepted
        // picture reaches what is saved.
        layouter_->serialize(text);
        layoutBefore = text.getText();
    });
    DialogScript::instance()
        .expect(kPropertyDialog)
        .call([&](pf::HWND dialog) { drop(dialog, "7,0,0,U:\\game\\res\\g\\ev\\00\\0022.gyu"); })
        .call([&](pf::HWND dialog) { otherSize = propertyText(dialog, 1001); })
        .call([&](pf::HWND dialog) {
            // A path with "," (the last field takes it whole) names no
            // picture a layout can hold: the same message, nothing changed.
            pf::SetDlgItemTextA(dialog, 1001, "");
            drop(dialog, "7,0,0,U:\\game\\res\\g\\ev\\00\\0021.gyu,x");
            // The line was emptied just before the drop, so this text must come from the second
            // refusal and can't be the first one left standing.
            comma = propertyText(dialog, 1001);
        })
        .call([&](pf::HWND dialog) { drop(dialog, "7,0,0,U:\\game\\res\\g\\ev\\00\\0021.gyu"); })
        .call([&](pf::HWND dialog) {
            // Its watch fires once with nothing arrived, then again once the
            // palette's layout has: the dialog ends on its own.
            pf::SendMessageA(dialog, pf::WM_TIMER, 7, 0);
            EXPECT_TRUE(pf::IsWindow(dialog));
            // The flag is raised by hand in place of a real palette. With it set, the same timer
            // message that had no effect above ends the dialog.
            viewport().setLocalTextArrived();
            pf::SendMessageA(dialog, pf::WM_TIMER, 7, 0);
        });
    // No button was pressed, so IDCANCEL is the dialog's own ending.
    EXPECT_EQ(run(), pf::IDCANCEL);
    onScenario([&] {
        FCString text;
        layouter_->serialize(text);
        layoutAfter = text.getText();
    });
    EXPECT_EQ(otherSize, "サイズや変形の可否が異なる画像はドロップできません");
    EXPECT_EQ(comma, otherSize);
    // Fatal, because the lines below use the item's fields.
    ASSERT_NE(layouter_->getItem(610), nullptr);
    // The source is kept as the bare picture number: 0021.gyu becomes "21", without folder,
    // leading zeros or extension.
    EXPECT_STREQ(layouter_->getItem(610)->source.getText(), "21") << layoutBefore << "\n" << layoutAfter;
    EXPECT_NE(layoutBefore, layoutAfter);
    // The dialog has to take the arrival flag back when it ends, or the next watch would fire at
    // once.
    EXPECT_FALSE(viewport().isLocalTextArrived());
    // The new picture goes onto the existing layer, so the item keeps the layer id it was given at
    // the start.
    EXPECT_EQ(lid, layouter_->getItem(610)->lid);
}

}  // namespace
