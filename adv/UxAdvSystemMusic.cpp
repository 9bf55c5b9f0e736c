// UxAdvSystem's music: one piece at a time, cross-faded between the two
// music channels, recorded in the sound record before it plays so that a
// muted or interrupted piece comes back. The sound lock is held for the
// record and the channel table only, never across a device call or wait.
#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Plays one piece of music and moves to the next through a pair of channels. playMusic checks the
// file, records the piece, switches the channel, opens the file there and then cross-fades, cuts
// or fades in. The questions about what plays combine the mute state, the channel in
// soundChannels_ and the id in soundInfo_, so their answers change as soon as the record does.
// stopMusic closes the channel and clears the record.
constexpr char kMusicFolder[] = "res\\s\\m\\m";
constexpr char kMusicExtension[] = ".ogg";
constexpr int kMusicDigits = 2;
constexpr int kMaxPadDigits = 5;
// Channel open flags of a piece.
constexpr pf::DWORD kMusicOpenLoop = 0x2;
constexpr pf::DWORD kMusicOpenWhole = 0x1;
// A piece is not a timed channel: no duration.
constexpr int kMusicDuration = 0;

bool fitsMusicDigits(int n, int digits) {
    // With two digits the limit becomes 100, so 99 fits and 100 does not. Widths outside 1 to 5
    // never fit, which also keeps limit from overflowing.
    if (digits < 1 || digits > kMaxPadDigits || n < 0) return false;
    int limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    return n < limit;
}

}  // namespace

void UxAdvSystem::createMusicFilename(FCString& out, int n, int digits, const char* ext) {
    out.clear();
    out += kMusicFolder;
    // The folder constant already ends with the first letter of the file name: piece 7 becomes
    // res\s\m\m07.ogg and piece 100, written without padding, res\s\m\m100.ogg.
    out.appendLong(n, 10, fitsMusicDigits(n, digits) ? digits : 0, '0');
    out += ext;
}

bool UxAdvSystem::isExistMusicFile(int n) const {
    FCString name;
    createMusicFilename(name, n, kMusicDigits, kMusicExtension);
    return FCFileUty::exists(name.getText());
}

// ---- State ----

int UxAdvSystem::currentMusicChannel() const {
    // Muted music counts as not playing, even though its record stays.
    if (isMuteMusic()) return -1;
    FCLock hold(soundLock_);
    const int channel = soundChannels_.musicChannel();
    return channel >= 0 && soundInfo_.entry(SoundInfo::kMusic).id >= 0 ? channel : -1;
}

bool UxAdvSystem::isPlayMusic() const { return currentMusicChannel() >= 0; }

int UxAdvSystem::playingMusic() const {
    // isPlayMusic takes and frees the lock itself, so it is asked before the lock is taken here.
    if (!isPlayMusic()) return -1;
    FCLock hold(soundLock_);
    return soundInfo_.entry(SoundInfo::kMusic).id;
}

bool UxAdvSystem::getMusicVolume(int& left, int& right) const {
    {
        FCLock hold(soundLock_);
        left = soundInfo_.entry(SoundInfo::kMusic).left;
        right = soundInfo_.entry(SoundInfo::kMusic).right;
    }
    // The volumes are filled in even when this is false, for instance those of a muted piece.
    return isPlayMusic();
}

// ---- Playing ----

int UxAdvSystem::playMusic(int id, int fade, int left, int right, bool loop, bool notify, int startOffset,
                           int position1, int position2) {
    PlayMusicParams params;
    params.id = id;
    params.fade = fade;
    params.left = left;
    params.right = right;
    params.startOffset = startOffset;
    params.position1 = position1;
    params.position2 = position2;
    params.flags = (loop ? PlayMusicParams::kLoop : 0) | (notify ? PlayMusicParams::kNotify : 0);
    return playMusic(params);
}

int UxAdvSystem::playMusic(const PlayMusicParams& params) {
    if (params.id < 0) return kMusicFailed;
    // The same piece is not started again unless kForce is set. While muted, playingMusic answers
    // -1, so the request goes on and is recorded anew.
    if ((params.flags & PlayMusicParams::kForce) == 0 && playingMusic() == params.id) return kMusicAlreadyPlays;
    FCString file;
    createMusicFilename(file, params.id, kMusicDigits, kMusicExtension);
    // A missing file is found before the record is touched, so the present piece plays on.
    if (!FCFileUty::exists(file.getText())) return kMusicFailed;
    // This must be read before recordMusic: afterwards the record holds the new id and would pass
    // for a playing piece.
    const bool wasPlaying = isPlayMusic();
    int oldChannel = -1;
    int newChannel = -1;
    {
        FCLock hold(soundLock_);
        soundInfo_.recordMusic(params.id, params.left, params.right, params.flags, params.startOffset,
                               params.position1, params.position2);
        // The piece is recorded by now but not opened. Leaving before raise keeps raise and lower
        // paired.
        if (isMuteMusic()) return kMusicMuted;
        soundInfo_.raise();
        // Read before toggleMusic, which changes the channel that musicChannel reports.
        oldChannel = soundChannels_.musicChannel();
        newChannel = soundChannels_.toggleMusic();
    }
    int left = params.left;
    int right = params.right;
    correctMusicVolume(left, right);
    pf::DWORD openFlags = (params.flags & PlayMusicParams::kLoop) != 0 ? kMusicOpenLoop : 0;
    if ((params.flags & PlayMusicParams::kDecodeAll) != 0) openFlags |= kMusicOpenWhole;
    pf::ULONG keys[3] = {0, 0, 0};
    dkMusic(params.id, keys[0], keys[1], keys[2]);
    // The decoder takes the words first, third, second.
    const pf::ULONG openKeys[3] = {keys[0], keys[2], keys[1]};
    FCWaveNotify* notify = (params.flags & PlayMusicParams::kNotify) != 0 ? mainViewport() : nullptr;
    if (newChannel >= 0) {
        scenario_.openMusic(newChannel, file.getText(), notify, nullptr, openFlags, kMusicDuration,
                            params.bufferLength, nullptr, openKeys, params.startOffset, params.position1,
                            params.position2);
        // Skipping or a fade of 0 or less means a hard cut, for the old piece as well as the new.
        const bool cut = isDoSkip() || params.fade <= 0;
        FCWaveDevice& device = scenario_.getWaveDevice();
        if (wasPlaying && oldChannel >= 0 && !cut) {
            device.setVolume(newChannel, 0, 0);
            device.fadeVolume(oldChannel, 0, 0, params.fade);
            device.start(newChannel, false);
            device.fadeVolume(newChannel, left, right, params.fade);
            device.waitChannel(oldChannel);
            // The channel is given explicitly: -1 would let stopMusic look up the current channel,
            // which is the new piece's by now.
            stopMusic(0, oldChannel);
        } else if (cut) {
            if (wasPlaying) stopMusic(0, oldChannel);
            device.setVolume(newChannel, left, right);
            device.start(newChannel, false);
        } else {
            device.setVolume(newChannel, 0, 0);
            device.start(newChannel, false);
            // With no old piece the fade-in runs on after the call returns, whereas
            // startCrossFaded waits for it.
            device.fadeVolume(newChannel, left, right, params.fade);
        }
    }
    // Reached even if no channel was free, but not for a muted piece, which has returned above.
    resourceManager().experienceSound(params.id);
    FCLock hold(soundLock_);
    soundInfo_.lower();
    return kMusicPlayed;
}

void UxAdvSystem::stopMusic(int fade, int channel) {
    if (isPlayMusic()) {
        scheduler_.tmStopMusicControl(0);
        if (channel == -1) channel = currentMusicChannel();
        // Skipping drops the fade altogether, while a loop effect's fade is only shortened.
        if (isDoSkip()) fade = 0;
        fadeOutAndClose(channel, fade);
    }
    FCLock hold(soundLock_);
    // Outside the test on purpose of the record: a muted piece does not count as playing, yet
    // stopping it must clear its entry so that it is forgotten.
    soundInfo_.recordNone(SoundInfo::kMusic);
}

void UxAdvSystem::waitMusic() {
    const int channel = currentMusicChannel();
    if (channel < 0) return;
    scenario_.waitSound(channel);
    // The piece has run out, so this closes its channel and clears the record, after which
    // isPlayMusic no longer reports it.
    stopMusic(0, -1);
}

void UxAdvSystem::waitMusicFade() {
    const int channel = currentMusicChannel();
    if (channel >= 0) scenario_.getWaveDevice().waitChannel(channel);
}

void UxAdvSystem::volumeMusicEx(int left, int right, int time, pf::DWORD flags) {
    const bool record = (flags & kMusicVolumeNoRecord) == 0;
    if (record) {
        FCLock hold(soundLock_);
        // Recorded before the channel is looked up, so a muted piece keeps the new volume too. The
        // values are the caller's, before a negative right is replaced and before correction.
        soundInfo_.recordVolume(SoundInfo::kMusic, left, right);
    }
    const int channel = currentMusicChannel();
    if (channel < 0) return;
    if (right < 0) right = left;
    correctMusicVolume(left, right);
    volume(channel, left, right, time, (flags & kMusicVolumeNoWait) != 0);
}

void UxAdvSystem::volume(int channel, int left, int right, int time, bool noWait) {
    // With time 0 the volume is set at once and there is nothing to wait for, whatever noWait
    // says. Loop effects use this method as well.
    if (isDoSkip()) time = 0;
    FCWaveDevice& device = scenario_.getWaveDevice();
    if (time > 0) {
        device.fadeVolume(channel, left, right, time);
        if (!noWait) device.waitChannel(channel);
    } else {
        device.setVolume(channel, left, right);
    }
}
