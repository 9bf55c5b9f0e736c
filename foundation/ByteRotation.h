// Key-seeded rotation of bytes: the scramble behind keyed text files and
// keyed settings files, and the table of the file scrambler. A Mersenne
// Twister seeded with the key yields a table of rotation amounts; byte i of a
// region is rotated by table[i mod 256] bits, to the left to scramble and to
// the right to unscramble.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kernel/Types.h"

// The table length of the scramble, and the range of its amounts.
constexpr int kRotationTableSize = 256;
constexpr int kRotationRange = 8;

// Fills count bytes with key-seeded values below range: a UxStaticRandom
// seeded with the key (no outputs discarded) draws getRandom(range) for each
// entry. A range of 0 or above 256 counts as 256.
void makeRotationTable(std::int32_t key, int range, pf::BYTE* out, int count);

// Rotate the size bytes at data in place by the key's table (256 amounts
// below 8); an empty region is left alone.
void scrambleBytes(std::int32_t key, char* data, std::size_t size);
void unscrambleBytes(std::int32_t key, char* data, std::size_t size);
