/*
 * Parses texts of numbers and ranges into a list of integer pairs and compares the result. A table
 * drives parseCgRanges with different flags, and pairsOf flattens each list so that it can be
 * compared in one step. The second test gives parseRanges its own separators and a list that is
 * already in use.
 */
#include "foundation/NumberRanges.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int, int>>;

Pairs pairsOf(const FCNList<UxPairInt>& list) {
    Pairs out;
    FCNListConstIterator<UxPairInt> it(&list);
    while (const UxPairInt* p = it.next()) out.emplace_back(p->getFirst(), p->getSecond());
    return out;
}

TEST(NumberRangesTest, CgRangesByTable) {
    // "9-4" is sorted to 4..9 unless kRangeKeepOrder is set. A range without a first number is
    // dropped, as with "-3", but under kRangeFromFirstDigit "cg-5" yields 5..5.
    const struct {
        const char* text;
        pf::DWORD flags;
        Pairs pairs;
    } cases[] = {
        {"1.3-5.7", 0, {{1, 1}, {3, 5}, {7, 7}}},
        {"9-4", 0, {{4, 9}}},
        {"9-4", kRangeKeepOrder, {{9, 4}}},
        {"cg12", kRangeFromFirstDigit, {{12, 12}}},
        {"cg12-cg14", kRangeFromFirstDigit, {{12, 14}}},
        {"cg-5", kRangeFromFirstDigit, {{5, 5}}},
        {"cg", kRangeFromFirstDigit, {}},
        {"-3", 0, {}},
        {"2.-3.4", 0, {{2, 2}, {4, 4}}},
        {"..1..2..", 0, {{1, 1}, {2, 2}}},
        {" 3 - 5 ", 0, {{3, 5}}},
        {"3 5", 0, {{3, 5}}},
        {"1-2-3", 0, {{1, 2}}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        FCNList<UxPairInt> list;
        EXPECT_EQ(parseCgRanges(c.text, list, c.flags), static_cast<int>(c.pairs.size())) << c.text;
        EXPECT_EQ(pairsOf(list), c.pairs) << c.text;
    }
}

TEST(NumberRangesTest, OtherSeparatorsAndAppending) {
    FCNList<UxPairInt> list;
    list.append(UxPairInt(100, 100));
    // The result counts the pairs added by this call, 2, not the 3 now in the list; a null text
    // adds none.
    EXPECT_EQ(parseRanges("1:4,8", list, 0, ",", ":"), 2);
    EXPECT_EQ(pairsOf(list), (Pairs{{100, 100}, {1, 4}, {8, 8}}));
    EXPECT_EQ(parseRanges(nullptr, list, 0, ",", ":"), 0);
    EXPECT_EQ(list.getCount(), 3);
}

}  // namespace
