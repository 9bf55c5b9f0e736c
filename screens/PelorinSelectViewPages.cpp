// A select view's pages and print areas: the information area prepared
// (and a backlog's text areas), input handed between the pages' layers,
// the looping prints of a page's items, an item's action copied out and a
// script layer id resolved.
#include <algorithm>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The looping prints of a page's items run in print slot 1 only.
constexpr int kLoopPrintSlot = 1;
// The viewport's layer slots.
constexpr int kPagesLayerCount = 224;

}  // namespace

int PelorinSelectView::lidToLayer(int lid) const { return owner_.cmdLid2lid(lid); }

bool PelorinSelectView::prepareBacklogArea(scobjPrintArea& handle, const char* link, int lid, const FCRect& clip,
                                           const std::array<int, PelorinSelectViewProp::kInfoColours>& sections,
                                           const FontProperty* font, bool attach, bool blend) {
    FCLayerViewport* viewport = mainViewport();
    FCPrintArea* area = handle.getArea();
    if (lid == -2 || font == nullptr || viewport == nullptr || area == nullptr) return false;
    const int layer = lidToLayer(lid);
    FCLock hold(viewport->getViewportLock());
    if (layer < 0 || layer >= kPagesLayerCount || !viewport->isLayerInUse(layer)) return false;
    FCLayerSurface* surface = viewport->getLayer(layer);
    area->setArea(clip);
    area->setPrintPos(0, 0);
    area->setLayoutFlags(font->flags);
    if (font->linePitch > 0) area->setLinePitch(font->linePitch);
    const int key = surface->transparentColor(false);
    area->setBackgroundIndex(key >= 0 && key <= 255 ? key : 0);
    // The record's own character set and quality (its seventh value), so
    // that a layout in any language draws in the face it names.
    area->setFont(font->size, font->weight, 0, font->pitchAndFamily, font->charset, font->face.getText());
    // The font keeps its colours as the layers do, 0x00BBGGRR.
    area->setTextColor(0, font->textColour);
    area->setOutlineColor(0, font->outlineColour);
    area->setColorIndex(0);
    handle.linkTo(link);
    if (attach) owner_.view()->attachPrintArea(layer, &handle);
    if (!blend) return true;
    area->setGlyphMode(true);
    if (attach) surface->getSurface().setNibbleTranslucency();
    for (int k = 0; k < PelorinSelectViewProp::kInfoColours; ++k) {
        const int colour = sections[static_cast<std::size_t>(k)];
        if (colour != -1) area->setTextColor(k, PelorinSelectViewProp::toBgr(static_cast<std::uint32_t>(colour)));
    }
    return true;
}

bool PelorinSelectView::prepareBacklogInfoArea(scobjPrintArea& handle, const char* link, int local, bool nameArea,
                                               bool attach) {
    // The backlog's blend switch is the caller's local flag.
    const BacklogSettings& b = definition_->backlog;
    if (nameArea)
        return prepareBacklogArea(handle, link, b.nameLid, b.nameClip, b.nameSectionPalette, b.nameFont.get(), attach,
                                  local != 0);
    if (!prepareBacklogArea(handle, link, b.paLid, b.paClip, b.paSectionPalette, b.paFont.get(), attach, local != 0))
        return false;
    // The message area's end margin and the characters that may not start
    // a line.
    FCPrintArea* area = handle.getArea();
    if (b.paRightIndent > 0) area->setMargin(b.paRightIndent, true);
    if (!b.paKinsoku.isEmpty()) area->setNoLineStart(b.paKinsoku);
    return true;
}

bool PelorinSelectView::prepareInfoArea(scobjPrintArea& handle, const char* link, int local, bool nameArea,
                                        bool attach) {
    const PelorinSelectViewProp& d = *definition_;
    if (d.isBacklog()) return prepareBacklogInfoArea(handle, link, local, nameArea, attach);
    const bool columns = (d.flags & PelorinSelectViewProp::kFlagInfoSplit) != 0;
    if ((columns ? d.infoIdFormat : d.infoFormat).isEmpty()) return false;
    // The colours by age; slot 0 is the font's own colour.
    std::array<int, PelorinSelectViewProp::kInfoColours> sections = d.timeColors;
    sections[0] = -1;
    return prepareBacklogArea(handle, link, d.lidInfo, d.infoClip, sections, &d.infoFont, attach,
                              (d.infoFont.flags & PelorinSelectViewProp::kInfoAntiAliased) != 0);
}

int PelorinSelectView::changePage(int page, int oldPage, bool enableInside) {
    FCLayerViewport* viewport = mainViewport();
    // A page's input ranges as viewport layers.
    const auto ranges = [&](int index, std::array<FCLayerViewport::LayerRange, SelectViewPage::kInputRanges>& out) {
        int count = 0;
        const auto* lids = index >= 0 ? definition_->getPageInputRanges(index, count) : nullptr;
        if (lids == nullptr) return 0;
        int n = 0;
        for (const auto& [from, to] : *lids) {
            if (from < 0 && to < 0) continue;
            out[static_cast<std::size_t>(n++)] = {0, lidToLayer(from), lidToLayer(to)};
        }
        return n;
    };
    std::array<FCLayerViewport::LayerRange, SelectViewPage::kInputRanges> old{};
    std::array<FCLayerViewport::LayerRange, SelectViewPage::kInputRanges> now{};
    const int oldCount = ranges(oldPage, old);
    if (viewport != nullptr && oldCount > 0) viewport->enableInputOutsideRanges(oldCount, old.data(), false);
    if (page < 0) return page;
    const int count = ranges(page, now);
    if (count == 0) return 0;
    if (viewport == nullptr) return page;
    viewport->disableInputOutsideRanges(count, now.data());
    if (enableInside) viewport->enableInputInRanges(count, now.data(), true);
    return page;
}

void PelorinSelectView::changePage(int oldPage) { changePage(-1, oldPage < 0 ? currentPage_ : oldPage, false); }

bool PelorinSelectView::getItemAction(int layer, int item, int& id, int& p0, int& p1, int& p2, int& p3,
                                      FCString& text) const {
    const PelorinSelectItemProp* found = findItemAt(layer, item);
    if (found == nullptr) return false;
    const PelorinAction& a = found->action;
    id = a.getId();
    p0 = a.getParam(0);
    p1 = a.getParam(1);
    p2 = a.getParam(2);
    p3 = a.getParam(3);
    text = a.getStrParam() != nullptr ? a.getStrParam() : "";
    return true;
}

namespace {

// Each item of the page's layers that loops a print (a print-area name,
// the first extra text, and loop slot 1, the extra value) whose print area
// exists, with that area.
template <class Each>
void forEachLoopPrint(const PelorinSelectViewProp& d, int page, FCScenario* scenario, Each each) {
    const SelectViewPage* p = d.getPage(page);
    if (p == nullptr || scenario == nullptr) return;
    for (int lid : p->layers) {
        const PelorinLayerProp* layer = d.findLayer(lid);
        if (layer == nullptr) continue;
        for (const auto& item : layer->items) {
            if (item->extraText1.isEmpty() || item->extraValue != kLoopPrintSlot) continue;
            if (FCPrintArea* area = scenario->getPrintArea(item->extraText1.getText())) each(*item, *area);
        }
    }
}

}  // namespace

void PelorinSelectView::exitPageLoopPrints(int page) {
    if (page == -1) page = currentPage_;
    UxAsyncSubsystem& scheduler = owner_.asyncSubsystem();
    forEachLoopPrint(*definition_, page, owner_.scenarioPtr(),
                     [&](const PelorinSelectItemProp&, FCPrintArea&) { scheduler.tmExitPrint(kLoopPrintSlot, false); });
    if (page == loopPrintsPage_) loopPrintsPage_ = -1;
}

void PelorinSelectView::changePageLoopPrints(int page, int oldPage) {
    if (page == oldPage) return;
    if (oldPage >= 0) exitPageLoopPrints(oldPage);
    if (page < 0) return;
    UxAsyncSubsystem& scheduler = owner_.asyncSubsystem();
    forEachLoopPrint(*definition_, page, owner_.scenarioPtr(), [&](const PelorinSelectItemProp& item, FCPrintArea& area) {
        area.clearArea(true, true);
        // The text lives in the definition, as long as the print.
        const int wait = owner_.getNowValueForAction(item.action.getId());
        scheduler.tmInitLoopPrint(kLoopPrintSlot, &area, item.extraText2.getText(),
                                  static_cast<pf::DWORD>(std::max(wait, 0)));
        // An endless print: started, never waited for.
        scheduler.tmExecPrint(kLoopPrintSlot, true);
        loopPrintsPage_ = page;
    });
}
