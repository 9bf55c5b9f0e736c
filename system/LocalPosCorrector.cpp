/*
 * Keeps a list of position corrections plus one global offset, applies them to coordinates and
 * turns the whole into text and back. The setters find the entry of the exact pair or append one,
 * and mark in its flags which point it carries; correct reads those flags and takes the first
 * entry that fits, so list order matters. toString writes the entries in that order and fromString
 * appends them in the same order, which keeps the outcome of correct the same after a round trip.
 */
#include "system/LocalPosCorrector.h"

#include <string>
#include <string_view>

#include "foundation/FCString.h"

namespace {

// The text up to the next separator, and the rest after it (empty when
// there is no separator left; then the field is the whole rest).
std::string_view correctorTakeField(std::string_view& rest, char separator, bool& more) {
    // With no separator left, find gives npos and substr(0, npos) takes the whole rest. The more
    // flag tells an empty last field, as after "1,", from a text already used up.
    const std::size_t at = rest.find(separator);
    const std::string_view field = rest.substr(0, at);
    more = at != std::string_view::npos;
    rest = more ? rest.substr(at + 1) : std::string_view();
    return field;
}

// The first count fields of a text joined by ",", each read as the system
// reads numbers (sign, "0x", "0b"); an empty or missing field reads 0 and
// fields past count are ignored.
void correctorReadFields(std::string_view text, int* const* values, int count) {
    bool more = true;
    for (int i = 0; i < count; ++i) {
        *values[i] = 0;
        // Goes on rather than stopping, so that the remaining values are still set to 0.
        if (!more) continue;
        // Copied into a string because the view has no terminator at the field's end.
        const std::string field(correctorTakeField(text, ',', more));
        *values[i] = FCString(field.c_str()).toInt();
    }
}

}  // namespace

void LocalPosCorrector::DATA_::toString(FCString& out) const {
    const int fields[kFields] = {flags, cid, bid, x, y, ax, ay};
    for (int i = 0; i < kFields; ++i) {
        if (i > 0) out.append(",");
        out.appendLong(fields[i]);
    }
}

void LocalPosCorrector::DATA_::fromString(const FCString& text) {
    int* const fields[kFields] = {&flags, &cid, &bid, &x, &y, &ax, &ay};
    correctorReadFields(std::string_view(text.getText(), static_cast<std::size_t>(text.getLength())), fields,
                        kFields);
}

LocalPosCorrector::~LocalPosCorrector() { clear(); }

void LocalPosCorrector::clear() {
    entries_.removeAll();
    globalX_ = 0;
    globalY_ = 0;
}

LocalPosCorrector::DATA_* LocalPosCorrector::findExact(int cid, int bid) const {
    for (Node* node = entries_.getFirstNode(); node != nullptr; node = nextNode(node)) {
        DATA_* entry = node->getElement();
        if (entry->cid == cid && entry->bid == bid) return entry;
    }
    return nullptr;
}

LocalPosCorrector::DATA_& LocalPosCorrector::appendEntry(int cid, int bid) {
    // The flags start at 0, so the entry changes no coordinate until a setter adds its bit.
    DATA_* entry = new DATA_{0, cid, bid, 0, 0, kNoValue, kNoValue};
    entries_.append(entry, 1);
    return *entry;
}

void LocalPosCorrector::setPos(int cid, int bid, int x, int y) {
    if (cid == kNoValue) {
        globalX_ = x;
        globalY_ = y;
        return;
    }
    DATA_* entry = findExact(cid, bid);
    if (entry == nullptr) entry = &appendEntry(cid, bid);
    // Added with OR, so an attention point stored earlier for the pair stays in force.
    entry->flags |= kHasPos;
    entry->x = x;
    entry->y = y;
}

void LocalPosCorrector::setAttention(int cid, int bid, int ax, int ay) {
    DATA_* entry = findExact(cid, bid);
    if (entry == nullptr) entry = &appendEntry(cid, bid);
    entry->flags |= kHasAttention;
    entry->ax = ax;
    entry->ay = ay;
}

void LocalPosCorrector::remove(int cid, int bid) {
    if (DATA_* entry = findExact(cid, bid)) entries_.remove(entry, 1);
}

bool LocalPosCorrector::correct(int cid, int bid, int& x, int& y, int& ax, int& ay) const {
    const DATA_* found = nullptr;
    // An any-body entry placed before the exact pair's entry wins. The search also ends at a match
    // that lacks a position or an attention point; later entries do not fill the gap.
    for (Node* node = entries_.getFirstNode(); node != nullptr && found == nullptr; node = nextNode(node)) {
        const DATA_* entry = node->getElement();
        if (entry->cid == cid && (entry->bid == bid || entry->bid == kNoValue)) found = entry;
    }
    if (found != nullptr && (found->flags & kHasPos) != 0) {
        x = found->x;
        y = found->y;
    }
    if (found != nullptr && (found->flags & kHasAttention) != 0) {
        ax = found->ax;
        ay = found->ay;
    }
    // In 32 bits, wrapping rather than overflowing.
    x = static_cast<int>(static_cast<unsigned>(x) + static_cast<unsigned>(globalX_));
    // The offset moves x and y only; the attention point stays as given or as the entry holds it.
    y = static_cast<int>(static_cast<unsigned>(y) + static_cast<unsigned>(globalY_));
    return found != nullptr;
}

void LocalPosCorrector::toString(FCString& out) const {
    out.clear();
    out.appendLong(getCount());
    out.append(",0,");
    out.appendLong(globalX_);
    out.append(",");
    out.appendLong(globalY_);
    for (Node* node = entries_.getFirstNode(); node != nullptr; node = nextNode(node)) {
        out.append(";");
        node->getElement()->toString(out);
    }
}

// For example "1,0,5,-3;1,2,0,100,50,0,0" gives the offset (5, -3) and one entry with flags 1 for
// the pair (2, 0). Correcting that pair then yields x = 105 and y = 47.
void LocalPosCorrector::fromString(const FCString& text) {
    clear();
    if (text.isEmpty()) return;
    const int count = text.toInt();
    // Checked before the loop, since the count alone decides how many entries are allocated,
    // however short the text is.
    if (count < 0 || count > kMaxEntries) return;
    std::string_view rest(text.getText(), static_cast<std::size_t>(text.getLength()));
    bool more = true;
    // The count, a field written as 0, then the global offset.
    int ignored = 0;
    int* const header[] = {&ignored, &ignored, &globalX_, &globalY_};
    correctorReadFields(correctorTakeField(rest, ';', more), header, 4);
    for (int i = 0; i < count; ++i) {
        DATA_* entry = new DATA_;
        // When the pieces run out, the entry keeps its default zeros and is still appended, so the
        // list length matches the announced count.
        if (more) entry->fromString(FCString(std::string(correctorTakeField(rest, ';', more)).c_str()));
        entries_.append(entry, 1);
    }
}
