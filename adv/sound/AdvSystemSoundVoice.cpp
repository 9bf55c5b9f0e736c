// AdvSystemSound: the system's voices and environment voices. A voice comes from the voice
// archive when it is open, else from its loose file, and plays on the voice
// slot's channel (a second, overlapping voice on the channel after it) or
// on a channel the caller names. The four environment voices loop like the
// loop effect, each on its own pair of channels, and duck while a character
// they name speaks. The sound lock is held for the record and the channel
// table only.
#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "animation/UxAnimationArea.h"
#include "audio/FCWaveChannelEffect.h"
#include "foundation/FCLock.h"
#include "foundation/FCPathName.h"
#include "host/FCScenario.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kVoiceBufferLength = 20;
// The largest number that five digits can hold; a larger one is written without padding.
constexpr int kVoiceDigitLimit = 99999;
constexpr int kVoiceGroupDigits = 2;
constexpr int kVoiceNumberDigits = 5;
constexpr int kVoicesPerGroup = 1000;
constexpr pf::DWORD kVoiceOpenLoop = 0x2;
constexpr pf::DWORD kVoiceOpenEffect = 0x100;
// Notify reasons: bit 0 the auto-message mode, bit n + 1 environment voice
// n ducked.
constexpr int kNotifyAutoMessage = 0x1;
// Below this the voice has no character that could own voices.
constexpr int kFirstVoiceCharacter = 2;
constexpr int kEnvVoiceDefault = 1;

// The public environment-voice number: above 3 (unsigned) is voice 1.
int envVoiceNumber(int n) {
    // The cast turns a negative number into a huge one, so a single comparison catches both ends:
    // 3 stays 3, while 4 and -1 become 1.
    return static_cast<unsigned>(n) < static_cast<unsigned>(SoundChannels::kEnvVoices) ? n : kEnvVoiceDefault;
}

// The strict test, for queries that must reject a bad number instead of falling back to voice 1.
bool isEnvVoice(int n) { return static_cast<unsigned>(n) < static_cast<unsigned>(SoundChannels::kEnvVoices); }

int areaValue(UxAnimationArea* area) { return area != nullptr ? area->getLipSlot() : -1; }

}  // namespace

// ---- Names and the archive ----

void AdvSystemSound::openVoiceArchive() {
    // If the archive does not load, voiceArchiveOpen_ is left as it was; while it is false, voices
    // are looked up as loose files.
    if (!voiceArchive_.load(UxAdvSystem::kVoiceArchiveFolder, UxAdvSystem::kVoiceArchiveType)) return;
    voiceArchiveOpen_ = true;
    // An empty folder text names the current folder, never a patch folder.
    FCString folder;
    context_.system.getFolder(UxAdvSystem::kPatchVoiceFolderKind, folder, -1, -1);
    if (!folder.isEmpty() && FCPathName(folder.getText()).exists()) patchVoiceBits_ |= UxAdvSystem::kPatchVoiceFolder;
}

// Builds a folder from the thousands and a file from the whole number: voice 12345 is
// res\s\v\12\12345.v and voice 42 is res\s\v\00\00042.v. From 100000 on neither part is padded.
void AdvSystemSound::createVoiceFilename(FCString& out, int n) {
    out.clear();
    out += "res\\s\\v\\";
    const bool padded = n <= kVoiceDigitLimit;
    out.appendLong(n / kVoicesPerGroup, 10, padded ? kVoiceGroupDigits : 0, '0');
    out += "\\";
    out.appendLong(n, 10, padded ? kVoiceNumberDigits : 0, '0');
    out += ".v";
}

// Appends to out without clearing it, unlike createVoiceFilename.
void AdvSystemSound::getArchiveFolder(FCString& out) const { out += UxAdvSystem::kVoiceArchiveFolder; }

void AdvSystemSound::setValidPatchVoice(bool on) {
    if (on) {
        patchVoiceBits_ |= UxAdvSystem::kPatchVoiceFolder;
    } else {
        patchVoiceBits_ &= ~UxAdvSystem::kPatchVoiceFolder;
    }
}

bool AdvSystemSound::isArchiveVoice(int n) const {
    if (!voiceArchiveOpen_) return false;
    // With patch voices enabled a loose file takes precedence, so the archive is used only for a
    // voice that has none.
    if (!isValidPatchVoice()) return true;
    FCString file;
    createVoiceFilename(file, n);
    return !FCPathName(file.getText()).exists();
}

bool AdvSystemSound::isExistVoiceFile(int n) const {
    if (voiceArchiveOpen_) return voiceArchive_.contains(n);
    FCString file;
    createVoiceFilename(file, n);
    return FCPathName(file.getText()).exists();
}

// Fills entry for an archived voice and file for a loose one; the other stays untouched. A voice
// missing from the archive always fails, but a loose file is looked for only with mustExist, so
// true does not otherwise prove that the file is there.
bool AdvSystemSound::findVoice(int n, bool archived, bool mustExist, UxArchiveIdEntry& entry, FCString& file) const {
    if (archived) return voiceArchive_.find(n, entry, true);
    createVoiceFilename(file, n);
    return !mustExist || FCPathName(file.getText()).exists();
}

// Reads either entry or file, depending on archived, so the flag must be the one findVoice was
// called with. A null notify selects the loaders that take none.
void AdvSystemSound::openVoice(int channel, bool archived, const UxArchiveIdEntry& entry, const FCString& file,
                            pf::DWORD flags, UxAnimationArea* area, const FCWaveChannelEffect* effect,
                            FCWaveNotify* notify) {
    if (archived) {
        if (notify != nullptr) {
            context_.scenario.loadSoundStreamNotify(channel, entry, flags, 0, area, areaValue(area), kVoiceBufferLength,
                                            effect, notify);
        } else {
            context_.scenario.loadSoundStream(channel, entry, flags, 0, area, areaValue(area), kVoiceBufferLength,
                                              effect);
        }
    } else if (notify != nullptr) {
        context_.scenario.loadSoundNotify(channel, file.getText(), flags, 0, area, areaValue(area), kVoiceBufferLength,
                                  effect, notify);
    } else {
        context_.scenario.loadSoundEx(channel, file.getText(), flags, 0, area, areaValue(area), kVoiceBufferLength,
                                      effect);
    }
}

// ---- Voices ----

int AdvSystemSound::voiceNotifyReasons(const UxPlayVoiceParam& param) {
    int reasons = context_.system.isAutoMessage() ? kNotifyAutoMessage : 0;
    if ((param.flags & UxAdvSystem::kVoiceDuck) == 0) return reasons;
    for (int n = 0; n < SoundChannels::kEnvVoices; ++n) {
        // enterEnvVoiceEx refuses a voice that is already ducked, so a bit stands for a voice
        // ducked by this very call.
        if (isPlayEnvVoiceEx(n) && enterEnvVoiceEx(n, param.character)) reasons |= 2 << n;
    }
    return reasons;
}

// A negative channel means the voice slot or its second voice, a channel of 0 or more is used as
// named. The volumes are taken as already corrected, which testVoice and playCharacterVoice see to
// beforehand.
bool AdvSystemSound::playVoice(const UxPlayVoiceParam& param) {
    const bool automatic = param.channel < 0;
    const bool second = param.channel == UxAdvSystem::kSecondVoice;
    // Disabled voices are refused on the slot only; a channel named by the caller still plays.
    if (automatic && context_.system.isDisableVoice()) return false;
    const bool archived = voiceArchiveOpen_;
    UxArchiveIdEntry entry;
    FCString file;
    // Looked up before anything is stopped, so a voice that is not found leaves the current one
    // playing.
    if (!findVoice(param.voice, archived, (param.flags & UxAdvSystem::kVoiceOnlyIfExists) != 0, entry, file))
        return false;
    FCWaveDevice& device = context_.scenario.getWaveDevice();
    int channel = param.channel;
    if (automatic) {
        int current = -1;
        {
            FCLock hold(soundLock_);
            current = soundChannels_.voiceChannel();
        }
        // Must come before the toggle, because stopVoice finds its channel through the slot's
        // current index.
        if (current >= 0) stopVoice(second ? UxAdvSystem::kSecondVoice : UxAdvSystem::kVoiceSlot);
        {
            FCLock hold(soundLock_);
            channel = soundChannels_.toggleVoice();
        }
        if (channel < 0) return false;
        // The second voice sits one channel above the slot's, where stopVoice looks for it.
        if (second) ++channel;
        pf::DWORD flags = (param.flags & UxAdvSystem::kVoiceLoop) != 0 ? kVoiceOpenLoop : 0;
        if (param.effect != nullptr && (param.effect->flags & FCWaveChannelEffect::kEcho) != 0)
            flags |= kVoiceOpenEffect;
        FCLayerViewport* viewport = context_.system.mainViewport();
        // Without a viewport there is nobody to notify, so the environment voices are not ducked
        // either.
        const int reasons = viewport != nullptr ? voiceNotifyReasons(param) : 0;
        openVoice(channel, archived, entry, file, flags, param.area, param.effect,
                  reasons != 0 ? viewport : nullptr);
        device.setVolume(channel, param.left, param.right);
        device.start(channel, false);
        if (reasons != 0) context_.system.startVoiceNotify(channel, reasons);
    } else {
        stopVoice(channel);
        // A named channel is opened with the loop flag and gets neither an effect nor a notify, so
        // it ducks nothing.
        openVoice(channel, archived, entry, file, kVoiceOpenLoop, param.area, nullptr, nullptr);
        device.setVolume(channel, param.left, param.right);
        device.start(channel, false);
    }
    // Set last, because the stopVoice calls above reset the character to -1.
    FCLock hold(soundLock_);
    (second ? soundChannels_.secondVoiceCharacter : soundChannels_.voiceCharacter) = param.character;
    return true;
}

bool AdvSystemSound::playVoice(int voice, UxAnimationArea* area, int left, int right, int channel, bool onlyIfExists,
                            bool loop, const FCWaveChannelEffect* effect) {
    // With character -1 the parameter keeps its default character, and no environment voice is
    // ducked.
    return playVoice2(-1, voice, area, left, right, channel, onlyIfExists, loop, effect, false);
}

bool AdvSystemSound::playVoice2(int character, int voice, UxAnimationArea* area, int left, int right, int channel,
                             bool onlyIfExists, bool loop, const FCWaveChannelEffect* effect, bool duck) {
    UxPlayVoiceParam param;
    param.area = area;
    param.effect = effect;
    param.voice = voice;
    param.left = left;
    param.right = right;
    param.channel = channel;
    param.flags = (loop ? UxAdvSystem::kVoiceLoop : 0) | (onlyIfExists ? UxAdvSystem::kVoiceOnlyIfExists : 0);
    // Ducking is tied to a character, since the environment voices choose by character whom they
    // give way to.
    if (character >= 0) {
        param.character = character;
        if (duck) param.flags |= UxAdvSystem::kVoiceDuck;
    }
    return playVoice(param);
}

void AdvSystemSound::testVoice(int voice, int character) {
    stopVoice(UxAdvSystem::kVoiceSlot);
    int left = UxAdvSystem::kMaxVolume;
    int right = UxAdvSystem::kMaxVolume;
    correctVoiceVolume(character, left, right);
    // Asks for a loop, so the sample plays until it is stopped, at full volume scaled by the
    // settings of this character.
    playVoice2(character, voice, nullptr, left, right, UxAdvSystem::kVoiceSlot, true, true, nullptr, true);
}

bool AdvSystemSound::playCharacterVoice(int character, int voice, int left, int right, UxAnimationArea* area) {
    if (voice < 0 || character < kFirstVoiceCharacter) return false;
    // A voice character must have a valid voice and gets its volume corrected. For any other
    // character only the existence of the voice is checked, and the volumes are passed on as
    // given.
    if (isVoiceCharacter(character)) {
        const AdvServices::Character* speaker = context_.system.characterManager()->character(character);
        if (speaker == nullptr || !speaker->isValidVoice()) return false;
        correctVoiceVolume(character, left, right);
    } else if (!isExistVoiceFile(voice)) {
        return false;
    }
    stopVoice(UxAdvSystem::kAllVoices);
    playVoice2(character, voice, area, left, right, UxAdvSystem::kVoiceSlot, true, false, nullptr, true);
    return true;
}

// Works out up to two channels under the lock and stops them after releasing it. With the slot on
// channel 6, kVoiceSlot stops 6, kSecondVoice stops 7, kAllVoices stops both, and a channel of 0
// or more stops just that one.
void AdvSystemSound::stopVoice(int channel) {
    int first = -1;
    int second = -1;
    {
        FCLock hold(soundLock_);
        const int slot = soundChannels_.voiceChannel();
        if (channel >= 0) {
            first = channel;
        } else if (channel != UxAdvSystem::kSecondVoice) {
            first = slot;
        }
        if ((channel == UxAdvSystem::kAllVoices || channel == UxAdvSystem::kSecondVoice) && slot >= 0)
            second = slot + 1;
        // Stopping a named channel forgets the slot's character too; only kSecondVoice leaves it
        // in place.
        if (channel != UxAdvSystem::kSecondVoice) soundChannels_.voiceCharacter = -1;
        if (channel == UxAdvSystem::kAllVoices || channel == UxAdvSystem::kSecondVoice)
            soundChannels_.secondVoiceCharacter = -1;
    }
    if (first >= 0) context_.scenario.stopSound(first);
    if (second >= 0) context_.scenario.stopSound(second);
}

void AdvSystemSound::waitVoice(int channel) {
    // Skipping does not wait for voices, even for a channel the caller names.
    if (context_.system.isDoSkip()) return;
    if (channel < 0) {
        FCLock hold(soundLock_);
        channel = soundChannels_.voiceChannel();
    }
    if (channel >= 0) context_.scenario.waitSound(channel);
}

// Waits on the wave device for the slot's channel, and unlike waitVoice does so while skipping as
// well.
void AdvSystemSound::waitVoiceFade() {
    int channel = -1;
    {
        FCLock hold(soundLock_);
        channel = soundChannels_.voiceChannel();
    }
    if (channel >= 0) context_.scenario.getWaveDevice().waitChannel(channel);
}

void AdvSystemSound::volumeVoice(int left, int right, int time, bool noWait, int character) {
    int channel = -1;
    {
        FCLock hold(soundLock_);
        channel = soundChannels_.voiceChannel();
    }
    if (channel < 0) return;
    // Corrects the volumes itself, so callers pass them uncorrected, unlike those of playVoice.
    correctVoiceVolume(character, left, right);
    volume(channel, left, right, time, noWait);
}

void AdvSystemSound::disableVoice() {
    if (!context_.system.isDisableVoice()) stopVoice(UxAdvSystem::kAllVoices);
    context_.system.addCondition(UxAdvSystem::kConditionNoVoice);
}

// ---- Environment voices ----

int AdvSystemSound::currentEnvVoiceChannel(int n) const {
    if (!isEnvVoice(n)) return -1;
    FCLock hold(soundLock_);
    const int channel = soundChannels_.envVoiceChannel(n);
    return channel >= 0 && soundInfo_.entry(SoundInfo::envVoiceEntry(n)).id >= 0 ? channel : -1;
}

bool AdvSystemSound::isPlayEnvVoiceEx(int n) const { return currentEnvVoiceChannel(n) >= 0; }

int AdvSystemSound::playingEnvVoice(int n) const {
    if (context_.system.isMuteEnvVoice() || !isPlayEnvVoiceEx(n)) return -1;
    FCLock hold(soundLock_);
    return soundInfo_.entry(SoundInfo::envVoiceEntry(n)).id;
}

void AdvSystemSound::playEnvVoiceEx(int n, int id, int fade, int left, int right, int kind, const char* keys) {
    n = envVoiceNumber(n);
    // Read before the new voice is recorded, and -1 while muted, so the same id is then recorded
    // again.
    const int current = playingEnvVoice(n);
    // A negative id does nothing here; silencing a voice is the task of stopEnvVoiceEx.
    if (id < 0 || id == current) return;
    if (kind < UxAdvSystem::kEnvVoiceWav || kind > UxAdvSystem::kEnvVoiceVoice) kind = UxAdvSystem::kEnvVoiceWav;
    int oldChannel = -1;
    int newChannel = -1;
    {
        FCLock hold(soundLock_);
        // Recorded before the mute check and with uncorrected volumes, so that a renew or restart
        // can replay it. The muted return comes before raise() and so needs no lower().
        soundInfo_.recordEnvVoice(n, id, left, right, kind, keys);
        if (context_.system.isMuteEnvVoice()) return;
        soundInfo_.raise();
        oldChannel = soundChannels_.envVoiceChannel(n);
        newChannel = soundChannels_.toggleEnvVoice(n);
    }
    bool found = true;
    const bool archived = kind == UxAdvSystem::kEnvVoiceVoice && isArchiveVoice(id);
    UxArchiveIdEntry entry;
    FCString file;
    if (kind == UxAdvSystem::kEnvVoiceVoice) {
        // A loose file is not checked here, so only a voice missing from the archive makes found
        // false.
        found = findVoice(id, archived, false, entry, file);
    } else {
        createSoundFilename(file, id, kind == UxAdvSystem::kEnvVoiceOgg ? ".ogg" : ".wav");
    }
    // Skipping caps the fade at kSkipLoopFade and leaves shorter ones as they are.
    if (context_.system.isDoSkip() && fade >= UxAdvSystem::kSkipLoopFade) fade = UxAdvSystem::kSkipLoopFade;
    context_.system.correctEnvVoiceVolume(false, left, right);
    if (found && newChannel >= 0) {
        openVoice(newChannel, archived, entry, file, kVoiceOpenLoop, nullptr, nullptr, nullptr);
        // The old channel is passed only if its voice was audible. The callback closes it by
        // number, since the slot already points at the new channel and -1 would stop the wrong
        // voice.
        startCrossFaded(current >= 0 ? oldChannel : -1, newChannel, fade, left, right,
                        [this, n](int channel) { stopEnvVoiceEx(n, 0, channel); });
    } else if (current >= 0 && oldChannel >= 0) {
        // The slot has moved on: the old voice would play on out of reach.
        stopEnvVoiceEx(n, 0, oldChannel);
    }
    FCLock hold(soundLock_);
    soundInfo_.lower();
}

// Closes the given channel, or the voice's current one for -1. A number out of range means voice
// 1, and recordNone is called even if nothing was playing.
void AdvSystemSound::stopEnvVoiceEx(int n, int fade, int channel) {
    n = envVoiceNumber(n);
    const int current = currentEnvVoiceChannel(n);
    if (current >= 0) {
        if (context_.system.isDoSkip() && fade >= UxAdvSystem::kSkipLoopFade) fade = UxAdvSystem::kSkipLoopFade;
        fadeOutAndClose(channel == -1 ? current : channel, fade);
    }
    FCLock hold(soundLock_);
    soundInfo_.recordNone(SoundInfo::envVoiceEntry(n));
}

bool AdvSystemSound::getEnvVoiceVolumeEx(int n, int& left, int& right) const {
    {
        FCLock hold(soundLock_);
        // A number out of range reads the volumes of voice 0, but the result is then false.
        const SoundEntry& entry = soundInfo_.entry(SoundInfo::envVoiceEntry(isEnvVoice(n) ? n : 0));
        left = entry.left;
        right = entry.right;
    }
    return isPlayEnvVoiceEx(n);
}

// Leaves the record unchanged, so restoreEnvVoice later returns to the recorded volumes and not to
// these.
void AdvSystemSound::volumeEnvVoiceEx(int n, bool ducked, int left, int right, int time, bool noWait) {
    const int channel = currentEnvVoiceChannel(n);
    if (channel < 0) return;
    context_.system.correctEnvVoiceVolume(ducked, left, right);
    volume(channel, left, right, time, noWait);
}

void AdvSystemSound::waitEnvVoiceFadeEx(int n) {
    const int channel = currentEnvVoiceChannel(n);
    if (channel >= 0) context_.scenario.getWaveDevice().waitChannel(channel);
}

// Ducks environment voice n when the character given as key speaks, and returns true only if this
// call did it. The record keeps the normal volumes, from which restoreEnvVoice works them out
// again.
bool AdvSystemSound::enterEnvVoiceEx(int n, int key) {
    n = envVoiceNumber(n);
    const auto index = static_cast<std::size_t>(n);
    if (envVoiceEntered_[index]) return false;
    const int channel = currentEnvVoiceChannel(n);
    if (channel < 0) return false;
    int left = 0;
    int right = 0;
    {
        FCLock hold(soundLock_);
        const SoundEntry& entry = soundInfo_.entry(SoundInfo::envVoiceEntry(n));
        // An empty list makes way for any character. With keys 3 and 5, character 4 leaves the
        // voice at its volume.
        if (!entry.keys.empty() && std::find(entry.keys.begin(), entry.keys.end(), key) == entry.keys.end())
            return false;
        left = entry.left;
        right = entry.right;
    }
    context_.system.correctEnvVoiceVolume(true, left, right);
    context_.scenario.getWaveDevice().setVolume(channel, left, right);
    // Set only after the volume has been lowered, so a refused call leaves nothing to restore.
    envVoiceEntered_[index] = true;
    return true;
}

// Uses n as an index without checking it; leaveEnvVoiceEx passes only numbers in range.
void AdvSystemSound::restoreEnvVoice(int n) {
    // Cleared before the channel check, so a voice that has stopped in the meantime does not stay
    // marked as ducked.
    envVoiceEntered_[static_cast<std::size_t>(n)] = false;
    const int channel = currentEnvVoiceChannel(n);
    if (channel < 0) return;
    int left = 0;
    int right = 0;
    {
        FCLock hold(soundLock_);
        const SoundEntry& entry = soundInfo_.entry(SoundInfo::envVoiceEntry(n));
        left = entry.left;
        right = entry.right;
    }
    context_.system.correctEnvVoiceVolume(false, left, right);
    context_.scenario.getWaveDevice().setVolume(channel, left, right);
}

void AdvSystemSound::resetVoiceNotify() {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    viewport->input().setPendingRequest(-1);
    // Clears bit 0 of the pending result and leaves the other bits alone.
    viewport->pendingResult().fetch_and(~1);
}

// With -1 every ducked voice is restored and the notify state is reset even if there was none. A
// single voice is restored, and the state reset, only if it was ducked.
void AdvSystemSound::leaveEnvVoiceEx(int n) {
    if (n == -1) {
        for (int i = 0; i < SoundChannels::kEnvVoices; ++i)
            if (envVoiceEntered_[static_cast<std::size_t>(i)]) restoreEnvVoice(i);
        resetVoiceNotify();
    } else if (isEnterEnvVoiceEx(n)) {
        restoreEnvVoice(n);
        resetVoiceNotify();
    }
}

bool AdvSystemSound::isEnterEnvVoiceEx(int n) const {
    // The range test comes first and guards the array access.
    return isEnvVoice(n) && envVoiceEntered_[static_cast<std::size_t>(n)];
}
