// The skip block's commands (ENTERSKIPCONTROL, LEAVESKIPCONTROL), the
// load-mask table (SETLOADMASK), the hit-wait mark (SETHITWAITMARK) and the
// mouse cursor (SETCURSOR).
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// SETLOADMASK's list: eight (enter, leave) pairs; a lower id is none.
constexpr int kSkipBlockMaskFields = 2 * PelorinLoadMasks::kPairs;
constexpr int kSkipBlockLeastMask = 256;
// SETHITWAITMARK's fields: flags, x, y, cell count, file, pattern.
constexpr int kSkipBlockMarkFields = 6;
constexpr pf::ULONG kSkipBlockMarkFixed = 0x1;
// SETCURSOR's fields: flags, file; the flag that takes the default cursor.
constexpr int kSkipBlockCursorFields = 2;
constexpr pf::ULONG kSkipBlockDefaultCursor = 0x1;

int skipBlockMaskId(const FCString& field) {
    const int id = field.toInt();
    return id < kSkipBlockLeastMask ? -1 : id;
}

}  // namespace

void PelorinSystem::setSkipBlockCommand(int mode) {
    // The render thread's skip input reads and writes both.
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    FCLockPtr hold(viewport != nullptr ? &viewport->getViewportLock() : nullptr);
    setSkipBlockMode(mode);
    setSkipBlock(false);
}

void PelorinSystem::cmdEnterSkipControl(CMD_DATA& /*record*/, LocalHolder& /*holder*/,
                                        LocalPosCorrector& /*corrector*/, SelectItemManager* const /*managers*/) {
    setSkipBlockCommand(1);
}

void PelorinSystem::cmdLeaveSkipControl(CMD_DATA& /*record*/, LocalHolder& /*holder*/,
                                        LocalPosCorrector& /*corrector*/, SelectItemManager* const /*managers*/) {
    setSkipBlockCommand(0);
}

void PelorinSystem::cmdSetLoadMask(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                   SelectItemManager* const /*managers*/) {
    if (record.variant() == 0) {
        loadMasks().setFirst(record.ints[0] == 0 ? 0 : 1, record.ints[1]);
        return;
    }
    initLoadMask();
    FCString fields[kSkipBlockMaskFields];
    splitParam(record.strings[0], fields, kSkipBlockMaskFields, ",", false);
    for (int pair = 0; pair < PelorinLoadMasks::kPairs; ++pair) {
        const int enter = skipBlockMaskId(fields[2 * pair]);
        const int leave = skipBlockMaskId(fields[2 * pair + 1]);
        if (enter >= 0 || leave >= 0) loadMasks().add(enter, leave);
    }
}

void PelorinSystem::cmdSetHitwaitMark(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                      SelectItemManager* const /*managers*/) {
    PelorinPrintManager* manager = PelorinPrintManager::of(*this);
    if (manager == nullptr) return;
    FCString fields[kSkipBlockMarkFields];
    splitParam(record.strings[0], fields, kSkipBlockMarkFields, ",", false);
    manager->createMark(-1, fields[3].toInt(), fields[4].getText(), fields[5].getText());
    if ((fields[0].toULong() & kSkipBlockMarkFixed) != 0)
        manager->setFixedEnterPosition(fields[1].toInt(), fields[2].toInt());
    else
        manager->clearFixedEnterPosition();
}

void PelorinSystem::cmdSetCursor(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                 SelectItemManager* const /*managers*/) {
    FCString fields[kSkipBlockCursorFields];
    splitParam(record.strings[0], fields, kSkipBlockCursorFields, ",", false);
    setMouseCursor((fields[0].toULong() & kSkipBlockDefaultCursor) != 0 ? nullptr : fields[1].getText());
}
