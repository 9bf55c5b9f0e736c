// FCEFFireChip: one spark of a firework. A point launched from an origin
// with a speed and an angle, pulled down by gravity and optionally turned
// about the launch point; every step it leaves a small pixel pattern on an
// 8-bit or 32-bit picture, keeps the last N positions in a ring (its trail)
// and erases the oldest, and after its life it burns out point by point.
//
// On an 8-bit picture the drawn value is a palette index, on a 32-bit one a
// grey level. The owner moves and steps its chips on one thread.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/FCRandom.h"
#include "platform/kernel/Types.h"

class FCRect;
class FCVSurface;
class FCVSurface24;
class UxLayerSurface;

class FCEFFireChip {
public:
    // One trail point. The shape is 0xFFFF when the point is empty; with bit
    // 15 set its bits 0..8 are a mask of the 3 × 3 neighbourhood, otherwise
    // it is a pattern number 0..12.
    class DP_POINT {
    public:
        static constexpr std::uint16_t kEmpty = 0xFFFF;
        static constexpr std::uint16_t kMaskBit = 0x8000;

        DP_POINT() = default;
        void set(std::uint16_t shape, std::int32_t x, std::int32_t y) {
            shape_ = shape;
            x_ = x;
            y_ = y;
        }
        bool isUsed() const { return shape_ != kEmpty; }
        bool isMask() const { return (shape_ & kMaskBit) != 0; }
        void clear() { shape_ = kEmpty; }
        std::uint16_t shape() const { return shape_; }
        std::int32_t x() const { return x_; }
        std::int32_t y() const { return y_; }

    private:
        std::uint16_t shape_ = kEmpty;
        std::int32_t x_ = 0;
        std::int32_t y_ = 0;
    };

    // Bits of the flags.
    static constexpr pf::DWORD kColourMask = 0xFF;
    static constexpr pf::DWORD kShapeModeMask = 0xFF00;
    static constexpr pf::DWORD kFadeModeMask = 0xFF0000;
    static constexpr pf::DWORD kHalfGravity = 1u << 24;
    static constexpr pf::DWORD kNoGravity = 1u << 25;
    static constexpr pf::DWORD kActive = 1u << 31;
    // Shape modes.
    static constexpr pf::DWORD kShapeAlternate = 0x100;
    static constexpr pf::DWORD kShapeEvenPlus = 0x200;
    static constexpr pf::DWORD kShapeRandom = 0x300;
    static constexpr pf::DWORD kShapeRotate = 0x400;
    static constexpr pf::DWORD kShapePattern = 0x500;
    // Fade modes.
    static constexpr pf::DWORD kFadeFlash = 0x10000;
    static constexpr pf::DWORD kFadeFlicker = 0x20000;
    // Gravity in pixels per squared time unit.
    static constexpr float kGravity = 4.9f;
    static constexpr float kHalfGravityValue = 2.45f;
    // Displacements are kept this far from the int range before they become
    // pixel positions: a spark flown that far is only off the picture.
    static constexpr double kPositionLimit = 1.0e9;

    // No points, count 0, life 40, flags 0, no pattern table.
    FCEFFireChip() = default;
    // The ring is owned: a copy would free it twice.
    FCEFFireChip(const FCEFFireChip&) = delete;
    FCEFFireChip& operator=(const FCEFFireChip&) = delete;
    virtual ~FCEFFireChip();

    // A ring of n empty points (nothing for n ≤ 0), launched from the origin
    // with the speed along the angle (radians, y upwards): count 0, life 40,
    // the flags with the active bit. NotEnoughMemoryException
    // "FCEFFireChip - create" when the ring cannot be had; the chip then has
    // no points and is not active.
    void create(int n, int originX, int originY, double speed, double angle, pf::DWORD flags);
    // Frees the ring and clears the active bit.
    void freePoints();
    // The colour band: replaces the low byte of the flags.
    void setColour(int band);
    // Life n, count back to 0.
    void setLife(int n);
    // The shapes of shape mode 0x500, not owned: entry count mod `count` is
    // drawn, read only within the table (a count beyond its length is cut to
    // it).
    void setPattern(std::span<const std::uint16_t> table, int count);
    bool hasPattern() const;

    // Moves an active chip to time t: the displacement is velocity × t, less
    // gravity × t² unless it is off, and is turned by (sine, cosine) when
    // sine is 1000 or less. Counts the move.
    void move(double t, double sine, double cosine);
    // One step of the trail into the picture the handle holds (kind 1 or 2;
    // other kinds change the ring and the dirty rectangle only), around the
    // launch point. Returns the active bit.
    pf::DWORD step(UxLayerSurface& target, FCRect& dirty, int launchX, int launchY);
    pf::DWORD step8(FCVSurface& target, FCRect& dirty, int launchX, int launchY);

    pf::DWORD getFlags() const { return flags_; }
    pf::DWORD getShapeMode() const { return flags_ & kShapeModeMask; }
    pf::DWORD getFadeMode() const { return flags_ & kFadeModeMask; }
    void activate() { flags_ |= kActive; }
    void deactivate() { flags_ &= ~kActive; }
    bool isActive() const { return (flags_ & kActive) != 0; }
    int getLife() const { return life_; }
    int getCount() const { return count_; }
    float getX() const { return x_; }
    float getY() const { return y_; }
    float getVelocityX() const { return velocityX_; }
    float getVelocityY() const { return velocityY_; }
    int getPointCount() const { return static_cast<int>(end_ - points_); }
    // The ring (null before create) and the point the next step writes.
    const DP_POINT* getPoints() const { return points_; }
    const DP_POINT* getCurrent() const { return current_; }

    // The 3 × 3 mask of a shape: a mask shape's own bits, the pattern's
    // pixels for 0..12, nothing for any other number.
    static pf::DWORD shapeMask(std::uint16_t shape);
    // The generator the random shapes come from, shared by every chip.
    static FCRandom& random();

private:
    // The steps' common course, with the drawing of a shape at a point by a
    // value passed in.
    template <class Plot>
    pf::DWORD stepWith(FCRect& dirty, int launchX, int launchY, Plot plot);
    pf::DWORD step24(FCVSurface24& target, FCRect& dirty, int launchX, int launchY);
    std::uint16_t nextShape() const;
    int drawnValue() const;
    void advance();

    DP_POINT* points_ = nullptr;
    DP_POINT* end_ = nullptr;
    DP_POINT* current_ = nullptr;
    pf::DWORD flags_ = 0;
    int life_ = 40;
    int count_ = 0;
    int originX_ = 0;
    int originY_ = 0;
    float velocityX_ = 0.0f;
    float velocityY_ = 0.0f;
    float x_ = 0.0f;
    float y_ = 0.0f;
    int patternCount_ = 0;
    std::span<const std::uint16_t> patterns_;
};
