// The process list: every running process whose program can be read, and
// the record of the programs started from one folder.
#include <optional>
#include <string>
#include <vector>

#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "platform/system/ProcessList.h"
#include "platform/text/CodePage.h"
#include "system/PelorinSystem.h"

namespace {

// The id list's first size in bytes; it doubles while the list fills it.
constexpr pf::DWORD kProcessListFirstBytes = 1024;
// A path this long or shorter is no program's full path.
constexpr int kProcessPathLeast = 4;

// A folder in the form the comparison takes: upper case (LCMAP_UPPERCASE in
// the active code page), without a trailing backslash, so that "C:\game"
// and "C:\GAME\" name one folder. Nothing when the text does not map.
std::optional<std::string> processFolderKey(const FCString& folder) {
    std::string text(folder.getText());
    if (text.empty()) return std::nullopt;
    const pf::UINT codePage = FCString::getCodePage();
    std::optional<std::string> upper = pf::LCMapStringA(codePage, pf::LCMAP_UPPERCASE, text);
    if (!upper || upper->empty()) return std::nullopt;
    // The last character, stepped to, so that a trail byte 0x5C is no
    // separator.
    const char* last = upper->c_str();
    for (const char* next = last; *next != '\0'; next = pf::CharNextExA(codePage, next)) last = next;
    if (*last == '\\' && last != upper->c_str()) upper->resize(static_cast<std::size_t>(last - upper->c_str()));
    return upper;
}

}  // namespace

bool PelorinSystem::EnumProcs(EnumProcsCallback callback, pf::LPARAM user) {
    std::vector<pf::DWORD> ids;
    pf::DWORD bytes = kProcessListFirstBytes;
    pf::DWORD filled = 0;
    for (;;) {
        ids.assign(bytes / sizeof(pf::DWORD), 0);
        if (!pf::EnumProcesses(ids.data(), bytes, &filled)) return false;
        if (filled < bytes) break;
        bytes *= 2;
    }
    ids.resize(filled / sizeof(pf::DWORD));
    if (callback == nullptr) return true;
    for (pf::DWORD id : ids) {
        std::string path;
        if (!pf::processProgramPath(id, path)) continue;
        if (!callback(id, 0, path.c_str(), user)) break;
    }
    return true;
}

pf::BOOL PelorinSystem::EnumProcessProc(pf::DWORD processId, pf::WORD task, const char* path, pf::LPARAM user) {
    auto* system = reinterpret_cast<PelorinSystem*>(user);
    if (task != 0 || system == nullptr) return pf::TRUE;
    return system->enumProcessProc(processId, path) ? pf::TRUE : pf::FALSE;
}

bool PelorinSystem::enumProcessProc(pf::DWORD /*processId*/, const char* path) {
    if (path == nullptr) return true;
    const pf::UINT codePage = FCString::getCodePage();
    int characters = 0;
    for (const char* c = path; *c != '\0' && characters <= kProcessPathLeast; c = pf::CharNextExA(codePage, c))
        ++characters;
    if (characters <= kProcessPathLeast) return true;
    const char* second = pf::CharNextExA(codePage, path);
    if (*second != ':' && *second != '\\') return true;
    FCString folder;
    if (services_.processCount < kProcessSlots && FCPathName(path).getFolder(folder, false)) {
        const std::optional<std::string> program = processFolderKey(folder);
        const std::optional<std::string> wanted = processFolderKey(services_.processFolder);
        if (program && wanted && *program == *wanted) services_.processPaths[services_.processCount++] = path;
    }
    return services_.processCount < kProcessSlots;
}

const FCString& PelorinSystem::getProcessPath(int slot) const {
    static const FCString kNone;
    return slot >= 0 && slot < kProcessSlots ? services_.processPaths[slot] : kNone;
}
