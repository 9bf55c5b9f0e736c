// AsyncTunnel: maps an 8-bit texture layer into a target layer as an
// endless tunnel, for scenario modules. A table gives each target pixel its
// texture column (the angle around the target's centre) and row (the
// distance from it); every interval frames the target is drawn through the
// table with the texture moved by the offsets, which then grow by the speed
// (rows) and omega (columns). Its kind is left to a subclass (the kind list
// keeps 26 for it).
//
// The texture is looked up in its layer at every drawing, so a released
// texture draws nothing. Texture indexes wrap into the texture, negative
// ones too.
//
// Threads: exec runs on the render thread under the viewport lock; the
// setters run on the scenario thread under the same lock.
#pragma once

#include <vector>

#include "effects/FCAsyncEffect.h"
#include "platform/kernel/Types.h"

class scobjLayerViewport;

class AsyncTunnel : public FCAsyncEffect {
public:
    // The offset of speed and omega that keeps the offset.
    static constexpr int kKeepOffset = 0x123456;

    // Masks from the texture's size, steps, speed and omega 1, offsets 0,
    // the table for the target's size; an interval below 1 is 1.
    AsyncTunnel(scobjLayerViewport* view, int texture, int target, int interval);
    ~AsyncTunnel() override;

    void speed(int speed, int offset);
    void omega(int omega, int offset);
    int speed() const { return speed_; }
    int omega() const { return omega_; }
    // Every x-th column of every y-th row is drawn (below 1: 1).
    void step(int x, int y);
    void stop() { exit(); }

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    void setMaxLayer() override;

    // The mask of a texture size: size − 1 for a power of two from 2 to
    // 4096, else 0.
    static int maskOf(int size);
    int widthMask() const { return widthMask_; }
    int heightMask() const { return heightMask_; }
    // The texture column and row of target pixel (x, y).
    int u(int x, int y) const { return u_[index(x, y)]; }
    int v(int x, int y) const { return v_[index(x, y)]; }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(targetWidth_) + static_cast<std::size_t>(x);
    }
    void draw(scobjLayerViewport* view);

    int texture_;
    int target_;
    int interval_;
    int widthMask_ = 0;
    int heightMask_ = 0;
    int stepX_ = 1;
    int stepY_ = 1;
    int speed_ = 1;
    int omega_ = 1;
    int uOffset_ = 0;
    int vOffset_ = 0;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    std::vector<int> u_;
    std::vector<int> v_;
};
