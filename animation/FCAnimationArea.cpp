/*
 * Steps the containers' sequences and draws their cells into one 8-bit picture, restoring the
 * saved background first. The area's thread goes through threadStep, step and advance, then shows
 * the dirty rectangle with redraw; an outside caller uses step and shows the result itself. lock_
 * orders the control calls, frameLock_ keeps frames whole, and changeLock_ and notifyLock_ guard
 * what pollers and notices read. Target and containers have to be set before start, which
 * otherwise does nothing.
 */
#include "animation/FCAnimationArea.h"

#include <algorithm>
#include <new>

#include "animation/FCAnimationSequence.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCClickMap.h"
#include "host/FCViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCAnimationSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCTickTimer.h"

FCAnimationArea::FCAnimationArea() { started_.create(true, false); }

FCAnimationArea::~FCAnimationArea() { stop(false); }

void FCAnimationArea::setTarget(UxLayerSurface* target) {
    if (target == nullptr || target->getKind() != UxLayerSurface::k8Bit) return;
    // The three setters each clear the other two pointers, so one kind of target holds at a time
    // and targetPicture has no conflict to settle.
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

void FCAnimationArea::setViewport(FCViewport* viewport) {
    if (viewport == nullptr) return;
    window_ = viewport;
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
    // upper_bound gives the place behind equal values: a new order 2 among 1, 2, 2, 5 goes just
    // before the 5, so it is drawn over the older 2s.
    const auto at = std::upper_bound(order_.begin(), order_.end(), added->order,
                                     [](int order, const FCAnimationContainer* c) { return order < c->order; });
    order_.insert(at, added);
    try {
        containers_.push_back(std::move(container));
    } catch (...) {
        // order_ holds plain pointers. If containers_ cannot take ownership, the container is
        // destroyed on the way out, so its entry must go first or it would dangle.
        order_.erase(std::find(order_.begin(), order_.end(), added));
        throw;
    }
    return *added;
}

FCAnimationContainer& FCAnimationArea::defaultContainer() {
    // The search is by name alone, so a container that relateContainer added under the default
    // name is found and used too.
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
    // Only an empty area is sized, and its corner stays: after setPosition(10, 20), a 32 × 16 cell
    // gives the rectangle 10, 20, 42, 36. A later surface does not resize it.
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
    // Reached only once the container is filed, so a failed allocation leaves the area's size
    // alone. An area 0, 0, 32, 32 joined by a 16 × 16 cell at (24, 8) becomes 0, 0, 40, 32.
    const FCRect cell = cellRect(surface, rect_.getLeft() + x, rect_.getTop() + y);
    if (rect_.isEmpty()) {
        rect_ = cell;
    } else if (!cell.isEmpty()) {
        rect_.unite(cell);
    }
}

void FCAnimationArea::addChild(FCAnimationArea* child) {
    // Duplicates are not looked for: a child added twice is advanced twice in each frame.
    if (child != nullptr && child != this) children_.push_back(child);
}

void FCAnimationArea::backup() {
    constexpr const char* kCaption = "FCAnimationArea - backup";
    FCVSurface* picture = targetPicture();
    if (picture == nullptr || !picture->hasBitmap()) return;
    FCRect under = rect_;
    // Only the part inside the picture is saved. For a rectangle -10, 5, 30, 25 on a 100 × 100
    // picture, the backup is 30 × 20 and backupAt_ is (0, 5), the place restore puts it back.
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
    backupAt_ = FCPoint(under.getLeft(), under.getTop());
    // The picture lock is held for the copy alone, not while the backup surface is allocated.
    FCLockPtr hold(window_ != nullptr ? &window_->pictureLock() : nullptr);
    picture->bltOpaque(*backup_, 0, 0, under.getLeft(), under.getTop(), under.getWidth(), under.getHeight());
}

int FCAnimationArea::pollUpdate(FCRect& changed) {
    changed.setEmpty();
    // These exits leave changed_ as it is, so parts marked before them are still there for a later
    // poll.
    if (hasEnded() || targetPicture() == nullptr || rect_.isEmpty()) return 0;
    FCLock hold(changeLock_);
    // Reading and emptying happen under one lock, so a part marked by a frame in between cannot be
    // lost.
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

void FCAnimationArea::setNotify(FCClickMap* target, int value, int index) {
    FCLock hold(notifyLock_);
    notifyTarget_ = target;
    if (index < 0 || index >= kNotifyCount) return;
    notifyOn_[index] = 1;
    notifyValue_[index] = value;
}

void FCAnimationArea::clearNotify(int index) {
    FCLock hold(notifyLock_);
    if (index < 0 || index >= kNotifyCount) return;
    notifyOn_[index] = 0;
    notifyValue_[index] = 0;
}

void FCAnimationArea::clearNotifies() {
    // The lock is taken anew for each entry, so the four are not cleared as one step.
    for (int i = 0; i < kNotifyCount; ++i) clearNotify(i);
}

bool FCAnimationArea::isNotify(int index) {
    FCLock hold(notifyLock_);
    return index >= 0 && index < kNotifyCount && notifyOn_[index] != 0;
}

void FCAnimationArea::start(bool backupFirst, ThreadProc procedure, void* argument) {
    FCLock hold(lock_);
    if (targetPicture() == nullptr || order_.empty() || isRunning()) return;
    if (backupFirst) backup();
    procedure_ = procedure != nullptr ? procedure : &FCAnimationArea::animationProc;
    // The caller's argument goes only with the caller's procedure; the built-in one gets the area.
    argument_ = procedure != nullptr ? argument : this;
    stopRequest_.store(false);
    started_.reset();
    // The event and the state are set before the thread exists. A procedure that returns at once
    // would otherwise have its kEnded overwritten by kRunning.
    state_.store(kRunning);
    if (thread_.start(threadMain, this) == nullptr) {
        state_.store(kEnded);
        return;
    }
    // lock_ is still held here, so the new thread must signal before it does anything that could
    // need that lock.
    started_.wait(pf::INFINITE);
}

void FCAnimationArea::stop(bool showFirst) {
    FCLock hold(lock_);
    // The stopper thread is already running stopThread, which shows the first frames, so showFirst
    // is not looked at here. It works without lock_, which this call holds while it waits.
    if (asyncStopPending_.load()) {
        stopper_.wait(pf::INFINITE);
        asyncStopPending_.store(false);
        pf::Sleep(1);
        return;
    }
    stopThread(showFirst);
}

void FCAnimationArea::stopThread(bool showFirst) {
    // Read before the wait, because threadMain sets kEnded on its way out and the answer would
    // then be false every time.
    const bool wasRunning = isRunning();
    stopRequest_.store(true);
    thread_.wait(pf::INFINITE);
    // Cleared only after the thread has gone; left set, it would make every later step from
    // outside answer 0.
    stopRequest_.store(false);
    if (wasRunning && showFirst) showFirstFrames();
}

void FCAnimationArea::showFirstFrames() {
    FCRect dirty;
    {
        FCLock frame(frameLock_);
        advance(dirty, true);
    }
    // Shown after the frame lock is released, since updating a window may involve another thread.
    redraw(dirty);
}

pf::DWORD FCAnimationArea::asyncStopMain(void* argument) {
    auto* self = static_cast<FCAnimationArea*>(argument);
    self->stopThread(true);
    self->asyncStopPending_.store(false);
    return 0;
}

void FCAnimationArea::onSilent(int /*value*/) {
    if (isRunning()) pause(true);
}

void FCAnimationArea::onSound(int value) {
    if (isRunning()) {
        resume();
    } else {
        start(value != 0, nullptr, nullptr);
    }
}

void FCAnimationArea::onStop(bool requested) {
    FCLock hold(lock_);
    // A second notice during a pending stop is dropped, so the stopper is not started twice.
    if (!isRunning() || asyncStopPending_.load()) return;
    if (!requested) {
        stopThread(true);
        return;
    }
    // Set before the stopper starts, because asyncStopMain clears it. Setting it afterwards could
    // leave it on when the stopper has already finished.
    asyncStopPending_.store(true);
    // The priority is a hint the platform may ignore.
    if (stopper_.start(asyncStopMain, this) != nullptr) {
        stopper_.setPriority(pf::THREAD_PRIORITY_ABOVE_NORMAL);
    } else {
        asyncStopPending_.store(false);
        stopThread(true);
    }
}

void FCAnimationArea::pause(bool showFirst) {
    FCLock hold(lock_);
    {
        // A frame under way ends before the flag is set.
        FCLock frame(frameLock_);
        // exchange tells whether the flag was already set. The frame lock ends with this block, as
        // showFirstFrames takes it again.
        if (paused_.exchange(true)) return;
    }
    if (showFirst) showFirstFrames();
}

void FCAnimationArea::resume() {
    FCLock hold(lock_);
    // Showing the first frames does not step the sequences, so the animation goes on from where it
    // was paused, not from its start.
    paused_.store(false);
}

void FCAnimationArea::redraw(const FCRect& dirty) {
    if (dirty.isEmpty()) return;
    markChanged(dirty);
    if (window_ != nullptr) {
        // The window was already told of the part by advance, which invalidates it; this brings
        // the painting forward.
        window_->update();
        window_->updateMagnify(dirty);
        return;
    }
    if (FCVSurface* picture = targetPicture()) picture->invalidate(&dirty);
}

pf::DWORD FCAnimationArea::threadMain(void* argument) {
    auto* self = static_cast<FCAnimationArea*>(argument);
    // Before anything else: start waits for it under the area lock.
    self->started_.set();
    const unsigned code = self->procedure_(self, self->argument_);
    // Set only once the procedure has returned, so isRunning still answers true while the end
    // notice is being sent.
    self->state_.store(kEnded);
    return code;
}

int FCAnimationArea::threadStep() {
    FCRect dirty;
    const int result = step(dirty);
    // Shown even when the result is 0, so that the last frame of an ending animation reaches the
    // screen.
    redraw(dirty);
    return result;
}

unsigned FCAnimationArea::animationProc(LayerAnimationArea* area, void* /*argument*/) {
    auto* self = static_cast<FCAnimationArea*>(area);
    FCTickTimer clock;
    for (;;) {
        // Reset before the frame is drawn, not after it, so the drawing time falls inside the
        // kStepMs period.
        clock.reset();
        if (self->threadStep() == 0) break;
        clock.waitFrame(kStepMs);
    }
    self->sendEndNotice();
    return 0;
}

void FCAnimationArea::sendEndNotice() {
    FCLock hold(notifyLock_);
    // A thread that was asked to stop also leaves the loop through a 0 from step; this check keeps
    // that case from being announced as an end.
    if (isStopping() || notifyOn_[0] == 0) return;
    if (notifyTarget_ != nullptr) {
        notifyTarget_->post(notifyValue_[0]);
    } else if (window_ != nullptr) {
        window_->postToParent(pf::WM_KEYDOWN, pf::VK_SPACE, 0);
    }
}

namespace {

// A container with both halves; a default container may still lack one.
bool isComplete(const FCAnimationContainer& container) {
    return container.surface != nullptr && container.sequence != nullptr;
}

}  // namespace

int FCAnimationArea::step(FCRect& dirty) {
    dirty.setEmpty();
    FCLock frame(frameLock_);
    FCVSurface* picture = targetPicture();
    // Tested under the frame lock, so a step that had to wait for a pause or a stop sees the flags
    // they set.
    if (stopRequest_.load() || picture == nullptr || order_.empty()) return 0;
    // A 1 with nothing dirty keeps the thread alive while paused; 0 would end it.
    if (paused_.load()) return 1;
    return advance(dirty, false);
}

bool FCAnimationArea::restore(FCVSurface& picture, FCRect& dirty, bool& ended) {
    for (FCAnimationContainer* container : order_) {
        if (!isComplete(*container)) continue;
        const int pending = container->sequence->getPending();
        // Noted before the enabled test, so a disabled container whose sequence is over can end
        // the animation too.
        if (pending == FCAnimationSequence::kEnded) ended = true;
        if (!container->isEnabled() || pending == FCAnimationSequence::kEmpty) continue;
        if (backup_ != nullptr) {
            backup_->blt(picture, backupAt_.x, backupAt_.y, 0, 0, backup_->getWidth(), backup_->getHeight(),
                         FCVSurface::kNoKey);
            dirty.unite(FCRect(backupAt_.x, backupAt_.y, backupAt_.x + backup_->getWidth(),
                               backupAt_.y + backup_->getHeight()));
        }
        // True means that an enabled container has something to show, whether or not there was a
        // backup to put back. The first one suffices, as the backup covers the whole area.
        return true;
    }
    return false;
}

int FCAnimationArea::advance(FCRect& dirty, bool showFirst) {
    FCVSurface* picture = targetPicture();
    if (picture == nullptr) return 0;
    int result = 1;
    {
        FCLockPtr hold(window_ != nullptr ? &window_->pictureLock() : nullptr);
        bool ended = false;
        const bool restored = restore(*picture, dirty, ended);
        if (ended) result = 0;
        // Containers are drawn in ascending order value, so higher ones lie on top. All are
        // stepped even after one has ended, and restored reaches each as holdLast, because the
        // backup also wipes the cells of the others.
        for (FCAnimationContainer* container : order_) {
            if (!isComplete(*container)) continue;
            if (advanceContainer(*container, *picture, dirty, showFirst, restored) == FCAnimationSequence::kEnded)
                result = 0;
        }
    }
    // Children go through advance rather than step, so their own pause flag and frame lock play no
    // part. They add to the same dirty rectangle.
    for (FCAnimationArea* child : children_) {
        if (child->advance(dirty, showFirst) == 0) result = 0;
    }
    if (!dirty.isEmpty()) {
        markChanged(dirty);
        // After the picture lock: the window's paint takes it.
        if (window_ != nullptr) window_->invalidate(&dirty, false);
    }
    return result;
}

int FCAnimationArea::advanceContainer(FCAnimationContainer& container, FCVSurface& picture, FCRect& dirty,
                                      bool showFirst, bool holdLast) {
    // With showFirst the code is simply frame 0, and the sequence is left unstepped.
    const int code = showFirst ? 0 : container.sequence->step(holdLast);
    if (code == FCAnimationSequence::kEmpty) return code;
    if (code == FCAnimationSequence::kEnded) {
        // An ended sequence is asked once more, holding its last frame, so that the cell stays
        // visible over the restored background. The caller still gets kEnded.
        const int last = container.sequence->step(true);
        if (last >= 0) drawCell(container, picture, dirty, last);
        return code;
    }
    drawCell(container, picture, dirty, code);
    return code;
}

void FCAnimationArea::drawCell(FCAnimationContainer& container, FCVSurface& picture, FCRect& dirty, int frame) {
    if (!container.isEnabled() || frame < 0 || frame >= container.surface->getCount()) return;
    FCAnimationSurfaceContainer* cell = container.surface->frame(frame);
    if (cell == nullptr) return;
    const int w = cell->surface().width();
    const int h = cell->surface().height();
    const int x = rect_.getLeft() + container.x + container.sequence->getStepX();
    const int y = rect_.getTop() + container.y + container.sequence->getStepY();
    FCRect shown(x, y, x + w, y + h);
    shown.normalize();
    // The cell is cut to the area, since the backup reaches no further and pixels drawn outside
    // could not be restored.
    if (!shown.intersect(rect_)) return;
    const int sx = x < rect_.getLeft() ? w - shown.getWidth() : 0;
    const int sy = y < rect_.getTop() ? h - shown.getHeight() : 0;
    container.surface->drawFramePart(picture, shown.getLeft(), shown.getTop(), sx, sy, shown.getWidth(),
                                     shown.getHeight(), frame);
    dirty.unite(shown);
}
