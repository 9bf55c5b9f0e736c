// The data-driven save and load screens: a select view built from the
// screen's layout file, shown, run and taken down.
#include <algorithm>
#include <memory>

#include "adv/state/LocalHolder.h"
#include "system/PelorinSystem.h"

namespace {

// The views of the two screens.
constexpr int kSaveViewId = 100;
constexpr int kLoadViewId = 101;
// The loop's options: save, and load (no pending load carried out by the
// loop itself).
constexpr unsigned long kSaveViewOptions = 0xAD02;
constexpr unsigned long kLoadViewOptions = 0x1AD02;
// The load option's bits that become the view's start option.
constexpr int kLoadViewOptionBits = 0xF;
constexpr int kLoadViewOptionShift = 8;
// The loop's results handed back to the caller.
constexpr int kSaveViewFirstRequest = 4105;
constexpr int kSaveViewLastRequest = 4107;
constexpr int kSaveViewNoticeDelay = 500;

}  // namespace

int PelorinSystem::dataDrivenSaveScreen(bool load, const char* layoutFile, int option) {
    std::unique_ptr<SystemServices::SelectView> view = SystemServices::makeSelectView(*this);
    if (view == nullptr) return kActionNothing;
    LocalHolder holder(*this, false);
    int time = -1;
    int mode = -1;
    {
        // The wait notice covers the building, also when it fails.
        struct NoticeGuard {
            PelorinSystem& system;
            ~NoticeGuard() { system.leaveDelayNotify(false); }
        } notice{*this};
        enterDelayNotify(kLayerDelayNotify, kSaveViewNoticeDelay);
        if (!view->loadLayout(load ? kLoadViewId : kSaveViewId, layoutFile)) return kActionNothing;
        if (load)
            view->setOption(static_cast<std::uint32_t>(option & kLoadViewOptionBits) << kLoadViewOptionShift);
        view->getLayersShow(time, mode);
        time = time == -1 ? sreg(kSregWindowShowTime) : time;
        time = static_cast<int>(correctSkipDword(static_cast<pf::ULONG>(time), 0));
        view->createLayers(holder, time != 0, 0, 0);
        view->setMode(load ? SystemServices::SelectView::kLoadMode : SystemServices::SelectView::kSaveMode);
        view->initSaveSelectItems();
    }
    // Hidden over system register 22's time, the layers released and the
    // last slot kept, whichever way the loop ends.
    struct ViewGuard {
        PelorinSystem& system;
        SystemServices::SelectView& view;
        ~ViewGuard() {
            const int hideTime =
                static_cast<int>(system.correctSkipDword(static_cast<pf::ULONG>(system.sreg(kSregWindowHideTime)), 0));
            view.hide(hideTime, SystemServices::SelectView::kViewFadeSlot);
            view.destroyLayers();
            system.sreg(kSregLastSaveSlot, std::max(system.sreg(kSregLastSaveSlot), 0));
        }
    } guard{*this, *view};
    view->show(time, SystemServices::SelectView::kViewFadeSlot, -1);
    view->setResultRegisters(-1, -1, -1, -1, -1);
    const int result = view->exec(&holder, static_cast<unsigned long>(-1), load ? kLoadViewOptions : kSaveViewOptions,
                                  nullptr);
    holder.flushReg();
    if (result >= kSaveViewFirstRequest && result <= kSaveViewLastRequest) return result;
    if (load && (result == kActionLoaded || isValidLoadIndex())) return kActionLoaded;
    return kActionNothing;
}
