// The layer's own reader of the small AVI clips an animation control plays
// ("SysAnimate32", platform/controls/Animate.h): one video stream of uncompressed 8-,
// 24- or 32-bit frames or of RLE8 frames, read from a whole file in memory.
// Every chunk, stream header and frame is checked against the file; a clip
// that does not fit is refused, and a damaged frame is reported, never
// drawn past its picture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

namespace platform {

constexpr DWORD BI_RLE8 = 1;

class AviClip {
public:
    // Reads a clip. False, with the reason in `error`, for a file that is
    // cut short, holds no video stream this reader plays, or has no frames.
    bool load(std::vector<BYTE> file, std::string& error);

    LONG width() const { return width_; }
    LONG height() const { return height_; }
    DWORD frameCount() const { return static_cast<DWORD>(frames_.size()); }
    // The time of one frame as the file gives it.
    DWORD microSecondsPerFrame() const { return microSecondsPerFrame_; }
    WORD bitCount() const { return bitCount_; }
    DWORD compression() const { return compression_; }

    // Makes frame `index` the current picture (decoding from the key frame
    // before it as needed). False for an index past the clip or a damaged
    // frame; the picture is then undefined until the next success.
    bool showFrame(DWORD index);
    // The current picture: width x height values 0x00RRGGBB, top row first.
    const std::vector<DWORD>& picture() const { return picture_; }

    // Decodes RLE8 data over an 8-bit picture of width x height indexes
    // kept bottom row first (as a DIB lies), leaving what the data skips.
    // False when the data would write past a row or the picture, or moves
    // outside it.
    static bool decodeRle8(const BYTE* data, std::size_t size, BYTE* pixels, LONG width, LONG height);

private:
    struct Frame {
        std::size_t offset = 0;
        std::size_t size = 0;
        bool key = false;
    };

    bool applyFrame(DWORD index);
    void toPicture();

    std::vector<BYTE> file_;
    std::vector<Frame> frames_;
    std::vector<RGBQUAD> palette_;
    LONG width_ = 0;
    LONG height_ = 0;
    bool topDown_ = false;
    WORD bitCount_ = 0;
    DWORD compression_ = 0;
    DWORD microSecondsPerFrame_ = 0;
    // The decoded picture as the file lays it out: indexes (8 bits) or
    // 0x00RRGGBB values, bottom row first unless topDown_.
    std::vector<BYTE> indexes_;
    std::vector<DWORD> colours_;
    long current_ = -1;
    std::vector<DWORD> picture_;
};

}  // namespace platform
