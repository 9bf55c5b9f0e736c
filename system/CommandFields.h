// CommandFields: the parameter list of a command's string slot, split by
// PelorinSystem::splitParam into fields of the object's own, which go with
// it on every way out of the handler, an exception's among them. A field
// the text does not reach is empty and reads 0; so does an index outside
// the list.
#pragma once

#include <vector>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class CommandFields {
public:
    // Up to count fields of the text, split as splitParam splits it.
    CommandFields(const FCString& text, int count, const char* separators = ",", bool restInLast = false,
                  const char* skip = nullptr);

    CommandFields(const CommandFields&) = delete;
    CommandFields& operator=(const CommandFields&) = delete;

    int count() const { return count_; }
    // The fields the text reached.
    int filled() const { return filled_; }
    const FCString& text(int index) const;
    // The field as a plain number: "0x" hexadecimal, "0b" binary, else
    // decimal; 0 when it does not start with a number.
    int toInt(int index) const { return text(index).toInt(); }
    // The same, all 32 bits (flags and colours).
    pf::ULONG toULong(int index) const { return text(index).toULong(); }

private:
    std::vector<FCString> fields_;
    int count_ = 0;
    int filled_ = 0;
};
