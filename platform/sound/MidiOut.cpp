/*
 * Provides a single MIDI output device that plays through a software synth or, for tests, records
 * its calls and can make them fail. Opening builds a device object and publishes it in the
 * process-wide state; later calls look their handle up there and keep a shared pointer, so a close
 * on another thread cannot free the object under them. A device without a synth belongs to the
 * log. One lock guards the process-wide state, another the prepared headers and running status of
 * a device, and the two are not held together. Notices to the owner go through the device's queue.
 */
#include "platform/sound/MidiOut.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/kernel/Clock.h"
#include "platform/sound/MidiLog.h"
#include "platform/sound/SoundBackend.h"
#include "platform/sound/detail/CallbackQueue.h"
#include "platform/sound/detail/MidiSynth.h"

namespace platform {

struct MidiOutObject {
    MIDIOUTPROC procedure = nullptr;
    DWORD_PTR instance = 0;
    std::shared_ptr<detail::MidiSynth> synth;  // null for the log
    // Given a reference to the synth, so it is declared after it: members are destroyed in reverse
    // order, and the output goes first.
    std::unique_ptr<detail::SoundOutput> output;

    std::mutex lock;  // guards the two below
    // The buffer pointer and length of each header as they were when prepared; midiOutLongMsg
    // checks the header against them.
    std::unordered_map<MIDIHDR*, std::pair<char*, DWORD>> prepared;
    // The last channel status, 0x80 to 0xEF; 0 when there is none to reuse.
    BYTE runningStatus = 0;

    detail::CallbackQueue notices;

    // Posts the call instead of making it, because callers may hold a lock: midiOutOpen holds the
    // state's and midiOutLongMsg the device's. A callback run right there would deadlock on
    // calling back into this API.
    void notify(UINT message, DWORD_PTR param) {
        if (procedure == nullptr) return;
        notices.post([procedure = procedure, handle = this, message, instance = instance, param] {
            procedure(handle, message, instance, param, 0);
        });
    }
};

namespace {

struct MidiState {
    std::mutex lock;
    std::shared_ptr<MidiOutObject> open;  // the one open device
    std::vector<MidiLogEntry> log;
    // For each kind of call, the code to answer and how many more calls get it.
    std::map<MidiOutCall, std::pair<MMRESULT, int>> failures;
};

MidiState& midiState() {
    static MidiState* instance = new MidiState;
    return *instance;
}

// Decides for queries and for opening. An open device goes by whether it has a synth, so changing
// the backend does not switch it over.
bool usesLog() { return midiBackend() == MidiBackend::Log; }

// The log backend: records the call and answers the failure set for it.
MMRESULT logCall(MidiOutCall call, DWORD message = 0, std::vector<BYTE> bytes = {}) {
    std::lock_guard<std::mutex> guard(midiState().lock);
    // Recorded before the failure is looked up, so that failed calls appear in the log too.
    midiState().log.push_back(MidiLogEntry{timeGetTime(), call, message, std::move(bytes)});
    auto failure = midiState().failures.find(call);
    if (failure == midiState().failures.end()) return MMSYSERR_NOERROR;
    MMRESULT code = failure->second.first;
    // With a count of 2, the first call leaves 1, the second reaches 0 and removes the entry, and
    // the third succeeds. The code is copied beforehand because erasing ends the iterator.
    if (--failure->second.second <= 0) midiState().failures.erase(failure);
    return code;
}

// The handle is only compared, not dereferenced, so a closed or foreign one simply gives null.
std::shared_ptr<MidiOutObject> find(HMIDIOUT device) {
    std::lock_guard<std::mutex> guard(midiState().lock);
    return device != nullptr && midiState().open.get() == device ? midiState().open : nullptr;
}

// Asking loads no sound font: the synth loads when the device first opens.
bool available() { return usesLog() || detail::MidiSynth::usable(); }

}  // namespace

bool midiSoundFontLoaded() { return detail::MidiSynth::loaded(); }

std::vector<MidiLogEntry> midiLog() {
    std::lock_guard<std::mutex> guard(midiState().lock);
    return midiState().log;
}

void clearMidiLog() {
    std::lock_guard<std::mutex> guard(midiState().lock);
    midiState().log.clear();
}

void failMidiOutCall(MidiOutCall call, MMRESULT code, int count) {
    std::lock_guard<std::mutex> guard(midiState().lock);
    // A new setting replaces the earlier one for that call; a count of zero or less changes
    // nothing.
    if (count > 0) midiState().failures[call] = {code, count};
}

void clearMidiOutFailures() {
    std::lock_guard<std::mutex> guard(midiState().lock);
    midiState().failures.clear();
}

UINT midiOutGetNumDevs() { return available() ? 1 : 0; }

MMRESULT midiOutGetDevCapsA(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size) {
    // The mapper id may arrive as the 32-bit 0xFFFFFFFF or as -1 widened to pointer size; the two
    // differ where pointers have 64 bits.
    if (device != 0 && device != MIDI_MAPPER && device != UINT_PTR(-1)) return MMSYSERR_BADDEVICEID;
    if (caps == nullptr) return MMSYSERR_INVALPARAM;
    if (usesLog()) {
        if (MMRESULT failed = logCall(MidiOutCall::GetDevCaps)) return failed;
    } else if (!available()) {
        return MMSYSERR_BADDEVICEID;
    }
    MIDIOUTCAPSA filled{};
    filled.vDriverVersion = 0x0100;
    std::strncpy(filled.szPname, usesLog() ? "MIDI log" : "FluidSynth", sizeof(filled.szPname) - 1);
    filled.wTechnology = MOD_SWSYNTH;
    filled.wVoices = 256;
    filled.wNotes = 256;
    filled.wChannelMask = 0xFFFF;
    // A caller with a smaller structure gets only the leading bytes that fit.
    std::memcpy(caps, &filled, std::min<std::size_t>(size, sizeof(MIDIOUTCAPSA)));
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(HMIDIOUT* device, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    if (deviceId != 0 && deviceId != MIDI_MAPPER) return MMSYSERR_BADDEVICEID;
    DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
    if ((flags & ~CALLBACK_TYPEMASK) != 0) return MMSYSERR_INVALFLAG;
    if (device == nullptr || (kind == CALLBACK_FUNCTION && callback == 0)) return MMSYSERR_INVALPARAM;
    {
        // Refuses a second open before it is logged or restarts the shared synth. The lock is not
        // kept while the output opens, so the check is repeated before publishing.
        std::lock_guard<std::mutex> guard(midiState().lock);
        if (midiState().open) return MMSYSERR_ALLOCATED;
    }
    auto opened = std::make_shared<MidiOutObject>();
    if (kind == CALLBACK_FUNCTION) opened->procedure = reinterpret_cast<MIDIOUTPROC>(callback);
    opened->instance = instance;
    if (usesLog()) {
        if (MMRESULT failed = logCall(MidiOutCall::Open)) return failed;
    } else {
        opened->synth = detail::MidiSynth::shared();
        if (!opened->synth) return MMSYSERR_BADDEVICEID;
        opened->synth->restart();
        opened->output =
            detail::openSoundOutput(SoundStream::Midi, detail::MidiSynth::kFormat, *opened->synth, std::string());
        if (!opened->output) return MIDIERR_NODEVICE;
        opened->output->start();
    }
    std::lock_guard<std::mutex> guard(midiState().lock);
    if (midiState().open) {  // another thread was quicker
        if (opened->output) opened->output->stop();
        return MMSYSERR_ALLOCATED;
    }
    *device = opened.get();
    // Posted before the device can be found by other calls, so MOM_OPEN comes ahead of any other
    // notice.
    opened->notify(MOM_OPEN, 0);
    midiState().open = std::move(opened);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT device, DWORD message) {
    std::shared_ptr<MidiOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    // The log gets the message as given, before running status is worked out.
    if (open->synth == nullptr) return logCall(MidiOutCall::ShortMsg, message);
    BYTE status = message & 0xFF;
    BYTE data1 = (message >> 8) & 0x7F;
    BYTE data2 = (message >> 16) & 0x7F;
    {
        std::lock_guard<std::mutex> guard(open->lock);
        if (status < 0x80) {  // running status: the data start in the lowest byte
            if (open->runningStatus == 0) return MMSYSERR_NOERROR;
            // The bytes move up one place, the last first so that none is overwritten. After
            // 0x643C90, the message 0x643C is read as 0x3C, 0x64 and reuses status 0x90.
            data2 = data1;
            data1 = status;
            status = open->runningStatus;
        } else if (status < 0xF0) {
            open->runningStatus = status;
        } else {
            // System messages have no place in a short message to the synth,
            // except a system reset.
            if (status == 0xFF) open->synth->restart();
            return MMSYSERR_NOERROR;
        }
    }
    // What played up to now is rendered before the message takes effect.
    open->output->pump();
    open->synth->channelMessage(status, data1, data2);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT device, MIDIHDR* header, UINT size) {
    std::shared_ptr<MidiOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(MIDIHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(open->lock);
    open->prepared[header] = {header->lpData, header->dwBufferLength};
    header->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT device, MIDIHDR* header, UINT size) {
    std::shared_ptr<MidiOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
    if (open->synth == nullptr) {
        // A failure set for the log returns here and leaves the header prepared.
        if (MMRESULT failed = logCall(MidiOutCall::Unprepare)) return failed;
    }
    std::lock_guard<std::mutex> guard(open->lock);
    if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    open->prepared.erase(header);
    header->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutLongMsg(HMIDIOUT device, MIDIHDR* header, UINT size) {
    std::shared_ptr<MidiOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
    {
        std::lock_guard<std::mutex> guard(open->lock);
        auto prepared = open->prepared.find(header);
        if (prepared == open->prepared.end() || !(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
        // The caller can change the header after preparing it. With 100 bytes prepared, sending 60
        // is accepted and 101 refused; the buffer must be the same one.
        if (header->lpData != prepared->second.first || header->dwBufferLength > prepared->second.second)
            return MMSYSERR_INVALPARAM;
        if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
        // Marked under the lock, which is then released for the sending. Until the mark is
        // cleared, another send or an unprepare of this header gets MIDIERR_STILLPLAYING.
        header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    }
    const BYTE* data = reinterpret_cast<const BYTE*>(header->lpData);
    MMRESULT result = MMSYSERR_NOERROR;
    if (open->synth == nullptr) {
        result = logCall(MidiOutCall::LongMsg, 0, std::vector<BYTE>(data, data + header->dwBufferLength));
    } else {
        open->output->pump();
        open->synth->systemExclusive(data, header->dwBufferLength);
    }
    std::lock_guard<std::mutex> guard(open->lock);
    // After a failure the header is neither queued nor done and no MOM_DONE is posted; it stays
    // prepared and can be sent again.
    header->dwFlags &= ~MHDR_INQUEUE;
    if (result != MMSYSERR_NOERROR) return result;
    header->dwFlags |= MHDR_DONE;
    open->notify(MOM_DONE, reinterpret_cast<DWORD_PTR>(header));
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT device) {
    std::shared_ptr<MidiOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(open->lock);
        // Data bytes without a status are ignored from here until a new channel status arrives.
        open->runningStatus = 0;
    }
    if (open->synth == nullptr) return logCall(MidiOutCall::Reset);
    open->output->pump();
    open->synth->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT device) {
    std::shared_ptr<MidiOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    if (open->synth == nullptr) {
        // A failed close leaves the device open, so the caller can try again.
        if (MMRESULT failed = logCall(MidiOutCall::Close)) return failed;
    }
    std::shared_ptr<MidiOutObject> closing;
    {
        std::lock_guard<std::mutex> guard(midiState().lock);
        // Another thread may have closed the device since the lookup; only one of them gets past
        // this check.
        if (midiState().open != open) return MMSYSERR_INVALHANDLE;
        closing = std::move(midiState().open);
    }
    if (closing->output) closing->output->stop();
    if (closing->synth) closing->synth->reset();
    // MOM_CLOSE has to be posted before the queue is closed.
    closing->notify(MOM_CLOSE, 0);
    closing->notices.close();
    return MMSYSERR_NOERROR;
}

}  // namespace platform
