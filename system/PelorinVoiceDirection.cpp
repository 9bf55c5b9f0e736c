#include "system/PelorinVoiceDirection.h"

#include <algorithm>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "system/PelorinSystem.h"
#include "system/UxAsyncEffectGroup.h"

void PelorinVoiceDirection::append(UxAsyncEffectGroup* group) {
    if (group == nullptr) return;
    if (system_.isDoSkip()) {
        group->flush();
        return;
    }
    if (!isLinked(group)) groups_.push_back(group);
}

void PelorinVoiceDirection::unlink(const UxAsyncEffectGroup* group) {
    groups_.erase(std::remove(groups_.begin(), groups_.end(), group), groups_.end());
}

bool PelorinVoiceDirection::isLinked(const UxAsyncEffectGroup* group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void PelorinVoiceDirection::abort() {
    std::vector<UxAsyncEffectGroup*> groups;
    groups.swap(groups_);
    for (UxAsyncEffectGroup* group : groups) group->abort();
}

void PelorinVoiceDirection::step() {
    if (!started_ || stepping_ || groups_.empty()) return;
    stepping_ = true;
    struct Done {
        bool& stepping;
        ~Done() { stepping = false; }
    } done{stepping_};
    const pf::DWORD now = pf::timeGetTime();
    // A handler may unlink groups meanwhile: the ones linked at the start
    // that are still linked.
    const std::vector<UxAsyncEffectGroup*> groups = groups_;
    for (UxAsyncEffectGroup* group : groups) {
        if (isLinked(group) && group->isPending()) group->step(now);
    }
}

bool PelorinVoiceDirection::isStepping() const {
    return started_ &&
           std::any_of(groups_.begin(), groups_.end(), [](const UxAsyncEffectGroup* group) { return group->isPending(); });
}

pf::DWORD PelorinVoiceDirection::pulse() {
    step();
    return isStepping() ? kStepInterval : pf::INFINITE;
}
