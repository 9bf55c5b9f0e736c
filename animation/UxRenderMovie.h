// UxRenderMovie: a movie played into memory instead of a window. The
// platform's movie decoder decodes the picture stream on a thread of its
// own at the movie's pace; each frame is handed to onFrame as the decoder's
// picture, and the base onFrame keeps it as the latest frame. It is
// converted only where it is shown: writeFrame writes it straight into a
// caller's pixels; readFrame and draw take it as 24-bit pixels (blue, green,
// red), rows bottom-up and padded to four bytes, the format getFormat()
// reports, converted once a frame. The sound is left out.
//
// What plays is a clip (UxRenderControlParam): the player keeps the whole
// movie as read when it opens, the clip that plays and the clip queued next.
// A derived player's onFrame calls onFrameTime after each frame it keeps,
// which runs the playing clip's end tests and raises kEndReached or
// kConnectPassed; poll, called on the thread that drives the player (the
// render thread for the movie effect), then switches to the queued clip,
// loops back, holds the last frame or stops, by the rules of its table.
//
// Threads. onFrame and onFrameTime run on the decoder's thread; checkEvents
// (and with it onComplete), poll and the state changes on the thread that
// drives the player; control may come from another thread (the scenario
// thread). The three clips and the pending seek are kept under clipLock_,
// the flag word is atomic, and the decoder is started, stopped, paused and
// sought only under decoderLock_, which nothing on the decoder's thread
// takes, so that stopping may wait for that thread while holding it (the
// order is decoderLock_, then clipLock_). The latest frame is kept under
// frameLock_. A derived player closes in its own destructor: until then the
// decoder's thread may call its onFrame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "animation/MovieSeeking.h"
#include "animation/UxRenderControlParam.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/movie/MoviePicture.h"

class UxRenderMovie : public MovieSeeking {
public:
    // Player states.
    static constexpr int kClosed = 0;
    static constexpr int kOpen = 1;  // open and stopped
    static constexpr int kRunning = 2;
    static constexpr int kPaused = 3;

    // Flags of the player.
    static constexpr pf::DWORD kEndReached = 0x1;
    static constexpr pf::DWORD kConnectPassed = 0x2;
    static constexpr pf::DWORD kNextPending = 0x4;
    static constexpr pf::DWORD kSwitchNow = 0x8;
    static constexpr pf::DWORD kStopped = 0x80;

    // Requests of poll.
    static constexpr int kStopNow = 0x1;
    static constexpr int kStopAtEnd = 0x2;
    static constexpr int kStopAtConnectPoint = 0x4;

    // Results of poll.
    static constexpr int kPollNothing = 0;
    static constexpr int kPollStopped = 1;
    static constexpr int kPollSwitched = 2;  // switched and sought to the new clip's start
    static constexpr int kPollLoopedBack = 4;
    static constexpr int kPollHeld = 8;

    // The seeking capability: any position can be sought.
    static constexpr pf::DWORD kCanSeekAbsolute = 0x1;

    // States of the graph (graphState).
    static constexpr int kGraphStopped = 0;
    static constexpr int kGraphPaused = 1;
    static constexpr int kGraphRunning = 2;

    // The format of the frames handed out: the time of a frame in 100-ns
    // units and the bitmap header (width, positive height for rows stored
    // bottom-up, 24 bits).
    struct VideoFormat {
        std::int64_t averageTimePerFrame = 0;
        pf::BITMAPINFOHEADER header{};
    };

    // The frame callback of one run: it numbers the frames from 0 and hands
    // the decoder's pictures to the owner's onFrame, on the decoder's thread.
    class UxRenderMovieCB {
    public:
        explicit UxRenderMovieCB(UxRenderMovie* owner) : owner_(owner) {}
        void frameReady(const pf::MovieDecoder::Frame& frame);
        // The owner's onFrame with this frame's number, then the next number.
        void bufferCB(double sampleTime, const std::shared_ptr<const pf::MoviePicture>& picture);
        pf::DWORD getFrameCount() const { return frameCount_; }

    private:
        UxRenderMovie* owner_;
        pf::DWORD frameCount_ = 0;
    };

    UxRenderMovie();
    // Closes first.
    virtual ~UxRenderMovie();

    UxRenderMovie(const UxRenderMovie&) = delete;
    UxRenderMovie& operator=(const UxRenderMovie&) = delete;

    // Opens a movie file (a path in the active code page) for its pictures:
    // 0, or -1 with the player closed when it cannot be read or holds no
    // picture stream that can be decoded. Open and stopped afterwards; no
    // frame comes before run.
    int openGraph(const char* file);
    // Stops and lets the file go; the clips are reset, the state becomes
    // kClosed. The flags stay.
    void close();

    // From the current position: the whole movie becomes the playing clip,
    // looping endlessly with loop; the frames flow. Nothing while closed.
    void run(bool loop);
    // The frames stop (the position stays); kStopped is raised.
    void stop();
    // Only while running: the picture holds.
    void pause();
    // Only while paused.
    void resume();
    // Goes to the time (ms, or media units with mediaUnits); false while
    // closed or when the movie cannot seek.
    bool seek(std::int64_t time, bool mediaUnits);
    // The graph's state once a pending start has delivered its first frame
    // (waiting at most 5000 ms): kGraphStopped (also while closed),
    // kGraphPaused or kGraphRunning.
    int graphState();
    // Waits while the state is `state` (whileEqual), or until it is, in steps
    // of 10 ms for at most ms / 10 ms: 0 when the condition holds, -1 when
    // the time ran out. ms of 0 or less only tests.
    int waitState(int state, int ms, bool whileEqual);
    // The same while a switch is pending (kNextPending).
    int waitSwitch(int ms);

    // Takes what the decoder reported when it came within ms: the end of the
    // movie calls onComplete(false), a stream cut short onComplete(true).
    // Nothing before the first run.
    void processEvents(pf::DWORD ms);
    // processEvents(0); true while kStopped is clear.
    bool checkEvents();

    // Queues a clip: it becomes the next clip (replacing one queued before),
    // taken over by poll, at once with immediate or while paused. Flags in
    // the pause or resume command ranges pause or resume instead.
    void control(const UxRenderControlParam& clip, bool immediate);
    // Applies the clip rules (see the table in the source); with remember
    // the request is kept for onComplete. Returns one of kPoll*.
    int poll(int request, bool remember);
    // The end tests of the playing clip after a frame at sampleTime seconds.
    void onFrameTime(double sampleTime);

    // Stretches the latest frame onto the context at (x, y) (a size of 0 or
    // less: the frame's). Nothing before a frame format is known.
    void draw(pf::HDC dc, int x, int y, int width, int height);
    void drawAll(pf::HDC dc);
    // Hands the latest frame (its pixels as getFormat() describes them, and
    // that header) to the reader under the frame lock; false, the reader not
    // called, before a frame format is known.
    template <typename Reader>
    bool readFrame(Reader&& reader) {
        FCLock frame(frameLock_);
        if (bits_.empty()) return false;
        updateBits();
        reader(static_cast<const pf::BYTE*>(bits_.data()), static_cast<const pf::BITMAPINFOHEADER&>(format_.header));
        return true;
    }
    // Writes the latest frame, at the frame format's size, to the target in
    // one conversion; false, the target untouched, before the first frame or
    // when it cannot be converted.
    bool writeFrame(const pf::MovieTarget& target);
    // Draws the frame at ms milliseconds onto the context and stops there.
    void grabFrame(pf::HDC dc, std::int64_t ms);
    // Goes to the time (media units), lets the first frame through and stops.
    void preroll(std::int64_t time);
    // The current position in media units; false while closed.
    bool getPosition(std::int64_t* current);

    // MovieSeeking: positions in media units.
    bool getPositions(std::int64_t& current, std::int64_t& stop) override;
    bool setPosition(std::int64_t position) override;

    int getState() const { return state_.load(); }
    pf::DWORD getFlags() const { return flags_.load(); }
    pf::DWORD getCaps() const { return caps_.load(); }
    int getRequest() const { return request_.load(); }
    double getFps() const { return fps_; }
    const VideoFormat& getFormat() const { return format_; }
    int getFrameWidth() const { return format_.header.biWidth; }
    int getFrameHeight() const { return format_.header.biHeight; }
    // Copies of the clips, taken under their lock.
    UxRenderControlParam getRequested();
    UxRenderControlParam getPlaying();
    UxRenderControlParam getNext();

protected:
    // Every frame: its number from 0 in this run, its time in seconds and
    // its picture. The base keeps it as the latest frame.
    virtual void onFrame(pf::DWORD frame, double sampleTime, const std::shared_ptr<const pf::MoviePicture>& picture);
    // The end of the stream (error: it was cut short): what poll decides
    // with the kept request less kStopNow; when that does nothing and no
    // loop back can follow, the picture holds.
    virtual void onComplete(bool error);

private:
    enum class Outcome { kNothing, kStop, kSwitch, kLoopBack, kHold };
    enum DecoderEvent { kComplete, kCutShort };

    Outcome decide(int request, pf::DWORD flags) const;
    // 0 once the condition no longer holds, -1 when the time ran out.
    template <typename Condition>
    int waitWhile(Condition holds, int ms);
    // Carries the outcome out: the decoder's part of poll.
    int apply(Outcome outcome, bool seekAsked, std::int64_t position, bool still);
    // Loops the playing clip back; true when it could.
    bool loopBackPlaying();
    // Seeks where the clip asked under clipLock_ (recorded, kSeekPending set).
    bool seekRecorded(bool asked, std::int64_t position);
    bool canSeekAbsolutely() const { return (caps_.load() & kCanSeekAbsolute) != 0; }
    void readFormat();
    // Under frameLock_: bits_ made the latest picture's, when it is newer.
    void updateBits();
    // Under decoderLock_: the decoder plays from its position with this run's
    // callback / stops and forgets what it reported.
    void startDecoder();
    void stopDecoder();
    void queueEvent(DecoderEvent event);
    void cueDone();

    pf::MovieDecoder decoder_;
    FCString file_;
    std::unique_ptr<UxRenderMovieCB> callback_;
    VideoFormat format_;
    double fps_ = 0;
    std::atomic<int> state_{kClosed};
    std::atomic<pf::DWORD> caps_{0};
    std::atomic<pf::DWORD> flags_{kStopped};
    std::atomic<int> request_{0};
    // Whether the decoder hands out frames (not in its null modes).
    bool decodesPictures_ = false;

    FCCriticalSection decoderLock_;

    FCCriticalSection clipLock_;
    UxRenderControlParam requested_;
    UxRenderControlParam playing_;
    UxRenderControlParam next_;
    // A seek decided by poll is still to come: frames until then belong to
    // the old position and are not tested.
    bool seekPending_ = false;

    FCCriticalSection frameLock_;
    std::vector<pf::BYTE> bits_;
    // The latest frame's picture; bits_ hold it once bitsCurrent_.
    std::shared_ptr<const pf::MoviePicture> picture_;
    bool bitsCurrent_ = true;
    pf::MovieScaler scaler_;

    // What the decoder reported, under eventLock_; eventSignal_ is set while
    // there is any.
    std::mutex eventLock_;
    std::deque<DecoderEvent> events_;
    FCEvent eventSignal_;
    std::atomic<bool> eventsArmed_{false};

    // A start whose first frame has not come yet.
    std::mutex cueLock_;
    std::condition_variable cueDoneSignal_;
    bool cuePending_ = false;
};
