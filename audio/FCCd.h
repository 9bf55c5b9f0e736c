// FCCd: plays one track of an audio CD through the MCI "cdaudio" device,
// once or over and over, on a play thread of its own; the caller waits only
// until the track has started (or failed to). Nothing is raised: every MCI
// error is kept as its code and text.
//
// The play thread owns the open device. `stop` and the destructor wait for
// the thread to end; it looks at the stop request at least every 100 ms.
// A class that replaces sendCommand stops the track in its own destructor.
#pragma once

#include <atomic>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "platform/movie/Mci.h"
#include "platform/kernel/Types.h"

class FCCd {
public:
    // The device id while no track plays.
    static constexpr pf::MCIDEVICEID kNoDevice = static_cast<pf::MCIDEVICEID>(-1);
    // Size of the buffer the error text is read into.
    static constexpr int kErrorTextSize = 2048;

    FCCd();
    // Stops a playing track first.
    virtual ~FCCd();

    FCCd(const FCCd&) = delete;
    FCCd& operator=(const FCCd&) = delete;

    // Stops a playing track, opens the device and reads the number of
    // tracks of the disc; true when it was read (-1 stays otherwise).
    bool countTracks();
    // Stops a playing track and starts `track` (1-based) on the play thread,
    // waiting until it plays or has failed. False for a track outside
    // 1 ... the counted tracks (also before countTracks) and when the track
    // could not be started.
    bool play(int track, bool loop);
    // Asks a playing track to stop and waits until the play thread has ended.
    void stop();
    // The device reports that it plays.
    bool isPlaying();
    // The text of the last error, empty when there was none.
    FCString errorText();

    int getTrackCount() const { return trackCount_.load(); }
    pf::MCIDEVICEID getDeviceId() const { return deviceId_.load(); }
    pf::MCIERROR getLastError() const;

protected:
    // Every MCI command goes through here.
    virtual pf::MCIERROR sendCommand(pf::MCIDEVICEID device, pf::UINT command, pf::DWORD_PTR flags,
                                     pf::DWORD_PTR param);

private:
    static pf::DWORD threadProc(void* self);
    void run();
    // Watches the playing track until it ends for good or a stop is asked.
    void watch(pf::MCIDEVICEID device);
    // Sleeps up to a second, less when a stop is asked.
    void pause();
    // Opens "cdaudio" with time in TMSF; kNoDevice (and the error kept) on
    // failure.
    pf::MCIDEVICEID openDevice();
    void closeDevice(pf::MCIDEVICEID device);
    // The track's length in minutes, seconds and frames; 0 on failure.
    pf::DWORD trackLength(pf::MCIDEVICEID device, int track);
    bool modeIsPlay(pf::MCIDEVICEID device);
    // Keeps a non-zero code as the last error; true when it was one.
    bool failed(pf::MCIERROR error);
    void setLastError(pf::MCIERROR error);
    void keepOutOfRange();

    std::atomic<int> trackCount_{-1};
    std::atomic<pf::MCIDEVICEID> deviceId_{kNoDevice};
    FCThread thread_;
    FCEvent startedEvent_;
    int track_ = 0;
    bool loop_ = false;
    std::atomic<bool> stopRequest_{false};
    pf::MCI_PLAY_PARMS playParms_{};
    mutable FCCriticalSection errorLock_;
    pf::MCIERROR lastError_ = 0;
    FCString errorText_;
};
