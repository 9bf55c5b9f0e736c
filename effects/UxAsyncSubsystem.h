// UxAsyncSubsystem: the effect scheduler of the main viewport. Bound to the
// layer viewport "view.main" and its viewport lock, it runs its per-frame
// procedure in extension slot 2 of the viewport's render thread: it
// advances the effect clock, watches the skip input inside skip blocks,
// hides the cursor during automatic play, calls its extension entries,
// steps the animations and overlay motions of the layers hooked to it,
// executes the registered effects from the highest sort key down, and
// drags its cursor-move layer. On the scenario thread it registers and
// unregisters effects, carries redraw requests into a frame (update) and
// so shows, hides and filters layers,
// lists the running effects, and keeps the 94 effect slots through which
// the scenario drives each kind of effect (init, prepare, exec, exit).
// The families that keep state of their own do so in parts the scheduler
// owns, each handed the small AsyncSubsystemContext: the movie slots with
// their shifters (AsyncMovieSlots), the shows and hides with the batch
// being collected (AsyncShowHideLayers) and the view clip with its
// use-camera flag (AsyncViewClipSlot); the scheduler's members of those
// families forward to them. The screen recorder, the cursor watch and the
// cursor-move layer are parts of their own as well.
//
// Threads and locks: the tick runs on the render thread with the viewport
// lock held and takes it again; registration, unregistration, the entries,
// the hooks, nowTime and the listing take it on the scenario thread, so an
// exec never runs while one of them does. The waits (update, waitEffect,
// waitWithKeyWait, the exits) hold no lock: they wait on the effect's event
// and the engine manager's quit event in slices, raise
// ExitScenarioException when the game quits, and end as cut short when
// the scheduler does not run (never started, or stopped); a paused
// scheduler is waited for. The effect slots belong to the scenario thread.
// The restart flag, the clock and the last tick are atomics: start and
// restart write them without the lock.
//
// While nothing of the scheduler's runs, its procedure lets the render
// thread sleep; what starts work (an effect enabled or registered, an
// extension entry, a hooked layer, the cursor-move layer, a recording)
// wakes it. The skip block and automatic play, which the system changes
// without telling the scheduler, are looked at again every
// kSystemRecheck ms.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>

#include "effects/AsyncCursorWatch.h"
#include "effects/AsyncRecorder.h"
#include "effects/AsyncMoveCursorLayer.h"
#include "effects/AsyncMovieShifter.h"
#include "effects/AsyncMovieSlots.h"
#include "effects/AsyncShowHideLayers.h"
#include "effects/AsyncSubsystemContext.h"
#include "effects/AsyncViewClipSlot.h"
#include "foundation/FCRect.h"
#include "foundation/FCNList.h"
#include "foundation/FCXList.h"
#include "foundation/UxPairInt.h"
#include "platform/kernel/Types.h"

class AsyncMovie;
class AsyncSeq;
class AsyncShowHide;
class FCAsyncEffect;
class FCCriticalSection;
class FCPrintArea;
class FCLayerViewport;
class FCString;
class FCVSurface;
class FCVSurface24;
class TmAsyncDraw;
class TmAsyncDrawData;
class TmAsyncEffect;
class TmAsyncPrintHistory;
class TmAsyncDelta;
class TmAsyncFire;
class TmAsyncFireworks;
class TmAsyncAnimation;
struct TmAsyncAnimation_PrepareParams;
struct TmAsyncAnimation_SeqParams;
class UxAnimationArea;
class TmAsyncFadeData;
class UxAdvSystem;
class UxDownloadManager;
class UxLayerSurface;
class UxFilterParams;
class UxPairInt;
class UxPrintData;
class UxRenderControlParam;
class scobjLayerViewport;
namespace platform {
struct RGBQUAD;
}

class UxAsyncSubsystem {
public:
    // The viewport's extension slot the scheduler runs in.
    static constexpr int kSlot = 2;
    static constexpr int kExtensionEntryCount = 10;
    static constexpr int kLayerCount = 224;
    static constexpr int kSlotCount = 94;
    // The waits look at the quit event and the scheduler's state at least
    // this often.
    static constexpr pf::DWORD kWaitSlice = 50;
    // The first part of a key wait during which only Ctrl cuts it short.
    static constexpr pf::DWORD kKeyWaitFirst = 300;
    // How often the slots' waiting exits look at the skip input between two
    // looks at their effect.
    static constexpr pf::DWORD kExitKeyInterval = 200;
    // Keys of checkDirectKeySkip.
    static constexpr pf::DWORD kSkipCtrl = 0x1;
    static constexpr pf::DWORD kSkipSpace = 0x2;
    static constexpr pf::DWORD kSkipReturn = 0x4;
    static constexpr pf::DWORD kSkipLeftButton = 0x100;
    static constexpr pf::DWORD kSkipRightButton = 0x200;
    static constexpr pf::DWORD kSkipMiddleButton = 0x400;
    static constexpr pf::DWORD kSkipAnywhere = 0x80000000;

    // An extension entry: called each tick with the viewport and the clock.
    using ExtensionEntry = void (*)(FCLayerViewport* viewport, pf::DWORD clock);
    using HookSet = std::set<int>;
    // How a wait ended: the effect ended; the time ran out; the scheduler
    // does not run, so nothing would end it.
    enum class WaitEnd { kEnded, kTimedOut, kCutShort };

    // The kinds of the slot table, each owning a fixed range of slots.
    enum class TmKind {
        kFade, kBlink, kMove, kDelta, kEvaporation, kAnimation, kExtAnimation, kRaster, kFireworks, kFire,
        kDraw, kMagnify, kTransform, kHandycam, kWaitNotify, kDelayFade, kViewClip, kFirefly, kScroll,
        kInfiniteScroll, kCopy, kColorFilter, kPrint, kAlphaTransition, kPalette, kDownloadView,
        kPrintHistory, kMusicControl, kMovie, kCount
    };
    struct TmRange {
        int first;
        int count;
    };
    static TmRange tmRange(TmKind kind);
    // What a key-wait exit draws when the wait was cut short or a finish is
    // asked (the kind's final state), under the viewport lock.
    using FinalState = void (*)(FCAsyncEffect& effect);

    // No view, no lock, no system; the clock at 0; all slots empty.
    UxAsyncSubsystem();
    // Stops the scheduler if it still runs (its owner stops it before the
    // viewport goes), forgets the listed effects (without deleting them),
    // unhooks the layers and deletes the slots' effects.
    virtual ~UxAsyncSubsystem();

    UxAsyncSubsystem(const UxAsyncSubsystem&) = delete;
    UxAsyncSubsystem& operator=(const UxAsyncSubsystem&) = delete;

    // ---- Life cycle (scenario thread) ----

    // The previous view goes; the system is kept; the layer viewport of the
    // name is bound with its viewport lock (no view when there is none).
    void create(const char* viewName, UxAdvSystem* system);
    // AsyncProc in slot 2, the clock and last tick cleared, the restart
    // flag set, and the render thread started. Nothing without a view.
    void start(int interval);
    // The render thread stopped and waited for, then slot 2 cleared.
    void stop();
    // Compose only: no extension procedures, no layer ticks.
    void pause();
    // The restart flag set and the pause ended: the paused time does not
    // reach the clock.
    void restart();
    // Started, not stopped, and the render thread runs (paused or not).
    bool isRunning() const;

    scobjLayerViewport* view() const { return view_.get(); }
    UxAdvSystem* system() const { return system_; }
    FCCriticalSection& lockObject() const { return *lock_; }
    FCCriticalSection* lockPtr() const { return lock_; }
    // The clock, read under the lock; while the render thread sleeps for
    // want of work, as it will read at the next tick.
    pf::DWORD nowTime() const;
    // The render thread ticks at once if it sleeps for want of work.
    void wakeTicks() const;

    // ---- Registration ----

    // Under the lock: a layer above 0 forces the sort key, otherwise the
    // effect's setMaxLayer computes it; then the effect goes into the list
    // after those of equal key. It is not enabled here.
    void registration(FCAsyncEffect* effect, bool ownsEffect, int layer);
    // Under the lock: the effect's node leaves the list (the effect is not
    // deleted) and its key is cleared (clearCmpValue).
    void unregister(FCAsyncEffect* effect);
    int getEffectCount() const;

    // ---- Extension entries (0..9; others ignored) ----

    void setExtensionEntry(int index, ExtensionEntry entry);
    void clearExtensionEntry(int index) { setExtensionEntry(index, nullptr); }
    void clearExtensionEntry();
    // The number of set entries; they run while it is above 0.
    int getExtensionEntryCount() const;

    // ---- Hooked layers (0..223) ----

    void hookLayer(int layer);
    // False when the set is empty or the layer is above 223; else whether
    // it was hooked.
    bool unhookLayer(int layer);
    void unhookLayers();
    void copyHookList(HookSet& out) const;

    // ---- Redraw requests (block until a frame has run) ----

    // An AsyncUpdate of the rectangle run as a one-tick effect.
    void update(const FCRect& rect);
    void update(int x, int y, int width, int height);
    // -1: the whole viewport; 0..223: the layer's rectangle with its links,
    // overlays and animations; anything else nothing.
    void update(int layer);

    // ---- Showing, hiding and filtering layers (block until a frame has run) ----

    // The layers that are not negative shown (hidden) together, as a
    // one-tick effect.
    void showLayer(int l0, int l1, int l2, int l3, int l4, int l5);
    void hideLayer(int l0, int l1, int l2, int l3, int l4, int l5);
    // A new batch of shows and hides, the one being collected dropped.
    void initShowHide();
    // Into the batch being collected; nothing without one.
    void addShow(int layer, int level);
    void addHide(int layer);
    // The batch run as a one-tick effect and deleted; nothing without one.
    // The next batch needs a new initShowHide.
    void execShowHide();
    // The system's filters of the list applied as a one-tick effect.
    void layerFilter(UxAdvSystem* system, FCXList<UxFilterParams>* filters);

    // ---- Diagnostics ----

    // Under the lock, from the list's start: every effect but kinds 42 and
    // 55 as its kind name and " ", or "[" name "] " when not executing.
    // Returns the number listed.
    int getAsyncObjectList(FCString& out) const;

    // ---- Cursor during automatic play ----

    void apmcShow(bool show);
    void initAutoPlaying();
    bool isAutoPlaying() const { return cursorWatch_.isWatching(); }
    void setAutoPlaying(bool on) { cursorWatch_.setWatching(on); }
    bool isHideCursor() const { return cursorWatch_.isHidden(); }
    void setHideCursor(bool on) { cursorWatch_.setHidden(on); }

    // ---- Do-skip override (see UxIgnoreDoSkip) ----

    void disableDoSkip() { ignoreDoSkip_.store(true); }
    void enableDoSkip() { ignoreDoSkip_.store(false); }
    bool isDoSkipIgnored() const { return ignoreDoSkip_.load(); }

    // ---- Per-frame procedure ----

    // With a system, an idle scheduler's next tick after this many ms.
    static constexpr std::uint32_t kSystemRecheck = 100;
    // The extension procedure: argument is the scheduler. asyncProc's
    // answer.
    static std::uint32_t AsyncProc(FCLayerViewport* viewport, std::uintptr_t argument);
    // One tick (render thread, viewport lock held). The milliseconds until
    // the next tick is needed: every tick while anything of the
    // scheduler's runs, else kSystemRecheck with a system and no limit
    // without (LayerViewportRenderLoop's answers).
    std::uint32_t asyncProc(FCLayerViewport* viewport);

    // ---- Waits (scenario thread, no lock held) ----

    // Waits at most ms (INFINITE: without a limit) for the effect to end.
    // Raises ExitScenarioException when the game quits.
    WaitEnd waitEffect(FCAsyncEffect& effect, pf::DWORD ms);
    // A one-tick effect (an update, a show, a hide, a filter): while the
    // scheduler runs it is enabled, registered (layer as for
    // registration), waited for and unregistered; otherwise it runs at once
    // on the caller's thread under the lock.
    void runOneTick(FCAsyncEffect& effect, int layer);

    // ---- Time correction and skipping ----

    // The duration, or 0 while skipping (the system skips, or Ctrl is held
    // over the game) unless force or the do-skip override keeps it.
    pf::DWORD correctTime(pf::DWORD duration, bool force) const;
    int correctTime(int duration, bool force) const;
    // The system skips, a load is pending or Ctrl is held; with
    // withDecide also Space, Return or the left button.
    bool isSkip(bool withDecide) const;
    // The keys named by the kSkip bits held: buttons while the pointer is
    // over the game's windows, keys while the game is in front (anywhere
    // with kSkipAnywhere, or when the viewport has no root window).
    bool checkDirectKeySkip(pf::DWORD keys) const;
    // Waits for the effect: false when it ended by itself (or did not run),
    // true when skipping cut the wait short (Ctrl at once; Space, Return
    // or the left button after the first 300 ms and one interval).
    bool waitWithKeyWait(FCAsyncEffect* effect, pf::DWORD interval);
    // Waits at most ms for the event (none: just the time): true once it
    // is set. Raises ExitScenarioException when the game quits.
    static bool waitOrQuit(pf::HANDLE event, pf::DWORD ms);

    // ---- Effect slots ----

    // 0 <= id < count.
    bool isValidId(int id, int count) const { return id >= 0 && id < count; }
    // The slot of the kind's id, or -1 when the id is out of range.
    static int tmSlotIndex(TmKind kind, int id);
    FCAsyncEffect* tmSlot(int slot) const;
    // Every slot emptied, nothing deleted.
    void initTm();
    // Kept for the system object; does nothing.
    void gcTm() {}
    // Every slot's effect deleted, kind by kind (run by the destructor once
    // the render thread has stopped; an effect still listed leaves the list
    // as it is deleted).
    void exitTm();
    // Every kind's effects abandoned (tmAllExit), kind by kind.
    void exceptionTm();
    // Unregisters, deletes and empties the slot.
    void dropSlot(int slot);
    // Waits for the slot's effect without a limit; a quit empties the slot
    // and raises.
    void waitSlotUnlimited(int slot);
    // The slot's old effect unregistered if listed and deleted; the new one
    // stored (neither executing nor registered).
    void tmInitSlot(int slot, FCAsyncEffect* effect);
    // Enabled and registered; false for an empty slot.
    bool tmExecSlot(int slot);
    // The key-wait exit: with wait, waitWithKeyWait (effect, 200): cut
    // short, the final state drawn under the lock, 1; ended, 0. Without
    // wait, with finish: the final state, 1; with neither: 2. The effect is
    // unregistered and deleted and the slot emptied; -1 for an empty slot.
    // A quit empties the slot and raises ExitScenarioException.
    int tmExitSlotKeyWait(int slot, bool wait, bool finish, FinalState finalState);
    // With wait, the effect waited for without a limit; then unregistered
    // and deleted, the slot emptied. A quit empties the slot and raises.
    void tmExitSlotUnlimited(int slot, bool wait);
    // Every slot of the kind abandoned: unregistered, deleted, emptied.
    void tmAllExit(TmKind kind);

    // ---- Movies (ids 0..7; every operation does nothing for another id;
    // UxAsyncSubsystemMovie.cpp) ----

    static constexpr int kMovieCount = AsyncMovieSlots::kCount;
    // The shifter flag of controlMovie; its low byte above 0 moves the clip.
    static constexpr pf::DWORD kMovieShift = AsyncMovieSlots::kShift;

    // The slot's effect replaced by a new AsyncMovie (a width or height of
    // 0 is the viewport's client size); its frame divisor from bits 12..15
    // of system register 24, plus one.
    void initMovie(int id, int layer, const char* name, int x, int y, int width, int height, bool loop,
                   pf::DWORD flags);
    // Enabled and registered; without async, exitMovieEx (id, 1).
    void execMovie(int id, bool async);
    // The movie waited for with the key wait; when the player skips, it is
    // aborted and waited for to its end.
    void waitMovie(int id);
    // Flags 2: stops at the next connection point or its end; 1: waitMovie;
    // 0: aborted at once; then unregistered, deleted, the slot emptied.
    void exitMovieEx(int id, pf::DWORD flags);
    void exitMovie(int id, bool wait) { exitMovieEx(id, wait ? 1 : 0); }
    void allExitMovie();
    // exceptionTm's row of the movies: allExitMovie, then whatever else the
    // kind's slots hold dropped.
    void abandonMovies();
    bool isMovie(int id) const;
    void setMovieBaseFrame(int id, pf::DWORD n);
    // Queues a copy of the clip; with kMovieShift the id's shifter keeps the
    // clip and immediate, and the copy moves by its offset when the low byte
    // is above 0.
    void controlMovie(int id, const UxRenderControlParam& clip, bool immediate, pf::DWORD flags);
    // "register, offset, frame rate": the id's shifter set; without text, or
    // with an empty name or an offset of 0, cleared.
    void createMovieShifter(int id, const char* text);
    // -1 clears all eight.
    void destroyMovieShifter(int id);
    // Every field copied; false for a bad id, else whether it is set.
    bool getMovieShifter(int id, AsyncMovieShifter& out) const;
    // The slot's movie effect, or null.
    AsyncMovie* movieAt(int id) const;
    // ---- Timed moves (the move kind's slots 0..7; UxAsyncSubsystemMove.cpp) ----

    // One straight move of tmMoveEngine: a layer (negative ends the sets)
    // and its target, -12345 keeping the coordinate and -22000 .. -18000
    // an offset of -2000 .. +2000 from where the layer stands.
    struct MoveSet {
        int layer;
        int x;
        int y;
        int curve;
    };
    static constexpr int kMoveSetCount = 4;
    static constexpr int kKeepCoordinate = -12345;
    static constexpr int kOffsetLow = -22000;
    static constexpr int kOffsetHigh = -18000;
    static constexpr int kOffsetZero = -20000;

    // The slot's move replaced by a new one for the layer or the picture.
    void tmInitMove(int index, int layer, const AsyncSeq& seq);
    void tmInitMove(int index, const char* file, int x, int y, const AsyncSeq& seq);
    void tmInitMove(int index, int layer, pf::DWORD duration, int x, int y, int curve);
    void tmInitMove(int index, pf::DWORD duration, const char* file, int x0, int y0, int x1, int y1, int curve);
    // A record added to the slot's move, or tmInitMove on an empty slot.
    void tmPrepareMove(int index, int layer, const AsyncSeq& seq);
    void tmPrepareMove(int index, const char* file, int x, int y, const AsyncSeq& seq);
    // One segment from the layer's place to (x, y) over the corrected
    // duration.
    void tmPrepareMove(int index, int layer, pf::DWORD duration, int x, int y, int curve);
    // One segment of the picture from (x0, y0) to (x1, y1).
    void tmPrepareMove(int index, pf::DWORD duration, const char* file, int x0, int y0, int x1, int y1, int curve);
    // Registered and running; without async waited for (tmExitMove (index,
    // true, false)).
    void tmExecMove(int index, bool async);
    // The key-wait exit; drawLast jumps every record to its end. -1 for a
    // bad index or an empty slot.
    int tmExitMove(int index, bool wait, bool drawLast);
    void tmAllExitMove();
    // Up to four straight moves in one effect of the slot.
    void tmMoveEngine(int index, pf::DWORD duration, const MoveSet (&sets)[kMoveSetCount], bool async);
    void tmMove(pf::DWORD duration, int layer, int x, int y, int curve);
    void tmAsyncMove(int index, pf::DWORD duration, const MoveSet (&sets)[kMoveSetCount]);
    // ---- Scrolls (scroll slot 0, endless-scroll slots 0 and 1;
    // UxAsyncSubsystemScroll.cpp). Any other index does nothing. ----

    // The slot's scroll replaced by a new one (the old one unregistered and
    // deleted), not yet registered.
    void tmInitScroll(int index, int layer, int dx, int dy, pf::DWORD unit);
    // A layer added to the slot's scroll (under the lock), or tmInitScroll
    // on an empty slot.
    void tmPrepareScroll(int index, int layer, int dx, int dy, pf::DWORD unit);
    // Enabled and registered; it runs until it is exited, nothing waits.
    void tmExecScroll(int index);
    // Unregistered and deleted, the slot emptied.
    void tmExitScroll(int index);
    void tmAllExitScroll() { tmExitScroll(0); }
    void tmInitInfiniteScroll(int index, int layer, int dx, int dy, pf::DWORD unit, const char* file, int x, int y,
                              pf::DWORD reserved);
    void tmPrepareInfiniteScroll(int index, int layer, int dx, int dy, pf::DWORD unit, const char* file, int x,
                                 int y, pf::DWORD reserved);
    void tmExecInfiniteScroll(int index);
    void tmExitInfiniteScroll(int index);
    void tmAllExitInfiniteScroll();
    // The slot holds an effect that is executing.
    bool tmIsExecInfiniteScroll(int index) const;
    // Under the lock, the slot's speed moved to percent within ms.
    void tmInfiniteScrollSpeed(int index, int percent, pf::DWORD ms);

    // ---- Music control (slot 0; UxAsyncSubsystemMusicControl.cpp). Any
    // other index does nothing. ----

    // On an empty slot: a control of the scheduler's system, registered;
    // one already there is kept.
    void tmInitMusicControl(int index);
    // Enabled and registered (its key -1).
    void tmExecMusicControl(int index);
    // The control made when needed, then the music to (left, right) over
    // the duration, not recorded.
    void tmSetMusicControl(int index, pf::DWORD duration, int left, int right);
    // The control made when needed, then the ducking to percent of (left,
    // right).
    void tmEnterMusicControl(int index, pf::DWORD duration, int left, int right, int percent);
    // The following act only on a control that exists.
    void tmLeaveMusicControl(int index, pf::DWORD duration, pf::DWORD delay);
    // Its waitVolume (timeout, 1).
    void tmWaitMusicControl(int index, pf::DWORD timeout);
    void tmAbortMusicControl(int index);
    void tmStopMusicControl(int index);
    // With wait, the control waited for without a limit (it ends only once
    // an exit request has been served); then unregistered and deleted.
    void tmExitMusicControl(int index, bool wait);
    void tmAllExitMusicControl() { tmExitMusicControl(0, false); }

    // ---- Backlog scroll (slot 0; UxAsyncSubsystemPrintHistory.cpp). Any
    // other index does nothing and yields 0. ----

    // The slot's effect replaced by a new one with the frame procedure and
    // the screen's context, not yet registered.
    void tmInitPrintHistory(int index, void (*procedure)(TmAsyncPrintHistory*, scobjLayerViewport*, pf::DWORD,
                                                         std::intptr_t),
                            std::intptr_t data);
    // Enabled and registered (its key -1).
    void tmExecPrintHistory(int index);
    // The effect's command under the viewport lock; 0 for an empty slot.
    int tmCommandPrintHistory(int index, int code, int value, void* data);
    // Unregistered and deleted, never waited for.
    void tmExitPrintHistory(int index, bool wait);
    void tmAllExitPrintHistory() { tmExitPrintHistory(0, false); }

    // ---- Wait indicator (slots 0 and 1; UxAsyncSubsystemWaitNotify.cpp).
    // Any other index does nothing. ----

    // The slot's indicator replaced by a new one, not yet registered.
    void tmInitWaitNotify(int index, int layer, pf::DWORD delay, const FCRect* strip, pf::DWORD period, int level,
                          bool reverse);
    // Enabled and registered; without async then tmExitWaitNotify (index,
    // true) (the indicator never ends by itself: callers pass async).
    void tmExecWaitNotify(int index, bool async);
    // With wait, the indicator waited for without a limit; then
    // unregistered, its layer hidden, the indicator deleted and its layer
    // released.
    void tmExitWaitNotify(int index, bool wait);
    void tmAllExitWaitNotify();

    // ---- Download view (slot 0; UxAsyncSubsystemDownloadView.cpp). Any
    // other index does nothing. ----

    // The slot's view replaced by a new one for the layer and the manager
    // (null: the system's own), not yet registered.
    void tmInitDownloadView(int index, int layer, UxDownloadManager* manager);
    // Enabled and registered (its key -1).
    void tmExecDownloadView(int index);
    // Unregistered, its layer released and redrawn, deleted.
    void tmExitDownloadView(int index);
    void tmAllExitDownloadView() { tmExitDownloadView(0); }
    bool isValidTmDownloadView(int index) const;

    // ---- The cursor-move layer (UxAsyncSubsystemCursorMove.cpp; run in
    // the frame after the effects) ----

    // A drag of the view (-1, when the system's work picture is prepared)
    // or of a layer in use that the cursor lies on, with the links (layer,
    // x ratio, y ratio in 1/1024) and the anchors (a.x, b.x) and (a.y,
    // b.y). A dragged layer shows at max(4, level / 2) (max(4, level) with
    // flag 0x40). Any other target, or the cursor off the layer: nothing.
    void setCursorMoveLayer(int target, pf::DWORD flags, const pf::POINT& a, const pf::POINT& b,
                            FCNList<PosInt3>* links);
    // Without anchoring (flag 0x80 removed, anchors 0).
    void setCursorMoveLayer(int target, pf::DWORD flags, FCNList<PosInt3>* links);
    void clearCursorMoveLayer();
    void setMoveLayerSize(int width, int height, bool relative);
    const FCRect& getMoveLayerOrgRect() const { return cursorMove_.getOrgRect(); }

    // ---- Text printing (print slots 0 and 1; see TmAsyncPrint) ----

    // A print of the job (not owned) with the key-skip delay and no loop;
    // its wait is 0 while isSkip (false) reports skipping.
    void tmInitPrint(int index, UxPrintData* job, pf::DWORD charWait, pf::DWORD keySkipDelay);
    // An endless, unskippable print of the text (which must outlive it) in
    // the area, at the wait as given, through a job the effect owns.
    void tmInitLoopPrint(int index, FCPrintArea* area, const char* text, pf::DWORD charWait);
    // An empty slot: tmInitPrint (index, job, 0, 200) for a job; else the
    // effect takes the job (under the lock). Nothing is started.
    void tmPreparePrint(int index, UxPrintData* job);
    // The effect's setCharWait under the lock.
    void tmSetCharWait(int index, pf::DWORD wait);
    // Enabled and registered; without async it returns tmExitPrint (index,
    // true). False for an empty slot or a bad index.
    bool tmExecPrint(int index, bool async);
    // With wait, the print waited for without a limit; then unregistered
    // and deleted. Whether a key skipped it; false for an empty slot.
    bool tmExitPrint(int index, bool wait);
    void tmAllExitPrint();

    // ---- Fades (fade slots 0..10, delay-fade slots 0..2) ----

    // A new fade in the slot (the old one dropped) with its first entry,
    // the duration corrected for skipping; the entry, or null for an index
    // above 10.
    TmAsyncFadeData* tmInitFade(int index, pf::DWORD duration, int layer, int level, pf::DWORD delay);
    // An entry added to the slot's fade (tmInitFade on an empty slot).
    TmAsyncFadeData* tmPrepareFade(int index, pf::DWORD duration, int layer, int level, pf::DWORD delay);
    void tmPrepareFadeDelayTime(int index, pf::DWORD delay);
    // Enabled and registered; without async then tmExitFade (index, true,
    // false).
    void tmExecFade(int index, bool async);
    // The key-wait exit: −1 bad index or empty slot, 0 ended by itself, 1
    // skipped or rendered (every layer at its target in one composed
    // frame), 2 abandoned.
    int tmExitFade(int index, bool wait, bool render);
    void tmAllExitFade();
    // A fade of up to four (layer, level) pairs in the slot, waited for
    // with skip; pairs after the first with a negative layer are left out.
    void tmFadeEngine(int index, pf::DWORD duration, int layer1, int level1, int layer2, int level2, int layer3,
                      int level3, int layer4, int level4);
    void tmFade(pf::DWORD duration, int layer1, int level1, int layer2 = -1, int level2 = 0, int layer3 = -1,
                int level3 = 0, int layer4 = -1, int level4 = 0);
    // layerIn to level while layerOut goes to 0.
    void tmCrossFade(pf::DWORD duration, int layerIn, int layerOut, int level);
    // Every layer the effect reports faded to 0 in fade slot 3, waited for.
    void tmFadeOut(TmAsyncEffect* effect, pf::DWORD duration);
    // The times are not corrected for skipping.
    void tmInitDelayFade(int index, int lid, pf::DWORD hold, int level, pf::DWORD fadeIn, int efade,
                         pf::DWORD fadeOut);
    void tmExecDelayFade(int index, bool async);
    // With wait, until the fade is over; then unregistered, the layer at
    // the final level and shown (display effect 1), deleted.
    void tmExitDelayFade(int index, bool wait);
    void tmAllExitDelayFade();

    // ---- Layer transforms (transform slots 0..2;
    // UxAsyncSubsystemTransform.cpp) ----

    // The times of tmExitTransform: abandon where it stands (layers only
    // re-rendered and updated), or jump to the end.
    static constexpr pf::DWORD kTransformAbandon = 0xFFFFFFFF;
    static constexpr pf::DWORD kTransformJump = 0;
    // The time in which tmExitTransform replays the rest of a transform.
    static constexpr pf::DWORD kTransformReplay = 300;

    // The slot's transform replaced by a new one with one entry; the times
    // are not corrected for skipping.
    void tmInitTransform(int index, int layer, pf::DWORD duration, pf::DWORD delay, int curve, pf::DWORD flags,
                         const FCRect& sourceFrom, const FCRect& sourceTo, const FCRect& screenFrom,
                         const FCRect& screenTo);
    // An entry added to the slot's transform (tmInitTransform on an empty
    // slot).
    void tmPrepareTransform(int index, int layer, pf::DWORD duration, pf::DWORD delay, int curve, pf::DWORD flags,
                            const FCRect& sourceFrom, const FCRect& sourceTo, const FCRect& screenFrom,
                            const FCRect& screenTo);
    // With hq the entries that ask for it switch their layers to high
    // quality; enabled and registered; without async then tmExitTransform
    // (index, true, kTransformAbandon).
    void tmExecTransform(int index, bool async, bool hq);
    // −1 for a bad index or an empty slot. With wait, the key wait: cut
    // short, every layer at its end rectangles and the viewport redrawn, 1;
    // ended, 0. Without wait by time: kTransformAbandon 2 (and the layers
    // leave high quality), kTransformJump 1 (end rectangles), any other
    // time the rest replayed in kTransformReplay ms and waited for, 1. The
    // effect is then deleted and the slot emptied.
    int tmExitTransform(int index, bool wait, pf::DWORD time);
    void tmAllExitTransform();
    bool tmIsExecTransform(int index) const;

    // ---- Layer copies, palettes and colour filters (copy slots 0..1,
    // palette slot 0, filter slots 0..1; UxAsyncSubsystemColor.cpp) ----

    // The slot's copy replaced by a new one of source (rect; null or empty:
    // the whole picture) over the whole target.
    void tmInitCopy(int index, pf::DWORD flags, int target, int source, FCRect* rect);
    // A copy added to the slot's effect (tmInitCopy on an empty slot).
    void tmPrepareCopy(int index, pf::DWORD flags, int target, int source, FCRect* rect);
    // The targets of the slot's copies appended; nothing for an empty slot.
    void tmGetCopyTargetLids(int index, FCNList<int>& list) const;
    void tmExecCopy(int index);
    // Unregistered, deleted, the slot emptied: the targets keep the last
    // copy.
    void tmExitCopy(int index);
    void tmAllExitCopy();
    // Index 0 only: the slot's palette effect replaced by a new one moving
    // the colour index of the layer to colour (0x00RRGGBB).
    void tmInitPalette(int index, int layer, pf::DWORD duration, int colourIndex, pf::DWORD colour);
    // Another colour index for the slot's effect; nothing for an empty
    // slot. An index the effect holds keeps its first colour.
    void tmPreparePalette(int index, int colourIndex, pf::DWORD colour);
    // The same; an empty slot gets tmInitPalette.
    void tmPreparePalette(int index, int layer, pf::DWORD duration, int colourIndex, pf::DWORD colour);
    // Enabled and registered; without async then tmExitPalette (0, true).
    void tmExecPalette(int index, bool async);
    // With wait the key wait; then, whatever ended it, unregistered and the
    // final colours set under the lock (no frame can overwrite them),
    // deleted, the slot emptied.
    void tmExitPalette(int index, bool wait);
    void tmAllExitPalette();
    // The slot's filter replaced by a new one for the layer, level 256ths
    // of the way towards colour (0x00RRGGBB).
    void tmInitColorFilter(int index, int layer, pf::DWORD colour, int level, pf::DWORD duration);
    // The layer added to the slot's filter (its other arguments unused);
    // an empty slot gets tmInitColorFilter unless colour is kNoFilterColour.
    void tmPrepareColorFilter(int index, int layer, pf::DWORD colour, int level, pf::DWORD duration);
    static constexpr pf::DWORD kNoFilterColour = 0xFFFFFFFF;
    // Enabled and registered; without async then tmExitColorFilter (index,
    // true, true).
    void tmExecColorFilter(int index, bool async);
    // With wait, waited for without a limit; unregistered and, with finish,
    // the filtered tables set under the lock; deleted, the slot emptied.
    void tmExitColorFilter(int index, bool wait, bool finish);
    void tmAllExitColorFilter();

    // ---- Timed blinks (blink slots 0..1; UxAsyncSubsystemBlink.cpp) ----

    // The slot's blink replaced by a new empty one.
    void tmInitBlink(int index);
    // A blinking layer added to the slot's blink (made when the slot is
    // empty): up ms at the high half (rising for at most riseLimit), down
    // ms at the low half (falling for at most fallLimit), after delay.
    void tmPrepareBlink(int index, int layer, int high, int low, pf::DWORD up, pf::DWORD down, pf::DWORD riseLimit,
                        pf::DWORD fallLimit, pf::DWORD delay);
    // Level 16 for shown ms and 0 for hidden ms, no ramps, no delay.
    void tmPrepareBlink(int index, int layer, pf::DWORD shown, pf::DWORD hidden);
    // The picture loaded as the layer at (x, y) with the transparent colour
    // and level, priority the layer's own.
    void tmCreateBlinkLayer(int index, int layer, const char* file, int x, int y, int colour, int level);
    void tmExecBlink(int index);
    // Unregistered; with releaseLayers the blinking layers released;
    // deleted, the slot emptied. The layers keep their levels.
    void tmExitBlink(int index, bool releaseLayers);
    void tmAllExitBlink();

    // ---- Picture drawing (draw slot 0; UxAsyncSubsystemDraw.cpp) ----
    // The blocking forms make the draw, register it and wait for it
    // without a limit; a draw is never skipped, it always completes.

    // The job drawn; its duration corrected for skipping except for code
    // 531.
    void draw(TmAsyncDrawData& job);
    // The whole picture into the base picture at (x, y): code 9 with param
    // 0 takes 16; code 531 animates the CG picture id param's mask (drawn
    // at once when its delta animation does not exist).
    void draw(FCVSurface24* picture, int code, pf::DWORD param, pf::DWORD duration, int x, int y);
    void draw(const char* file, int code, pf::DWORD param, pf::DWORD duration, int x, int y);
    // Into a layer; the duration is not corrected.
    void drawLayer(int layer, FCVSurface* picture, int code, pf::DWORD param, pf::DWORD duration, int x, int y);
    void drawLayer(int layer, const char* file, int code, pf::DWORD param, pf::DWORD duration, int x, int y);
    void drawLayer(int code, pf::DWORD duration, pf::DWORD param, int layer, int x, int y, int width, int height,
                   FCVSurface* picture, int sourceX, int sourceY, int sourceWidth, int sourceHeight, FCVSurface* mask,
                   int maskX, int maskY, pf::DWORD flags);
    void drawLayer(int code, pf::DWORD duration, pf::DWORD param, int layer, int x, int y, int width, int height,
                   UxLayerSurface* picture, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                   FCVSurface* mask, int maskX, int maskY, pf::DWORD flags);
    // The rule-mask transition (518) into the base picture or a layer.
    void maskDraw(pf::DWORD duration, FCVSurface24* picture, int x, int y, FCVSurface* mask, int maskX, int maskY,
                  pf::DWORD param);
    void maskDraw(int layer, pf::DWORD duration, FCVSurface* picture, int x, int y, FCVSurface* mask, int maskX,
                  int maskY, pf::DWORD param);
    void maskDraw(pf::DWORD duration, const char* picture, int x, int y, const char* mask, int maskX, int maskY,
                  pf::DWORD param);
    void maskDraw(int layer, pf::DWORD duration, const char* picture, int x, int y, const char* mask, int maskX,
                  int maskY, pf::DWORD param);
    // Only index 0: the slot's draw replaced by a new one of the job
    // (duration corrected except for 531), not yet registered.
    void tmInitDraw(int index, TmAsyncDrawData& job);
    // The background form of draw without its 531 handling, the duration
    // corrected for every code.
    void tmInitDraw(int index, FCVSurface24* picture, int code, pf::DWORD param, pf::DWORD duration, int x, int y);
    // Enabled and registered; without async then tmExitDraw (index, true).
    void tmExecDraw(int index, bool async);
    // With wait, the draw waited for without a limit; then unregistered and
    // deleted.
    void tmExitDraw(int index, bool wait);
    void tmAllExitDraw();

    // ---- Fire (fire slots 0..1; UxAsyncSubsystemFire.cpp; every operation
    // does nothing for another id) ----

    // The slot's effect replaced by a new fire of the layer (flags 0x100:
    // into its alpha plane of levels; bits 0 and 1 the generator's).
    void tmInitFire(int id, int layer, pf::DWORD unitTime, int seeds, int cellWidth, int cellHeight,
                    pf::DWORD flags);
    // A fire added to the slot's effect, or tmInitFire on an empty slot.
    void tmPrepareFire(int id, int layer, pf::DWORD unitTime, int seeds, int cellWidth, int cellHeight,
                       pf::DWORD flags);
    // The layer's fire's own palette, which the layer takes at the next
    // palette request: a gradient (0x00BBGGRR), a picture's or raw file's,
    // the built-in scheme. Built without the lock (a file may be slow),
    // stored under it.
    void tmPreparePaletteFire(int id, int layer, pf::DWORD from, pf::DWORD to, int start, int end);
    void tmPreparePaletteFire(int id, int layer, const char* file, bool raw);
    void tmPreparePaletteFire(int id, int layer, int scheme);
    // Enabled and registered; it never waits (fire does not end).
    void tmExecFire(int id);
    // Unregistered and deleted without waiting; the layers keep the last
    // flames.
    void tmExitFire(int id);
    void tmAllExitFire();
    // Under the lock, the settings of the layer's fire.
    void tmGetLayerFire(int id, FCNList<int>& out);
    void tmSetNumberOfFire(int id, int layer, int seeds);
    void tmSetUnitTimeFire(int id, int layer, pf::DWORD ms);
    void tmSetModeFire(int id, int layer, int mode);
    void tmSetMatrixFire(int id, int layer, const int weights[9]);
    void tmSetPaletteRequestFire(int id, int layer);
    // With an effect in the slot, the 256 entries straight into the 8-bit
    // layer's colour table (the fire's own palette unchanged).
    void tmSetPaletteFire(int id, int layer, const pf::RGBQUAD palette[256]);
    // The slot's fire effect, or null.
    TmAsyncFire* fireAt(int id) const;

    // ---- Fireworks (fireworks slot 0; UxAsyncSubsystemFireworks.cpp;
    // every operation does nothing for another id, the getters answer
    // false or 0) ----

    // The slot's effect replaced by count generators from layer lid on,
    // launching in (x, y, width, height); with a sound 0, the sounds on the
    // channels firstChannel .. firstChannel + channelCount - 1, muted with
    // the scheduler's system.
    void tmInitFireworks(int id, int lid, int count, int x, int y, int width, int height, int firstChannel,
                         int channelCount, const char* sound0, const char* sound1 = nullptr,
                         const char* sound2 = nullptr, const char* sound3 = nullptr, const char* sound4 = nullptr,
                         const char* sound5 = nullptr, const char* sound6 = nullptr, const char* sound7 = nullptr);
    void tmPrepareFireworks(int id, int index, int count, int x, int y, int angle, int sound);
    void tmPrepareFireworksChips(int id, int index, int first, int count, int colour, int life, int lifeRandom,
                                 int points, int x0, int y0, float speed, float speedRandom, float angle,
                                 float spread, pf::DWORD flags, int sequence);
    void tmPrepareFireworksChipsEnd(int id, int index);
    void tmPrepareFireworksSeq(int id, int sequence, const char* text, bool flush);
    void tmFlushFireworksSeq(int id);
    void tmRemoveFireworks(int id, int index);
    void tmStopFireworks(int id);
    bool tmGetAreaFireworks(int id, FCRect& out) const;
    int tmGetLidFireworks(int id) const;
    // Enabled and registered; without async then tmExitFireworks (id,
    // true, false), which returns only for a stopped effect.
    void tmExecFireworks(int id, bool async);
    // With wait, the effect waited for without a limit; unregistered; with
    // releaseLayers its layers released; deleted.
    void tmExitFireworks(int id, bool wait, bool releaseLayers);
    void tmAllExitFireworks();
    // The slot's fireworks effect, or null.
    TmAsyncFireworks* fireworksAt(int id) const;

    // ---- Delta animations (delta slots 0..9; UxAsyncSubsystemDelta.cpp) ----

    void tmInitDelta(int index, int layer, const char* file, int id, pf::DWORD wait, int x, int y,
                     pf::DWORD stopTime, const char* proxy, pf::DWORD flags);
    void tmPrepareDelta(int index, const char* file, int id, pf::DWORD wait, pf::DWORD flags);
    void tmPrepareLinkDelta(int index, int layer, const char* file, int id, pf::DWORD wait, int x, int y,
                            pf::DWORD stopTime, const char* name, pf::DWORD flags);
    // With frame >= 0 the effect shows that frame and holds; registered;
    // without async then tmExitDelta (index, true).
    void tmExecDelta(int index, bool async, int frame);
    // The key-wait exit; a skipped wait draws the proxy. -1 for a bad
    // index or an empty slot.
    int tmExitDelta(int index, bool wait);
    void tmAllExitDelta();
    // Every slot whose effect has ended exited.
    void tmGCDelta();
    void tmSpeedDelta(int index, pf::DWORD wait, pf::DWORD duration);
    void tmRenderDelta(int index, int frame);
    // With a page, returns once the effect paused there, its animations
    // ended or the effect went; raises ExitScenarioException on a quit.
    void tmPauseDelta(int index, int page);
    void tmRestartDelta(int index);
    void tmNextDelta(int index);
    int tmStartNotifyDelta(int index, int id);
    bool tmIsTargetLayer(int index) const;
    int tmGetLayerDelta(int index) const;
    int tmGetMaskModeDelta(int index) const;
    void tmGetDeltaOutputList(int index, FCNList<UxPairInt>* list) const;
    bool tmIsExecDelta(int index) const;
    // The slot's delta effect, or null.
    TmAsyncDelta* deltaAt(int index) const;

    // ---- Background and camera effects (UxAsyncSubsystemCamera.cpp) ----

    // Alpha-mask transitions (slots 0 and 1): the duration is not corrected
    // for skipping.
    void tmInitAlphaTransition(int index, int lid, pf::DWORD duration, const char* maskFile, pf::DWORD flags);
    // Enabled and registered; without async then tmExitAlphaTransition
    // (index, true).
    void tmExecAlphaTransition(int index, bool async);
    // The key-wait exit: a skipped wait, or no wait, puts the layer's end
    // state; the effect is then removed.
    void tmExitAlphaTransition(int index, bool wait);
    void tmAllExitAlphaTransition();

    // The background zoom (slot 0): the duration corrected for skipping;
    // without a source the zoom copies the background.
    void tmInitMagnify(int index, int sx, int sy, int sw, int sh, int ex, int ey, int ew, int eh,
                       pf::DWORD duration, FCVSurface24* source, pf::DWORD flags);
    // Curve and hqResize set, the clippers followed when the system has
    // any, registered; without async then tmExitMagnify (0, true, false,
    // null).
    void tmExecMagnify(int index, bool async, int mode, bool hqResize);
    // −1 for an empty slot; 1 a skip cut the wait short (the end rectangle
    // drawn); 2 stopped while running (with render the rectangle shown is
    // drawn again); 0 ended by itself. nowOut receives the rectangle shown;
    // the zoom is removed.
    int tmExitMagnify(int index, bool wait, bool render, FCRect* nowOut);
    void tmAllExitMagnify();
    bool tmIsEndMagnify(int index) const;
    bool tmIsExecMagnify(int index) const;
    void tmSetBlurMagnify(int index, int level);
    void tmSetAlwaysHQ(int index, bool on);
    void tmSetAlwaysHQ(bool on) { tmSetAlwaysHQ(0, on); }

    // The animated view clip (slot 0): the duration corrected for skipping.
    void tmInitViewClip(int index, int sx, int sy, int sw, int sh, int ex, int ey, int ew, int eh,
                        pf::DWORD duration);
    // Curve set, registered; without async then tmExitViewClip (0, true,
    // null, null).
    void tmExecViewClip(int index, bool async, int mode);
    // With wait, the effect waited for without a limit. True when it was
    // still running; the clip stays where it stands; nowOut and endOut
    // receive the rectangle shown and the end rectangle. The effect is
    // removed and the use-camera flag cleared. False for an empty slot.
    bool tmExitViewClip(int index, bool wait, FCRect* nowOut, FCRect* endOut);
    void tmAllExitViewClip();
    bool tmIsExecViewClip(int index) const;
    // While the slot holds an effect: the viewport's view-clip bound (the
    // clip layer limit).
    void tmSetBound(int index, int value);
    void setUseCameraOnViewClip() { viewClip_.setUseCamera(true); }
    void clearUseCameraOnViewClip() { viewClip_.setUseCamera(false); }
    bool isUseCameraOnViewClip() const { return viewClip_.isUseCamera(); }

    // The hand-held camera (slot 0): made with the parameters (the flags'
    // bits 0x1, 0x2 and 0x4 taken) and its first leg prepared.
    void tmInitHandycam(int index, int ix, int iy, int iw, int ih, int vx, int vy, int vw, int vh, int mainMin,
                        int mainMax, int subMin, int subMax, pf::DWORD timeMin, pf::DWORD timeMax, int blur,
                        pf::DWORD flags, FCVSurface24* source);
    // Curve and hqResize set, registered; it always runs asynchronously.
    void tmExecHandycam(int index, int mode, bool hqResize);
    // The stop requested and waited for without a limit; nowOut receives
    // the rectangle shown; the background redrawn at the initial rectangle
    // (return flag 0x2) or where the camera stopped; the camera removed.
    void tmExitHandycam(int index, FCRect* nowOut);
    void tmAllExitHandycam() { tmExitHandycam(0, nullptr); }
    // The change set (under the lock): c_init, then the values; the source
    // is not used.
    void tmInitHandycamCtrl(int index, int ix, int iy, int iw, int ih, int vx, int vy, int vw, int vh, int mainMin,
                            int mainMax, int subMin, int subMax, pf::DWORD timeMin, pf::DWORD timeMax, int blur,
                            pf::DWORD flags, FCVSurface24* source, int mode);
    // The change set applied at the end of the leg in progress.
    void tmExecHandycamCtrl(int index, pf::DWORD time, int curve);
    // The picture file's area (a width or height of 0 or less: the
    // picture's) drawn into the camera's picture over the corrected time;
    // nothing when the file does not exist.
    void tmDrawHandycam(int index, const char* file, int x, int y, int w, int h, pf::DWORD time);
    void tmSetBlurHandycam(int index, int level);
    bool tmIsExecHandycam(int index) const;

    // ---- Particles: evaporation (slots 0..1), raster waves (slots 0..1)
    // and fireflies (slots 0..1; UxAsyncSubsystemParticle.cpp) ----

    // The slot's evaporation replaced by a new one of count particles over
    // the pattern's frames; with shuffle the shared generator is advanced
    // by the clock.
    void tmInitEvaporation(int index, int count, const char* picture, int frames, bool shuffle);
    // A particle layer of one frame's size at (x, y), the option as its
    // level; with flags bit 0x1 an 8-bit picture drawn additively.
    void tmCreateEvaporationLayer(int index, int layer, int x, int y, int colourKey, int option, pf::DWORD flags);
    void tmPrepareEvaporation(int index, int particle, int layer, int level);
    void tmPrepareEvaporation(int index, int particle, int mode, int frame, const char* sequence,
                              pf::DWORD interval);
    void tmPrepareEvaporation(int index, int particle, pf::DWORD delay, pf::DWORD fadeIn, pf::DWORD visible,
                              pf::DWORD fadeOut, pf::DWORD pause, pf::DWORD visibleRange);
    void tmPrepareEvaporation(int index, int particle, const FCRect* area, const FCRect* hole);
    // Enabled and registered; without async then tmExitEvaporation (index,
    // true, false, 0).
    void tmExecEvaporation(int index, bool async);
    // With wait, waited for without a limit; unregistered; its layers faded
    // to 0 in fadeTime ms and waited for; with release the layers released;
    // deleted, the slot emptied.
    void tmExitEvaporation(int index, bool wait, bool release, pf::DWORD fadeTime);
    void tmAllExitEvaporation(bool release);
    // exceptionTm's row of the evaporation: tmAllExitEvaporation (true).
    void abandonEvaporation() { tmAllExitEvaporation(true); }
    // The slot's wave replaced by a new one over the layer.
    void tmInitRaster(int index, int layer, pf::DWORD period, int bandHeight, int amplitude, bool withAlpha);
    void tmChangeRasterParam(int index, pf::DWORD period, int amplitude);
    void tmExecRaster(int index);
    // Unregistered; with release the layer released (else it keeps the
    // last wave); deleted, the slot emptied.
    void tmExitRaster(int index, bool release);
    void tmAllExitRaster();
    // The slot's fireflies replaced by a new empty effect.
    void tmInitFirefly(int index);
    // A firefly of kind 0 made and added (the effect made when the slot is
    // empty; other kinds add nothing); a null sequence plays the first
    // cellCount cells in order.
    void tmPrepareFireflyObject(int index, int kind, int layer, pf::DWORD flags, const char* cells, int cellCount,
                                const char* sequence, pf::DWORD stepTime, int speed, int x, int y, int level,
                                pf::DWORD fadeIn, pf::DWORD fadeOut);
    void tmSetFireflyArea(int index, int x, int y, int w, int h);
    void tmExecFirefly(int index);
    // Ended and waited for, every layer released, unregistered, deleted.
    void tmExitFirefly(int index);
    void tmAllExitFirefly();

    // ---- Animations (animation slots 0..17, the external animation's
    // slot 0; UxAsyncSubsystemAnimation.cpp) ----

    // The slot's animation ended and removed as tmExitAnimation (index,
    // false) does, then a new one there, not yet running.
    void tmInitAnimation(int index, int layer, int unitTime);
    // Under the lock.
    void tmPrepareAnimation(int index, const TmAsyncAnimation_PrepareParams& params);
    void tmSetUnitTimeAnimation(int index, int ms);
    // With a wait frame, waits for it first (without the lock).
    void tmSetSeqAnimation(int index, const TmAsyncAnimation_SeqParams& params);
    // Blocks until the slot shows the frame, the slot goes, or the game
    // quits (ExitScenarioException).
    void tmWaitAnimation(int index, int slot, int frame);
    void tmShowAnimation(int index, int slot, bool show);
    void tmHideAnimation(int index, int slot) { tmShowAnimation(index, slot, false); }
    void tmPauseAnimation(int index, int slot);
    void tmRestartAnimation(int index, int slot);
    void tmPauseLipAnimation(int index, int slot);
    void tmRestartLipAnimation(int index, int slot);
    void tmDestroyAnimation(int index, int slot, bool detachVoice);
    // The given cells of every slot drawn into the target.
    void tmDrawAnimation(int index, FCVSurface& target, int x, int y, FCRect& dirty, bool copyPalette, int c0, int c1,
                         int c2, int c3, int c4, int c5, int c6, int c7);
    void tmDrawAnimation(int index, FCVSurface24& target, int x, int y, FCRect& dirty, int c0, int c1, int c2, int c3,
                         int c4, int c5, int c6, int c7);
    // By the layer picture's kind; nothing for an empty one.
    void tmDrawAnimation(int index, UxLayerSurface& target, int x, int y, FCRect& dirty, bool copyPalette, int c0,
                         int c1, int c2, int c3, int c4, int c5, int c6, int c7);
    // Width and height left untouched for an empty slot.
    void tmGetSizeAnimationSurface(int index, int slot, int& width, int& height);
    int tmGetMaskModeAnimation(int index, int slot);
    // The area to attach a voice to (lip sync); null for an empty slot.
    UxAnimationArea* tmGetAnimationForLS(int index);
    // Registered; without async then tmExitAnimation (index, true).
    void tmExecAnimation(int index, bool async);
    bool tmIsExecAnimation(int index) const;
    // With a slot and an exit frame, the slot's exit frame set and the
    // effect waited for; else with wait, waited for. Then unregistered,
    // detached from its voice, deleted, the slot emptied. The waits end
    // when the scheduler does not run; a quit empties the slot and raises.
    void tmExitAnimation(int index, int slot, int exitFrame, bool wait);
    void tmExitAnimation(int index, bool wait) { tmExitAnimation(index, -1, -1, wait); }
    void tmAllExitAnimation();
    // Every slot whose effect has ended (or does not run) exited.
    void tmGCAnimation();
    // Index 0 only; the area is not owned.
    void tmInitExtAnimation(int index, int layer, UxAnimationArea* area, int unitTime);
    void tmExecExtAnimation(int index, bool async);
    bool tmIsExecExtAnimation(int index) const;
    void tmExitExtAnimation(int index, bool wait);
    void tmAllExitExtAnimation() { tmExitExtAnimation(0, false); }
    // Ends the loop of the delta animation in delta slot index: while
    // nothing skips and no load is pending, an animation under the
    // covering layer just drops its queue up to the id frame; otherwise
    // the effect waits for notifyFrame (frame - 1 for -1) to start, asks
    // the current one to end at its block end and waits for frame.
    void tmExitLoopAnimation(int index, int frame, int notifyFrame);
    // The slot's animation effect, or null.
    TmAsyncAnimation* animationAt(int index) const;

    // ---- Screen recorder (AsyncRecorder holds its state) ----
    // The system object's layer of the recorder's end picture.
    static constexpr int kRecEndPictureLayer = 205;
    // The end picture shown while the recording is finished.
    static constexpr const char* kRecEndPicture = "tools\\rec\\tag001.gyu";
    // Stops a running recording, then (with video) makes bufferCount
    // buffers of the viewport's client size and (with sound) the wave-out
    // device's record blocks; see AsyncRecorder::prepare.
    void recPrepare(int videoMode, int soundMode, pf::DWORD fps, pf::DWORD second, int bufferCount);
    void recSetFilename(const char* video, const char* sound, const char* result, pf::DWORD flags) {
        recorder_.setFilename(video, sound, result, flags);
    }
    bool isPrepareVideo() const { return recorder_.isPrepareVideo(); }
    bool isPrepareSound() const { return recorder_.isPrepareSound(); }
    bool isPrepareRec() const { return recorder_.isPrepareRec(); }
    bool isNeedBufferFormat() const { return recorder_.isNeedBufferFormat(); }
    bool isCompressRecAvi() const { return recorder_.isCompressRecAvi(); }
    void setRecodeMode() { recorder_.setRecodeMode(); }
    void clearRecodeMode() { recorder_.clearRecodeMode(); }
    bool isRecodeMode() const { return recorder_.isRecodeMode(); }
    bool isRec() const { return recorder_.isRec(); }
    bool isRecVideo() const { return recorder_.isRecVideo(); }
    bool isRecSound() const { return recorder_.isRecSound(); }
    // Starts a prepared recording (see AsyncRecorder::start) under the
    // viewport lock. Scenario thread, without the viewport lock.
    void recStart();
    // Stops a recording: capture and sound stop at once, the end picture
    // shows while the thread writes what is queued and closes its files,
    // the result's folder opens when asked, and the dropped captures are
    // reported to the debug output. Nothing when not recording. Scenario
    // thread, without the viewport lock.
    void recStop();
    // recStop, then the buffers deleted and both modes 0.
    void recDestroy();
    // The tick's capture of the back surface for the time now.
    void recExec(pf::DWORD now);
    // The video name with every "*" replaced by the written count.
    void getRecSeqFilename(FCString& out) const;
    const AsyncRecorder& recorder() const { return recorder_; }

private:
    // The root window of the viewport's window, looked up on first use.
    pf::HWND gameRoot() const;
    bool isPointerOverGame(pf::HWND root) const;
    // Step 4: the skip block's phases from the skip input.
    void watchSkipBlock();
    // Step 9: the hooked layers' animations and overlays.
    void tickHookedLayers(FCLayerViewport* viewport, pf::DWORD now);
    // After a tick (lock held): an effect executing, an extension entry, a
    // hooked layer, the cursor-move layer, a recording, the cursor watch,
    // automatic play or a skip block being watched.
    bool needsEveryTick();
    // The draw enabled, registered, waited for without a limit and
    // unregistered.
    void drawBlocking(TmAsyncDraw& effect);

    UxAdvSystem* system_ = nullptr;
    std::unique_ptr<scobjLayerViewport> view_;
    FCCriticalSection* lock_ = nullptr;
    // The registered effects in ascending key order; the nodes never own
    // the effects. Under the lock.
    FCXSortableList<FCAsyncEffect> effects_;
    mutable std::atomic<pf::HWND> rootWindow_{nullptr};
    std::atomic<bool> restart_{false};
    std::atomic<pf::DWORD> clock_{0};
    std::atomic<pf::DWORD> lastTick_{0};
    // The last tick answered that nothing runs.
    std::atomic<bool> idle_{false};
    std::atomic<bool> ignoreDoSkip_{false};
    // Under the lock.
    HookSet hookedLayers_;
    int extensionCount_ = 0;
    ExtensionEntry extensions_[kExtensionEntryCount] = {};
    FCAsyncEffect* tm_[kSlotCount] = {};
    // The movie slots with their shifters.
    AsyncMovieSlots movies_{AsyncSubsystemContext{*this}};
    AsyncCursorWatch cursorWatch_;
    // Under the lock.
    AsyncMoveCursorLayer cursorMove_;
    // Set by start, cleared by stop.
    std::atomic<bool> started_{false};
    // The screen recorder.
    AsyncRecorder recorder_;
    // The shows and hides, with the batch being collected.
    AsyncShowHideLayers showHide_{AsyncSubsystemContext{*this}};
    // The view clip with its use-camera flag.
    AsyncViewClipSlot viewClip_{AsyncSubsystemContext{*this}};
};
