// The test play of a posted scene: the player chooses where the scene
// starts and whether the game is saved first, and the engine manager is
// asked to change to the scene.
#include <algorithm>

#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

// The dialog's items: the save-first check box and the three starts.
constexpr int kTestplaySaveItem = 1113;
constexpr int kTestplayAtRecordItem = 1021;
constexpr int kTestplayAtStartItem = 1022;
constexpr int kTestplayBeforeItem = 1023;
// The start choices in the answer's low bits.
constexpr int kTestplayChoiceMask = 0x3;
// "投稿されいてるシーンをプレイしてみる"
constexpr char kTestplayTitle[] =
    "\x93\x8A\x8D" "e\x82\xB3\x82\xEA\x82\xA2\x82\xC4\x82\xE9\x83V\x81[\x83\x93\x82\xF0\x83v\x83\x8C\x83" "C\x82\xB5"
    "\x82\xC4\x82\xDD\x82\xE9";
// The automatic save's title, "投稿のシーンを試す直前", and its layer limit.
constexpr char kTestplaySaveTitle[] =
    "\x93\x8A\x8D" "e\x82\xCC\x83V\x81[\x83\x93\x82\xF0\x8E\x8E\x82\xB7\x92\xBC\x91O";
constexpr int kTestplaySaveLayer = 186;

}  // namespace

bool PelorinSystem::testplay(const char* scene, int record) {
    FCUlvex* manager = scenarioPtr()->getOwner();
    if (manager == nullptr || manager->getHost().getHwnd() == nullptr) return false;
    // A posted scene is a scenario of this game: below its folder only.
    if (scene == nullptr || !isRelativeScriptFile(scene)) return false;
    scobjLayerViewport* main = view();
    FCLayerViewport* viewport = main != nullptr ? main->getViewport() : nullptr;
    int answer = 0;
    FCDialog dialog(kTestplayTemplate, 0);
    dialog.setup(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, &TestplayProc, &answer);
    if (dialog.doModal() != pf::IDOK) return false;
    const int choice = answer & kTestplayChoiceMask;
    if (choice == 0) return false;
    if ((answer & kTestplaySaveFirst) != 0) autoSave(kTestplaySaveTitle, kTestplaySaveLayer);
    int start = record;
    if (choice == kTestplayAtStart) start = 0;
    if (choice == kTestplayBefore) start = std::max(record - kTestplayBackRecords, 0);
    manager->requestSceneChange(FCString(scene), start);
    if (viewport != nullptr) viewport->setBreakRequest();
    return true;
}

pf::INT_PTR PelorinSystem::TestplayProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        if (auto* answer = static_cast<int*>(box->getParam())) *answer = 0;
        pf::SetWindowTextA(dialog, kTestplayTitle);
        pf::CheckDlgButton(dialog, kTestplaySaveItem, pf::BST_CHECKED);
        pf::CheckRadioButton(dialog, kTestplayAtRecordItem, kTestplayBeforeItem, kTestplayAtRecordItem);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    if (id == pf::IDOK) {
        const auto checked = [dialog](int item) { return pf::IsDlgButtonChecked(dialog, item) == pf::BST_CHECKED; };
        int answer = checked(kTestplaySaveItem) ? kTestplaySaveFirst : 0;
        if (checked(kTestplayAtStartItem))
            answer |= kTestplayAtStart;
        else if (checked(kTestplayBeforeItem))
            answer |= kTestplayBefore;
        else
            answer |= kTestplayAtRecord;
        FCDialog* box = FCDialog::of(dialog);
        if (auto* out = box != nullptr ? static_cast<int*>(box->getParam()) : nullptr) *out = answer;
        pf::EndDialog(dialog, pf::IDOK);
        return 1;
    }
    if (id == pf::IDCANCEL) {
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    }
    return 0;
}
