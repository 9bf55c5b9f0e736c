// UxAdvSystem's stills: layers flattened into the base picture, for good
// (still, still_range) or until leaveStill puts the screen and the layers
// back.
#include <algorithm>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The base picture's cut and cross-fade, with the full fade parameter.
constexpr int kStillCut = 255;
constexpr int kStillCrossFade = 9;
constexpr pf::DWORD kStillFadeParam = 16;
// The effect code layers are shown and hidden with.
constexpr int kStillLayerCode = 1;
// The fade slot that brings the layers back.
constexpr int kStillFadeSlot = 8;

}  // namespace

// Renders the given layers into an off-screen picture of the view's size and draws it as a cut.
// Negative ids are dropped first, so callers may pass unused slots as they are. The layers
// themselves are left alone: each caller decides afterwards whether to keep, release or hide them.
// Without a main viewport nothing is drawn.
void AdvSystemStage::stillCompose(const int* layers, int count) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    std::vector<int> wanted;
    for (int i = 0; i < count; ++i) {
        if (layers[i] >= 0) wanted.push_back(layers[i]);
    }
    FCVSurface24 picture(context_.system.viewWidth(), context_.system.viewHeight());
    viewport->renderLayerList(picture, wanted.data(), static_cast<int>(wanted.size()));
    // The picture is a local that is gone when this function returns, so the pointer may be used
    // only for the length of this call.
    context_.scheduler.draw(&picture, kStillCut, kStillFadeParam, 0, 0, 0);
}

void AdvSystemStage::still_notRemove(int l0, int l1, int l2, int l3, int l4, int l5) {
    const int layers[UxAdvSystem::kStillLayers] = {l0, l1, l2, l3, l4, l5};
    stillCompose(layers, UxAdvSystem::kStillLayers);
}

// Composing has to come before the releases, because the flattened picture is rendered from these
// very layers. They are not kept anywhere, so leaveStill cannot bring them back.
void AdvSystemStage::still(int l0, int l1, int l2, int l3, int l4, int l5) {
    const int layers[UxAdvSystem::kStillLayers] = {l0, l1, l2, l3, l4, l5};
    stillCompose(layers, UxAdvSystem::kStillLayers);
    if (!context_.system.view()) return;
    for (const int layer : layers) {
        if (layer >= 0) context_.system.view()->releaseLayer(layer, false);
    }
}

// The list ends at the first -1. Other negative entries are counted but skipped: {3, -2, 5, -1}
// gives a count of 3 and flattens layers 3 and 5.
void AdvSystemStage::still(const int* list) {
    if (list == nullptr) return;
    int count = 0;
    while (list[count] != -1) ++count;
    if (count == 0) return;
    stillCompose(list, count);
    if (!context_.system.view()) return;
    for (int i = 0; i < count; ++i) {
        if (list[i] >= 0) context_.system.view()->releaseLayer(list[i], false);
    }
}

// Both ends are included: 2 to 4 becomes the list {2, 3, 4, -1}. The range has to start at 0 or
// above, since a -1 inside it would end the list early.
void AdvSystemStage::still_range(int first, int last) {
    if (last < first) return;
    std::vector<int> list;
    for (int layer = first; layer <= last; ++layer) list.push_back(layer);
    list.push_back(-1);
    still(list.data());
}

// Keeps the screen, the layer ids and the picture state before flattening, as leaveStill needs all
// three. The layers are hidden rather than released so that they can be shown again. Entering a
// second time without leaving drops the screen kept by the first.
void AdvSystemStage::enterStill(int l0, int l1, int l2, int l3, int l4, int l5) {
    destroyStillWork();
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    stillWork_ = std::make_unique<FCVSurface24>(context_.system.viewWidth(), context_.system.viewHeight());
    {
        // The lock covers only the copy out of the shared surface and is let go before
        // stillCompose works on the viewport.
        FCLock hold(viewport->getViewportLock());
        viewport->getSurface().copyTo(*stillWork_, 0, 0, 0, 0, context_.system.viewWidth(),
                                      context_.system.viewHeight());
    }
    const int layers[UxAdvSystem::kStillLayers] = {l0, l1, l2, l3, l4, l5};
    for (int i = 0; i < UxAdvSystem::kStillLayers; ++i) stillLayers_[i] = layers[i];
    stillBackup_ = cgState_;
    stillCompose(layers, UxAdvSystem::kStillLayers);
    for (const int layer : layers) {
        if (layer >= 0) context_.system.view()->hideLayer(layer, kStillLayerCode);
    }
}

// With restore false, the kept screen is dropped while the picture and the hidden layers stay as
// they are. With restore true, a time other than 0 fades the layers in over a cross-fade, and 0
// puts everything back at once.
void AdvSystemStage::leaveStill(bool restore, pf::ULONG time, int id) {
    if (!isStillActive()) return;
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (restore && viewport != nullptr) {
        if (time != 0) {
            bool prepared = false;
            for (const int layer : stillLayers_) {
                if (layer < 0) continue;
                int level = FCLayerSurface::kOpaqueLevel;
                {
                    FCLock hold(viewport->getViewportLock());
                    // A layer given up during the still has nothing to show again, so it is passed
                    // over.
                    if (!viewport->isLayerInUse(layer)) continue;
                    level = viewport->getLayer(layer)->getLevel();
                }
                // The level was read above because this call overwrites it. Starting from 0 before
                // the layer is shown keeps it from appearing at full strength ahead of its fade,
                // which then climbs back to that level.
                viewport->setLayerAlpha(layer, 0);
                context_.system.view()->showLayer(layer, kStillLayerCode, -1);
                context_.scheduler.tmPrepareFade(kStillFadeSlot, time, layer, level, 0);
                prepared = true;
            }
            if (prepared) {
                // The slot is started before the draw and closed after it, and both were given the
                // same time, so the layers rise while the kept screen fades in.
                context_.scheduler.tmExecFade(kStillFadeSlot, true);
                context_.scheduler.draw(stillWork_.get(), kStillCrossFade, kStillFadeParam, time, 0, 0);
                context_.scheduler.tmExitFade(kStillFadeSlot, true, false);
            }
        } else {
            // The base picture takes the kept screen as well, as the timed
            // path's cross-fade leaves it: the redraw composes from it, so
            // a picture drawn during the still does not come back.
            {
                // The viewport lock is taken first and the pixel lock inside it; code that needs
                // both should keep this order.
                FCLock hold(viewport->getViewportLock());
                {
                    // The window's thread may be painting the back surface.
                    FCLock pixels(viewport->getPixelLock());
                    stillWork_->copyTo(viewport->getSurface(), 0, 0, 0, 0, context_.system.viewWidth(),
                                       context_.system.viewHeight());
                }
                // The base picture may differ in size from the view, so the copy is cut to the
                // smaller of the two. A 1280 wide view over a 1024 wide base copies 1024 columns.
                if (FCVSurface24* base = viewport->getBasePicture()) {
                    stillWork_->copyTo(*base, 0, 0, 0, 0, std::min(context_.system.viewWidth(), base->getWidth()),
                                       std::min(context_.system.viewHeight(), base->getHeight()));
                }
            }
            for (const int layer : stillLayers_) {
                if (layer >= 0) context_.system.view()->showLayer(layer, kStillLayerCode, -1);
            }
            context_.scheduler.update(0, 0, context_.system.viewWidth(), context_.system.viewHeight());
        }
        cgState_ = stillBackup_;
    }
    // This must stay after the draw and the copies above, which still read the kept screen.
    destroyStillWork();
    // A given id replaces even the state just restored; -1 leaves that state standing.
    if (id != -1) {
        cgState_.reset();
        cgState_.id = id;
        cgState_.key = 0;
    }
}

void AdvSystemStage::destroyStillWork() {
    stillWork_.reset();
    // The value -1 marks a slot as unused, and the loops in leaveStill skip it.
    for (int& layer : stillLayers_) layer = -1;
}
