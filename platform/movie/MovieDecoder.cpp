/*
 * Plays a movie on a thread of its own, or hands out its pictures one by one while it is not
 * playing. play() starts the thread, which reads pictures and sound ahead, shows each picture once
 * the movie's time has reached it, and reports the end. That time comes from a clock that may be
 * switched to a fake one, and it stands still during a pause. The callers and the thread share one
 * State under its lock. stop() joins the thread, and close() calls it before letting go of the
 * file.
 */
#include "platform/movie/MovieDecoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/kernel/internal/ClockWatch.h"
#include "platform/movie/detail/MovieFile.h"
#include "platform/movie/detail/MovieSound.h"
#include "platform/sound/internal/SoundOutput.h"

namespace platform {
namespace {

// openFile copies this into the State, so a change touches only movies opened later.
std::atomic<MovieMode> chosenMode{MovieMode::Decode};

// Pictures read ahead of the one shown, and sound queued ahead of what plays.
constexpr std::size_t kFramesAhead = 4;
constexpr std::size_t kSoundAhead = 44100 * 4 * 2;

}  // namespace

void setMovieMode(MovieMode mode) { chosenMode.store(mode); }
MovieMode movieMode() { return chosenMode.load(); }

// The lock guards the fields shared with the movie thread, but that thread reads from file without
// it. This works because seek() and readFrame() refuse while playing is true, and because close()
// joins the thread before it drops the file.
struct MovieDecoder::State {
    mutable std::mutex lock;
    MovieMode mode = MovieMode::Decode;
    std::unique_ptr<detail::MovieFile> file;
    std::string error;
    LONG frameWidth = 0;
    LONG frameHeight = 0;

    // Playing: the movie's time is startPosition plus what the clock has run
    // since base (or heldPosition while paused). base and which clock gave
    // it are read together; when the clock switches between the fake and
    // the real one, the movie goes on from the time last seen.
    std::thread thread;
    // Atomic, because the movie thread tests it between steps without taking the lock.
    std::atomic<bool> stopping{false};
    bool playing = false;
    bool paused = false;
    mutable DWORD base = 0;
    mutable bool baseFake = false;
    mutable DWORD startPosition = 0;
    mutable DWORD lastSeen = 0;
    DWORD heldPosition = 0;
    // Where the movie stands when it is not playing, and where the clock starts at the next play.
    // While pictures are decoded it follows the time of the one last shown.
    DWORD position = 0;
    // Where reading must go on after a stop that dropped what it read ahead.
    std::optional<DWORD> resumeAt;

    // Outlives a stop, so a window can go on painting the last picture; close() drops it.
    std::optional<detail::MovieFrame> latest;
    // Writes pictures into pixels for readFrame and latestFrame, under the lock.
    mutable MovieScaler scaler;
    detail::MovieSound sound;
    std::unique_ptr<detail::SoundOutput> output;

    // Needs the lock, and changes the mutable fields although it is const. With startPosition
    // 1000, base 5000 and a tick of 5300 the time is 1300. If the clock then switches, the new
    // tick becomes base and the time goes on from 1300. The unsigned difference stays right when
    // the tick wraps: base 0xFFFFFFF0 and tick 0x10 give 32.
    DWORD nowLocked() const {
        if (paused) return heldPosition;
        bool fake = false;
        const DWORD tick = detail::clockNow(fake);
        if (fake != baseFake) {
            base = tick;
            baseFake = fake;
            startPosition = lastSeen;
        }
        lastSeen = startPosition + static_cast<DWORD>(tick - base);
        return lastSeen;
    }
    // Runs the movie's time on from `from`, now.
    void restartLocked(DWORD from) {
        // clockNow also sets baseFake, so the tick and the clock it came from always belong
        // together.
        base = detail::clockNow(baseFake);
        startPosition = from;
        lastSeen = from;
    }
    DWORD now() const {
        std::lock_guard<std::mutex> guard(lock);
        return nowLocked();
    }

    // Sleeps until the movie's time reaches `due` (or for a short slice when
    // it is not running), a stop, or a move of the (fake) clock.
    void waitUntil(DWORD due) {
        // Taken before the time is read, so that the wait below can tell a clock move that came in
        // between.
        std::uint64_t seen = detail::clockMoves();
        DWORD current;
        bool held;
        {
            std::lock_guard<std::mutex> guard(lock);
            current = nowLocked();
            held = paused;
        }
        if (stopping.load() || (!held && current >= due)) return;
        // At most 20 ms, so callers must test the time again: due 1000 at 995 waits 5 ms, due 2000
        // waits 20. A held movie may already be past due, where due - current would wrap, so it
        // takes the plain 20.
        DWORD wait = held ? 20 : std::min<DWORD>(due - current, 20);
        detail::waitForClockMove(seen, std::chrono::steady_clock::now() + std::chrono::milliseconds(wait));
    }

    void run(Events events);
    void runDecoding(Events& events);
    void finish(Events& events, bool complete, DWORD endPosition);
};

// Reached only when the movie ends or fails by itself; a stop returns without this event. The
// state is settled and the lock released before the callback, so it may ask isPlaying() or
// position(). It runs on the movie thread, so it must not call play(), stop() or close(), which
// join that thread.
void MovieDecoder::State::finish(Events& events, bool complete, DWORD endPosition) {
    {
        std::lock_guard<std::mutex> guard(lock);
        playing = false;
        position = endPosition;
    }
    if (events.ended) events.ended(complete);
}

// The body of the movie thread. Decode reads the file, NullTimed only waits out the movie's
// duration, and the remaining mode reports a complete movie at once.
void MovieDecoder::State::run(Events events) {
    if (mode == MovieMode::Decode) {
        runDecoding(events);
        return;
    }
    const DWORD end = file->durationMs();
    if (mode == MovieMode::NullTimed) {
        while (!stopping.load() && now() < end) waitUntil(end);
        if (stopping.load()) {
            std::lock_guard<std::mutex> guard(lock);
            position = std::min(nowLocked(), end);
            return;
        }
    }
    finish(events, true, end);
}

// Each round first fills the queue, then does one thing: shows the front picture, waits, or
// finishes. Every wait goes back to the top, so the queue is refilled and a stop is noticed.
void MovieDecoder::State::runDecoding(Events& events) {
    std::deque<detail::MovieFrame> frames;
    bool ended = false;
    bool failed = false;
    while (!stopping.load()) {
        while (!ended && frames.size() < kFramesAhead && sound.queued() < kSoundAhead && !stopping.load()) {
            LONG width, height;
            {
                // Read afresh for each picture, so a new size counts from the next one decoded;
                // those already queued keep the old size.
                std::lock_guard<std::mutex> guard(lock);
                width = frameWidth;
                height = frameHeight;
            }
            detail::MovieFrame frame;
            std::vector<BYTE> samples;
            switch (file->next(frame, width, height, samples)) {
            case detail::MovieFile::Read::Frame:
                frames.push_back(std::move(frame));
                break;
            case detail::MovieFile::Read::Sound:
                sound.push(samples);
                break;
            case detail::MovieFile::Read::End:
                ended = true;
                break;
            case detail::MovieFile::Read::Error:
                // Setting ended as well lets the pictures already queued be shown before the
                // failure is reported.
                ended = failed = true;
                break;
            }
        }
        if (!frames.empty()) {
            const DWORD due = frames.front().timeMs;
            if (now() < due) {
                waitUntil(due);
                continue;
            }
            {
                // Late pictures are not skipped: with 100, 140 and 180 queued at time 200, the
                // three are shown one after another without a wait.
                std::lock_guard<std::mutex> guard(lock);
                position = due;
                latest = std::move(frames.front());
            }
            frames.pop_front();
            if (events.frameReady) {
                // The latest frame changes only on this thread, so it can be
                // handed out without the lock.
                const detail::MovieFrame& shown = *latest;
                events.frameReady(Frame{shown.number, shown.time, shown.picture, shown.width, shown.height});
            }
            continue;
        }
        if (!ended) {
            // The sound runs ahead of the pictures: let some of it play.
            waitUntil(now() + 10);
            continue;
        }
        if (failed) {
            finish(events, false, now());
            return;
        }
        // The last picture stays up until the end time of the file, and only then is the movie
        // reported as over.
        const DWORD end = file->endMs();
        if (now() < end) {
            waitUntil(end);
            continue;
        }
        finish(events, true, end);
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    // The file has been read further than what was shown. If the picture at 100 was shown and 140
    // waits in the queue, the queue is lost with this function and the next play or readFrame must
    // seek back to 140. With nothing queued, reading goes on from the current time.
    if (!frames.empty()) resumeAt = frames.front().timeMs;
    else if (!ended) resumeAt = nowLocked();
}

MovieDecoder::MovieDecoder() : state_(std::make_unique<State>()) {}

MovieDecoder::~MovieDecoder() { close(); }

bool MovieDecoder::open(const std::string& hostPath) { return openFile(hostPath, false); }

bool MovieDecoder::openPictures(const std::string& hostPath) { return openFile(hostPath, true); }

// Closes the old movie first, so a failure leaves no file open, only the error text. The new file
// is opened without the lock, since no other thread can see it until it is moved into the State.
bool MovieDecoder::openFile(const std::string& hostPath, bool picturesOnly) {
    close();
    State& s = *state_;
    auto file = std::make_unique<detail::MovieFile>();
    const MovieMode mode = movieMode();
    std::string error;
    const bool ok = file->open(hostPath, mode == MovieMode::Decode, picturesOnly, error);
    std::lock_guard<std::mutex> guard(s.lock);
    s.mode = mode;
    s.error = error;
    if (!ok) return false;
    s.frameWidth = file->width();
    s.frameHeight = file->height();
    s.position = 0;
    s.file = std::move(file);
    return true;
}

void MovieDecoder::close() {
    // Must come before the lock is taken: the movie thread needs that lock to finish, and stop()
    // waits for the thread.
    stop();
    State& s = *state_;
    std::lock_guard<std::mutex> guard(s.lock);
    s.file.reset();
    s.latest.reset();
    s.resumeAt.reset();
    s.position = 0;
    s.frameWidth = s.frameHeight = 0;
}

bool MovieDecoder::isOpen() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->file != nullptr;
}

std::string MovieDecoder::error() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->error;
}

// Makes a getter that takes the lock and gives the fallback when no file is open. The fallback of
// rateDenominator is 1, so a caller can divide by it.
#define MOVIE_FILE_FIELD(type, name, fallback)                     \
    type MovieDecoder::name() const {                              \
        std::lock_guard<std::mutex> guard(state_->lock);           \
        return state_->file ? state_->file->name() : (fallback);   \
    }
MOVIE_FILE_FIELD(LONG, width, 0)
MOVIE_FILE_FIELD(LONG, height, 0)
MOVIE_FILE_FIELD(DWORD, rateNumerator, 0)
MOVIE_FILE_FIELD(DWORD, rateDenominator, 1)
MOVIE_FILE_FIELD(DWORD, durationMs, 0)
MOVIE_FILE_FIELD(DWORD, frameCount, 0)
MOVIE_FILE_FIELD(bool, hasPictures, false)
MOVIE_FILE_FIELD(bool, hasSound, false)
#undef MOVIE_FILE_FIELD

MovieDecoder::Rate MovieDecoder::averageRate() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    const detail::MovieFile* file = state_->file.get();
    return file ? Rate{file->averageRateNumerator(), file->averageRateDenominator()} : Rate{};
}

MovieDecoder::Rate MovieDecoder::realRate() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    const detail::MovieFile* file = state_->file.get();
    return file ? Rate{file->realRateNumerator(), file->realRateDenominator()} : Rate{};
}

bool MovieDecoder::canSeek() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->file && state_->file->seekable();
}

void MovieDecoder::setFrameSize(LONG width, LONG height) {
    // A window shrunk to nothing keeps the last usable size, so decoding never gets an empty one.
    if (width <= 0 || height <= 0) return;
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->frameWidth = width;
    state_->frameHeight = height;
}

void MovieDecoder::setVolume(DWORD volume) { state_->sound.setVolume(volume); }
DWORD MovieDecoder::volume() const { return state_->sound.volume(); }

bool MovieDecoder::seek(DWORD ms, SeekTo to) {
    State& s = *state_;
    std::lock_guard<std::mutex> guard(s.lock);
    // The movie thread reads the file without the lock, so its read position must not be moved
    // during play.
    if (!s.file || s.playing) return false;
    s.resumeAt.reset();
    if (s.mode != MovieMode::Decode) {
        s.position = std::min(ms, s.file->durationMs());
        return true;
    }
    const bool atOrAfter = to == SeekTo::FrameAtOrAfter;
    if (!s.file->seek(ms, atOrAfter)) return false;
    // FrameAtOrAfter takes the time the file really landed on, which may differ from ms.
    s.position = atOrAfter ? s.file->position() : ms;
    return true;
}

bool MovieDecoder::readFrame(std::vector<DWORD>& pixels, LONG width, LONG height, DWORD* timeMs) {
    std::shared_ptr<const MoviePicture> picture;
    if (!readFrame(picture, width, height, timeMs)) return false;
    // Taken only after the inner readFrame has released it, because the mutex cannot be locked
    // twice by one thread. The scaler is shared with latestFrame.
    std::lock_guard<std::mutex> guard(state_->lock);
    return picture->writeTo(pixels, state_->scaler);
}

bool MovieDecoder::readFrame(std::shared_ptr<const MoviePicture>& picture, LONG width, LONG height, DWORD* timeMs) {
    State& s = *state_;
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.file || s.playing || s.mode != MovieMode::Decode || width <= 0 || height <= 0) return false;
    if (s.resumeAt) {
        // Goes back to the first picture that a stop dropped, which would otherwise be missed.
        if (!s.file->seek(*s.resumeAt)) return false;
        s.resumeAt.reset();
    }
    detail::MovieFrame frame;
    std::vector<BYTE> sound;
    for (;;) {
        sound.clear();
        switch (s.file->next(frame, width, height, sound)) {
        case detail::MovieFile::Read::Frame:
            s.position = frame.timeMs;
            if (timeMs != nullptr) *timeMs = frame.timeMs;
            picture = std::move(frame.picture);
            return true;
        case detail::MovieFile::Read::Sound:
            // Sound met on the way to the next picture is thrown away; this path plays none.
            continue;
        case detail::MovieFile::Read::End:
        case detail::MovieFile::Read::Error:
            return false;
        }
    }
}

bool MovieDecoder::play(Events events) {
    State& s = *state_;
    if (s.thread.joinable()) {
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (s.playing) return false;
        }
        // The lock is free here because the thread may still be in its ended callback, which can
        // ask for it.
        s.thread.join();  // a movie that ended by itself
    }
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.file || s.playing) return false;
    if (s.resumeAt && s.mode == MovieMode::Decode) s.file->seek(*s.resumeAt);
    s.resumeAt.reset();
    // A former stop() left this true, and the new thread would end at once.
    s.stopping.store(false);
    s.paused = false;
    s.sound.setHeld(false);
    s.restartLocked(s.position);
    // A movie that ended by itself leaves its output open, and it is used again here; only stop()
    // takes it away.
    if (s.mode == MovieMode::Decode && s.file->hasSound() && !s.output) {
        s.output = detail::openSoundOutput(SoundStream::Movie, detail::MovieSound::kFormat, s.sound, std::string());
        if (s.output) s.output->start();
    }
    // Set under the lock before the thread starts. A very short movie could otherwise finish
    // first, and its playing = false would be overwritten.
    s.playing = true;
    s.thread = std::thread([&s, events = std::move(events)]() mutable { s.run(std::move(events)); });
    return true;
}

void MovieDecoder::pause() {
    State& s = *state_;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.playing || s.paused) return;
        // Must come before paused is set, since nowLocked() then answers with heldPosition itself.
        s.heldPosition = s.nowLocked();
        s.paused = true;
        s.sound.setHeld(true);
    }
    detail::wakeClockWatchers();
}

void MovieDecoder::resume() {
    State& s = *state_;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.paused) return;
        // The clock starts anew from the held time, so a movie paused at 1300 goes on at 1300
        // however long the pause was.
        s.restartLocked(s.heldPosition);
        s.paused = false;
        s.sound.setHeld(false);
    }
    detail::wakeClockWatchers();
}

bool MovieDecoder::isPaused() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->paused;
}

// Also fine when nothing plays. The thread is joined without the lock, which it may need to get
// out, and before the sound is cleared, since it could still push more.
void MovieDecoder::stop() {
    State& s = *state_;
    s.stopping.store(true);
    detail::wakeClockWatchers();
    if (s.thread.joinable()) s.thread.join();
    std::unique_ptr<detail::SoundOutput> output;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.playing = false;
        s.paused = false;
        // Moved out so that the output is stopped and destroyed without the lock held.
        output = std::move(s.output);
    }
    if (output) output->stop();
    s.sound.clear();
    s.sound.setHeld(false);
}

bool MovieDecoder::isPlaying() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->playing;
}

DWORD MovieDecoder::position() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    const State& s = *state_;
    if (!s.playing) return s.position;
    const DWORD end = s.file ? s.file->durationMs() : 0;
    // The clock can run past the end before the thread notices, so the time is held to the
    // duration, unless that is 0.
    return end > 0 ? std::min(s.nowLocked(), end) : s.nowLocked();
}

// FALSE until a first picture has been shown; width and height are then left alone. On success the
// pixels and both sizes come from the same picture, because the lock is held throughout.
bool MovieDecoder::latestFrame(std::vector<DWORD>& pixels, LONG& width, LONG& height) const {
    std::lock_guard<std::mutex> guard(state_->lock);
    if (!state_->latest || !state_->latest->picture->writeTo(pixels, state_->scaler)) return false;
    width = state_->latest->width;
    height = state_->latest->height;
    return true;
}

}  // namespace platform
