// The script layer ids: the id table that turns a script's layer id into a
// slot of the main viewport's layer stack, the ids of numbered characters
// and of the draw-character slots, and the debug text of an id that names
// nothing.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "adv/AdvServices.h"
#include "adv/stage/DrawCharacterParams.h"
#include "foundation/FCString.h"
#include "system/PelorinSystem.h"

namespace {

// A run of script ids mapped onto a run of consecutive slots: id x gives
// slot + (x - first).
struct LidRun {
    int first;
    int last;
    int slot;
};

// The id table: ids 0 to 999 without a gap, then the extended ids.
constexpr LidRun kLidRuns[] = {
    // The compact ids of the older numbering (some runs share slots).
    {0, 11, 0},
    {12, 19, 24},
    {20, 21, 36},
    {22, 29, 34},
    {30, 31, 50},
    {32, 39, 44},
    {40, 49, 92},
    {50, 50, 131},
    {51, 54, 138},
    {55, 55, 143},
    {56, 68, 155},
    {69, 71, 182},
    {72, 77, 186},
    {78, 79, 196},
    {80, 86, 200},
    // Slots named directly.
    {87, 288, 87},
    // The first and last slots of the bands.
    {289, 289, 91},
    {290, 290, 66},
    {291, 291, 123},
    {292, 292, 23},
    {293, 293, 35},
    {294, 294, 24},
    {295, 295, 49},
    {296, 296, 38},
    {297, 297, 63},
    {298, 298, 52},
    {299, 299, 103},
    // The bands: background, the character bands and what lies between
    // them, the effects, the message frame, the system screens.
    {300, 326, 4},
    {327, 327, 23},
    {328, 328, 24},
    {329, 337, 35},
    {338, 338, 38},
    {339, 347, 49},
    {348, 348, 52},
    {349, 357, 63},
    {358, 358, 66},
    {359, 367, 77},
    {368, 368, 80},
    {369, 369, 91},
    {370, 399, 88},
    {400, 499, 36},
    {500, 549, 50},
    {550, 599, 64},
    {600, 648, 92},
    {649, 649, 103},
    {650, 698, 104},
    {699, 699, 123},
    {700, 709, 131},
    {710, 710, 132},
    {711, 749, 142},
    {750, 799, 133},
    {800, 809, 144},
    {810, 819, 155},
    {820, 839, 160},
    {840, 849, 182},
    {850, 869, 186},
    {870, 889, 200},
    {890, 899, 202},
    {900, 909, 203},
    {910, 910, 204},
    {911, 919, 214},
    {920, 920, 205},
    {921, 929, 224},
    {930, 930, 207},
    {931, 999, 234},
    // The extended ids.
    {4000, 4019, 124},
    {4020, 4059, 176},
    {4060, INT_MAX, 198},
};

// The first ids of the characters, of the draw-character slots and of the
// unassigned ids that follow them.
constexpr int kLidCharacterBase = 1000;
constexpr int kLidDrawCharacterBase = 2000;
constexpr int kLidUnassignedBase = kLidDrawCharacterBase + UxAdvSystem::kDrawCharacterSlots;

constexpr bool lidRunsInOrder() {
    for (std::size_t i = 0; i < std::size(kLidRuns); ++i) {
        if (kLidRuns[i].first > kLidRuns[i].last) return false;
        if (i != 0 && kLidRuns[i].first <= kLidRuns[i - 1].last) return false;
        if (kLidRuns[i].last < kLidCharacterBase && kLidRuns[i].first != (i == 0 ? 0 : kLidRuns[i - 1].last + 1))
            return false;
    }
    return true;
}
static_assert(lidRunsInOrder(), "the id table's runs ascend, and cover 0 to 999 without a gap");

// The slot of an id of the table; false for an id no run holds.
bool lidFromTable(int lid, int& slot) {
    const LidRun* run = std::upper_bound(std::begin(kLidRuns), std::end(kLidRuns), lid,
                                         [](int id, const LidRun& r) { return id < r.first; });
    if (run == std::begin(kLidRuns)) return false;
    --run;
    if (lid > run->last) return false;
    slot = run->slot + (lid - run->first);
    return true;
}

// "存在しないキャラクターが指定された："
constexpr char kLidNoCharacter[] =
    "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xAA\x8E\x77\x92"
    "\xE8\x82\xB3\x82\xEA\x82\xBD\x81\x46";
// "存在しないキャラ描画レイヤーオブジェクトが指定された："
constexpr char kLidNoDrawCharacter[] =
    "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x83\x4C\x83\x83\x83\x89\x95\x60\x89\xE6\x83\x8C\x83\x43\x83\x84\x81"
    "\x5B\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4E\x83\x67\x82\xAA\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x81\x46";

}  // namespace

// An id that names nothing (a character that does not exist, an
// unassigned id) is refused in every mode, so that no caller takes the id
// itself for a slot; the lite debug mode also says which.
int PelorinSystem::cmdLid2lid(int lid) {
    if (lid < 0) return lid;
    int slot = 0;
    if (lidFromTable(lid, slot)) return slot;
    const char* missing = nullptr;
    int number = 0;
    if (lid < kLidDrawCharacterBase) {
        number = lid - kLidCharacterBase;
        AdvServices::CharacterManager* characters = characterManager();
        AdvServices::Character* character = characters != nullptr ? characters->character(number) : nullptr;
        if (character != nullptr) return character->layer();
        missing = kLidNoCharacter;
    } else if (lid < kLidUnassignedBase) {
        const DrawCharacterParams* params = getDrawCharacterParams(lid - kLidDrawCharacterBase);
        if (params == nullptr || params->lid0 < 0) return -1;
        const int shown = params->isValid() ? params->getCurrentLid() : params->getBackLid();
        return shown >= 0 ? shown : -1;
    } else {
        number = lid - kLidDrawCharacterBase;
        missing = kLidNoDrawCharacter;
    }
    if (isLiteDebugMode()) {
        FCString text(missing);
        text.appendLong(number);
        text.append("\n");
        liteDebugMessage(text.getText(), true, true);
    }
    return -1;
}
