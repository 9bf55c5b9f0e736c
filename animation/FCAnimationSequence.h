// FCAnimationSequence: the small language that steps a cell animation. A
// text of tokens gives, step by step, the frame to show, an empty step, a
// command, or the end, and moves a position along with the frames:
//
//   a..z, A..Z   frame bank × 26 + the letter's place (case ignored)
//   .  (other)   empty step
//   <n>          the bank becomes n (no step)
//   n[ ... ]     the body n times; 0 repeats it without end (no step)
//   (x,y)        the position becomes (x, y), the motion 0 (position step)
//   {dx,dy}      the motion added on each frame step (position step)
//   #n(p p p p)  command n with up to four parameters (command step)
//   end          position 0; the text starts again, or the sequence ends
//
// Tokens are scanned one step ahead: a position or motion token acts when
// it is scanned, during the step before its own. The bank and the motion
// survive the end of the text, a new text and a rewind. A motion moves the
// position no further than the ends of int.
//
// The render thread steps a sequence while the scenario thread sets its
// text, so every operation holds the sequence's re-entrant lock. The
// fields a user reads after its own step (last frame, step position,
// command) are read through the getters, under the same lock.
#pragma once

#include <vector>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCString.h"

class FCFile;

class FCAnimationSequence {
public:
    // Results of step and scanToken besides frame numbers (0 and above).
    static constexpr int kEmpty = -1;
    static constexpr int kEnded = -2;
    static constexpr int kCommand = -3;
    static constexpr int kPosition = -4;  // scanned only; a step turns it into kEmpty
    static constexpr int kParameterCount = 4;

    FCAnimationSequence();
    FCAnimationSequence(const FCAnimationSequence&) = delete;
    FCAnimationSequence& operator=(const FCAnimationSequence&) = delete;
    virtual ~FCAnimationSequence();

    // Back to the state of a new sequence: no text, every step empty.
    void reset();
    // The text (null: ".") from its start; stopAtEnd non-zero ends the
    // sequence at the end of the text, zero starts it again. The first
    // token is scanned, then the command and its parameters are cleared
    // (a command that opens the text is reported as command 0) and the
    // last frame becomes -1. Position, motion and bank stay.
    void setSequence(const char* text, int stopAtEnd);
    // With a text that is not empty: setSequence with the same text and
    // flag, and the position and step position back to (0, 0).
    void rewind();
    // Takes the step scanned ahead and scans the next: a frame, kEmpty,
    // kEnded or kCommand. With repeatLast the empty and ended steps give
    // the last frame instead. Once ended, every step gives kEnded (or the
    // last frame) until a new text or a rewind.
    int step(bool repeatLast);

    // Writes the text as a string record and the stop flag as 4 bytes.
    void save(FCFile& file) const;
    // Reads what save wrote and sets the sequence to it; a record that
    // cannot be read leaves the sequence as it was.
    void load(FCFile& file);

    FCString getText() const;
    int getStopAtEnd() const;
    int getLastFrame() const;
    // The step scanned ahead, which the next step takes.
    int getPending() const;
    int getX() const;
    int getY() const;
    int getDx() const;
    int getDy() const;
    // The position as of the last frame or position step.
    int getStepX() const;
    int getStepY() const;
    int getBank() const;
    int getCommand() const;
    // Parameter 0..3 of the last command; 0 for other indexes.
    int getParameter(int index) const;

private:
    // One enclosing repeat, saved while an inner one runs.
    struct Repeat {
        int start;
        int cursor;
        int count;
    };

    // Reads tokens from the cursor until one gives a step, within the
    // budget below; kEmpty when the budget or a second wrap of the text is
    // reached first.
    int scanToken();
    // The token of the character c, which the cursor has passed; kNoStep
    // when it gives no step.
    int scanOne(char c);
    void scanCommand();
    // "(x,y)" and "{dx,dy}" after their opening bracket.
    void scanPair(int& first, int& second, char close);
    // One signed part of a pair: the first sign or digit before one of
    // the stops is read into value (kept when there is none); the cursor
    // then stops on the stop character or the end.
    void scanPart(int& value, const char* stops);
    // An unsigned decimal at the cursor (0 without moving when no digit is
    // there), saturating at the largest int.
    int readNumber();
    void skipBlanks();
    bool atEnd() const { return cursor_ >= end_; }
    char peek() const { return atEnd() ? '\0' : text_.getText()[cursor_]; }
    // The text from its start with the flag, as setSequence does after the
    // text is stored.
    void start(int stopAtEnd);

    static constexpr int kNoStep = -100;

    mutable FCCriticalSection lock_;
    FCString text_;
    int end_ = 0;  // the scanned length of the text
    int stopAtEnd_ = 0;
    int repeatStart_ = 0;
    int cursor_ = 0;
    int repeatCount_ = 0;
    std::vector<Repeat> repeats_;
    int lastFrame_ = -1;
    int pending_ = kEmpty;
    int x_ = 0;
    int y_ = 0;
    int dx_ = 0;
    int dy_ = 0;
    int stepX_ = 0;
    int stepY_ = 0;
    int bank_ = 0;
    int command_ = 0;
    int parameters_[kParameterCount] = {};
};
