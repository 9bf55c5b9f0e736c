/*
 * Keeps the scheduler's skip override on for the guard's lifetime; a null scheduler makes it do
 * nothing.
 */
#include "effects/UxIgnoreDoSkip.h"

#include "effects/UxAsyncSubsystem.h"

UxIgnoreDoSkip::UxIgnoreDoSkip(UxAsyncSubsystem* scheduler) : scheduler_(scheduler) {
    if (scheduler_ != nullptr) scheduler_->disableDoSkip();
}

UxIgnoreDoSkip::~UxIgnoreDoSkip() {
    if (scheduler_ != nullptr) scheduler_->enableDoSkip();
}
