/*
 * Builds Windows paths from texts and folder codes and takes them apart again. The create
 * overloads resolve their input and store it through assign; the queries and part extractors then
 * read the stored path and copy what they find to an output string. Whether a path is a file or a
 * folder is judged by its text: one that ends in a backslash is a folder. Separators are searched
 * by whole characters, because the second byte of a double-byte character can equal a backslash.
 * The paths share one piece of state, the CD-ROM root, which is read and written under its mutex.
 */
#include "foundation/FCPathName.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/UxOsVersion.h"
#include "platform/controls/Choosers.h"
#include "platform/text/CodePage.h"
#include "platform/files/FileOps.h"
#include "platform/files/PathMap.h"
#include "platform/system/SpecialFolders.h"

namespace {

constexpr char kCreateCaption[] = "FCPathName - create()";
constexpr char kInvalidNameChars[] = "/\\<>*?\"|:;";
// The buffer the system's path calls start with; a longer path is read again
// with the size the call asks for.
constexpr pf::DWORD kPathBuffer = pf::MAX_PATH;

// The CD-ROM root: drive letter and colon, empty until found or set.
std::mutex gCdRootLock;
char gCdRoot[3] = {};

// Whether the character at p, a character start, is the single-byte
// character c.
bool isChar(const char* p, char c) { return *p == c; }

// The last occurrence of the single-byte character c in [begin, end) (end
// null: the terminator), stepping whole characters; null when there is none.
const char* lastOf(const char* begin, char c, const char* end = nullptr) {
    const char* found = nullptr;
    // The walk starts at a known character start and goes forward. In code page 932 the bytes 0x83
    // 0x5C are one character whose second byte equals a backslash; a plain byte search from the
    // end would cut it in half.
    for (const char* p = begin; *p && p != end; p = pf::CharNextExA(0, p)) {
        if (isChar(p, c)) found = p;
    }
    return found;
}

// The nth occurrence (1: the first) of c, or null.
const char* nthOf(const char* text, char c, int n) {
    for (const char* p = text; *p; p = pf::CharNextExA(0, p)) {
        // n counts down on matches only, so 4 returns the fourth one.
        if (isChar(p, c) && --n == 0) return p;
    }
    return nullptr;
}

bool endsWithChar(const char* text, char c) {
    const char* end = text + std::strlen(text);
    // An empty text has no last character, so it is ruled out before stepping back. CharPrevExA
    // finds the start of the last character, which keeps a second byte equal to c from matching.
    return end != text && isChar(pf::CharPrevExA(0, text, end), c);
}

void storePath(FCString& output, const std::string& text) {
    output.create(FCPathName::kCreateBlockSize, text.c_str());
}

// Stores or appends [begin, end) as the part flags say.
bool storePart(FCString& output, const char* begin, const char* end, int flags) {
    // The range often lies inside a longer text, so it is copied out to get a terminator of its
    // own.
    const std::string part(begin, end);
    if (flags & FCPathName::kPartAppend) {
        output.append(part.c_str());
    } else {
        storePath(output, part);
    }
    return true;
}

// The lowered form of a text (LCMAP_LOWERCASE); the text itself when it
// cannot be mapped.
std::string lowered(const char* text) {
    auto mapped = pf::LCMapStringA(0, pf::LCMAP_LOWERCASE, text);
    return mapped ? *mapped : std::string(text);
}

// A path from a call that answers as GetCurrentDirectory does: its length,
// or the size it needs when the buffer is too small; false when it fails.
bool readPath(std::string& path, pf::DWORD (*call)(pf::DWORD, char*)) {
    std::vector<char> buffer(kPathBuffer);
    pf::DWORD n = call(static_cast<pf::DWORD>(buffer.size()), buffer.data());
    // A result below the buffer size is the length without the terminator; otherwise it is the
    // size needed. A path of 300 bytes answers 301 to a buffer of 260, and the second call with
    // 301 bytes returns 300.
    if (n >= buffer.size()) {
        buffer.resize(n);
        n = call(static_cast<pf::DWORD>(buffer.size()), buffer.data());
    }
    // The path may have grown between the two calls; then this fails rather than giving a cut
    // path.
    if (n == 0 || n >= buffer.size()) return false;
    path.assign(buffer.data(), n);
    return true;
}

// GetCurrentDirectory with a trailing backslash; false when it fails.
bool currentFolder(std::string& folder) {
    if (!readPath(folder, pf::GetCurrentDirectoryA)) return false;
    if (!endsWithChar(folder.c_str(), '\\')) folder += '\\';
    return true;
}

// The program file's Windows path; false when it cannot be had.
bool programFile(std::string& path) {
    std::vector<char> buffer(kPathBuffer + 2);
    for (;;) {
        const auto size = static_cast<pf::DWORD>(buffer.size());
        const pf::DWORD n = pf::GetModuleFileNameA(nullptr, buffer.data(), size);
        if (n == 0) return false;
        // GetModuleFileNameA does not tell the size it needs: for a cut path it returns the buffer
        // size itself. So only a smaller result is complete, and the buffer doubles from 262 to
        // 524 and on until it is.
        if (n < size) {
            path.assign(buffer.data(), n);
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The first CD-ROM drive among the bound drives, "E:" form; empty for none.
std::string findCdRoot() {
    const pf::DWORD drives = pf::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (pf::DWORD{1} << i))) continue;
        // Bit i stands for the letter 'A' + i, so bit 4 gives "E:\". GetDriveTypeA wants the
        // backslash; the stored root goes without it.
        const std::string root{static_cast<char>('A' + i), ':', '\\'};
        if (pf::GetDriveTypeA(root.c_str()) == pf::DRIVE_CDROM) return root.substr(0, 2);
    }
    return {};
}

// The CD-ROM root, found on first use.
std::string cdRoot() {
    // Held through the search, so that two first users do not fill the root at once, and until the
    // returned copy is made.
    std::lock_guard<std::mutex> hold(gCdRootLock);
    if (!gCdRoot[0]) {
        const std::string found = findCdRoot();
        // Two bytes are copied and the third stays 0 as the terminator. When no drive is found the
        // root stays empty, and the next call searches again.
        if (!found.empty()) std::memcpy(gCdRoot, found.c_str(), 2);
    }
    return gCdRoot;
}

// Files and folders both count, as both have attributes.
bool pathExists(const char* path) { return pf::GetFileAttributesA(path) != pf::INVALID_FILE_ATTRIBUTES; }

// The system's two folder calls take the buffer first; these wrappers swap the arguments into the
// order readPath calls with.
pf::DWORD windowsFolder(pf::DWORD size, char* buffer) { return pf::GetWindowsDirectoryA(buffer, size); }
pf::DWORD systemFolder(pf::DWORD size, char* buffer) { return pf::GetSystemDirectoryA(buffer, size); }

// The codes of the shell's special folders that create takes.
bool isShellFolderCode(int code) {
    // Each pair is a first and a last code, both included. Codes in the gaps, such as 10 or 41,
    // are refused.
    static constexpr int kRanges[][2] = {{0, 9},   {11, 14}, {16, 16}, {19, 40}, {43, 43},
                                         {45, 49}, {53, 56}, {59, 59}, {61, 61}};
    for (const auto& range : kRanges) {
        if (code >= range[0] && code <= range[1]) return true;
    }
    return false;
}

// The longest initial folder the chooser takes, in bytes.
constexpr std::size_t kBrowseInitialBytes = 520;
// Shells from 5.0 on offer the new dialog style.
constexpr pf::DWORD kNewStyleShell = 0x0500;

}  // namespace

// --- Construction ----------------------------------------------------------

FCPathName::FCPathName() { create(); }

FCPathName::FCPathName(const char* text) { create(text); }

FCPathName::FCPathName(const FCString& text) { create(text.getText()); }

FCPathName::FCPathName(int folderCode) { create(folderCode, true); }

FCPathName::FCPathName(int folderCode, bool trailingBackslash) { create(folderCode, trailingBackslash); }

FCPathName::~FCPathName() = default;

void FCPathName::assign(const char* text) { path_.create(kCreateBlockSize, text); }

// The other path is already full, so its text comes back unchanged; a
// relative text is resolved as any other.
void FCPathName::create(const FCPathName& other) { create(other.getPath()); }

void FCPathName::create(const FCString& text) { create(text.getText()); }

void FCPathName::create(const char* text) {
    if (!text) {
        create();
        return;
    }
    const std::string given(text);  // the text may be this path's own
    // This test has to come before the drive test, which would also accept "%:" for its colon in
    // second place.
    if (given.size() >= 2 && given[0] == '%' && given[1] == ':') {
        assign((cdRoot() + given.substr(2)).c_str());
        return;
    }
    if (given.size() >= 2 && ((given[0] == '\\' && given[1] == '\\') || given[1] == ':')) {
        assign(given.c_str());
        return;
    }
    std::string folder;
    if (!currentFolder(folder)) {
        // The path is not assigned here, so it keeps what it held before the call.
        FCString::showLastError(kCreateCaption);
        return;
    }
    assign((folder + given).c_str());
}

void FCPathName::create(int folderCode, bool trailingBackslash) {
    // Emptied first, so that an unknown code or a failing system call leaves an empty path and not
    // the old one.
    assign("");
    std::string text;
    switch (folderCode) {
        case kProgramFile:
            if (programFile(text)) assign(text.c_str());
            return;
        case kProgramFolder:
            if (programFile(text)) {
                const char* slash = lastOf(text.c_str(), '\\');
                if (!slash) return;
                const std::size_t end = static_cast<std::size_t>(slash - text.c_str());
                assign(text.substr(0, trailingBackslash ? end + 1 : end).c_str());
            }
            return;
        case kTempFolder:
            if (readPath(text, pf::GetTempPathA)) {
                create(text.c_str());
                if (trailingBackslash) addBackslash();
            }
            return;
        case kCurrentFolder:
        case 30589:
        case 30590:
        case 30591:
        case 30592:
            // The backslash flag has no effect for these codes, since currentFolder ends its text
            // with one in any case.
            create();
            return;
        case kWindowsFolder:
        case kSystemFolder:
            if (readPath(text, folderCode == kWindowsFolder ? windowsFolder : systemFolder)) {
                create(text.c_str());
                if (trailingBackslash) addBackslash();
            }
            return;
        default:
            // The code is checked before the shell is asked, so a code outside the ranges leaves
            // the path empty.
            if (isShellFolderCode(folderCode) && pf::SHGetSpecialFolderPathA(folderCode, text)) {
                assign(text.c_str());
                if (trailingBackslash) addBackslash();
            }
            return;
    }
}

void FCPathName::create(int folderCode) { create(folderCode, true); }

void FCPathName::create() {
    std::string folder;
    if (!currentFolder(folder)) {
        FCString::showLastError(kCreateCaption);
        return;
    }
    assign(folder.c_str());
}

// --- Queries ---------------------------------------------------------------

bool FCPathName::isFile() const { return hasPath() && !endsWithChar(getPath(), '\\'); }

// The second byte is read only after the first has matched, so an empty path is not read past its
// terminator.
bool FCPathName::isUNC() const { return getPath()[0] == '\\' && getPath()[1] == '\\'; }

bool FCPathName::exists() const { return hasPath() && pathExists(getPath()); }

const char* FCPathName::getFileName() const {
    const char* slash = lastOf(getPath(), '\\');
    // The result points into the stored path and is good only until that changes. For a path that
    // ends in a backslash it is the empty text.
    return slash ? slash + 1 : getPath();
}

bool FCPathName::getFolder(FCString& output, bool withBackslash) const {
    const char* slash = lastOf(getPath(), '\\');
    // A backslash at the very start has no folder before it. On false the output is left as it
    // was.
    if (!slash || slash == getPath()) return false;
    storePath(output, std::string(getPath(), withBackslash ? slash + 1 : slash));
    return true;
}

const char* FCPathName::extensionStop() const {
    if (!isFile()) return nullptr;
    // Only the file name is searched, so the dot in C:\v1.2\readme is not taken for an extension.
    // Of several dots the last counts: a.tar.gz stops at ".gz".
    return lastOf(getFileName(), '.');
}

bool FCPathName::getExtension(FCString& output, bool lower) const {
    const char* stop = extensionStop();
    if (!stop) return false;
    storePath(output, lower ? lowered(stop + 1) : std::string(stop + 1));
    // A name ending in a dot has a stop but nothing behind it: the output is then set to empty and
    // the answer is false.
    return !output.isEmpty();
}

bool FCPathName::isExtension(const char* text) const {
    const char* stop = extensionStop();
    if (!text || !stop) return false;
    // The text is compared without a dot and without regard to case: "txt" matches A.TXT, ".txt"
    // does not.
    return lowered(stop + 1) == lowered(text);
}

void FCPathName::setExtension(const char* text) {
    if (!isFile()) return;
    const char* stop = extensionStop();
    // The old extension goes together with its dot, so the new text must bring its own: on
    // C:\a.txt, ".bak" gives C:\a.bak. Null just removes the extension. The result is built apart
    // because stop points into the path that assign replaces.
    std::string changed = stop ? std::string(getPath(), stop) : std::string(getPath());
    if (text) changed += text;
    assign(changed.c_str());
}

void FCPathName::addBackslash() {
    // isFile is false once the backslash is there, so repeated calls add just one.
    if (isFile()) path_.append("\\");
}

const char* FCPathName::getLastName() const {
    if (isFile()) return getFileName();
    const char* path = getPath();
    const char* trailing = lastOf(path, '\\');
    if (!trailing) return path + path_.getLength();
    const char* before = lastOf(path, '\\', trailing);
    // A drive root has no backslash before its own; a UNC server's name
    // follows the two leading backslashes.
    if (!before || (isUNC() && before == path + 1)) return path + path_.getLength();
    return before + 1;
}

bool FCPathName::getRoot(FCString& output) const {
    const char* path = getPath();
    if (path[0] && path[1] == ':' && !isUNC()) {
        storePath(output, std::string(path, 2) + '\\');
        return true;
    }
    if (!isUNC()) return false;
    // In \\server\share\a the third backslash ends the server and the fourth the share, so the
    // root is \\server\share\. Without a fourth the whole path is the root and gets a backslash if
    // it lacks one.
    const char* fourth = nthOf(path, '\\', 4);
    std::string root = fourth ? std::string(path, fourth + 1) : std::string(path);
    if (!endsWithChar(root.c_str(), '\\')) root += '\\';
    storePath(output, root);
    return true;
}

bool FCPathName::getExistingFolder(FCString& output) const {
    FCString root;
    if (!hasPath() || !getRoot(root) || !pathExists(root.getText())) return false;
    const char* path = getPath();
    std::string best = root.getText();
    // The root can be longer than the path, as "C:" has the root "C:\"; the smaller length keeps p
    // from passing the terminator.
    const char* p = path + std::min<std::size_t>(best.size(), path_.getLength());
    while (*p) {
        const char* slash = nthOf(p, '\\', 1);
        const std::string candidate(path, slash ? slash + 1 : path + path_.getLength());
        if (!pathExists(candidate.c_str())) break;
        best = candidate;
        if (!slash) break;
        p = slash + 1;
    }
    storePath(output, best);
    return true;
}

// --- Folder chooser --------------------------------------------------------

pf::UINT FCPathName::browseFlags(pf::UINT flags, pf::DWORD shellVersion) {
    if (shellVersion < kNewStyleShell) return flags & ~pf::BIF_NEWDIALOGSTYLE;
    // Flags of exactly BIF_RETURNONLYFSDIRS are replaced, not added to, so that bit is gone from
    // the result. Other flags keep their bits and gain the new style.
    if (flags == pf::BIF_RETURNONLYFSDIRS) return pf::BIF_NEWDIALOGSTYLE | pf::BIF_EDITBOX;
    return flags | pf::BIF_NEWDIALOGSTYLE;
}

// The path changes only when the chooser returns a folder. An unresolved root code or an empty
// choice gives false and leaves it alone.
bool FCPathName::browseFolder(pf::HWND owner, int rootFolderCode, const char* title, pf::UINT flags,
                              const char* initialFolder) {
    pf::FolderChooserRequest request;
    // The computer has no path: its chooser starts at the drives.
    if (rootFolderCode != pf::CSIDL_DRIVES && !pf::SHGetSpecialFolderPathA(rootFolderCode, request.root))
        return false;
    request.owner = owner;
    request.title = title ? title : "";
    request.flags = browseFlags(flags, UxOsVersion::getShellVersion());
    // The initial folder is cut to whole characters within the limit.
    if (initialFolder) {
        const char* end = initialFolder;
        while (*end) {
            const char* next = pf::CharNextExA(0, end);
            // With 519 bytes taken, a two-byte character would reach 521, so it is left out whole.
            if (static_cast<std::size_t>(next - initialFolder) > kBrowseInitialBytes) break;
            end = next;
        }
        request.initialFolder.assign(initialFolder, end);
    }
    const std::optional<std::string> chosen = pf::SHBrowseForFolderA(request);
    if (!chosen || chosen->empty()) return false;
    create(chosen->c_str());
    // The backslash marks the choice as a folder for isFile and the other queries.
    addBackslash();
    return true;
}

// --- Part extractors -------------------------------------------------------

const char* FCPathName::lastSeparator(int flags, char& separator) const {
    separator = (flags & kPartSlash) ? '/' : '\\';
    const char* found = lastOf(getPath(), separator);
    // The other separator is tried only when the wanted one is nowhere in the path. Looking for a
    // backslash, "a/b\c" stops before c, while "a/b" falls back to the slash.
    if (!found && (flags & kPartOtherSeparator)) {
        separator = separator == '/' ? '\\' : '/';
        found = lastOf(getPath(), separator);
    }
    return found;
}

bool FCPathName::getNamePart(FCString& output, int flags) const {
    char separator;
    const char* found = lastSeparator(flags, separator);
    const char* path = getPath();
    // A path without a separator is a name as a whole.
    return storePart(output, found ? found + 1 : path, path + path_.getLength(), flags);
}

bool FCPathName::getFolderPart(FCString& output, int flags) const {
    char separator;
    const char* found = lastSeparator(flags, separator);
    // With no separator, or one at the very start, there is no folder text; the output is not
    // touched, even when appending.
    if (!found || found == getPath()) return false;
    return storePart(output, getPath(), (flags & kPartWithSeparator) ? found + 1 : found, flags);
}

bool FCPathName::getExtensionPart(FCString& output, int flags) const {
    const char* stop = lastOf(getPath(), '.');
    if (!stop) return false;
    // Unlike getExtension, this succeeds with an empty part when the path ends in the dot.
    return storePart(output, (flags & kPartWithFullStop) ? stop : stop + 1, getPath() + path_.getLength(),
                     flags);
}

bool FCPathName::getBaseName(FCString& output, int flags) const {
    char separator;
    const char* found = lastSeparator(flags, separator);
    const char* name = found ? found + 1 : getPath();
    // The dot is looked for behind the separator only, so C:\v1.2\readme gives readme; a.tar.gz
    // gives a.tar.
    const char* stop = lastOf(name, '.');
    return storePart(output, name, stop ? stop : getPath() + path_.getLength(), flags);
}

bool FCPathName::getDrivePart(FCString& output, int flags) const {
    const char* path = getPath();
    if (!*path || isChar(path, '\\') || isChar(path, '/')) return false;
    // One whole character is stored, without the colon: C:\a gives C.
    return storePart(output, path, pf::CharNextExA(0, path), flags);
}

bool FCPathName::getRootPart(FCString& output, int flags) const {
    const char separator = (flags & kPartSlash) ? '/' : '\\';
    const char* path = getPath();
    if (path[0] == separator && path[1] == separator) {
        // The root here ends after the server: \\server\share\a gives \\server\, where getRoot
        // keeps the share too. With no third separator one is added.
        const char* third = nthOf(path, separator, 3);
        std::string root = third ? std::string(path, third + 1) : std::string(path) + separator;
        return storePart(output, root.c_str(), root.c_str() + root.size(), flags);
    }
    if (!path[0] || path[1] != ':') return false;
    const std::string root{path[0], ':', separator};
    return storePart(output, root.c_str(), root.c_str() + root.size(), flags);
}

bool FCPathName::getServer(FCString& output) const {
    if (isUNC()) return getRootPart(output, 0);
    const char* path = getPath();
    if (!*path) return false;
    return storePart(output, path, pf::CharNextExA(0, path), 0);
}

// --- Utilities -------------------------------------------------------------

bool FCPathName::isValidFileName(const char* text) {
    if (!text) return false;
    for (const char* p = text; *p; p = pf::CharNextExA(0, p)) {
        // _mbsnextc gives the value of the whole character, so a double-byte one lies above 0x80
        // and its first byte is not looked up in the list. An empty text passes.
        if (pf::_mbsnextc(0, p) < 0x80 && std::strchr(kInvalidNameChars, *p)) return false;
    }
    return true;
}

bool FCPathName::isAbsolutePath(const FCString& path) {
    const char* text = path.getText();
    return path.getLength() > 2 && ((text[0] == '\\' && text[1] == '\\') || text[1] == ':');
}

bool FCPathName::isOwnFolderCode(int code) { return code >= kProgramFile && code <= 30591; }

int FCPathName::normalizeFolderCode(int code) {
    // 0 asks for the current folder, while 0 as a result means the code was not an own one.
    // Passing a result in again would therefore turn a refused code into kCurrentFolder.
    if (code == 0) return kCurrentFolder;
    return isOwnFolderCode(code) ? code : 0;
}

void FCPathName::setCdRoot(const char* text) {
    std::lock_guard<std::mutex> hold(gCdRootLock);
    // Cleared first, so null or a text under two bytes leaves no root and the next cdRoot call
    // searches the drives. Of "E:\" just "E:" is kept.
    gCdRoot[0] = gCdRoot[1] = gCdRoot[2] = 0;
    if (text && text[0] && text[1]) std::memcpy(gCdRoot, text, 2);
}

char FCPathName::getCdRootLetter() {
    std::lock_guard<std::mutex> hold(gCdRootLock);
    // No search is started here: the result is 0 until a root has been set or cdRoot has found
    // one.
    return gCdRoot[0];
}

void FCPathName::appendWithSuffix(FCString& output, const char* name) {
    if (!name) return;
    const char* stop = lastOf(name, '.');
    // The underscore goes before the last dot: a.txt becomes a_.txt, and a name without a dot,
    // such as a, becomes a_.
    std::string text = stop ? std::string(name, stop) + "_" + stop : std::string(name) + "_";
    output.append(text.c_str());
}

FCString FCPathName::shownPath(const char* path) {
    if (path == nullptr) return FCString();
    std::string host;
    // A path with no place on the host is shown in its Windows form.
    if (!pf::hostPathOf(path, host) || host.empty()) return FCString(path);
    const std::size_t length = std::strlen(path);
    // Noted before the host path loses its trailing slashes, so that a folder gets exactly one
    // back: /home/a// ends as /home/a/.
    const bool folder = length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/');
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    // The host's root is already a lone slash and would otherwise become "//".
    if (folder && host != "/") host += '/';
    const std::optional<std::string> text = pf::fromUtf8(pf::CP_ACP, host);
    // When the host path cannot be converted from UTF-8 to the ANSI code page, the Windows path is
    // shown instead.
    return FCString(text ? text->c_str() : path);
}
