// The Motion JPEG planes of the AVI writer: known BT.601 full-range values
// of plain colours, and the 4-byte rows (sixteen pixels at a time where the
// processor has AVX2) giving the very bytes of the same pixels as 3-byte
// rows (one at a time) at every width around the groups, with the fourth
// byte of each pixel ignored.
#include "platform/movie/detail/JpegPlanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct JpegPlaneRows {
    std::vector<pf::BYTE> lumaUpper, lumaLower, cb, cr;
};

// Two rows of width pixels 0x00RRGGBB made from bpp-byte pixels; fourth
// is the fourth byte of a 4-byte pixel.
JpegPlaneRows jpegPlanes(const std::vector<pf::DWORD>& upper, const std::vector<pf::DWORD>& lower, int bpp,
                         pf::BYTE fourth) {
    const auto width = static_cast<pf::LONG>(upper.size());
    auto pack = [&](const std::vector<pf::DWORD>& row) {
        std::vector<pf::BYTE> bytes;
        for (pf::DWORD p : row) {
            bytes.insert(bytes.end(), {static_cast<pf::BYTE>(p), static_cast<pf::BYTE>(p >> 8),
                                       static_cast<pf::BYTE>(p >> 16)});
            if (bpp == 4) bytes.push_back(fourth);
        }
        return bytes;
    };
    const std::vector<pf::BYTE> a = pack(upper);
    const std::vector<pf::BYTE> b = pack(lower);
    const std::size_t chroma = (upper.size() + 1) / 2;
    JpegPlaneRows out{std::vector<pf::BYTE>(upper.size()), std::vector<pf::BYTE>(upper.size()),
                      std::vector<pf::BYTE>(chroma), std::vector<pf::BYTE>(chroma)};
    pf::detail::jpegYuvRows(a.data(), b.data(), bpp, nullptr, nullptr, out.lumaUpper.data(), out.lumaLower.data(), out.cb.data(),
                            out.cr.data(), width);
    return out;
}

TEST(JpegPlanes, PlainColoursHaveTheirFullRangeValues) {
    struct Case {
        pf::DWORD colour;
        int y, cb, cr;
    };
    const Case cases[] = {
        {0x000000, 0, 128, 128}, {0xFFFFFF, 255, 128, 128}, {0xFF0000, 77, 85, 255},
        {0x00FF00, 149, 43, 21}, {0x0000FF, 29, 255, 107},  {0x808080, 128, 128, 128},
    };
    for (const Case& c : cases) {
        for (int bpp : {3, 4}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.colour << " from " << bpp << " bytes");
            const std::vector<pf::DWORD> row(19, c.colour);
            const JpegPlaneRows out = jpegPlanes(row, row, bpp, 0xFF);
            for (pf::BYTE y : out.lumaUpper) EXPECT_EQ(y, c.y);
            for (pf::BYTE y : out.lumaLower) EXPECT_EQ(y, c.y);
            for (pf::BYTE v : out.cb) EXPECT_EQ(v, c.cb);
            for (pf::BYTE v : out.cr) EXPECT_EQ(v, c.cr);
        }
    }
}

TEST(JpegPlanes, FourByteRowsMatchThreeByteRowsAtEveryWidth) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<int> widths;
    for (int w = 1; w <= 50; ++w) widths.push_back(w);
    widths.push_back(1280);
    for (int width : widths) {
        std::vector<pf::DWORD> upper(width);
        std::vector<pf::DWORD> lower(width);
        for (int x = 0; x < width; ++x) {
            // Random colours, with every channel at its ends often.
            const pf::DWORD pick = next();
            upper[x] = pick % 5 == 0 ? 0xFFFFFF * (pick / 5 % 2) : next() & 0xFFFFFF;
            lower[x] = pick % 7 == 0 ? 0xFF00FF : next() & 0xFFFFFF;
        }
        SCOPED_TRACE(testing::Message() << "width " << width);
        const JpegPlaneRows one = jpegPlanes(upper, lower, 3, 0);
        for (pf::BYTE fourth : {pf::BYTE{0}, pf::BYTE{0xFF}}) {
            const JpegPlaneRows eight = jpegPlanes(upper, lower, 4, fourth);
            EXPECT_EQ(eight.lumaUpper, one.lumaUpper);
            EXPECT_EQ(eight.lumaLower, one.lumaLower);
            EXPECT_EQ(eight.cb, one.cb);
            EXPECT_EQ(eight.cr, one.cr);
        }
    }
}

}  // namespace
