// FCMidi: the player of Standard MIDI Files that the scenario object owns.
// It plays one file at a time on the MIDI mapper, with a loop point, fades
// and a master volume, and keeps what a save carries of it.
//
// Three threads meet here. The caller's commands (play, stop, setVolume)
// are thread messages to the player's own thread, which does every device
// operation and acknowledges each command. A periodic multimedia timer of
// kTickMs advances the song clock and lets every track send what has
// fallen due; it never waits for the thread, it only posts to it (the end
// of the song, a loop restart). `playerLock` guards the song clock, the
// tracks and the fade; `outLock` serialises every message sent to the
// device. The player lock is always taken before the output lock.
//
// Without a MIDI device (the MIDI backend has no sound font) the player is
// not available: there is no thread and every command does nothing.
//
// Stream form, at the file's position: playing (32-bit, 1 while the device
// is open, else 0), loop (32-bit, 0 or 1), the file name (FCString record).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "audio/FCMidiChannel.h"
#include "audio/FCMidiTrack.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "platform/sound/MidiOut.h"
#include "platform/sound/MultimediaTimer.h"
#include "platform/kernel/Types.h"

class FCFile;

class FCMidi {
public:
    // Flag bits.
    static constexpr pf::DWORD kLoop = 0x1;
    static constexpr pf::DWORD kLoopPending = 0x2;  // the timer plays nothing meanwhile
    static constexpr pf::DWORD kStopRequested = 0x100;

    // Thread messages of the player's thread.
    static constexpr pf::UINT kQuitMessage = 1504;
    static constexpr pf::UINT kPlayMessage = 1505;
    static constexpr pf::UINT kStopMessage = 1506;
    static constexpr pf::UINT kVolumeMessage = 1508;
    static constexpr pf::UINT kResendMessage = 1509;

    // Play and stop modes.
    static constexpr int kFadeInMode = 4;
    static constexpr int kFadeOutMode = 5;

    static constexpr pf::UINT kTickMs = 16;
    static constexpr int kChannels = 16;
    static constexpr int kInitialTempo = 120;

    FCMidi();
    // Stops at once and ends the thread.
    virtual ~FCMidi();

    FCMidi(const FCMidi&) = delete;
    FCMidi& operator=(const FCMidi&) = delete;

    // Plays the file, looping with `loop`: mode kFadeInMode with a time
    // above 0 fades in over that many ms. Nothing while not available or
    // without a name. Returns when the thread has handled it.
    void play(const char* name, int mode, int time, bool loop);
    // Mode kFadeOutMode with a time above 0 fades out over that many ms
    // (the song stops when the level reaches 0); anything else stops at
    // once. Nothing while not available.
    void stop(int mode, int time);
    // The master volume, 0-100.
    void setVolume(int volume);
    // Posts a message to the thread while it runs and, with wait, waits
    // until it is handled: the wait's result, or the post's (0 when not
    // posted, and then nothing is waited for).
    pf::DWORD postCommand(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam, bool wait);
    // Waits while the device is open: without a handle in 50 ms sleeps,
    // with one on it in 50 ms slices. WAIT_TIMEOUT when the song ended (at
    // once when not available); the handle's wait result when it was
    // signalled.
    pf::DWORD waitEnd(pf::HANDLE handle);
    // The song time in ms at which the loop point is taken.
    void setLoopStart(int ms);

    // The three items of the stream form; nothing when the file is not open.
    void write(FCFile& file) const;
    // Stops at once, reads the three items and, when the stored player was
    // playing and resume is set, plays the stored file again. Nothing when
    // the file is not open; a stream that ends early leaves the player as it
    // was and the file's position where it started.
    void read(FCFile& file, bool resume);

    // Loads the file into memory and attaches a track to each track chunk
    // (see FCMidi.cpp for the header checks). The file's open and read
    // failures are FCFile's; out of memory: NotEnoughMemoryException
    // "FCMidi - loadMidi".
    void loadMidi(const char* name);

    // Sends a short message while the device is open, keeping the channels'
    // state; controller 7 goes out scaled by the fade level and the master
    // volume. A message with a data byte in its status is refused.
    pf::MMRESULT sendShort(pf::DWORD message);
    // Sends a prepared system-exclusive buffer while the device is open.
    pf::MMRESULT sendLong(pf::MIDIHDR* header);
    // A track's message buffer on the open device.
    pf::MMRESULT prepareLong(pf::MIDIHDR* header);
    pf::MMRESULT unprepareLong(pf::MIDIHDR* header);
    // A tempo event of a track: the song clock goes on at 60000000 /
    // microseconds quarter notes a minute from the current song time. 0 is
    // ignored.
    void changeTempo(pf::DWORD microseconds);

    bool isAvailable() const { return available_; }
    // The device is open.
    bool isPlaying() const { return device_.load() != nullptr; }
    bool isLooping() const { return (flags_.load() & kLoop) != 0; }
    const FCString& getFileName() const { return fileName_; }

    pf::DWORD getFlags() const { return flags_.load(); }
    int getMasterVolume() const;
    int getFadeLevel() const;
    int getFadeStep() const;
    int getTempo() const;
    pf::LONG getSongMs() const;
    int getLoopStartMs() const;
    bool isLoopPointTaken() const;
    int getDivision() const;
    int getTrackCount() const;
    // Tracks and channels; read them while the timer rests.
    const FCMidiTrack& getTrack(int index) const { return tracks_[index]; }
    const FCMidiChannel& getChannel(int channel) const { return channels_[channel & 0x0F]; }
    const FCMidiChannel& getSavedChannel(int channel) const { return savedChannels_[channel & 0x0F]; }

private:
    static pf::DWORD threadEntry(void* self);
    void threadLoop();
    static void deviceCallback(pf::HMIDIOUT device, pf::UINT message, pf::DWORD_PTR instance, pf::DWORD_PTR param1,
                               pf::DWORD_PTR param2);
    static void timerCallback(pf::UINT timerId, pf::UINT message, pf::DWORD_PTR user, pf::DWORD_PTR reserved1,
                              pf::DWORD_PTR reserved2);

    // Thread commands.
    void startSong(int mode, int time);
    void stopSong(int mode, int time);
    void stopNow();
    void applyVolume(int volume);
    void resendChannels();
    bool openDevice();
    void closeDevice();
    void killTimer();

    // Timer steps, under the player lock.
    void onTimer();
    // False when the fade has ended the song.
    bool stepFade();
    // Every track that has not ended waits in dueTracks_ for its due tick.
    void queueTracks();
    // The tracks due at tick play, in the order of the file; false when
    // every track had already ended. Only the due tracks are visited.
    bool playDueTracks(pf::LONG tick);
    void takeLoopPoint();
    void restartAtLoopPoint();
    // Flag kStopRequested, and a stop at once posted to the thread.
    void requestStop();
    // Controller 7 with its remembered volume on every channel.
    void sendVolumes();
    // The tracks and the file data go.
    void freeSong();
    // Controller 7 scaled by the fade level and the master volume, and the
    // channels' bookkeeping; false for a message with no status byte.
    bool keepChannelState(pf::DWORD& message);

    // Song clock, copied as a whole to the loop point.
    struct SongClock {
        int tempo = kInitialTempo;
        pf::LONG ticksBefore = 0;
        pf::LONG songMs = 0;
        pf::LONG tempoStartMs = 0;
        pf::LONG nowMs = 0;
        pf::LONG ticksSinceTempo = 0;
    };

    pf::UINT tickMs_ = kTickMs;
    FCEvent idleEvent_;
    pf::UINT timerId_ = 0;
    FCEvent openEvent_;
    std::atomic<pf::HMIDIOUT> device_{nullptr};
    mutable FCCriticalSection playerLock_;
    FCThread thread_;
    std::atomic<pf::DWORD> flags_{0};
    std::unique_ptr<FCMidiTrack[]> tracks_;
    int trackCount_ = 0;
    // A min-heap of (due tick, track index) over the tracks that have not
    // ended.
    std::vector<std::pair<std::int64_t, int>> dueTracks_;
    std::unique_ptr<pf::BYTE[]> fileData_;
    pf::DWORD fileSize_ = 0;
    int division_ = 0;
    std::atomic<int> masterVolume_{100};
    std::atomic<int> fadeLevel_{100};
    int fadeStep_ = 0;
    int fadeCount_ = 0;
    int loopStartMs_ = 0;
    bool loopPointTaken_ = false;
    FCEvent threadEndEvent_;
    FCMidiChannel channels_[kChannels];
    SongClock clock_;
    FCMidiChannel savedChannels_[kChannels];
    SongClock savedClock_;
    mutable FCCriticalSection outLock_;
    FCString fileName_;
    FCEvent ackEvent_;
    bool available_ = false;
    pf::TIMECAPS timerCaps_{};
};
