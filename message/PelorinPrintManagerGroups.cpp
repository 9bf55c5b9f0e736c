// The print manager's window placement and group windows: the copies of the
// message window left on the screen (speech-balloon trails), their ageing
// and removal, and the window brought to its place before a message.
#include <algorithm>
#include <array>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// An entry of the in-use list: the layer in the low 16 bits, the print
// socket the copy was made for above them.
constexpr int kGroupEntryLayerMask = 0xFFFF;
constexpr int kGroupEntrySocketShift = 16;
int groupEntryLayer(int entry) { return entry & kGroupEntryLayerMask; }
int groupEntrySocket(int entry) { return static_cast<int>(static_cast<unsigned>(entry) >> kGroupEntrySocketShift); }
int groupEntry(int layer, int socket) {
    return static_cast<int>((static_cast<unsigned>(socket) << kGroupEntrySocketShift) |
                            static_cast<unsigned>(layer & kGroupEntryLayerMask));
}

// The window's slide when there is one group layer: move slot, time and
// curve of the message window's moves.
constexpr int kGroupSlideSlot = 1;
constexpr pf::DWORD kGroupSlideTime = 250;
constexpr int kGroupSlideCurve = 3;
// The left at which the scripts park a window out of sight: from there it
// is placed at once, not slid in.
constexpr int kGroupParkedLeft = 20001;
// The viewport's last layer.
constexpr long long kGroupLastLayer = 223;
// Level changes without a transition; the redraw when updates are released.
constexpr int kGroupNoTransition = 255;
constexpr int kGroupRedraw = 1;

}  // namespace

// ---- The lists ----

std::vector<int> PelorinPrintManager::groupEntries() const {
    std::vector<int> entries;
    FCNListConstIterator<int> it(&viewGroupLayers_);
    for (const int* entry = it.next(); entry != nullptr; entry = it.next()) entries.push_back(*entry);
    return entries;
}

void PelorinPrintManager::setGroupEntries(const std::vector<int>& entries) {
    viewGroupLayers_.removeAll();
    for (const int entry : entries) viewGroupLayers_.append(entry);
}

void PelorinPrintManager::enableGroupLayer(int count, int firstLayer, int bgBaseLayer) {
    disableGroupLayer();
    if (count <= 0) return;
    groupCount_ = count;
    groupFirstLayer_ = firstLayer;
    bgBaseLayer_ = bgBaseLayer;
    // Only real layers become free; a span reaching past the viewport's
    // layers gives fewer copies.
    const long long last = std::min(static_cast<long long>(firstLayer) + count - 1, kGroupLastLayer);
    for (long long layer = last; layer >= std::max(firstLayer, 0); --layer)
        unusedGroupLayers_.append(static_cast<int>(layer));
}

void PelorinPrintManager::disableGroupLayer() {
    if (groupCount_ < 1) return;
    if (viewport_ != nullptr) {
        for (const int entry : groupEntries()) viewport_->releaseLayer(groupEntryLayer(entry), true);
    }
    viewGroupLayers_.removeAll();
    unusedGroupLayers_.removeAll();
    groupCount_ = 0;
    groupFirstLayer_ = 0;
    bgBaseLayer_ = kNoBaseLayer;
}

void PelorinPrintManager::setGroupLayers(FCNList<UxPairInt>& out) {
    if (viewport_ == nullptr) return;
    for (const int entry : groupEntries()) {
        const int layer = groupEntryLayer(entry);
        const FCLayerSurface* surface = viewport_->getLayer(layer);
        out.append(UxPairInt(layer, surface != nullptr ? surface->getLevel() : 0));
    }
}

void PelorinPrintManager::setPrepareFadeGroupLayers(int slot, pf::ULONG time) {
    if (owner_ == nullptr) return;
    for (const int entry : groupEntries())
        owner_->asyncSubsystem().tmPrepareFade(slot, time, groupEntryLayer(entry), 0, 0);
}

void PelorinPrintManager::setShowHideGroupLayers(bool show) {
    if (owner_ == nullptr) return;
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    for (const int entry : groupEntries()) {
        if (show)
            scheduler.addShow(groupEntryLayer(entry), -1);
        else
            scheduler.addHide(groupEntryLayer(entry));
    }
}

// ---- Clearing the copies ----

void PelorinPrintManager::clearShadow(int count, pf::ULONG time) {
    if (groupCount_ <= 0 || count < 1 || owner_ == nullptr || viewport_ == nullptr) return;
    const std::vector<int> entries = groupEntries();
    if (static_cast<int>(entries.size()) < count) return;
    const int layer = groupEntryLayer(entries[count - 1]);
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    scheduler.tmInitFade(kGroupFadeSlot, time, layer, 0, 0);
    scheduler.tmExecFade(kGroupFadeSlot, false);
    viewport_->releaseLayer(layer, true);
    unusedGroupLayers_.append(layer);
    // The newer copies stay in order; the older ones kept go to the end.
    std::vector<int> rest(entries.begin() + count, entries.end());
    rest.insert(rest.end(), entries.begin(), entries.begin() + (count - 1));
    setGroupEntries(rest);
}

void PelorinPrintManager::clearShadow() {
    const std::vector<int> entries = groupEntries();
    viewGroupLayers_.removeAll();
    for (const int entry : entries) {
        const int layer = groupEntryLayer(entry);
        if (viewport_ != nullptr) {
            viewport_->hideLayer(layer, kGroupNoTransition);
            viewport_->releaseLayer(layer, true);
        }
        unusedGroupLayers_.append(layer);
    }
}

// ---- Placing the window ----

void PelorinPrintManager::prePrint(int x, int y, bool stayIfVisible, PelorinMessageParam* param) {
    if (owner_ == nullptr || viewport_ == nullptr) return;
    const int socket = std::max(printSocket(), 0);
    if (stayIfVisible && windowLayerInUse(messageLayer_)) {
        // A window parked off the screen is always placed.
        FCRect window;
        viewport_->getLayerRect(window, messageLayer_);
        const FCRect screen(0, 0, owner_->viewWidth(), owner_->viewHeight());
        stayIfVisible = window.getLeft() < screen.getRight() && screen.getLeft() < window.getRight() &&
                        window.getTop() < screen.getBottom() && screen.getTop() < window.getBottom();
    }
    if (groupCount_ == 0) return;
    const bool hadCopies = !viewGroupLayers_.isEmpty();
    if (hadCopies && stayIfVisible) return;
    const std::vector<int> expired = ageGroupLayers(x, y, param);
    if (stayIfVisible) return;
    if (groupCount_ == 1) {
        removeGroupLayers(expired);
        rebuildForSocket(param, false);
        slideWindow(x, y);
        return;
    }
    viewport_->lockUpdate();
    try {
        removeGroupLayers(expired);
        if (!windowLayerInUse(bgBaseLayer_)) {
            // No base layer to copy: the window only moves, and no group
            // layer comes into use.
            placeWindow(windowTargets(x, y));
            rebuildForSocket(param, true);
        } else {
            int copy = -1;
            if (unusedGroupLayers_.removeLast(copy)) leaveGroupCopy(copy, socket, x, y, param);
        }
    } catch (...) {
        // A wait ended by the scenario's end leaves the view running.
        viewport_->unlockUpdate(kGroupRedraw);
        throw;
    }
    viewport_->unlockUpdate(kGroupRedraw);
}

bool PelorinPrintManager::windowLayerInUse(int layer) const {
    return viewport_ != nullptr && scobjLayerViewport::isLayerIndex(layer) && viewport_->getViewport() != nullptr &&
           viewport_->getViewport()->isLayerInUse(layer);
}

std::vector<int> PelorinPrintManager::ageGroupLayers(int x, int y, const PelorinMessageParam* param) {
    std::vector<int> expired;
    FCLayerViewport* view = viewport_->getViewport();
    if (view == nullptr) return expired;
    for (const int entry : groupEntries()) {
        const int layer = groupEntryLayer(entry);
        // A copy that is gone reads -1 and expires.
        const int priority = view->getLayerPriority(layer) - 1;
        view->setLayerPriority(layer, priority);
        bool expire = priority <= groupFirstLayer_;
        if (!expire && param != nullptr && groupEntrySocket(entry) == param->nowSocketId()) {
            FCRect place;
            viewport_->getLayerRect(place, layer);
            expire = groupEntrySocket(entry) == 0 || (place.getLeft() == x && place.getTop() == y);
        }
        if (expire) expired.push_back(entry);
    }
    return expired;
}

void PelorinPrintManager::removeGroupLayers(const std::vector<int>& entries) {
    for (const int entry : entries) {
        const int layer = groupEntryLayer(entry);
        owner_->removeBillboardEx(layer, UxAdvSystem::kRemoveHideByScheduler, 0, nullptr);
        viewGroupLayers_.remove(entry);
        unusedGroupLayers_.append(layer);
    }
}

void PelorinPrintManager::copyWindowPicture(int copy, bool withName) {
    FCLayerViewport* view = viewport_->getViewport();
    FCLock hold(view->getViewportLock());
    UxLayerSurface* base = viewport_->getLayerSurface(bgBaseLayer_);
    UxLayerSurface* target = viewport_->getLayerSurface(copy);
    if (base == nullptr || target == nullptr) return;
    // A base with an alpha plane gives the copy its plane as well.
    if (base->hasActiveAlpha())
        target->assignAs24(*base);
    else if (target->surface24() != nullptr)
        base->blt(*target->surface24(), 0, 0, 0, 0, base->width(), base->height(), FCVSurface::kNoKey);
    FCVSurface24* picture = target->surface24();
    if (picture == nullptr) return;
    FCRect baseRect;
    viewport_->getLayerRect(baseRect, bgBaseLayer_);
    const auto layOver = [&](int layer) {
        UxLayerSurface* surface = viewport_->getLayerSurface(layer);
        if (surface == nullptr) return;
        FCRect place;
        viewport_->getLayerRect(place, layer);
        surface->blt(*picture, place.getLeft() - baseRect.getLeft(), place.getTop() - baseRect.getTop(), 0, 0,
                     surface->width(), surface->height(), view->getLayer(layer)->transparentColor(true));
    };
    layOver(messageLayer_);
    if (withName) layOver(nameLayer_);
}

void PelorinPrintManager::leaveGroupCopy(int copy, int socket, int x, int y, PelorinMessageParam* param) {
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    FCRect baseRect;
    viewport_->getLayerRect(baseRect, bgBaseLayer_);
    const UxLayerSurface* base = viewport_->getLayerSurface(bgBaseLayer_);
    const int width = base->width();
    const int height = base->height();
    const bool withName = param != nullptr && (param->flags() & PelorinMessageParam::kNameArea) != 0 &&
                          socket < 1 && nameLayer_ >= 0;
    // The copy: the base's size at its place, in front of the older copies.
    viewport_->createLayer(copy, width, height, 0, 0, width, height, baseRect.getLeft(), baseRect.getTop(), width,
                           height, 0, 0, FCLayerSurface::kNoTransparentColour, 0,
                           groupFirstLayer_ + groupCount_ - 1, FCLayerViewport::kLayerFullColour);
    copyWindowPicture(copy, withName);
    const int messageLevel = viewport_->getLayer(messageLayer_) != nullptr ? viewport_->getLayer(messageLayer_)->getLevel()
                                                                          : FCLayerSurface::kOpaqueLevel;
    const int baseLevel = viewport_->getLayer(bgBaseLayer_)->getLevel();
    viewport_->showLayer(copy, kGroupNoTransition, 0);
    // The copy takes the window's place on the screen at once.
    scheduler.tmInitFade(kGroupFadeSlot, 0, copy, baseLevel, 0);
    if (messageLayer_ >= 0) scheduler.tmPrepareFade(kGroupFadeSlot, 0, messageLayer_, 0, 0);
    if (withName) scheduler.tmPrepareFade(kGroupFadeSlot, 0, nameLayer_, 0, 0);
    scheduler.tmPrepareFade(kGroupFadeSlot, 0, bgBaseLayer_, 0, 0);
    scheduler.tmExecFade(kGroupFadeSlot, false);
    if (FCPrintArea* area = getPrintAreaPtr()) area->clear(FCPrintArea::kClearRefresh);
    if (FCPrintArea* name = getNameAreaPtr(); name != nullptr && nameLayer_ >= 0) name->clear(FCPrintArea::kClearRefresh);
    placeWindow(windowTargets(x, y));
    rebuildForSocket(param, true);
    // The window comes back at its place.
    scheduler.tmInitFade(kGroupFadeSlot, 0, bgBaseLayer_, baseLevel, 0);
    if (messageLayer_ >= 0) scheduler.tmPrepareFade(kGroupFadeSlot, 0, messageLayer_, messageLevel, 0);
    if (validName_ && nameLayer_ >= 0 && (param == nullptr || param->nowSocketId() == 0))
        scheduler.tmPrepareFade(kGroupFadeSlot, 0, nameLayer_, messageLevel, 0);
    scheduler.tmExecFade(kGroupFadeSlot, false);
    viewGroupLayers_.append(param != nullptr ? groupEntry(copy, socket) : copy);
}

std::vector<std::array<int, 3>> PelorinPrintManager::windowTargets(int x, int y) const {
    // The window's layers keep their offsets from the base layer (from the
    // message layer without one); the name goes with them.
    std::vector<std::array<int, 3>> targets;
    const int anchor = windowLayerInUse(bgBaseLayer_) ? bgBaseLayer_ : messageLayer_;
    if (!windowLayerInUse(anchor)) return targets;
    FCRect anchorRect;
    viewport_->getLayerRect(anchorRect, anchor);
    for (const int layer : {anchor, messageLayer_, nameLayer_}) {
        if (!windowLayerInUse(layer)) continue;
        if (std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t[0] == layer; })) continue;
        FCRect place;
        viewport_->getLayerRect(place, layer);
        targets.push_back({layer, x + place.getLeft() - anchorRect.getLeft(), y + place.getTop() - anchorRect.getTop()});
    }
    return targets;
}

void PelorinPrintManager::placeWindow(const std::vector<std::array<int, 3>>& targets) {
    for (const auto& target : targets) viewport_->moveLayer(target[0], target[1], target[2], nullptr);
}

void PelorinPrintManager::slideWindow(int x, int y) {
    const std::vector<std::array<int, 3>> targets = windowTargets(x, y);
    if (targets.empty()) return;
    FCRect anchor;
    viewport_->getLayerRect(anchor, targets.front()[0]);
    const pf::DWORD time = anchor.getLeft() == kGroupParkedLeft ? 0 : kGroupSlideTime;
    UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount];
    for (int i = 0; i < UxAsyncSubsystem::kMoveSetCount; ++i) {
        const bool used = i < static_cast<int>(targets.size());
        sets[i] = {used ? targets[i][0] : -1, used ? targets[i][1] : 0, used ? targets[i][2] : 0, kGroupSlideCurve};
    }
    owner_->asyncSubsystem().tmMoveEngine(kGroupSlideSlot, time, sets, false);
    placeWindow(targets);
}

void PelorinPrintManager::rebuildForSocket(PelorinMessageParam* param, bool fromZero) {
    if (param == nullptr) return;
    const int socket = param->nowSocketId();
    if (socket < 0 || socket == owner_->getPrintSocket()) return;
    param->createLayerForPrint(viewport_, *this, false);
    owner_->setPrintSocket(socket);
    param->showLayerForPrint(&owner_->asyncSubsystem(), true, fromZero, false);
}
