/*
 * Plays a CD audio track through the MCI cdaudio device on a worker thread, which opens the
 * device, starts playback, polls it and closes it. play() blocks on startedEvent_ until run() has
 * either begun playback or given up, then reads the outcome from the last error. stop() raises a
 * flag that watch() polls and waits for the thread to end. countTracks() has to succeed first,
 * because play() checks the track number against its count. The last error is shared between
 * threads under errorLock_.
 */
#include "audio/FCCd.h"

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"

namespace {

constexpr pf::DWORD kWatchSteps = 10;
constexpr pf::DWORD kWatchStepMs = 100;

pf::DWORD_PTR asParam(void* parms) { return reinterpret_cast<pf::DWORD_PTR>(parms); }

}  // namespace

FCCd::FCCd() { startedEvent_.create(true, true); }

// The thread works on this object, so it must have ended before the members go.
FCCd::~FCCd() { stop(); }

pf::MCIERROR FCCd::sendCommand(pf::MCIDEVICEID device, pf::UINT command, pf::DWORD_PTR flags,
                               pf::DWORD_PTR param) {
    return pf::mciSendCommandA(device, command, flags, param);
}

bool FCCd::countTracks() {
    stop();
    // With -1 kept after a failure, play() refuses every track: even track 1 is greater than -1.
    trackCount_ = -1;
    setLastError(0);
    const pf::MCIDEVICEID device = openDevice();
    if (device == kNoDevice) return false;
    pf::MCI_STATUS_PARMS status{};
    status.dwItem = pf::MCI_STATUS_NUMBER_OF_TRACKS;
    const bool read = !failed(sendCommand(device, pf::MCI_STATUS, pf::MCI_STATUS_ITEM, asParam(&status)));
    if (read) trackCount_ = static_cast<int>(status.dwReturn);
    closeDevice(device);
    return read;
}

bool FCCd::play(int track, bool loop) {
    // The old thread must be gone before loop_, track_ and the stop flag are rewritten, as it
    // reads them too.
    stop();
    if (track < 1 || track > trackCount_.load()) return false;
    loop_ = loop;
    track_ = track;
    stopRequest_ = false;
    // Reset before the thread starts; resetting later could wipe out the thread's own signal and
    // leave the wait below hanging.
    startedEvent_.reset();
    if (!thread_.start(&FCCd::threadProc, this)) {
        startedEvent_.set();
        return false;
    }
    startedEvent_.wait(pf::INFINITE);
    return getLastError() == 0;
}

void FCCd::stop() {
    // Both are tested because the thread runs for a while before run() publishes the device id.
    if (deviceId_.load() == kNoDevice && !thread_.isRunning()) return;
    stopRequest_ = true;
    // The device is closed by the thread itself, so it is released once this wait returns.
    thread_.wait(pf::INFINITE);
}

bool FCCd::isPlaying() {
    const pf::MCIDEVICEID device = deviceId_.load();
    return device != kNoDevice && modeIsPlay(device);
}

FCString FCCd::errorText() {
    FCLock guard(errorLock_);
    errorText_.clear();
    if (lastError_ != 0) {
        char text[kErrorTextSize] = {};
        pf::mciGetErrorStringA(lastError_, text, sizeof text);
        errorText_ = text;
    }
    return errorText_;
}

pf::MCIERROR FCCd::getLastError() const {
    FCLock guard(errorLock_);
    return lastError_;
}

pf::DWORD FCCd::threadProc(void* self) {
    static_cast<FCCd*>(self)->run();
    return 0;
}

void FCCd::run() {
    const pf::MCIDEVICEID device = openDevice();
    if (device == kNoDevice) {
        startedEvent_.set();
        return;
    }
    const pf::DWORD length = trackLength(device, track_);
    if (length == 0) {
        keepOutOfRange();
        closeDevice(device);
        startedEvent_.set();
        return;
    }
    // Time positions are in TMSF form: the track in the low byte, then
    // minutes, seconds and frames.
    const pf::DWORD end = static_cast<pf::DWORD>(track_) + (length << 8);
    pf::MCI_SEEK_PARMS seek{};
    seek.dwTo = end;
    pf::MCI_PLAY_PARMS parms{};
    parms.dwFrom = static_cast<pf::DWORD>(track_);
    parms.dwTo = end;
    if (failed(sendCommand(device, pf::MCI_SEEK, pf::MCI_TO | pf::MCI_WAIT, asParam(&seek))) ||
        failed(sendCommand(device, pf::MCI_PLAY, pf::MCI_FROM | pf::MCI_TO, asParam(&parms)))) {
        closeDevice(device);
        startedEvent_.set();
        return;
    }
    playParms_ = parms;
    deviceId_ = device;
    // Must come before the event is set: play() wakes on the event and takes a last error of 0 as
    // success.
    setLastError(0);
    startedEvent_.set();
    watch(device);
}

void FCCd::watch(pf::MCIDEVICEID device) {
    for (;;) {
        while (modeIsPlay(device)) {
            if (stopRequest_.load()) {
                pf::MCI_GENERIC_PARMS parms{};
                // The result is dropped on purpose; failed() is called for its side effect of
                // recording the error.
                failed(sendCommand(device, pf::MCI_STOP, pf::MCI_WAIT, asParam(&parms)));
                closeDevice(device);
                startedEvent_.set();
                return;
            }
            pause();
        }
        // Playback has ended by itself or been stopped. When looping, the same range is played
        // again, and a failed restart falls through to the close.
        if (!stopRequest_.load() && loop_) {
            pf::MCI_PLAY_PARMS again = playParms_;
            if (!failed(sendCommand(device, pf::MCI_PLAY, pf::MCI_FROM | pf::MCI_TO, asParam(&again)))) continue;
        }
        closeDevice(device);
        startedEvent_.set();
        return;
    }
}

void FCCd::pause() {
    // Polls are about 10 × 100 ms = 1 second apart, but the flag is checked at every step, so a
    // stop request waits about 100 ms at most here.
    for (pf::DWORD i = 0; i < kWatchSteps && !stopRequest_.load(); ++i) pf::Sleep(kWatchStepMs);
}

pf::MCIDEVICEID FCCd::openDevice() {
    pf::MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "cdaudio";
    if (failed(sendCommand(0, pf::MCI_OPEN, pf::MCI_OPEN_TYPE, asParam(&open)))) return kNoDevice;
    pf::MCI_SET_PARMS set{};
    set.dwTimeFormat = pf::MCI_FORMAT_TMSF;
    // Track positions elsewhere in the class rely on this format, so a device that refuses it is
    // closed again and reported as not opened.
    if (failed(sendCommand(open.wDeviceID, pf::MCI_SET, pf::MCI_SET_TIME_FORMAT, asParam(&set)))) {
        // The set's error is the one kept.
        const pf::MCIERROR error = getLastError();
        closeDevice(open.wDeviceID);
        setLastError(error);
        return kNoDevice;
    }
    return open.wDeviceID;
}

void FCCd::closeDevice(pf::MCIDEVICEID device) {
    pf::MCI_GENERIC_PARMS parms{};
    failed(sendCommand(device, pf::MCI_CLOSE, pf::MCI_WAIT, asParam(&parms)));
    deviceId_ = kNoDevice;
}

pf::DWORD FCCd::trackLength(pf::MCIDEVICEID device, int track) {
    // Returns 0 without sending a command, so no error is recorded here; run() then has
    // keepOutOfRange() supply one.
    if (track < 1 || track > trackCount_.load()) return 0;
    pf::MCI_STATUS_PARMS status{};
    status.dwItem = pf::MCI_STATUS_LENGTH;
    status.dwTrack = static_cast<pf::DWORD>(track);
    if (failed(sendCommand(device, pf::MCI_STATUS, pf::MCI_STATUS_ITEM | pf::MCI_TRACK, asParam(&status)))) return 0;
    return static_cast<pf::DWORD>(status.dwReturn);
}

// Bypasses failed(), so a failed query counts as not playing and leaves the last error as it was.
bool FCCd::modeIsPlay(pf::MCIDEVICEID device) {
    pf::MCI_STATUS_PARMS status{};
    status.dwItem = pf::MCI_STATUS_MODE;
    return sendCommand(device, pf::MCI_STATUS, pf::MCI_STATUS_ITEM, asParam(&status)) == 0 &&
           status.dwReturn == pf::MCI_MODE_PLAY;
}

// Records only real errors; a success doesn't clear an earlier one, which takes setLastError(0).
bool FCCd::failed(pf::MCIERROR error) {
    if (error == 0) return false;
    setLastError(error);
    return true;
}

void FCCd::setLastError(pf::MCIERROR error) {
    FCLock guard(errorLock_);
    lastError_ = error;
    errorText_.clear();
    if (error != 0) {
        char text[kErrorTextSize] = {};
        pf::mciGetErrorStringA(error, text, sizeof text);
        errorText_ = text;
    }
}

// A track without a length cannot be played; when no command failed on the
// way, the track itself is out of range.
void FCCd::keepOutOfRange() {
    if (getLastError() == 0) setLastError(pf::MCIERR_OUTOFRANGE);
}
