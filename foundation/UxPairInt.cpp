/*
 * Stores small fixed groups of integers, with setters that fill whole groups and indexed reads
 * that answer 0 out of range. UxPosInt6 keeps its first five values in its base and adds two of
 * its own.
 */
#include "foundation/UxPairInt.h"

#include <utility>

UxPairInt::UxPairInt(pf::LONG first, pf::LONG second, bool ordered) { set(first, second, ordered); }

UxPairInt::~UxPairInt() = default;

void UxPairInt::set(pf::LONG first, pf::LONG second, bool ordered) {
    // The parameters are copies, so the swap stays local: (7, 3) is stored as (3, 7).
    if (ordered && second < first) std::swap(first, second);
    first_ = first;
    second_ = second;
}

UxPosInt4::~UxPosInt4() = default;

void UxPosInt4::set(const PosInt3& values) {
    set(values.first, values.second, values.third, 0, 0);
}

void UxPosInt4::set(pf::LONG v0, pf::LONG v1, pf::LONG v2, pf::LONG v3, pf::LONG v4) {
    values_[0] = v0;
    values_[1] = v1;
    values_[2] = v2;
    values_[3] = v3;
    values_[4] = v4;
}

pf::LONG UxPosInt4::get(int index) const {
    return index >= 0 && index < kCount ? values_[index] : 0;
}

UxPosInt6::~UxPosInt6() = default;

// The further values must be cleared here; the inherited five-value set leaves them as they were.
void UxPosInt6::set(const PosInt3& values) {
    UxPosInt4::set(values);
    extra_[0] = 0;
    extra_[1] = 0;
}

void UxPosInt6::set(pf::LONG v0, pf::LONG v1, pf::LONG v2, pf::LONG v3, pf::LONG v4, pf::LONG v5,
                    pf::LONG v6) {
    UxPosInt4::set(v0, v1, v2, v3, v4);
    extra_[0] = v5;
    extra_[1] = v6;
}

pf::LONG UxPosInt6::get(int index) const {
    // Indexes 5 and 6 map to extra_[0] and extra_[1]; the base handles the others, including its
    // range check.
    if (index >= kCount && index < kCount + kExtraCount) return extra_[index - kCount];
    return UxPosInt4::get(index);
}
