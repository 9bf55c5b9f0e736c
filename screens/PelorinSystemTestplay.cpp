// The test play of a posted scene: the player chooses where the scene
// starts and whether the game is saved first, and the engine manager is
// asked to change to the scene.
#include <algorithm>

#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

// The start choices in the answer's low bits.
constexpr int kTestplayChoiceMask = 0x3;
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
    FCDialog dialog(kTestplayTemplate, 0);
    dialog.setup(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, &TestplayProc, nullptr);
    // 0 when cancelled; -1 when the dialog could not be shown.
    const int answer = static_cast<int>(dialog.doModal());
    const int choice = answer > 0 ? answer & kTestplayChoiceMask : 0;
    if (choice == 0) return false;
    if ((answer & kTestplaySaveFirst) != 0) autoSave(kTestplaySaveTitle, kTestplaySaveLayer);
    int start = record;
    if (choice == kTestplayAtStart) start = 0;
    if (choice == kTestplayBefore) start = std::max(record - kTestplayBackRecords, 0);
    manager->requestSceneChange(FCString(scene), start);
    if (viewport != nullptr) viewport->setBreakRequest();
    return true;
}
