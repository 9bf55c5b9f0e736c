/*
 * Flattens DIB pixels for comparison, makes picture files that no longer name their key, and turns
 * bytes into an in-memory file for the loaders.
 */
#include "surface/tests/GyuTestSupport.h"

#include <gtest/gtest.h>

#include "foundation/LittleEndian.h"
#include "surface/UxGyuImage.h"

namespace surface::test {

Bytes pixelBytes(const FCDib& dib) {
    Bytes out;
    const int rowBytes = dib.getWidth() * dib.bitDepth() / 8;
    for (int y = 0; y < dib.getHeight(); ++y) {
        const pf::BYTE* row = dib.pixelAddress(0, y);
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

Bytes keylessGyu(const FCDib& color, pf::LONG requested, pf::DWORD mode, pf::LONG& key) {
    UxGyuImage image;
    EXPECT_TRUE(image.encode(color, requested, mode));
    key = image.getKey();
    EXPECT_NE(key, UxGyuHeader::kNoKey) << "the picture is scrambled";
    Bytes bytes = image.bytes();
    // The stored key lies at offset 8; the pixel data stays scrambled with the key returned to the
    // caller.
    storeU32(&bytes[8], 0);
    return bytes;
}

void openBytes(FCFile& file, const Bytes& bytes) {
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    file.seek(pf::FILE_BEGIN, 0);
}

}  // namespace surface::test
