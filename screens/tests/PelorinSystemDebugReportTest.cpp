// The debug report without a display: dialog 218 shows the layers up to
// the screens' cover (script id 900) as composed, checked by ImageMagick
// against the frame of every layer once the one above is gone and, above
// the message window, against the picture the layers make; and the
// message shown now.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/tests/ShellCommands.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "platform/controls/Dialog.h"
#include "platform/testing/DialogScript.h"
#include "platform/windows/Window.h"
#include "surface/FCVSurface24.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "widgets/FCDialog.h"
#include "widgets/FCPictureControl.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;

class DebugReport : public exec_test::ExecFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(bundle_.loaded());
        startHandTicked(1000);
    }
    // A full-colour plain layer of the script id at once.
    void plain(int layer, pf::ULONG colour, int x, int y, int w, int h) {
        onScenario([&] {
            exec_->billboard(layer, static_cast<unsigned char>(0), colour, x, y, w, h, 0, UxAdvSystem::kBillboardAtOnce,
                             16, -2, UxAdvSystem::kBillboardFullColour, 0, nullptr);
        });
    }

    widgets_testing::LanguageBundleScope bundle_{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7219, 932};
};

TEST_F(DebugReport, ShowsTheComposedLayersBelowTheCoverAndTheMessage) {
    // Green over the screen (script 300), a magenta box (script 750), and
    // white over everything above the cover's layer: left out.
    plain(lid(300), 0x00FF00, 0, 0, 800, 600);
    plain(lid(750), 0xFF00FF, 200, 100, 100, 50);
    plain(210, 0xFFFFFF, 0, 0, 800, 600);
    onScenario([&] {
        exec_->prepareMessageArea(0)->setFrame(0, 16, 10, 400, 780, 190, 20, 30, 700, 120, 30, 5, 200, 24);
        exec_->sreg(exec_->sreg(UxAdvSystem::kRegLocalBase) + 2, 0);
        exec_->messageFrame(0, 0, false, false);
        exec_->enterMessage(0, 0, PelorinSystem::kMessageFadeSlot);
        PelorinPrintManager::of(*exec_)->setHistory(4321, 7, "Mina", "hello there", 0);
    });
    const std::string folder = drive_.host();
    std::string voice, character, name, message;
    bool kept = false;
    DialogScript::instance()
        .expect(PelorinSystem::kDebugReportTemplate)
        .call([&](pf::HWND dialog) {
            voice = FCDialog::getItemText(dialog, 1142).getText();
            character = FCDialog::getItemText(dialog, 1143).getText();
            name = FCDialog::getItemText(dialog, 1144).getText();
            message = FCDialog::getItemText(dialog, 1146).getText();
            // The picture item's control, as it took the item over.
            const auto* picture = reinterpret_cast<const FCPictureControl*>(
                pf::GetWindowLongPtrA(pf::GetDlgItem(dialog, 1002), pf::GWLP_USERDATA));
            if (picture == nullptr || picture->getKeptSource() == nullptr) return;
            FCVSurface24 shot(*picture->getKeptSource());
            shot.saveBmp("U:\\report.bmp");
            kept = true;
        })
        .press(pf::IDCANCEL);
    onScenario([&] { exec_->debugReport(); });
    EXPECT_EQ(DialogScript::instance().pending(), 0u);
    ASSERT_TRUE(kept);
    // The frame composed of every layer once the one above the cover is
    // gone, and above the message window the picture the layers make.
    onScenario([&] {
        exec_->view()->releaseLayer(210, false);
        FCVSurface24 frame(800, 600);
        viewport().snapshot(frame, FCLayerViewport::kLayerCount,
                            FCLayerViewport::kSnapshotBelow | FCLayerViewport::kSnapshotBase);
        frame.saveBmp("U:\\frame.bmp");
    });
    EXPECT_EQ(host::test::commandOutput("cd '" + folder + "' && compare -metric AE report.bmp frame.bmp null: 2>&1"), "0");
    const std::string errors = host::test::commandOutput(
        "cd '" + folder + "' && convert -size 800x400 'xc:#00FF00' -fill '#FF00FF' -draw 'rectangle 200,100 299,149' "
        "PNG24:want.png && convert report.bmp -crop 800x400+0+0 +repage PNG24:top.png && "
        "compare -metric AE top.png want.png null: 2>&1");
    EXPECT_EQ(errors, "0");
    EXPECT_EQ(voice, "4321");
    EXPECT_EQ(character, "7");
    EXPECT_EQ(name, "Mina");
    EXPECT_EQ(message, "hello there");
}

}  // namespace
