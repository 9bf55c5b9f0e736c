/*
 * Maps each kind of sound to its device channels and tracks which of a kind's two slots is
 * current. useStandard fills the table and sets the slot indexes to -1; from then on a toggle call
 * moves an index and returns the new slot's channel, while the getters read the channel without
 * moving anything. A getter therefore gives -1 until the first toggle of its kind. Effects have no
 * slots and are looked up directly.
 */
#include "adv/sound/SoundChannels.h"

namespace {

// The system object's channels on the 64 of the device.
constexpr int kStdMusic = 0;
constexpr int kStdVoice = 2;
constexpr int kStdEnv = 4;
constexpr int kStdLoop = 12;
constexpr int kStdEnvVoice = 14;
constexpr int kStdEffect = 22;
constexpr int kStdSecondSystemEffect = 25;

bool isSoundSlot(int index) { return index == 0 || index == 1; }

// Advances the caller's index in place: -1 gives 0, 0 gives 1, and 1 gives 2, which is no slot and
// so wraps to 0.
int nextSoundSlot(std::int32_t& index) {
    index = isSoundSlot(index + 1) ? index + 1 : 0;
    return index;
}

int soundSlotChannel(const std::array<std::int32_t, SoundChannels::kSlots>& slots, int index) {
    return isSoundSlot(index) ? slots[static_cast<std::size_t>(index)] : -1;
}

bool isSoundQuarter(int n) { return n >= 0 && n < SoundChannels::kEnvChannels; }

}  // namespace

void SoundChannels::useStandard() {
    music = {kStdMusic, kStdMusic + 1};
    // Both voice slots name the same channel, so toggling voices changes the index but not the
    // channel.
    voice = {kStdVoice, kStdVoice};
    // The sets lie one after the other: set 1, channel 2 is 4 + 1 * 4 + 2 = 10.
    for (int s = 0; s < kSlots; ++s)
        for (int c = 0; c < kEnvChannels; ++c) env[s][c] = kStdEnv + s * kEnvChannels + c;
    loop = {kStdLoop, kStdLoop + 1};
    // Each voice owns a neighbouring pair: voice 2, slot 1 is 14 + 2 * 2 + 1 = 19.
    for (int n = 0; n < kEnvVoices; ++n)
        for (int s = 0; s < kSlots; ++s) envVoice[n][s] = kStdEnvVoice + n * kSlots + s;
    effect = {kStdEffect, kStdEffect + 1, kStdEffect + 2};
    secondSystemEffect = kStdSecondSystemEffect;
    resetIndexes();
}

void SoundChannels::resetIndexes() {
    musicIndex_ = voiceIndex_ = envIndex_ = loopIndex_ = -1;
    envVoiceIndex_.fill(-1);
}

int SoundChannels::musicChannel() const { return soundSlotChannel(music, musicIndex_); }

int SoundChannels::voiceChannel() const { return soundSlotChannel(voice, voiceIndex_); }

int SoundChannels::loopChannel() const { return soundSlotChannel(loop, loopIndex_); }

int SoundChannels::envChannel(int n) const {
    if (!isSoundSlot(envIndex_) || !isSoundQuarter(n)) return -1;
    return env[static_cast<std::size_t>(envIndex_)][static_cast<std::size_t>(n)];
}

int SoundChannels::effectChannel(int n) const {
    // As unsigned, a negative n becomes a huge number, so the single comparison below catches both
    // ends of the range.
    const unsigned index = static_cast<unsigned>(n);
    return effect[index < kEffectChannels ? index : 0];
}

int SoundChannels::envVoiceChannel(int n) const {
    if (!isSoundQuarter(n)) return -1;
    const auto voiceIndex = static_cast<std::size_t>(n);
    return soundSlotChannel(envVoice[voiceIndex], envVoiceIndex_[voiceIndex]);
}

int SoundChannels::envVoiceIndex(int n) const {
    return isSoundQuarter(n) ? envVoiceIndex_[static_cast<std::size_t>(n)] : -1;
}

int SoundChannels::toggleMusic() { return music[static_cast<std::size_t>(nextSoundSlot(musicIndex_))]; }

int SoundChannels::toggleVoice() { return voice[static_cast<std::size_t>(nextSoundSlot(voiceIndex_))]; }

// Moves all four channels of the set at once; the other three are reached through envChannel after
// this call.
int SoundChannels::toggleEnv() { return env[static_cast<std::size_t>(nextSoundSlot(envIndex_))][0]; }

int SoundChannels::toggleLoop() { return loop[static_cast<std::size_t>(nextSoundSlot(loopIndex_))]; }

int SoundChannels::toggleEnvVoice(int n) {
    if (!isSoundQuarter(n)) return -1;
    const auto voiceIndex = static_cast<std::size_t>(n);
    return envVoice[voiceIndex][static_cast<std::size_t>(nextSoundSlot(envVoiceIndex_[voiceIndex]))];
}
