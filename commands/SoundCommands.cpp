// The sound commands: music, environment sounds, the loop effect, sound
// effects and voices played as effects, volumes and their fades, the
// environment definitions, the system sound effects, and environment
// voices. Each reads its record, applies the instant rule and calls one
// sound operation of the adventure system.
#include <algorithm>
#include <string>

#include "adv/UxAdvSystem.h"
#include "adv/sound/SoundChannels.h"
#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "platform/kernel/Clock.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// "音楽ファイルがみつかりません ID:"
constexpr char kSoundMissingMusic[] =
    "\x89\xB9\x8A\x79\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x82\xDD\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
    " ID:";
// PLAYMUSIC's positions count stereo frames; the music takes bytes.
constexpr int kSoundBytesPerFrame = 4;
// The effect channel -2 asks for the channel after the current voice's.
constexpr int kSoundNextVoiceChannel = -2;
// The kinds of the sound-effect engine and of PLAYSOUND / STOPSOUND.
constexpr int kSoundKindEffect = 0;
constexpr int kSoundKindVoice = 1;
constexpr int kSoundKindOgg = 2;
// PLAYSOUND and STOPSOUND number their kinds apart from the sound-effect engine: 2 is the ".ogg"
// effect in the engine's word but the voice here, and 1 is the engine's voice but a plain effect
// here. The two sets must not be mixed.
constexpr int kSoundPlayVoice = 2;
constexpr int kSoundPlayEnv = 3;
constexpr int kSoundPlayLoop = 4;
// PLAYSOUND: flag bit 7 plays the ".ogg" file.
constexpr pf::ULONG kSoundOggFlag = 0x80;
// PLAYSOUND kind 3's environment definition and its layer 0's mode.
constexpr int kSoundPlayEnvKey = 1;
constexpr int kSoundPlayEnvMode = 2;
// SETVOLUME's and WAITFADEVOLUME's classes.
constexpr int kSoundClassMusic = 0;
constexpr int kSoundClassEnv = 1;
constexpr int kSoundClassLoop = 2;
constexpr int kSoundClassVoice = 3;
// SETSYSTEMSOUND1's flags: the further choices follow; every slot cleared
// first.
constexpr pf::ULONG kSoundMoreChoices = 0x1;
constexpr pf::ULONG kSoundClearSlots = 0x2;

const char* soundEffectExtension(bool ogg) { return ogg ? ".ogg" : ".wav"; }

// The system object's auto-message switch off for the scope, and back as
// it was on every way out.
class SoundAutoMessagePause {
public:
    // Switches off only what was on, so a system whose auto-message was already off gets no call
    // here and none at the end of the scope.
    explicit SoundAutoMessagePause(UxAdvSystem& system) : system_(system), was_(system.isAutoMessage()) {
        if (was_) system_.setAutoMessage(0, false);
    }
    ~SoundAutoMessagePause() {
        if (was_) system_.setAutoMessage(1, false);
    }
    // A copy would run the destructor a second time and could switch auto-message back on while
    // the first pause still holds.
    SoundAutoMessagePause(const SoundAutoMessagePause&) = delete;
    SoundAutoMessagePause& operator=(const SoundAutoMessagePause&) = delete;

private:
    UxAdvSystem& system_;
    // The state before the switch-off, kept because the system itself reports "off" during the
    // scope.
    bool was_;
};

// A position of PLAYMUSIC in bytes: four a frame, none below 0.
int soundPosition(int frames) {
    // Widened before the multiplication, since a large frame count would overflow an int: 1000
    // frames give 4000 bytes, while 600000000 give 2400000000, which is cut to 0x7FFFFFFF.
    const long long bytes = static_cast<long long>(frames) * kSoundBytesPerFrame;
    return bytes < 0 ? 0 : static_cast<int>(std::min<long long>(bytes, 0x7FFFFFFF));
}

}  // namespace

// Brings the record layouts of PLAYMUSIC into one parameter set. Records below variant 3 carry
// integers, later ones a comma text of nine fields; the register lookup and the flags at the end
// are shared by both.
PlayMusicParams PelorinSystem::playMusicCommandParams(const CMD_DATA& record, LocalHolder& holder) {
    PlayMusicParams p;
    bool loop = false;
    bool notify = false;
    if (!isVariantFrom(record, 3)) {
        const auto& i = record.ints;
        p.id = i[0];
        p.fade = correctSkipInt(i[1], 0);
        p.left = i[2];
        p.right = i[3];
        loop = i[4] != 0;
        notify = i[5] != 0;
        // The higher variant is tested first, because a record that passes this test would also
        // pass the one for variant 1 and lose its two further positions.
        if (isVariantFrom(record, 2)) {
            p.startOffset = soundPosition(i[6]);
            p.position1 = soundPosition(i[7]);
            p.position2 = soundPosition(i[8]);
        } else if (isVariantFrom(record, 1)) {
            // This variant's offset is passed on unscaled, whereas the later layouts count frames
            // and go through soundPosition.
            p.startOffset = i[6];
        }
    } else {
        const CommandFields f(record.strings[0], 9);
        p.id = f.toInt(0);
        p.fade = correctSkipInt(f.toInt(1), 0);
        p.left = f.toInt(2);
        p.right = f.toInt(3);
        loop = f.toInt(4) != 0;
        notify = f.toInt(5) != 0;
        // Fields 6, 7 and 8 fill these in order. Unlike the fields before them they are evaluated
        // with the holder, and the result is then scaled to bytes.
        int* positions[] = {&p.startOffset, &p.position1, &p.position2};
        for (int k = 0; k < 3; ++k) {
            FCString text(f.text(6 + k).getText());
            *positions[k] = soundPosition(liteStr2Value(text, holder));
        }
    }
    // Numbers from the register base up name a register instead of a value: base + 5 is replaced
    // by what register 5 holds. It is done once, so a register's content is not looked up again.
    if (p.id >= kSoundRegisterBase) p.id = holder.getReg(p.id - kSoundRegisterBase);
    if (p.fade >= kSoundRegisterBase) p.fade = holder.getReg(p.fade - kSoundRegisterBase);
    p.flags = (loop ? PlayMusicParams::kLoop : 0) | (notify ? PlayMusicParams::kNotify : 0);
    return p;
}

void PelorinSystem::cmdPlayMusic(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const PlayMusicParams params = playMusicCommandParams(record, holder);
    // The message shows the id after the register lookup, which is the number of the file that was
    // really asked for.
    if (playMusic(params) == kMusicFailed) directCommandInfoN(record.index, kSoundMissingMusic, params.id);
}

void PelorinSystem::cmdStopMusic(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const auto& i = record.ints;
    // A waiting stop lets the music come to its end and issues no stop of its own. Under the
    // instant rule the wait is ignored and the music is stopped with fade 0.
    if (!isInstant() && i[1] != 0) {
        waitMusic();
        return;
    }
    stopMusic(i[0] < 1 || isInstant() ? 0 : i[0], -1);
}

void PelorinSystem::cmdPlayEnv(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const auto& i = record.ints;
    playEnv(i[0], correctSkipInt(i[1], 0), i[2], i[3]);
}

void PelorinSystem::cmdStopEnv(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    stopEnv(correctSkipInt(record.ints[0], 0), -1, -1);
}

void PelorinSystem::cmdPlayLoop(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    if (!isVariantFrom(record, 1)) {
        const auto& i = record.ints;
        playLoopEffect(i[0], correctSkipInt(i[1], 0), i[2], i[3], kLoopWav);
    } else {
        // The fade as given: playLoopEffect shortens it itself while skipping.
        const CommandFields f(record.strings[0], 5);
        // A kind other than kLoopOgg falls back to the wav loop, so an odd field value still
        // plays.
        const int kind = f.toInt(4) == kLoopOgg ? kLoopOgg : kLoopWav;
        playLoopEffect(f.toInt(0), f.toInt(1), f.toInt(2), f.toInt(3), kind);
    }
    // Leaves the start time that cmdStopLoop reads back, under the same index 0, to work out how
    // long the loop has run.
    setLoopStartTime(0, true);
}

// Stops the loop effect, but for timed records only after it has run a minimum time. The instant
// rule skips the waits and the fade alike.
void PelorinSystem::cmdStopLoop(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const auto& i = record.ints;
    const bool timed = isVariantFrom(record, 1);
    if (isInstant()) {
        stopLoopEffect(0, -1);
        return;
    }
    const pf::DWORD fixed = timed ? static_cast<pf::DWORD>(i[2]) : 0;
    // The minimum is never below the fixed wait. An untimed record has 0 for both, so the test on
    // the elapsed time fails and no wait happens.
    const pf::DWORD minimum = std::max(timed ? static_cast<pf::DWORD>(i[1]) : 0, fixed);
    pf::DWORD start = 0;
    const pf::DWORD now = pf::timeGetTime();
    // Without a recorded start the loop counts as just begun, and the whole minimum is waited.
    if (!getLoopStartTime(0, start)) start = now;
    const pf::DWORD elapsed = now - start;
    // With a minimum of 1000, a fixed wait of 300 and 400 elapsed, 600 remain: 300 in the fixed
    // wait and 300 in the second. With 900 elapsed only 100 remain, and the fixed 300 covers them.
    // From 1000 on there is no wait at all.
    if (elapsed < minimum) {
        if (fixed != 0) wait(static_cast<int>(fixed), true, true);
        const pf::DWORD rest = minimum - elapsed;
        if (rest > fixed) wait(static_cast<int>(rest - fixed), true, false);
    }
    stopLoopEffect(i[0], -1);
}

void PelorinSystem::cmdPlaySE(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    cmdPlaySEEngine(record, true, holder);
}

void PelorinSystem::cmdPlaySyncSE(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&,
                                  SelectItemManager* const) {
    cmdPlaySEEngine(record, false, holder);
}

// Serves both PLAYSE and its synchronous form; the latter passes asynchronous as false and holds
// the script until the sound has ended. The returns at the top also leave a voice's message
// unmarked.
void PelorinSystem::cmdPlaySEEngine(CMD_DATA& record, bool asynchronous, LocalHolder& holder) {
    if (isValidLoadIndex()) return;
    // In this skip mode only the synchronous form is dropped; the asynchronous one goes on without
    // a look at the other two skip tests.
    if (isSvdSkip()) {
        if (!asynchronous) return;
    } else if (isAllSkip() || isBlockSkip()) {
        return;
    }
    int id = 0;
    int left = 0;
    int right = 0;
    int channel = 0;
    pf::ULONG word = 0;
    if (!isVariantFrom(record, 2)) {
        const auto& i = record.ints;
        id = i[0];
        left = i[1];
        right = i[2];
        channel = i[3];
        if (isVariantFrom(record, 1)) word = static_cast<pf::ULONG>(i[4]);
    } else {
        const CommandFields f(record.strings[0], 5);
        // The id may be an expression here, so it is evaluated with the holder; the other fields
        // are plain numbers.
        FCString expression(f.text(0).getText());
        id = calcExpression(expression, holder);
        left = f.toInt(1);
        right = f.toInt(2);
        channel = f.toInt(3);
        word = f.toULong(4);
    }
    // The low byte is the kind and the next one the character: 0x0301 is a voice of character 3.
    // The oldest layout has no word and leaves 0, a plain ".wav" effect.
    const int kind = static_cast<int>(word & 0xFF);
    const int character = static_cast<int>((word >> 8) & 0xFF);
    if (kind == kSoundKindEffect || kind == kSoundKindOgg) {
        playEffect(channel, id, asynchronous, soundEffectExtension(kind == kSoundKindOgg), left, right,
                   kPlainEffectKind, false);
        return;
    }
    if (kind != kSoundKindVoice) return;
    // For a voice the record's channel matters only when it is -2; other values play on the usual
    // voice slot.
    int voiceChannel = kVoiceSlot;
    if (channel == kSoundNextVoiceChannel) {
        // The lock covers just the reading of the current channel and is released before the voice
        // is started. A voice on channel 4 gives 5; with no current voice the result is -1.
        FCLock hold(soundLock());
        const int current = soundChannels().voiceChannel();
        voiceChannel = current >= 0 ? current + 1 : -1;
    }
    bool muted = false;
    // Characters count from 1 and have their own volume and mute setting. Character 0 is treated
    // as a plain effect in both.
    if (character >= 1) {
        correctVoiceVolume(character, left, right);
        muted = isMuteVoice(character);
    } else {
        correctEffectVolume(left, right, kPlainEffectKind);
        muted = isMuteEffect(kPlainEffectKind);
    }
    if (!muted) {
        // The pause lasts through the wait and stop below, so auto-message stays off until a
        // synchronous voice is over.
        SoundAutoMessagePause pause(*this);
        playVoice2(character, id, nullptr, left, right, voiceChannel, true, false, nullptr, false);
        if (!asynchronous) {
            waitVoice(voiceChannel);
            stopVoice(voiceChannel);
        }
    }
    // Also reached when the voice is muted: the message counts as experienced though nothing was
    // heard. A negative id marks nothing.
    if (id >= 0) resourceManager().experienceMessage(id);
}

void PelorinSystem::cmdStopSE(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const auto& i = record.ints;
    // Such a record addresses the voice instead of an effect: time 0 waits for its end, a positive
    // time fades it to silence first, and a negative one or the instant rule goes straight to the
    // stop.
    if (isVariantFrom(record, 1) && i[2] == 1) {
        if (!isInstant()) {
            if (i[0] == 0)
                waitVoice(kVoiceSlot);
            else if (i[0] > 0)
                volumeVoice(0, 0, i[0], false, -1);
        }
        stopVoice(kVoiceSlot);
        return;
    }
    leaveEffect(isInstant() ? -1 : i[0], i[1]);
}

void PelorinSystem::cmdSetVolume(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const auto& i = record.ints;
    const int fade = correctSkipInt(i[3], 0);
    // The record says whether to wait, the volume calls whether not to, hence the inversion.
    const bool noWait = i[4] == 0;
    switch (i[0]) {
    case kSoundClassMusic: volumeMusic(i[1], i[2], fade, noWait); break;
    case kSoundClassEnv: volumeEnv(i[1], i[2], fade, noWait); break;
    case kSoundClassLoop: volumeLoopEffect(i[1], i[2], fade, noWait, kPlainEffectKind); break;
    // Only the voice class uses the sixth number; the others ignore it.
    case kSoundClassVoice: volumeVoice(i[1], i[2], fade, noWait, i[5]); break;
    default: break;
    }
}

void PelorinSystem::cmdWaitFadeVolume(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    switch (record.ints[0]) {
    case kSoundClassMusic: waitMusicFade(); break;
    case kSoundClassEnv: waitEnvFade(); break;
    case kSoundClassLoop: waitLoopEffectFade(); break;
    case kSoundClassVoice: waitVoiceFade(); break;
    default: break;
    }
}

void PelorinSystem::cmdDefEnv(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    constexpr int kFieldsPerLayer = 5;
    // Field 0 is the definition's key, then each layer takes five fields: layer 0 reads fields 1
    // to 5, layer 1 fields 6 to 10.
    const CommandFields f(record.strings[0], 1 + ENV_DATA_::kLayers * kFieldsPerLayer);
    // A reference into the kept definition, so the loop changes it in place and overwrites these
    // five values in every layer.
    ENV_DATA_& env = defineEnv(f.toInt(0));
    for (int k = 0; k < ENV_DATA_::kLayers; ++k) {
        const int first = 1 + k * kFieldsPerLayer;
        ENV_DATA_::Layer& layer = env.layers[k];
        layer.sound = f.toInt(first);
        layer.mode = f.toInt(first + 1);
        layer.fade = f.toInt(first + 2);
        layer.left = f.toInt(first + 3);
        layer.right = f.toInt(first + 4);
    }
}

void PelorinSystem::cmdSetSystemSound(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 2);
    const int slot = f.toInt(0);
    // Slot -1 names the on-screen controls' sounds, which the control
    // panel keeps; a system without a panel has none to set.
    if (slot == -1 || systemSETable() == nullptr) return;
    systemSETable()->setSlot(slot, f.toInt(1), false, nullptr, nullptr);
}

void PelorinSystem::cmdSetSystemSound1(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    if (systemSETable() == nullptr) return;
    const CommandFields f(record.strings[0], 6, ",", true);
    const int id = f.toInt(1);
    const pf::ULONG flags = f.toULong(2);
    // Must come before setSlot, or the slot set by this very command would be cleared with the
    // rest.
    if ((flags & kSoundClearSlots) != 0) systemSETable()->clearSlots();
    // Builds the list "id,text", with further choices after a semicolon: id 12, field 4 "3" and
    // field 5 "15,2" give "12,3;15,2".
    std::string choices = std::to_string(id) + "," + f.text(4).getText();
    if ((flags & kSoundMoreChoices) != 0) choices += std::string(";") + f.text(5).getText();
    systemSETable()->setSlot(f.toInt(0), id, false, f.text(3).getText(), choices.c_str());
}

void PelorinSystem::cmdPlaySound(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 6);
    const int kind = f.toInt(0);
    const int id = f.toInt(1);
    const pf::ULONG flags = f.toULong(2);
    const int fade = f.toInt(3);
    int left = f.toInt(4);
    int right = f.toInt(5);
    switch (kind) {
    case 0:
    case 1:
        // Kinds 0 and 1 double as the effect channel the sound plays on.
        playEffect(kind, id, true, soundEffectExtension((flags & kSoundOggFlag) != 0), left, right, kPlainEffectKind,
                   false);
        break;
    case kSoundPlayVoice: {
        correctEffectVolume(left, right, kPlainEffectKind);
        {
            SoundAutoMessagePause pause(*this);
            // With a fade the voice starts silent and is raised to its volume below; without one
            // it starts at that volume.
            if (fade < 1)
                playVoice(id, nullptr, left, right, kVoiceSlot, true, false, nullptr);
            else
                playVoice(id, nullptr, 0, 0, kVoiceSlot, true, false, nullptr);
        }
        // Runs after the pause has ended, so auto-message is already back as it was. The channel
        // is fetched under the sound lock, and with no voice playing (-1) the fade is left out.
        if (fade >= 1) {
            int channel = -1;
            {
                FCLock hold(soundLock());
                channel = soundChannels().voiceChannel();
            }
            if (channel >= 0) volume(channel, left, right, fade, false);
        }
        if (id >= 0) resourceManager().experienceMessage(id);
        break;
    }
    case kSoundPlayEnv: {
        // The running environment sound is stopped before definition 1 is rewritten. This replaces
        // whatever DEFENV had stored under key 1, and a later PLAYENV of that key gets the new
        // content.
        stopEnv(0, -1, -1);
        ENV_DATA_& env = defineEnv(kSoundPlayEnvKey);
        env.layers[0] = {id, kSoundPlayEnvMode, fade, left, right};
        // The remaining layers are reset as well, so that no sound of an earlier definition 1
        // plays along.
        for (int k = 1; k < ENV_DATA_::kLayers; ++k) env.layers[k] = {-1, 0, 0, left, right};
        playEnv(kSoundPlayEnvKey, isDoSkip() ? 0 : fade, -1, -1);
        break;
    }
    case kSoundPlayLoop: playLoopEffect(id, isDoSkip() ? 0 : fade, left, right, kLoopWav); break;
    default: break;
    }
}

void PelorinSystem::cmdStopSound(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 2);
    const int kind = f.toInt(0);
    const int t = f.toInt(1);
    const bool atOnce = isValidLoadIndex() || isDoSkip();
    // Used by the environment and loop kinds only, where a negative time means no fade. Effects
    // and voices read t themselves, because there a negative time means waiting.
    const int fade = t < 0 || atOnce ? 0 : t;
    switch (kind) {
    case 0:
    case 1:
        // Here a negative time waits for the end and 0 stops at once:
        // the other way round from leaveEffect's.
        leaveEffect(atOnce ? -1 : (t < 0 ? 0 : (t == 0 ? -1 : t)), kind);
        break;
    case kSoundPlayVoice:
        if (!atOnce) {
            // The fade call waits until it is done, as its false argument asks; otherwise the stop
            // below would cut it short.
            if (t < 0)
                waitVoice(kVoiceSlot);
            else if (t > 0)
                volumeVoice(0, 0, t, false, -1);
        }
        stopVoice(kVoiceSlot);
        break;
    case kSoundPlayEnv: stopEnv(fade, -1, -1); break;
    case kSoundPlayLoop: stopLoopEffect(fade, -1); break;
    default: break;
    }
}

void PelorinSystem::cmdPlayEnvVoice(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const bool slotted = isVariantFrom(record, 1);
    // Later records put a slot in front, which moves every other field up by one; records without
    // it use slot 0.
    const int first = slotted ? 1 : 0;
    const CommandFields f(record.strings[0], first + 6);
    const int slot = slotted ? f.toInt(0) : 0;
    const int fileKind = f.toInt(first + 4);
    // File kinds other than these two are taken as wav.
    const int kind = fileKind == kEnvVoiceOgg || fileKind == kEnvVoiceVoice ? fileKind : kEnvVoiceWav;
    // A label that reads as the number -1 stands for none and is handed on as a null pointer.
    const FCString& label = f.text(first + 5);
    playEnvVoiceEx(slot, f.toInt(first), f.toInt(first + 1), f.toInt(first + 2), f.toInt(first + 3), kind,
                   label.toInt() == -1 ? nullptr : label.getText());
}

void PelorinSystem::cmdStopEnvVoice(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const bool slotted = isVariantFrom(record, 1);
    const int first = slotted ? 1 : 0;
    const CommandFields f(record.strings[0], first + 2);
    const int slot = slotted ? f.toInt(0) : 0;
    // Only the time is adjusted for skipping; the field after it is passed as given.
    stopEnvVoiceEx(slot, correctSkipInt(f.toInt(first), 0), f.toInt(first + 1));
}
