// AsyncDelta: plays a run-coded frame file into an 8-bit layer, one frame
// per work tick, driven by a pattern: each character draws the next frame,
// a "." holds for a tick. Without loop the effect ends at the pattern's
// end; with loop the pattern and the frames start again. It also ends
// once the file's last frame has been drawn.
//
// The file: a word that is not read, the frame count, then the frames. A
// frame is x, y, w, h (the rectangle to redraw, in the layer) and a byte
// stream: a non-zero byte is the next pixel, 0 and a count of 1 to 255
// skips that many pixels, 0 and 0 ends the frame. Every frame writes from
// the first byte of the layer picture's bitmap memory (its bottom row,
// rows padded to 4 bytes). All words little-endian.
//
// Each frame is checked against the file and the bitmap before it is
// drawn: a frame whose stream has no end within the file ends the effect;
// one that would write past the bitmap, or a layer without an 8-bit
// picture, draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/FCAsyncEffect.h"

class FCVSurface;

class AsyncDelta : public FCAsyncEffect {
public:
    static constexpr int kKind = 19;
    // The character of the pattern that holds for a tick.
    static constexpr char kHold = '.';

    // Reads the whole file (FCFile's errors when it cannot be opened or
    // read; NotEnoughMemoryException when no buffer can be had). Without a
    // pattern one frame per tick, every frame once.
    AsyncDelta(int layer, const char* file, const char* pattern, bool loop);
    ~AsyncDelta() override;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    void setMaxLayer() override;
    int who() const override { return kKind; }

    int frameCount() const { return frameCount_; }
    // The number of the next frame, from 1.
    int nextFrame() const { return nextFrame_; }

private:
    // Where a frame's stream ends within the data, and how far it writes;
    // false when it has no end within the data.
    bool measureFrame(std::size_t stream, std::size_t& end, std::size_t& written) const;
    // Draws the next frame; false when the file has no further whole frame.
    bool drawFrame(scobjLayerViewport* view);
    static void writeStream(const std::uint8_t* stream, std::uint8_t* bits);

    int layer_;
    int frameCount_ = 0;
    bool loop_;
    std::string pattern_;
    std::size_t patternPos_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> data_;
    std::size_t framePos_ = 0;
    int nextFrame_ = 1;
};
