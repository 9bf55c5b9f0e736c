// UxAdvSystem's stills: layers flattened into the base picture, for good
// (still, still_range) or until leaveStill puts the screen and the layers
// back.
#include <algorithm>
#include <vector>

#include "adv/UxAdvSystem.h"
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

// Shared by the permanent and the temporary stills: renders the named layers into a picture of
// screen size and draws that as the base with a cut. It leaves the layers themselves alone; each
// caller decides whether they are released, hidden or kept.
void UxAdvSystem::stillCompose(const int* layers, int count) {
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr) return;
    std::vector<int> wanted;
    for (int i = 0; i < count; ++i) {
        // Negative entries are unused places and are dropped, with the order of the rest kept: {3,
        // -1, 5, -1, -1, -1} renders layers 3 and 5.
        if (layers[i] >= 0) wanted.push_back(layers[i]);
    }
    FCVSurface24 picture(width_, height_);
    viewport->renderLayerList(picture, wanted.data(), static_cast<int>(wanted.size()));
    scheduler_.draw(&picture, kStillCut, kStillFadeParam, 0, 0, 0);
}

void UxAdvSystem::still_notRemove(int l0, int l1, int l2, int l3, int l4, int l5) {
    const int layers[kStillLayers] = {l0, l1, l2, l3, l4, l5};
    stillCompose(layers, kStillLayers);
}

void UxAdvSystem::still(int l0, int l1, int l2, int l3, int l4, int l5) {
    const int layers[kStillLayers] = {l0, l1, l2, l3, l4, l5};
    stillCompose(layers, kStillLayers);
    if (!view_) return;
    // The release comes after the compose because the picture is rendered from these layers'
    // contents.
    for (const int layer : layers) {
        if (layer >= 0) view_->releaseLayer(layer, false);
    }
}

// The list must end in -1, since the count is found by looking for it. Other negative values do
// not end it but name no layer: {2, -2, 4, -1} counts three entries, then renders and releases 2
// and 4.
void UxAdvSystem::still(const int* list) {
    if (list == nullptr) return;
    int count = 0;
    while (list[count] != -1) ++count;
    if (count == 0) return;
    stillCompose(list, count);
    if (!view_) return;
    for (int i = 0; i < count; ++i) {
        if (list[i] >= 0) view_->releaseLayer(list[i], false);
    }
}

// Both ends are included: 3 to 5 builds {3, 4, 5, -1}. As -1 is also the end mark, first should be
// 0 or more.
void UxAdvSystem::still_range(int first, int last) {
    if (last < first) return;
    std::vector<int> list;
    for (int layer = first; layer <= last; ++layer) list.push_back(layer);
    list.push_back(-1);
    still(list.data());
}

void UxAdvSystem::enterStill(int l0, int l1, int l2, int l3, int l4, int l5) {
    // Drops the copy and layer list of an earlier still first, so only one still is held at a time
    // and stills do not nest.
    destroyStillWork();
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr) return;
    stillWork_ = std::make_unique<FCVSurface24>(width_, height_);
    {
        // The screen is copied before stillCompose draws over it, as this copy is what leaveStill
        // brings back. The lock covers the copy alone and is released before the drawing starts.
        FCLock hold(viewport->getViewportLock());
        viewport->getSurface().copyTo(*stillWork_, 0, 0, 0, 0, width_, height_);
    }
    const int layers[kStillLayers] = {l0, l1, l2, l3, l4, l5};
    for (int i = 0; i < kStillLayers; ++i) stillLayers_[i] = layers[i];
    stillBackup_ = cgState_;
    stillCompose(layers, kStillLayers);
    // Hidden rather than released, so the layers keep their contents for leaveStill to show again.
    // By now the new base picture already contains them.
    for (const int layer : layers) {
        if (layer >= 0) view_->hideLayer(layer, kStillLayerCode);
    }
}

// With restore false the copy is dropped while the layers stay hidden and cgState_ is not put
// back. A time of 0 restores at once; any other time fades.
void UxAdvSystem::leaveStill(bool restore, pf::ULONG time, int id) {
    if (!isStillActive()) return;
    FCLayerViewport* viewport = mainViewport();
    if (restore && viewport != nullptr) {
        if (time != 0) {
            bool prepared = false;
            for (const int layer : stillLayers_) {
                if (layer < 0) continue;
                int level = FCLayerSurface::kOpaqueLevel;
                {
                    FCLock hold(viewport->getViewportLock());
                    if (!viewport->isLayerInUse(layer)) continue;
                    // The level is read before the alpha goes to 0, because it is the fade's
                    // target: a layer that stood at half strength returns to half, not to opaque.
                    level = viewport->getLayer(layer)->getLevel();
                }
                viewport->setLayerAlpha(layer, 0);
                view_->showLayer(layer, kStillLayerCode, -1);
                scheduler_.tmPrepareFade(kStillFadeSlot, time, layer, level, 0);
                prepared = true;
            }
            // The slot is started before the base's cross-fade and closed after it, with the same
            // time given to both, so the layers come in as the old screen returns.
            if (prepared) {
                scheduler_.tmExecFade(kStillFadeSlot, true);
                scheduler_.draw(stillWork_.get(), kStillCrossFade, kStillFadeParam, time, 0, 0);
                scheduler_.tmExitFade(kStillFadeSlot, true, false);
            }
        } else {
            // The base picture takes the kept screen as well, as the timed
            // path's cross-fade leaves it: the redraw composes from it, so
            // a picture drawn during the still does not come back.
            {
                FCLock hold(viewport->getViewportLock());
                stillWork_->copyTo(viewport->getSurface(), 0, 0, 0, 0, width_, height_);
                if (FCVSurface24* base = viewport->getBasePicture()) {
                    // Clipped to the smaller of screen and base on each axis: a 1280x720 screen
                    // over an 800x600 base copies 800x600.
                    stillWork_->copyTo(*base, 0, 0, 0, 0, std::min(width_, base->getWidth()),
                                       std::min(height_, base->getHeight()));
                }
            }
            for (const int layer : stillLayers_) {
                if (layer >= 0) view_->showLayer(layer, kStillLayerCode, -1);
            }
            scheduler_.update(0, 0, width_, height_);
        }
        cgState_ = stillBackup_;
    }
    // Must follow the drawing above, which reads from stillWork_.
    destroyStillWork();
    // Runs last so that a given id wins over the restored backup; -1 keeps whatever cgState_
    // holds.
    if (id != -1) {
        cgState_.reset();
        cgState_.id = id;
        cgState_.key = 0;
    }
}

void UxAdvSystem::destroyStillWork() {
    stillWork_.reset();
    for (int& layer : stillLayers_) layer = -1;
}
