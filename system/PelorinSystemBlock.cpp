// The system object's block entry: what a save needs to come back into
// the block, kept in registers, and the block titles and memos filled in.
#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "message/PelorinPrintManager.h"
#include "system/PelorinSystem.h"

void PelorinSystem::blockEntry(LocalHolder& holder, bool leaving) {
    int state = reg(kRegBlockState) & ~(kBlockStateMessage | kBlockStatePanel | kBlockStateViewClip);
    if (getMessageShowCount() > 0) state |= kBlockStateMessage;
    if (const SystemServices::LocalCtrl* ctrl = localCtrl(); ctrl != nullptr && ctrl->isShown())
        state |= kBlockStatePanel;
    if (isViewClipState()) state |= kBlockStateViewClip;
    reg(kRegBlockState, state);
    localPosCorrector_.toString(treg(kTregPosCorrections));
    saveClipper();
    saveColorFilter();
    saveCamera();
    savePrintSocket(kRegBlockSocket, kTregBlockSocket);
    saveDrawCharacter();
    if (const PelorinPrintManager* manager = PelorinPrintManager::of(*this)) {
        FCString mark;
        manager->saveMark(mark);
        treg(kTregHitMark, mark.getText());
    }
    treg(kTregCursor, getLocalCursorName().getText());
    FCString names;
    saveEntryName(names);
    treg(kTregEntryNames, names.getText());
    if (isSaveLayer()) saveLayer();
    holder.flushReg();
    storeScene(-1, -1, -1);
    saveReadMarks();
    if (leaving) flushSysreg();
}

void PelorinSystem::saveReadMarks() {
    // Before the run's start has placed them (register 16 still 0) the read
    // marks have no registers of their own.
    int index = sreg(kRegReadMarkBase);
    if (index <= 0) return;
    resourceManager().save(*this, index, false);
}

void PelorinSystem::setBlockMessage(FCString& text, int blockId) {
    if (text.isEmpty() || text == "*") text = treg(kTregDefaultMemo).getText();
    FCString filled;
    for (const char* at = text.getText(); *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == 's') {
            filled.append(currentScenarioName_.getText());
            ++at;
        } else if (at[0] == '$' && at[1] == 'b') {
            filled.appendLong(blockId);
            ++at;
        } else {
            filled.appendChar(*at);
        }
    }
    text = filled;
}
