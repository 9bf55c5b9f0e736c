#include "foundation/UxCrypt.h"

#include <algorithm>

#include "foundation/ByteRotation.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCHeap.h"
#include "foundation/FCPathName.h"
#include "platform/files/ReplacementFile.h"

namespace {

constexpr pf::INT64 kNoLimitSize = pf::INT64{1} << 32;

}  // namespace

void UxCrypt::makeShiftTable(int key, int range, pf::BYTE* out, int count) {
    makeRotationTable(key, range, out, count);
}

bool UxCrypt::encryptFile(const char* path, int key, pf::DWORD limit) {
    return processFile(path, key, limit, true);
}

bool UxCrypt::decryptFile(const char* path, int key, pf::DWORD limit) {
    return processFile(path, key, limit, false);
}

bool UxCrypt::processFile(const char* path, int key, pf::DWORD limit, bool scramble) {
    if (path == nullptr) return false;
    const FCPathName name(path);
    if (!name.isFile() || !FCFileUty::isFile(name.getPath())) return false;

    // The replacement is begun before the file is opened: it refuses a file
    // that is open without delete sharing, as the file itself then is.
    pf::ReplacementFile target;
    if (target.begin(name.getPath()) != 0) return false;
    FCFile source;
    source.openRead(name.getPath());
    const pf::INT64 size = source.getSize64();
    if (size < 0) return false;
    const pf::INT64 changed = size >= kNoLimitSize ? size : std::min<pf::INT64>(size, limit);
    if (changed == 0) return true;
    FCHeapPtr buffer(kBlockSize);
    if (!buffer.get()) return false;
    char* block = static_cast<char*>(buffer.get());

    // Blocks start at multiples of 1 MB, itself a multiple of the table's
    // 256 entries, so rotating each block from its start keeps the amounts
    // tied to the file offset.
    pf::INT64 done = 0;
    for (;;) {
        const pf::DWORD got = source.read(block, kBlockSize);
        if (got == 0) break;
        const auto rotated = static_cast<std::size_t>(std::clamp<pf::INT64>(changed - done, 0, got));
        if (scramble) {
            scrambleBytes(key, block, rotated);
        } else {
            unscrambleBytes(key, block, rotated);
        }
        if (target.write(block, got) != 0) return false;
        done += got;
    }
    source.close();
    return target.commit() == 0;
}
