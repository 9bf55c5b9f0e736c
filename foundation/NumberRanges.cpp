/*
 * Turns a text of numbers and ranges into pairs. parseRanges takes one item at a time from the
 * text, fieldsOf cuts it into at most two fields, numberOf reads each, and the numbers found
 * become one pair at the end of the list. Pairs already in the list stay, and the result counts
 * only the new ones.
 */
#include "foundation/NumberRanges.h"

#include <string>
#include <vector>

#include "foundation/FCString.h"

namespace {

// Splits an item into at most two fields; the separators are passed over
// before each field, and a field runs to the next separator.
std::vector<std::string> fieldsOf(const char* item, const std::string& separators) {
    // Text after the second field is dropped: "1-2-3" with "-" gives "1" and "2".
    std::vector<std::string> fields;
    const char* p = item;
    while (fields.size() < 2) {
        while (*p != '\0' && separators.find(*p) != std::string::npos) ++p;
        if (*p == '\0') break;
        const char* start = p;
        while (*p != '\0' && separators.find(*p) == std::string::npos) ++p;
        fields.emplace_back(start, p);
    }
    return fields;
}

// The number of a field; false when the field does not count.
bool numberOf(const std::string& field, pf::DWORD flags, pf::LONG& number) {
    std::string text = field;
    if (flags & kRangeFromFirstDigit) {
        const std::size_t digit = field.find_first_of("0123456789");
        if (digit == std::string::npos) return false;
        text = field.substr(digit);
    }
    number = FCString(text.c_str()).toInt();
    return true;
}

}  // namespace

int parseRanges(const char* text, FCNList<UxPairInt>& list, pf::DWORD flags, const char* itemSeparator,
                const char* rangeSeparator) {
    if (text == nullptr || itemSeparator == nullptr) return 0;
    const std::string separators = std::string(rangeSeparator ? rangeSeparator : "") + " \t";
    FCString source(text);
    FCString item;
    int appended = 0;
    while (source.token(item, itemSeparator) != FCString::kNoToken) {
        // Tested before the split, which passes over a leading "-" when that is a separator and
        // would turn "-5" into 5.
        if (item.toInt() < 0) continue;
        std::vector<pf::LONG> numbers;
        for (const std::string& field : fieldsOf(item.getText(), separators)) {
            pf::LONG n = 0;
            // A field that does not count is left out, so under kRangeFromFirstDigit the item
            // "cg3-x" yields (3, 3).
            if (numberOf(field, flags, n)) numbers.push_back(n);
        }
        if (numbers.empty()) continue;
        if (numbers.size() == 1) numbers.push_back(numbers[0]);
        list.append(UxPairInt(numbers[0], numbers[1], (flags & kRangeKeepOrder) == 0));
        ++appended;
    }
    return appended;
}

int parseCgRanges(const char* text, FCNList<UxPairInt>& list, pf::DWORD flags) {
    return parseRanges(text, list, flags, ".", "-");
}
