// UxTriad: three values moved together by the easing functions: the value
// reached now, and the values it runs from and to.
#pragma once

template <class T>
class UxTriad {
public:
    UxTriad() = default;
    UxTriad(T currentValue, T fromValue, T toValue) : current(currentValue), from(fromValue), to(toValue) {}
    UxTriad(const UxTriad&) = default;
    UxTriad& operator=(const UxTriad&) = default;
    virtual ~UxTriad() = default;

    T current{};
    T from{};
    T to{};
};
