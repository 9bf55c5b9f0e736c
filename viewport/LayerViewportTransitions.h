// LayerViewportTransitions: the state of the blocking redraw transitions
// of a layer viewport that bring a new picture into a layer (redrawLayerWith
// and the related forms): the transition pattern and where it goes. The
// transitions themselves are FCLayerViewport operations
// (FCLayerViewportTransition*.cpp); they change this state under the
// viewport lock.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCRect.h"

class FCVSurface;

class LayerViewportTransitions {
public:
    // The colour key of a transition picture drawn opaquely.
    static constexpr int kOpaquePattern = -2;

    LayerViewportTransitions();
    ~LayerViewportTransitions();

    LayerViewportTransitions(const LayerViewportTransitions&) = delete;
    LayerViewportTransitions& operator=(const LayerViewportTransitions&) = delete;

    // The new picture (owned), null none.
    FCVSurface* getPattern() const { return pattern_.get(); }
    void setPattern(std::unique_ptr<FCVSurface> pattern);
    // Where the pattern goes: rect of the layer's picture takes the pattern
    // from (sourceX, sourceY), colourKey not drawn (kOpaquePattern: all).
    void place(const FCRect& rect, int sourceX, int sourceY, int colourKey);
    const FCRect& getRect() const { return rect_; }
    int getSourceX() const { return sourceX_; }
    int getSourceY() const { return sourceY_; }
    int getColourKey() const { return colourKey_; }

private:
    std::unique_ptr<FCVSurface> pattern_;
    FCRect rect_;
    std::int32_t sourceX_ = 0;
    std::int32_t sourceY_ = 0;
    std::int32_t colourKey_ = kOpaquePattern;
};
