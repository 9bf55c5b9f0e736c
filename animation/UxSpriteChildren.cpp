// UxSprite: children and their queued descriptions, digits, notices, moves,
// and the waits of the scenario thread.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "animation/UxAnimationSurface.h"
#include "animation/UxSprite.h"
#include "animation/UxSpriteManager.h"
#include "foundation/Diagnostic.h"
#include "host/FCUlvex.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"

namespace {

// The polling slices of waitChild and of finishMove with wait.
constexpr pf::DWORD kChildWaitSlice = 50;
// A thread that waits for a move can notice its end up to this many milliseconds late.
constexpr pf::DWORD kMoveWaitSlice = 100;
// Frame indices of setNumber's characters besides the digits.
constexpr int kMinusFrame = 10;

}  // namespace

// ---- Children ----

UxSprite* UxSprite::newChild(int index) {
    if (index < 0 || index >= kChildCount) return nullptr;
    // The old child goes first, so its id is back in the pool before the new sprite asks for one.
    // When the manager has none to give, the slot stays empty.
    deleteChild(index);
    UxSprite* child = manager_.newSprite();
    children_[static_cast<std::size_t>(index)].store(child);
    return child;
}

void UxSprite::deleteChild(int index) {
    if (index < 0 || index >= kChildCount) return;
    // The slot is emptied before the delete, so a thread polling getChild never picks up the
    // pointer from a slot whose sprite is already being destroyed. An empty slot is harmless, as
    // deleting null does nothing.
    delete children_[static_cast<std::size_t>(index)].exchange(nullptr);
}

void UxSprite::deleteChildren() {
    for (int i = 0; i < kChildCount; ++i) deleteChild(i);
}

UxSprite* UxSprite::getChild(int index) const {
    if (index < 0 || index >= kChildCount) return nullptr;
    return children_[static_cast<std::size_t>(index)].load();
}

void UxSprite::pollSlice(pf::DWORD ms) {
    FCUlvex* manager = FCUlvex::instance();
    const pf::HANDLE quit = manager != nullptr ? manager->getQuitEvent().getHandle() : nullptr;
    // Without a quit event this is a plain sleep. Otherwise the wait on the event doubles as the
    // sleep: it times out after ms, or ends at once when the event is signalled.
    if (quit == nullptr) {
        pf::Sleep(ms);
    } else if (pf::WaitForSingleObject(quit, ms) == pf::WAIT_OBJECT_0) {
        throw ExitScenarioException();
    }
}

void UxSprite::waitChild(int index) {
    if (index < 0 || index >= kChildCount) return;
    while (getChild(index) != nullptr) pollSlice(kChildWaitSlice);
}

void UxSprite::pushParams(const UxSpriteParams& params) { params_.push_back(params); }

bool UxSprite::popParams() {
    if (params_.empty()) return false;
    // Copied, because pop_front destroys the queued element that a reference would point to.
    const UxSpriteParams params = params_.front();
    params_.pop_front();
    params.applyTo(*this);
    lastChild_ = params.childIndex;
    return true;
}

// ---- Digits and notices ----

void UxSprite::setNumber(int value, int radix, int width, int blank) {
    digits_.clear();
    if (radix < 2 || radix > 36) radix = 10;
    // Widened before the negation, since the lowest int has no positive counterpart in an int.
    const long long whole = value;
    unsigned long long magnitude = static_cast<unsigned long long>(whole < 0 ? -whole : whole);
    std::string text;
    // The body runs at least once, so that 0 still yields one digit.
    do {
        const int digit = static_cast<int>(magnitude % static_cast<unsigned>(radix));
        text.insert(text.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude != 0);
    if (whole < 0) text.insert(text.begin(), '-');
    // A text already as long as width is left uncut; the test also keeps the unsigned subtraction
    // from wrapping. With value -42, radix 10, width 5 and blank 11, the text becomes two spaces
    // and "-42", and the digits 11, 11, 10, 4, 2.
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits_.push_back(c - '0');
        } else if (c == '-') {
            digits_.push_back(kMinusFrame);
        } else if (c == ' ') {
            digits_.push_back(blank);
        }
    }
}

void UxSprite::mergeNotices(std::set<int>& into) {
    into.insert(notices_.begin(), notices_.end());
    notices_.clear();
    clearFlags(kNoticesPending);
}

// ---- Moves ----

void UxSprite::startMove(int x, int y, int steps, int scale, bool noWait) {
    if (surface_ == nullptr) return;
    moveStartX_ = x_;
    moveStartY_ = y_;
    moveStartScale_ = scale_;
    moveTargetX_ = x;
    moveTargetY_ = y;
    moveTargetScale_ = scale;
    moveSteps_ = steps;
    moveCount_ = 0;
    // Raised once the start, the targets and the counters are in place, as the flag is what marks
    // the move as running.
    setFlags(kMoving);
    if (!noWait) finishMove(true);
}

void UxSprite::moveStep() {
    ++moveCount_;
    if (moveCount_ < moveSteps_) {
        const auto between = [this](int from, int to) {
            // Computed from the start value each time, so rounding does not add up over the steps.
            // From 100 to 200 in 4 steps gives 125, 150 and 175; the fourth step takes the target
            // itself. The divisor is at least 2 here, and a step count of 1 or less goes straight
            // to the target.
            return from + static_cast<int>(static_cast<long long>(moveCount_) * (to - from) / moveSteps_);
        };
        scale_ = between(moveStartScale_, moveTargetScale_);
        x_ = between(moveStartX_, moveTargetX_);
        y_ = between(moveStartY_, moveTargetY_);
        return;
    }
    // finishMove takes the targets only when it finds this flag, so it has to be set before the
    // call.
    setFlags(kMoveFinished);
    finishMove(false);
}

void UxSprite::finishMove(bool wait) {
    if (wait) {
        while ((getFlags() & kMoving) != 0) pollSlice(kMoveWaitSlice);
        clearFlags(kMoving | kMoveFinished);
        return;
    }
    // Reads and clears both flags in one atomic operation. A move cut short before its last step
    // leaves the sprite at the position and scale it had reached.
    const std::uint32_t before = flags_.fetch_and(~(kMoving | kMoveFinished));
    if ((before & kMoveFinished) != 0) {
        scale_ = moveTargetScale_;
        x_ = moveTargetX_;
        y_ = moveTargetY_;
    }
}
