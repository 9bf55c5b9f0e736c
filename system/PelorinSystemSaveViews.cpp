// The data-driven save and load screens: a select view built from the
// screen's layout file, shown (behind a snapshot cover when its layout
// asks), run and taken down; the snapshot cover itself.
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
// "layers.show" mode of a view shown behind a snapshot cover.
constexpr int kViewShowCovered = 1;
// The cover: a full-screen still of the layers below, opaque, kept out of
// snapshots and saves.
constexpr int kSnapCoverLevel = 16;
constexpr int kSnapCoverFlags = 0x30000000;

}  // namespace

void PelorinSystem::enterSnapCover(int lid, int flags) {
    const int layer = cmdLid2lid(lid);
    if (layer < 0) return;
    FCNList<UxPairInt> below;
    below.add(UxPairInt(-1, -1));
    if (layer > 0) below.add(UxPairInt(0, layer - 1));
    billboard(layer, below, 0, 0, viewWidth(), viewHeight(), 0, kBillboardAtOnce, kSnapCoverLevel, -2,
              flags | kSnapCoverFlags, 0, -1, 0, 0, -1, -1);
}

void PelorinSystem::leaveSnapCover(int lid, pf::ULONG time, pf::ULONG effect, const char* file) {
    const int layer = cmdLid2lid(lid);
    if (layer >= 0) removeBillboardEx(layer, effect, time, file != nullptr && file[0] != '\0' ? file : nullptr);
}

PelorinSystem::SnapCoverGuard::SnapCoverGuard(PelorinSystem& system, const ViewShow& how)
    : system_(system), on_(how.cover) {
    if (on_) system_.enterSnapCover(kSnapCoverLid, 0);
}

PelorinSystem::SnapCoverGuard::~SnapCoverGuard() {
    if (on_) system_.leaveSnapCover(kSnapCoverLid, 0, 0, nullptr);
}

PelorinSystem::ViewShow PelorinSystem::viewShowSettings(const SystemServices::SelectView& view) {
    ViewShow how;
    int mode = -1;
    view.getLayersShow(how.time, mode, how.effect, how.file);
    if (how.time == -1) how.time = sreg(kSregWindowShowTime);
    how.time = static_cast<int>(correctSkipDword(static_cast<pf::ULONG>(how.time), 0));
    how.cover = mode == kViewShowCovered && how.time != 0;
    return how;
}

void PelorinSystem::showViewAs(SystemServices::SelectView& view, const ViewShow& how) {
    if (!how.cover) {
        view.show(how.time, SystemServices::SelectView::kViewFadeSlot, -1);
        return;
    }
    view.show(0, SystemServices::SelectView::kViewFadeSlot, -1);
    leaveSnapCover(kSnapCoverLid, static_cast<pf::ULONG>(how.time), how.effect, how.file.getText());
}

int PelorinSystem::dataDrivenSaveScreen(bool load, const char* layoutFile, int option) {
    std::unique_ptr<SystemServices::SelectView> view = SystemServices::makeSelectView(*this);
    if (view == nullptr) return kActionNothing;
    LocalHolder holder(*this, false);
    ViewShow how;
    std::unique_ptr<SnapCoverGuard> cover;
    // Hidden over system register 22's time, input unlocked, the area and
    // layers released and the target save kept, whichever way the loop
    // ends.
    struct ViewGuard {
        PelorinSystem& system;
        SystemServices::SelectView& view;
        ~ViewGuard() {
            const int hideTime =
                static_cast<int>(system.correctSkipDword(static_cast<pf::ULONG>(system.sreg(kSregWindowHideTime)), 0));
            view.hide(hideTime, SystemServices::SelectView::kViewFadeSlot);
            view.unlockSaveInput();
            system.sreg(kSregLastSaveSlot, std::max(view.getTargetIndex(), 0));
            view.releaseInfoArea();
            view.destroyLayers();
        }
    };
    std::unique_ptr<ViewGuard> guard;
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
        how = viewShowSettings(*view);
        cover = std::make_unique<SnapCoverGuard>(*this, how);
        guard = std::make_unique<ViewGuard>(*this, *view);
        view->createLayers(holder, !how.cover && how.time != 0, 0, 0);
        view->setMode(load ? SystemServices::SelectView::kLoadMode : SystemServices::SelectView::kSaveMode);
        const int slot = view->startSlot(sreg(kSregLastSaveSlot));
        view->selectPageTab(view->findPageOfItem(slot));
        view->printSaveList();
        view->initSaveSelectItems();
        view->drawMarks();
        view->refreshPageItems();
    }
    cover->shown();
    showViewAs(*view, how);
    view->updateTargetMark();
    view->setResultRegisters(-1, -1, -1, -1, -1);
    view->lockSaveInput();
    const int result = view->exec(&holder, static_cast<unsigned long>(-1), load ? kLoadViewOptions : kSaveViewOptions,
                                  nullptr);
    holder.flushReg();
    if (result >= kSaveViewFirstRequest && result <= kSaveViewLastRequest) return result;
    // The loop takes a slot's load as its end and hands back no value: the
    // load the slot prepared is what says the screen loaded.
    if (load && (result == kActionLoaded || isValidLoadIndex() || isLoadRequest())) return kActionLoaded;
    return kActionNothing;
}
