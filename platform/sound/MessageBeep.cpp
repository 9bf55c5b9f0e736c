#include "platform/sound/MessageBeep.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/WaveOut.h"

namespace platform {
namespace {

constexpr DWORD kBeepRate = 22050;
constexpr int kBeepMilliseconds = 100;
constexpr double kBeepAmplitude = 8000.0;

// The pitch of each kind of beep, in Hz.
double beepPitch(UINT type) {
    switch (type) {
    case MB_ICONEXCLAMATION: return 880.0;
    case MB_ICONASTERISK: return 660.0;
    default: return 440.0;
    }
}

// One beep: its output opened, the tone written and played out, closed.
void playBeep(UINT type) {
    const int frames = static_cast<int>(kBeepRate) * kBeepMilliseconds / 1000;
    std::vector<short> samples(static_cast<std::size_t>(frames));
    const double step = 2.0 * 3.14159265358979 * beepPitch(type) / kBeepRate;
    for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = static_cast<short>(kBeepAmplitude * std::sin(step * i));
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, kBeepRate, kBeepRate * 2, 2, 16, 0};
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, 0) != 0) return;
    WAVEHDR header{};
    header.lpData = reinterpret_cast<char*>(samples.data());
    header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof(short));
    if (waveOutPrepareHeader(device, &header, sizeof header) == 0) {
        if (waveOutWrite(device, &header, sizeof header) == 0) {
            // Played out within a second at most; then handed back.
            for (int i = 0; i < 100 && (waveOutHeaderFlags(&header) & WHDR_DONE) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        waveOutReset(device);
        waveOutUnprepareHeader(device, &header, sizeof header);
    }
    waveOutClose(device);
}

// The beeps' counts and the thread of the beep that plays; the thread is
// joined before the next starts and when the process ends.
struct BeepState {
    std::mutex lock;
    std::map<UINT, int> counts;
    std::thread player;
    ~BeepState() {
        if (player.joinable()) player.join();
    }
};

BeepState& beepState() {
    static BeepState state;
    return state;
}

}  // namespace

BOOL MessageBeep(UINT type) {
    BeepState& state = beepState();
    std::lock_guard<std::mutex> hold(state.lock);
    ++state.counts[type];
    if (state.player.joinable()) state.player.join();
    state.player = std::thread(playBeep, type);
    return TRUE;
}

int messageBeepCount(UINT type) {
    BeepState& state = beepState();
    std::lock_guard<std::mutex> hold(state.lock);
    const auto found = state.counts.find(type);
    return found == state.counts.end() ? 0 : found->second;
}

}  // namespace platform
