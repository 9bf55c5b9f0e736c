#include "animation/FCAnimationSequence.h"

#include "foundation/FCLock.h"

void FCAnimationSequence::setSequence(const char* text, int loop) {
    FCLock hold(lock_);
    text_ = FCString(text != nullptr ? text : "");
    loop_ = loop;
    position_ = 0;
}

void FCAnimationSequence::restart() {
    FCLock hold(lock_);
    position_ = 0;
}

FCString FCAnimationSequence::getText() const {
    FCLock hold(lock_);
    return FCString(text_.getText());
}

int FCAnimationSequence::getLoop() const {
    FCLock hold(lock_);
    return loop_;
}

int FCAnimationSequence::getPosition() const {
    FCLock hold(lock_);
    return position_;
}
