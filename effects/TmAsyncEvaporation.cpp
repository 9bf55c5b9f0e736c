/*
 * Makes a group of layers appear, stay and vanish over and over, each on its own timetable, with
 * frames cut from one shared picture strip. exec turns the current time into the time since the
 * start and passes it to each particle, whose step leads it through waiting, fading in, visible
 * and fading out. The effect ends when no particle is active. The prepare that assigns a layer has
 * to come first, because it drops the particle's sequence and the other setters ignore inactive
 * particles. Places and visible times are drawn from one shared random generator.
 */
#include "effects/TmAsyncEvaporation.h"

#include <algorithm>
#include <cstdint>

#include "animation/FCAnimationSequence.h"
#include "effects/FrameCountedLayer.h"
#include "foundation/UxStaticRandom.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The level a fade has reached after part of total ms (unsigned, as the
// times are).
int evaporationFadeLevel(int level, pf::DWORD part, pf::DWORD total) {
    // The product is made in 64 bits so that long times cannot overflow it. Level 200 after 250 of
    // 1000 ms gives 50. total must not be 0; the fading phases are entered only with a fade time
    // other than 0.
    return static_cast<int>(std::uint64_t{part} * static_cast<std::uint32_t>(level) / total);
}


}  // namespace

// ---- A particle ----

TmAsyncEvaporation::Particle::Particle() = default;
TmAsyncEvaporation::Particle::~Particle() = default;
// A particle owns its sequence, so it can be moved but not copied; the resize in the effect's
// constructor needs this move.
TmAsyncEvaporation::Particle::Particle(Particle&&) noexcept = default;
TmAsyncEvaporation::Particle& TmAsyncEvaporation::Particle::operator=(Particle&&) noexcept = default;

// Returns whether the particle is active, not whether it changed anything. The phases form a loop
// without an end, so an active particle keeps the effect running.
bool TmAsyncEvaporation::Particle::step(scobjLayerViewport* view, pf::DWORD elapsed, UxStaticRandom& random) {
    if (!isActive()) return false;
    // The first tick has elapsed 0 and sets up the times. With a delay of 0 the particle appears
    // in this same call.
    if (elapsed == 0) {
        phaseStart = 0;
        next = delay;
        lastStep = 0;
    }
    if (mode == kAnimated && sequence != nullptr) {
        const pf::DWORD steps = (elapsed - lastStep) / interval;
        if (steps > 0) {
            // stepSequence comes first in the condition so that the sequence also runs on while
            // the layer is hidden; only the drawing waits for a visible phase.
            if (stepSequence(steps) && phase > kWaiting) {
                draw(view, frame, false);
                FrameCountedLayer::updateLayer(view, layer);
            }
            lastStep = elapsed;
        }
    }
    // With delay 100, fadeIn 200, visible 500, fadeOut 200, pause 300 and no range, ticks at the
    // right moments show the layer at 100, full at 300, fading from 800, hidden at 1000 and back
    // at 1300. Each deadline counts from the tick that was handled, so a late tick shifts the
    // rest.
    switch (phase) {
    case kWaiting:
        if (elapsed >= next) appear(view, elapsed, random);
        break;
    case kFadingIn:
        if (elapsed < next) {
            setLevel(view, evaporationFadeLevel(level, elapsed - phaseStart, fadeIn));
        } else {
            becomeVisible(view, elapsed, random);
        }
        break;
    case kVisible:
        if (elapsed < next) break;
        // Without a fade the layer goes at once, which also keeps a total of 0 out of the level's
        // division.
        if (fadeOut == 0) {
            disappear(view, elapsed);
        } else {
            phaseStart = elapsed;
            next = elapsed + fadeOut;
            phase = kFadingOut;
        }
        break;
    default:
        if (elapsed < next) {
            // Counts down from the full level: level 200 after 50 of 200 ms is 200 - 50 = 150.
            setLevel(view, level - evaporationFadeLevel(level, elapsed - phaseStart, fadeOut));
        } else {
            disappear(view, elapsed);
        }
        break;
    }
    return true;
}

// Position and picture are set before the layer is shown, so it does not come up with the previous
// ones.
void TmAsyncEvaporation::Particle::appear(scobjLayerViewport* view, pf::DWORD elapsed, UxStaticRandom& random) {
    place(view, random);
    if (mode == kFramePerAppearance && sequence != nullptr) {
        const int stepped = sequence->step(true);
        // A negative result means no new frame; the layer then keeps the picture it already has.
        if (stepped >= 0) {
            frame = stepped;
            draw(view, frame, true);
        }
    } else {
        draw(view, frame, true);
    }
    view->showLayer(layer, FCLayerViewport::kNoTransition, -1);
    if (fadeIn != 0) {
        view->setLayerAlpha(layer, 0, FCLayerViewport::kNoTransition);
        phase = kFadingIn;
        next = elapsed + fadeIn;
        FrameCountedLayer::updateLayer(view, layer);
    } else {
        becomeVisible(view, elapsed, random);
    }
    // The fade-in measures its progress from here.
    phaseStart = elapsed;
}

void TmAsyncEvaporation::Particle::place(scobjLayerViewport* view, UxStaticRandom& random) {
    // Any other placement leaves the layer where it is and uses no random number.
    if (placement != kInArea && placement != kInRing) return;
    // In the ring one of the pieces is picked by its number, without regard to its size.
    const FCRect& r = placement == kInArea ? rects[0] : rects[random.getRandom(kRingCount)];
    const int x = r.getLeft() + static_cast<int>(random.getRandom(r.getRight() - r.getLeft()));
    const int y = r.getTop() + static_cast<int>(random.getRandom(r.getBottom() - r.getTop()));
    FrameCountedLayer::moveTo(view, layer, x, y);
    FrameCountedLayer::updateLayer(view, layer);
}

void TmAsyncEvaporation::Particle::becomeVisible(scobjLayerViewport* view, pf::DWORD elapsed,
                                                 UxStaticRandom& random) {
    view->setLayerAlpha(layer, level, FCLayerViewport::kNoTransition);
    FrameCountedLayer::updateLayer(view, layer);
    phase = kVisible;
    // The + 1 lets the full range be reached: visible 500 with a range of 100 stays for 500 to 600
    // ms. A range of 0 takes no number from the shared generator.
    next = elapsed + visible + (visibleRange != 0 ? random.getRandom(static_cast<int>(visibleRange + 1)) : 0);
}

void TmAsyncEvaporation::Particle::disappear(scobjLayerViewport* view, pf::DWORD elapsed) {
    view->hideLayer(layer, FCLayerViewport::kNoTransition);
    view->setLayerAlpha(layer, 0, FCLayerViewport::kNoTransition);
    FrameCountedLayer::updateLayer(view, layer);
    phase = kWaiting;
    // From the second round on the wait is pause; delay counts only before the first appearance.
    next = elapsed + pause;
}

// Steps one at a time to catch up after a late tick. Negative results keep the last frame, and a
// sequence that comes round to the frame it started from reports no change, which saves a redraw.
bool TmAsyncEvaporation::Particle::stepSequence(pf::DWORD n) {
    const int before = frame;
    for (pf::DWORD i = 0; i < n; ++i) {
        const int result = sequence->step(true);
        if (result >= 0) frame = result;
    }
    return frame != before;
}

void TmAsyncEvaporation::Particle::draw(scobjLayerViewport* view, int k, bool palette) const {
    UxLayerSurface* target = view->getLayerSurface(layer);
    if (target == nullptr || pattern == nullptr) return;
    // Frames lie side by side in the strip: frame 3 at a width of 64 starts at column 192. A frame
    // outside the strip copies no pixels, though the palette below is still set.
    if (k >= 0 && k < frameCount) {
        const int sx = k * frameWidth;
        pattern->blt(*target, 0, 0, sx, 0, frameWidth, frameHeight, FCVSurface::kNoKey);
        if (pattern->isAlphaEnabled()) {
            // The layer gets its alpha plane only when the strip has one to copy, and of the same
            // kind as the strip's.
            if (!target->hasActiveAlpha()) target->createAlpha(FCVSurface::kNoKey, pattern->isAlphaReady(), 0);
            if (FCVSurface* alpha = target->alphaSurface()) {
                pattern->getAlphaSurface()->blt(*alpha, 0, 0, sx, 0, frameWidth, frameHeight, FCVSurface::kNoKey);
            }
        }
    }
    if (palette) target->setPaletteFromSurface(*pattern, 0, 256);
}

void TmAsyncEvaporation::Particle::setLevel(scobjLayerViewport* view, int value) const {
    const FCLayerSurface* surface = view->getLayer(layer);
    // Ticks are often closer together than the steps of a fade; an unchanged level costs no
    // update.
    if (surface != nullptr && surface->getLevel() == value) return;
    view->setLayerAlpha(layer, value, FCLayerViewport::kNoTransition);
    FrameCountedLayer::updateLayer(view, layer);
}

// ---- The effect ----

TmAsyncEvaporation::TmAsyncEvaporation(int count, const char* picture, int frames)
    : count_(std::max(count, 0)), frames_(std::max(frames, 1)), pattern_(std::make_unique<FCVSurface>(picture)) {
    // frames_ is at least 1, so the division is defined. It rounds down: a strip 645 wide with 10
    // frames gives 64, and the last 5 columns are not used.
    frameWidth_ = pattern_->getWidth() / frames_;
    frameHeight_ = pattern_->getHeight();
    particles_.resize(static_cast<std::size_t>(count_));
}

TmAsyncEvaporation::~TmAsyncEvaporation() = default;

void TmAsyncEvaporation::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0 || count_ <= 0 || view == nullptr) return;
    if (getPhase() == 0) {
        start_ = now;
        setPhase(1);
    }
    // Unsigned subtraction, so the result stays right even when the clock wraps round to 0.
    const pf::DWORD elapsed = now - start_;
    bool running = false;
    for (Particle& particle : particles_) {
        // Every particle is stepped, even after one has reported that it is running; stopping
        // early would freeze the rest.
        if (particle.step(view, elapsed, sharedRandom())) running = true;
    }
    if (!running) {
        end();
        // The negative phase makes later calls of exec return at once.
        setPhase(-1);
    }
}

// A given buffer must have room for count_ entries; inactive particles are written too.
int* TmAsyncEvaporation::getLayers(int* buffer) const {
    if (count_ <= 0) return nullptr;
    if (buffer == nullptr) buffer = new int[static_cast<std::size_t>(count_)];
    for (int i = 0; i < count_; ++i) buffer[i] = particles_[i].layer;
    return buffer;
}

void TmAsyncEvaporation::setMaxLayer() {
    setCmpValue(-1, true);
    for (const Particle& particle : particles_) setCmpValue(particle.layer, false);
}

// The gate for the setters below: null for a bad index or an inactive particle, on which they do
// nothing.
TmAsyncEvaporation::Particle* TmAsyncEvaporation::activeParticle(int index) {
    return isValidIndex(index) && particles_[index].isActive() ? &particles_[index] : nullptr;
}

void TmAsyncEvaporation::prepare(int index, int layer, int level) {
    if (!isValidIndex(index)) return;
    Particle& particle = particles_[index];
    particle.sequence.reset();
    particle.layer = layer;
    particle.level = level;
    particle.phase = kWaiting;
    // A borrowed pointer: the strip belongs to the effect and is shared by its particles.
    particle.pattern = pattern_.get();
    particle.frameCount = frames_;
    particle.frameWidth = frameWidth_;
    particle.frameHeight = frameHeight_;
}

void TmAsyncEvaporation::prepare(int index, pf::DWORD delay, pf::DWORD fadeIn, pf::DWORD visible,
                                 pf::DWORD fadeOut, pf::DWORD pause, pf::DWORD visibleRange) {
    Particle* particle = activeParticle(index);
    if (particle == nullptr) return;
    particle->delay = delay;
    particle->fadeIn = fadeIn;
    particle->visible = visible;
    particle->fadeOut = fadeOut;
    particle->pause = pause;
    particle->visibleRange = visibleRange;
}

void TmAsyncEvaporation::prepare(int index, int mode, int frame, const char* sequence, pf::DWORD interval) {
    Particle* particle = activeParticle(index);
    if (particle == nullptr) return;
    particle->mode = mode;
    particle->frame = frame;
    // The step count of mode 2 divides by it.
    particle->interval = std::max<pf::DWORD>(interval, 1);
    // A null name keeps the sequence the particle already has.
    if (sequence != nullptr) {
        particle->sequence = std::make_unique<FCAnimationSequence>();
        particle->sequence->setSequence(sequence, 0);
    }
}

void TmAsyncEvaporation::setPos(int index, const FCRect* area, const FCRect* hole) {
    Particle* particle = activeParticle(index);
    if (particle == nullptr || area == nullptr) return;
    if (hole == nullptr) {
        particle->placement = kInArea;
        particle->rects[0] = *area;
        return;
    }
    const pf::RECT& o = area->getRect();
    const pf::RECT& i = hole->getRect();
    // The area around the hole, cut into eight pieces in rows from top left to bottom right. An
    // area of 0,0,100,100 with a hole of 40,40,60,60 starts with 0,0,40,40 and then 40,0,60,40;
    // the hole itself is left out.
    const pf::LONG corners[kRingCount][4] = {
        {o.left, o.top, i.left, i.top},     {i.left, o.top, i.right, i.top},     {i.right, o.top, o.right, i.top},
        {o.left, i.top, i.left, i.bottom},  {i.right, i.top, o.right, i.bottom}, {o.left, i.bottom, i.left, o.bottom},
        {i.left, i.bottom, i.right, o.bottom}, {i.right, i.bottom, o.right, o.bottom},
    };
    particle->placement = kInRing;
    for (int k = 0; k < kRingCount; ++k) {
        // set normalises.
        particle->rects[k].set(corners[k][0], corners[k][1], corners[k][2], corners[k][3]);
    }
}

// Moves the shared generator on, which changes the numbers its other users get as well.
void TmAsyncEvaporation::shuffle(int n) { sharedRandom().skip(n); }
