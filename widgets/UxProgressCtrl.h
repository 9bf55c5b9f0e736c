// UxProgressCtrl: a progress bar item of a dialog: its range, its step and
// its position, all kept by the bar window itself (the range and step also
// here). Without a bar window the messages go nowhere and the position
// reads 0.
#pragma once

#include "platform/kernel/Types.h"

class UxProgressCtrl {
public:
    UxProgressCtrl() = default;
    virtual ~UxProgressCtrl() = default;
    UxProgressCtrl(const UxProgressCtrl&) = delete;
    UxProgressCtrl& operator=(const UxProgressCtrl&) = delete;

    // Takes the dialog's item as the bar: range 0 to 100, step 1.
    void attach(pf::HWND dialog, int item);
    pf::HWND getWindow() const { return bar_; }

    void setRange(int minimum, int maximum);
    // The bar's range, the one kept here without a bar.
    void getRange(int& minimum, int& maximum) const;
    // The previous step.
    int setStep(int step);
    int getStep() const { return step_; }
    void setPos(int position);
    void deltaPos(int delta);
    int getPos() const;
    // Steps the bar while the position plus the step stays below the range
    // maximum (false); otherwise the position becomes the maximum and the
    // end is reached (true). The bar never wraps.
    bool stepIt();
    // The bar takes the width and height of the dialog's client area, where
    // it stands.
    void fitToParent();

private:
    pf::HWND dialog_ = nullptr;
    pf::HWND bar_ = nullptr;
    int step_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
};
