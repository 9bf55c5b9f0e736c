// Fixed runs of 32-bit little-endian words in object streams, the form of
// the small value records (rectangles, points, time words).
#pragma once

#include "platform/kernel/Types.h"

class FCFile;

// Writes the words at the file's position. Returns the bytes written; 0,
// writing nothing, when the file is not open.
pf::DWORD writeWords(FCFile& file, const pf::DWORD* words, int count);

// Reads count words at the file's position. Returns the bytes read; 0 when
// the file is not open. When the file ends before all of them, the words
// are left untouched and the position goes back to where it was.
pf::DWORD readWords(FCFile& file, pf::DWORD* words, int count);
