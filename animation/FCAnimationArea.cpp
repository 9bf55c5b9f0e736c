#include "animation/FCAnimationArea.h"

#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Kernel.h"
#include "surface/FCAnimationSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCTickTimer.h"

FCAnimationArea::FCAnimationArea() = default;

FCAnimationArea::~FCAnimationArea() { stop(); }

void FCAnimationArea::setArea(const FCRect& rect) {
    area_ = rect;
    area_.normalize();
}

void FCAnimationArea::setTarget(UxLayerSurface* target) {
    if (target == nullptr || target->getKind() != UxLayerSurface::k8Bit) return;
    target_ = target;
    window_ = nullptr;
}

void FCAnimationArea::setViewport(SurfaceServices::ViewWindow* window) {
    window_ = window;
    target_ = nullptr;
}

FCVSurface* FCAnimationArea::targetPicture() const {
    if (target_ != nullptr) return target_->surface8();
    return window_ != nullptr ? window_->pictureSurface() : nullptr;
}

FCRect FCAnimationArea::cellRect(FCAnimationSurface* surface, int x, int y) {
    FCAnimationSurfaceContainer* cell = surface != nullptr ? surface->frame(0) : nullptr;
    if (cell == nullptr) return FCRect(x, y, x, y);
    return FCRect(x, y, x + cell->surface().width(), y + cell->surface().height());
}

FCAnimationContainer& FCAnimationArea::defaultContainer() {
    for (FCAnimationContainer& container : containers_) {
        if (container.name == kDefaultContainer) return container;
    }
    try {
        containers_.emplace_back();
        containers_.back().name = FCString(kDefaultContainer);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException("FCAnimationArea - relate");
    }
    return containers_.back();
}

void FCAnimationArea::relate(FCAnimationSurface* surface) {
    FCAnimationContainer& container = defaultContainer();
    container.surface = surface;
    container.rect = cellRect(surface, area_.getLeft(), area_.getTop());
    if (area_.isEmpty()) area_ = container.rect;
}

void FCAnimationArea::relate(FCAnimationSequence* sequence) { defaultContainer().sequence = sequence; }

void FCAnimationArea::relateContainer(const char* name, FCAnimationSurface* surface, FCAnimationSequence* sequence,
                                      int a, int b, int c, int d) {
    try {
        FCAnimationContainer container;
        container.name = FCString(name != nullptr ? name : "");
        container.surface = surface;
        container.sequence = sequence;
        container.rect = cellRect(surface, a, b);
        container.values[0] = a;
        container.values[1] = b;
        container.values[2] = c;
        container.values[3] = d;
        containers_.push_back(container);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException("FCAnimationArea - relateContainer");
    }
    const FCRect& grown = containers_.back().rect;
    if (area_.isEmpty()) {
        area_ = grown;
    } else if (!grown.isEmpty()) {
        area_.unite(grown);
    }
}

void FCAnimationArea::addLinkedArea(FCAnimationArea* area) {
    if (area != nullptr && area != this) linked_.push_back(area);
}

void FCAnimationArea::backup() {
    constexpr const char* kCaption = "FCAnimationArea - backup";
    FCVSurface* picture = targetPicture();
    if (picture == nullptr || !picture->hasBitmap()) return;
    FCRect under = area_;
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
    if (hasEnded() || targetPicture() == nullptr || area_.isEmpty()) return 0;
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
