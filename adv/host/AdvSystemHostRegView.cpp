// The developers' register view: a modal page of the integer registers on
// a layer of the main viewport, stepped through with four text buttons.
#include <memory>

#include "adv/host/RegViewPage.h"
#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

constexpr int kRegViewWidth = 800;
constexpr int kRegViewHeight = 600;
// The part of the page the lines take; the buttons stand right of it.
constexpr int kRegViewPageWidth = 620;
constexpr int kRegViewFadeMs = 200;
constexpr int kRegViewShownLevel = 16;
// The layer's four colours: black, white, light green, grey.
constexpr int kRegViewPalette[4][3] = {{0, 0, 0}, {255, 255, 255}, {128, 255, 128}, {128, 128, 128}};
// "ＭＳ ゴシック" in code page 932.
constexpr char kRegViewFace[] = "\x82l\x82r \x83S\x83V\x83" "b\x83N";
constexpr int kRegViewFontSize = 12;
constexpr int kRegViewFontWeight = 400;
constexpr int kRegViewFixedPitch = 1;
constexpr int kRegViewShiftJis = 128;

struct RegViewButton {
    int item;
    const char* text;
    int x;
    int y;
};
constexpr RegViewButton kRegViewButtons[] = {
    {RegViewPage::kItemBackPage, "<<", 624, 24},
    {RegViewPage::kItemNextPage, ">>", 648, 24},
    {RegViewPage::kItemBackLines, "<.", 624, 48},
    {RegViewPage::kItemNextLines, ".>", 648, 48},
};
constexpr int kRegViewButtonWidth = 32;
constexpr int kRegViewButtonHeight = 14;

}  // namespace

void AdvSystemHost::debugRegView(int start, int layer) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || !context_.system.view()) return;
    if (layer < 0) layer = context_.system.stagePart().layerManager().fadeLayer();
    if (!scobjLayerViewport::isLayerIndex(layer)) return;
    if (start >= 0) regViewStart_ = start;
    viewport->createLayer(layer, kRegViewWidth, kRegViewHeight, 0, 0, kRegViewWidth, kRegViewHeight, 0, 0,
                          kRegViewWidth, kRegViewHeight, 0, 0, FCLayerSurface::kNoTransparentColour, 0, layer, 0);
    {
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(layer)) return;
        FCLayerSurface* surface = viewport->getLayer(layer);
        for (int i = 0; i < 4; ++i)
            surface->setPaletteColor(i, kRegViewPalette[i][0], kRegViewPalette[i][1], kRegViewPalette[i][2]);
        surface->fill(0, nullptr, nullptr);
    }
    debugRegViewDraw(layer, regViewStart_);
    // The buttons; an item still attached when they go removes itself.
    std::unique_ptr<FCLayerSelectItem> buttons[4];
    for (int i = 0; i < 4; ++i) {
        const RegViewButton& b = kRegViewButtons[i];
        buttons[i] = AdvServices::makeTextItem({kRegViewButtonWidth, kRegViewButtonHeight, b.text, 0xFFFFFF, 0x80FF80,
                                                0x808080, kRegViewFontSize, kRegViewFontWeight, 0, kRegViewFixedPitch,
                                                kRegViewShiftJis, kRegViewFace});
        if (buttons[i]) viewport->setSelectItem(layer, b.item, buttons[i].get(), b.x, b.y, 0);
    }
    context_.system.view()->showLayer(layer, FCLayerViewport::kNoTransition, 0);
    context_.system.fade(layer, kRegViewShownLevel, kRegViewFadeMs);
    viewport->showLayerItems(layer);
    // The first wait drops what was queued before the view; later ones keep
    // the clicks that came while the page was drawn.
    for (int flags = 0;; flags = FCLayerViewport::kWaitKeepQueue) {
        const int result = viewport->waitInput(-1, flags, 0, 0, nullptr, nullptr);
        // A right click (the cancel input) or a failed wait ends the view;
        // the pointer's arrival over a button (kResultHover) changes nothing.
        if (result < 0) break;
        if (result >> 8 != layer) continue;
        const int next = RegViewPage::step(regViewStart_, result & 0xFF, context_.scenario.getReg().getCount());
        if (next == regViewStart_) continue;
        regViewStart_ = next;
        debugRegViewDraw(layer, regViewStart_);
    }
    for (const RegViewButton& b : kRegViewButtons) viewport->removeSelectItem(layer, b.item);
    context_.system.fade(layer, 0, kRegViewFadeMs);
    context_.system.view()->releaseLayer(layer, true);
}

void AdvSystemHost::debugRegViewDraw(int layer, int start) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(layer)) return;
    FCLayerSurface* surface = viewport->getLayer(layer);
    const FCRect page(0, 0, kRegViewPageWidth, kRegViewHeight);
    surface->fill(0, &page, nullptr);
    // The page's print area ("pa.regview.temp"), for this drawing only.
    FCPrintArea area;
    if (!area.setLayer(surface, false)) return;
    area.setArea(FCRect(0, 0, kRegViewWidth, kRegViewHeight));
    area.setFont(kRegViewFontSize, kRegViewFontWeight, 0, -1, -1, kRegViewFace);
    area.setTextColor(0, 0xFFFFFF);
    area.setColorIndex(0);
    FCReg& registers = context_.scenario.getReg();
    FCString line;
    for (int i = 0; i < RegViewPage::kLines && start + i < registers.getCount(); ++i) {
        RegViewPage::line(line, start + i, *registers.item(start + i));
        area.printAt(line.getText(), RegViewPage::lineX(i), RegViewPage::lineY(i), false);
    }
    viewport->updateLayer(layer, 0);
}
