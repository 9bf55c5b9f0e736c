/*
 * Translates Windows paths to host paths and back through a table of drive letters, each bound to
 * a host folder. A path is decoded to UTF-8, made full against the current folder, checked for
 * forbidden characters, and then followed on disk component by component, ignoring case where the
 * exact spelling is missing. The drive table and the current folder are shared by the whole
 * process under a reader-writer lock, and readers get copies. The text-only functions stop before
 * the disk is touched. Results go back to the caller in the active code page, and fail if it
 * cannot hold them exactly.
 */
#include "platform/files/PathMap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/kernel/LastError.h"
#include "platform/files/detail/NameMatch.h"
#include "platform/files/internal/HostPath.h"

namespace platform {

namespace {

// A binding of one letter. The rule on host lets joinHost and hostToWindows work by plain text, so
// bindDrive normalises the folder before storing it.
struct Drive {
    std::string host;  // absolute, no trailing "/" except for "/" itself
    UINT type = DRIVE_FIXED;
};

// A full Windows path taken apart (UTF-8).
struct FullPath {
    std::string prefix;  // "C:" or "\\server\share"
    char drive = 0;      // upper-case letter; 0 for a network path
    std::vector<std::string> parts;
    bool trailing = false;  // the text ends with a separator
};

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The folder must not be empty. The test avoids a doubled slash when a drive is bound to "/"
// itself.
std::string joinHost(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A drive without parts gives "C:\", whereas a bare network root stays "\\server\share" unless a
// separator was given. The parts data and a with trailing set give "C:\data\a\".
std::string fullPathText(const FullPath& p) {
    std::string text = p.prefix;
    if (p.drive != 0 || !p.parts.empty() || p.trailing) text += '\\';
    for (std::size_t i = 0; i < p.parts.size(); ++i) {
        if (i != 0) text += '\\';
        text += p.parts[i];
    }
    if (p.trailing && !p.parts.empty()) text += '\\';
    return text;
}

// Appends the components of rest ("\"-separated) to p, resolving "." and
// ".." by text; ".." never climbs above the root.
void appendComponents(FullPath& p, std::string_view rest) {
    std::size_t start = 0;
    // Running up to and including the size lets an empty rest or a final separator yield one empty
    // part, which is dropped. From "\a\.\b\..\c" the parts a and c remain.
    while (start <= rest.size()) {
        std::size_t end = rest.find('\\', start);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            // p may already hold the current folder's parts, so ".." can remove those too: "..\y"
            // in "C:\data\x" becomes "C:\data\y".
            if (!p.parts.empty()) p.parts.pop_back();
        } else if (!part.empty() && part != ".") {
            p.parts.emplace_back(part);
        }
        start = end + 1;
    }
    p.trailing = !rest.empty() && rest.back() == '\\';
}

// Makes a path full against `current` (a full path, or empty while the
// current folder itself is being read).
DWORD makeFull(std::string text, const std::string& current, FullPath& out) {
    if (text.empty()) return ERROR_PATH_NOT_FOUND;
    std::replace(text.begin(), text.end(), '/', '\\');
    out = FullPath{};
    // A view into the by-value text, which therefore has to stay unchanged from here on; the parts
    // stored in out are copies.
    std::string_view rest = text;
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        // \\server\share\...: the server and share form the root.
        std::size_t end = text.find('\\', 2);
        // For "\\srv\pub\a" the second search stops at the separator before "a", so the prefix is
        // "\\srv\pub" and the rest "\a". The drive stays 0, by which mapFull recognises a network
        // path.
        if (end != std::string::npos) end = text.find('\\', end + 1);
        if (end == std::string::npos) end = text.size();
        out.prefix = text.substr(0, end);
        rest = std::string_view(text).substr(end);
    } else if (text.size() >= 2 && isDriveLetter(text[0]) && text[1] == ':') {
        // The prefix keeps the caller's letter case, while drive is upper-cased so that it can be
        // compared and used for lookup.
        out.prefix = text.substr(0, 2);
        out.drive = upperLetter(text[0]);
        rest = std::string_view(text).substr(2);
        FullPath base;
        // "C:name" continues the current folder when that lies on C:.
        if ((rest.empty() || rest[0] != '\\') && !current.empty() && makeFull(current, "", base) == 0 &&
            base.drive == out.drive) {
            out.parts = base.parts;
        }
    } else {
        if (current.empty()) return ERROR_PATH_NOT_FOUND;
        FullPath base;
        // The current folder is itself a full path, so this recursion goes one level deep and
        // needs no current folder of its own.
        makeFull(current, "", base);
        out.prefix = base.prefix;
        out.drive = base.drive;
        // "\name" starts at the root of the current drive.
        if (text[0] != '\\') out.parts = base.parts;
    }
    appendComponents(out, rest);
    return 0;
}

// Runs on single components, so separators cannot occur here. Bytes from 0x80 up belong to longer
// UTF-8 characters and pass.
bool validComponent(const std::string& part) {
    for (unsigned char c : part) {
        if (c < 0x20 || std::strchr("<>:\"|?*", c) != nullptr) return false;
    }
    return true;
}

// Host text (UTF-8) in the active code page; false when the code page cannot
// hold it exactly.
bool toActiveCodePage(const std::string& utf8, std::string& out) {
    std::optional<std::string> text = fromUtf8Exactly(CP_ACP, utf8);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// A path in the active code page as UTF-8; false for text that does not
// decode (the conversion marks it with U+FFFD).
bool fromActiveCodePage(const char* text, std::string& out) {
    std::optional<std::string> utf8 = toUtf8(CP_ACP, text);
    if (!utf8 || utf8->find("\xEF\xBF\xBD") != std::string::npos) return false;
    out = std::move(*utf8);
    return true;
}

// Holds what all path functions share. Getters return copies, so no reference into the state is
// used after the lock is released. A letter passed in must be A to Z in either case, because it is
// turned into an array index unchecked; the callers test it beforehand.
class PathState {
public:
    PathState() {
        drives_['C' - 'A'] = Drive{"/", DRIVE_FIXED};
        std::string cwd = "/";
        if (char* here = ::getcwd(nullptr, 0)) {
            cwd = here;
            std::free(here);
        }
        if (!hostToWindows(cwd, current_)) current_ = "C:\\";
    }

    std::optional<Drive> drive(char letter) const {
        std::shared_lock<std::shared_mutex> hold(lock_);
        return drives_[upperLetter(letter) - 'A'];
    }

    void setDrive(char letter, std::optional<Drive> drive) {
        std::unique_lock<std::shared_mutex> hold(lock_);
        drives_[upperLetter(letter) - 'A'] = std::move(drive);
    }

    DWORD driveMask() const {
        std::shared_lock<std::shared_mutex> hold(lock_);
        DWORD mask = 0;
        for (std::size_t i = 0; i < drives_.size(); ++i) {
            // Bit 0 stands for A:, so C: alone gives 4.
            if (drives_[i]) mask |= DWORD{1} << i;
        }
        return mask;
    }

    std::string current() const {
        std::shared_lock<std::shared_mutex> hold(lock_);
        return current_;
    }

    void setCurrent(std::string folder) {
        std::unique_lock<std::shared_mutex> hold(lock_);
        current_ = std::move(folder);
    }

    // The Windows path (UTF-8) of an absolute host path, through the drive
    // whose folder is the longest that holds it (the lowest letter on a tie).
    bool hostToWindows(const std::string& host, std::string& out) const {
        if (host.empty() || host[0] != '/') return false;
        // Matching goes by text, so "." and ".." and a final slash are taken out first; symbolic
        // links are not followed.
        std::string normal = std::filesystem::path(host).lexically_normal().string();
        if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
        std::shared_lock<std::shared_mutex> hold(lock_);
        int best = -1;
        std::size_t bestLength = 0;
        for (std::size_t i = 0; i < drives_.size(); ++i) {
            if (!drives_[i]) continue;
            const std::string& root = drives_[i]->host;
            // The slash after the root's text keeps "/data2" from counting as inside "/data".
            const bool holds = root == "/" || normal == root ||
                               (normal.compare(0, root.size(), root) == 0 && normal[root.size()] == '/');
            // The root "/" counts as length 0, so that cutting it off leaves the path's leading
            // slash. With D: bound to "/srv/data", "/srv/data/x" is cut to "/x" and gives "D:\x".
            const std::size_t length = root == "/" ? 0 : root.size();
            // A drive on "/" has length 0 and could never win by length, hence the separate test
            // for the first match. The strict comparison keeps the lower letter on a tie.
            if (holds && (best < 0 || length > bestLength)) {
                best = static_cast<int>(i);
                bestLength = length;
            }
        }
        if (best < 0) return false;
        std::string rest = normal.substr(bestLength);
        std::replace(rest.begin(), rest.end(), '/', '\\');
        out = std::string(1, static_cast<char>('A' + best)) + ":" + (rest.empty() ? "\\" : rest);
        return true;
    }

private:
    mutable std::shared_mutex lock_;
    std::array<std::optional<Drive>, 26> drives_;
    std::string current_;  // UTF-8 full path, no trailing "\" except a root
};

// Never destroyed: other threads may still use paths while the process exits.
PathState& state() {
    static PathState* s = new PathState;
    return *s;
}

// The entry of `folder` whose name equals `name` without regard to case.
std::optional<std::string> findIgnoringCase(const std::string& folder, const std::string& name) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened counts as having no match, so the caller treats the name as
    // missing.
    if (fd < 0) return std::nullopt;
    std::optional<std::string> found = findNameIgnoringCase(fd, name);
    ::close(fd);
    return found;
}

// Walks the components below a drive's folder, taking each existing one in
// its disk spelling; from the first missing one on, the names stay as given.
DWORD resolveOnDisk(const std::string& root, const FullPath& full, HostPath& out) {
    out = HostPath{};
    struct stat st {};
    // From here on st describes the entry reached so far, at first the drive's own folder, and
    // each round relies on that.
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_NOT_READY;
    std::string path = root;
    std::optional<std::size_t> missingAt;
    bool parentIsFolder = true;  // the entry holding the component looked at
    for (std::size_t i = 0; i < full.parts.size(); ++i) {
        const std::string& part = full.parts[i];
        // Nothing can exist below a missing component, so the remaining names are appended without
        // asking the disk.
        if (missingAt) {
            path = joinHost(path, part);
            continue;
        }
        parentIsFolder = S_ISDIR(st.st_mode);
        std::string next = joinHost(path, part);
        int rc = parentIsFolder ? ::stat(next.c_str(), &st) : -1;
        int err = parentIsFolder ? errno : ENOTDIR;
        // The folder is scanned only when the exact spelling fails, which spares the scan in the
        // usual case and lets the exact name win where two names differ only in case.
        if (rc != 0 && err == ENOENT) {
            if (std::optional<std::string> match = findIgnoringCase(path, part)) {
                next = joinHost(path, *match);
                rc = ::stat(next.c_str(), &st);
                err = errno;
            }
        }
        // A missing entry is no error here: the function returns 0 with exists false, so a caller
        // can go on to create it. Other failures, such as denied access, end the walk.
        if (rc != 0 && err != ENOENT && err != ENOTDIR) return errorFromErrno(err);
        if (rc != 0) missingAt = i;
        path = next;
    }
    out.path = path;
    out.exists = !missingAt;
    // The caller's own spelling, kept because path carries the disk's spelling for an entry that
    // was found.
    if (!full.parts.empty()) out.givenName = full.parts.back();
    if (out.exists && full.trailing && !S_ISDIR(st.st_mode)) {
        // "name\" where name is a file: no such folder.
        out.exists = false;
        return 0;
    }
    out.isFolder = out.exists && S_ISDIR(st.st_mode);
    // For "C:\a\b\c", a missing c has index 2, and 2 + 1 equals the three parts, so the folder
    // exists. A missing b has index 1 and fails the test, and so does a b that is a file, through
    // parentIsFolder.
    out.folderExists = out.exists || (*missingAt + 1 == full.parts.size() && parentIsFolder);
    return 0;
}

DWORD mapFull(const char* path, FullPath& full, HostPath& out) {
    if (path == nullptr) return ERROR_INVALID_PARAMETER;
    std::string utf8;
    if (!fromActiveCodePage(path, utf8)) return ERROR_INVALID_NAME;
    if (DWORD err = makeFull(utf8, state().current(), full)) return err;
    if (full.drive == 0) return ERROR_BAD_NETPATH;
    // The check comes after "." and ".." are resolved, so it sees only the names that remain, and
    // before any disk access.
    for (const std::string& part : full.parts) {
        if (!validComponent(part)) return ERROR_INVALID_NAME;
    }
    const std::optional<Drive> drive = state().drive(full.drive);
    if (!drive) return ERROR_PATH_NOT_FOUND;
    return resolveOnDisk(drive->host, full, out);
}

// Copies text and terminator into the buffer when it fits (returning the
// length), else returns the size needed.
DWORD copyOut(const std::string& text, DWORD bufferSize, char* buffer) {
    // The result tells success from failure: "C:\data" returns 7 with a buffer of 8 bytes, while a
    // buffer of 7 is left untouched and returns 8.
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    if (buffer == nullptr || bufferSize < needed) return needed;
    std::memcpy(buffer, text.c_str(), needed);
    return needed - 1;
}

}  // namespace

// Binding a letter again replaces its folder. Whether the folder exists is not checked here;
// resolveOnDisk reports ERROR_NOT_READY at the time of use.
bool bindDrive(char letter, const std::string& hostFolder, UINT driveType) {
    if (!isDriveLetter(letter) || hostFolder.empty() || hostFolder[0] != '/') return false;
    std::string host = std::filesystem::path(hostFolder).lexically_normal().string();
    if (host.size() > 1 && host.back() == '/') host.pop_back();
    state().setDrive(letter, Drive{host, driveType});
    return true;
}

// The current folder is left alone, so if it lies on this drive, relative paths fail with
// ERROR_PATH_NOT_FOUND until the letter is bound again.
void unbindDrive(char letter) {
    if (isDriveLetter(letter)) state().setDrive(letter, std::nullopt);
}

bool driveBinding(char letter, std::string& hostFolder, UINT& driveType) {
    if (!isDriveLetter(letter)) return false;
    const std::optional<Drive> drive = state().drive(letter);
    if (!drive) return false;
    hostFolder = drive->host;
    driveType = drive->type;
    return true;
}

DWORD GetLogicalDrives() { return state().driveMask(); }

UINT GetDriveTypeA(const char* root) {
    std::string text;
    if (root == nullptr) {
        text = state().current().substr(0, 2);
    } else {
        text = root;
    }
    // "C:", "C:\" and "C:/" pass, "C:\data" does not. The answer is the type given at binding,
    // without a look at the disk.
    const bool isRoot = text.size() >= 2 && isDriveLetter(text[0]) && text[1] == ':' &&
                        (text.size() == 2 || (text.size() == 3 && (text[2] == '\\' || text[2] == '/')));
    if (!isRoot) return DRIVE_NO_ROOT_DIR;
    const std::optional<Drive> drive = state().drive(text[0]);
    return drive ? drive->type : DRIVE_NO_ROOT_DIR;
}

// A result of 0 means only that the path could be mapped; callers must look at exists before
// relying on the entry.
DWORD mapToHost(const char* path, HostPath& out) {
    FullPath full;
    return mapFull(path, full, out);
}

DWORD missingPathError(const HostPath& p) {
    return p.folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

bool windowsPathFromHost(const std::string& hostPath, std::string& windowsPath) {
    std::string utf8;
    return state().hostToWindows(hostPath, utf8) && toActiveCodePage(utf8, windowsPath);
}

DWORD GetCurrentDirectoryA(DWORD bufferSize, char* buffer) {
    std::string text;
    if (!toActiveCodePage(state().current(), text)) return failWith<DWORD>(ERROR_NO_UNICODE_TRANSLATION, 0);
    return copyOut(text, bufferSize, buffer);
}

BOOL SetCurrentDirectoryA(const char* path) {
    FullPath full;
    HostPath host;
    DWORD err = mapFull(path, full, host);
    if (err == 0 && !host.exists) err = missingPathError(host);
    if (err == 0 && !host.isFolder) err = ERROR_DIRECTORY;
    if (err != 0) return failWith<DWORD>(err, 0);
    // The stored folder carries no final separator except at a root. Only this text changes, not
    // the host process's working folder, and it keeps the caller's spelling.
    full.trailing = false;
    state().setCurrent(fullPathText(full));
    return 1;
}

DWORD GetFullPathNameA(const char* path, DWORD bufferSize, char* buffer, char** filePart) {
    if (path == nullptr) return failWith<DWORD>(ERROR_INVALID_PARAMETER, 0);
    std::string utf8;
    if (!fromActiveCodePage(path, utf8)) return failWith<DWORD>(ERROR_INVALID_NAME, 0);
    FullPath full;
    if (DWORD err = makeFull(utf8, state().current(), full)) return failWith<DWORD>(err, 0);
    std::string text;
    if (!toActiveCodePage(fullPathText(full), text)) return failWith<DWORD>(ERROR_NO_UNICODE_TRANSLATION, 0);
    const DWORD result = copyOut(text, bufferSize, buffer);
    if (filePart != nullptr && result < bufferSize) {
        // The last component starts after the last separator; in a
        // multibyte text a trail byte can look like "\", so step by
        // characters.
        char* start = nullptr;
        for (char* p = buffer; *p != '\0'; p = CharNextExA(CP_ACP, p)) {
            // After a final separator start rests on the terminator, and filePart then receives
            // null.
            if (*p == '\\') start = p + 1;
        }
        *filePart = (start != nullptr && *start != '\0') ? start : nullptr;
    }
    return result;
}

namespace {

// An empty overridden means that the real program path is used; the lock guards the text.
struct ProgramPath {
    std::mutex lock;
    std::string overridden;
};

ProgramPath& programPath() {
    static ProgramPath* p = new ProgramPath;
    return *p;
}

}  // namespace

void overrideProgramPath(const std::string& hostPath) {
    ProgramPath& p = programPath();
    std::lock_guard<std::mutex> guard(p.lock);
    p.overridden = hostPath;
}

std::string programHostPath() {
    {
        ProgramPath& p = programPath();
        std::lock_guard<std::mutex> guard(p.lock);
        if (!p.overridden.empty()) return p.overridden;
    }
    std::error_code ec;
    // The link names the running program's file. The error code form returns a failure as an empty
    // result instead of throwing.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

DWORD GetModuleFileNameA(const void* module, char* buffer, DWORD bufferSize) {
    if (module != nullptr) return failWith<DWORD>(ERROR_MOD_NOT_FOUND, 0);
    const std::string exe = programHostPath();
    if (exe.empty()) return failWith<DWORD>(ERROR_FILE_NOT_FOUND, 0);
    std::string text;
    if (!windowsPathFromHost(exe, text)) return failWith<DWORD>(ERROR_NO_UNICODE_TRANSLATION, 0);
    // Must come before the truncation below, where a size of 0 would wrap around in bufferSize -
    // 1.
    if (bufferSize == 0 || buffer == nullptr) return failWith<DWORD>(ERROR_INSUFFICIENT_BUFFER, 0);
    // Unlike copyOut, a short buffer gets the beginning of the text: "C:\bin\game" with 8 bytes
    // gives "C:\bin\" and a terminator, and returns 8.
    if (text.size() + 1 > bufferSize) {
        std::memcpy(buffer, text.data(), bufferSize - 1);
        buffer[bufferSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return bufferSize;
    }
    return copyOut(text, bufferSize, buffer);
}

DWORD GetTempPathA(DWORD bufferSize, char* buffer) {
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over, because hostToWindows takes absolute paths only.
    const std::string host = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
    std::string text;
    if (!windowsPathFromHost(host, text)) return failWith<DWORD>(ERROR_NO_UNICODE_TRANSLATION, 0);
    if (text.back() != '\\') text += '\\';
    return copyOut(text, bufferSize, buffer);
}

bool isSameHostPath(const char* a, const char* b) {
    HostPath first;
    HostPath second;
    if (mapToHost(a, first) != 0 || mapToHost(b, second) != 0) return false;
    // Compares the mapped text, so existing names match in any letter case, but two links to one
    // file count as different.
    return first.path == second.path;
}

bool hostPathOf(const char* path, std::string& hostPath) {
    HostPath mapped;
    if (mapToHost(path, mapped) != 0) return false;
    hostPath = mapped.path;
    return true;
}

}  // namespace platform
