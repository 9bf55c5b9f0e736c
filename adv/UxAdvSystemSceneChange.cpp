// UxAdvSystem's scene changes: the scene fade-out, which settles what a
// UxSettleEffectsFlag names while a colour covers the screen, and the
// change scene, which fades the sounds and the message window and starts
// the next sound. The waits are for the fades, never for a looping sound's
// end.
#include "adv/sound/SoundChannels.h"
#include "adv/UxAdvSystem.h"
#include "adv/UxSettleEffectsFlag.h"
#include "audio/FCWaveDevice.h"
#include "host/FCScenario.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Settle = UxSettleEffectsFlag;

// The message window's fade slot of the clears.
constexpr int kSceneClearSlot = 5;
// Sound effects fade only over at least this long.
constexpr int kSceneEffectMinFade = 100;
constexpr int kSceneFullLevel = 16;
constexpr int kSceneDrawAtOnce = 255;
// Layers 0 to 223 can hold the fade layer.
constexpr int kSceneLayerLimit = 224;
// clearAll's kind and time of the characters' leave; the flag-word form's
// leave at once.
constexpr int kChangeLeaveKind = 521;
constexpr pf::ULONG kChangeLeaveTime = 500;
// The change scene's music volume; a loop effect's full volume.
constexpr int kChangeMusicVolume = 196;
constexpr int kChangeLoopVolume = 256;

}  // namespace

// ---- The scene fade-out ----

void UxAdvSystem::sceneFadeOut(pf::ULONG time, pf::ULONG flags, pf::ULONG soundTime, pf::ULONG colour, int layer) {
    sceneFadeOut(time, Settle::fromFlagWord(flags), soundTime, colour, layer, flags);
}

void UxAdvSystem::sceneFadeOut(pf::ULONG time, const UxSettleEffectsFlag& settle, pf::ULONG soundTime,
                               pf::ULONG colour, int layer, pf::ULONG callerFlags) {
    const std::uint32_t flags = settle.flags();
    const bool skipping = isFadeSkip();
    const int soundFade = skipping ? 0 : static_cast<int>(soundTime + time);
    if (layer < 0) layer = layers_.fadeLayer();
    FCLayerViewport* viewport = mainViewport();
    const bool up = layer >= 0 && layer < kSceneLayerLimit && viewport != nullptr && viewport->isLayerInUse(layer);

    fadeOutSettledSounds(flags, soundFade);
    if (skipping) time = 0;
    if (settle.isFlag(Settle::kMessageClear)) enterClear(time, true, kSceneClearSlot, false);
    if (!up) fadeOut(time, colour, layer, kSceneFullLevel);
    if (!settle.isFlag2(Settle::kNoMessageClear) && !settle.isFlag(Settle::kMessageClear)) clearEx(1, 0);

    settleSceneEffects(settle);
    settleSceneCharacters(flags);
    for (const int code : LayerManager::kGroupCodes) {
        if (settle.isLayerGroupSet(code)) layers_.destroyGroup(viewport, code);
    }
    draw(static_cast<int>(colour | kColourPicture), kSceneDrawAtOnce, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);

    if (settle.isFlag(Settle::kFlagWordEntry)) {
        sceneFadeOutEntry(callerFlags);
    } else {
        sceneFadeOutEntry(settle);
    }

    if (!settle.isFlag2(Settle::kNoFadeIn)) {
        fadeIn(up ? time : 0, layer);
        if (viewport != nullptr && layer >= 0) viewport->releaseLayer(layer, false);
    }
    if (settle.isFlag(Settle::kMessageClear)) leaveClear(kSceneClearSlot, false);
    stopSettledSounds(flags);
}

void UxAdvSystem::fadeOutSettledSounds(std::uint32_t flags, int fade) {
    if ((flags & Settle::kMusic) != 0) {
        scheduler_.tmAbortMusicControl(0);
        volumeMusic(0, 0, fade, true);
    }
    if ((flags & Settle::kEnvSound) != 0) volumeEnv(0, 0, fade, true);
    if ((flags & Settle::kLoopEffect) != 0) {
        volumeLoopEffect(0, 0, fade, true, kLoopWav);
        for (int i = 0; i < SoundChannels::kEnvVoices; ++i) {
            leaveEnvVoiceEx(i);
            volumeEnvVoiceEx(i, false, 0, 0, fade, true);
        }
    }
    if ((flags & Settle::kSoundEffects) != 0 && fade >= kSceneEffectMinFade) {
        for (int index = 0; index < 2; ++index) {
            const int channel = getRawEffectChannel(index);
            if (channel >= 0) scenario_.setSoundVolumeNoWait(channel, 0, 0, fade);
        }
    }
}

// In the order the effects depend on each other: the cameras first, the
// view clips before the clippers, the clip before the fades.
void UxAdvSystem::settleSceneEffects(const UxSettleEffectsFlag& settle) {
    settleSceneCameras(settle.flags());
    if (settle.isFlag(Settle::kViewClips)) {
        scheduler_.tmAllExitViewClip();
        clearViewClip();
    }
    if (settle.isFlag2(Settle::kMovies)) {
        for (int slot = 0; slot < kMovieSlots; ++slot) {
            if (movieStart(slot) != 0) leaveMovie(slot, kMovieImmediate, 0);
        }
    }
    if (settle.isFlag2(Settle::kFireworks)) scheduler_.tmAllExitFireworks();
    if (settle.isFlag2(Settle::kFireflies)) scheduler_.tmAllExitFirefly();
    if (settle.isFlag2(Settle::kEvaporations)) scheduler_.tmAllExitEvaporation(true);
    if (settle.isFlag2(Settle::kRasters)) scheduler_.tmAllExitRaster();
    if (settle.isFlag2(Settle::kFires)) scheduler_.tmAllExitFire();
    if (settle.isFlag(Settle::kClippers)) destroyClipper(-1, true, false);
    if (settle.isFlag2(Settle::kAnimations)) {
        for (int index = 0; index < AnimationIds::kSlots; ++index) exitAnimation(index, 0, false);
    }
    if (settle.isFlag2(Settle::kAnimationSlots)) {
        for (int slot = 0; slot < 2; ++slot) scheduler_.tmExitAnimation(slot, false);
    }
    if (settle.isFlag2(Settle::kHandycams)) leaveHandycam(0, 0, 0);
    if (settle.isFlag2(Settle::kTransforms)) scheduler_.tmAllExitTransform();
    if (settle.isFlag2(Settle::kClip)) leaveClip(true, false, nullptr, 0, 0, 0, false);
    if (settle.isFlag2(Settle::kWeather)) {
        for (int index = 0; index < kWeatherSlots; ++index) exitWeather(0, index);
    }
    if (settle.isFlag2(Settle::kCopies)) scheduler_.tmAllExitCopy();
    if (settle.isFlag2(Settle::kMoves)) scheduler_.tmAllExitMove();
    if (settle.isFlag2(Settle::kBlinks)) scheduler_.tmAllExitBlink();
    if (settle.isFlag2(Settle::kFades)) scheduler_.tmAllExitFade();
}

void UxAdvSystem::settleSceneCharacters(std::uint32_t flags) {
    if ((flags & Settle::kDrawCharacters) != 0) {
        for (int id = 0; id < kDrawCharacterSlots; ++id) {
            if (drawCharacters_[id].lid0 >= 0 && drawCharacters_[id].lid1 >= 0) {
                clearDrawCharacter(id, kSceneDrawAtOnce, 0, 0, 0, 0, nullptr);
            }
        }
    }
    if ((flags & Settle::kCharacters) != 0) clearAll(kEffectCrossFade, 0, false);
    if ((flags & Settle::kColorFilter) != 0) clearColorFilter();
}

void UxAdvSystem::stopSettledSounds(std::uint32_t flags) {
    FCWaveDevice& device = scenario_.getWaveDevice();
    const auto waitFor = [&device](int channel) {
        if (channel >= 0) device.waitChannel(channel);
    };
    if ((flags & Settle::kMusic) != 0) waitFor(currentMusicChannel());
    if ((flags & Settle::kEnvSound) != 0) waitFor(currentEnvChannel());
    if ((flags & Settle::kSoundEffects) != 0) {
        waitFor(getRawEffectChannel(0));
        waitFor(getRawEffectChannel(1));
    }
    if ((flags & Settle::kLoopEffect) != 0) {
        waitFor(currentLoopChannel());
        for (int i = 0; i < SoundChannels::kEnvVoices; ++i) waitFor(currentEnvVoiceChannel(i));
    }
    if ((flags & Settle::kMusic) != 0) stopMusic(0, -1);
    if ((flags & Settle::kEnvSound) != 0) stopEnv(0, -1, -1);
    if ((flags & Settle::kLoopEffect) != 0) {
        stopLoopEffect(0, -1);
        for (int i = 0; i < SoundChannels::kEnvVoices; ++i) stopEnvVoiceEx(i, 0, -1);
    }
    if ((flags & Settle::kSoundEffects) != 0) {
        stopEffect(0, -1);
        stopEffect(1, -1);
    }
}

// ---- Changing scenes ----

void UxAdvSystem::enterChangeScene(pf::ULONG flags, pf::ULONG time, pf::ULONG playFlags, int sound,
                                   pf::ULONG soundArg) {
    const pf::ULONG t = isDoSkip() ? 0 : time;
    const int fade = static_cast<int>(t);
    changeSceneChannels_[0] = changeSceneChannels_[1] = changeSceneChannels_[2] = -1;
    if (t != 0) {
        changeSceneFlags_ = flags;
        if ((flags & kChangeMusic) != 0) {
            changeSceneChannels_[0] = currentMusicChannel();
            volumeMusic(0, 0, fade, true);
        }
        if ((flags & kChangeEnv) != 0) {
            changeSceneChannels_[1] = currentEnvChannel();
            volumeEnv(0, 0, fade, true);
        }
        if ((flags & kChangeLoop) != 0) {
            changeSceneChannels_[2] = currentLoopChannel();
            volumeLoopEffect(0, 0, fade, true, kLoopWav);
        }
        if ((flags & kChangeMessage) != 0) enterClear(t, false, kSceneClearSlot, false);
    } else {
        changeSceneFlags_ = 0;
        if ((flags & kChangeMusic) != 0) stopMusic(0, -1);
        if ((flags & kChangeEnv) != 0) stopEnv(0, -1, -1);
        if ((flags & kChangeLoop) != 0) stopLoopEffect(0, -1);
        if ((flags & kChangeMessage) != 0) clear(0, 0);
    }
    if ((flags & kChangeCharacters) != 0) clearAll(kChangeLeaveKind, kChangeLeaveTime, false);
    if ((playFlags & kChangeMusic) != 0) {
        playMusic(sound, static_cast<int>(soundArg), kChangeMusicVolume, kChangeMusicVolume, true, false, 0, 0, 0);
    } else if ((playFlags & kChangeEnv) != 0) {
        playEnv(sound, static_cast<int>(soundArg), -1, -1);
    } else if ((playFlags & kChangeLoop) != 0) {
        playLoopEffect(sound, static_cast<int>(soundArg), kChangeLoopVolume, kChangeLoopVolume, kLoopWav);
    }
}

void UxAdvSystem::leaveChangeScene() {
    const pf::ULONG flags = changeSceneFlags_;
    changeSceneFlags_ = 0;
    if ((flags & kChangeMessage) != 0) leaveClear(kSceneClearSlot, false);
    // The channels faded at the enter, not the sounds started after them.
    FCWaveDevice& device = scenario_.getWaveDevice();
    for (const int channel : changeSceneChannels_) {
        if (channel >= 0) device.waitChannel(channel);
    }
    // A sound the enter started in their place stopped them already.
    if (changeSceneChannels_[0] >= 0 && changeSceneChannels_[0] == currentMusicChannel()) stopMusic(0, -1);
    if (changeSceneChannels_[1] >= 0 && changeSceneChannels_[1] == currentEnvChannel()) stopEnv(0, -1, -1);
    if (changeSceneChannels_[2] >= 0 && changeSceneChannels_[2] == currentLoopChannel()) stopLoopEffect(0, -1);
    changeSceneChannels_[0] = changeSceneChannels_[1] = changeSceneChannels_[2] = -1;
}
