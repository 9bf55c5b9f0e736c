// EdHistory: one step of the position editor's history, the time it was
// made, the target then and the position text then. Its text form (the
// payload of scene files) is the time as an unsigned 64-bit decimal, a form
// feed, the target's text form, a form feed and the position text.
#pragma once

#include "devtools/EdTarget.h"
#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "screens/EdPosRecord.h"

class EdHistory : public UxTimeCore {
public:
    // The separator of the three parts of the text form.
    static constexpr char kSeparator = '\f';
    // The longest text form read, in bytes: the time and the target, then
    // a position text of the length EdPosRecord reads.
    static constexpr int kMostTextBytes = EdPosRecord::kMostTextBytes + 64;

    // Stamped now, no target, an empty position text.
    EdHistory();
    EdHistory(const EdHistory& other) = default;
    EdHistory& operator=(const EdHistory& other) = default;
    ~EdHistory() override = default;

    // Appends the text form.
    void toText(FCString& destination) const;
    // Reads a text form. A text that lacks either form feed, or is longer
    // than kMostTextBytes, reads as an empty entry (no target, no position
    // text, the time unchanged) and returns false.
    bool fromText(const char* text);

    // The same time, target and position text.
    bool operator==(const EdHistory& other) const {
        return getValue() == other.getValue() && target == other.target && posText == other.posText;
    }

    EdTarget target;
    FCString posText;
};
