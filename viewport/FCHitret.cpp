/*
 * Stores the area, window and time of a click wait, then hands them to the replaceable callback.
 */
#include "viewport/FCHitret.h"

#include "viewport/FCVWin.h"
#include "viewport/ViewportServices.h"

FCHitretDataContainer::~FCHitretDataContainer() = default;

FCHitret::FCHitret() = default;

FCHitret::~FCHitret() = default;

int FCHitret::setArea(const FCRect& rect, FCVWin* window, int time) {
    data_.setRect(rect);
    // A null or dead window leaves the previously stored one in place.
    if (window != nullptr && window->isLive()) data_.setWindow(window);
    return wait(time);
}

int FCHitret::wait(int time) {
    data_.setWaitTime(time);
    return callback_ != nullptr ? callback_(data_) : 0;
}

int FCHitret::defaultWait(FCHitretDataContainer& data) { return ViewportServices::runHitretWait(data); }
