// Shared pieces of the layer surface handle tests: a recording owner and
// quick ways to make and read handles.
#pragma once

#include <vector>

#include "foundation/FCRect.h"
#include "surface/SurfaceServices.h"
#include "surface/UxLayerSurface.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace surface::test {

constexpr pf::DWORD grey(int i) { return 0x010101u * static_cast<pf::DWORD>(i); }

// The owner that logs what its pictures report, as the layer of a viewport
// would receive it: the area, or an empty rectangle for the whole picture.
struct RecordingOwner {
    struct Layer : SurfaceServices::LayerOwner {
        int invalidate(const FCRect* rect) override {
            log.push_back(rect ? *rect : FCRect());
            return 1;
        }
        std::vector<FCRect> log;
    };
    Layer layer;

    std::vector<FCRect> changed() { return layer.log; }
};

// A handle of the kind holding a w × h picture of the pixel values pick (x,
// y) (indices on 8 bits), without owner.
template <class Pick>
UxLayerSurface picture(int kind, int w, int h, Pick pick) {
    UxLayerSurface handle;
    handle.create(kind, w, h, nullptr);
    if (kind == UxLayerSurface::k8Bit) {
        paint(*handle.surface8(), pick);
    } else {
        paint24(*handle.surface24(), pick);
    }
    return handle;
}

inline std::vector<pf::DWORD> pixelsOf(const UxLayerSurface& handle) {
    std::vector<pf::DWORD> out;
    for (int y = 0; y < handle.height(); ++y) {
        for (int x = 0; x < handle.width(); ++x) out.push_back(handle.getPixel(x, y));
    }
    return out;
}

}  // namespace surface::test
