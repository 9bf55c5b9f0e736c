// FCAnimationArea: an area animation. It draws into an 8-bit picture either
// on a thread of its own, one frame every 20 ms shown by itself, or stepped
// from outside (a layer's work tick on the render thread), where the caller
// shows what a frame changed. It hears the sound it may be tied to through
// its FCWaveNotify side.
//
// The thread runs animationProc unless start is given a procedure of its
// own. When the area ends by itself (not through a stop) and notify entry 0
// is on, it sends its end notice: entry 0's value posted to the notify
// target, or without one a Space key press posted to the parent of its
// viewport window.
//
// What it animates are its containers: each a named cell surface with the
// sequence that drives it, its offset from the area's top-left corner, an
// order value and an enabled flag; they are kept in ascending order value
// (a new one after those with an equal value). Relating a surface or a
// sequence alone fills the default container "def$$FCAnimation" (order 1).
// Its target is an 8-bit picture of its own, a layer's 8-bit picture or a
// viewport window's picture. Child areas are advanced inside its frame. The
// surfaces, sequences, children and the window stay their owners'.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "audio/FCWaveNotify.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "surface/FCVSurface.h"
#include "viewport/LayerAnimationArea.h"

class FCAnimationSequence;
class FCAnimationSurface;
class FCClickMap;
class FCViewport;

// One animation of an area: a cell surface driven by a sequence, its cells
// placed at (x, y) from the area's top-left corner. A disabled container
// steps but draws nothing.
struct FCAnimationContainer {
    FCString name;
    int x = 0;
    int y = 0;
    int order = 0;
    bool enabled = true;
    FCAnimationSurface* surface = nullptr;
    FCAnimationSequence* sequence = nullptr;

    bool isName(const char* other) const { return name == other; }
    bool isEnabled() const { return enabled; }
    void enable() { enabled = true; }
    void disable() { enabled = false; }
    // Null is ignored.
    void setSurface(FCAnimationSurface* cells) {
        if (cells != nullptr) surface = cells;
    }
    void setSequence(FCAnimationSequence* steps) {
        if (steps != nullptr) sequence = steps;
    }
};

class FCAnimationArea : public FCWaveNotify, public LayerAnimationArea {
public:
    static constexpr pf::DWORD kStepMs = 20;

    FCAnimationArea();
    // Stops the thread first.
    ~FCAnimationArea() override;

    FCAnimationArea(const FCAnimationArea&) = delete;
    FCAnimationArea& operator=(const FCAnimationArea&) = delete;

    // The rectangle of the target the area animates (picture coordinates),
    // taken as it is.
    void setRect(const FCRect& rect) { rect_ = rect; }
    // The empty rectangle at (x, y): the first related surface sizes it.
    void setPosition(int x, int y) { rect_.set(x, y, x, y); }
    const FCRect& getRect() const { return rect_; }

    static constexpr char kDefaultContainer[] = "def$$FCAnimation";

    // Takes an 8-bit target; any other is ignored.
    void setTarget(UxLayerSurface* target) override;
    // A plain 8-bit picture becomes the target; null changes nothing.
    void setTarget(FCVSurface* target);
    UxLayerSurface* getTarget() const { return target_; }
    // The viewport's 8-bit picture becomes the target; null changes
    // nothing. Whatever reads or draws that picture from the area (the
    // backup, a step) holds the window's picture lock around it.
    void setViewport(FCViewport* viewport);
    FCViewport* getViewport() const { return window_; }
    bool hasViewport() const { return window_ != nullptr; }
    // The 8-bit picture the area draws into; null without a target.
    FCVSurface* targetPicture() const;

    // The default container takes the cell surface (an empty area becomes
    // the size of its first cell) or the sequence; null does nothing.
    // NotEnoughMemoryException "FCAnimationArea - relate" when the container
    // cannot be made.
    void relate(FCAnimationSurface* surface);
    void relate(FCAnimationSequence* sequence);
    // A new container (names are not looked up: a name may come twice)
    // with its cells at (x, y) from the area's corner; the area grows by
    // its first cell there. Nothing unless both surface and sequence are
    // given. NotEnoughMemoryException "FCAnimationArea - relateContainer"
    // when it cannot be made.
    void relateContainer(const char* name, FCAnimationSurface* surface, FCAnimationSequence* sequence, int order,
                         int x, int y, int enabled);
    // In the order they were added.
    const std::vector<std::unique_ptr<FCAnimationContainer>>& getContainers() const { return containers_; }
    // In ascending order value.
    const std::vector<FCAnimationContainer*>& getOrder() const { return order_; }
    // A child advanced inside this area's frame; null and the area itself
    // are ignored.
    void addChild(FCAnimationArea* child);
    const std::vector<FCAnimationArea*>& getChildren() const { return children_; }
    // A target and at least one container.
    bool isReady() const { return targetPicture() != nullptr && !order_.empty(); }
    // Saves the target's pixels under the area (NotEnoughMemoryException
    // "FCAnimationArea - backup" when it cannot).
    void backup() override;
    const FCVSurface* getBackup() const { return backup_.get(); }
    bool hasBackup() const { return backup_ != nullptr; }

    // ---- Notify entries ----

    static constexpr int kNotifyCount = 4;
    // Stores the target (any index; null for none) and, for an index
    // 0..3, turns that entry on with the value. Only entry 0 is acted on:
    // it is the end notice.
    void setNotify(FCClickMap* target, int value, int index);
    // Entry index 0..3 off, its value 0; other indexes do nothing.
    void clearNotify(int index);
    // Every entry off; the target stays.
    void clearNotifies();
    bool isNotify(int index);
    // Nothing (0, rectangle empty) once stopped, without a target or with
    // an empty area; otherwise 1 and the changed part since the last poll.
    int pollUpdate(FCRect& changed);
    // With a target and a container and not running: backs up first when
    // asked, then starts the thread with the procedure and its argument
    // (without one: animationProc with the area) and returns once the
    // thread has begun. The thread signals that before it calls the
    // procedure; a procedure of its own ends once isStopping says so.
    void start(bool backupFirst, ThreadProc procedure, void* argument) override;
    // Asks the thread to end and waits for it; when it was running and
    // showFirst is set, the first frames are then drawn and shown. While an
    // asynchronous stop is pending it only waits for that one.
    void stop(bool showFirst) override;
    bool isRunning() const { return state_.load() == kRunning; }
    // While a stop waits for the thread to end.
    bool isStopping() const { return stopRequest_.load(); }
    // Sound notices of the channel the area is attached to. Silence pauses
    // a running area on its first frames; sound resumes it, or starts a
    // stopped one (with a backup when value is not 0) stepping on its own;
    // a stop stops a running one showing its first frames, at once or, when
    // asked from the sound device's thread (requested), on a stopper thread
    // that a later stop waits for.
    void onSilent(int value) override;
    void onSound(int value) override;
    void onStop(bool requested) override;

    // While paused the thread keeps running but does not step, and step
    // draws nothing. Pausing an area already paused does nothing; with
    // showFirst the first frames are drawn and shown. The flag outlives a
    // stop and a restart.
    void pause(bool showFirst);
    void resume();
    bool isPaused() const { return paused_.load(); }
    bool hasEnded() const { return state_.load() == kEnded; }

    // A step reports the part of the target it changed.
    void markChanged(const FCRect& rect);

    // One frame drawn from outside (a layer's work tick): dirty becomes what
    // it changed, which the caller shows. 0 while a stop is under way,
    // without a target or without containers; else the frame's result.
    int step(FCRect& dirty) override;
    // One frame: the backup restored under the first enabled container that
    // has something to show, every container stepped and drawn (frame 0 at
    // the sequence's position with showFirst, the sequence not stepped),
    // then every child. 0 when a sequence or a child has ended, else 1.
    // Dirty is united with what was restored and drawn; with a viewport,
    // a non-empty dirty is invalidated in its window. Containers without a
    // surface or a sequence are skipped.
    int advance(FCRect& dirty, bool showFirst);
    // Shows the part of the target a frame changed: to the pollers, and
    // with a viewport the window is updated at once and its magnified
    // copies that meet the part are redrawn; otherwise the target picture
    // is told (a layer's forwards it to its layer). Nothing for an empty
    // part.
    void redraw(const FCRect& dirty);

    // The area's own thread procedure: frames every 20 ms (threadStep)
    // until one answers 0, then the end notice unless the area is being
    // stopped. The argument is not used.
    static unsigned animationProc(LayerAnimationArea* area, void* argument);
    // The thread's frame: step with the changes shown; 0 ends the thread.
    int threadStep();

private:
    enum State { kIdle, kRunning, kEnded };

    static pf::DWORD threadMain(void* argument);
    // Entry 0's notice (see the class comment), under the notify lock.
    void sendEndNotice();
    // Stops the thread without the lock (see stop).
    void stopThread(bool showFirst);
    // The first frames drawn (under the frame lock) and shown.
    void showFirstFrames();
    static pf::DWORD asyncStopMain(void* argument);

    // The default container, made when missing.
    FCAnimationContainer& defaultContainer();
    // Owns the container and files it by its order value.
    FCAnimationContainer& add(std::unique_ptr<FCAnimationContainer> container);
    // The surface's first cell placed at (x, y), normalised (empty without
    // a cell).
    static FCRect cellRect(FCAnimationSurface* surface, int x, int y);
    // The restore pass: true when a frame was restored; ended is set when
    // a container's sequence has ended.
    bool restore(FCVSurface& picture, FCRect& dirty, bool& ended);
    // One container's code for the frame (see FCAnimationSequence::step),
    // its frame drawn when it shows one and the container is enabled.
    int advanceContainer(FCAnimationContainer& container, FCVSurface& picture, FCRect& dirty, bool showFirst,
                         bool holdLast);
    void drawCell(FCAnimationContainer& container, FCVSurface& picture, FCRect& dirty, int frame);

    FCRect rect_;
    UxLayerSurface* target_ = nullptr;
    FCVSurface* picture_ = nullptr;
    FCViewport* window_ = nullptr;
    std::vector<std::unique_ptr<FCAnimationContainer>> containers_;
    std::vector<FCAnimationContainer*> order_;
    std::vector<FCAnimationArea*> children_;
    std::unique_ptr<FCVSurface> backup_;
    // Where the backup lies in the target (the rectangle cut to it).
    FCPoint backupAt_;
    FCCriticalSection changeLock_;
    FCRect changed_;
    FCThread thread_;
    // Manual reset; the thread signals it first thing.
    FCEvent started_;
    std::atomic<int> state_{kIdle};
    std::atomic<bool> stopRequest_{false};
    std::atomic<bool> paused_{false};
    // Serialises start, stop, pause, resume and the sound notices.
    FCCriticalSection lock_;
    // Serialises the frames: a step (the area's thread or a layer's) and
    // the first frames drawn by a pause or a stop, so that a pause never
    // meets a frame half drawn nor is followed by one. Taken after lock_
    // and before a window's picture lock; nothing that waits for another
    // thread runs under it.
    FCCriticalSection frameLock_;
    // Set from an asynchronous stop notice until its stopper thread has
    // stopped the area; a stop waits for that thread.
    std::atomic<bool> asyncStopPending_{false};
    FCThread stopper_;
    ThreadProc procedure_ = nullptr;
    void* argument_ = nullptr;
    // Guards the notify entries and target; the thread holds it while it
    // sends the end notice.
    FCCriticalSection notifyLock_;
    int notifyOn_[kNotifyCount] = {};
    int notifyValue_[kNotifyCount] = {};
    FCClickMap* notifyTarget_ = nullptr;
};
