// FCViewportMagnifyContainer: an area of a viewport's picture shown in
// another viewport, enlarged or reduced by whole factors.
#pragma once

class FCViewport;

class FCViewportMagnifyContainer {
public:
    FCViewportMagnifyContainer() = default;
    FCViewportMagnifyContainer(FCViewport* target, int x, int y, int width, int height, int scaleX, int scaleY)
        : target(target), sourceX(x), sourceY(y), sourceWidth(width), sourceHeight(height), scaleX(scaleX),
          scaleY(scaleY) {}

    // With a target: the source area of the source viewport's picture,
    // scaled by the factors (FCVSurface::bltScaled), to (0, 0) of the
    // target's picture (both picture locks held); then the whole target
    // window is repainted.
    void redraw(FCViewport& source) const;
    // The target's picture takes the source picture's palette.
    void copyPalette(FCViewport& source) const;

    // One container per target.
    bool operator==(const FCViewportMagnifyContainer& other) const { return target == other.target; }

    FCViewport* target = nullptr;
    int sourceX = 0;
    int sourceY = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int scaleX = 1;
    int scaleY = 1;
};
