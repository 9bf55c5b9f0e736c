// AsyncFireflyObject: an object of the frame-counted firefly effect
// (AsyncFirefly), for scenario modules. It is the time-based object
// (TmAsyncFireflyObject) counted in frames: it steps on every call of
// action, its fades are frame counts (0 or less: none), and its layer is
// always drawn additively. Its kinds draw from a generator of their own
// (AsyncFireflyObject::random):
//
// - AFO_Firefly starts at a random x on the view's bottom row and wanders
//   as the time-based firefly does;
// - AFO_Light starts at a random point of a range (or along the bottom of
//   its area) and turns a little more often;
// - AFO_Guide follows one of up to 16 loci of relative steps, with a random
//   jitter, at a random level.
//
// Threads: as the time-based objects.
#pragma once

#include <vector>

#include "effects/TmAsyncFireflyObject.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"

class UxStaticRandom;
class scobjLayerViewport;

class AsyncFireflyObject : public TmAsyncFireflyObject {
public:
    AsyncFireflyObject() = default;
    ~AsyncFireflyObject() override = default;

    // The time-based create with the additive flag and no step time.
    void create(scobjLayerViewport* view, int layer, int x, int y, int level, const char* cells, int cellCount,
                const char* sequence);
    // One step at frame (every call steps).
    void action(scobjLayerViewport* view, const FCRect& area, pf::DWORD frame);
    // Frame counts; 0 or less is none.
    void setFadeIn(int frames);
    void setFadeOut(int frames);
    void setFade(int in, int out);

    // The generator of the frame-counted objects.
    static UxStaticRandom& random();

protected:
    using TmAsyncFireflyObject::create;
};

class AFO_Firefly : public AsyncFireflyObject {
public:
    // Start x 100 + random (client width − 200), start y the client height
    // − 1, level 16; a direction up-left, up or up-right; the sequence
    // moved on by a random 0 .. 5 cells.
    void create(scobjLayerViewport* view, int layer, const char* cells, int cellCount, const char* sequence,
                int speed);
    int direction() const { return direction_; }

protected:
    using AsyncFireflyObject::create;
    void position(int& x, int& y, const FCRect& area, pf::DWORD frame) override;
    void notifyInit(scobjLayerViewport* view, const FCRect& area, pf::DWORD frame) override;

private:
    int direction_ = 0;
    int speed_ = 1;
};

class AFO_Light : public AsyncFireflyObject {
public:
    // The start drawn from the range's spans (inclusive), or without one
    // from the area's x span and, for y, the area's bottom less half the
    // picture's height; level 16; the direction as the firefly; the
    // sequence moved on by a random count below the smaller of cellCount
    // and 4.
    void create(scobjLayerViewport* view, const FCRect& area, int layer, const char* cells, int cellCount,
                const char* sequence, int speed, const FCRect* range);
    int direction() const { return direction_; }

protected:
    using AsyncFireflyObject::create;
    void position(int& x, int& y, const FCRect& area, pf::DWORD frame) override;
    void notifyInit(scobjLayerViewport* view, const FCRect& area, pf::DWORD frame) override;

private:
    int direction_ = 0;
    int speed_ = 1;
    // The spans a start is drawn from.
    FCRect spans_;
};

class AFO_Guide : public AsyncFireflyObject {
public:
    static constexpr int kMaxLoci = 16;
    // The pair that closes a locus.
    static constexpr int kLocusEnd = -12345;

    // A locus of n relative steps (copied) closed by (kLocusEnd,
    // kLocusEnd); nothing beyond kMaxLoci or for n below 1.
    void setLocus(int n, const pf::POINT* steps);
    // A random locus (−1 when there is none) and a start step drawn from
    // 0 to start (taken into the locus).
    void prepare(int start);
    // The start as AFO_Light's, a level drawn from 2 to 8, the sequence as
    // AFO_Light's.
    void create(scobjLayerViewport* view, const FCRect& area, int layer, const char* cells, int cellCount,
                const char* sequence, int jx, int jy, const FCRect* range);
    int locus() const { return locus_; }
    int stepIndex() const { return step_; }

protected:
    using AsyncFireflyObject::create;
    void position(int& x, int& y, const FCRect& area, pf::DWORD frame) override;
    void notifyInit(scobjLayerViewport* view, const FCRect& area, pf::DWORD frame) override;

private:
    std::vector<std::vector<pf::POINT>> loci_;
    int locus_ = -1;
    int step_ = 0;
    int jx_ = 0;
    int jy_ = 0;
    FCRect spans_;
};
