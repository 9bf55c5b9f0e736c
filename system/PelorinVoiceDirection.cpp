/*
 * Keeps a list of borrowed effect group pointers and runs their due records from the waits of the
 * thread that calls step or pulse. Groups enter through append and leave through unlink or abort;
 * stepping also needs start to have been called and the exit bit clear. One lock covers the list
 * and the flags, and it is taken again by nested calls, so it must admit its owner thread
 * repeatedly.
 */
#include "system/PelorinVoiceDirection.h"

#include <algorithm>

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "system/PelorinSystem.h"
#include "system/UxAsyncEffectGroup.h"

void PelorinVoiceDirection::start() {
    FCLock hold(lock_);
    started_ = true;
    flags_ &= ~kExit;
}

void PelorinVoiceDirection::end() { setExit(true); }

bool PelorinVoiceDirection::isStarted() const {
    FCLock hold(lock_);
    return started_;
}

bool PelorinVoiceDirection::isExit() const {
    FCLock hold(lock_);
    return (flags_ & kExit) != 0;
}

void PelorinVoiceDirection::setExit(bool on) {
    FCLock hold(lock_);
    flags_ = on ? flags_ | kExit : flags_ & ~kExit;
}

// Takes no lock itself, so callers must already hold it.
bool PelorinVoiceDirection::isSteppable() const { return started_ && (flags_ & kExit) == 0; }

void PelorinVoiceDirection::append(UxAsyncEffectGroup* group) {
    if (group == nullptr) return;
    FCLock hold(lock_);
    // A group flushed here stays unlinked, so a later unlink returns false and svdRemoveGroup does
    // not flush it a second time.
    if (system_.isDoSkip()) {
        group->flush();
        return;
    }
    if (!isLinked(group)) groups_.push_back(group);
}

bool PelorinVoiceDirection::unlink(const UxAsyncEffectGroup* group) {
    FCLock hold(lock_);
    const auto kept = std::remove(groups_.begin(), groups_.end(), group);
    if (kept == groups_.end()) return false;
    groups_.erase(kept, groups_.end());
    return true;
}

bool PelorinVoiceDirection::isLinked(const UxAsyncEffectGroup* group) const {
    FCLock hold(lock_);
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

int PelorinVoiceDirection::count() const {
    FCLock hold(lock_);
    return static_cast<int>(groups_.size());
}

void PelorinVoiceDirection::abort() {
    FCLock hold(lock_);
    // Unlinked first: a handler that an abort runs finds the list empty.
    std::vector<UxAsyncEffectGroup*> groups;
    groups.swap(groups_);
    for (UxAsyncEffectGroup* group : groups) group->abort();
}

void PelorinVoiceDirection::step() {
    FCLock hold(lock_);
    // The lock does not stop a handler on this same thread from calling back in; stepping_ does.
    if (!isSteppable() || stepping_ || groups_.empty()) return;
    stepping_ = true;
    // Clears the flag even when a handler throws; left set, it would make every later step return
    // at once.
    struct Done {
        bool& stepping;
        ~Done() { stepping = false; }
    } done{stepping_};
    const pf::DWORD now = pf::timeGetTime();
    // A handler may unlink groups meanwhile: the ones linked at the start
    // that are still linked.
    const std::vector<UxAsyncEffectGroup*> groups = groups_;
    for (UxAsyncEffectGroup* group : groups) {
        if (!isSteppable()) break;
        // The link test comes first because an unlinked group may already be gone, so its pointer
        // must not be followed.
        if (isLinked(group) && group->isPending()) group->step(now);
    }
}

bool PelorinVoiceDirection::isStepping() const {
    FCLock hold(lock_);
    return isSteppable() &&
           std::any_of(groups_.begin(), groups_.end(), [](const UxAsyncEffectGroup* group) { return group->isPending(); });
}

pf::DWORD PelorinVoiceDirection::pulse() {
    step();
    // Asked after the step, so if that step ran the last record the wait has no limit instead of
    // another 10 ms slice.
    return isStepping() ? kStepInterval : pf::INFINITE;
}
