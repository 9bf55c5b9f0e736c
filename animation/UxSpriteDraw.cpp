// UxSprite: drawing its frame, its parts and children, and the reveal.
#include <algorithm>

#include "animation/FCAnimationSequence.h"
#include "animation/UxAnimationSurface.h"
#include "animation/UxSprite.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"

namespace {

// The cell drawn into rect (stretched when the sizes differ), only where
// rect meets clip: the block of the cell that maps onto the visible part
// (exact when not stretched) is drawn into that part.
void drawClippedCell(UxAnimationSurface& source, int cell, int level, const FCRect& rect, const FCRect& clip,
                     FCVSurface24& target) {
    FCRect part(rect);
    if (!part.intersect(clip)) return;
    if (part == rect) {
        source.drawCellScaled(0, target, cell, level, rect.getLeft(), rect.getTop(), rect.getWidth(),
                              rect.getHeight(), 0, 0, 0, 0);
        return;
    }
    const long long cellWidth = source.cellWidth(cell);
    const long long cellHeight = source.cellHeight(cell);
    const long long width = rect.getWidth();
    const long long height = rect.getHeight();
    // The left and top edges round down and the right and bottom edges round up, so a cell column
    // or row that is only partly visible is still included. For a cell 32 wide stretched to 64,
    // with 11 to 31 visible, sx is 352 / 64 = 5 and sRight is 1055 / 64 = 16, a block of 11
    // columns for 20 pixels.
    const int sx = static_cast<int>((part.getLeft() - rect.getLeft()) * cellWidth / width);
    const int sy = static_cast<int>((part.getTop() - rect.getTop()) * cellHeight / height);
    const int sRight = static_cast<int>(((part.getRight() - rect.getLeft()) * cellWidth + width - 1) / width);
    const int sBottom = static_cast<int>(((part.getBottom() - rect.getTop()) * cellHeight + height - 1) / height);
    source.drawCellScaled(0, target, cell, level, part.getLeft(), part.getTop(), part.getWidth(), part.getHeight(),
                          sx, sy, sRight - sx, sBottom - sy);
}

}  // namespace

void UxSprite::draw(const FCRect& clip, FCVSurface24& target, int originX, int originY, int level) {
    if (current_ == nullptr || surface_ == nullptr || (flags_.load() & kShown) == 0 || level == 0) return;
    // A level of -1 stands for the sprite's own level; 0 has already returned above without
    // drawing.
    const int used = level == -1 ? level_ : level;
    // Scaled frames and digits need the general path. It also steps the children through
    // drawChild, whereas the plain path below draws them as they stand.
    if (scale_ != kNaturalScale || !digits_.empty()) {
        drawParts(captureState(used), target, originX + x_, originY + y_, clip);
        return;
    }
    FCRect rect;
    // getRect adds the sprite's position itself, so it gets the bare origin, while the children
    // below need the position added for them.
    if (getRect(rect, originX, originY, -1)) {
        if ((flags_.load() & kRevealing) != 0) {
            drawClippedCell(*reveal_, 0, used, rect, clip, target);
        } else {
            drawClippedCell(*surface_, current_->getLastFrame(), used, rect, clip, target);
        }
    }
    for (int i = 0; i < kChildCount; ++i) {
        if (UxSprite* child = getChild(i)) child->draw(clip, target, originX + x_, originY + y_, used);
    }
}

void UxSprite::drawParts(const FrameState& state, FCVSurface24& target, int x, int y, const FCRect& clip) {
    if (surface_ == nullptr) return;
    // The sequence's offset moves only this sprite's own picture; the children are placed from x
    // and y without it.
    const int left = x + state.offsetX;
    const int top = y + state.offsetY;
    FCRect rect;
    // A reveal takes precedence over the digits, and the digits over the frame.
    if ((flags_.load() & kRevealing) != 0) {
        if (reveal_) {
            rect.setXYWH(left, top, scaled(reveal_->cellWidth(0)), scaled(reveal_->cellHeight(0)));
            drawClippedCell(*reveal_, 0, state.level, rect, clip, target);
        }
    } else if (!digits_.empty()) {
        // Each digit moves on by the width of frame 0, whatever its own width, which keeps columns
        // aligned, blanks included. With frame 0 at 12 pixels and natural scale, the third digit
        // starts at left + 24.
        const int advance = scaled(surface_->cellWidth(0));
        int at = left;
        for (int digit : digits_) {
            rect.setXYWH(at, top, scaled(surface_->cellWidth(digit)), scaled(surface_->cellHeight(digit)));
            drawClippedCell(*surface_, digit, state.level, rect, clip, target);
            at += advance;
        }
    } else {
        rect.setXYWH(left, top, scaled(surface_->cellWidth(state.frame)), scaled(surface_->cellHeight(state.frame)));
        drawClippedCell(*surface_, state.frame, state.level, rect, clip, target);
    }
    for (int i = 0; i < kChildCount; ++i) drawChild(i, target, x, y, state.level, clip);
}

bool UxSprite::drawChild(int index, FCVSurface24& target, int x, int y, int level, const FCRect& clip) {
    UxSprite* child = getChild(index);
    if (child == nullptr) return false;
    // A hidden child, or one without frames, still counts as there but is not stepped, so its
    // sequence stands still meanwhile.
    if ((child->getFlags() & kShown) == 0 || child->surface_ == nullptr) return true;
    // Filled before the step, because step can leave the state untouched, and the child must then
    // be drawn as it stands.
    FrameState state = child->captureState(level == -1 ? child->level_ : level);
    const bool ended = child->step(state, false);
    child->drawParts(state, target, x + child->x_, y + child->y_, clip);
    // Drawing the child has already drawn its own children and gathered their notices into it, so
    // notices from deeper levels climb up in the same pass. This has to come before the deletion
    // below, which would lose them.
    if ((child->getFlags() & kNoticesPending) != 0) {
        child->mergeNotices(notices_);
        setFlags(kNoticesPending);
    }
    if (!ended) return true;
    child->setFlags(kEnded);
    if ((child->getFlags() & kDeleteAtEnd) != 0) deleteChild(index);
    if (index == lastChild_) popParams();
    // Asks the slot again, since child may point to a deleted sprite by now and a queued
    // description has possibly been applied.
    return getChild(index) != nullptr;
}

void UxSprite::drawToLayer(const FCRect& clip, UxLayerSurface& target, int originX, int originY, int level) {
    if (target.getKind() == UxLayerSurface::k32Bit && target.surface24() != nullptr) {
        draw(clip, *target.surface24(), originX, originY, level);
    }
}

// ---- Reveal ----

void UxSprite::startReveal(int progress, int total, int hiddenFrame, int shownFrame, int direction) {
    if (surface_ == nullptr) return;
    auto reveal = std::make_unique<UxAnimationSurface>();
    const bool fullColour = surface_->getSurface().getKind() == UxLayerSurface::k32Bit;
    reveal->create(surface_->cellWidth(0), surface_->cellHeight(0), 1, fullColour);
    reveal->splitCells();
    if (!fullColour) reveal->setPaletteFrom(*surface_);
    // The surface is in place before the flag goes up, because draw dereferences reveal_ on the
    // strength of kRevealing alone.
    reveal_ = std::move(reveal);
    setFlags(kRevealing);
    drawReveal(progress, total, hiddenFrame, shownFrame, direction);
}

void UxSprite::drawReveal(int progress, int total, int hiddenFrame, int shownFrame, int direction) {
    // Progress beyond the total leaves the reveal frame as it was; negative progress counts as 0
    // further down.
    if (!reveal_ || surface_ == nullptr || total <= 0 || progress > total) return;
    const int width = reveal_->cellWidth(0);
    const int height = reveal_->cellHeight(0);
    const bool rows = direction == kRevealDown || direction == kRevealUp;
    const int length = rows ? height : width;
    // For 3 of 4 upward on a frame 40 high, split is 30 and start is 10: rows 0 to 9 come from
    // hiddenFrame and rows 10 to 39 from shownFrame.
    const int split = static_cast<int>(static_cast<long long>(std::max(progress, 0)) * length / total);
    // The revealed band lies at the start (down, right) or the end (up,
    // left) of the frame; [start, start + split) shows shownFrame.
    const int start = direction == kRevealDown || direction == kRevealRight ? 0 : length - split;
    const auto copyBand = [&](int frame, int from, int size) {
        if (size <= 0) return;
        if (rows) {
            reveal_->copyCellFrom(0, 0, from, *surface_, frame, 0, from, width, size);
        } else {
            reveal_->copyCellFrom(0, from, 0, *surface_, frame, from, 0, size, height);
        }
    };
    // The three bands cover the frame without overlap. One of the hidden bands is always empty, as
    // the shown one touches an edge, and copyBand skips it.
    copyBand(hiddenFrame, 0, start);
    copyBand(shownFrame, start, split);
    copyBand(hiddenFrame, start + split, length - start - split);
}

void UxSprite::releaseReveal() {
    reveal_.reset();
    // With the flag down, drawing returns to the digits or the current frame.
    clearFlags(kRevealing);
}
