// The scheduler's cursor-move layer: starting, sizing and ending the drag
// of a layer or of the view with the mouse.
#include "effects/UxAsyncSubsystem.h"

#include <algorithm>

#include "effects/EffectsServices.h"
#include "effects/FrameCountedLayer.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The level a dragged layer shows at.
constexpr int kDragLevelFloor = 4;

}  // namespace

// Starts a drag of the view or of one layer. For the view the cursor position itself is stored,
// for a layer the cursor's offset inside it. Each failed check returns before cursorMove_ is set,
// so an earlier drag stays as it was.
void UxAsyncSubsystem::setCursorMoveLayer(int target, pf::DWORD flags, const pf::POINT& a, const pf::POINT& b,
                                          FCNList<PosInt3>* links) {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLockPtr hold(lock_);
    FCPoint cursor;
    if (target == AsyncMoveCursorLayer::kView) {
        if (!EffectsServices::isPrepareWork24(system_) || !viewport->getCursorPos(&cursor)) return;
        cursorMove_.set(viewport, target, cursor.x, cursor.y, 16, system_, flags, links);
    } else {
        if (!FrameCountedLayer::isLayer(target) || !viewport->isLayerInUse(target)) return;
        FCLayerSurface* layer = viewport->getLayer(target);
        FCRect screen;
        layer->getRects(nullptr, &screen);
        // A layer can be picked up only where the cursor is over it. With the cursor at (120, 90)
        // and the layer's corner at (100, 50) on screen, the stored offset is (20, 40).
        if (!viewport->getCursorPos(&cursor) || !screen.containsPoint(cursor)) return;
        // Read before setAlpha dims the layer, so that cursorMove_ receives the level from before
        // the drag.
        const int level = layer->getLevel();
        cursorMove_.set(viewport, target, cursor.x - screen.getLeft(), cursor.y - screen.getTop(), level, system_,
                        flags, links);
        const bool noTrans = (flags & AsyncMoveCursorLayer::kNoTrans) != 0;
        // Half the level, but not below the floor: 16 becomes 8, while 6 would become 3 and is
        // raised to 4. With kNoTrans the level is kept, though the floor still applies.
        layer->setAlpha(std::max(kDragLevelFloor, noTrans ? level : level / 2));
        viewport->updateLayer(target, FrameCountedLayer::kAllLinks);
    }
    cursorMove_.setFixedParamX(a.x, b.x);
    cursorMove_.setFixedParamY(a.y, b.y);
    wakeTicks();
}

void UxAsyncSubsystem::setCursorMoveLayer(int target, pf::DWORD flags, FCNList<PosInt3>* links) {
    const pf::POINT origin{0, 0};
    // kExFixed is cleared because this form has no fixed points to offer; the two origins only
    // fill the parameters.
    setCursorMoveLayer(target, flags & ~AsyncMoveCursorLayer::kExFixed, origin, origin, links);
}

void UxAsyncSubsystem::clearCursorMoveLayer() {
    FCLockPtr hold(lock_);
    cursorMove_.clear(view_.get());
}

void UxAsyncSubsystem::setMoveLayerSize(int width, int height, bool relative) {
    FCLockPtr hold(lock_);
    cursorMove_.setSize(view_ != nullptr ? view_->getViewport() : nullptr, width, height, relative);
}
