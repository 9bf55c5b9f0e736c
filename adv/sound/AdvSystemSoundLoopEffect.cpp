// AdvSystemSound: the system's loop effects: a looping sound effect cross-faded between
// the two loop channels, recorded with its file kind before it plays. The
// sound lock is held for the record and the channel table only.
#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"

namespace {

constexpr int kSoundFolderKind = 8;
constexpr int kSoundDigits = 3;
constexpr int kSoundDigitLimit = 1000;
constexpr int kLoopBufferLength = 20;
constexpr pf::DWORD kLoopOpenFlags = 0x2;

// Anything but kLoopOgg gets the wave extension.
const char* loopExtension(int kind) { return kind == UxAdvSystem::kLoopOgg ? ".ogg" : ".wav"; }

}  // namespace

void AdvSystemSound::createSoundFilename(FCString& out, int n, const char* ext) const {
    out.clear();
    context_.system.getFolder(kSoundFolderKind, out, 0, 0);
    // Numbers from 0 to 999 are padded to three digits, so 7 gives 007; 1000 and above, and
    // negative numbers, are written as they are. The extension must bring its own dot.
    out.appendLong(n, 10, n >= 0 && n < kSoundDigitLimit ? kSoundDigits : 0, '0');
    out += ext;
}

// Gives -1 when plain effects are muted, when there is no loop channel, or when no loop is
// recorded.
int AdvSystemSound::currentLoopChannel() const {
    if (isMuteEffect(UxAdvSystem::kPlainEffectKind)) return -1;
    FCLock hold(soundLock_);
    const int channel = soundChannels_.loopChannel();
    return channel >= 0 && soundInfo_.entry(SoundInfo::kLoopEffect).id >= 0 ? channel : -1;
}

int AdvSystemSound::playingLoop() const {
    if (!context_.system.isPlayLoop()) return -1;
    FCLock hold(soundLock_);
    return soundInfo_.entry(SoundInfo::kLoopEffect).id;
}

// Records the new loop, then moves playback to the other loop channel. An id that is negative or
// already playing is ignored, even if its volume or kind differs.
void AdvSystemSound::playLoopEffect(int id, int fade, int left, int right, int kind) {
    // Read before the record changes, because afterwards the entry would already show the new id.
    const int current = playingLoop();
    if (id < 0 || id == current) return;
    // Only two kinds are ever recorded by this method; any other value becomes wave.
    if (kind != UxAdvSystem::kLoopOgg) kind = UxAdvSystem::kLoopWav;
    int oldChannel = -1;
    int newChannel = -1;
    {
        FCLock hold(soundLock_);
        // Written before the mute test, so a muted loop is still remembered with its uncorrected
        // volumes.
        soundInfo_.recordLoopEffect(id, left, right, kind);
        if (isMuteEffect(UxAdvSystem::kPlainEffectKind)) return;
        // The stopLoopEffect callback below clears the loop record after the new loop was
        // recorded, so it must run between raise and lower. The muted return above needs no lower.
        soundInfo_.raise();
        oldChannel = soundChannels_.loopChannel();
        newChannel = soundChannels_.toggleLoop();
    }
    FCString file;
    createSoundFilename(file, id, loopExtension(kind));
    // Skipping caps a long fade at kSkipLoopFade; a shorter one keeps its length.
    if (context_.system.isDoSkip() && fade >= UxAdvSystem::kSkipLoopFade) fade = UxAdvSystem::kSkipLoopFade;
    context_.system.correctEffectVolume(left, right, UxAdvSystem::kPlainEffectKind);
    if (newChannel >= 0) {
        context_.scenario.loadSoundEx(newChannel, file.getText(), kLoopOpenFlags, 0, nullptr, 0, kLoopBufferLength,
                                      nullptr);
        // The old channel counts only if a loop was really playing; otherwise -1 selects the plain
        // start without a cross-fade.
        startCrossFaded(current >= 0 ? oldChannel : -1, newChannel, fade, left, right,
                        [this](int channel) { stopLoopEffect(0, channel); });
    }
    FCLock hold(soundLock_);
    soundInfo_.lower();
}

// Blocks only when fade is positive: for the old channel's fade-out if there is one, otherwise for
// the new channel's fade-in. stopOld is called once when oldChannel is valid and not at all
// otherwise. newChannel must already be loaded.
void AdvSystemSound::startCrossFaded(int oldChannel, int newChannel, int fade, int left, int right,
                                  const std::function<void(int)>& stopOld) {
    FCWaveDevice& device = context_.scenario.getWaveDevice();
    if (oldChannel >= 0) {
        if (fade > 0) {
            // The new channel is silenced before it starts, so it enters from nothing while the
            // old one sinks.
            device.setVolume(newChannel, 0, 0);
            device.fadeVolume(oldChannel, 0, 0, fade);
            device.start(newChannel, false);
            device.fadeVolume(newChannel, left, right, fade);
            device.waitChannel(oldChannel);
            stopOld(oldChannel);
        } else {
            // Without a fade the old loop is closed first, so the two never sound together.
            stopOld(oldChannel);
            device.setVolume(newChannel, left, right);
            device.start(newChannel, false);
        }
    } else if (fade > 0) {
        device.setVolume(newChannel, 0, 0);
        device.start(newChannel, false);
        device.fadeVolume(newChannel, left, right, fade);
        device.waitChannel(newChannel);
    } else {
        device.setVolume(newChannel, left, right);
        device.start(newChannel, false);
    }
}

void AdvSystemSound::stopLoopEffect(int fade, int channel) {
    if (context_.system.isPlayLoop()) {
        if (context_.system.isDoSkip() && fade >= UxAdvSystem::kSkipLoopFade) fade = UxAdvSystem::kSkipLoopFade;
        // Must come before the record is cleared, since currentLoopChannel needs a recorded id to
        // find the channel.
        if (channel == -1) channel = currentLoopChannel();
        fadeOutAndClose(channel, fade);
    }
    // The record is cleared even if no loop was playing, which also drops a loop remembered while
    // muted.
    FCLock hold(soundLock_);
    soundInfo_.recordNone(SoundInfo::kLoopEffect);
}

void AdvSystemSound::waitLoopEffectFade() {
    const int channel = currentLoopChannel();
    if (channel >= 0) context_.scenario.getWaveDevice().waitChannel(channel);
}

// kSystemEffectKind addresses the system effect; any other kind addresses the loop channel.
void AdvSystemSound::volumeLoopEffect(int left, int right, int time, bool noWait, int kind) {
    const bool system = kind == UxAdvSystem::kSystemEffectKind;
    int channel = -1;
    {
        FCLock hold(soundLock_);
        channel = system ? soundChannels_.effectChannel(SoundChannels::kSystemEffectChannel)
                         : soundChannels_.loopChannel();
        // Without a channel the call ends here and the record keeps its old volumes.
        if (channel < 0) return;
        soundInfo_.recordVolume(system ? SoundInfo::kSystemEffect : SoundInfo::kLoopEffect, left, right);
    }
    // A negative right takes the value of left, after the pair has been handed to the record.
    if (right < 0) right = left;
    context_.system.correctEffectVolume(left, right, kind);
    if (system) {
        // The system effect changes volume at once; time and noWait have no effect on it.
        context_.scenario.getWaveDevice().setVolume(channel, left, right);
    } else {
        volume(channel, left, right, time, noWait);
    }
}

// Fills in the recorded volumes whatever it returns. The result is true only for the plain kind
// with a loop playing; every other kind reads the system effect's entry and returns false.
bool AdvSystemSound::getLoopVolume(int& left, int& right, int kind) const {
    const bool loop = kind == UxAdvSystem::kPlainEffectKind;
    {
        FCLock hold(soundLock_);
        const SoundEntry& entry = soundInfo_.entry(loop ? SoundInfo::kLoopEffect : SoundInfo::kSystemEffect);
        left = entry.left;
        right = entry.right;
    }
    return loop && context_.system.isPlayLoop();
}
