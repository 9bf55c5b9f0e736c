// TmAsyncEvaporation: a swarm of particles, each a layer of the viewport
// showing one frame of a common 8-bit pattern whose frames lie side by side.
// A particle waits, appears at a random place (a point of an area, or of the
// ring around a hole), fades in, stays a while, fades out, pauses and
// appears again elsewhere, for as long as the effect runs. It shows a fixed
// frame, the next frame of a looping sequence at each appearance, or a
// sequence animated while it is visible. Places come from the effects'
// shared generator, so a run with the same start is reproduced exactly.
// The scheduler's evaporation slots (UxAsyncSubsystemParticle.cpp) make,
// run and end it.
//
// Threads: exec runs on the render thread under the viewport lock; the
// particles are set up on the scenario thread before the effect is
// registered.
#pragma once

#include <memory>
#include <vector>

#include "effects/TmAsyncEffect.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"

class FCAnimationSequence;
class FCVSurface;
class UxStaticRandom;
class scobjLayerViewport;

class TmAsyncEvaporation : public TmAsyncEffect {
public:
    static constexpr int kKind = 44;
    // Phases of a particle.
    static constexpr int kWaiting = 0;
    static constexpr int kFadingIn = 1;
    static constexpr int kVisible = 2;
    static constexpr int kFadingOut = 3;
    // Modes of a particle.
    static constexpr int kFixedFrame = 0;
    static constexpr int kFramePerAppearance = 1;
    static constexpr int kAnimated = 2;
    // Placements.
    static constexpr int kKeepPlace = 0;
    static constexpr int kInArea = 1;
    static constexpr int kInRing = 2;
    static constexpr int kRingCount = 8;

    // One particle: its layer, timing, frame choice and placement.
    struct Particle {
        Particle();
        ~Particle();
        Particle(Particle&&) noexcept;
        Particle& operator=(Particle&&) noexcept;

        // One frame at elapsed ms of the effect; whether it still runs.
        bool step(scobjLayerViewport* view, pf::DWORD elapsed, UxStaticRandom& random);
        bool isActive() const { return pattern != nullptr; }

        int phase = kWaiting;
        int layer = -1;
        int level = 16;
        int mode = kFixedFrame;
        // The effect's pattern; null while the particle is inactive.
        const FCVSurface* pattern = nullptr;
        int frameCount = 1;
        int frameWidth = 0;
        int frameHeight = 0;
        int frame = 0;
        std::unique_ptr<FCAnimationSequence> sequence;
        pf::DWORD interval = 50;
        pf::DWORD delay = 0;
        pf::DWORD visible = 0;
        pf::DWORD fadeIn = 0;
        pf::DWORD fadeOut = 0;
        pf::DWORD pause = 0;
        pf::DWORD visibleRange = 0;
        pf::DWORD phaseStart = 0;
        pf::DWORD next = 0;
        pf::DWORD lastStep = 0;
        int placement = kKeepPlace;
        // The area, or the eight ring rectangles (the ninth unused).
        FCRect rects[9];

    private:
        void appear(scobjLayerViewport* view, pf::DWORD elapsed, UxStaticRandom& random);
        void place(scobjLayerViewport* view, UxStaticRandom& random);
        void becomeVisible(scobjLayerViewport* view, pf::DWORD elapsed, UxStaticRandom& random);
        void disappear(scobjLayerViewport* view, pf::DWORD elapsed);
        // Steps the sequence n times; a frame of 0 or more becomes the
        // current one. Whether the current frame changed.
        bool stepSequence(pf::DWORD n);
        // Frame k into the layer's picture (with its alpha block); with
        // palette the pattern's colour table too.
        void draw(scobjLayerViewport* view, int k, bool palette) const;
        void setLevel(scobjLayerViewport* view, int value) const;
    };

    // The pattern loaded from the file (its exceptions pass through) and
    // count inactive particles. Fewer than 1 frame counts as 1.
    TmAsyncEvaporation(int count, const char* picture, int frames);
    ~TmAsyncEvaporation() override;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }
    int numberOfLayers() const override { return count_; }
    int* getLayers(int* buffer) const override;
    void setMaxLayer() override;

    // Particle index set up on the layer with its full level: sequence
    // dropped, phase 0, the pattern's geometry; the particle is active.
    void prepare(int index, int layer, int level);
    void setLayer(int index, int layer, int level) { prepare(index, layer, level); }
    // The times of an active particle.
    void prepare(int index, pf::DWORD delay, pf::DWORD fadeIn, pf::DWORD visible, pf::DWORD fadeOut,
                 pf::DWORD pause, pf::DWORD visibleRange);
    void setTime(int index, pf::DWORD delay, pf::DWORD fadeIn, pf::DWORD visible, pf::DWORD fadeOut,
                 pf::DWORD pause, pf::DWORD visibleRange) {
        prepare(index, delay, fadeIn, visible, fadeOut, pause, visibleRange);
    }
    // Mode, frame and interval (below 1 taken as 1) of an active particle;
    // with a text, a looping sequence.
    void prepare(int index, int mode, int frame, const char* sequence, pf::DWORD interval);
    void setMode(int index, int mode, int frame, const char* sequence, pf::DWORD interval) {
        prepare(index, mode, frame, sequence, interval);
    }
    // Without a hole: placement in the area; with one: in the eight
    // normalised rectangles between area and hole. Nothing for a null area.
    void setPos(int index, const FCRect* area, const FCRect* hole);
    int width() const { return frameWidth_; }
    int height() const { return frameHeight_; }
    // The shared generator advanced by n outputs (n <= 0: by the clock).
    static void shuffle(int n);

    const Particle* particle(int index) const { return isValidIndex(index) ? &particles_[index] : nullptr; }

private:
    bool isValidIndex(int index) const { return index >= 0 && index < count_; }
    Particle* activeParticle(int index);

    int count_ = 0;
    int frames_ = 1;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::unique_ptr<FCVSurface> pattern_;
    std::vector<Particle> particles_;
    pf::DWORD start_ = 0;
};
