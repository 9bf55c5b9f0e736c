/*
 * Backs minizip's table of file functions with the platform's file calls. openStream allocates a
 * ZipStream, which minizip hands back to the other functions as their stream pointer until
 * closeStream closes the handle and frees it. A failed read or write sets a flag in the stream
 * that is not reset; streamError and closeStream both report it. Streams share no state, so the
 * table's opaque pointer stays null.
 */
#include "foundation/ZipStreamIo.h"

#include <algorithm>
#include <limits>

#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"

namespace {

struct ZipStream {
    pf::HANDLE handle;
    bool failed = false;
};

ZipStream* streamOf(voidpf stream) { return static_cast<ZipStream*>(stream); }

// minizip asks for at most what fits its buffers; anything wider is cut.
pf::DWORD clampCount(uLong size) {
    return static_cast<pf::DWORD>(std::min<uLong>(size, std::numeric_limits<pf::DWORD>::max()));
}

voidpf openStream(voidpf, const void* filename, int mode) {
    if (filename == nullptr) return nullptr;
    pf::DWORD access = pf::GENERIC_READ;
    pf::DWORD share = pf::FILE_SHARE_READ;
    pf::DWORD disposition = pf::OPEN_EXISTING;
    // Only a pure read mode lets others read the archive meanwhile. Any mode with writing takes
    // the file without sharing.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) {
        access |= pf::GENERIC_WRITE;
        share = 0;
    }
    // This empties a file that already exists; without the create bit, a missing file makes the
    // open fail.
    if (mode & ZLIB_FILEFUNC_MODE_CREATE) disposition = pf::CREATE_ALWAYS;
    const pf::HANDLE handle =
        pf::CreateFileA(static_cast<const char*>(filename), access, share, disposition, pf::FILE_ATTRIBUTE_NORMAL);
    if (handle == pf::INVALID_HANDLE_VALUE) return nullptr;
    return new ZipStream{handle};
}

uLong readStream(voidpf, voidpf stream, void* buffer, uLong size) {
    pf::DWORD done = 0;
    // Reaching the end of the file is no failure: the call succeeds and the count is just smaller
    // than asked for.
    if (!pf::ReadFile(streamOf(stream)->handle, buffer, clampCount(size), &done)) streamOf(stream)->failed = true;
    return done;
}

uLong writeStream(voidpf, voidpf stream, const void* buffer, uLong size) {
    pf::DWORD done = 0;
    if (!pf::WriteFile(streamOf(stream)->handle, buffer, clampCount(size), &done)) streamOf(stream)->failed = true;
    return done;
}

ZPOS64_T tellStream(voidpf, voidpf stream) {
    pf::INT64 position = 0;
    if (!pf::SetFilePointerEx(streamOf(stream)->handle, 0, &position, pf::FILE_CURRENT)) {
        return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(position);
}

long seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    pf::DWORD method = pf::FILE_BEGIN;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) method = pf::FILE_CURRENT;
    if (origin == ZLIB_FILEFUNC_SEEK_END) method = pf::FILE_END;
    // Relative moves may go back: their offset is read as signed.
    if (method == pf::FILE_BEGIN && offset > static_cast<ZPOS64_T>(std::numeric_limits<pf::INT64>::max())) return -1;
    // An offset of -5 arrives as a huge unsigned number, and the cast turns it back into -5.
    return pf::SetFilePointerEx(streamOf(stream)->handle, static_cast<pf::INT64>(offset), nullptr, method) ? 0 : -1;
}

// A stream that failed a read or write reports the failure when closed,
// so that an archive written with a gap is never taken for a good one.
int closeStream(voidpf, voidpf stream) {
    ZipStream* s = streamOf(stream);
    // The handle is closed first in the condition, so that a stream with a failure still gives it
    // up.
    const bool closed = pf::CloseHandle(s->handle) != 0 && !s->failed;
    delete s;
    return closed ? 0 : -1;
}

int streamError(voidpf, voidpf stream) { return streamOf(stream)->failed ? 1 : 0; }

}  // namespace

void fillZipStreamFunctions(zlib_filefunc64_def& functions) {
    functions.zopen64_file = openStream;
    functions.zread_file = readStream;
    functions.zwrite_file = writeStream;
    functions.ztell64_file = tellStream;
    functions.zseek64_file = seekStream;
    functions.zclose_file = closeStream;
    functions.zerror_file = streamError;
    functions.opaque = nullptr;
}
