// The message commands the command table runs: the line break and the
// clear of the message window (the message itself runs in the executor).
#include "system/PelorinSystem.h"

void PelorinSystem::cmdRetMessage(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                  SelectItemManager* const /*managers*/) {
    if (isValidLoadIndex()) return;
    const bool toHistory = isVariantFrom(record, 1) && (record.strings[0].toInt() & 0x1) != 0;
    ret(toHistory);
}

void PelorinSystem::cmdClearMessage(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                    SelectItemManager* const /*managers*/) {
    // Bit 2 of the clear flags marks a clear the script asked for.
    constexpr pf::ULONG kClearByScript = 4;
    pf::ULONG flags = static_cast<pf::ULONG>(record.ints[0]);
    if (record.variant() == 0) flags = record.ints[0] != 0 ? 1 : 0;
    const pf::ULONG time = correctSkipDword(static_cast<pf::ULONG>(record.ints[1]), 0);
    clearEx(flags + kClearByScript, time);
}
