// The select views of sub-command 31: the script views' operations (inner
// code -4) and a view shown from a layout until a click (inner code -5).
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"

namespace {

// The operations of inner code -4.
constexpr int kVantrelViewCreate = 0;
constexpr int kVantrelViewShow = 1;
constexpr int kVantrelViewSelect = 2;
constexpr int kVantrelViewHide = 3;
constexpr int kVantrelViewDestroy = 4;
// The seven numbers of a select: options, time-out, five registers.
constexpr int kVantrelViewSelectValues = 7;
// Inner code -5's fades.
constexpr int kVantrelViewFade = 400;

}  // namespace

void PelorinSystem::vantrelScriptView(const FCString& params, LocalHolder& holder) {
    FCString f[4];
    splitParam(params, f, 4, ",", true);
    const int id = f[1].toInt();
    switch (f[2].toInt()) {
    case kVantrelViewCreate:
        rsv_create(id, f[3].getText());
        break;
    case kVantrelViewShow:
        rsv_show(id, f[3].toULong(), holder, -1, 0, 0);
        break;
    case kVantrelViewSelect: {
        FCString g[kVantrelViewSelectValues];
        splitParam(f[3], g, kVantrelViewSelectValues, ",", false);
        rsv_select(id, g[0].toULong(), g[1].toULong(), holder, g[2].toInt(), g[3].toInt(), g[4].toInt(),
                   g[5].toInt(), g[6].toInt());
        break;
    }
    case kVantrelViewHide:
        rsv_hide(id, f[3].toULong());
        break;
    case kVantrelViewDestroy:
        rsv_destroy(id);
        break;
    default:
        break;
    }
}

void PelorinSystem::vantrelTemporaryView(const FCString& params, LocalHolder& holder) {
    FCString f[3];
    splitParam(params, f, 3, ",", true);
    std::unique_ptr<SystemServices::SelectView> view = SystemServices::makeSelectView(*this);
    if (view == nullptr || !view->loadLayout(f[1].toInt(), f[2].getText())) return;
    view->createLayers(holder, true, 0, 0);
    // The layers go whichever way the wait ends.
    struct LayersGuard {
        SystemServices::SelectView& view;
        ~LayersGuard() { view.destroyLayers(); }
    } guard{*view};
    view->show(kVantrelViewFade, SystemServices::SelectView::kViewFadeSlot, -1);
    scenarioPtr()->waitHit(nullptr, -1);
    view->hide(kVantrelViewFade, SystemServices::SelectView::kViewFadeSlot);
}
