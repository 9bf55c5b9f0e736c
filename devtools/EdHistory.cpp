// EdHistory: a step of the position editor's history and its text form.
#include "devtools/EdHistory.h"

#include <cstring>

namespace {

// The time, the target and the position text (which keeps any further
// form feed as it stands).
constexpr int kHistoryParts = 3;
constexpr int kPosTextBlock = 256;

}  // namespace

EdHistory::EdHistory() : posText(kPosTextBlock) {}

void EdHistory::toText(FCString& destination) const {
    UxTimeCore::toString(destination);
    destination.appendChar(kSeparator);
    target.toString(destination);
    destination.appendChar(kSeparator);
    destination.append(posText.getText());
}

bool EdHistory::fromText(const char* text) {
    target.reset();
    posText.clear();
    if (!text || strnlen(text, kMostTextBytes + 1) > static_cast<std::size_t>(kMostTextBytes)) return false;
    const char* const first = std::strchr(text, kSeparator);
    if (!first || !std::strchr(first + 1, kSeparator)) return false;
    FCString source(text);
    const char separators[] = {kSeparator, '\0'};
    FCString parts[kHistoryParts];
    source.split(parts, kHistoryParts, separators, true, true);
    UxTimeCore::fromString(parts[0]);
    target.fromString(parts[1].getText());
    posText.append(parts[2].getText());
    return true;
}
