// FCWaveDevice: the device thread, the wave-out output and the mixer.
#include <algorithm>
#include <cstring>
#include <string>

#include "audio/FCWaveDevice.h"
#include "foundation/FCLock.h"
#include "foundation/FCResource.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/MessageQueue.h"

namespace {

// Runs the output: the driver reports a played buffer to a callback, which posts it to the device
// thread, and that thread mixes the listed channels into the buffer and writes it back, or lets it
// rest. The thread opens the output, fills the ring, serves timers and requests between buffers
// and closes the output when told to quit. Starting waits until the ring has been handled or the
// open has failed. The play-list lock guards the active list and the resting flags, while the
// accumulator and the failed flags are worked on by the device thread without a lock.
constexpr char kOpenCaption[] = "FCWaveDevice - open";
constexpr char kCloseCaption[] = "FCWaveDevice - close()";
constexpr char kOutputCaption[] = "FCWaveDevice - output";
// "規定のデバイスを開くことが出来ませんでした。\n音の再生なしで処理を続行します。"
constexpr char kOpenDefaultText[] = "\x8BK\x92\xE8\x82\xCC\x83" "f\x83o\x83" "C\x83X\x82\xF0\x8AJ\x82\xAD\x82\xB1\x82\xC6\x82\xAA\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B\n\x89\xB9\x82\xCC\x8D\xC4\x90\xB6\x82\xC8\x82\xB5\x82\xC5\x8F\x88\x97\x9D\x82\xF0\x91\xB1\x8Ds\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// "指定されたデバイス ID:"
constexpr char kOpenIdText[] = "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83" "f\x83o\x83" "C\x83X ID:";
// " を再生用に開けませんでした。\n複数のデバイスがある場合は、他のデバイスを選択することで再生できる場合があります。\n現在は音の再生なしで処理を続行します。"
constexpr char kOpenIdTail[] = " \x82\xF0\x8D\xC4\x90\xB6\x97p\x82\xC9\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B\n\x95\xA1\x90\x94\x82\xCC\x83" "f\x83o\x83" "C\x83X\x82\xAA\x82\xA0\x82\xE9\x8F\xEA\x8D\x87\x82\xCD\x81" "A\x91\xBC\x82\xCC\x83" "f\x83o\x83" "C\x83X\x82\xF0\x91I\x91\xF0\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xC5\x8D\xC4\x90\xB6\x82\xC5\x82\xAB\x82\xE9\x8F\xEA\x8D\x87\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B\n\x8C\xBB\x8D\xDD\x82\xCD\x89\xB9\x82\xCC\x8D\xC4\x90\xB6\x82\xC8\x82\xB5\x82\xC5\x8F\x88\x97\x9D\x82\xF0\x91\xB1\x8Ds\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// Their strings in the language module.
constexpr pf::UINT kOpenDefaultTextId = 2103;
constexpr pf::UINT kOpenIdTextId = 2104;
constexpr pf::UINT kOpenIdTailId = 2105;
constexpr pf::UINT kDeviceBoxStyle = pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;

}  // namespace

void FCWaveDevice::startThread() {
    if (!found_ || threadRunning_.load()) return;
    while (thread_.isRunning()) thread_.wait(100);
    // Set before the thread starts, because the callback drops finished buffers while this is
    // false, and the first can come back while the ring is still being filled.
    threadRunning_.store(true);
    acknowledge_.reset();
    if (!thread_.start(&FCWaveDevice::threadEntry, this)) {
        threadRunning_.store(false);
        return;
    }
    // The thread sets the event on failure too, after clearing threadRunning_, so the flag tells
    // the outcome once this wait ends.
    acknowledge_.wait(pf::INFINITE);
}

// Posts the quit message again every 100 ms until the thread has ended, since a post can fail or
// come before the thread has published its id. Not for the device thread itself, which would wait
// for its own end.
void FCWaveDevice::stopThread() {
    if (!threadRunning_.load() && !thread_.isRunning()) return;
    while (thread_.isRunning()) {
        const pf::DWORD id = threadId_.load();
        if (id != 0) pf::PostThreadMessageA(id, kQuit, 0, 0);
        thread_.wait(100);
    }
    threadRunning_.store(false);
}

pf::DWORD FCWaveDevice::threadEntry(void* device) {
    return static_cast<pf::DWORD>(static_cast<FCWaveDevice*>(device)->threadProc());
}

int FCWaveDevice::threadProc() {
    // The device keeps time by the clock (its fade timers, its buffers): a
    // test that moves a fake clock in steps waits, after each, until this
    // thread has taken what the step brought and waits again.
    const pf::PacedThreadScope pacing;
    // Published before the output opens, so that the callback has an address for the first
    // finished buffer.
    threadId_.store(pf::GetCurrentThreadId());
    if (!open()) {
        threadId_.store(0);
        threadRunning_.store(false);
        acknowledge_.set();
        return -1;
    }
    // The device thread fills the ring itself, so that no other thread
    // ever mixes into the accumulator.
    for (pf::WAVEHDR& header : headers_) mixAndOutput(&header);
    acknowledge_.set();

    pf::MSG message;
    bool running = true;
    while (running) {
        // Timers come first: a device that plays back at once must not
        // starve them.
        if (!pf::PeekMessageA(&message, nullptr, pf::WM_TIMER, pf::WM_TIMER, pf::PM_REMOVE) &&
            !pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_REMOVE)) {
            // With nothing to do, the channels decode as far ahead as they can. A message that
            // arrives meanwhile makes WaitMessage return at once.
            decodeAheadAll(FCWaveChannel::kAllBlocks);
            pf::WaitMessage();
            continue;
        }
        // Thread messages and thread timers carry no window; anything addressed to a window is not
        // for this loop.
        if (message.hwnd) continue;
        switch (message.message) {
        case pf::WM_TIMER:
            offerTimer(static_cast<pf::UINT_PTR>(message.wParam));
            break;
        case kBufferDone: {
            auto* header = reinterpret_cast<pf::WAVEHDR*>(message.wParam);
            // output() takes the buffer's index from its address, so only headers inside the ring
            // are let through.
            if (header >= headers_.data() && header < headers_.data() + kBuffers) mixAndOutput(header);
            rewriteFailed();
            // One block a channel after each buffer keeps decoding ahead of
            // the mixer even when the thread never idles.
            decodeAheadAll(1);
            break;
        }
        case kQuit:
        case pf::WM_QUIT:
            closeOutput();
            running = false;
            break;
        case kFade: {
            // The request is read only before the event is set, since the waiting caller may let
            // go of it afterwards. A null request or an unknown channel is acknowledged too, or
            // the caller would wait on.
            const auto* request = reinterpret_cast<const FadeRequest*>(message.wParam);
            if (FCWaveChannel* target = request ? getChannel(request->channel) : nullptr)
                target->startFade(request->left, request->right, request->duration);
            acknowledge_.set();
            break;
        }
        case kWake:
            wakeResting();
            break;
        case kDelayedStart:
            if (FCWaveChannel* target = getChannel(static_cast<int>(message.wParam)))
                target->setDelayTimer(static_cast<int>(message.lParam));
            acknowledge_.set();
            break;
        default:
            break;
        }
    }
    threadId_.store(0);
    threadRunning_.store(false);
    // Frees a caller whose request was still in the queue when the loop ended.
    acknowledge_.set();
    return 0;
}

bool FCWaveDevice::onDeviceThread() const {
    const pf::DWORD id = threadId_.load();
    return id != 0 && id == pf::GetCurrentThreadId();
}

// The first listed channel that takes the timer ends the search.
void FCWaveDevice::offerTimer(pf::UINT_PTR timerId) {
    {
        FCLock guard(playLock_);
        for (FCWaveChannel* channel : active_) {
            if (channel->onTimer(timerId)) return;
        }
    }
    // A timer that no playing channel owns any more (its channel was
    // stopped from another thread) ends here.
    pf::KillTimer(nullptr, timerId);
}

// The play-list lock is held while decoding, so a thread that wants the list waits until all
// channels are done.
void FCWaveDevice::decodeAheadAll(int blocks) {
    FCLock guard(playLock_);
    for (FCWaveChannel* channel : active_) channel->decodeAhead(blocks);
}

// Called by the driver, where calling back into wave-out can deadlock. It therefore only sets an
// event or posts the header, and the device thread does the work.
void FCWaveDevice::waveOutProc(pf::HWAVEOUT /*device*/, pf::UINT message, pf::DWORD_PTR instance,
                               pf::DWORD_PTR param1, pf::DWORD_PTR /*param2*/) {
    auto* self = reinterpret_cast<FCWaveDevice*>(instance);
    if (!self) return;
    switch (message) {
    case pf::WOM_OPEN:
    case pf::WOM_CLOSE:
        self->driver_.set();
        break;
    case pf::WOM_DONE:
        if (self->threadRunning_.load()) {
            const pf::DWORD id = self->threadId_.load();
            if (id != 0) pf::PostThreadMessageA(id, kBufferDone, static_cast<pf::WPARAM>(param1), 0);
        }
        break;
    default:
        break;
    }
}

bool FCWaveDevice::open() {
    if (waveOut_.load()) return true;
    // Reset before the call, because the driver can report the opening before waveOutOpen returns;
    // a later reset would lose the signal and the wait would not end. close() keeps the same
    // order.
    driver_.reset();
    pf::HWAVEOUT handle = nullptr;
    const pf::MMRESULT result =
        pf::waveOutOpen(&handle, static_cast<pf::UINT>(deviceId_), &format_,
                        reinterpret_cast<pf::DWORD_PTR>(&FCWaveDevice::waveOutProc),
                        reinterpret_cast<pf::DWORD_PTR>(this), pf::CALLBACK_FUNCTION);
    if (result == pf::MMSYSERR_NOERROR) {
        driver_.wait(pf::INFINITE);
        waveOut_.store(handle);
        return true;
    }
    std::string text;
    // The id -1, cast to unsigned, is WAVE_MAPPER, the default device. Any other id is put into
    // the text between its two halves. The box holds up startThread's caller until it is answered.
    if (deviceId_ == -1) {
        text = FCResource::loadString(kOpenDefaultTextId, kOpenDefaultText).getText();
    } else {
        text = FCResource::loadString(kOpenIdTextId, kOpenIdText).getText();
        text += std::to_string(deviceId_);
        text += FCResource::loadString(kOpenIdTailId, kOpenIdTail).getText();
    }
    pf::MessageBoxA(nullptr, text.c_str(), kOpenCaption, kDeviceBoxStyle);
    return false;
}

bool FCWaveDevice::close() {
    const pf::HWAVEOUT handle = waveOut_.load();
    if (!handle) return true;
    driver_.reset();
    // A refused close sends no closing message, so waiting would hang; the handle is kept.
    if (checkError(pf::waveOutClose(handle), kCloseCaption)) return false;
    driver_.wait(pf::INFINITE);
    waveOut_.store(nullptr);
    return true;
}

void FCWaveDevice::closeOutput() {
    const pf::HWAVEOUT handle = waveOut_.load();
    if (!handle) return;
    // The reset hands back every queued buffer. Without it the headers could not be unprepared and
    // the close would be refused as still playing.
    pf::waveOutReset(handle);
    for (pf::WAVEHDR& header : headers_) pf::waveOutUnprepareHeader(handle, &header, sizeof(pf::WAVEHDR));
    failed_.fill(false);
    {
        FCLock guard(playLock_);
        resting_.fill(false);
    }
    close();
    stopListed();
}

bool FCWaveDevice::checkError(pf::MMRESULT result, const char* caption) {
    if (result == pf::MMSYSERR_NOERROR) return false;
    if (errorBoxes_) {
        // One byte more than the driver is offered, and zeroed, so the text is terminated even if
        // the driver writes none.
        char text[257] = {};
        pf::waveOutGetErrorTextA(result, text, 256);
        pf::MessageBoxA(nullptr, text, caption, kDeviceBoxStyle);
    }
    return true;
}

void FCWaveDevice::output(pf::WAVEHDR* header) {
    const pf::HWAVEOUT handle = waveOut_.load();
    if (!handle || !header) return;
    const std::size_t index = static_cast<std::size_t>(header - headers_.data());
    pf::MMRESULT result = pf::MMSYSERR_NOERROR;
    // A header is prepared on its first trip only; the flag stays set until closeOutput unprepares
    // it.
    if (!(pf::waveOutHeaderFlags(header) & pf::WHDR_PREPARED))
        result = pf::waveOutPrepareHeader(handle, header, sizeof(pf::WAVEHDR));
    if (result == pf::MMSYSERR_NOERROR) result = pf::waveOutWrite(handle, header, sizeof(pf::WAVEHDR));
    if (result != pf::MMSYSERR_NOERROR) {
        // Written again at the next buffer done; the box comes once.
        if (!failed_[index]) checkError(result, kOutputCaption);
        failed_[index] = true;
        return;
    }
    failed_[index] = false;
    // Reached only after a successful write, so a buffer that had to be retried is recorded once.
    if (recording_.load()) recordBuffer(header);
}

// The driver reports only buffers it accepted, so a refused one would never come back by itself.
// It goes out with the samples it already holds, without a new mix.
void FCWaveDevice::rewriteFailed() {
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        if (failed_[i]) output(&headers_[i]);
    }
}

void FCWaveDevice::mixAndOutput(pf::WAVEHDR* header) {
    if (rest(header)) return;
    mix(header);
    output(header);
}

// The list is checked and the buffer marked under one lock, the one askWake's caller holds. A
// channel is thus listed either before the check, and gets mixed, or after it, when askWake finds
// the buffer resting.
bool FCWaveDevice::rest(pf::WAVEHDR* header) {
    FCLock guard(playLock_);
    if (!active_.empty() || recording_.load()) return false;
    resting_[static_cast<std::size_t>(header - headers_.data())] = true;
    return true;
}

// False as long as one buffer is queued or waits for a retry, and also after closeOutput, which
// clears the flags.
bool FCWaveDevice::isResting() {
    FCLock guard(playLock_);
    return std::find(resting_.begin(), resting_.end(), false) == resting_.end();
}

// Several wakes may be queued before the thread takes the first; the later ones find nothing
// resting and do nothing.
void FCWaveDevice::askWake() {
    if (std::find(resting_.begin(), resting_.end(), true) == resting_.end()) return;
    const pf::DWORD id = threadId_.load();
    if (id != 0) pf::PostThreadMessageA(id, kWake, 0, 0);
}

void FCWaveDevice::wakeResting() {
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        {
            FCLock guard(playLock_);
            if (!resting_[i]) continue;
            // Cleared before the write, so a second wake does not send the same buffer twice. The
            // lock is let go first, as output() may put up an error box.
            resting_[i] = false;
        }
        // Woken buffers go out silent and the channels start in the next
        // buffer that comes back, as on a device that never rested: mixed
        // at once, the whole ring would take a short sound in one go and a
        // wait for its end would return before it had played.
        std::memset(headers_[i].lpData, 0, kBufferBytes);
        output(&headers_[i]);
        // As after a buffer done: a refused write is tried again at once.
        rewriteFailed();
    }
}

void FCWaveDevice::mix(pf::WAVEHDR* header) {
    // Channels add to what is there, so the sums must start at zero. 64 channels at full 16-bit
    // scale reach 64 * 32768 = 2097152, far within 32 bits.
    std::memset(accumulator_, 0, FCWaveBlock::kSamples * sizeof(std::int32_t));
    int counted = 0;
    {
        FCLock guard(playLock_);
        // The list as it stands: a notice may change it while it is walked.
        std::array<FCWaveChannel*, kChannels> listed{};
        const std::size_t count = std::min(active_.size(), listed.size());
        std::copy_n(active_.begin(), count, listed.begin());
        for (std::size_t i = 0; i < count; ++i) {
            FCWaveChannel* channel = listed[i];
            // Mixing an earlier channel may have taken this one off the list since the copy was
            // made.
            if (!isListed(channel)) continue;
            const int result = channel->mixInto(accumulator_);
            // 1 means that the channel added a block, 0 that it has ended and leaves the list.
            // With any other result it stays listed but does not count.
            if (result == 1) {
                ++counted;
            } else if (result == 0) {
                takeOffList(channel);
                channel->stop(0);
            }
        }
    }
    auto* samples = reinterpret_cast<std::int16_t*>(header->lpData);
    // Muting comes after the mixing, so muted channels still move on and end on time.
    if (muted_.load() || counted == 0) {
        std::memset(samples, 0, kBufferBytes);
    } else if (counted == 1) {
        // With one channel the sum is its own sample and the low 16 bits keep its value: -5 is
        // 0xFFFFFFFB, cut to 0xFFFB, again -5.
        for (int i = 0; i < FCWaveBlock::kSamples; ++i)
            samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(accumulator_[i] & 0xFFFF));
    } else {
        // Sums of several channels can leave the 16-bit range: 30000 + 10000 = 40000 is held at
        // 32767, where a plain cast would wrap to -25536.
        for (int i = 0; i < FCWaveBlock::kSamples; ++i)
            samples[i] = static_cast<std::int16_t>(std::clamp(accumulator_[i], -32768, 32767));
    }
}
