/*
 * Carries out the actions of sound settings controls: sliders, mute toggles and test toggles for
 * music, ambient sound, effects, voices, ambient voices and movies. Most actions go through one
 * runner that finds the control's item in the view and hands it to a body for its kind of sound.
 * The body tests the bits of the flag word in a fixed order, slider first, then mute, then test,
 * so one control may do several of these in one run. The remaining actions work on items of the
 * main viewport and take lists of layers, items and characters from a text. The view's saved sound
 * record supplies the volumes to fall back on and the sounds to play again after unmuting. A table
 * at the end maps action ids to their functions.
 */
#include "actions/SoundSettingActions.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actions/SoundActions.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectView.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Row = SystemServices::ActionRow;
using Container = SystemServices::SelectItem;
// The value returned by the volume actions, also when the control or viewport was not found, so a
// caller cannot tell a skipped run from a completed one.
constexpr int kVolumeDone = PelorinSystem::kActionNothing;
// The same for 079, which returns this other code on each of its paths.
constexpr int kPanelDone = PelorinSystem::kActionNothing2;
// Serves both as the full scale of the percent conversion and as the volume given to a sound that
// has none of its own.
constexpr int kSettingFull = UxAdvSystem::kMaxVolume;
// The flag word of a control.
constexpr int kSliderBit = 0x1;
constexpr int kMuteBit = 0x2;
constexpr int kTestBit = 0x4;
// A second slider of the same kind of sound: the voice master volume in 065 and the lower volume
// in 071.
constexpr int kSecondSliderBit = 0x8;
// The meaning depends on the action: another choice of volumes and test in 062, the system's
// effects in 064, a string register instead of a direct value in 065 and 069, and the value passed
// on to the target items in 068.
constexpr int kVariantBit = 0x100;
// 065's mirror: bit 15 mirrors only; bits 12-14 the state shown for a
// muted character when any of bits 16-19 is set (else 1).
constexpr int kMirrorBit = 0x8000;
constexpr int kMirrorStateShift = 12;
constexpr int kMirrorStateMask = 0x7;
constexpr int kMirrorStateGiven = 0xF0000;
// 068's flag word: the character, link and test lists used; the kind of
// the characters that are voices.
constexpr int kCharacterListBit = 0x1;
constexpr int kLinkListBit = 0x2;
constexpr int kTestListBit = 0x4;
constexpr int kVoiceKind = 4;
// Bits 6 and 7 of the flag word choose the slider conversion, for example 0x40 for percent.
constexpr int kConversionShift = 6;
constexpr int kConversionMask = 0x3;
// The notice of a test asked for a muted kind of sound: script dialog 6
// with its answers and the answer when the script did not define it.
constexpr int kMutedDialog = 6;
constexpr int kMutedYes = 6;
constexpr int kMutedNo = 7;
// The test of the system sound effects plays the sound's ".wav".
constexpr char kTestEffectExtension[] = ".wav";
// The music's own volume that 062's variant falls back on.
constexpr int kVariantMusicVolume = 144;
// The movie test: its minimum time, volume (the movie volume) and no
// layer; the movie volume's bits of system register 24.
constexpr pf::ULONG kMovieMinimumTime = 500;
// The low 12 bits of the register; its other bits must survive a volume change.
constexpr int kMovieVolumeMask = 0xFFF;
// 073's refresh list and 069's further characters: entries cut at 256.
constexpr int kListLimit = 256;
// 079: its commands and the parameters it runs 065 and 069 with.
constexpr int kPanelCommands = 4;
// Bit 1 mute, bit 8 character from a string register, bit 15 mirror only, and bit 16 marking the
// state in bits 12-14 as given: (0x19102 >> 12) & 7 is 1, so a muted character shows state 1.
constexpr int kPanelMirrorFlags = 0x19102;
// 321 is 0x141: bit 0 passed along when the slider item is set, bit 6 for the percent conversion,
// and bit 8 so that p0 names a string register.
constexpr int kPanelSliderFlags = 321;
constexpr int kSettingPercent = 100;

// A field's number: decimal, "0x" hexadecimal or "0b" binary.
int fieldInt(const std::string& text) { return FCString(text.c_str()).toInt(); }

// The text split at the separator, at most `limit` fields (the rest
// dropped); blanks before and after each field skipped when asked.
std::vector<std::string> splitFields(const char* text, char separator, int limit, bool trim) {
    // A null text gives no fields, but an empty text gives one empty field, so callers test the
    // content as well as the count. With limit 2, "a,b,c" gives "a" and "b"; "a," gives "a" and an
    // empty field.
    std::vector<std::string> fields;
    if (text == nullptr) return fields;
    std::string rest = text;
    std::size_t from = 0;
    while (static_cast<int>(fields.size()) < limit) {
        const std::size_t to = rest.find(separator, from);
        std::string field = rest.substr(from, to == std::string::npos ? std::string::npos : to - from);
        if (trim) {
            // A field of nothing but blanks becomes empty but keeps its place, so the fields after
            // it do not shift.
            const std::size_t first = field.find_first_not_of(" \t");
            const std::size_t last = field.find_last_not_of(" \t");
            field = first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
        }
        fields.push_back(field);
        if (to == std::string::npos) break;
        // Stays within the text even after a trailing separator: there it equals the length, for
        // which substr returns an empty string instead of throwing.
        from = to + 1;
    }
    return fields;
}

// A saved volume, or the fallback where the record has none.
int savedOr(int volume, int fallback) { return volume >= 0 ? volume : fallback; }

// The dialog's result is dropped, so neither answer unmutes anything here.
void mutedNotice(PelorinSystem& s) { s.system_dialog(kMutedDialog, kMutedYes, kMutedNo, kMutedNo); }

// The control the action was run for: the view's item p0 and its flags
// (p1).
struct SoundControl {
    // Holds references to the caller's parameters and to the view's item, so it must not outlive
    // the action it was made for.
    PelorinSystem& s;
    PelorinActionParams& p;
    Container& item;
    FCLayerSelectItem& widget;
    int flags;

    bool has(int bit) const { return (flags & bit) != 0; }
    // The slider's position turned into a volume by the conversion bits of this control's own
    // flags.
    int value() const { return SoundSettingActions::applyPercent(widget.getValue(), flags); }
    bool on() const { return widget.getState() != 0; }
    void switchOff() {
        // The state is read from the widget but changed through its container; an item that is
        // already off is not set again.
        if (on()) item.setState(0);
    }
    Container* find(int id) const { return p.view->getManager().findContainer(id); }
    // The toggle item with the id is in the view and on.
    bool isOn(int id) const {
        // An id that is not in the view counts as off, which lets the bodies ask about p2 even
        // when the control names no test toggle.
        Container* test = find(id);
        return test != nullptr && test->getItem() != nullptr && test->getItem()->getState() != 0;
    }
    void switchOff(int id) const {
        if (isOn(id)) find(id)->setState(0);
    }
    UxAdvSystem::SoundInfo& saved() const { return p.view->getSoundInfo(); }
    const SoundEntry& saved(int entry) const { return saved().entry(entry); }
    // The control is a test toggle and its kind of sound is not muted; the
    // test toggle of a muted kind shows the notice and switches itself off.
    bool runsTest(bool muted) {
        // True also for a toggle just switched off, so the caller still has to look at on() to
        // choose between playing and stopping.
        if (!has(kTestBit)) return false;
        if (!muted) return true;
        mutedNotice(s);
        switchOff();
        return false;
    }
};

std::optional<SoundControl> soundControl(PelorinSystem& s, PelorinActionParams* p) {
    // Each pointer the control will refer to is checked here, so the bodies can use the view, the
    // item and its widget without testing them again.
    if (p == nullptr || p->view == nullptr) return std::nullopt;
    Container* item = p->view->getManager().findContainer(p->p0);
    if (item == nullptr || item->getItem() == nullptr) return std::nullopt;
    return SoundControl{s, *p, *item, *item->getItem(), p->p1};
}

// What an action does with its control; nothing without one.
using ControlBody = void (*)(PelorinSystem& s, SoundControl& c, const PelorinActionParams& p);

int runControl(PelorinSystem& s, PelorinActionParams* params, ControlBody body) {
    std::optional<SoundControl> control = soundControl(s, params);
    // Without a control the body is skipped, but the action still reports the same result.
    if (control) body(s, *control, *params);
    return kVolumeDone;
}

// The mute toggle of a kind of sound: switched on, the kind is muted
// (unless it is already), what plays of it stopped first and the test
// toggle p2 switched off; switched off, unmuted and the kind's saved sound,
// if there is one, played again.
template <typename Mute, typename Stop, typename Resume>
void muteToggle(SoundControl& c, bool muted, bool playing, int entry, Mute mute, Stop stop, Resume resume) {
    // Each caller passes its own mute, stop and resume steps along with the state read before the
    // call. The muted and playing values are therefore not refreshed while this runs.
    if (!c.has(kMuteBit)) return;
    if (!c.on()) {
        // Unmuting comes before the resume, so the saved sound is started with its kind no longer
        // muted. A negative id marks an empty entry, and then nothing is started.
        mute(false);
        if (c.saved(entry).id >= 0) resume(c.saved());
        return;
    }
    if (muted) return;
    // The test toggle is switched off here because the sound it stands for has just been stopped;
    // with nothing playing it is left as it is.
    if (playing) {
        stop();
        c.switchOff(c.p.p2);
    }
    mute(true);
}

FCLayerViewport* mainViewport(PelorinSystem& s) {
    // Null when the system has no view; callers must check before using it.
    scobjLayerViewport* view = s.view();
    return view != nullptr ? view->getViewport() : nullptr;
}

// The character a text names: its number, or (bit 8 of the flags) the
// number held by the string register it names.
int characterOf(PelorinSystem& s, int value, int flags) {
    if ((flags & kVariantBit) == 0) return value;
    // A register number outside the table gives -1 instead of reading past it.
    if (value < 0 || value >= s.scenarioPtr()->getStrReg().getCount()) return -1;
    return s.treg(value).toInt();
}

// The music's controls (062).
void musicControl(PelorinSystem& s, SoundControl& c, const PelorinActionParams& p) {
    const bool variant = c.has(kVariantBit);
    if (c.has(kSliderBit)) {
        const int v = c.value();
        // After the setting changes, the playing music is also given its own volume again. That
        // volume is chosen below: in the variant, p3 while test toggle p2 is on, else the saved
        // volumes; otherwise a positive p3 first, then the saved volumes unless the test is on.
        // Full volume remains where none of these applies.
        s.set_music_volume(v, v);
        if (s.isPlayMusic()) {
            const SoundEntry& saved = c.saved(UxAdvSystem::SoundInfo::kMusic);
            int left = kSettingFull;
            int right = kSettingFull;
            if (variant && c.isOn(p.p2)) {
                left = right = p.p3 < 1 ? kSettingFull : p.p3;
            } else if (variant) {
                left = savedOr(saved.left, kVariantMusicVolume);
                right = savedOr(saved.right, kVariantMusicVolume);
            } else if (p.p3 > 0) {
                left = right = p.p3;
            } else if (!(p.p2 > 0 && c.isOn(p.p2))) {
                left = savedOr(saved.left, kSettingFull);
                right = savedOr(saved.right, kSettingFull);
            }
            s.volumeMusic(left, right, 0, false);
        }
    }
    muteToggle(
        c, s.isMuteMusic(), s.isPlayMusic(), UxAdvSystem::SoundInfo::kMusic, [&](bool on) { s.muteMusic(on); },
        [&] { s.stopMusic(0, -1); }, [&](const UxAdvSystem::SoundInfo& saved) { s.renew_music(saved, 0, true); });
    if (c.runsTest(s.isMuteMusic())) {
        if (!c.on()) {
            s.stopMusic(0, -1);
        } else if (variant) {
            // s0: the music, its two volumes and a fade, blanks skipped.
            const std::vector<std::string> f = splitFields(p.s0, ',', 4, true);
            // Missing fields read as 0 and the fade is multiplied by 4: "12, 200, 180, 5" plays
            // music 12 at 200 and 180 with a fade value of 20.
            const auto at = [&](std::size_t i) { return i < f.size() ? fieldInt(f[i]) : 0; };
            s.playMusic(at(0), 0, at(1), at(2), true, false, 0, at(3) * 4, 0);
        } else {
            if (p.p3 > 0) s.volumeMusic(p.p3, p.p3, 0, false);
            s.playMusic(p.p2, 0, kSettingFull, kSettingFull, true, false, 0, 0, 0);
        }
    }
}

// The ambient sound's controls (063).
void ambientControl(PelorinSystem& s, SoundControl& c, const PelorinActionParams& p) {
    if (c.has(kSliderBit)) {
        const int v = c.value();
        s.set_env_volume(v, v);
        if (s.isPlayEnv()) {
            const SoundEntry& saved = c.saved(UxAdvSystem::SoundInfo::kEnv);
            int left = kSettingFull;
            int right = kSettingFull;
            // A positive p3 wins; then, with the test toggle off, the saved volumes if both sides
            // are present; then the volumes of the playing sound's definition. If there is no
            // definition either, full volume stays.
            if (p.p3 > 0) {
                left = right = p.p3;
            } else if (!c.isOn(p.p2) && saved.left >= 0 && saved.right >= 0) {
                left = saved.left;
                right = saved.right;
            } else if (const PelorinSystem::ENV_DATA_* own = s.findEnv(s.playingEnv())) {
                // The first layer of the definition carries its volumes.
                left = own->layers[0].left;
                right = own->layers[0].right;
            }
            s.volumeEnv(left, right, 0, false);
        }
    }
    muteToggle(
        c, s.isMuteEnv(), s.isPlayEnv(), UxAdvSystem::SoundInfo::kEnv, [&](bool on) { s.muteEnv(on); },
        [&] { s.stopEnv(0, -1, -1); }, [&](const UxAdvSystem::SoundInfo& saved) { s.renew_env(saved, true); });
    if (c.runsTest(s.isMuteEnv())) {
        if (c.on())
            s.playEnv(p.p2, 0, -1, -1);
        else
            s.stopEnv(0, -1, -1);
    }
}

// The system sound effects, tested on the system's effect channel.
void systemEffectControl(PelorinSystem& s, SoundControl& c, const PelorinActionParams& p) {
    const int mask = UxAdvSystem::kSystemEffectKind;
    const int channel = SoundChannels::kSystemEffectChannel;
    if (c.has(kSliderBit)) {
        s.set_effect_volume(c.value(), -1, mask);
        // The control may be slider and test toggle in one, and then its own state counts;
        // otherwise p2 names the toggle.
        const bool testOn = c.has(kTestBit) ? c.on() : p.p2 > 0 && c.isOn(p.p2);
        if (testOn) {
            int left = kSettingFull;
            int right = kSettingFull;
            // Both volumes go in at full and come back changed by the call, so the lines above
            // must run before it, and the channel is set from the result.
            s.correctEffectVolume(left, right, mask);
            s.scenarioPtr()->setSoundVolume(s.getRawEffectChannel(channel), left, right, 0, true);
        }
    }
    // Does not use muteToggle: there is no saved system effect to resume, and whether to stop the
    // channel depends on the test toggle and not on a playing check.
    if (c.has(kMuteBit)) {
        if (!c.on()) {
            s.muteEffect(false, mask);
        } else if (!s.isMuteEffect(mask)) {
            if (c.isOn(p.p2)) {
                s.stopEffect(channel, 0);
                c.switchOff(p.p2);
            }
            s.muteEffect(true, mask);
        }
    }
    if (c.runsTest(s.isMuteEffect(mask))) {
        // Stopping first serves both directions: switched off, that is all there is to do;
        // switched on, the channel is cleared before the new test sound starts.
        s.stopEffect(channel, 0);
        // Played as kind 80: at (256, 256) corrected by register 37.
        if (c.on()) s.playSystemEffect(channel, p.p2, true, kTestEffectExtension, kSettingFull, kSettingFull, false);
    }
}

// The loop effect.
void loopEffectControl(PelorinSystem& s, SoundControl& c, const PelorinActionParams& p) {
    const int mask = UxAdvSystem::kPlainEffectKind;
    if (c.has(kSliderBit)) {
        s.set_effect_volume(c.value(), -1, mask);
        if (s.isPlayLoop()) {
            const SoundEntry& saved = c.saved(UxAdvSystem::SoundInfo::kLoopEffect);
            // Starts from the saved volumes, each side falling back on its own: a saved left of
            // 200 with no right gives 200 and full. A positive p3 replaces both.
            int left = savedOr(saved.left, kSettingFull);
            int right = savedOr(saved.right, kSettingFull);
            if (p.p3 > 0) {
                // The running test's volumes are fetched in the next branch, which is tried only
                // when p3 is not positive; a negative side returned there is again taken as full.
                left = right = p.p3;
            } else if (p.p2 > 0 && c.isOn(p.p2) && s.getLoopVolume(left, right, mask)) {
                left = savedOr(left, kSettingFull);
                right = savedOr(right, kSettingFull);
            }
            s.volumeLoopEffect(left, right, 0, false, mask);
        }
    }
    muteToggle(
        c, s.isMuteEffect(mask), s.isPlayLoop(), UxAdvSystem::SoundInfo::kLoopEffect,
        [&](bool on) { s.muteEffect(on, mask); }, [&] { s.stopLoopEffect(0, -1); },
        [&](const UxAdvSystem::SoundInfo& saved) { s.renew_loop(saved, true); });
    if (c.runsTest(s.isMuteEffect(mask))) {
        if (p.p3 > 0) s.volumeLoopEffect(p.p3, p.p3, 0, false, mask);
        if (c.on())
            s.playLoopEffect(p.p2, 0, kSettingFull, kSettingFull, UxAdvSystem::kLoopWav);
        else
            s.stopLoopEffect(0, -1);
    }
}

// The sound effects' controls (064): the system's with bit 8, else the loop effect's.
void effectControl(PelorinSystem& s, SoundControl& c, const PelorinActionParams& p) {
    if (c.has(kVariantBit))
        systemEffectControl(s, c, p);
    else
        loopEffectControl(s, c, p);
}

// The voice controls of one or more characters (065).
void voiceControl(PelorinSystem& s, SoundControl& c, const PelorinActionParams& p) {
    // s0: the character text (or, with bit 8, the string register holding
    // it); for the toggles followed by ";" and a list of ids.
    const std::vector<std::string> parts = splitFields(p.s0, ';', 2, false);
    // A missing s0 gives an empty character text, not an error.
    std::string characters = parts.empty() ? std::string() : parts[0];
    if (c.has(kVariantBit)) {
        // With bit 8 the text is a register number, and the register's content takes its place; a
        // number outside the table leaves the text empty.
        const int reg = fieldInt(characters);
        characters = reg >= 0 && reg < s.scenarioPtr()->getStrReg().getCount() ? s.treg(reg).getText() : "";
    }
    const std::vector<std::string> entries =
        parts.size() < 2 ? std::vector<std::string>() : splitFields(parts[1].c_str(), '.', kListLimit, true);
    const int first = fieldInt(characters);
    // For example, p1 0x32002 has bits 16 and 17 set, and (0x32002 >> 12) & 7 is 2, so the muted
    // state shown is 2. Without any of bits 16-19, bits 12-14 are ignored.
    const int mirrorState = (p.p1 & kMirrorStateGiven) != 0 ? (p.p1 >> kMirrorStateShift) & kMirrorStateMask : 1;
    std::set<int> listed;
    // The whole set is used for volumes and mutes, while `first` alone decides the mirror, the
    // list entry and the test.
    UxAdvSystem::splitString(listed, characters.c_str(), ".", "-");
    if (c.has(kSliderBit)) {
        const int v = c.value();
        // When voices are not set individually, a single volume is stored under character 0 and
        // the listed characters are not touched.
        if (s.isIndividualVoice()) {
            for (int character : listed) s.set_voice_volume(character, v);
        } else {
            s.set_voice_volume(0, v);
        }
        // While the test toggle is on, the first character's voice is given its volume again after
        // the new setting: p3 when it is at least 1, else full.
        if (c.isOn(p.p2)) {
            if (p.p3 < 1)
                s.volumeVoice(kSettingFull, kSettingFull, 0, false, first);
            else
                s.volumeCharacterVoice(first, p.p3, p.p3, 0, false);
        }
    }
    if (c.has(kSecondSliderBit)) {
        s.set_voice_master_volume(c.value());
        // Starts at -1 so that, if no last voice is reported, no character is refreshed after the
        // master volume changes.
        int character = -1;
        int voice = -1;
        s.getLastVoice(character, voice);
        if (character >= 0) s.volumeVoice(kSettingFull, kSettingFull, 0, false, character);
    }
    // The entry c of the list, when there is one.
    const bool hasEntry = first > 2 && first < static_cast<int>(entries.size()) && !entries[first].empty();
    if (c.has(kMuteBit)) {
        // In mirror mode the item follows the character's mute state and no mute is changed. An
        // item that is already on for a muted character keeps its state, even one other than
        // mirrorState.
        if (c.has(kMirrorBit)) {
            if (s.isMuteVoice(first) && !c.on())
                c.item.setState(mirrorState);
            else if (!s.isMuteVoice(first) && c.on())
                c.item.setState(0);
        } else {
            if (c.on()) {
                // Read before anything changes: the voice is stopped before the characters are
                // muted, and the toggle is switched off last.
                const bool testOn = c.isOn(p.p2);
                if (testOn) s.stopVoice(UxAdvSystem::kAllVoices);
                for (int character : listed)
                    if (!s.isMuteVoice(character)) s.muteVoice(character, true);
                if (testOn) c.switchOff(p.p2);
            } else {
                for (int character : listed)
                    if (s.isMuteVoice(character)) s.muteVoice(character, false);
            }
            // The item named by the entry is kept in step with this toggle, showing mirrorState
            // for muted and 0 for not muted; an id that is not in the view is ignored.
            if (hasEntry) {
                if (Container* other = c.find(fieldInt(entries[first]))) other->setState(c.on() ? mirrorState : 0);
            }
        }
    }
    if (c.has(kTestBit)) {
        // The entry does double duty: for a mute toggle it is the id of the other item, for a test
        // toggle the voice to play. Without an entry p2 is the voice.
        const int voice = hasEntry ? fieldInt(entries[first]) : p.p2;
        // Handled here and not by runsTest, because a muted character also has the voices stopped
        // before the notice is shown.
        if (s.isMuteVoice(first)) {
            s.stopVoice(UxAdvSystem::kAllVoices);
            mutedNotice(s);
            c.switchOff();
        } else if (c.on()) {
            if (p.p3 > 0) s.volumeCharacterVoice(first, p.p3, p.p3, 0, false);
            s.testVoice(voice, first);
        } else {
            s.stopVoice(UxAdvSystem::kAllVoices);
        }
    }
}

// The ambient voices' controls (071).
void ambientVoiceControl(PelorinSystem& s, SoundControl& c, const PelorinActionParams& p) {
    if (c.has(kSliderBit)) {
        const int v = c.value();
        s.set_envVoice_volume(v, v);
        const bool testOn = p.p2 > 0 && c.isOn(p.p2);
        // Each channel is treated on its own, with its own saved entry; channels that play nothing
        // are passed over, so they are not given a volume.
        for (int n = 0; n < SoundChannels::kEnvVoices; ++n) {
            if (s.playingEnvVoice(n) < 0) continue;
            const SoundEntry& saved = c.saved(UxAdvSystem::SoundInfo::envVoiceEntry(n));
            int left = savedOr(saved.left, kSettingFull);
            int right = savedOr(saved.right, kSettingFull);
            if (p.p3 > 0) {
                left = right = p.p3;
            } else if (testOn && s.getEnvVoiceVolumeEx(n, left, right)) {
                left = savedOr(left, kSettingFull);
                right = savedOr(right, kSettingFull);
            }
            // Volumes in order of preference: p3 when positive, those reported for the channel
            // while test toggle p2 is on, then the saved ones, with full for a missing side.
            s.volumeEnvVoiceEx(n, false, left, right, 0, false);
        }
    }
    if (c.has(kSecondSliderBit)) {
        const int v = c.value();
        s.set_envVoiceMin_volume(v, v);
    }
    // Written out instead of using muteToggle because several channels are stopped or resumed
    // under one mute. The order is the same: unmute before resuming, stop before muting. Here test
    // toggle p2 is switched off even if no channel was playing.
    if (c.has(kMuteBit)) {
        if (!c.on()) {
            s.muteEnvVoice(false);
            for (int n = 0; n < SoundChannels::kEnvVoices; ++n)
                if (c.saved(UxAdvSystem::SoundInfo::envVoiceEntry(n)).id >= 0) s.renew_envVoiceEx(c.saved(), n, true);
        } else if (!s.isMuteEnvVoice()) {
            for (int n = 0; n < SoundChannels::kEnvVoices; ++n)
                if (s.playingEnvVoice(n) >= 0) s.stopEnvVoiceEx(n, 0, -1);
            s.muteEnvVoice(true);
            c.switchOff(p.p2);
        }
    }
    // The test works on channel 0.
    if (c.runsTest(s.isMuteEnvVoice())) {
        if (p.p3 > 0) s.volumeEnvVoiceEx(0, false, p.p3, p.p3, 0, false);
        if (c.on())
            s.playEnvVoiceEx(0, p.p2, 0, kSettingFull, kSettingFull, 0, nullptr);
        else
            s.stopEnvVoiceEx(0, 0, -1);
    }
}

// The movies' controls (072).
void movieControl(PelorinSystem& s, SoundControl& c, const PelorinActionParams& p) {
    // The converted value replaces the low 12 bits: a register of 0x5064 with volume 128 becomes
    // 0x5080.
    if (c.has(kSliderBit))
        s.sreg(UxAdvSystem::kRegMovie,
               (s.sreg(UxAdvSystem::kRegMovie) & ~kMovieVolumeMask) | (c.value() & kMovieVolumeMask));
    // A control that also has the mute bit does not start the test movie.
    if (c.has(kTestBit) && !c.has(kMuteBit) && c.on()) {
        UxAdvSystem::SoundInfo sounds;
        // Fills `sounds` with what was stopped; the same record must go to restart_sound after the
        // movie call for the sounds to come back.
        s.stop_sound(sounds);
        const bool release = s.checkSystemFlag(0);
        // A negative p2 means the movie is named by the text s0, a null text being passed as an
        // empty name; otherwise p2 is its number.
        if (p.p2 < 0)
            s.playVideo(p.s0 != nullptr ? p.s0 : "", 0, kMovieMinimumTime, -1, release, nullptr, -1);
        else
            s.playVideo(p.p2, 0, kMovieMinimumTime, -1, release, nullptr, -1, nullptr);
        s.restart_sound(sounds);
        // The toggle returns to off by itself, so the next press switches it on and runs the test
        // again.
        c.switchOff();
    }
}

}  // namespace

int SoundSettingActions::applyPercent(int value, int flags) {
    // Packs the full scale into the upper 16 bits and bits 6-7 of the flags into the lower ones.
    // With a full scale of 256, flags 0x40 turn 50 into 128, while flags without these bits return
    // the value unchanged.
    return SoundActions::convertSlider(value, (kSettingFull << 16) | ((flags >> kConversionShift) & kConversionMask));
}

int SoundSettingActions::action062(PelorinSystem& s, PelorinActionParams* params) {
    return runControl(s, params, musicControl);
}

int SoundSettingActions::action063(PelorinSystem& s, PelorinActionParams* params) {
    return runControl(s, params, ambientControl);
}

int SoundSettingActions::action064(PelorinSystem& s, PelorinActionParams* params) {
    return runControl(s, params, effectControl);
}

int SoundSettingActions::action065(PelorinSystem& s, PelorinActionParams* params) {
    return runControl(s, params, voiceControl);
}

int SoundSettingActions::action071(PelorinSystem& s, PelorinActionParams* params) {
    return runControl(s, params, ambientVoiceControl);
}

int SoundSettingActions::action072(PelorinSystem& s, PelorinActionParams* params) {
    return runControl(s, params, movieControl);
}

int SoundSettingActions::action073(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kVolumeDone;
    const PelorinActionParams& p = *params;
    // With neither layer nor item given, p2 is taken as the volume itself: no item is set and no
    // conversion is made.
    if (p.p0 == 0 && p.p1 == 0) {
        s.set_voice_master_volume(p.p2);
        return kVolumeDone;
    }
    FCLayerViewport* viewport = mainViewport(s);
    if (viewport == nullptr) return kVolumeDone;
    const int layer = s.cmdLid2lid(p.p0);
    viewport->setSelectItemValue(layer, p.p1, p.p2, p.p3 & kSliderBit);
    // The value is read back from the item instead of reusing p2, so the volume agrees with what
    // the slider holds after being set.
    s.set_voice_master_volume(applyPercent(viewport->getSelectItemValue(layer, p.p1), p.p3));
    // The master volume is already set at this point; a missing, empty, "*" or -1 list just means
    // that no voice is refreshed.
    if (p.view == nullptr || p.s0 == nullptr || p.s0[0] == '\0' || std::strcmp(p.s0, "*") == 0 ||
        fieldInt(p.s0) == -1)
        return kVolumeDone;
    // Entries "character.item": the first whose item is on refreshes that
    // character's voice.
    for (const std::string& entry : splitFields(p.s0, ';', kListLimit, false)) {
        // With "3.12;4.15", item 12 off and item 15 on, character 4 is refreshed and the rest of
        // the list is not looked at. An entry without a dot is skipped.
        const std::vector<std::string> pair = splitFields(entry.c_str(), '.', 2, true);
        if (pair.size() < 2) continue;
        Container* item = p.view->getManager().findContainer(fieldInt(pair[1]));
        if (item == nullptr || item->getItem() == nullptr || item->getItem()->getState() == 0) continue;
        s.volumeVoice(kSettingFull, kSettingFull, 0, false, fieldInt(pair[0]));
        break;
    }
    return kVolumeDone;
}

std::vector<int> SoundSettingActions::numberList(const char* text) {
    std::vector<int> numbers;
    for (const std::string& field : splitFields(text, '.', kListLimit, true)) {
        // Empty fields and repeated numbers take no place in the result: "3.5..3.8" gives 3, 5, 8.
        // A position in the result can thus differ from the one in the text, which matters to 068,
        // where lists are paired by position.
        if (field.empty()) continue;
        const int number = fieldInt(field);
        bool seen = false;
        for (int known : numbers) seen = seen || known == number;
        if (!seen) numbers.push_back(number);
    }
    return numbers;
}


int SoundSettingActions::action068(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kVolumeDone;
    const PelorinActionParams& p = *params;
    FCLayerViewport* viewport = mainViewport(s);
    if (viewport == nullptr) return kVolumeDone;
    const std::vector<std::string> f = splitFields(p.s0, ',', 8, true);
    // Field order of s0: target layer, target items, kind, characters, link layer, link items,
    // test layer, test items. Missing fields read as empty, giving number 0 or an empty list.
    const auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
    const int targetLayer = s.cmdLid2lid(fieldInt(field(0)));
    const std::vector<int> targets = numberList(field(1).c_str());
    // Character volumes are set only when the kind is 4 and bit 0 of p2 is given as well;
    // otherwise just the target items move.
    const bool voices = fieldInt(field(2)) == kVoiceKind && (p.p2 & kCharacterListBit) != 0;
    const std::vector<int> characters = numberList(field(3).c_str());
    const int linkLayer = s.cmdLid2lid(fieldInt(field(4)));
    const std::vector<int> links = numberList(field(5).c_str());
    const int testLayer = s.cmdLid2lid(fieldInt(field(6)));
    const std::vector<int> tests = numberList(field(7).c_str());
    // The source slider, item p1 of layer p0, is read once before the loop, so changes to the
    // targets cannot alter the value being copied.
    const int v = viewport->getSelectItemValue(s.cmdLid2lid(p.p0), p.p1);
    const int passOn = (p.p2 & kVariantBit) != 0 ? 1 : 0;
    for (std::size_t n = 0; n < targets.size(); ++n) {
        // With bit 1 a target follows the source only while its link item is in state p3. Targets
        // beyond the end of the link list are not held back by this.
        if ((p.p2 & kLinkListBit) != 0 && n < links.size() &&
            viewport->getSelectItemState(linkLayer, links[n]) != p.p3)
            continue;
        viewport->setSelectItemValue(targetLayer, targets[n], v, passOn);
        // Read back after setting, so the character's volume is made from the value its own slider
        // ended up with.
        const int t = viewport->getSelectItemValue(targetLayer, targets[n]);
        if (voices && n < characters.size()) s.set_voice_volume(characters[n], applyPercent(t, p.p2));
        // A character whose test item is on has its voice volume given again, even when the kind
        // is not the voices' one.
        if ((p.p2 & kTestListBit) != 0 && n < tests.size() && n < characters.size() &&
            viewport->getSelectItemState(testLayer, tests[n]) > 0)
            s.volumeVoice(kSettingFull, kSettingFull, 0, false, characters[n]);
    }
    if (voices)
        for (int character : characters) s.set_voice_volume(character, applyPercent(v, p.p2));
    return kVolumeDone;
}

int SoundSettingActions::action069(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kVolumeDone;
    const PelorinActionParams& p = *params;
    const int character = characterOf(s, p.p0, p.p2);
    const std::vector<std::string> f = splitFields(p.s0, ',', 5, true);
    // Field order of s0: slider layer, slider item, test layer, test item, further characters.
    const auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
    FCLayerViewport* viewport = mainViewport(s);
    // Used directly when no slider layer is named or there is no main viewport; otherwise replaced
    // by what the slider holds after being set to p1.
    int value = p.p1;
    if (!field(0).empty() && viewport != nullptr) {
        const int layer = s.cmdLid2lid(fieldInt(field(0)));
        viewport->setSelectItemValue(layer, fieldInt(field(1)), p.p1, p.p2 & kSliderBit);
        value = viewport->getSelectItemValue(layer, fieldInt(field(1)));
    }
    // With p2 321 and a slider value of 50, the conversion is (321 >> 6) & 3 = 1, percent, giving
    // 128 of 256.
    const int volume = applyPercent(value, p.p2);
    s.set_voice_volume(character, volume);
    std::set<int> others;
    UxAdvSystem::splitString(others, field(4).c_str(), ".", "-");
    int count = 0;
    for (int other : others) {
        // The set is in ascending order, so a longer list keeps its 256 lowest numbers. The main
        // character counts towards the limit if listed, but is not set twice.
        if (++count > kListLimit) break;
        if (other != character) s.set_voice_volume(other, volume);
    }
    // The voice is refreshed after the volumes are stored, and for the main character alone, when
    // the test item is on.
    if (!field(2).empty() && viewport != nullptr &&
        viewport->getSelectItemState(s.cmdLid2lid(fieldInt(field(2))), fieldInt(field(3))) > 0)
        s.volumeVoice(kSettingFull, kSettingFull, 0, false, character);
    return kVolumeDone;
}

int SoundSettingActions::action079(PelorinSystem& s, PelorinActionParams* params) {
    // Any p0 other than 0 does nothing and returns the usual result.
    if (params == nullptr || params->p0 != 0) return kPanelDone;
    const PelorinActionParams& p = *params;
    FCLayerViewport* viewport = mainViewport(s);
    // Commands run from left to right, at most four; a blank one, such as the one after a trailing
    // ";", uses up a place and is skipped.
    for (const std::string& command : splitFields(p.s0, ';', kPanelCommands, false)) {
        const std::vector<std::string> f = splitFields(command.c_str(), ',', 5, true);
        if (f.empty() || f[0].empty()) continue;
        switch (fieldInt(f[0])) {
            case 0: {
                // The text is cut from the raw command and not from the split fields, so its own
                // commas and blanks are kept: "0,One, two" stores "One, two". Without a comma the
                // register is emptied.
                const std::size_t comma = command.find(',');
                if (p.p2 >= 0 && p.p2 < s.scenarioPtr()->getStrReg().getCount())
                    s.treg(p.p2, comma == std::string::npos ? "" : command.substr(comma + 1).c_str());
                break;
            }
            case 1: {
                if (f.size() < 4 || viewport == nullptr) break;
                const int layer = s.cmdLid2lid(fieldInt(f[1]));
                const int item = fieldInt(f[2]);
                // Remembered before the actions below run, as it decides both the stopping of
                // voices here and the switching off of the item at the end.
                const bool on = viewport->getSelectItemState(layer, item) > 0;
                if (on) s.stopVoice(UxAdvSystem::kAllVoices);
                // Field 3 holds two item ids, "a.b": a is the mute toggle to bring in line, b the
                // voice slider. A missing or non-positive id leaves that step out.
                const std::vector<std::string> ab = splitFields(f[3].c_str(), '.', 2, true);
                const int a = ab.empty() ? 0 : fieldInt(ab[0]);
                const int b = ab.size() < 2 ? 0 : fieldInt(ab[1]);
                const std::string self = std::to_string(p.p2);
                // Runs 065 in mirror mode, with the register number p2 as its text, so toggle a
                // shows the mute state without changing it.
                if (a > 0)
                    s.action(65, static_cast<pf::ULONG>(p.flags), a, kPanelMirrorFlags, item, 0, self.c_str(), nullptr,
                             p.view, p.holder);
                if (b > 0) {
                    // Volume to percent, rounded by adding half the full scale: 128 of 256 gives
                    // (12800 + 128) / 256 = 50. 069 turns the percent back into a volume.
                    const int volume = (s.get_voice_volume(p.p1) * kSettingPercent + kSettingFull / 2) / kSettingFull;
                    const std::string fields = f[1] + "," + std::to_string(b) + "," + f[2] + "," + f[3];
                    s.action(69, static_cast<pf::ULONG>(p.flags), p.p1, volume, kPanelSliderFlags, 0, fields.c_str(),
                             nullptr, p.view, p.holder);
                }
                if (on) {
                    // The viewport's lock is held while the layer is checked, the item looked up
                    // and its state set, and is released at the end of this block, after the two
                    // actions have already run.
                    FCLock hold(viewport->getViewportLock());
                    FCLayerSelectItem* widget =
                        viewport->isLayerInUse(layer) ? viewport->getLayer(layer)->getSelectItem(item) : nullptr;
                    if (widget != nullptr) widget->setState(0, true);
                }
                break;
            }
            case 2: {
                if (f.size() < 5 || viewport == nullptr) break;
                const int layer = s.cmdLid2lid(fieldInt(f[1]));
                UxLayerSurface picture;
                // The picture is loaded before the lock is taken, so the viewport is not held
                // during loading; if loading fails, the layer stays as it was.
                if (!picture.load(0, f[2].c_str(), 0, 0, nullptr)) break;
                FCLock hold(viewport->getViewportLock());
                if (!viewport->isLayerInUse(layer)) break;
                FCLayerSurface* surface = viewport->getLayer(layer);
                // The whole picture is drawn with fields 3 and 4 as its position. A layer without
                // a 24-bit surface gets no drawing, but is still invalidated.
                if (UxLayerVSurface24* target = surface->getSurface().surface24())
                    picture.blt(*target, fieldInt(f[3]), fieldInt(f[4]), 0, 0, picture.width(), picture.height(), -2);
                surface->invalidate(nullptr);
                break;
            }
            default:
                // 3 (a text of its own) and other numbers do nothing.
                break;
        }
    }
    return kPanelDone;
}

namespace {

struct SoundSettingRow {
    int id;
    Row row;
};

// An action becomes reachable through row() by its entry here; ids must stay unique, since the
// first match is returned.
const SoundSettingRow kSoundSettingRows[] = {
    {62, &SoundSettingActions::action062}, {63, &SoundSettingActions::action063},
    {64, &SoundSettingActions::action064}, {65, &SoundSettingActions::action065},
    {68, &SoundSettingActions::action068}, {69, &SoundSettingActions::action069},
    {71, &SoundSettingActions::action071}, {72, &SoundSettingActions::action072},
    {73, &SoundSettingActions::action073}, {79, &SoundSettingActions::action079},
};

}  // namespace

// A plain search of the table; the null for an unknown id has to be checked before the result is
// called.
SystemServices::ActionRow SoundSettingActions::row(int id) {
    for (const SoundSettingRow& entry : kSoundSettingRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}
