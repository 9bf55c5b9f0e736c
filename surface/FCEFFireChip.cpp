/*
 * Computes a firework spark's flight from a closed formula in time and leaves a fading trail of 3
 * × 3 pixel shapes behind it. For each picture, move sets the displacement and raises count_, then
 * step turns both into a pixel position and writes it at current_ in a ring of points. Once the
 * ring has wrapped, current_ is also the oldest point, so a step erases that one before drawing
 * the new one. count_ drives the shape, the brightness and the end of life, so the trail ages by
 * calls of move, not by time or by steps.
 */
#include "surface/FCEFFireChip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"
#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

// Neighbourhood bits of a mask, around the centre.
constexpr pf::DWORD kAboveLeft = 0x100;
constexpr pf::DWORD kAbove = 0x80;
constexpr pf::DWORD kAboveRight = 0x40;
constexpr pf::DWORD kLeft = 0x20;
constexpr pf::DWORD kCentre = 0x10;
constexpr pf::DWORD kRight = 0x08;
constexpr pf::DWORD kBelowLeft = 0x04;
constexpr pf::DWORD kBelow = 0x02;
constexpr pf::DWORD kBelowRight = 0x01;

// The pixels of the pattern numbers 0..12.
constexpr pf::DWORD kPatternMasks[] = {
    kCentre,
    kCentre | kLeft | kRight | kAbove | kBelow,
    kCentre | kAboveLeft | kAboveRight | kBelowLeft | kBelowRight,
    kCentre | kAbove,
    kCentre | kAboveRight,
    kCentre | kRight,
    kCentre | kBelowRight,
    kCentre | kBelow,
    kCentre | kBelowLeft,
    kCentre | kLeft,
    kCentre | kAboveLeft,
    kLeft | kRight | kAbove | kBelow,
    kAboveLeft | kAboveRight | kBelowLeft | kBelowRight,
};

// The offsets of the mask bits, from bit 8 (above left) down to bit 0.
struct NeighbourOffset {
    pf::DWORD bit;
    int dx;
    int dy;
};
constexpr NeighbourOffset kNeighbours[] = {
    {kAboveLeft, -1, -1}, {kAbove, 0, -1}, {kAboveRight, 1, -1}, {kLeft, -1, 0},     {kCentre, 0, 0},
    {kRight, 1, 0},       {kBelowLeft, -1, 1}, {kBelow, 0, 1},   {kBelowRight, 1, 1},
};

// Sets every pixel of the shape at (x, y), unless the point lies within 2
// pixels of an edge.
template <class Write>
void plotShape(std::uint16_t shape, int x, int y, int width, int height, Write write) {
    // Shapes reach one pixel from their centre, so this keeps every write at least one pixel
    // inside the border. A width or height of 0 rejects every point, which is how a target without
    // a bitmap gets by with no pixel access.
    if (x < 2 || x >= width - 2 || y < 2 || y >= height - 2) return;
    const pf::DWORD mask = FCEFFireChip::shapeMask(shape);
    for (const NeighbourOffset& n : kNeighbours) {
        if ((mask & n.bit) != 0) write(x + n.dx, y + n.dy);
    }
}

// A displacement as a pixel position, kept well inside the int range.
int toPixel(double value) {
    // Both tests are negated so that a NaN, for which every comparison is false, also lands on a
    // limit; converting it to int directly would be undefined.
    if (!(value >= -FCEFFireChip::kPositionLimit)) value = -FCEFFireChip::kPositionLimit;
    if (!(value <= FCEFFireChip::kPositionLimit)) value = FCEFFireChip::kPositionLimit;
    return static_cast<int>(value);
}

}  // namespace

FCEFFireChip::~FCEFFireChip() { freePoints(); }

// For n ≤ 0 it returns before the old ring is freed, so an existing flight goes on unchanged. The
// displacement is not reset here, so move has to run before the first step.
void FCEFFireChip::create(int n, int originX, int originY, double speed, double angle, pf::DWORD flags) {
    if (n <= 0) return;
    freePoints();
    void* block = FCHeap::malloc(sizeof(DP_POINT) * static_cast<std::size_t>(n), 0);
    if (block == nullptr) throw NotEnoughMemoryException("FCEFFireChip - create");
    points_ = static_cast<DP_POINT*>(block);
    // The heap block is raw memory; constructing each point gives it the empty shape, which the
    // erasing and the burn-out both test.
    for (int i = 0; i < n; ++i) new (points_ + i) DP_POINT();
    end_ = points_ + n;
    current_ = points_;
    originX_ = originX;
    originY_ = originY;
    velocityX_ = static_cast<float>(std::cos(angle) * speed);
    velocityY_ = static_cast<float>(std::sin(angle) * speed);
    count_ = 0;
    life_ = 40;
    flags_ = flags | kActive;
}

void FCEFFireChip::freePoints() {
    if (points_ == nullptr) return;
    FCHeap::free(points_);
    points_ = end_ = current_ = nullptr;
    flags_ &= ~kActive;
}

void FCEFFireChip::setColour(int band) {
    flags_ = (flags_ & ~kColourMask) | (static_cast<pf::DWORD>(band) & kColourMask);
}

// Because the count restarts, a call in mid-flight also restarts the fade and the shape sequence.
void FCEFFireChip::setLife(int n) {
    life_ = n;
    count_ = 0;
}

void FCEFFireChip::setPattern(std::span<const std::uint16_t> table, int count) {
    patterns_ = table;
    patternCount_ = count;
}

bool FCEFFireChip::hasPattern() const { return patternCount_ > 0 && !patterns_.empty(); }

// The time t runs from the launch and is not an increment, so rounding errors do not add up. With
// a vertical velocity of 10 and t = 2, y is 20 − 4.9 × 4 = 0.4, or 10.2 at half gravity.
// kNoGravity wins when both gravity bits are set.
void FCEFFireChip::move(double t, double sine, double cosine) {
    if (!isActive()) return;
    float x = static_cast<float>(velocityX_ * t);
    float y = static_cast<float>(velocityY_ * t);
    if ((flags_ & kNoGravity) == 0) {
        const double g = (flags_ & kHalfGravity) != 0 ? kHalfGravityValue : kGravity;
        y = static_cast<float>(y - g * t * t);
    }
    ++count_;
    // No real sine exceeds 1, so a value above 1000 serves as the mark for no turning. The turn
    // comes after gravity, so the pull is turned along with the path.
    if (sine <= 1000) {
        const double turnedX = x * cosine - y * sine;
        const double turnedY = x * sine + y * cosine;
        x = static_cast<float>(turnedX);
        y = static_cast<float>(turnedY);
    }
    x_ = x;
    y_ = y;
}

// The empty shape 0xFFFF has the mask bit too and would come out as all nine pixels, so callers
// must test isUsed first.
pf::DWORD FCEFFireChip::shapeMask(std::uint16_t shape) {
    if ((shape & DP_POINT::kMaskBit) != 0) return shape & 0x1FFu;
    if (shape < std::size(kPatternMasks)) return kPatternMasks[shape];
    return 0;
}

// Seeded once, on first use, and handed out by reference so that successive calls continue one
// sequence.
FCRandom& FCEFFireChip::random() {
    static FCRandom generator = [] {
        FCRandom made;
        made.randomize();
        return made;
    }();
    return generator;
}

void FCEFFireChip::advance() {
    ++current_;
    if (current_ == end_) current_ = points_;
}

std::uint16_t FCEFFireChip::nextShape() const {
    // This is the shape the slot got one lap ago, not the shape of the previous step. Alternating
    // therefore draws a whole lap of 1, then a lap of 2, and an empty slot starts at 1 or, when
    // rotating, at 3.
    const std::uint16_t old = current_->shape();
    const auto randomShape = [] { return static_cast<std::uint16_t>(3 + random().getRandom(7)); };
    switch (getShapeMode()) {
    case kShapeAlternate:
        return old == 1 ? 2 : 1;
    case kShapeEvenPlus:
        return count_ % 2 == 0 ? 1 : randomShape();
    case kShapeRandom:
        return randomShape();
    case kShapeRotate: {
        const int next = static_cast<int>(old) + 1;
        return static_cast<std::uint16_t>(next < 3 || next > 10 ? 3 : next);
    }
    case kShapePattern: {
        if (!hasPattern()) return 1;
        // The count is cut to the table so that nothing past it is read.
        const std::size_t entries = std::min<std::size_t>(static_cast<std::size_t>(patternCount_), patterns_.size());
        // move counts before the step, so the first step after a launch and one move takes entry
        // 1, not 0. With a table of 3 and a count of 5, count_ = 4 gives 4 mod 3 = 1.
        const std::size_t index = static_cast<std::size_t>(std::max(count_, 0)) % entries;
        return patterns_[index];
    }
    default:
        return 1;
    }
}

// Each band spans 16 values and starts from its middle: band 3 gives 3 × 16 + 8 = 56. The fades
// add between −8 and 7, which keeps it within 48 to 63. At life 40 the closing fade begins at
// count 32 with 0 and reaches −8 at count 40.
int FCEFFireChip::drawnValue() const {
    int v = static_cast<int>(flags_ & kColourMask) * 16 + 8;
    switch (getFadeMode()) {
    case kFadeFlash:
        if (count_ <= 16)
            v += 7 - count_ / 2;
        else if (count_ + 8 >= life_)
            v += life_ - count_ - 8;
        break;
    case kFadeFlicker:
        if (count_ + 8 < life_)
            v += -1 + (count_ / 2) % 9;
        else
            v += life_ - count_ - 8;
        break;
    default:
        if (count_ + 8 >= life_) v += life_ - count_ - 8;
        break;
    }
    return v;
}

template <class Plot>
pf::DWORD FCEFFireChip::stepWith(FCRect& dirty, int launchX, int launchY, Plot plot) {
    if (points_ == nullptr || !isActive()) return flags_ & kActive;
    // Erasing comes before the new shape is drawn, so pixels the two share keep the new value.
    if (current_->isUsed()) {
        dirty.unite(current_->x() - 1, current_->y() - 1, 3, 3);
        plot(current_->shape(), current_->x(), current_->y(), 0);
    }
    // Past its life the spark adds no points and each step clears one slot. A full ring of 3 takes
    // three steps: after the third, the next slot is the one cleared first, and the chip goes
    // inactive.
    if (count_ > life_) {
        current_->clear();
        advance();
        if (!current_->isUsed()) flags_ &= ~kActive;
        return flags_ & kActive;
    }
    // The shape has to be chosen before set overwrites the slot it is derived from.
    const std::uint16_t shape = nextShape();
    const int value = drawnValue();
    const int x = toPixel(static_cast<double>(launchX) + x_ + originX_);
    // The displacement counts upwards but picture rows count downwards, hence the minus. The sum
    // is made in double so that it cannot overflow an int before toPixel limits it.
    const int y = toPixel(static_cast<double>(launchY) - y_ + originY_);
    current_->set(shape, x, y);
    dirty.unite(x - 1, y - 1, 3, 3);
    plot(shape, x, y, value);
    advance();
    return flags_ & kActive;
}

pf::DWORD FCEFFireChip::step8(FCVSurface& target, FCRect& dirty, int launchX, int launchY) {
    const int width = target.hasBitmap() ? target.getWidth() : 0;
    const int height = target.hasBitmap() ? target.getHeight() : 0;
    return stepWith(dirty, launchX, launchY, [&](std::uint16_t shape, int x, int y, int value) {
        plotShape(shape, x, y, width, height,
                  [&](int px, int py) { *target.pixelAddress(px, py) = static_cast<pf::BYTE>(value); });
    });
}

pf::DWORD FCEFFireChip::step24(FCVSurface24& target, FCRect& dirty, int launchX, int launchY) {
    const int width = target.hasBitmap() ? target.getWidth() : 0;
    // The height may be negative, so its magnitude is the bound for the rows.
    const int height = target.hasBitmap() ? std::abs(target.getHeight()) : 0;
    return stepWith(dirty, launchX, launchY, [&](std::uint16_t shape, int x, int y, int value) {
        // The multiplication repeats the low byte in three channels: 56 (0x38) becomes 0x383838,
        // and the erasing value 0 becomes black.
        const pf::DWORD grey = static_cast<pf::DWORD>(value & 0xFF) * 0x010101u;
        plotShape(shape, x, y, width, height, [&](int px, int py) { *target.pixelAddress(px, py) = grey; });
    });
}

pf::DWORD FCEFFireChip::step(UxLayerSurface& target, FCRect& dirty, int launchX, int launchY) {
    switch (target.getKind()) {
    case UxLayerSurface::k8Bit:
        return step8(*target.surface8(), dirty, launchX, launchY);
    case UxLayerSurface::k32Bit:
        return step24(*target.surface24(), dirty, launchX, launchY);
    default:
        // The empty drawing keeps the ring and burn-out running, so the chip still ends in time on
        // a target it cannot draw to.
        return stepWith(dirty, launchX, launchY, [](std::uint16_t, int, int, int) {});
    }
}
