/*
 * Holds the state behind the file services' test hooks: a countdown for each kind of call, one
 * counted path with its tally, and one free-space figure. Setters arm or clear that state, and
 * takeFileFailure, noteFileOpen and freeSpaceOverride are the questions asked while files are in
 * use. One mutex guards it all; gCounting is atomic as well, so that noteFileOpen can leave early
 * without the lock.
 */
#include "platform/files/detail/FileFaults.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "platform/files/internal/HostPath.h"

namespace platform {

namespace {

struct PendingFailure {
    DWORD callsLeft = 0;  // 0: none pending
    DWORD code = 0;
};

std::mutex gFaultLock;
// Indexed by the value of FileCall, so the size must keep up with the number of its enumerators.
std::array<PendingFailure, 4> gPending;

PendingFailure& pending(FileCall call) { return gPending[static_cast<std::size_t>(call)]; }

// The counted file's host path, and its opens; the flag spares uncounted
// opens the mapping.
std::atomic<bool> gCounting{false};
std::string gCountedPath;
DWORD gCountedOpens = 0;

// The host path of a Windows path; empty when it cannot lie on the host.
std::string hostPathOf(const char* path) {
    HostPath host;
    return mapToHost(path, host) == 0 ? host.path : std::string();
}

// The free-space figure of the disks, while overridden.
bool gFreeSpaceSet = false;
UINT64 gFreeSpace = 0;

}  // namespace

void failFileCall(FileCall call, DWORD n, DWORD code) {
    std::lock_guard<std::mutex> hold(gFaultLock);
    pending(call) = PendingFailure{n, code};
}

void clearFileFailures() {
    std::lock_guard<std::mutex> hold(gFaultLock);
    gPending.fill(PendingFailure{});
}

bool fileFailurePending(FileCall call) {
    std::lock_guard<std::mutex> hold(gFaultLock);
    return pending(call).callsLeft != 0;
}

bool takeFileFailure(FileCall call, DWORD& code) {
    std::lock_guard<std::mutex> hold(gFaultLock);
    PendingFailure& p = pending(call);
    // The test for 0 comes first, so the unsigned count cannot wrap. With n = 3 the calls see 3 to
    // 2, 2 to 1, then 1 to 0, which fails; later calls find 0 and pass.
    if (p.callsLeft == 0 || --p.callsLeft != 0) return false;
    code = p.code;
    return true;
}

void countFileOpens(const char* path) {
    // Mapped before the lock is taken, so other threads do not wait on the mapping.
    std::string host = hostPathOf(path);
    std::lock_guard<std::mutex> hold(gFaultLock);
    gCountedPath = std::move(host);
    gCountedOpens = 0;
    // A path that cannot be mapped turns counting off, and countedFileOpens then gives 0.
    gCounting = !gCountedPath.empty();
}

DWORD countedFileOpens() {
    std::lock_guard<std::mutex> hold(gFaultLock);
    return gCountedOpens;
}

void stopCountingFileOpens() {
    std::lock_guard<std::mutex> hold(gFaultLock);
    gCounting = false;
    gCountedPath.clear();
    gCountedOpens = 0;
}

void noteFileOpen(const char* path) {
    if (!gCounting) return;
    const std::string host = hostPathOf(path);
    std::lock_guard<std::mutex> hold(gFaultLock);
    // The flag is read again under the lock, since counting may have stopped or moved to another
    // path during the mapping.
    if (gCounting && !host.empty() && host == gCountedPath) ++gCountedOpens;
}

void overrideFreeSpace(UINT64 bytes) {
    std::lock_guard<std::mutex> hold(gFaultLock);
    gFreeSpaceSet = true;
    gFreeSpace = bytes;
}

void clearFreeSpaceOverride() {
    std::lock_guard<std::mutex> hold(gFaultLock);
    gFreeSpaceSet = false;
    gFreeSpace = 0;
}

bool freeSpaceOverride(UINT64& bytes) {
    std::lock_guard<std::mutex> hold(gFaultLock);
    if (gFreeSpaceSet) bytes = gFreeSpace;
    return gFreeSpaceSet;
}

}  // namespace platform
