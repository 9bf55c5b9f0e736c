// UxAdvSystem's members that its part AdvSystemSound answers: volumes and
// mutes, voices, music, loop effects, environment sounds, sound effects
// and movies.
#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"

int UxAdvSystem::getRawEffectChannel(int index) const { return sound_->getRawEffectChannel(index); }
void UxAdvSystem::playEffect(int index, int id, bool noWait, const char* ext, int left, int right, int kind,
                             bool loop) { return sound_->playEffect(index, id, noWait, ext, left, right, kind, loop); }
void UxAdvSystem::leaveEffect(int fade, int index) { sound_->leaveEffect(fade, index); }
void UxAdvSystem::stopEffect(int index, int fade) { sound_->stopEffect(index, fade); }
void UxAdvSystem::waitEffect(int index) { sound_->waitEffect(index); }
void UxAdvSystem::playEffectDirect(int index, bool noWait, int left, int right) {
    sound_->playEffectDirect(index, noWait, left, right);
}
void UxAdvSystem::playSystemEffect(int index, int id, bool noWait, const char* ext, int left, int right, bool loop) {
    sound_->playSystemEffect(index, id, noWait, ext, left, right, loop);
}
void UxAdvSystem::enterSystemEffect(int id, int left, int right) { sound_->enterSystemEffect(id, left, right); }
void UxAdvSystem::gcSE() { sound_->gcSE(); }
void UxAdvSystem::viewNotify(int id, int billboard, const char* picture, int x, int y, pf::ULONG fadeIn, pf::ULONG hold,
                             pf::ULONG fadeOut, int level) {
    return sound_->viewNotify(id, billboard, picture, x, y, fadeIn, hold, fadeOut, level);
}
bool UxAdvSystem::isPlayEnv() const { return sound_->currentEnvChannel() >= 0; }
int UxAdvSystem::playingEnv() const { return sound_->playingEnv(); }
void UxAdvSystem::playEnv(int type, int fade, int left, int right) { sound_->playEnv(type, fade, left, right); }
void UxAdvSystem::playEnvEngine(int channel, int soundNumber, int fade, pf::DWORD flags, int left, int right) {
    sound_->playEnvEngine(channel, soundNumber, fade, flags, left, right);
}
void UxAdvSystem::playEnvEngine(int channel, const char* file, int fade, pf::DWORD flags, int left, int right) {
    sound_->playEnvEngine(channel, file, fade, flags, left, right);
}
void UxAdvSystem::stopEnv(int fade, int channel, int type) { sound_->stopEnv(fade, channel, type); }
void UxAdvSystem::stopEnvEngine(int channel, int fade) { sound_->stopEnvEngine(channel, fade); }
void UxAdvSystem::volumeEnv(int left, int right, int time, bool noWait) {
    sound_->volumeEnv(left, right, time, noWait);
}
void UxAdvSystem::waitEnvFade() { sound_->waitEnvFade(); }
void UxAdvSystem::createSoundFilename(FCString& out, int n, const char* ext) const {
    sound_->createSoundFilename(out, n, ext);
}
bool UxAdvSystem::isPlayLoop() const { return sound_->currentLoopChannel() >= 0; }
int UxAdvSystem::playingLoop() const { return sound_->playingLoop(); }
void UxAdvSystem::playLoopEffect(int id, int fade, int left, int right, int kind) {
    sound_->playLoopEffect(id, fade, left, right, kind);
}
void UxAdvSystem::stopLoopEffect(int fade, int channel) { sound_->stopLoopEffect(fade, channel); }
void UxAdvSystem::waitLoopEffectFade() { sound_->waitLoopEffectFade(); }
void UxAdvSystem::volumeLoopEffect(int left, int right, int time, bool noWait, int kind) {
    sound_->volumeLoopEffect(left, right, time, noWait, kind);
}
bool UxAdvSystem::getLoopVolume(int& left, int& right, int kind) const {
    return sound_->getLoopVolume(left, right, kind);
}
void UxAdvSystem::createMovieFilename(FCString& out, int n, const char* ext) const {
    sound_->createMovieFilename(out, n, ext);
}
bool UxAdvSystem::playVideo(int id, pf::ULONG picture, pf::ULONG minimumTime, int volume, bool releaseDevice,
                            const FCRect* rectangle, int layer, const char* ext) {
    return sound_->playVideo(id, picture, minimumTime, volume, releaseDevice, rectangle, layer, ext);
}
bool UxAdvSystem::playVideo(const char* file, pf::ULONG picture, pf::ULONG minimumTime, int volume, bool releaseDevice,
                            const FCRect* rectangle, int layer) {
    return sound_->playVideo(file, picture, minimumTime, volume, releaseDevice, rectangle, layer);
}
void UxAdvSystem::stopVideo() { sound_->stopVideo(); }
void UxAdvSystem::enterMovie(MOVIE_PARAMS_& params) { sound_->enterMovie(params); }
void UxAdvSystem::enterMovie(int slot, int movieId, int effectId, int layer, bool loop, int x, int y, int width,
                             int height, pf::DWORD flags2) {
    return sound_->enterMovie(slot, movieId, effectId, layer, loop, x, y, width, height, flags2);
}
void UxAdvSystem::enterMovie(int slot, const char* file, int effectId, int layer, bool loop, int x, int y, int width,
                             int height, pf::DWORD flags2) {
    return sound_->enterMovie(slot, file, effectId, layer, loop, x, y, width, height, flags2);
}
void UxAdvSystem::leaveMovie(int slot, pf::DWORD flags, int fade) { sound_->leaveMovie(slot, flags, fade); }
void UxAdvSystem::createMusicFilename(FCString& out, int n, int digits, const char* ext) {
    AdvSystemSound::createMusicFilename(out, n, digits, ext);
}
bool UxAdvSystem::isExistMusicFile(int n) const { return sound_->isExistMusicFile(n); }
bool UxAdvSystem::isPlayMusic() const { return sound_->isPlayMusic(); }
int UxAdvSystem::playingMusic() const { return sound_->playingMusic(); }
bool UxAdvSystem::getMusicVolume(int& left, int& right) const { return sound_->getMusicVolume(left, right); }
int UxAdvSystem::playMusic(int id, int fade, int left, int right, bool loop, bool notify, int startOffset,
                           int position1, int position2) {
    return sound_->playMusic(id, fade, left, right, loop, notify, startOffset, position1, position2);
}
int UxAdvSystem::playMusic(const PlayMusicParams& params) { return sound_->playMusic(params); }
void UxAdvSystem::stopMusic(int fade, int channel) { sound_->stopMusic(fade, channel); }
void UxAdvSystem::waitMusic() { sound_->waitMusic(); }
void UxAdvSystem::waitMusicFade() { sound_->waitMusicFade(); }
void UxAdvSystem::volumeMusicEx(int left, int right, int time, pf::DWORD flags) {
    sound_->volumeMusicEx(left, right, time, flags);
}
void UxAdvSystem::volume(int channel, int left, int right, int time, bool noWait) {
    sound_->volume(channel, left, right, time, noWait);
}
void UxAdvSystem::restart_sound(SoundInfo& saved) { sound_->restart_sound(saved); }
void UxAdvSystem::renew_music(const SoundInfo& saved, int fade, bool force) { sound_->renew_music(saved, fade, force); }
void UxAdvSystem::renew_loop(const SoundInfo& saved, bool force) { sound_->renew_loop(saved, force); }
void UxAdvSystem::renew_env(const SoundInfo& saved, bool force) { sound_->renew_env(saved, force); }
void UxAdvSystem::renew_envVoiceEx(const SoundInfo& saved, int n, bool force) {
    sound_->renew_envVoiceEx(saved, n, force);
}
void UxAdvSystem::renew_systemEffect(const SoundInfo& saved, bool force) { sound_->renew_systemEffect(saved, force); }
void UxAdvSystem::renew_sound(const SoundInfo& saved, bool force) { sound_->renew_sound(saved, force); }
void UxAdvSystem::set_volume(int reg, int left, int right) { sound_->set_volume(reg, left, right); }
void UxAdvSystem::set_effect_volume(int left, int right, int kind) { sound_->set_effect_volume(left, right, kind); }
int UxAdvSystem::characterCount() const { return sound_->characterCount(); }
void UxAdvSystem::set_voice_volume(int character, int volume) { sound_->set_voice_volume(character, volume); }
int UxAdvSystem::get_voice_volume(int character) const { return sound_->get_voice_volume(character); }
void UxAdvSystem::set_voice_master_volume(int volume) { sound_->set_voice_master_volume(volume); }
int UxAdvSystem::get_voice_master_volume() { return sound_->get_voice_master_volume(); }
void UxAdvSystem::enableIndividualVoice() { sound_->enableIndividualVoice(); }
void UxAdvSystem::disableIndividualVoice() { sound_->disableIndividualVoice(); }
bool UxAdvSystem::isIndividualVoice() const { return sound_->isIndividualVoice(); }
void UxAdvSystem::correctVolume(int reg, int& left, int& right) const { sound_->correctVolume(reg, left, right); }
void UxAdvSystem::correctVoiceVolume(int character, int& left, int& right) {
    sound_->correctVoiceVolume(character, left, right);
}
void UxAdvSystem::setSoundModeBit(int bit, bool on) { sound_->setSoundModeBit(bit, on); }
void UxAdvSystem::muteEffect(bool on, int kind) { sound_->muteEffect(on, kind); }
bool UxAdvSystem::isMuteEffect(int kind) const { return sound_->isMuteEffect(kind); }
void UxAdvSystem::muteVoice(int character, bool on) { sound_->muteVoice(character, on); }
bool UxAdvSystem::isMuteVoice(int character) const { return sound_->isMuteVoice(character); }
bool UxAdvSystem::isSystemMute() { return sound_->isSystemMute(); }
void UxAdvSystem::setPercentMusicOnVoice(int percent) { sound_->setPercentMusicOnVoice(percent); }
void UxAdvSystem::setTimeMusicOnVoice(pf::ULONG enter, pf::ULONG leave, pf::ULONG delay) {
    sound_->setTimeMusicOnVoice(enter, leave, delay);
}
void UxAdvSystem::qualityMovie(int quality) { sound_->qualityMovie(quality); }
void UxAdvSystem::copySoundInfo(SoundInfo& out) const { sound_->copySoundInfo(out); }
void UxAdvSystem::stop_sound() { sound_->stop_sound(); }
void UxAdvSystem::stop_sound(SoundInfo& out) { sound_->stop_sound(out); }
void UxAdvSystem::createVoiceFilename(FCString& out, int n) { AdvSystemSound::createVoiceFilename(out, n); }
void UxAdvSystem::getArchiveFolder(FCString& out) const { sound_->getArchiveFolder(out); }
void UxAdvSystem::setValidPatchVoice(bool on) { sound_->setValidPatchVoice(on); }
bool UxAdvSystem::isArchiveVoice(int n) const { return sound_->isArchiveVoice(n); }
bool UxAdvSystem::isExistVoiceFile(int n) const { return sound_->isExistVoiceFile(n); }
bool UxAdvSystem::playVoice(const UxPlayVoiceParam& param) {
    if (!sound_->playVoice(param)) return false;
    if (param.channel == kVoiceSlot) sound_->setLastVoice(param.character, param.voice);
    return true;
}

void UxAdvSystem::getLastVoice(int& character, int& voice) const {
    character = sound_->lastVoiceCharacter();
    voice = sound_->lastVoice();
}
bool UxAdvSystem::playVoice(int voice, UxAnimationArea* area, int left, int right, int channel, bool onlyIfExists,
                            bool loop, const FCWaveChannelEffect* effect) {
    return sound_->playVoice(voice, area, left, right, channel, onlyIfExists, loop, effect);
}
bool UxAdvSystem::playVoice2(int character, int voice, UxAnimationArea* area, int left, int right, int channel,
                             bool onlyIfExists, bool loop, const FCWaveChannelEffect* effect, bool duck) {
    return sound_->playVoice2(character, voice, area, left, right, channel, onlyIfExists, loop, effect, duck);
}
void UxAdvSystem::testVoice(int voice, int character) { sound_->testVoice(voice, character); }
bool UxAdvSystem::playCharacterVoice(int character, int voice, int left, int right, UxAnimationArea* area) {
    return sound_->playCharacterVoice(character, voice, left, right, area);
}
void UxAdvSystem::stopVoice(int channel) { sound_->stopVoice(channel); }
void UxAdvSystem::waitVoice(int channel) { sound_->waitVoice(channel); }
void UxAdvSystem::waitVoiceFade() { sound_->waitVoiceFade(); }
void UxAdvSystem::volumeVoice(int left, int right, int time, bool noWait, int character) {
    sound_->volumeVoice(left, right, time, noWait, character);
}
void UxAdvSystem::disableVoice() { sound_->disableVoice(); }
bool UxAdvSystem::isPlayEnvVoiceEx(int n) const { return sound_->isPlayEnvVoiceEx(n); }
int UxAdvSystem::playingEnvVoice(int n) const { return sound_->playingEnvVoice(n); }
void UxAdvSystem::playEnvVoiceEx(int n, int id, int fade, int left, int right, int kind, const char* keys) {
    sound_->playEnvVoiceEx(n, id, fade, left, right, kind, keys);
}
void UxAdvSystem::stopEnvVoiceEx(int n, int fade, int channel) { sound_->stopEnvVoiceEx(n, fade, channel); }
bool UxAdvSystem::getEnvVoiceVolumeEx(int n, int& left, int& right) const {
    return sound_->getEnvVoiceVolumeEx(n, left, right);
}
void UxAdvSystem::volumeEnvVoiceEx(int n, bool ducked, int left, int right, int time, bool noWait) {
    sound_->volumeEnvVoiceEx(n, ducked, left, right, time, noWait);
}
void UxAdvSystem::waitEnvVoiceFadeEx(int n) { sound_->waitEnvVoiceFadeEx(n); }
bool UxAdvSystem::enterEnvVoiceEx(int n, int key) { return sound_->enterEnvVoiceEx(n, key); }
void UxAdvSystem::leaveEnvVoiceEx(int n) { sound_->leaveEnvVoiceEx(n); }
bool UxAdvSystem::isEnterEnvVoiceEx(int n) const { return sound_->isEnterEnvVoiceEx(n); }
pf::ULONG UxAdvSystem::getPatchVoiceBits() const { return sound_->getPatchVoiceBits(); }
SoundChannels& UxAdvSystem::soundChannels() { return sound_->soundChannels(); }
FCCriticalSection& UxAdvSystem::soundLock() const { return sound_->soundLock(); }
bool UxAdvSystem::isVoiceArchiveOpen() const { return sound_->isVoiceArchiveOpen(); }
bool UxAdvSystem::isValidPatchVoice() const { return sound_->isValidPatchVoice(); }
bool UxAdvSystem::isSyncVoice() const { return sound_->isSyncVoice(); }
void UxAdvSystem::setSyncVoice(int voice) { sound_->setSyncVoice(voice); }
