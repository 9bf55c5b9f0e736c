// A select view as the data-driven save and load screens use it: the
// screens' layers, the page shown and its tab, the information area the
// save list is printed into, the slots' memo buttons, the target save and
// the input kept to the slot, page and memo layers.
#include <algorithm>

#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "platform/kernel/SystemTime.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The view modes whose layers are the save screens'.
constexpr int kSaveViewSave = 1;
constexpr int kSaveViewLoad = 2;
// The object the information area is linked with.
constexpr char kSaveViewLink[] = "hit";
// startSlot's latest save: of any kind.
constexpr pf::DWORD kSaveViewAnyKind = 4;

}  // namespace

void PelorinSelectView::setMode(int mode) {
    if (mode == kSaveViewSave || mode == kSaveViewLoad) {
        const PelorinSelectViewProp& d = *definition_;
        const int lids[kSaveLayers] = {d.lidInfo, d.lidSelect, d.lidItem, d.lidPage, d.lidMark, d.lidMemo, d.tnLayer};
        for (int k = 0; k < kSaveLayers; ++k) saveLayers_[static_cast<std::size_t>(k)] = owner_.cmdLid2lid(lids[k]);
    }
    mode_ = mode;
}

int PelorinSelectView::getPageFirstItem(int page) const { return std::max(definition_->getPageFirstItem(page), 0); }

int PelorinSelectView::getPageItemCount(int page) const {
    // A page's slots are the select ids from "save.items" on; ids of 256 or
    // more name no item, so the page ends before them.
    const int room = PelorinSelectViewProp::kItemTable - std::max(definition_->itemsRange.getMin(), 0);
    return std::clamp(definition_->getPageItemCount(page), 0, std::max(room, 0));
}

int PelorinSelectView::getPageSaveBase(int page, int* kind) const {
    const int first = getPageFirstItem(page);
    const int found = definition_->saveKind(first);
    if (kind != nullptr) *kind = found;
    return found >= 0 ? first - definition_->saveNumber(found, 0) : 0;
}

int PelorinSelectView::saveToItem(int index, int first, int count, int which) const {
    if (first == -1) first = getPageFirstItem(currentPage_);
    if (count == -1) count = getPageItemCount(currentPage_);
    if (index < first || index >= first + count) return -1;
    return index - first + (which == 1 ? definition_->memoItemsRange.getMin() : definition_->itemsRange.getMin());
}

bool PelorinSelectView::targetMarkPlace(int& x, int& y) const {
    const int id = saveToItem(targetIndex_, getPageFirstItem(currentPage_), getPageItemCount(currentPage_), 0);
    if (id < 0) return false;
    const auto& marks = definition_->marks;
    const std::pair<int, int> at =
        id < static_cast<int>(marks.size()) ? marks[static_cast<std::size_t>(id)] : std::pair{0, 0};
    x = at.first;
    y = at.second;
    return true;
}

int PelorinSelectView::itemToSlot(int id, int which) const {
    return id - (which == 1 ? definition_->memoItemsRange.getMin() : definition_->itemsRange.getMin());
}

int PelorinSelectView::slotToItem(int slot, int which) const {
    return slot + (which == 1 ? definition_->memoItemsRange.getMin() : definition_->itemsRange.getMin());
}

bool PelorinSelectView::getSlotRect(int slot, FCRect& out) const {
    const PelorinSelectViewProp& d = *definition_;
    const bool columns = (d.flags & PelorinSelectViewProp::kFlagInfoSplit) != 0;
    if ((columns ? d.infoIdFormat : d.infoFormat).isEmpty()) return false;
    // An item the layout lists no clip for has none.
    const int item = slotToItem(slot, 0);
    if (item < 0 || item >= PelorinSelectViewProp::kItemTable || item >= static_cast<int>(d.infoClips.size()))
        return false;
    const FCRect& clip = d.infoClips[static_cast<std::size_t>(item)];
    if (clip.isEmpty()) return false;
    out = clip;
    return true;
}

namespace {

// The column's rectangle moved by the slot's top-left corner.
bool saveViewColumnRect(const PelorinSelectView& view, int slot, const FCRect& column, FCRect& out) {
    FCRect at;
    if (!view.getSlotRect(slot, at)) return false;
    out = column;
    out.offset(at.getLeft(), at.getTop());
    return true;
}

}  // namespace

bool PelorinSelectView::getIdRect(int slot, FCRect& out) const {
    return saveViewColumnRect(*this, slot, definition_->infoIdClip, out);
}

bool PelorinSelectView::getMemoRect(int slot, FCRect& out) const {
    return saveViewColumnRect(*this, slot, definition_->infoMemoClip, out);
}

bool PelorinSelectView::getDateRect(int slot, FCRect& out) const {
    return saveViewColumnRect(*this, slot, definition_->infoDateClip, out);
}

bool PelorinSelectView::getMemoEditRect(int id, FCRect& out) const {
    const auto& places = definition_->memoEdits;
    // Without a memo edit place there is no rectangle (the limit is the
    // default one).
    if (id < 0 || id >= PelorinSelectViewProp::kItemTable || id >= static_cast<int>(places.size())) return false;
    const MemoEditSlot& place = places[static_cast<std::size_t>(id)];
    out = FCRect(place.x, place.y, place.x + place.width, place.y + place.height);
    out.normalize();
    return true;
}

int PelorinSelectView::getMemoEditLimit(int id) const {
    const auto& places = definition_->memoEdits;
    if (id < 0 || id >= PelorinSelectViewProp::kItemTable || id >= static_cast<int>(places.size()))
        return kMemoEditDefaultLimit;
    // Characters of double-byte text, in bytes.
    return places[static_cast<std::size_t>(id)].limit * 2;
}

bool PelorinSelectView::hasTimeColor(int slot) const {
    const PelorinSelectViewProp& d = *definition_;
    return (d.infoFont.flags & PelorinSelectViewProp::kInfoAntiAliased) != 0 && slot >= 0 &&
           slot < PelorinSelectViewProp::kInfoColours && d.timeColors[static_cast<std::size_t>(slot)] != -1;
}

int PelorinSelectView::ageColor(pf::DWORD saveKey, const pf::FILETIME& now) const {
    pf::SYSTEMTIME fields{};
    PelorinSaveDataControl::key2time(fields, saveKey);
    pf::FILETIME saved{};
    pf::SystemTimeToFileTime(&fields, &saved);
    const auto ticks = [](const pf::FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // FILETIME counts 100 ns.
    constexpr std::uint64_t kTicksPerMinute = 600000000ULL;
    int section = PelorinSelectViewProp::kInfoColours - 1;
    for (int j = 1; j < PelorinSelectViewProp::kInfoColours - 1; ++j) {
        const auto minutes = static_cast<std::uint64_t>(std::max(definition_->sectionTimes[static_cast<std::size_t>(j)], 0));
        if (ticks(now) < ticks(saved) + minutes * kTicksPerMinute) {
            section = j;
            break;
        }
    }
    return hasTimeColor(section) ? section : 0;
}

const FCString& PelorinSelectView::getUnusedText(int kind) const {
    return definition_->emptySlotTexts[kind == 1 || kind == 2 ? static_cast<std::size_t>(kind) : 0];
}

int PelorinSelectView::startSlot(int lastSlot) {
    int index = lastSlot;
    if ((definition_->flags & PelorinSelectViewProp::kFlagMarkKind) != 0) {
        int kind = -1;
        int slot = -1;
        // A save of a kind the view has no slot for (a quick save, on a
        // screen of the player's saves) stands beside none of its slots,
        // not beside the first one.
        const PelorinSelectViewProp& d = *definition_;
        const int number = owner_.getLatest(kSaveViewAnyKind, kind, slot) ? d.saveNumber(kind, slot) : -1;
        index = number >= 0 && d.saveKind(number) == kind && number == d.saveNumber(kind, 0) + slot ? number : -1;
    }
    targetIndex_ = index;
    return index;
}

void PelorinSelectView::selectPageTab(int page) {
    if (page < 0 || page >= definition_->pageCount) page = 0;
    FCLayerViewport* viewport = mainViewport();
    const int layer = getSaveLayer(kPageLayer);
    if (viewport != nullptr && layer >= 0 && viewport->getHwnd() != nullptr) {
        const int first = definition_->pageItemsRange.getMin();
        if (currentPage_ >= 0) viewport->enableSelectItem(layer, first + currentPage_);
        viewport->disableSelectItem(layer, first + page);
    }
    currentPage_ = page;
}

void PelorinSelectView::printSaveList() {
    if (infoArea_ == nullptr) {
        // The view's own area of the information's name, over the info
        // clip, attached to the info layer.
        auto area = std::make_unique<scobjPrintArea>(definition_->getInfoAreaName().getText(), 0);
        if (area->getArea() != nullptr && prepareInfoArea(*area, kSaveViewLink, 1, false, true))
            infoArea_ = std::move(area);
    }
    // Without an area the page's slots are still looked at: the flags of a
    // page shown before must never stand for this one's.
    createSaveList(infoArea_ != nullptr ? infoArea_->getArea() : nullptr);
}

void PelorinSelectView::createSaveList(FCPrintArea* area) { owner_.createSaveList(*this, currentPage_, area); }

FCPrintArea* PelorinSelectView::getInfoArea() const { return infoArea_ != nullptr ? infoArea_->getArea() : nullptr; }

void PelorinSelectView::releaseInfoArea() {
    if (infoArea_ != nullptr && infoArea_->getArea() != nullptr) infoArea_->getArea()->unbind();
    infoArea_.reset();
}

void PelorinSelectView::refreshPageItems() {
    FCLayerViewport* viewport = mainViewport();
    const int layer = getSaveLayer(kMemoLayer);
    if (viewport == nullptr || layer < 0 || viewport->getHwnd() == nullptr) return;
    const int count = getPageItemCount(currentPage_);
    manager_->forEach([&](SystemServices::SelectItem& container) {
        FCLayerSelectItem* item = container.getItem();
        const int i = itemToSlot(container.getIndex(), 1);
        if (item == nullptr || container.getLayer() != layer || i < 0 || i >= count) return;
        const bool used = owner_.isSaveSlotUsed(i);
        if (used && !item->isEnabled()) viewport->enableSelectItem(layer, container.getIndex());
        if (!used && item->isEnabled()) viewport->disableSelectItem(layer, container.getIndex());
    });
}

void PelorinSelectView::updateTargetMark() { owner_.updateSaveTargetMark(*this); }

void PelorinSelectView::lockSaveInput() {
    FCLayerViewport* viewport = mainViewport();
    const int layers[] = {getSaveLayer(kItemLayer), getSaveLayer(kPageLayer), getSaveLayer(kMemoLayer)};
    const int low = *std::min_element(std::begin(layers), std::end(layers));
    const int high = *std::max_element(std::begin(layers), std::end(layers));
    if (viewport == nullptr || low < 0 || saveInputLocked_) return;
    viewport->disableInputOutside(low, high);
    saveInputLocked_ = true;
}

void PelorinSelectView::unlockSaveInput() {
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr || !saveInputLocked_) return;
    const int layers[] = {getSaveLayer(kItemLayer), getSaveLayer(kPageLayer), getSaveLayer(kMemoLayer)};
    viewport->enableInputOutside(*std::min_element(std::begin(layers), std::end(layers)),
                                 *std::max_element(std::begin(layers), std::end(layers)), false);
    saveInputLocked_ = false;
}
