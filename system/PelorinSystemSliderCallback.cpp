// The sliders' callback: a slider's value applied at once to a volume or
// to the message window's transparency.
#include <algorithm>
#include <array>
#include <string>

#include "message/PelorinMessageParam.h"
#include "adv/sound/SoundChannels.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "viewport/Easing.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The full volume, and the window transparency's full value.
constexpr int kSliderFullVolume = 256;
constexpr int kSliderFullWindow = 255;
// The window's fade: its slot, at once.
constexpr int kSliderWindowFadeSlot = 7;
// The environment voices.
constexpr int kSliderEnvVoices = SoundChannels::kEnvVoices;

// The callback text's fields: at most count, "." ending a field (a run of
// dots one separator), blanks and tabs skipped before each field, the last
// field taking the rest.
void sliderCallbackFields(const char* text, FCString* fields, int count) {
    // A null text reads as an empty one, so the loop still runs and sets each of the count fields
    // to empty.
    const char* p = text != nullptr ? text : "";
    for (int k = 0; k < count; ++k) {
        while (*p == ' ' || *p == '\t') ++p;
        // Tested before the search for a dot, so the last field keeps its dots: "0.1.2.a.b" with a
        // count of 4 gives "0", "1", "2" and "a.b".
        if (k == count - 1) {
            fields[k] = p;
            return;
        }
        const char* end = p;
        while (*end != '\0' && *end != '.') ++end;
        // The piece is copied because the source has no terminator at the dot. When the text ends
        // early, p stays on its terminator and the remaining fields come out empty.
        fields[k] = std::string(p, end).c_str();
        p = end;
        while (*p == '.') ++p;
    }
}

}  // namespace

// Static entry for the slider: the object comes out of params.system, which
// selectItemCallbackParams fills in, and -1 is the answer when there is none.
int PelorinSystem::SiMoveCallback(int low, int range, int value, int previous,
                                  const SystemServices::MoveCallbackParams& params) {
    if (params.system == nullptr) return -1;
    return params.system->siMoveCallback(low, range, value, previous, params);
}

int PelorinSystem::siMoveCallback(int /*low*/, int /*range*/, int value, int /*previous*/,
                                  const SystemServices::MoveCallbackParams& params) {
    // The words are in the order selectItemCallbackParams writes them: the type first, then the
    // numbers of the text from word 1 on.
    const int kind = params.words[0];
    const int layerId = params.words[1];
    const int mode = params.words[2];
    const int extra = params.words[3];
    // The range test relies on the kinds from music to voice master being consecutive values. A
    // kind outside it returns -1 before any setting has changed.
    const bool handled = (kind >= kSliderMusic && kind <= kSliderVoiceMaster) || kind == kSliderWindow;
    if (!handled) return -1;
    const int full = kind == kSliderWindow ? kSliderFullWindow : kSliderFullVolume;
    int v = value;
    // Only the two percent modes scale the value, against 255 for the window and 256 for the
    // volumes; in other modes the slider's value is used as it stands.
    if (mode == kSliderPercent || mode == kSliderInvertedPercent) v = applyPercent(value, full, mode == kSliderInvertedPercent);
    int left = 0;
    int right = 0;
    switch (kind) {
    case kSliderMusic:
        set_music_volume(v, v);
        // The setting is stored first, then the volumes that getMusicVolume reports are sent again
        // so that the music takes it up. If it returns false, only the setting changes.
        if (getMusicVolume(left, right)) volumeMusic(left, right, 0, true);
        break;
    case kSliderEnv:
        set_env_volume(v, v);
        if (isPlayEnv()) volumeEnv(kSliderFullVolume, kSliderFullVolume, 0, true);
        break;
    case kSliderEffect:
        set_effect_volume(v, -1, kPlainEffectKind);
        if (getLoopVolume(left, right, kPlainEffectKind)) volumeLoopEffect(left, right, 0, true, kPlainEffectKind);
        break;
    case kSliderSystemEffect:
        set_effect_volume(v, -1, kSystemEffectKind);
        volumeLoopEffect(kSliderFullVolume, kSliderFullVolume, 0, true, kSystemEffectKind);
        break;
    case kSliderEnvVoice:
        // A nonzero extra selects the minimum setting instead of the normal one, and the same
        // choice is passed on for each environment voice that is playing.
        if (extra != 0) {
            set_envVoiceMin_volume(v, v);
        } else {
            set_envVoice_volume(v, v);
        }
        for (int n = 0; n < kSliderEnvVoices; ++n) {
            if (isPlayEnvVoiceEx(n)) volumeEnvVoiceEx(n, extra != 0, kSliderFullVolume, kSliderFullVolume, 0, true);
        }
        break;
    case kSliderVoice:
    case kSliderVoiceByRegister: {
        // The voice number is either extra itself or the content of register extra, read at each
        // call, so a register changed between two moves picks another voice.
        const int voice = kind == kSliderVoice ? extra : treg(extra).toInt();
        set_voice_volume(voice, v);
        volumeCharacterVoice(voice, kSliderFullVolume, kSliderFullVolume, 0, true);
        break;
    }
    case kSliderVoiceMaster:
        set_voice_master_volume(v);
        // A negative channel means there is no voice to adjust; the master volume is stored all
        // the same.
        if (soundChannels().voiceChannel() >= 0)
            volumeVoice(kSliderFullVolume, kSliderFullVolume, 0, true, soundChannels().voiceCharacter);
        break;
    default: {
        // The window kind has no label of its own and arrives here. The clamp keeps the scaling
        // below within 0 to 255 even if the value lies outside, and the setting is stored even
        // when no layer can be faded.
        const int transparency = std::clamp(v, 0, kSliderFullWindow);
        setWinFade(transparency);
        const int layer = cmdLid2lid(layerId);
        FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
        PelorinMessageParam* area = currentMessageArea();
        if (viewport != nullptr && viewport->isLayerInUse(layer) && area != nullptr) {
            // The message area's own fade is scaled by the setting: 200 at a transparency of 128
            // gives 200 * 128 / 255 = 100. Multiplying first matters, since 128 / 255 alone is 0
            // in integers.
            asyncSubsystem().tmInitFade(kSliderWindowFadeSlot, 0, layer, area->fade() * transparency / kSliderFullWindow,
                                        0);
            asyncSubsystem().tmExecFade(kSliderWindowFadeSlot, false);
        }
        break;
    }
    }
    return 0;
}

// Turns an item's text into the parameters siMoveCallback reads. An unknown type returns false
// with params untouched.
bool PelorinSystem::selectItemCallbackParams(int type, const char* text,
                                             SystemServices::MoveCallbackParams& params) {
    // The values of each type: numbers, and whether a text follows them.
    int numbers = 0;
    bool withText = false;
    if (type >= kSliderMusic && type <= kSliderSystemEffect) {
        numbers = 3;
    } else if ((type >= kSliderEnvVoice && type <= kSliderVoiceByRegister) || type == kSliderWindow) {
        numbers = 4;
    } else if (type == kSliderVoiceMaster) {
        numbers = 3;
        withText = true;
    } else {
        return false;
    }
    std::array<FCString, 4> fields;
    // With a text the count is 3 + 1, which just fills the four-element array, and the text is the
    // last field, so dots inside it survive.
    sliderCallbackFields(text, fields.data(), numbers + (withText ? 1 : 0));
    params.system = this;
    params.words[0] = type;
    // Shifted by one because word 0 holds the type.
    for (int k = 0; k < numbers; ++k) params.words[k + 1] = fields[static_cast<std::size_t>(k)].toInt();
    if (withText) params.text = fields[static_cast<std::size_t>(numbers)];
    return true;
}
