/*
 * Keeps one current pulse per thread; a Scope installs its own and restores the previous one, so
 * scopes must nest.
 */
#include "effects/AsyncWaitPulse.h"

namespace {

thread_local AsyncWaitPulse* asyncWaitPulseOfThread = nullptr;

}  // namespace

AsyncWaitPulse* AsyncWaitPulse::ofThisThread() { return asyncWaitPulseOfThread; }

AsyncWaitPulse::Scope::Scope(AsyncWaitPulse* pulse) : previous_(asyncWaitPulseOfThread) {
    asyncWaitPulseOfThread = pulse;
}

AsyncWaitPulse::Scope::~Scope() { asyncWaitPulseOfThread = previous_; }
