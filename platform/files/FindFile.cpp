/*
 * Lists a folder through a wildcard pattern and hands the results out one at a time.
 * FindFirstFileA splits the pattern, maps the folder to the host, and reads, sorts, filters and
 * describes its entries in one go; the finished list lives in a search object behind a kernel
 * handle. FindNextFileA only steps through that list, so later changes on disk do not show.
 * Matching is done on UTF-8 characters, while the names returned are in the active code page. The
 * kernel mutex guards the handle operations, not the reading of the folder.
 */
#include "platform/files/FindFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/files/internal/HostFileTimes.h"
#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/files/detail/NameMatch.h"
#include "platform/files/detail/FileHandleHost.h"
#include "platform/files/internal/HostPath.h"

namespace platform {

namespace {

// --- Wildcards --------------------------------------------------------------

// The pattern's pieces once the find functions' rules are applied.
enum class Piece {
    Char,     // one character, compared without regard to case
    Star,     // any run of characters
    DosStar,  // a "*" before a full stop: any run that stays before the name's last full stop
    DosQm,    // "?": one character, or nothing when facing a full stop or the end
    DosDot,   // a full stop that also matches the end of the name
};

// The text is a view into the pattern, so tokens must not outlive the string they were made from.
struct Token {
    Piece piece;
    std::string_view text;  // for Char
};

// The characters of a UTF-8 text, one view each.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xE3 starts three bytes. A stray continuation byte (0x80
        // to 0xBF) counts as one character, so the loop still moves on.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, text.size() - i);
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// What a "*" or a full stop means depends on the character after it: "a?.txt" gives Char a, DosQm,
// then Char for each of ".txt", while "a.*" gives Char a, DosDot, Star.
std::vector<Token> tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    if (pattern == "*.*") return {Token{Piece::Star, {}}};
    const std::vector<std::string_view> chars = characters(pattern);
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const std::string_view c = chars[k];
        const std::string_view next = k + 1 < chars.size() ? chars[k + 1] : std::string_view();
        if (c == "?") {
            tokens.push_back({Piece::DosQm, {}});
        } else if (c == "*") {
            tokens.push_back({next == "." ? Piece::DosStar : Piece::Star, {}});
        } else if (c == "." && (next.empty() || next == "*" || next == "?")) {
            tokens.push_back({Piece::DosDot, {}});
        } else {
            tokens.push_back({Piece::Char, c});
        }
    }
    return tokens;
}

// Matches by trying each way a piece can take characters, and remembers the answer for every pair
// of token and name position, so that patterns with many stars do not repeat the same work. It
// holds views of both texts, which must outlive it.
class Matcher {
public:
    Matcher(std::string_view pattern, std::string_view name)
        : tokens_(tokenize(pattern)), name_(characters(name)) {
        // The last full stop found wins. Without one, lastDot_ keeps a value no position reaches,
        // and a DosStar is then as free as a Star.
        for (std::size_t j = 0; j < name_.size(); ++j) {
            if (name_[j] == ".") lastDot_ = j;
        }
        memo_.assign((tokens_.size() + 1) * (name_.size() + 1), 0);
    }

    bool matches() { return match(0, 0); }

private:
    bool match(std::size_t i, std::size_t j) {
        char& known = memo_[i * (name_.size() + 1) + j];
        if (known == 0) known = compute(i, j) ? 2 : 1;
        return known == 2;
    }

    // Every recursive call moves on in the pattern or in the name, so match never asks for an
    // answer it is still working out.
    bool compute(std::size_t i, std::size_t j) {
        const std::size_t n = name_.size();
        if (i == tokens_.size()) return j == n;
        const Token& t = tokens_[i];
        switch (t.piece) {
            case Piece::Char:
                return j < n && sameNameIgnoringCase(name_[j], t.text) && match(i + 1, j + 1);
            case Piece::Star:
                return match(i + 1, j) || (j < n && match(i, j + 1));
            case Piece::DosStar:
                // For "*.txt" and "a.b.txt" the last full stop is at position 3: the star may take
                // "a.b" but must leave that stop to the next token.
                return match(i + 1, j) || (j < n && j != lastDot_ && match(i, j + 1));
            case Piece::DosQm:
                if (j == n || name_[j] == ".") return match(i + 1, j);
                return match(i + 1, j + 1);
            case Piece::DosDot:
                // This lets "a.*" match "a": the full stop is satisfied by the end and the star
                // takes nothing.
                if (j == n) return match(i + 1, j);
                return name_[j] == "." && match(i + 1, j + 1);
        }
        return false;
    }

    std::vector<Token> tokens_;
    std::vector<std::string_view> name_;
    std::size_t lastDot_ = static_cast<std::size_t>(-1);
    std::vector<char> memo_;  // 0 unknown, 1 no, 2 yes
};

bool matchesUtf8(std::string_view pattern, std::string_view name) { return Matcher(pattern, name).matches(); }

// --- Searches ---------------------------------------------------------------

class Search : public Waitable {
public:
    bool isSignalled(std::uint64_t) const override { return true; }

    std::vector<WIN32_FIND_DATAA> entries;
    // The entry FindNextFileA returns next; entry 0 has already gone out with FindFirstFileA.
    std::size_t next = 0;
};

// The find data of one entry of an open folder; false when it cannot be
// examined or its name does not fit.
bool describe(int folderFd, const std::string& hostName, const std::string& name, WIN32_FIND_DATAA& out) {
    // One byte must remain for the terminator that the copy at the end includes.
    if (name.size() >= sizeof out.cFileName) return false;
    constexpr unsigned kMask = STATX_BASIC_STATS | STATX_BTIME;
    struct statx sx {};
    if (::statx(folderFd, hostName.c_str(), AT_SYMLINK_NOFOLLOW, kMask, &sx) != 0) return false;
    const bool link = S_ISLNK(sx.stx_mode);
    // A link is described by what it points at; a dangling one by itself.
    if (link) ::statx(folderFd, hostName.c_str(), 0, kMask, &sx);
    out = WIN32_FIND_DATAA{};
    if (link) out.dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
    if (S_ISDIR(sx.stx_mode)) {
        out.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
        out.dwFileAttributes |= isReadOnlyMode(sx.stx_mode) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
        // A size of 5 GiB (0x140000000) gives high 1 and low 0x40000000.
        out.nFileSizeHigh = static_cast<DWORD>(sx.stx_size >> 32);
        out.nFileSizeLow = static_cast<DWORD>(sx.stx_size);
    }
    const HostFileTimes times = fileTimesFromStatx(sx);
    out.ftCreationTime = times.creation;
    out.ftLastAccessTime = times.lastAccess;
    out.ftLastWriteTime = times.lastWrite;
    std::memcpy(out.cFileName, name.c_str(), name.size() + 1);
    return true;
}

// Splits a pattern (active code page) into its folder and its name pattern,
// stepping whole characters so that a trail byte is never a separator.
void splitPattern(const char* pattern, std::string& folder, std::string& name) {
    const char* last = nullptr;
    for (const char* p = pattern; *p; p = CharNextExA(CP_ACP, p)) {
        if (*p == '\\' || *p == '/') last = p;
    }
    if (last) {
        // The separator stays with the folder: "C:\*" must search "C:\", since a bare "C:" would
        // mean the current folder of that drive.
        folder.assign(pattern, last + 1);
        name = last + 1;
    } else if (pattern[0] && pattern[1] == ':') {
        folder.assign(pattern, 2);  // "C:name": the drive's current folder
        name = pattern + 2;
    } else {
        folder = ".";
        name = pattern;
    }
}

// Goes by the full path, so that "\", or ".." from a first-level folder, is recognised as a root
// too. A failure or a path too long for the buffer gives another count than 3.
bool isDriveRoot(const std::string& folder) {
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(folder.c_str(), sizeof full, full, nullptr);
    return n == 3 && full[1] == ':' && full[2] == '\\';
}

// Reads the folder's matching entries in name order.
DWORD readEntries(const HostPath& host, const std::string& folder, const std::string& namePattern,
                  std::vector<WIN32_FIND_DATAA>& out) {
    const std::optional<std::string> pattern = toUtf8(CP_ACP, namePattern);
    if (!pattern) return ERROR_INVALID_NAME;
    const int fd = ::open(host.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errorFromErrno(errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        // The descriptor passes to dir only on success, so it is closed here; errno is saved first
        // because close may change it.
        const int err = errno;
        ::close(fd);
        return errorFromErrno(err);
    }
    std::vector<std::string> names;
    // The dot entries are supplied here and the disk's own are dropped below, so a drive's root
    // shows neither.
    if (!isDriveRoot(folder)) names = {".", ".."};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string hostName = entry->d_name;
        if (hostName != "." && hostName != "..") names.push_back(hostName);
    }
    // The dot entries are sorted along with the rest, so a name such as "!a" comes before them.
    std::sort(names.begin(), names.end());
    for (const std::string& hostName : names) {
        if (!matchesUtf8(*pattern, hostName)) continue;
        const std::optional<std::string> name = fromUtf8Exactly(CP_ACP, hostName);
        WIN32_FIND_DATAA data;
        if (name && describe(::dirfd(dir), hostName, *name, data)) out.push_back(data);
    }
    ::closedir(dir);
    return 0;
}

std::shared_ptr<Search> lookupSearch(HANDLE search) {
    // The lock covers only the lookup; the returned pointer keeps the search alive even if its
    // handle is closed meanwhile.
    std::lock_guard<std::mutex> hold(kernel::mutex());
    return kernel::resolveAs<Search>(search);
}

}  // namespace

bool matchesWildcard(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    const std::optional<std::string> p = toUtf8(CP_ACP, pattern);
    const std::optional<std::string> n = toUtf8(CP_ACP, name);
    return p && n && matchesUtf8(*p, *n);
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
    if (!pattern || !data) return failWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    std::string folder;
    std::string name;
    splitPattern(pattern, folder, name);
    if (name.empty()) return failWith(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    HostPath host;
    if (DWORD err = mapToHost(folder.c_str(), host)) return failWith(err, INVALID_HANDLE_VALUE);
    if (!host.exists || !host.isFolder) return failWith(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);

    auto search = std::make_shared<Search>();
    if (DWORD err = readEntries(host, folder, name, search->entries)) return failWith(err, INVALID_HANDLE_VALUE);
    if (search->entries.empty()) return failWith(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    *data = search->entries[0];
    search->next = 1;
    std::lock_guard<std::mutex> hold(kernel::mutex());
    return kernel::openHandle(std::move(search));
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
    const std::shared_ptr<Search> s = lookupSearch(search);
    if (!s) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (!data) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    // The position stays put at the end, so further calls keep giving the same error.
    if (s->next >= s->entries.size()) return failWith(ERROR_NO_MORE_FILES, FALSE);
    *data = s->entries[s->next++];
    return 1;
}

BOOL FindClose(HANDLE search) {
    std::lock_guard<std::mutex> hold(kernel::mutex());
    // Checking the type first keeps a handle of another kind from being closed here, and one lock
    // spans both steps.
    if (!kernel::resolveAs<Search>(search)) return failWith(ERROR_INVALID_HANDLE, FALSE);
    kernel::closeOpenHandle(search);
    return 1;
}

}  // namespace platform
