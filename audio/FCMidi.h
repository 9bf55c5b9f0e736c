// FCMidi: the player of Standard MIDI Files that the scenario object owns.
// This form plays nothing: it is never available, so every command returns
// at once and a wait for the song's end ends at once. It keeps what a save
// carries of the player (playing, loop, file name) and writes and reads it
// in the player's stream form.
//
// Stream form, at the file's position: playing (32-bit, 1 while the device
// is open, else 0), loop (32-bit, 0 or 1), the file name (FCString record).
#pragma once

#include "foundation/FCString.h"
#include "platform/Types.h"

class FCFile;

class FCMidi {
public:
    // Flag bits.
    static constexpr pf::DWORD kLoop = 0x1;

    FCMidi();
    virtual ~FCMidi();

    FCMidi(const FCMidi&) = delete;
    FCMidi& operator=(const FCMidi&) = delete;

    // Plays the file (mode 4 with a time fades in over that time); nothing
    // while not available or without a name.
    void play(const char* name, int mode, int time, bool loop);
    // Stops (mode 5 with a time fades out); nothing while not available.
    void stop(int mode, int time);
    void setVolume(int volume);
    void setLoopStart(int ms);
    // Waits while the song plays, on the handle in 50 ms slices when one is
    // given: WAIT_TIMEOUT when the song ended (at once when not available),
    // the handle's wait result when it was signalled.
    pf::DWORD waitEnd(pf::HANDLE handle);

    // The three items of the stream form; nothing when the file is not open.
    void write(FCFile& file) const;
    // Stops at once, reads the three items and, when the stored player was
    // playing and resume is set, plays the stored file again. Nothing when
    // the file is not open; a stream that ends early leaves the player as it
    // was and the file's position where it started.
    void read(FCFile& file, bool resume);

    bool isAvailable() const { return available_; }
    // The device is open.
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return (flags_ & kLoop) != 0; }
    const FCString& getFileName() const { return fileName_; }

private:
    bool available_ = false;
    bool playing_ = false;
    pf::DWORD flags_ = 0;
    int loopStartMs_ = 0;
    FCString fileName_;
};
