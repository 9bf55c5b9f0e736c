/*
 * Reads a list of offset points on demand: next moves one cursor over the stored text and hands
 * out one point per call, repeating a counted point from current_ while repeat_ is above 0. start_
 * and cursor_ point into the buffer of text_, so setText sets both again whenever it changes the
 * text. Each way a pass can end goes through endPass, which rewinds for the next one.
 */
#include "host/FCPositionSequence.h"

#include <climits>

namespace {

bool isOffsetDigit(char c) { return c >= '0' && c <= '9'; }

bool isOffsetSignificant(char c) { return isOffsetDigit(c) || c == '(' || c == ')' || c == ',' || c == '-'; }

}  // namespace

FCPositionSequence::FCPositionSequence() { setText(nullptr); }

FCPositionSequence::FCPositionSequence(const char* text) { setText(text); }

FCPositionSequence::~FCPositionSequence() = default;

void FCPositionSequence::setText(const char* text) {
    text_ = text != nullptr ? text : "";
    start_ = text_.getText();
    rewind();
}

void FCPositionSequence::rewind() {
    cursor_ = start_;
    repeat_ = 0;
}

int FCPositionSequence::endPass() {
    rewind();
    return 0;
}

bool FCPositionSequence::skipToSignificant() {
    while (*cursor_ != '\0' && !isOffsetSignificant(*cursor_)) ++cursor_;
    return *cursor_ != '\0';
}

bool FCPositionSequence::readNumber(int& value) {
    while (*cursor_ != '\0' && !isOffsetDigit(*cursor_) && *cursor_ != '-') ++cursor_;
    if (*cursor_ == '\0') return false;
    const bool negative = *cursor_ == '-';
    if (negative) ++cursor_;
    long long magnitude = 0;
    while (isOffsetDigit(*cursor_)) {
        // Held at the largest int: a longer number does not overflow.
        if (magnitude < INT_MAX) magnitude = magnitude * 10 + (*cursor_ - '0');
        ++cursor_;
    }
    // The loop stops adding digits once magnitude reaches INT_MAX, so it stays below about 2^31 *
    // 10 and fits a long long; this brings it into int range.
    if (magnitude > INT_MAX) magnitude = INT_MAX;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    // In "3(2, 0)" this swallows the "(" after the count, so readPoint starts at the 2; after y it
    // swallows the ")", which would otherwise end the pass at the next item.
    if (*cursor_ != '\0') ++cursor_;  // the character that ended the number
    return true;
}

bool FCPositionSequence::readPoint() {
    int x = 0;
    int y = 0;
    if (!readNumber(x) || !readNumber(y)) return false;
    current_ = FCPoint(x, y);
    return true;
}

int FCPositionSequence::next(FCPoint& point) {
    if (repeat_ > 0) {
        --repeat_;
        point = current_;
        return 1;
    }
    if (!skipToSignificant()) return endPass();
    if (isOffsetDigit(*cursor_)) {
        int count = 0;
        if (!readNumber(count) || !readPoint()) return endPass();
        // The point returned now is the first of the count: "3(2, 0)" leaves 2 repeats.
        repeat_ = count - 1;
    } else if (*cursor_ == '(') {
        ++cursor_;
        if (!readPoint()) return endPass();
        repeat_ = 0;
    } else {
        return endPass();
    }
    point = current_;
    return 1;
}
