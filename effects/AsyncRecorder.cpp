/*
 * Records captured pictures and device sound to files on a thread of its own. The frame buffers
 * circulate: capture fills one from the free queue and puts it in the done queue, and the record
 * thread writes it, holds it as the kept picture and later frees it. lock_ guards both queues and
 * the start and stop flags. The calls go prepare and setFilename, start, then takeTimeBase and
 * capture for each picture, halt, and finish, which waits until the queued frames are written.
 */
#include "effects/AsyncRecorder.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>

#include "audio/FCWaveDevice.h"
#include "effects/EffectsServices.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/Kernel.h"
#include "surface/FCVSurface24.h"
#include "surface/UxPNG.h"

// The link lies in the frame itself, so a frame can be in only one queue at a time. The queue does
// no locking; its callers hold lock_.
void AsyncRecorder::Queue::push(UxRecordSurface* frame) {
    frame->next = nullptr;
    if (tail != nullptr) {
        tail->next = frame;
    } else {
        head = frame;
    }
    tail = frame;
}

UxRecordSurface* AsyncRecorder::Queue::pop() {
    UxRecordSurface* frame = head;
    if (frame == nullptr) return nullptr;
    head = frame->next;
    // A tail left on the popped frame would make the next push link behind a frame that is no
    // longer queued.
    if (head == nullptr) tail = nullptr;
    frame->next = nullptr;
    return frame;
}

AsyncRecorder::FrameStep AsyncRecorder::stepFor(pf::DWORD stamp, pf::DWORD fps, pf::DWORD written) {
    // The product needs 64 bits: at 60 frames a second, 32 bits would overflow after about 20
    // hours. A stamp of 200 ms at 30 fps falls in interval 6; with 4 frames written that leaves a
    // gap of 2, with 7 written nothing is due.
    const auto interval = static_cast<std::uint64_t>(stamp) * fps / 1000;
    if (written > interval) return {};
    return {static_cast<pf::DWORD>(interval - written), true};
}

FCString AsyncRecorder::sequenceName(const FCString& pattern, pf::DWORD number) {
    // The remainder has at most eight digits, so numbers start over after 99999999. Every star in
    // the pattern is replaced; a pattern without one gives the same name for each frame.
    std::string digits = std::to_string(number % 100000000u);
    digits.insert(0, static_cast<std::size_t>(kSequenceDigits) - digits.size(), '0');
    std::string name;
    for (const char* p = pattern.getText(); *p != '\0'; ++p) {
        if (*p == '*') {
            name += digits;
        } else {
            name += *p;
        }
    }
    return FCString(name.c_str());
}

AsyncRecorder::~AsyncRecorder() {
    // The record thread works on this object's queues, buffers and files, so it has to be finished
    // before the members go away.
    if (thread_.isRunning()) {
        halt(nullptr);
        finish();
    }
}

void AsyncRecorder::prepare(int videoMode, int soundMode, pf::DWORD fps, pf::DWORD second, int bufferCount,
                            int width, int height, FCWaveDevice* wave) {
    wave_ = wave;
    if (videoMode != kNoVideo) {
        // destroy also resets both modes, which is why they are stored only at the end. With
        // kNoVideo the existing buffers are left as they are.
        destroy();
        if (width > 0 && height > 0) {
            for (int i = 0; i < bufferCount; ++i) {
                buffers_.push_back(std::make_unique<UxRecordSurface>(width, height));
                std::lock_guard<std::mutex> hold(lock_);
                free_.push(buffers_.back().get());
            }
        }
        kept_ = nullptr;
        width_ = buffers_.empty() ? 0 : width;
        height_ = buffers_.empty() ? 0 : height;
    }
    if (soundMode != 0 && wave_ != nullptr) wave_->prepareRecording(kSoundRecords);
    fps_ = fps;
    videoMode_ = videoMode;
    soundMode_ = soundMode;
    second_ = second;
}

void AsyncRecorder::setFilename(const char* video, const char* sound, const char* result, pf::DWORD flags) {
    videoFile_.clear();
    soundFile_.clear();
    resultFile_.clear();
    // The options of an earlier call must not carry over to a result that was not asked for again.
    flags_.fetch_and(~(kDeleteBaseBit | kOpenFolderBit));
    if (video != nullptr) videoFile_ = video;
    if (sound != nullptr) soundFile_ = sound;
    // The result is merged from the other two files, so without both names it is ignored along
    // with its flags.
    if (result != nullptr && !videoFile_.isEmpty() && !soundFile_.isEmpty()) {
        resultFile_ = result;
        if ((flags & kDeleteBaseFiles) != 0) flags_.fetch_or(kDeleteBaseBit);
        if ((flags & kOpenFolderAtEnd) != 0) flags_.fetch_or(kOpenFolderBit);
    }
    if ((flags & kRemoveOldFiles) == 0) return;
    for (const FCString* name : {&videoFile_, &soundFile_, &resultFile_}) {
        if (!name->isEmpty() && FCFileUty::isFile(name->getText())) FCFileUty::remove(name->getText(), true);
    }
}

bool AsyncRecorder::isPrepareVideo() const { return videoMode_ == kNoVideo || !buffers_.empty(); }

bool AsyncRecorder::isPrepareSound() const {
    // Sound needs the device's record blocks; without sound there is
    // nothing to prepare.
    return soundMode_ == 0 || (wave_ != nullptr && wave_->hasRecording());
}

bool AsyncRecorder::isPrepareRec() const {
    if (videoMode_ == kNoVideo && soundMode_ == 0) return false;
    if (!isPrepareVideo()) return false;
    return isPrepareSound();
}

bool AsyncRecorder::start(FCCriticalSection* layerLock) {
    // halt alone does not allow a new start: the thread runs on until finish has waited for it.
    if (!isPrepareRec() || isRec() || thread_.isRunning()) return false;
    dropped_.store(0);
    written_.store(0);
    kept_ = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopRequest_ = false;
        // A value left from the previous recording would let the wait below pass before the new
        // outputs are open.
        opened_ = false;
    }
    if (thread_.start(&AsyncRecorder::threadProc, this) == nullptr) return false;
    {
        std::unique_lock<std::mutex> hold(lock_);
        // The thread may set soundMode_ to 0 when the sound file fails to open, so the mode is
        // read below only after this wait.
        wake_.wait(hold, [this] { return opened_; });
    }
    FCLockPtr hold(layerLock);
    // A count of 0 lets takeTimeBase set a new base for this recording.
    captured_.store(0);
    flags_.fetch_or(kRecordingBit);
    if (soundMode_ != 0 && wave_ != nullptr) wave_->startRecording();
    return true;
}

bool AsyncRecorder::halt(FCCriticalSection* layerLock) {
    FCLockPtr hold(layerLock);
    if (!isRec()) return false;
    // Only the taking of new material stops here; the thread goes on writing queued frames until
    // finish.
    flags_.fetch_and(~kRecordingBit);
    if (wave_ != nullptr) wave_->stopRecording();
    return true;
}

void AsyncRecorder::finish() {
    if (!thread_.isRunning()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        stopRequest_ = true;
    }
    wake_.notify_all();
    thread_.wait(pf::INFINITE);
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopRequest_ = false;
    }
    // The thread writes the remaining sound blocks as it closes the file, so they may be cleared
    // only after it has ended.
    if (wave_ != nullptr) wave_->clearRecording();
}

void AsyncRecorder::destroy() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The queues and kept_ hold bare pointers into buffers_, so they are emptied before the
        // buffers are freed.
        free_.clear();
        done_.clear();
    }
    kept_ = nullptr;
    buffers_.clear();
    videoMode_ = kNoVideo;
    soundMode_ = 0;
}

void AsyncRecorder::takeTimeBase(pf::DWORD now) {
    // The base follows the clock until the first picture is captured; dropped pictures do not
    // count, so the first recorded frame starts near time 0.
    if (captured_.load() == 0) timeBase_.store(now);
}

void AsyncRecorder::capture(pf::DWORD now, const FCVSurface24& picture) {
    UxRecordSurface* frame = takeFree();
    // With no free buffer the picture is dropped rather than waited for, and placeFrame later
    // fills its interval with a neighbouring picture.
    if (frame == nullptr) {
        dropped_.fetch_add(1);
        return;
    }
    frame->time = now - timeBase_.load();
    const int width = std::min(picture.getWidth(), frame->surface.getWidth());
    const int height = std::min(picture.getHeight(), frame->surface.getHeight());
    // The copy runs without the lock, since a frame taken from one queue and not yet put in the
    // other belongs to this call alone.
    picture.copyTo(frame->surface, 0, 0, 0, 0, width, height);
    queueDone(frame);
    captured_.fetch_add(1);
}

UxRecordSurface* AsyncRecorder::takeFree() {
    std::lock_guard<std::mutex> hold(lock_);
    return free_.pop();
}

UxRecordSurface* AsyncRecorder::takeDone() {
    std::lock_guard<std::mutex> hold(lock_);
    return done_.pop();
}

void AsyncRecorder::releaseFrame(UxRecordSurface* frame) {
    if (frame == nullptr) return;
    std::lock_guard<std::mutex> hold(lock_);
    free_.push(frame);
}

void AsyncRecorder::queueDone(UxRecordSurface* frame) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        done_.push(frame);
    }
    wake_.notify_all();
}

void AsyncRecorder::releaseKept() {
    releaseFrame(kept_);
    kept_ = nullptr;
}

pf::DWORD AsyncRecorder::threadProc(void* recorder) {
    static_cast<AsyncRecorder*>(recorder)->recordLoop();
    return 0;
}

void AsyncRecorder::recordLoop() {
    openOutputs();
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Set even when an output failed to open, or start would wait for ever.
        opened_ = true;
    }
    wake_.notify_all();
    for (;;) {
        // The sound share of each pass is limited, so that a backlog of blocks cannot hold up the
        // frames.
        outputSound(kSoundBlocksPerPass);
        UxRecordSurface* frame = nullptr;
        {
            std::unique_lock<std::mutex> hold(lock_);
            frame = done_.pop();
            if (frame == nullptr) {
                // The stop request counts only once the done queue is empty, so frames captured
                // before it are still written.
                if (stopRequest_) break;
                const auto woken = [this] { return done_.head != nullptr || stopRequest_; };
                if (wav_.isOpen()) {
                    // Recording sound alone queues no frames: the blocks are
                    // written on time all the same, before the device runs
                    // out of records.
                    wake_.wait_for(hold, std::chrono::milliseconds(kSoundPollMs), woken);
                } else {
                    wake_.wait(hold, woken);
                }
                continue;
            }
        }
        placeFrame(frame);
    }
    releaseKept();
    // The files must be closed before composeResult merges them.
    closeOutputs();
    if (videoMode_ == kAvi) composeResult();
    flags_.fetch_and(~kDeleteBaseBit);
}

void AsyncRecorder::openOutputs() {
    if (videoMode_ == kAvi) openAvi();
    if (soundMode_ != 0) openSound();
}

bool AsyncRecorder::openAvi() {
    pf::AviCompression choice;
    // On failure the open bit stays clear, and placeFrame then hands the frames back unwritten.
    if (!EffectsServices::chooseCompressor(owner_, choice)) return false;
    if (avi_.open(videoFile_.getText(), width_, height_, fps_, choice, kVideoStreamName) != 0) return false;
    flags_.fetch_or(kAviOpenBit);
    return true;
}

void AsyncRecorder::composeResult() {
    if (videoFile_.isEmpty() || soundFile_.isEmpty() || resultFile_.isEmpty()) return;
    if (!FCFileUty::isFile(videoFile_.getText()) || !FCFileUty::isFile(soundFile_.getText())) return;
    // The base files are deleted only after a successful merge; a failed one leaves them in place.
    if (pf::mergeAvi(resultFile_.getText(), videoFile_.getText(), soundFile_.getText()) != 0) return;
    if ((flags_.load() & kDeleteBaseBit) == 0) return;
    for (const FCString* name : {&soundFile_, &videoFile_}) {
        if (FCFileUty::isFile(name->getText())) FCFileUty::remove(name->getText(), true);
    }
}

bool AsyncRecorder::openSound() {
    const pf::DWORD failure = wav_.open(soundFile_.getText(), soundMode_);
    if (failure == 0) return true;
    const FCString message = RecordWavFile::failureMessage(soundFile_.getText(), failure);
    if (wave_ != nullptr) {
        wave_->stopRecording();
        wave_->clearRecording();
    }
    pf::MessageBoxA(nullptr, message.getText(), RecordWavFile::failureCaption().getText(),
                    pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    // The rest of the recording goes on without sound, and start, still waiting for opened_, then
    // does not start the device.
    soundMode_ = 0;
    return false;
}

void AsyncRecorder::closeOutputs() {
    if (isOpenRecAvi()) {
        avi_.close();
        flags_.fetch_and(~kAviOpenBit);
    }
    if (!wav_.isOpen()) return;
    // A negative maximum writes all remaining blocks before the file is closed.
    outputSound(-1);
    wav_.close();
}

void AsyncRecorder::outputSound(int max) {
    if (!wav_.isOpen() || wave_ == nullptr) return;
    const int records = max < 0 ? INT_MAX : max;
    try {
        wav_.addBytes(wave_->writeRecording(wav_.file(), wav_.rate(), wav_.channels(), records));
    } catch (const Diagnostic&) {
        // The write box was cancelled: the blocks are lost, the file keeps
        // what was written before.
    }
}

void AsyncRecorder::placeFrame(UxRecordSurface* frame) {
    if (videoMode_ == kAvi && !isOpenRecAvi()) {
        // No AVI is open (the choice was cancelled or the file could not be
        // made): the frame goes back to the free buffers rather than being
        // lost to the recordings that follow.
        releaseFrame(frame);
        return;
    }
    const FrameStep step = stepFor(frame->time, fps_, written_.load());
    if (!step.write) {
        // A later capture of an interval already written replaces the
        // kept picture that fills the gaps.
        releaseKept();
        kept_ = frame;
        return;
    }
    // With 4 frames written and a frame for interval 6, the kept picture fills 4 and 5 and the new
    // one becomes 6. Before the first kept picture the new frame fills the gap itself.
    if (step.gap > 0) writeFrames(kept_ != nullptr ? *kept_ : *frame, step.gap);
    releaseKept();
    // The frame is held back from the free queue, because it may have to fill the next gap.
    kept_ = frame;
    writeFrames(*frame, 1);
}

void AsyncRecorder::writeFrames(UxRecordSurface& frame, pf::DWORD count) {
    if (videoMode_ == kAvi) {
        writeAviFrames(frame, count);
        return;
    }
    for (pf::DWORD i = 0; i < count; ++i) {
        writeSequenceFile(frame);
        // The count rises even when saving failed, because stepFor measures the next gap against
        // it.
        written_.fetch_add(1);
    }
}

void AsyncRecorder::writeSequenceFile(UxRecordSurface& frame) {
    const FCString name = sequenceName(videoFile_, written_.load());
    try {
        if (videoMode_ == kBmpSequence) {
            frame.surface.saveBmp(name.getText());
        } else {
            UxPNG::saveSurface(name.getText(), frame.surface, true);
        }
    } catch (const Diagnostic&) {
        // A frame that cannot be written leaves its number unused; the
        // recording goes on.
    }
}

void AsyncRecorder::writeAviFrames(UxRecordSurface& frame, pf::DWORD count) {
    // A frame the writer cannot take still counts: the following frames
    // keep their times.
    // The writer converts the picture's rows as they lie.
    const FCVSurface24& picture = frame.surface;
    const int height = std::abs(picture.getHeightSigned());
    // The writer was opened for width_ by height_, so a picture of another size is not passed to
    // it.
    if (picture.hasBitmap() && picture.getWidth() == width_ && height == height_) {
        const auto* top = reinterpret_cast<const pf::BYTE*>(picture.pixelAddress(0, 0));
        // The pitch is the distance from row 0 to row 1 and is negative when the rows lie
        // bottom-up in memory. A single row has no second one to measure, so the stride stands in.
        const std::ptrdiff_t pitch =
            height > 1 ? reinterpret_cast<const pf::BYTE*>(picture.pixelAddress(0, 1)) - top : picture.getStride();
        avi_.writeFrame(top, pitch, pf::AviPixels::Bgr32, count);
    }
    written_.fetch_add(count);
}
