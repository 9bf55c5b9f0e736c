/*
 * Plays a movie through a decoder and follows clips in it. The decoder's callbacks store the
 * newest picture and queue the end of a run; onFrameTime compares frame times with the playing
 * clip and raises bits in flags_; poll turns those bits and a request into an outcome, which apply
 * carries out by stopping, pausing or seeking. decoderLock_ covers control of the decoder,
 * clipLock_ the clips and frameLock_ the picture. Where both are needed decoderLock_ is taken
 * before clipLock_, so a seek decided under clipLock_ is only recorded and made later.
 */
#include "animation/UxRenderMovie.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "foundation/FCLock.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/system/Debug.h"

namespace {

constexpr std::int64_t kMovieUnitsPerMs = 10000;
constexpr std::int64_t kMovieUnitsPerSecond = 10000000;
// How long graphState waits for a start to deliver its first frame.
constexpr auto kMovieCueLimit = std::chrono::milliseconds(5000);
// The step of waitState and waitSwitch.
constexpr pf::DWORD kMovieWaitStepMs = 10;

// The bytes of one row of a 24-bit frame, padded to four.
std::size_t movieRowBytes(pf::LONG width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

// A seek that a clip asks for while the clips are locked, made once the
// lock is left: the seek stops and restarts the decoder, whose thread
// takes the same lock for every frame.
class MovieSeekRecord : public MovieSeeking {
public:
    bool getPositions(std::int64_t&, std::int64_t&) override { return false; }
    // Answers true without seeking, so loopBack counts its pass now; whether the real seek works
    // shows later in seekRecorded.
    bool setPosition(std::int64_t position) override {
        asked = true;
        this->position = position;
        return true;
    }

    bool asked = false;
    std::int64_t position = 0;
};

}  // namespace

void UxRenderMovie::UxRenderMovieCB::frameReady(const pf::MovieDecoder::Frame& frame) {
    if (frame.picture == nullptr || frame.width <= 0 || frame.height <= 0) return;
    bufferCB(frame.time, frame.picture);
}

void UxRenderMovie::UxRenderMovieCB::bufferCB(double sampleTime,
                                              const std::shared_ptr<const pf::MoviePicture>& picture) {
    if (owner_ != nullptr) owner_->onFrame(frameCount_, sampleTime, picture);
    ++frameCount_;
}

UxRenderMovie::UxRenderMovie() { eventSignal_.create(true, false); }

UxRenderMovie::~UxRenderMovie() { close(); }

int UxRenderMovie::openGraph(const char* file) {
    FCLock lock(decoderLock_);
    close();
    std::string hostPath;
    if (file == nullptr || !pf::hostPathOf(file, hostPath) || !decoder_.openPictures(hostPath)) {
        close();
        return -1;
    }
    file_ = file;
    decodesPictures_ = pf::movieMode() == pf::MovieMode::Decode;
    readFormat();
    caps_ = decoder_.canSeek() ? kCanSeekAbsolute : 0;
    // Set before readPositions, which calls back into getPositions and would get false while the
    // state is kClosed.
    state_ = kOpen;
    FCLock clips(clipLock_);
    requested_.readPositions(this);
    return 0;
}

void UxRenderMovie::readFormat() {
    const pf::LONG width = decoder_.width();
    const pf::LONG height = decoder_.height();
    // The time of a frame in whole 100-ns units from the average rate; the
    // rate from it, else from the real rate, rounded to hundredths.
    const pf::MovieDecoder::Rate average = decoder_.averageRate();
    const pf::MovieDecoder::Rate real = decoder_.realRate();
    const std::int64_t frameTime =
        average.numerator > 0 ? kMovieUnitsPerSecond * average.denominator / average.numerator : 0;
    // An average of 30000/1001 gives a frameTime of 333666 units and, after the rounding below,
    // fps_ 29.97. Without either rate fps_ ends as 0, and onFrameTime then compares times instead
    // of frame numbers.
    double rate = 0;
    if (frameTime > 0) rate = static_cast<double>(kMovieUnitsPerSecond) / static_cast<double>(frameTime);
    else if (real.numerator > 0) rate = static_cast<double>(real.numerator) / real.denominator;
    fps_ = static_cast<int>(rate * 100 + 0.5) / 100.0;

    FCLock frame(frameLock_);
    format_ = VideoFormat{};
    format_.averageTimePerFrame = frameTime;
    pf::BITMAPINFOHEADER& header = format_.header;
    header.biSize = sizeof(pf::BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = pf::BI_RGB;
    header.biSizeImage = static_cast<pf::DWORD>(movieRowBytes(width) * static_cast<std::size_t>(height));
    // Starts as a zeroed frame, so draw has something to show before the first picture. With no
    // usable size bits_ stays empty, and onFrame and draw do nothing.
    if (width >= 1 && height >= 1) bits_.assign(header.biSizeImage, 0);
    picture_.reset();
    bitsCurrent_ = true;
}

void UxRenderMovie::close() {
    FCLock lock(decoderLock_);
    stopDecoder();
    decoder_.close();
    // Only after the decoder has stopped, because its frame event holds a plain pointer to this
    // object.
    callback_.reset();
    eventsArmed_ = false;
    {
        // Closed, the player reports no frame size: a failed open after a
        // good one leaves nothing of the old movie.
        FCLock frame(frameLock_);
        std::vector<pf::BYTE>().swap(bits_);
        picture_.reset();
        bitsCurrent_ = true;
        format_ = VideoFormat{};
    }
    {
        FCLock clips(clipLock_);
        requested_.reset();
        playing_.reset();
        next_.reset();
        seekPending_ = false;
    }
    file_.clear();
    state_ = kClosed;
    caps_ = 0;
    fps_ = 0;
}

void UxRenderMovie::startDecoder() {
    {
        std::lock_guard<std::mutex> cue(cueLock_);
        // Set before play, because the first frame may arrive on the decoder's thread before play
        // returns. Set afterwards, the flag could stay up and make graphState wait out its full
        // limit.
        cuePending_ = decodesPictures_;
    }
    pf::MovieDecoder::Events events;
    UxRenderMovieCB* callback = callback_.get();
    events.frameReady = [this, callback](const pf::MovieDecoder::Frame& frame) {
        if (callback != nullptr) callback->frameReady(frame);
        cueDone();
    };
    events.ended = [this](bool complete) {
        // Only queued here; processEvents acts on it in its caller's thread. cueDone follows in
        // case the run ended without a frame.
        queueEvent(complete ? kComplete : kCutShort);
        cueDone();
    };
    // A run that did not start delivers no frame, so the wait is ended here.
    if (!decoder_.play(std::move(events))) cueDone();
}

void UxRenderMovie::stopDecoder() {
    decoder_.stop();
    // What the stopped run reported is about a position that is left.
    {
        std::lock_guard<std::mutex> guard(eventLock_);
        events_.clear();
        eventSignal_.reset();
    }
    cueDone();
}

void UxRenderMovie::queueEvent(DecoderEvent event) {
    // The list and the signal change under one lock. Otherwise processEvents could find the list
    // empty and reset the signal just after an event was added, leaving that event unnoticed.
    std::lock_guard<std::mutex> guard(eventLock_);
    events_.push_back(event);
    eventSignal_.set();
}

void UxRenderMovie::cueDone() {
    {
        std::lock_guard<std::mutex> cue(cueLock_);
        cuePending_ = false;
    }
    cueDoneSignal_.notify_all();
}

void UxRenderMovie::run(bool loop) {
    FCLock lock(decoderLock_);
    if (state_ == kClosed) return;
    flags_.fetch_and(~kStopped);
    eventsArmed_ = true;
    // Has to come before callback_ is replaced, since a running decoder still uses the old object.
    // run makes no seek of its own, which is why grabFrame and preroll seek first.
    stopDecoder();
    callback_ = std::make_unique<UxRenderMovieCB>(this);
    {
        FCLock clips(clipLock_);
        requested_.setLoopCount(loop ? -1 : 0);
        playing_ = requested_;
        seekPending_ = false;
    }
    startDecoder();
    state_ = kRunning;
}

void UxRenderMovie::stop() {
    FCLock lock(decoderLock_);
    if (state_ == kClosed) return;
    stopDecoder();
    flags_.fetch_or(kStopped);
    state_ = kOpen;
}

void UxRenderMovie::pause() {
    FCLock lock(decoderLock_);
    if (state_ != kRunning) return;
    // A start whose first frame has not come yet shows it before the
    // picture holds, as a paused graph shows the frame it cued.
    graphState();
    decoder_.pause();
    state_ = kPaused;
}

void UxRenderMovie::resume() {
    FCLock lock(decoderLock_);
    if (state_ != kPaused) return;
    decoder_.resume();
    state_ = kRunning;
}

bool UxRenderMovie::seek(std::int64_t time, bool mediaUnits) {
    if (state_ == kClosed || !canSeekAbsolutely()) return false;
    setPosition(mediaUnits ? time : time * kMovieUnitsPerMs);
    return true;
}

int UxRenderMovie::graphState() {
    FCLock lock(decoderLock_);
    if (state_ == kClosed) return kGraphStopped;
    {
        // A held decoder shows no frame that is not due yet.
        std::unique_lock<std::mutex> cue(cueLock_);
        // The wait runs with decoderLock_ held, so nothing the decoder's thread does to deliver
        // its first frame may need that lock. After the limit of 5 seconds the state is reported
        // anyway.
        cueDoneSignal_.wait_for(cue, kMovieCueLimit, [this] { return !cuePending_ || decoder_.isPaused(); });
    }
    switch (state_.load()) {
    case kRunning:
        return kGraphRunning;
    case kPaused:
        return kGraphPaused;
    default:
        return kGraphStopped;
    }
}

// With whileEqual true it waits for the state to be left, with false for it to be reached; 0 on
// success, -1 when time runs out.
int UxRenderMovie::waitState(int state, int ms, bool whileEqual) {
    return waitWhile([&] { return (state_ == state) == whileEqual; }, ms);
}

int UxRenderMovie::waitSwitch(int ms) {
    return waitWhile([this] { return (flags_.load() & kNextPending) != 0; }, ms);
}

template <typename Condition>
int UxRenderMovie::waitWhile(Condition holds, int ms) {
    // As the player always did: ms / 10 counted down by 10 a step, so at
    // most ms / 10 milliseconds.
    int left = ms / 10;
    // For ms 2000, left starts at 200 and at most 20 steps of 10 ms follow. The condition is
    // tested before the time, so ms 0 is a plain test without sleeping.
    for (;;) {
        if (!holds()) return 0;
        if (left <= 0) return -1;
        pf::Sleep(kMovieWaitStepMs);
        left -= static_cast<int>(kMovieWaitStepMs);
    }
}

void UxRenderMovie::processEvents(pf::DWORD ms) {
    if (!eventsArmed_ || eventSignal_.wait(ms) != pf::WAIT_OBJECT_0) return;
    for (;;) {
        DecoderEvent event;
        {
            std::lock_guard<std::mutex> guard(eventLock_);
            if (events_.empty()) {
                eventSignal_.reset();
                return;
            }
            event = events_.front();
            events_.pop_front();
        }
        if (event == kCutShort) {
            FCString text;
            text.appendFormat("UxRenderMovie - processEvents: the movie could not be read to its end (%s)\n",
                              file_.getText());
            pf::OutputDebugStringA(text.getText());
        }
        // Called with eventLock_ released: handling an event can reach stopDecoder, which takes
        // that mutex, and one thread must not lock a std::mutex twice.
        onComplete(event == kCutShort);
    }
}

bool UxRenderMovie::checkEvents() {
    processEvents(0);
    return (flags_.load() & kStopped) == 0;
}

// The flags, compared as a number, pick the command: below 0x1000000 the clip is queued as next_,
// below 0x2000000 the movie pauses, up to 0x2FFFFFF it resumes, and higher values do nothing.
void UxRenderMovie::control(const UxRenderControlParam& clip, bool immediate) {
    waitState(kClosed, 2000, true);
    const pf::DWORD flags = clip.getFlags();
    if (flags < UxRenderControlParam::kPauseCommand) {
        // The wait stays outside clipLock_, because poll needs that lock to carry out the switch
        // being waited for. If time runs out, the new clip replaces the waiting one.
        if ((flags_.load() & kNextPending) != 0 && (flags & UxRenderControlParam::kAfterLoops) != 0) waitSwitch(4000);
        FCLock clips(clipLock_);
        flags_.fetch_and(~(kNextPending | kSwitchNow));
        next_ = clip;
        // A paused movie plays towards no end or connection point, so the switch is marked for the
        // next poll to make at once.
        flags_.fetch_or(kNextPending | (immediate || state_ == kPaused ? kSwitchNow : 0));
    } else if (flags < UxRenderControlParam::kResumeCommand) {
        pause();
    } else if (flags <= UxRenderControlParam::kLastCommand) {
        resume();
    }
}

// The clip rules; the first that applies decides.
//   request kStopNow                                            stop
//   end reached, request kStopAtEnd                             stop
//   end reached, looping, next pending with kAtPassEnd and
//     not kAfterLoops                                           switch
//   end reached, looping                                        loop back
//   end reached, next pending                                   switch
//   end reached, playing clip with kHoldAtEnd                   hold
//   end reached                                                 stop
//   connection point passed, request kStopAtConnectPoint        stop
//   connection point passed, next pending with kAtConnectPoint  switch
//   connection point passed                                     nothing
//   next pending with kSwitchNow                                switch
//   otherwise                                                   nothing
UxRenderMovie::Outcome UxRenderMovie::decide(int request, pf::DWORD flags) const {
    // The caller must hold clipLock_, as next_ and playing_ are read here.
    if ((request & kStopNow) != 0) return Outcome::kStop;
    const bool pending = (flags & kNextPending) != 0;
    const pf::DWORD nextFlags = next_.getFlags();
    if ((flags & kEndReached) != 0) {
        if ((request & kStopAtEnd) != 0) return Outcome::kStop;
        if (playing_.isLooping()) {
            // A next clip with flags 0x101 has both bits, so it does not cut in here and the loop
            // goes on.
            const bool atPassEnd = (nextFlags & UxRenderControlParam::kAtPassEnd) != 0 &&
                                   (nextFlags & UxRenderControlParam::kAfterLoops) == 0;
            return pending && atPassEnd ? Outcome::kSwitch : Outcome::kLoopBack;
        }
        if (pending) return Outcome::kSwitch;
        if ((playing_.getFlags() & UxRenderControlParam::kHoldAtEnd) != 0) return Outcome::kHold;
        return Outcome::kStop;
    }
    if ((flags & kConnectPassed) != 0) {
        if ((request & kStopAtConnectPoint) != 0) return Outcome::kStop;
        if (pending && (nextFlags & UxRenderControlParam::kAtConnectPoint) != 0) return Outcome::kSwitch;
        return Outcome::kNothing;
    }
    if (pending && (flags & kSwitchNow) != 0) return Outcome::kSwitch;
    return Outcome::kNothing;
}

int UxRenderMovie::poll(int request, bool remember) {
    if (remember) request_ = request;
    Outcome outcome;
    MovieSeekRecord seek;
    bool still = false;
    {
        FCLock clips(clipLock_);
        outcome = decide(request, flags_.load());
        if (outcome == Outcome::kSwitch) {
            playing_ = next_;
            flags_.fetch_and(~(kNextPending | kSwitchNow));
            if (canSeekAbsolutely()) playing_.seekStart(&seek);
            still = playing_.isStill();
        } else if (outcome == Outcome::kLoopBack && canSeekAbsolutely()) {
            playing_.loopBack(&seek);
        }
        // While this is set onFrameTime ignores frames, which still come from the old position and
        // would be tested against the new one.
        seekPending_ = seek.asked;
    }
    const int result = apply(outcome, seek.asked, seek.position, still);
    // Whatever the frames of the outcome raised (a still clip's one frame
    // reaches its end) is done with.
    flags_.fetch_and(~(kEndReached | kConnectPassed));
    return result;
}

int UxRenderMovie::apply(Outcome outcome, bool seekAsked, std::int64_t position, bool still) {
    switch (outcome) {
    case Outcome::kNothing:
        return kPollNothing;
    case Outcome::kStop:
        stop();
        return kPollStopped;
    case Outcome::kHold:
        pause();
        return kPollHeld;
    case Outcome::kSwitch:
        // Comes first because setPosition restores the state it finds: a paused movie would stay
        // paused after the switch.
        resume();
        // Without a seek, as for a clip with an unset start, playing_ has changed all the same and
        // the movie runs on from where it is.
        if (!seekRecorded(seekAsked, position)) return kPollNothing;
        // A still clip shows its one frame.
        if (still) pause();
        return kPollSwitched;
    case Outcome::kLoopBack:
        if (seekRecorded(seekAsked, position)) return kPollLoopedBack;
        stop();
        return kPollStopped;
    }
    return kPollNothing;
}

bool UxRenderMovie::seekRecorded(bool asked, std::int64_t position) {
    const bool sought = asked && setPosition(position);
    FCLock clips(clipLock_);
    // setPosition clears the mark only when it restarts the decoder, so it is cleared here for the
    // other cases; left set, it would keep onFrameTime from testing frames.
    seekPending_ = false;
    return sought;
}

bool UxRenderMovie::loopBackPlaying() {
    MovieSeekRecord seek;
    {
        FCLock clips(clipLock_);
        playing_.loopBack(&seek);
        seekPending_ = seek.asked;
    }
    return seekRecorded(seek.asked, seek.position);
}

void UxRenderMovie::onComplete(bool) {
    flags_.fetch_or(kEndReached);
    // kStopNow is masked out so that an immediate stop remembered from an earlier poll does not
    // act again at the end of the movie. Passing false keeps request_ itself intact.
    const int result = poll(request_.load() & ~kStopNow, false);
    // poll can answer kPollNothing after a switch that could not seek. The decoder has run out by
    // then, so the playing clip is looped back, or the movie paused when that fails.
    if (result == kPollNothing && !(canSeekAbsolutely() && loopBackPlaying())) pause();
}

void UxRenderMovie::onFrameTime(double sampleTime) {
    FCLock clips(clipLock_);
    if (seekPending_) return;
    const int result = fps_ > 0.1 ? playing_.checkFrame(sampleTime, fps_, false)
                                  : playing_.checkPosition(static_cast<std::int64_t>(std::llround(
                                                               sampleTime * static_cast<double>(kMovieUnitsPerSecond))),
                                                           false);
    // One frame raises only one of the two bits; the end takes precedence, as it does in decide.
    if ((result & UxRenderControlParam::kEndReached) != 0) flags_.fetch_or(kEndReached);
    else if ((result & UxRenderControlParam::kConnectPassed) != 0) flags_.fetch_or(kConnectPassed);
}

void UxRenderMovie::onFrame(pf::DWORD, double, const std::shared_ptr<const pf::MoviePicture>& picture) {
    FCLock frame(frameLock_);
    // A picture of another size than the format's is not kept.
    if (bits_.empty() || picture == nullptr || picture->width() != format_.header.biWidth ||
        picture->height() != format_.header.biHeight)
        return;
    // Only the pointer is kept; the conversion waits for updateBits, so frames that are not drawn
    // from bits_ are not converted.
    picture_ = picture;
    bitsCurrent_ = false;
}

void UxRenderMovie::updateBits() {
    if (bitsCurrent_ || picture_ == nullptr) return;
    bitsCurrent_ = true;
    // Bottom-up: the buffer's last row is the picture's first.
    const std::size_t rowBytes = movieRowBytes(format_.header.biWidth);
    // For 3 rows of 16 bytes, top points at byte 32 and the negative step goes on to 16 and 0.
    pf::BYTE* top = bits_.data() + rowBytes * static_cast<std::size_t>(format_.header.biHeight - 1);
    picture_->writeTo(pf::MovieTarget{top, -static_cast<std::ptrdiff_t>(rowBytes), pf::MoviePixels::Bgr24}, scaler_);
}

bool UxRenderMovie::writeFrame(const pf::MovieTarget& target) {
    FCLock frame(frameLock_);
    return picture_ != nullptr && picture_->writeTo(target, scaler_);
}

void UxRenderMovie::draw(pf::HDC dc, int x, int y, int width, int height) {
    FCLock frame(frameLock_);
    if (bits_.empty()) return;
    updateBits();
    const int frameWidth = format_.header.biWidth;
    const int frameHeight = format_.header.biHeight;
    pf::BITMAPINFO info{};
    info.bmiHeader = format_.header;
    const int previous = pf::SetStretchBltMode(dc, pf::COLORONCOLOR);
    pf::StretchDIBits(dc, x, y, width > 0 ? width : frameWidth, height > 0 ? height : frameHeight, 0, 0, frameWidth,
                      frameHeight, bits_.data(), &info, pf::DIB_RGB_COLORS, pf::SRCCOPY);
    // SetStretchBltMode returns 0 on failure, and then there is no old mode to put back.
    if (previous != 0) pf::SetStretchBltMode(dc, previous);
}

void UxRenderMovie::drawAll(pf::HDC dc) { draw(dc, 0, 0, format_.header.biWidth, format_.header.biHeight); }

// Holds decoderLock_ from the seek to the stop, so no other thread can move the decoder through
// this class in between. graphState is called for its wait, which gives the first frame time to
// arrive before drawAll.
void UxRenderMovie::grabFrame(pf::HDC dc, std::int64_t ms) {
    FCLock lock(decoderLock_);
    if (state_ == kClosed) return;
    seek(ms, false);
    run(false);
    graphState();
    drawAll(dc);
    stop();
}

// The steps of grabFrame without the drawing. stop does not drop picture_, so a picture that
// arrived remains for writeFrame or draw.
void UxRenderMovie::preroll(std::int64_t time) {
    FCLock lock(decoderLock_);
    if (state_ == kClosed) return;
    seek(time, true);
    run(false);
    graphState();
    stop();
}

bool UxRenderMovie::getPosition(std::int64_t* current) {
    std::int64_t stop = 0;
    return current != nullptr && getPositions(*current, stop);
}

bool UxRenderMovie::getPositions(std::int64_t& current, std::int64_t& stop) {
    if (state_ == kClosed) return false;
    current = static_cast<std::int64_t>(decoder_.position()) * kMovieUnitsPerMs;
    stop = static_cast<std::int64_t>(decoder_.durationMs()) * kMovieUnitsPerMs;
    return true;
}

bool UxRenderMovie::setPosition(std::int64_t position) {
    FCLock lock(decoderLock_);
    const int state = state_;
    if (state == kClosed) return false;
    // Media time is cut to whole milliseconds, 15009999 giving 1500, and held to what the
    // decoder's 32-bit argument can carry.
    const std::int64_t ms = std::clamp<std::int64_t>(position / kMovieUnitsPerMs, 0, 0xFFFFFFFF);
    const bool restart = state == kRunning || state == kPaused;
    if (restart) {
        stopDecoder();
        // Raised by frames of the position that is left.
        flags_.fetch_and(~(kEndReached | kConnectPassed));
        FCLock clips(clipLock_);
        // Cleared between the stop and the new start, so that frames from the new position are
        // tested again.
        seekPending_ = false;
    }
    const bool sought = decoder_.seek(static_cast<pf::DWORD>(ms), pf::MovieDecoder::SeekTo::FrameAtOrAfter);
    // Started again even when the seek failed, so the movie is not left standing while state_ says
    // it runs.
    if (restart) {
        startDecoder();
        if (state == kPaused) decoder_.pause();
    }
    return sought;
}

// Returns a copy made under the lock, so the caller can read it while the movie plays on.
UxRenderControlParam UxRenderMovie::getRequested() {
    FCLock clips(clipLock_);
    return requested_;
}

UxRenderControlParam UxRenderMovie::getPlaying() {
    FCLock clips(clipLock_);
    return playing_;
}

UxRenderControlParam UxRenderMovie::getNext() {
    FCLock clips(clipLock_);
    return next_;
}
