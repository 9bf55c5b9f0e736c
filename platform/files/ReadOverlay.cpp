#include "platform/files/ReadOverlay.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/files/PathMap.h"
#include "platform/files/internal/ReadOverlayMap.h"

namespace platform {

namespace {

// Set once by setReadOverlay and never changed after: readers share it.
struct OverlayRule {
    std::string baseHost;     // the base folder's host path
    std::string basePrefix;   // baseHost with its closing "/"
    std::string baseWindows;  // the base folder as a Windows path, closing backslash
    std::string overlayHost;  // the overlay folder's host path
    std::string overlayPath;  // the overlay folder as a Windows path
    std::vector<std::string> subfolders;
};

std::mutex& overlayLock() {
    static std::mutex lock;
    return lock;
}

// Guarded by overlayLock(); null: no overlay.
std::shared_ptr<const OverlayRule>& overlayRule() {
    static std::shared_ptr<const OverlayRule> rule;
    return rule;
}

bool sameAsciiName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The real path (links followed); empty when it cannot be resolved.
std::string realHostPath(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

bool setReadOverlay(const char* base, const char* overlay, const std::vector<std::string>& subfolders) {
    clearReadOverlay();
    HostPath baseHost;
    HostPath overlayHost;
    if (base == nullptr || overlay == nullptr || subfolders.empty() || mapToHost(base, baseHost) != 0 ||
        mapToHost(overlay, overlayHost) != 0)
        return false;
    char full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameA(overlay, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return false;
    auto rule = std::make_shared<OverlayRule>();
    rule->baseHost = withoutTrailingSlash(baseHost.path);
    rule->basePrefix = rule->baseHost == "/" ? "/" : rule->baseHost + "/";
    if (!windowsPathFromHost(rule->baseHost, rule->baseWindows)) return false;
    if (rule->baseWindows.back() != '\\') rule->baseWindows += '\\';
    rule->overlayHost = withoutTrailingSlash(overlayHost.path);
    rule->overlayPath = full;
    if (rule->overlayPath.back() != '\\') rule->overlayPath += '\\';
    rule->subfolders = subfolders;
    std::lock_guard<std::mutex> hold(overlayLock());
    overlayRule() = std::move(rule);
    return true;
}

void clearReadOverlay() {
    std::lock_guard<std::mutex> hold(overlayLock());
    overlayRule().reset();
}

bool mapThroughReadOverlay(const char* path, HostPath& out) {
    std::shared_ptr<const OverlayRule> held;
    {
        std::lock_guard<std::mutex> hold(overlayLock());
        held = overlayRule();
    }
    if (held == nullptr) return false;
    const OverlayRule& rule = *held;
    HostPath given;
    if (path == nullptr || mapToHost(path, given) != 0) return false;
    const std::string& prefix = rule.basePrefix;
    if (given.path.size() <= prefix.size() || given.path.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = given.path.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return false;
    const std::string first = rest.substr(0, slash);
    if (std::none_of(rule.subfolders.begin(), rule.subfolders.end(),
                     [&](const std::string& folder) { return sameAsciiName(first, folder); }))
        return false;
    // The rest back in Windows form below the overlay, so that its names
    // match there without regard to case as well.
    std::string restPath;
    if (!windowsPathFromHost(given.path, restPath)) return false;
    const std::string& baseWindows = rule.baseWindows;
    if (restPath.size() <= baseWindows.size()) return false;
    HostPath candidate;
    if (mapToHost((rule.overlayPath + restPath.substr(baseWindows.size())).c_str(), candidate) != 0 ||
        !candidate.exists || candidate.isFolder)
        return false;
    struct stat st {};
    if (::stat(candidate.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A link inside the overlay may not lead out of it.
    const std::string realOverlay = realHostPath(rule.overlayHost);
    const std::string realCandidate = realHostPath(candidate.path);
    if (realOverlay.empty() || realCandidate.size() <= realOverlay.size() + 1 ||
        realCandidate.compare(0, realOverlay.size() + 1, realOverlay + "/") != 0)
        return false;
    out = candidate;
    return true;
}

}  // namespace platform
