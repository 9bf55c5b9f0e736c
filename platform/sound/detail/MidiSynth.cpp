/*
 * Turns MIDI messages into PCM through a FluidSynth instance that is cached under the name of its
 * sound font. shared() does the loading and records failures as well as successes; usable() and
 * loaded() consult that record and load nothing. Messages and render take turns on the synth's own
 * lock, so they may come from different threads.
 */
#include "platform/sound/detail/MidiSynth.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdio>

namespace platform::detail {
namespace {

struct Cache {
    std::mutex lock;
    std::string font;
    std::shared_ptr<MidiSynth> synth;  // null when `font` did not load
    bool tried = false;
};

Cache& cache() {
    static Cache* instance = new Cache;
    return *instance;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool MidiSynth::usable() {
    std::string font = midiSoundFont();
    {
        std::lock_guard<std::mutex> guard(cache().lock);
        // A font already tried is answered from the result, so one with a good header that failed
        // to load now gives false.
        if (cache().tried && cache().font == font) return cache().synth != nullptr;
    }
    return isRegularFile(font) && fluid_is_soundfont(font.c_str()) != 0;
}

bool MidiSynth::loaded() {
    std::string font = midiSoundFont();
    std::lock_guard<std::mutex> guard(cache().lock);
    return cache().tried && cache().font == font && cache().synth != nullptr;
}

std::shared_ptr<MidiSynth> MidiSynth::shared() {
    std::string font = midiSoundFont();
    std::lock_guard<std::mutex> guard(cache().lock);
    if (cache().tried && cache().font == font) return cache().synth;
    // Recorded before loading starts: each early return below then leaves a null synth for this
    // font, and later calls do not try the file again.
    cache().tried = true;
    cache().font = font;
    cache().synth.reset();

    if (!isRegularFile(font)) return nullptr;
    std::shared_ptr<MidiSynth> made(new MidiSynth);
    made->settings_ = new_fluid_settings();
    if (made->settings_ == nullptr) return nullptr;
    fluid_settings_setnum(made->settings_, "synth.sample-rate", kFormat.rate);
    // Samples load with the presets that use them, and are not locked in memory.
    fluid_settings_setint(made->settings_, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(made->settings_, "synth.lock-memory", 0);
    made->synth_ = new_fluid_synth(made->settings_);
    if (made->synth_ == nullptr) return nullptr;
    if (fluid_synth_sfload(made->synth_, font.c_str(), 1) == FLUID_FAILED) {
        std::fprintf(stderr, "MIDI out: the sound font %s does not load\n", font.c_str());
        return nullptr;
    }
    cache().synth = made;
    return made;
}

MidiSynth::~MidiSynth() {
    // The synth goes before the settings it was made from. Either is null when shared() gave up
    // half-way.
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void MidiSynth::channelMessage(BYTE status, BYTE data1, BYTE data2) {
    std::lock_guard<std::mutex> guard(lock_);
    // Status 0x93 splits into channel 3 here and note-on (0x90) in the switch.
    int channel = status & 0x0F;
    switch (status & 0xF0) {
        case 0x80: fluid_synth_noteoff(synth_, channel, data1); break;
        case 0x90: fluid_synth_noteon(synth_, channel, data1, data2); break;
        case 0xA0: fluid_synth_key_pressure(synth_, channel, data1, data2); break;
        case 0xB0: fluid_synth_cc(synth_, channel, data1, data2); break;
        case 0xC0: fluid_synth_program_change(synth_, channel, data1); break;
        case 0xD0: fluid_synth_channel_pressure(synth_, channel, data1); break;
        // Two 7-bit halves, low one first: data1 0x00 and data2 0x40 give 8192, the centre of the
        // bend range.
        case 0xE0: fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7)); break;
        default: break;
    }
}

void MidiSynth::systemExclusive(const BYTE* data, std::size_t length) {
    if (length < 2 || data[0] != 0xF0 || data[length - 1] != 0xF7) return;
    std::lock_guard<std::mutex> guard(lock_);
    // FluidSynth wants the message without its F0 and F7, so a 6-byte message passes 4 bytes from
    // data + 1.
    fluid_synth_sysex(synth_, reinterpret_cast<const char*>(data + 1), static_cast<int>(length - 2), nullptr,
                      nullptr, nullptr, 0);
}

void MidiSynth::reset() {
    std::lock_guard<std::mutex> guard(lock_);
    fluid_synth_all_notes_off(synth_, -1);
    // Controller 121 is Reset All Controllers. It goes to each channel in turn, while the -1 above
    // already means all channels.
    for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(synth_, channel, 121, 0);
}

void MidiSynth::restart() {
    std::lock_guard<std::mutex> guard(lock_);
    fluid_synth_system_reset(synth_);
}

void MidiSynth::render(BYTE* out, std::size_t bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    int frames = static_cast<int>(bytes / kFormat.frameBytes());
    // Left starts at sample 0 and right at sample 1, both stepping by 2, which interleaves them in
    // one buffer. A frame is 4 bytes, so 4096 bytes hold 1024 frames.
    fluid_synth_write_s16(synth_, frames, out, 0, 2, out, 1, 2);
}

}  // namespace platform::detail
