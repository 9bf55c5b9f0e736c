// UxAdvSystem's sound effects: one-shot effects on effect channels 0 and 1,
// system effects on effect channel 2 (with the second system-effect
// channel beside it), the animations' direct replays from the render
// thread, and the collection of effects that have played out. Only a
// looping system effect and the direct volume pairs are recorded; the
// sound lock is held for the record and the channel table only.
#include "adv/SystemEffectGuard.h"
#include "adv/UxAdvSystem.h"
#include "audio/FCWaveChannel.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"

namespace {

// Starts, stops and waits for sounds by looking up an effect index's wave channel under the sound
// lock, then driving the scenario or wave device with that lock released. Plain and system effects
// meet in startEffect, which stops the old sound, loads and plays the new one, and may wait for
// it. The direct replay loads nothing and restarts what the channel already holds. A negative
// channel number means there is nothing to drive, though the record may still change.
constexpr pf::DWORD kEffectOpenLoop = 0x2;
constexpr int kEffectBufferLength = 20;
// The notice picture's billboard: delay-fade slot 1, layer option 1.
constexpr int kNoticeFadeSlot = 1;
constexpr int kNoticeBillboardFlags = 0x10000000;
// Status bits of a one-shot effect that has played out: its data has run
// out and the mixer reached its end; a looping or timed channel never is.
constexpr pf::DWORD kEffectPlayedOut = FCWaveChannel::kDecoderEnded | FCWaveChannel::kWaiting;
constexpr pf::DWORD kEffectKeeps = FCWaveChannel::kLoop | FCWaveChannel::kRepeat;

}  // namespace

int UxAdvSystem::getRawEffectChannel(int index) const {
    FCLock hold(soundLock_);
    return soundChannels_.effectChannel(index);
}

void UxAdvSystem::playEffect(int index, int id, bool noWait, const char* ext, int left, int right, int kind,
                             bool loop) {
    startEffect(index, id, noWait, ext, left, right, kind, loop, false);
}

void UxAdvSystem::startEffect(int index, int id, bool noWait, const char* ext, int left, int right, int kind,
                              bool loop, bool recordSystem) {
    // Captures by reference, so it writes left and right as they are when it runs. Both calls come
    // before correctEffectVolume, so the record holds the volumes as passed in.
    auto record = [&] {
        if (!recordSystem) return;
        FCLock hold(soundLock_);
        soundInfo_.recordSystemEffect(id, left, right, loop);
    };
    // Nothing is played and the current sound is not stopped, but a system effect is still
    // recorded.
    if (id < 0 || isMuteEffect(kind)) {
        record();
        return;
    }
    const int channel = getRawEffectChannel(index);
    FCString file;
    createSoundFilename(file, id, ext != nullptr ? ext : kEffectExtension);
    stopEffect(index, 0);
    // Must follow stopEffect, which records "none" for the system channel and would wipe out an
    // entry made earlier.
    record();
    correctEffectVolume(left, right, kind);
    if (channel < 0) return;
    scenario_.loadSoundEx(channel, file.getText(), loop ? kEffectOpenLoop : 0, 0, nullptr, 0, kEffectBufferLength,
                          nullptr);
    scenario_.getWaveDevice().setVolume(channel, left, right);
    scenario_.playSound(channel, false);
    if (noWait) return;
    // While skipping, waitEffect returns at once, so the stop below cuts the sound short instead
    // of holding up the skip.
    waitEffect(index);
    stopEffect(index, 0);
}

// The sign of fade picks the ending: 500 stops with a fade, 0 lets the sound play out first, and
// -1 cuts it at once.
void UxAdvSystem::leaveEffect(int fade, int index) {
    if (fade > 0) {
        stopEffect(index, fade);
        return;
    }
    if (fade == 0) waitEffect(index);
    stopEffect(index, 0);
}

void UxAdvSystem::stopEffect(int index, int fade) {
    if (isDoSkip() && fade > 0) fade = 0;
    const bool system = index == SoundChannels::kSystemEffectChannel;
    const int channel = getRawEffectChannel(index);
    if (channel >= 0) {
        // Fades shorter than kMinEffectFade get no volume ramp, just the stop.
        if (fade >= kMinEffectFade) scenario_.setSoundVolume(channel, 0, 0, fade, false);
        scenario_.stopSound(channel);
    }
    // Stays -1 unless the system effect is being stopped. The number is copied out of the locked
    // block so that stopSound runs without the lock.
    int second = -1;
    {
        FCLock hold(soundLock_);
        if (system) {
            soundInfo_.recordNone(SoundInfo::kSystemEffect);
            second = soundChannels_.secondSystemEffectChannel();
        } else if (index == 0 || index == 1) {
            // A stopped one-shot channel goes back to the default volume pair, dropping what
            // playEffectDirect recorded.
            soundInfo_.effectVolumes[static_cast<std::size_t>(index)] = SoundInfo::Volume{};
        }
    }
    if (second >= 0) scenario_.stopSound(second);
}

void UxAdvSystem::waitEffect(int index) {
    if (isDoSkip()) return;
    const int channel = getRawEffectChannel(index);
    if (channel >= 0) scenario_.waitSound(channel);
}

void UxAdvSystem::playEffectDirect(int index, bool noWait, int left, int right) {
    if (index < 0 || isMuteEffect(kPlainEffectKind)) return;
    int channel = -1;
    {
        // One lock covers both the channel lookup and the volume record. The pair is stored before
        // correction, as in startEffect.
        FCLock hold(soundLock_);
        channel = soundChannels_.effectChannel(index);
        if (index == 0 || index == 1) soundInfo_.effectVolumes[static_cast<std::size_t>(index)] = {left, right};
    }
    if (channel < 0) return;
    FCWaveDevice& device = scenario_.getWaveDevice();
    device.stop(channel);
    // The corrected volume is set between stop and start, so the replay doesn't begin at the old
    // level.
    correctEffectVolume(left, right, kPlainEffectKind);
    device.setVolume(channel, left, right);
    device.start(channel, true);
    if (noWait) return;
    waitEffect(index);
    device.stop(channel);
}

void UxAdvSystem::playSystemEffect(int index, int id, bool noWait, const char* ext, int left, int right, bool loop) {
    startEffect(index, id, noWait, ext, left, right, kSystemEffectKind, loop, true);
}

void UxAdvSystem::enterSystemEffect(int id, int left, int right) {
    // The -1 cuts the running system effect without waiting; the new one is then started with
    // noWait, so this returns while it sounds.
    leaveEffect(-1, SoundChannels::kSystemEffectChannel);
    playSystemEffect(SoundChannels::kSystemEffectChannel, id, true, kEffectExtension, left, right, false);
}

void UxAdvSystem::gcSE() {
    FCWaveDevice& device = scenario_.getWaveDevice();
    if (!device.isOpen()) return;
    for (int index = 0; index < SoundChannels::kSystemEffectChannel; ++index) {
        const int channel = getRawEffectChannel(index);
        const FCWaveChannel* sound = device.getChannel(channel);
        if (sound == nullptr) continue;
        const pf::DWORD status = sound->getStatus();
        // Comparing with the whole mask demands both bits. Testing for either would also accept a
        // sound whose data has ended while the mixer is still playing the rest.
        if ((status & kEffectPlayedOut) != kEffectPlayedOut || (status & kEffectKeeps) != 0) continue;
        scenario_.waitSound(channel);
        scenario_.stopSound(channel);
    }
}

void UxAdvSystem::viewNotify(int id, int billboard, const char* picture, int x, int y, pf::ULONG fadeIn,
                             pf::ULONG hold, pf::ULONG fadeOut, int level) {
    // The guard needs its name: an unnamed one would be destroyed at the end of this statement,
    // before delayBillboard runs.
    SystemEffectGuard guard(*this, id, true);
    delayBillboard(billboard, picture, x, y, fadeIn, hold, fadeOut, kNoticeFadeSlot, level, kNoticeBillboardFlags, 0,
                   0);
    guard.finish();
}
