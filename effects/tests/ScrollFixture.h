// The scrolling and frame-counted drawing effects over the frame-counted
// fixture: layers whose pixels, screen rectangle and source view the test
// chooses, their source offsets read back, a layer's or surface's pixels
// as raw RGB bytes, and ImageMagick's raw RGB output of a command, so that
// frames can be compared byte for byte with what ImageMagick makes of the
// same picture file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "effects/tests/FrameCountedFixture.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace effects::test {

// The pixels as RGB bytes, top row first.
inline std::string surfaceRgb(const FCVSurface24& surface) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(surface.getWidth()) * surface.getHeight() * 3);
    for (int y = 0; y < surface.getHeight(); ++y) {
        for (int x = 0; x < surface.getWidth(); ++x) {
            const pf::COLORREF colour = surface.getPixel(x, y);
            bytes += static_cast<char>(colour & 0xFF);
            bytes += static_cast<char>((colour >> 8) & 0xFF);
            bytes += static_cast<char>((colour >> 16) & 0xFF);
        }
    }
    return bytes;
}

// ImageMagick's raw 8-bit RGB output of "convert <arguments> rgb:-".
inline std::string magickRgb(const std::string& arguments) {
    return commandOutput("convert " + arguments + " -depth 8 rgb:- 2>/dev/null");
}

class ScrollFixture : public FrameCountedFixture {
protected:
    // Flags of makeScrollLayer.
    static constexpr int kFullColour = 0x80;
    static constexpr int kEightBit = 0;

    // A layer of pixelWidth × pixelHeight pixels (its view the same size)
    // shown at (x, y), shownWidth × shownHeight of it from (sourceX,
    // sourceY), at level 16 and visible.
    void makeScrollLayer(int index, int pixelWidth, int pixelHeight, int x, int y, int shownWidth, int shownHeight,
                         int sourceX, int sourceY, int flags = kFullColour) {
        viewport_->createLayer(index, pixelWidth, pixelHeight, 0, 0, pixelWidth, pixelHeight, x, y, shownWidth,
                               shownHeight, sourceX, sourceY, -2, 16, -1, flags);
        viewport_->showLayer(index, 255, -1);
        viewport_->clearDirtyRects();
    }
    std::pair<int, int> source(int index) {
        FCLock hold(viewport_->getViewportLock());
        FCRect rect;
        viewport_->getLayer(index)->getRects(&rect, nullptr);
        return {static_cast<int>(rect.getLeft()), static_cast<int>(rect.getTop())};
    }
    FCRect screen(int index) {
        FCLock hold(viewport_->getViewportLock());
        FCRect rect;
        viewport_->getLayer(index)->getRects(nullptr, &rect);
        return rect;
    }
};

}  // namespace effects::test
