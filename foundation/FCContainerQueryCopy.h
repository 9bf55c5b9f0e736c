// FCContainerQueryCopy: what the overwrite question of a file copy is asked
// about: the copy flags (written back when the user confirms a choice), the
// destination and the source.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCContainerQueryCopy {
public:
    FCContainerQueryCopy() = default;
    FCContainerQueryCopy(pf::DWORD flags, const char* destination, const char* source)
        : flags(flags), destination(destination ? destination : ""), source(source ? source : "") {}
    virtual ~FCContainerQueryCopy() = default;

    pf::DWORD flags = 0;
    FCString destination;
    FCString source;
};
