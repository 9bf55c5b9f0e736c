// TmAsyncInfiniteScroll: tiles a picture endlessly into a layer's pixels or
// the viewport's background surface (layer -1), the tile's origin moving by
// (dx, dy) pixels per unit milliseconds at a speed of 100 percent. The
// target is redrawn at most once every minimum interval (80 ms unless
// set); the speed can be ramped, paused (0) and resumed, and time spent
// paused, or with the layer at level 0, is not made up later. The view is
// filled with as many repeats of the picture as it needs. A full-colour
// picture (more than 8 bits per pixel, told from the file's header alone)
// is drawn as it is; an 8-bit one gives its colours to the layer and, when
// both have an active alpha channel, its alpha to the layer's. The effect
// never ends by itself; its scheduler slot (UxAsyncSubsystemScroll.cpp)
// owns it until it is exited. The adventure system's weather runs on it.
//
// Threads: prepare, prepareMinBlockTime and speed run on the scenario
// thread before the scroll is registered, or under the viewport lock;
// exec runs on the render thread under the viewport lock.
#pragma once

#include <memory>

#include "effects/FCAsyncEffect.h"
#include "effects/ScrollPace.h"
#include "foundation/FCXList.h"

class FCVSurface;
class FCVSurface24;

class TmAsyncInfiniteScroll : public FCAsyncEffect {
public:
    static constexpr int kKind = 35;
    // The layer of the background surface.
    static constexpr int kBackground = -1;

    // One tiled target: the step, the target's size, the picture (one of
    // the two, by its depth), where in the picture the target's top-left
    // corner lies, and when it last moved (its first step draws the tile
    // where it stands and takes the time).
    struct Data {
        Data();
        ~Data();
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;
        bool operator==(const Data& other) const { return this == &other; }
        int pictureWidth() const;
        int pictureHeight() const;

        int layer = kBackground;
        pf::DWORD unit = 1;
        int dx = 0;
        int dy = 0;
        int viewWidth = 0;
        int viewHeight = 0;
        // Stored, not used.
        unsigned long reserved = 0;
        bool fullColour = false;
        std::unique_ptr<FCVSurface24> picture24;
        std::unique_ptr<FCVSurface> picture8;
        int offsetX = 0;
        int offsetY = 0;
        bool started = false;
        pf::DWORD lastTime = 0;
    };

    // Minimum interval 80, speed 100; then prepare with the same values.
    TmAsyncInfiniteScroll(scobjLayerViewport* view, int layer, int dx, int dy, unsigned long unit, const char* file,
                          int x, int y, unsigned long reserved);
    ~TmAsyncInfiniteScroll() override;

    // Appends a record of the picture in the file (the file's errors pass
    // on) with the tile's origin at (x, y); a layer target gets the part of
    // the picture from (x, y) on at its top-left corner now. Layers outside
    // -1..223 add nothing. The file is read without the viewport lock, the
    // layer drawn and the record added under it, so a running scroll may
    // take a record.
    void prepare(scobjLayerViewport* view, int layer, int dx, int dy, unsigned long unit, const char* file, int x,
                 int y, unsigned long reserved);
    void prepareMinBlockTime(unsigned long ms) { pace_.setMinInterval(static_cast<pf::DWORD>(ms)); }
    // The speed moves linearly to percent within ms.
    void speed(int percent, unsigned long ms) { pace_.moveSpeed(percent, static_cast<pf::DWORD>(ms)); }
    void pause(unsigned long ms) { speed(0, ms); }
    void restart(unsigned long ms) { speed(ScrollPace::kFullSpeed, ms); }
    int speedPercent() const { return pace_.speedPercent(); }
    int numberOfLayers() const { return layers_.getCount(); }

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // The picture of the file, by the depth its header gives.
    static void loadPicture(Data& record, const char* file);
    // The target's size, and a layer's first picture (its colours too).
    static void placeFirst(scobjLayerViewport* view, Data& record);
    // One record at the percent; true when it moved.
    static bool step(scobjLayerViewport* view, Data& record, pf::DWORD now, int percent);
    // The target filled from the picture with its tile at (x, y).
    static void drawTiles(scobjLayerViewport* view, Data& record, int x, int y);

    FCXList<Data> layers_;
    ScrollPace pace_;
};
