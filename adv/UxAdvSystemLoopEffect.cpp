// UxAdvSystem's loop effects: a looping sound effect cross-faded between
// the two loop channels, recorded with its file kind before it plays. The
// sound lock is held for the record and the channel table only.
#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"

namespace {

// Keeps one looping effect sounding and replaces it by another with a fade. A play request writes
// the loop's entry in soundInfo_, switches the channel in soundChannels_, loads the file into the
// new channel and lets startCrossFaded bring it up while the old one goes down. Stopping, waiting
// and volume changes find the channel again through those same two objects, so both must be
// updated under soundLock_.
constexpr int kSoundFolderKind = 8;
constexpr int kSoundDigits = 3;
constexpr int kSoundDigitLimit = 1000;
constexpr int kLoopBufferLength = 20;
constexpr pf::DWORD kLoopOpenFlags = 0x2;

const char* loopExtension(int kind) { return kind == UxAdvSystem::kLoopOgg ? ".ogg" : ".wav"; }

}  // namespace

void UxAdvSystem::createSoundFilename(FCString& out, int n, const char* ext) const {
    out.clear();
    getFolder(kSoundFolderKind, out, 0, 0);
    // Numbers from 0 to 999 are padded to three digits, so 7 gives 007; 1234 or a negative number
    // gets width 0 and is written as it is.
    out.appendLong(n, 10, n >= 0 && n < kSoundDigitLimit ? kSoundDigits : 0, '0');
    out += ext;
}

int UxAdvSystem::currentLoopChannel() const {
    if (isMuteEffect(kPlainEffectKind)) return -1;
    FCLock hold(soundLock_);
    const int channel = soundChannels_.loopChannel();
    // A channel alone is not enough: the entry must also hold an id of 0 or more, or the answer is
    // -1.
    return channel >= 0 && soundInfo_.entry(SoundInfo::kLoopEffect).id >= 0 ? channel : -1;
}

int UxAdvSystem::playingLoop() const {
    if (!isPlayLoop()) return -1;
    FCLock hold(soundLock_);
    return soundInfo_.entry(SoundInfo::kLoopEffect).id;
}

void UxAdvSystem::playLoopEffect(int id, int fade, int left, int right, int kind) {
    const int current = playingLoop();
    // A request for the loop that already plays ends here, so its new volumes and fade are not
    // applied either.
    if (id < 0 || id == current) return;
    if (kind != kLoopOgg) kind = kLoopWav;
    int oldChannel = -1;
    int newChannel = -1;
    {
        FCLock hold(soundLock_);
        soundInfo_.recordLoopEffect(id, left, right, kind);
        // A muted loop leaves after it is recorded but before raise, which keeps raise and lower
        // paired.
        if (isMuteEffect(kPlainEffectKind)) return;
        soundInfo_.raise();
        oldChannel = soundChannels_.loopChannel();
        newChannel = soundChannels_.toggleLoop();
    }
    FCString file;
    createSoundFilename(file, id, loopExtension(kind));
    if (isDoSkip() && fade >= kSkipLoopFade) fade = kSkipLoopFade;
    // The record above took the caller's volumes; only the device gets the corrected ones.
    correctEffectVolume(left, right, kPlainEffectKind);
    if (newChannel >= 0) {
        scenario_.loadSoundEx(newChannel, file.getText(), kLoopOpenFlags, 0, nullptr, 0, kLoopBufferLength, nullptr);
        // With no loop playing, current is -1 and the old channel is passed as -1, so nothing is
        // faded out. The callback names its channel because -1 would make stopLoopEffect pick the
        // current one, which is now the new channel.
        startCrossFaded(current >= 0 ? oldChannel : -1, newChannel, fade, left, right,
                        [this](int channel) { stopLoopEffect(0, channel); });
    }
    FCLock hold(soundLock_);
    soundInfo_.lower();
}

void UxAdvSystem::startCrossFaded(int oldChannel, int newChannel, int fade, int left, int right,
                                  const std::function<void(int)>& stopOld) {
    FCWaveDevice& device = scenario_.getWaveDevice();
    if (oldChannel >= 0) {
        if (fade > 0) {
            // The new channel is silenced before it starts, or it would be heard at its former
            // volume until the fade takes hold.
            device.setVolume(newChannel, 0, 0);
            device.fadeVolume(oldChannel, 0, 0, fade);
            device.start(newChannel, false);
            device.fadeVolume(newChannel, left, right, fade);
            // The old channel must finish its fade before stopOld closes it, otherwise the sound
            // would break off.
            device.waitChannel(oldChannel);
            stopOld(oldChannel);
        } else {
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

void UxAdvSystem::stopLoopEffect(int fade, int channel) {
    if (isPlayLoop()) {
        if (isDoSkip() && fade >= kSkipLoopFade) fade = kSkipLoopFade;
        if (channel == -1) channel = currentLoopChannel();
        fadeOutAndClose(channel, fade);
    }
    FCLock hold(soundLock_);
    // This runs even when nothing plays, so a loop that was only recorded is forgotten too.
    soundInfo_.recordNone(SoundInfo::kLoopEffect);
}

void UxAdvSystem::waitLoopEffectFade() {
    const int channel = currentLoopChannel();
    if (channel >= 0) scenario_.getWaveDevice().waitChannel(channel);
}

void UxAdvSystem::volumeLoopEffect(int left, int right, int time, bool noWait, int kind) {
    const bool system = kind == kSystemEffectKind;
    int channel = -1;
    {
        FCLock hold(soundLock_);
        channel = system ? soundChannels_.effectChannel(SoundChannels::kSystemEffectChannel)
                         : soundChannels_.loopChannel();
        // Without a channel the new volume is not recorded at all, unlike in volumeMusicEx, which
        // records first.
        if (channel < 0) return;
        soundInfo_.recordVolume(system ? SoundInfo::kSystemEffect : SoundInfo::kLoopEffect, left, right);
    }
    // A negative right means the same as left. With (128, -1) the record is given -1, while the
    // device gets 128 on both sides before correction.
    if (right < 0) right = left;
    correctEffectVolume(left, right, kind);
    if (system) {
        // A system effect changes at once; time and noWait count only for the loop.
        scenario_.getWaveDevice().setVolume(channel, left, right);
    } else {
        volume(channel, left, right, time, noWait);
    }
}

bool UxAdvSystem::getLoopVolume(int& left, int& right, int kind) const {
    const bool loop = kind == kPlainEffectKind;
    {
        FCLock hold(soundLock_);
        const SoundEntry& entry = soundInfo_.entry(loop ? SoundInfo::kLoopEffect : SoundInfo::kSystemEffect);
        left = entry.left;
        right = entry.right;
    }
    // Both volumes are filled in even when the answer is false, and for a kind other than the
    // plain effect it is always false.
    return loop && isPlayLoop();
}
