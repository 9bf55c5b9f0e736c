/*
 * Static helpers on paths: they query and change attributes and times, create folders, find unique
 * names, read files ahead and ask the user before overwriting. Most queries come down to
 * attributesOf, which makes the path full and asks the system for its attributes, and many of the
 * changes call those queries first. No state is kept between calls, so an answer describes the
 * moment of the query and the file may have changed by the time it is used. Times pass through
 * here as local time and are converted when they are written to a file.
 */
#include "foundation/FCFileUty.h"

#include <cstdio>
#include <optional>
#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "platform/text/CodePage.h"
#include "platform/kernel/DosDateTime.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileTime.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/TimeZone.h"

namespace {

constexpr char kOverwriteCaption[] = "System Manager - inquire writting";
constexpr char kUtyReadCaption[] = "System Manager - inquire reading";
// "は\nすでに存在しています。上書きしてもよろしいでしょうか？"
constexpr char kOverwriteText[] =
    "\x82\xCD\n\x82\xB7\x82\xC5\x82\xC9\x91\xB6\x8D\xDD\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81"
    "B\x8F\xE3\x8F\x91\x82\xAB\x82\xB5\x82\xC4\x82\xE0\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB5\x82"
    "\xE5\x82\xA4\x82\xA9\x81H";
// "は\n存在しません。読み込み処理を中止します。"
constexpr char kMissingText[] =
    "\x82\xCD\n\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8F\x88\x97\x9D\x82\xF0\x92\x86\x8E~\x82\xB5\x82\xDC\x82\xB7\x81"
    "B";
// Their strings in the language module.
constexpr pf::UINT kOverwriteTextId = 2020;
constexpr pf::UINT kMissingTextId = 2021;
// The boxes have no owner window; MB_TASKMODAL still blocks the other top-level windows of the
// calling thread while one is open.
constexpr pf::UINT kPromptStyle = pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;

constexpr char kUnique[] = "%unique%";
constexpr char kUniqueForm[] = "%YY%%MM%%DD%_%hh%%mm%%ss%%ms%_%id%";
constexpr char kId[] = "%id%";
constexpr pf::DWORD kLastCounter = 4294967294u;

pf::DWORD attributesOf(const char* path) {
    if (path == nullptr) return pf::INVALID_FILE_ATTRIBUTES;
    return pf::GetFileAttributesA(FCPathName(path).getPath());
}

// A time rounded through the DOS form; false when it has none.
bool roundThroughDos(const pf::FILETIME& t, pf::FILETIME& out) {
    // The DOS form counts in steps of two seconds and starts at 1980, so close times can become
    // equal and an earlier date has no such form.
    pf::WORD date = 0;
    pf::WORD time = 0;
    return pf::FileTimeToDosDateTime(&t, &date, &time) && pf::DosDateTimeToFileTime(date, time, &out);
}

// Replaces every occurrence of key in text. The keys are ASCII bytes that
// are neither lead nor trail bytes at their start ('%'), so a match always
// starts on a character.
void replaceAll(std::string& text, const std::string& key, const std::string& by) {
    // The search goes on behind the inserted text, so a replacement is not scanned again and the
    // loop ends even if it held the key.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + by.size())) {
        text.replace(at, key.size(), by);
    }
}

// The last `width` digits of the number, zero-padded.
std::string digits(unsigned number, int width) {
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    // Cuts as well as pads: 2024 with width 2 gives "24", 7 gives "07", and 45 with width 3 gives
    // "045".
    return text.substr(text.size() - static_cast<std::size_t>(width));
}

// Fills in the time keys and leaves %id% for makeUniqueName. The keys are case-sensitive: %MM% is
// the month, %mm% the minute.
std::string expandTime(std::string text, const pf::SYSTEMTIME& now) {
    if (text.empty()) text = kUnique;
    // Must come before the loop, since the form put in here is itself made of time keys. For 5
    // March 2024, 14:07:09.045, "%unique%" ends as "240305_140709045_%id%".
    replaceAll(text, kUnique, kUniqueForm);
    const struct {
        const char* key;
        unsigned value;
        int width;
    } fields[] = {{"%YYYY%", now.wYear, 4}, {"%YY%", now.wYear, 2},   {"%MM%", now.wMonth, 2},
                  {"%DD%", now.wDay, 2},    {"%hh%", now.wHour, 2},   {"%mm%", now.wMinute, 2},
                  {"%ss%", now.wSecond, 2}, {"%ms%", now.wMilliseconds, 3}};
    for (const auto& f : fields) replaceAll(text, f.key, digits(f.value, f.width));
    return text;
}

std::string counterText(pf::DWORD counter) {
    // Eight hexadecimal digits and the terminator; counter 26 gives "0000001a".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", counter);
    return text;
}

// What reserving a name came to.
enum class Reserve { Made, Taken, Failed };

// Makes the file empty and new, never through a link.
Reserve reserveName(const std::string& name) {
    FCFile file;
    // CREATE_NEW tests and creates in one step, so two programs cannot both get the same name. The
    // quiet flag turns a failure into a code instead of a box, and the handle closes on return,
    // leaving the empty file behind.
    const pf::DWORD err = file.open(name.c_str(), pf::CREATE_NEW, pf::GENERIC_READ | pf::GENERIC_WRITE, 0,
                                    pf::FILE_ATTRIBUTE_NORMAL, true);
    if (err == 0) return Reserve::Made;
    // The caller goes on to the next name after Taken but gives up after Failed, as a missing
    // folder or denied access would fail for the other names too.
    return (err == pf::ERROR_FILE_EXISTS || err == pf::ERROR_ALREADY_EXISTS) ? Reserve::Taken : Reserve::Failed;
}

// Keeps the block size the caller's string already has.
void store(FCString& pattern, const std::string& text) { pattern.create(pattern.getBlockSize(), text.c_str()); }

// The local time now as a file time.
pf::FILETIME localNow() { return UxTimeCore().getFileTime(); }

// which is the place in setFileTimes' argument order: 0 creation, 1 last access, 2 last write. The
// other two stay null and so unchanged.
bool setOneTime(const char* path, int which, const pf::FILETIME* time) {
    // A null time means now, taken as local time because setFileTimes converts from local.
    const pf::FILETIME now = time ? *time : localNow();
    const pf::FILETIME* times[3] = {nullptr, nullptr, nullptr};
    times[which] = &now;
    return FCFileUty::setFileTimes(path, times[0], times[1], times[2]);
}

}  // namespace

// --- Queries ---------------------------------------------------------------

bool FCFileUty::exists(const char* path, pf::DWORD* attributes) {
    const pf::DWORD found = attributesOf(path);
    // On false the caller's attributes are left untouched.
    if (found == pf::INVALID_FILE_ATTRIBUTES) return false;
    if (attributes) *attributes = found;
    return true;
}

pf::DWORD FCFileUty::getAttributes(const char* path) { return attributesOf(path); }

bool FCFileUty::hasAttributes(const char* path, pf::DWORD bits) {
    pf::DWORD attributes = 0;
    // One of the bits is enough here, while hasAllAttributes wants them all. With bits of 0 an
    // existing path gives false here and true there.
    return exists(path, &attributes) && (attributes & bits) != 0;
}

bool FCFileUty::hasAllAttributes(const char* path, pf::DWORD bits) {
    pf::DWORD attributes = 0;
    return exists(path, &attributes) && (attributes & bits) == bits;
}

bool FCFileUty::isFolder(const char* path) { return hasAttributes(path, pf::FILE_ATTRIBUTE_DIRECTORY); }

// Not the opposite of isFolder: for a path that does not exist both are false.
bool FCFileUty::isFile(const char* path) {
    pf::DWORD attributes = 0;
    return exists(path, &attributes) && (attributes & pf::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FCFileUty::existsFile(const char* path) {
    if (path == nullptr) return false;
    // A folder passes this test too. Failing it, a file name is still accepted when the folder it
    // would lie in exists, so true does not promise that the file is there.
    if (exists(path)) return true;
    const FCPathName name(path);
    FCString folder;
    return name.isFile() && name.getFolder(folder, true) && isFolder(folder.getText());
}

int FCFileUty::getPathKind(const char* path) {
    if (path == nullptr) return kKindNothing;
    const FCPathName name(path);
    const std::string text = name.getPath();
    if (text.find_first_of("*?") != std::string::npos) {
        FCString folder;
        // Only the folder before the pattern is checked, not whether something matches:
        // "C:\data\*.txt" is a pattern as soon as C:\data is a folder.
        return name.getFolder(folder, true) && isFolder(folder.getText()) ? kKindPattern : kKindNothing;
    }
    pf::DWORD attributes = 0;
    if (!exists(text.c_str(), &attributes)) return kKindNothing;
    return (attributes & pf::FILE_ATTRIBUTE_DIRECTORY) ? kKindFolder : kKindFile;
}

bool FCFileUty::isOlder(const pf::FILETIME& a, const pf::FILETIME& b, bool coarse) {
    if (!coarse) return pf::fileTimeValue(a) < pf::fileTimeValue(b);
    pf::FILETIME roundedA;
    pf::FILETIME roundedB;
    // When either time has no DOS form the answer is false, whichever way round the two are
    // passed.
    return roundThroughDos(a, roundedA) && roundThroughDos(b, roundedB) &&
           pf::fileTimeValue(roundedA) < pf::fileTimeValue(roundedB);
}

bool FCFileUty::isNewer(const char* path, const pf::FILETIME& reference, pf::FILETIME& lastWrite) {
    if (!isFile(path)) return false;
    FCFile file;
    // Not quiet: a file that exists but cannot be opened brings up the Retry/Cancel box, and
    // Cancel throws out of this method.
    file.openRead(path);
    // Local time, so the reference must be local too. Times that cannot be read come back as zero
    // and therefore never count as newer; equal times do not either, and in both cases lastWrite
    // keeps its value.
    const pf::FILETIME written = file.getTime(0, false);
    if (pf::fileTimeValue(written) <= pf::fileTimeValue(reference)) return false;
    lastWrite = written;
    return true;
}

// --- Changes ---------------------------------------------------------------

bool FCFileUty::setAttributes(const char* path, pf::DWORD bits, int mode) {
    pf::DWORD current = 0;
    if (!exists(path, &current)) return false;
    // A mode other than kAddBits or kClearBits replaces the whole attribute set with bits.
    pf::DWORD next = bits;
    if (mode == kAddBits) next = current | bits;
    if (mode == kClearBits) next = current & ~bits;
    return pf::SetFileAttributesA(FCPathName(path).getPath(), next) != 0;
}

bool FCFileUty::addAttributes(const char* path, pf::DWORD bits) { return setAttributes(path, bits, kAddBits); }

bool FCFileUty::removeAttributes(const char* path, pf::DWORD bits) {
    pf::DWORD current = 0;
    if (!exists(path, &current)) return false;
    // Nothing to clear counts as success and saves the write.
    if ((current & bits) == 0) return true;
    return pf::SetFileAttributesA(FCPathName(path).getPath(), current & ~bits) != 0;
}

bool FCFileUty::setFileTimes(const char* path, const pf::FILETIME* creation, const pf::FILETIME* lastAccess,
                             const pf::FILETIME* lastWrite) {
    if (path == nullptr) return false;
    FCFile file;
    // Sharing both reading and writing lets the times be set while another program has the file
    // open, provided that program shares writing as well.
    if (file.open(path, pf::OPEN_EXISTING, pf::GENERIC_WRITE, pf::FILE_SHARE_READ | pf::FILE_SHARE_WRITE,
                  pf::FILE_ATTRIBUTE_NORMAL, true) != 0) {
        return false;
    }
    pf::FILETIME universal[3];
    const pf::FILETIME* given[3] = {creation, lastAccess, lastWrite};
    const pf::FILETIME* converted[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (!given[i]) continue;
        // All conversions are done before SetFileTime, so a time that cannot be converted leaves
        // the file's times as they were.
        if (!pf::LocalFileTimeToFileTime(given[i], &universal[i])) return false;
        converted[i] = &universal[i];
    }
    return pf::SetFileTime(file.getHandle(), converted[0], converted[1], converted[2]) != 0;
}

bool FCFileUty::setCreationTime(const char* path, const pf::FILETIME* time) { return setOneTime(path, 0, time); }

bool FCFileUty::setLastAccessTime(const char* path, const pf::FILETIME* time) {
    return setOneTime(path, 1, time);
}

bool FCFileUty::setLastWriteTime(const char* path, const pf::FILETIME* time) { return setOneTime(path, 2, time); }

bool FCFileUty::setLastWriteTime(const char* path, int year, int month, int day, int hour, int minute,
                                 int second) {
    UxTimeCore time;
    // A date or time that the set call rejects ends here, before the file is touched.
    if (!time.set(year, month, day, hour, minute, second, 0)) return false;
    return setLastWriteTime(path, &time.getFileTime());
}

bool FCFileUty::createFolder(const char* path) { return createFolder(path, false); }

bool FCFileUty::createFolder(const char* path, bool ownerOnly) {
    if (path == nullptr) return false;
    FCPathName folder(path);
    // The walk below makes a level when it meets the backslash behind it; without this one the
    // last level would be left out.
    folder.addBackslash();
    // An existing folder is left as it is, so ownerOnly has an effect only on levels created
    // below.
    if (isFolder(folder.getPath())) return true;
    // Each backslash after the root ends one level; the walk steps whole
    // characters so that a trail byte 0x5C is not taken for one.
    const std::string text = folder.getPath();
    bool created = false;
    for (const char* p = text.c_str(); *p; p = pf::CharNextExA(pf::CP_ACP, p)) {
        if (*p != '\\' || p == text.c_str()) continue;
        // For "C:\a\b\" the levels are "C:", which is passed over, then "C:\a" and "C:\a\b".
        const std::string level(text.c_str(), p);
        if (level.size() <= 2 && level.back() == ':') continue;  // the drive root
        if (isFolder(level.c_str())) continue;
        created = pf::CreateDirectoryA(level.c_str(), ownerOnly ? pf::FILE_ATTRIBUTE_ENCRYPTED : 0) != 0;
        // Levels made before the failure stay on the disk.
        if (!created) return false;
    }
    return created;
}

bool FCFileUty::createFolderFor(const char* path) {
    if (path == nullptr) return false;
    const FCPathName name(path);
    // A path that names a folder is created whole; for a file, as in "C:\out\log.txt", only
    // "C:\out\" is made.
    if (name.isFolder()) return createFolder(name.getPath());
    FCString folder;
    if (!name.getFolder(folder, true)) return false;
    return createFolder(folder.getText());
}

// --- Unique names ----------------------------------------------------------

bool FCFileUty::makeUniqueName(FCString& pattern, bool create) {
    pf::SYSTEMTIME now;
    // The clock is read once, so that all the fields of the name belong to the same instant.
    pf::GetLocalTime(&now);
    return makeUniqueName(pattern, create, now);
}

// Tries the expanded name as it stands if it holds no %id%, then names with a rising counter. The
// pattern is overwritten with the last name tried even when the result is false.
bool FCFileUty::makeUniqueName(FCString& pattern, bool create, const pf::SYSTEMTIME& now) {
    std::string text = expandTime(pattern.getText(), now);
    // Settles on a name that is free (reserving it when asked): stores it
    // and gives whether it was had; nothing when the name is taken.
    const auto settle = [&](const std::string& name) -> std::optional<bool> {
        // This look comes first in both modes. Without create it is the only test, so another
        // program may still take the name before the caller uses it.
        if (exists(name.c_str())) return std::nullopt;
        const Reserve made = create ? reserveName(name) : Reserve::Made;
        if (made == Reserve::Taken) return std::nullopt;
        store(pattern, name);
        // False when the file could not be made for a reason other than being taken, which ends
        // the search with that name stored.
        return made == Reserve::Made;
    };
    if (text.find(kId) == std::string::npos) {
        if (const std::optional<bool> had = settle(text)) return *had;
        // If "log.txt" is taken, the next names are "log.txt.00000000", "log.txt.00000001" and so
        // on.
        text += ".";
        text += kId;
    }
    std::string name;
    for (pf::DWORD counter = 0;; ++counter) {
        // Starts from text again, since replaceAll uses up the %id% in name.
        name = text;
        replaceAll(name, kId, counterText(counter));
        if (const std::optional<bool> had = settle(name)) return *had;
        // Tested after the attempt, so the last counter is tried as well, and the loop ends before
        // the counter could wrap to zero.
        if (counter == kLastCounter) break;
    }
    store(pattern, name);
    return false;
}

// --- Pre-reading -----------------------------------------------------------

bool FCFileUty::preCache(const char* path, int megabytes) {
    if (path == nullptr) return false;
    FCFile file;
    if (file.openRead(path, true) != 0) return false;
    const pf::INT64 size = file.getSize64();
    if (size < 0) return false;
    pf::UINT64 toRead = static_cast<pf::UINT64>(size);
    if (megabytes > 0) {
        // Megabytes to bytes: 3 becomes 3145728. Zero or less sets no limit.
        const pf::UINT64 limit = static_cast<pf::UINT64>(megabytes) << 20;
        if (limit < toRead) toRead = limit;
    }
    if (toRead == 0) return true;
    const pf::DWORD bufferSize = toRead > kPreCacheChunk ? kPreCacheChunk : static_cast<pf::DWORD>(toRead);
    void* buffer = FCHeap::malloc(bufferSize, 0);
    // The pre-reading is only a help, so a missing buffer is not reported as a failure.
    if (buffer == nullptr) return true;
    while (toRead > 0) {
        const pf::DWORD want = toRead > bufferSize ? bufferSize : static_cast<pf::DWORD>(toRead);
        pf::DWORD got = 0;
        // Calls the system directly rather than FCFile::read, whose failures would bring up a box.
        // A short read also ends the loop; a file cut shorter meanwhile would otherwise give 0
        // bytes for ever.
        if (!pf::ReadFile(file.getHandle(), buffer, want, &got) || got < want) break;
        toRead -= got;
    }
    FCHeap::free(buffer);
    return true;
}

// --- Prompts ---------------------------------------------------------------

bool FCFileUty::askOverwrite(const FCPathName& path) {
    // No question when nothing is there. A folder of that name does lead to the question.
    if (!exists(path.getPath())) return true;
    // The message begins with the Japanese topic particle, so the path is put directly in front of
    // it as the subject of the sentence.
    const std::string text = std::string(FCPathName::shownPath(path.getPath()).getText()) +
                             FCResource::loadString(kOverwriteTextId, kOverwriteText).getText();
    return pf::MessageBoxA(nullptr, text.c_str(), kOverwriteCaption, pf::MB_YESNO | kPromptStyle) == pf::IDYES;
}

bool FCFileUty::checkReadable(const FCPathName& path) {
    // Existence is all that is tested; opening the file may still fail afterwards.
    if (exists(path.getPath())) return true;
    const std::string text = std::string(FCPathName::shownPath(path.getPath()).getText()) +
                             FCResource::loadString(kMissingTextId, kMissingText).getText();
    pf::MessageBoxA(nullptr, text.c_str(), kUtyReadCaption, pf::MB_OK | kPromptStyle);
    return false;
}
