// AdvSystemSave: the system's scene changes: the scene fade-out, which settles what a
// UxSettleEffectsFlag names while a colour covers the screen, and the
// change scene, which fades the sounds and the message window and starts
// the next sound. The waits are for the fades, never for a looping sound's
// end.
#include "adv/sound/AdvSystemSound.h"
#include "adv/sound/SoundChannels.h"
#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "adv/save/AdvSystemSave.h"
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
// Used both for the draw that puts the colour up as the picture and for clearing drawn characters
// beneath the cover.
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

void AdvSystemSave::sceneFadeOut(pf::ULONG time, pf::ULONG flags, pf::ULONG soundTime, pf::ULONG colour, int layer) {
    // The untouched word goes along as callerFlags, because the entry hook is handed either that
    // word or the settle object, depending on kFlagWordEntry.
    sceneFadeOut(time, Settle::fromFlagWord(flags), soundTime, colour, layer, flags);
}

// The order carries the effect: sound fades start first, the colour covers the screen, effects,
// characters and layer groups are removed behind it, the colour becomes the picture, the entry
// hook runs, and then the cover is lifted. The sounds are waited for and stopped last, so their
// fades can run alongside the picture work.
void AdvSystemSave::sceneFadeOut(pf::ULONG time, const UxSettleEffectsFlag& settle, pf::ULONG soundTime,
                               pf::ULONG colour, int layer, pf::ULONG callerFlags) {
    const std::uint32_t flags = settle.flags();
    const bool skipping = context_.system.isFadeSkip();
    // Worked out before time is zeroed below. The sound fade spans the picture fade plus
    // soundTime: time 1000 and soundTime 500 give 1500. When skipping it is 0.
    const int soundFade = skipping ? 0 : static_cast<int>(soundTime + time);
    // A negative layer asks for the layer manager's fade layer. The result is range-checked again
    // before it is used on the viewport.
    if (layer < 0) layer = context_.system.stagePart().layerManager().fadeLayer();
    FCLayerViewport* viewport = context_.system.mainViewport();
    // True when the fade layer is already in use, for example left by an earlier call with
    // kNoFadeIn. The cover is then not faded out a second time. Layer 223 can qualify, 224 cannot.
    const bool up = layer >= 0 && layer < kSceneLayerLimit && viewport != nullptr && viewport->isLayerInUse(layer);

    fadeOutSettledSounds(flags, soundFade);
    if (skipping) time = 0;
    // The message window has three cases. kMessageClear fades it through the clear slot, and
    // leaveClear below closes that. With neither flag, clearEx clears it once the fade-out call
    // has been made. kNoMessageClear alone leaves it untouched.
    if (settle.isFlag(Settle::kMessageClear)) context_.system.enterClear(time, true, kSceneClearSlot, false);
    if (!up) context_.system.fadeOut(time, colour, layer, kSceneFullLevel);
    if (!settle.isFlag2(Settle::kNoMessageClear) && !settle.isFlag(Settle::kMessageClear))
        context_.system.clearEx(1, 0);

    // Comes after the fade-out call, so that the removals happen behind the colour and not in
    // view.
    settleSceneEffects(settle);
    settleSceneCharacters(flags);
    for (const int code : UxAdvSystem::LayerManager::kGroupCodes) {
        if (settle.isLayerGroupSet(code)) context_.system.stagePart().layerManager().destroyGroup(viewport, code);
    }
    // The colour travels in the picture argument, marked by kColourPicture. It has to be drawn
    // before the fade layer is released, so that the colour and not the old scene is what lies
    // beneath.
    context_.system.draw(static_cast<int>(colour | UxAdvSystem::kColourPicture), kSceneDrawAtOnce, 0, 0, 0, 0, 0,
                         nullptr, -1, -1, 0, 0, 0);

    if (settle.isFlag(Settle::kFlagWordEntry)) {
        context_.system.sceneFadeOutEntry(callerFlags);
    } else {
        context_.system.sceneFadeOutEntry(settle);
    }

    // With kNoFadeIn the layer stays in use. A later call on the same layer then finds it up,
    // skips its own fade-out and spends its time on the fade-in instead.
    if (!settle.isFlag2(Settle::kNoFadeIn)) {
        // A cover put up by this very call is lifted in time 0, since the picture beneath has the
        // same colour. Only a cover that was already up gets the full time, and that too is 0 when
        // skipping.
        context_.system.fadeIn(up ? time : 0, layer);
        if (viewport != nullptr && layer >= 0) viewport->releaseLayer(layer, false);
    }
    if (settle.isFlag(Settle::kMessageClear)) context_.system.leaveClear(kSceneClearSlot, false);
    stopSettledSounds(flags);
}

// Only starts the fades. stopSettledSounds must follow with the same flags to wait for them and
// stop the sounds.
void AdvSystemSave::fadeOutSettledSounds(std::uint32_t flags, int fade) {
    if ((flags & Settle::kMusic) != 0) {
        context_.scheduler.tmAbortMusicControl(0);
        context_.system.volumeMusic(0, 0, fade, true);
    }
    if ((flags & Settle::kEnvSound) != 0) context_.system.volumeEnv(0, 0, fade, true);
    // The loop effect bit covers the environment voices as well, here and again in
    // stopSettledSounds.
    if ((flags & Settle::kLoopEffect) != 0) {
        context_.system.volumeLoopEffect(0, 0, fade, true, UxAdvSystem::kLoopWav);
        for (int i = 0; i < SoundChannels::kEnvVoices; ++i) {
            context_.system.leaveEnvVoiceEx(i);
            context_.system.volumeEnvVoiceEx(i, false, 0, 0, fade, true);
        }
    }
    // A fade of 99 or less, including the 0 of a skip, leaves the effects at their volume.
    // stopSettledSounds still waits for their channels and stops them.
    if ((flags & Settle::kSoundEffects) != 0 && fade >= kSceneEffectMinFade) {
        for (int index = 0; index < 2; ++index) {
            const int channel = context_.system.getRawEffectChannel(index);
            if (channel >= 0) context_.scenario.setSoundVolumeNoWait(channel, 0, 0, fade);
        }
    }
}

// In the order the effects depend on each other: the cameras first, the
// view clips before the clippers, the clip before the fades.
void AdvSystemSave::settleSceneEffects(const UxSettleEffectsFlag& settle) {
    context_.system.stagingPart().settleSceneCameras(settle.flags());
    if (settle.isFlag(Settle::kViewClips)) {
        context_.scheduler.tmAllExitViewClip();
        context_.system.clearViewClip();
    }
    if (settle.isFlag2(Settle::kMovies)) {
        for (int slot = 0; slot < UxAdvSystem::kMovieSlots; ++slot) {
            // A slot whose movieStart is 0 is passed over.
            if (context_.system.soundPart().movieStart(slot) != 0)
                context_.system.leaveMovie(slot, UxAdvSystem::kMovieImmediate, 0);
        }
    }
    if (settle.isFlag2(Settle::kFireworks)) context_.scheduler.tmAllExitFireworks();
    if (settle.isFlag2(Settle::kFireflies)) context_.scheduler.tmAllExitFirefly();
    if (settle.isFlag2(Settle::kEvaporations)) context_.scheduler.tmAllExitEvaporation(true);
    if (settle.isFlag2(Settle::kRasters)) context_.scheduler.tmAllExitRaster();
    if (settle.isFlag2(Settle::kFires)) context_.scheduler.tmAllExitFire();
    if (settle.isFlag(Settle::kClippers)) context_.system.destroyClipper(-1, true, false);
    if (settle.isFlag2(Settle::kAnimations)) {
        for (int index = 0; index < AnimationIds::kSlots; ++index) context_.system.exitAnimation(index, 0, false);
    }
    if (settle.isFlag2(Settle::kAnimationSlots)) {
        for (int slot = 0; slot < 2; ++slot) context_.scheduler.tmExitAnimation(slot, false);
    }
    if (settle.isFlag2(Settle::kHandycams)) context_.system.leaveHandycam(0, 0, 0);
    if (settle.isFlag2(Settle::kTransforms)) context_.scheduler.tmAllExitTransform();
    if (settle.isFlag2(Settle::kClip)) context_.system.leaveClip(true, false, nullptr, 0, 0, 0, false);
    if (settle.isFlag2(Settle::kWeather)) {
        for (int index = 0; index < UxAdvSystem::kWeatherSlots; ++index) context_.system.exitWeather(0, index);
    }
    if (settle.isFlag2(Settle::kCopies)) context_.scheduler.tmAllExitCopy();
    if (settle.isFlag2(Settle::kMoves)) context_.scheduler.tmAllExitMove();
    if (settle.isFlag2(Settle::kBlinks)) context_.scheduler.tmAllExitBlink();
    if (settle.isFlag2(Settle::kFades)) context_.scheduler.tmAllExitFade();
}

void AdvSystemSave::settleSceneCharacters(std::uint32_t flags) {
    if ((flags & Settle::kDrawCharacters) != 0) {
        for (int id = 0; id < UxAdvSystem::kDrawCharacterSlots; ++id) {
            const DrawCharacterParams* slot = context_.system.stagingPart().getDrawCharacterParams(id);
            // A slot counts as filled only when both layer ids are 0 or more; one negative id is
            // enough to skip it.
            if (slot->lid0 >= 0 && slot->lid1 >= 0) {
                context_.system.clearDrawCharacter(id, kSceneDrawAtOnce, 0, 0, 0, 0, nullptr);
            }
        }
    }
    if ((flags & Settle::kCharacters) != 0) context_.system.clearAll(UxAdvSystem::kEffectCrossFade, 0, false);
    if ((flags & Settle::kColorFilter) != 0) context_.system.clearColorFilter();
}

// Works in two passes, first waiting on the channels and then stopping the sounds. Stopping inside
// the first pass would cut one sound while others are still fading. The channels are looked up
// here, not remembered from the start of the fades.
void AdvSystemSave::stopSettledSounds(std::uint32_t flags) {
    FCWaveDevice& device = context_.scenario.getWaveDevice();
    const auto waitFor = [&device](int channel) {
        // A negative channel means there is nothing to wait for.
        if (channel >= 0) device.waitChannel(channel);
    };
    if ((flags & Settle::kMusic) != 0) waitFor(context_.system.soundPart().currentMusicChannel());
    if ((flags & Settle::kEnvSound) != 0) waitFor(context_.system.soundPart().currentEnvChannel());
    if ((flags & Settle::kSoundEffects) != 0) {
        waitFor(context_.system.getRawEffectChannel(0));
        waitFor(context_.system.getRawEffectChannel(1));
    }
    if ((flags & Settle::kLoopEffect) != 0) {
        waitFor(context_.system.soundPart().currentLoopChannel());
        for (int i = 0; i < SoundChannels::kEnvVoices; ++i)
            waitFor(context_.system.soundPart().currentEnvVoiceChannel(i));
    }
    if ((flags & Settle::kMusic) != 0) context_.system.stopMusic(0, -1);
    if ((flags & Settle::kEnvSound) != 0) context_.system.stopEnv(0, -1, -1);
    if ((flags & Settle::kLoopEffect) != 0) {
        context_.system.stopLoopEffect(0, -1);
        for (int i = 0; i < SoundChannels::kEnvVoices; ++i) context_.system.stopEnvVoiceEx(i, 0, -1);
    }
    if ((flags & Settle::kSoundEffects) != 0) {
        context_.system.stopEffect(0, -1);
        context_.system.stopEffect(1, -1);
    }
}

// ---- Changing scenes ----

void AdvSystemSave::enterChangeScene(pf::ULONG flags, pf::ULONG time, pf::ULONG playFlags, int sound,
                                   pf::ULONG soundArg) {
    // A skip turns any time into 0 and so takes the immediate branch below.
    const pf::ULONG t = context_.system.isDoSkip() ? 0 : time;
    const int fade = static_cast<int>(t);
    // Cleared before either branch, so that leaveChangeScene never acts on channels from an
    // earlier change. The immediate branch leaves them at -1.
    changeSceneChannels_[0] = changeSceneChannels_[1] = changeSceneChannels_[2] = -1;
    // The timed branch only begins the fades and needs leaveChangeScene to finish them. Channels
    // are recorded now because the next sound, started further down, may become the current one.
    if (t != 0) {
        changeSceneFlags_ = flags;
        if ((flags & UxAdvSystem::kChangeMusic) != 0) {
            changeSceneChannels_[0] = context_.system.soundPart().currentMusicChannel();
            context_.system.volumeMusic(0, 0, fade, true);
        }
        if ((flags & UxAdvSystem::kChangeEnv) != 0) {
            changeSceneChannels_[1] = context_.system.soundPart().currentEnvChannel();
            context_.system.volumeEnv(0, 0, fade, true);
        }
        if ((flags & UxAdvSystem::kChangeLoop) != 0) {
            changeSceneChannels_[2] = context_.system.soundPart().currentLoopChannel();
            context_.system.volumeLoopEffect(0, 0, fade, true, UxAdvSystem::kLoopWav);
        }
        if ((flags & UxAdvSystem::kChangeMessage) != 0) context_.system.enterClear(t, false, kSceneClearSlot, false);
    } else {
        // Everything is stopped or cleared here, so zero flags and channels of -1 leave
        // leaveChangeScene nothing to do.
        changeSceneFlags_ = 0;
        if ((flags & UxAdvSystem::kChangeMusic) != 0) context_.system.stopMusic(0, -1);
        if ((flags & UxAdvSystem::kChangeEnv) != 0) context_.system.stopEnv(0, -1, -1);
        if ((flags & UxAdvSystem::kChangeLoop) != 0) context_.system.stopLoopEffect(0, -1);
        if ((flags & UxAdvSystem::kChangeMessage) != 0) context_.system.clear(0, 0);
    }
    // Applies to both branches and uses its own fixed time, even when t is 0.
    if ((flags & UxAdvSystem::kChangeCharacters) != 0)
        context_.system.clearAll(kChangeLeaveKind, kChangeLeaveTime, false);
    // At most one sound is started, with music tested first, then the environment sound, then the
    // loop effect. If playFlags holds both the music and environment bits, only the music plays.
    if ((playFlags & UxAdvSystem::kChangeMusic) != 0) {
        context_.system.playMusic(sound, static_cast<int>(soundArg), kChangeMusicVolume, kChangeMusicVolume, true,
                                  false, 0, 0, 0);
    } else if ((playFlags & UxAdvSystem::kChangeEnv) != 0) {
        context_.system.playEnv(sound, static_cast<int>(soundArg), -1, -1);
    } else if ((playFlags & UxAdvSystem::kChangeLoop) != 0) {
        context_.system.playLoopEffect(sound, static_cast<int>(soundArg), kChangeLoopVolume, kChangeLoopVolume,
                                       UxAdvSystem::kLoopWav);
    }
}

// Finishes what a timed enterChangeScene began. The flags and channels are reset on the way, so a
// second call does nothing.
void AdvSystemSave::leaveChangeScene() {
    const pf::ULONG flags = changeSceneFlags_;
    changeSceneFlags_ = 0;
    if ((flags & UxAdvSystem::kChangeMessage) != 0) context_.system.leaveClear(kSceneClearSlot, false);
    // The channels faded at the enter, not the sounds started after them.
    FCWaveDevice& device = context_.scenario.getWaveDevice();
    // The waits come before the stops below, so a sound still fading is not cut short.
    for (const int channel : changeSceneChannels_) {
        if (channel >= 0) device.waitChannel(channel);
    }
    // A sound the enter started in their place stopped them already.
    if (changeSceneChannels_[0] >= 0 && changeSceneChannels_[0] == context_.system.soundPart().currentMusicChannel())
        context_.system.stopMusic(0, -1);
    // For example, if channel 3 was faded and the new environment sound is on channel 4, the
    // numbers differ and the new sound plays on. If 3 is still current, nothing replaced it and it
    // is stopped here.
    if (changeSceneChannels_[1] >= 0 && changeSceneChannels_[1] == context_.system.soundPart().currentEnvChannel())
        context_.system.stopEnv(0, -1, -1);
    if (changeSceneChannels_[2] >= 0 && changeSceneChannels_[2] == context_.system.soundPart().currentLoopChannel())
        context_.system.stopLoopEffect(0, -1);
    changeSceneChannels_[0] = changeSceneChannels_[1] = changeSceneChannels_[2] = -1;
}
