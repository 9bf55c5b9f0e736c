// FCFile: the one file class of the engine. Every loader, saver and
// serialiser reads and writes through it. It wraps a file handle of the
// platform layer, follows a shortcut file to its target when opening for
// reading, and, when asked, works on a memory buffer (UxMemFile) instead, so
// that the same serialisation code writes to disk or to memory.
//
// Failures are interactive: an open, read or write that fails shows a
// Japanese Retry/Cancel box naming the file and the cause; only when the
// user cancels does the operation throw CannotOpenException,
// CannotReadException or CannotWriteException.
#pragma once

#include <memory>

#include "foundation/FCString.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileTime.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/Types.h"

class FCPathName;
class UxMemFile;

class FCFile {
public:
    // Block size of the name.
    static constexpr int kNameBlockSize = 256;

    // Turns a shortcut file into the path of its target; false when the
    // shortcut cannot be loaded or resolved. Null: shortcuts are opened as
    // ordinary files.
    using ShortcutResolver = bool (*)(const char* shortcutPath, FCString& target);

    // Closed, empty name.
    FCFile();
    // Constructs and opens in one step (as open without the quiet flag).
    FCFile(const char* path, pf::DWORD creation, pf::DWORD access, pf::DWORD share,
           pf::DWORD attributes = pf::FILE_ATTRIBUTE_NORMAL);
    // Closes the file.
    virtual ~FCFile();

    FCFile(const FCFile&) = delete;
    FCFile& operator=(const FCFile&) = delete;

    // Installs the shortcut step of open and returns the previous one.
    static ShortcutResolver setShortcutResolver(ShortcutResolver resolver);
    // The cause that a failed open's box appends to the path, for the
    // system error code (code page 932).
    static FCString openFailureCause(pf::DWORD code);

    // Opening. Closes what is open, follows a shortcut (a path whose
    // extension is "lnk", when opening for reading), then runs the open loop
    // on the full path. Returns 0 on success; with the quiet flag, the error
    // code of a failed open (no box, no exception). Without it, a failure
    // shows the Retry/Cancel box; Cancel throws CannotOpenException with
    // the path as message. A failed open leaves the file closed.
    pf::DWORD open(const char* path, pf::DWORD creation, pf::DWORD access, pf::DWORD share,
                   pf::DWORD attributes, bool quiet = false);
    // The open loop on a path name; the name becomes its path.
    pf::DWORD open(const FCPathName& path, pf::DWORD creation, pf::DWORD access, pf::DWORD share,
                   pf::DWORD attributes, bool quiet = false);
    // OPEN_EXISTING, GENERIC_READ, FILE_SHARE_READ.
    pf::DWORD openRead(const char* path, bool quiet = false);
    // OPEN_ALWAYS, GENERIC_READ and GENERIC_WRITE, FILE_SHARE_READ.
    pf::DWORD openAlways(const char* path, bool quiet = false);
    // OPEN_EXISTING, GENERIC_READ and GENERIC_WRITE, FILE_SHARE_READ.
    pf::DWORD openReadWrite(const char* path, bool quiet = false);
    // Closes what is open and attaches a memory file over the buffer (which
    // stays the caller's), or over a new buffer of `size` bytes when the
    // buffer is null. Returns 0; -1 when the memory file cannot be set up
    // (the file is then closed).
    int openMemory(int size, void* buffer);
    // Detaches and destroys a memory file, or closes the handle; the name
    // becomes empty.
    void close();

    // Queries. While a memory file is attached the handle is invalid and
    // the name is the memory file's.
    pf::HANDLE getHandle() const { return handle_; }
    bool isOpen() const;
    const FCString& getName() const;
    // The low 32 bits of the size, the high ones in sizeHigh when given;
    // INVALID_FILE_SIZE when the size cannot be read.
    pf::DWORD getSize(pf::DWORD* sizeHigh = nullptr) const;
    // The full size; -1 when it cannot be read.
    pf::INT64 getSize64() const;

    // Reads the file's times and keeps one: kind 0 last write, 1 creation,
    // 2 last access. Made local unless utc; fills the time fields. When the
    // times cannot be read the kept time is zero.
    pf::FILETIME getTime(int kind = 0, bool utc = false);
    pf::WORD getYear() const { return timeFields_.wYear; }
    pf::WORD getMonth() const { return timeFields_.wMonth; }
    pf::WORD getDayOfWeek() const { return timeFields_.wDayOfWeek; }
    pf::WORD getDay() const { return timeFields_.wDay; }
    pf::WORD getHour() const { return timeFields_.wHour; }
    pf::WORD getMinute() const { return timeFields_.wMinute; }
    pf::WORD getSecond() const { return timeFields_.wSecond; }
    pf::WORD getMilliseconds() const { return timeFields_.wMilliseconds; }

    // Positioning. seek returns the new position, or INVALID_SET_FILE_POINTER.
    pf::DWORD seek(pf::DWORD moveMethod, pf::LONG distance);
    pf::DWORD getPosition() { return seek(pf::FILE_CURRENT, 0); }
    pf::DWORD skip(pf::LONG count);
    // Ends the file at the current position.
    bool setEndOfFile();
    // Ends the file at `size` and moves back to the smaller of the old
    // position and the new size. False, position unchanged, when the file
    // cannot be moved to the size or ended there.
    bool setSize(pf::DWORD size);

    // Transfer. Both return the bytes transferred (read: 0 at the end of the
    // file). A failure shows the Retry/Cancel box; Retry carries on with the
    // bytes not yet transferred, Cancel throws CannotReadException or
    // CannotWriteException with the name as message.
    pf::DWORD read(void* buffer, pf::DWORD count);
    pf::DWORD write(const void* buffer, pf::DWORD count);
    // A failure is shown in an OK box; nothing is thrown.
    void flush();
    // Copies up to count bytes from this file's position to the
    // destination's, through a buffer of min(count, bufferSize) bytes.
    // Returns the bytes written; 0 when the buffer cannot be had.
    pf::DWORD copyTo(FCFile& destination, pf::DWORD count, pf::DWORD bufferSize);

private:
    enum class Transfer { Read, Write };

    // The open loop: CreateFile, and on failure the box until Retry
    // succeeds or Cancel throws.
    pf::DWORD openLoop(const char* path, pf::DWORD creation, pf::DWORD access, pf::DWORD share,
                       pf::DWORD attributes, bool quiet);
    // Reads or writes the whole count, asking on each failure.
    pf::DWORD transfer(Transfer kind, void* buffer, pf::DWORD count);
    void storeTime(const pf::FILETIME& utcTime, bool utc);

    pf::HANDLE handle_ = pf::INVALID_HANDLE_VALUE;
    std::unique_ptr<UxMemFile> memFile_;
    FCString name_{kNameBlockSize};
    pf::FILETIME time_;
    pf::SYSTEMTIME timeFields_;
};
