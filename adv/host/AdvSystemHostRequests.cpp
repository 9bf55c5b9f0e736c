// AdvSystemHost: the system's smaller services: the host window's full-screen requests,
// the recollection mode, the game-clear count, the id lists and the
// resource downloads applied into the patch folder.
#include <cstdint>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "platform/files/ContainedFolder.h"
#include "foundation/FCFileUty.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/Kernel.h"
#include "platform/files/FindFile.h"
#include "platform/files/ReadOverlay.h"
#include "platform/files/PathMap.h"
#include "platform/windows/WindowMessages.h"

namespace {

// The most numbers one range of an id list inserts: a larger range is cut,
// so that a mistyped list cannot run for ever.
constexpr std::int64_t kMaxIdRange = 1 << 20;
// Below the user-data folder: where downloads are prepared, and where
// applied files are read from before the resource folders.
constexpr char kDownloadStaging[] = "download\\";
constexpr char kPatchFolder[] = "patch\\";
// The resource folders whose files a patch may replace for reads: the
// compiled scenario files and the resource tree (never a module).
const std::vector<std::string> kPatchedFolders = {"kbq", "res"};
constexpr std::size_t kHostCopyBlock = 64 * 1024;

// settleDownload returns 0 at once for these kinds: the item is neither waited for, stopped nor
// applied.
bool isQuietKind(int kind) { return kind == 1 || kind == 3 || kind == 5; }

// The text with every blank followed by a tab taken out.
std::string withoutBlankTabs(const char* text) {
    std::string out(text);
    // The search resumes where the pair was taken out, so neighbouring pairs go too: "1 \t \t2"
    // becomes "12". A blank or tab on its own stays.
    for (std::size_t at = out.find(" \t"); at != std::string::npos; at = out.find(" \t", at)) out.erase(at, 2);
    return out;
}

int numberOf(const std::string& text) { return FCString(text.c_str()).toInt(); }

// The components of a relative Windows name; false for an absolute, drive
// or parent name.
bool relativeComponents(const std::string& name, std::vector<std::string>& out) {
    // Any colon is refused, not just one in second place, which covers drive names wherever they
    // stand.
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        // Empty parts from doubled or trailing separators are skipped: "res\\\\g\\" gives "res"
        // and "g". On a refused part, out keeps the components found before it, so callers must
        // not use it after false.
        if (!part.empty()) {
            if (!platform::ContainedFolder::isValidComponent(part)) return false;
            out.push_back(part);
        }
        start = end + 1;
    }
    return !out.empty();
}

// The entry's attributes without following a link; false when it is
// missing.
bool entryAttributes(const std::string& path, pf::DWORD& attributes) {
    // A search reports the entry itself, where opening the path would follow a link. It finds
    // nothing for a name ending in a backslash, so those are cut off first.
    std::string pattern = path;
    while (!pattern.empty() && pattern.back() == '\\') pattern.pop_back();
    pf::WIN32_FIND_DATAA data{};
    const pf::HANDLE search = pf::FindFirstFileA(pattern.c_str(), &data);
    if (search == pf::INVALID_HANDLE_VALUE) return false;
    pf::FindClose(search);
    attributes = data.dwFileAttributes;
    return true;
}

bool isLink(pf::DWORD attributes) { return (attributes & pf::FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
// Also true for a link to a folder, so callers test isLink first.
bool isFolder(pf::DWORD attributes) { return (attributes & pf::FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Copies block by block into a replacement file that is committed only after the whole source has
// been read and written. Any failure discards it, so a half-written file does not take the
// target's place.
bool copyHostFile(const std::string& source, platform::ContainedFolder& target,
                  const std::vector<std::string>& components) {
    const pf::HANDLE in = pf::CreateFileA(source.c_str(), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING, 0);
    if (in == pf::INVALID_HANDLE_VALUE) return false;
    platform::ReplacementFile out;
    bool ok = target.beginFile(components, out) == 0;
    std::vector<char> block(kHostCopyBlock);
    while (ok) {
        pf::DWORD read = 0;
        if (!pf::ReadFile(in, block.data(), static_cast<pf::DWORD>(block.size()), &read)) ok = false;
        // A successful read of 0 bytes is the end of the file and leaves ok true; a failed read
        // leaves it false.
        if (!ok || read == 0) break;
        ok = out.write(block.data(), read) == 0;
    }
    pf::CloseHandle(in);
    if (ok) return out.commit() == 0;
    out.discard();
    return false;
}

// The folder's entries below components in the target, refusing links and
// names that could climb out.
bool copyHostTree(const std::string& folder, platform::ContainedFolder& target, std::vector<std::string>& components) {
    // components works as a stack shared by the whole recursion: a name is pushed for its entry
    // and popped afterwards, so the caller gets it back unchanged. A failure ends the walk at
    // once, and entries copied before it stay in the target.
    pf::WIN32_FIND_DATAA data{};
    const pf::HANDLE search = pf::FindFirstFileA((folder + "*").c_str(), &data);
    // A folder that cannot be searched counts as empty, not as a failure.
    if (search == pf::INVALID_HANDLE_VALUE) return true;
    bool ok = true;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        if (isLink(data.dwFileAttributes) || !platform::ContainedFolder::isValidComponent(name)) {
            ok = false;
            break;
        }
        components.push_back(name);
        if (isFolder(data.dwFileAttributes)) {
            // The folder is created before its entries are copied, so an empty one is carried over
            // too.
            ok = target.createFolders(components) == 0 && copyHostTree(folder + name + "\\", target, components);
        } else {
            ok = copyHostFile(folder + name, target, components);
        }
        components.pop_back();
    } while (ok && pf::FindNextFileA(search, &data));
    pf::FindClose(search);
    return ok;
}

// The path's name below the staging folder; false when it lies elsewhere.
bool belowStaging(const std::string& path, const std::string& staging, std::string& rest) {
    // The path must be longer than the staging folder, so the folder itself does not count as
    // lying below it. As staging ends in a backslash, "user\\downloads\\a" is not below
    // "user\\download\\".
    if (path.size() <= staging.size()) return false;
    for (std::size_t i = 0; i < staging.size(); ++i) {
        // Only the letters A to Z are folded: "USER\\Download\\a.gyu" is below "user\\download\\"
        // and leaves "a.gyu" in rest.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(path[i]) != lower(staging[i])) return false;
    }
    rest = path.substr(staging.size());
    return true;
}

}  // namespace

AdvSystemHost::AdvSystemHost(const AdvSystemContext& context)
    : context_(context), downloads_(AdvServices::makeDownloadManager(context.system)) {}

void AdvSystemHost::installPatchOverlay() {
    char game[pf::MAX_PATH];
    const pf::DWORD length = pf::GetCurrentDirectoryA(sizeof game, game);
    // The call returns 0 on failure and the needed size when the buffer is too small; either way
    // no overlay is installed.
    if (length == 0 || length >= sizeof game) return;
    FCString patch;
    getFolder(UxAdvSystem::kFolderUserData, patch, -1, -1);
    // The user folder may come without its final backslash: "data" must become "data\\patch\\",
    // not "datapatch\\".
    if (!patch.isEmpty() && patch.getText()[patch.getLength() - 1] != '\\') patch.append("\\");
    patch.append(kPatchFolder);
    patchOverlay_ = pf::setReadOverlay(game, patch.getText(), kPatchedFolders);
}

// Clears the overlay only if this object installed it, so a second call does nothing.
void AdvSystemHost::removePatchOverlay() {
    if (patchOverlay_) pf::clearReadOverlay();
    patchOverlay_ = false;
}

pf::HWND AdvSystemHost::hostWindow() const {
    const FCUlvex* owner = context_.scenario.getOwner();
    return owner != nullptr ? owner->getHost().getHwnd() : nullptr;
}

bool AdvSystemHost::isFullScreen() const {
    const pf::HWND host = hostWindow();
    if (host == nullptr) return false;
    // The host answers by writing through the two pointers, which is why the message is sent and
    // not posted: the locals must still exist when it is handled. Without an answer the result
    // stays false.
    bool fullScreen = false;
    int detail = 0;
    pf::SendMessageA(host, HostRequests::kViewQuery, reinterpret_cast<pf::WPARAM>(&fullScreen),
                     reinterpret_cast<pf::LPARAM>(&detail));
    return fullScreen;
}

void AdvSystemHost::fullScreenViewRequest() {
    if (const pf::HWND host = hostWindow()) pf::SendMessageA(host, HostRequests::kViewMaximize, 0, 0);
}

void AdvSystemHost::windowViewRequest() {
    if (const pf::HWND host = hostWindow()) pf::SendMessageA(host, HostRequests::kViewRestore, 0, 0);
}

void AdvSystemHost::gameClearNotify() {
    const int count = context_.system.sreg(UxAdvSystem::kRegGameClearCount);
    if (count < UxAdvSystem::kMaxGameClearCount) context_.system.sreg(UxAdvSystem::kRegGameClearCount, count + 1);
}

// Adds to out without clearing it and returns the number of insertions, not of distinct ids.
// "3,5-7,6" with "," and "-" leaves 3, 5, 6 and 7 in an empty set but returns 5.
int AdvSystemHost::splitString(std::set<int>& out, const char* text, const char* separators,
                             const char* rangeCharacters) {
    if (text == nullptr || separators == nullptr) return 0;
    const std::string copy = withoutBlankTabs(text);
    int insertions = 0;
    std::size_t start = 0;
    while (start <= copy.size()) {
        std::size_t end = copy.find_first_of(separators, start);
        if (end == std::string::npos) end = copy.size();
        const std::string token = copy.substr(start, end - start);
        start = end + 1;
        if (token.empty()) continue;
        const std::size_t range = rangeCharacters != nullptr ? token.find_first_of(rangeCharacters) : std::string::npos;
        // The test for -1 comes first because "-" may be a range character; "-1" would otherwise
        // be split into an empty part and 1.
        if (numberOf(token) == -1 || range == std::string::npos) {
            out.insert(numberOf(token));
            ++insertions;
            continue;
        }
        // A second range character ends the upper number and the rest is ignored: "1-5-9" is read
        // as 1 to 5.
        const std::size_t secondEnd = token.find_first_of(rangeCharacters, range + 1);
        std::int64_t low = numberOf(token.substr(0, range));
        std::int64_t high = numberOf(token.substr(range + 1, secondEnd == std::string::npos ? std::string::npos
                                                                                             : secondEnd - range - 1));
        // A reversed range is accepted: "9-5" inserts 5 to 9.
        if (low > high) std::swap(low, high);
        // Leaves exactly kMaxIdRange numbers: "0-2000000" ends at 1048575. The 64-bit bounds keep
        // the difference from overflowing, and let the loop below end even when high is the
        // largest int.
        if (high - low >= kMaxIdRange) high = low + kMaxIdRange - 1;
        for (std::int64_t n = low; n <= high; ++n) {
            out.insert(static_cast<int>(n));
            ++insertions;
        }
    }
    return insertions;
}

int AdvSystemHost::waitResload(int slot, bool flush, int kind) { return settleDownloads(slot, flush, kind, -1); }

int AdvSystemHost::settleDownloads(int slot, bool flush, int kind, int waitLimit) {
    int applied = 0;
    if (slot == -1) {
        // The slots are settled one after another, so the wait limit holds for each slot and not
        // for the whole call.
        for (int s = 0; s < AdvServices::kDownloadItems; ++s) applied += settleDownload(s, kind, waitLimit);
    } else {
        applied = settleDownload(slot, kind, waitLimit);
    }
    // applyDownload writes a register for each item it applies; one flush after the last covers
    // them all, and none is made when nothing was applied.
    if (flush && applied > 0) context_.system.flushSysreg();
    return applied;
}

// Returns 1 when the slot's download was applied, otherwise 0. Kind -1 lets the download finish
// within the limit; the other kinds that are not quiet end it early. Both then apply the item only
// if its result is a success.
int AdvSystemHost::settleDownload(int slot, int kind, int waitLimit) {
    if (isQuietKind(kind) || slot < 0 || slot >= AdvServices::kDownloadItems || downloads_ == nullptr) return 0;
    AdvServices::DownloadItem* item = downloads_->item(slot);
    if (item == nullptr) return 0;
    if (kind == -1) {
        // A download that outlasts the limit is told to stop but not waited for again, so nothing
        // is applied in this call.
        if (!item->wait(waitLimit)) {
            item->stop();
            return 0;
        }
    } else if (item->state() != AdvServices::DownloadItem::kIdle) {
        // A bounded wait first, so that cancel (which waits without limit)
        // only meets a thread that has ended.
        const bool running = item->state() == AdvServices::DownloadItem::kRunning;
        if (waitLimit >= 0) {
            item->stop();
            // The thread has not ended in time; going on to cancel would block past the caller's
            // limit.
            if (!item->wait(waitLimit)) return 0;
        }
        // running was read before the stop, as the state may have changed by now.
        if (running) {
            item->cancel();
        } else if (waitLimit < 0) {
            item->stop();
            item->wait(-1);
        }
    }
    if (item->result() != AdvServices::DownloadItem::kSucceeded) return 0;
    return applyDownload(*item) ? 1 : 0;
}

// Copies a finished download from the staging folder into the patch folder, then removes the
// staged data, sets the item's register and resets the item. A false return before the removal
// leaves the staged data, the register and the item untouched.
bool AdvSystemHost::applyDownload(AdvServices::DownloadItem& item) {
    FCString userFolder;
    getFolder(UxAdvSystem::kFolderUserData, userFolder, -1, -1);
    std::string user = userFolder.getText();
    if (!user.empty() && user.back() != '\\') user += '\\';
    const std::string workPath = item.workPath();
    std::string rest;
    std::vector<std::string> components;
    pf::DWORD attributes = 0;
    // Only what was prepared inside the staging folder is applied, and only
    // by names that stay there.
    if (!belowStaging(workPath, user + kDownloadStaging, rest) || !relativeComponents(rest, components)) return false;
    // The work path itself must not be a link, as the copy would then read from outside the
    // staging folder.
    if (!entryAttributes(workPath, attributes) || isLink(attributes)) return false;
    const std::string patch = user + kPatchFolder;
    platform::ContainedFolder target;
    // The result is not looked at because the folder usually exists already; the open below shows
    // whether it can be used.
    pf::CreateDirectoryA(patch.c_str());
    if (target.open(patch.c_str()) != 0) return false;
    std::vector<std::string> below;
    // A folder's contents go directly below the patch folder, without the folder's own name: with
    // work path "download\\set", the file "download\\set\\res\\a.gyu" becomes "patch\\res\\a.gyu".
    // A single file keeps only its last component, so "download\\x\\a.gyu" becomes "patch\\a.gyu".
    const bool copied = isFolder(attributes)
                            ? copyHostTree(workPath.back() == '\\' ? workPath : workPath + "\\", target, below)
                            : copyHostFile(workPath, target, {components.back()});
    if (!copied) return false;
    FCFileUty::remove(isFolder(attributes) && workPath.back() != '\\' ? (workPath + "\\").c_str() : workPath.c_str(),
                      true);
    const std::string file = item.filePath();
    std::string fileRest;
    pf::DWORD fileAttributes = 0;
    // The item's file may already have gone with the work path, and the attribute lookup then
    // fails and skips the removal. Otherwise it is removed only if it is a plain file below the
    // staging folder.
    if (belowStaging(file, user + kDownloadStaging, fileRest) && entryAttributes(file, fileAttributes) &&
        !isLink(fileAttributes) && !isFolder(fileAttributes)) {
        FCFileUty::remove(file.c_str(), true);
    }
    // Written only after the copy is complete, so the register does not announce files that are
    // not there yet. The reset comes last because the register number and value are read from the
    // item.
    context_.system.loc_sreg(item.localRegister(), item.value());
    item.reset();
    return true;
}
