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

}  // namespace

bool clipBlock(BlitBlock& block, int destinationWidth, int destinationHeight, int sourceWidth,
               int sourceHeight) {
    BlitBlock b = block;
    if (!clipAxis(b.dx, b.sx, b.w, destinationWidth, sourceWidth)) return false;
    if (!clipAxis(b.dy, b.sy, b.h, destinationHeight, sourceHeight)) return false;
    block = b;
    return true;
}

}  // namespace surface
