// UxProgressCtrl: a progress bar: a range, a position inside it and the
// step that stepIt moves by (10 at first, as a new bar has).
#pragma once

class UxProgressCtrl {
public:
    static constexpr int kDefaultStep = 10;

    void setRange(int start, int end);
    void setPos(int position);
    void setStep(int step) { step_ = step; }
    int getPos() const { return position_; }
    int getRangeStart() const { return start_; }
    int getRangeEnd() const { return end_; }
    // Moves by the step while the position plus the step stays below the
    // range's end; otherwise sets the end position.
    void stepIt();

private:
    int start_ = 0;
    int end_ = 100;
    int position_ = 0;
    int step_ = kDefaultStep;
};
