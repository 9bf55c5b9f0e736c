// The delta animation files of the effects' tests: 8 × 8 pages, page k
// setting pixel (k % 8, k / 8) to base + k + 1 (full colour: blue low;
// 8-bit: the index), then the block end, with the header's wait as given.
#pragma once

#include <string>

#include "animation/tests/DltFixture.h"
#include "foundation/LittleEndian.h"

namespace effects::test {

struct CountingDlt {
    int pages = 16;
    bool indexed = false;
    bool loop = false;
    pf::DWORD base = 0;
    pf::DWORD wait = 100;
};

inline std::string countingDlt(const CountingDlt& c) {
    using namespace dlt_test;
    DltFile f(8, 8, (c.indexed ? kIndexed : kFull) | (c.loop ? D::kHeaderLoop : 0));
    for (int page = 0; page < c.pages; ++page) {
        const auto k = static_cast<pf::DWORD>(page);
        const pf::DWORD value = c.base + k + 1;
        f.raw({k % 8, k / 8, 1, 1}, c.indexed ? Bytes{static_cast<std::uint8_t>(value)} : pixelBytes({value}));
    }
    f.blockEnd();
    Bytes bytes = f.bytes();
    storeU32(bytes.data() + 20, c.wait);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace effects::test
