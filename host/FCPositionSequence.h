// FCPositionSequence: the offset text of the shakes, read point by point.
//
// The text is a sequence of items: a point "(x, y)", or a decimal count
// directly followed by a point, which yields that point count times. x and
// y are decimal integers with an optional leading "-". Characters other
// than digits, "(", ")", "," and "-" are skipped. Each call of next yields
// one point; the end of the text, or a ")", "," or "-" where an item should
// start, ends the pass (next answers 0) and the following call starts a
// new pass from the beginning.
#pragma once

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

class FCPositionSequence {
public:
    // The offsets of a shake when the caller gives none.
    static constexpr const char* kDefaultText = "(2, 0)(-2, 0)";

    // An empty text: every pass is empty.
    FCPositionSequence();
    explicit FCPositionSequence(const char* text);
    virtual ~FCPositionSequence();

    FCPositionSequence(const FCPositionSequence&) = delete;
    FCPositionSequence& operator=(const FCPositionSequence&) = delete;

    // Stores the text (null: empty) and rewinds.
    void setText(const char* text);
    // The next read starts at the first character, no point pending.
    void rewind();
    // The next point of this pass and 1, or 0 when the pass has ended.
    int next(FCPoint& point);

    const FCString& getText() const { return text_; }

private:
    // Moves the cursor to the next character that counts; false at the end
    // of the text.
    bool skipToSignificant();
    // A decimal number at the cursor (an optional "-", then digits; the
    // character that ends it is consumed); characters that do not count
    // are skipped before it. False when the text ends first.
    bool readNumber(int& value);
    // x and y of a point; false when the text ends first.
    bool readPoint();
    // Ends the pass: the cursor back at the start, no point pending.
    int endPass();

    FCString text_;
    const char* start_ = nullptr;
    const char* cursor_ = nullptr;
    int repeat_ = 0;
    FCPoint current_;
};
