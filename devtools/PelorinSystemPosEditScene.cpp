// The position editor's scenes and windows: a scene saved as a picture that
// carries its step of history, a scene file dropped back, the folders shown
// in the editor's viewer program, the thumbnail window and the panels
// faded in and out.
#include <cstring>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "devtools/EdHistory.h"
#include "devtools/EdScene.h"
#include "devtools/EdStage.h"
#include "devtools/EdTarget.h"
#include "devtools/EditorAids.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCNList.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/SystemTime.h"
#include "platform/system/ShellExecute.h"
#include "platform/windows/Window.h"
#include "surface/UxGyuHeader.h"
#include "surface/UxGyuImage.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCWindow.h"

namespace {

constexpr char kSceneSubfolder[] = "posit\\";
constexpr char kSceneExtension[] = "gyu";
// The snapshot: the layers below the flash's, the screen's aspect, the
// folder made when missing.
constexpr int kSceneSnapshotLayer = 153;
constexpr unsigned long kSceneSnapshotFlags = 1289;
constexpr int kSceneDefaultWidth = 120;
// A scene file's text: a record of type 0, its payload from character 16.
constexpr int kSceneRecordType = 0;
// The information panel's lines when a scene is not saved.
constexpr char kSceneTooLong[] = "The scene is too large for its file: not saved.";
constexpr char kSceneNotWritten[] = "The scene could not be saved.";
constexpr int kSceneWarningColour = 2;
// The flash of a saved scene: the screen shrinking to the scene's corner
// and fading, 300 ms each.
constexpr int kSceneFlashLayer = 212;
constexpr int kSceneFlashMargin = 12;
constexpr pf::DWORD kSceneFlashTime = 300;
constexpr int kSceneFlashSlot = 0;
constexpr int kSceneFlashLevel = 16;
// The panels fade in and out over 200 ms.
constexpr pf::DWORD kScenePanelFade = 200;
constexpr int kScenePanelLevel = 16;
// setEdPos's flags for a scene: the characters cleared first.
constexpr unsigned long kSceneApply = 0x3;

// The user folder's scene folder, as the snapshot and the folder opener
// take it.
FCString sceneFolder(PelorinSystem& system) {
    FCString folder;
    system.getFolder(UxAdvSystem::kFolderUserData, folder, 0, 0);
    folder.append(kSceneSubfolder);
    return folder;
}

// The history text a scene file carries; false for any other file.
bool readSceneText(const char* path, FCString& payload) {
    FCString extension;
    if (path == nullptr || !FCFileUty::isFile(path) || !FCPathName(path).getExtension(extension, true) ||
        std::strcmp(extension.getText(), kSceneExtension) != 0)
        return false;
    FCFile file;
    file.openRead(path);
    UxGyuImage picture;
    if (!picture.read(file, 0)) return false;
    int type = 0;
    int second = 0;
    FCString text;
    if (!picture.getTextInfo(type, second, text)) return false;
    if (picture.textType() == UxGyuHeader::kTextRecord && type != kSceneRecordType) return false;
    payload = text;
    return !payload.isEmpty();
}

// Layer 212 a copy of the screen that shrinks to the scene's picture in
// the corner and fades; released with the editor's layers.
void flashSavedScene(PelorinSystem& system, int width, int height) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    const int screenWidth = viewport->getClientWidth();
    const int screenHeight = viewport->getClientHeight();
    FCNList<UxPairInt> ranges;
    ranges.append(UxPairInt(-1, -1));
    ranges.append(UxPairInt(0, system.cmdLid2lid(kSceneSnapshotLayer) - 1));
    system.billboard(kSceneFlashLayer, ranges, 0, 0, screenWidth, screenHeight, 0, UxAdvSystem::kBillboardAtOnce,
                     kSceneFlashLevel, -2, 0, 0, -1, 0, 0, 0, 0);
    if (!viewport->isLayerInUse(kSceneFlashLayer)) return;
    const FCRect whole(0, 0, screenWidth, screenHeight);
    const FCRect corner(kSceneFlashMargin, kSceneFlashMargin, width + kSceneFlashMargin, height + kSceneFlashMargin);
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    scheduler.tmInitTransform(kSceneFlashSlot, kSceneFlashLayer, kSceneFlashTime, 0, 0, 0, whole, whole, whole, corner);
    scheduler.tmExecTransform(kSceneFlashSlot, true, false);
    scheduler.tmFade(kSceneFlashTime, kSceneFlashLayer, 0);
}

}  // namespace

bool PelorinSystem::action352_saveScene(const EdTarget& target, int pictureId) {
    EdHistory entry;
    entry.target = target;
    getEdPos(entry.posText, pictureId);
    FCString text;
    entry.toText(text);
    // A step that does not fit the picture's text block would come back
    // cut short: it is not saved at all.
    if (std::strlen(text.getText()) + 1 > UxGyuHeader::kTextBlockSize) {
        action352_info(target, pictureId, kSceneTooLong, kSceneWarningColour);
        return false;
    }
    // Named after the moment the step was made (local time).
    pf::SYSTEMTIME now;
    entry.toSystemTime(now);
    const std::string name = ed_scene::sceneFileName(now);
    int width = getSceneThumbnailWidth();
    if (width <= 0) width = kSceneDefaultWidth;
    const int screenWidth = ed_stage::screenWidth(*this);
    const int height = screenWidth > 0 ? ed_stage::screenHeight(*this) * width / screenWidth : 0;
    if (!snapshot(kSceneSubfolder, name.c_str(), kSceneSnapshotLayer, kSceneSnapshotFlags, width, height, 0, text.getText(),
                  nullptr)) {
        action352_info(target, pictureId, kSceneNotWritten, kSceneWarningColour);
        return false;
    }
    flashSavedScene(*this, width, height);
    return true;
}

void PelorinSystem::action352_loadScene(const EdTarget&, int) { action352_openFolder(sceneFolder(*this).getText()); }

bool PelorinSystem::action352_enterScene(const char* path, EdTarget& target, int& pictureId, FCLSIPanel2* cgButtons,
                                         FCLSIPanel2* charaButtons) {
    FCString payload;
    if (!readSceneText(path, payload)) return false;
    EdHistory entry;
    if (!entry.fromText(payload.getText())) return false;
    action352_prepareUndo(target, pictureId, 0);
    pictureId = setEdPos(kSceneApply, entry.posText.getText(), pictureId);
    action352_initTarget(target, pictureId, cgButtons, charaButtons);
    return true;
}

void PelorinSystem::action352_openFolder(const char* path) {
    if (path == nullptr) return;
    pf::SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.lpVerb = "open";
    info.nShow = pf::SW_SHOWNORMAL;
    std::string line;
    if (!editor_.viewerPath.isEmpty() && FCFileUty::isFile(editor_.viewerPath.getText()) &&
        ed_scene::commandLine(ed_scene::viewerWords(editor_.viewerTemplate.getText(), path), line)) {
        info.lpFile = editor_.viewerPath.getText();
        info.lpParameters = line.c_str();
    } else {
        FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
        info.hwnd = viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
        info.lpFile = path;
    }
    pf::ShellExecuteExA(&info);
}

void PelorinSystem::action352_createThumbnailWindow() {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr || !editor_aids::openDragWindow(*this, *viewport)) return;
    // The game's window steps aside until the thumbnail is dropped.
    if (const pf::HWND top = pf::GetAncestor(viewport->getHwnd(), pf::GA_ROOT)) pf::ShowWindow(top, pf::SW_HIDE);
}

void PelorinSystem::action352_showInfo(bool show, unsigned long& flags) {
    const int level = show ? kScenePanelLevel : 0;
    asyncSubsystem().tmFade(kScenePanelFade, kEdPanelLayer, level, kEdInfoLayer, level);
    if (show)
        flags &= ~kEdPanelsHidden;
    else
        flags |= kEdPanelsHidden;
}
