// FCHitret: the click wait of a print area. It holds a wait callback and
// the data the callback waits with (FCHitretDataContainer): the rectangle
// of the area, its window, the engine manager and the wait time.
//
// A new wait uses the default callback, which runs the wait that the engine
// host installs (ViewportServices::installHitretWait); until one is
// installed it returns 0 at once.
#pragma once

#include "foundation/FCRect.h"

class FCUlvex;
class FCVWin;

class FCHitretDataContainer {
public:
    FCHitretDataContainer() = default;
    FCHitretDataContainer(const FCHitretDataContainer& other) = default;
    FCHitretDataContainer& operator=(const FCHitretDataContainer& other) = default;
    virtual ~FCHitretDataContainer();

    void setRect(const FCRect& rect) { rect_ = rect; }
    void setWindow(FCVWin* window) { window_ = window; }
    void setManager(FCUlvex* manager) { manager_ = manager; }
    void setWaitTime(int time) { waitTime_ = time; }
    // Copies every value of the other container.
    void copy(const FCHitretDataContainer& other) { *this = other; }

    const FCRect& getRect() const { return rect_; }
    FCVWin* getWindow() const { return window_; }
    FCUlvex* getManager() const { return manager_; }
    int getWaitTime() const { return waitTime_; }

private:
    FCRect rect_;
    FCVWin* window_ = nullptr;
    FCUlvex* manager_ = nullptr;
    int waitTime_ = -1;
};

class FCHitret {
public:
    // Waits with the container's values; the result is the wait's.
    using WaitCallback = int (*)(FCHitretDataContainer& data);

    // The default callback, an empty rectangle, no window, no manager, wait
    // time −1.
    FCHitret();
    FCHitret(const FCHitret& other) = default;
    FCHitret& operator=(const FCHitret& other) = default;
    virtual ~FCHitret();

    // Stores the rectangle and, when it is a live window, the window; then
    // wait (time).
    int setArea(const FCRect& rect, FCVWin* window, int time);
    // Stores the time and calls the callback with the container.
    int wait(int time);

    void setCallback(WaitCallback callback) { callback_ = callback; }
    WaitCallback getCallback() const { return callback_; }
    void setRect(const FCRect& rect) { data_.setRect(rect); }
    void setWindow(FCVWin* window) { data_.setWindow(window); }
    // Copies the callback and the container's values.
    void copy(const FCHitret& other) { *this = other; }
    FCHitretDataContainer& getData() { return data_; }
    const FCHitretDataContainer& getData() const { return data_; }

    // The default callback: the installed wait, else 0 at once.
    static int defaultWait(FCHitretDataContainer& data);

private:
    WaitCallback callback_ = &FCHitret::defaultWait;
    FCHitretDataContainer data_;
};
