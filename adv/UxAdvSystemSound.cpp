// UxAdvSystem's sound state: the volume, correction and mute settings in
// the system registers, the music-on-voice and movie settings, and the
// whole-state operations on the record and the channel table.
#include <algorithm>
#include <cstdint>

#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"

namespace {

// The voice master volume in register 9: bit 15 marks it set.
constexpr int kVoiceMasterValid = 0x8000;
constexpr int kVoiceMasterMask = 0x1FF;
constexpr int kVolumeHalf = 0xFFFF;
constexpr int kMusicOnVoicePercentMask = 0x7F;
constexpr int kMusicOnVoiceMaxPercent = 100;
constexpr std::uint32_t kMusicOnVoiceBit31 = 0x80000000U;
constexpr int kMovieQualityShift = 12;
constexpr int kMovieQualityMask = 0xF;
// Scene flags of a picture change's sounds.
constexpr pf::ULONG kSceneMusic = 0x1;
constexpr pf::ULONG kSceneEnv = 0x2;
constexpr pf::ULONG kSceneLoop = 0x4;

int clampVolume(int volume) { return std::clamp(volume, 0, UxAdvSystem::kMaxVolume); }

// One side scaled by a register half / 256, truncating toward zero.
int scaleVolume(int side, int half) {
    return static_cast<int>(static_cast<std::int64_t>(side) * half / UxAdvSystem::kMaxVolume);
}

// A time field of register 38 set from ms rounded to unit, or kept.
std::uint32_t withMusicOnVoiceTime(std::uint32_t value, pf::ULONG ms, int shift, std::uint32_t unit,
                                   std::uint32_t mask) {
    if (ms == UxAdvSystem::kKeepMusicOnVoiceTime) return value;
    const std::uint32_t field = ((static_cast<std::uint32_t>(ms) + unit / 2) / unit) & mask;
    return (value & ~(mask << shift)) | (field << shift);
}

}  // namespace

// ---- Volumes ----

void UxAdvSystem::set_volume(int reg, int left, int right) {
    if (right < 0) right = left;
    const auto value = (static_cast<std::uint32_t>(clampVolume(left)) << 16) |
                       static_cast<std::uint32_t>(clampVolume(right));
    sreg(reg, static_cast<int>(value));
}

void UxAdvSystem::set_effect_volume(int left, int right, int kind) {
    if (right < 0) {
        if (left < 0) left = kMaxVolume;
        right = left;
    } else if (left < 0) {
        left = right;
    }
    set_volume(effectVolumeRegister(kind), left, right);
    if (kind == kSystemEffectKind) scenario_.setEngineSoundScale(clampVolume(left), clampVolume(right));
}

int UxAdvSystem::characterCount() const {
    return characterManager_ ? characterManager_->getCharacterCount() : 0;
}

void UxAdvSystem::set_voice_volume(int character, int volume) {
    if (!isIndividualVoice()) {
        set_volume(kRegVoiceVolume, volume, volume);
    } else if (isVoiceCharacter(character)) {
        sreg(kRegCharacterVoice + 1 + 2 * character, clampVolume(volume));
    }
}

int UxAdvSystem::get_voice_volume(int character) const {
    if (!isIndividualVoice()) return leftVolume(kRegVoiceVolume);
    if (!isVoiceCharacter(character)) return kMaxVolume;
    return sreg(kRegCharacterVoice + 1 + 2 * character);
}

void UxAdvSystem::set_voice_master_volume(int volume) {
    const int value = isIndividualVoice() ? clampVolume(volume) : kMaxVolume;
    sreg(kRegVoiceMaster, value | kVoiceMasterValid);
}

int UxAdvSystem::get_voice_master_volume() {
    if (!isIndividualVoice()) return kMaxVolume;
    const int value = sreg(kRegVoiceMaster);
    if ((value & kVoiceMasterValid) != 0) return value & kVoiceMasterMask;
    sreg(kRegVoiceMaster, kMaxVolume | kVoiceMasterValid);
    return kMaxVolume;
}

void UxAdvSystem::enableIndividualVoice() { sregOr(kRegSoundMode, kSoundIndividualVoice); }

void UxAdvSystem::disableIndividualVoice() { sreg(kRegSoundMode, sreg(kRegSoundMode) & ~kSoundIndividualVoice); }

bool UxAdvSystem::isIndividualVoice() const { return (sreg(kRegSoundMode) & kSoundIndividualVoice) != 0; }

// ---- Correction ----

void UxAdvSystem::correctVolume(int reg, int& left, int& right) const {
    const int value = sreg(reg);
    left = scaleVolume(left, value >> 16);
    right = scaleVolume(right, value & kVolumeHalf);
}

void UxAdvSystem::correctVoiceVolume(int character, int& left, int& right) {
    if (!isIndividualVoice()) {
        correctVolume(kRegVoiceVolume, left, right);
        return;
    }
    const std::int64_t scale =
        static_cast<std::int64_t>(get_voice_master_volume()) * get_voice_volume(character);
    left = static_cast<int>(left * scale / (kMaxVolume * kMaxVolume));
    right = static_cast<int>(right * scale / (kMaxVolume * kMaxVolume));
}

// ---- Mute ----

void UxAdvSystem::setSoundModeBit(int bit, bool on) {
    const std::uint32_t mask = 1U << bit;
    const auto value = static_cast<std::uint32_t>(sreg(kRegSoundMode));
    sreg(kRegSoundMode, static_cast<int>(on ? value | mask : value & ~mask));
}

void UxAdvSystem::muteEffect(bool on, int kind) {
    if (kind == kSystemEffectKind) {
        setSoundModeBit(kMuteSystemEffectBit, on);
        scenario_.setEngineSoundMute(on);
    } else {
        setSoundModeBit(kMuteEffectBit, on);
    }
}

bool UxAdvSystem::isMuteEffect(int kind) const {
    return soundModeBit(kind == kSystemEffectKind ? kMuteSystemEffectBit : kMuteEffectBit);
}

void UxAdvSystem::muteVoice(int character, bool on) {
    if (!isIndividualVoice()) {
        setSoundModeBit(kMuteVoiceBit, on);
    } else if (isVoiceCharacter(character)) {
        sreg(kRegCharacterVoice + 2 * character, on ? 1 : 0);
    }
}

bool UxAdvSystem::isMuteVoice(int character) const {
    if (!isIndividualVoice()) return soundModeBit(kMuteVoiceBit);
    return isVoiceCharacter(character) && sreg(kRegCharacterVoice + 2 * character) != 0;
}

bool UxAdvSystem::isSystemMute() { return scenario_.getWaveDevice().muted(); }

// ---- Music on voice and movie settings ----

void UxAdvSystem::setPercentMusicOnVoice(int percent) {
    const int value = sreg(kRegMusicOnVoice) & ~kMusicOnVoicePercentMask;
    sreg(kRegMusicOnVoice, value | std::clamp(percent, 0, kMusicOnVoiceMaxPercent));
}

void UxAdvSystem::setTimeMusicOnVoice(pf::ULONG enter, pf::ULONG leave, pf::ULONG delay) {
    auto value = static_cast<std::uint32_t>(sreg(kRegMusicOnVoice));
    value = withMusicOnVoiceTime(value, enter, 8, 10, 0xFF);
    value = withMusicOnVoiceTime(value, leave, 16, 10, 0xFF);
    if (delay != kKeepMusicOnVoiceTime) value = withMusicOnVoiceTime(value, delay, 24, 100, 0x7F) & ~kMusicOnVoiceBit31;
    sreg(kRegMusicOnVoice, static_cast<int>(value));
}

void UxAdvSystem::qualityMovie(int quality) {
    const int kept = sreg(kRegMovie) & ~(kMovieQualityMask << kMovieQualityShift);
    sreg(kRegMovie, kept | ((quality & kMovieQualityMask) << kMovieQualityShift));
}

// ---- The whole state ----

void UxAdvSystem::copySoundInfo(SoundInfo& out) const {
    FCLock hold(soundLock_);
    out = soundInfo_;
}

void UxAdvSystem::storeSound(int soundReg) {
    FCString text;
    {
        FCLock hold(soundLock_);
        soundInfo_.toText(text);
    }
    reg(soundReg, kSceneSoundMarker);
    treg(kSoundTextRegister, text.getText());
}

void UxAdvSystem::stop_sound() {
    scenario_.stopAllSounds();
    FCLock hold(soundLock_);
    soundChannels_.resetIndexes();
}

void UxAdvSystem::stop_sound(SoundInfo& out) {
    copySoundInfo(out);
    stop_sound();
    FCLock hold(soundLock_);
    soundInfo_.clear();
}

// ---- A picture change's sounds ----

void UxAdvSystem::fadeSceneSounds(pf::ULONG soundFlags, pf::ULONG time) {
    const int fade = static_cast<int>(time);
    if ((soundFlags & kSceneMusic) != 0) volumeMusic(0, 0, fade, true);
    if ((soundFlags & kSceneEnv) != 0) volumeEnv(0, 0, fade, true);
    if ((soundFlags & kSceneLoop) != 0) volumeLoopEffect(0, 0, fade, true, kPlainEffectKind);
}

void UxAdvSystem::settleSceneSounds(pf::ULONG soundFlags) {
    FCWaveDevice& device = scenario_.getWaveDevice();
    // The end of each fade (a looping piece itself never ends).
    auto settle = [&](int channel) {
        if (channel >= 0) device.waitChannel(channel);
    };
    if ((soundFlags & kSceneMusic) != 0) {
        settle(currentMusicChannel());
        stopMusic(0, -1);
    }
    if ((soundFlags & kSceneEnv) != 0) {
        settle(currentEnvChannel());
        stopEnv(0, -1, -1);
    }
    if ((soundFlags & kSceneLoop) != 0) {
        settle(currentLoopChannel());
        stopLoopEffect(0, -1);
    }
}

void UxAdvSystem::fadeOutAndClose(int channel, int fade) {
    if (channel < 0) return;
    if (fade > 0) {
        scenario_.getWaveDevice().fadeVolume(channel, 0, 0, fade);
        scenario_.getWaveDevice().waitChannel(channel);
    }
    scenario_.stopSound(channel);
}
