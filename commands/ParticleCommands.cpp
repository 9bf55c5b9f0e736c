// The firefly and evaporation commands: their scheduler slots filled
// from the script's lists, started and ended.
#include "commands/CommandBounds.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// The evaporation's twelve entries and the pieces of one.
constexpr int kEvaporationEntries = 12;
// Pieces are read by index up to 24, the last value of the hole rectangle, so the count has to
// stay above the highest index used in cmdPrepareEvaporation.
constexpr int kEvaporationPieces = 25;

// A file field: null for one whose number is -1, and for a name the
// scripts may not read.
const char* particleFileName(const FCString& field) {
    if (field.toInt() == -1 || !CommandBounds::isRelativeFile(field.getText())) return nullptr;
    // The result is the field's own text, so the list of fields has to stay alive while the
    // pointer is in use.
    return field.getText();
}

}  // namespace

void PelorinSystem::cmdInitFirefly(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 5);
    const int slot = f.toInt(0);
    // A negative width or height stands for that of the view, each on its own; 0 is passed on as
    // 0.
    const int width = f.toInt(3) < 0 ? viewWidth() : f.toInt(3);
    const int height = f.toInt(4) < 0 ? viewHeight() : f.toInt(4);
    asyncSubsystem().tmInitFirefly(slot);
    asyncSubsystem().tmSetFireflyArea(slot, f.toInt(1), f.toInt(2), width, height);
}

void PelorinSystem::cmdPrepareFirefly(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 15);
    const int first = cmdLid2lid(f.toInt(2));
    int last = cmdLid2lid(f.toInt(3));
    // The order is tested before the end is cut, so a reversed run is dropped whole. A run from
    // 220 to 300 passes here, is cut to 223 below and prepares four layers.
    if (!scobjLayerViewport::isLayerIndex(first) || last < first) return;
    // The run stops at the last slot of the view.
    if (!scobjLayerViewport::isLayerIndex(last)) last = 223;
    const char* cells = particleFileName(f.text(5));
    // A refused cell file ends the command, while a sequence of -1 is passed as null and the
    // objects are still prepared.
    if (cells == nullptr) return;
    const char* sequence = f.toInt(7) == -1 ? nullptr : f.text(7).getText();
    // Both ends are included, and each layer gets the same settings; only the layer number changes
    // from call to call.
    for (int layer = first; layer <= last; ++layer)
        asyncSubsystem().tmPrepareFireflyObject(f.toInt(0), f.toInt(1), layer, f.toULong(4), cells, f.toInt(6), sequence,
                                                static_cast<pf::DWORD>(f.toInt(8)), f.toInt(9), f.toInt(10),
                                                f.toInt(11), f.toInt(12), static_cast<pf::DWORD>(f.toInt(13)),
                                                static_cast<pf::DWORD>(f.toInt(14)));
}

void PelorinSystem::cmdExecFirefly(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmExecFirefly(record.ints[0]);
}

void PelorinSystem::cmdExitFirefly(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmExitFirefly(record.ints[0]);
}

void PelorinSystem::cmdPrepareEvaporation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                          SelectItemManager* const) {
    // Five leading fields are followed by the entries: entry 0 is field 5 and entry 11 is field
    // 16, 17 fields in all.
    const CommandFields f(record.strings[0], 5 + kEvaporationEntries);
    const int slot = f.toInt(0);
    const char* picture = particleFileName(f.text(3));
    // Tested before tmInitEvaporation, so a refused picture leaves the slot as it was.
    if (picture == nullptr) return;
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    scheduler.tmInitEvaporation(slot, f.toInt(1), picture, f.toInt(4), (f.toInt(2) & 0x1) != 0);
    for (int entry = 0; entry < kEvaporationEntries; ++entry) {
        // A negative number skips just this entry; the ones after it are still read, so the list
        // may have gaps.
        if (f.toInt(5 + entry) < 0) continue;
        const CommandFields p(f.text(5 + entry), kEvaporationPieces, ";");
        const int number = p.toInt(0);
        const int layer = cmdLid2lid(p.toInt(2));
        // The translated layer has to be a slot of the view, or this entry alone is dropped before
        // anything is created for it.
        if (!scobjLayerViewport::isLayerIndex(layer)) continue;
        scheduler.tmCreateEvaporationLayer(slot, layer, p.toInt(3), p.toInt(4), p.toInt(5), 0, p.toULong(1));
        scheduler.tmPrepareEvaporation(slot, number, layer, p.toInt(6));
        // The tmPrepareEvaporation calls are different overloads picked by their arguments, joined
        // by the same slot and number. A refused file does not stop the entry here: null is passed
        // on.
        scheduler.tmPrepareEvaporation(slot, number, p.toInt(7), p.toInt(8), particleFileName(p.text(9)),
                                       static_cast<pf::DWORD>(p.toInt(10)));
        FCRect area;
        area.setXYWH(p.toInt(17), p.toInt(18), p.toInt(19), p.toInt(20));
        FCRect hole;
        hole.setXYWH(p.toInt(21), p.toInt(22), p.toInt(23), p.toInt(24));
        // The hole counts only if its width and height are both non-zero: 40 by 0 passes null. The
        // area is passed whatever its size.
        const bool withHole = p.toInt(23) != 0 && p.toInt(24) != 0;
        scheduler.tmPrepareEvaporation(slot, number, &area, withHole ? &hole : nullptr);
        scheduler.tmPrepareEvaporation(slot, number, static_cast<pf::DWORD>(p.toInt(11)),
                                       static_cast<pf::DWORD>(p.toInt(12)), static_cast<pf::DWORD>(p.toInt(13)),
                                       static_cast<pf::DWORD>(p.toInt(14)), static_cast<pf::DWORD>(p.toInt(15)),
                                       static_cast<pf::DWORD>(p.toInt(16)));
    }
}

void PelorinSystem::cmdExecEvaporation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 2);
    asyncSubsystem().tmExecEvaporation(f.toInt(0), (f.toInt(1) & 0x1) != 0);
}

void PelorinSystem::cmdExitEvaporation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 4);
    const int flags = f.toInt(1);
    // The two flag bits are independent: 2 gives (false, true) and 3 gives both. Field 3 is not
    // read, and the time goes through effectTime.
    asyncSubsystem().tmExitEvaporation(f.toInt(0), (flags & 0x1) != 0, (flags & 0x2) != 0,
                                       effectTime(static_cast<pf::DWORD>(f.toInt(2))));
}
