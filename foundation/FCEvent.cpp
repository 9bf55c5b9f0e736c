#include "foundation/FCEvent.h"

#include "platform/Kernel.h"

FCEvent::FCEvent(const FCEvent& other)
    : handle_(other.handle_ ? pf::duplicateHandle(other.handle_) : nullptr) {}

FCEvent::~FCEvent() {
    if (handle_) pf::closeHandle(handle_);
}

bool FCEvent::create(bool manualReset, bool initialState) {
    if (!handle_) handle_ = pf::createEvent(manualReset, initialState);
    return handle_ != nullptr;
}

void FCEvent::close() {
    if (handle_) pf::closeHandle(handle_);
    handle_ = nullptr;
}

pf::BOOL FCEvent::set() { return handle_ ? pf::setEvent(handle_) : 0; }

pf::BOOL FCEvent::reset() { return handle_ ? pf::resetEvent(handle_) : 0; }

pf::BOOL FCEvent::pulse() { return handle_ ? pf::pulseEvent(handle_) : 0; }

pf::DWORD FCEvent::wait(pf::DWORD milliseconds) {
    return handle_ ? pf::waitForSingleObject(handle_, milliseconds) : pf::WAIT_OBJECT_0;
}

pf::BOOL FCEvent::signal() { return set(); }

pf::BOOL FCEvent::unsignal() { return reset(); }
