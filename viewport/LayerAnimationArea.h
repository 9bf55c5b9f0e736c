// LayerAnimationArea: what a layer needs of an area animation that runs on
// it (FCAnimationArea of animation/ implements it). The layer steps the area
// once a work tick on the render thread; the area draws one frame into the
// layer's picture and tells which part of it changed.
#pragma once

#include "foundation/FCRect.h"

class UxLayerSurface;

class LayerAnimationArea {
public:
    // The procedure an area's thread runs in place of the area's own
    // frames; it returns the thread's code.
    using ThreadProc = unsigned (*)(LayerAnimationArea* area, void* argument);

    virtual ~LayerAnimationArea() = default;

    // The picture the area draws into; an area takes only an 8-bit one and
    // ignores the others.
    virtual void setTarget(UxLayerSurface* target) = 0;
    // Saves the pixels of the target under the area.
    virtual void backup() = 0;
    // Draws one frame: 0 when the area has ended, is being stopped, or has
    // no target or nothing to show; otherwise non-zero. Dirty becomes the
    // part of the target the frame changed (possibly empty), which the
    // caller shows.
    virtual int step(FCRect& dirty) = 0;
    // Starts the area's thread (backing the pixels up first when asked)
    // when it has a target and is not running; without a procedure the
    // thread draws the area's own frames and shows them.
    virtual void start(bool backupFirst, ThreadProc procedure, void* argument) = 0;
    // Stops the thread and waits for its end; with showFirst the first
    // frames are drawn afterwards as the resting picture.
    virtual void stop(bool showFirst) = 0;

    // Lists find an area by identity.
    bool operator==(const LayerAnimationArea& other) const { return this == &other; }
};
