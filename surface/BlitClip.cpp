#include "surface/BlitClip.h"

#include <algorithm>
#include <cstdint>

namespace surface {

namespace {

// One axis: destination start d, source start s, length n, extents D and S.
bool clipAxis(int& d, int& s, int& n, int destinationExtent, int sourceExtent) {
    std::int64_t dd = d, ss = s, nn = n;
    if (dd < 0 && dd < ss) {
        ss -= dd;
        nn += dd;
        dd = 0;
    } else if (dd < 0 || ss < 0) {
        dd -= ss;
        nn += ss;
        ss = 0;
    }
    if (nn <= 0 || dd >= destinationExtent || ss >= sourceExtent) return false;
    nn = std::min<std::int64_t>(dd + nn, destinationExtent) - dd;
    nn = std::min<std::int64_t>(ss + nn, sourceExtent) - ss;
    if (nn <= 0) return false;
    d = static_cast<int>(dd);
    s = static_cast<int>(ss);
    n = static_cast<int>(nn);
    return true;
}

// One axis of clipToPicture: the block starts at d (source s, length n) and
// the picture is read from d + offset on.
bool clipToExtent(int& d, int& s, int& n, std::int64_t offset, int extent) {
    std::int64_t start = d + offset;
    if (start < 0) {
        if (-start >= n) return false;
        const int cut = static_cast<int>(-start);
        d += cut;
        s += cut;
        n -= cut;
        start = 0;
    }
    if (start >= extent) return false;
    n = static_cast<int>(std::min<std::int64_t>(n, extent - start));
    return n > 0;
}

}  // namespace

bool clipBlock(BlitBlock& block, int destinationWidth, int destinationHeight, int sourceWidth,
               int sourceHeight) {
    BlitBlock b = block;
    if (!clipAxis(b.dx, b.sx, b.w, destinationWidth, sourceWidth)) return false;
    if (!clipAxis(b.dy, b.sy, b.h, destinationHeight, sourceHeight)) return false;
    block = b;
    return true;
}

bool clipToPicture(BlitBlock& block, std::int64_t offsetX, std::int64_t offsetY, int width, int height) {
    BlitBlock b = block;
    if (!clipToExtent(b.dx, b.sx, b.w, offsetX, width)) return false;
    if (!clipToExtent(b.dy, b.sy, b.h, offsetY, height)) return false;
    block = b;
    return true;
}

}  // namespace surface
