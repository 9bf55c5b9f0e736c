#include "screens/CgModeManagerBase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "system/PelorinSystem.h"

namespace {

// The characters that open a comment and a count line, and the separators
// of a record's fields, of an item's parameter pieces and of the count.
constexpr char kCgDefinitionComment = ';';
constexpr char kCgDefinitionTab = '\t';
constexpr char kCgCountDot = '.';
constexpr const char* kCgParamSeparator = ";";
constexpr const char* kCgParamBlanks = " \t";
// A list record's runs of five: kind, id, value1, value2, parameters.
constexpr int kCgListRun = 5;
// A placement's fields before its further unlock numbers.
constexpr int kCgPlacementFields = 7;
// The parameter piece that names a CG's variant.
constexpr int kCgVariantPiece = 3;
// The largest table a count line makes: a count above it leaves the
// part's table empty, as a count of 0 does.
constexpr int kCgMaxCount = 65536;

// A field as a decimal number; 0 when it does not start with one.
int cgDecimal(const FCString& field) {
    return static_cast<int>(std::strtol(field.getText(), nullptr, 10));
}

// The line's tab-separated fields (empty ones kept).
std::vector<FCString> cgRecordFields(const char* line, std::size_t length) {
    std::vector<FCString> fields;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= length; ++at) {
        if (at < length && line[at] != kCgDefinitionTab) continue;
        FCString field;
        field.append(line + start, static_cast<int>(at - start));
        fields.push_back(field);
        start = at + 1;
    }
    return fields;
}

// The count of a count line: the number after its first full stop; 0
// without one.
int cgCount(const char* line, std::size_t length) {
    const void* dot = std::memchr(line, kCgCountDot, length);
    if (dot == nullptr) return 0;
    FCString rest;
    const char* from = static_cast<const char*>(dot) + 1;
    rest.append(from, static_cast<int>(line + length - from));
    return cgDecimal(rest);
}

// Blanks and tabs cut off the piece's end.
void cgTrimEnd(FCString& piece) {
    int length = piece.getLength();
    while (length > 0 && std::strchr(kCgParamBlanks, piece.getText()[length - 1]) != nullptr) --length;
    if (length == piece.getLength()) return;
    FCString cut;
    cut.append(piece.getText(), length);
    piece = cut;
}

}  // namespace

void CgModeItem::set(int newKind, int newId, int newValue1, int newValue2, int newValue3, const char* newParams) {
    kind = newKind;
    id = newId;
    value1 = newValue1;
    value2 = newValue2;
    value3 = newValue3;
    if (newParams != nullptr) params = newParams;
}

bool CgModeItem::operator==(const CgModeItem& other) const {
    return kind == other.kind && id == other.id && value1 == other.value1 && value2 == other.value2 &&
           params == other.params;
}

int CgModeItem::split(FCString* pieces, int maximum) const {
    if (params.isEmpty()) return 0;
    return CgModeManagerBase::splitPieces(params, pieces, maximum, kCgParamBlanks);
}

int CgModeItem::variantId(bool use) const {
    if (!use) return id;
    FCString pieces[kCgVariantPiece + 1];
    if (split(pieces, kCgVariantPiece + 1) <= kCgVariantPiece) return id;
    return id + cgDecimal(pieces[kCgVariantPiece]);
}

CgModeManagerBase::~CgModeManagerBase() {
    pages_.clear();
    entries_.clear();
    lists_.clear();
}

void CgModeManagerBase::parseDefinition(int part, const FCString& text) {
    if (part < kPartLists || part > kPartPages) return;
    const char* p = text.getText();
    while (*p != '\0') {
        std::size_t length = std::strcspn(p, "\n");
        const char* next = p + length + (p[length] == '\n' ? 1 : 0);
        if (length > 0 && p[length - 1] == '\r') --length;
        if (length > 0 && (p[0] == 'N' || p[0] == 'n')) {
            const int asked = cgCount(p, length);
            const auto count = static_cast<std::size_t>(asked > 0 && asked <= kCgMaxCount ? asked : 0);
            if (part == kPartLists) lists_.assign(count, {});
            if (part == kPartEntries) entries_.assign(count, {});
            if (part == kPartPages) pages_.assign(count, {});
        } else if (length > 0 && p[0] >= '0' && p[0] <= '9') {
            const std::vector<FCString> fields = cgRecordFields(p, length);
            if (part == kPartLists) parseList(fields);
            if (part == kPartEntries) parseEntry(fields);
            if (part == kPartPages) parsePlacement(fields);
        }
        // Comments (";") and every other line are passed over.
        p = next;
    }
}

void CgModeManagerBase::parseList(const std::vector<FCString>& fields) {
    const int number = cgDecimal(fields[0]);
    if (number < 0 || number >= listCount()) return;
    for (std::size_t at = 1; at < fields.size() && !fields[at].isEmpty(); at += kCgListRun) {
        const auto field = [&](std::size_t k) { return at + k < fields.size() ? fields[at + k] : FCString(); };
        const FCString params = field(4);
        CgModeItem item;
        item.set(cgDecimal(field(0)), cgDecimal(field(1)), cgDecimal(field(2)), cgDecimal(field(3)), cgDecimal(params),
                 params.getText());
        lists_[static_cast<std::size_t>(number)].push_back(item);
    }
}

void CgModeManagerBase::parseEntry(const std::vector<FCString>& fields) {
    const int number = cgDecimal(fields[0]);
    if (number < 0 || number >= entryCount()) return;
    CgModeEntry& entry = entries_[static_cast<std::size_t>(number)];
    entry.index = number;
    for (std::size_t at = 1; at < fields.size(); ++at) {
        const int list = cgDecimal(fields[at]);
        if (list < 0 || list >= listCount()) continue;
        entry.lists.push_back(list);
        // The list's items open the entry too: a CG and its variant, the
        // other kinds but character scenes by their number.
        for (const CgModeItem& item : lists_[static_cast<std::size_t>(list)]) {
            if (item.kind == CgModeItem::kCg) {
                entry.unlock.push_back(item.id);
                if (item.variantId(true) != item.id) entry.unlock.push_back(item.variantId(true));
            } else if (item.kind > CgModeItem::kCg && item.kind <= CgModeItem::kLastKind) {
                entry.unlock.push_back(item.id);
            }
        }
    }
}

void CgModeManagerBase::parsePlacement(const std::vector<FCString>& fields) {
    const auto field = [&](std::size_t k) { return k < fields.size() ? cgDecimal(fields[k]) : 0; };
    const int page = field(0);
    const int number = field(1);
    if (page < 0 || page >= pageCount() || number < 0 || number >= entryCount()) return;
    CgModeEntry& entry = entries_[static_cast<std::size_t>(number)];
    // Placed again: it moves, so no page lists it twice.
    if (entry.page >= 0 && entry.page < pageCount()) {
        std::vector<int>& before = pages_[static_cast<std::size_t>(entry.page)];
        before.erase(std::remove(before.begin(), before.end(), number), before.end());
    }
    entry.page = page;
    entry.reserved = field(2);
    entry.itemId = field(3);
    entry.layer = field(4);
    entry.x = field(5);
    entry.y = field(6);
    for (std::size_t at = kCgPlacementFields; at < fields.size(); ++at)
        if (!fields[at].isEmpty()) entry.unlock.push_back(field(at));
    pages_[static_cast<std::size_t>(page)].push_back(number);
}

const std::vector<CgModeItem>* CgModeManagerBase::getList(int number) const {
    return number >= 0 && number < listCount() ? &lists_[static_cast<std::size_t>(number)] : nullptr;
}

const CgModeEntry* CgModeManagerBase::getEntry(int number) const {
    return number >= 0 && number < entryCount() ? &entries_[static_cast<std::size_t>(number)] : nullptr;
}

int CgModeManagerBase::splitPieces(const FCString& text, FCString* pieces, int count, const char* skip) {
    if (count <= 0) return 0;
    const int filled = PelorinSystem::splitParam(text, pieces, count, kCgParamSeparator, false, skip);
    for (int k = 0; k < filled; ++k) cgTrimEnd(pieces[k]);
    return filled;
}

const std::vector<int>* CgModeManagerBase::getPage(int number) const {
    return number >= 0 && number < pageCount() ? &pages_[static_cast<std::size_t>(number)] : nullptr;
}
