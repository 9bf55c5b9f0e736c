/*
 * Draws a texture into a target through a polar mapping computed once in the constructor. exec
 * counts ticks and calls draw on the due ones; draw reads the texture through the tables with the
 * two offsets added, then advances the offsets. Since they advance only after a drawing, a tick
 * that is not due or a missing surface pauses the motion.
 */
#include "effects/AsyncTunnel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface8.h"
#include "viewport/FCLayerViewport.h"

namespace {

// 2π as the tunnel has it.
constexpr double kTunnelTwoPi = 6.283184;
constexpr int kLargestMaskedSize = 4096;

// a reduced into 0 .. size − 1: with the mask, else modulo the size.
int tunnelWrap(std::int64_t a, int mask, int size) {
    // The mask wraps negative values too: -1 & 255 is 255.
    if (mask != 0) return static_cast<int>(a & mask);
    const std::int64_t r = a % size;
    // The remainder takes the sign of a, so -1 with size 100 gives -1 and is raised to 99.
    return static_cast<int>(r < 0 ? r + size : r);
}

}  // namespace

int AsyncTunnel::maskOf(int size) {
    // A power of two has a single bit set: 256 gives the mask 255, while 300 gives 0, which tells
    // tunnelWrap to use modulo.
    const bool powerOfTwo = size >= 2 && size <= kLargestMaskedSize && (size & (size - 1)) == 0;
    return powerOfTwo ? size - 1 : 0;
}

AsyncTunnel::AsyncTunnel(scobjLayerViewport* view, int texture, int target, int interval)
    : texture_(texture), target_(target), interval_(FrameCountedLayer::atLeastOne(interval)) {
    // Leaving early keeps the tables empty and the target size 0, so the loops of draw then run
    // zero times.
    if (view == nullptr) return;
    const UxLayerSurface* picture = view->getLayerSurface(texture);
    const UxLayerSurface* drawn = view->getLayerSurface(target);
    if (picture == nullptr || drawn == nullptr) return;
    const int tw = picture->width();
    const int th = picture->height();
    widthMask_ = maskOf(tw);
    heightMask_ = maskOf(th);
    targetWidth_ = drawn->width();
    targetHeight_ = drawn->height();
    u_.resize(static_cast<std::size_t>(targetWidth_) * static_cast<std::size_t>(targetHeight_));
    v_.resize(u_.size());
    // Distances are scaled by the texture's diagonal: for a texture of 300 by 400 it is 500, and a
    // pixel 250 away from the centre reads row 400 * 250 / 500 = 200.
    const double diagonal = std::sqrt(static_cast<double>(tw) * tw + static_cast<double>(th) * th);
    for (int y = 0; y < targetHeight_; ++y) {
        for (int x = 0; x < targetWidth_; ++x) {
            const double dx = x - targetWidth_ / 2;
            const double dy = y - targetHeight_ / 2;
            // The angle runs from -π to π, so columns spread around the middle one: a pixel
            // straight right of the centre gets tw / 2, one straight below about three quarters of
            // tw. The upper end may reach tw itself, which the wrap in draw brings back to 0.
            u_[index(x, y)] = static_cast<int>(tw / 2 + tw * std::atan2(dy, dx) / kTunnelTwoPi);
            v_[index(x, y)] = diagonal > 0 ? static_cast<int>(th * std::sqrt(dx * dx + dy * dy) / diagonal) : 0;
        }
    }
}

AsyncTunnel::~AsyncTunnel() = default;

void AsyncTunnel::speed(int speed, int offset) {
    speed_ = speed;
    if (offset != kKeepOffset) vOffset_ = offset;
}

void AsyncTunnel::omega(int omega, int offset) {
    omega_ = omega;
    if (offset != kKeepOffset) uOffset_ = offset;
}

void AsyncTunnel::step(int x, int y) {
    // A step of 0 would never leave its row.
    stepX_ = FrameCountedLayer::atLeastOne(x);
    stepY_ = FrameCountedLayer::atLeastOne(y);
}

void AsyncTunnel::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (isRequestExit()) {
        end();
        return;
    }
    const int counter = getPhase();
    setPhase(FrameCountedLayer::nextCount(counter, interval_));
    if (view == nullptr || !FrameCountedLayer::isDue(counter, interval_)) return;
    draw(view);
    FrameCountedLayer::updateLayer(view, target_);
}

void AsyncTunnel::draw(scobjLayerViewport* view) {
    // Fetched every time: the texture layer may have gone.
    const UxLayerSurface* picture = view->getLayerSurface(texture_);
    UxLayerSurface* drawn = view->getLayerSurface(target_);
    if (picture == nullptr || drawn == nullptr || picture->surface8() == nullptr || drawn->surface8() == nullptr) {
        return;
    }
    const FCVSurface& texture = *picture->surface8();
    FCVSurface& target = *drawn->surface8();
    const int tw = texture.getWidth();
    const int th = texture.getHeight();
    // The surface may differ in size from the one the tables were built for; the smaller extent
    // keeps both the table index and the written pixel in range.
    const int width = std::min(targetWidth_, target.getWidth());
    const int height = std::min(targetHeight_, target.getHeight());
    if (tw <= 0 || th <= 0) return;
    // A texture made again at another size is wrapped by its own size.
    const int widthMask = widthMask_ + 1 == tw ? widthMask_ : 0;
    const int heightMask = heightMask_ + 1 == th ? heightMask_ : 0;
    for (int y = 0; y < height; y += stepY_) {
        pf::BYTE* row = target.pixelAddress(0, y);
        for (int x = 0; x < width; x += stepX_) {
            // The sum is formed in 64 bits because the offset may lie near the limit of int.
            const int tv = tunnelWrap(std::int64_t{v_[index(x, y)]} + vOffset_, heightMask, th);
            const int tu = tunnelWrap(std::int64_t{u_[index(x, y)]} + uOffset_, widthMask, tw);
            row[x] = *texture.pixelAddress(tu, tv);
        }
    }
    // The offsets wrap around rather than overflow.
    vOffset_ = static_cast<int>(static_cast<unsigned>(vOffset_) + static_cast<unsigned>(speed_));
    uOffset_ = static_cast<int>(static_cast<unsigned>(uOffset_) + static_cast<unsigned>(omega_));
}

void AsyncTunnel::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(texture_, false);
    setCmpValue(target_, false);
}
