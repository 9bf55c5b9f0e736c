/*
 * Wraps one system event handle and tests it before each use, so a missing event never reaches the
 * system.
 */
#include "foundation/FCEvent.h"

#include "platform/kernel/Kernel.h"

FCEvent::FCEvent(const FCEvent& other)
    : handle_(other.handle_ ? pf::DuplicateHandle(other.handle_) : nullptr) {}

FCEvent::~FCEvent() {
    // A virtual close called here would not reach a derived override, so the handle is closed
    // directly.
    if (handle_) pf::CloseHandle(handle_);
}

bool FCEvent::create(bool manualReset, bool initialState) {
    // With an event already there, both arguments are ignored.
    if (!handle_) handle_ = pf::CreateEventA(manualReset, initialState);
    return handle_ != nullptr;
}

void FCEvent::close() {
    if (handle_) pf::CloseHandle(handle_);
    handle_ = nullptr;
}

pf::BOOL FCEvent::set() { return handle_ ? pf::SetEvent(handle_) : 0; }

pf::BOOL FCEvent::reset() { return handle_ ? pf::ResetEvent(handle_) : 0; }

pf::BOOL FCEvent::pulse() { return handle_ ? pf::PulseEvent(handle_) : 0; }

pf::DWORD FCEvent::wait(pf::DWORD milliseconds) {
    // Without an event a waiter goes on at once, as if it had been signalled.
    return handle_ ? pf::WaitForSingleObject(handle_, milliseconds) : pf::WAIT_OBJECT_0;
}

pf::BOOL FCEvent::signal() { return set(); }

pf::BOOL FCEvent::unsignal() { return reset(); }
