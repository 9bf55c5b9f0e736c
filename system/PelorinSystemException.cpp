// The exception entry: after a title, quit, load, demo abort or any other
// exception the executor caught, the game is brought back to a clean state
// and the scenario the exception asks for is loaded.
#include "foundation/FCLock.h"
#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The exception types the executor hands over.
constexpr int kEntryAny = 0;
constexpr int kEntryTitle = 1;
constexpr int kEntryExit = 2;
constexpr int kEntryLoad = 3;
constexpr int kEntryAbortDemo = 5;
// The fade of the clean-up, and the load mask's animation: the slot, the
// layer and the lowest id that is an animation.
constexpr int kEntryFadeTime = 400;
constexpr int kEntryMaskSlot = 2;
constexpr int kEntryMaskLayer = 205;
constexpr int kEntryLeastMaskAnimation = 256;
// System register 42's bit that the clean-up clears.
constexpr int kEntryDisplayBit = 0x80;
// The game's cursor file.
// The text register a load keeps and the others empty.
constexpr int kEntryTregKept = 8;
// The input range a title, quit or load opens.
constexpr int kEntryInputFirst = 0;
constexpr int kEntryInputLast = 222;

bool entryIsOneOf(int type, int first, int last) { return type >= first && type <= last; }

}  // namespace

void PelorinSystem::exceptionEntry(int type) {
    SystemServices::LocalCtrl* ctrl = localCtrl();
    if (entryIsOneOf(type, kEntryAny, kEntryLoad)) sreg(kRegDisplay, sreg(kRegDisplay) & ~kEntryDisplayBit);
    if (entryIsOneOf(type, kEntryAny, kEntryExit)) clearJumpHistory();
    // The line being read when the run broke off is not logged.
    if (entryIsOneOf(type, kEntryAny, kEntryLoad)) {
        if (PelorinPrintManager* printer = PelorinPrintManager::of(*this)) printer->clearDelayHistoryData();
    }
    if (ctrl != nullptr && (type == kEntryAny || type == kEntryExit)) ctrl->destroyCtrlEffect(-1);
    svdAbort();
    if (entryIsOneOf(type, kEntryAny, kEntryExit)) liteExit();
    clearPrevTalker();
    if (PelorinCharacterManager* manager = PelorinCharacterManager::of(this)) manager->exceptionEntry(type);
    if (entryIsOneOf(type, kEntryAny, kEntryExit)) clearDefaultSaveMemo(1);

    int fade = type == kEntryAny ? 0 : kEntryFadeTime;
    if (type == kEntryLoad && isValidLoadMask() && view() != nullptr) {
        const int count = numberOfLoadMask();
        const int index = count > 1 ? random(static_cast<unsigned>(count)) : 0;
        const int id = getEnterLoadMaskId(index);
        if (id >= kEntryLeastMaskAnimation) {
            initAnimation(kEntryMaskSlot, id, kEntryMaskLayer, 0, 0, viewWidth(), viewHeight(), -2,
                          static_cast<pf::ULONG>(-1), 0, 0, nullptr, nullptr);
            execAnimation(kEntryMaskSlot, 16, 0, -1);
            exitAnimation(kEntryMaskSlot, static_cast<pf::ULONG>(-1), true);
            exec_.loadCovered = true;
            fade = -1;
        }
    }
    leaveEnvVoiceEx(-1);
    stopVoice(-3);
    leaveDelayNotify(true);
    clearDelayedAction();
    if (asyncSubsystem().isRec() && (type == kEntryAny || type == kEntryExit)) asyncSubsystem().recStop();

    UxAdvSystem::exceptionEntry(type);

    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport != nullptr) {
        FCLock hold(viewport->getViewportLock());
        setSkipBlockMode(0);
        setSkipBlock(false);
    } else {
        setSkipBlockMode(0);
        setSkipBlock(false);
    }
    if (ctrl != nullptr) ctrl->popProp(0, -1, -1);
    popLayers(0, -1, -1);
    if (entryIsOneOf(type, kEntryTitle, kEntryLoad)) {
        leaveSkip();
        if (ctrl != nullptr && ctrl->isMode()) ctrl->cnSkip(0, true);
        if (ctrl != nullptr && ctrl->isMode()) ctrl->cnAuto(0, true);
        flushSysreg();
        leaveDisableKey();
    }
    useDefaultCursor();

    switch (type) {
    case kEntryTitle:
        reg(kRegRestoredBlock, -1);
        liteLoadUserDefinedEntry(kTitleEntry);
        break;
    case kEntryExit:
        liteLoadUserDefinedEntry(0);
        break;
    case kEntryLoad:
        writeLoadStartLine();
        break;
    case kEntryAbortDemo:
        liteLoadUserDefinedEntry(!getEntryName(2).isEmpty() ? 2 : kTitleEntry);
        break;
    default:
        break;
    }
    if (fade >= 0 && viewport != nullptr) fadeOut(static_cast<pf::ULONG>(fade), 0, -1, 16);
    initScrDraw();
    clearMessage(0);
    localPosCorrector_.clear();
    initAllCameraPos();
    if (viewport != nullptr) {
        FCRect clip;
        if (viewport->getViewClip(&clip)) viewport->setViewClip(0, 0, -1, -1, 0);
        if (type != kEntryLoad) saveViewClip();
        destroyClipper(-1, true, false);
        if (type != kEntryLoad) saveClipper();
    }
    clearColorFilter();
    if (type != kEntryLoad) saveColorFilter();
    if (ctrl != nullptr && (type == kEntryTitle || type == kEntryLoad)) ctrl->initControlPosition();
    if (viewport != nullptr && entryIsOneOf(type, kEntryTitle, kEntryLoad))
        viewport->enableInputRange(kEntryInputFirst, kEntryInputLast, true);
    if (viewport != nullptr) draw(static_cast<int>(0x80000000), 255, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
    if (characterManager() != nullptr) characterManager()->clearAll(255, 500, false);
    delayRemoveLayer();
    if (type != kEntryLoad) treg(kEntryTregKept, "");
    if (ctrl != nullptr) ctrl->initView();
    action(kActionResetScreens, 0, -1, kActionScreensReset, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (viewport != nullptr) layerManager().destroyAll(viewport);
    clearDrawCharacterParams();
    if (isSaveLayer() && entryIsOneOf(type, kEntryTitle, kEntryExit) && !treg(kTregLayerSaveText).isEmpty())
        loadLayer(FCString(treg(kTregLayerSaveText).getText()), -1, 0, -1, 0);
    // The message window closes whatever its count, as a new start has
    // none open; at once, behind the fade.
    if (isEnterMessage()) leaveMessage(true, 0);
    if (fade >= 0 && viewport != nullptr) fadeIn(0, -1);
    UxAdvSystem::exitEntry(0, 0);
    enableExceptionProcess();
}

void PelorinSystem::writeLoadStartLine() {
    PelorinPrintManager* manager = PelorinPrintManager::of(*this);
    if (manager == nullptr) return;
    const FCPathName path(treg(kTregScenarioPath).getText());
    manager->flushDelayHistoryData();
    manager->setHistoryLoadMarker(path.getFileName());
}

void PelorinSystem::useDefaultCursor() {
    FCString cursor(getGameFolder().getText());
    cursor.append(kDefaultCursorFile);
    if (pf::GetFileAttributesA(cursor.getText()) == pf::INVALID_FILE_ATTRIBUTES) return;
    setLocalCursorName(cursor.getText());
    treg(kTregCursor, cursor.getText());
    setMouseCursor(isLocalCursor() ? cursor.getText() : nullptr);
}
