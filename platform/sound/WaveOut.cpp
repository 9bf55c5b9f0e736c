/*
 * Plays caller-owned PCM buffers through a queue that the output drains. waveOutOpen registers a
 * device and its output, waveOutWrite queues a prepared header, and render copies queued bytes
 * out, marks finished headers done and posts WOM_DONE to the notice queue. A device left silent
 * has its output rested, and the next write wakes it. Where locks nest, the registry lock or
 * `outputLock` is taken before a device's `lock`, never after it. A device closes only with an
 * empty queue, so a caller waits for its buffers or calls waveOutReset first.
 */
#include "platform/sound/WaveOut.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/sound/SoundBackend.h"
#include "platform/sound/detail/CallbackQueue.h"
#include "platform/sound/detail/SdlAudio.h"
#include "platform/sound/detail/WaveOutFaults.h"
#include "platform/sound/internal/SoundOutput.h"

namespace platform {
namespace {

// The layer writes a header's flags only through this, under the device's
// lock: an atomic store, so that waveOutHeaderFlags may poll them from any
// thread and see the played buffer with them.
void storeWaveHeaderFlags(WAVEHDR* header, DWORD flags) {
    std::atomic_ref<DWORD>(header->dwFlags).store(flags, std::memory_order_release);
}

}  // namespace

// Once an output has played this long of silence from an empty queue it
// rests until the next write, so that a quiet device costs nothing.
constexpr DWORD kWaveOutRestAfterMs = 1000;

// An open device: the queue of written headers, fed to its output.
struct WaveOutObject final : detail::SoundSource, std::enable_shared_from_this<WaveOutObject> {
    detail::PcmFormat format;
    WAVEOUTPROC procedure = nullptr;
    DWORD_PTR instance = 0;

    std::mutex lock;  // guards everything below
    // The buffer and length seen by waveOutPrepareHeader, against which waveOutWrite checks the
    // header.
    struct Prepared {
        char* data;
        DWORD length;
    };
    // Keyed by the header's address, so a header copied elsewhere counts as unprepared.
    std::unordered_map<WAVEHDR*, Prepared> prepared;
    // Queued headers with the buffer and length they had when written, so
    // that a caller changing a queued header cannot move the reads.
    struct Queued {
        WAVEHDR* header;
        const char* data;
        std::size_t length;
    };
    std::deque<Queued> queue;
    std::size_t offset = 0;  // bytes of the first queued header already played
    // Set by the first write and never cleared, so the output is started once; later pauses go
    // through rest and wake.
    bool started = false;
    // Silence played from an empty queue since the last write, and whether
    // the output has been asked to rest since (once a write).
    std::size_t idleBytes = 0;
    bool restAsked = false;

    // Taken before `lock`: the output's start, rest, wake and stop.
    std::mutex outputLock;
    bool resting = false;  // guarded by outputLock
    std::condition_variable rested;  // signalled when the output rests

    detail::CallbackQueue notices;
    // Declared last and so destroyed first, while the queue, locks and notices that render and
    // queuedBytes use still exist.
    std::unique_ptr<detail::SoundOutput> output;

    // Posts instead of calling, because callers may hold `lock`: a procedure that called
    // waveOutWrite from here would try to take that lock a second time.
    void notify(UINT message, DWORD_PTR param) {
        if (procedure == nullptr) return;
        // By value: a notice may run after the device is gone.
        notices.post([procedure = procedure, handle = this, message, instance = instance, param] {
            procedure(handle, message, instance, param, 0);
        });
    }

    // Lock held: the first header has played.
    void finishFront() {
        WAVEHDR* header = queue.front().header;
        queue.pop_front();
        offset = 0;
        // The flags change before the notice is posted, so the procedure finds the header done and
        // may write it again. A prepared, queued header goes from 0x12 to 0x03. From here on the
        // buffer is the caller's, and only the pointer value is used.
        storeWaveHeaderFlags(header, (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE);
        notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(header));
    }

    // Fills exactly `bytes`, crossing from one buffer to the next without a gap. With buffers of
    // 100 and 300 bytes queued, a call for 256 takes 100, finishes the first header, then takes
    // 156 and leaves `offset` at 156.
    void render(BYTE* out, std::size_t bytes) override {
        std::lock_guard<std::mutex> guard(lock);
        while (bytes > 0 && !queue.empty()) {
            const Queued& front = queue.front();
            std::size_t count = std::min(front.length - offset, bytes);
            std::memcpy(out, front.data + offset, count);
            out += count;
            bytes -= count;
            offset += count;
            // A zero-length buffer copies nothing and finishes here, so it cannot stall the loop.
            // `front` dangles after this call, as finishFront pops it.
            if (offset == front.length) finishFront();
        }
        // Only the part that the queue could not fill; nothing when `bytes` has reached 0.
        std::memset(out, format.silence(), bytes);
        if (queue.empty()) noteIdle(bytes);
    }

    // Lock held: `bytes` of silence played from the empty queue.
    void noteIdle(std::size_t bytes) {
        idleBytes += bytes;
        if (restAsked || idleBytes < restBytes()) return;
        // One request per write is enough; waveOutWrite clears this again. The weak pointer keeps
        // a pending request from holding a closed device alive.
        restAsked = true;
        // The output is closed outside the render call that asks for it.
        notices.post([device = weak_from_this()] {
            if (std::shared_ptr<WaveOutObject> open = device.lock()) open->restOutput();
        });
    }

    // The rest time in bytes: 44100 Hz, stereo, 16 bits gives 44100 * 4 * 1000 / 1000 = 176400.
    std::size_t restBytes() const {
        return std::size_t{format.rate} * format.frameBytes() * kWaveOutRestAfterMs / 1000;
    }

    // Rests the output when the queue is still empty.
    void restOutput() {
        std::lock_guard<std::mutex> outputGuard(outputLock);
        {
            std::lock_guard<std::mutex> guard(lock);
            // A write may have come between the request and this notice. Its buffer may even have
            // played already, leaving the queue empty, so the idle count is checked as well. A
            // write that comes after this check waits for `outputLock`, then finds `resting` set
            // and wakes the output.
            if (!queue.empty() || idleBytes < restBytes()) return;
        }
        output->rest();
        resting = true;
        rested.notify_all();
    }

    // Buffers of 100 and 300 bytes with 40 played give 360. finishFront zeroes `offset`, so an
    // empty queue gives 0 and the subtraction cannot wrap.
    std::optional<std::size_t> queuedBytes() override {
        std::lock_guard<std::mutex> guard(lock);
        std::size_t total = 0;
        for (const Queued& queued : queue) total += queued.length;
        return total - offset;
    }
};

namespace {

// Open devices by handle; a handle not here is not open.
struct OpenDevices {
    // Guards the map only; a device's own state has its own locks.
    std::mutex lock;
    std::map<HWAVEOUT, std::shared_ptr<WaveOutObject>> devices;
};

OpenDevices& openDevices() {
    static OpenDevices* instance = new OpenDevices;
    return *instance;
}

// The handle is only compared as a key, never followed, so a closed one gives null. The shared
// pointer keeps the device alive for the caller even if another thread closes it meanwhile.
std::shared_ptr<WaveOutObject> find(HWAVEOUT handle) {
    std::lock_guard<std::mutex> guard(openDevices().lock);
    auto found = openDevices().devices.find(handle);
    return found == openDevices().devices.end() ? nullptr : found->second;
}

}  // namespace

bool waitForWaveOutRest(HWAVEOUT handle, std::chrono::milliseconds limit) {
    std::shared_ptr<WaveOutObject> open = find(handle);
    if (open == nullptr) return false;
    std::unique_lock<std::mutex> guard(open->outputLock);
    // Returns at once when the output already rests. The wait releases `outputLock`, which
    // restOutput needs to set `resting`.
    return open->rested.wait_for(guard, limit, [&] { return open->resting; });
}

namespace {

WAVEOUTCAPSA capsNamed(const std::string& name) {
    WAVEOUTCAPSA caps{};
    caps.vDriverVersion = 0x0100;
    // Copies at most 31 characters; the record was zeroed above, so a longer name still ends in a
    // zero.
    std::strncpy(caps.szPname, name.c_str(), MAXPNAMELEN - 1);
    caps.dwFormats = 0xFFF;  // 11, 22 and 44 kHz; mono and stereo; 8 and 16 bits
    caps.wChannels = 2;
    return caps;
}

// The devices as the caller sees them, and the SDL device behind each.
struct DeviceList {
    // `caps` and `sdlNames` run in parallel, both indexed by device id, and must keep equal
    // lengths.
    std::vector<WAVEOUTCAPSA> caps;
    std::vector<std::string> sdlNames;
    bool hasDefault = false;
};

// Built anew on each call, so a device id holds only as long as the override, the backend and the
// SDL devices stay the same. An override wins over the backend.
DeviceList listDevices() {
    DeviceList list;
    if (std::optional<detail::WaveOutDeviceList> override = detail::waveOutDeviceOverride()) {
        list.caps = override->devices;
        list.sdlNames.assign(list.caps.size(), std::string());
        // A default needs at least one device, because waveOutGetDevCapsA takes the front of the
        // list for it.
        list.hasDefault = override->hasDefault && !list.caps.empty();
        return list;
    }
    switch (detail::chosenSoundBackend()) {
        case SoundBackend::Sdl:
            list.sdlNames = detail::sdlOutputDevices();
            for (const std::string& name : list.sdlNames)
                list.caps.push_back(capsNamed(name.empty() ? "SDL audio output" : name));
            break;
        case SoundBackend::Null:
            list.caps.push_back(capsNamed("Null output"));
            list.sdlNames.emplace_back();
            break;
        case SoundBackend::Capture:
            list.caps.push_back(capsNamed("Capture output"));
            list.sdlNames.emplace_back();
            break;
    }
    list.hasDefault = !list.caps.empty();
    return list;
}

bool validFormat(const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (format.nChannels < 1 || format.nChannels > 2) return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return false;
    if (format.nSamplesPerSec < 8000 || format.nSamplesPerSec > 192000) return false;
    // The derived fields must agree with the others: stereo at 16 bits gives 2 * 16 / 8 = 4 bytes
    // a frame, and at 44100 Hz 176400 bytes a second.
    DWORD align = format.nChannels * format.wBitsPerSample / 8;
    return format.nBlockAlign == align && format.nAvgBytesPerSec == format.nSamplesPerSec * align;
}

}  // namespace

UINT waveOutGetNumDevs() { return static_cast<UINT>(listDevices().caps.size()); }

MMRESULT waveOutGetDevCapsA(UINT_PTR device, WAVEOUTCAPSA* caps, UINT size) {
    if (caps == nullptr) return MMSYSERR_INVALPARAM;
    DeviceList list = listDevices();
    const WAVEOUTCAPSA* found = nullptr;
    // Where UINT_PTR is 64 bits wide, a widened -1 differs from the 32-bit WAVE_MAPPER, so both
    // are accepted.
    if (device == WAVE_MAPPER || device == UINT_PTR(-1)) {
        if (list.hasDefault) found = &list.caps.front();
    } else if (device < list.caps.size()) {
        found = &list.caps[device];
    }
    if (found == nullptr) return MMSYSERR_BADDEVICEID;
    // A smaller `size` gets just the leading bytes of the record.
    std::memcpy(caps, found, std::min<std::size_t>(size, sizeof(WAVEOUTCAPSA)));
    return MMSYSERR_NOERROR;
}

// The order of the checks decides which error a caller sees when several apply: flags, then device
// id, then format, then the handle pointer.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
    if (format == nullptr) return MMSYSERR_INVALPARAM;
    DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
    if ((flags & ~CALLBACK_TYPEMASK) != 0) return MMSYSERR_INVALFLAG;
    if (kind == CALLBACK_FUNCTION && callback == 0) return MMSYSERR_INVALPARAM;
    DeviceList list = listDevices();
    std::string sdlName;
    if (deviceId == WAVE_MAPPER) {
        if (!list.hasDefault) return MMSYSERR_BADDEVICEID;
    } else if (deviceId < list.caps.size()) {
        sdlName = list.sdlNames[deviceId];
    } else {
        return MMSYSERR_BADDEVICEID;
    }
    if (!validFormat(*format)) return WAVERR_BADFORMAT;
    if (device == nullptr) return MMSYSERR_INVALPARAM;

    // Must be owned by a shared_ptr, since noteIdle relies on weak_from_this().
    auto opened = std::make_shared<WaveOutObject>();
    opened->format = detail::PcmFormat{format->nSamplesPerSec, format->nChannels, format->wBitsPerSample};
    if (kind == CALLBACK_FUNCTION) opened->procedure = reinterpret_cast<WAVEOUTPROC>(callback);
    opened->instance = instance;
    opened->output = detail::openSoundOutput(SoundStream::WaveOut, opened->format, *opened, sdlName);
    // Nothing is registered yet, so a failed output leaves no handle behind.
    if (!opened->output) return MMSYSERR_NOTENABLED;
    {
        std::lock_guard<std::mutex> guard(openDevices().lock);
        openDevices().devices[opened.get()] = opened;
    }
    *device = opened.get();
    // Posted after the handle is registered and stored, so the procedure can already use it.
    opened->notify(WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
    std::shared_ptr<WaveOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(WAVEHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(open->lock);
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // Preparing a header again replaces the recorded buffer and length.
    open->prepared[header] = WaveOutObject::Prepared{header->lpData, header->dwBufferLength};
    storeWaveHeaderFlags(header, header->dwFlags | WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

// A header that was never prepared passes too: there is nothing to erase, and the flag is cleared
// anyway.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
    std::shared_ptr<WaveOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(open->lock);
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    open->prepared.erase(header);
    storeWaveHeaderFlags(header, header->dwFlags & ~WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size) {
    std::shared_ptr<WaveOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    // When this answers true, its code is returned before the header or the queue is touched.
    if (MMRESULT refused = MMSYSERR_NOERROR; takeWaveOutWriteFailure(refused)) return refused;
    bool startNow = false;
    {
        std::lock_guard<std::mutex> guard(open->lock);
        auto prepared = open->prepared.find(header);
        // Both the record and the flag are needed: a header prepared on another device has the
        // flag but no record here.
        if (prepared == open->prepared.end() || !(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
        if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
        // The buffer must be the one prepared and stay within its length.
        if (header->lpData != prepared->second.data || header->dwBufferLength > prepared->second.length)
            return MMSYSERR_INVALPARAM;
        storeWaveHeaderFlags(header, (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE);
        open->queue.push_back(WaveOutObject::Queued{header, header->lpData, header->dwBufferLength});
        // An empty buffer first in the queue has played already.
        if (header->dwBufferLength == 0 && open->queue.size() == 1) open->finishFront();
        // Decided under `lock`, so of two writes at the same time only one starts the output.
        startNow = !open->started;
        open->started = true;
        // Restarts the silence count and makes a rest request still pending fail its check in
        // restOutput.
        open->idleBytes = 0;
        open->restAsked = false;
    }
    {
        // Taken only after `lock` is released: restOutput takes the two in the opposite order, so
        // nesting them here could deadlock. The buffer is queued by now, so a woken or started
        // output finds it.
        std::lock_guard<std::mutex> outputGuard(open->outputLock);
        if (open->resting) open->output->wake();
        open->resting = false;
        if (startNow) open->output->start();
    }
    // Called with neither lock held, since render and queuedBytes take `lock` themselves.
    open->output->pump();
    return MMSYSERR_NOERROR;
}

DWORD waveOutHeaderFlags(const WAVEHDR* header) {
    if (header == nullptr) return 0;
    // The acquire load pairs with the release store in storeWaveHeaderFlags. The const_cast is
    // there because atomic_ref needs a non-const object; nothing is written.
    return std::atomic_ref<DWORD>(const_cast<DWORD&>(header->dwFlags)).load(std::memory_order_acquire);
}

// Hands back a partly played first buffer like the rest, in queue order. The output keeps running
// and finds an empty queue, so the device can be written to again without reopening.
MMRESULT waveOutReset(HWAVEOUT device) {
    std::shared_ptr<WaveOutObject> open = find(device);
    if (!open) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> guard(open->lock);
    while (!open->queue.empty()) open->finishFront();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device) {
    std::shared_ptr<WaveOutObject> open;
    {
        std::lock_guard<std::mutex> guard(openDevices().lock);
        auto found = openDevices().devices.find(device);
        if (found == openDevices().devices.end()) return MMSYSERR_INVALHANDLE;
        // The queue is checked and the handle removed under both locks, so a refused close leaves
        // the device registered and usable.
        std::lock_guard<std::mutex> deviceGuard(found->second->lock);
        if (!found->second->queue.empty()) return WAVERR_STILLPLAYING;
        open = found->second;
        openDevices().devices.erase(found);
    }
    {
        // Waits for a rest or wake in progress, so that stop does not run in the middle of one.
        std::lock_guard<std::mutex> outputGuard(open->outputLock);
        open->output->stop();
    }
    // Posted after the output is stopped and before the notice queue is closed, so it follows the
    // WOM_DONE notices already posted.
    open->notify(WOM_CLOSE, 0);
    open->notices.close();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetErrorTextA(MMRESULT error, char* text, UINT size) {
    static const std::map<MMRESULT, const char*> texts = {
        {MMSYSERR_NOERROR, "The command completed without error."},
        {MMSYSERR_ERROR, "An unspecified error occurred."},
        {MMSYSERR_BADDEVICEID, "The device ID is out of range, or there is no such device."},
        {MMSYSERR_NOTENABLED, "The sound output could not be started."},
        {MMSYSERR_ALLOCATED, "The device is already in use."},
        {MMSYSERR_INVALHANDLE, "The device handle is not open."},
        {MMSYSERR_NODRIVER, "There is no sound driver."},
        {MMSYSERR_NOMEM, "There is not enough memory."},
        {MMSYSERR_NOTSUPPORTED, "The function is not supported."},
        {MMSYSERR_BADERRNUM, "The error number is out of range."},
        {MMSYSERR_INVALFLAG, "An invalid flag was passed."},
        {MMSYSERR_INVALPARAM, "An invalid parameter was passed."},
        {MMSYSERR_HANDLEBUSY, "The handle is in use by another thread."},
        {WAVERR_BADFORMAT, "The wave format is not supported."},
        {WAVERR_STILLPLAYING, "Buffers are still queued on the device."},
        {WAVERR_UNPREPARED, "The wave header is not prepared."},
    };
    if (text == nullptr || size == 0) return MMSYSERR_INVALPARAM;
    auto found = texts.find(error);
    if (found == texts.end()) {
        // An unknown code still leaves a valid empty text.
        text[0] = '\0';
        return MMSYSERR_BADERRNUM;
    }
    // `size` is at least 1 here, so the subtraction cannot wrap. A size of 5 keeps 4 characters
    // and the ending zero.
    std::size_t length = std::min<std::size_t>(std::strlen(found->second), size - 1);
    std::memcpy(text, found->second, length);
    text[length] = '\0';
    return MMSYSERR_NOERROR;
}

}  // namespace platform
