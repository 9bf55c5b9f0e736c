/*
 * Moves up to four words between memory and a stream through a local byte buffer, which fixes the
 * byte order on any host; a larger count transfers nothing.
 */
#include "foundation/StreamWords.h"

#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"

namespace {

// The longest run a record uses (a rectangle).
constexpr int kMaxWords = 4;

}  // namespace

pf::DWORD writeWords(FCFile& file, const pf::DWORD* words, int count) {
    if (!file.isOpen() || count < 0 || count > kMaxWords) return 0;
    unsigned char bytes[kMaxWords * 4];
    for (int i = 0; i < count; ++i) storeU32(bytes + 4 * i, words[i]);
    return file.write(bytes, static_cast<pf::DWORD>(count) * 4);
}

pf::DWORD readWords(FCFile& file, pf::DWORD* words, int count) {
    if (!file.isOpen() || count < 0 || count > kMaxWords) return 0;
    unsigned char bytes[kMaxWords * 4];
    const pf::DWORD size = static_cast<pf::DWORD>(count) * 4;
    const pf::DWORD got = file.read(bytes, size);
    if (got != size) {
        // Steps back over the partial read: with 16 bytes wanted and 10 got, it moves by -10 yet
        // returns 10, so success means a result of count * 4.
        file.skip(-static_cast<pf::LONG>(got));
        return got;
    }
    for (int i = 0; i < count; ++i) words[i] = loadU32(bytes + 4 * i);
    return got;
}
