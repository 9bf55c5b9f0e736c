/*
 * Counts nested acquire and release calls under lock_, so only the call that finds the count at
 * zero uses its section argument; deeper calls get the context as it stands.
 */
#include "surface/SectionContext.h"

#include "foundation/FCLock.h"

namespace surface {

FCDeviceContext& SectionContext::acquire(pf::HBITMAP section) {
    FCLock hold(lock_);
    if (nesting_ == 0) {
        dc_.attach(nullptr, FCDeviceContext::kMemory);
        dc_.select(section, FCDeviceContext::kBitmapSlot);
    }
    ++nesting_;
    return dc_;
}

void SectionContext::release() {
    FCLock hold(lock_);
    if (nesting_ <= 0) return;
    if (--nesting_ == 0) {
        dc_.restore(FCDeviceContext::kBitmapSlot);
        dc_.release();
    }
}

void SectionContext::releaseAll() {
    while (nesting_ > 0) release();
}

}  // namespace surface
