// SoundChannels: the wave-device channels the adventure system plays each
// kind of sound on, and the slot (0 or 1) that is current for each kind.
// Music, voices, environment sounds, loop effects and each environment
// voice have two slots, between which a new sound cross-fades with the old.
//
// Every entry is -1 until the system object fills the channels (useStandard)
// in its start-up. UxAdvSystem's sound lock guards the table.
#pragma once

#include <array>
#include <cstdint>

class SoundChannels {
public:
    static constexpr int kSlots = 2;
    static constexpr int kEnvChannels = 4;
    static constexpr int kEnvVoices = 4;
    static constexpr int kEffectChannels = 3;
    // The effect channel that plays system effects.
    static constexpr int kSystemEffectChannel = 2;

    // The channels of the system object: music 0/1, voice 2/2 (the second
    // voice on 3), environment sets 4-7 and 8-11, loop effects 12/13,
    // environment voices 14/15 to 20/21, effects 22 to 24, the second
    // system-effect channel 25. The indexes become -1.
    void useStandard();
    // The slot indexes -1: no kind has a current channel.
    void resetIndexes();

    // The channel of the kind's current slot, -1 while it has none.
    int musicChannel() const;
    int voiceChannel() const;
    int loopChannel() const;
    // Channel n (0 to 3) of the current environment set; -1 for another n.
    int envChannel(int n) const;
    // Effect channel n (0 to 2); any other n gives effect channel 0.
    int effectChannel(int n) const;
    int secondSystemEffectChannel() const { return secondSystemEffect; }
    // Environment voice n's current channel; -1 for n outside 0 to 3.
    int envVoiceChannel(int n) const;

    // The next slot becomes current (-1 and 1 go to 0, 0 to 1); its
    // channel (for environment sounds the set's first one).
    int toggleMusic();
    int toggleVoice();
    int toggleEnv();
    int toggleLoop();
    int toggleEnvVoice(int n);

    int musicIndex() const { return musicIndex_; }
    int envIndex() const { return envIndex_; }
    int loopIndex() const { return loopIndex_; }
    int envVoiceIndex(int n) const;

    std::array<std::int32_t, kSlots> music{-1, -1};
    std::array<std::int32_t, kSlots> voice{-1, -1};
    std::array<std::array<std::int32_t, kEnvChannels>, kSlots> env{{{-1, -1, -1, -1}, {-1, -1, -1, -1}}};
    std::array<std::int32_t, kSlots> loop{-1, -1};
    std::array<std::int32_t, kEffectChannels> effect{-1, -1, -1};
    std::int32_t secondSystemEffect = -1;
    // Character numbers of the voices on the voice and second-voice
    // channels, -1 for none.
    std::int32_t voiceCharacter = -1;
    std::int32_t secondVoiceCharacter = -1;
    std::array<std::array<std::int32_t, kSlots>, kEnvVoices> envVoice{{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};

private:
    std::int32_t musicIndex_ = -1;
    std::int32_t voiceIndex_ = -1;
    std::int32_t envIndex_ = -1;
    std::int32_t loopIndex_ = -1;
    std::array<std::int32_t, kEnvVoices> envVoiceIndex_{-1, -1, -1, -1};
};
