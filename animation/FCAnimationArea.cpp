#include "animation/FCAnimationArea.h"

#include <algorithm>
#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Kernel.h"
#include "surface/FCAnimationSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCTickTimer.h"

FCAnimationArea::FCAnimationArea() = default;

FCAnimationArea::~FCAnimationArea() { stop(); }

void FCAnimationArea::setTarget(UxLayerSurface* target) {
    if (target == nullptr || target->getKind() != UxLayerSurface::k8Bit) return;
    target_ = target;
    picture_ = nullptr;
    window_ = nullptr;
}

void FCAnimationArea::setTarget(FCVSurface* target) {
    if (target == nullptr) return;
    picture_ = target;
    target_ = nullptr;
    window_ = nullptr;
}

void FCAnimationArea::setViewport(SurfaceServices::ViewWindow* window) {
    window_ = window;
    target_ = nullptr;
    picture_ = nullptr;
}

FCVSurface* FCAnimationArea::targetPicture() const {
    if (target_ != nullptr) return target_->surface8();
    if (picture_ != nullptr) return picture_;
    return window_ != nullptr ? window_->pictureSurface() : nullptr;
}

FCRect FCAnimationArea::cellRect(FCAnimationSurface* surface, int x, int y) {
    FCAnimationSurfaceContainer* cell = surface != nullptr ? surface->frame(0) : nullptr;
    FCRect rect(x, y, x, y);
    if (cell != nullptr) rect.set(x, y, x + cell->surface().width(), y + cell->surface().height());
    rect.normalize();
    return rect;
}

FCAnimationContainer& FCAnimationArea::add(std::unique_ptr<FCAnimationContainer> container) {
    FCAnimationContainer* added = container.get();
    const auto at = std::upper_bound(order_.begin(), order_.end(), added->order,
                                     [](int order, const FCAnimationContainer* c) { return order < c->order; });
    order_.insert(at, added);
    try {
        containers_.push_back(std::move(container));
    } catch (...) {
        order_.erase(std::find(order_.begin(), order_.end(), added));
        throw;
    }
    return *added;
}

FCAnimationContainer& FCAnimationArea::defaultContainer() {
    for (const auto& container : containers_) {
        if (container->isName(kDefaultContainer)) return *container;
    }
    try {
        auto made = std::make_unique<FCAnimationContainer>();
        made->name = FCString(kDefaultContainer);
        made->order = 1;
        return add(std::move(made));
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException("FCAnimationArea - relate");
    }
}

void FCAnimationArea::relate(FCAnimationSurface* surface) {
    if (surface == nullptr) return;
    defaultContainer().surface = surface;
    if (rect_.isEmpty()) rect_ = cellRect(surface, rect_.getLeft(), rect_.getTop());
}

void FCAnimationArea::relate(FCAnimationSequence* sequence) { defaultContainer().setSequence(sequence); }

void FCAnimationArea::relateContainer(const char* name, FCAnimationSurface* surface, FCAnimationSequence* sequence,
                                      int order, int x, int y, int enabled) {
    if (surface == nullptr || sequence == nullptr) return;
    try {
        auto made = std::make_unique<FCAnimationContainer>();
        made->name = FCString(name != nullptr ? name : "");
        made->surface = surface;
        made->sequence = sequence;
        made->order = order;
        made->x = x;
        made->y = y;
        made->enabled = enabled != 0;
        add(std::move(made));
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException("FCAnimationArea - relateContainer");
    }
    const FCRect cell = cellRect(surface, rect_.getLeft() + x, rect_.getTop() + y);
    if (rect_.isEmpty()) {
        rect_ = cell;
    } else if (!cell.isEmpty()) {
        rect_.unite(cell);
    }
}

void FCAnimationArea::addChild(FCAnimationArea* child) {
    if (child != nullptr && child != this) children_.push_back(child);
}

void FCAnimationArea::backup() {
    constexpr const char* kCaption = "FCAnimationArea - backup";
    FCVSurface* picture = targetPicture();
    if (picture == nullptr || !picture->hasBitmap()) return;
    FCRect under = rect_;
    if (!under.intersect(FCRect(0, 0, picture->getWidth(), picture->getHeight()))) return;
    try {
        backup_ = std::make_unique<FCVSurface>(under.getWidth(), under.getHeight(), 0);
    } catch (const NotEnoughMemoryException&) {
        backup_.reset();
        throw NotEnoughMemoryException(kCaption);
    } catch (const std::bad_alloc&) {
        backup_.reset();
        throw NotEnoughMemoryException(kCaption);
    }
    if (!backup_->hasBitmap()) {
        backup_.reset();
        throw NotEnoughMemoryException(kCaption);
    }
    FCLockPtr hold(window_ != nullptr ? &window_->pictureLock() : nullptr);
    picture->bltOpaque(*backup_, 0, 0, under.getLeft(), under.getTop(), under.getWidth(), under.getHeight());
}

int FCAnimationArea::pollUpdate(FCRect& changed) {
    changed.setEmpty();
    if (hasEnded() || targetPicture() == nullptr || rect_.isEmpty()) return 0;
    FCLock hold(changeLock_);
    changed = changed_;
    changed_.setEmpty();
    return 1;
}

void FCAnimationArea::markChanged(const FCRect& rect) {
    FCLock hold(changeLock_);
    changed_.unite(rect);
    if (const FCVSurface* picture = targetPicture())
        changed_.intersect(FCRect(0, 0, picture->getWidth(), picture->getHeight()));
}

void FCAnimationArea::start(bool backupFirst, ThreadProc procedure, void* argument) {
    if (targetPicture() == nullptr || isRunning()) return;
    if (backupFirst) backup();
    procedure_ = procedure;
    argument_ = argument;
    stopRequest_.store(false);
    state_.store(kRunning);
    if (thread_.start(threadMain, this) == nullptr) state_.store(kEnded);
}

void FCAnimationArea::stop() {
    stopRequest_.store(true);
    thread_.wait(pf::INFINITE);
}

pf::DWORD FCAnimationArea::threadMain(void* argument) {
    static_cast<FCAnimationArea*>(argument)->run();
    return 0;
}

void FCAnimationArea::run() {
    FCTickTimer timer;
    while (!stopRequest_.load()) {
        if (procedure_ != nullptr && procedure_(this, argument_) != 0) break;
        timer.waitFrame(kStepMs);
    }
    state_.store(kEnded);
}
