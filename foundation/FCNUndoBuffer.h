// FCNUndoBuffer: a bounded list of states for undo and redo. A position
// points at the state shown now; it stands outside the list (one past the
// newest) while nothing has been undone. Pushing a state drops every state
// from the position on (what was undone can no longer be redone), appends
// the new one, drops the oldest beyond the capacity and puts the position
// outside again.
#pragma once

#include <cstddef>
#include <deque>

template <class T>
class FCNUndoBuffer {
public:
    explicit FCNUndoBuffer(std::size_t capacity = 0) : capacity_(capacity) {}

    // 0: no limit. The oldest states beyond the new capacity are dropped.
    void setCapacity(std::size_t capacity) {
        capacity_ = capacity;
        trim();
    }
    std::size_t capacity() const { return capacity_; }
    std::size_t size() const { return states_.size(); }
    bool empty() const { return states_.empty(); }
    void clear() {
        states_.clear();
        position_ = 0;
    }

    // Nothing undone since the last push.
    bool isOutside() const { return position_ >= states_.size(); }

    void push(const T& state) {
        if (!isOutside()) states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(position_), states_.end());
        states_.push_back(state);
        trim();
        position_ = states_.size();
    }

    // One state back: the state to show, or null at the oldest state (the
    // position then stays on it). From outside the first step goes to the
    // state before the newest, which the caller pushed as the one shown.
    const T* undo() {
        if (states_.empty()) return nullptr;
        if (isOutside()) position_ = states_.size() - 1;
        if (position_ == 0) return nullptr;
        --position_;
        return &states_[position_];
    }
    // One state forward: the state to show, or null at the newest (and
    // outside).
    const T* redo() {
        if (isOutside() || position_ + 1 >= states_.size()) return nullptr;
        ++position_;
        return &states_[position_];
    }
    bool canUndo() const { return !states_.empty() && (isOutside() ? states_.size() > 1 : position_ > 0); }
    bool canRedo() const { return !isOutside() && position_ + 1 < states_.size(); }

private:
    void trim() {
        if (capacity_ == 0) return;
        while (states_.size() > capacity_) {
            states_.pop_front();
            if (position_ > 0) --position_;
        }
    }

    std::deque<T> states_;
    std::size_t position_ = 0;
    std::size_t capacity_;
};
