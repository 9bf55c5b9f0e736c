// AsyncRecorder: the screen recorder of the effect scheduler, the part of
// UxAsyncSubsystem that holds the recorder's settings, frame buffers,
// output files and thread. While it records, the scheduler's tick copies
// the composed picture into a free buffer stamped with the time since the
// recording's first capture (capture), and the recorder thread turns the
// stamped frames into output frames at a fixed rate: an AVI file written
// with the encoder the compressor choice names, or a numbered sequence of
// BMP or PNG files (each "*" of the video name becomes the frame number).
// Frames that the capture could not keep up with are filled with the
// previous picture. At the same time the wave-out device's recorded blocks
// go to a WAV file; after the recording the AVI and the WAV are merged into
// the result file when one is named.
//
// Threads and locks: prepare, setFilename, start, halt, finish and destroy
// belong to the scenario thread; capture and takeTimeBase to the render
// thread, inside the scheduler's tick with the layer lock held; the
// recorder thread writes the outputs. lock_ guards the free and done
// queues, the wake-up flag and the stop request, and is held only for
// single queue operations; wake_ (with lock_) wakes the recorder thread
// and carries the start handshake, so neither is lost. The recording bit
// changes under the layer lock (start, halt), so a tick either captures or
// sees recording off. The settings and buffers change only while the
// thread does not run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "effects/RecordWavFile.h"
#include "effects/UxRecordSurface.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "platform/kernel/Types.h"
#include "platform/movie/AviWriter.h"

class FCCriticalSection;
class FCVSurface24;
class FCWaveDevice;

class AsyncRecorder {
public:
    // Video modes.
    static constexpr int kNoVideo = 0;
    static constexpr int kAvi = 1;
    static constexpr int kBmpSequence = 2;
    static constexpr int kPngSequence = 3;
    // The wave-out device's record blocks asked for when sound is chosen.
    static constexpr int kSoundRecords = 512;
    // Record blocks written per pass of the recorder thread.
    static constexpr int kSoundBlocksPerPass = 10;
    // How long the thread waits for a frame at most while it writes sound
    // (the device's records last about 24 s at 44100 Hz stereo).
    static constexpr int kSoundPollMs = 100;
    // Flags of setFilename.
    static constexpr pf::DWORD kDeleteBaseFiles = 0x1;
    static constexpr pf::DWORD kOpenFolderAtEnd = 0x2;
    static constexpr pf::DWORD kRemoveOldFiles = 0x80;
    // The digits of a sequence number.
    static constexpr int kSequenceDigits = 8;
    // The name of the AVI's video stream.
    static constexpr const char* kVideoStreamName = "VIDEO-Vantrel";

    // What one capture adds to the output: gap repeats of the kept picture
    // and then, with write, the capture itself; without write the capture
    // only replaces the kept picture.
    struct FrameStep {
        pf::DWORD gap = 0;
        bool write = false;
    };
    // The first capture of output interval n (n / fps to (n + 1) / fps s)
    // becomes output frame n; later captures of an interval already
    // written only replace the kept picture.
    static FrameStep stepFor(pf::DWORD stamp, pf::DWORD fps, pf::DWORD written);
    // The pattern with every "*" replaced by the number as 8 digits with
    // leading zeros (a longer number keeps its last 8 digits).
    static FCString sequenceName(const FCString& pattern, pf::DWORD number);

    AsyncRecorder() = default;
    ~AsyncRecorder();

    AsyncRecorder(const AsyncRecorder&) = delete;
    AsyncRecorder& operator=(const AsyncRecorder&) = delete;

    // With video: the buffers of an earlier preparation discarded and
    // bufferCount new ones of width × height made, all free. With sound:
    // the wave device asked for its record blocks. Then the modes and the
    // rate stored; second is kept and not used. Must not run while
    // recording (the scheduler stops a recording first).
    void prepare(int videoMode, int soundMode, pf::DWORD fps, pf::DWORD second, int bufferCount, int width,
                 int height, FCWaveDevice* wave);
    // The names replaced (null: empty); the result kept, with the delete and
    // folder flags, only when video and sound are both named. With
    // kRemoveOldFiles every named existing file is deleted first.
    void setFilename(const char* video, const char* sound, const char* result, pf::DWORD flags);

    bool isPrepareVideo() const;
    bool isPrepareSound() const;
    bool isPrepareRec() const;
    bool isNeedBufferFormat() const { return videoMode_ == kAvi; }
    bool isCompressRecAvi() const { return videoMode_ == kAvi; }
    void setRecodeMode() { flags_.fetch_or(kRecodeModeBit); }
    void clearRecodeMode() { flags_.fetch_and(~kRecodeModeBit); }
    bool isRecodeMode() const { return (flags_.load() & kRecodeModeBit) != 0; }
    bool isRec() const { return (flags_.load() & kRecordingBit) != 0; }
    bool isRecVideo() const { return isRec() && videoMode_ != kNoVideo; }
    bool isRecSound() const { return isRec() && soundMode_ != 0; }
    bool isOpenFolderAtEndOfRec() const { return (flags_.load() & kOpenFolderBit) != 0; }
    bool isOpenRecAvi() const { return (flags_.load() & kAviOpenBit) != 0; }
    // The window that owns the compressor choice.
    void setOwnerWindow(pf::HWND owner) { owner_ = owner; }
    int getVideoMode() const { return videoMode_; }
    int getSoundMode() const { return soundMode_; }
    pf::DWORD getFps() const { return fps_; }
    const FCString& getVideoFile() const { return videoFile_; }
    const FCString& getSoundFile() const { return soundFile_; }
    const FCString& getResultFile() const { return resultFile_; }
    // Captures that found no free buffer in this recording.
    int getDropped() const { return dropped_.load(); }
    int getCaptured() const { return captured_.load(); }
    pf::DWORD getWritten() const { return written_.load(); }

    // Starts the recorder thread and waits until it has opened its outputs
    // (for an AVI after the compressor choice; a cancelled choice leaves the
    // AVI closed and its frames unwritten);
    // then, under the layer lock, sets the recording bit, clears the
    // captured count and switches the device's recording on. False (nothing
    // done) when nothing is chosen, video has no buffers, the sound's
    // blocks are missing, or a recording runs.
    bool start(FCCriticalSection* layerLock);
    // Under the layer lock clears the recording bit and switches the
    // device's recording off. False when not recording.
    bool halt(FCCriticalSection* layerLock);
    // Ends the thread (which writes what is queued, closes its files and
    // merges the AVI and the WAV into the result) and releases the device's
    // record blocks and the DIB buffer; nothing when no thread runs.
    void finish();
    // Empties the queues, deletes the buffers and sets both modes to 0.
    // Must not run while recording.
    void destroy();

    // Render thread, recording: the tick's time becomes the time base while
    // nothing has been captured yet.
    void takeTimeBase(pf::DWORD now);
    // Render thread, recording video: the picture copied into a free buffer
    // stamped with now - the time base and queued for the thread; without a
    // free buffer the capture is dropped and counted. Allocates nothing.
    void capture(pf::DWORD now, const FCVSurface24& picture);
    // The queues as both threads use them, each under the lock: the first
    // captured frame taken (null when none), and a frame given back to the
    // free buffers.
    UxRecordSurface* takeDone();
    void releaseFrame(UxRecordSurface* frame);

private:
    static constexpr std::uint32_t kRecordingBit = 0x1;
    static constexpr std::uint32_t kRecodeModeBit = 0x2;
    static constexpr std::uint32_t kAviOpenBit = 0x100;
    static constexpr std::uint32_t kDeleteBaseBit = 0x200;
    static constexpr std::uint32_t kOpenFolderBit = 0x400;

    // A first-in first-out queue linked through the buffers; under lock_.
    struct Queue {
        UxRecordSurface* head = nullptr;
        UxRecordSurface* tail = nullptr;
        void push(UxRecordSurface* frame);
        UxRecordSurface* pop();
        void clear() { head = tail = nullptr; }
    };

    static pf::DWORD threadProc(void* recorder);
    void recordLoop();
    // The thread's outputs opened; false for the sound leaves it off.
    void openOutputs();
    bool openSound();
    // The compressor chosen and the AVI created; false (closed) otherwise.
    bool openAvi();
    void closeOutputs();
    // The AVI and the WAV merged into the result; with the delete flag the
    // two are deleted after a merge that succeeded.
    void composeResult();
    // Up to max recorded blocks to the WAV file; -1 all.
    void outputSound(int max);
    // One captured frame placed in the output.
    void placeFrame(UxRecordSurface* frame);
    // The picture written as count output frames.
    void writeFrames(UxRecordSurface& frame, pf::DWORD count);
    void writeSequenceFile(UxRecordSurface& frame);
    void writeAviFrames(UxRecordSurface& frame, pf::DWORD count);
    UxRecordSurface* takeFree();
    void queueDone(UxRecordSurface* frame);
    void releaseKept();

    // The settings: the scenario thread's, read by the others only while a
    // recording runs (when they do not change).
    pf::DWORD fps_ = 10;
    int videoMode_ = kNoVideo;
    int soundMode_ = 0;
    pf::DWORD second_ = 0;
    FCString videoFile_;
    FCString soundFile_;
    FCString resultFile_;
    FCWaveDevice* wave_ = nullptr;
    pf::HWND owner_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::atomic<std::uint32_t> flags_{0};
    // Every buffer, owned.
    std::vector<std::unique_ptr<UxRecordSurface>> buffers_;

    std::mutex lock_;
    std::condition_variable wake_;
    // Under lock_.
    Queue free_;
    Queue done_;
    bool stopRequest_ = false;
    bool opened_ = false;

    // The render thread's, written under the layer lock.
    std::atomic<pf::DWORD> timeBase_{0};
    std::atomic<int> captured_{0};
    std::atomic<int> dropped_{0};

    // The recorder thread's while it runs.
    FCThread thread_;
    std::atomic<pf::DWORD> written_{0};
    UxRecordSurface* kept_ = nullptr;
    RecordWavFile wav_;
    pf::AviWriter avi_;
};
