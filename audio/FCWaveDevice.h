// FCWaveDevice: the sound output of a run. It opens wave-out for 16-bit
// stereo at 44100 Hz, keeps a ring of 8 buffers of 2048 frames in the
// device's queue and runs its own thread, which refills each buffer as it
// comes back played: every playing channel adds its next block into a
// 32-bit accumulator, written out as 16-bit samples (copied for one
// channel, clamped for several). When idle the thread lets the channels
// decode ahead. While no channel is listed and nothing is recorded, a
// buffer that comes back rests instead of going out again with silence, so
// a quiet device does no work; the first channel started (or recording
// started) sends the resting buffers out again at once with silence, behind
// whatever is still queued, so that the channel sounds from the next buffer
// that comes back, in the same time as on a device that never rested. The thread also runs every channel timer (fades, delayed
// starts, repeats), so fades and delayed starts reach it as thread messages
// that it acknowledges through an event.
//
// Without a usable output device (-12345) the device stays silent: every
// operation that needs the output returns at once.
//
// Locks: the play-list lock guards the active list and is always taken
// before a channel's own lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "audio/FCWaveChannel.h"
#include "audio/FCWaveRecData.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "foundation/FCThread.h"
#include "foundation/FCXList.h"
#include "platform/sound/WaveOut.h"

class FCFile;
class FCWaveNotify;
class UxArchiveIdEntry;
struct FCWaveChannelEffect;

class FCWaveDevice {
public:
    static constexpr int kChannels = 64;
    static constexpr int kBuffers = 8;
    static constexpr int kBufferBytes = 8192;
    // The device id of no device: the run goes on without sound.
    static constexpr int kNoDevice = -12345;

    // Messages of the device thread.
    static constexpr pf::UINT kBufferDone = 957;  // WOM_DONE: wParam the header
    static constexpr pf::UINT kQuit = 1570;
    static constexpr pf::UINT kFade = 1571;        // wParam: a FadeRequest
    static constexpr pf::UINT kDelayedStart = 1572;  // wParam channel, lParam seconds
    static constexpr pf::UINT kWake = 1573;          // the resting buffers go out again

    // What a fade asks of the device thread.
    struct FadeRequest {
        std::int32_t channel;
        std::int32_t left;
        std::int32_t right;
        std::int32_t duration;
    };

    // Chooses the device (dialog `dialogTemplate` when there is no default
    // device; the list and text controls are that dialog's) and, with one,
    // starts the device thread. Raises NotEnoughMemoryException.
    FCWaveDevice(int dialogTemplate, int listControl, int textControl);
    virtual ~FCWaveDevice();

    FCWaveDevice(const FCWaveDevice&) = delete;
    FCWaveDevice& operator=(const FCWaveDevice&) = delete;

    // Opens a sound on a channel (see FCWaveChannel::open); a channel that
    // is playing is stopped and taken off the active list first.
    void play(int channel, const char* path, pf::DWORD flags, int loopValue, int kind, int bufferLength,
              const FCWaveChannelEffect* effect, int scrambleOff, int wordCount, pf::DWORD key, int skipBytes,
              int startPosition, int reserved);
    void play(int channel, const UxArchiveIdEntry& entry, pf::DWORD flags, int loopValue, int kind,
              int bufferLength, const FCWaveChannelEffect* effect, int scrambleOff, int wordCount, pf::DWORD key,
              int skipBytes, int startPosition, int reserved);
    // Starts a channel (rewound when asked); only while open.
    void start(int channel, bool rewind);
    // Stops one channel, or all of them for a negative number.
    void stop(int channel);
    void stopAll();
    // Stops the channel and frees its decoder and blocks.
    void unload(int channel);
    void startAndWait(int channel, bool rewind);
    // Waits while the channel plays, in rounds of 100 ms: not at all with
    // Ctrl held; after 500 ms the left button, Return or Space end it, and
    // so does the quit event (or `quitEvent` when given) being set.
    void waitPlaying(int channel, pf::HANDLE quitEvent = nullptr);
    // Fades a playing channel; the caller waits until the device thread has
    // taken the fade on (not when called on the device thread itself).
    void fadeVolume(int channel, int left, int right, int durationMs);
    // Waits until the channel's fade has reached its targets.
    void waitChannel(int channel);
    void setVolume(int channel, int left, int right);
    void setVolume(int channel, int volume);
    // Attaches a lip-sync or end notify object; it learns the channel.
    void attachArea(int channel, FCWaveNotify* notify, int argument);
    void setChannelCallback(int channel, FCWaveNotify* notify, int argument);

    bool isOpen() const;
    bool isPlaying() const;
    // Every buffer has come back with nothing left to play: what was mixed
    // has been heard.
    bool isResting();
    void startThread();
    void stopThread();
    bool setThreadPriority(int priority);
    int getThreadPriority() const;

    // Every buffer written is recorded while recording is on, into records
    // prepared beforehand; a buffer finding no free record is dropped.
    void prepareRecording(int records);
    void clearRecording();
    // Records have been prepared (and not cleared since).
    bool hasRecording() const;
    void startRecording();
    void stopRecording() { recording_.store(false); }
    bool isRecording() const { return recording_.load(); }
    // Writes up to n filled records at 44100 or 22050 Hz, stereo or mono
    // (other forms write nothing); the bytes written.
    int writeRecording(FCFile& file, int rate, int channels, int records);

    // Device choice (see AudioServices for the dialog).
    int getDeviceCpas(int dialogTemplate);
    static void enumerateDevices(bool clear);
    static int getDeviceCount();
    static std::map<pf::DWORD, pf::WAVEOUTCAPSA> getDeviceTable();
    int selectDevice(int dialogTemplate, const char* message);
    // A no-device notice (task-modal, over the game window): up on a thread
    // of its own where it is drawn, so that the game goes on meanwhile.
    void showNotice(const char* text);

    bool muted() const { return muted_.load(); }
    void setMuted(bool muted) { muted_.store(muted); }
    int getDeviceId() const { return deviceId_; }
    bool isFound() const { return found_; }
    const pf::WAVEOUTCAPSA& getCaps() const { return caps_; }
    // Null for a number outside 0 ... 63.
    FCWaveChannel* getChannel(int channel);
    // The lock of the active list; holding it keeps the mixer waiting.
    FCCriticalSection& getPlayListLock() { return playLock_; }
    // Shows the driver's text for a failed call under the caption; true
    // when the code was an error.
    bool checkError(pf::MMRESULT result, const char* caption);

private:
    static pf::DWORD threadEntry(void* device);
    static void waveOutProc(pf::HWAVEOUT device, pf::UINT message, pf::DWORD_PTR instance, pf::DWORD_PTR param1,
                            pf::DWORD_PTR param2);

    int threadProc();
    bool open();
    bool close();
    void closeOutput();
    void output(pf::WAVEHDR* header);
    void mix(pf::WAVEHDR* header);
    void mixAndOutput(pf::WAVEHDR* header);
    // Play-list lock taken: true (and the buffer rests) when nothing is
    // listed and nothing is recorded.
    bool rest(pf::WAVEHDR* header);
    // Writes every resting buffer with silence; on the device thread.
    void wakeResting();
    // Play-list lock held: asks the device thread to wake the resting
    // buffers, when there are any.
    void askWake();
    void rewriteFailed();
    void offerTimer(pf::UINT_PTR timerId);
    void decodeAheadAll(int blocks);
    bool onDeviceThread() const;
    // Takes a channel off the active list; true when it was on it.
    bool takeOffList(FCWaveChannel* channel);
    // Stops every listed channel (flag 1) and empties the list.
    void stopListed();
    bool isListed(const FCWaveChannel* channel) const;
    void recordBuffer(const pf::WAVEHDR* header);
    void freeBuffers();
    int convertRecord(const std::uint8_t* data, int rate, int channels, const std::uint8_t*& out);

    int deviceId_ = -1;
    int listControl_;
    int textControl_;
    bool found_ = false;
    std::atomic<bool> threadRunning_{false};
    bool errorBoxes_ = true;
    std::atomic<bool> muted_{false};
    std::atomic<pf::HWAVEOUT> waveOut_{nullptr};
    pf::WAVEFORMATEX format_{};
    pf::WAVEOUTCAPSA caps_{};
    // The no-device notice while it is up on a thread of its own (see
    // getDeviceCpas); the device waits for its end as it goes.
    pf::HANDLE notice_ = nullptr;
    std::array<pf::WAVEHDR, kBuffers> headers_{};
    // Buffers whose write failed, written again at the next buffer done.
    std::array<bool, kBuffers> failed_{};
    // Buffers held back while nothing plays; guarded by the play-list lock.
    std::array<bool, kBuffers> resting_{};
    FCThread thread_;
    // The device thread's id while it runs, else 0.
    std::atomic<pf::DWORD> threadId_{0};
    std::int32_t* accumulator_ = nullptr;
    FCEvent acknowledge_;
    FCEvent driver_;
    std::array<FCWaveChannel, kChannels> channels_;
    std::vector<FCWaveChannel*> active_;
    mutable FCCriticalSection playLock_;
    FCXList<FCWaveRecData> recordPool_;
    FCXList<FCWaveRecData> recordFree_;
    FCXList<FCWaveRecData> recordFilled_;
    mutable FCCriticalSection recordLock_;
    std::atomic<bool> recording_{false};
    alignas(8) std::uint8_t conversion_[4096];
};
