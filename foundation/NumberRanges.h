// Lists of numbers and number ranges written as text, such as "1.3-5.7" for
// the pictures 1, 3 to 5 and 7 of the debug console's gallery command. Every
// item of the text yields one pair (low, high), appended to the list.
#pragma once

#include "foundation/FCNList.h"
#include "foundation/UxPairInt.h"
#include "platform/kernel/Types.h"

// Flag bits of parseRanges.
constexpr pf::DWORD kRangeFromFirstDigit = 0x1;  // a number starts at the field's first digit
constexpr pf::DWORD kRangeKeepOrder = 0x2;       // a range keeps its written order

// Reads the items of the text (separated by the item separator, empty items
// skipped). An item whose value is negative is skipped. An item is split
// into at most two fields at the range separator, space and TAB, which are
// passed over before each field: one field gives (n, n), two give the pair
// ordered low to high unless kRangeKeepOrder is set. With
// kRangeFromFirstDigit a field counts only when it holds a decimal digit,
// and its number is read from that digit on ("cg12" is 12). Returns the
// number of pairs appended.
int parseRanges(const char* text, FCNList<UxPairInt>& list, pf::DWORD flags, const char* itemSeparator,
                const char* rangeSeparator);

// parseRanges with "." between items and "-" inside a range.
int parseCgRanges(const char* text, FCNList<UxPairInt>& list, pf::DWORD flags);
