// The layer pictures of surface/ reporting to the layer that shows them:
// the areas their users changed become dirty rectangles of the viewport.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The owner that logs what its pictures report: a layer shown at (100, 50)
// from the view's corner, in a viewport whose dirty rectangles are the log.
struct RecordingOwner {
    FCLayerViewport viewport;
    FCLayerSurface layer;

    RecordingOwner() {
        layer.attach(&viewport, 1, 0, 100, 50, 8, 8, 0, 0);
        layer.setVisible(true);
    }
    std::vector<FCRect> changed() { return viewport.getDirtyRects(); }
};

TEST(UxLayerSurface, ChangedAreasReachTheOwningLayer) {
    for (int kind : {UxLayerSurface::k8Bit, UxLayerSurface::k32Bit}) {
        RecordingOwner owner;
        UxLayerSurface handle;
        handle.create(kind, 8, 8, &owner.layer);
        EXPECT_EQ(handle.getOwner(), &owner.layer);

        const FCVSurface source(2, 2, 200);
        source.blt(handle, 1, 2, 0, 0, 2, 2, FCVSurface::kNoKey);
        const FCRect block(1, 2, 3, 4);
        handle.invalidate(&block);
        handle.invalidate(nullptr);
        EXPECT_EQ(owner.changed(), (std::vector<FCRect>{FCRect(101, 52, 103, 54), FCRect(100, 50, 108, 58)}))
            << kind;

        // A copy has no owner and reports to nobody; neither does a picture
        // whose owner was taken away, nor an empty handle.
        UxLayerSurface copy(handle);
        EXPECT_EQ(copy.getOwner(), nullptr);
        copy.invalidate(nullptr);
        handle.setOwner(nullptr);
        handle.invalidate(&block);
        UxLayerSurface().invalidate(nullptr);
        EXPECT_EQ(owner.changed().size(), 2u) << kind;
    }
}

}  // namespace
