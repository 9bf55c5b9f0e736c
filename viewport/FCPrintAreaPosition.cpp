// FCPrintArea: writing directions, the start position, new lines and the
// moves of the print position.
#include <cstdlib>

#include "foundation/FCString.h"
#include "foundation/FCResource.h"
#include "platform/system/Debug.h"
#include "viewport/FCPrintArea.h"

namespace {

// "correctPosition: 初期化位置が表示許可領域外。左上座標で初期化して処理を継続。"
constexpr char kCorrectPositionText[] =
    "correctPosition: \x8F\x89\x8A\xFA\x89\xBB\x88\xCA\x92u\x82\xAA\x95\x5C\x8E\xA6\x8B\x96\x89\xC2\x97\xCC"
    "\x88\xE6\x8AO\x81" "B\x8D\xB6\x8F\xE3\x8D\xC0\x95W\x82\xC5\x8F\x89\x8A\xFA\x89\xBB\x82\xB5\x82\xC4\x8F"
    "\x88\x97\x9D\x82\xF0\x8Cp\x91\xB1\x81" "B";
// "CR:表示開始位置が、文字表示領域の外にはみ出しています。area:"
constexpr char kCrText[] =
    "CR:\x95\x5C\x8E\xA6\x8AJ\x8En\x88\xCA\x92u\x82\xAA\x81" "A\x95\xB6\x8E\x9A\x95\x5C\x8E\xA6\x97\xCC\x88"
    "\xE6\x82\xCC\x8AO\x82\xC9\x82\xCD\x82\xDD\x8Fo\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "Barea:";
// Their strings in the language module.
constexpr pf::UINT kCorrectPositionTextId = 2365;
constexpr pf::UINT kCrTextId = 2366;

// prefix + L "," T "(" width "x" height ") pos:" x "," y "\n" to the
// debugger output.
void reportOutside(const char* prefix, const FCRect& area, int x, int y) {
    FCString text(prefix);
    text.appendLong(area.getLeft());
    text.append(",");
    text.appendLong(area.getTop());
    text.append("(");
    text.appendLong(area.getWidth());
    text.append("x");
    text.appendLong(area.getHeight());
    text.append(") pos:");
    text.appendLong(x);
    text.append(",");
    text.appendLong(y);
    text.append("\n");
    pf::OutputDebugStringA(text.getText());
}

}  // namespace

// Bits 2 and 3 of bindFlags_ hold a number from 0 to 3 that becomes a one-bit code: 0x8 gives 2
// and so code 4, kLeftDown.
int FCPrintArea::direction() const { return 1 << ((bindFlags_ & kDirectionBits) >> 2); }

// Changes the direction bits alone; an unknown code leaves everything as it was. The print
// position is not moved, so a caller who wants the new direction's start has to call home as well.
void FCPrintArea::setDirection(int code) {
    pf::DWORD bits = 0;
    switch (code) {
        case kRightDown: bits = 0; break;
        case kDownLeft: bits = 0x4; break;
        case kLeftDown: bits = 0x8; break;
        case kUpLeft: bits = 0xC; break;
        default: return;
    }
    bindFlags_ = (bindFlags_ & ~kDirectionBits) | bits;
}

// The right and bottom edges lie outside the area, hence the - 1. Indent and start offset are left
// out, which makes this corner the fallback when a position falls outside.
void FCPrintArea::cornerOf(int code, int* x, int* y) const {
    switch (code) {
        case kDownLeft:
        case kLeftDown:
            *x = area_.getRight() - 1;
            *y = area_.getTop();
            break;
        case kUpLeft:
            *x = area_.getRight() - 1;
            *y = area_.getBottom() - 1;
            break;
        default:
            *x = area_.getLeft();
            *y = area_.getTop();
            break;
    }
}

// Returns false when the wanted start lay outside the area; x and y are then already replaced by
// the corner, so they can be used either way. For kLeftDown, right edge 110, indent 8 and offset 2
// give x = 110 - 8 - 2 - 1 = 99.
bool FCPrintArea::startPosition(int* x, int* y, int code) const {
    const int l = area_.getLeft();
    const int t = area_.getTop();
    const int r = area_.getRight();
    const int b = area_.getBottom();
    const int ox = startOffset_.x;
    const int oy = startOffset_.y;
    switch (code) {
        case kDownLeft:
            *x = r - ox - 1;
            *y = t + indent_ + oy;
            break;
        case kLeftDown:
            *x = r - indent_ - ox - 1;
            *y = t + oy;
            break;
        case kUpLeft:
            *x = r - ox - 1;
            *y = b - indent_ - oy - 1;
            break;
        default:
            *x = l + indent_ + ox;
            *y = t + oy;
            break;
    }
    return !correctPosition(x, y, code);
}

// Returns true when it had to replace the point, false when the point was kept.
bool FCPrintArea::correctPosition(int* x, int* y, int code) const {
    if (area_.containsPoint(*x, *y)) return false;
    FCString prefix = FCResource::loadString(kCorrectPositionTextId, kCorrectPositionText);
    prefix.append("\narea:");
    reportOutside(prefix.getText(), area_, *x, *y);
    cornerOf(code, x, y);
    return true;
}

void FCPrintArea::home() {
    int x = 0;
    int y = 0;
    // An indent whose start fell outside the area is dropped, or CR would apply it again on the
    // next line.
    if (!startPosition(&x, &y, direction())) indent_ = 0;
    position_ = FCPoint(x, y);
}

void FCPrintArea::homeIfAutoHome() {
    if (isAutoHome()) home();
}

// A start that had to be corrected counts as not at the start, even if the position is that
// corner.
bool FCPrintArea::isAtStart() const {
    int x = 0;
    int y = 0;
    return startPosition(&x, &y, direction()) && x == position_.x && y == position_.y;
}

void FCPrintArea::setPosition(const FCPoint& point) {
    int x = point.x;
    int y = point.y;
    correctPosition(&x, &y, direction());
    position_ = FCPoint(x, y);
}

// The point is measured from the direction's start corner: "along" the way
// the characters go, "across" the way the lines go. So (0, 0) is the corner
// itself, and for vertical writing (codes 2 and 8) along runs down (up) a
// column and across runs leftwards over the columns.
void FCPrintArea::setPrintPos(int along, int across) {
    const int l = area_.getLeft();
    const int t = area_.getTop();
    const int r = area_.getRight();
    const int b = area_.getBottom();
    // With kDownLeft and an area from (0, 0) to (100, 50), along 10 and across 20 give (79, 10).
    switch (direction()) {
        case kDownLeft: setPosition(FCPoint(r - 1 - across, t + along)); break;
        case kLeftDown: setPosition(FCPoint(r - 1 - along, t + across)); break;
        case kUpLeft: setPosition(FCPoint(r - 1 - across, b - 1 - along)); break;
        default: setPosition(FCPoint(l + along, t + across)); break;
    }
}

// With printStart set, the answer is the point where prepareGlyphs began its line, not the current
// position. Either pointer may be null.
void FCPrintArea::getPosition(int* x, int* y, bool printStart) const {
    const FCPoint& point = printStart ? printStart_ : position_;
    if (x != nullptr) *x = point.x;
    if (y != nullptr) *y = point.y;
}

int FCPrintArea::currentX(bool start) const {
    if (start) {
        int x = 0;
        int y = 0;
        startPosition(&x, &y, direction());
        if (x >= area_.getLeft() && x < area_.getRight()) return x;
    }
    return area_.getLeft();
}

int FCPrintArea::currentY(bool start) const {
    if (start) {
        int x = 0;
        int y = 0;
        startPosition(&x, &y, direction());
        if (y >= area_.getTop() && y < area_.getBottom()) return y;
    }
    return area_.getTop();
}

// Asks whether the whole line fits, not just its start. With a line pitch of 20 and the bottom
// edge at 100, y = 80 tests row 99 and fits, while y = 81 tests row 100 and does not.
bool FCPrintArea::isLineOutside(int x, int y, int code) const {
    if (code == kDownLeft || code == kUpLeft) return !area_.containsPoint(x - linePitch_, y);
    return !area_.containsPoint(x, y + linePitch_ - 1);
}

int FCPrintArea::CR(FCHitret* wait, pf::DWORD flags) {
    const int code = direction();
    int x = position_.x;
    int y = position_.y;
    switch (code) {
        case kDownLeft:
            x -= linePitch_;
            y = area_.getTop() + indent_;
            break;
        case kLeftDown:
            x = area_.getRight() - indent_ - 1;
            y += linePitch_;
            break;
        case kUpLeft:
            x -= linePitch_;
            y = area_.getBottom() - indent_ - 1;
            break;
        default:
            x = area_.getLeft() + indent_;
            y += linePitch_;
            break;
    }
    if (!area_.containsPoint(x, y)) {
        reportOutside(FCResource::loadString(kCrTextId, kCrText).getText(), area_, x, y);
        indent_ = 0;
        cornerOf(code, &x, &y);
    }
    position_ = FCPoint(x, y);
    if (!isLineOutside(x, y, code)) return kNewLine;
    // Either the caller's flags or the area's own can hand a full page back to the caller. Nothing
    // is cleared then, and the position already stands at the line that does not fit.
    if (((flags | layoutFlags_) & kReportPageFull) != 0) return kPageFull;
    // The page is shown before the wait and cleared after it, so that the reader can see all of
    // it.
    refresh();
    clickWait(wait != nullptr ? *wait : hitret_, clickWaitTime_);
    clear(kClearRefresh);
    return kPageCleared;
}

// Moves along the line and returns the new coordinate, x or y by direction, or CR's result code
// when it wrapped. Without wrap the position may end up outside the area.
int FCPrintArea::advance(int w, int h, bool wrap) {
    int moved = 0;
    bool beyond = false;
    switch (direction()) {
        case kDownLeft:
            moved = position_.y += h;
            beyond = moved >= area_.getBottom();
            break;
        case kLeftDown:
            moved = position_.x -= w;
            beyond = moved < area_.getLeft();
            break;
        case kUpLeft:
            moved = position_.y -= h;
            beyond = moved < area_.getTop();
            break;
        default:
            moved = position_.x += w;
            beyond = moved >= area_.getRight();
            break;
    }
    if (wrap && beyond) return CR(&hitret_, 0);
    return moved;
}

int FCPrintArea::lineExtent() const {
    // Bit 0x4 is set for the two vertical directions, kDownLeft and kUpLeft. A GDI font height may
    // be negative, hence the abs in the other case.
    if ((bindFlags_ & 0x4) != 0) return lastCellSize_.height;
    return std::abs(font_.getHeight());
}
