// FCPAConvertContainer: one text replacement of a print area, applied by
// print before the text is laid out.
#pragma once

#include "foundation/FCString.h"

class FCPAConvertContainer {
public:
    FCPAConvertContainer(const FCString& from, const FCString& to) : from(from), to(to) {}

    // Two replacements are equal when they replace the same text.
    bool operator==(const FCPAConvertContainer& other) const { return from == other.from; }

    FCString from;
    FCString to;
};
