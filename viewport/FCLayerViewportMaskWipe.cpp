// The masked wipe of a layer: a shape picture slides over the layer from
// one edge and leaves its fill colour behind, then a second shape reveals a
// new picture from another edge.
#include <algorithm>
#include <memory>

#include "foundation/FCLock.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCTickTimer.h"
#include "viewport/TransitionFrames.h"

namespace {

constexpr int kFirstMaskWipe = 65;
constexpr int kLastMaskWipe = 80;
// Shapes are drawn without their colour 0.
constexpr int kShapeKey = 0;

// The first colour other than 0, rows from the top, each from the left.
int firstShapeColour(const FCVSurface& shape) {
    for (int y = 0; y < shape.getHeight(); ++y)
        for (int x = 0; x < shape.getWidth(); ++x)
            if (shape.getPixel(x, y) != 0) return shape.getPixel(x, y);
    return 0;
}

// A picture of width × height holding the source at (0, 0), colour 0
// elsewhere, with the source's colours.
std::unique_ptr<FCVSurface> layerSizedCopy(const FCVSurface& source, int width, int height) {
    auto copy = std::make_unique<FCVSurface>(width, height, 0);
    copy->copyPalette(source);
    source.blt(*copy, 0, 0, 0, 0, std::min(width, source.getWidth()), std::min(height, source.getHeight()),
               FCVSurface::kNoKey);
    return copy;
}

// Edges: 0 left, 1 right, 2 top, 3 bottom. The band of depth n at the edge.
FCRect edgeBand(int edge, int n, int width, int height) {
    switch (edge) {
    case 0: return FCRect(0, 0, n, height);
    case 1: return FCRect(width - n, 0, width, height);
    case 2: return FCRect(0, 0, width, n);
    default: return FCRect(0, height - n, width, height);
    }
}

// The rest of the picture beyond the band of depth n at the edge.
FCRect beyondBand(int edge, int n, int width, int height) {
    switch (edge) {
    case 0: return FCRect(n, 0, width, height);
    case 1: return FCRect(0, 0, width - n, height);
    case 2: return FCRect(0, n, width, height);
    default: return FCRect(0, 0, width, height - n);
    }
}

// Copies a rectangle of an 8-bit picture to the same place in a layer
// picture of either kind.
void copyPart(const FCVSurface& from, UxLayerSurface& to, const FCRect& part, int key) {
    if (part.isEmpty()) return;
    from.blt(to, part.getLeft(), part.getTop(), part.getLeft(), part.getTop(), part.getWidth(), part.getHeight(),
             key);
}

// The shape with its leading part of depth n showing inside the band at
// the edge: it slides in from outside that edge.
void drawEntering(const FCVSurface& shape, UxLayerSurface& to, int edge, int n, int width, int height) {
    if (n <= 0) return;
    switch (edge) {
    case 0: shape.blt(to, 0, 0, width - n, 0, n, height, kShapeKey); break;
    case 1: shape.blt(to, width - n, 0, 0, 0, n, height, kShapeKey); break;
    case 2: shape.blt(to, 0, 0, 0, height - n, width, n, kShapeKey); break;
    default: shape.blt(to, 0, height - n, 0, 0, width, n, kShapeKey); break;
    }
}

// The shape moved on by n away from the edge it came in at.
void drawLeaving(const FCVSurface& shape, UxLayerSurface& to, int edge, int n, int width, int height) {
    switch (edge) {
    case 0: shape.blt(to, n, 0, 0, 0, width - n, height, kShapeKey); break;
    case 1: shape.blt(to, 0, 0, n, 0, width - n, height, kShapeKey); break;
    case 2: shape.blt(to, 0, n, 0, 0, width, height - n, kShapeKey); break;
    default: shape.blt(to, 0, 0, 0, n, width, height - n, kShapeKey); break;
    }
}

}  // namespace

void FCLayerViewport::maskWipeLayer(int index, const FCVSurface* picture, int code, const FCVSurface& shape,
                                    const FCVSurface* secondShape, int colourKey, int steps, int interval) {
    if (code < kFirstMaskWipe || code > kLastMaskWipe) return;
    const int cover = (code - kFirstMaskWipe) / 4;
    const int reveal = (code - kFirstMaskWipe) % 4;
    steps = std::max(1, steps);
    const pf::DWORD wait = interval > 0 ? static_cast<pf::DWORD>(interval) : 0;
    int width = 0;
    int height = 0;
    // The old picture is kept in the layer picture's kind; the shapes and
    // the new picture stay 8-bit pictures, drawn through their own colours
    // into a full-colour layer.
    UxLayerSurface oldPicture;
    std::unique_ptr<FCVSurface> firstShape;
    std::unique_ptr<FCVSurface> newPicture;
    std::unique_ptr<FCVSurface> nextShape;
    pf::DWORD fill = 0;
    bool eightBit = false;
    {
        FCLock hold(viewportLock_);
        const UxLayerSurface* current = isLayerInUse(index) ? &layers_[index].getSurface() : nullptr;
        if (current == nullptr || current->bits() == nullptr) return;
        width = current->width();
        height = current->height();
        eightBit = current->surface8() != nullptr;
        TransitionFrames::createLike(oldPicture, *current, width, height);
        if (oldPicture.bits() == nullptr) return;
        TransitionFrames::copyPixels(*current, oldPicture, 0, 0, 0, 0, width, height);
        fill = TransitionFrames::pixelOf(*current, shape, firstShapeColour(shape));
        firstShape = layerSizedCopy(shape, width, height);
        if (secondShape != nullptr && picture != nullptr) {
            newPicture = layerSizedCopy(*picture, width, height);
            nextShape = layerSizedCopy(*secondShape, width, height);
        }
    }
    const FCRect whole(0, 0, width, height);
    auto restore = [&](UxLayerSurface& to, const FCRect& part) {
        TransitionFrames::copyPixels(oldPicture, to, part.getLeft(), part.getTop(), part.getLeft(), part.getTop(),
                                     part.getWidth(), part.getHeight());
    };
    FCTickTimer timer;
    bool quit = false;
    // One step under the lock: drawn into the layer, the part presented,
    // then the rest of the interval waited.
    auto step = [&](auto draw) {
        timer.reset();
        {
            FCLock hold(viewportLock_);
            if (!isLayerInUse(index)) {
                quit = true;
                return;
            }
            presentLayerPart(index, draw(layers_[index].getSurface()));
        }
        if (!quit) quit = waitTransitionStep(&timer, wait);
    };

    // Cover: the shape enters, lies whole over the picture, moves on.
    const int coverStep = (cover < 2 ? width : height) / steps;
    for (int k = 1; k < steps && !quit; ++k) {
        step([&](UxLayerSurface& surface) {
            restore(surface, whole);
            drawEntering(*firstShape, surface, cover, k * coverStep, width, height);
            return edgeBand(cover, k * coverStep, width, height);
        });
    }
    if (!quit) {
        step([&](UxLayerSurface& surface) {
            restore(surface, whole);
            firstShape->blt(surface, 0, 0, 0, 0, width, height, kShapeKey);
            return whole;
        });
    }
    for (int k = 1; k < steps && !quit; ++k) {
        step([&](UxLayerSurface& surface) {
            const int n = k * coverStep;
            restore(surface, beyondBand(cover, n, width, height));
            drawLeaving(*firstShape, surface, cover, n, width, height);
            const FCRect passed = edgeBand(cover, n, width, height);
            TransitionFrames::fillPixels(surface, fill, &passed);
            return whole;
        });
    }
    if (newPicture == nullptr) {
        step([&](UxLayerSurface& surface) {
            TransitionFrames::fillPixels(surface, fill, &whole);
            return whole;
        });
        return;
    }
    if (!quit) {
        step([&](UxLayerSurface& surface) {
            TransitionFrames::fillPixels(surface, fill, &whole);
            return whole;
        });
    }

    // Reveal: the new picture behind the second shape, from the reveal edge.
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        if (eightBit) layers_[index].setPaletteFrom(*newPicture, 0, 256);
    }
    const int revealStep = (reveal < 2 ? width : height) / steps;
    for (int k = 1; k < steps && !quit; ++k) {
        step([&](UxLayerSurface& surface) {
            const int n = k * revealStep;
            if (colourKey != kOpaquePattern) restore(surface, whole);
            copyPart(*newPicture, surface, whole, colourKey);
            drawEntering(*nextShape, surface, reveal, n, width, height);
            const FCRect ahead = beyondBand(reveal, n, width, height);
            TransitionFrames::fillPixels(surface, fill, &ahead);
            return whole;
        });
    }
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    UxLayerSurface& surface = layers_[index].getSurface();
    if (colourKey != kOpaquePattern) restore(surface, whole);
    copyPart(*newPicture, surface, whole, colourKey);
    presentLayerPart(index, whole);
}

void FCLayerViewport::maskWipeLayerFiles(int index, const char* picture, int colour, int code, const char* shape,
                                         const char* secondShape, int colourKey, int steps, int interval) {
    if (shape == nullptr || !isLayerInUse(index)) return;
    const FCVSurface first(shape);
    std::unique_ptr<FCVSurface> second;
    if (secondShape != nullptr) second = std::make_unique<FCVSurface>(secondShape);
    std::unique_ptr<FCVSurface> newPicture;
    if (picture != nullptr) {
        newPicture = std::make_unique<FCVSurface>(picture);
    } else if (colour >= 0 && colour < 256) {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        UxLayerSurface& surface = layers_[index].getSurface();
        newPicture = std::make_unique<FCVSurface>(surface.width(), surface.height(), colour);
        if (UxLayerVSurface8* colours = surface.surface8()) newPicture->copyPalette(*colours);
    }
    maskWipeLayer(index, newPicture.get(), code, first, second.get(), colourKey, steps, interval);
}
