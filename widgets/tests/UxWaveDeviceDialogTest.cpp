/*
 * Runs the dialog that picks a wave output device, template 910 with list 943 and message text
 * 944, against two invented devices. Each test first queues the script's steps, then opens the
 * dialog by constructing an FCWaveDevice or calling AudioServices::chooseDevice, and checks the
 * result once that call returns. Checks that need the live window run inside the script's
 * callbacks, where small helpers read the controls through window messages. The fixture swaps the
 * dialogs' resource module, the device chooser and the device list, all shared beyond one test, so
 * TearDown has to put them back.
 */
#include "widgets/UxWaveDeviceDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "audio/FCWaveDevice.h"
#include "platform/text/CodePage.h"
#include "platform/controls/ListView.h"
#include "platform/system/Resources.h"
#include "platform/controls/RichEdit.h"
#include "platform/sound/SoundBackend.h"
#include "platform/windows/Window.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "widgets/FCDialog.h"
#include "widgets/WidgetsStartup.h"

namespace {

using platform::testing::dialogScript;
using platform::testing::messageBoxScript;

constexpr int kNoDevice = FCWaveDevice::kNoDevice;

// The structure starts zeroed and one byte less than the field is copied, so even a name that is
// too long stays terminated.
pf::WAVEOUTCAPSA caps(const char* name, pf::DWORD formats, pf::WORD channels, pf::DWORD support) {
    pf::WAVEOUTCAPSA out{};
    std::strncpy(out.szPname, name, sizeof(out.szPname) - 1);
    out.dwFormats = formats;
    out.wChannels = channels;
    out.dwSupport = support;
    return out;
}

// Window text comes in the active code page, while the literals here are UTF-8. Text that can't be
// converted is returned as it is, so a failed comparison still shows it.
std::string waveDialogUtf8(const std::string& text) { return pf::toUtf8(pf::CP_ACP, text).value_or(text); }

// The row goes in wParam and the column in iSubItem. Text beyond 63 characters would be cut.
std::string cell(pf::HWND dialog, int row, int column) {
    char text[64] = {};
    pf::LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    pf::SendDlgItemMessageA(dialog, 943, pf::LVM_GETITEMTEXTA, static_cast<pf::WPARAM>(row),
                            reinterpret_cast<pf::LPARAM>(&item));
    return text;
}

// The rich text of the message item, and the format of one character.
std::u16string richText(pf::HWND dialog) {
    char16_t text[512] = {};
    // The size is in bytes, not characters: 1024 for the 512 units of text.
    pf::GETTEXTEX request{sizeof(text), pf::GT_DEFAULT, pf::CP_UTF16, nullptr, nullptr};
    pf::SendDlgItemMessageA(dialog, 944, pf::EM_GETTEXTEX, reinterpret_cast<pf::WPARAM>(&request),
                            reinterpret_cast<pf::LPARAM>(text));
    return text;
}

// Selects the one character from position to position + 1 and asks for the format of the
// selection, so the control's selection is changed afterwards.
pf::CHARFORMATA formatAt(pf::HWND dialog, long position) {
    pf::CHARRANGE range{static_cast<pf::LONG>(position), static_cast<pf::LONG>(position + 1)};
    pf::SendDlgItemMessageA(dialog, 944, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&range));
    pf::CHARFORMATA format{};
    // The control tells the version of the structure by its size, so this must be set before the
    // message is sent.
    format.cbSize = sizeof(format);
    pf::SendDlgItemMessageA(dialog, 944, pf::EM_GETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&format));
    return format;
}

// The colour the dialog gives a cell through custom draw.
pf::COLORREF drawnColour(pf::HWND dialog, int row, int column) {
    // Plays the list view's part: sends the dialog the notification for one cell about to be
    // painted, without painting anything.
    pf::NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr = pf::NMHDR{pf::GetDlgItem(dialog, 943), 943, pf::NM_CUSTOMDRAW};
    draw.nmcd.dwDrawStage = pf::CDDS_ITEMPREPAINT | pf::CDDS_SUBITEM;
    draw.nmcd.dwItemSpec = static_cast<pf::DWORD_PTR>(row);
    draw.iSubItem = column;
    // A marker colour: if the dialog doesn't set clrText, this value comes back and the comparison
    // fails.
    draw.clrText = 0x123456;
    pf::SendMessageA(dialog, pf::WM_NOTIFY, 943, reinterpret_cast<pf::LPARAM>(&draw));
    return draw.clrText;
}

// Dialog 910 of the Japanese bundle over two devices and no default one.
class UxWaveDeviceDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        ASSERT_TRUE(pf::setActiveCodePage(932));
        previousModule_ = FCDialog::setResourceModule(module_);
        // Passing null returns the chooser in place so far, to be kept for TearDown. It has to
        // come before WidgetsStartup::install, or the saved value could be the one installed
        // there.
        previousChooser_ = AudioServices::installDeviceChooser(nullptr);
        WidgetsStartup::install();
        pf::overrideWaveOutDevices({caps("Speakers", pf::WAVE_FORMAT_4S16 | pf::WAVE_FORMAT_2S16, 2, 0x2c),
                                    caps("Old card", pf::WAVE_FORMAT_1M08, 1, 0)},
                                   false);
        // Must follow the override, so that the list is built from the two devices above.
        FCWaveDevice::enumerateDevices(true);
    }

    // The previous module is set before this one's resources are removed, so the dialogs never
    // point at a module without resources. The devices are listed again only after the override is
    // cleared.
    void TearDown() override {
        AudioServices::installDeviceChooser(previousChooser_);
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
        pf::clearWaveOutDeviceOverride();
        FCWaveDevice::enumerateDevices(true);
    }

    // No module is loaded here; the number serves only as the key under which the bundle's
    // resources are registered and removed.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7410});
    pf::HMODULE previousModule_ = nullptr;
    AudioServices::DeviceChooser previousChooser_ = nullptr;
};

TEST_F(UxWaveDeviceDialogTest, ListsTheDevicesAndADoubleClickChoosesEvenAnUnfitOne) {
    dialogScript()
        .expect(910)
        .call([](pf::HWND dialog) {
            char title[128] = {};
            pf::GetWindowTextA(dialog, title, sizeof(title));
            EXPECT_EQ(waveDialogUtf8(title), "使用する音声デバイスの選択");
            // Columns are the device's number, name, channels, fitness and support flags. The
            // flags are printed as eight hex digits, so 0x2c shows as 0x0000002c.
            const char* rows[2][5] = {{"0", "Speakers", "2", "OK", "0x0000002c"}, {"1", "Old card", "1", "NG", "0x00000000"}};
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 5; ++column) EXPECT_EQ(cell(dialog, row, column), rows[row][column]);
            // As a COLORREF, with blue in the high byte, 0xC00000 is dark blue. The same digits in
            // the message's tag are read as red first, and so give 0x0000C0 below.
            EXPECT_EQ(drawnColour(dialog, 1, 2), 0xC00000u) << "NG rows in their colour";
            EXPECT_EQ(drawnColour(dialog, 0, 2), pf::GetSysColor(pf::COLOR_WINDOWTEXT)) << "the others in the default";

            EXPECT_EQ(richText(dialog), u"音声再生用の規定のデバイスが取得できませんでした。"
                                        u"上記の音声デバイスから再生に利用するものを選択してください");
            // Positions count the shown characters, without the tags. The coloured run goes from 6
            // to 20, so 5 and 21 are its neighbours on either side.
            EXPECT_TRUE(formatAt(dialog, 5).dwEffects & pf::CFE_AUTOCOLOR) << "before the tag: the default";
            EXPECT_EQ(formatAt(dialog, 6).crTextColor, 0x0000C0u) << "0xC00000 is dark red, 0x00BBGGRR";
            EXPECT_EQ(formatAt(dialog, 20).crTextColor, 0x0000C0u);
            EXPECT_TRUE(formatAt(dialog, 21).dwEffects & pf::CFE_AUTOCOLOR) << "【-1】 ends the colour";
            // Heights are in twips, 20 to a point: 9 * 20 = 180.
            EXPECT_EQ(formatAt(dialog, 0).yHeight, 180) << "nine points";
        })
        .activateRow(943, 1);
    // With no default device to take, the constructor opens the dialog, and the script above runs
    // before it returns.
    FCWaveDevice device(910, 943, 944);
    EXPECT_EQ(device.getDeviceId(), 1);
    EXPECT_TRUE(device.isOpen());
}

TEST_F(UxWaveDeviceDialogTest, OkWithoutARowAsksAndOnlyYesGoesOnSilently) {
    // Answers are used in order: No to the first OK keeps the dialog open, Yes to the second lets
    // it close, and the third box then reports that nothing was chosen.
    messageBoxScript().expect(pf::IDNO, "確認", "選択されたデバイスがありません");
    messageBoxScript().expect(pf::IDYES, "確認", "音無しで実行を継続");
    messageBoxScript().expect(pf::IDOK, "FCWaveDevice::getDeviceCpas()", "選択されませんでした");
    dialogScript().expect(910).press(pf::IDOK).call([](pf::HWND dialog) {
        EXPECT_TRUE(pf::IsWindow(dialog)) << "No keeps the dialog";
    }).press(pf::IDOK);
    FCWaveDevice device(910, 943, 944);
    EXPECT_EQ(device.getDeviceId(), kNoDevice);
    EXPECT_FALSE(device.isOpen());
}

TEST_F(UxWaveDeviceDialogTest, OkTakesTheSelectedRowAndCancelNone) {
    dialogScript().expect(910).selectRow(943, 0).press(pf::IDOK);
    AudioServices::DeviceChoice choice;
    choice.listControl = 943;
    choice.textControl = 944;
    EXPECT_EQ(AudioServices::chooseDevice(910, choice), pf::IDOK);
    EXPECT_EQ(choice.result, 0);

    // The same record is used again and still holds 0 from the first run, so kNoDevice shows that
    // Cancel resets the result, even with row 1 selected.
    dialogScript().expect(910).selectRow(943, 1).press(pf::IDCANCEL);
    EXPECT_EQ(AudioServices::chooseDevice(910, choice), pf::IDCANCEL);
    EXPECT_EQ(choice.result, kNoDevice);
}

// Screen coordinates; they can be compared before and after only because the dialog is resized
// without being moved.
pf::RECT placeOf(pf::HWND dialog, int item) {
    pf::RECT place{};
    pf::GetWindowRect(pf::GetDlgItem(dialog, item), &place);
    return place;
}

TEST_F(UxWaveDeviceDialogTest, ItemsKeepTheirMarginsWhenTheDialogGrows) {
    dialogScript()
        .expect(910)
        .call([](pf::HWND dialog) {
            const pf::RECT ok = placeOf(dialog, pf::IDOK);
            const pf::RECT text = placeOf(dialog, 944);
            const pf::RECT list = placeOf(dialog, 943);
            pf::RECT frame{};
            pf::GetWindowRect(dialog, &frame);
            // SWP_NOMOVE makes the call ignore the 0, 0 position. WM_SIZE is handled before
            // SetWindowPos returns, so the items can be measured straight after it.
            pf::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + 40, frame.bottom - frame.top + 30,
                             pf::SWP_NOMOVE | pf::SWP_NOZORDER);
            const pf::RECT movedOk = placeOf(dialog, pf::IDOK);
            EXPECT_EQ(movedOk.left - ok.left, 40);
            EXPECT_EQ(movedOk.top - ok.top, 30);
            // OK follows the lower right corner and keeps its width, while the text and the list
            // stretch.
            EXPECT_EQ(movedOk.right - movedOk.left, ok.right - ok.left);
            const pf::RECT movedText = placeOf(dialog, 944);
            EXPECT_EQ(movedText.left, text.left) << "the text grows to the right";
            EXPECT_EQ(movedText.right - text.right, 40);
            EXPECT_EQ(movedText.top - text.top, 30);
            const pf::RECT movedList = placeOf(dialog, 943);
            // The list takes up the growth in both directions, so the text below it moves down by
            // the same 30.
            EXPECT_EQ(movedList.right - list.right, 40);
            EXPECT_EQ(movedList.bottom - list.bottom, 30);
        })
        .press(pf::IDCANCEL);
    AudioServices::DeviceChoice choice;
    choice.listControl = 943;
    choice.textControl = 944;
    EXPECT_EQ(AudioServices::chooseDevice(910, choice), pf::IDCANCEL);
}

}  // namespace
