// AdvSystemSound: the system's environment sounds: an ambient loop chosen by type,
// cross-faded between two sets of four channels (a sound plays on a set's
// first channel). The system object may define its own types; the rest
// come from the built-in table. The sound lock is held for the record and
// the channel table only.
#include <algorithm>
#include <array>

#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"

namespace {

constexpr int kEnvBufferLength = 20;
constexpr pf::DWORD kEnvLoop = 0x2;
constexpr pf::DWORD kEnvTimed = 0x4;

// The built-in environment types: the sound effect each plays, looping, and
// the volume a side gets when the caller's is negative.
struct EnvType {
    int type;
    int sound;
    int volume;
};
// Types may share a sound and differ in volume: 1000 and 1001 both play sound 76, at 256 and at
// 96. The search is linear, so the rows need no order.
constexpr std::array<EnvType, 10> kEnvTypes{{{1000, 76, 256},
                                             {1001, 76, 96},
                                             {1002, 72, 128},
                                             {1003, 72, 256},
                                             {1004, 71, 256},
                                             {9999, 71, 256},
                                             {1005, 71, 144},
                                             {1006, 70, 144},
                                             {1007, 70, 96},
                                             {99999, 99998, 256}}};

// Returns null for a type that isn't in the table; playEnv then starts nothing from here.
const EnvType* findEnvType(int type) {
    const auto* found = std::find_if(kEnvTypes.begin(), kEnvTypes.end(), [type](const EnvType& t) {
        return t.type == type;
    });
    return found == kEnvTypes.end() ? nullptr : found;
}

}  // namespace

// Gives -1 when environment sounds are muted, when the current set has no channel, or when no type
// is recorded.
int AdvSystemSound::currentEnvChannel() const {
    if (context_.system.isMuteEnv()) return -1;
    FCLock hold(soundLock_);
    const int channel = soundChannels_.envChannel(0);
    return channel >= 0 && soundInfo_.entry(SoundInfo::kEnv).id >= 0 ? channel : -1;
}

// Gives -1 unless the system reports an environment playing, so a type that is recorded but silent
// can be started again by playEnv.
int AdvSystemSound::playingEnv() const {
    if (!context_.system.isPlayEnv()) return -1;
    FCLock hold(soundLock_);
    return soundInfo_.entry(SoundInfo::kEnv).id;
}

// Records the new type, switches to the other channel set, starts the new sound there and closes
// the old one. With a positive fade outside skipping, both sounds overlap and the call blocks
// until the old one has faded.
void AdvSystemSound::playEnv(int type, int fade, int left, int right) {
    // Asking for the type already playing changes nothing, not even its volume.
    if (type < 0 || (type == playingEnv())) return;
    int oldType = -1;
    int oldChannel = -1;
    int newChannel = -1;
    {
        FCLock hold(soundLock_);
        oldType = soundInfo_.entry(SoundInfo::kEnv).id;
        // Recorded before the mute test, so a muted environment is still remembered. The volumes
        // go in as given, negative ones included.
        soundInfo_.recordEnv(type, left, right);
        if (context_.system.isMuteEnv()) return;
        // From here to lower, stopEnv may run and record an empty environment although the new
        // type is already recorded; keep those calls inside the pair. The muted return above comes
        // before raise and so owes no lower.
        soundInfo_.raise();
        // Must be read before toggleEnv, after which the table points at the new set.
        oldChannel = soundChannels_.envChannel(0);
        newChannel = soundChannels_.toggleEnv();
    }
    bool fadingOut = false;
    if (oldType >= 0 && oldChannel >= 0) {
        if (context_.system.isDoSkip() || fade <= 0) {
            stopEnv(0, oldChannel, oldType);
        } else {
            context_.scenario.getWaveDevice().fadeVolume(oldChannel, 0, 0, fade);
            fadingOut = true;
        }
    }
    // The system object gets the first chance to play the type; the table is used only when it
    // declines. Each side falls back on its own: type 1001 with left -1 and right 100 plays at 96
    // and 100 before correction.
    if (!context_.system.playEnvLocal(type, fade, newChannel, left, right)) {
        if (const EnvType* builtIn = findEnvType(type)) {
            playEnvEngine(newChannel, builtIn->sound, fade, kEnvLoop, left < 0 ? builtIn->volume : left,
                          right < 0 ? builtIn->volume : right);
        }
    }
    // The old channel is closed only once its fade has ended; closing it earlier would cut the
    // sound off.
    if (fadingOut) {
        context_.scenario.getWaveDevice().waitChannel(oldChannel);
        stopEnv(0, oldChannel, oldType);
    }
    FCLock hold(soundLock_);
    soundInfo_.lower();
}

// Turns the number into a file name, so sound 76 becomes 076.wav in the sound folder. The volumes
// are corrected in the overload below, not here.
void AdvSystemSound::playEnvEngine(int channel, int soundNumber, int fade, pf::DWORD flags, int left, int right) {
    FCString file;
    createSoundFilename(file, soundNumber, ".wav");
    playEnvEngine(channel, file.getText(), fade, flags, left, right);
}

void AdvSystemSound::playEnvEngine(int channel, const char* file, int fade, pf::DWORD flags, int left, int right) {
    if (channel < 0) return;
    context_.system.correctEnvVolume(left, right);
    FCWaveDevice& device = context_.scenario.getWaveDevice();
    // For a timed sound the fade goes into the load call, raised to at least 1, and the volume is
    // set to its target at once; no fadeVolume follows.
    if ((flags & kEnvTimed) != 0) {
        context_.scenario.loadSoundEx(channel, file, flags, std::max(fade, 1), nullptr, 0, kEnvBufferLength, nullptr);
        device.setVolume(channel, left, right);
        device.start(channel, false);
        return;
    }
    context_.scenario.loadSoundEx(channel, file, flags, 0, nullptr, 0, kEnvBufferLength, nullptr);
    if (fade > 0) {
        // Silenced before the start, so that nothing is heard at full volume ahead of the fade-in.
        device.setVolume(channel, 0, 0);
        device.start(channel, false);
        device.fadeVolume(channel, left, right, fade);
    } else {
        device.setVolume(channel, left, right);
        device.start(channel, false);
    }
}

// A channel or type of -1 stands for the current one. Whatever is or isn't stopped, the
// environment record ends up empty.
void AdvSystemSound::stopEnv(int fade, int channel, int type) {
    const int current = currentEnvChannel();
    if (channel == -1) {
        FCLock hold(soundLock_);
        channel = soundChannels_.envChannel(0);
    }
    // When muted or with nothing recorded, current is negative and type stays -1, so only the
    // record is cleared.
    if (type == -1 && current >= 0) {
        FCLock hold(soundLock_);
        type = soundInfo_.entry(SoundInfo::kEnv).id;
    }
    if (context_.system.isDoSkip()) fade = 0;
    // stopEnvLocal returning true means the system object has dealt with the stop.
    if (type >= 0 && channel >= 0 && !context_.system.stopEnvLocal(type, fade, channel)) {
        if (fade > 0) {
            stopEnvEngine(channel, fade);
        } else {
            // Closes the whole set, so channel must be the set's first: with four channels, 4
            // closes 4 to 7.
            for (int c = channel; c < channel + SoundChannels::kEnvChannels; ++c) context_.scenario.stopSound(c);
        }
    }
    FCLock hold(soundLock_);
    soundInfo_.recordEnv(-1, -1, -1);
}

void AdvSystemSound::stopEnvEngine(int channel, int fade) { fadeOutAndClose(channel, fade); }

void AdvSystemSound::volumeEnv(int left, int right, int time, bool noWait) {
    std::array<int, SoundChannels::kEnvChannels> channels{};
    {
        FCLock hold(soundLock_);
        soundInfo_.recordVolume(SoundInfo::kEnv, left, right);
        // Copied out so that the fades and waits below run without the lock.
        for (int n = 0; n < SoundChannels::kEnvChannels; ++n)
            channels[static_cast<std::size_t>(n)] = soundChannels_.envChannel(n);
    }
    // A negative right follows left, so 100 and -1 become 100 and 100. The record above was given
    // the pair unchanged.
    if (right < 0) right = left;
    context_.system.correctEnvVolume(left, right);
    // Every channel's fade runs at once; then they are waited for.
    for (int channel : channels)
        if (channel >= 0) volume(channel, left, right, time, true);
    if (noWait) return;
    for (int channel : channels)
        if (channel >= 0) context_.scenario.getWaveDevice().waitChannel(channel);
}

void AdvSystemSound::waitEnvFade() {
    int channel = -1;
    {
        FCLock hold(soundLock_);
        channel = soundChannels_.envChannel(0);
    }
    if (channel >= 0) context_.scenario.getWaveDevice().waitChannel(channel);
}
