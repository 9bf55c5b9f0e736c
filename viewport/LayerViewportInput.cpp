// The input queue of the layer viewport and the state of its input wait.
#include "viewport/LayerViewportInput.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"

namespace {

std::int32_t now() { return static_cast<std::int32_t>(pf::timeGetTime()); }

// The time from `start` to `end`, taken across the tick count's wrap (past
// 2^31 ms the tick count reads negative as a signed number).
std::uint32_t ticksBetween(std::int32_t start, std::int32_t end) {
    // Unsigned subtraction wraps by definition, where the signed one could overflow: from
    // 0x7FFFFFF0 to 0x80000010 gives 0x20, 32 ms.
    return static_cast<std::uint32_t>(end) - static_cast<std::uint32_t>(start);
}

}  // namespace

LayerViewportInput::LayerViewportInput() = default;

// Touches neither the queue nor the wait options, the press times or the navigation state; those
// keep their values.
void LayerViewportInput::reset() {
    waitSlice_ = 250;
    currentSlice_ = 250;
    hoverItem_ = -3;
    pendingRequest_.store(-1);
    noticeFlags_.store(0);
    longPressTime_ = 1000;
    inputState_.store(0);
    event_.create(true, false);
}

// ---- The queue ----

void LayerViewportInput::append(const FCLVMouseInput& record) {
    // Held until the event is set, so syncEvent cannot run between the two and reset the event
    // with this record already queued.
    FCLock hold(lock_);
    if (queue_.getCount() >= kQueueLimit) {
        // Full: a move after a move only brings the last one up to date;
        // otherwise the oldest pointer record goes, and only a queue of
        // notices alone gives up its oldest notice.
        FCLVMouseInput last;
        // Only the very last record counts. With move, button, move queued at the limit, a new
        // move replaces the second move, so the order around the button stays intact.
        if (record.kind == FCLVMouseInput::kMove && queue_.getLast(last) && last.kind == FCLVMouseInput::kMove) {
            queue_.removeLast(last);
        } else if (!removeOldestPointer()) {
            FCLVMouseInput oldest;
            queue_.removeFirst(oldest);
        }
    }
    queue_.append(record);
    event_.set();
}

// The caller must already hold lock_, as append does.
bool LayerViewportInput::removeOldestPointer() {
    FCNListIterator<FCLVMouseInput> walk(&queue_);
    while (FCLVMouseInput* queued = walk.next()) {
        if (queued->isPointer()) {
            // Returns at once after the removal, so the iterator is not advanced over the changed
            // list.
            queue_.remove(*queued);
            return true;
        }
    }
    return false;
}

// The event stays as it is even when this empties the queue; syncEvent brings it back in step.
void LayerViewportInput::take(FCLVMouseInput* record) {
    if (record == nullptr) return;
    FCLock hold(lock_);
    FCLVMouseInput oldest;
    if (!queue_.removeFirst(oldest)) return;
    record->set(oldest.x, oldest.y, oldest.kind);
    // Counts only records handed to a caller, not those append pushes out or clear drops.
    taken_.fetch_add(1);
}

void LayerViewportInput::clear() {
    FCLock hold(lock_);
    queue_.removeAll();
}

bool LayerViewportInput::isEmpty() {
    FCLock hold(lock_);
    return queue_.isEmpty();
}

int LayerViewportInput::getCount() {
    FCLock hold(lock_);
    return queue_.getCount();
}

// The copy is made under the lock, so the caller can go through it without holding the lock.
std::vector<FCLVMouseInput> LayerViewportInput::peek() {
    FCLock hold(lock_);
    std::vector<FCLVMouseInput> out;
    FCNListIterator<FCLVMouseInput> walk(&queue_);
    while (FCLVMouseInput* queued = walk.next()) out.push_back(*queued);
    return out;
}

bool LayerViewportInput::hasQueuedKind(int kind) {
    FCLock hold(lock_);
    FCNListIterator<FCLVMouseInput> walk(&queue_);
    while (FCLVMouseInput* queued = walk.next()) {
        if (queued->kind == kind) return true;
    }
    return false;
}

void LayerViewportInput::syncEvent() {
    FCLock hold(lock_);
    if (queue_.isEmpty()) {
        event_.reset();
    } else {
        event_.set();
    }
}

// ---- Press and drag ----

void LayerViewportInput::startPress() {
    // The press is timed before it shows as held: whoever sees the bit
    // measures from this press, not from the one before.
    pressDuration_.store(0);
    pressStart_.store(now());
    inputState_.fetch_or(kLeftHeld);
}

void LayerViewportInput::endPress() {
    inputState_.fetch_and(~kLeftHeld);
    // A start of 0 means that no press is being timed. The exchange reads and clears it in one
    // step, so a second release finds 0 and leaves the measured length alone.
    const std::int32_t start = pressStart_.exchange(0);
    if (start != 0) pressDuration_.store(static_cast<std::int32_t>(ticksBetween(start, now())));
}

// The start time stays in place, so this can be called repeatedly during one press and the length
// keeps growing.
void LayerViewportInput::updatePressDuration() {
    const std::int32_t start = pressStart_.load();
    if (start != 0) pressDuration_.store(static_cast<std::int32_t>(ticksBetween(start, now())));
}

void LayerViewportInput::dropHeldPress() {
    inputState_.fetch_and(~0xC000);
    // Without a timed press the length is kept, so that of a press already ended by endPress can
    // still be read.
    if (pressStart_.load() != 0) {
        pressDuration_.store(0);
        pressStart_.store(0);
    }
}

void LayerViewportInput::setLongPressReported(bool reported) {
    if (reported) {
        inputState_.fetch_or(kLongPressReported);
    } else {
        inputState_.fetch_and(~kLongPressReported);
    }
}

void LayerViewportInput::setDragPhase(std::int32_t phase) {
    std::int32_t state = inputState_.load();
    // Swaps the two phase bits in one exchange, so a held bit set meanwhile on another thread is
    // not lost: a failed try reloads state. Phase 0x100 turns 0x4280 into 0x4180.
    while (!inputState_.compare_exchange_weak(state, (state & ~kDragPhaseMask) | (phase & kDragPhaseMask))) {
    }
    if ((phase & kDragPhaseMask) == kDragStarted) phaseTime_.store(now());
}

bool LayerViewportInput::hasMovedFromPress(int x, int y) const {
    // The axes are tested separately: from (10, 10), the point (11, 11) has not moved, (12, 10)
    // has.
    return std::abs(x - pressPoint_.x) >= 2 || std::abs(y - pressPoint_.y) >= 2;
}

std::int32_t LayerViewportInput::elapsedSincePhase(bool restart) {
    const std::int32_t current = now();
    const auto elapsed = static_cast<std::int32_t>(ticksBetween(phaseTime_.load(), current));
    // Stores the same reading that ended the measured span, so consecutive spans join without a
    // gap.
    if (restart) phaseTime_.store(current);
    return elapsed;
}

// ---- Pending request ----

void LayerViewportInput::clearPendingRequest() {
    // With no request waiting, the result is left untouched.
    if (pendingRequest_.load() == -1) return;
    pendingResult_.store(0);
    pendingRequest_.store(-1);
}

bool LayerViewportInput::isPendingDecide() const {
    const std::int32_t request = pendingRequest_.load();
    if (request == -1) return false;
    // Without the valid bit a request counts as decide: 5 gives true, 0x800005 false, 0x900005
    // true.
    if ((request & kPendingFlagsValid) != 0) return (request & kPendingDecide) != 0;
    return true;
}

bool LayerViewportInput::hasPendingFlags() const {
    const std::int32_t request = pendingRequest_.load();
    return request != -1 && (request & kPendingFlagsValid) != 0;
}

bool LayerViewportInput::isPendingWithoutDecide() const {
    const std::int32_t request = pendingRequest_.load();
    // −1 has every bit set, so without the first test "no request" would pass both flag tests.
    return request != -1 && (request & kPendingFlagsValid) != 0 && (request & kPendingNoDecide) != 0;
}

bool LayerViewportInput::hasPendingArrived() const {
    const std::int32_t request = pendingRequest_.load();
    return request != -1 && (request & kPendingArrived) != 0;
}

std::int32_t LayerViewportInput::getPendingValue() const {
    const std::int32_t request = pendingRequest_.load();
    // Masking −1 would give 65535, which looks like a real value.
    return request == -1 ? -1 : request & 0xFFFF;
}

void LayerViewportInput::setPendingArrived() {
    std::int32_t request = pendingRequest_.load();
    // A failed exchange reloads request, so a request cleared meanwhile ends the loop and is not
    // revived.
    while (request != -1 && !pendingRequest_.compare_exchange_weak(request, request | kPendingArrived)) {
    }
}

bool LayerViewportInput::markSoundEnded(int id) {
    std::int32_t request = pendingRequest_.load();
    for (;;) {
        // Checked again after each failed exchange, so a request that replaced the awaited one is
        // not marked by mistake. For id 0x12, request 0x12 becomes 0x10012.
        if (request == -1 || id != (request & 0xFFFF)) return false;
        if (pendingRequest_.compare_exchange_weak(request, request | kSoundEnded)) return true;
    }
}

// ---- Wait slices, hover and navigation ----

bool LayerViewportInput::checkHoverRefresh(bool resetHover) {
    const std::int32_t current = now();
    // A slice of 0 or less refreshes on every call. With 250 and the last refresh at 1000, a call
    // at 1249 answers false and one at 1250 refreshes.
    if (waitSlice_ > 0 && ticksBetween(hoverTimer_, current) < static_cast<std::uint32_t>(waitSlice_)) return false;
    refreshRequested_.store(true);
    if (resetHover) hoverItem_ = -1;
    hoverTimer_ = current;
    return true;
}

void LayerViewportInput::setDefinedKey(int key, bool on) {
    const auto at = std::lower_bound(definedKeys_.begin(), definedKeys_.end(), key);
    const bool present = at != definedKeys_.end() && *at == key;
    // Inserting at the lower bound keeps the order that the binary search in isDefinedKey relies
    // on; a key already present is not added twice.
    if (on && !present) definedKeys_.insert(at, key);
    if (!on && present) definedKeys_.erase(at);
}

void LayerViewportInput::clearDefinedKey(int key) {
    if (key == -1) {
        definedKeys_.clear();
    } else {
        setDefinedKey(key, false);
    }
}

bool LayerViewportInput::isDefinedKey(int key) const {
    return std::binary_search(definedKeys_.begin(), definedKeys_.end(), key);
}
