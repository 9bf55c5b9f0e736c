// UxSettleEffectsFlag: what a scene fade-out settles, four 32-bit words (the
// first the flags, the second flags2; the other two are not read). A layer
// group's code names one bit of the flags: 330 and 400 share one, as do 340
// and 500, and 350 and 550.
#pragma once

#include <cstdint>

class UxSettleEffectsFlag {
public:
    // The flags.
    static constexpr std::uint32_t kMusic = 0x1;
    static constexpr std::uint32_t kEnvSound = 0x2;
    static constexpr std::uint32_t kLoopEffect = 0x4;
    static constexpr std::uint32_t kSoundEffects = 0x8;
    static constexpr std::uint32_t kDrawCharacters = 0x10;
    static constexpr std::uint32_t kEntryBit5 = 0x20;
    static constexpr std::uint32_t kCharacters = 0x40;
    static constexpr std::uint32_t kMessageClear = 0x80;
    static constexpr std::uint32_t kViewClips = 0x1000000;
    static constexpr std::uint32_t kClippers = 0x2000000;
    static constexpr std::uint32_t kColorFilter = 0x4000000;
    static constexpr std::uint32_t kCameraReset = 0x8000000;
    static constexpr std::uint32_t kCameraBits = 0x10000000;
    static constexpr std::uint32_t kFlagWordEntry = 0x80000000;
    // flags2.
    static constexpr std::uint32_t kMoves = 0x1;
    static constexpr std::uint32_t kBlinks = 0x2;
    static constexpr std::uint32_t kWeather = 0x4;
    static constexpr std::uint32_t kClip = 0x8;
    static constexpr std::uint32_t kAnimations = 0x10;
    static constexpr std::uint32_t kAnimationSlots = 0x20;
    static constexpr std::uint32_t kHandycams = 0x40;
    static constexpr std::uint32_t kMovies = 0x80;
    static constexpr std::uint32_t kCopies = 0x100;
    static constexpr std::uint32_t kFireflies = 0x200;
    static constexpr std::uint32_t kFireworks = 0x400;
    static constexpr std::uint32_t kRasters = 0x800;
    static constexpr std::uint32_t kFires = 0x1000;
    static constexpr std::uint32_t kEvaporations = 0x2000;
    static constexpr std::uint32_t kTransforms = 0x8000;
    static constexpr std::uint32_t kFades = 0x10000;
    static constexpr std::uint32_t kNoMessageClear = 0x20000;
    static constexpr std::uint32_t kNoFadeIn = 0x800000;

    // The record of sceneFadeOut's flag-word form: the characters leave and
    // the entry takes the word; word bits 0x1, 0x2, 0x4 the sounds, 0x4000
    // the message clear, 0x800 flags 0x20, 0x100 moves, blinks and weather,
    // 0x200 the clip, animations and handycams, 0x400 movies, 0x10000 group
    // 600, 0x20000 group 300, 0x40000 groups 330, 340, 350 and 360.
    static UxSettleEffectsFlag fromFlagWord(std::uint32_t word);

    // A layer group's own code: 400, 500 and 550 are other names of 330,
    // 340 and 350; every other code stands for itself.
    static constexpr int groupCode(int code) {
        return code == 400 ? 330 : code == 500 ? 340 : code == 550 ? 350 : code;
    }
    // The flags bit of a layer group's code, 0 for a code of no group.
    static std::uint32_t layerGroupBit(int code);
    bool isLayerGroupSet(int code) const;
    void addLayerGroup(int code) { words_[0] |= layerGroupBit(code); }

    std::uint32_t flags() const { return words_[0]; }
    std::uint32_t flags2() const { return words_[1]; }
    std::uint32_t& flagsWord() { return words_[0]; }
    std::uint32_t& flags2Word() { return words_[1]; }
    bool isFlag(std::uint32_t bit) const { return (words_[0] & bit) != 0; }
    bool isFlag2(std::uint32_t bit) const { return (words_[1] & bit) != 0; }
    void setFlag(std::uint32_t bit) { words_[0] |= bit; }
    void setFlag2(std::uint32_t bit) { words_[1] |= bit; }

private:
    std::uint32_t words_[4] = {0, 0, 0, 0};
};
