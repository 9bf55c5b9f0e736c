// A pair of bounds that limits or tests values with T's own ordering (signed
// for int, unsigned for 32-bit unsigned types). Nothing checks that min is
// not above max; with inverted bounds the test against min wins.
#pragma once

template <class T>
class FCRange {
public:
    // Both bounds start value-initialised (0 for numbers); holders set them
    // before use.
    FCRange() : min_(), max_() {}
    FCRange(const T& min, const T& max) : min_(min), max_(max) {}
    FCRange(const FCRange&) = default;
    FCRange& operator=(const FCRange&) = default;
    virtual ~FCRange() = default;

    void set(const T& min, const T& max) {
        min_ = min;
        max_ = max;
    }

    T& getMin() { return min_; }
    T& getMax() { return max_; }
    const T& getMin() const { return min_; }
    const T& getMax() const { return max_; }

    // min when the value is below min, else max when it is above max, else
    // the value.
    T clamped(const T& value) const {
        if (value < min_) return min_;
        if (value > max_) return max_;
        return value;
    }

    // As clamped, in place; true when the value was changed.
    bool clamp(T& value) const {
        if (value < min_) {
            value = min_;
            return true;
        }
        if (value > max_) {
            value = max_;
            return true;
        }
        return false;
    }

    bool contains(const T& value) const { return !(min_ > value) && !(value > max_); }

private:
    T min_;
    T max_;
};
