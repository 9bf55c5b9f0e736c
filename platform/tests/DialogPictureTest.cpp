// The shipped dialogs drawn into PNG files to look at (in the build's
// platform/pictures folder), each checked by pngcheck.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/text/CodePage.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Keyboard.h"
#include "platform/controls/ListView.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/RichEdit.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/WindowPicture.h"

namespace {

using platform::testing::dialogScript;

// Ends the dialog with the id of the pressed button, which DialogBoxParamA then returns; other
// commands and messages are left to the default handling.
pf::INT_PTR endOnCommand(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) {
    if (message == pf::WM_INITDIALOG) return 1;
    if (message == pf::WM_COMMAND && (pf::LOWORD(wParam) == pf::IDOK || pf::LOWORD(wParam) == pf::IDCANCEL)) {
        pf::EndDialog(dialog, pf::LOWORD(wParam));
        return 1;
    }
    return 0;
}

// Shows a dialog of a shipped bundle, lets `fill` put texts in it, and
// writes its picture.
void picture(const char* bundle, pf::UINT codePage, pf::WORD id, const std::function<void(pf::HWND)>& fill) {
    // The handle is a made-up number that serves as the key under which the bundle's resources are
    // loaded, looked up and removed.
    auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7400});
    // A failed ASSERT leaves only this function, so the caller's loop goes on with the next
    // bundle.
    ASSERT_TRUE(pf::loadResourceBundle(module, std::string(BUNDLE_DIR) + "/" + bundle + ".json"));
    // Has to come before the dialog runs, since setUtf8 converts into the active code page.
    ASSERT_TRUE(pf::setActiveCodePage(codePage));
    std::filesystem::create_directories(PICTURE_DIR);
    const std::string path = std::string(PICTURE_DIR) + "/" + bundle + "-" + std::to_string(id) + ".png";
    // Without removing an older picture, the existence check below could pass on a file from an
    // earlier run.
    std::filesystem::remove(path);
    // The steps are queued first because DialogBoxParamA blocks until the dialog ends. The picture
    // is taken after fill has set the texts and before IDCANCEL closes the window.
    dialogScript()
        .expect(id)
        .call([&](pf::HWND dialog) {
            fill(dialog);
            EXPECT_TRUE(platform::testing::writeWindowPng(dialog, path));
        })
        .press(pf::IDCANCEL);
    EXPECT_EQ(pf::DialogBoxParamA(module, pf::MAKEINTRESOURCEA(id), nullptr, endOnCommand, 0), pf::IDCANCEL);
    pf::removeResources(module);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::system(("pngcheck -q " + path).c_str()), 0) << path;
}

void setUtf8(pf::HWND dialog, int id, const char* utf8) {
    // Text for which fromUtf8 gives no value goes in as its plain UTF-8 bytes, so the control is
    // still filled.
    pf::SetDlgItemTextA(dialog, id, pf::fromUtf8(pf::CP_ACP, utf8).value_or(utf8).c_str());
}

TEST(DialogPictures, TheTextDialogs) {
    for (const auto& [bundle, codePage] : {std::pair{"lang_jp", 932u}, {"lang_en", 1252u}, {"lang_cns", 936u}}) {
        SCOPED_TRACE(bundle);
        picture(bundle, codePage, 922, [](pf::HWND dialog) { setUtf8(dialog, 937, "テキスト text 文字"); });
        picture(bundle, codePage, 923, [](pf::HWND dialog) {
            setUtf8(dialog, 938, "山田");
            setUtf8(dialog, 939, "Taro");
            pf::SetFocus(pf::GetDlgItem(dialog, 939));
        });
    }
}

// The overwrite question of a file copy, with its paths and the choice
// "replace older" made.
TEST(DialogPictures, TheOverwriteQuestion) {
    for (const auto& [bundle, codePage] : {std::pair{"lang_jp", 932u}, {"lang_en", 1252u}, {"lang_cns", 936u}}) {
        SCOPED_TRACE(bundle);
        picture(bundle, codePage, 901, [](pf::HWND dialog) {
            setUtf8(dialog, 1002, "C:\\game\\save\\data01.dat");
            setUtf8(dialog, 1007, "D:\\backup\\save\\data01.dat");
            // Clears the buttons 1004 to 1006 and checks 1005 among them.
            pf::CheckRadioButton(dialog, 1004, 1006, 1005);
            EXPECT_EQ(pf::IsDlgButtonChecked(dialog, 1005), pf::BST_CHECKED);
        });
    }
}

// The device choice as the engine fills it: a list of devices (those that
// cannot play drawn in dark red through custom draw) and a message with a
// coloured part; a double click on a row chooses it.
pf::INT_PTR deviceChoice(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    pf::HWND list = pf::GetDlgItem(dialog, 943);
    switch (message) {
    case pf::WM_INITDIALOG: {
        pf::SendMessageA(list, pf::LVM_SETEXTENDEDLISTVIEWSTYLE, 0, pf::LVS_EX_FULLROWSELECT | pf::LVS_EX_GRIDLINES);
        const char* titles[] = {"id", "name", "ch", "play", "flag"};
        const int widths[] = {32, 160, 120, 120, 120};
        for (int i = 0; i < 5; ++i) {
            pf::LVCOLUMNA column{pf::LVCF_TEXT | pf::LVCF_WIDTH | pf::LVCF_SUBITEM, 0, widths[i],
                                 const_cast<char*>(titles[i]), 0, i, 0, 0};
            pf::SendMessageA(list, pf::LVM_INSERTCOLUMNA, static_cast<pf::WPARAM>(i), reinterpret_cast<pf::LPARAM>(&column));
        }
        const char* rows[][5] = {{"0", "Speakers", "2", "OK", "0x0000002c"}, {"1", "Old card", "1", "NG", "0x00000000"}};
        for (int r = 0; r < 2; ++r) {
            // Inserting a row sets the text of column 0; the other four columns are filled through
            // iSubItem 1 to 4 on the same structure.
            pf::LVITEMA item{pf::LVIF_TEXT, r, 0, 0, 0, const_cast<char*>(rows[r][0]), 0, 0, 0, 0};
            pf::SendMessageA(list, pf::LVM_INSERTITEMA, 0, reinterpret_cast<pf::LPARAM>(&item));
            for (int c = 1; c < 5; ++c) {
                item.iSubItem = c;
                item.pszText = const_cast<char*>(rows[r][c]);
                pf::SendMessageA(list, pf::LVM_SETITEMTEXTA, static_cast<pf::WPARAM>(r), reinterpret_cast<pf::LPARAM>(&item));
            }
        }
        // Runs after the rows are in, because this width is fitted to both the titles and the cell
        // texts; it replaces the widths given at insertion.
        for (int c = 0; c < 5; ++c) pf::SendMessageA(list, pf::LVM_SETCOLUMNWIDTH, static_cast<pf::WPARAM>(c), pf::LVSCW_AUTOSIZE_USEHEADER);
        pf::HWND text = pf::GetDlgItem(dialog, 944);
        const std::string message944 = pf::fromUtf8(pf::CP_ACP, "音声再生用の規定のデバイスが取得できませんでした。").value();
        pf::SETTEXTEX settings{pf::ST_DEFAULT, 0};
        pf::SendMessageA(text, pf::EM_SETTEXTEX, reinterpret_cast<pf::WPARAM>(&settings), reinterpret_cast<pf::LPARAM>(message944.c_str()));
        // EM_SETCHARFORMAT with SCF_SELECTION colours the current selection, so the range is
        // selected first. Its end is not included: 6 to 15 covers nine positions.
        pf::CHARRANGE part{6, 15};
        pf::SendMessageA(text, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&part));
        pf::CHARFORMATA red{};
        red.cbSize = sizeof red;
        red.dwMask = pf::CFM_COLOR;
        // A colour value holds red in its lowest byte, so this is red 192 with no green or blue.
        red.crTextColor = 0x0000C0;
        pf::SendMessageA(text, pf::EM_SETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&red));
        return 1;
    }
    case pf::WM_NOTIFY: {
        const auto* header = reinterpret_cast<const pf::NMHDR*>(lParam);
        if (header->idFrom != 943) return 0;
        if (header->code == pf::NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<pf::NMLVCUSTOMDRAW*>(lParam);
            pf::LRESULT answer = pf::CDRF_DODEFAULT;
            // Item drawing is announced in stages, and a later stage is sent only if the earlier
            // one asked for it. The first two stages therefore ask on, and the stage after them
            // sets the colour for row 1, the card marked NG.
            if (draw->nmcd.dwDrawStage == pf::CDDS_PREPAINT || draw->nmcd.dwDrawStage == pf::CDDS_ITEMPREPAINT)
                answer = pf::CDRF_NOTIFYITEMDRAW;
            else if (draw->nmcd.dwItemSpec == 1)
                draw->clrText = 0x0000C0;
            // A dialog procedure's return value only says that the message was handled; the answer
            // to the notification travels in DWLP_MSGRESULT.
            pf::SetWindowLongPtrA(dialog, pf::DWLP_MSGRESULT, answer);
            return 1;
        }
        if (header->code == pf::NM_DBLCLK) {
            const auto row = pf::SendMessageA(list, pf::LVM_GETNEXTITEM, static_cast<pf::WPARAM>(-1), pf::LVNI_SELECTED);
            // The offset keeps a row apart from button ids: row 1 ends the dialog with 101, while
            // row 2 without it would equal IDCANCEL.
            pf::EndDialog(dialog, 100 + row);
            return 1;
        }
        return 0;
    }
    case pf::WM_COMMAND:
        if (pf::LOWORD(wParam) == pf::IDCANCEL) pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

TEST(DialogPictures, TheDeviceChoice) {
    for (const auto& [bundle, codePage] : {std::pair{"lang_jp", 932u}, {"lang_en", 1252u}}) {
        SCOPED_TRACE(bundle);
        auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7410});
        ASSERT_TRUE(pf::loadResourceBundle(module, std::string(BUNDLE_DIR) + "/" + bundle + ".json"));
        ASSERT_TRUE(pf::setActiveCodePage(codePage));
        std::filesystem::create_directories(PICTURE_DIR);
        const std::string path = std::string(PICTURE_DIR) + "/" + bundle + "-910.png";
        dialogScript()
            .expect(910)
            .selectRow(943, 0)
            .call([&](pf::HWND dialog) { EXPECT_TRUE(platform::testing::writeWindowPng(dialog, path)); })
            .activateRow(943, 1);
        // Row 0 is selected for the picture, then activating row 1 sends the double click that
        // ends the dialog with 100 + 1.
        EXPECT_EQ(pf::DialogBoxParamA(module, pf::MAKEINTRESOURCEA(910), nullptr, deviceChoice, 0), 101);
        pf::removeResources(module);
        EXPECT_EQ(std::system(("pngcheck -q " + path).c_str()), 0) << path;
    }
}

// A message box drawn as a dialog: its text, its buttons, and Escape only
// where the box can be cancelled.
TEST(DialogPictures, MessageBoxesAsDialogs) {
    std::filesystem::create_directories(PICTURE_DIR);
    const std::string path = std::string(PICTURE_DIR) + "/messagebox-yesno.png";
    const std::string text = pf::fromUtf8(pf::CP_ACP, "選択されたデバイスがありません。このまま音無しで実行を継続してもよろしいですか？").value();
    dialogScript()
        .expect("MessageBox")
        .call([&](pf::HWND box) {
            char shown[256];
            // 0xFFFF is the id of the box's text control, the 16-bit form of -1.
            pf::GetDlgItemTextA(box, 0xFFFF, shown, sizeof shown);
            EXPECT_EQ(text, shown);
            // The second button of a Yes/No box is No, so it must hold the focus at the start.
            EXPECT_EQ(pf::GetFocus(), pf::GetDlgItem(box, pf::IDNO)) << "MB_DEFBUTTON2";
            EXPECT_TRUE(platform::testing::writeWindowPng(box, path));
        })
        .key(pf::VK_ESCAPE)
        .press(pf::IDNO);
    // Escape does nothing in a box without Cancel, so the box is still there for the press of No.
    EXPECT_EQ(pf::messageBoxDialog(nullptr, text.c_str(), "\x8a\x6d\x94\x46", pf::MB_YESNO | pf::MB_DEFBUTTON2), pf::IDNO);
    EXPECT_EQ(std::system(("pngcheck -q " + path).c_str()), 0);
    // A box with OK alone takes Escape as OK.
    dialogScript().expect("MessageBox").key(pf::VK_ESCAPE);
    EXPECT_EQ(pf::messageBoxDialog(nullptr, "done", "caption", pf::MB_OK), pf::IDOK);
    // Return presses the default button, which is the first one, Retry, when no style names
    // another. A null caption is accepted.
    dialogScript().expect("MessageBox").key(pf::VK_RETURN);
    EXPECT_EQ(pf::messageBoxDialog(nullptr, "retry?", nullptr, pf::MB_RETRYCANCEL), pf::IDRETRY);
}

}  // namespace
