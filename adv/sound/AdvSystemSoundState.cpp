// AdvSystemSound: the system's sound state: the volume, correction and mute settings in
// the system registers, the music-on-voice and movie settings, and the
// whole-state operations on the record and the channel table.
#include <algorithm>
#include <cstdint>

#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"

namespace {

// The voice master volume in register 9: bit 15 marks it set.
constexpr int kVoiceMasterValid = 0x8000;
// Nine bits are needed because the full volume of 256 is 0x100; the mask also leaves out the valid
// bit.
constexpr int kVoiceMasterMask = 0x1FF;
// A volume register holds the left side in its upper 16 bits and the right side in its lower 16.
constexpr int kVolumeHalf = 0xFFFF;
constexpr int kMusicOnVoicePercentMask = 0x7F;
constexpr int kMusicOnVoiceMaxPercent = 100;
// Lies just above the seven-bit delay field, which ends at bit 30.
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
    // A side of 200 with a half of 128 gives 200 * 128 / 256 = 100. The product is formed in 64
    // bits because side is not clamped here.
    return static_cast<int>(static_cast<std::int64_t>(side) * half / UxAdvSystem::kMaxVolume);
}

// A time field of register 38 set from ms rounded to unit, or kept.
std::uint32_t withMusicOnVoiceTime(std::uint32_t value, pf::ULONG ms, int shift, std::uint32_t unit,
                                   std::uint32_t mask) {
    // The keep value must be caught before the rounding, or it would be stored as a time.
    if (ms == UxAdvSystem::kKeepMusicOnVoiceTime) return value;
    // Adding half a unit rounds to the nearest one: 256 ms in units of 10 is 261 / 10 = 26. An
    // eight-bit field of such units reaches 255, or 2550 ms.
    const std::uint32_t field = ((static_cast<std::uint32_t>(ms) + unit / 2) / unit) & mask;
    // The old field is cleared before the new one is merged in; the other fields of the register
    // stay as they are.
    return (value & ~(mask << shift)) | (field << shift);
}

}  // namespace

// ---- Volumes ----

void AdvSystemSound::set_volume(int reg, int left, int right) {
    // A negative right side takes the left one, so 200 and -1 are stored as 0x00C800C8.
    if (right < 0) right = left;
    // Both sides are clamped before packing, so the right one cannot spill into the left half.
    const auto value = (static_cast<std::uint32_t>(clampVolume(left)) << 16) |
                       static_cast<std::uint32_t>(clampVolume(right));
    context_.system.sreg(reg, static_cast<int>(value));
}

void AdvSystemSound::set_effect_volume(int left, int right, int kind) {
    // Either side may be left out with a negative value: -1 and 80 give 80 on both sides, and two
    // negative values give full volume.
    if (right < 0) {
        if (left < 0) left = UxAdvSystem::kMaxVolume;
        right = left;
    } else if (left < 0) {
        left = right;
    }
    set_volume(UxAdvSystem::effectVolumeRegister(kind), left, right);
    // The engine plays sounds of its own at this scale, so the register alone is not enough for
    // the system kind.
    if (kind == UxAdvSystem::kSystemEffectKind)
        context_.scenario.setEngineSoundScale(clampVolume(left), clampVolume(right));
}

int AdvSystemSound::characterCount() const {
    return context_.system.characterManager() ? context_.system.characterManager()->getCharacterCount() : 0;
}

// Without individual voices the character is ignored and the common register is set. With them
// each voice character owns two registers, the mute flag at offset 2 * character and the volume
// right after it: character 3 has offsets 6 and 7. Other characters are ignored.
void AdvSystemSound::set_voice_volume(int character, int volume) {
    if (!isIndividualVoice()) {
        set_volume(UxAdvSystem::kRegVoiceVolume, volume, volume);
    } else if (isVoiceCharacter(character)) {
        context_.system.sreg(UxAdvSystem::kRegCharacterVoice + 1 + 2 * character, clampVolume(volume));
    }
}

int AdvSystemSound::get_voice_volume(int character) const {
    // The left side is enough, because set_voice_volume writes the same value to both.
    if (!isIndividualVoice()) return context_.system.leftVolume(UxAdvSystem::kRegVoiceVolume);
    // A character without registers of its own gets full volume, which leaves the sound unscaled
    // by this factor.
    if (!isVoiceCharacter(character)) return UxAdvSystem::kMaxVolume;
    return context_.system.sreg(UxAdvSystem::kRegCharacterVoice + 1 + 2 * character);
}

void AdvSystemSound::set_voice_master_volume(int volume) {
    // While individual voices are off the argument is dropped and full volume is stored.
    const int value = isIndividualVoice() ? clampVolume(volume) : UxAdvSystem::kMaxVolume;
    context_.system.sreg(UxAdvSystem::kRegVoiceMaster, value | kVoiceMasterValid);
}

int AdvSystemSound::get_voice_master_volume() {
    if (!isIndividualVoice()) return UxAdvSystem::kMaxVolume;
    const int value = context_.system.sreg(UxAdvSystem::kRegVoiceMaster);
    if ((value & kVoiceMasterValid) != 0) return value & kVoiceMasterMask;
    // A register never set would read as silence, so the first query stores full volume with the
    // valid bit. This is why a getter writes and cannot be const.
    context_.system.sreg(UxAdvSystem::kRegVoiceMaster, UxAdvSystem::kMaxVolume | kVoiceMasterValid);
    return UxAdvSystem::kMaxVolume;
}

void AdvSystemSound::enableIndividualVoice() {
    context_.system.sregOr(UxAdvSystem::kRegSoundMode, UxAdvSystem::kSoundIndividualVoice);
}

void AdvSystemSound::disableIndividualVoice() {
    // The same register holds the mute bits, so only this one bit may be cleared.
    context_.system.sreg(UxAdvSystem::kRegSoundMode,
                         context_.system.sreg(UxAdvSystem::kRegSoundMode) & ~UxAdvSystem::kSoundIndividualVoice);
}

bool AdvSystemSound::isIndividualVoice() const {
    return (context_.system.sreg(UxAdvSystem::kRegSoundMode) & UxAdvSystem::kSoundIndividualVoice) != 0;
}

// ---- Correction ----

void AdvSystemSound::correctVolume(int reg, int& left, int& right) const {
    // With 0x00800100 in the register the left half is 128 and the right 256, so sides of 200 and
    // 200 become 100 and 200.
    const int value = context_.system.sreg(reg);
    left = scaleVolume(left, value >> 16);
    right = scaleVolume(right, value & kVolumeHalf);
}

void AdvSystemSound::correctVoiceVolume(int character, int& left, int& right) {
    if (!isIndividualVoice()) {
        correctVolume(UxAdvSystem::kRegVoiceVolume, left, right);
        return;
    }
    // Both factors are multiplied first and divided out once, so rounding down happens a single
    // time. With master 128 and character 128, a side of 256 becomes 256 * 16384 / 65536 = 64. The
    // 64-bit type gives the product room.
    const std::int64_t scale =
        static_cast<std::int64_t>(get_voice_master_volume()) * get_voice_volume(character);
    left = static_cast<int>(left * scale / (UxAdvSystem::kMaxVolume * UxAdvSystem::kMaxVolume));
    right = static_cast<int>(right * scale / (UxAdvSystem::kMaxVolume * UxAdvSystem::kMaxVolume));
}

// ---- Mute ----

void AdvSystemSound::setSoundModeBit(int bit, bool on) {
    const std::uint32_t mask = 1U << bit;
    const auto value = static_cast<std::uint32_t>(context_.system.sreg(UxAdvSystem::kRegSoundMode));
    context_.system.sreg(UxAdvSystem::kRegSoundMode, static_cast<int>(on ? value | mask : value & ~mask));
}

void AdvSystemSound::muteEffect(bool on, int kind) {
    if (kind == UxAdvSystem::kSystemEffectKind) {
        setSoundModeBit(UxAdvSystem::kMuteSystemEffectBit, on);
        // The engine keeps a mute state of its own, which has to follow the register.
        context_.scenario.setEngineSoundMute(on);
    } else {
        setSoundModeBit(UxAdvSystem::kMuteEffectBit, on);
    }
}

bool AdvSystemSound::isMuteEffect(int kind) const {
    return context_.system.soundModeBit(kind == UxAdvSystem::kSystemEffectKind ? UxAdvSystem::kMuteSystemEffectBit
                                                                               : UxAdvSystem::kMuteEffectBit);
}

void AdvSystemSound::muteVoice(int character, bool on) {
    if (!isIndividualVoice()) {
        setSoundModeBit(UxAdvSystem::kMuteVoiceBit, on);
    } else if (isVoiceCharacter(character)) {
        context_.system.sreg(UxAdvSystem::kRegCharacterVoice + 2 * character, on ? 1 : 0);
    }
}

bool AdvSystemSound::isMuteVoice(int character) const {
    if (!isIndividualVoice()) return context_.system.soundModeBit(UxAdvSystem::kMuteVoiceBit);
    // With individual voices on, a character without registers is never reported as muted, and
    // muteVoice ignores it in the same way.
    return isVoiceCharacter(character) &&
           context_.system.sreg(UxAdvSystem::kRegCharacterVoice + 2 * character) != 0;
}

// Asks the wave device and is independent of the mute bits in the registers.
bool AdvSystemSound::isSystemMute() { return context_.scenario.getWaveDevice().muted(); }

// ---- Music on voice and movie settings ----

void AdvSystemSound::setPercentMusicOnVoice(int percent) {
    // The percentage shares its register with the three times, so only the low seven bits are
    // replaced. A percentage of 150 is stored as 100.
    const int value = context_.system.sreg(UxAdvSystem::kRegMusicOnVoice) & ~kMusicOnVoicePercentMask;
    context_.system.sreg(UxAdvSystem::kRegMusicOnVoice, value | std::clamp(percent, 0, kMusicOnVoiceMaxPercent));
}

// Packs the times above the percentage: enter in bits 8 to 15 and leave in bits 16 to 23, both in
// units of 10 ms, and delay in bits 24 to 30 in units of 100 ms. 500, 1000 and 1500 ms become 50,
// 100 and 15, which is 0x0F643200 plus the percentage.
void AdvSystemSound::setTimeMusicOnVoice(pf::ULONG enter, pf::ULONG leave, pf::ULONG delay) {
    auto value = static_cast<std::uint32_t>(context_.system.sreg(UxAdvSystem::kRegMusicOnVoice));
    value = withMusicOnVoiceTime(value, enter, 8, 10, 0xFF);
    value = withMusicOnVoiceTime(value, leave, 16, 10, 0xFF);
    // Tested here as well, because bit 31 is cleared only when a new delay is stored; keeping the
    // delay keeps the bit.
    if (delay != UxAdvSystem::kKeepMusicOnVoiceTime)
        value = withMusicOnVoiceTime(value, delay, 24, 100, 0x7F) & ~kMusicOnVoiceBit31;
    context_.system.sreg(UxAdvSystem::kRegMusicOnVoice, static_cast<int>(value));
}

void AdvSystemSound::qualityMovie(int quality) {
    // Clears bits 12 to 15 and nothing else, so a quality of 2 adds 0x2000 to the kept settings.
    const int kept = context_.system.sreg(UxAdvSystem::kRegMovie) & ~(kMovieQualityMask << kMovieQualityShift);
    context_.system.sreg(UxAdvSystem::kRegMovie, kept | ((quality & kMovieQualityMask) << kMovieQualityShift));
}

// ---- The whole state ----

void AdvSystemSound::copySoundInfo(SoundInfo& out) const {
    FCLock hold(soundLock_);
    out = soundInfo_;
}

void AdvSystemSound::storeSound(int soundReg) {
    FCString text;
    {
        FCLock hold(soundLock_);
        // Only the conversion needs the lock; the registers are written after it is released.
        soundInfo_.toText(text);
    }
    context_.system.reg(soundReg, UxAdvSystem::kSceneSoundMarker);
    // The text register is a fixed one, whatever soundReg is, so a second store replaces the text
    // of the first.
    context_.system.treg(UxAdvSystem::kSoundTextRegister, text.getText());
}

// Silences the channels but leaves the record alone, so restart_sound can replay soundInfo_
// afterwards.
void AdvSystemSound::stop_sound() {
    context_.scenario.stopAllSounds();
    FCLock hold(soundLock_);
    soundChannels_.resetIndexes();
}

void AdvSystemSound::stop_sound(SoundInfo& out) {
    // The copy has to come first, since the live record is cleared at the end. The result can be
    // handed to restart_sound.
    copySoundInfo(out);
    stop_sound();
    FCLock hold(soundLock_);
    soundInfo_.clear();
}

// ---- A picture change's sounds ----

void AdvSystemSound::fadeSceneSounds(pf::ULONG soundFlags, pf::ULONG time) {
    // Starts the fades for the chosen kinds; settleSceneSounds, called with the same flags, then
    // waits for them and closes the sounds.
    const int fade = static_cast<int>(time);
    if ((soundFlags & kSceneMusic) != 0) context_.system.volumeMusic(0, 0, fade, true);
    if ((soundFlags & kSceneEnv) != 0) volumeEnv(0, 0, fade, true);
    if ((soundFlags & kSceneLoop) != 0) volumeLoopEffect(0, 0, fade, true, UxAdvSystem::kPlainEffectKind);
}

void AdvSystemSound::settleSceneSounds(pf::ULONG soundFlags) {
    FCWaveDevice& device = context_.scenario.getWaveDevice();
    // The end of each fade (a looping piece itself never ends).
    auto settle = [&](int channel) {
        if (channel >= 0) device.waitChannel(channel);
    };
    if ((soundFlags & kSceneMusic) != 0) {
        settle(currentMusicChannel());
        // Runs even without an audible channel, so the entry of muted music is dropped as well.
        // The fade is 0 because the waiting is already done.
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

// Blocks until a positive fade has run out, because closing the channel earlier would cut it off.
// A fade of 0 or less closes at once, and a negative channel is ignored.
void AdvSystemSound::fadeOutAndClose(int channel, int fade) {
    if (channel < 0) return;
    if (fade > 0) {
        context_.scenario.getWaveDevice().fadeVolume(channel, 0, 0, fade);
        context_.scenario.getWaveDevice().waitChannel(channel);
    }
    context_.scenario.stopSound(channel);
}
