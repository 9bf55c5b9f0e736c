#include "animation/FCAnimationArea.h"

#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/Kernel.h"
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
}

void FCAnimationArea::backup() {
    constexpr const char* kCaption = "FCAnimationArea - backup";
    if (target_ == nullptr || target_->surface8() == nullptr) return;
    FCRect under = area_;
    if (!under.intersect(FCRect(0, 0, target_->width(), target_->height()))) return;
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
    target_->surface8()->bltOpaque(*backup_, 0, 0, under.getLeft(), under.getTop(), under.getWidth(),
                                   under.getHeight());
}

int FCAnimationArea::pollUpdate(FCRect& changed) {
    changed.setEmpty();
    if (hasEnded() || target_ == nullptr || area_.isEmpty()) return 0;
    FCLock hold(changeLock_);
    changed = changed_;
    changed_.setEmpty();
    return 1;
}

void FCAnimationArea::markChanged(const FCRect& rect) {
    FCLock hold(changeLock_);
    changed_.unite(rect);
    if (target_ != nullptr) changed_.intersect(FCRect(0, 0, target_->width(), target_->height()));
}

void FCAnimationArea::start(bool backupFirst, ThreadProc procedure, void* argument) {
    if (target_ == nullptr || isRunning()) return;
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
