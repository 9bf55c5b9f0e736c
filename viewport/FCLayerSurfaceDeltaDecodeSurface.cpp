// FCLayerSurface::DeltaDecodeSurface: a delta animation over a layer, its
// frame clock and its drawing.
#include <algorithm>

#include "viewport/FCLayerSurfaceAnimation.h"
#include "viewport/ViewportServices.h"

// Plays a frame animation over a layer. load() opens a frame source and sizes the frame to it,
// advance() turns elapsed time into decoded frames, and draw() puts the current frame, clipped and
// optionally flipped, on the destination. They share hasFrame_: nothing is drawn until a decode
// has reported a frame, and a decode that gives 0 hides the animation again. advance() divides by
// wait_, so it relies on load() having set it to at least 1.
FCLayerSurface::DeltaDecodeSurface::DeltaDecodeSurface() = default;

FCLayerSurface::DeltaDecodeSurface::~DeltaDecodeSurface() = default;

void FCLayerSurface::DeltaDecodeSurface::setFlag(int flag, bool on) {
    if (on) {
        flags_ |= flag;
    } else {
        flags_ &= ~flag;
    }
}

bool FCLayerSurface::DeltaDecodeSurface::load(const char* fileName, int x, int y, int level, int wait) {
    source_ = ViewportServices::makeFrameSource();
    if (source_ == nullptr || fileName == nullptr || !source_->load(fileName)) return false;
    const int w = source_->getWidth();
    const int h = source_->getHeight();
    if (w <= 0 || h <= 0) return false;
    level_ = level;
    x_ = x;
    y_ = y;
    // 0 and -1 both ask for the source's own wait; another value overrides it.
    wait_ = wait == 0 || wait == -1 ? source_->getDefaultWait() : wait;
    // The due frames are counted in whole waits: a wait of 0 (which a file
    // may give as its own) would divide by zero.
    if (wait_ < 1) wait_ = 1;
    frame_.create(w, h);
    if (source_->hasAlpha()) frame_.createAlpha(0);
    hasFrame_ = 0;
    // 0 means the clock has not started, so the next advance() decodes a frame at once, whatever
    // the time.
    baseTime_ = 0;
    return true;
}

int FCLayerSurface::DeltaDecodeSurface::decodeNext() {
    hasFrame_ = source_ != nullptr ? source_->decodeNext(frame_) : 0;
    return hasFrame_;
}

bool FCLayerSurface::DeltaDecodeSurface::advance(pf::DWORD now) {
    if (baseTime_ == 0) {
        baseTime_ = now;
        return decodeNext() != 0;
    }
    // With a wait of 100 and 250 elapsed, 2 frames are due; the base then moves by 200 and the
    // other 50 count towards the next frame.
    pf::DWORD due = (now - baseTime_) / static_cast<pf::DWORD>(wait_);
    if (due < 1) return false;
    // A long backlog is worked off one frame per call, since the base then moves by a single wait
    // too.
    if (due >= kSkipAhead) due = 1;
    bool decoded = false;
    for (pf::DWORD i = 0; i < due; ++i) {
        if (decodeNext() == 0) break;
        decoded = true;
    }
    baseTime_ += due * static_cast<pf::DWORD>(wait_);
    return decoded;
}

void FCLayerSurface::DeltaDecodeSurface::getRect(FCRect& rect, int sx, int sy) const {
    rect.setXYWH(sx + x_, sy + y_, frame_.getWidth(), frame_.getHeight());
}

bool FCLayerSurface::DeltaDecodeSurface::getFrameRect(FCRect& rect, int sx, int sy) const {
    if (hasFrame_ == 0) return false;
    getRect(rect, sx, sy);
    return true;
}

void FCLayerSurface::DeltaDecodeSurface::draw(const FCRect& clip, FCVSurface24& dest, int sx, int sy, int level) {
    if (level == -1) level = level_;
    if (hasFrame_ == 0 || (flags_ & kShown) == 0 || level <= 0 || !frame_.hasBitmap()) return;
    level = std::min(level, kOpaqueLevel);
    FCRect whole;
    getRect(whole, sx, sy);
    FCRect part = whole;
    if (!part.intersect(clip)) return;
    // The part's place in the frame as it is shown.
    const int fx = part.getLeft() - whole.getLeft();
    const int fy = part.getTop() - whole.getTop();
    const int w = part.getWidth();
    const int h = part.getHeight();
    const int flips = flags_ & (kUpsideDown | kLeftRight);
    if (flips == 0) {
        if (level == kOpaqueLevel) {
            frame_.blt(dest, part.getLeft(), part.getTop(), fx, fy, w, h);
        } else {
            frame_.blend(dest, part.getLeft(), part.getTop(), fx, fy, w, h, level);
        }
        return;
    }
    // The surface's flip bits are the frame's: 1 upside down, 2 left-right.
    if (level == kOpaqueLevel) {
        // Only the visible part is flipped, into a piece of its own. frame_ stays as decoded,
        // because the next decode writes into it.
        FCVSurface24 piece(w, h);
        if (frame_.isAlphaEnabled()) piece.createAlpha(0);
        frame_.copyFlipped(flips, piece, 0, 0, fx, fy, w, h);
        piece.blt(dest, part.getLeft(), part.getTop(), 0, 0, w, h);
    } else {
        FCVSurface24 flipped(frame_);
        flipped.flip(flips, 0, 0, 0, 0);
        flipped.blend(dest, part.getLeft(), part.getTop(), fx, fy, w, h, level);
    }
}
