// The MIDI player's timer over a song of 16384 tracks, every one empty but
// the last, which holds one note of 2000 ms, next to the same note as a
// song of its one track. Both play on the MIDI log under the fake clock,
// moved one timer tick at a time until the player has closed the device;
// the timer's callback runs on the timer's thread, so the ratio is of wall
// times. The timer visits only the tracks whose next event is due, so the
// ended tracks should cost next to nothing: a timer that walked every track
// on every tick took seconds for this song.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "PairedRatios.h"
#include "audio/FCMidi.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/MidiLog.h"
#include "platform/sound/MultimediaTimer.h"
#include "platform/sound/SoundBackend.h"
#include "platform/system/Debug.h"

namespace {

constexpr int kMidiBenchManyTracks = 16384;
// Division 500 at the initial tempo of 120: a delta of 1 is 1 ms.
constexpr std::uint16_t kMidiBenchDivision = 500;
// Far more ticks than the song lasts (2000 ms at 16 ms a tick).
constexpr int kMidiBenchTickLimit = 400;

using MidiBenchBytes = std::vector<std::uint8_t>;

void midiBenchPut16(MidiBenchBytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void midiBenchPut32(MidiBenchBytes& out, std::uint32_t v) {
    midiBenchPut16(out, v >> 16);
    midiBenchPut16(out, v & 0xFFFF);
}

void midiBenchTrack(MidiBenchBytes& out, const MidiBenchBytes& events) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    midiBenchPut32(out, static_cast<std::uint32_t>(events.size()));
    out.insert(out.end(), events.begin(), events.end());
}

// A Standard MIDI File of `tracks` tracks: all but the last hold only their
// end; the last sounds note 60 at once and ends it 2000 ms later.
MidiBenchBytes midiBenchSong(int tracks) {
    MidiBenchBytes out = {'M', 'T', 'h', 'd'};
    midiBenchPut32(out, 6);
    midiBenchPut16(out, 1);
    midiBenchPut16(out, static_cast<std::uint32_t>(tracks));
    midiBenchPut16(out, kMidiBenchDivision);
    const MidiBenchBytes empty = {0x00, 0xFF, 0x2F, 0x00};
    for (int i = 0; i + 1 < tracks; ++i) midiBenchTrack(out, empty);
    // Delta 2000 as a variable-length number: 0x8F 0x50.
    midiBenchTrack(out, {0x00, 0x90, 60, 100, 0x8F, 0x50, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    return out;
}

// The song written under /tmp, by its Windows name on drive B:.
std::string midiBenchFile(int tracks) {
    const std::string name = "vantrel-bench-midi-" + std::to_string(tracks) + ".mid";
    const MidiBenchBytes bytes = midiBenchSong(tracks);
    if (FILE* f = std::fopen(("/tmp/" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    platform::bindDrive('B', "/tmp");
    return "B:\\" + name;
}

// One tick of the fake clock, then a wait until the player's thread has
// handled what the timer asked of it.
void midiBenchTick(const FCMidi& midi) {
    pf::advanceFakeClock(FCMidi::kTickMs);
    pf::settleTimers();
    for (;;) {
        const pf::DWORD flags = midi.getFlags();
        if ((flags & (FCMidi::kLoopPending | FCMidi::kStopRequested)) == 0) return;
        if ((flags & FCMidi::kStopRequested) != 0 && !midi.isPlaying()) return;
        std::this_thread::yield();
    }
}

void midiBenchPlay(benchmark::State& state, int tracks) {
    // The player's debug lines (one for each track's end) are formatted as
    // usual but not written to the terminal, whose speed is not ours.
    const platform::DebugSink previousSink = platform::setDebugSink([](const std::string&) {});
    pf::setMidiBackend(pf::MidiBackend::Log);
    pf::installFakeClock(1000);
    const std::string path = midiBenchFile(tracks);
    {
        FCMidi midi;
        for (auto _ : state) {
            state.PauseTiming();
            pf::clearMidiLog();
            midi.play(path.c_str(), 0, 0, false);
            if (midi.getTrackCount() != tracks) {
                state.SkipWithError("the song did not load");
                break;
            }
            state.ResumeTiming();
            int ticks = 0;
            while (midi.isPlaying() && ticks++ < kMidiBenchTickLimit) midiBenchTick(midi);
            if (midi.isPlaying()) {
                state.SkipWithError("the song did not end");
                break;
            }
        }
    }
    pf::removeFakeClock();
    platform::setDebugSink(previousSink);
}

void BM_MidiManyEmptyTracks(benchmark::State& state) { midiBenchPlay(state, kMidiBenchManyTracks); }
BENCHMARK(BM_MidiManyEmptyTracks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidiOneTrack(benchmark::State& state) { midiBenchPlay(state, 1); }
BENCHMARK(BM_MidiOneTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_WALL_RATIO("MIDI song of 16384 tracks, all but one empty, played to its end against its one track alone",
                 BM_MidiManyEmptyTracks, BM_MidiOneTrack);

}  // namespace
