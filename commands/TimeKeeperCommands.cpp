// The timed key wait of the system object's time keeper: its start
// (TKSTART), its check (TKCHECK) and its key switch (TKCONTROL).
#include "adv/state/LocalHolder.h"
#include "foundation/FCString.h"
#include "host/UxDemoTimer.h"
#include "system/PelorinSystem.h"

namespace {

// TKSTART's fields: unused, flags, entry name or "NULL"; the entry name
// it sets.
constexpr int kTimeKeeperStartFields = 3;
constexpr int kTimeKeeperEntry = 2;
// TKCHECK's flag that lets a skipped skip block end the wait at once.
constexpr int kTimeKeeperSkipBlockEnds = 0x80;

}  // namespace

void PelorinSystem::cmdTkStart(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                               SelectItemManager* const /*managers*/) {
    FCString fields[kTimeKeeperStartFields];
    splitParam(record.strings[0], fields, kTimeKeeperStartFields, ",", false);
    std::int32_t flags = keys_.timeKeeper.getDemoFlags();
    if (fields[2] != "NULL") {
        setEntryName(kTimeKeeperEntry, fields[2].getText());
        flags &= ~UxDemoTimer::kDeferAbort;
    } else {
        flags |= UxDemoTimer::kDeferAbort;
    }
    flags = (flags & ~(UxDemoTimer::kDemoMode | UxDemoTimer::kAborted)) |
            (static_cast<std::int32_t>(fields[1].toULong()) & UxDemoTimer::kDemoMode);
    keys_.timeKeeper.setDemoFlags(flags);
    keys_.timeKeeper.reset();
}

void PelorinSystem::cmdTkCheck(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                               SelectItemManager* const /*managers*/) {
    const int wait = record.ints[1];
    const int limit = record.ints[2] < 0 ? wait : record.ints[2];
    const int target = record.ints[3];
    const bool immediate = (record.ints[4] & kTimeKeeperSkipBlockEnds) != 0 && isBlockSkip();
    const int answer = keys_.timeKeeper.check(wait, limit, immediate);
    if (target >= 0) holder.setReg(target, answer != 0 ? 1 : 0);
}

void PelorinSystem::cmdTkControl(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                 SelectItemManager* const /*managers*/) {
    const std::int32_t flags = keys_.timeKeeper.getDemoFlags();
    keys_.timeKeeper.setDemoFlags(record.ints[1] != 0 ? flags | UxDemoTimer::kDemoMode
                                                      : flags & ~UxDemoTimer::kDemoMode);
}
