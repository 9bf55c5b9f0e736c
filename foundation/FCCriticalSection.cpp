/*
 * The count is atomic because entering threads raise it before they own the mutex.
 */
#include "foundation/FCCriticalSection.h"

void FCCriticalSection::enter() {
    holders_.fetch_add(1);
    section_.lock();
}

void FCCriticalSection::leave() {
    holders_.fetch_sub(1);
    section_.unlock();
}
