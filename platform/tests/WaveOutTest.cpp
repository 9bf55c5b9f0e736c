#include "platform/sound/WaveOut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SoundTestTools.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/ScopedEnvironment.h"

namespace {

using soundtest::CallbackRecorder;

constexpr pf::WAVEFORMATEX kCdFormat{pf::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
constexpr pf::UINT kHeaderSize = sizeof(pf::WAVEHDR);

// Buffers cut from one block of sound, each with its header.
struct Buffers {
    Buffers(const std::vector<pf::BYTE>& sound, std::size_t chunk) {
        for (std::size_t at = 0; at < sound.size(); at += chunk) {
            std::size_t size = std::min(chunk, sound.size() - at);
            data.emplace_back(sound.begin() + at, sound.begin() + at + size);
        }
        headers.resize(data.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            headers[i] = pf::WAVEHDR{};
            headers[i].lpData = reinterpret_cast<char*>(data[i].data());
            headers[i].dwBufferLength = static_cast<pf::DWORD>(data[i].size());
        }
    }
    std::vector<pf::DWORD_PTR> addresses() {
        std::vector<pf::DWORD_PTR> out;
        for (pf::WAVEHDR& header : headers) out.push_back(reinterpret_cast<pf::DWORD_PTR>(&header));
        return out;
    }
    std::vector<std::vector<pf::BYTE>> data;
    std::vector<pf::WAVEHDR> headers;
};

std::vector<pf::BYTE> ramp(std::size_t bytes) {
    std::vector<pf::BYTE> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<pf::BYTE>(i * 7 + i / 256);
    return out;
}

class WaveOut : public ::testing::Test {
protected:
    pf::HWAVEOUT open(pf::MMRESULT expected = pf::MMSYSERR_NOERROR) {
        pf::HWAVEOUT device = nullptr;
        EXPECT_EQ(pf::waveOutOpen(&device, pf::WAVE_MAPPER, &kCdFormat, CallbackRecorder::waveProc(),
                                  recorder.instance(), pf::CALLBACK_FUNCTION),
                  expected);
        return device;
    }
    void writeAll(pf::HWAVEOUT device, Buffers& buffers) {
        for (pf::WAVEHDR& header : buffers.headers) {
            ASSERT_EQ(pf::waveOutPrepareHeader(device, &header, kHeaderSize), pf::MMSYSERR_NOERROR);
            ASSERT_EQ(pf::waveOutWrite(device, &header, kHeaderSize), pf::MMSYSERR_NOERROR);
        }
    }

    CallbackRecorder recorder;
};

// The sine that sox makes comes back bit for bit through a fast capture,
// in memory and in the capture's WAV file, with WOM_DONE in write order.
TEST_F(WaveOut, FastCaptureReturnsTheWrittenSoundBitForBit) {
    soundtest::ScratchFolder folder;
    ASSERT_TRUE(soundtest::run("sox -n -r 44100 -c 2 -b 16 " + folder.path("sine.wav") + " synth 2 sine 1000"));
    soundtest::Wav sine = soundtest::readWav(folder.path("sine.wav"));
    ASSERT_EQ(sine.data.size(), 2u * 44100 * 4);
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::setCaptureFast(true);
    pf::setCaptureFile(pf::SoundStream::WaveOut, folder.path("captured.wav"));

    pf::HWAVEOUT device = open();
    ASSERT_NE(device, nullptr);
    Buffers buffers(sine.data, 8192);
    writeAll(device, buffers);
    ASSERT_TRUE(recorder.waitFor(1 + buffers.headers.size()));
    EXPECT_EQ(recorder.notices().front().message, pf::WOM_OPEN);
    EXPECT_EQ(recorder.params(pf::WOM_DONE), buffers.addresses());
    for (const pf::WAVEHDR& header : buffers.headers)
        EXPECT_EQ(header.dwFlags & (pf::WHDR_DONE | pf::WHDR_INQUEUE | pf::WHDR_PREPARED),
                  pf::WHDR_DONE | pf::WHDR_PREPARED);
    for (pf::WAVEHDR& header : buffers.headers)
        EXPECT_EQ(pf::waveOutUnprepareHeader(device, &header, kHeaderSize), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);
    ASSERT_TRUE(recorder.waitFor(2 + buffers.headers.size()));
    EXPECT_EQ(recorder.notices().back().message, pf::WOM_CLOSE);

    EXPECT_TRUE(pf::capturedSound(pf::SoundStream::WaveOut) == sine.data);
    ASSERT_TRUE(soundtest::run("sox " + folder.path("sine.wav") + " -t raw " + folder.path("a.raw")));
    ASSERT_TRUE(soundtest::run("sox " + folder.path("captured.wav") + " -t raw " + folder.path("b.raw")));
    EXPECT_TRUE(soundtest::run("cmp " + folder.path("a.raw") + " " + folder.path("b.raw")));
}

// Under a fake clock that stands still nothing plays, so the queue stays.
TEST_F(WaveOut, ResetHandsBackEveryQueuedHeaderAndCloseWaitsForIt) {
    pf::installFakeClock(1000);
    pf::HWAVEOUT device = open();
    Buffers buffers(ramp(4 * 4096), 4096);
    writeAll(device, buffers);
    for (const pf::WAVEHDR& header : buffers.headers)
        EXPECT_EQ(header.dwFlags & (pf::WHDR_DONE | pf::WHDR_INQUEUE), pf::WHDR_INQUEUE);
    EXPECT_EQ(pf::waveOutClose(device), pf::WAVERR_STILLPLAYING);
    EXPECT_EQ(pf::waveOutUnprepareHeader(device, &buffers.headers[2], kHeaderSize), pf::WAVERR_STILLPLAYING);
    EXPECT_EQ(pf::waveOutWrite(device, &buffers.headers[1], kHeaderSize), pf::WAVERR_STILLPLAYING);

    EXPECT_EQ(pf::waveOutReset(device), pf::MMSYSERR_NOERROR);
    ASSERT_TRUE(recorder.waitFor(5));
    EXPECT_EQ(recorder.params(pf::WOM_DONE), buffers.addresses());
    for (const pf::WAVEHDR& header : buffers.headers)
        EXPECT_EQ(header.dwFlags & (pf::WHDR_DONE | pf::WHDR_INQUEUE), pf::WHDR_DONE);
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_INVALHANDLE);
}

// The null output plays 44.1 frames per millisecond of the (fake) clock,
// from the first write on.
TEST_F(WaveOut, TheNullOutputIsPacedByTheClock) {
    pf::installFakeClock(5000);
    pf::HWAVEOUT device = open();
    Buffers buffers(ramp(2 * 8192), 8192);  // 2048 frames each: 46.44 ms
    writeAll(device, buffers);
    auto done = [&](int i) { return (pf::waveOutHeaderFlags(&buffers.headers[i]) & pf::WHDR_DONE) != 0; };
    // A queued header changed by its owner: the queue keeps what was written.
    buffers.headers[0].dwBufferLength = 1u << 30;
    pf::advanceFakeClock(46);  // 2028 frames
    pf::settleSoundOutputs();
    EXPECT_FALSE(done(0));
    pf::advanceFakeClock(1);  // 2072 frames
    pf::settleSoundOutputs();
    EXPECT_TRUE(done(0));
    EXPECT_FALSE(done(1));
    pf::advanceFakeClock(46);  // 4145 frames
    pf::settleSoundOutputs();
    EXPECT_TRUE(done(1));
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.params(pf::WOM_DONE), buffers.addresses());
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);
}

// Settling the outputs waits until the owner has been told what played,
// however long its callback takes: a test that moved the clock then sees
// the WOM_DONE of each header the move played, and no later one.
TEST_F(WaveOut, SettlingWaitsForTheOwnersNotices) {
    // Each done notice is told only once the test has gone into the
    // settling of the move that played its header, so a settling that did
    // not wait for the owner would be back before it.
    struct SlowOwner {
        static std::atomic<int>& settling() {
            static std::atomic<int> round{0};
            return round;
        }
        static std::atomic<int>& notices() {
            static std::atomic<int> count{0};
            return count;
        }
        static void callback(pf::HWAVEOUT, pf::UINT message, pf::DWORD_PTR instance, pf::DWORD_PTR param1,
                             pf::DWORD_PTR) {
            if (message == pf::WOM_DONE) {
                const int notice = ++notices();
                while (settling().load() < notice) std::this_thread::yield();
            }
            soundtest::CallbackRecorder::waveCallback(nullptr, message, instance, param1, 0);
        }
    };
    SlowOwner::settling() = 0;
    SlowOwner::notices() = 0;
    pf::installFakeClock(5000);
    pf::HWAVEOUT device = nullptr;
    ASSERT_EQ(pf::waveOutOpen(&device, pf::WAVE_MAPPER, &kCdFormat, reinterpret_cast<pf::DWORD_PTR>(&SlowOwner::callback),
                              recorder.instance(), pf::CALLBACK_FUNCTION),
              pf::MMSYSERR_NOERROR);
    Buffers buffers(ramp(3 * 4096), 4096);  // 1024 frames each: 23.2 ms
    writeAll(device, buffers);
    const std::vector<pf::DWORD_PTR> all = buffers.addresses();
    for (std::size_t played = 1; played <= all.size(); ++played) {
        pf::advanceFakeClock(24);
        SlowOwner::settling() = static_cast<int>(played);
        pf::settleSoundOutputs();
        EXPECT_EQ(recorder.params(pf::WOM_DONE), std::vector<pf::DWORD_PTR>(all.begin(), all.begin() + played));
    }
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);
}

// A thread of the caller's own polls WHDR_DONE, as the beep does, while the
// output's pacing thread plays the header out and sets it.
TEST_F(WaveOut, AnotherThreadPollsTheDoneFlagWhileTheOutputSetsIt) {
    pf::installFakeClock(5000);
    pf::HWAVEOUT device = open();
    Buffers buffers(ramp(4096), 4096);  // 1024 frames: 23.2 ms
    writeAll(device, buffers);
    std::atomic<bool> stop{false};
    std::atomic<bool> sawDone{false};
    std::thread poller([&] {
        for (;;) {
            const bool last = stop.load();
            if ((pf::waveOutHeaderFlags(&buffers.headers[0]) & pf::WHDR_DONE) != 0) {
                sawDone = true;
                return;
            }
            if (last) return;
            std::this_thread::yield();
        }
    });
    pf::advanceFakeClock(24);
    pf::settleSoundOutputs();
    stop = true;
    poller.join();
    EXPECT_TRUE(sawDone.load()) << "the poller never saw the header done";
    EXPECT_EQ(pf::waveOutHeaderFlags(&buffers.headers[0]) & (pf::WHDR_DONE | pf::WHDR_INQUEUE), pf::WHDR_DONE);
    EXPECT_EQ(pf::waveOutHeaderFlags(nullptr), 0u);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(pf::waveOutUnprepareHeader(device, &buffers.headers[0], kHeaderSize), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);
}

// The capture keeps playing while a test puts the fake clock on and off,
// 100 s away from the real one: the output follows whichever clock it read
// and never plays the distance between the two (or a wrapped one).
TEST_F(WaveOut, SwitchingTheClockNeverPlaysTheDistanceBetweenTheClocks) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::HWAVEOUT device = open();
    Buffers buffers(ramp(4096), 4096);
    writeAll(device, buffers);
    for (int i = 0; i < 5000; ++i) {
        pf::installFakeClock(pf::timeGetTime() + 100000);
        std::this_thread::yield();
        pf::removeFakeClock();
    }
    pf::settleSoundOutputs();
    // The real time the loop took is played (silence too); far less than
    // the 100 s a mixed reading would add.
    EXPECT_LT(pf::capturedSound(pf::SoundStream::WaveOut).size(), 60u * kCdFormat.nAvgBytesPerSec);
    EXPECT_EQ(pf::waveOutReset(device), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);
}

// A fake clock moved an hour ahead at once plays the last minute of it at
// most: the distance never becomes a capture of that size.
TEST_F(WaveOut, AFarMoveOfTheFakeClockCapturesAMinuteAtMost) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::installFakeClock(5000);
    pf::HWAVEOUT device = open();
    Buffers buffers(ramp(4096), 4096);
    writeAll(device, buffers);
    pf::advanceFakeClock(3600u * 1000u);
    pf::settleSoundOutputs();
    const std::size_t captured = pf::capturedSound(pf::SoundStream::WaveOut).size();
    EXPECT_GE(captured, 4096u);
    EXPECT_LE(captured, 60u * kCdFormat.nAvgBytesPerSec);
    EXPECT_EQ(pf::waveOutReset(device), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);
    pf::removeFakeClock();
}

TEST_F(WaveOut, RefusesWhatItCannotPlay) {
    pf::HWAVEOUT device = open();
    std::vector<pf::BYTE> sound = ramp(4096);
    pf::WAVEHDR header{};
    header.lpData = reinterpret_cast<char*>(sound.data());
    header.dwBufferLength = 4096;
    EXPECT_EQ(pf::waveOutWrite(device, &header, kHeaderSize), pf::WAVERR_UNPREPARED);
    ASSERT_EQ(pf::waveOutPrepareHeader(device, &header, kHeaderSize), pf::MMSYSERR_NOERROR);
    header.dwBufferLength = 4100;  // beyond the prepared buffer
    EXPECT_EQ(pf::waveOutWrite(device, &header, kHeaderSize), pf::MMSYSERR_INVALPARAM);
    header.dwBufferLength = 4096;
    header.lpData += 4;  // another buffer than the prepared one
    EXPECT_EQ(pf::waveOutWrite(device, &header, kHeaderSize), pf::MMSYSERR_INVALPARAM);
    header.lpData -= 4;
    EXPECT_EQ(pf::waveOutWrite(device, &header, kHeaderSize - 1), pf::MMSYSERR_INVALPARAM);
    EXPECT_EQ(header.dwFlags & pf::WHDR_INQUEUE, 0u);
    EXPECT_EQ(pf::waveOutWrite(nullptr, &header, kHeaderSize), pf::MMSYSERR_INVALHANDLE);
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::waveOutPrepareHeader(device, &header, kHeaderSize), pf::MMSYSERR_INVALHANDLE);

    struct Case {
        pf::WAVEFORMATEX format;
        pf::UINT deviceId;
        pf::DWORD flags;
        pf::MMRESULT result;
    };
    const Case cases[] = {
        {{pf::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0}, 1, pf::CALLBACK_NULL, pf::MMSYSERR_BADDEVICEID},
        {{pf::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0}, 0, pf::CALLBACK_WINDOW, pf::MMSYSERR_INVALFLAG},
        {{pf::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0}, 0, pf::CALLBACK_NULL | 0x1, pf::MMSYSERR_INVALFLAG},
        {{2, 2, 44100, 176400, 4, 16, 0}, 0, pf::CALLBACK_NULL, pf::WAVERR_BADFORMAT},
        {{pf::WAVE_FORMAT_PCM, 3, 44100, 264600, 6, 16, 0}, 0, pf::CALLBACK_NULL, pf::WAVERR_BADFORMAT},
        {{pf::WAVE_FORMAT_PCM, 2, 44100, 176400, 2, 16, 0}, 0, pf::CALLBACK_NULL, pf::WAVERR_BADFORMAT},
        {{pf::WAVE_FORMAT_PCM, 2, 44100, 88200, 4, 16, 0}, 0, pf::CALLBACK_NULL, pf::WAVERR_BADFORMAT},
        {{pf::WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0}, 0, pf::CALLBACK_NULL, pf::MMSYSERR_NOERROR},
    };
    for (const Case& c : cases) {
        pf::HWAVEOUT opened = nullptr;
        EXPECT_EQ(pf::waveOutOpen(&opened, c.deviceId, &c.format, 0, 0, c.flags), c.result) << c.format.nChannels;
        if (opened != nullptr) {
            EXPECT_EQ(pf::waveOutClose(opened), pf::MMSYSERR_NOERROR);
        }
    }
}

TEST_F(WaveOut, ErrorTextsFitTheBuffer) {
    char text[256];
    ASSERT_EQ(pf::waveOutGetErrorTextA(pf::WAVERR_STILLPLAYING, text, sizeof text), pf::MMSYSERR_NOERROR);
    EXPECT_STREQ(text, "Buffers are still queued on the device.");
    ASSERT_EQ(pf::waveOutGetErrorTextA(pf::WAVERR_STILLPLAYING, text, 8), pf::MMSYSERR_NOERROR);
    EXPECT_STREQ(text, "Buffers");
    EXPECT_EQ(pf::waveOutGetErrorTextA(999, text, sizeof text), pf::MMSYSERR_BADERRNUM);
    EXPECT_EQ(pf::waveOutGetErrorTextA(pf::MMSYSERR_ERROR, nullptr, 10), pf::MMSYSERR_INVALPARAM);
}

TEST_F(WaveOut, DeviceListFollowsTheBackendOrTheOverride) {
    static_assert(sizeof(pf::WAVEOUTCAPSA) == 52);
    ASSERT_EQ(pf::waveOutGetNumDevs(), 1u);
    pf::WAVEOUTCAPSA caps{};
    ASSERT_EQ(pf::waveOutGetDevCapsA(pf::WAVE_MAPPER, &caps, sizeof caps), pf::MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Null output");
    EXPECT_NE(caps.dwFormats & pf::WAVE_FORMAT_4S16, 0u);
    EXPECT_EQ(caps.wChannels, 2);
    EXPECT_EQ(pf::waveOutGetDevCapsA(1, &caps, sizeof caps), pf::MMSYSERR_BADDEVICEID);

    // No device at all.
    pf::overrideWaveOutDevices({}, true);
    EXPECT_EQ(pf::waveOutGetNumDevs(), 0u);
    EXPECT_EQ(pf::waveOutGetDevCapsA(pf::WAVE_MAPPER, &caps, sizeof caps), pf::MMSYSERR_BADDEVICEID);
    open(pf::MMSYSERR_BADDEVICEID);

    // Devices without a default one; one of them lacks 44.1 kHz stereo 16-bit.
    pf::WAVEOUTCAPSA first{};
    std::strcpy(first.szPname, "Line out");
    first.dwFormats = pf::WAVE_FORMAT_4S16;
    first.wChannels = 2;
    pf::WAVEOUTCAPSA second = first;
    std::strcpy(second.szPname, "Old card");
    second.dwFormats = pf::WAVE_FORMAT_1M08;
    pf::overrideWaveOutDevices({first, second}, false);
    EXPECT_EQ(pf::waveOutGetNumDevs(), 2u);
    EXPECT_EQ(pf::waveOutGetDevCapsA(pf::WAVE_MAPPER, &caps, sizeof caps), pf::MMSYSERR_BADDEVICEID);
    open(pf::MMSYSERR_BADDEVICEID);
    ASSERT_EQ(pf::waveOutGetDevCapsA(1, &caps, sizeof caps), pf::MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Old card");
    EXPECT_EQ(caps.dwFormats, pf::WAVE_FORMAT_1M08);
    pf::HWAVEOUT device = nullptr;
    ASSERT_EQ(pf::waveOutOpen(&device, 1, &kCdFormat, 0, 0, pf::CALLBACK_NULL), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);
}

// SDL's disk driver stands in for a sound card: the file it writes holds
// the silence of the paused device, the written bytes, then the silence of
// the empty queue. One buffer, so that no gap between writes can come in.
TEST_F(WaveOut, SdlOutputPlaysTheQueueThenSilence) {
    soundtest::ScratchFolder folder;
    pf::testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    pf::testing::ScopedEnvironment file("SDL_DISKAUDIOFILE", folder.path("disk.raw").c_str());
    pf::setSoundBackend(pf::SoundBackend::Sdl);
    ASSERT_EQ(pf::waveOutGetNumDevs(), 1u);
    pf::HWAVEOUT device = open();
    ASSERT_NE(device, nullptr);
    std::vector<pf::BYTE> sound = ramp(44100);  // a quarter of a second
    for (std::size_t i = 0; i < sound.size(); i += 2) sound[i + 1] |= 1;  // no silent sample
    Buffers buffers(sound, sound.size());
    writeAll(device, buffers);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.params(pf::WOM_DONE), buffers.addresses());
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);

    std::vector<pf::BYTE> written = soundtest::readFile(folder.path("disk.raw"));
    std::size_t start = 0;
    while (start + 4 <= written.size() && std::all_of(written.begin() + start, written.begin() + start + 4,
                                                       [](pf::BYTE b) { return b == 0; }))
        start += 4;
    ASSERT_GE(written.size() - start, sound.size());
    EXPECT_TRUE(std::equal(sound.begin(), sound.end(), written.begin() + start));
    EXPECT_TRUE(std::all_of(written.begin() + start + sound.size(), written.end(), [](pf::BYTE b) { return b == 0; }));
}

// The threads of this process that SDL runs for its audio devices.
int waveOutTestSdlAudioThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) == 0) ++count;
    }
    return count;
}

// A quiet SDL output rests: once its queue has stayed empty for a while its
// device closes, so that SDL's audio thread ends, and the next write opens
// it again. The disk driver without its delay stands in for a sound card;
// its file, made anew when the device opens, holds the second sound only.
TEST_F(WaveOut, SdlOutputRestsWhileItsQueueStaysEmpty) {
    soundtest::ScratchFolder folder;
    pf::testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    pf::testing::ScopedEnvironment file("SDL_DISKAUDIOFILE", folder.path("disk.raw").c_str());
    pf::testing::ScopedEnvironment delay("SDL_DISKAUDIODELAY", "0");
    pf::setSoundBackend(pf::SoundBackend::Sdl);
    const int before = waveOutTestSdlAudioThreads();
    pf::HWAVEOUT device = open();
    ASSERT_NE(device, nullptr);
    std::vector<pf::BYTE> first = ramp(44100);
    std::vector<pf::BYTE> second = ramp(44100);
    for (std::size_t i = 0; i < first.size(); i += 2) {
        first[i + 1] |= 1;  // no silent sample
        second[i + 1] = static_cast<pf::BYTE>(~first[i + 1]);
    }
    Buffers one(first, first.size());
    writeAll(device, one);
    ASSERT_TRUE(recorder.waitFor(2));

    ASSERT_TRUE(pf::waitForWaveOutRest(device, std::chrono::seconds(60)));
    ASSERT_EQ(waveOutTestSdlAudioThreads(), before) << "the quiet output rests";

    Buffers two(second, second.size());
    writeAll(device, two);
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.params(pf::WOM_DONE), (std::vector<pf::DWORD_PTR>{one.addresses()[0], two.addresses()[0]}));
    EXPECT_EQ(pf::waveOutClose(device), pf::MMSYSERR_NOERROR);

    std::vector<pf::BYTE> written = soundtest::readFile(folder.path("disk.raw"));
    std::size_t start = 0;
    while (start + 4 <= written.size() && std::all_of(written.begin() + start, written.begin() + start + 4,
                                                       [](pf::BYTE b) { return b == 0; }))
        start += 4;
    ASSERT_GE(written.size() - start, second.size());
    EXPECT_TRUE(std::equal(second.begin(), second.end(), written.begin() + start));
    EXPECT_TRUE(std::all_of(written.begin() + start + second.size(), written.end(), [](pf::BYTE b) { return b == 0; }));
}

}  // namespace
