// The system object's block entry: what a save needs to come back into
// the block, kept in registers, and the block titles and memos filled in.
#include <cstddef>
#include <string>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "message/PelorinPrintManager.h"
#include "platform/text/CodePage.h"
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

namespace {

// The scenario's name in string register 2's path: after the last
// backslash up to the first "." after it; the whole text without one. The
// second byte of a double-byte character is never taken for either.
FCString blockScenarioName(const FCString& path) {
    const std::string text(path.getText());
    std::size_t start = 0;
    bool slash = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (pf::IsDBCSLeadByteEx(0, static_cast<pf::BYTE>(text[i])) && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == '\\') {
            start = i + 1;
            slash = true;
        }
    }
    if (!slash) return FCString(text.c_str());
    std::size_t end = start;
    while (end < text.size() && text[end] != '.')
        end += pf::IsDBCSLeadByteEx(0, static_cast<pf::BYTE>(text[end])) && end + 1 < text.size() ? 2 : 1;
    return FCString(text.substr(start, end - start).c_str());
}

std::string lowerCase(const char* text) {
    std::string lower(text);
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (pf::IsDBCSLeadByteEx(0, static_cast<pf::BYTE>(lower[i])) && i + 1 < lower.size())
            ++i;
        else if (lower[i] >= 'A' && lower[i] <= 'Z')
            lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
    }
    return lower;
}

}  // namespace

void PelorinSystem::addBlockMessage(const FCString& key, const FCString& memo) {
    screens_.addBlockMessage(lowerCase(key.getText()), memo);
}

void PelorinSystem::setBlockMessage(FCString& text, int blockId) {
    if (text == "*") text.clear();
    const FCString name = blockScenarioName(treg(kTregScenarioPath));
    if (text.isEmpty() && !isEmptyBlockMessages()) {
        if (const FCString* memo = screens_.findBlockMessage(lowerCase(name.getText()))) text = *memo;
    }
    if (text.isEmpty()) text = treg(kTregDefaultMemo).getText();
    if (text.isEmpty()) return;
    FCString filled;
    for (const char* at = text.getText(); *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == 's') {
            filled.append(name.getText());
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
