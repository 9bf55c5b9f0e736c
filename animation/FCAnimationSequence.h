// FCAnimationSequence: the steps that drive a cell animation, kept as the
// text it was given with a loop flag and the position of the next step.
// The text, the flag and the position change under the sequence's lock, so
// that an animation thread reading them sees a whole change.
#pragma once

#include "foundation/FCCriticalSection.h"
#include "foundation/FCString.h"

class FCAnimationSequence {
public:
    FCAnimationSequence() = default;
    FCAnimationSequence(const FCAnimationSequence&) = delete;
    FCAnimationSequence& operator=(const FCAnimationSequence&) = delete;
    virtual ~FCAnimationSequence() = default;

    // The text (null: empty) and the loop flag; back to the first step.
    void setSequence(const char* text, int loop);
    // Back to the first step.
    void restart();

    FCString getText() const;
    int getLoop() const;
    // The offset of the next step in the text.
    int getPosition() const;

private:
    mutable FCCriticalSection lock_;
    FCString text_;
    int loop_ = 0;
    int position_ = 0;
};
