// FCPrintArea: the pool of prepared characters and the preparation of the
// lines of timed printing.
#include <cstdlib>

#include "foundation/FCLock.h"
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "platform/system/Debug.h"
#include "viewport/FCOutlineTextMetrics.h"
#include "viewport/FCPrintArea.h"
#include "viewport/FCVWin.h"
#include "viewport/UxPrintData.h"

namespace {

// "フォントパターンの取得に失敗 code:0x"
constexpr char kGlyphFailedText[] =
    "\x83t\x83H\x83\x93\x83g\x83p\x83^\x81[\x83\x93\x82\xCC\x8E\xE6\x93\xBE\x82\xC9\x8E\xB8\x94s code:0x";
// Its string in the language module.
constexpr pf::UINT kGlyphFailedTextId = 2364;

}  // namespace

void FCPrintArea::allocChars(int n) {
    for (int i = 0; i < n; ++i) {
        auto* character = new UxPrintableChar();
        allChars_.append(character, 1);
        freeChars_.append(character, 0);
    }
}

void FCPrintArea::recycleChars(FCXList<UxPrintableChar>& line) {
    auto* node = line.getFirstNode();
    for (int i = 0; i < line.getCount(); ++i, node = node->getNext()) {
        UxPrintableChar* character = node->getElement();
        character->trimImage(imageLimit_);
        freeChars_.push(character);
    }
    line.removeAll();
}

int FCPrintArea::updateImageLimit() {
    const int h = std::abs(font_.getHeight());
    const int w = std::abs(font_.getWidth());
    const int m = w > h ? w : h;
    const auto margins = UxPrintableChar::cellMargins();
    const long long bytes = static_cast<long long>(m + margins.left + margins.right) *
                            (h + margins.top + margins.bottom) * 4;
    imageLimit_ = static_cast<int>(((bytes >> 10) + 1) * 1024);
    return imageLimit_;
}

int FCPrintArea::prepareGlyphs(UxPrintData& job) {
    FCLock lock(lock_);
    if (target_ == nullptr) return 0;
    DrawScope scope(*this);
    if (allChars_.isEmpty()) allocChars(128);
    FCOutlineTextMetrics metrics;
    metrics.get(scope.dc());
    {
        // This area's lock is held: a failure is not shown in a box here.
        const FCOutlineTextMetrics::BoxBarrier locked;
        if (metrics.reportError(1, window_ != nullptr ? window_->getHwnd() : nullptr)) return 0;
    }
    const int code = direction();
    const pf::UINT format = glyphMode_ ? pf::GGO_GRAY4_BITMAP : pf::GGO_BITMAP;
    FCPoint point = position_;
    job.recycle();
    bool first = true;
    auto take = [&]() {
        UxPrintableChar* character = nullptr;
        freeChars_.removeFirst(character);
        return character;
    };

    // The characters held back from the last line come first, with the
    // images they have. One that does not fit on the line waits for the
    // next, so that none is lost.
    while (heldBackCount_ > 0) {
        UxPrintableChar* character = nullptr;
        if (!freeChars_.getFirst(character)) {
            heldBackCount_ = 0;
            break;
        }
        FCPoint moved = point;
        character->advance(moved, code);
        const bool fits = area_.containsPoint(moved.x, moved.y);
        if (!fits && !job.getLine().isEmpty()) return 2;
        take();
        character->setOverwide(!fits);
        if (first) {
            printStart_ = point;
            first = false;
        }
        point = moved;
        job.addChar(character);
        --heldBackCount_;
    }
    heldBackCount_ = 0;

    for (;;) {
        const int c = job.currentCode();
        if (c == 0) return 1;
        if (c == '\n') {
            job.nextCode();
            return 2;
        }
        if (freeChars_.isEmpty()) allocChars(16);
        UxPrintableChar* character = take();
        character->setOverwide(false);
        if (first) {
            printStart_ = point;
            first = false;
        }
        if (!character->build(*this, c, code, format, metrics)) {
            freeChars_.push(character);
            FCString text = FCResource::loadString(kGlyphFailedTextId, kGlyphFailedText);
            text.appendLong(c, 16);
            pf::OutputDebugStringA(text.getText());
            job.nextCode();
            continue;
        }
        FCPoint moved = point;
        character->advance(moved, code);
        if (area_.containsPoint(moved.x, moved.y)) {
            point = moved;
            job.addChar(character);
            job.nextCode();
            continue;
        }
        if (job.getLine().isEmpty()) {
            // Not even one character fits on the empty line: it is drawn
            // there anyway, cut to the area, and the line ends.
            character->setOverwide(true);
            job.addChar(character);
            job.nextCode();
            return job.currentCode() == 0 ? 1 : 2;
        }
        // The line is full: the character waits for the next line, and the
        // line-break rules may send more after it.
        freeChars_.pushFront(character);
        heldBackCount_ = 1;
        job.nextCode();
        if (isKinsokuChar(character->getCode(), false)) heldBackCount_ += job.pullBackKinsoku(false);
        if (isKinsokuChar(job.lastChar(), true)) {
            heldBackCount_ += job.pullBackKinsoku(true);
        } else if (job.isBreakAtSpaces()) {
            heldBackCount_ += job.pullBackWord();
        }
        return 2;
    }
}
