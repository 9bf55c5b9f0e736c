// UxSettleEffectsFlag: the layer groups' bits of the flags.
#include "adv/UxSettleEffectsFlag.h"

namespace {

// Turns layer group codes and the packed word of a scene fade-out into the bits of
// UxSettleEffectsFlag, using one table that setting and testing a group both go through.
struct SettleGroupBit {
    int code;
    std::uint32_t bit;
};

constexpr SettleGroupBit kSettleGroupBits[] = {
    {300, 0x100}, {330, 0x200}, {360, 0x400}, {340, 0x800}, {350, 0x1000}, {600, 0x2000}, {650, 0x4000}, {800, 0x8000},
};

}  // namespace

std::uint32_t UxSettleEffectsFlag::layerGroupBit(int code) {
    for (const SettleGroupBit& entry : kSettleGroupBits) {
        // The table lists own codes only, so other names are folded first: 500 becomes 340 and
        // gives 0x800.
        if (entry.code == groupCode(code)) return entry.bit;
    }
    return 0;
}

bool UxSettleEffectsFlag::isLayerGroupSet(int code) const {
    const std::uint32_t bit = layerGroupBit(code);
    // An unknown code has bit 0 and so reads as not set.
    return bit != 0 && (words_[0] & bit) != 0;
}

UxSettleEffectsFlag UxSettleEffectsFlag::fromFlagWord(std::uint32_t word) {
    UxSettleEffectsFlag settle;
    // Word bits and flag bits differ outside this mask, so the rest are translated one by one:
    // word 0x4001 gives flags 0x800000C1.
    settle.setFlag(kCharacters | kFlagWordEntry | (word & (kMusic | kEnvSound | kLoopEffect)));
    if ((word & 0x4000) != 0) settle.setFlag(kMessageClear);
    if ((word & 0x800) != 0) settle.setFlag(kEntryBit5);
    if ((word & 0x100) != 0) settle.setFlag2(kMoves | kBlinks | kWeather);
    if ((word & 0x200) != 0) settle.setFlag2(kClip | kAnimations | kAnimationSlots | kHandycams);
    if ((word & 0x400) != 0) settle.setFlag2(kMovies);
    if ((word & 0x10000) != 0) settle.addLayerGroup(600);
    if ((word & 0x20000) != 0) settle.addLayerGroup(300);
    if ((word & 0x40000) != 0) {
        // Sets 0x200, 0x800, 0x1000 and 0x400, together 0x1E00.
        for (const int code : {330, 340, 350, 360}) settle.addLayerGroup(code);
    }
    return settle;
}
