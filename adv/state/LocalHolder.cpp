/*
 * Holds register writes back in a sorted list and passes them to the system object when flushed.
 * The public calls take the system's local-holder lock if the holder is registered, then hand over
 * to the Engine methods, which take no lock themselves and expect it to be held. Reads that find
 * no pending entry fall through to the system's register.
 */
#include "adv/state/LocalHolder.h"

#include <memory>

#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"

LocalHolder::LocalHolder(UxAdvSystem& system, bool registerSystem) : system_(system) {
    if (registerSystem) setRegisterSystem(true);
}

LocalHolder::~LocalHolder() {
    if (isRegisterSystem()) setRegisterSystem(false);
    cache_.removeAll();
}

void LocalHolder::setRegisterSystem(bool on) {
    if (on) {
        flags_ |= kRegistered;
        system_.setLocalHolderPtr(this);
    } else {
        flags_ &= ~kRegistered;
        system_.setLocalHolderPtr(nullptr);
    }
}

void LocalHolder::setReg(int index, int value) {
    FCLockPtr hold(isRegisterSystem() ? system_.getPcsForLH() : nullptr);
    setRegEngine(index, value);
}

int LocalHolder::getReg(int index) {
    FCLockPtr hold(isRegisterSystem() ? system_.getPcsForLH() : nullptr);
    return getRegEngine(index);
}

void LocalHolder::flushReg() {
    FCLockPtr hold(isRegisterSystem() ? system_.getPcsForLH() : nullptr);
    flushRegEngine();
}

LocalHolder::LocalReg* LocalHolder::searchReg(int index) const {
    const LocalReg sought{index, 0};
    auto* node = cache_.findNode(sought);
    return cache_.isValidNode(node) ? node->getElement() : nullptr;
}

void LocalHolder::setRegEngine(int index, int value) {
    if (index < 0) return;
    if (LocalReg* entry = searchReg(index)) {
        entry->value = value;
        return;
    }
    // The list takes ownership only once append has returned; until then the unique_ptr frees the
    // entry if append throws.
    auto entry = std::make_unique<LocalReg>(LocalReg{index, value});
    cache_.append(entry.get(), 1);
    entry.release();
}

int LocalHolder::getRegEngine(int index) const {
    if (const LocalReg* entry = searchReg(index)) return entry->value;
    return system_.reg(index);
}

void LocalHolder::flushRegEngine() {
    FCXListIterator<LocalReg> walk(&cache_);
    while (const LocalReg* entry = walk.next()) system_.reg(entry->index, entry->value);
    // Emptied only after the walk, since the iterator runs over the list's own nodes.
    cache_.removeAll();
}
