/*
 * Wraps one thread handle together with its id, suspend state and stack size. start creates the
 * thread, and the other calls act through the handle or id, returning a failure value or 0 when
 * there is no handle. A finished thread keeps its handle, so its exit code stays readable until
 * stop, the next start or the destructor closes it.
 */
#include "foundation/FCThread.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"

namespace {

constexpr pf::DWORD kNoThread = 0xFFFFFFFF;

}  // namespace

// Duplicates the handle so that each object closes its own. If that fails, the copy has no thread
// and its id is 0.
FCThread::FCThread(const FCThread& other)
    : handle_(other.handle_ ? pf::DuplicateHandle(other.handle_) : nullptr),
      id_(handle_ ? other.id_ : 0),
      suspended_(other.suspended_),
      stackSize_(other.stackSize_) {}

FCThread::~FCThread() {
    if (handle_) pf::CloseHandle(handle_);
}

pf::SECURITY_ATTRIBUTES* FCThread::getSecurityAttributes() { return nullptr; }

// While a thread runs, its handle is returned and the new arguments are ignored. Otherwise stop
// first closes the handle of a finished thread, which would leak when overwritten.
pf::HANDLE FCThread::start(pf::ThreadProc procedure, void* argument, pf::DWORD flags) {
    if (isRunning()) return handle_;
    stop();
    suspended_ = (flags & pf::CREATE_SUSPENDED) != 0 ? 1 : 0;
    pf::DWORD id = 0;
    handle_ = pf::CreateThread(getSecurityAttributes(), stackSize_, procedure, argument, flags, &id);
    if (!handle_) {
        suspended_ = 0;
        return nullptr;
    }
    id_ = id;
    return handle_;
}

bool FCThread::isRunning() const {
    // Running until the handle is signalled at the end, so that a procedure
    // that happens to return STILL_ACTIVE (259) still counts as finished.
    return handle_ && pf::WaitForSingleObject(handle_, 0) == pf::WAIT_TIMEOUT;
}

// 0 is also what a wait that saw the thread end returns, so a thread that is finished or was never
// started reads the same.
pf::DWORD FCThread::wait(pf::DWORD milliseconds) {
    return isRunning() ? pf::WaitForSingleObject(handle_, milliseconds) : 0;
}

void FCThread::stop() {
    if (!handle_) return;
    if (isRunning()) {
        pf::requestThreadStop(handle_, 0);
        // A thread waiting for its own end would only sit out the timeout, so that case skips the
        // wait.
        if (id_ != pf::GetCurrentThreadId()) pf::WaitForSingleObject(handle_, kStopTimeoutMs);
    }
    pf::CloseHandle(handle_);
    handle_ = nullptr;
    id_ = 0;
}

pf::BOOL FCThread::terminate(pf::DWORD exitCode) {
    return handle_ ? pf::requestThreadStop(handle_, exitCode) : 0;
}

pf::DWORD FCThread::suspend() {
    if (!handle_) return kNoThread;
    suspended_ = 1;
    return pf::SuspendThread(handle_);
}

pf::DWORD FCThread::resume() {
    if (!handle_) return kNoThread;
    pf::DWORD previous = pf::ResumeThread(handle_);
    // ResumeThread returns the suspend count from before the call. From 0 or 1 the thread now
    // runs; from 2 it is still suspended once, and on failure (0xFFFFFFFF) the flag stays as it
    // was.
    if (previous == 0 || previous == 1) suspended_ = 0;
    return previous;
}

pf::BOOL FCThread::getExitCode(pf::DWORD& exitCode) const {
    return handle_ ? pf::GetExitCodeThread(handle_, &exitCode) : 0;
}

pf::DWORD FCThread::getExitCode() const {
    pf::DWORD exitCode = 0;
    return getExitCode(exitCode) ? exitCode : 0;
}

pf::BOOL FCThread::setPriority(int priority) {
    return handle_ ? pf::SetThreadPriority(handle_, priority) : 0;
}

int FCThread::getPriority() const {
    return handle_ ? pf::GetThreadPriority(handle_) : pf::THREAD_PRIORITY_ERROR_RETURN;
}

// Checked first because the system may give the id of an ended thread to another one.
pf::BOOL FCThread::postMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    return isRunning() ? pf::PostThreadMessageA(id_, message, wParam, lParam) : 0;
}

pf::BOOL FCThread::attachInput(const FCThread& other) {
    return other.handle_ ? joinInput(other.id_, true) : 0;
}

pf::BOOL FCThread::detachInput(const FCThread& other) {
    return other.handle_ ? joinInput(other.id_, false) : 0;
}

// A threadId of 0 stands for the calling thread.
pf::BOOL FCThread::attachInputFrom(pf::DWORD threadId) {
    return joinInput(threadId != 0 ? threadId : pf::GetCurrentThreadId(), true);
}

pf::BOOL FCThread::detachInputFrom(pf::DWORD threadId) {
    return joinInput(threadId != 0 ? threadId : pf::GetCurrentThreadId(), false);
}

void FCThread::setStackSize(pf::DWORD size, bool kilobytes) {
    // The limit is 4194303 KB, which gives 4294966272 bytes; 4194304 KB would wrap to 0.
    constexpr pf::DWORD kLargest = 0xFFFFFFFF;
    // A size in kilobytes too large for 32 bits saturates instead of wrapping.
    stackSize_ = !kilobytes ? size : (size > kLargest / 1024 ? kLargest : size * 1024);
}

// The given thread is attached to this object's thread, not the other way round.
pf::BOOL FCThread::joinInput(pf::DWORD attaching, bool join) {
    return handle_ ? pf::AttachThreadInput(attaching, id_, join ? 1 : 0) : 0;
}
