/*
 * Reads and changes single entries of ini files by loading the whole file and splitting it into
 * lines. Reading and writing share the same path: find the section's line range, then search that
 * range for the key. A read copies the value or the fallback into the caller's buffer; a write
 * edits the lines in memory, joins them again and puts the result in place through a
 * ReplacementFile. Nothing is kept between calls, so each one reads the file afresh.
 */
#include "platform/files/PrivateProfile.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/files/ReplacementFile.h"

namespace platform {
namespace {

// The "no such line" index. It is the largest size_t, so adding 1 wraps to 0; test for it before
// doing arithmetic.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The file as lines without their line ends, and the line end it uses (the
// first one found; CR LF for a file without one).
struct Profile {
    std::vector<std::string> lines;
    std::string lineEnd = "\r\n";
};

// Returns nullopt with the last error set when the file cannot be opened or read; an empty file
// gives an empty string instead. WritePrivateProfileStringA relies on that difference.
std::optional<std::string> readWholeFile(const char* fileName) {
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got) != FALSE) && got > 0) bytes.append(chunk, got);
    // Taken before CloseHandle, which may change the last error.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) return failWith(error, std::nullopt);
    return bytes;
}

// CR LF, a lone CR and a lone LF each end a line. "a\r\n\nb" gives "a", "" and "b" with CR LF as
// the line end. A final line end adds no empty line after it.
Profile splitLines(const std::string& bytes) {
    Profile profile;
    bool endFound = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            profile.lines.push_back(bytes.substr(start));
            break;
        }
        profile.lines.push_back(bytes.substr(start, end - start));
        const std::size_t width = bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        if (!endFound) profile.lineEnd = bytes.substr(end, width);
        endFound = true;
        start = end + width;
    }
    return profile;
}

// Every line gets the one detected line end, so mixed ends become uniform and a last line that had
// none gains one.
std::string joinLines(const Profile& profile) {
    std::string bytes;
    for (const std::string& line : profile.lines) bytes += line + profile.lineEnd;
    return bytes;
}

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The name of a section line, or nullopt for any other line. The "]" is
// looked for character by character: in code page 932 it can be the second
// byte of a double-byte character.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimBlanks(line);
    if (line.empty() || line[0] != '[') return std::nullopt;
    // CharNextExA needs terminated text, which a view does not promise, hence the copy. Only the
    // offset is taken from it: the returned name is a view into the caller's line and stays valid
    // after the copy is gone.
    const std::string text(line.substr(1));
    const char* p = text.c_str();
    while (*p && *p != ']') p = CharNextExA(CP_ACP, p);
    // Without a "]" the walk stops at the terminator, so "[abc" still names the section "abc".
    return trimBlanks(line.substr(1, static_cast<std::size_t>(p - text.c_str())));
}

// The key and value of an entry line; false for blank, comment and section
// lines. "=" is never the second byte of a character.
bool entryOf(std::string_view line, std::string_view& key, std::string_view& value) {
    line = trimBlanks(line);
    if (line.empty() || line[0] == ';' || line[0] == '[') return false;
    const std::size_t equals = line.find('=');
    // For a line without "=", equals is npos: the whole line becomes the key and the value is
    // empty.
    key = trimBlanks(line.substr(0, equals));
    value = equals == std::string_view::npos ? std::string_view() : trimBlanks(line.substr(equals + 1));
    // At least two characters are required so that a lone quote is not taken as both opening and
    // closing. Blanks inside the quotes survive, since trimming came first.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return true;
}

std::string folded(std::string_view text) {
    std::string copy(text);
    _mbslwr(CP_ACP, copy.data());
    return copy;
}

bool sameName(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

// The header line of the section, and the line after its last line.
struct SectionSpan {
    std::size_t header = kNone;
    std::size_t end = kNone;
};

// The first section with a matching name wins, and a later one of the same name is not looked at.
// For "[a]", "x=1", "[b]", searching "a" gives header 0 and end 2; the last section ends at the
// line count.
SectionSpan findSection(const Profile& profile, std::string_view name) {
    SectionSpan span;
    for (std::size_t i = 0; i < profile.lines.size(); ++i) {
        std::optional<std::string_view> found = sectionName(profile.lines[i]);
        if (!found) continue;
        if (span.header != kNone) {
            span.end = i;
            return span;
        }
        if (sameName(*found, name)) span.header = i;
    }
    if (span.header != kNone) span.end = profile.lines.size();
    return span;
}

std::size_t findKey(const Profile& profile, const SectionSpan& span, std::string_view key, std::string_view* value) {
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view lineKey;
        std::string_view lineValue;
        if (entryOf(profile.lines[i], lineKey, lineValue) && sameName(lineKey, key)) {
            if (value) *value = lineValue;
            return i;
        }
    }
    return kNone;
}

// size must not be 0, or size - 1 would wrap. With size 4, a text of two single-byte characters
// and one double-byte character is cut after 2 bytes, as the third character would end at byte 4,
// beyond the limit of 3.
DWORD copyOut(std::string_view text, char* buffer, DWORD size) {
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end) {
        const char* next = p + 1;
        if (IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(*p)) && next < end) ++next;
        if (static_cast<DWORD>(next - text.data()) > size - 1) break;
        p = next;
    }
    const auto length = static_cast<DWORD>(p - text.data());
    if (length > 0) std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

// Applies one write to the lines; false when nothing changes.
bool applyWrite(Profile& profile, std::string_view section, const char* key, const char* value) {
    SectionSpan span = findSection(profile, section);
    if (!key) {
        if (span.header == kNone) return false;
        // Everything up to the next header goes, including comments and blank lines.
        profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(span.header),
                            profile.lines.begin() + static_cast<std::ptrdiff_t>(span.end));
        return true;
    }
    const std::size_t at = span.header == kNone ? kNone : findKey(profile, span, key, nullptr);
    if (!value) {
        if (at == kNone) return false;
        profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    const std::string entry = std::string(key) + "=" + value;
    if (at != kNone) {
        // The whole line is replaced, so the old spelling of the key, its spacing and any quotes
        // are not kept.
        profile.lines[at] = entry;
    } else if (span.header != kNone) {
        // Finds the place after the last non-blank line, comments included, so that blank lines
        // before the next section stay below the new entry. With "[a]", "x=1", "", "[b]" the entry
        // goes in at index 2.
        std::size_t after = span.header + 1;
        for (std::size_t i = span.header + 1; i < span.end; ++i) {
            if (!trimBlanks(profile.lines[i]).empty()) after = i + 1;
        }
        profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(after), entry);
    } else {
        profile.lines.push_back("[" + std::string(section) + "]");
        profile.lines.push_back(entry);
    }
    return true;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName) {
    if (!buffer || size == 0) return 0;
    if (!section || !key) {
        buffer[0] = '\0';
        return 0;
    }
    std::string_view fallback = defaultValue ? defaultValue : "";
    // For an all-blank default, find_last_not_of gives npos, and npos + 1 wraps to 0, leaving an
    // empty text.
    fallback = fallback.substr(0, fallback.find_last_not_of(" \t") + 1);
    std::optional<std::string> bytes = fileName ? readWholeFile(fileName) : std::nullopt;
    if (!bytes) return copyOut(fallback, buffer, size);
    const Profile profile = splitLines(*bytes);
    const SectionSpan span = findSection(profile, section);
    std::string_view value;
    if (span.header == kNone || findKey(profile, span, key, &value) == kNone) {
        return copyOut(fallback, buffer, size);
    }
    return copyOut(value, buffer, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                               const char* fileName) {
    if (!section || !fileName) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    std::optional<std::string> bytes = readWholeFile(fileName);
    if (!bytes) {
        // Only a missing file counts as empty. Going on after any other failure would replace
        // existing content that could not be read.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return FALSE;
        bytes.emplace();
    }
    Profile profile = splitLines(*bytes);
    // Removing something that is not there succeeds without touching the disk, so no file is
    // created for it.
    if (!applyWrite(profile, section, key, value)) return TRUE;
    const std::string out = joinLines(profile);
    ReplacementFile file;
    // Each step runs only if the one before returned 0, so commit is not reached after a failed
    // write.
    DWORD error = file.begin(fileName);
    if (error == 0) error = file.write(out.data(), static_cast<DWORD>(out.size()));
    if (error == 0) error = file.commit();
    if (error != 0) return failWith(error, FALSE);
    SetLastError(0);
    return TRUE;
}

}  // namespace platform
