// Integer rectangles, points and sizes. An FCRect holds a RECT (left, top,
// right, bottom; right and bottom exclusive) and carries the set operations,
// the layout geometry (fitting, scaling, interpolation, keeping inside
// bounds), the clipping of a copy between two surfaces and the text forms.
//
// Coordinates are signed 32-bit values. Sums and differences that leave that
// range wrap around as 32-bit arithmetic does; products and quotients of the
// scaling operations are taken in 64 bits before the result is stored.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

class FCFile;
class FCString;

class FCPoint {
public:
    FCPoint(pf::LONG x = 0, pf::LONG y = 0) : x(x), y(y) {}  // NOLINT: a point from two numbers
    virtual ~FCPoint() = default;

    // The stream form: x and y, 8 bytes, as FCRect's.
    virtual pf::DWORD write(FCFile& file) const;
    virtual pf::DWORD read(FCFile& file);

    pf::LONG x;
    pf::LONG y;
};

class FCSize {
public:
    FCSize(pf::LONG width = 0, pf::LONG height = 0) : width(width), height(height) {}  // NOLINT
    virtual ~FCSize() = default;

    pf::LONG width;
    pf::LONG height;
};

class FCRect {
public:
    // Empty: all four values 0.
    FCRect() = default;
    // Set and normalised.
    FCRect(pf::LONG left, pf::LONG top, pf::LONG right, pf::LONG bottom);
    FCRect(const FCRect& other) = default;
    FCRect& operator=(const FCRect& other) = default;
    virtual ~FCRect() = default;

    // Appends left, top, width and height in decimal, each after the first
    // preceded by the separator ("," gives 10,20,300,200).
    virtual void toString(FCString& out, const char* separator) const;
    // The stream form at the file's position: left, top, right, bottom,
    // 32-bit little-endian (16 bytes). Returns the bytes transferred; 0,
    // doing nothing, when the file is not open.
    virtual pf::DWORD write(FCFile& file) const;
    // Reads four words separated by any of the separators from the input's
    // cursor, each with the string-to-integer rule ("0x", "0b" prefixes):
    // left, top, width, height. A missing word reads as 0. Not normalised.
    virtual void fromString(FCString& in, const char* separators);
    // A record cut short by the end of the file leaves the rectangle and the
    // file's position as they were (and returns the bytes there were).
    virtual pf::DWORD read(FCFile& file);

    // Setting; each normalises.
    void set(pf::LONG left, pf::LONG top, pf::LONG right, pf::LONG bottom);
    void set(const pf::RECT& rect);
    void setXYWH(pf::LONG x, pf::LONG y, pf::LONG width, pf::LONG height);
    void setEmpty() { rect_ = pf::RECT{0, 0, 0, 0}; }

    // Queries.
    pf::LONG getLeft() const { return rect_.left; }
    pf::LONG getTop() const { return rect_.top; }
    pf::LONG getRight() const { return rect_.right; }
    pf::LONG getBottom() const { return rect_.bottom; }
    pf::LONG getWidth() const;
    pf::LONG getHeight() const;
    const pf::RECT& getRect() const { return rect_; }
    // Width 0 or height 0; a negative extent is not empty.
    bool isEmpty() const { return getWidth() == 0 || getHeight() == 0; }
    bool operator==(const FCRect& other) const;
    bool operator!=(const FCRect& other) const { return !(*this == other); }
    bool isSameSize(const FCRect& other) const;
    bool isSameOrigin(const FCRect& other) const;
    // left <= x < right and top <= y < bottom.
    bool containsPoint(pf::LONG x, pf::LONG y) const;
    bool containsPoint(const FCPoint& point) const { return containsPoint(point.x, point.y); }
    // The other lies within this one, edges included.
    bool contains(const FCRect& other) const;
    bool intersects(const FCRect& other) const;

    // Changes.
    void normalize();
    void offset(pf::LONG dx, pf::LONG dy);
    void moveTo(pf::LONG x, pf::LONG y);
    void moveBack(pf::LONG dx, pf::LONG dy);
    // Adds the four values to left, top, right and bottom, then normalises.
    void inflateBy(pf::LONG dl, pf::LONG dt, pf::LONG dr, pf::LONG db);
    // Left and top move out by dx and dy, right and bottom by the same.
    bool inflate(pf::LONG dx, pf::LONG dy);
    // Becomes the intersection; an empty one (also when either rectangle
    // has no positive extent) is all zero and gives false.
    bool intersect(const FCRect& other);
    bool intersect(pf::LONG x, pf::LONG y, pf::LONG width, pf::LONG height);
    // Becomes the smallest rectangle holding both; a rectangle without
    // positive extent adds nothing, and two of them give all zero.
    void unite(const FCRect& other);
    void unite(pf::LONG x, pf::LONG y, pf::LONG width, pf::LONG height);
    // Cuts the other away where it covers a whole side (a full-height strip
    // at the left or right, a full-width one at the top or bottom); any
    // other overlap leaves the rectangle as it is. Covered entirely, or
    // without positive extent to begin with: all zero.
    void subtract(const FCRect& other);
    void subtract(pf::LONG x, pf::LONG y, pf::LONG width, pf::LONG height);
    // Left and top become left / ax * ax and top / ay * ay, right and bottom
    // (right + ax - 1) / ax * ax and likewise, dividing toward zero. An axis
    // with an alignment of 0 or less is left unchanged.
    void alignTo(pf::LONG ax, pf::LONG ay);
    // Grows so that the pixel (x, y) lies inside.
    void includePoint(pf::LONG x, pf::LONG y);
    // Offsets, but never to a left or top below the minimums.
    void offsetAtLeast(pf::LONG dx, pf::LONG dy, pf::LONG minimumLeft, pf::LONG minimumTop);
    // Offsets, then pushes back inside the bounds: right, left, bottom, top,
    // so that left and top win when the rectangle is larger than the bounds.
    void offsetWithin(pf::LONG dx, pf::LONG dy, const FCRect& bounds);
    // Moves the rectangle (in one offset) so that it lies inside the bounds
    // as far as it can, left and top taking precedence; true when it ends
    // inside.
    bool moveInside(const FCRect& bounds);
    // Moves the rectangle (in one offset) so that it covers the target as
    // far as it can, left and top taking precedence; true when it ends
    // covering it.
    bool moveToCover(const FCRect& target);

    // Scaling and fitting. Quotients truncate toward zero.
    // Each extent becomes extent * numerator / denominator, and with
    // scaleOrigin left and top as well; right and bottom follow. Nothing
    // when the denominator is below 1 or equals the numerator.
    void scale(pf::LONG numerator, pf::LONG denominator, bool scaleOrigin);
    // Separate factors; nothing when a denominator is below 1, and an axis
    // whose numerator equals its denominator is left alone.
    void scaleXY(pf::LONG xNumerator, pf::LONG xDenominator, pf::LONG yNumerator, pf::LONG yDenominator,
                 bool scaleOrigin);
    // As scaleXY, a scaled extent below its minimum becoming the minimum.
    // -1 for an empty rectangle (unchanged), 0 when a minimum applied, else
    // 1.
    int scaleWithMinimum(pf::LONG xNumerator, pf::LONG xDenominator, pf::LONG minimumWidth, pf::LONG yNumerator,
                         pf::LONG yDenominator, pf::LONG minimumHeight, bool scaleOrigin);
    // As scaleWithMinimum with the factors numerator.width / denominator.
    // width and numerator.height / denominator.height, each scaled axis
    // keeping its centre (the start moves by half the change, truncated).
    int scaleCentered(const FCSize& numerator, const FCSize& denominator, const FCSize& minimum);
    // Shrinks, keeping the top-left corner, to the largest rectangle of the
    // ratio inside itself: full width when that height fits, else full
    // height. False, unchanged, for an empty rectangle or a ratio that is
    // not positive; true otherwise.
    bool fitAspect(pf::LONG ratioWidth, pf::LONG ratioHeight);
    // Keeps the top-left corner and the aspect and sets the longer side to
    // the length (a square counts as wider); a short side that scales to 0
    // or less becomes the fallback. -1 for an empty rectangle (unchanged),
    // else 1 when the short side came out positive, 0 when it did not.
    int fitLongSide(pf::LONG length, pf::LONG fallback);
    // Keeps the top-left corner and the aspect and sets the shorter side to
    // the length. 0 for an empty rectangle (unchanged), else 1.
    int coverSquare(pf::LONG length);
    // right = left + width, bottom = top + width * ratioHeight / ratioWidth;
    // nothing for an empty rectangle or a ratio width of 0.
    void setWidthKeepRatio(pf::LONG width, pf::LONG ratioWidth, pf::LONG ratioHeight);
    // bottom = top + height, right = left + height * ratioWidth /
    // ratioHeight; nothing for an empty rectangle or a ratio height of 0.
    void setHeightKeepRatio(pf::LONG height, pf::LONG ratioWidth, pf::LONG ratioHeight);
    // Becomes the largest rectangle of its own aspect that fits a box of
    // that size at the origin, centred on the other axis, normalised. An
    // empty rectangle is left unchanged.
    void fitInto(pf::LONG width, pf::LONG height);
    // Step of steps along the way from one rectangle to the other: each
    // value (step * to + (steps - step) * from) / steps, normalised; exactly
    // `to` at the last step and `from` at step 0. With 0 steps nothing
    // changes.
    void interpolate(const FCRect& from, const FCRect& to, int step, int steps);

    // Clips a copy of this source area (source-surface coordinates) to the
    // position (x, y) of a destination surface: both the source and the
    // destination surface bounds cut the area. True, with the area and the
    // position moved by what was cut at the left and top; false, both
    // unchanged, when nothing is left to copy.
    bool clipCopy(pf::LONG& x, pf::LONG& y, pf::LONG destinationWidth, pf::LONG destinationHeight,
                  pf::LONG sourceWidth, pf::LONG sourceHeight);

    // Appends the pattern with "%sx", "%sy", "%ex", "%ey", "%w" and "%h"
    // replaced (in that order) by left, top, right, bottom, width and
    // height in decimal; null means "%sx,%sy (%wx%h)".
    void format(FCString& out, const char* pattern) const;

    // Drawing through GDI. Each puts back what it selects into the context
    // and deletes what it makes.
    // The outline of the rectangle inset by `inset` on every side: a closed
    // polyline through its corners (right and bottom exclusive) with a
    // solid pen of the width and colour under the ROP2 mix; the background
    // mode is set for the call unless it is -1.
    void drawFrame(pf::HDC dc, pf::COLORREF color, int penWidth, int inset, int rop2, int bkMode) const;
    // Fills the inset rectangle with a brush of the style and colour.
    void fill(pf::HDC dc, pf::COLORREF color, int inset, pf::UINT brushStyle) const;
    // Fills the inset rectangle with the colour, then paints the area inset
    // by frameWidth more with the brush selected in the context and no pen.
    void fillFramed(pf::HDC dc, pf::COLORREF color, int frameWidth, int inset) const;
    // The system focus rectangle over the window's client context (null:
    // the screen's).
    void drawFocus(pf::HWND window) const;

private:
    // How scaling treats the start of an axis.
    enum class Anchor { kKeepStart, kScaleStart, kKeepCentre };
    // Scales [start, end) by numerator / denominator with the minimum
    // extent; false when the minimum applied. An axis whose numerator equals
    // its denominator is left alone.
    static bool scaleAxis(pf::LONG& start, pf::LONG& end, pf::LONG numerator, pf::LONG denominator,
                          pf::LONG minimum, Anchor anchor);
    int scaleBoth(pf::LONG xNumerator, pf::LONG xDenominator, pf::LONG minimumWidth, pf::LONG yNumerator,
                  pf::LONG yDenominator, pf::LONG minimumHeight, Anchor anchor);
    // Offsets by amounts that may need more than 32 bits to describe.
    void shift(pf::INT64 dx, pf::INT64 dy);
    // Sets the four values as they are.
    void setRaw(pf::INT64 left, pf::INT64 top, pf::INT64 right, pf::INT64 bottom);
    // Keeps the top-left corner and sets the extent as it is.
    void setSizeRaw(pf::INT64 width, pf::INT64 height);
    // No positive extent on some axis (the system's empty-rectangle test).
    bool hasNoArea() const { return rect_.right <= rect_.left || rect_.bottom <= rect_.top; }

    pf::RECT rect_{0, 0, 0, 0};
};
