// FCFileUty: the plain tree copy, comparing a copy's source and target,
// symbolic links to folders, and the file operations by kind.
#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCFileEnumeration.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCHeap.h"
#include "foundation/FCPathName.h"
#include "platform/text/CodePage.h"
#include "platform/files/FileOps.h"
#include "platform/files/FindFile.h"
#include "platform/kernel/LastError.h"
#include "platform/system/ShellLink.h"

namespace {

// Longest substitute name of a link ("\??\" and the target), in bytes.
constexpr std::size_t kMaxLinkName = 511;
// Only its length of four bytes is used, in the limit check of createJunction.
constexpr char kSubstitutePrefix[] = "\\??\\";

std::string treeFullPath(const char* path) { return FCPathName(path).getPath(); }

bool isTreeFolderPath(const std::string& path) { return FCPathName(path.c_str()).isFolder(); }

// Paths joined with names, and both sides of treeLiesWithin, need the closing backslash.
std::string withBackslash(const std::string& path) { return isTreeFolderPath(path) ? path : path + "\\"; }

std::string treeWithoutBackslash(const std::string& path) {
    if (!isTreeFolderPath(path) || path.size() <= 3) return path;
    return path.substr(0, path.size() - 1);
}

// If the conversion fails, the text is used unchanged, and the comparison then depends on case.
std::string treeLowered(const std::string& text) {
    return pf::LCMapStringA(pf::CP_ACP, pf::LCMAP_LOWERCASE, text).value_or(text);
}

// A plain prefix test without regard to case; a folder lies within itself. Both paths must end in
// a backslash: "c:\a\sub\" starts with "c:\a\", but without the closing backslash "c:\ab" would
// also count as lying within "c:\a".
bool treeLiesWithin(const std::string& folder, const std::string& outer) {
    const std::string inner = treeLowered(folder);
    const std::string container = treeLowered(outer);
    return inner.compare(0, container.size(), container) == 0;
}

bool findData(const std::string& path, pf::WIN32_FIND_DATAA& data) {
    const pf::HANDLE search = pf::FindFirstFileA(path.c_str(), &data);
    if (search == pf::INVALID_HANDLE_VALUE) return false;
    pf::FindClose(search);
    return true;
}

// Reads up to count bytes; the bytes had.
pf::DWORD readBlock(FCFile& file, void* buffer, pf::DWORD count) {
    // One read may deliver fewer bytes than asked for, so reading goes on until the block is full
    // or a read gives 0.
    pf::DWORD total = 0;
    while (total < count) {
        const pf::DWORD got = file.read(static_cast<char*>(buffer) + total, count - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

// Compares the two open files of one size, block by block: four bytes at a
// time, then the rest of the block byte by byte. True when they are equal.
bool sameContents(FCFile& a, FCFile& b, std::uint64_t size, pf::DWORD block, unsigned char* bufferA,
                  unsigned char* bufferB) {
    while (size > 0) {
        const pf::DWORD want = size < block ? static_cast<pf::DWORD>(size) : block;
        // A short read counts as a difference, so a file that cannot be read to its expected size
        // is never reported as equal.
        if (readBlock(a, bufferA, want) != want || readBlock(b, bufferB, want) != want) return false;
        pf::DWORD at = 0;
        // With 10 bytes in the block, two steps compare bytes 0 to 7 and the loop after it
        // compares bytes 8 and 9.
        for (; at + 4 <= want; at += 4) {
            if (bufferA[at] != bufferB[at] || bufferA[at + 1] != bufferB[at + 1] ||
                bufferA[at + 2] != bufferB[at + 2] || bufferA[at + 3] != bufferB[at + 3]) {
                return false;
            }
        }
        for (; at < want; ++at) {
            if (bufferA[at] != bufferB[at]) return false;
        }
        size -= want;
    }
    return true;
}

// Copies one file, or with kTreeSourceFolder the contents of a folder, calling itself for each
// entry. Nothing is reported: a file that fails to copy does not stop the others.
void copyTreeAt(const std::string& destination, const std::string& source, pf::DWORD flags) {
    if (!(flags & FCFileUty::kTreeSourceFolder)) {
        // With kTreeIntoFolder the destination is a folder and the source's file name is added;
        // otherwise the destination is already the full name of the new file.
        const std::string target = (flags & FCFileUty::kTreeIntoFolder)
                                       ? withBackslash(destination) + FCPathName(source.c_str()).getFileName()
                                       : destination;
        // A last argument of 1 makes CopyFileA fail when the target exists, which leaves the
        // existing file untouched.
        pf::CopyFileA(source.c_str(), target.c_str(), (flags & FCFileUty::kTreeKeepExisting) ? 1 : 0);
        return;
    }
    const std::string from = withBackslash(source);
    const std::string to = withBackslash(destination);
    // A folder copied into itself would grow without end.
    if (treeLiesWithin(to, from)) return;
    FCFileEnumeration entries;
    entries.setPath((from + "*").c_str());
    while (entries.findNext()) {
        const pf::WIN32_FIND_DATAA& data = entries.getFindData();
        const std::string name = data.cFileName;
        if (!(data.dwFileAttributes & pf::FILE_ATTRIBUTE_DIRECTORY)) {
            // The folder flag is dropped so that the call takes the single-file branch, and the
            // keep-existing choice is carried along.
            copyTreeAt(to, from + name,
                       FCFileUty::kTreeIntoFolder | (flags & FCFileUty::kTreeKeepExisting));
            continue;
        }
        // A linked folder is not entered.
        if (data.dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT) continue;
        // At top level a subfolder is at most created empty; its contents are not copied.
        if (flags & FCFileUty::kTreeTopLevel) {
            if (!(flags & FCFileUty::kTreeNoSubFolders)) FCFileUty::createFolder((to + name).c_str());
            continue;
        }
        // The folder must exist before the call below, because CopyFileA does not create missing
        // folders. The unchanged flags still include kTreeSourceFolder, so the call handles a
        // folder again.
        FCFileUty::createFolder((to + name).c_str());
        copyTreeAt(to + name, from + name, flags);
    }
}

}  // namespace

void FCFileUty::copyTree(const char* destination, const char* source, pf::DWORD flags) {
    if (destination == nullptr || source == nullptr) return;
    copyTreeAt(treeFullPath(destination), treeFullPath(source), flags);
}

void FCFileUty::copyPath(const char* destination, const char* source, pf::DWORD flags) {
    if (destination == nullptr || source == nullptr || !exists(source)) return;
    const std::string from = treeFullPath(source);
    const std::string to = treeFullPath(destination);
    const bool sourceFolder = isFolder(from.c_str());
    // A missing destination is prepared by the kind of the source: for a folder the destination
    // itself is created, for a file createFolderFor is used instead.
    if (!exists(to.c_str())) {
        if (sourceFolder) {
            createFolder(to.c_str());
        } else {
            createFolderFor(to.c_str());
        }
    }
    // A destination that still does not exist is judged by its spelling: a trailing backslash
    // makes it a folder, otherwise it is the name of the new file.
    const bool destinationFolder = isFolder(to.c_str()) || (!exists(to.c_str()) && isTreeFolderPath(to));
    // A folder cannot be copied onto a file.
    if (sourceFolder && !destinationFolder) return;
    if (sourceFolder) {
        copyTree(withBackslash(to).c_str(), withBackslash(from).c_str(), flags | kTreeSourceFolder | kTreeIntoFolder);
    } else if (destinationFolder) {
        copyTree(to.c_str(), from.c_str(), flags | kTreeIntoFolder);
    } else {
        copyTree(to.c_str(), from.c_str(), flags);
    }
}

// Tells whether the destination needs a new copy of the source. Positive results say yes: 1 when
// the destination is missing, 2 when it is older and was not found equal. Negative results give
// the reason for not copying or for giving up, such as -6 for a destination that is not older and
// -7 for equal contents.
int FCFileUty::compareFiles(const char* destination, const char* source, pf::DWORD flags) {
    if (source == nullptr || !exists(source)) return -1;
    if (isFolder(source)) return -2;
    if (destination == nullptr || !exists(destination)) return 1;
    if (isFolder(destination)) return -3;
    FCFile from;
    if (from.openRead(source, true) != 0) return -4;
    FCFile to;
    if (to.openRead(destination, true) != 0) return -5;
    const pf::FILETIME sourceTime = from.getTime(0, true);
    const pf::FILETIME destinationTime = to.getTime(0, true);
    if (!isOlder(destinationTime, sourceTime, (flags & kCompareCoarseTimes) != 0)) return -6;
    // Without the contents check, an older destination is enough to call for a copy.
    if (!(flags & kCompareContents)) return 2;
    const pf::INT64 sourceSize = from.getSize64();
    const pf::INT64 destinationSize = to.getSize64();
    constexpr pf::INT64 kFourGiB = pf::INT64{1} << 32;
    // Sizes from 4294967296 bytes up, and negative ones, are turned away before any contents are
    // read.
    if (sourceSize < 0 || destinationSize < 0 || sourceSize >= kFourGiB || destinationSize >= kFourGiB) return -8;
    if (sourceSize != destinationSize) return 2;
    // Two empty files are equal without reading; going on would ask for buffers of 0 bytes.
    if (sourceSize == 0) return -9;
    // A file smaller than the buffer limit gets buffers of its own size and is compared in a
    // single block.
    const pf::DWORD block =
        sourceSize < kCompareBufferSize ? static_cast<pf::DWORD>(sourceSize) : kCompareBufferSize;
    FCHeapPtr bufferA(block);
    FCHeapPtr bufferB(block);
    // These blocks are allocated without the throwing flag, so a failure shows only as null.
    if (bufferA.get() == nullptr || bufferB.get() == nullptr) return -10;
    const bool same = sameContents(from, to, static_cast<std::uint64_t>(sourceSize), block,
                                   static_cast<unsigned char*>(bufferA.get()),
                                   static_cast<unsigned char*>(bufferB.get()));
    return same ? -7 : 2;
}

// Puts a directory symbolic link in place of the folder. Returns 0 on success, an HRESULT for most
// failures and a plain 1 when the folder could not be created.
pf::LONG FCFileUty::createJunction(const char* folder, const char* target) {
    if (folder == nullptr || target == nullptr || *target == '\0') {
        return pf::HRESULT_FROM_WIN32(pf::ERROR_INVALID_PARAMETER);
    }
    const std::string destination = treeFullPath(target);
    // The prefix takes 4 of the 511 bytes, so a target of 507 bytes passes and one of 508 is
    // refused.
    if (std::string(kSubstitutePrefix).size() + destination.size() > kMaxLinkName) {
        return pf::HRESULT_FROM_WIN32(pf::ERROR_FILENAME_EXCED_RANGE);
    }
    // The trailing backslash is cut because the search in findData would find nothing with it.
    const std::string link = treeWithoutBackslash(treeFullPath(folder));
    pf::WIN32_FIND_DATAA data;
    const bool existed = findData(link, data);
    if (existed && !(data.dwFileAttributes & pf::FILE_ATTRIBUTE_DIRECTORY)) {
        return pf::HRESULT_FROM_WIN32(pf::ERROR_DIRECTORY);
    }
    // A missing folder is created first, so that both cases continue with the same removal step.
    if (!existed && !createFolder(link.c_str())) return 1;
    // The folder makes way for the link; an empty folder only.
    if (!pf::RemoveDirectoryA(link.c_str())) {
        // Saved before the cleanup call, which could overwrite it.
        const pf::DWORD error = pf::GetLastError();
        if (!existed) pf::RemoveDirectoryA(link.c_str());
        return pf::HRESULT_FROM_WIN32(error);
    }
    if (!pf::CreateSymbolicLinkA(link.c_str(), destination.c_str(), pf::SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        const pf::DWORD error = pf::GetLastError();
        // An empty folder that was there before is put back.
        if (existed && !(data.dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT)) {
            pf::CreateDirectoryA(link.c_str());
        }
        return pf::HRESULT_FROM_WIN32(error);
    }
    return 0;
}

// The meaning of the two paths depends on the kind: 0 creates the folder first, 1 copies from
// first to second, 2 makes first a link to second. Unknown kinds return false.
bool FCFileUty::fileOperation(int kind, const char* first, const char* second, pf::DWORD flags) {
    switch (kind) {
        case 0:
            if (flags & 1) return createFolderFor(first);
            // A folder that already exists counts as success.
            return isFolder(first) || createFolder(first);
        case 1:
            // copyPath takes the destination first, hence the swapped arguments. It returns
            // nothing, so true means only that the copy was attempted.
            copyPath(second, first, flags);
            return true;
        case 2:
            return createJunction(first, second) == 0;
        default:
            return false;
    }
}
