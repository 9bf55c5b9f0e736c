#include "viewport/FCHitret.h"

#include <atomic>

#include "viewport/FCVWin.h"

namespace {

std::atomic<FCHitret::WaitCallback> installedWait{nullptr};

}  // namespace

FCHitretDataContainer::~FCHitretDataContainer() = default;

FCHitret::FCHitret() = default;

FCHitret::~FCHitret() = default;

int FCHitret::setArea(const FCRect& rect, FCVWin* window, int time) {
    data_.setRect(rect);
    if (window != nullptr && window->isLive()) data_.setWindow(window);
    return wait(time);
}

int FCHitret::wait(int time) {
    data_.setWaitTime(time);
    return callback_ != nullptr ? callback_(data_) : 0;
}

int FCHitret::defaultWait(FCHitretDataContainer& data) {
    const WaitCallback wait = installedWait.load();
    return wait != nullptr ? wait(data) : 0;
}

FCHitret::WaitCallback FCHitret::installDefaultWait(WaitCallback wait) { return installedWait.exchange(wait); }
