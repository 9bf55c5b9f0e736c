// ProgressSlot: one progress bar that the adventure system shows over a
// billboard. The bar picture holds two bars stacked: the filled bar in its
// upper half, the empty bar in its lower half; a position of a total shows
// the filled bar's left part and the empty bar's right part, side by side,
// at the bar's place in the billboard's layer.
#pragma once

#include <memory>

class UxAsyncSubsystem;
class UxLayerSurface;

class ProgressSlot {
public:
    // The billboard id of an idle slot.
    static constexpr int kIdle = -2;

    ProgressSlot();
    ~ProgressSlot();
    ProgressSlot(const ProgressSlot&) = delete;
    ProgressSlot& operator=(const ProgressSlot&) = delete;

    // Busy while it holds a bar picture.
    bool isBusy() const { return bar_ != nullptr; }
    int billboard() const { return billboard_; }
    // The slot takes the picture and shows it on the billboard's layer at
    // (x, y) of that layer.
    void start(std::unique_ptr<UxLayerSurface> bar, int billboard, int x, int y);
    // Draws position of total through the scheduler's draws into the
    // layer, each at once and waited for. An idle slot or a total of 0 or
    // less draws nothing; the position is taken within 0 to total.
    void draw(UxAsyncSubsystem& scheduler, int position, int total) const;
    // Frees the picture; the slot is idle again.
    void stop();

private:
    std::unique_ptr<UxLayerSurface> bar_;
    int billboard_ = kIdle;
    int x_ = 0;
    int y_ = 0;
};
