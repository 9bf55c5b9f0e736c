// ScenarioAnimation: the animation sequences and animation areas of the
// scenario object's registry, as host/ makes and drives them. Their engine
// objects live in animation/, which comes later than host/; so the registry
// holds them through these two interfaces, and animation/ installs the
// makers of its wrappers (AnimationStartup, through HostServices). Until
// they are installed no sequence or area is made.
#pragma once

#include "foundation/FCRect.h"
#include "host/ScenarioObject.h"

class FCAnimationSurface;
class FCViewport;
class LayerAnimationArea;
class FCWaveNotify;

// A named animation sequence (type 109): a text of steps and a loop flag.
class ScenarioAnimationSequence : public ScenarioObject {
public:
    static constexpr int kType = 109;

    explicit ScenarioAnimationSequence(const char* name) : ScenarioObject(name) {}
    int type() const override { return kType; }
    void* objectBody() override { return body(); }

    // The sequence text and the loop flag.
    virtual void setSequence(const char* text, int loop) = 0;
    // Back to the first step.
    virtual void restart() = 0;
    // The engine object.
    virtual void* body() = 0;
};

// A named animation area (type 110): a rectangle of a viewport's picture
// that its containers animate on a thread of its own.
class ScenarioAnimationArea : public ScenarioObject {
public:
    static constexpr int kType = 110;

    explicit ScenarioAnimationArea(const char* name) : ScenarioObject(name) {}
    int type() const override { return kType; }
    void* objectBody() override { return body(); }
    // A cell surface or a sequence drives the area, another area is linked
    // to it; a viewport links the area.
    void linkWith(const ScenarioLink& link) override;
    // The viewport becomes the area's target (setViewport).
    void attachToViewport(FCVWin& viewport, int a) override;

    // The engine object.
    virtual void* body() = 0;
    // The engine object as a layer runs it; null when it cannot run on a
    // layer.
    virtual LayerAnimationArea* layerArea() { return nullptr; }
    // The area has a target and at least one animation.
    virtual bool isReady() const = 0;
    virtual void setArea(int x, int y, int width, int height) = 0;
    virtual void setArea(const FCRect& rect) = 0;
    // The other area is linked to this one (not owned).
    virtual void addLinkedArea(ScenarioAnimationArea& other) = 0;
    // The sequence or the cell surface drives the default container.
    virtual void relateSequence(ScenarioAnimationSequence& sequence) = 0;
    virtual void relateSurface(FCAnimationSurface& surface) = 0;
    // A container of that name with the surface and the sequence (either
    // may be null) and its four values; the area grows by it.
    virtual void relateContainer(const char* name, FCAnimationSurface* surface,
                                 ScenarioAnimationSequence* sequence, int a, int b, int c, int d) = 0;
    // The viewport's window and picture become the area's target.
    virtual void setViewport(FCViewport* viewport) = 0;
    // Starts the animation thread (backing the target up first when
    // asked); nothing without a target or while running.
    virtual void start(bool backupFirst) = 0;
    // Stops the thread and waits for its end.
    virtual void stop() = 0;
    // Saves the target's pixels under the area.
    virtual void backup() = 0;
    // The side a sound channel drives the area through (lip sync and the
    // voice of printed text).
    virtual FCWaveNotify* waveNotify() = 0;
};
