// TmAsyncDraw on the viewport's base picture: the steps of the 32-bit
// transitions and the final draw. W and H are the clipped area's size,
// (dx, dy) the job's position and (sx, sy) its origin in the picture; the
// new picture is read at the picture's coordinates and the old one (the
// snapshot) at the base picture's. Every block is clipped to the pictures
// it reads and writes.
#include <cstdint>

#include "effects/TmAsyncDraw.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The squeezes stretch colour and alpha.
constexpr int kSqueezeFlags = FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha;

bool isCrossFade(int g) { return g == 9 || g == 520; }
bool isRuleMask(int g) { return g == 518 || g == 530; }

// The codes drawn step by step on the base picture (the cross-fades and the
// animated mask aside).
bool hasBackgroundSteps(int g) {
    return (g >= 11 && g <= 20 && g != 12 && g != 14 && g != 16) || g == 31 || g == 33 || g == 35 || g == 37 ||
           (g >= 81 && g <= 88) || isRuleMask(g);
}

}  // namespace

int TmAsyncDraw::stepOf(int range, pf::DWORD elapsed) const {
    return static_cast<int>(FCAsyncEffect::calc(static_cast<int>(job_.param), static_cast<pf::DWORD>(range), elapsed,
                                                job_.duration));
}

bool TmAsyncDraw::changed(int value) {
    if (value == last_) return false;
    last_ = value;
    return true;
}

void TmAsyncDraw::drawNew(FCVSurface24& base, int dx, int dy, int sx, int sy, int w, int h) const {
    if (w > 0 && h > 0) job_.picture24->blt(base, dx, dy, sx, sy, w, h);
}

void TmAsyncDraw::drawOld(FCVSurface24& base, int dx, int dy, int sx, int sy, int w, int h) const {
    if (snapshot_ != nullptr && w > 0 && h > 0) snapshot_->copyTo(base, dx, dy, sx, sy, w, h);
}

void TmAsyncDraw::execBackground(FCLayerViewport* viewport, int g, pf::DWORD elapsed, pf::DWORD now) {
    FCVSurface24* base = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    if (job_.picture24 == nullptr || base == nullptr || !base->hasBitmap()) {
        finish();
        return;
    }
    if (g == 531) {
        stepMaskAnimation(viewport, *base, now);
        return;
    }
    if (isCrossFade(g)) {
        // elapsed < duration here: g is 1 once the duration is over.
        const auto level = static_cast<std::uint64_t>(job_.param) * elapsed / job_.duration;
        if (level < TmAsyncDrawData::kOpaqueLevel) {
            if (!changed(static_cast<int>(level))) return;
            const auto [w, h, dx, dy, sx, sy] = box();
            drawOld(*base, dx, dy, dx, dy, w, h);
            job_.picture24->blend(*base, dx, dy, sx, sy, w, h, static_cast<int>(level));
            viewport->invalidateRect(area_);
            return;
        }
        g = 1;
    }
    if (isRuleMask(g) && job_.mask == nullptr) g = 1;
    if (!hasBackgroundSteps(g)) {
        finalBackground(viewport, *base, g);
        return;
    }
    if (stepBackground(*base, g, elapsed)) viewport->invalidateRect(area_);
}

bool TmAsyncDraw::stepBackground(FCVSurface24& base, int g, pf::DWORD elapsed) {
    switch (g) {
    case 11: case 31: case 13: case 33: case 15: case 35: case 17: case 37:
        return stepSlide(base, g, elapsed);
    case 18: case 19:
        return stepOpen(base, g, elapsed);
    case 20: {
        const int w = area_.getWidth();
        const int h = area_.getHeight();
        const int l1 = stepOf(w, elapsed);
        const int l2 = stepOf(h, elapsed);
        // A frame in which either side stands still draws nothing.
        if (l1 == last_ || l2 == last2_) return false;
        last_ = l1;
        last2_ = l2;
        drawNew(base, job_.x + (w - l1) / 2, job_.y + (h - l2) / 2, job_.sourceX + (w - l1) / 2,
                job_.sourceY + (h - l2) / 2, l1, l2);
        return true;
    }
    case 81: case 82: case 83: case 84:
        return stepSqueeze(base, g, elapsed);
    case 85: case 86: case 87: case 88:
        return stepSlideOut(base, g, elapsed);
    case 518: case 530: {
        const int t = stepOf(255, elapsed);
        if (!changed(t)) return false;
        job_.picture24->thresholdBlt(base, job_.x, job_.y, job_.sourceX, job_.sourceY, area_.getWidth(),
                                     area_.getHeight(), *job_.mask, job_.maskX, job_.maskY, t);
        return true;
    }
    default:
        return false;
    }
}

bool TmAsyncDraw::stepSlide(FCVSurface24& base, int g, pf::DWORD elapsed) {
    const auto [w, h, dx, dy, sx, sy] = box();
    const bool push = g >= 31;
    switch (g) {
    case 11: case 31: {  // in from the left, the old picture pushed to the right
        const int l = stepOf(w, elapsed);
        if (!changed(l)) return false;
        drawNew(base, dx, dy, sx + w - l, sy, l, h);
        if (push) drawOld(base, dx + l, dy, dx, dy, w - l, h);
        return true;
    }
    case 15: case 35: {  // in from the right
        const int l = stepOf(w, elapsed);
        if (!changed(l)) return false;
        drawNew(base, dx + w - l, dy, sx, sy, l, h);
        if (push) drawOld(base, dx, dy, dx + l, dy, w - l, h);
        return true;
    }
    case 17: case 37: {  // in from the top
        const int l = stepOf(h, elapsed);
        if (!changed(l)) return false;
        drawNew(base, dx, dy, sx, sy + h - l, w, l);
        if (push) drawOld(base, dx, dy + l, dx, dy, w, h - l);
        return true;
    }
    default: {  // 13, 33: in from the bottom
        const int l = stepOf(h, elapsed);
        if (!changed(l)) return false;
        drawNew(base, dx, dy + h - l, sx, sy, w, l);
        if (push) drawOld(base, dx, dy, dx, dy + l, w, h - l);
        return true;
    }
    }
}

bool TmAsyncDraw::stepOpen(FCVSurface24& base, int g, pf::DWORD elapsed) {
    const auto [w, h, dx, dy, sx, sy] = box();
    if (g == 18) {  // from the horizontal centre line, the old halves pushed up and down
        const int m = stepOf(h / 2, elapsed);
        const int b = 2 * m;
        if (!changed(b)) return false;
        const int o = static_cast<int>(static_cast<unsigned>(h - b) >> 1);
        drawNew(base, dx, dy + o, sx, sy + o, w, b);
        drawOld(base, dx, dy, dx, dy + m, w, o);
        drawOld(base, dx, dy + o + b, dx, dy + h / 2, w, h - o - b);
        return true;
    }
    // 19: from the vertical centre line, the old halves pushed apart.
    const int m = stepOf(w / 2, elapsed);
    const int b = 2 * m;
    if (!changed(b)) return false;
    const int o = static_cast<int>(static_cast<unsigned>(w - b) >> 1);
    drawNew(base, dx + o, dy, sx + o, sy, b, h);
    drawOld(base, dx, dy, dx + m, dy, o, h);
    drawOld(base, dx + o + b, dy, dx + w / 2, dy, w - o - b, h);
    return true;
}

bool TmAsyncDraw::stepSqueeze(FCVSurface24& base, int g, pf::DWORD elapsed) {
    const auto [w, h, dx, dy, sx, sy] = box();
    const bool across = g == 81 || g == 82;
    const int l = stepOf(across ? w : h, elapsed);
    if (!changed(l)) return false;
    // The new picture's box and the old picture's box.
    int nx = dx, ny = dy, nw = w, nh = h;
    int ox = dx, oy = dy, ow = w, oh = h;
    switch (g) {
    case 81: nw = l; ox = dx + l; ow = w - l; break;
    case 82: nx = dx + w - l; nw = l; ow = w - l; break;
    case 83: nh = l; oy = dy + l; oh = h - l; break;
    default: ny = dy + h - l; nh = l; oh = h - l; break;
    }
    FCVSurface24& picture = *job_.picture24;
    if (nw > 0 && nh > 0) {
        picture.stretchDraw(base, nx, ny, nw, nh, 0, 0, picture.getWidth(), picture.getHeight(), kSqueezeFlags);
    }
    if (snapshot_ != nullptr && ow > 0 && oh > 0) {
        snapshot_->stretchDraw(base, ox, oy, ow, oh, 0, 0, snapshot_->getWidth(), snapshot_->getHeight(),
                               kSqueezeFlags);
    }
    return true;
}

bool TmAsyncDraw::stepSlideOut(FCVSurface24& base, int g, pf::DWORD elapsed) {
    const auto [w, h, dx, dy, sx, sy] = box();
    const int l = stepOf(g == 85 || g == 87 ? w : h, elapsed);
    if (!changed(l)) return false;
    switch (g) {
    case 85:  // the old picture out to the right
        drawNew(base, dx, dy, sx, sy, l, h);
        drawOld(base, dx + l, dy, dx, dy, w - l, h);
        break;
    case 86:  // out upwards
        drawNew(base, dx, dy + h - l, sx, sy + h - l, w, l);
        drawOld(base, dx, dy, dx, dy + l, w, h - l);
        break;
    case 87:  // out to the left
        drawNew(base, dx + w - l, dy, sx + w - l, sy, l, h);
        drawOld(base, dx, dy, dx + l, dy, w - l, h);
        break;
    default:  // 88: out downwards
        drawNew(base, dx, dy, sx, sy, w, l);
        drawOld(base, dx, dy + l, dx, dy, w, h - l);
        break;
    }
    return true;
}

// ---- The animated mask (531) ----

void TmAsyncDraw::stepMaskAnimation(FCLayerViewport* viewport, FCVSurface24& base, pf::DWORD now) {
    // Without an animation no frame would ever be due when the interval was
    // left to it (kDefaultParam): the final mask at once.
    if (job_.maskAnimation == nullptr) {
        finalMaskAnimation(viewport, base);
        return;
    }
    const pf::DWORD interval = job_.duration;
    if (now - nextFrameTime_ < interval) return;
    do {
        nextFrameTime_ += interval;
        // A frame the clock has already passed is decoded but not drawn.
        const bool behind = now - nextFrameTime_ >= interval;
        if (!job_.drawMaskFrame(base, snapshot_.get(), !behind)) {
            finalMaskAnimation(viewport, base);
            return;
        }
        if (!behind) viewport->invalidateRect(area_);
    } while (now - nextFrameTime_ >= interval);
}

void TmAsyncDraw::finalMaskAnimation(FCLayerViewport* viewport, FCVSurface24& base) {
    if (job_.mask != nullptr && snapshot_ != nullptr) {
        // What the final mask does not cover takes the new picture.
        job_.picture24->copyTo(base, job_.x, job_.y, job_.sourceX, job_.sourceY, job_.width, job_.height);
        job_.composeMask(base, snapshot_.get(), *job_.mask);
    }
    viewport->invalidateRect(area_);
    finish();
}

// ---- The final draw ----

void TmAsyncDraw::finalBackground(FCLayerViewport* viewport, FCVSurface24& base, int g) {
    const auto [w, h, dx, dy, sx, sy] = box();
    // A translucent picture goes over the old picture, not over a
    // half-finished transition.
    if (job_.picture24->isAlphaEnabled()) drawOld(base, dx, dy, dx, dy, w, h);
    drawNew(base, dx, dy, sx, sy, w, h);
    if (g != kSilentCode) viewport->invalidateRect(area_);
    finish();
}
