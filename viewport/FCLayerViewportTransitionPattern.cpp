// Transitions that bring a new picture (the transition pattern) into a
// layer: the picture set up from a file, a surface or a colour, the split
// and close around the centre line, the slides from eight directions and
// the flips, with the column frame of the flip.
#include <algorithm>
#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCTickTimer.h"
#include "viewport/TransitionFrames.h"

namespace {

// newPattern puts this caption on the exceptions it passes on.
constexpr const char* kPatternCaption = "FCLayerViewport - create";
// The split and close run five steps of 20 ms; a slide eight of 10 ms; a
// flip frame turns 10 degrees every 50 ms.
constexpr int kSplitSteps = 5;
constexpr pf::DWORD kSplitStepMs = 20;
constexpr int kSlideSteps = 8;
constexpr pf::DWORD kSlideStepMs = 10;
constexpr int kFlipAngleStep = 10;
constexpr pf::DWORD kFlipStepMs = 50;

// These must be the ranges that redrawLayer sends to splitLayerIn, slideInLayer and flipLayerIn.
// For these codes redrawLayerWith does not draw the new picture, so a code listed here without
// such an animation would never bring it into the layer.
bool drawsPatternItself(int code) { return (code >= 26 && code <= 37) || (code >= 60 && code <= 63); }

// The columns of a flip frame.
void drawFlipColumns(FCVSurface& target, const FCVSurface& source, int angle, int colourKey) {
    // Each pair names a source column and the place where it lands at this angle. Columns of the
    // target that no pair names keep the background.
    TransitionFrames::forEachFlipLine(source.getWidth(), angle, [&](int from, int to) {
        source.blt(target, to, 0, from, 0, 1, source.getHeight(), colourKey);
    });
}

// A new 8-bit picture for the transition; a failed allocation is reported
// as the viewport's own.
template <typename... Args>
std::unique_ptr<FCVSurface> newPattern(Args&&... args) {
    // Both kinds of failure leave as one exception type with the same caption, so callers need to
    // handle only that one.
    try {
        return std::make_unique<FCVSurface>(std::forward<Args>(args)...);
    } catch (const NotEnoughMemoryException&) {
        throw NotEnoughMemoryException(kPatternCaption);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(kPatternCaption);
    }
}

// The angles of one flip sequence, both ends included.
template <typename Frame>
bool runFlipAngles(int from, int to, Frame frame) {
    // The end is met exactly only if the distance is a multiple of 10. From 90 to 0 there are 10
    // frames, from 450 to 180 there are 28.
    const int direction = to >= from ? kFlipAngleStep : -kFlipAngleStep;
    for (int angle = from; direction > 0 ? angle <= to : angle >= to; angle += direction) {
        // A frame that returns true ends the sequence, and the caller learns of it through the
        // result.
        if (frame(angle)) return true;
    }
    return false;
}

}  // namespace

// ---- Column frames of the flip ----

void FCLayerViewport::drawFlipFrameColumns(FCVSurface& target, const FCVSurface& source, int angle,
                                           int backgroundIndex, int colourKey) {
    // The whole target is filled first, which removes the lines of the frame before.
    target.fill(backgroundIndex);
    drawFlipColumns(target, source, angle, colourKey);
}

void FCLayerViewport::drawFlipFrameColumns(FCVSurface& target, const FCVSurface& source, int angle,
                                           const FCVSurface& background, int colourKey) {
    // The background is copied at its own size from the top left corner. It should cover the
    // target, as nothing else clears the parts it does not reach.
    background.blt(target, 0, 0, 0, 0, background.getWidth(), background.getHeight(), FCVSurface::kNoKey);
    drawFlipColumns(target, source, angle, colourKey);
}

// ---- The new picture ----

void FCLayerViewport::setTransitionPattern(std::unique_ptr<FCVSurface> pattern) {
    // Null drops the pattern. The change is made under the viewport lock because the animation
    // frames read the pattern under it.
    FCLock hold(viewportLock_);
    transitions_.setPattern(std::move(pattern));
}

void FCLayerViewport::redrawLayerWith(int index, int code, int x, int y, int sourceX, int sourceY, int width,
                                      int height, int colourKey, int level) {
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        FCLayerSurface& layer = layers_[index];
        // A level of 0 or more is applied as given, and a negative one leaves the layer's level
        // alone. Code 9 is the exception: it then starts at 0, so that the fade has its full way
        // to go.
        if (level >= 0) {
            setLayerAlpha(index, level);
        } else if (code == 9) {
            setLayerAlpha(index, 0);
        }
        FCRect rect(x, y, x + width, y + height);
        rect.normalize();
        // redrawLayer passes on only the index and the code. The split, slide and flip read the
        // rectangle, the source position and the colour key from here, so this has to come before
        // it.
        transitions_.place(rect, sourceX, sourceY, colourKey);
        if (transitions_.getPattern() != nullptr) {
            if (drawsPatternItself(code)) {
                // For these codes the layer keeps its old pixels for now, since the animation
                // needs them. The palette is taken over only for an opaque pattern: with a colour
                // key, pixels of the old picture remain visible and need their own colours.
                if (colourKey == kOpaquePattern) layer.setPaletteFrom(*transitions_.getPattern(), 0, 256);
            } else if (!rect.isEmpty()) {
                // For the other codes the new picture goes into the layer now, and the transition
                // only reveals it on the screen.
                layer.drawSurface(*transitions_.getPattern(), rect.getLeft(), rect.getTop(), sourceX, sourceY,
                                  rect.getWidth(), rect.getHeight(), colourKey);
            }
        }
        // Without a transition the layer's picture has changed, but the layer is neither made
        // visible nor redrawn here.
        if (code == kNoTransition) return;
        layer.setVisible(true);
    }
    // Called with the lock released, because the animation blocks and takes the lock again for
    // each frame.
    redrawLayer(index, code);
}

void FCLayerViewport::redrawLayerWithFile(int index, const char* file, int code, int x, int y, int sourceX,
                                          int sourceY, int width, int height, int colourKey, int level) {
    if (!isLayerInUse(index)) return;
    {
        FCLock hold(viewportLock_);
        // loadFile needs an object to load into, so an empty one is made when there is no pattern
        // yet.
        if (transitions_.getPattern() == nullptr) transitions_.setPattern(newPattern(FCVSurface::NoBitmap{}));
    }
    // Clears the pattern on every way out. It stands before loadFile so that an exception during
    // loading also leaves no pattern behind for a later transition.
    struct Drop {
        FCLayerViewport& viewport;
        ~Drop() { viewport.setTransitionPattern(nullptr); }
    } drop{*this};
    transitions_.getPattern()->loadFile(file, nullptr, 0);
    // A width or height of 0 stands for that of the loaded picture and can be filled in only after
    // loading.
    if (width == 0) width = transitions_.getPattern()->getWidth();
    if (height == 0) height = transitions_.getPattern()->getHeight();
    redrawLayerWith(index, code, x, y, sourceX, sourceY, width, height, colourKey, level);
}

void FCLayerViewport::redrawLayerWithSurface(int index, const FCVSurface& picture, int code, int x, int y,
                                             int sourceX, int sourceY, int width, int height, int colourKey,
                                             int level) {
    if (!isLayerInUse(index)) return;
    // The viewport owns a picture of its own made from the caller's, and dropping it at the end
    // leaves the caller's alone.
    setTransitionPattern(newPattern(picture));
    struct Drop {
        FCLayerViewport& viewport;
        ~Drop() { viewport.setTransitionPattern(nullptr); }
    } drop{*this};
    if (width == 0) width = picture.getWidth();
    if (height == 0) height = picture.getHeight();
    redrawLayerWith(index, code, x, y, sourceX, sourceY, width, height, colourKey, level);
}

void FCLayerViewport::clearLayerWith(int index, int code, const FCRect* rect, pf::DWORD colour) {
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        FCLayerSurface& layer = layers_[index];
        const int own = layer.transparentColor(false);
        // A layer with a transparent colour is cleared to that colour, whatever colour the caller
        // passed.
        if (own != FCLayerSurface::kNoTransparentColour) colour = static_cast<pf::DWORD>(own);
        // These two codes need no pattern and clear the layer directly. They differ only in the
        // last argument, which is false for kNoTransition.
        if (code == 1 || code == kNoTransition) {
            clearLayer(index, colour, rect, code != kNoTransition);
            return;
        }
        UxLayerSurface& surface = layer.getSurface();
        // Without a rectangle the whole layer picture is meant.
        FCRect placed = rect != nullptr ? *rect : FCRect(0, 0, surface.width(), surface.height());
        placed.normalize();
        transitions_.place(placed, 0, 0, kOpaquePattern);
        // The old pattern goes first, so that none is left over if no new one is made below.
        transitions_.setPattern(nullptr);
        UxLayerVSurface8* colours = surface.surface8();
        // Only a layer with an 8-bit picture gets a pattern. On other layers the fill below does
        // the work at once, and the split, slide or flip finds no pattern and goes straight to
        // finishPatternTransition, which then only redraws.
        if (colours != nullptr && !placed.isEmpty()) {
            // The pattern has the size of the rectangle and is filled with the low byte of the
            // colour as its index.
            transitions_.setPattern(newPattern(static_cast<int>(placed.getWidth()),
                                               static_cast<int>(placed.getHeight()),
                                               static_cast<int>(colour & 0xFF)));
            // The layer's own colours, so that taking the pattern's palette
            // changes nothing.
            transitions_.getPattern()->copyPalette(*colours);
        }
        // The codes that do not draw the pattern themselves get the fill
        // at once and then reveal it.
        if (transitions_.getPattern() == nullptr || !drawsPatternItself(code)) {
            layer.fill(colour, &transitions_.getRect(), nullptr);
        }
    }
    struct Drop {
        FCLayerViewport& viewport;
        ~Drop() { viewport.setTransitionPattern(nullptr); }
    } drop{*this};
    redrawLayer(index, code);
}

// ---- Split, close, slide ----

void FCLayerViewport::finishPatternTransition(int index, const UxLayerSurface* saved) {
    // The common end of the pattern animations, reached after the last frame, after a quit, or at
    // once when there is nothing to animate. It leaves the same picture in every case, so callers
    // need not know how far the animation came.
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    FCLayerSurface& layer = layers_[index];
    const FCRect& rect = transitions_.getRect();
    if (transitions_.getPattern() != nullptr && !rect.isEmpty()) {
        // The old picture goes back first. Under a pattern with a colour key, the pieces drawn by
        // the last frame would otherwise show through the keyed pixels.
        if (saved != nullptr) {
            const_cast<UxLayerSurface*>(saved)->blt(layer.getSurface(), rect.getLeft(), rect.getTop(),
                                                    rect.getLeft(), rect.getTop(), rect.getWidth(),
                                                    rect.getHeight(), FCVSurface::kNoKey);
        }
        layer.drawSurface(*transitions_.getPattern(), rect.getLeft(), rect.getTop(), transitions_.getSourceX(),
                          transitions_.getSourceY(), rect.getWidth(), rect.getHeight(), transitions_.getColourKey());
    }
    // The redraw comes even without a pattern, because the layer may have been filled or made
    // visible before.
    redrawLayerArea(index, true);
}

// Codes 26 and 27 open the new picture out of the centre line, and 28 and 29 close the old one
// into it. The even codes move along the height, the odd ones along the width.
void FCLayerViewport::splitLayerIn(int index, int code) {
    std::unique_ptr<UxLayerSurface> saved;
    FCRect rect;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index) || transitions_.getPattern() == nullptr) {
            finishPatternTransition(index, nullptr);
            return;
        }
        // Every frame starts from this copy of the old picture, so the pieces of one frame do not
        // add up with those of the next.
        saved = std::make_unique<UxLayerSurface>(layers_[index].getSurface());
        rect = transitions_.getRect();
    }
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    // A twelfth of the side that the halves move along.
    const bool columns = code == 27 || code == 29;
    // With code 27 and a width of 240 this is 20. The opening halves are then 0, 20, 40, 60 and 80
    // wide, and the closing ones go from 100 down to 20. finishPatternTransition does the rest of
    // the way.
    const int twelfth = columns ? w / 12 : h / 12;
    const bool closing = code >= 28;
    const int centreX = rect.getLeft() + w / 2;
    const int centreY = rect.getTop() + h / 2;
    FCTickTimer timer;
    // When both sides are under twelve pixels there is nothing to move, and the new picture comes
    // at once.
    for (int k = 0; (w / 12 != 0 || h / 12 != 0) && k < kSplitSteps; ++k) {
        timer.reset();
        {
            FCLock hold(viewportLock_);
            FCLayerSurface& layer = layers_[index];
            UxLayerSurface& surface = layer.getSurface();
            saved->blt(surface, rect.getLeft(), rect.getTop(), rect.getLeft(), rect.getTop(), w, h,
                       FCVSurface::kNoKey);
            if (closing) {
                // The pattern lies whole; the old picture's halves, u
                // twelfths each, close in on the centre line.
                layer.drawSurface(*transitions_.getPattern(), rect.getLeft(), rect.getTop(), transitions_.getSourceX(),
                                  transitions_.getSourceY(), w, h, transitions_.getColourKey());
                const int u = (kSplitSteps - k) * twelfth;
                if (u > 0 && columns) {
                    // The left piece is the first u columns of the old picture, ending at the
                    // centre, and the right piece is its last u columns, starting there. As u
                    // shrinks, both disappear into the centre line.
                    saved->blt(surface, centreX - u, rect.getTop(), rect.getLeft(), rect.getTop(), u, h,
                               FCVSurface::kNoKey);
                    saved->blt(surface, centreX, rect.getTop(), rect.getRight() - u, rect.getTop(), u, h,
                               FCVSurface::kNoKey);
                } else if (u > 0) {
                    saved->blt(surface, rect.getLeft(), centreY - u, rect.getLeft(), rect.getTop(), w, u,
                               FCVSurface::kNoKey);
                    saved->blt(surface, rect.getLeft(), centreY, rect.getLeft(), rect.getBottom() - u, w, u,
                               FCVSurface::kNoKey);
                }
                presentLayerPart(index, rect);
            } else {
                // The pattern's halves, k twelfths each, open out of the
                // centre line.
                const int n = k * twelfth;
                const int sx = transitions_.getSourceX();
                const int sy = transitions_.getSourceY();
                if (n > 0 && columns) {
                    // The left piece takes the first n columns of the pattern and the right piece
                    // the last n, so the outer edges of the new picture lead the way out.
                    layer.drawSurface(*transitions_.getPattern(), centreX - n, rect.getTop(), sx, sy, n, h,
                                      transitions_.getColourKey());
                    layer.drawSurface(*transitions_.getPattern(), centreX, rect.getTop(), sx + w - n, sy, n, h,
                                      transitions_.getColourKey());
                    // The band grows from frame to frame and covers the one before, so presenting
                    // the band alone is enough.
                    presentLayerPart(index, FCRect(centreX - n, rect.getTop(), centreX + n, rect.getBottom()));
                } else if (n > 0) {
                    layer.drawSurface(*transitions_.getPattern(), rect.getLeft(), centreY - n, sx, sy, w, n,
                                      transitions_.getColourKey());
                    layer.drawSurface(*transitions_.getPattern(), rect.getLeft(), centreY, sx, sy + h - n, w, n,
                                      transitions_.getColourKey());
                    presentLayerPart(index, FCRect(rect.getLeft(), centreY - n, rect.getRight(), centreY + n));
                }
            }
        }
        // A quit only leaves the loop, and the finished picture is still drawn below.
        if (waitTransitionStep(&timer, kSplitStepMs)) break;
    }
    finishPatternTransition(index, saved.get());
}

// Each step shows a larger region in which the pattern is shifted, so that it seems to move in.
// Code 31 enters from the left over the full height, and code 30 from the top left corner.
void FCLayerViewport::slideInLayer(int index, int code) {
    std::unique_ptr<UxLayerSurface> saved;
    FCRect rect;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index) || transitions_.getPattern() == nullptr) {
            finishPatternTransition(index, nullptr);
            return;
        }
        // Only a pattern with a colour key needs the old picture. Its keyed pixels would otherwise
        // show what the step before had drawn, while an opaque pattern covers its whole region
        // each time.
        if (transitions_.getColourKey() != kOpaquePattern)
            saved = std::make_unique<UxLayerSurface>(layers_[index].getSurface());
        rect = transitions_.getRect();
    }
    const int d = code - 30;
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    const int stepX = std::max(1, w / kSlideSteps);
    const int stepY = std::max(1, h / kSlideSteps);
    // The region of the wipe 10 + d: anchored at the left (0, 1, 2), the
    // right (4, 5, 6) or across (3, 7); at the top (0, 6, 7), the bottom
    // (2, 3, 4) or down the whole height (1, 5).
    const bool atLeft = d <= 2;
    const bool atRight = d >= 4 && d <= 6;
    const bool atTop = d == 0 || d >= 6;
    const bool atBottom = d >= 2 && d <= 4;
    FCTickTimer timer;
    for (int i = 1; i <= kSlideSteps; ++i) {
        timer.reset();
        // The last step takes the full size, because the rounded steps may fall short: a width of
        // 100 gives 12, 24 and so on to 84, then 100.
        const int x = i == kSlideSteps ? w : std::min(w, i * stepX);
        const int y = i == kSlideSteps ? h : std::min(h, i * stepY);
        const int partW = (atLeft || atRight) ? x : w;
        const int partH = (atTop || atBottom) ? y : h;
        const int left = atRight ? rect.getRight() - partW : rect.getLeft();
        const int top = atBottom ? rect.getBottom() - partH : rect.getTop();
        // The pattern's far edge enters first.
        const int fromX = atLeft ? w - partW : 0;
        // Regions at the right or bottom start at 0 instead, so there the near edge leads. For a
        // height of 100 entering from the top, the first step shows rows 88 to 99 of the pattern.
        const int fromY = atTop ? h - partH : 0;
        {
            FCLock hold(viewportLock_);
            // The layer may have gone during the wait, and then there is nothing left to finish.
            if (!isLayerInUse(index)) return;
            FCLayerSurface& layer = layers_[index];
            if (saved != nullptr) {
                saved->blt(layer.getSurface(), rect.getLeft(), rect.getTop(), rect.getLeft(), rect.getTop(), w, h,
                           FCVSurface::kNoKey);
            }
            if (partW > 0 && partH > 0) {
                layer.drawSurface(*transitions_.getPattern(), left, top, transitions_.getSourceX() + fromX,
                                  transitions_.getSourceY() + fromY, partW, partH, transitions_.getColourKey());
            }
            // Each region holds the one before, so the region alone changed.
            presentLayerPart(index, FCRect(left, top, left + partW, top + partH));
        }
        // The last step has already drawn the whole pattern at its final place, so it needs
        // neither a wait nor finishPatternTransition. A quit before it does.
        if (i < kSlideSteps && waitTransitionStep(&timer, kSlideStepMs)) {
            finishPatternTransition(index, saved.get());
            return;
        }
    }
}

// ---- Flip ----

void FCLayerViewport::flipLayerIn(int index, int code) {
    FCRect rect;
    // The frames, and the old picture under the area, are work pictures of
    // the layer picture's kind; the pattern stays an 8-bit picture, whose
    // colour key applies to its indexes.
    UxLayerSurface oldPicture;
    UxLayerSurface frame;
    std::unique_ptr<FCVSurface> pattern;
    pf::DWORD background = 0;
    {
        // Everything the frames need is copied under this lock. The layer's own picture is then
        // only a target, and the old picture cannot be damaged by the frames written into it.
        FCLock hold(viewportLock_);
        const UxLayerSurface* picture = isLayerInUse(index) ? &layers_[index].getSurface() : nullptr;
        rect = transitions_.getRect();
        if (picture != nullptr && picture->bits() != nullptr && transitions_.getPattern() != nullptr &&
            !rect.isEmpty()) {
            const int w = rect.getWidth();
            const int h = rect.getHeight();
            TransitionFrames::createLike(oldPicture, *picture, w, h);
            TransitionFrames::copyPixels(*picture, oldPicture, 0, 0, rect.getLeft(), rect.getTop(), w, h);
            TransitionFrames::createLike(frame, *picture, w, h);
            // The pattern is cut to the area with the source position already applied, so the
            // lines in the frames count from 0 in both pictures.
            pattern = newPattern(w, h, 0);
            pattern->copyPalette(*transitions_.getPattern());
            transitions_.getPattern()->blt(*pattern, 0, 0, transitions_.getSourceX(), transitions_.getSourceY(), w,
                                           h, FCVSurface::kNoKey);
            // The layer's transparent colour, else colour 0 (black on full
            // colour).
            const int own = layers_[index].transparentColor(false);
            background = own != FCLayerSurface::kNoTransparentColour ? static_cast<pf::DWORD>(own) : 0;
        }
        // Without a picture to turn (or work pictures for it) the new
        // picture comes at once.
        if (pattern == nullptr || oldPicture.bits() == nullptr || frame.bits() == nullptr) {
            finishPatternTransition(index, nullptr);
            return;
        }
    }
    const bool rows = code == 60 || code == 62;
    // The turning codes add most of a full turn: 28 frames where the others have 10, which at 50
    // ms is about 1.4 seconds against half a second for each such sequence.
    const bool turning = code >= 62;
    const int key = transitions_.getColourKey();
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    // One frame: the background (the old picture, or the background
    // colour), then the lines of the source where the angle puts them.
    auto drawFrame = [&](int angle, bool overOld, auto copyLine) {
        // A pattern with a colour key turns over the standing old picture. Otherwise the place of
        // the missing lines is filled with the background colour.
        if (overOld) {
            TransitionFrames::copyPixels(oldPicture, frame, 0, 0, 0, 0, w, h);
        } else {
            TransitionFrames::fillPixels(frame, background, nullptr);
        }
        TransitionFrames::forEachFlipLine(rows ? h : w, angle, [&](int from, int to) {
            if (rows) {
                // The arguments are the target position, the source position and the size. The
                // line changes its place only across the axis and keeps its full length.
                copyLine(0, to, 0, from, w, 1);
            } else {
                copyLine(to, 0, from, 0, 1, h);
            }
        });
    };
    auto oldLines = [&](int dx, int dy, int sx, int sy, int lw, int lh) {
        TransitionFrames::copyPixels(oldPicture, frame, dx, dy, sx, sy, lw, lh);
    };
    auto patternLines = [&](int dx, int dy, int sx, int sy, int lw, int lh) {
        // The key is applied while the indexes of the 8-bit pattern are still at hand, before they
        // become pixels of the frame.
        pattern->blt(frame, dx, dy, sx, sy, lw, lh, key);
    };
    auto opaquePatternLines = [&](int dx, int dy, int sx, int sy, int lw, int lh) {
        pattern->blt(frame, dx, dy, sx, sy, lw, lh, FCVSurface::kNoKey);
    };
    FCTickTimer timer;
    // One frame drawn into the layer and presented; true on a quit.
    auto show = [&](auto draw) {
        timer.reset();
        {
            FCLock hold(viewportLock_);
            // A layer that has gone ends the sequence in the same way as a quit.
            if (!isLayerInUse(index)) return true;
            // The frame is put together in its own picture and then copied whole, so the layer
            // does not pass through a half drawn state.
            draw();
            TransitionFrames::copyPixels(frame, layers_[index].getSurface(), rect.getLeft(), rect.getTop(), 0, 0, w,
                                         h);
            presentLayerPart(index, rect);
        }
        return waitTransitionStep(&timer, kFlipStepMs);
    };
    if (key == kOpaquePattern) {
        // An opaque pattern comes in two halves: the old picture turns down to angle 0, or from
        // 450 to 180, and then the new one turns from 0 to 90.
        bool quit = runFlipAngles(turning ? 450 : 90, turning ? 180 : 0, [&](int angle) {
            return show([&] { drawFrame(angle, false, oldLines); });
        });
        if (!quit) {
            {
                // The colours change between the two halves, so the old picture turns away in its
                // own palette and the new one appears in its own.
                FCLock hold(viewportLock_);
                // An 8-bit layer shows the pattern in its colours; on full
                // colour the pattern's lines bring their own.
                if (isLayerInUse(index) && layers_[index].getSurface().surface8() != nullptr)
                    layers_[index].setPaletteFrom(*pattern, 0, 256);
            }
            // The result is not needed, since finishPatternTransition follows after a quit as
            // well.
            runFlipAngles(0, 90, [&](int angle) { return show([&] { drawFrame(angle, false, opaquePatternLines); }); });
        }
        finishPatternTransition(index, nullptr);
        return;
    }
    // With a colour key there is one sequence, in which only the pattern turns. The layer's
    // palette stays, because the old picture remains visible beneath.
    runFlipAngles(turning ? 360 : 0, 90, [&](int angle) { return show([&] { drawFrame(angle, true, patternLines); }); });
    // The pattern over the old picture, then the result into the layer.
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    // The layer still holds the last frame with its shifted lines, so the final picture is built
    // on the saved old one instead. That copy may be overwritten now, as no further frame is drawn
    // from it.
    pattern->blt(oldPicture, 0, 0, 0, 0, w, h, key);
    TransitionFrames::copyPixels(oldPicture, layers_[index].getSurface(), rect.getLeft(), rect.getTop(), 0, 0, w, h);
    redrawLayerArea(index, true);
}
