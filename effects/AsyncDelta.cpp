/*
 * Loads the whole file at construction and then walks it with two cursors, patternPos_ over the
 * pattern and framePos_ over the frame data. On a drawing tick exec calls drawFrame, which has
 * measureFrame scan the stream first and only then lets writeStream loose on the bitmap. Frames
 * have no length field, so the end found by the scan is also where the next frame starts.
 */
#include "effects/AsyncDelta.h"

#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCRect.h"
#include "foundation/LittleEndian.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface8.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The file's header: a word not read and the frame count.
constexpr std::size_t kFileHeader = 8;
// A frame's rectangle: x, y, w, h.
constexpr std::size_t kFrameHeader = 16;

}  // namespace

AsyncDelta::AsyncDelta(int layer, const char* file, const char* pattern, bool loop) : layer_(layer), loop_(loop) {
    FCFile in(file, pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ);
    const pf::DWORD size = in.getSize();
    auto data = std::make_shared<std::vector<std::uint8_t>>();
    try {
        data->resize(size);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException("AsyncDelta - construct");
    }
    if (size > 0) in.read(data->data(), size);
    if (data->size() >= kFileHeader) {
        // A count that the size rules out becomes 0: a file of 100 bytes allows at most 6. With no
        // frames, the first character that is not a hold ends the effect.
        const pf::DWORD count = loadU32(data->data() + 4);
        // No file holds more frames than it has room for frame headers.
        frameCount_ = count <= data->size() / kFrameHeader ? static_cast<int>(count) : 0;
    }
    data_ = std::move(data);
    framePos_ = kFileHeader;
    // Any character but the hold would do as filler; each one draws a frame.
    pattern_ = pattern != nullptr ? std::string(pattern) : std::string(static_cast<std::size_t>(frameCount_), 'a');
}

AsyncDelta::~AsyncDelta() = default;

void AsyncDelta::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

void AsyncDelta::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    // Tested before a character is taken, so a pattern that runs out before the frames do ends the
    // effect one tick after its last character. A loop restarts and takes its first character in
    // this same tick.
    if (patternPos_ >= pattern_.size()) {
        if (!loop_ || pattern_.empty()) {
            end();
            return;
        }
        patternPos_ = 0;
        framePos_ = kFileHeader;
        nextFrame_ = 1;
    }
    const char c = pattern_[patternPos_++];
    if (c == kHold) return;
    if (nextFrame_ > frameCount_ || !drawFrame(view)) {
        end();
        return;
    }
    // The last frame ends the effect at once, even with loop set. A pattern therefore repeats only
    // if it draws fewer frames than the file holds: "ab" over 3 frames plays 1, 2, 1, 2.
    if (nextFrame_ == frameCount_) {
        end();
        return;
    }
    ++nextFrame_;
}

// Follows the same coding as writeStream without writing. The bytes 5 7 0 3 9 0 0 give written 6
// (two pixels, three skipped, one pixel) and an end 7 bytes after stream.
bool AsyncDelta::measureFrame(std::size_t stream, std::size_t& end, std::size_t& written) const {
    const std::vector<std::uint8_t>& data = *data_;
    written = 0;
    std::size_t at = stream;
    while (at < data.size()) {
        const std::uint8_t b = data[at++];
        if (b != 0) {
            ++written;
            continue;
        }
        if (at >= data.size()) return false;
        const std::uint8_t n = data[at++];
        if (n == 0) {
            end = at;
            return true;
        }
        written += n;
    }
    return false;
}

// Has no bounds checks of its own: call it only for a stream that measureFrame accepted and whose
// written count fits the bitmap.
void AsyncDelta::writeStream(const std::uint8_t* stream, std::uint8_t* bits) {
    std::uint8_t* out = bits;
    for (;;) {
        const std::uint8_t b = *stream++;
        if (b != 0) {
            *out++ = b;
            continue;
        }
        const std::uint8_t n = *stream++;
        if (n == 0) return;
        out += n;
    }
}

bool AsyncDelta::drawFrame(scobjLayerViewport* view) {
    const std::vector<std::uint8_t>& data = *data_;
    if (framePos_ + kFrameHeader > data.size()) return false;
    const std::uint8_t* header = data.data() + framePos_;
    const int x = static_cast<int>(loadU32(header));
    const int y = static_cast<int>(loadU32(header + 4));
    const int w = static_cast<int>(loadU32(header + 8));
    const int h = static_cast<int>(loadU32(header + 12));
    const std::size_t stream = framePos_ + kFrameHeader;
    std::size_t end = 0;
    std::size_t written = 0;
    if (!measureFrame(stream, end, written)) return false;
    // Moved on before the layer is looked at, so a frame that cannot be drawn is still passed and
    // the file stays in step with nextFrame_.
    framePos_ = end;
    UxLayerSurface* surface = view != nullptr ? view->getLayerSurface(layer_) : nullptr;
    FCVSurface* picture = surface != nullptr ? surface->surface8() : nullptr;
    if (picture == nullptr || picture->getBits() == nullptr) return true;
    // Counted in bytes with the row padding included, because the stream runs straight through the
    // padding.
    const std::size_t capacity =
        static_cast<std::size_t>(picture->getStride()) * static_cast<std::size_t>(picture->getHeight());
    if (written > capacity) return true;
    writeStream(data.data() + stream, picture->getBits());
    FCRect dirty;
    dirty.setXYWH(x, y, w, h);
    FCRect layerRect;
    // The frame's rectangle is relative to the layer, while invalidateRect is given it shifted by
    // the layer's position.
    if (view->getLayerRect(layerRect, layer_)) dirty.offset(layerRect.getLeft(), layerRect.getTop());
    dirty.normalize();
    FCLayerViewport* viewport = view->getViewport();
    if (viewport != nullptr && !dirty.isEmpty()) viewport->invalidateRect(dirty);
    return true;
}
