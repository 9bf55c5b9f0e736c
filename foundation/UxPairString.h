// Texts paired with a second value: UxPairString (two texts) and
// UxPairIntString (a text with an integer, used by the resource archive
// tables). Copies share their texts as FCString copies do.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class UxPairString : public FCString {
public:
    // An empty text of the given block size and an empty second text
    // (block 256).
    explicit UxPairString(int blockSize = kDefaultBlockSize);
    UxPairString(const UxPairString& other) = default;
    UxPairString& operator=(const UxPairString& other) = default;
    // Releases the second text, then the first.
    ~UxPairString() override;
    using FCString::operator=;

    FCString& getSecond() { return second_; }
    const FCString& getSecond() const { return second_; }

private:
    FCString second_{kDefaultBlockSize};
};

class UxPairIntString : public FCString {
public:
    // Empty text (block 256), value 0.
    UxPairIntString();
    UxPairIntString(const UxPairIntString& other) = default;
    UxPairIntString& operator=(const UxPairIntString& other) = default;
    ~UxPairIntString() override;
    using FCString::operator=;

    pf::LONG getValue() const { return value_; }
    void setValue(pf::LONG value) { value_ = value; }

private:
    pf::LONG value_ = 0;
};
