// UxSettleEffectsFlag: the layer groups' bits of the flags.
#include "adv/UxSettleEffectsFlag.h"

namespace {

struct SettleGroupBit {
    int code;
    std::uint32_t bit;
};

constexpr SettleGroupBit kSettleGroupBits[] = {
    {300, 0x100},  {330, 0x200},  {400, 0x200},  {360, 0x400},  {340, 0x800}, {500, 0x800},
    {350, 0x1000}, {550, 0x1000}, {600, 0x2000}, {650, 0x4000}, {800, 0x8000},
};

}  // namespace

std::uint32_t UxSettleEffectsFlag::layerGroupBit(int code) {
    for (const SettleGroupBit& entry : kSettleGroupBits) {
        if (entry.code == code) return entry.bit;
    }
    return 0;
}

bool UxSettleEffectsFlag::isLayerGroupSet(int code) const {
    const std::uint32_t bit = layerGroupBit(code);
    return bit != 0 && (words_[0] & bit) != 0;
}
