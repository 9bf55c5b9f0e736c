/*
 * Controls a set of sound channels that play through one wave output. The constructor picks a
 * device, allocates the mixing buffers and starts the device thread; the other methods change
 * channels and the list of active ones. play only loads a sound, and start then puts the channel
 * on the list. playLock_ guards that list against use from several threads. Delays and fades are
 * set on the device thread: callers elsewhere post a message and wait for acknowledge_, while
 * calls already on that thread act directly.
 */
#include "audio/FCWaveDevice.h"

#include <algorithm>

#include "audio/AudioServices.h"
#include "audio/FCWaveNotify.h"
#include "foundation/FCHeap.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"

namespace {

// The high bit tells that the key is down now; the low bit, which reports earlier presses, is
// masked out.
bool keyDown(int virtualKey) { return (pf::GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

FCWaveDevice::FCWaveDevice(int dialogTemplate, int listControl, int textControl)
    : listControl_(listControl), textControl_(textControl) {
    acknowledge_.create(true, false);
    driver_.create(true, false);
    // Room for each channel once; start lists no channel twice, so its push need not allocate
    // while the lock is held.
    active_.reserve(kChannels);
    enumerateDevices(false);
    format_.wFormatTag = pf::WAVE_FORMAT_PCM;
    format_.nChannels = 2;
    format_.nSamplesPerSec = 44100;
    // 44100 frames a second of 4 bytes each: two channels of two bytes.
    format_.nAvgBytesPerSec = 176400;
    format_.nBlockAlign = 4;
    format_.wBitsPerSample = 16;
    format_.cbSize = 0;
    deviceId_ = getDeviceCpas(dialogTemplate);
    if (deviceId_ == kNoDevice) return;
    found_ = true;
    try {
        accumulator_ = static_cast<std::int32_t*>(
            FCHeap::malloc(FCWaveBlock::kSamples * sizeof(std::int32_t), FCHeap::kThrowOnFailure));
        for (pf::WAVEHDR& header : headers_) {
            header.lpData = static_cast<char*>(FCHeap::malloc(kBufferBytes, FCHeap::kThrowOnFailure));
            header.dwBufferLength = kBufferBytes;
            // No buffer is with the driver yet, so all begin as finished ones.
            header.dwFlags = pf::WHDR_DONE;
        }
        startThread();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the buffers must
        // be freed here.
        freeBuffers();
        throw;
    }
}

FCWaveDevice::~FCWaveDevice() {
    // The thread is stopped before the buffers are freed, so that it cannot go on using them.
    stopThread();
    freeBuffers();
    if (notice_ != nullptr) {
        pf::WaitForSingleObject(notice_, pf::INFINITE);
        pf::CloseHandle(notice_);
    }
}

void FCWaveDevice::freeBuffers() {
    for (pf::WAVEHDR& header : headers_) {
        FCHeap::free(header.lpData);
        header.lpData = nullptr;
    }
    FCHeap::free(accumulator_);
    accumulator_ = nullptr;
}

FCWaveChannel* FCWaveDevice::getChannel(int channel) {
    if (channel < 0 || channel >= kChannels) return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

bool FCWaveDevice::isListed(const FCWaveChannel* channel) const {
    return std::find(active_.begin(), active_.end(), channel) != active_.end();
}

bool FCWaveDevice::takeOffList(FCWaveChannel* channel) {
    // play and stop call this with playLock_ already held, so the lock must allow the same thread
    // to take it again.
    FCLock guard(playLock_);
    const auto found = std::find(active_.begin(), active_.end(), channel);
    if (found == active_.end()) return false;
    active_.erase(found);
    return true;
}

void FCWaveDevice::play(int channel, const char* path, pf::DWORD flags, int loopValue, int kind, int bufferLength,
                        const FCWaveChannelEffect* effect, int scrambleOff, int wordCount, pf::DWORD key,
                        int skipBytes, int startPosition, int reserved) {
    FCWaveChannel* target = getChannel(channel);
    if (!target) return;
    {
        // The old sound leaves the list and stops in one locked step. Opening the new one follows
        // outside the lock, so that file access does not hold up other users of the list.
        FCLock guard(playLock_);
        takeOffList(target);
        target->stop(1);
    }
    target->open(channel, path, flags, loopValue, kind, bufferLength, -1, effect, scrambleOff, wordCount, key,
                 skipBytes, startPosition, reserved);
}

void FCWaveDevice::play(int channel, const UxArchiveIdEntry& entry, pf::DWORD flags, int loopValue, int kind,
                        int bufferLength, const FCWaveChannelEffect* effect, int scrambleOff, int wordCount,
                        pf::DWORD key, int skipBytes, int startPosition, int reserved) {
    FCWaveChannel* target = getChannel(channel);
    if (!target) return;
    {
        FCLock guard(playLock_);
        takeOffList(target);
        target->stop(1);
    }
    target->open(channel, entry, flags, loopValue, kind, bufferLength, -1, effect, scrambleOff, wordCount, key,
                 skipBytes, startPosition, reserved);
}

void FCWaveDevice::start(int channel, bool rewind) {
    FCWaveChannel* target = getChannel(channel);
    if (!target || !isOpen()) return;
    // The result has three cases: 0 means nothing to start, a positive value ready at once, and a
    // negative one a repeat whose delay is the value negated, so -250 sets a delay of 250.
    const int prepared = target->prepare();
    if (prepared == 0) return;
    if (prepared > 0 && rewind) target->rewind();
    {
        FCLock guard(playLock_);
        if (!isListed(target)) active_.push_back(target);
        askWake();
    }
    if (prepared > 0) return;
    // The first sound of a repeat comes when the delay timer of the device
    // thread fires; the channel is listed before, silent while it waits.
    if (onDeviceThread()) {
        target->setDelayTimer(-prepared);
    } else if (threadRunning_.load()) {
        // The reset comes before the post: after it, a quick answer could be wiped out and the
        // wait would not end. If posting fails, nobody will answer and the wait is skipped.
        acknowledge_.reset();
        if (pf::PostThreadMessageA(threadId_.load(), kDelayedStart, static_cast<pf::WPARAM>(channel),
                                   static_cast<pf::LPARAM>(-prepared)))
            acknowledge_.wait(pf::INFINITE);
    }
}

void FCWaveDevice::stop(int channel) {
    if (channel < 0) {
        stopAll();
        return;
    }
    FCWaveChannel* target = getChannel(channel);
    if (!target || !isOpen()) return;
    FCLock guard(playLock_);
    takeOffList(target);
    target->stop(1);
}

void FCWaveDevice::stopAll() {
    if (isOpen()) stopListed();
}

void FCWaveDevice::stopListed() {
    FCLock guard(playLock_);
    // The list is copied and emptied before any channel is stopped, so the loop does not depend on
    // a list that may change under it.
    std::array<FCWaveChannel*, kChannels> listed{};
    const std::size_t count = std::min(active_.size(), listed.size());
    std::copy_n(active_.begin(), count, listed.begin());
    active_.clear();
    for (std::size_t i = 0; i < count; ++i) listed[i]->stop(1);
}

void FCWaveDevice::unload(int channel) {
    FCWaveChannel* target = getChannel(channel);
    if (!target) return;
    // stop does nothing while the device is not open, but the channel's sound is released either
    // way.
    stop(channel);
    target->release();
}

void FCWaveDevice::startAndWait(int channel, bool rewind) {
    start(channel, rewind);
    waitPlaying(channel);
}

void FCWaveDevice::waitPlaying(int channel, pf::HANDLE quitEvent) {
    FCWaveChannel* target = getChannel(channel);
    if (!target || !isOpen() || !isPlaying() || !target->isPlaying()) return;
    if (keyDown(pf::VK_CONTROL)) return;
    const pf::HANDLE quit = quitEvent ? quitEvent : AudioServices::quitEvent();
    // Polls every 100 ms until the sound or the program ends. Control cuts the wait short at once,
    // while a click, Return or Space counts only from the sixth round, after about 600 ms, so that
    // the press that led here does not end it.
    for (int round = 1;; ++round) {
        if (keyDown(pf::VK_CONTROL)) return;
        pf::Sleep(100);
        if (quit && pf::WaitForSingleObject(quit, 0) == pf::WAIT_OBJECT_0) return;
        if (round >= 6 && (keyDown(pf::VK_LBUTTON) || keyDown(pf::VK_RETURN) || keyDown(pf::VK_SPACE))) return;
        if (!target->isPlaying()) return;
    }
}

void FCWaveDevice::fadeVolume(int channel, int left, int right, int durationMs) {
    FCWaveChannel* target = getChannel(channel);
    if (!target || !isOpen() || !isPlaying() || !target->isPlaying()) return;
    if (onDeviceThread()) {
        target->startFade(left, right, durationMs);
        return;
    }
    if (!threadRunning_.load()) return;
    // The request lives on this stack and only its address is posted, so the method must not
    // return before the device thread has acknowledged it.
    FadeRequest request{channel, left, right, durationMs};
    acknowledge_.reset();
    if (pf::PostThreadMessageA(threadId_.load(), kFade, reinterpret_cast<pf::WPARAM>(&request), 0))
        acknowledge_.wait(pf::INFINITE);
}

void FCWaveDevice::waitChannel(int channel) {
    FCWaveChannel* target = getChannel(channel);
    if (!target || !isOpen() || !isPlaying() || !target->isPlaying()) return;
    // Waits on the channel's fade event without a time limit.
    target->getFadeEvent().wait(pf::INFINITE);
}

void FCWaveDevice::setVolume(int channel, int left, int right) {
    if (FCWaveChannel* target = getChannel(channel)) target->setVolume(left, right);
}

void FCWaveDevice::setVolume(int channel, int volume) { setVolume(channel, volume, volume); }

void FCWaveDevice::attachArea(int channel, FCWaveNotify* notify, int argument) {
    FCWaveChannel* target = getChannel(channel);
    if (!target) return;
    // The link runs both ways: the channel learns its notify object and that object its channel. A
    // null notify is handed to the channel too, but has nothing to link back.
    target->setNotify(notify, argument);
    if (notify) notify->setChannel(target);
}

void FCWaveDevice::setChannelCallback(int channel, FCWaveNotify* notify, int argument) {
    FCWaveChannel* target = getChannel(channel);
    if (!target) return;
    target->setEndNotify(notify, argument);
    if (notify) notify->setChannel(target);
}

void FCWaveDevice::startRecording() {
    // The flag is set before the wake, so that the woken thread finds it already true.
    recording_.store(true);
    FCLock guard(playLock_);
    askWake();
}

bool FCWaveDevice::isOpen() const { return found_ && waveOut_.load() != nullptr; }

bool FCWaveDevice::isPlaying() const {
    if (!isOpen()) return false;
    FCLock guard(playLock_);
    return !active_.empty();
}

bool FCWaveDevice::setThreadPriority(int priority) { return thread_.setPriority(priority) != 0; }

int FCWaveDevice::getThreadPriority() const {
    // Without a thread this gives the same error value that Windows itself returns on failure.
    return thread_.getHandle() ? thread_.getPriority() : pf::THREAD_PRIORITY_ERROR_RETURN;
}
