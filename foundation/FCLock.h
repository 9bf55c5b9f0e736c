// Scoped holders of an FCCriticalSection: entered on construction, left on
// destruction, so the lock is released on every exit path.
#pragma once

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
