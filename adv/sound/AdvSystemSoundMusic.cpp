// AdvSystemSound: the system's music: one piece at a time, cross-faded between the two
// music channels, recorded in the sound record before it plays so that a
// muted or interrupted piece comes back. The sound lock is held for the
// record and the channel table only, never across a device call or wait.
#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The trailing m is the start of the file name, not a folder: the number is appended straight
// after it, so piece 7 becomes res\s\m\m07.ogg.
constexpr char kMusicFolder[] = "res\\s\\m\\m";
constexpr char kMusicExtension[] = ".ogg";
constexpr int kMusicDigits = 2;
constexpr int kMaxPadDigits = 5;
// Channel open flags of a piece.
constexpr pf::DWORD kMusicOpenLoop = 0x2;
constexpr pf::DWORD kMusicOpenWhole = 0x1;
// A piece is not a timed channel: no duration.
constexpr int kMusicDuration = 0;

// Tells whether n can be zero-padded to the given width. With digits 2 the limit is 100, so 0 to
// 99 fit and 100 does not. The cap on digits keeps the limit at 100000 or less, well inside an
// int.
bool fitsMusicDigits(int n, int digits) {
    if (digits < 1 || digits > kMaxPadDigits || n < 0) return false;
    int limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    return n < limit;
}

}  // namespace

void AdvSystemSound::createMusicFilename(FCString& out, int n, int digits, const char* ext) {
    out.clear();
    out += kMusicFolder;
    // A number too long for the width, or a negative one, is passed with width 0 instead, so piece
    // 123 ends in m123.ogg.
    out.appendLong(n, 10, fitsMusicDigits(n, digits) ? digits : 0, '0');
    out += ext;
}

bool AdvSystemSound::isExistMusicFile(int n) const {
    FCString name;
    createMusicFilename(name, n, kMusicDigits, kMusicExtension);
    return FCFileUty::exists(name.getText());
}

// ---- State ----

int AdvSystemSound::currentMusicChannel() const {
    // Muted music counts as not playing, even while the record still names a piece.
    if (context_.system.isMuteMusic()) return -1;
    FCLock hold(soundLock_);
    const int channel = soundChannels_.musicChannel();
    // Both halves must agree: a channel without a recorded piece, or a recorded piece without a
    // channel, gives -1.
    return channel >= 0 && soundInfo_.entry(SoundInfo::kMusic).id >= 0 ? channel : -1;
}

bool AdvSystemSound::isPlayMusic() const { return currentMusicChannel() >= 0; }

int AdvSystemSound::playingMusic() const {
    // isPlayMusic takes and releases soundLock_ itself, so it is asked before this method takes
    // the lock.
    if (!isPlayMusic()) return -1;
    FCLock hold(soundLock_);
    return soundInfo_.entry(SoundInfo::kMusic).id;
}

// Gives the volumes as recorded, without the correction. Both are written even when the result is
// false, so the values of a muted piece can still be read.
bool AdvSystemSound::getMusicVolume(int& left, int& right) const {
    {
        FCLock hold(soundLock_);
        left = soundInfo_.entry(SoundInfo::kMusic).left;
        right = soundInfo_.entry(SoundInfo::kMusic).right;
    }
    return isPlayMusic();
}

// ---- Playing ----

int AdvSystemSound::playMusic(int id, int fade, int left, int right, bool loop, bool notify, int startOffset,
                           int position1, int position2) {
    PlayMusicParams params;
    params.id = id;
    params.fade = fade;
    params.left = left;
    params.right = right;
    params.startOffset = startOffset;
    params.position1 = position1;
    params.position2 = position2;
    // kForce is not set here, so asking for the piece that is already audible ends in
    // kMusicAlreadyPlays.
    params.flags = (loop ? PlayMusicParams::kLoop : 0) | (notify ? PlayMusicParams::kNotify : 0);
    return playMusic(params);
}

int AdvSystemSound::playMusic(const PlayMusicParams& params) {
    if (params.id < 0) return UxAdvSystem::kMusicFailed;
    if ((params.flags & PlayMusicParams::kForce) == 0 && playingMusic() == params.id)
        return UxAdvSystem::kMusicAlreadyPlays;
    FCString file;
    createMusicFilename(file, params.id, kMusicDigits, kMusicExtension);
    if (!FCFileUty::exists(file.getText())) return UxAdvSystem::kMusicFailed;
    // Has to be read before recordMusic: afterwards the record names the new piece, and the answer
    // would no longer be about the old one.
    const bool wasPlaying = isPlayMusic();
    int oldChannel = -1;
    int newChannel = -1;
    {
        FCLock hold(soundLock_);
        // The volumes are recorded as asked; only the copies below are corrected, so a replay is
        // corrected by the settings of its own time. A muted request ends after this step and
        // before raise(), so it owes no lower().
        soundInfo_.recordMusic(params.id, params.left, params.right, params.flags, params.startOffset,
                               params.position1, params.position2);
        if (context_.system.isMuteMusic()) return UxAdvSystem::kMusicMuted;
        soundInfo_.raise();
        // The old channel must be read before the toggle moves the music slot on.
        oldChannel = soundChannels_.musicChannel();
        newChannel = soundChannels_.toggleMusic();
    }
    int left = params.left;
    int right = params.right;
    context_.system.correctMusicVolume(left, right);
    pf::DWORD openFlags = (params.flags & PlayMusicParams::kLoop) != 0 ? kMusicOpenLoop : 0;
    if ((params.flags & PlayMusicParams::kDecodeAll) != 0) openFlags |= kMusicOpenWhole;
    pf::ULONG keys[3] = {0, 0, 0};
    context_.system.dkMusic(params.id, keys[0], keys[1], keys[2]);
    // The decoder takes the words first, third, second.
    const pf::ULONG openKeys[3] = {keys[0], keys[2], keys[1]};
    FCWaveNotify* notify = (params.flags & PlayMusicParams::kNotify) != 0 ? context_.system.mainViewport() : nullptr;
    if (newChannel >= 0) {
        context_.scenario.openMusic(newChannel, file.getText(), notify, nullptr, openFlags, kMusicDuration,
                            params.bufferLength, nullptr, openKeys, params.startOffset, params.position1,
                            params.position2);
        const bool cut = context_.system.isDoSkip() || params.fade <= 0;
        FCWaveDevice& device = context_.scenario.getWaveDevice();
        // Cross-fade: the new piece starts silent and rises while the old one falls, and the call
        // blocks until the old channel's fade is over.
        if (wasPlaying && oldChannel >= 0 && !cut) {
            device.setVolume(newChannel, 0, 0);
            device.fadeVolume(oldChannel, 0, 0, params.fade);
            device.start(newChannel, false);
            device.fadeVolume(newChannel, left, right, params.fade);
            device.waitChannel(oldChannel);
            // The old channel is named because -1 would resolve to the slot's channel, which is
            // the new piece by now. stopMusic ends in recordNone on the entry just written, so
            // this has to stay between raise() and lower().
            stopMusic(0, oldChannel);
        } else if (cut) {
            if (wasPlaying) stopMusic(0, oldChannel);
            device.setVolume(newChannel, left, right);
            device.start(newChannel, false);
        } else {
            // There is nothing to fade out, so the piece rises from silence and the call does not
            // wait for the fade.
            device.setVolume(newChannel, 0, 0);
            device.start(newChannel, false);
            device.fadeVolume(newChannel, left, right, params.fade);
        }
    }
    context_.system.resourceManager().experienceSound(params.id);
    FCLock hold(soundLock_);
    soundInfo_.lower();
    return UxAdvSystem::kMusicPlayed;
}

// Closes the given music channel, or the current one for -1, and blocks while a positive fade
// runs. recordNone is called even when nothing is audible, so stopping also reaches the record of
// a muted piece.
void AdvSystemSound::stopMusic(int fade, int channel) {
    if (isPlayMusic()) {
        context_.scheduler.tmStopMusicControl(0);
        if (channel == -1) channel = currentMusicChannel();
        if (context_.system.isDoSkip()) fade = 0;
        fadeOutAndClose(channel, fade);
    }
    FCLock hold(soundLock_);
    soundInfo_.recordNone(SoundInfo::kMusic);
}

// Waits for the piece to end, then closes its channel and its record entry. Without an audible
// channel it returns at once and leaves a muted piece's record alone.
void AdvSystemSound::waitMusic() {
    const int channel = currentMusicChannel();
    if (channel < 0) return;
    context_.scenario.waitSound(channel);
    stopMusic(0, -1);
}

void AdvSystemSound::waitMusicFade() {
    const int channel = currentMusicChannel();
    if (channel >= 0) context_.scenario.getWaveDevice().waitChannel(channel);
}

void AdvSystemSound::volumeMusicEx(int left, int right, int time, pf::DWORD flags) {
    const bool record = (flags & UxAdvSystem::kMusicVolumeNoRecord) == 0;
    // Recorded before the correction and before the channel check, so a change made while the
    // music is muted is kept too.
    if (record) {
        FCLock hold(soundLock_);
        soundInfo_.recordVolume(SoundInfo::kMusic, left, right);
    }
    const int channel = currentMusicChannel();
    if (channel < 0) return;
    if (right < 0) right = left;
    context_.system.correctMusicVolume(left, right);
    volume(channel, left, right, time, (flags & UxAdvSystem::kMusicVolumeNoWait) != 0);
}

// Expects volumes that are already corrected. Skipping turns a fade into an immediate change, and
// so does a time of 0 or less; otherwise the call blocks for the fade unless noWait is set.
void AdvSystemSound::volume(int channel, int left, int right, int time, bool noWait) {
    if (context_.system.isDoSkip()) time = 0;
    FCWaveDevice& device = context_.scenario.getWaveDevice();
    if (time > 0) {
        device.fadeVolume(channel, left, right, time);
        if (!noWait) device.waitChannel(channel);
    } else {
        device.setVolume(channel, left, right);
    }
}
