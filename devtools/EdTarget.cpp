// EdTarget: the editor's target and its text form.
#include "devtools/EdTarget.h"

#include "foundation/FCString.h"

namespace {

// The most parts of a target text: the form and the six fields (the last
// part keeps whatever follows).
constexpr int kTargetParts = 7;
// A text of this many parts carries no form and no slot.
constexpr int kShortTargetParts = 5;

}  // namespace

void EdTarget::toString(FCString& destination) const {
    destination.appendFormat("%d,%d,%d,%d,%d,%d,%d", kTextForm, cgId, charaId, bodyId, faceId, position,
                             drawIndex);
}

void EdTarget::fromString(const char* text) {
    reset();
    if (!text) return;
    FCString source(text);
    FCString parts[kTargetParts];
    source.split(parts, kTargetParts, ",", true, true);
    // The parts the text has, counted by its commas (split may leave an
    // empty last slot).
    int count = 1;
    for (const char* p = text; *p && count < kTargetParts; ++p) count += *p == ',';
    int* const fields[] = {&cgId, &charaId, &bodyId, &faceId, &position, &drawIndex};
    const int first = count == kShortTargetParts ? 0 : 1;
    for (int i = first, field = 0; i < count && field < 6; ++i, ++field) {
        if (!parts[i].isEmpty()) *fields[field] = parts[i].toInt();
    }
}
