// AdvSystemSound: the system's sound state put back: restart_sound replays a record taken
// out by stop_sound, the renews bring what plays in line with a stored
// record kind by kind.
#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "foundation/FCLock.h"

namespace {

// What a renew does with a kind.
enum class RenewAction { kNothing, kStop, kPlay, kReplace };

// Compares two ids, where a negative one means silence. Current 3 and saved 3 give kNothing, or
// kReplace with force; 3 and -1 give kStop; -1 and 5 give kPlay; 3 and 5 give kReplace. Silence on
// both sides stays kNothing even with force.
RenewAction renewAction(int current, int saved, bool force) {
    if (!force && current == saved) return RenewAction::kNothing;
    if (saved < 0) return current < 0 ? RenewAction::kNothing : RenewAction::kStop;
    return current < 0 ? RenewAction::kPlay : RenewAction::kReplace;
}

constexpr char kSystemEffectExtension[] = ".wav";

}  // namespace

// Reads the record, not the channels, so a muted piece still counts as live and a renew does not
// start it again.
int AdvSystemSound::liveSoundId(int entry) const {
    FCLock hold(soundLock_);
    return soundInfo_.entry(entry).id;
}

// Rebuilds the parameters of playMusic from a recorded entry. The start offset is not set from the
// entry, so the default of PlayMusicParams applies.
void AdvSystemSound::replayMusic(const SoundEntry& entry, int fade, bool force) {
    PlayMusicParams params;
    params.id = entry.id;
    params.fade = fade;
    params.left = entry.left;
    params.right = entry.right;
    params.position1 = entry.extra[1];
    params.position2 = entry.extra[2];
    // The mask lets through only the recorded flags meant for playMusic. kForce is added on
    // request, since without it playMusic returns early for a piece that is already audible.
    params.flags = (entry.flags & SoundInfo::kMusicParamFlags) | (force ? PlayMusicParams::kForce : 0);
    playMusic(params);
}

void AdvSystemSound::replayEnvVoice(int n, const SoundEntry& entry) {
    FCString keys;
    entry.keyText(keys);
    // An empty key text is passed as null, that is, as no keys at all. The fade is 0, so the voice
    // is back at once.
    playEnvVoiceEx(n, entry.id, 0, entry.left, entry.right, entry.fileKind(),
                   keys.isEmpty() ? nullptr : keys.getText());
}

void AdvSystemSound::replaySystemEffect(const SoundEntry& entry) {
    // Only a looping effect is brought back; a one-shot is not played a second time.
    if ((entry.flags & SoundEntry::kLoop) == 0) return;
    playSystemEffect(SoundChannels::kSystemEffectChannel, entry.id, true, kSystemEffectExtension, entry.left,
                     entry.right, true);
}

// Takes the saved record over into soundInfo_ and plays it back entry by entry. As soundInfo_
// holds the ids before anything is started, playMusic and playEnvVoiceEx would return early for a
// sound whose channel is still in use, so stop_sound has to come first.
void AdvSystemSound::restart_sound(SoundInfo& saved) {
    const bool live = &saved == &soundInfo_;
    // The loop works on this copy, because the play and stop calls write to soundInfo_ while it
    // runs.
    SoundInfo record;
    {
        FCLock hold(soundLock_);
        if (!live) soundInfo_.takeRecord(saved);
        soundInfo_.raise();
        record.takeRecord(soundInfo_);
    }
    // From the last entry to the first: the environment voices and the
    // system effect, the environment sound, the loop effect, the music.
    for (int i = SoundInfo::kEntries - 1; i >= 0; --i) {
        const SoundEntry& entry = record.entry(i);
        const bool set = entry.id >= 0;
        // An unset system effect is passed over, whereas the other kinds are stopped when their
        // entry is empty.
        if (i == SoundInfo::kSystemEffect) {
            if (set) replaySystemEffect(entry);
        } else if (i == SoundInfo::kEnv) {
            set ? playEnv(entry.id, 0, entry.left, entry.right) : stopEnv(0, -1, -1);
        } else if (i == SoundInfo::kLoopEffect) {
            // Reopened with its recorded kind, as the renew does.
            set ? replayLoop(entry) : stopLoopEffect(0, -1);
        } else if (i == SoundInfo::kMusic) {
            set ? replayMusic(entry, UxAdvSystem::kRenewMusicFade, false) : stopMusic(0, -1);
        } else {
            for (int n = 0; n < SoundInfo::kEnvVoices; ++n) {
                // The mapping runs only from voice to entry, so the voice belonging to entry i is
                // found by trying each one.
                if (SoundInfo::envVoiceEntry(n) != i) continue;
                set ? replayEnvVoice(n, entry) : stopEnvVoiceEx(n, 0, -1);
            }
        }
    }
    FCLock hold(soundLock_);
    soundInfo_.lower();
    // A stored record is used up by the restart; the live one has to stay, as it describes what
    // now plays.
    if (!live) saved.clear();
}

void AdvSystemSound::renew_music(const SoundInfo& saved, int fade, bool force) {
    const SoundEntry& entry = saved.entry(SoundInfo::kMusic);
    switch (renewAction(liveSoundId(SoundInfo::kMusic), entry.id, force)) {
        case RenewAction::kNothing: break;
        case RenewAction::kStop: stopMusic(0, -1); break;
        // Music cross-fades from the piece that plays by itself.
        case RenewAction::kPlay:
        case RenewAction::kReplace: replayMusic(entry, fade, force); break;
    }
}

void AdvSystemSound::renew_loop(const SoundInfo& saved, bool force) {
    const SoundEntry& entry = saved.entry(SoundInfo::kLoopEffect);
    const RenewAction action = renewAction(liveSoundId(SoundInfo::kLoopEffect), entry.id, force);
    // On a replacement the old loop is closed first and the new one opened after it, so the two do
    // not overlap.
    if (action == RenewAction::kStop || action == RenewAction::kReplace) stopLoopEffect(0, -1);
    if (action == RenewAction::kPlay || action == RenewAction::kReplace) replayLoop(entry);
}

void AdvSystemSound::renew_env(const SoundInfo& saved, bool force) {
    const SoundEntry& entry = saved.entry(SoundInfo::kEnv);
    const RenewAction action = renewAction(liveSoundId(SoundInfo::kEnv), entry.id, force);
    if (action == RenewAction::kStop || action == RenewAction::kReplace) stopEnv(0, -1, -1);
    if (action == RenewAction::kPlay || action == RenewAction::kReplace)
        playEnv(entry.id, 0, entry.left, entry.right);
}

void AdvSystemSound::renew_envVoiceEx(const SoundInfo& saved, int n, bool force) {
    const int index = SoundInfo::envVoiceEntry(n);
    // A voice number without an entry is ignored here, while playEnvVoiceEx would turn it into
    // voice 1.
    if (index < 0) return;
    // This reference points into saved, which must therefore be a copy and not soundInfo_:
    // stopEnvVoiceEx calls recordNone on the same entry before replayEnvVoice reads it.
    const SoundEntry& entry = saved.entry(index);
    const RenewAction action = renewAction(liveSoundId(index), entry.id, force);
    if (action == RenewAction::kStop || action == RenewAction::kReplace) stopEnvVoiceEx(n, 0, -1);
    if (action == RenewAction::kPlay || action == RenewAction::kReplace) replayEnvVoice(n, entry);
}

void AdvSystemSound::renew_systemEffect(const SoundInfo& saved, bool force) {
    const SoundEntry& entry = saved.entry(SoundInfo::kSystemEffect);
    const RenewAction action = renewAction(liveSoundId(SoundInfo::kSystemEffect), entry.id, force);
    // If the saved effect is a one-shot, a replacement ends with this stop, since
    // replaySystemEffect plays loops only.
    if (action == RenewAction::kStop || action == RenewAction::kReplace)
        stopEffect(SoundChannels::kSystemEffectChannel, 0);
    if (action == RenewAction::kPlay || action == RenewAction::kReplace) replaySystemEffect(entry);
}

// Handles each kind on its own, so a sound that already matches its entry plays on undisturbed
// unless force is set. Unlike restart_sound, it leaves saved filled for another use.
void AdvSystemSound::renew_sound(const SoundInfo& saved, bool force) {
    for (int n = 0; n < SoundInfo::kEnvVoices; ++n) renew_envVoiceEx(saved, n, force);
    renew_env(saved, force);
    renew_loop(saved, force);
    renew_music(saved, UxAdvSystem::kRenewMusicFade, force);
    renew_systemEffect(saved, force);
}
