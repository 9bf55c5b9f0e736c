/*
 * Hands the caller's play, stop and volume calls to the player's own thread as messages and blocks
 * until it acknowledges them. The thread starts only when the MIDI mapper answers; otherwise
 * available_ stays false and these calls return early. The file name and flags are stored before
 * the play message goes out, since it carries only mode and time. Reading a save stops the song
 * first and may restart it through play.
 */
#include "audio/FCMidi.h"

#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "foundation/StreamWords.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"

namespace {

constexpr pf::DWORD kWaitEndSliceMs = 50;

}  // namespace

FCMidi::FCMidi() {
    threadEndEvent_.create(true, false);
    ackEvent_.create(true, false);
    openEvent_.create(true, false);
    idleEvent_.create(true, true);
    for (int c = 0; c < kChannels; ++c) {
        channels_[c].reset(static_cast<pf::BYTE>(c));
        savedChannels_[c].reset(static_cast<pf::BYTE>(c));
    }
    pf::MIDIOUTCAPSA caps{};
    if (pf::midiOutGetDevCapsA(pf::MIDI_MAPPER, &caps, sizeof caps) != pf::MMSYSERR_NOERROR) return;
    available_ = true;
    pf::timeGetDevCaps(&timerCaps_, sizeof timerCaps_);
    // Paired with timeEndPeriod in the destructor, which must pass the same wPeriodMin.
    pf::timeBeginPeriod(timerCaps_.wPeriodMin);
    threadEndEvent_.reset();
    thread_.start(&FCMidi::threadEntry, this);
}

FCMidi::~FCMidi() {
    stop(0, 0);
    if (available_) {
        // Reset before the quit message is posted; a later reset could wipe out the thread's
        // signal and leave the wait hanging.
        threadEndEvent_.reset();
        // Waited for only when the thread was there to take the message.
        if (thread_.isRunning() && thread_.postMessage(kQuitMessage, 0, 0)) threadEndEvent_.wait(pf::INFINITE);
        thread_.wait(pf::INFINITE);
        pf::timeEndPeriod(timerCaps_.wPeriodMin);
    }
    freeSong();
}

void FCMidi::play(const char* name, int mode, int time, bool loop) {
    if (!available_ || name == nullptr) return;
    fileName_ = FCString(name);
    // Overwrites the whole word, so kLoopPending and kStopRequested are cleared too.
    flags_.store(loop ? kLoop : 0);
    postCommand(kPlayMessage, static_cast<pf::WPARAM>(mode), static_cast<pf::LPARAM>(time), true);
}

void FCMidi::stop(int mode, int time) {
    if (!available_) return;
    postCommand(kStopMessage, static_cast<pf::WPARAM>(mode), static_cast<pf::LPARAM>(time), true);
}

void FCMidi::setVolume(int volume) {
    if (!available_) return;
    postCommand(kVolumeMessage, static_cast<pf::WPARAM>(volume), 0, true);
}

pf::DWORD FCMidi::postCommand(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam, bool wait) {
    // Cleared before posting, so the acknowledgement of an earlier command cannot end this wait.
    // The player's own thread must not wait here: it would be waiting for itself.
    ackEvent_.reset();
    const pf::BOOL posted = thread_.isRunning() ? thread_.postMessage(message, wParam, lParam) : pf::FALSE;
    if (!posted || !wait) return static_cast<pf::DWORD>(posted);
    return ackEvent_.wait(pf::INFINITE);
}

pf::DWORD FCMidi::waitEnd(pf::HANDLE handle) {
    if (!available_) return pf::WAIT_TIMEOUT;
    if (handle == nullptr) {
        while (isPlaying()) pf::Sleep(kWaitEndSliceMs);
        return pf::WAIT_TIMEOUT;
    }
    while (isPlaying()) {
        // The song's end does not wake this wait, so an end 10 ms into a slice is noticed about 40
        // ms later.
        const pf::DWORD result = pf::WaitForSingleObject(handle, kWaitEndSliceMs);
        if (result != pf::WAIT_TIMEOUT) return result;
    }
    return pf::WAIT_TIMEOUT;
}

void FCMidi::setLoopStart(int ms) {
    FCLock guard(playerLock_);
    loopStartMs_ = ms;
    loopPointTaken_ = false;
}

void FCMidi::write(FCFile& file) const {
    if (!file.isOpen()) return;
    const pf::DWORD words[2] = {isPlaying() ? 1u : 0u, isLooping() ? 1u : 0u};
    writeWords(file, words, 2);
    fileName_.save(file);
}

void FCMidi::read(FCFile& file, bool resume) {
    if (!file.isOpen()) return;
    stop(0, 2000);
    const pf::DWORD start = file.getPosition();
    pf::DWORD words[2] = {0, 0};
    FCString name;
    // The two 32-bit words make 8 bytes. The name goes into a local first, so a short stream does
    // not replace fileName_.
    if (readWords(file, words, 2) != 8 || !name.load(file)) {
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
        return;
    }
    fileName_ = name;
    flags_.store(words[1] != 0 ? kLoop : 0);
    // Mode 0 is not kFadeInMode, so the 2000 gives no fade.
    if (words[0] != 0 && resume) play(fileName_.getText(), 0, 2000, (words[1] != 0));
}

int FCMidi::getMasterVolume() const { return masterVolume_.load(); }

int FCMidi::getFadeLevel() const { return fadeLevel_.load(); }

int FCMidi::getFadeStep() const {
    // A plain int, unlike the atomic volume and fade level, hence the lock.
    FCLock guard(playerLock_);
    return fadeStep_;
}

int FCMidi::getTempo() const {
    FCLock guard(playerLock_);
    return clock_.tempo;
}

pf::LONG FCMidi::getSongMs() const {
    FCLock guard(playerLock_);
    return clock_.songMs;
}

int FCMidi::getLoopStartMs() const {
    FCLock guard(playerLock_);
    return loopStartMs_;
}

bool FCMidi::isLoopPointTaken() const {
    FCLock guard(playerLock_);
    return loopPointTaken_;
}

int FCMidi::getDivision() const {
    FCLock guard(playerLock_);
    return division_;
}

int FCMidi::getTrackCount() const {
    FCLock guard(playerLock_);
    return trackCount_;
}
