// Scoped holders of an FCCriticalSection: entered on construction, left on
// destruction, so the lock is released on every exit path.
#pragma once

#include <functional>

#include "foundation/FCCriticalSection.h"

class FCLock {
public:
    explicit FCLock(FCCriticalSection& section) : section_(section) { section_.enter(); }
    ~FCLock() { section_.leave(); }

    FCLock(const FCLock&) = delete;
    FCLock& operator=(const FCLock&) = delete;

private:
    FCCriticalSection& section_;
};

// The same for a section that may be null; with null it does nothing.
class FCLockPtr {
public:
    explicit FCLockPtr(FCCriticalSection* section) : section_(section) {
        if (section_) section_->enter();
    }
    ~FCLockPtr() {
        if (section_) section_->leave();
    }

    FCLockPtr(const FCLockPtr&) = delete;
    FCLockPtr& operator=(const FCLockPtr&) = delete;

private:
    FCCriticalSection* section_;
};

// The same for two sections, either of which may be null (or both the same
// one): they are entered in the order of their addresses, so that two
// holders of the same pair never wait for each other.
class FCLockPair {
public:
    FCLockPair(FCCriticalSection* first, FCCriticalSection* second)
        : first_(std::less<FCCriticalSection*>()(second, first) ? second : first),
          second_(first == second ? nullptr : (first_ == first ? second : first)) {
        if (first_) first_->enter();
        if (second_) second_->enter();
    }
    ~FCLockPair() {
        if (second_) second_->leave();
        if (first_) first_->leave();
    }

    FCLockPair(const FCLockPair&) = delete;
    FCLockPair& operator=(const FCLockPair&) = delete;

private:
    FCCriticalSection* first_;
    FCCriticalSection* second_;
};
