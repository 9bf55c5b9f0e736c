/*
 * Computes the geometry of a single rectangle held as four 32-bit edges: set operations, moving,
 * scaling, fitting, clipping and conversion to and from text. Sums are formed in 64 bits and
 * narrowed by wrap when stored, mostly through setRaw, on which shift and setSizeRaw build. Some
 * operations end in normalize, while others keep an inverted result, so a caller can't assume left
 * <= right after each change. Two tests for emptiness coexist: isEmpty looks for a zero extent and
 * guards the divisions, while hasNoArea also catches inverted edges and steers the set operations.
 */
#include "foundation/FCRect.h"

#include <algorithm>
#include <cstdint>

#include "foundation/FCString.h"

namespace {

// Values are stored as 32-bit two's complement: whatever leaves the range
// wraps around, as the 32-bit arithmetic of the rectangle's users does.
pf::LONG wrap(pf::INT64 value) { return static_cast<pf::LONG>(value); }

// value * numerator / denominator in 64 bits, truncated toward zero.
pf::LONG mulDiv(pf::LONG value, pf::LONG numerator, pf::LONG denominator) {
    // The product of two 32-bit values fits in 64 bits, so only the quotient can wrap. Callers
    // must rule out a zero denominator first.
    return wrap(static_cast<pf::INT64>(value) * numerator / denominator);
}

// Weighted mean of both ends: from 10 to 20 at step 1 of 4 gives (1 * 20 + 3 * 10) / 4 = 12. The
// sum is taken in 128 bits because steps - step can need 33 bits, and its product with a
// coordinate plus the other term can then exceed 64. steps must not be 0.
pf::LONG interpolateValue(pf::LONG from, pf::LONG to, int step, int steps) {
    const __int128 sum = static_cast<__int128>(step) * to + (static_cast<__int128>(steps) - step) * from;
    return wrap(static_cast<pf::INT64>(sum / steps));
}

constexpr char kDefaultFormat[] = "%sx,%sy (%wx%h)";

void replaceWithNumber(FCString& text, const char* key, pf::LONG value) {
    FCString number;
    number.appendLong(value);
    text.replace(key, number.getText());
}

}  // namespace

FCRect::FCRect(pf::LONG left, pf::LONG top, pf::LONG right, pf::LONG bottom) { set(left, top, right, bottom); }

// Edges may come in either order: left 10 and right 4 are stored as 4 and 10.
void FCRect::set(pf::LONG left, pf::LONG top, pf::LONG right, pf::LONG bottom) {
    rect_ = pf::RECT{left, top, right, bottom};
    normalize();
}

void FCRect::set(const pf::RECT& rect) { set(rect.left, rect.top, rect.right, rect.bottom); }

// A negative size extends to the left or upward: x 10 with width -4 becomes 6 to 10. Swapping
// happens after the sums have been wrapped.
void FCRect::setXYWH(pf::LONG x, pf::LONG y, pf::LONG width, pf::LONG height) {
    setRaw(x, y, static_cast<pf::INT64>(x) + width, static_cast<pf::INT64>(y) + height);
    normalize();
}

void FCRect::setRaw(pf::INT64 left, pf::INT64 top, pf::INT64 right, pf::INT64 bottom) {
    rect_ = pf::RECT{wrap(left), wrap(top), wrap(right), wrap(bottom)};
}

// Doesn't normalise, so a negative size leaves the rectangle inverted.
void FCRect::setSizeRaw(pf::INT64 width, pf::INT64 height) {
    setRaw(rect_.left, rect_.top, rect_.left + width, rect_.top + height);
}

// The true difference can need 33 bits. From -2000000000 to 2000000000 it is 4000000000, which
// wraps to -294967296, so a negative width doesn't prove that the edges are inverted; hasNoArea
// compares the edges themselves for that.
pf::LONG FCRect::getWidth() const { return wrap(static_cast<pf::INT64>(rect_.right) - rect_.left); }

pf::LONG FCRect::getHeight() const { return wrap(static_cast<pf::INT64>(rect_.bottom) - rect_.top); }

bool FCRect::operator==(const FCRect& other) const {
    return rect_.left == other.rect_.left && rect_.top == other.rect_.top && rect_.right == other.rect_.right &&
           rect_.bottom == other.rect_.bottom;
}

bool FCRect::isSameSize(const FCRect& other) const {
    return getWidth() == other.getWidth() && getHeight() == other.getHeight();
}

bool FCRect::isSameOrigin(const FCRect& other) const {
    return rect_.left == other.rect_.left && rect_.top == other.rect_.top;
}

bool FCRect::containsPoint(pf::LONG x, pf::LONG y) const {
    return rect_.left <= x && x < rect_.right && rect_.top <= y && y < rect_.bottom;
}

// Compares edges only, so a rectangle without area counts as contained when its edges lie within
// these.
bool FCRect::contains(const FCRect& other) const {
    return rect_.left <= other.rect_.left && rect_.top <= other.rect_.top && other.rect_.right <= rect_.right &&
           other.rect_.bottom <= rect_.bottom;
}

// Works on a copy because intersect overwrites its object. Rectangles that merely touch don't
// intersect: 0 to 10 and 10 to 20 leave 10 to 10, which has no area.
bool FCRect::intersects(const FCRect& other) const {
    FCRect copy(*this);
    return copy.intersect(other);
}

void FCRect::normalize() {
    if (rect_.right < rect_.left) std::swap(rect_.left, rect_.right);
    if (rect_.bottom < rect_.top) std::swap(rect_.top, rect_.bottom);
}

// Both edges of an axis move by the same amount, so the extent reported by getWidth and getHeight
// survives even when an edge wraps.
void FCRect::shift(pf::INT64 dx, pf::INT64 dy) {
    setRaw(rect_.left + dx, rect_.top + dy, rect_.right + dx, rect_.bottom + dy);
}

void FCRect::offset(pf::LONG dx, pf::LONG dy) { shift(dx, dy); }

void FCRect::moveTo(pf::LONG x, pf::LONG y) {
    shift(static_cast<pf::INT64>(x) - rect_.left, static_cast<pf::INT64>(y) - rect_.top);
}

// Negated in 64 bits, since the negative of the smallest 32-bit value doesn't fit in 32.
void FCRect::moveBack(pf::LONG dx, pf::LONG dy) { shift(-static_cast<pf::INT64>(dx), -static_cast<pf::INT64>(dy)); }

// The amounts are added as signed values: a positive dl moves the left edge inward, a positive dr
// moves the right edge outward. Edges that cross are swapped, so 0 to 10 with dl 8 and dr -8 ends
// as 2 to 8.
void FCRect::inflateBy(pf::LONG dl, pf::LONG dt, pf::LONG dr, pf::LONG db) {
    setRaw(static_cast<pf::INT64>(rect_.left) + dl, static_cast<pf::INT64>(rect_.top) + dt,
           static_cast<pf::INT64>(rect_.right) + dr, static_cast<pf::INT64>(rect_.bottom) + db);
    normalize();
}

// Unlike inflateBy this doesn't normalise: 0 to 10 with dx -6 becomes 6 to 4 and stays inverted.
bool FCRect::inflate(pf::LONG dx, pf::LONG dy) {
    setRaw(static_cast<pf::INT64>(rect_.left) - dx, static_cast<pf::INT64>(rect_.top) - dy,
           static_cast<pf::INT64>(rect_.right) + dx, static_cast<pf::INT64>(rect_.bottom) + dy);
    return true;
}

bool FCRect::intersect(const FCRect& other) {
    const pf::RECT& o = other.rect_;
    rect_ = pf::RECT{std::max(rect_.left, o.left), std::max(rect_.top, o.top), std::min(rect_.right, o.right),
                     std::min(rect_.bottom, o.bottom)};
    // A rectangle without positive extent makes the result inverted too.
    if (hasNoArea()) {
        // The position is dropped too, so a failed intersection is all zero wherever the two
        // rectangles were.
        setEmpty();
        return false;
    }
    return true;
}

bool FCRect::intersect(pf::LONG x, pf::LONG y, pf::LONG width, pf::LONG height) {
    FCRect other;
    other.setXYWH(x, y, width, height);
    return intersect(other);
}

void FCRect::unite(const FCRect& other) {
    if (other.hasNoArea()) {
        // An inverted or flat rectangle isn't kept as it was; it collapses to all zero.
        if (hasNoArea()) setEmpty();
        return;
    }
    // Taking the other as it is keeps the edges of an empty rectangle out of the minimum and
    // maximum; an all-zero one would otherwise stretch the result to the origin.
    if (hasNoArea()) {
        *this = other;
        return;
    }
    const pf::RECT& o = other.rect_;
    rect_ = pf::RECT{std::min(rect_.left, o.left), std::min(rect_.top, o.top), std::max(rect_.right, o.right),
                     std::max(rect_.bottom, o.bottom)};
}

void FCRect::unite(pf::LONG x, pf::LONG y, pf::LONG width, pf::LONG height) {
    FCRect other;
    other.setXYWH(x, y, width, height);
    unite(other);
}

void FCRect::subtract(const FCRect& other) {
    if (hasNoArea()) {
        setEmpty();
        return;
    }
    // The overlap is computed on a copy, so without one this rectangle stays untouched.
    FCRect cut(*this);
    if (!cut.intersect(other)) return;
    // The first block may already change rect_, so both blocks compare with the edges as they were
    // at the start.
    const pf::RECT original = rect_;
    const pf::RECT& c = cut.rect_;
    // A full-height overlap is cut only at a side: 0 to 100 minus 0 to 30 leaves 30 to 100, while
    // a strip from 40 to 60 changes nothing, as the remainder would be two rectangles.
    if (c.top == original.top && c.bottom == original.bottom) {
        if (c.left == original.left) {
            rect_.left = c.right;
        } else if (c.right == original.right) {
            rect_.right = c.left;
        }
    }
    if (c.left == original.left && c.right == original.right) {
        if (c.top == original.top) {
            rect_.top = c.bottom;
        } else if (c.bottom == original.bottom) {
            rect_.bottom = c.top;
        }
    }
    // When the overlap is the whole rectangle, both blocks apply, left becomes right and top
    // becomes bottom, and this turns the result into all zero.
    if (hasNoArea()) setEmpty();
}

void FCRect::subtract(pf::LONG x, pf::LONG y, pf::LONG width, pf::LONG height) {
    FCRect other;
    other.setXYWH(x, y, width, height);
    subtract(other);
}

// With an alignment of 8, 13 to 21 becomes 8 to 24. Division toward zero moves a negative left to
// the right: -13 becomes -8.
void FCRect::alignTo(pf::LONG ax, pf::LONG ay) {
    if (ax > 0) {
        rect_.left = wrap(rect_.left / ax * static_cast<pf::INT64>(ax));
        // Rounding up adds ax - 1 before dividing, in 64 bits so that a right edge near the upper
        // limit doesn't overflow.
        rect_.right = wrap((static_cast<pf::INT64>(rect_.right) + ax - 1) / ax * ax);
    }
    if (ay > 0) {
        rect_.top = wrap(rect_.top / ay * static_cast<pf::INT64>(ay));
        rect_.bottom = wrap((static_cast<pf::INT64>(rect_.bottom) + ay - 1) / ay * ay);
    }
}

// Right and bottom are exclusive, hence the + 1. Existing edges only move outward, so an all-zero
// rectangle given the point (5, 5) becomes 0 to 6 on both axes, not the single pixel.
void FCRect::includePoint(pf::LONG x, pf::LONG y) {
    if (x < rect_.left) rect_.left = x;
    if (x >= rect_.right) rect_.right = wrap(static_cast<pf::INT64>(x) + 1);
    if (y < rect_.top) rect_.top = y;
    if (y >= rect_.bottom) rect_.bottom = wrap(static_cast<pf::INT64>(y) + 1);
}

// Limits the target position, then turns it back into a shift so that the size is kept. Left 10
// with dx -30 and minimum 0 aims at -20, is raised to 0 and moves by -10.
void FCRect::offsetAtLeast(pf::LONG dx, pf::LONG dy, pf::LONG minimumLeft, pf::LONG minimumTop) {
    const pf::INT64 x = std::max<pf::INT64>(static_cast<pf::INT64>(rect_.left) + dx, minimumLeft);
    const pf::INT64 y = std::max<pf::INT64>(static_cast<pf::INT64>(rect_.top) + dy, minimumTop);
    shift(x - rect_.left, y - rect_.top);
}

void FCRect::offsetWithin(pf::LONG dx, pf::LONG dy, const FCRect& bounds) {
    shift(dx, dy);
    const pf::RECT& b = bounds.rect_;
    // Each test reads the edges left by the shift before it, so the order decides who wins. For 0
    // to 50 in bounds 0 to 30, the right test gives -20 to 30 and the left test then restores 0 to
    // 50.
    if (rect_.right > b.right) shift(static_cast<pf::INT64>(b.right) - rect_.right, 0);
    if (rect_.left < b.left) shift(static_cast<pf::INT64>(b.left) - rect_.left, 0);
    if (rect_.bottom > b.bottom) shift(0, static_cast<pf::INT64>(b.bottom) - rect_.bottom);
    if (rect_.top < b.top) shift(0, static_cast<pf::INT64>(b.top) - rect_.top);
}

bool FCRect::moveInside(const FCRect& bounds) {
    if (bounds.contains(*this)) return true;
    const pf::RECT& b = bounds.rect_;
    pf::INT64 dx = 0;
    pf::INT64 dy = 0;
    if (rect_.right > b.right) dx = static_cast<pf::INT64>(b.right) - rect_.right;
    // Adds the pending dx because nothing has moved yet; testing the plain left edge would miss
    // that the correction for the right edge has pushed it out of bounds.
    if (rect_.left + dx < b.left) dx = static_cast<pf::INT64>(b.left) - rect_.left;
    if (rect_.bottom > b.bottom) dy = static_cast<pf::INT64>(b.bottom) - rect_.bottom;
    if (rect_.top + dy < b.top) dy = static_cast<pf::INT64>(b.top) - rect_.top;
    shift(dx, dy);
    // Tested again because a rectangle larger than the bounds can't end inside them.
    return bounds.contains(*this);
}

// The counterpart of moveInside with the comparisons reversed. 0 to 50 moved to cover 60 to 80
// gets dx 30 and ends at 30 to 80. For a target of 60 to 200, dx is first 150, then cut to 60 by
// the left edge, and the result is false.
bool FCRect::moveToCover(const FCRect& target) {
    if (contains(target)) return true;
    const pf::RECT& t = target.rect_;
    pf::INT64 dx = 0;
    pf::INT64 dy = 0;
    if (rect_.right < t.right) dx = static_cast<pf::INT64>(t.right) - rect_.right;
    if (rect_.left + dx > t.left) dx = static_cast<pf::INT64>(t.left) - rect_.left;
    if (rect_.bottom < t.bottom) dy = static_cast<pf::INT64>(t.bottom) - rect_.bottom;
    if (rect_.top + dy > t.top) dy = static_cast<pf::INT64>(t.top) - rect_.top;
    shift(dx, dy);
    return contains(target);
}

bool FCRect::scaleAxis(pf::LONG& start, pf::LONG& end, pf::LONG numerator, pf::LONG denominator,
                       pf::LONG minimum, Anchor anchor) {
    // Returns before the minimum is looked at, so an unscaled axis may stay below it and still
    // count as free.
    if (numerator == denominator) return true;
    const pf::LONG extent = wrap(static_cast<pf::INT64>(end) - start);
    pf::LONG scaled = mulDiv(extent, numerator, denominator);
    const bool minimumApplied = scaled < minimum;
    if (minimumApplied) scaled = minimum;
    if (anchor == Anchor::kScaleStart) {
        start = mulDiv(start, numerator, denominator);
    } else if (anchor == Anchor::kKeepCentre) {
        // Uses the extent after the minimum has been applied: 10 to 30 scaled by 1/2 shrinks from
        // 20 to 10, so the start moves by 5 and the axis becomes 15 to 25.
        start = wrap(start + (static_cast<pf::INT64>(extent) - scaled) / 2);
    }
    // The end follows from the start and the scaled extent instead of being scaled itself, so the
    // size doesn't depend on the position. 3 to 8 by 1/2 with a scaled start gives 1 to 3; scaling
    // the end would give 4.
    end = wrap(static_cast<pf::INT64>(start) + scaled);
    return !minimumApplied;
}

int FCRect::scaleBoth(pf::LONG xNumerator, pf::LONG xDenominator, pf::LONG minimumWidth, pf::LONG yNumerator,
                      pf::LONG yDenominator, pf::LONG minimumHeight, Anchor anchor) {
    // Both denominators are checked before either axis changes, so a bad one leaves the whole
    // rectangle alone, with the result 1.
    if (xDenominator < 1 || yDenominator < 1) return 1;
    // Both results are stored before they are combined; calling scaleAxis inside the && would skip
    // the vertical axis whenever the horizontal one hit its minimum.
    const bool xFree = scaleAxis(rect_.left, rect_.right, xNumerator, xDenominator, minimumWidth, anchor);
    const bool yFree = scaleAxis(rect_.top, rect_.bottom, yNumerator, yDenominator, minimumHeight, anchor);
    return xFree && yFree ? 1 : 0;
}

void FCRect::scale(pf::LONG numerator, pf::LONG denominator, bool scaleOrigin) {
    scaleXY(numerator, denominator, numerator, denominator, scaleOrigin);
}

void FCRect::scaleXY(pf::LONG xNumerator, pf::LONG xDenominator, pf::LONG yNumerator, pf::LONG yDenominator,
                     bool scaleOrigin) {
    // No 32-bit value is below this, so the minimum can't apply.
    constexpr pf::LONG kNoMinimum = INT32_MIN;
    scaleBoth(xNumerator, xDenominator, kNoMinimum, yNumerator, yDenominator, kNoMinimum,
              scaleOrigin ? Anchor::kScaleStart : Anchor::kKeepStart);
}

int FCRect::scaleWithMinimum(pf::LONG xNumerator, pf::LONG xDenominator, pf::LONG minimumWidth, pf::LONG yNumerator,
                             pf::LONG yDenominator, pf::LONG minimumHeight, bool scaleOrigin) {
    if (isEmpty()) return -1;
    return scaleBoth(xNumerator, xDenominator, minimumWidth, yNumerator, yDenominator, minimumHeight,
                     scaleOrigin ? Anchor::kScaleStart : Anchor::kKeepStart);
}

int FCRect::scaleCentered(const FCSize& numerator, const FCSize& denominator, const FCSize& minimum) {
    if (isEmpty()) return -1;
    return scaleBoth(numerator.width, denominator.width, minimum.width, numerator.height, denominator.height,
                     minimum.height, Anchor::kKeepCentre);
}

bool FCRect::fitAspect(pf::LONG ratioWidth, pf::LONG ratioHeight) {
    if (isEmpty() || ratioWidth <= 0 || ratioHeight <= 0) return false;
    // 400 x 300 at 16:9 needs a height of 225, which fits, so only the bottom moves. 200 x 100 at
    // 1:1 would need 200, so the width is cut to 100 instead.
    const pf::LONG height = mulDiv(getWidth(), ratioHeight, ratioWidth);
    if (height <= getHeight()) {
        rect_.bottom = wrap(static_cast<pf::INT64>(rect_.top) + height);
    } else {
        rect_.right = wrap(static_cast<pf::INT64>(rect_.left) + mulDiv(getHeight(), ratioWidth, ratioHeight));
    }
    return true;
}

int FCRect::fitLongSide(pf::LONG length, pf::LONG fallback) {
    if (isEmpty()) return -1;
    const pf::LONG width = getWidth();
    const pf::LONG height = getHeight();
    const bool wide = width >= height;
    // 400 x 200 with length 100 gives a short side of 50. 400 x 1 truncates to 0 and takes the
    // fallback. The isEmpty test above keeps the divisor from being 0.
    pf::LONG shortSide = wide ? mulDiv(height, length, width) : mulDiv(width, length, height);
    const bool positive = shortSide > 0;
    if (!positive) shortSide = fallback;
    setSizeRaw(wide ? length : shortSide, wide ? shortSide : length);
    return positive ? 1 : 0;
}

int FCRect::coverSquare(pf::LONG length) {
    if (isEmpty()) return 0;
    const pf::LONG width = getWidth();
    const pf::LONG height = getHeight();
    // The shorter side gets the length and the other follows, so 400 x 200 with length 100 becomes
    // 200 x 100.
    if (width <= height) {
        setSizeRaw(length, mulDiv(height, length, width));
    } else {
        setSizeRaw(mulDiv(width, length, height), length);
    }
    return 1;
}

// The ratio comes from the arguments, not from the current shape: width 320 at 16:9 gives height
// 180.
void FCRect::setWidthKeepRatio(pf::LONG width, pf::LONG ratioWidth, pf::LONG ratioHeight) {
    if (isEmpty() || ratioWidth == 0) return;
    setSizeRaw(width, mulDiv(width, ratioHeight, ratioWidth));
}

void FCRect::setHeightKeepRatio(pf::LONG height, pf::LONG ratioWidth, pf::LONG ratioHeight) {
    if (isEmpty() || ratioHeight == 0) return;
    setSizeRaw(mulDiv(height, ratioWidth, ratioHeight), height);
}

void FCRect::fitInto(pf::LONG width, pf::LONG height) {
    if (isEmpty()) return;
    // Tries the full width first. 400 x 200 into 100 x 100 gives height 50, centred from 25 to 75;
    // 200 x 400 would give 200, so the full height is used with width 50.
    const pf::LONG fullWidthHeight = mulDiv(getHeight(), width, getWidth());
    if (fullWidthHeight <= height) {
        const pf::INT64 top = (static_cast<pf::INT64>(height) - fullWidthHeight) / 2;
        setRaw(0, top, width, top + fullWidthHeight);
    } else {
        const pf::LONG fullHeightWidth = mulDiv(getWidth(), height, getHeight());
        const pf::INT64 left = (static_cast<pf::INT64>(width) - fullHeightWidth) / 2;
        setRaw(left, 0, left + fullHeightWidth, height);
    }
    // A box with a negative width or height can yield inverted edges.
    normalize();
}

void FCRect::interpolate(const FCRect& from, const FCRect& to, int step, int steps) {
    if (steps == 0) return;
    // The end points are plain copies and skip the normalising below, so an inverted `from` or
    // `to` is kept as it is. A step outside 0 to steps isn't limited and extrapolates.
    if (step == steps) {
        *this = to;
        return;
    }
    if (step == 0) {
        *this = from;
        return;
    }
    rect_ = pf::RECT{interpolateValue(from.rect_.left, to.rect_.left, step, steps),
                     interpolateValue(from.rect_.top, to.rect_.top, step, steps),
                     interpolateValue(from.rect_.right, to.rect_.right, step, steps),
                     interpolateValue(from.rect_.bottom, to.rect_.bottom, step, steps)};
    normalize();
}

bool FCRect::clipCopy(pf::LONG& x, pf::LONG& y, pf::LONG destinationWidth, pf::LONG destinationHeight,
                      pf::LONG sourceWidth, pf::LONG sourceHeight) {
    // Everything relative to the area's top-left corner, in 64 bits, so
    // that the result lies inside both surfaces whatever the input.
    const pf::INT64 left = rect_.left;
    const pf::INT64 top = rect_.top;
    // The cut at the left is the larger of what hangs over the source and what hangs over the
    // destination. With an area of -10 to 90, x 5, source width 50 and destination width 30,
    // clipLeft is 10 and clipRight min(100, 60, 25) = 25, so x becomes 15 and the area 0 to 15.
    const pf::INT64 clipLeft = std::max<pf::INT64>({0, -left, -static_cast<pf::INT64>(x)});
    const pf::INT64 clipTop = std::max<pf::INT64>({0, -top, -static_cast<pf::INT64>(y)});
    const pf::INT64 clipRight = std::min<pf::INT64>(
        {static_cast<pf::INT64>(rect_.right) - left, sourceWidth - left, static_cast<pf::INT64>(destinationWidth) - x});
    const pf::INT64 clipBottom = std::min<pf::INT64>({static_cast<pf::INT64>(rect_.bottom) - top, sourceHeight - top,
                                                      static_cast<pf::INT64>(destinationHeight) - y});
    // Tested before anything is written, which keeps the area and the position intact on failure.
    if (clipRight <= clipLeft || clipBottom <= clipTop) return false;
    x = wrap(x + clipLeft);
    y = wrap(y + clipTop);
    setRaw(left + clipLeft, top + clipTop, left + clipRight, top + clipBottom);
    return true;
}

// Writes the size rather than right and bottom, matching the order that fromString reads. Existing
// text in out is kept.
void FCRect::toString(FCString& out, const char* separator) const {
    out.appendLong(rect_.left);
    out.append(separator);
    out.appendLong(rect_.top);
    out.append(separator);
    out.appendLong(getWidth());
    out.append(separator);
    out.appendLong(getHeight());
}

void FCRect::fromString(FCString& in, const char* separators) {
    pf::LONG values[4] = {0, 0, 0, 0};
    FCString word;
    for (pf::LONG& value : values) {
        // Stops at the first missing word; the remaining values keep their 0.
        if (!in.getWord(word, separators != nullptr ? separators : "")) break;
        value = word.toInt();
    }
    // "10,20,300,200" gives right 310 and bottom 220. A negative size is stored inverted.
    setRaw(values[0], values[1], static_cast<pf::INT64>(values[0]) + values[2],
           static_cast<pf::INT64>(values[1]) + values[3]);
}

void FCRect::format(FCString& out, const char* pattern) const {
    // Replacing happens in a separate string, so keys that already stand in out are left alone.
    FCString text(pattern != nullptr ? pattern : kDefaultFormat);
    replaceWithNumber(text, "%sx", rect_.left);
    replaceWithNumber(text, "%sy", rect_.top);
    replaceWithNumber(text, "%ex", rect_.right);
    replaceWithNumber(text, "%ey", rect_.bottom);
    replaceWithNumber(text, "%w", getWidth());
    replaceWithNumber(text, "%h", getHeight());
    out += text;
}
