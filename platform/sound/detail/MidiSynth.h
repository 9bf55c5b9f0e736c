// Inside the layer: the one FluidSynth synth behind MIDI out, rendering
// 16-bit stereo at 44100 Hz for its own sound output.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/sound/internal/SoundOutput.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace platform::detail {

class MidiSynth final : public SoundSource {
public:
    static constexpr PcmFormat kFormat{44100, 2, 16};

    // The synth for the sound font named now (platform/sound/SoundBackend.h),
    // loaded once and kept; null when the font does not load. A synth still
    // held by an open device lives on when the font name changes.
    static std::shared_ptr<MidiSynth> shared();
    // Whether the font named now is a sound font that may load: a file
    // whose header says so, or one already loaded. It loads nothing, so
    // asking about the device costs no font; one that fails to load later
    // fails the device's opening.
    static bool usable();
    // The synth for the font named now has been loaded.
    static bool loaded();

    ~MidiSynth() override;

    // A channel message: status (0x80 to 0xEF) and two data bytes.
    void channelMessage(BYTE status, BYTE data1, BYTE data2);
    // A system-exclusive message, F0 ... F7 included; others are ignored.
    void systemExclusive(const BYTE* data, std::size_t length);
    // Every note off and every controller reset, on all channels.
    void reset();
    // The state of a synth just loaded, for a new opening.
    void restart();

    void render(BYTE* out, std::size_t bytes) override;
    std::optional<std::size_t> queuedBytes() override { return std::nullopt; }

private:
    MidiSynth() = default;

    std::mutex lock_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

}  // namespace platform::detail
