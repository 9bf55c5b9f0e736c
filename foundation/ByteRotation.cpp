/*
 * Scrambles bytes in place by rotating each one by an amount from a key-seeded table, and undoes
 * it with the opposite rotation. Both directions rebuild the same table, so the key and the
 * region's start must match.
 */
#include "foundation/ByteRotation.h"

#include "foundation/UxStaticRandom.h"

namespace {

pf::BYTE rotateLeft(pf::BYTE b, int bits) {
    // The mask turns a shift of 8 into 0 when bits is 0, leaving the byte as it is. By 1 bit, 0x81
    // becomes 0x03, and rotateRight brings it back.
    return static_cast<pf::BYTE>((b << bits) | (b >> ((8 - bits) & 7)));
}

pf::BYTE rotateRight(pf::BYTE b, int bits) {
    return static_cast<pf::BYTE>((b >> bits) | (b << ((8 - bits) & 7)));
}

template <typename Rotate>
void rotateRegion(std::int32_t key, char* data, std::size_t size, Rotate rotate) {
    if (!data || size == 0) return;
    pf::BYTE table[kRotationTableSize];
    makeRotationTable(key, kRotationRange, table, kRotationTableSize);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>(
            rotate(static_cast<pf::BYTE>(data[i]), table[i % kRotationTableSize]));
    }
}

}  // namespace

void makeRotationTable(std::int32_t key, int range, pf::BYTE* out, int count) {
    if (!out || count <= 0) return;
    if (range <= 0 || range > 256) range = 256;
    UxStaticRandom random(0);
    random.seed(static_cast<std::uint32_t>(key));
    for (int j = 0; j < count; ++j) out[j] = static_cast<pf::BYTE>(random.getRandom(range));
}

void scrambleBytes(std::int32_t key, char* data, std::size_t size) {
    rotateRegion(key, data, size, rotateLeft);
}

void unscrambleBytes(std::int32_t key, char* data, std::size_t size) {
    rotateRegion(key, data, size, rotateRight);
}
