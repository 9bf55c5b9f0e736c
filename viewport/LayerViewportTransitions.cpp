/*
 * Keeps a transition's picture and its placement, each set independently of the other.
 */
#include "viewport/LayerViewportTransitions.h"

#include <utility>

#include "surface/FCVSurface.h"

LayerViewportTransitions::LayerViewportTransitions() = default;

// Defined here because deleting the pattern needs the complete FCVSurface, which the header only
// forward-declares.
LayerViewportTransitions::~LayerViewportTransitions() = default;

// Destroys the previous pattern, so pointers from getPattern to it dangle.
void LayerViewportTransitions::setPattern(std::unique_ptr<FCVSurface> pattern) { pattern_ = std::move(pattern); }

void LayerViewportTransitions::place(const FCRect& rect, int sourceX, int sourceY, int colourKey) {
    rect_ = rect;
    sourceX_ = sourceX;
    sourceY_ = sourceY;
    colourKey_ = colourKey;
}
