// AdvSystemSound: the system's sound effects: one-shot effects on effect channels 0 and 1,
// system effects on effect channel 2 (with the second system-effect
// channel beside it), the animations' direct replays from the render
// thread, and the collection of effects that have played out. Only a
// looping system effect and the direct volume pairs are recorded; the
// sound lock is held for the record and the channel table only.
#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "adv/sound/UxSystemSEGuard.h"
#include "audio/FCWaveChannel.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"

namespace {

// Passed to loadSoundEx when the effect is to loop; a one-shot effect passes 0 instead.
constexpr pf::DWORD kEffectOpenLoop = 0x2;
constexpr int kEffectBufferLength = 20;
// The notice picture's billboard: delay-fade slot 1, layer option 1.
constexpr int kNoticeFadeSlot = 1;
constexpr int kNoticeBillboardFlags = 0x10000000;
// Status bits of a one-shot effect that has played out: its data has run
// out and the mixer reached its end; a looping or timed channel never is.
constexpr pf::DWORD kEffectPlayedOut = FCWaveChannel::kDecoderEnded | FCWaveChannel::kWaiting;
// Either bit marks a channel that gcSE must leave open, even when both played-out bits are set.
constexpr pf::DWORD kEffectKeeps = FCWaveChannel::kLoop | FCWaveChannel::kRepeat;

}  // namespace

// Takes the lock for the table lookup alone, so callers load, wait and stop without holding it.
// startEffect, stopEffect and waitEffect take a negative result as having no channel.
int AdvSystemSound::getRawEffectChannel(int index) const {
    FCLock hold(soundLock_);
    return soundChannels_.effectChannel(index);
}

void AdvSystemSound::playEffect(int index, int id, bool noWait, const char* ext, int left, int right, int kind,
                             bool loop) {
    startEffect(index, id, noWait, ext, left, right, kind, loop, false);
}

// Shared path of playEffect and playSystemEffect; recordSystem is what sets the two apart. With
// noWait the channel is left open after the start, and gcSE or a later stopEffect closes it;
// otherwise the call blocks until the effect ends and closes it itself.
void AdvSystemSound::startEffect(int index, int id, bool noWait, const char* ext, int left, int right, int kind,
                              bool loop, bool recordSystem) {
    auto record = [&] {
        if (!recordSystem) return;
        FCLock hold(soundLock_);
        soundInfo_.recordSystemEffect(id, left, right, loop);
    };
    // Returns before stopEffect, so a negative id or a muted kind leaves the channel's present
    // sound alone. A system effect is still recorded.
    if (id < 0 || isMuteEffect(kind)) {
        record();
        return;
    }
    const int channel = getRawEffectChannel(index);
    FCString file;
    createSoundFilename(file, id, ext != nullptr ? ext : UxAdvSystem::kEffectExtension);
    stopEffect(index, 0);
    // Must follow stopEffect, which clears the system-effect record when index is the system
    // channel and would wipe an entry written earlier. It also precedes the volume correction, so
    // the record gets the caller's volumes.
    record();
    context_.system.correctEffectVolume(left, right, kind);
    if (channel < 0) return;
    context_.scenario.loadSoundEx(channel, file.getText(), loop ? kEffectOpenLoop : 0, 0, nullptr, 0,
                                  kEffectBufferLength, nullptr);
    context_.scenario.getWaveDevice().setVolume(channel, left, right);
    context_.scenario.playSound(channel, false);
    if (noWait) return;
    waitEffect(index);
    stopEffect(index, 0);
}

// The sign of fade picks the ending: positive fades out, 0 lets the effect play to its end, and
// negative cuts it off at once.
void AdvSystemSound::leaveEffect(int fade, int index) {
    if (fade > 0) {
        stopEffect(index, fade);
        return;
    }
    if (fade == 0) waitEffect(index);
    stopEffect(index, 0);
}

void AdvSystemSound::stopEffect(int index, int fade) {
    // While skipping, a fade would only hold up the scenario, so the sound is cut.
    if (context_.system.isDoSkip() && fade > 0) fade = 0;
    const bool system = index == SoundChannels::kSystemEffectChannel;
    const int channel = getRawEffectChannel(index);
    if (channel >= 0) {
        // A fade shorter than kMinEffectFade is ignored and the sound just stops.
        if (fade >= UxAdvSystem::kMinEffectFade) context_.scenario.setSoundVolume(channel, 0, 0, fade, false);
        context_.scenario.stopSound(channel);
    }
    int second = -1;
    {
        FCLock hold(soundLock_);
        // Bookkeeping is cleared even when the index has no channel. The second system channel is
        // only looked up here; it is stopped after the lock is released.
        if (system) {
            soundInfo_.recordNone(SoundInfo::kSystemEffect);
            second = soundChannels_.secondSystemEffectChannel();
        } else if (index == 0 || index == 1) {
            soundInfo_.effectVolumes[static_cast<std::size_t>(index)] = SoundInfo::Volume{};
        }
    }
    if (second >= 0) context_.scenario.stopSound(second);
}

void AdvSystemSound::waitEffect(int index) {
    // While skipping nothing is waited for, so a startEffect without noWait stops its effect right
    // after starting it.
    if (context_.system.isDoSkip()) return;
    const int channel = getRawEffectChannel(index);
    if (channel >= 0) context_.scenario.waitSound(channel);
}

// Restarts what the channel already holds: no file is named or loaded, so an earlier startEffect
// must have left the channel open.
void AdvSystemSound::playEffectDirect(int index, bool noWait, int left, int right) {
    if (index < 0 || isMuteEffect(UxAdvSystem::kPlainEffectKind)) return;
    int channel = -1;
    {
        FCLock hold(soundLock_);
        channel = soundChannels_.effectChannel(index);
        // Stored before correctEffectVolume runs, so the pair is the caller's own.
        if (index == 0 || index == 1) soundInfo_.effectVolumes[static_cast<std::size_t>(index)] = {left, right};
    }
    if (channel < 0) return;
    FCWaveDevice& device = context_.scenario.getWaveDevice();
    device.stop(channel);
    context_.system.correctEffectVolume(left, right, UxAdvSystem::kPlainEffectKind);
    device.setVolume(channel, left, right);
    device.start(channel, true);
    if (noWait) return;
    waitEffect(index);
    // Stops through the device rather than stopEffect, which would reset the volume pair just
    // recorded.
    device.stop(channel);
}

void AdvSystemSound::playSystemEffect(int index, int id, bool noWait, const char* ext, int left, int right, bool loop) {
    startEffect(index, id, noWait, ext, left, right, UxAdvSystem::kSystemEffectKind, loop, true);
}

void AdvSystemSound::enterSystemEffect(int id, int left, int right) {
    // Needed although startEffect stops the channel too: for a negative id or a muted kind
    // startEffect returns early, and this call is then what ends the previous system effect.
    leaveEffect(-1, SoundChannels::kSystemEffectChannel);
    playSystemEffect(SoundChannels::kSystemEffectChannel, id, true, UxAdvSystem::kEffectExtension, left, right, false);
}

void AdvSystemSound::gcSE() {
    FCWaveDevice& device = context_.scenario.getWaveDevice();
    if (!device.isOpen()) return;
    for (int index = 0; index < SoundChannels::kSystemEffectChannel; ++index) {
        const int channel = getRawEffectChannel(index);
        const FCWaveChannel* sound = device.getChannel(channel);
        if (sound == nullptr) continue;
        const pf::DWORD status = sound->getStatus();
        // Both played-out bits must be set: data that has run out may still be sounding in the
        // mixer.
        if ((status & kEffectPlayedOut) != kEffectPlayedOut || (status & kEffectKeeps) != 0) continue;
        context_.scenario.waitSound(channel);
        context_.scenario.stopSound(channel);
    }
}

void AdvSystemSound::viewNotify(int id, int billboard, const char* picture, int x, int y, pf::ULONG fadeIn,
                             pf::ULONG hold, pf::ULONG fadeOut, int level) {
    // The guard is built before the notice appears and finished after delayBillboard returns. If
    // that call throws, finish is skipped and only the guard's destruction runs.
    UxSystemSEGuard guard(context_.system, id, true);
    context_.system.delayBillboard(billboard, picture, x, y, fadeIn, hold, fadeOut, kNoticeFadeSlot, level,
                                   kNoticeBillboardFlags, 0, 0);
    guard.finish();
}
