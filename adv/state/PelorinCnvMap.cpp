/*
 * Parses tab-separated conversion text into ordered maps and looks ids up in them. load walks the
 * text and hands each trimmed line to loadLine, which either switches the current map through
 * prepare or adds one entry to it. convert builds its key the same way as loadLine, so the masks
 * and shifts of both have to change together. A slot stays null until prepare fills it, and a null
 * slot converts nothing.
 */
#include "adv/state/PelorinCnvMap.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"

namespace {

constexpr char kCnvMapCaption[] = "PelorinCnvMap - load";
constexpr std::uint32_t kPictureKeyMask = 0xFFFFFF;
constexpr char kCnvMapBlanks[] = " \t";

std::string trimmedCnvField(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kCnvMapBlanks);
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(kCnvMapBlanks);
    return text.substr(first, last - first + 1);
}

// The line split at TABs into count fields, each trimmed; missing fields
// are empty, fields past count are dropped.
std::vector<std::string> cnvFields(const std::string& line, std::size_t count) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (fields.size() < count) {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(trimmedCnvField(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at)));
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    // Pads to count, so loadLine can index every field it asked for: "12" with count 3 becomes
    // "12", "", "".
    fields.resize(count);
    return fields;
}

int cnvNumber(const std::string& field) { return FCString(field.c_str()).toInt(); }

// Character in bits 8 to 15, expression in bits 0 to 7: 3 and 5 give 0x0305. Higher bits are
// dropped, so character 0x103 shares its keys with 3.
std::uint32_t characterKey(int character, int expression) {
    return ((static_cast<std::uint32_t>(character) & 0xFF) << 8) | (static_cast<std::uint32_t>(expression) & 0xFF);
}

}  // namespace

PelorinCnvMap::PelorinCnvMap() = default;

PelorinCnvMap::~PelorinCnvMap() = default;

void PelorinCnvMap::load(int table, const char* text) {
    FCString copy(kTextCapacity, text);
    load(table, copy);
}

void PelorinCnvMap::load(int table, FCString& text) {
    int current = 1;
    // From here on current names a map that exists, which loadLine needs because it dereferences
    // the slot unchecked. Maps other than 1 keep their earlier entries unless an M line names
    // them.
    if (!prepare(table, current)) return;
    text.rewind();
    const char* p = text.getText();
    while (*p) {
        const std::size_t length = std::strcspn(p, "\r\n");
        loadLine(table, trimmedCnvField(std::string(p, length)).c_str(), current);
        p += length;
        // Steps over one break character but not over the terminator; CR LF therefore yields an
        // extra empty line, which loadLine skips.
        if (*p) ++p;
    }
}

void PelorinCnvMap::loadLine(int table, const char* line, int& current) {
    if (line[0] == '\0' || line[0] == ';') return;
    const std::size_t count = table == kPictureTable ? 2 : 3;
    const std::vector<std::string> fields = cnvFields(line, count);
    if (fields[0][0] == 'M' || fields[0][0] == 'm') {
        const int n = cnvNumber(fields[1]);
        // A number outside 1 to 15 leaves current as it was, so the entries that follow go on into
        // the previous map.
        if (prepare(table, n)) current = n;
        return;
    }
    std::uint32_t key = 0;
    std::uint32_t value = 0;
    if (table == kPictureTable) {
        key = static_cast<std::uint32_t>(cnvNumber(fields[0])) & kPictureKeyMask;
        value = static_cast<std::uint32_t>(cnvNumber(fields[1]));
    } else {
        const int character = cnvNumber(fields[0]);
        key = characterKey(character, cnvNumber(fields[1]));
        value = (static_cast<std::uint32_t>(character) << 8) + static_cast<std::uint32_t>(cnvNumber(fields[2]));
    }
    try {
        maps_[current][table]->emplace(key, value);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(kCnvMapCaption);
    }
}

bool PelorinCnvMap::prepare(int table, int n) {
    if (!isTable(table) || !isMap(n)) return false;
    std::unique_ptr<Map>& map = maps_[n][table];
    if (map) {
        map->clear();
    } else {
        map = std::make_unique<Map>();
    }
    return true;
}

void PelorinCnvMap::clear(int table, int n) {
    if (table != -1 && !isTable(table)) return;
    if (n != -1 && !isMap(n)) return;
    for (int t = 0; t < kTables; ++t) {
        if (table != -1 && t != table) continue;
        for (int m = 0; m < kMaps; ++m) {
            // Resetting an empty slot does nothing, so map 0 needs no exception.
            if (n == -1 || m == n) maps_[m][t].reset();
        }
    }
}

bool PelorinCnvMap::convert(int table, int n, int& a, int& b) const {
    if (!isTable(table) || !isMap(n) || !maps_[n][table]) return false;
    const Map& map = *maps_[n][table];
    const std::uint32_t key = table == kPictureTable ? static_cast<std::uint32_t>(a) & kPictureKeyMask
                                                     : characterKey(a, b);
    const auto found = map.find(key);
    if (found == map.end()) return false;
    if (table == kPictureTable) {
        a = static_cast<int>(found->second & kPictureKeyMask);
    } else {
        a = static_cast<int>((found->second >> 8) & 0xFF);
        b = static_cast<int>(found->second & 0xFF);
    }
    return true;
}

bool PelorinCnvMap::convertPicture(int n, int& id) const {
    // Only fills the parameter: convert leaves b alone for the picture table.
    int scratch = 0;
    return convert(kPictureTable, n, id, scratch);
}
