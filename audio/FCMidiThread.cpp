// FCMidi: the player's thread and the commands it performs: play, stop,
// volume and the re-sending of the channels at a loop. Every device
// operation happens here.
#include <algorithm>
#include <string>

#include "audio/FCMidi.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/system/Debug.h"
#include "platform/kernel/MessageQueue.h"

pf::DWORD FCMidi::threadEntry(void* self) {
    static_cast<FCMidi*>(self)->threadLoop();
    return 0;
}

void FCMidi::threadLoop() {
    pf::MSG message{};
    while (pf::GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Commands are thread messages, which carry no window; a message for a window is passed
        // over and sets no acknowledgement.
        if (message.hwnd != nullptr) continue;
        switch (message.message) {
        case kQuitMessage:
            stopNow();
            // Makes the next GetMessageA return 0, so the loop ends only after this command has
            // been acknowledged.
            pf::PostQuitMessage(0);
            break;
        case kPlayMessage:
            startSong(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
            break;
        case kStopMessage:
            stopSong(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
            // Cleared only after stopSong: until then onTimer returns at once. If stopSong merely
            // began a fade-out, the ticks must run again to carry it down.
            flags_.fetch_and(~kStopRequested);
            break;
        case kVolumeMessage:
            applyVolume(static_cast<int>(message.wParam));
            break;
        case kResendMessage:
            resendChannels();
            // The song clock stands still while this flag is set, so no event plays before the
            // channels have been sent again.
            flags_.fetch_and(~kLoopPending);
            break;
        default:
            break;
        }
        ackEvent_.set();
    }
    ackEvent_.set();
    threadEndEvent_.set();
}

void FCMidi::deviceCallback(pf::HMIDIOUT /*device*/, pf::UINT message, pf::DWORD_PTR instance,
                            pf::DWORD_PTR /*param1*/, pf::DWORD_PTR /*param2*/) {
    // Opening and closing share one event, so openDevice and closeDevice each reset it before
    // their call and wait for it afterwards.
    if (message == pf::MOM_OPEN || message == pf::MOM_CLOSE) reinterpret_cast<FCMidi*>(instance)->openEvent_.set();
}

void FCMidi::startSong(int mode, int time) {
    stopNow();
    try {
        loadMidi(fileName_.getText());
    } catch (const Diagnostic& failure) {
        // The thread has nobody to hand the failure to: the song does not play.
        pf::OutputDebugStringA((std::string(failure.getTitle()) + ": " + failure.getMessage() + "\n").c_str());
        freeSong();
        return;
    }
    if (!openDevice()) return;
    {
        FCLock guard(playerLock_);
        for (int c = 0; c < kChannels; ++c) {
            channels_[c].reset(static_cast<pf::BYTE>(c));
            savedChannels_[c].reset(static_cast<pf::BYTE>(c));
        }
        idleEvent_.set();
        clock_ = SongClock();
        savedClock_ = SongClock();
        loopPointTaken_ = false;
        fadeCount_ = 0;
        if (mode == kFadeInMode && time > 0) {
            fadeLevel_.store(0);
            // A step falls on every fifth tick, so 100 levels in `time` need 500 * kTickMs / time
            // per step. A time of 100 ticks gives 5: 20 steps of 5 ticks. The floor of 1 matters
            // because a step of 0 means no fade.
            fadeStep_ = std::max(1, static_cast<int>(kTickMs) * 500 / time);
        } else {
            fadeLevel_.store(100);
            fadeStep_ = 0;
        }
        // A loop that begins at the song's start is saved here, before any event has played.
        if (clock_.songMs >= loopStartMs_) takeLoopPoint();
    }
    killTimer();
    idleEvent_.set();
    timerId_ = pf::timeSetEvent(tickMs_, timerCaps_.wPeriodMin, &FCMidi::timerCallback,
                                reinterpret_cast<pf::DWORD_PTR>(this), pf::TIME_PERIODIC);
    if (timerId_ == 0) {
        {
            FCLock guard(playerLock_);
            fadeLevel_.store(100);
            fadeStep_ = 0;
        }
        closeDevice();
    }
}

void FCMidi::stopSong(int mode, int time) {
    if (device_.load() == nullptr) return;
    if (mode == kFadeOutMode && time > 0 && fadeLevel_.load() > 0) {
        FCLock guard(playerLock_);
        fadeCount_ = 0;
        // Only starts the fade; the song plays on. When stepFade reaches 0 it posts a stop with
        // time 0, which comes back here and goes on to stopNow.
        fadeStep_ = std::min(-1, -(static_cast<int>(kTickMs) * 500 / time));
        return;
    }
    stopNow();
}

void FCMidi::stopNow() {
    if (device_.load() == nullptr) return;
    // The timer goes first, so that no tick can start notes after the channels are silenced.
    killTimer();
    for (FCMidiChannel& channel : channels_) channel.silence(*this);
    {
        FCLock guard(outLock_);
        // The reset also hands back long messages still queued, so releaseBuffer below does not
        // wait for them to play out. The buffers must be unprepared while the device is still
        // open.
        pf::midiOutReset(device_.load());
    }
    {
        FCLock guard(playerLock_);
        for (int i = 0; i < trackCount_; ++i) tracks_[i].releaseBuffer();
        fadeLevel_.store(100);
        fadeStep_ = 0;
    }
    closeDevice();
}

void FCMidi::applyVolume(int volume) {
    {
        FCLock guard(playerLock_);
        masterVolume_.store(volume);
    }
    sendVolumes();
}

void FCMidi::resendChannels() {
    for (FCMidiChannel& channel : channels_) channel.resend(*this);
}

bool FCMidi::openDevice() {
    // Reset before the call, since the callback may set the event before midiOutOpen returns.
    openEvent_.reset();
    pf::HMIDIOUT device = nullptr;
    if (pf::midiOutOpen(&device, pf::MIDI_MAPPER, reinterpret_cast<pf::DWORD_PTR>(&FCMidi::deviceCallback),
                        reinterpret_cast<pf::DWORD_PTR>(this), pf::CALLBACK_FUNCTION) != pf::MMSYSERR_NOERROR)
        return false;
    openEvent_.wait(pf::INFINITE);
    FCLock guard(outLock_);
    device_.store(device);
    return true;
}

void FCMidi::closeDevice() {
    openEvent_.reset();
    FCLock guard(outLock_);
    if (pf::midiOutClose(device_.load()) != pf::MMSYSERR_NOERROR) return;
    // Waiting with outLock_ held cannot block the callback, which takes no lock.
    openEvent_.wait(pf::INFINITE);
    device_.store(nullptr);
}

void FCMidi::killTimer() {
    if (timerId_ == 0) return;
    pf::timeKillEvent(timerId_);
    timerId_ = 0;
    // Waits for a tick still at work. That tick may need playerLock_, so a caller must not hold it
    // here.
    idleEvent_.wait(pf::INFINITE);
}
