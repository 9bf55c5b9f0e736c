/*
 * Answers two questions from /proc: which process ids exist, and which program file an id runs.
 * The calls share no state, so a process may end between listing its id and asking for its path;
 * the second call then returns false. EnumProcesses sets the last error itself when it fails,
 * while processProgramPath just returns false.
 */
#include "platform/system/ProcessList.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <vector>

#include "platform/files/PathMap.h"
#include "platform/kernel/LastError.h"

namespace platform {
namespace {

// A /proc entry whose name is all digits: a process id.
bool processIdOf(const char* name, DWORD& id) {
    if (name == nullptr || *name == '\0') return false;
    unsigned long long value = 0;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<unsigned>(*c - '0');
        // Tested after each digit, so value cannot overflow its 64 bits however long the name is:
        // "4294967296" is refused at its last digit. The id is written on success only.
        if (value > std::numeric_limits<DWORD>::max()) return false;
    }
    id = static_cast<DWORD>(value);
    return true;
}

// The mark the kernel puts after the link of a program whose file is gone.
constexpr char kDeletedMark[] = " (deleted)";

bool endsWith(const std::string& text, const char* tail) {
    const std::size_t length = std::strlen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

}  // namespace

BOOL EnumProcesses(DWORD* ids, DWORD cb, DWORD* bytesReturned) {
    if (ids == nullptr || bytesReturned == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DIR* folder = opendir("/proc");
    if (folder == nullptr) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Rounds down to whole ids: a cb of 10 has room for 2, and a cb below 4 gives an empty list
    // and TRUE.
    const DWORD room = cb / sizeof(DWORD);
    DWORD filled = 0;
    while (filled < room) {
        const dirent* entry = readdir(folder);
        if (entry == nullptr) break;
        DWORD id = 0;
        // Names that are not numbers are passed over without using up a place in the array.
        if (processIdOf(entry->d_name, id)) ids[filled++] = id;
    }
    closedir(folder);
    *bytesReturned = filled * static_cast<DWORD>(sizeof(DWORD));
    return TRUE;
}

bool processProgramPath(DWORD processId, std::string& windowsPath) {
    const std::string link = "/proc/" + std::to_string(processId) + "/exe";
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        // readlink adds no terminator and cuts a long path silently, so a length below the
        // buffer's size is the proof that the path is whole.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string host(buffer.data(), static_cast<std::size_t>(length));
            if (host.empty() || host[0] != '/' || endsWith(host, kDeletedMark)) return false;
            return windowsPathFromHost(host, windowsPath);
        }
        // A path as long as the buffer may have been cut: a larger one.
        if (buffer.size() >= (std::size_t{1} << 20)) return false;
        // Doubles from 256 bytes up to 1 MiB; a link that still fills that buffer is given up.
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
