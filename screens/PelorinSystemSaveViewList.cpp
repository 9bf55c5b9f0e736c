// The system object's side of the data-driven save and load screens: the
// list of a page printed from the layout's formats into the view's
// information area, the slots' state panels and the target mark.
#include <algorithm>
#include <array>
#include <string>

#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/TimeZone.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The number in the given digits with leading zeros, its last digits when
// it is longer.
std::string saveViewDigits(int number, std::size_t digits) {
    std::string text = std::to_string(std::max(number, 0));
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return text.substr(text.size() - digits);
}

// The information's columns: number, memo, date.
constexpr int kSaveViewColumns = 3;
// The values after a column's clip: font size, font weight, colour slot.
constexpr int kColumnSize = 0;
constexpr int kColumnWeight = 1;
constexpr int kColumnColour = 2;
// The colour slot of the empty slots' text, when defined.
constexpr int kTimeColorEmpty = 7;

}  // namespace

void PelorinSystem::replaceIdx2saveId(FCString& text, int number) {
    const std::string three = saveViewDigits(number, 3);
    text.replace("%IDX%", three.c_str());
    text.replace("%ID3%", three.c_str());
    text.replace("%ID2%", saveViewDigits(number, 2).c_str());
}

void PelorinSystem::createSaveList(PelorinSelectView& view, int page, FCPrintArea* printArea) {
    const PelorinSelectViewProp& d = view.getDefinition();
    int kind = -1;
    const int base = view.getPageSaveBase(page, &kind);
    // One flag for each slot of the page (its ids stay below 256).
    const int count = view.getPageItemCount(page);
    // A page outside every save range lists nothing (its flags cleared).
    if (!startSlotTitles(kind < 0 ? 0 : kind, base, count) || kind < 0) return;
    PelorinSaveDataControl& control = saveDataControl();
    // Without an area nothing is drawn.
    FCLayerViewport* viewport = this->view() != nullptr && printArea != nullptr ? this->view()->getViewport() : nullptr;
    if (printArea != nullptr) printArea->clear(0);
    const int layer = view.getSaveLayer(PelorinSelectView::kInfoLayer);
    const bool columns = (d.flags & PelorinSelectViewProp::kFlagInfoSplit) != 0;
    const bool antiAliased = (d.infoFont.flags & PelorinSelectViewProp::kInfoAntiAliased) != 0;
    // The columns' formats, clips and their font size, weight and colour
    // slot, in the order number, memo, date.
    const FCString* formats[kSaveViewColumns] = {&d.infoIdFormat, &d.infoMemoFormat, &d.infoDateFormat};
    const FCRect* clips[kSaveViewColumns] = {&d.infoIdClip, &d.infoMemoClip, &d.infoDateClip};
    const std::array<int, PelorinSelectViewProp::kInfoExtras>* extras[kSaveViewColumns] = {
        &d.infoIdExtra, &d.infoMemoExtra, &d.infoDateExtra};
    const FCRect own = printArea != nullptr ? printArea->getArea() : FCRect();
    const FontProperty& font = d.infoFont;
    pf::SYSTEMTIME today{};
    pf::GetLocalTime(&today);
    pf::FILETIME now{};
    pf::SystemTimeToFileTime(&today, &now);
    for (int i = 0; i < count; ++i) {
        FCString texts[kSaveViewColumns];
        int slot = 0;
        int result = 0;
        if (columns) {
            for (int c = 0; c < kSaveViewColumns; ++c) texts[c] = *formats[c];
            result = control.nextTitle(texts[0], texts[1], texts[2], slot, false, true, nullptr);
        } else {
            texts[0] = d.infoFormat;
            result = control.nextTitle(texts[0], slot, false, true, nullptr);
        }
        if (result < 0) break;
        screens_.saveSlotUsed[static_cast<std::size_t>(i)] = result > 0;
        // Anti-aliased text takes its colour slot by the save's age; an
        // empty slot slot 7 when there is one.
        int ageSlot = 0;
        if (result > 0)
            ageSlot = view.ageColor(control.getItem(kind, slot).key, now);
        else if (view.hasTimeColor(kTimeColorEmpty))
            ageSlot = kTimeColorEmpty;
        if (result == 0) {
            // An empty slot shows only its number.
            for (FCString& text : texts) text.clear();
            texts[0] = view.getUnusedText(kind);
            replaceIdx2saveId(texts[0], slot);
        }
        // A slot without a rectangle is listed (its flag) but not drawn.
        FCRect slotRect;
        if (!view.getSlotRect(i, slotRect) || viewport == nullptr || layer < 0) continue;
        FCPrintArea& area = *printArea;
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(layer)) continue;
        FCLayerSurface* surface = viewport->getLayer(layer);
        for (int c = 0; c < (columns ? kSaveViewColumns : 1); ++c) {
            FCRect rect = columns ? *clips[c] : FCRect(0, 0, slotRect.getWidth(), slotRect.getHeight());
            rect.offset(slotRect.getLeft() + own.getLeft(), slotRect.getTop() + own.getTop());
            const int size = columns ? (*extras[c])[kColumnSize] : 0;
            const int weight = columns ? (*extras[c])[kColumnWeight] : 0;
            const int colour = columns ? (*extras[c])[kColumnColour] : -1;
            if (columns)
                area.setFont(size > 0 ? size : font.size, weight > 0 ? weight : font.weight, 0,
                             font.pitchAndFamily, font.charset, font.face.getText());
            surface->fill(0, &rect, nullptr);
            area.setArea(rect);
            if (antiAliased) area.setColorIndex(colour >= 0 ? colour : ageSlot);
            printSlotText(area, texts[c].getText(), rect.getLeft(), rect.getTop());
        }
        if (antiAliased) area.setColorIndex(0);
        area.setArea(own);
    }
    if (viewport != nullptr && layer >= 0) {
        FCLock hold(viewport->getViewportLock());
        if (viewport->isLayerInUse(layer)) viewport->updateLayer(layer, 0);
    }
}

void PelorinSystem::updateSaveTargetMark(PelorinSelectView& view) {
    const int lidMark = view.getSaveLayer(PelorinSelectView::kMarkLayer);
    if (lidMark < 0) return;
    int x = 0;
    int y = 0;
    const bool onPage = view.targetMarkPlace(x, y);
    placeSaveMark(lidMark, onPage, x, y);
}

void PelorinSystem::initSaveSelectItems(SystemServices::SelectView& target, int /*saveMode*/) {
    auto* view = dynamic_cast<PelorinSelectView*>(&target);
    FCLayerViewport* viewport = this->view() != nullptr ? this->view()->getViewport() : nullptr;
    if (view == nullptr || viewport == nullptr) return;
    const int layer = view->getSaveLayer(PelorinSelectView::kItemLayer);
    const int count = view->getPageItemCount(view->getCurrentPage());
    view->getManager().forEach([&](SystemServices::SelectItem& container) {
        FCLayerSelectItem* item = container.getItem();
        const int i = view->itemToSlot(container.getIndex(), 0);
        if (item == nullptr || container.getKind() != SystemServices::SelectItem::kConditionPanel ||
            container.getLayer() != layer || i < 0 || i >= count)
            return;
        const int used = isSaveSlotUsed(i) ? 1 : 0;
        if (item->getState() == 1 - used) item->setState(used, true);
    });
}
