/*
 * Shows pages of picture panels on a layer of the main viewport and answers script queries about
 * them. Loading fills the system's panel set, showing turns one page of its entries into select
 * items, and querying reads an entry's numbers and text into registers. The set remembers the
 * active page, which showing uses to take down the old panels and querying needs before it gives a
 * result. Panels belong to one of the script's item groups when p2 names one, otherwise to the set
 * itself.
 */
#include "actions/PanelPageActions.h"

#include <memory>
#include <string>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinPanelSet.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerPrintArea.h"

namespace {

constexpr int kPanelDone = PelorinSystem::kActionNothing;
// 265's operations.
constexpr int kPanelLoad = 0;
constexpr int kPanelShow = 1;
constexpr int kPanelQuery = 2;
constexpr int kPanelReset = 9;
// The mode whose panels of unseen CG pictures are disabled.
constexpr int kPanelCgMode = 2;
// The set's flag that clears the panel layer's alpha plane first.
constexpr int kPanelClearsAlpha = 0x1;
// A panel's picture has no transparent colour.
constexpr int kPanelNoTransparent = -1;
// The bound for an entry's numbers: queryEntry accepts indexes 0 to 3.
constexpr int kPanelValues = 4;
constexpr int kPanelQueryFields = 3;

// Without a holder every expression counts as 0, so a show request then means page 0 and not "no
// page".
int panelExpression(PelorinSystem& s, const FCString& text, LocalHolder* holder) {
    if (holder == nullptr) return 0;
    FCString expression(text.getText());
    return s.calcExpression(expression, *holder);
}

// The group of the script's managers that takes the panels; null without
// managers or for a group outside them.
SelectItemManager* panelGroup(const PelorinActionParams& p) {
    if (p.manager == nullptr || p.p2 < 0 || p.p2 >= SelectItemManager::kRunManagers) return nullptr;
    return &p.manager[p.p2];
}

// The active page's panels taken down: out of the group, and those the set
// keeps itself.
void removeActivePage(PelorinPanelSet& set, SelectItemManager* group, int layer) {
    const int page = set.activePage();
    if (page < 0) return;
    if (group != nullptr) {
        const auto range = set.entries().equal_range(page);
        for (auto it = range.first; it != range.second; ++it) group->removeItems(layer, it->second.item, it->second.item);
    }
    set.ownPanels().clear();
    set.setActivePage(-1);
}

// A number outside the manager's range counts as unseen, and the range is tested before the mark
// is looked up.
bool cgSeen(PelorinSystem& s, int cg) {
    const PelorinResManager& marks = s.resourceManager();
    return cg >= 0 && cg < marks.cgSize() && marks.isExperienceCg(cg);
}

// The old page is taken down before the new one is checked, so a negative page simply hides the
// panels. The same happens when the layer is not in use: the old panels are gone and no page is
// active.
void showPage(PelorinSystem& s, const PelorinActionParams& p) {
    PelorinPanelSet& set = s.panelSet();
    FCLayerViewport* viewport = s.view() != nullptr ? s.view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    const int page = panelExpression(s, FCString(p.s0 != nullptr ? p.s0 : ""), p.holder);
    SelectItemManager* group = panelGroup(p);
    const int layer = s.cmdLid2lid(set.layerId());
    const int messageLayer = p.p3 > 0 ? s.cmdLid2lid(p.p3) : -1;
    removeActivePage(set, group, layer);
    if (page < 0) return;
    // Held until the function returns, so the layer check, the alpha clearing and the placing of
    // all panels happen under one lock.
    FCLock hold(viewport->getViewportLock());
    if (layer < 0 || !viewport->isLayerInUse(layer)) return;
    UxLayerSurface& surface = viewport->getLayer(layer)->getSurface();
    if ((set.flags() & kPanelClearsAlpha) != 0 && surface.hasActiveAlpha()) surface.fillAlpha(0, nullptr);
    // Stays null when p3 names no layer in use with a print area; the panels then appear without
    // focus messages.
    FCPrintArea* messages = nullptr;
    if (messageLayer >= 0 && viewport->isLayerInUse(messageLayer))
        if (LayerPrintArea* area = viewport->getLayer(messageLayer)->getPrintArea()) messages = area->textArea();
    const auto range = set.entries().equal_range(page);
    for (auto it = range.first; it != range.second; ++it) {
        const PelorinPanelSet::Entry& entry = it->second;
        std::unique_ptr<SystemServices::SelectItem> container = SystemServices::makeSelectItem();
        if (container == nullptr) return;
        FCLayerSelectItem* widget = container->createPanel(entry.picture.getText(), kPanelNoTransparent);
        // A panel whose picture gives no widget is left out, and the rest of the page goes on.
        if (widget == nullptr) continue;
        if (messages != nullptr) container->setMessage(messages, entry.focusMessage.getText());
        viewport->setSelectItem(layer, entry.item, widget, entry.x, entry.y, 0);
        // In this mode an entry's first number is the picture's CG number. The panel is placed
        // first and then disabled, so an unseen picture keeps its place on the page.
        if (set.mode() == kPanelCgMode && !cgSeen(s, entry.numbers[0])) viewport->disableSelectItem(layer, entry.item);
        if (group != nullptr)
            group->append(std::move(container));
        else
            set.ownPanels().push_back(std::move(container));
    }
    // Set last, after the panels are in place; the next show request finds them through this
    // number. A page without entries also becomes active.
    set.setActivePage(page);
}

// s0 is "page,item,value", each an expression. "-1,3,2" reads number 2 of item 3 on the active
// page. The first matching entry answers; without a match, or with no page active, the registers
// keep their contents.
void queryEntry(PelorinSystem& s, const PelorinActionParams& p) {
    PelorinPanelSet& set = s.panelSet();
    FCString fields[kPanelQueryFields];
    FCString source(p.s0 != nullptr ? p.s0 : "");
    s.splitParam(source, fields, kPanelQueryFields, ",", true, " \t");
    int page = panelExpression(s, fields[0], p.holder);
    const int item = panelExpression(s, fields[1], p.holder);
    const int value = panelExpression(s, fields[2], p.holder);
    if (page == -1) page = set.activePage();
    if (set.activePage() < 0) return;
    const auto range = set.entries().equal_range(page);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.item != item) continue;
        if (p.p3 >= 0)
            s.setRegEx(p.p3, value >= 0 && value < kPanelValues ? it->second.numbers[value] : 0, p.holder);
        if (p.p2 >= 0) s.treg(p.p2, it->second.text.getText());
        return;
    }
}

}  // namespace

// The operation is in p1, not p0, and p2 and p3 change meaning with it: passed on to loadPanelSet
// when loading, group and message layer when showing, text register and number register when
// querying.
int PanelPageActions::action265(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kPanelDone;
    const PelorinActionParams& p = *params;
    switch (p.p1) {
    case kPanelLoad: {
        FCString file;
        // Each test must pass before anything is loaded, so a missing name or file leaves the
        // current set as it was.
        if (p.s0 == nullptr || !s.scriptReadFile(p.s0, file) || !FCFileUty::isFile(file.getText())) break;
        UxZpw settings;
        settings.load(file.getText());
        // Cleared after load(), so the panel set is loaded with flags of 0 whatever load() left
        // there.
        settings.flags = 0;
        s.loadPanelSet(settings, p.p2, p.p3);
        break;
    }
    case kPanelShow: showPage(s, p); break;
    case kPanelQuery: queryEntry(s, p); break;
    case kPanelReset: s.panelSet().reset(); break;
    default: break;
    }
    return kPanelDone;
}

namespace {

struct PanelPageRow {
    int id;
    SystemServices::ActionRow row;
};

constexpr PanelPageRow kPanelPageRows[] = {
    {265, &PanelPageActions::action265},
};

}  // namespace

SystemServices::ActionRow PanelPageActions::row(int id) {
    for (const PanelPageRow& entry : kPanelPageRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}
