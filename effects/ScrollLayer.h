// ScrollLayer: what the scrolling effects do to a layer's source view, the
// window into its picture that the layer shows, through the viewport handle
// passed to exec: read where it starts, read the layer's view size and the
// size of its pixels, and place it at a new source offset while the screen
// rectangle stays.
//
// Reads take the viewport lock themselves (see FrameCountedLayer); every
// function answers false or does nothing without a viewport or for an index
// outside 0..223.
#pragma once

class scobjLayerViewport;

class ScrollLayer {
public:
    // The left and top of the layer's source rectangle.
    static bool sourceOf(scobjLayerViewport* view, int layer, int& x, int& y);
    // The width and height of the layer's screen rectangle.
    static bool screenSizeOf(scobjLayerViewport* view, int layer, int& width, int& height);
    // The layer's view size.
    static bool viewSizeOf(scobjLayerViewport* view, int layer, int& width, int& height);
    // The size of the layer's pixels (0 × 0 when it has none).
    static bool pixelSizeOf(scobjLayerViewport* view, int layer, int& width, int& height);

    // The source offset moved to (x, y), the screen rectangle kept; the
    // layer's full rectangle with all its links before and after the move
    // marked dirty as one rectangle.
    static void placeSource(scobjLayerViewport* view, int layer, int x, int y);
    // The same, the layer's rectangle with all its links marked dirty
    // afterwards (the layer update of the timed scroll).
    static void moveSource(scobjLayerViewport* view, int layer, int x, int y);
};
