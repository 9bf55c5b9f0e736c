// FCLSISliderTrack: the position model that the horizontal and vertical
// sliders share along their one axis. The slider keeps a position from 0 to
// range; its value is min + position, or min + range − position when it is
// reversed. Movable limits hold the position inside the range, and their
// pixel forms hold the knob's leading edge (its left edge on a horizontal
// track, its top on a vertical one) while it is dragged.
//
// Every entry that takes a value takes it as getValue gives it, so that a
// reversed slider set to v reports v; the positions are the knob's own.
#pragma once

#include <cstdint>

class FCLSISliderTrack {
public:
    // Style flags: reversed; the arrow keys work only while Ctrl is held.
    static constexpr std::uint32_t kReversed = 0x1;
    static constexpr std::uint32_t kCtrlKeys = 0x8000;
    // The step of an arrow key with Shift, until the owner changes it.
    static constexpr int kDefaultPageStep = 2;

    // Where a placed knob lies: at one of its end rectangles, or in between
    // (its leading edge interpolated, its other coordinate the min end's).
    enum class Place { MinEnd, MaxEnd, Between };

    // The range from two values: second below first makes the track
    // reversed with min second, else not reversed with min first; both
    // limits open to the whole range. The pixel limits stay.
    void setRange(int first, int second);
    // The knob's leading edge at the two ends; the pixel limits are not
    // touched.
    void setEnds(int minLead, int maxLead);
    // Both pixel limits back at the ends.
    void resetPixelLimits();

    // A value to its position and back (mirrored when reversed); the
    // position is held to the int range, not to the track.
    int valueToPosition(int value) const;
    int positionToValue(int position) const;
    int getValue() const { return positionToValue(position_); }

    // The position held inside the limits; Between gives the interpolated
    // leading edge in lead.
    Place place(int position, int& lead);
    // The position the knob's leading edge at lead + delta stands for,
    // rounded to the nearest step; lead becomes the moved edge, held
    // between the pixel limits (held tells whether it was). The current
    // position, lead unchanged, when the range or the span is 0.
    int pointerToPosition(int& lead, int delta, bool& held) const;

    // The limits as values: the lowest and the highest value the knob may
    // take (a reversed track holds its high position for the low value).
    // An inside limit is taken, one at the range's end opens that side,
    // others change nothing. True when the position had to move inside
    // (the caller places it again).
    bool setLowLimit(int value);
    bool setHighLimit(int value);

    int getMin() const { return min_; }
    int getRange() const { return range_; }
    int getPosition() const { return position_; }
    int getLowLimit() const { return lowLimit_; }
    int getHighLimit() const { return highLimit_; }
    int getLowLimitLead() const { return lowLimitLead_; }
    int getHighLimitLead() const { return highLimitLead_; }
    int getMinLead() const { return minLead_; }
    int getMaxLead() const { return maxLead_; }
    bool isReversed() const { return (flags_ & kReversed) != 0; }
    std::uint32_t getFlags() const { return flags_; }
    void addFlags(std::uint32_t flags) { flags_ |= flags; }
    void removeFlags(std::uint32_t flags) { flags_ &= ~flags; }
    int getPageStep() const { return pageStep_; }
    void setPageStep(int step) { pageStep_ = step; }

private:
    // The limits by position: inside (0, range) the limit and its pixel
    // form, at its own end the open limit.
    void setLowPosition(long long p);
    void setHighPosition(long long p);
    int leadOf(long long position) const;
    bool outsideLimits() const { return position_ < lowLimit_ || position_ > highLimit_; }

    int min_ = 0;
    int range_ = 0;
    int highLimit_ = 0;
    int lowLimit_ = 0;
    int position_ = 0;
    int minLead_ = 0;
    int maxLead_ = 0;
    int lowLimitLead_ = 0;
    int highLimitLead_ = 0;
    int pageStep_ = kDefaultPageStep;
    std::uint32_t flags_ = 0;
};
