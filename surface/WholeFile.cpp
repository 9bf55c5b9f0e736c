/*
 * Reads the rest of an open file into a vector, and writes a buffer out through a replacement file
 * that takes effect only at commit.
 */
#include "surface/WholeFile.h"

#include <algorithm>
#include <cstdint>

#include "foundation/FCFile.h"
#include "foundation/FileRemaining.h"
#include "platform/kernel/LastError.h"
#include "platform/files/ReplacementFile.h"

namespace surface {

bool readFileRest(FCFile& file, pf::DWORD size, std::vector<pf::BYTE>& data) {
    data.clear();
    if (!file.isOpen()) return false;
    const pf::INT64 remaining = bytesRemaining(file);
    if (remaining <= 0) return false;
    const auto available = static_cast<std::uint64_t>(remaining);
    // With 40 bytes left, a size of 100 gives 40 and a size of 0 also gives 40.
    const std::uint64_t wanted = size == 0 ? available : std::min<std::uint64_t>(size, available);
    // Only a size of 0 can get here with more than 32 bits, since size is itself a 32-bit count.
    if (wanted > 0xFFFFFFFFu) return false;
    data.resize(static_cast<std::size_t>(wanted));
    // Shrinks the buffer to the count read returned, so a short read leaves no zero bytes at the
    // end.
    data.resize(file.read(data.data(), static_cast<pf::DWORD>(wanted)));
    return !data.empty();
}

pf::DWORD writeWholeFile(const char* path, const void* data, std::size_t size) {
    if (path == nullptr) return pf::ERROR_INVALID_NAME;
    pf::ReplacementFile file;
    if (const pf::DWORD error = file.begin(path); error != 0) return error;
    // Written in pieces that a 32-bit count can carry.
    constexpr std::size_t kPiece = 0x40000000;
    const auto* bytes = static_cast<const pf::BYTE*>(data);
    // 2.5 GiB goes out as pieces of 1, 1 and 0.5 GiB; a size of 0 writes nothing and goes straight
    // to commit.
    for (std::size_t done = 0; done < size;) {
        const std::size_t piece = std::min(kPiece, size - done);
        if (const pf::DWORD error = file.write(bytes + done, static_cast<pf::DWORD>(piece)); error != 0) return error;
        done += piece;
    }
    return file.commit();
}

}  // namespace surface
