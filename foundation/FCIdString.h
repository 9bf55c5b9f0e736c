// FCIdString: a text with a numeric identifier, for texts listed by number
// (the macro list of the settings reader, archive tables, select items).
// Copies share the text as FCString copies do and copy the id.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCIdString : public FCString {
public:
    static constexpr pf::LONG kNoId = -1;

    // Empty text (block 256), id -1.
    FCIdString();
    FCIdString(const FCIdString& other) = default;
    FCIdString& operator=(const FCIdString& other) = default;
    ~FCIdString() override;
    // Assigning a text keeps the id.
    using FCString::operator=;

    // Two id strings are equal when their ids are; the texts do not count.
    // Comparing with a plain text still compares the text.
    bool operator==(const FCIdString& other) const { return id_ == other.id_; }
    using FCString::operator==;

    pf::LONG getId() const { return id_; }
    void setId(pf::LONG id) { id_ = id; }

private:
    pf::LONG id_ = kNoId;
};
