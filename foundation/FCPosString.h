// Texts with a position: FCPosString (a text at x, y), UxPosString (the
// value of a settings entry written as x, comma, y, comma, text) and
// UxPosPairStrings (a position with two texts). Copies share their texts as
// FCString copies do and copy the numbers.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

// The x and y that the positioned texts carry behind their text; 0 and 0 at
// start.
class TextPosition {
public:
    pf::LONG getX() const { return x_; }
    pf::LONG getY() const { return y_; }
    void setX(pf::LONG x) { x_ = x; }
    void setY(pf::LONG y) { y_ = y; }

private:
    pf::LONG x_ = 0;
    pf::LONG y_ = 0;
};

class FCPosString : public FCString, public TextPosition {
public:
    // Empty text (block 256), x = y = 0.
    FCPosString();
    FCPosString(const FCPosString& other) = default;
    FCPosString& operator=(const FCPosString& other) = default;
    ~FCPosString() override;
    using FCString::operator=;
};

class UxPosString : public FCString, public TextPosition {
public:
    // Empty text (block 256), x = y = 0.
    UxPosString();
    UxPosString(const UxPosString& other) = default;
    UxPosString& operator=(const UxPosString& other) = default;
    ~UxPosString() override;
    using FCString::operator=;
};

class UxPosPairStrings : public FCString, public TextPosition {
public:
    // Two empty texts (block 256), x = y = 0.
    UxPosPairStrings();
    UxPosPairStrings(const UxPosPairStrings& other) = default;
    UxPosPairStrings& operator=(const UxPosPairStrings& other) = default;
    // Releases the second text, then the first.
    ~UxPosPairStrings() override;
    using FCString::operator=;

    FCString& getSecond() { return second_; }
    const FCString& getSecond() const { return second_; }

private:
    FCString second_{kDefaultBlockSize};
};
