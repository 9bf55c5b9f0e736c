/*
 * Turns the conditional item entries of a definition text into ordinary layout lines. expand first
 * gathers the entries whose condition holds, then writes them by mode, either under their own
 * layer and item keys or at places taken from a list, and records the item numbers per layer as it
 * goes. Those records become the closing item lists unless a flag holds them back. A mode other
 * than these two yields an empty text.
 */
#include "system/SelectViewDynamic.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/UxZpw.h"

namespace {

bool dynamicBlank(char c) { return c == ' ' || c == '\t'; }

std::string dynamicSkipBlanks(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && dynamicBlank(text[at])) ++at;
    return text.substr(at);
}

// Up to count fields of the text split at any of the separators; the last
// takes the rest. Missing fields are empty.
std::vector<std::string> dynamicSplit(const std::string& text, std::size_t count, const char* separators) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // Stops one field short of count, so the last keeps its separators: with 5 and ".=",
    // "layer.2.item.7.create=1, 2" gives "layer", "2", "item", "7" and "create=1, 2".
    while (out.size() + 1 < count) {
        const std::size_t end = text.find_first_of(separators, at);
        if (end == std::string::npos) break;
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    out.push_back(text.substr(std::min(at, text.size())));
    out.resize(count);
    return out;
}

int dynamicNumber(const std::string& text) { return FCString(text.c_str()).toInt(); }

void dynamicReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains from is not
    // replaced again. from must not be empty, as it would match without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// One "dynamic.item.<i>" entry whose condition holds: its definition.
struct DynamicEntry {
    // What follows the first comma, without leading blanks; empty when the entry has no comma.
    std::string definition;
};

// The item lists: one "layer.L.items=" line per layer, layers ascending.
void dynamicItemLists(std::string& out, const std::map<int, std::vector<int>>& items) {
    for (const auto& [layer, numbers] : items) {
        out += "layer." + std::to_string(layer) + ".items=";
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            if (k > 0) out += ",";
            out += std::to_string(numbers[k]);
        }
        out += SelectViewDynamic::kLineBreak;
    }
}

}  // namespace

FCString SelectViewDynamic::expand(const UxZpw& definition, const Condition& holds) {
    pf::DWORD flags = 0;
    definition.getULong(flags, "dynamic.flags");
    int count = 0;
    definition.getInt(count, "dynamic.items");
    // No more entries than the text holds keys.
    if (count > definition.getCount()) count = definition.getCount();

    std::vector<DynamicEntry> entries;
    for (int i = 0; i < count; ++i) {
        FCString value;
        if (!definition.get(value, "dynamic.item.", i)) continue;
        const std::string all = value.getText();
        const std::size_t comma = all.find(',');
        std::string condition = dynamicSkipBlanks(all.substr(0, comma));
        const std::string body = comma == std::string::npos ? std::string() : dynamicSkipBlanks(all.substr(comma + 1));
        dynamicReplaceAll(condition, "|", ";");
        if (!condition.empty() && condition != "*" && !holds(FCString(condition.c_str()))) continue;
        entries.push_back({body});
    }

    std::string out;
    std::map<int, std::vector<int>> items;
    const unsigned mode = flags & kModeMask;
    if (mode == kModeExplicit) {
        for (const DynamicEntry& e : entries) {
            const std::vector<std::string> f = dynamicSplit(e.definition, 5, ".=");
            const int layer = dynamicNumber(f[1]);
            const int item = dynamicNumber(f[3]);
            // Tested before items[layer], which creates the layer on first use; a rejected item
            // would otherwise leave an empty item list behind.
            if (item < 0 || item > kLastItem) continue;
            std::vector<int>& numbers = items[layer];
            bool seen = false;
            for (int n : numbers) seen = seen || n == item;
            if (seen) continue;
            numbers.push_back(item);
            std::string lines = e.definition;
            // The literal stands for two backslashes in the text, so one entry can carry several
            // lines for its item.
            dynamicReplaceAll(lines, "\\\\", kLineBreak);
            out += lines;
            out += kLineBreak;
        }
        // Entries come in the order of their index, so the numbers are sorted here: items 7 and
        // then 3 on layer 2 are listed as "layer.2.items=3,7".
        for (auto& [layer, numbers] : items) std::sort(numbers.begin(), numbers.end());
    } else if (mode == kModePlaced) {
        int places = 0;
        definition.getInt(places, "dynamic.locate");
        FCString placeText;
        definition.get(placeText, "dynamic.places");
        std::vector<std::string> written;
        std::string rest = placeText.getText();
        // An empty text gives no place, but an empty field counts as one: "2.10.20," makes two
        // places, the second empty.
        for (std::size_t at = 0; at <= rest.size() && !rest.empty();) {
            const std::size_t end = rest.find(',', at);
            written.push_back(rest.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        // No more places than are written.
        if (places > static_cast<int>(written.size())) places = static_cast<int>(written.size());
        std::size_t next = 0;
        for (const DynamicEntry& e : entries) {
            // Entries left over once the places run out are dropped.
            if (static_cast<int>(next) >= places) break;
            const std::vector<std::string> f = dynamicSplit(e.definition, 4, ",");
            const int item = dynamicNumber(dynamicSkipBlanks(f[3]));
            if (item < 0 || item > kLastItem) continue;
            // next moves on only here, so an entry whose item number is out of range uses up no
            // place.
            const std::vector<std::string> place = dynamicSplit(dynamicSkipBlanks(written[next++]), 3, ".");
            const int layer = dynamicNumber(place[0]);
            std::string body = e.definition;
            // With the place "2.100.40" and the definition "1, %x, %y, 7", the line becomes
            // "layer.2.item.7.create=1, 100, 40, 7".
            dynamicReplaceAll(body, "%x", std::to_string(dynamicNumber(place[1])));
            dynamicReplaceAll(body, "%y", std::to_string(dynamicNumber(place[2])));
            const std::string prefix = "layer." + std::to_string(layer) + ".item." + std::to_string(item);
            out += prefix + ".create=" + body + kLineBreak;
            if ((flags & kNoActions) == 0) out += prefix + ".action=51, 0, 0, 0, 0, NULL" + kLineBreak;
            items[layer].push_back(item);
        }
    }
    if ((flags & kNoItemLists) == 0) dynamicItemLists(out, items);
    return FCString(out.c_str());
}
