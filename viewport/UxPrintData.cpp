/*
 * Lays a text out one line at a time through the print area and draws the prepared characters a
 * few per frame. printChars drives it: prepare fills the line, printNext draws on from the place
 * kept in printed_, and when the line is out while text remains, newLine and prepare set up the
 * next one. prepared_ holds the last result of prepare and decides whether that loop goes on. The
 * pullBack methods hand characters from the line's end to the area's free characters, and recycle
 * gives the whole line back.
 */
#include "viewport/UxPrintData.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/text/CodePage.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintableChar.h"

// Japanese text, code page 932, does not part its words by spaces, so the flag stays off there and
// pullBackWord moves nothing.
UxPrintData::UxPrintData(FCPrintArea* area) : area_(area) {
    if (pf::GetACP() != 932) flags_ |= kBreakAtSpaces;
}

// A line that still holds characters is handed back through area_, so the area has to outlive the
// job.
UxPrintData::~UxPrintData() { reset(); }

void UxPrintData::setText(const char* text) {
    text_.setText(text);
    counter_ = 0;
    prepared_ = -1;
    lines_ = 0;
}

int UxPrintData::prepare() {
    prepared_ = area_ != nullptr ? area_->prepareGlyphs(*this) : 0;
    // Counts calls that gave 0 as well; restart reads it to tell whether the line in hand is still
    // the first.
    ++lines_;
    return prepared_;
}

int UxPrintData::newLine() {
    return area_ != nullptr ? area_->CR(nullptr, FCPrintArea::kReportPageFull) : 0;
}

bool UxPrintData::printNext(FCRect& dirty, int n) {
    if (area_ == nullptr || n <= 0 || line_.isEmpty()) return true;
    if (printed_ < 0) printed_ = 0;
    auto* node = line_.getFirstNode();
    // printed_ is an index, so the node is found again from the front on every call. With the line
    // drawn out, the loop below is not entered and the node not used.
    for (int i = 0; i < printed_ && i < line_.getCount(); ++i) node = node->getNext();
    for (; printed_ < line_.getCount(); node = node->getNext()) {
        // Tested before a character is taken, so n running out exactly on the last one still gives
        // true. With A, B, line feed, C and n = 2, the call stops before the line feed.
        if (n == 0) return false;
        UxPrintableChar* character = node->getElement();
        ++printed_;
        if (character->isLineFeed()) {
            newLine();
        } else {
            area_->drawChar(*character, dirty);
            --n;
        }
    }
    return true;
}

int UxPrintData::undrawnCount() const {
    if (line_.isEmpty()) return 0;
    int count = 0;
    auto* node = line_.getFirstNode();
    for (int i = 0; i < line_.getCount(); ++i, node = node->getNext()) {
        if (i >= printed_ && !node->getElement()->isLineFeed()) ++count;
    }
    return count;
}

bool UxPrintData::printChars(FCRect& dirty, int n) {
    if (n < 0) n = std::numeric_limits<int>::max();
    for (;;) {
        // prepared_ stays 2 between calls: after a call that ended exactly at a line's end, the
        // next one finds nothing left to draw and goes on to newLine.
        if (prepared_ < 0) prepare();
        const int before = undrawnCount();
        const bool lineOut = printNext(dirty, n);
        // undrawnCount leaves line feeds out, so the difference is the characters drawn. With n =
        // 5 and 3 left in the line, 2 remain for the next line.
        n -= before - undrawnCount();
        if (!lineOut) return false;
        if (prepared_ != 2 || (flags_ & kLineByLine) != 0) return true;
        // More text: the next line starts once a character is left for it.
        if (n == 0) return false;
        newLine();
        prepare();
    }
}

void UxPrintData::restart() {
    counter_ = 0;
    if (lines_ > 1 || prepared_ == 2) {
        recycle();
        text_.setText(text_.getStart());
        if (area_ != nullptr) area_->setHeldBackCount(0);
        prepared_ = -1;
        lines_ = 0;
    } else if (printed_ >= 0) {
        printed_ = 0;
    }
    if (area_ != nullptr) area_->home();
}

void UxPrintData::homeIfAuto() {
    if (area_ != nullptr) area_->homeIfAutoHome();
}

void UxPrintData::clearArea(bool refresh) {
    if (area_ == nullptr) return;
    area_->clear(0);
    if (refresh) area_->refresh();
}

void UxPrintData::updatePalette() {
    if (area_ != nullptr) area_->updatePalette();
}

void UxPrintData::reset() {
    // Set here as well, because recycle returns early on an empty line and would keep the old
    // place.
    printed_ = -1;
    recycle();
}

void UxPrintData::recycle() {
    if (line_.isEmpty()) return;
    if (area_ != nullptr) {
        area_->recycleChars(line_);
    } else {
        line_.removeAll();
    }
    printed_ = -1;
}

int UxPrintData::lastChar() const {
    auto* last = line_.getLastNode();
    return last != nullptr && last->getElement() != nullptr ? last->getElement()->getCode() : 0;
}

void UxPrintData::addChar(UxPrintableChar* character) { line_.append(character, 0); }

bool UxPrintData::getExtent(FCSize& out, int direction) const {
    if (direction == -1) direction = area_ != nullptr ? area_->direction() : FCPrintArea::kRightDown;
    const bool vertical = direction == FCPrintArea::kDownLeft || direction == FCPrintArea::kUpLeft;
    int along = 0;
    int across = 0;
    auto* node = line_.getFirstNode();
    for (int i = 0; i < line_.getCount(); ++i, node = node->getNext()) {
        const UxPrintableChar* c = node->getElement();
        if (vertical) {
            across = std::max(across, c->advanceWidth());
            along += c->advanceHeight();
        } else {
            along += c->advanceWidth();
            across = std::max(across, c->advanceHeight());
        }
    }
    // Three characters with an advance of 10 × 16 give 30 × 16 when they run across and 10 × 48
    // when they run down or up.
    const FCSize size = vertical ? FCSize(across, along) : FCSize(along, across);
    if (size.width <= 0 || size.height <= 0) return false;
    out = size;
    return true;
}

void UxPrintData::requestPosition() {
    if (area_ != nullptr) area_->setRecordNextPosition(true);
}

bool UxPrintData::getRequestedPosition(int* x, int* y) const {
    if (area_ == nullptr || area_->isRecordingNextPosition()) return false;
    const FCPoint& p = area_->getRecordedPosition();
    if (x != nullptr) *x = p.x;
    if (y != nullptr) *y = p.y;
    return true;
}

// ---- Line-break rules ----

void UxPrintData::lineChars(UxPrintableChar** out, int count) const {
    auto* node = line_.getFirstNode();
    for (int i = 0; i < count; ++i, node = node->getNext()) out[i] = node->getElement();
}

void UxPrintData::moveToFree(int count) {
    if (area_ == nullptr) return;
    FCXList<UxPrintableChar>& free = area_->getFreeChars();
    // Taking from the end and pushing to the front keeps the order: from A B C D with a count of
    // 2, D goes first, then C, and the free characters start with C D.
    for (int i = 0; i < count && !line_.isEmpty(); ++i) free.pushFront(line_.pop());
}

int UxPrintData::pullBackKinsoku(bool lineEnd) {
    if (area_ == nullptr) return 0;
    const int n = line_.getCount();
    if (n == 0) return 0;
    std::vector<UxPrintableChar*> chars(static_cast<std::size_t>(n));
    lineChars(chars.data(), n);
    // Counts from the end: code(0) is the last character, code(n − 1) the first.
    auto code = [&](int fromEnd) { return chars[static_cast<std::size_t>(n - 1 - fromEnd)]->getCode(); };
    const bool lineHasText = (flags_ & kLineHasText) != 0;
    int count = 0;
    if (!lineEnd) {
        // The last character moves; while the moved one may not start a
        // line, the one before it moves too.
        count = 1;
        while (count < n && area_->isKinsokuChar(code(count - 1), false)) ++count;
        // Moving everything would leave the line empty, which is accepted only when text already
        // stands on it.
        if (count == n && !lineHasText) return 0;
    } else {
        while (count < n && area_->isKinsokuChar(code(count), true)) ++count;
        int remembered = count < n ? code(count) : 0;
        if (count == n && !lineHasText) {
            count = 0;
            remembered = 0;
        }
        // remembered is the character that would now end the line; if it is part of a word, the
        // rest of that word moves too. With "(" barred from the line end, "go to(" first counts 1,
        // then 3, and "go " stays. Without a space the first count holds.
        if (isBreakAtSpaces() && remembered != 0 && remembered != ' ') {
            int word = count;
            while (word < n && code(word) != ' ') ++word;
            if (word < n) count = word;
        }
    }
    moveToFree(count);
    return count;
}

int UxPrintData::pullBackWord() {
    if (area_ == nullptr || !isBreakAtSpaces()) return 0;
    const int n = line_.getCount();
    if (n == 0 || lastChar() == ' ') return 0;
    std::vector<UxPrintableChar*> chars(static_cast<std::size_t>(n));
    lineChars(chars.data(), n);
    int count = 0;
    while (count < n && chars[static_cast<std::size_t>(n - 1 - count)]->getCode() != ' ') ++count;
    // A single word filling the line is not moved. "go to" gives 2.
    if (count == n) return 0;
    moveToFree(count);
    return count;
}
