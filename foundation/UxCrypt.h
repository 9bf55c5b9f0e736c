// The file scrambler: every byte of a file's first `limit` bytes is rotated
// by a key-seeded amount from 0 to 7 bits (foundation/ByteRotation.h), to the
// left to scramble and to the right to unscramble. The amount of a byte
// depends only on its offset in the file modulo 256.
//
// The file is rewritten through a temporary file that replaces it once
// complete, so an interrupted run never leaves it half scrambled.
#pragma once

#include "platform/kernel/Types.h"

class UxCrypt {
public:
    // Bytes read and written per step.
    static constexpr pf::DWORD kBlockSize = 1048576;

    UxCrypt() = default;
    virtual ~UxCrypt() = default;

    // Fills count bytes with key-seeded values below range (0 or above 256
    // counts as 256).
    static void makeShiftTable(int key, int range, pf::BYTE* out, int count);

    // Scramble or unscramble the first min(file size, limit) bytes of a file
    // in place (the whole file when it is 4 GB or larger). Nothing happens,
    // and the result is false, for a null path, a folder path, a missing
    // file or one that cannot be replaced; read errors are those of FCFile.
    // True when the file was processed.
    static bool encryptFile(const char* path, int key, pf::DWORD limit);
    static bool decryptFile(const char* path, int key, pf::DWORD limit);

private:
    static bool processFile(const char* path, int key, pf::DWORD limit, bool scramble);
};
