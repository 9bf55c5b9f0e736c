// AdvSystemSound: the adventure system's sound: the volume, correction and
// mute settings kept in system registers, voices and environment voices,
// music, loop effects, environment sounds, sound effects and system
// effects, movies full screen and in layers, the sound record and the
// channel table, and the record put back. The record and the channel table
// are kept under the sound lock, which is held for them only, never across
// a device call or wait.
#pragma once

#include <array>
#include <functional>

#include "adv/AdvSystemContext.h"
#include "adv/UxAdvSystem.h"
#include "adv/sound/SoundChannels.h"
#include "adv/sound/SoundInfo.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/UxArchiveIdFile.h"

class AdvSystemSound {
public:
    using MOVIE_PARAMS_ = UxAdvSystem::MOVIE_PARAMS_;
    using UxPlayVoiceParam = UxAdvSystem::UxPlayVoiceParam;

    explicit AdvSystemSound(const AdvSystemContext& context) : context_(context) {}

    AdvSystemSound(const AdvSystemSound&) = delete;
    AdvSystemSound& operator=(const AdvSystemSound&) = delete;

    // The system's members of the same names answer from here (see
    // UxAdvSystem.h for what each does); the steps below them are the
    // part's own.
    int getRawEffectChannel(int index) const;
    void playEffect(int index, int id, bool noWait, const char* ext, int left, int right, int kind, bool loop);
    // playEffect's steps; with recordSystem the system effect is recorded
    // after the channel's stop (or at once when nothing is to play).
    void startEffect(int index, int id, bool noWait, const char* ext, int left, int right, int kind, bool loop,
                     bool recordSystem);
    void leaveEffect(int fade, int index);
    void stopEffect(int index, int fade);
    void waitEffect(int index);
    void playEffectDirect(int index, bool noWait, int left, int right);
    void playSystemEffect(int index, int id, bool noWait, const char* ext, int left, int right, bool loop);
    void enterSystemEffect(int id, int left, int right);
    void gcSE();
    void viewNotify(int id, int billboard, const char* picture, int x, int y, pf::ULONG fadeIn, pf::ULONG hold,
                    pf::ULONG fadeOut, int level);
    int currentEnvChannel() const;
    int playingEnv() const;
    void playEnv(int type, int fade, int left, int right);
    void playEnvEngine(int channel, int soundNumber, int fade, pf::DWORD flags, int left, int right);
    void playEnvEngine(int channel, const char* file, int fade, pf::DWORD flags, int left, int right);
    void stopEnv(int fade, int channel, int type);
    void stopEnvEngine(int channel, int fade);
    void volumeEnv(int left, int right, int time, bool noWait);
    void waitEnvFade();
    void createSoundFilename(FCString& out, int n, const char* ext) const;
    int currentLoopChannel() const;
    int playingLoop() const;
    void playLoopEffect(int id, int fade, int left, int right, int kind);
    // A looping sound's new channel started in place of the old one (-1:
    // none): with a fade the two cross-fade and the old one is stopped by
    // stopOld once silent (a first sound is waited for until faded in);
    // without, the old one is stopped first.
    void startCrossFaded(int oldChannel, int newChannel, int fade, int left, int right,
                         const std::function<void(int)>& stopOld);
    void stopLoopEffect(int fade, int channel);
    void waitLoopEffectFade();
    void volumeLoopEffect(int left, int right, int time, bool noWait, int kind);
    bool getLoopVolume(int& left, int& right, int kind) const;
    void createMovieFilename(FCString& out, int n, const char* ext) const;
    bool playVideo(int id, pf::ULONG picture, pf::ULONG minimumTime, int volume, bool releaseDevice,
                   const FCRect* rectangle, int layer, const char* ext);
    bool playVideo(const char* file, pf::ULONG picture, pf::ULONG minimumTime, int volume, bool releaseDevice,
                   const FCRect* rectangle, int layer);
    bool requestVideo(const char* file, pf::ULONG minimumTime, int volume, const FCRect* rectangle);
    // The host window asked to stop the movie; without waiting for its
    // answer on the way out of a quit, when the host thread may be waiting
    // for the scenario to end and serves no sent message.
    void stopVideo(bool answered = true);
    void enterMovie(MOVIE_PARAMS_& params);
    void enterMovie(int slot, int movieId, int effectId, int layer, bool loop, int x, int y, int width, int height,
                    pf::DWORD flags2);
    void enterMovie(int slot, const char* file, int effectId, int layer, bool loop, int x, int y, int width, int height,
                    pf::DWORD flags2);
    // The slot, effect, layer, loop, place and flags of the two plain
    // enterMovie forms.
    static MOVIE_PARAMS_ moviePlace(int slot, int effectId, int layer, bool loop, int x, int y, int width, int height,
                                    pf::DWORD flags2);
    void leaveMovie(int slot, pf::DWORD flags, int fade);
    static void createMusicFilename(FCString& out, int n, int digits, const char* ext);
    bool isExistMusicFile(int n) const;
    // The current music channel while music plays, else -1.
    int currentMusicChannel() const;
    bool isPlayMusic() const;
    int playingMusic() const;
    bool getMusicVolume(int& left, int& right) const;
    int playMusic(int id, int fade, int left, int right, bool loop, bool notify, int startOffset, int position1,
                  int position2);
    int playMusic(const PlayMusicParams& params);
    void stopMusic(int fade, int channel);
    void waitMusic();
    void waitMusicFade();
    void volumeMusicEx(int left, int right, int time, pf::DWORD flags);
    void volume(int channel, int left, int right, int time, bool noWait);
    int liveSoundId(int entry) const;
    // restart_sound's and the renews' plays of one kind from an entry.
    void replayMusic(const SoundEntry& entry, int fade, bool force);
    void replayLoop(const SoundEntry& entry) { playLoopEffect(entry.id, 0, entry.left, entry.right, entry.fileKind()); }
    void replayEnvVoice(int n, const SoundEntry& entry);
    void replaySystemEffect(const SoundEntry& entry);
    void restart_sound(SoundInfo& saved);
    void renew_music(const SoundInfo& saved, int fade, bool force);
    void renew_loop(const SoundInfo& saved, bool force);
    void renew_env(const SoundInfo& saved, bool force);
    void renew_envVoiceEx(const SoundInfo& saved, int n, bool force);
    void renew_systemEffect(const SoundInfo& saved, bool force);
    void renew_sound(const SoundInfo& saved, bool force);
    void set_volume(int reg, int left, int right);
    void set_effect_volume(int left, int right, int kind);
    int characterCount() const;
    // A character whose voice has registers of its own.
    bool isVoiceCharacter(int character) const { return character >= 0 && character < characterCount(); }
    void set_voice_volume(int character, int volume);
    int get_voice_volume(int character) const;
    void set_voice_master_volume(int volume);
    int get_voice_master_volume();
    void enableIndividualVoice();
    void disableIndividualVoice();
    bool isIndividualVoice() const;
    void correctVolume(int reg, int& left, int& right) const;
    void correctVoiceVolume(int character, int& left, int& right);
    void setSoundModeBit(int bit, bool on);
    void muteEffect(bool on, int kind);
    bool isMuteEffect(int kind) const;
    void muteVoice(int character, bool on);
    bool isMuteVoice(int character) const;
    bool isSystemMute();
    void setPercentMusicOnVoice(int percent);
    void setTimeMusicOnVoice(pf::ULONG enter, pf::ULONG leave, pf::ULONG delay);
    void qualityMovie(int quality);
    void copySoundInfo(SoundInfo& out) const;
    // The scene store's sound part: the marker into the register, the
    // record's text form into text register 204.
    void storeSound(int soundReg);
    void stop_sound();
    void stop_sound(SoundInfo& out);
    // A picture change's sounds (scene flags 0x1 music, 0x2 environment,
    // 0x4 loop effect): faded to silence over time without waiting; then
    // each fade waited for and the kind stopped.
    void fadeSceneSounds(pf::ULONG soundFlags, pf::ULONG time);
    void settleSceneSounds(pf::ULONG soundFlags);
    // A channel faded out over fade ms (when above 0) and waited for, then
    // stopped and closed; nothing for a channel below 0.
    void fadeOutAndClose(int channel, int fade);
    // initScenario's step that opens the voice archive.
    void openVoiceArchive();
    static void createVoiceFilename(FCString& out, int n);
    void getArchiveFolder(FCString& out) const;
    void setValidPatchVoice(bool on);
    bool isArchiveVoice(int n) const;
    bool isExistVoiceFile(int n) const;
    // Voice n from the archive into entry, or its loose file name into file
    // (false when mustExist and the file is missing); false when not found.
    bool findVoice(int n, bool archived, bool mustExist, UxArchiveIdEntry& entry, FCString& file) const;
    void openVoice(int channel, bool archived, const UxArchiveIdEntry& entry, const FCString& file, pf::DWORD flags,
                   UxAnimationArea* area, const FCWaveChannelEffect* effect, FCWaveNotify* notify);
    int voiceNotifyReasons(const UxPlayVoiceParam& param);
    bool playVoice(const UxPlayVoiceParam& param);
    bool playVoice(int voice, UxAnimationArea* area, int left, int right, int channel, bool onlyIfExists, bool loop,
                   const FCWaveChannelEffect* effect);
    bool playVoice2(int character, int voice, UxAnimationArea* area, int left, int right, int channel,
                    bool onlyIfExists, bool loop, const FCWaveChannelEffect* effect, bool duck);
    void testVoice(int voice, int character);
    bool playCharacterVoice(int character, int voice, int left, int right, UxAnimationArea* area);
    void stopVoice(int channel);
    void waitVoice(int channel);
    void waitVoiceFade();
    void volumeVoice(int left, int right, int time, bool noWait, int character);
    void disableVoice();
    // Environment voice n's channel while it plays, else -1.
    int currentEnvVoiceChannel(int n) const;
    bool isPlayEnvVoiceEx(int n) const;
    int playingEnvVoice(int n) const;
    void playEnvVoiceEx(int n, int id, int fade, int left, int right, int kind, const char* keys);
    void stopEnvVoiceEx(int n, int fade, int channel);
    bool getEnvVoiceVolumeEx(int n, int& left, int& right) const;
    void volumeEnvVoiceEx(int n, bool ducked, int left, int right, int time, bool noWait);
    void waitEnvVoiceFadeEx(int n);
    bool enterEnvVoiceEx(int n, int key);
    void restoreEnvVoice(int n);
    void resetVoiceNotify();
    void leaveEnvVoiceEx(int n);
    bool isEnterEnvVoiceEx(int n) const;

    SoundChannels& soundChannels() { return soundChannels_; }
    SoundInfo& soundInfo() { return soundInfo_; }
    FCCriticalSection& soundLock() const { return soundLock_; }
    pf::ULONG getPatchVoiceBits() const { return patchVoiceBits_; }
    bool isVoiceArchiveOpen() const { return voiceArchiveOpen_; }
    bool isValidPatchVoice() const { return (patchVoiceBits_ & UxAdvSystem::kPatchVoiceFolder) != 0; }
    bool isSyncVoice() const { return syncVoice_ >= 0; }
    void setSyncVoice(int voice) { syncVoice_ = voice; }
    // The character and voice of the last message voice (-1, -1 before one).
    void setLastVoice(int character, int voice) {
        lastVoiceCharacter_ = character;
        lastVoice_ = voice;
    }
    int lastVoiceCharacter() const { return lastVoiceCharacter_; }
    int lastVoice() const { return lastVoice_; }
    // The in-layer slot's start time (0 idle).
    pf::DWORD movieStart(int slot) const { return movieStart_[static_cast<std::size_t>(slot)]; }

private:
    const AdvSystemContext& context_;
    UxArchiveIdFile voiceArchive_;
    bool voiceArchiveOpen_ = false;
    pf::ULONG patchVoiceBits_ = 0;
    int syncVoice_ = -1;
    int lastVoiceCharacter_ = -1;
    int lastVoice_ = -1;
    std::array<bool, SoundChannels::kEnvVoices> envVoiceEntered_{};
    // The in-layer slots' start times (0 idle) and sound effects.
    std::array<pf::DWORD, UxAdvSystem::kMovieSlots> movieStart_{};
    std::array<int, UxAdvSystem::kMovieSlots> movieEffect_{-1, -1, -1, -1, -1, -1, -1, -1};
    // Sound state, under soundLock_.
    mutable FCCriticalSection soundLock_;
    SoundChannels soundChannels_;
    SoundInfo soundInfo_;
};
