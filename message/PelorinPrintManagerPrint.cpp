// The print manager's printing: a message with its markup, timed through
// the scheduler's print slot 0 line by line (aligned, with the automatic
// page break; a line shown at once is drawn directly), or character by
// character while timed printing is off.
#include <string>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCResource.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "message/PrintBlock.h"
#include "platform/sound/MessageBeep.h"
#include "platform/system/Debug.h"
#include "platform/text/CodePage.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintData.h"

namespace {

// The print slot of messages and the time before a key may skip a print.
constexpr int kMessagePrintSlot = 0;
constexpr pf::DWORD kMessageKeySkipDelay = 200;
// The print area's fixed margin on each side, which flush alignment keeps.
constexpr int kPrintEdgeMargin = 2;
// Before this x the line counts as not yet holding text.
constexpr int kLineStartX = 4;
// System register 23: the ruby switch (system flag 4), the colour of read
// messages (bits 8 to 10, any of 0x700) and of flagged ones (bits 12 to 14).
constexpr int kHideRubiFlag = 4;
constexpr int kReadColourBits = 0x700;
constexpr int kFlaggedColourBits = 0x7000;
constexpr pf::UINT kPrintCodePage = 932;
// "[WARN] 自動改ページの発生\n": the automatic page break.
constexpr char kPageBreakWarning[] =
    "[WARN] \x8E\xA9\x93\xAE\x89\xFC\x83\x79\x81\x5B\x83\x57\x82\xCC\x94\xAD\x90\xB6\n";
// Its string in the language module.
constexpr pf::UINT kPageBreakWarningId = 2362;
// A job whose area can prepare nothing ends the print.
constexpr char kNothingPrinted[] = "[WARN] PelorinPrintManager::printSub - nothing can be printed in the area\n";

}  // namespace

// A missing area also answers false, so false alone does not prove that something has been
// printed.
bool PelorinPrintManager::isFirstPrint() const {
    const FCPrintArea* area = getPrintAreaPtr();
    return area != nullptr && area->isAtStart();
}

// Prints the name first, then the message, then files the history entry and marks the message as
// experienced. Timed printing runs the message through one UxPrintData job that all its blocks
// share; otherwise the text goes straight to the print area. A null text or missing area leaves
// everything untouched, history included.
void PelorinPrintManager::printEx(int messageId, int cid, const char* name, const char* text, pf::ULONG printFlags,
                                  pf::ULONG charWait, const char* historyName) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr || text == nullptr) return;
    const bool recording = (printFlags & kPrintRecord) != 0;
    const bool markup = isRubi() && (printFlags & kPrintNoMarkup) == 0;
    // The default is resolved to charWait_ here because the printSub overloads know no such
    // setting and turn kDefaultWait into 0.
    const pf::ULONG wait = charWait == kDefaultWait ? charWait_ : charWait;
    const bool timed = isNewPrinting();
    const bool printName = name != nullptr && hasNameArea();
    int chosenSlot = -1;
    bool printedBlocks = false;
    std::unique_ptr<UxPrintData> job;
    if (timed) {
        const bool hideRubi = owner_ != nullptr && owner_->checkSystemFlag(kHideRubiFlag);
        if (printName) {
            // The name gets a job of its own and a wait of 0, so it stands complete before the
            // message's first character appears.
            UxPrintData nameJob(getNameAreaPtr());
            nameJob.updatePalette();
            printSub(name, nameJob, 0);
        }
        job = std::make_unique<UxPrintData>(area);
        if (messageId >= 0 && !isEnterHistory() && owner_ != nullptr) {
            const int s = owner_->sreg(UxAdvSystem::kRegSystemFlags);
            // The read colour wins over the flagged one. With s = 0x2300, an experienced message
            // gets slot 3 (0x2300 >> 8, masked with 7); one not yet experienced but flagged gets
            // slot 2 (0x2300 >> 12). A field of 0 chooses no colour.
            if ((s & kReadColourBits) != 0 && resManager_ != nullptr && resManager_->isExperienceMessage(messageId)) {
                chosenSlot = (s >> 8) & 7;
            } else if ((s & kFlaggedColourBits) != 0 && (printFlags & kPrintFlaggedColour) != 0) {
                chosenSlot = (s >> 12) & 7;
            }
            if (chosenSlot >= 0) area->setColorIndex(chosenSlot);
        }
        job->updatePalette();
        FCXList<PrintBlock> blocks;
        // Link blocks of the previous message are dropped before this one adds its own; a print
        // without markup leaves them standing.
        if (markup) clearPlbList();
        // If parsing fails or yields no blocks, the raw text is printed as a whole, and
        // printedBlocks stays false so that history does not file it as markup.
        if (markup && PrintBlock::parse(text, true, owner_, blocks) && !blocks.isEmpty()) {
            printBlocks(blocks, *job, wait, hideRubi);
            printedBlocks = true;
        } else {
            printSub(text, *job, wait);
        }
    } else {
        if (printName) getNameAreaPtr()->printText(name);
        FCXList<PrintBlock> blocks;
        if (markup) clearPlbList();
        if (markup && PrintBlock::parse(text, false, owner_, blocks) && !blocks.isEmpty()) {
            printBlocksDirect(blocks, wait);
            printedBlocks = true;
        } else {
            printSub(text, wait);
        }
    }
    if (recording) {
        pf::ULONG entryFlags = printedBlocks ? MessageContainer::kMarkup : 0;
        if (timed && (printFlags & kPrintNoSnapshot) != 0) entryFlags |= MessageContainer::kNoSnapshot;
        // historyName steps in only when a timed print has no name; an untimed print files name as
        // it is, even when null.
        setHistoryRequest(messageId, cid, name != nullptr || !timed ? name : historyName, text, entryFlags);
    }
    // This must follow the colour choice above: marked earlier, a message would take the read
    // colour at its very first showing.
    if (messageId >= 0 && resManager_ != nullptr) resManager_->experienceMessage(messageId);
    // chosenSlot is set only in the timed branch, so job exists whenever this runs. The colour
    // returns to slot 0, not to the slot in use before the call.
    if (chosenSlot >= 0) {
        area->setColorIndex(0);
        job->updatePalette();
    }
}

// Changes the print area's style for one block and returns false, with nothing changed, for a type
// it does not handle. The message area must exist; callers check that before they walk the blocks.
bool PelorinPrintManager::applyStyleBlock(const PrintBlock& block) {
    FCPrintArea& area = *getPrintAreaPtr();
    switch (block.type) {
    case PrintBlock::kColorSlot:
        area.setColorIndex(block.value1);
        return true;
    case PrintBlock::kColorDefinition: {
        // A slot outside 0 to 7 falls back to 0, so a definition for slot 9 recolours slot 0.
        const int slot = block.value1 >= 0 && block.value1 <= 7 ? block.value1 : 0;
        area.setTextColor(slot, exchangeRedBlue(static_cast<pf::ULONG>(block.value2)));
        area.setOutlineColor(slot, exchangeRedBlue(static_cast<pf::ULONG>(block.value3)));
        return true;
    }
    case PrintBlock::kUnderline:
        // The arguments of setFontStyle go by place: size, weight, underline, one that no case
        // here sets, and italic. Each case fills its own place and passes -1 or 2 in the others.
        area.setFontStyle(-1, -1, block.value1 != 0 ? 1 : 0, 2, 2);
        return true;
    case PrintBlock::kItalic:
        area.setFontStyle(-1, -1, 2, 2, block.value1 != 0 ? 1 : 0);
        return true;
    case PrintBlock::kWeight:
        // A value of 0 ends the markup's weight by returning to the one in prop_; the size below
        // works the same way.
        area.setFontStyle(-1, block.value1 == 0 ? prop_.weight : block.value1, 2, 2, 2);
        return true;
    case PrintBlock::kSize:
        area.setFontStyle(block.value1 == 0 ? prop_.size : block.value1, -1, 2, 2, 2);
        return true;
    default:
        return false;
    }
}

// Walks the blocks in order and prints each at the position where the one before it stopped. The
// job, the current wait and the skip state carry over from block to block, so the order of the
// steps within a block matters.
void PelorinPrintManager::printBlocks(FCXList<PrintBlock>& blocks, UxPrintData& job, pf::ULONG wait, bool hideRubi) {
    FCPrintArea& area = *getPrintAreaPtr();
    // Only the low four bits reach the area, which keeps the level within 0 to 15; 18 would arrive
    // as 2.
    if (owner_ != nullptr) area.setSideLineLevel(static_cast<pf::BYTE>(owner_->getRubiLineFade() & 0xF));
    UxPrintData rubiJob(getRubiAreaPtr());
    rubiJob.updatePalette();
    const pf::ULONG startWait = wait;
    // After a key skip every later piece shows at once.
    bool waitOff = false;
    bool paletteDue = false;
    FCXListIterator<PrintBlock> it(&blocks);
    for (PrintBlock* block = it.next(); block != nullptr; block = it.next()) {
        // The refresh waits until another block follows, so a colour change that ends the message
        // costs none.
        if (paletteDue) {
            job.updatePalette();
            paletteDue = false;
        }
        const pf::ULONG w = waitOff ? 0 : wait;
        switch (block->type) {
        case PrintBlock::kText:
            if (printSub(block->text.getText(), job, w)) waitOff = true;
            break;
        case PrintBlock::kRubi:
            // Mind the sense: printRubiBlock returns true when no key skipped it, while printSub
            // returns true when one did.
            if (!printRubiBlock(*block, job, rubiJob, w, hideRubi)) waitOff = true;
            paletteDue = true;
            break;
        case PrintBlock::kLink: {
            // The start is recorded while printing instead of read beforehand, because printSub
            // may first shift the line to align it, and the link has to cover the text where it
            // really lands.
            area.setRecordNextPosition(true);
            if (printSub(block->text.getText(), job, w)) waitOff = true;
            const FCPoint start = area.getRecordedPosition();
            const FCPoint end = area.getPosition();
            makeLinkBlock(block->value1, block->value2, block->text2.getText(), start.x, start.y, end.x, end.y,
                          false);
            break;
        }
        case PrintBlock::kLineDecoration:
            area.setSideDecorations(block->value1 != 0);
            area.setDecorationKind(block->value1 != 0 ? block->value1 : 0);
            break;
        case PrintBlock::kCharWait:
            // -1 goes back to the wait the message began with: starting at 30, a block of 100
            // slows the text and a later -1 restores 30. After a skip such blocks are ignored, or
            // the rest would become timed again.
            if (!waitOff) wait = block->value1 == -1 ? startWait : static_cast<pf::ULONG>(block->value1);
            break;
        case PrintBlock::kPosition: {
            const FCPoint now = area.getPosition();
            const int x = block->value1 != PrintBlock::kKeep ? block->value1 : now.x;
            const int y = block->value2 != PrintBlock::kKeep ? block->value2 : now.y;
            area.setPosition(FCPoint(area.getArea().getLeft() + x, area.getArea().getTop() + y));
            break;
        }
        case PrintBlock::kMove: {
            const FCPoint now = area.getPosition();
            area.setPosition(FCPoint(area.getArea().getLeft() + now.x + block->value1,
                                     area.getArea().getTop() + now.y + block->value2));
            break;
        }
        case PrintBlock::kCharacter:
            // A character's entry: no character answers before the
            // character manager has its characters.
            break;
        default:
            if (applyStyleBlock(*block) && block->type == PrintBlock::kColorSlot) paletteDue = true;
            break;
        }
    }
}

// Prints the base text, links it if the auto-link table knows it, and then centres the reading
// over the span the base text took. Returns true if the base text ran without a key skip.
bool PelorinPrintManager::printRubiBlock(const PrintBlock& block, UxPrintData& job, UxPrintData& rubiJob,
                                         pf::ULONG wait, bool hideRubi) {
    FCPrintArea& area = *getPrintAreaPtr();
    int type = 0;
    int id = 0;
    FCString target;
    const bool found = isAutoLinkDB() && !isDisableAutoLink() &&
                       findAutoLink(block.text.getText(), type, id, target);
    area.setRecordNextPosition(true);
    if (!hideRubi) area.setSideLine(true);
    // The slot base counts 16 entries to a slot, so a base of 48 means slot 3.
    const int currentSlot = area.getColorSlotBase() / 16;
    bool skipped = false;
    if (found && colorSectionForAutoLink() >= 0 && colorSectionForAutoLink() != currentSlot) {
        area.setColorIndex(colorSectionForAutoLink());
        job.updatePalette();
        skipped = printSub(block.text.getText(), job, wait);
        // Only the area's colour is put back here. The job still holds the link colour's palette,
        // which printBlocks refreshes before its next block.
        area.setColorIndex(currentSlot);
    } else {
        skipped = printSub(block.text.getText(), job, wait);
    }
    // The side line belongs to the base text alone and has to be off before the reading and the
    // following blocks are printed.
    area.setSideLine(false);
    const FCPoint start = area.getRecordedPosition();
    const FCPoint end = area.getPosition();
    if (found) makeLinkBlock(type, id, target.getText(), start.x, start.y, end.x, end.y, true);
    FCPrintArea* rubi = getRubiAreaPtr();
    // The link is already made at this point, so text whose reading is hidden or empty can still
    // be clicked.
    if (hideRubi || block.text2.isEmpty() || rubi == nullptr) return !skipped;
    int xs = start.x;
    int ys = start.y;
    pf::SIZE size{};
    FCPoint at;
    switch (area.direction()) {
    case FCPrintArea::kDownLeft:
        rubi->getTextExtent(&size, block.text2.getText(), true);
        // Centres a reading that is shorter than its text: from 100 to 180 with a reading 40 high,
        // ys moves by 20 to 120. A longer reading starts level with the text.
        if (size.cy < end.y - ys) ys += (end.y - size.cy - ys) / 2;
        at = FCPoint(xs + rubiSize_ + rubiSpace_, ys);
        break;
    case FCPrintArea::kRightDown:
        rubi->getTextExtent(&size, block.text2.getText(), false);
        if (size.cx < end.x - xs) xs += (end.x - size.cx - xs) / 2;
        // Horizontal text has its reading above it: with ys 50, a space of 2 and a size of 10, it
        // is placed at 38.
        at = FCPoint(xs, ys - rubiSpace_ - rubiSize_);
        break;
    default:
        return !skipped;
    }
    rubi->setPosition(at);
    // The reading is printed with no wait, so it appears whole once its base text is done.
    printSub(block.text2.getText(), rubiJob, 0);
    return !skipped;
}

// Feeds one piece of text through the job line by line. prepare answers 0 when nothing can be
// prepared and 1 for the last line; any other answer means more lines follow. Returns true if a
// key skipped the wait, so that the caller can show later pieces at once.
bool PelorinPrintManager::printSub(const char* text, UxPrintData& job, pf::ULONG wait) {
    FCPrintArea* area = job.getArea();
    pf::DWORD flags = job.getFlags() | UxPrintData::kLineByLine;
    // The line counts as holding text if the manager flag says so or if the position is already
    // past kLineStartX. Both flags are cleared at the end, so each piece works this out afresh.
    if ((flags & UxPrintData::kManagerFlag) != 0) flags |= UxPrintData::kLineHasText;
    if ((flags & UxPrintData::kLineHasText) == 0 && area != nullptr && area->getPosition().x > kLineStartX)
        flags |= UxPrintData::kLineHasText;
    job.setFlags(flags);
    job.setText(text != nullptr ? text : "");
    // Kept only while the loop runs, for the page break below to quote in its warning.
    printingText_ = text;
    if (wait == kDefaultWait) wait = 0;
    bool skipped = false;
    for (;;) {
        const int prepared = job.prepare();
        if (prepared == 0) {
            // Nothing can be prepared (no picture, or no font): the print
            // ends as at the end of its text.
            pf::OutputDebugStringA(kNothingPrinted);
            skipped = false;
            break;
        }
        if (printSub(job, false, wait)) {
            // A skip covers the remaining lines of this text as well, not just the line being
            // shown.
            wait = 0;
            skipped = true;
        }
        // Leaving before newLine keeps the position at the end of the text, so the next block
        // continues on the same line.
        if (prepared == 1) break;
        if (job.newLine() == FCPrintArea::kPageFull) printSub(job, true, 0);
    }
    job.setFlags(job.getFlags() & ~(UxPrintData::kManagerFlag | UxPrintData::kLineHasText));
    printingText_ = nullptr;
    return skipped;
}

// Has two separate duties: with overflow it starts a new page and prints nothing; otherwise it
// aligns the prepared line and shows it. A true result comes only from the scheduler and is taken
// by the caller as a key skip.
bool PelorinPrintManager::printSub(UxPrintData& job, bool overflow, pf::ULONG wait) {
    FCPrintArea* area = job.getArea();
    if (area == nullptr) return false;
    if (overflow) {
        // The characters the full line held back start the next page.
        const int heldBack = area->getHeldBackCount();
        // No flags and no time select the immediate clear, so the name stays and no fade holds up
        // the print. The held-back count is read before and set again after, so it survives the
        // clear.
        clear2(0, 0);
        area->setHeldBackCount(heldBack);
        pf::MessageBeep(pf::MB_ICONEXCLAMATION);
        FCString debug = FCResource::loadString(kPageBreakWarningId, kPageBreakWarning);
        debug.append(printingText_ != nullptr ? printingText_ : "");
        debug.append("\n");
        pf::OutputDebugStringA(debug.getText());
        return false;
    }
    const int direction = area->direction();
    FCSize extent;
    job.getExtent(extent, direction);
    const FCRect& rect = area->getArea();
    int x = area->getPosition().x;
    int y = area->getPosition().y;
    const pf::DWORD layout = area->getLayoutFlags();
    if ((layout & FCPrintArea::kCentreLines) != 0) {
        switch (direction) {
        case FCPrintArea::kRightDown: x += (rect.getRight() - x - extent.width + 1) / 2; break;
        case FCPrintArea::kLeftDown: x -= (rect.getRight() - x - extent.width + 1) / 2; break;
        case FCPrintArea::kDownLeft: y += (rect.getBottom() - y - extent.height + 1) / 2; break;
        default: y -= (rect.getBottom() - y - extent.height + 1) / 2; break;
        }
    } else if ((layout & kFlushFarEdge) != 0) {
        switch (direction) {
        // The line is set back from the far edge by its own extent plus the margin: a right edge
        // of 400 and a width of 150 give 248.
        case FCPrintArea::kRightDown: x = rect.getRight() - extent.width - kPrintEdgeMargin; break;
        case FCPrintArea::kLeftDown: x = rect.getLeft() + extent.width + kPrintEdgeMargin; break;
        case FCPrintArea::kDownLeft: y = rect.getBottom() - extent.height - kPrintEdgeMargin; break;
        default: y = rect.getTop() + extent.height + kPrintEdgeMargin; break;
        }
    }
    area->setPosition(FCPoint(x, y));
    if (owner_ == nullptr) return false;
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    // What print slot 0 would show in its first frame anyway is drawn here
    // and now: a page shown at once then costs no frame per line.
    if (wait == 0 || scheduler.isSkip(false)) {
        // A line drawn here reports no skip, even when the scheduler's skip state led to it.
        printAtOnce(job);
        return false;
    }
    // The scheduler receives the job's address, so the job has to outlive the run; here it belongs
    // to printEx, which waits for the result.
    scheduler.tmInitPrint(kMessagePrintSlot, &job, wait, kMessageKeySkipDelay);
    return scheduler.tmExecPrint(kMessagePrintSlot, false);
}

// Draws all characters of the prepared line without the scheduler's timing. owner_ must not be
// null, which the caller has checked.
void PelorinPrintManager::printAtOnce(UxPrintData& job) {
    scobjLayerViewport* view = owner_->asyncSubsystem().view();
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    FCRect dirty;
    if (viewport == nullptr) {
        job.printChars(dirty, -1);
        job.homeIfAuto();
        return;
    }
    // The lock covers both the drawing and the marking of the changed area, so others who take it
    // never meet a half-drawn line.
    FCLock hold(viewport->getViewportLock());
    job.printChars(dirty, -1);
    job.homeIfAuto();
    // A line that changed no pixels leaves an empty rectangle and asks for no redraw.
    if (dirty.getWidth() != 0 && dirty.getHeight() != 0) viewport->invalidateRect(dirty);
}

// Untimed printing that also reports a position through x and y, for callers that place a link or
// reading. With no area, a null text, or an empty text and a wait, both stay as passed in, so
// callers set them beforehand.
void PelorinPrintManager::printSub(const char* text, pf::ULONG wait, int& x, int& y) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr || text == nullptr) return;
    if (wait == kDefaultWait) wait = 0;
    if (wait == 0) {
        area->printText(text);
        area->getPosition(&x, &y, true);
        return;
    }
    // Each character by itself; the wait between them comes with the
    // staging effects' wait.
    bool first = true;
    for (const char* p = text; *p != '\0';) {
        // Steps by whole characters of the code page, so a double-byte character is never split:
        // the bytes 8E A9 go to printText together.
        const char* next = pf::CharNextExA(kPrintCodePage, p);
        area->printText(std::string(p, next).c_str());
        // Only the first character's position is asked for, since that is where a link or reading
        // begins.
        if (first) {
            area->getPosition(&x, &y, true);
            first = false;
        }
        p = next;
    }
}

void PelorinPrintManager::printSub(const char* text, pf::ULONG wait) {
    int x = 0;
    int y = 0;
    printSub(text, wait, x, y);
}

// The untimed counterpart of printBlocks. Waits, positions, moves and line decorations fall
// through to applyStyleBlock, which does not handle them, so they have no effect here. Readings
// are placed above the text without regard to the area's direction, and no automatic links are
// looked up.
void PelorinPrintManager::printBlocksDirect(FCXList<PrintBlock>& blocks, pf::ULONG wait) {
    FCPrintArea& area = *getPrintAreaPtr();
    FCXListIterator<PrintBlock> it(&blocks);
    for (PrintBlock* block = it.next(); block != nullptr; block = it.next()) {
        switch (block->type) {
        case PrintBlock::kText:
            printSub(block->text.getText(), wait);
            break;
        case PrintBlock::kRubi: {
            int xs = 0;
            int ys = 0;
            printSub(block->text.getText(), wait, xs, ys);
            const FCPoint end = area.getPosition();
            FCPrintArea* rubi = getRubiAreaPtr();
            if (rubi == nullptr || block->text2.isEmpty()) break;
            pf::SIZE size{};
            rubi->getTextExtent(&size, block->text2.getText(), false);
            // Same centring as in printRubiBlock: text from 100 to 160 with a reading 20 wide puts
            // it at 120, and a wider reading starts at xs.
            if (size.cx < end.x - xs) xs += (end.x - size.cx - xs) / 2;
            rubi->setPosition(FCPoint(xs, ys - rubiSpace_ - rubiSize_));
            rubi->printText(block->text2.getText());
            break;
        }
        case PrintBlock::kLink: {
            int xs = 0;
            int ys = 0;
            printSub(block->text.getText(), wait, xs, ys);
            const FCPoint end = area.getPosition();
            makeLinkBlock(block->value1, block->value2, block->text2.getText(), xs, ys, end.x, end.y, false);
            break;
        }
        default:
            applyStyleBlock(*block);
            break;
        }
    }
}
