// The message window hidden for a while with everything that belongs to it
// (and shown again at the levels it had), and the player's wish to stop a
// skip.
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/UxPairInt.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The fade slot of hiding and showing; a level set without showing.
constexpr int kHideFadeSlot = 6;
constexpr int kHideNoShow = 255;
// The window's layers in the order they are hidden (the frame only while
// the window is open), the control panel's, the extra window layers and
// the companion group that layer 155 heads.
constexpr int kHideWindowLayers[] = {139, 141, 143, 142};
constexpr int kHidePanelFirst = 160;
constexpr int kHidePanelLast = 175;
constexpr int kHideExtraFirst = 144;
constexpr int kHideExtraLast = 152;
constexpr int kHideGroupHead = 155;
constexpr int kHideGroupFirst = 156;
constexpr int kHideGroupLast = 159;
// The debug layer, hidden along while the debug mode's screen half is on.
constexpr int kHideDebugLayer = 206;
// invisibleWindow's hide-until-answered mode: the flags (17 with local
// flag 26) and the pause after it.
constexpr pf::ULONG kHideAnsweredFlags = 0x1;
constexpr pf::DWORD kHideAnsweredPause = 200;
// The skip action and the key states asked: down now, pressed since the
// last query.
constexpr int kSkipAction = 144;
constexpr std::uint16_t kKeyDown = 0x8000;
constexpr std::uint16_t kKeyPressed = 0x0001;
// The inputs that stop a skip besides the bound keys.
constexpr int kSkipStopKeys[] = {pf::VK_ESCAPE, pf::VK_LBUTTON, pf::VK_RBUTTON};

// Each (layer, level) of the list.
template <class F>
void eachHidden(const FCNList<UxPairInt>& list, F f) {
    FCNListConstIterator<UxPairInt> walk(&list);
    for (const UxPairInt* pair = walk.next(); pair != nullptr; pair = walk.next())
        f(static_cast<int>(pair->getFirst()), static_cast<int>(pair->getSecond()));
}

}  // namespace

void PelorinSystem::collectHiddenLayers(const PelorinMessageParam* area, pf::ULONG flags) {
    message_.hiddenLayers.removeAll();
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    const auto add = [&](int layer) {
        if (!viewport->isLayerInUse(layer)) return;
        message_.hiddenLayers.append(UxPairInt(layer, viewport->getLayer(layer)->getLevel()));
    };
    if ((message_.hideState & kHiddenWindow) != 0) add(kLayerMessageWindow);
    for (int layer : kHideWindowLayers) add(layer);
    if ((message_.hideState & kHiddenPanel) != 0) {
        for (int layer = kHidePanelFirst; layer <= kHidePanelLast; ++layer) add(layer);
    }
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    if (area != nullptr && area->isFukidashi() && printer != nullptr) printer->setGroupLayers(message_.hiddenLayers);
    if ((flags & kHideExtraLayers) != 0) {
        for (int layer = kHideExtraFirst; layer <= kHideExtraLast; ++layer) add(layer);
    }
    if (viewport->isLayerInUse(kHideGroupHead)) {
        add(kHideGroupHead);
        for (int layer = kHideGroupFirst; layer <= kHideGroupLast; ++layer) add(layer);
    }
}

void PelorinSystem::enterInvisibleWindow(pf::ULONG flags, int time) {
    SystemServices::LocalCtrl* panel = localCtrl();
    message_.hideState = 0;
    if (isEnterMessage()) message_.hideState |= kHiddenWindow;
    if (panel != nullptr && panel->isShown()) message_.hideState |= kHiddenPanel;
    if ((flags & kHideStopSkip) != 0) {
        if (panel != nullptr && panel->isSkip()) message_.hideState |= kHiddenSkip;
        if (panel != nullptr && panel->isAuto()) message_.hideState |= kHiddenAuto;
        leaveSkip();
        if (panel != nullptr) {
            panel->cnSkip(0, true);
            panel->cnAuto(0, true);
        }
    }
    collectHiddenLayers(findMessageArea(currentMessageAreaId(), true), flags);
    if (!message_.hiddenLayers.isEmpty() && view() != nullptr) {
        if (panel != nullptr) panel->clearBillboard();
        UxAsyncSubsystem& scheduler = asyncSubsystem();
        if (time >= 1) {
            eachHidden(message_.hiddenLayers, [&](int layer, int) {
                scheduler.tmPrepareFade(kHideFadeSlot, static_cast<pf::DWORD>(time), layer, 0, 0);
            });
            scheduler.tmExecFade(kHideFadeSlot, false);
        }
        scheduler.initShowHide();
        eachHidden(message_.hiddenLayers, [&](int layer, int) { scheduler.addHide(layer); });
        if (isLDMLayer()) scheduler.addHide(kHideDebugLayer);
        scheduler.execShowHide();
        // Hidden, each layer takes its level back for the next show.
        if (time >= 1) {
            eachHidden(message_.hiddenLayers,
                       [&](int layer, int level) { view()->setLayerAlpha(layer, level, kHideNoShow); });
        }
    }
    if ((flags & kHideClearMessage) != 0) clearEx(1, 0);
}

void PelorinSystem::leaveInvisibleWindow(int time) {
    if (!message_.hiddenLayers.isEmpty() && view() != nullptr) {
        UxAsyncSubsystem& scheduler = asyncSubsystem();
        if (time >= 1) {
            eachHidden(message_.hiddenLayers, [&](int layer, int) { view()->setLayerAlpha(layer, 0, kHideNoShow); });
        }
        scheduler.initShowHide();
        eachHidden(message_.hiddenLayers, [&](int layer, int) { scheduler.addShow(layer, -1); });
        if (isLDMLayer()) scheduler.addShow(kHideDebugLayer, -1);
        scheduler.execShowHide();
        if (time >= 1) {
            eachHidden(message_.hiddenLayers, [&](int layer, int level) {
                scheduler.tmPrepareFade(kHideFadeSlot, static_cast<pf::DWORD>(time), layer, level, 0);
            });
            scheduler.tmExecFade(kHideFadeSlot, false);
        }
    }
    message_.hiddenLayers.removeAll();
    if (SystemServices::LocalCtrl* panel = localCtrl()) {
        if ((message_.hideState & kHiddenSkip) != 0) panel->cnSkip(1, false);
        if ((message_.hideState & kHiddenAuto) != 0) panel->cnAuto(1, false);
    }
    message_.hideState = 0;
}

void PelorinSystem::invisibleWindow(int mode, int time) {
    switch (mode) {
    case -1:
        leaveInvisibleWindow(0);
        break;
    case 1:
        enterInvisibleWindow(0, time);
        break;
    case 0:
        enterInvisibleWindow(kHideAnsweredFlags | (UxAdvSystem::invisibleWindow() ? kHideExtraLayers : 0), time);
        scenarioPtr()->wait(-1);
        leaveInvisibleWindow(0);
        pf::Sleep(kHideAnsweredPause);
        break;
    default:
        break;
    }
}

// ---- Skip exit ----

bool PelorinSystem::checkExitSkip(bool arm) {
    const std::array<int, kSkipKeys>& skipKeys = keys_.collectSkipKeys(kSkipAction);
    if (arm) {
        message_.skipLatch = true;
        return false;
    }
    // Ctrl is the hold-to-skip key.
    if ((pf::GetAsyncKeyState(pf::VK_CONTROL) & kKeyDown) != 0) return false;
    const auto any = [&](std::uint16_t mask) {
        bool seen = false;
        for (int key : kSkipStopKeys) seen = ((pf::GetAsyncKeyState(key) & mask) != 0) || seen;
        for (int key : skipKeys) {
            if (PelorinShortcutParam::isValidKey(key)) seen = PelorinShortcutParam::isPush(key, mask) || seen;
        }
        return seen;
    };
    if (!message_.skipLatch) return any(kKeyDown | kKeyPressed);
    // Presses from before the skip started are consumed first.
    if (any(kKeyPressed)) return false;
    message_.skipLatch = false;
    return any(kKeyDown);
}
