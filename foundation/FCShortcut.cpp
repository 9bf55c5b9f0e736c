/*
 * Reads and writes shell shortcut files through a shell link object. Reading uses the object's own
 * link_: load must succeed before getPath has a target to give, and resolveTarget runs both on a
 * temporary object. createShortcut works on a separate local link, so it never disturbs a loaded
 * one.
 */
#include "foundation/FCShortcut.h"

#include <optional>
#include <string>

#include "foundation/FCFile.h"
#include "platform/text/CodePage.h"

namespace {

// A Windows path as the UTF-16 name the link's file side takes; none when it
// is longer than the shell accepts.
std::optional<std::u16string> linkFileName(const char* path) {
    if (path == nullptr) return std::nullopt;
    std::optional<std::u16string> name = pf::toUtf16(pf::CP_ACP, path);
    // The limit of 260 includes the terminator, so 259 units are the longest name accepted.
    if (!name || name->empty() || name->size() >= static_cast<std::size_t>(FCShortcut::kMaxPathUnits)) {
        return std::nullopt;
    }
    return name;
}

}  // namespace

FCShortcut::FCShortcut() : link_(std::make_unique<pf::ShellLink>()) {}

FCShortcut::~FCShortcut() = default;

bool FCShortcut::load(const char* path) {
    const std::optional<std::u16string> name = linkFileName(path);
    if (!link_ || !name) return false;
    return link_->load(name->c_str(), pf::STGM_READ) == pf::S_OK &&
           link_->resolve(nullptr, pf::SLR_UPDATE) == pf::S_OK;
}

bool FCShortcut::getPath(FCString& output, pf::WIN32_FIND_DATAA* data, pf::DWORD flags) {
    if (!link_) return false;
    pf::WIN32_FIND_DATAA own;
    char buffer[kTargetBuffer] = {};
    // The link always gets a place for the file facts, a local one when the caller wants none.
    // output is written only after success, so a failure leaves it as it was.
    if (link_->getPath(buffer, sizeof buffer, data ? data : &own, flags) != pf::S_OK) return false;
    output.create(kTargetBlockSize, buffer);
    return true;
}

pf::HRESULT FCShortcut::createShortcut(const char* target, const char* shortcutFile, const char* description,
                                       const char* workingFolder) {
    if (target == nullptr) return pf::E_INVALIDARG;
    const std::optional<std::u16string> name = linkFileName(shortcutFile);
    if (!name) return pf::E_INVALIDARG;
    pf::ShellLink link;
    pf::HRESULT result = link.setPath(target);
    if (result == pf::S_OK) result = link.setDescription(description ? description : "");
    if (result != pf::S_OK) return result;
    std::string folder = workingFolder ? workingFolder : "";
    if (folder.empty()) {
        // Up to and including the target's last backslash, stepping whole
        // characters.
        const char* last = nullptr;
        // In code page 932 the second byte of a character can equal a backslash; a bytewise search
        // could cut the folder in the middle of a character.
        for (const char* p = target; *p; p = pf::CharNextExA(pf::CP_ACP, p)) {
            if (*p == '\\') last = p;
        }
        // "C:\games\run.exe" gives "C:\games\"; a target without a backslash leaves the folder
        // empty.
        if (last) folder.assign(target, last + 1);
    }
    result = link.setWorkingDirectory(folder.c_str());
    if (result != pf::S_OK) return result;
    return link.save(name->c_str(), pf::TRUE);
}

bool FCShortcut::resolveTarget(const char* shortcutPath, FCString& target) {
    FCShortcut shortcut;
    // The order matters: getPath needs the loaded link, and an empty target counts as failure even
    // when both calls succeed.
    return shortcut.load(shortcutPath) && shortcut.getPath(target) && !target.isEmpty();
}
