// The nearest-colour match against an exhaustive search.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gdi/detail/GdiColor.h"

namespace platform::gdi {
namespace {

// Checks the palette matcher against a plain linear scan that serves as the reference answer. The
// scan takes the squared RGB distance to the table entries, and the test feeds random tables and
// colours to both and compares the indices. A fixed seed makes a failing round repeatable.
int exhaustiveNearest(const std::vector<RGBQUAD>& table, DWORD rgb) {
    int best = 0;
    // The largest possible distance is 3 * 255 * 255 = 195075, far below this start value, so
    // entry 0 is taken first.
    int bestDistance = 1 << 30;
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        const int dr = table[i].rgbRed - static_cast<int>((rgb >> 16) & 0xFF);
        const int dg = table[i].rgbGreen - static_cast<int>((rgb >> 8) & 0xFF);
        const int db = table[i].rgbBlue - static_cast<int>(rgb & 0xFF);
        const int d = dr * dr + dg * dg + db * db;
        // Strictly less keeps the lowest index on a tie, and the matcher has to break ties the
        // same way.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

TEST(GdiColorMatcher, AgreesWithAnExhaustiveSearch) {
    std::mt19937 random(20240613);
    auto byte = [&] { return static_cast<BYTE>(random() & 0xFF); };
    for (int round = 0; round < 40; ++round) {
        // Tables of every size, some with few distinct colours so that equal
        // entries and equal distances are common.
        const int size = 1 + static_cast<int>(random() % 256);
        // Four levels step by 255 / 3 = 85, giving channels 0, 85, 170 and 255; 256 levels step by
        // 1.
        const int levels = round % 3 == 0 ? 4 : 256;
        std::vector<RGBQUAD> table(size);
        for (RGBQUAD& q : table) {
            q = RGBQUAD{static_cast<BYTE>(byte() % levels * (255 / (levels - 1))),
                        static_cast<BYTE>(byte() % levels * (255 / (levels - 1))),
                        static_cast<BYTE>(byte() % levels * (255 / (levels - 1))), 0};
        }
        ColorMatcher matcher(table.data(), size);
        for (int i = 0; i < 3000; ++i) {
            const DWORD rgb = (static_cast<DWORD>(byte()) << 16) | (static_cast<DWORD>(byte()) << 8) | byte();
            ASSERT_EQ(matcher.nearest(rgb), exhaustiveNearest(table, rgb))
                << "round " << round << " colour " << std::hex << rgb;
        }
    }
}

}  // namespace
}  // namespace platform::gdi
