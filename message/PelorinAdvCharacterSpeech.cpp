// A character's speech: the voice with lip sync and stereo placement, the
// music and the loop effect lowered while it plays, the message handed to
// the system's print entry, and everything put back afterwards.
#include <cstring>

#include "adv/PE_PARAMS.h"
#include "adv/UxAdvSystem.h"
#include "audio/FCWaveChannelEffect.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"

namespace {

// The voice options' record: the count present, the low and the high
// option present.
constexpr int kSpeechOptionCountPresent = FCWaveChannelEffect::kEcho;
constexpr int kSpeechLowOptionPresent = FCWaveChannelEffect::kFilter1;
constexpr int kSpeechHighOptionPresent = FCWaveChannelEffect::kFilter2;
// The music control the speech lowers the music with.
constexpr int kSpeechMusicControl = 0;
// Levels of register 38 from this one leave the music alone.
constexpr int kSpeechMusicFullLevel = 100;
// Stereo placement of classic positions: the columns are 100 pixels wide;
// a character not entered, or outside on the left or right.
constexpr int kSpeechColumnWidth = 100;
constexpr int kSpeechFewestColumns = 3;
constexpr int kSpeechPositionColumns = 20;
constexpr int kSpeechUnplacedPercent = 80;
constexpr int kSpeechNearPercent = 95;
constexpr int kSpeechFarPercent = 75;
// Extended positions, in 256ths: not entered, the near and the far side of
// a character beyond an edge, and the spread across the view.
constexpr int kSpeechUnplacedPart = 205;
constexpr int kSpeechNearPart = 230;
constexpr int kSpeechFarPart = 192;
constexpr int kSpeechSpread = 51;

// A null name matches neither special name, and the test before strcmp is needed because strcmp
// must not be given null. A speech without a name therefore still gets lip sync.
bool isSpeechName(const char* name, const char* special) { return name != nullptr && std::strcmp(name, special) == 0; }

// The options the message command gives the voice; false when it gives
// none.
bool speechVoiceOptions(pf::ULONG flags, int value, int extra, FCWaveChannelEffect& out) {
    // The count sits in the flag word from bit 8 up, so a masked value of 0x300 becomes 3.
    const int count = static_cast<int>((flags & PelorinAdvCharacter::kSayOptionCount) >> 8);
    out.flags = 0;
    if (count > 0) out.flags |= kSpeechOptionCountPresent;
    if ((flags & PelorinAdvCharacter::kSayLowOption) != 0) out.flags |= kSpeechLowOptionPresent;
    if ((flags & PelorinAdvCharacter::kSayHighOption) != 0) out.flags |= kSpeechHighOptionPresent;
    // With no option present the caller passes a null effect, and the values below are left unset.
    if (out.flags == 0) return false;
    out.echoDelay = value;
    // A count that is present is stored one higher, so 1 becomes 2 and 3 becomes 4; a count of 0
    // stays 0.
    out.echoLevel = count > 0 ? count + 1 : count;
    out.echoRepeats = static_cast<int>((flags & PelorinAdvCharacter::kSayOptionValue) >> 16);
    // extra carries two 16-bit values: 0x00200010 gives 16 here and 32 for the second filter. The
    // cast to unsigned keeps a negative extra from spreading its sign bit in the shift below.
    out.filterValue1 = static_cast<int>(static_cast<pf::ULONG>(extra) & 0xFFFF);
    out.filterValue2 = static_cast<int>((static_cast<pf::ULONG>(extra) >> 16) & 0xFFFF);
    return true;
}

}  // namespace

// Runs one speech from start to end. Each lowering step reports whether it changed anything, and
// the code after printEngine undoes just those steps, so a new step that changes shared state
// needs its own flag and its own undoing there.
void PelorinAdvCharacter::say(int voice, const char* name, const char* message, bool wait, pf::ULONG flags, int value,
                              int extra, int param2, PelorinPrintParam* print, pf::ULONG printFlags) {
    if (system_ == nullptr) return;
    // Both skip calls come before isPlayableVoice asks isDoSkip, so a skip that begins here
    // already counts when the voice is chosen.
    if (!system_->isDoSkip()) system_->requestCtrlSkip();
    system_->checkMessageSkip(voice);
    const bool noName = isSpeechName(name, kNoName);
    const bool dummyName = isSpeechName(name, kDummyName);
    // A thought loses the lip sync but keeps its voice; silence has its own flag, kSayNoVoice.
    const bool lipSync = (flags & kSayThink) == 0 && !isSpeechName(name, kNoLipSyncName);
    const bool playVoice = (flags & kSayNoVoice) == 0 && isPlayableVoice(voice);
    // True just when this call switches auto message on. If it was on already, the flag stays
    // false and the end of the speech leaves it on.
    const bool autoOn = playVoice && !wait && !system_->isAutoMessage();
    if (autoOn) system_->setAutoMessage(1, true);
    // started can be false although playVoice is true, when the system does not start the voice.
    // The loop effect and the music are lowered on playVoice alone; started only decides the
    // kVoiceStarted flag.
    const bool started = playVoice && startVoice(voice, flags, value, extra, lipSync);
    int loopLeft = 0;
    int loopRight = 0;
    const bool loopLowered = playVoice && isCondition(kLoopVolumeControl) && lowerLoopEffect(loopLeft, loopRight);
    // Read once and kept, so that the music comes back with the times of the same setting it was
    // lowered with, even if the setting changes while the message is up.
    const int musicOnVoice = system_->getValueMusicOnVoice();
    const bool musicLowered = playVoice && lowerMusic(musicOnVoice);

    PE_PARAMS params;
    params.id = voice;
    params.talker = ::Character::id();
    params.name = name;
    params.text = message;
    params.flags = flags | (started ? PE_PARAMS::kVoiceStarted : 0);
    params.value = value;
    params.extra = extra;
    params.param2 = param2;
    params.printParam = print;
    // The no-name and dummy bits are taken from the name alone, so the caller's are cleared first.
    // A kSayWait bit in printFlags is not cleared and stays set even when wait is false.
    params.sayFlags = printFlags & ~(PE_PARAMS::kSayNoName | PE_PARAMS::kSayDummy);
    if (noName) params.sayFlags |= PE_PARAMS::kSayNoName;
    if (dummyName) params.sayFlags |= PE_PARAMS::kSayDummy;
    if (wait) params.sayFlags |= PE_PARAMS::kSayWait;
    system_->printEngine(params);

    system_->leaveEnvVoiceEx(-1);
    // loopLeft and loopRight hold the levels read before the lowering; they mean something only
    // when loopLowered is true.
    if (loopLowered) system_->volumeLoopEffect(loopLeft, loopRight, 0, false, UxAdvSystem::kPlainEffectKind);
    if (musicLowered) {
        system_->asyncSubsystem().tmLeaveMusicControl(kSpeechMusicControl,
                                                      UxAdvSystem::getLeaveTimeMusicOnVoice(musicOnVoice),
                                                      UxAdvSystem::getDelayTimeMusicOnVoice(musicOnVoice));
    }
    if (autoOn) system_->setAutoMessage(0, true);
}

// The slot that is stopped is also the channel the new voice plays on, so a voice in the other
// slot goes on.
bool PelorinAdvCharacter::startVoice(int voice, pf::ULONG flags, int value, int extra, bool lipSync) {
    const int stop = (flags & kSayStopSecond) != 0 ? UxAdvSystem::kSecondVoice : UxAdvSystem::kVoiceSlot;
    system_->stopVoice(stop);
    UxAdvSystem::UxPlayVoiceParam param;
    // Without lip sync or without an animation, area keeps its default and no mouth follows the
    // voice.
    if (lipSync && animation_ >= 0) param.area = system_->asyncSubsystem().tmGetAnimationForLS(animation_);
    int left = UxAdvSystem::kMaxVolume;
    int right = UxAdvSystem::kMaxVolume;
    // The character's own volume comes first and the stereo placement then scales that result, so
    // the two corrections multiply. With nobody entered the placement is left out.
    system_->correctVoiceVolume(::Character::id(), left, right);
    if (manager_ != nullptr && manager_->getEnterCharactersNumber() > 0) correctVoice(left, right);
    // param.effect points at this local, so it has to live until playVoice has returned.
    FCWaveChannelEffect options;
    param.effect = speechVoiceOptions(flags, value, extra, options) ? &options : nullptr;
    param.voice = voice;
    param.character = ::Character::id();
    param.left = left;
    param.right = right;
    param.channel = stop;
    param.flags = UxAdvSystem::kVoiceDuck;
    return system_->playVoice(param);
}

bool PelorinAdvCharacter::lowerLoopEffect(int& left, int& right) {
    // The levels are read before the loop is lowered, since the caller gives them back after the
    // speech. They may be filled even when false is returned, and are then not used.
    const bool playing = system_->getLoopVolume(left, right, UxAdvSystem::kPlainEffectKind);
    if (system_->isMuteEffect(UxAdvSystem::kPlainEffectKind) || !playing) return false;
    system_->volumeLoopEffect(kSpeechLoopVolume, kSpeechLoopVolume, 0, false, UxAdvSystem::kPlainEffectKind);
    return true;
}

bool PelorinAdvCharacter::lowerMusic(int value) {
    const int level = UxAdvSystem::getPercentVolumeMusicOnVoice(value);
    // A setting of 0 leaves the music alone, as does a level of 100 or more, which would not lower
    // it.
    if (value == 0 || level >= kSpeechMusicFullLevel) return false;
    int left = 0;
    int right = 0;
    // Without a readable music volume no control is entered, and false keeps say from leaving one
    // it never entered.
    if (!system_->getMusicVolume(left, right)) return false;
    system_->asyncSubsystem().tmEnterMusicControl(kSpeechMusicControl, UxAdvSystem::getEnterTimeMusicOnVoice(value),
                                                  left, right, level);
    return true;
}

bool PelorinAdvCharacter::isPlayableVoice(int voice) const {
    // The null test on system_ has to stand before the calls through it, and the file lookup comes
    // last, so a muted or skipped voice is not looked up.
    return voice >= 0 && voice_ && system_ != nullptr && !system_->isDoSkip() &&
           !system_->isMuteVoice(::Character::id()) && system_->isExistVoiceFile(voice);
}

// Every division below is C's: signed, truncating, in the order written.
void PelorinAdvCharacter::correctVoice(int& left, int& right) const {
    // The width test also guards the division by the view width in correctExtendedVoice.
    if (system_ == nullptr || system_->isDisableWideVoice() || system_->viewWidth() == 0) return;
    // A character not entered has no place: -12345, a classic code.
    if (isOldVerPos(position_)) {
        correctClassicVoice(position_, left, right);
    } else {
        correctExtendedVoice(left, right);
    }
}

void PelorinAdvCharacter::correctClassicVoice(int pos, int& left, int& right) const {
    // The width is rounded to whole columns: 800 pixels give b = 8, the centre c = 4 and d = 3.
    // Views under 550 pixels give a centre below 3 and are left uncorrected.
    const int b = (system_->viewWidth() + kSpeechColumnWidth / 2) / kSpeechColumnWidth;
    const int c = b / 2;
    if (c < kSpeechFewestColumns) return;
    const int d = c - 1;
    // The centre column and its two neighbours play at full level on both sides; at 800 pixels
    // these are 3, 4 and 5.
    if (pos >= c - 1 && pos <= c + 1) return;
    if (pos == kNoValue) {
        left = left * kSpeechUnplacedPercent / 100;
        right = right * kSpeechUnplacedPercent / 100;
    } else if (pos == -1) {
        left = left * kSpeechNearPercent / 100;
        right = right * kSpeechFarPercent / 100;
    } else if (pos == -2) {
        left = left * kSpeechFarPercent / 100;
        right = right * kSpeechNearPercent / 100;
    } else {
        // Positions 20 apart share a column, so 21 is placed like 1. A remainder equal to the
        // centre changes nothing.
        const int m = pos % kSpeechPositionColumns;
        if (m > c) {
            // Right of the centre the left side drops more. With b = 8, c = 4 and m = 7, left is
            // (340 + 15 - 85) / 3 = 90 percent and right is (392 + 2 - 98) / 3 = 98 percent. The
            // branch below mirrors this, so m = 1 gives 98 and 90.
            left = ((c * 85 + (b - m) * 15 - 85) / d) * left / 100;
            right = ((c * 98 + (b - m) * 2 - 98) / d) * right / 100;
        } else if (m < c) {
            left = ((c * 98 + m * 2 - 98) / d) * left / 100;
            right = ((c * 85 + m * 15 - 85) / d) * right / 100;
        }
    }
}

void PelorinAdvCharacter::correctExtendedVoice(int& left, int& right) const {
    const int w = system_->viewWidth();
    int x = 0;
    int y = 0;
    FCRect layer;
    // The order matters: getPos fills x and layerRect fills layer, and the branches below use
    // both. If either fails, the character counts as unplaced, at 205/256 or about 80 percent.
    if (!isEnter() || !getPos(x, y, kPosLessCorrectX | kPosLessCorrectY) || !layerRect(layer)) {
        left = left * kSpeechUnplacedPart >> 8;
        right = right * kSpeechUnplacedPart >> 8;
    } else if (x <= -layer.getWidth()) {
        left = left * kSpeechNearPart >> 8;
        right = right * kSpeechFarPart >> 8;
    } else if (layer.getLeft() >= w) {
        left = left * kSpeechFarPart >> 8;
        right = right * kSpeechNearPart >> 8;
    } else {
        // The level shifts from left to right with x. At a width of 800, x = 0 gives 256/256 left
        // and 205/256 right, while x = 400 gives k = 25 and so 231/256 and 230/256.
        const int k = x * kSpeechSpread / w;
        left = (256 - k) * left >> 8;
        right = (k + 205) * right >> 8;
    }
}
