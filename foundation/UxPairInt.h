// Small integer tuples: UxPairInt (two values, optionally kept in order) and
// UxPosInt4 / UxPosInt6 (five and seven values whose meaning belongs to
// their users: layer and animation positions).
#pragma once

#include <compare>

#include "platform/kernel/Types.h"

class UxPairInt {
public:
    UxPairInt() = default;
    // With ordered set and second < first the values are stored swapped.
    UxPairInt(pf::LONG first, pf::LONG second, bool ordered = false);
    UxPairInt(const UxPairInt& other) = default;
    UxPairInt& operator=(const UxPairInt& other) = default;
    virtual ~UxPairInt();

    void set(pf::LONG first, pf::LONG second, bool ordered = false);
    pf::LONG getFirst() const { return first_; }
    pf::LONG getSecond() const { return second_; }
    void setFirst(pf::LONG value) { first_ = value; }
    void setSecond(pf::LONG value) { second_ = value; }

    // Equal when both values are.
    bool operator==(const UxPairInt& other) const {
        return first_ == other.first_ && second_ == other.second_;
    }

private:
    pf::LONG first_ = 0;
    pf::LONG second_ = 0;
};

// The three-value record that UxPosInt4 and UxPosInt6 can be set from.
// Ordered by its first, then its second, then its third value.
struct PosInt3 {
    pf::LONG first = 0;
    pf::LONG second = 0;
    pf::LONG third = 0;
    bool operator==(const PosInt3&) const = default;
    auto operator<=>(const PosInt3&) const = default;
};

// Three values whose meaning belongs to their user (a layouter link: the
// linked layer and its two follow values).
using UxPosInt = PosInt3;

class UxPosInt4 {
public:
    static constexpr int kCount = 5;

    UxPosInt4() = default;
    UxPosInt4(const UxPosInt4& other) = default;
    UxPosInt4& operator=(const UxPosInt4& other) = default;
    virtual ~UxPosInt4();

    // (first, second, third, 0, 0) through the five-value setter.
    virtual void set(const PosInt3& values);
    virtual void set(pf::LONG v0, pf::LONG v1, pf::LONG v2, pf::LONG v3, pf::LONG v4);

    // Value index 0 to 4; 0 for any other index.
    pf::LONG get(int index) const;

private:
    pf::LONG values_[kCount] = {};
};

class UxPosInt6 : public UxPosInt4 {
public:
    static constexpr int kExtraCount = 2;

    UxPosInt6() = default;
    UxPosInt6(const UxPosInt6& other) = default;
    UxPosInt6& operator=(const UxPosInt6& other) = default;
    ~UxPosInt6() override;

    using UxPosInt4::set;
    // As the base, and the two further values become 0.
    void set(const PosInt3& values) override;
    virtual void set(pf::LONG v0, pf::LONG v1, pf::LONG v2, pf::LONG v3, pf::LONG v4, pf::LONG v5,
                     pf::LONG v6);

    // Value index 0 to 6; 0 for any other index.
    pf::LONG get(int index) const;

    // Records are equal when their first values are.
    bool operator==(const UxPosInt6& other) const { return get(0) == other.get(0); }

private:
    pf::LONG extra_[kExtraCount] = {};
};
