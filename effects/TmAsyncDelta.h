// TmAsyncDelta: plays delta animations in a layer by the clock. Each
// animation has its own wait per frame; further animations wait in a queue
// and play one after another; linked animations on other layers step with
// the current one. The effect can hold at a given frame, change its speed
// smoothly, let a caller wait for a given animation to start, and stop an
// animation after a set time (hiding its layer). An animation on a layer
// that a higher opaque layer covers is not decoded and resumes where it
// stood. After a skipped wait its proxy picture, or a plain fill, stands in
// for the unfinished animation (drawProxy).
//
// Targets (the flag bits): the layer's picture; its alpha plane (kMaskTarget);
// the viewport's proxy surface of slot `layer` (kClipperTarget); for layer
// -1 the viewport's background picture below every layer, or the adventure
// system's composite surface (kCompositeTarget).
//
// Threads: exec runs on the render thread under the viewport lock, and the
// scheduler changes a registered effect under the same lock. The start
// event and the awaited id are shared without it: startNotify waits on the
// event outside the lock and the render thread's step sets it.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "animation/UxDeltaAnimation.h"
#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"

class FCCriticalSection;
class FCVSurface;
class UxLayerSurface;
class UxAdvSystem;
class UxPairInt;

class TmAsyncDelta : public FCAsyncEffect {
public:
    static constexpr int kKind = 37;
    // Target flag bits.
    static constexpr pf::DWORD kMaskTarget = 0x1;
    static constexpr pf::DWORD kClipperTarget = 0x2;
    static constexpr pf::DWORD kCompositeTarget = 0x4;
    static constexpr int kProxyModeShift = 14;
    static constexpr pf::DWORD kProxyModeBits = 0x3;
    // The wait that stands for the animation's initial one (setSpeed) or the
    // file's (prepare).
    static constexpr pf::DWORD kFileWait = 0xFFFFFFFF;
    // A gap longer than this is not caught up: one frame is drawn.
    static constexpr pf::DWORD kLongestGap = 2000;
    // startNotify looks at the game's quit event this often.
    static constexpr pf::DWORD kNotifyStep = 1000;

    // The result of one play step.
    enum class Step { kEnded = 0, kNothingDue = 1, kDrawn = 2, kPaused = 3 };

    // Where a play step draws.
    struct Place {
        scobjLayerViewport* view;
        int layer;
        UxAdvSystem* system;
    };

    // One animation: the loaded file with its wait, speed change, automatic
    // stop and, for a clipper animation at an offset, its own clip surface.
    class TmAsyncDeltaData : public UxDeltaAnimation {
    public:
        // Loads the file at offset (x, y); loaded() tells whether it did.
        TmAsyncDeltaData(const char* file, int id, pf::DWORD wait, int x, int y, pf::DWORD stopTime,
                         pf::DWORD flags);
        ~TmAsyncDeltaData() override;

        bool loaded() const { return loaded_; }
        int id() const { return id_; }
        pf::DWORD flags() const { return flags_; }
        pf::DWORD currentWait() const { return wait_; }
        bool isClipper() const { return (flags_ & kClipperTarget) != 0; }
        bool isMask() const { return (flags_ & kMaskTarget) != 0; }
        // From the current wait to wait over duration ms; without one the
        // wait at once (kFileWait: the initial wait).
        void setSpeed(pf::DWORD wait, pf::DWORD duration);
        // One step: elapsed is the time since the last drawn frame (it
        // makes frames due), tick the time since the previous step (it
        // drives the speed change and the automatic stop).
        Step play(const Place& place, pf::DWORD elapsed, pf::DWORD tick, int pausePage);

    private:
        void advanceSpeed(pf::DWORD tick);
        // The frames due after elapsed ms, drawn and marked dirty.
        Step drawDue(const Place& place, pf::DWORD elapsed, int pausePage);
        // Decodes count frames into the place's target, gathering the dirty
        // rectangle; kNothingDue when there is no target.
        Step decodeFrames(const Place& place, int count, int pausePage, FCRect& dirty);
        Step decodeOne(const Place& place, FCRect& dirty);
        Step decodeClipper(const Place& place, FCRect& dirty);
        bool stopDue(const Place& place, pf::DWORD tick);

        bool loaded_ = false;
        int id_ = -1;
        pf::DWORD wait_ = 0;
        pf::DWORD initialWait_ = 0;
        pf::DWORD targetWait_ = kFileWait;
        pf::DWORD startWait_ = 0;
        pf::DWORD changeDuration_ = 0;
        pf::DWORD changeElapsed_ = 0;
        pf::DWORD flags_ = 0;
        pf::DWORD stopElapsed_ = 0;
        pf::DWORD stopTime_ = 0;
        std::unique_ptr<FCVSurface> clipSurface_;
        FCRect clipRect_;
    };

    // A linked animation on a layer of its own, stepped with the effect's.
    // It keeps the proxy mode and name it was given but draws neither.
    class TmAsyncDeltaLinkData : public TmAsyncDeltaData {
    public:
        TmAsyncDeltaLinkData(int layer, const char* file, int id, pf::DWORD wait, int x, int y, pf::DWORD stopTime,
                             pf::DWORD flags, const char* name);
        int layer() const { return layer_; }
        int proxyMode() const { return proxyMode_; }
        const std::string& proxyName() const { return proxyName_; }

    private:
        int layer_;
        int proxyMode_ = 0;
        std::string proxyName_;
    };

    TmAsyncDelta(scobjLayerViewport* view, int layer, const char* file, int id, pf::DWORD wait, int x, int y,
                 pf::DWORD stopTime, pf::DWORD flags);
    // Sets the start event (a waiting caller goes), deletes every animation.
    ~TmAsyncDelta() override;

    void prepare(const char* file, int id, pf::DWORD wait, pf::DWORD stopTime, pf::DWORD flags);
    void prepareLink(int layer, const char* file, int id, pf::DWORD wait, int x, int y, pf::DWORD stopTime,
                     pf::DWORD flags, const char* name);
    void prepareSystem(UxAdvSystem* system) { system_ = system; }
    // Mode 0 keeps the name as the proxy image; a fill mode clears it.
    void prepareProxyImage(const char* name, int mode);
    void setSpeed(pf::DWORD wait, pf::DWORD duration);
    void initSpeed() { setSpeed(kFileWait, 0); }
    // The current animation jumps to the frame.
    void render(int frame);
    // page < 0: paused now; else the effect pauses when it reaches page.
    void pause(int page);
    void restart();
    // The current animation ends at its next block end instead of looping.
    void nextRequest();
    // Blocks until the animation of the id becomes current (1 when it is
    // already, else 0); 0 at once while another caller waits or nothing is
    // current. Raises ExitScenarioException when the game quits. The
    // current animation is looked at under lock (the scheduler's), which
    // the wait does not hold.
    int startNotify(int id, FCCriticalSection* lock);
    void skipQueForBlind(int id);
    void getOutputList(FCNList<UxPairInt>* list) const;
    // The proxy picture or fill in place of the animation, under the lock.
    void drawProxy();

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    void setMaxLayer() override;
    int who() const override { return kKind; }

    int layer() const { return layer_; }
    int maskMode() const;
    bool isMaskTarget() const { return (flags_ & kMaskTarget) != 0; }
    bool isTargetClipper() const { return (flags_ & kClipperTarget) != 0; }
    // False without a current animation, for a clipper animation and for a
    // negative layer.
    bool isTargetLayer() const;
    bool isLink() const { return !links_.empty(); }
    int linkCount() const { return static_cast<int>(links_.size()); }
    // The linked animation in the order prepared; null past the last.
    const TmAsyncDeltaLinkData* linkAt(int index) const {
        return index >= 0 && index < linkCount() ? links_[static_cast<std::size_t>(index)].get() : nullptr;
    }
    bool isPausePageRequest() const { return pausePage_.load() >= 0; }
    bool isPaused() const { return paused_; }
    int currentId() const { return current_ != nullptr ? current_->id() : -1; }
    int currentFrame() const { return current_ != nullptr ? current_->frameNumber() : -1; }
    const TmAsyncDeltaData* current() const { return current_.get(); }
    int queueSize() const { return static_cast<int>(queue_.size()); }
    int proxyMode() const { return proxyMode_; }
    // A startNotify caller waits.
    bool isAwaiting() const { return awaitedId_.load() >= 0; }
    // For watchers on other threads: waits at most ms until a startNotify
    // caller waits; true when one does.
    bool waitUntilAwaiting(pf::DWORD ms);

private:
    bool isCovered(scobjLayerViewport* view) const;
    void stepLinks(pf::DWORD elapsed, pf::DWORD tick, int pausePage);
    void takeNext();
    void drawProxyFill();
    void drawProxyImage();
    // The proxy picture into a full-colour layer surface, in its colours.
    void drawProxyFullColour(UxLayerSurface& surface) const;
    void redrawAfterProxy();

    scobjLayerViewport* view_;
    int layer_;
    int x_;
    int y_;
    pf::DWORD start_ = 0;
    pf::DWORD lastNow_ = 0;
    std::unique_ptr<TmAsyncDeltaData> current_;
    std::deque<std::unique_ptr<TmAsyncDeltaData>> queue_;
    std::string proxyName_;
    int proxyMode_ = 0;
    bool paused_ = false;
    std::atomic<int> pausePage_{-1};
    FCEvent startEvent_;
    std::atomic<int> awaitedId_{-1};
    // Set while awaitedId_ names an id.
    FCEvent awaitingEvent_;
    UxAdvSystem* system_ = nullptr;
    pf::DWORD flags_;
    std::vector<std::unique_ptr<TmAsyncDeltaLinkData>> links_;
};
