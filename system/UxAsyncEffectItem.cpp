/*
 * Runs one timed record through the system's command table: runIfDue adds the time test and leaves
 * the rest to runNow, which takes the handler's context from the group at the moment of the call.
 */
#include "system/UxAsyncEffectItem.h"

#include "system/PelorinSystem.h"
#include "system/UxAsyncEffectGroup.h"

UxAsyncEffectItem::UxAsyncEffectItem(pf::DWORD time, std::uint32_t code) : time_(time) {
    // clear zeroes the code too, so the code is stored after it.
    record_.clear(0);
    record_.code = code;
}

bool UxAsyncEffectItem::runIfDue(UxAsyncEffectGroup& group, pf::DWORD elapsed) {
    if (done_ || elapsed < time_) return done_;
    return runNow(group);
}

bool UxAsyncEffectItem::runNow(UxAsyncEffectGroup& group) {
    if (done_) return true;
    PelorinSystem* system = group.system();
    if (system == nullptr || group.holder() == nullptr || group.corrector() == nullptr) return false;
    const PelorinSystem::CommandHandler handler = system->methodTable(record_.commandId());
    if (handler == nullptr) return false;
    done_ = true;
    (system->*handler)(record_, *group.holder(), *group.corrector(), group.managers());
    return true;
}
