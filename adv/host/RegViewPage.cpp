/*
 * Works out the register view's paging, line text and line places from its arguments alone,
 * keeping no state between calls.
 */
#include "adv/host/RegViewPage.h"

#include <cstdint>

#include "foundation/FCString.h"

namespace {

constexpr int kRegViewMargin = 4;
constexpr int kRegViewLineHeight = 14;
constexpr int kRegViewGroupGap = 7;  // added after every tenth line
constexpr int kRegViewColumnWidth = 200;

}  // namespace

int RegViewPage::step(int start, int item, int registers) {
    int size = 0;
    if (item == kItemBackPage || item == kItemNextPage) size = 1000;
    if (item == kItemBackLines || item == kItemNextLines) size = 100;
    if (size == 0) return start;
    if (item == kItemBackPage || item == kItemBackLines) {
        if (start <= 0) return start;
        return start > size ? start - size : 0;
    }
    if (start >= registers) return start;
    // Added in 64 bits, as a start near the int limit would overflow.
    const std::int64_t next = static_cast<std::int64_t>(start) + size;
    // With 2550 registers, 1000 forward from 1900 passes the end and gives 2000.
    return next > registers ? registers / size * size : static_cast<int>(next);
}

void RegViewPage::line(FCString& out, int number, int value) {
    out.clear();
    out.appendLong(number, 10, 5, ' ');
    out.append(":0x");
    // The unsigned cast shows a negative value's bit pattern: -1 becomes eight f digits, then -1
    // in decimal.
    out.appendULong(static_cast<std::uint32_t>(value), 16, 8, '0');
    out.appendChar(' ');
    out.appendLong(value);
}

int RegViewPage::lineX(int i) { return kRegViewMargin + i / kLinesPerColumn * kRegViewColumnWidth; }

int RegViewPage::lineY(int i) {
    const int row = i % kLinesPerColumn;
    return kRegViewMargin + row * kRegViewLineHeight + row / 10 * kRegViewGroupGap;
}
