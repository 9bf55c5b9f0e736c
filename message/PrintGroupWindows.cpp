// The print manager's window placement and group windows: the copies of the
// message window left on the screen (speech-balloon trails), their ageing
// and removal, and the window brought to its place before a message.
#include "message/PrintGroupWindows.h"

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
// Layer 40 for socket 2 gives 0x00020028. The shifts are done unsigned, so a large socket number
// does not bring in the sign.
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

// ---- The manager's owner, view and layers ----

UxAdvSystem* PrintGroupWindows::owner() const { return context_.manager.owner(); }
scobjLayerViewport* PrintGroupWindows::viewport() const { return context_.manager.view(); }
int PrintGroupWindows::messageLayer() const { return context_.manager.messageLayer(); }
int PrintGroupWindows::nameLayer() const { return context_.manager.nameLayer(); }

// ---- The lists ----

std::vector<int> PrintGroupWindows::groupEntries() const {
    // A snapshot, oldest copy first, so callers can change inUse_ while they go through it.
    std::vector<int> entries;
    FCNListConstIterator<int> it(&inUse_);
    for (const int* entry = it.next(); entry != nullptr; entry = it.next()) entries.push_back(*entry);
    return entries;
}

void PrintGroupWindows::setGroupEntries(const std::vector<int>& entries) {
    inUse_.removeAll();
    for (const int entry : entries) inUse_.append(entry);
}

void PrintGroupWindows::enableGroupLayer(int count, int firstLayer, int bgBaseLayer) {
    // Earlier copies are released first, so a count of 0 or less simply switches the group windows
    // off.
    disableGroupLayer();
    if (count <= 0) return;
    count_ = count;
    firstLayer_ = firstLayer;
    baseLayer_ = bgBaseLayer;
    // Only real layers become free; a span reaching past the viewport's
    // layers gives fewer copies.
    const long long last = std::min(static_cast<long long>(firstLayer) + count - 1, kGroupLastLayer);
    // Filled from the highest layer down because removeLast() takes from the end: 3 layers from
    // 100 are handed out as 100, 101, 102. The sum above is done in long long so it cannot
    // overflow; 10 layers from 220 end at 223, which leaves 4.
    for (long long layer = last; layer >= std::max(firstLayer, 0); --layer)
        unused_.append(static_cast<int>(layer));
}

void PrintGroupWindows::disableGroupLayer() {
    if (count_ < 1) return;
    if (viewport() != nullptr) {
        // Done before the lists are emptied, as they are the only record of which layers hold
        // copies. Without a view only the lists and numbers are reset.
        for (const int entry : groupEntries()) viewport()->releaseLayer(groupEntryLayer(entry), true);
    }
    inUse_.removeAll();
    unused_.removeAll();
    count_ = 0;
    firstLayer_ = 0;
    baseLayer_ = kNoBaseLayer;
}

void PrintGroupWindows::setGroupLayers(FCNList<UxPairInt>& out) {
    if (viewport() == nullptr) return;
    // Added to whatever out already holds; a copy whose layer is gone is listed with level 0.
    for (const int entry : groupEntries()) {
        const int layer = groupEntryLayer(entry);
        const FCLayerSurface* surface = viewport()->getLayer(layer);
        out.append(UxPairInt(layer, surface != nullptr ? surface->getLevel() : 0));
    }
}

void PrintGroupWindows::setPrepareFadeGroupLayers(int slot, pf::ULONG time) {
    // Only adds the copies to the slot's fade, towards level 0; running it is left to the caller.
    if (owner() == nullptr) return;
    for (const int entry : groupEntries())
        owner()->asyncSubsystem().tmPrepareFade(slot, time, groupEntryLayer(entry), 0, 0);
}

void PrintGroupWindows::setShowHideGroupLayers(bool show) {
    if (owner() == nullptr) return;
    UxAsyncSubsystem& scheduler = owner()->asyncSubsystem();
    for (const int entry : groupEntries()) {
        if (show)
            scheduler.addShow(groupEntryLayer(entry), -1);
        else
            scheduler.addHide(groupEntryLayer(entry));
    }
}

// ---- Clearing the copies ----

void PrintGroupWindows::clearShadow(int count, pf::ULONG time) {
    // count is a place in the list, starting at 1 for the oldest copy, not a number of copies to
    // clear. A place past the end does nothing.
    if (count_ <= 0 || count < 1 || owner() == nullptr || viewport() == nullptr) return;
    const std::vector<int> entries = groupEntries();
    if (static_cast<int>(entries.size()) < count) return;
    const int layer = groupEntryLayer(entries[count - 1]);
    UxAsyncSubsystem& scheduler = owner()->asyncSubsystem();
    // The fade comes before the release, which takes away the picture being faded.
    scheduler.tmInitFade(kFadeSlot, time, layer, 0, 0);
    scheduler.tmExecFade(kFadeSlot, false);
    viewport()->releaseLayer(layer, true);
    unused_.append(layer);
    // The newer copies stay in order; the older ones kept go to the end.
    std::vector<int> rest(entries.begin() + count, entries.end());
    // With entries A, B, C, D and count 2, B is cleared and the list becomes C, D, A.
    rest.insert(rest.end(), entries.begin(), entries.begin() + (count - 1));
    setGroupEntries(rest);
}

void PrintGroupWindows::clearShadow() {
    const std::vector<int> entries = groupEntries();
    // Emptied at once, as the loop goes through the snapshot. Each layer returns to unused_ even
    // without a view, so the two lists together still cover the span.
    inUse_.removeAll();
    for (const int entry : entries) {
        const int layer = groupEntryLayer(entry);
        if (viewport() != nullptr) {
            viewport()->hideLayer(layer, kGroupNoTransition);
            viewport()->releaseLayer(layer, true);
        }
        unused_.append(layer);
    }
}

// ---- Placing the window ----

void PrintGroupWindows::prePrint(int x, int y, bool stayIfVisible, PelorinMessageParam* param) {
    // Ages the copies left by earlier messages, then brings the window to (x, y). With one group
    // layer the window slides there and no copy is made; with more, a copy stays at the old place
    // while the window moves on.
    if (owner() == nullptr || viewport() == nullptr) return;
    // A negative socket counts as 0, since the entry has no room for a sign.
    const int socket = std::max(context_.manager.printSocket(), 0);
    if (stayIfVisible && windowLayerInUse(messageLayer())) {
        // A window parked off the screen is always placed.
        FCRect window;
        viewport()->getLayerRect(window, messageLayer());
        const FCRect screen(0, 0, owner()->viewWidth(), owner()->viewHeight());
        // Touching edges do not count as visible: on a screen 1280 wide, a window that
        // parkWindow() put at 1280 fails the first test and is placed again.
        stayIfVisible = window.getLeft() < screen.getRight() && screen.getLeft() < window.getRight() &&
                        window.getTop() < screen.getBottom() && screen.getTop() < window.getBottom();
    }
    // Without group windows the window is not moved here.
    if (count_ == 0) return;
    const bool hadCopies = !inUse_.isEmpty();
    // A visible window that may stay keeps its copies too, and they do not age.
    if (hadCopies && stayIfVisible) return;
    const std::vector<int> expired = ageGroupLayers(x, y, param);
    if (stayIfVisible) return;
    if (count_ == 1) {
        removeGroupLayers(expired);
        // Before the slide, because slideWindow() reads the layers' places and must find those of
        // the new socket.
        rebuildForSocket(param, false);
        slideWindow(x, y);
        return;
    }
    // Updates are held while the copy is made and the window moves. Both ways out release them
    // exactly once.
    viewport()->lockUpdate();
    try {
        removeGroupLayers(expired);
        if (!windowLayerInUse(baseLayer_)) {
            // No base layer to copy: the window only moves, and no group
            // layer comes into use.
            placeWindow(windowTargets(x, y));
            rebuildForSocket(param, true);
        } else {
            int copy = -1;
            // The removal above comes first so that the layer of an expired copy can be taken
            // again here at once.
            if (unused_.removeLast(copy)) leaveGroupCopy(copy, socket, x, y, param);
        }
    } catch (...) {
        // A wait ended by the scenario's end leaves the view running.
        viewport()->unlockUpdate(kGroupRedraw);
        throw;
    }
    viewport()->unlockUpdate(kGroupRedraw);
}

bool PrintGroupWindows::windowLayerInUse(int layer) const {
    // The index is tested before the layer is looked up, so an unset base or name layer simply
    // counts as not in use.
    return viewport() != nullptr && scobjLayerViewport::isLayerIndex(layer) && viewport()->getViewport() != nullptr &&
           viewport()->getViewport()->isLayerInUse(layer);
}

// Only lowers the priorities and reports what has expired. The caller removes those copies, which
// lets prePrint() do it while updates are held.
std::vector<int> PrintGroupWindows::ageGroupLayers(int x, int y, const PelorinMessageParam* param) {
    std::vector<int> expired;
    FCLayerViewport* view = viewport()->getViewport();
    if (view == nullptr) return expired;
    for (const int entry : groupEntries()) {
        const int layer = groupEntryLayer(entry);
        // A copy that is gone reads -1 and expires.
        const int priority = view->getLayerPriority(layer) - 1;
        view->setLayerPriority(layer, priority);
        // The priority serves as the age. With 3 layers from 100 a copy starts at 102, survives
        // the next placement at 101 and expires at 100 on the one after.
        bool expire = priority <= firstLayer_;
        // A copy of the socket now printing can go sooner: for socket 0 wherever it stands, for
        // another socket only if its top left is exactly the window's new place.
        if (!expire && param != nullptr && groupEntrySocket(entry) == param->nowSocketId()) {
            FCRect place;
            viewport()->getLayerRect(place, layer);
            expire = groupEntrySocket(entry) == 0 || (place.getLeft() == x && place.getTop() == y);
        }
        if (expire) expired.push_back(entry);
    }
    return expired;
}

void PrintGroupWindows::removeGroupLayers(const std::vector<int>& entries) {
    for (const int entry : entries) {
        const int layer = groupEntryLayer(entry);
        owner()->removeBillboardEx(layer, UxAdvSystem::kRemoveHideByScheduler, 0, nullptr);
        // entries is a separate vector, so taking them out of inUse_ does not disturb the loop.
        inUse_.remove(entry);
        unused_.append(layer);
    }
}

void PrintGroupWindows::copyWindowPicture(int copy, bool withName) {
    FCLayerViewport* view = viewport()->getViewport();
    // Held until the function ends, so the pictures stay put while they are read and drawn
    // together.
    FCLock hold(view->getViewportLock());
    UxLayerSurface* base = viewport()->getLayerSurface(baseLayer_);
    UxLayerSurface* target = viewport()->getLayerSurface(copy);
    if (base == nullptr || target == nullptr) return;
    // A base with an alpha plane gives the copy its plane as well.
    if (base->hasActiveAlpha())
        target->assignAs24(*base);
    else if (target->surface24() != nullptr)
        base->blt(*target->surface24(), 0, 0, 0, 0, base->width(), base->height(), FCVSurface::kNoKey);
    // Asked for only now, as the assignment above can have changed the copy's picture.
    FCVSurface24* picture = target->surface24();
    if (picture == nullptr) return;
    FCRect baseRect;
    viewport()->getLayerRect(baseRect, baseLayer_);
    const auto layOver = [&](int layer) {
        UxLayerSurface* surface = viewport()->getLayerSurface(layer);
        if (surface == nullptr) return;
        FCRect place;
        viewport()->getLayerRect(place, layer);
        // Places are relative to the base: with the base at (100, 400) and the message at (130,
        // 420), the message is drawn at (30, 20).
        surface->blt(*picture, place.getLeft() - baseRect.getLeft(), place.getTop() - baseRect.getTop(), 0, 0,
                     surface->width(), surface->height(), view->getLayer(layer)->transparentColor(true));
    };
    // The name is drawn after the message, so it lies on top where they overlap.
    layOver(messageLayer());
    if (withName) layOver(nameLayer());
}

// Needs the base layer in use, which prePrint() has checked; its surface is read without a test.
// The order matters: picture the window, swap the copy in, clear the text, move the hidden window,
// then show it again.
void PrintGroupWindows::leaveGroupCopy(int copy, int socket, int x, int y, PelorinMessageParam* param) {
    UxAsyncSubsystem& scheduler = owner()->asyncSubsystem();
    FCRect baseRect;
    viewport()->getLayerRect(baseRect, baseLayer_);
    const UxLayerSurface* base = viewport()->getLayerSurface(baseLayer_);
    const int width = base->width();
    const int height = base->height();
    // The name goes into the copy only if the parameter set has a name area, the window is not on
    // a print socket and a name layer exists.
    const bool withName = param != nullptr && (param->flags() & PelorinMessageParam::kNameArea) != 0 &&
                          socket < 1 && nameLayer() >= 0;
    // The copy: the base's size at its place, in front of the older copies.
    viewport()->createLayer(copy, width, height, 0, 0, width, height, baseRect.getLeft(), baseRect.getTop(), width,
                           height, 0, 0, FCLayerSurface::kNoTransparentColour, 0,
                           firstLayer_ + count_ - 1, FCLayerViewport::kLayerFullColour);
    copyWindowPicture(copy, withName);
    const FCLayerSurface* messageSurface = viewport()->getLayer(messageLayer());
    // Both levels are read before the fade sets them to 0, as they are needed to bring the window
    // back.
    const int messageLevel = messageSurface != nullptr ? messageSurface->getLevel() : FCLayerSurface::kOpaqueLevel;
    const int baseLevel = viewport()->getLayer(baseLayer_)->getLevel();
    viewport()->showLayer(copy, kGroupNoTransition, 0);
    // The copy takes the window's place on the screen at once.
    scheduler.tmInitFade(kFadeSlot, 0, copy, baseLevel, 0);
    // The same slot holds the copy's rise and the window's fall, so a single run swaps them and no
    // gap shows between them.
    if (messageLayer() >= 0) scheduler.tmPrepareFade(kFadeSlot, 0, messageLayer(), 0, 0);
    if (withName) scheduler.tmPrepareFade(kFadeSlot, 0, nameLayer(), 0, 0);
    scheduler.tmPrepareFade(kFadeSlot, 0, baseLayer_, 0, 0);
    scheduler.tmExecFade(kFadeSlot, false);
    const PelorinPrintManager& manager = context_.manager;
    // Only after the picture was taken; cleared earlier, the copy would show an empty window.
    if (FCPrintArea* area = manager.getPrintAreaPtr()) area->clear(FCPrintArea::kClearRefresh);
    if (FCPrintArea* name = manager.getNameAreaPtr(); name != nullptr && nameLayer() >= 0)
        name->clear(FCPrintArea::kClearRefresh);
    // The window has level 0 at this point, so neither the jump nor a rebuild for another socket
    // is seen.
    placeWindow(windowTargets(x, y));
    rebuildForSocket(param, true);
    // The window comes back at its place.
    scheduler.tmInitFade(kFadeSlot, 0, baseLayer_, baseLevel, 0);
    if (messageLayer() >= 0) scheduler.tmPrepareFade(kFadeSlot, 0, messageLayer(), messageLevel, 0);
    // The name returns only while its area is valid and the message is not on a print socket.
    if (manager.isValidNameArea() && nameLayer() >= 0 && (param == nullptr || param->nowSocketId() == 0))
        scheduler.tmPrepareFade(kFadeSlot, 0, nameLayer(), messageLevel, 0);
    scheduler.tmExecFade(kFadeSlot, false);
    // Appended last, which keeps the list in order of age for clearShadow(). Without a parameter
    // set the bare layer is stored, which reads as socket 0.
    inUse_.append(param != nullptr ? groupEntry(copy, socket) : copy);
}

// Works out where each window layer goes but moves nothing. The anchor comes first, and
// slideWindow() relies on that.
std::vector<std::array<int, 3>> PrintGroupWindows::windowTargets(int x, int y) const {
    // The window's layers keep their offsets from the base layer (from the
    // message layer without one); the name goes with them.
    std::vector<std::array<int, 3>> targets;
    const int anchor = windowLayerInUse(baseLayer_) ? baseLayer_ : messageLayer();
    if (!windowLayerInUse(anchor)) return targets;
    FCRect anchorRect;
    viewport()->getLayerRect(anchorRect, anchor);
    for (const int layer : {anchor, messageLayer(), nameLayer()}) {
        if (!windowLayerInUse(layer)) continue;
        // Without a base the message layer is the anchor and turns up twice; it must be moved only
        // once.
        if (std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t[0] == layer; })) continue;
        FCRect place;
        viewport()->getLayerRect(place, layer);
        // With the anchor at (100, 400), the name at (120, 380) and the new place (300, 200), the
        // name goes to (320, 180).
        targets.push_back({layer, x + place.getLeft() - anchorRect.getLeft(), y + place.getTop() - anchorRect.getTop()});
    }
    return targets;
}

void PrintGroupWindows::placeWindow(const std::vector<std::array<int, 3>>& targets) {
    // The targets were worked out beforehand, since moving the anchor first would spoil the
    // offsets measured from it.
    for (const auto& target : targets) viewport()->moveLayer(target[0], target[1], target[2], nullptr);
}

void PrintGroupWindows::slideWindow(int x, int y) {
    const std::vector<std::array<int, 3>> targets = windowTargets(x, y);
    if (targets.empty()) return;
    FCRect anchor;
    viewport()->getLayerRect(anchor, targets.front()[0]);
    // Only this exact left counts as parked; from elsewhere the window takes the full slide time.
    const pf::DWORD time = anchor.getLeft() == kGroupParkedLeft ? 0 : kGroupSlideTime;
    UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount];
    for (int i = 0; i < UxAsyncSubsystem::kMoveSetCount; ++i) {
        // The engine takes a fixed number of sets; those without a target get layer -1.
        const bool used = i < static_cast<int>(targets.size());
        sets[i] = {used ? targets[i][0] : -1, used ? targets[i][1] : 0, used ? targets[i][2] : 0, kGroupSlideCurve};
    }
    owner()->asyncSubsystem().tmMoveEngine(kGroupSlideSlot, time, sets, false);
    // Sets the final places directly as well, so they do not depend on how the slide ended.
    placeWindow(targets);
}

void PrintGroupWindows::rebuildForSocket(PelorinMessageParam* param, bool fromZero) {
    if (param == nullptr) return;
    const int socket = param->nowSocketId();
    // Nothing is rebuilt for a negative socket or for the one already in use, so repeated messages
    // on one socket keep their layers.
    if (socket < 0 || socket == owner()->getPrintSocket()) return;
    param->createLayerForPrint(viewport(), context_.manager, false);
    // Recorded after the layers are made and before they are shown; from then on the test above
    // skips this socket.
    owner()->setPrintSocket(socket);
    param->showLayerForPrint(&owner()->asyncSubsystem(), true, fromZero, false);
}

// ---- Clearing the window ----

void PrintGroupWindows::prepareClearFade(int fadeSlot, pf::ULONG time, bool group) {
    if (owner() == nullptr) return;
    UxAsyncSubsystem& scheduler = owner()->asyncSubsystem();
    if (group && count_ > 0 && baseLayer_ >= 0 && viewport() != nullptr) {
        // parkWindow() needs this level to restore the base, so it is saved before the fade takes
        // it to 0. If the layer is gone, the earlier value stays.
        if (FCLayerSurface* base = viewport()->getLayer(baseLayer_)) baseLevel_ = base->getLevel();
        scheduler.tmPrepareFade(fadeSlot, time, baseLayer_, 0, 0);
    }
    // The copies join the fade whether or not group asks for the base layer.
    if (count_ > 0) setPrepareFadeGroupLayers(fadeSlot, time);
}

// Ends what prepareClearFade() began: the copies go at once and the window waits out of sight with
// its level restored.
void PrintGroupWindows::parkWindow() {
    if (count_ <= 0 || viewport() == nullptr || owner() == nullptr) return;
    clearShadow();
    // The window parked right of the screen until it is placed again.
    const int parkX = owner()->viewWidth();
    if (baseLayer_ < 0) {
        viewport()->moveLayer(messageLayer(), parkX, 0, nullptr);
    } else {
        FCRect base;
        FCRect message;
        // Both places are read before the first move, as the message's offset is measured from the
        // base's old place.
        viewport()->getLayerRect(base, baseLayer_);
        viewport()->getLayerRect(message, messageLayer());
        viewport()->moveLayer(baseLayer_, parkX, 0, nullptr);
        // On a screen 1280 wide, a base at (100, 400) and a message at (130, 420) go to (1280, 0)
        // and (1310, 20), which keeps their offset for windowTargets().
        viewport()->moveLayer(messageLayer(), parkX + message.getLeft() - base.getLeft(),
                              message.getTop() - base.getTop(), nullptr);
        // Done after the move, so the base does not show up again at its old place.
        viewport()->setLayerAlpha(baseLayer_, baseLevel_, kGroupNoTransition);
    }
}
