#include "platform/files/detail/FileFaults.h"

#include <array>
#include <mutex>

namespace platform {

namespace {

struct PendingFailure {
    DWORD callsLeft = 0;  // 0: none pending
    DWORD code = 0;
};

std::mutex gLock;
std::array<PendingFailure, 3> gPending;

PendingFailure& pending(FileCall call) { return gPending[static_cast<std::size_t>(call)]; }

}  // namespace

void failFileCall(FileCall call, DWORD n, DWORD code) {
    std::lock_guard<std::mutex> hold(gLock);
    pending(call) = PendingFailure{n, code};
}

void clearFileFailures() {
    std::lock_guard<std::mutex> hold(gLock);
    gPending.fill(PendingFailure{});
}

bool fileFailurePending(FileCall call) {
    std::lock_guard<std::mutex> hold(gLock);
    return pending(call).callsLeft != 0;
}

bool takeFileFailure(FileCall call, DWORD& code) {
    std::lock_guard<std::mutex> hold(gLock);
    PendingFailure& p = pending(call);
    if (p.callsLeft == 0 || --p.callsLeft != 0) return false;
    code = p.code;
    return true;
}

}  // namespace platform
