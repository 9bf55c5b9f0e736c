// FCNUndoBuffer: a fixed number of state slots for undo and redo. A state
// lies on the undo side, on the redo side or is the current one (the state
// shown, taken by the last undo or redo; none after a push).
//   push       a new state on the undo side. The redo states and the current
//              one go back to the free slots first: what was undone can no
//              longer be redone, and the current state is the one the new
//              state describes again. With no free slot left, the oldest
//              undo state's slot is used.
//   pushRedo   a state on the redo side (the state shown when the first
//              undo starts from no current state).
//   undo       the newest undo state becomes current, the former current
//              one goes to the redo side; null when the undo side is empty.
//   redo       the mirror image.
#pragma once

#include <cstddef>
#include <deque>
#include <new>
#include <stdexcept>
#include <vector>

#include "foundation/Diagnostic.h"

template <class T>
class FCNUndoBuffer {
public:
    explicit FCNUndoBuffer(std::size_t capacity = 0) { create(capacity); }

    // Every state dropped and capacity empty slots made (out of memory:
    // NotEnoughMemoryException "FCNUndoBuffer - create").
    void create(std::size_t capacity) {
        try {
            std::vector<T> slots(capacity);
            std::vector<std::size_t> free;
            free.reserve(capacity);
            for (std::size_t n = capacity; n > 0; --n) free.push_back(n - 1);
            slots_.swap(slots);
            free_.swap(free);
        } catch (const std::bad_alloc&) {
            throw NotEnoughMemoryException("FCNUndoBuffer - create");
        } catch (const std::length_error&) {
            throw NotEnoughMemoryException("FCNUndoBuffer - create");
        }
        undo_.clear();
        redo_.clear();
        current_ = kNone;
    }
    std::size_t capacity() const { return slots_.size(); }
    void clear() { create(slots_.size()); }

    void push(const T& state) {
        dropRedo();
        store(state, undo_);
    }
    void pushRedo(const T& state) { store(state, redo_); }

    const T* undo() { return step(undo_, redo_); }
    const T* redo() { return step(redo_, undo_); }

    int getUndoCount() const { return static_cast<int>(undo_.size()); }
    int getRedoCount() const { return static_cast<int>(redo_.size()); }
    // The current state's slot, -1 for none.
    int getCurrentIndex() const { return current_ == kNone ? -1 : static_cast<int>(current_); }
    bool hasCurrent() const { return current_ != kNone; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void dropRedo() {
        for (std::size_t slot : redo_) free_.push_back(slot);
        redo_.clear();
        if (current_ != kNone) free_.push_back(current_);
        current_ = kNone;
    }

    // A free slot, else the oldest of the undo side, else of the redo side.
    void store(const T& state, std::deque<std::size_t>& side) {
        if (slots_.empty()) return;
        std::size_t slot = 0;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else if (!undo_.empty()) {
            slot = undo_.front();
            undo_.pop_front();
        } else {
            slot = redo_.front();
            redo_.pop_front();
        }
        slots_[slot] = state;
        side.push_back(slot);
    }

    const T* step(std::deque<std::size_t>& from, std::deque<std::size_t>& to) {
        if (from.empty()) return nullptr;
        const std::size_t slot = from.back();
        from.pop_back();
        if (current_ != kNone) to.push_back(current_);
        current_ = slot;
        return &slots_[slot];
    }

    std::vector<T> slots_;
    std::vector<std::size_t> free_;
    std::deque<std::size_t> undo_;
    std::deque<std::size_t> redo_;
    std::size_t current_ = kNone;
};
