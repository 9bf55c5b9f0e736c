// The print manager's clearing of the message window and its line break.
#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/PelorinPrintManager.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

// clear2's flags: the name too, the group layers, fade even without a time.
constexpr pf::ULONG kClearName = 0x1;
constexpr pf::ULONG kClearGroup = 0x2;
constexpr pf::ULONG kClearFade = 0x4;
// The fade slot that clearing uses.
constexpr int kMessageClearFadeSlot = 5;
// Level changes that show no transition.
constexpr int kClearNoTransition = 255;
// The viewport's redraw after held updates.
constexpr int kClearRedraw = 1;

}  // namespace

// With a time or kClearFade set, the work goes to enterClear and leaveClear. leaveClear calls back
// here with time 0 and at most kClearName, so that second call takes the immediate branch and the
// recursion ends after one level.
void PelorinPrintManager::clear2(pf::ULONG clearFlags, pf::ULONG time) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    const bool withName = (clearFlags & kClearName) != 0 && validName_;
    const bool group = (clearFlags & kClearGroup) != 0;
    if (time != 0 || (clearFlags & kClearFade) != 0) {
        if (messageLayer_ >= 0) {
            enterClear(time, withName, kMessageClearFadeSlot, group);
            leaveClear(kMessageClearFadeSlot, group);
        }
    } else if (messageLayer_ >= 0 && viewport_ != nullptr) {
        // The update lock spans both clears, so the message and its name vanish in one redraw
        // instead of one after the other.
        viewport_->lockUpdate();
        area->clear(FCPrintArea::kClearRefresh);
        FCPrintArea* name = getNameAreaPtr();
        if (withName && name != nullptr) name->clear(FCPrintArea::kClearRefresh);
        viewport_->unlockUpdate(kClearRedraw);
    }
    // Reached on each path past the null check, even when there is no message layer, so the next
    // print starts at the area's beginning.
    area->home();
}

void PelorinPrintManager::ret(bool toHistory) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    area->printText("\n");
    if (toHistory) setHistory(-1, MessageContainer::kEmptyId, nullptr, nullptr, MessageContainer::kNoSnapshot);
}

// The slot is set up with the message layer first, then the name and group layers join it, and
// only then does tmExecFade run them together.
void PelorinPrintManager::enterClear(pf::ULONG time, bool /*withName*/, int fadeSlot, bool group) {
    if (getPrintAreaPtr() == nullptr || messageLayer_ < 0 || owner_ == nullptr) return;
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    scheduler.tmInitFade(fadeSlot, time, messageLayer_, 0, 0);
    if (nameLayer_ >= 0) scheduler.tmPrepareFade(fadeSlot, time, nameLayer_, 0, 0);
    groups_.prepareClearFade(fadeSlot, time, group);
    scheduler.tmExecFade(fadeSlot, true);
}

// The areas are emptied after the fade ends and before the layers go back to opaque; in the
// reverse order the old text could flash up again.
void PelorinPrintManager::leaveClear(int fadeSlot, bool group) {
    if (getPrintAreaPtr() == nullptr || owner_ == nullptr) return;
    owner_->asyncSubsystem().tmExitFade(fadeSlot, true, true);
    clear2(validName_ ? kClearName : 0, 0);
    if (group) groups_.parkWindow();
    if (viewport_ != nullptr) {
        if (messageLayer_ >= 0) viewport_->setLayerAlpha(messageLayer_, FCLayerSurface::kOpaqueLevel, kClearNoTransition);
        if (nameLayer_ >= 0) viewport_->setLayerAlpha(nameLayer_, FCLayerSurface::kOpaqueLevel, kClearNoTransition);
    }
}
