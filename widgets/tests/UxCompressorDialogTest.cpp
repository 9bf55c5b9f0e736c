// The compressor choice: what it lists and enables, the choice it gives
// back, cancelling, and that the start-up hands it to the recorder.
#include "widgets/UxCompressorDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/EffectsServices.h"
#include "platform/controls/Controls.h"
#include "platform/testing/DialogScript.h"
#include "platform/windows/Window.h"
#include "widgets/WidgetsStartup.h"

namespace {

using platform::testing::dialogScript;

// The row of an encoder in the list; -1 when this FFmpeg lacks it.
int compressorRowOf(pf::DWORD handler) {
    // The index in aviEncoders serves as the row to select, so the dialog has to list the encoders
    // in the same order.
    const auto& encoders = pf::aviEncoders();
    for (std::size_t i = 0; i < encoders.size(); ++i) {
        if (encoders[i].handler == handler) return static_cast<int>(i);
    }
    return -1;
}

bool compressorItemEnabled(pf::HWND dialog, int id) { return pf::IsWindowEnabled(pf::GetDlgItem(dialog, id)) != 0; }

TEST(UxCompressorDialog, ListsTheEncodersAndGivesTheChoice) {
    const int mpeg4 = compressorRowOf(pf::aviFourCC("FMP4"));
    // An FFmpeg built without this encoder makes the test skip, not fail.
    if (mpeg4 < 0) GTEST_SKIP() << "this FFmpeg has no MPEG-4 encoder";
    std::vector<bool> enabledUncompressed;
    std::vector<bool> enabledMpeg4;
    int listed = 0;
    // The steps run in order inside choose. The first call sees the dialog as it opens and the
    // second sees it after the MPEG-4 row is selected, so the two vectors show what the selection
    // enables. The captures are by reference, so the locals have to live until choose returns.
    dialogScript()
        .expect(UxCompressorDialog::kTemplateName)
        .call([&](pf::HWND dialog) {
            listed = static_cast<int>(
                pf::SendDlgItemMessageA(dialog, UxCompressorDialog::kEncoderList, pf::CB_GETCOUNT, 0, 0));
            for (int id : {UxCompressorDialog::kQuality, UxCompressorDialog::kKeyFrames, UxCompressorDialog::kDataRate})
                enabledUncompressed.push_back(compressorItemEnabled(dialog, id));
        })
        .selectRow(UxCompressorDialog::kEncoderList, mpeg4)
        .call([&](pf::HWND dialog) {
            for (int id : {UxCompressorDialog::kQuality, UxCompressorDialog::kKeyFrames, UxCompressorDialog::kDataRate})
                enabledMpeg4.push_back(compressorItemEnabled(dialog, id));
        })
        .setText(UxCompressorDialog::kQuality, "60")
        .check(UxCompressorDialog::kKeyFrameCheck)
        .setText(UxCompressorDialog::kKeyFrames, "12")
        .check(UxCompressorDialog::kDataRateCheck)
        .setText(UxCompressorDialog::kDataRate, "500")
        .press(pf::IDOK);
    pf::AviCompression choice;
    ASSERT_TRUE(UxCompressorDialog::choose(nullptr, choice));
    // The count equals that of the encoders, so the uncompressed choice is one of them and not an
    // extra row.
    EXPECT_EQ(listed, static_cast<int>(pf::aviEncoders().size()));
    EXPECT_EQ(enabledUncompressed, (std::vector<bool>{false, false, false})) << "uncompressed frames take nothing";
    EXPECT_EQ(enabledMpeg4, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(choice.handler, pf::aviFourCC("FMP4"));
    // The edit takes a percentage and the choice holds it times 100: 60 becomes 6000.
    EXPECT_EQ(choice.quality, 6000);
    EXPECT_EQ(choice.keyFrames, 12);
    EXPECT_EQ(choice.dataRate, 500);
}

TEST(UxCompressorDialog, TheDefaultIsUncompressedAndCancelKeepsTheChoice) {
    dialogScript().expect(UxCompressorDialog::kTemplateName).press(pf::IDOK);
    pf::AviCompression choice;
    // A value that differs from the expected one, so that the -1 below shows OK really wrote the
    // field.
    choice.quality = 1234;
    ASSERT_TRUE(UxCompressorDialog::choose(nullptr, choice));
    EXPECT_EQ(choice.handler, pf::kAviUncompressed);
    EXPECT_EQ(choice.quality, -1) << "no quality for uncompressed frames";
    EXPECT_EQ(choice.keyFrames, 0);
    EXPECT_EQ(choice.dataRate, 0);

    dialogScript().expect(UxCompressorDialog::kTemplateName).press(pf::IDCANCEL);
    pf::AviCompression kept;
    // Set beforehand, so that a cancelled dialog which still wrote its default would be noticed.
    kept.handler = pf::aviFourCC("MJPG");
    EXPECT_FALSE(UxCompressorDialog::choose(nullptr, kept));
    EXPECT_EQ(kept.handler, pf::aviFourCC("MJPG"));
}

TEST(UxCompressorDialog, TheStartUpMakesItTheRecordersChooser) {
    // chooseCompressor goes through a hook, which is filled here.
    WidgetsStartup::install();
    dialogScript().expect(UxCompressorDialog::kTemplateName).press(pf::IDCANCEL);
    pf::AviCompression choice;
    EXPECT_FALSE(EffectsServices::chooseCompressor(nullptr, choice));
    // A false result could also mean that no chooser was there; the one entry shows that the
    // dialog opened.
    EXPECT_EQ(dialogScript().shown().size(), 1u);
}

}  // namespace
