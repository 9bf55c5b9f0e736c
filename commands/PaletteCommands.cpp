// The palette and colour-filter commands: the palette effect of slot 0
// (entries of an 8-bit layer's palette moved to new colours), the colour
// filters of slots 0 and 1 (a layer tinted over a time) and the filter
// the character manager puts on the speaking character.
#include "effects/UxAsyncSubsystem.h"
#include "message/PelorinCharacterManager.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// The talker filter applied at once: every character (-1) with these
// setTalkerCF flags.
constexpr pf::ULONG kPaletteTalkerApplyFlags = 131;

}  // namespace

// Fields 0, 1, 2, 4 and 5 go to the five-argument tmPreparePalette; field 3 is split off but not
// read. A layer number that cmdLid2lid turns negative drops the command before the scheduler is
// touched.
void PelorinSystem::cmdInitPalette(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 6);
    const int layer = cmdLid2lid(f.toInt(1));
    if (layer < 0) return;
    asyncSubsystem().tmPreparePalette(f.toInt(0), layer, effectTime(f.toULong(2)), f.toInt(4), f.toULong(5));
}

// Uses the three-argument overload, which takes neither a layer nor a time, so nothing is
// translated or checked here. Field 1 is not read.
void PelorinSystem::cmdPreparePalette(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 4);
    asyncSubsystem().tmPreparePalette(f.toInt(0), f.toInt(2), f.toULong(3));
}

void PelorinSystem::cmdExecPalette(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 2);
    // Only bit 0 of the field counts: 3 passes true, 2 passes false.
    asyncSubsystem().tmExecPalette(f.toInt(0), (f.toULong(1) & 1) != 0);
}

void PelorinSystem::cmdExitPalette(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 2);
    asyncSubsystem().tmExitPalette(f.toInt(0), (f.toULong(1) & 1) != 0);
}

void PelorinSystem::cmdSetColorFilter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 3);
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (characters == nullptr) return;
    const int mode = f.toInt(2);
    // Mode 0 passes colour 0 whatever field 1 holds. The setting is made before setTalkerCF below,
    // so applying at once follows the new colour and mode.
    characters->setTalkColorFilter(mode != 0 ? f.toULong(1) : pf::ULONG{0}, mode);
    if ((f.toULong(0) & 1) != 0) characters->setTalkerCF(-1, kPaletteTalkerApplyFlags);
}

void PelorinSystem::cmdInitColorFilter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 5);
    const int layer = cmdLid2lid(f.toInt(2));
    if (layer < 0) return;
    // The order of the fields is not that of the arguments: the time is field 1 but is passed
    // last, after the layer from field 2 and the values of fields 3 and 4.
    asyncSubsystem().tmInitColorFilter(f.toInt(0), layer, f.toULong(3), f.toInt(4), effectTime(f.toULong(1)));
}

void PelorinSystem::cmdPrepareColorFilter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                          SelectItemManager* const) {
    const CommandFields f(record.strings[0], 5);
    const int layer = cmdLid2lid(f.toInt(2));
    if (layer < 0) return;
    // Reads the same field layout as cmdInitColorFilter, so a change to the layout has to be made
    // in both.
    asyncSubsystem().tmPrepareColorFilter(f.toInt(0), layer, f.toULong(3), f.toInt(4), effectTime(f.toULong(1)));
}

void PelorinSystem::cmdExecColorFilter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 2);
    asyncSubsystem().tmExecColorFilter(f.toInt(0), (f.toULong(1) & 1) != 0);
}

void PelorinSystem::cmdExitColorFilter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 2);
    const pf::ULONG flags = f.toULong(1);
    const bool instant = isInstant();
    // Instant mode overrides both flag bits: the first switch becomes false and the second true.
    // With flags 1 the call gets (true, false) normally and (false, true) when instant; flags 3
    // gives (true, true) normally.
    asyncSubsystem().tmExitColorFilter(f.toInt(0), !instant && (flags & 1) != 0, instant || (flags & 2) != 0);
}
