// The transform commands: a layer's source and screen rectangles animated
// in one of the scheduler's transform slots, by Init, Prepare, Exec, Exit
// and the Enter and Leave pair.
#include "effects/UxAsyncSubsystem.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// EXECTRANSFORM's fields (slot, continue) and LEAVETRANSFORM's (slot,
// wait, time given, time, one read and not used).
constexpr int kExecTransformFields = 2;
constexpr int kLeaveTransformFields = 5;

}  // namespace

void PelorinSystem::cmdInitTransform(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    transformFromList(record.strings[0], TransformStart::kInit);
}

void PelorinSystem::cmdPrepareTransform(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                        SelectItemManager* const) {
    transformFromList(record.strings[0], TransformStart::kPrepare);
}

void PelorinSystem::cmdExecTransform(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], kExecTransformFields);
    asyncSubsystem().tmExecTransform(f.toInt(0), f.toInt(1) != 0, kTransformHighQuality);
}

void PelorinSystem::cmdExitTransform(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmExitTransform(record.ints[0], record.ints[1] != 0, UxAsyncSubsystem::kTransformAbandon);
}

void PelorinSystem::cmdEnterTransform(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    transformFromList(record.strings[0], TransformStart::kEnter);
}

void PelorinSystem::cmdLeaveTransform(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], kLeaveTransformFields);
    pf::DWORD time = UxAsyncSubsystem::kTransformAbandon;
    if (f.toInt(2) != 0) {
        time = static_cast<pf::DWORD>(f.toInt(3));
        if (time != UxAsyncSubsystem::kTransformAbandon && isInstant()) time = UxAsyncSubsystem::kTransformJump;
    }
    asyncSubsystem().tmExitTransform(f.toInt(0), f.toInt(1) != 0, time);
}
