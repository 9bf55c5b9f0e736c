// LayerAnimationArea: what a layer needs of an area animation that runs on
// it (FCAnimationArea of animation/ implements it). The area draws into the
// layer's picture on a thread of its own; the layer polls it once a work
// tick for the part of the picture that changed.
#pragma once

#include "foundation/FCRect.h"

class UxLayerSurface;

class LayerAnimationArea {
public:
    // The procedure an area's thread runs; it returns the thread's code.
    using ThreadProc = unsigned (*)(LayerAnimationArea* area, void* argument);

    virtual ~LayerAnimationArea() = default;

    // The picture the area draws into; an area takes only an 8-bit one and
    // ignores the others.
    virtual void setTarget(UxLayerSurface* target) = 0;
    // Saves the pixels of the target under the area.
    virtual void backup() = 0;
    // 0 with the rectangle emptied when the area has stopped, has no target
    // or nothing to show; otherwise non-zero, with the rectangle of the
    // target that changed since the last poll (possibly empty).
    virtual int pollUpdate(FCRect& changed) = 0;
    // Starts the area's thread (backing the pixels up first when asked)
    // when it has a target and is not running.
    virtual void start(bool backupFirst, ThreadProc procedure, void* argument) = 0;
    // Stops the thread and waits for its end.
    virtual void stop() = 0;

    // Lists find an area by identity.
    bool operator==(const LayerAnimationArea& other) const { return this == &other; }
};
