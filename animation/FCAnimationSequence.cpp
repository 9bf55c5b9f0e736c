#include "animation/FCAnimationSequence.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "foundation/LittleEndian.h"

namespace {

// The most tokens one scan reads before it gives an empty step. A text
// whose repeats or banks never reach a step ("0[<1>]", a stray "]" in a
// looping text) or need millions of passes to reach one would otherwise
// hold the render thread; a sound text needs a handful of tokens a step.
constexpr int kSequenceScanBudget = 4096;

bool isSequenceDigit(char c) { return c >= '0' && c <= '9'; }

bool isSequenceLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// bank × 26 + place, kept inside int for the largest banks.
int sequenceFrame(int bank, char letter) {
    const int place = (letter >= 'a' ? letter - 'a' : letter - 'A');
    const std::int64_t frame = std::int64_t{bank} * 26 + place;
    return frame > INT_MAX ? INT_MAX : static_cast<int>(frame);
}

// A position moved by a motion, held at the ends of int: a text may give
// motions up to the largest int, which would pass them in a step or two.
int sequenceMoved(int position, int motion) {
    const std::int64_t moved = std::int64_t{position} + motion;
    return moved > INT_MAX ? INT_MAX : (moved < INT_MIN ? INT_MIN : static_cast<int>(moved));
}

}  // namespace

FCAnimationSequence::FCAnimationSequence() { reset(); }

FCAnimationSequence::~FCAnimationSequence() {
    FCLock hold(lock_);
    repeats_.clear();
}

void FCAnimationSequence::reset() {
    FCLock hold(lock_);
    text_ = FCString("");
    end_ = 0;
    stopAtEnd_ = 0;
    repeatStart_ = cursor_ = 0;
    repeatCount_ = 0;
    repeats_.clear();
    lastFrame_ = -1;
    pending_ = kEmpty;
    x_ = y_ = dx_ = dy_ = stepX_ = stepY_ = 0;
    bank_ = 0;
    command_ = 0;
    for (int& p : parameters_) p = 0;
}

void FCAnimationSequence::setSequence(const char* text, int stopAtEnd) {
    FCLock hold(lock_);
    text_ = FCString(text != nullptr ? text : ".");
    start(stopAtEnd);
}

void FCAnimationSequence::rewind() {
    FCLock hold(lock_);
    if (end_ == 0) return;
    start(stopAtEnd_);
    x_ = y_ = stepX_ = stepY_ = 0;
}

void FCAnimationSequence::start(int stopAtEnd) {
    // A text read from a stream may hold a zero before its length: the
    // text ends there.
    end_ = static_cast<int>(::strnlen(text_.getText(), static_cast<std::size_t>(text_.getLength())));
    repeatStart_ = cursor_ = 0;
    repeatCount_ = 0;
    repeats_.clear();
    stopAtEnd_ = stopAtEnd;
    pending_ = scanToken();
    command_ = 0;
    for (int& p : parameters_) p = 0;
    lastFrame_ = -1;
}

int FCAnimationSequence::step(bool repeatLast) {
    FCLock hold(lock_);
    const int taken = pending_;
    int result = kEmpty;
    if (taken == kCommand) {
        result = kCommand;
    } else if (taken == kEmpty || taken == kEnded) {
        result = repeatLast ? lastFrame_ : taken;
    } else {
        x_ = sequenceMoved(x_, dx_);
        y_ = sequenceMoved(y_, dy_);
        stepX_ = x_;
        stepY_ = y_;
        if (taken >= 0) {
            lastFrame_ = taken;
            result = taken;
        }
    }
    if (taken != kEnded) pending_ = scanToken();
    return result;
}

int FCAnimationSequence::scanToken() {
    FCLock hold(lock_);
    int wraps = 0;
    for (int tokens = 0; tokens < kSequenceScanBudget; ++tokens) {
        if (atEnd()) {
            // The end of the text: back to the repeat start.
            cursor_ = repeatStart_;
            x_ = y_ = 0;
            if (stopAtEnd_ != 0) return kEnded;
            // A second wrap in one scan: the text holds no step.
            if (++wraps > 1) return kEmpty;
            continue;
        }
        const char c = text_.getText()[cursor_++];
        const int result = scanOne(c);
        if (result != kNoStep) return result;
    }
    return kEmpty;
}

int FCAnimationSequence::scanOne(char c) {
    if (isSequenceDigit(c)) {
        --cursor_;
        const int count = readNumber();
        if (!atEnd()) ++cursor_;  // the "["
        repeats_.push_back(Repeat{repeatStart_, cursor_, repeatCount_});
        repeatCount_ = count;
        repeatStart_ = cursor_;
        return kNoStep;
    }
    switch (c) {
    case ']':
        // A count of 0 (or a "]" without its repeat) runs without end; it
        // stays where it is rather than counting down for ever.
        if (repeatCount_ > 0 && --repeatCount_ == 0) {
            if (!repeats_.empty()) {
                repeatStart_ = repeats_.back().start;
                repeatCount_ = repeats_.back().count;
                repeats_.pop_back();
            }
        } else {
            cursor_ = repeatStart_;
        }
        return kNoStep;
    case '.':
        return kEmpty;
    case '<':
        bank_ = readNumber();
        if (!atEnd()) ++cursor_;  // the ">"
        return kNoStep;
    case '#':
        scanCommand();
        return kCommand;
    case '{':
        scanPair(dx_, dy_, '}');
        return kPosition;
    case '(':
        scanPair(x_, y_, ')');
        dx_ = dy_ = 0;
        return kPosition;
    default:
        return isSequenceLetter(c) ? sequenceFrame(bank_, c) : kEmpty;
    }
}

void FCAnimationSequence::scanCommand() {
    for (int& p : parameters_) p = 0;
    command_ = readNumber();
    if (peek() != '(') return;
    ++cursor_;
    // Numbers separated by blanks; anything else (a comma among them) ends
    // the parameters, and the scan goes on after the ")".
    for (int i = 0; i < kParameterCount; ++i) {
        skipBlanks();
        if (!isSequenceDigit(peek())) break;
        parameters_[i] = readNumber();
    }
    while (!atEnd() && peek() != ')') ++cursor_;
    if (!atEnd()) ++cursor_;
}

void FCAnimationSequence::scanPair(int& first, int& second, char close) {
    const char firstStops[] = {',', close, '\0'};
    const char secondStops[] = {close, '\0'};
    scanPart(first, firstStops);
    if (peek() == ',') ++cursor_;
    scanPart(second, secondStops);
    if (!atEnd()) ++cursor_;  // the closing bracket
}

void FCAnimationSequence::scanPart(int& value, const char* stops) {
    while (!atEnd() && std::strchr(stops, peek()) == nullptr) {
        const char c = peek();
        if (isSequenceDigit(c)) {
            value = readNumber();
            break;
        }
        const bool sign = c == '-' || c == '+';
        ++cursor_;
        if (sign && isSequenceDigit(peek())) {
            const int n = readNumber();
            value = c == '-' ? -n : n;
            break;
        }
    }
    while (!atEnd() && std::strchr(stops, peek()) == nullptr) ++cursor_;
}

int FCAnimationSequence::readNumber() {
    std::int64_t n = 0;
    while (isSequenceDigit(peek())) {
        if (n <= INT_MAX) n = n * 10 + (peek() - '0');
        ++cursor_;
    }
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

void FCAnimationSequence::skipBlanks() {
    while (peek() == ' ' || peek() == '\t') ++cursor_;
}

void FCAnimationSequence::save(FCFile& file) const {
    FCLock hold(lock_);
    text_.save(file);
    unsigned char flag[4];
    storeU32(flag, static_cast<std::uint32_t>(stopAtEnd_));
    file.write(flag, sizeof flag);
}

void FCAnimationSequence::load(FCFile& file) {
    FCString text;
    if (!text.load(file)) return;
    unsigned char flag[4];
    if (file.read(flag, sizeof flag) != sizeof flag) return;
    setSequence(text.getText(), static_cast<int>(loadU32(flag)));
}

FCString FCAnimationSequence::getText() const {
    FCLock hold(lock_);
    return FCString(text_.getText());
}

int FCAnimationSequence::getStopAtEnd() const {
    FCLock hold(lock_);
    return stopAtEnd_;
}

int FCAnimationSequence::getLastFrame() const {
    FCLock hold(lock_);
    return lastFrame_;
}

int FCAnimationSequence::getPending() const {
    FCLock hold(lock_);
    return pending_;
}

int FCAnimationSequence::getX() const {
    FCLock hold(lock_);
    return x_;
}

int FCAnimationSequence::getY() const {
    FCLock hold(lock_);
    return y_;
}

int FCAnimationSequence::getDx() const {
    FCLock hold(lock_);
    return dx_;
}

int FCAnimationSequence::getDy() const {
    FCLock hold(lock_);
    return dy_;
}

int FCAnimationSequence::getStepX() const {
    FCLock hold(lock_);
    return stepX_;
}

int FCAnimationSequence::getStepY() const {
    FCLock hold(lock_);
    return stepY_;
}

int FCAnimationSequence::getBank() const {
    FCLock hold(lock_);
    return bank_;
}

int FCAnimationSequence::getCommand() const {
    FCLock hold(lock_);
    return command_;
}

int FCAnimationSequence::getParameter(int index) const {
    FCLock hold(lock_);
    return index >= 0 && index < kParameterCount ? parameters_[index] : 0;
}
