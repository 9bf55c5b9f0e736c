// The scenario objects of animation/: the named animation sequence (109) and
// animation area (110) that the scenario object's registry holds through
// the interfaces of host/ScenarioAnimation.h. Each embeds its engine object;
// deleting an area stops its thread.
#pragma once

#include "animation/FCAnimationArea.h"
#include "animation/FCAnimationSequence.h"
#include "host/ScenarioAnimation.h"

class FCSCAnimationSequence : public ScenarioAnimationSequence {
public:
    explicit FCSCAnimationSequence(const char* name);

    // The flag is the sequence's stop-at-end flag.
    void setSequence(const char* text, int stopAtEnd) override;
    // Rewinds the sequence.
    void restart() override;
    void* body() override;
    FCAnimationSequence& sequence() { return sequence_; }

private:
    FCAnimationSequence sequence_;
};

class FCSCAnimationArea : public ScenarioAnimationArea {
public:
    explicit FCSCAnimationArea(const char* name);

    void* body() override;
    LayerAnimationArea* layerArea() override { return &area_; }
    bool isReady() const override;
    void setArea(int x, int y, int width, int height) override;
    void setArea(const FCRect& rect) override;
    void addLinkedArea(ScenarioAnimationArea& other) override;
    void relateSequence(ScenarioAnimationSequence& sequence) override;
    void relateSurface(FCAnimationSurface& surface) override;
    // The same with the engine's sequence.
    void relateSequence(FCAnimationSequence& sequence);
    void relateContainer(const char* name, FCAnimationSurface* surface, ScenarioAnimationSequence* sequence, int a,
                         int b, int c, int d) override;
    void setViewport(FCViewport* viewport) override;
    // The area's own frames on its thread.
    void start(bool backupFirst) override;
    void stop() override;
    void backup() override;
    FCWaveNotify* waveNotify() override;
    FCAnimationArea& area() { return area_; }

private:
    FCAnimationArea area_;
};

namespace FCSCAnimation {

// The makers that AnimationStartup installs for the registry; null when no
// memory can be had.
ScenarioAnimationSequence* makeSequence(const char* name);
ScenarioAnimationArea* makeArea(const char* name);

}  // namespace FCSCAnimation
