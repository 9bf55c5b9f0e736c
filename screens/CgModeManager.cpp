/*
 * Puts a page of thumbnails on the viewport and steers what follows when one of them is opened.
 * showPage attaches the thumbnails and records them in shownItems_, shownSlot_ and shownPage_,
 * which removePage later reads to take them away again. run hands over to a gallery loop; startRun
 * prepares one by looking the start value up on shownPage_, so a page has to be shown first. From
 * there the next and previous methods step listPos_ and itemPos_ round in circles, while the
 * gallery position travels through a system register.
 */
#include "screens/CgModeManager.h"

#include <cstdint>

#include "adv/state/PelorinResManager.h"
#include "foundation/FCFileUty.h"
#include "host/scobjLayerViewport.h"
#include "screens/SelectItemContainer.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"

namespace {

// What a run of a layout type without a gallery loop answers.
constexpr int kCgModeNothing = CgModeManager::kRunAnswer;
// The console's words for an entry: "開", "閉", " 指定条件:", "なし".
constexpr char kDescribeOpen[] = "\x8AJ";
constexpr char kDescribeClosed[] = "\x95\xC2";
constexpr char kDescribeConditions[] = " \x8Ew\x92\xE8\x8F\xF0\x8C\x8F:";
constexpr char kDescribeNone[] = "\x82\xC8\x82\xB5";
// A thumbnail's file: the entry number in four digits.
constexpr int kThumbnailDigits = 4;

}  // namespace

CgModeManager::CgModeManager() {
    setDefaults();
}

CgModeManager::~CgModeManager() = default;

std::unique_ptr<SystemServices::CgMode> CgModeManager::make() {
    return std::make_unique<CgModeManager>();
}

const FCPosString* CgModeManager::getPicture(int slot) const {
    return slot >= 0 && slot < kPictureSlots ? &pictures_[static_cast<std::size_t>(slot)] : nullptr;
}

// One seen CG is enough: with unlock numbers 12 and 40, a count of 1 for CG 40 opens the entry
// even if 12 was never seen. An entry without unlock numbers is open from the start, one outside
// the table counts as closed.
bool CgModeManager::isItemOpen(PelorinSystem& system, int entry) const {
    const CgModeEntry* item = getEntry(entry);
    if (item == nullptr) return false;
    if (item->unlock.empty()) return true;
    const PelorinResManager& seen = system.resourceManager();
    // The range check comes before getCountCg because unlock numbers are taken from the definition
    // text unchecked.
    for (int cg : item->unlock)
        if (cg >= 0 && cg < seen.cgSize() && seen.getCountCg(cg) > 0) return true;
    return false;
}

void CgModeManager::describeItem(FCString& text, PelorinSystem& system, int from, int to) const {
    const PelorinResManager& seen = system.resourceManager();
    // The same test as in isItemOpen; the two must agree, or an entry could be reported open with
    // no number marked (1).
    const auto isSeen = [&seen](int cg) { return cg >= 0 && cg < seen.cgSize() && seen.getCountCg(cg) > 0; };
    // Counted in long long so that a range ending at the largest int still terminates. Numbers
    // outside the table get an "invalid id" line and the listing goes on.
    for (long long number = from; number <= to; ++number) {
        text.append("tid:");
        text.appendLong(static_cast<int>(number));
        text.append(" ");
        const CgModeEntry* entry = number < entryCount() ? getEntry(static_cast<int>(number)) : nullptr;
        if (number < 0 || entry == nullptr) {
            text.append("invalid id\n");
            continue;
        }
        if (entry->unlock.empty()) {
            text.append(kDescribeOpen);
            text.append(kDescribeConditions);
            text.append(kDescribeNone);
            text.append("\n");
            continue;
        }
        text.append(isItemOpen(system, static_cast<int>(number)) ? kDescribeOpen : kDescribeClosed);
        text.append(kDescribeConditions);
        // For unlock numbers 12 and 40 with only 40 seen, this writes "12(0),40(1)".
        for (std::size_t at = 0; at < entry->unlock.size(); ++at) {
            if (at > 0) text.append(",");
            text.appendLong(entry->unlock[at]);
            text.append(isSeen(entry->unlock[at]) ? "(1)" : "(0)");
        }
        text.append("\n");
    }
}

// Does nothing unless a page is shown, so repeated calls are harmless. The record is cleared even
// when managers is null, in which case nothing is detached.
void CgModeManager::removePage(SelectItemManager* managers) {
    if (shownPage_ < 0) return;
    // Exactly the thumbnails the showing attached, undefined entries' too.
    if (managers != nullptr && shownSlot_ >= 0 && shownSlot_ < SelectItemManager::kRunManagers)
        for (const auto& [layer, itemId] : shownItems_) managers[shownSlot_].removeItems(layer, itemId, itemId);
    shownItems_.clear();
    shownPage_ = -1;
}

void CgModeManager::clearHiddenLayers(PelorinSystem& system) {
    scobjLayerViewport* view = system.view();
    if (view == nullptr) return;
    for (int layer : hiddenLayers_) {
        UxLayerSurface* surface = view->getLayerSurface(layer);
        if (surface != nullptr && surface->hasActiveAlpha()) surface->fillAlpha(0, nullptr);
    }
}

// Draws nothing when the page has no picture, the layer has no surface or the file can't be
// loaded; the page is then shown without it.
void CgModeManager::drawPagePicture(PelorinSystem& system, int page, int layer) {
    const auto found = pagePictures_.find(page);
    scobjLayerViewport* view = system.view();
    if (found == pagePictures_.end() || view == nullptr) return;
    UxLayerSurface* target = view->getLayerSurface(layer);
    if (target == nullptr || !FCFileUty::isFile(found->second.getText())) return;
    UxLayerSurface picture;
    if (!picture.load(0, found->second.getText(), 0, 0, nullptr)) return;
    const int width = picture.width();
    const int height = picture.height();
    picture.blt(*target, 0, 0, 0, 0, width, height, FCVSurface::kNoKey);
    // Alpha goes over in a blt of its own, and only if both surfaces have it active.
    if (picture.hasActiveAlpha() && target->hasActiveAlpha())
        picture.alphaSurface()->blt(*target->alphaSurface(), 0, 0, 0, 0, width, height, FCVSurface::kNoKey);
    target->invalidate(nullptr);
}

void CgModeManager::showPage(int page, PelorinSystem& system, int slot, SelectItemManager* managers) {
    if (page == -1) {
        removePage(managers);
        return;
    }
    const std::vector<int>* numbers = getPage(page);
    // Checked before anything is removed, so a bad page or slot leaves the current page standing.
    if (numbers == nullptr || slot < 0 || slot >= SelectItemManager::kRunManagers || managers == nullptr) return;
    removePage(managers);
    clearHiddenLayers(system);
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    bool first = true;
    for (int number : *numbers) {
        const CgModeEntry* entry = getEntry(number);
        if (entry == nullptr) continue;
        FCString file(thumbnailFolder_.getText());
        // Entry 7 gives "0007.gyu" behind the thumbnail folder.
        file.appendLong(number, 10, kThumbnailDigits, '0');
        file.append(".gyu");
        auto container = std::make_unique<SelectItemContainer>();
        FCLayerSelectItem* thumbnail = container->createPanel(file.getText(), -2);
        const int layer = system.cmdLid2lid(entry->layer);
        // Drawn once, into the layer of the first entry found in the table, whether or not that
        // entry's thumbnail loads.
        if (first && !pagePictures_.empty()) drawPagePicture(system, page, layer);
        first = false;
        if (thumbnail == nullptr || viewport == nullptr) continue;
        viewport->setSelectItem(layer, entry->itemId, thumbnail, entry->x, entry->y, 0);
        // The manager takes over the container here; without this it would be destroyed at the end
        // of the pass while the viewport has just been given its thumbnail.
        managers[slot].append(std::move(container));
        shownItems_.emplace_back(layer, entry->itemId);
        shownSlot_ = slot;
        if (!isItemOpen(system, number)) viewport->disableSelectItem(layer, entry->itemId);
    }
    // Set even if no thumbnail was attached, since findEntry needs the page number.
    shownSlot_ = slot;
    shownPage_ = page;
}

int CgModeManager::run(PelorinSystem& system, const StartRecord& start) {
    // Only the low four bits choose the loop. Any type but 0 and 1 returns 4096 at once.
    switch (layoutType_ & static_cast<int>(kFlagsType)) {
    case kTypeRing:
        return runRing(system, start);
    case kTypePaged:
        return runPaged(system, start);
    default:
        return kCgModeNothing;
    }
}

const CgModeEntry* CgModeManager::findEntry(int page, int itemId) const {
    const std::vector<int>* numbers = getPage(page);
    if (numbers == nullptr) return nullptr;
    for (int number : *numbers) {
        const CgModeEntry* entry = getEntry(number);
        if (entry != nullptr && entry->itemId == itemId) return entry;
    }
    return nullptr;
}

// Leaves itemsInList_ as it was; startList has to follow to set it.
void CgModeManager::startEntry(const CgModeEntry& entry) {
    listsInEntry_ = static_cast<int>(entry.lists.size());
    listPos_ = 0;
    itemPos_ = 0;
}

void CgModeManager::startList(const std::vector<CgModeItem>& list) {
    itemsInList_ = static_cast<int>(list.size());
    itemPos_ = 0;
}

const CgModeItem* CgModeManager::nextItem(const std::vector<CgModeItem>& list) {
    if (list.empty()) return nullptr;
    // With three items, position 2 goes to 0. A position left over from a longer list also lands
    // on 0.
    itemPos_ = itemPos_ + 1 >= static_cast<int>(list.size()) || itemPos_ < 0 ? 0 : itemPos_ + 1;
    return &list[static_cast<std::size_t>(itemPos_)];
}

const CgModeItem* CgModeManager::previousItem(const std::vector<CgModeItem>& list) {
    if (list.empty()) return nullptr;
    const int last = static_cast<int>(list.size()) - 1;
    // With three items, position 0 goes to 2, as does any position beyond the last.
    itemPos_ = itemPos_ <= 0 || itemPos_ > last ? last : itemPos_ - 1;
    return &list[static_cast<std::size_t>(itemPos_)];
}

const std::vector<CgModeItem>* CgModeManager::nextList(const CgModeEntry& entry) {
    if (entry.lists.empty()) return nullptr;
    const int count = static_cast<int>(entry.lists.size());
    listPos_ = listPos_ + 1 >= count || listPos_ < 0 ? 0 : listPos_ + 1;
    // Null if the entry names a list outside the table; listPos_ has moved on by then, so another
    // call tries the one after.
    const std::vector<CgModeItem>* list = getList(entry.lists[static_cast<std::size_t>(listPos_)]);
    itemsInList_ = list != nullptr ? static_cast<int>(list->size()) : 0;
    itemPos_ = 0;
    return list;
}

const std::vector<CgModeItem>* CgModeManager::previousList(const CgModeEntry& entry) {
    if (entry.lists.empty()) return nullptr;
    const int last = static_cast<int>(entry.lists.size()) - 1;
    listPos_ = listPos_ <= 0 || listPos_ > last ? last : listPos_ - 1;
    const std::vector<CgModeItem>* list = getList(entry.lists[static_cast<std::size_t>(listPos_)]);
    itemsInList_ = list != nullptr ? static_cast<int>(list->size()) : 0;
    itemPos_ = 0;
    return list;
}

// The position is loaded and the saved levels zeroed even when the answer is false. Only the
// entry's first list is tried: if that is missing or empty, later lists are not looked at.
bool CgModeManager::startRun(PelorinSystem& system, const StartRecord& start, const CgModeEntry*& entry,
                            const std::vector<CgModeItem>*& list) {
    savedLevels_.fill(0);
    loadPosition(system);
    entry = findEntry(shownPage_, start.start);
    if (entry == nullptr || system.view() == nullptr || system.view()->getViewport() == nullptr) return false;
    startEntry(*entry);
    list = entry->lists.empty() ? nullptr : getList(entry->lists.front());
    if (list == nullptr) return false;
    startList(*list);
    return !list->empty();
}

void CgModeManager::loadPosition(PelorinSystem& system) {
    const auto word = static_cast<std::uint32_t>(system.sreg(UxAdvSystem::kRegViewPosition));
    // The 16-bit casts restore the signs: 0x0014FFFD becomes x -3, y 20.
    position_ = FCPoint(static_cast<std::int16_t>(word & 0xFFFFu), static_cast<std::int16_t>(word >> 16));
}

void CgModeManager::savePosition(PelorinSystem& system, bool flush) {
    // x is masked so that the sign bits of a negative value don't overwrite y. Each coordinate
    // must fit 16 signed bits: an x of 40000 would be read back as -25536.
    const std::uint32_t word = static_cast<std::uint32_t>(position_.y) << 16 |
                               (static_cast<std::uint32_t>(position_.x) & 0xFFFFu);
    system.sreg(UxAdvSystem::kRegViewPosition, static_cast<int>(word));
    if (flush) system.flushSysreg();
}
