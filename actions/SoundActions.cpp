/*
 * Carries out the sound actions, finding each one by its id in a table of small functions. The
 * dispatcher asks row() for the function and calls it with the system and the action's parameters,
 * whose p0 to p3 mean something different for each id. Simple actions are lambdas inside the
 * table, while longer ones are members defined below it. Actions 315 to 317 share one path: each
 * builds a VolumeRequest, and setVolume works out, stores and, where needed, applies the new
 * volume through helpers that branch on the sound. Sound state lives in the system and its
 * scenario, not here, and every action returns kSoundDone.
 */
#include "actions/SoundActions.h"

#include <algorithm>
#include <set>

#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectView.h"
#include "screens/UxSystemSE.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Row = SystemServices::ActionRow;
constexpr int kSoundDone = PelorinSystem::kActionNothing;
constexpr int kFull = UxAdvSystem::kMaxVolume;
constexpr int kPlainEffectMask = UxAdvSystem::kPlainEffectKind;
constexpr int kSystemEffects = UxAdvSystem::kSystemEffectKind;
constexpr int kSystemEffectChannel = SoundChannels::kSystemEffectChannel;
// Modes of actions 315-317 (p0 at or above 0 sets the volume directly).
constexpr int kModeStep = -3;
constexpr int kModeScale = -2;
constexpr int kModeSlider = -1;
// The slider conversions and the percent scale.
constexpr int kConvertPercent = 1;
constexpr int kConvertInverted = 2;
constexpr int kPercent = 100;
// Action 331's flags: p0 is a sound id; do not wait for the end.
constexpr int kPlayById = 0x80;
constexpr int kNoWait = 0x3;
constexpr int kSystemSESlots = 100;
constexpr char kSystemEffectExtension[] = ".wav";
// Action 268's p0: the mute-all switch toggled, set, cleared.
constexpr int kMuteAllToggle = 0;
constexpr int kMuteAllSet = 1;
constexpr int kMuteAllClear = 2;

// The three sounds whose volume actions 315-317 set.
enum class Sound { Music, Env, Effects };

struct VolumeRequest {
    Sound sound;
    // Used only to read and store the volume; the mute, playing and own-volume helpers work on
    // kPlainEffectMask whatever this holds.
    int mask;  // the effect mask (sound effects only)
};

bool isMuted(PelorinSystem& s, const VolumeRequest& r) {
    switch (r.sound) {
        case Sound::Music: return s.isMuteMusic();
        case Sound::Env: return s.isMuteEnv();
        default: return s.isMuteEffect(kPlainEffectMask);
    }
}

bool hasCurrentChannel(PelorinSystem& s, const VolumeRequest& r) {
    if (r.sound != Sound::Music) return true;
    // The sound lock is held while the channel table is read, and released on return.
    FCLock hold(s.soundLock());
    return s.soundChannels().musicChannel() >= 0;
}

// For sound effects, playing means that a loop effect runs; one-shot effects do not count.
bool plays(PelorinSystem& s, const VolumeRequest& r) {
    switch (r.sound) {
        case Sound::Music: return s.isPlayMusic();
        case Sound::Env: return s.isPlayEnv();
        default: return s.isPlayLoop();
    }
}

int currentVolume(PelorinSystem& s, const VolumeRequest& r) {
    switch (r.sound) {
        case Sound::Music: return s.get_music_volume();
        case Sound::Env: return s.get_env_volume();
        default: return s.get_effect_volume(r.mask);
    }
}

void storeVolume(PelorinSystem& s, const VolumeRequest& r, int volume) {
    switch (r.sound) {
        case Sound::Music: s.set_music_volume(volume, -1); break;
        case Sound::Env: s.set_env_volume(volume, -1); break;
        default: s.set_effect_volume(volume, -1, r.mask); break;
    }
}

// The sound's own volume applied again (through the changed register).
void setOwnVolume(PelorinSystem& s, const VolumeRequest& r, int left, int right) {
    switch (r.sound) {
        case Sound::Music: s.volumeMusic(left, right, 0, false); break;
        case Sound::Env: s.volumeEnv(left, right, 0, false); break;
        default: s.volumeLoopEffect(left, right, 0, false, kPlainEffectMask); break;
    }
}

// Reads the left and right volume and writes the same pair back, so the balance between the sides
// is kept while the stored volume changes. Env volumes are read from a copied SoundInfo instead of
// a getter.
void reapplyOwnVolume(PelorinSystem& s, const VolumeRequest& r) {
    int left = kFull;
    int right = kFull;
    if (r.sound == Sound::Music) {
        s.getMusicVolume(left, right);
    } else if (r.sound == Sound::Env) {
        UxAdvSystem::SoundInfo info;
        s.copySoundInfo(info);
        left = info.entry(UxAdvSystem::SoundInfo::kEnv).left;
        right = info.entry(UxAdvSystem::SoundInfo::kEnv).right;
    } else {
        s.getLoopVolume(left, right, kPlainEffectMask);
    }
    setOwnVolume(s, r, left, right);
}

// Without a view or viewport the slider reads as 0, which setVolume still converts and stores;
// under the inverted conversion that 0 becomes the full value.
int sliderValue(PelorinSystem& s, int layer, int item) {
    scobjLayerViewport* view = s.view();
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr) return 0;
    return viewport->getSelectItemValue(s.cmdLid2lid(layer), item);
}

int setVolume(PelorinSystem& s, const PelorinActionParams& p, const VolumeRequest& r) {
    // Both relative modes need p2 above 0 because it is the divisor below, and they act only on a
    // sound that is playing and not muted. Scaling also needs p1 above 0, while stepping needs a
    // current music channel when the sound is music. If a condition fails, nothing is stored.
    if (p.p0 == kModeStep || p.p0 == kModeScale) {
        const bool ready = !isMuted(s, r) && p.p2 > 0 && plays(s, r) &&
                           (p.p0 == kModeScale ? p.p1 > 0 : hasCurrentChannel(s, r));
        if (!ready) return kSoundDone;
        const long long current = currentVolume(s, r);
        // Stepping adds the fraction p1/p2 of kFull, so p1 = -1 and p2 = 4 takes off a quarter of
        // full volume. Scaling multiplies the current volume by p1/p2, so 80 with 1 and 2 becomes
        // 40. The products are formed in long long so they cannot overflow int, and clamping comes
        // before the narrowing cast.
        const long long wide = p.p0 == kModeStep ? static_cast<long long>(p.p1) * kFull / p.p2 + current
                                                 : static_cast<long long>(p.p1) * current / p.p2;
        storeVolume(s, r, static_cast<int>(std::clamp<long long>(wide, 0, kFull)));
        reapplyOwnVolume(s, r);
    } else if (p.p0 == kModeSlider) {
        // Here p1 is the layer and p2 the item. A nonzero low half of p3 asks for a conversion;
        // otherwise the raw slider value is stored. The value is stored even in silence, but
        // applied only to a playing sound.
        int value = sliderValue(s, p.p1, p.p2);
        if ((p.p3 & 0xFFFF) != 0) value = SoundActions::convertSlider(value, p.p3);
        storeVolume(s, r, value);
        if (plays(s, r)) reapplyOwnVolume(s, r);
    } else if (p.p0 >= 0) {
        // The given volume is stored as it is, and p1 == 1 also sets the sound's own volume to p2
        // on both sides. Negative p0 values other than the three modes change nothing.
        storeVolume(s, r, p.p0);
        if (p.p1 == 1) setOwnVolume(s, r, p.p2, p.p2);
    }
    return kSoundDone;
}

// The characters of s0 ("." separated numbers and ranges) and first.
std::set<int> characters(PelorinSystem& s, int first, const char* list) {
    // Starting from first means it is included even when the list is null or empty, and the set
    // drops characters named twice.
    std::set<int> out{first};
    if (list != nullptr && *list != '\0') s.action_strAreaSplitter(0, out, list, ".", 0, s.characterCount() - 1);
    return out;
}

// Negative p0 toggles, 0 clears and a positive value sets. The setter is called even when the
// state stays the same.
void switchBit(bool current, int p0, const auto& set) { set(p0 < 0 ? !current : p0 > 0); }

struct SoundRow {
    int id;
    Row row;
};

// The search takes the first match, so an id must appear only once. Actions 192 to 194 work on the
// same saved sound record: one clears it, and the other two pass it to stop_sound and
// restart_sound.
const SoundRow kSoundRows[] = {
    {192, [](PelorinSystem& s, PelorinActionParams*) {
         s.savedSoundInfo().clear();
         return kSoundDone;
     }},
    {193, [](PelorinSystem& s, PelorinActionParams*) {
         s.stop_sound(s.savedSoundInfo());
         return kSoundDone;
     }},
    {194, [](PelorinSystem& s, PelorinActionParams*) {
         s.restart_sound(s.savedSoundInfo());
         return kSoundDone;
     }},
    {195, [](PelorinSystem& s, PelorinActionParams*) {
         s.stopVoice(-1);
         return kSoundDone;
     }},
    {240, [](PelorinSystem& s, PelorinActionParams* p) {
         if (p->p0 == -1) s.setValueMusicOnVoice(0);
         if (p->p0 == 1) s.setValueMusicOnVoice(p->p1);
         if (p->p0 == 0) {
             if (p->p1 >= 0) s.setPercentMusicOnVoice(p->p1);
             // A negative time is replaced by the keep value, so p2 = 500 with p3 = -1 passes 500
             // for the first time and keeps the second. If both are negative, the call is skipped.
             const auto time = [](int t) { return t >= 0 ? static_cast<pf::ULONG>(t) : UxAdvSystem::kKeepMusicOnVoiceTime; };
             if (p->p2 >= 0 || p->p3 >= 0) s.setTimeMusicOnVoice(time(p->p2), time(p->p3), 0);
         }
         return kSoundDone;
     }},
    {259, [](PelorinSystem& s, PelorinActionParams*) {
         int character = -1;
         int voice = -1;
         s.getLastVoice(character, voice);
         s.playCharacterVoice(character, voice, kFull, kFull, nullptr);
         return kSoundDone;
     }},
    {267, [](PelorinSystem& s, PelorinActionParams*) {
         s.scenarioPtr()->clearSoundFileCache();
         return kSoundDone;
     }},
    {268, &SoundActions::action268},
    {315, &SoundActions::action315},
    {316, &SoundActions::action316},
    {317, &SoundActions::action317},
    {318, [](PelorinSystem& s, PelorinActionParams* p) {
         // Here p3 is the character and p0 the volume to store. The characters in s0 get only the
         // stored volume; p2 is applied to the voice of p3 alone, when p1 is 1.
         s.set_voice_volume(p->p3, p->p0);
         if (p->p1 == 1) s.volumeVoice(p->p2, p->p2, 0, false, p->p3);
         if (p->s0 != nullptr && *p->s0 != '\0')
             for (int c : characters(s, p->p3, p->s0)) s.set_voice_volume(c, p->p0);
         return kSoundDone;
     }},
    {319, [](PelorinSystem& s, PelorinActionParams* p) {
         // Any nonzero p0 is passed on as the music id, and 0 stops the music. Actions 320, 321
         // and 323 split on p0 in the same way.
         if (p->p0 != 0) s.playMusic(p->p0, 0, kFull, kFull, true, false, 0, 0, 0);
         else s.stopMusic(0, -1);
         return kSoundDone;
     }},
    {320, [](PelorinSystem& s, PelorinActionParams* p) {
         if (p->p0 != 0) s.playEnv(p->p0, 0, -1, -1);
         else s.stopEnv(0, -1, -1);
         return kSoundDone;
     }},
    {321, [](PelorinSystem& s, PelorinActionParams* p) {
         if (p->p0 != 0) s.playLoopEffect(p->p0, 0, kFull, kFull, 0);
         else s.stopLoopEffect(0, -1);
         return kSoundDone;
     }},
    {323, [](PelorinSystem& s, PelorinActionParams* p) {
         if (p->p0 != 0) s.testVoice(p->p0, p->p1);
         else s.stopVoice(-1);
         return kSoundDone;
     }},
    {324, &SoundActions::action324},
    {325, [](PelorinSystem& s, PelorinActionParams* p) {
         switchBit(s.isMuteEnv(), p->p0, [&](bool on) { s.muteEnv(on); });
         return kSoundDone;
     }},
    {326, [](PelorinSystem& s, PelorinActionParams* p) {
         const int mask = p->p1 == 1 ? kSystemEffects : kPlainEffectMask;
         switchBit(s.isMuteEffect(mask), p->p0, [&](bool on) { s.muteEffect(on, mask); });
         return kSoundDone;
     }},
    {327, [](PelorinSystem& s, PelorinActionParams* p) {
         // Any nonzero p0 mutes, negative values included, so unlike 325 and 326 there is no
         // toggle. Characters already in the wanted state are skipped.
         for (int c : characters(s, p->p1, p->s0))
             if (s.isMuteVoice(c) != (p->p0 != 0)) s.muteVoice(c, p->p0 != 0);
         return kSoundDone;
     }},
    {331, &SoundActions::action331},
    {332, [](PelorinSystem& s, PelorinActionParams* p) {
         s.leaveEffect(p->p0 == 0 ? -1 : 0, kSystemEffectChannel);
         return kSoundDone;
     }},
    {333, [](PelorinSystem& s, PelorinActionParams* p) {
         UxSystemSE* table = s.getSystemSEObject();
         // The slot must lie in 0 to 99; an index outside that range, or a null table, leaves
         // everything as it was.
         if (table != nullptr && p->p0 >= 0 && p->p0 < kSystemSESlots) table->setSlotMute(p->p0, p->p1 != 0);
         return kSoundDone;
     }},
    {336, [](PelorinSystem& s, PelorinActionParams* p) {
         if (p->p3 == 1) s.set_envVoiceMin_volume(p->p0, -1);
         else s.set_envVoice_volume(p->p0, -1);
         return kSoundDone;
     }},
};

}  // namespace

// Scans the table from the top and returns null for an id it does not hold, so callers must check
// before calling the result.
SystemServices::ActionRow SoundActions::row(int id) {
    for (const SoundRow& entry : kSoundRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}

// The high 16 bits of conversion hold the value that 100 percent maps to, and the low 16 bits the
// kind. With 255 as full, a percent slider at 50 gives 128, and an inverted one at 25 counts as 75
// percent and gives 191. An unknown kind returns the value unchanged.
int SoundActions::convertSlider(int value, int conversion) {
    const long long full = (static_cast<unsigned>(conversion) >> 16) & 0xFFFF;
    const int kind = conversion & 0xFFFF;
    if (kind != kConvertPercent && kind != kConvertInverted) return value;
    const long long percent = kind == kConvertPercent ? value : kPercent - static_cast<long long>(value);
    // Doubling the numerator and adding kPercent before dividing rounds a positive result to the
    // nearest whole number instead of cutting it off: 127.5 becomes 128.
    const long long scaled = (full * percent * 2 + kPercent) / (2 * kPercent);
    return static_cast<int>(std::clamp<long long>(scaled, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
}

int SoundActions::action268(PelorinSystem& s, PelorinActionParams* p) {
    FCScenario& scenario = *s.scenarioPtr();
    const bool was = scenario.isEngineSoundMuted();
    // Starting from the current state means that any p0 other than the three known values leaves
    // the mute as it is.
    bool now = was;
    if (p->p0 == kMuteAllToggle) now = !was;
    if (p->p0 == kMuteAllSet) now = true;
    if (p->p0 == kMuteAllClear) now = false;
    scenario.setEngineSoundMute(now);
    // Bit 0 of p1 asks for control p2 to follow the switch. It is updated only when the state
    // really changed and a local control object exists.
    if ((p->p1 & 1) != 0 && now != was)
        if (SystemServices::LocalCtrl* ctrl = s.localCtrl()) ctrl->setControlState(p->p2, now, true);
    return kSoundDone;
}

int SoundActions::action315(PelorinSystem& s, PelorinActionParams* p) { return setVolume(s, *p, {Sound::Music, 0}); }

int SoundActions::action316(PelorinSystem& s, PelorinActionParams* p) { return setVolume(s, *p, {Sound::Env, 0}); }

int SoundActions::action317(PelorinSystem& s, PelorinActionParams* p) {
    // System effects are chosen by p3 == 1 as long as p0 is not above kFull; otherwise the request
    // goes to plain effects.
    const int mask = p->p0 < kFull + 1 && p->p3 == 1 ? kSystemEffects : kPlainEffectMask;
    return setVolume(s, *p, {Sound::Effects, mask});
}

int SoundActions::action324(PelorinSystem& s, PelorinActionParams* p) {
    const bool muted = s.isMuteMusic();
    const bool mute = p->p0 < 0 ? !muted : p->p0 > 0;
    // Bit 0 of p1 makes the switch act on the music at once; without it only the mute flag
    // changes. Nothing happens when the wanted state is already set.
    const bool now = (p->p1 & 1) != 0;
    if (!mute && muted) {
        s.muteMusic(false);
        if (now && p->view != nullptr) {
            const UxAdvSystem::SoundInfo& recorded = p->view->getSoundInfo();
            // Muting with the bit set stopped the music, so unmuting starts it again from the
            // view's recorded sound info, after the mute is lifted. A negative id means no music
            // was recorded.
            if (recorded.entry(UxAdvSystem::SoundInfo::kMusic).id >= 0) s.renew_music(recorded, 0, true);
        }
    } else if (mute && !muted) {
        if (now) s.stopMusic(0, -1);
        s.muteMusic(true);
    }
    return kSoundDone;
}

int SoundActions::action331(PelorinSystem& s, PelorinActionParams* p) {
    // The id stays -1 when p0 is not a slot from 0 to 99 and kPlayById is not set. The action then
    // returns before stopEffect, so a sound already on the channel plays on.
    int id = -1;
    if ((p->p1 & kPlayById) != 0) id = p->p0;
    else if (p->p0 >= 0 && p->p0 < kSystemSESlots) id = s.getSystemSE(p->p0);
    if (id < 0) return kSoundDone;
    // A side given as 0 means full volume, so 0 cannot be used to silence it.
    const int left = p->p2 == 0 ? kFull : p->p2;
    const int right = p->p3 == 0 ? kFull : p->p3;
    s.stopEffect(kSystemEffectChannel, 0);
    s.playSystemEffect(kSystemEffectChannel, id, true, kSystemEffectExtension, left, right, false);
    // Either of the two low bits is enough to skip the wait: p1 = 0x80 plays by id and waits,
    // while 0x81 and 0x82 return at once.
    if ((p->p1 & kNoWait) == 0) s.waitEffect(kSystemEffectChannel);
    return kSoundDone;
}
