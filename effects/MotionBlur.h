// MotionBlur: the trail a background camera leaves: after each new frame
// the previous frame is blended over the background at the blur level
// (0..16; 0 none), and the frame is kept for the next one. The work
// surface is the source's size while a blur is set, and 16 × 16 otherwise.
//
// Threads: the camera's exec runs apply on the render thread under the
// viewport lock; set runs on the scenario thread, under the same lock when
// the camera is registered.
#pragma once

#include "surface/FCVSurface24.h"

class MotionBlur {
public:
    MotionBlur() = default;

    // Nothing when the level is the present one or there is no source. A
    // level of 0 from a positive one shrinks the work surface to 16 × 16;
    // any other change makes it the source's size when it differs. The
    // level is then stored.
    void set(int level, const FCVSurface24* source);
    int level() const { return level_; }
    // The kept frame is forgotten: the next frame is not blended.
    void restart() { valid_ = false; }
    bool isValid() const { return valid_; }
    // With a positive level: the kept frame blended over the background
    // (when there is one), then the background kept.
    void apply(FCVSurface24& background);
    const FCVSurface24& work() const { return work_; }

private:
    static constexpr int kIdleSide = 16;

    int level_ = 0;
    bool valid_ = false;
    FCVSurface24 work_{true};
};
