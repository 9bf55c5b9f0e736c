/*
 * Adapts the engine's animation sequence and area to the interfaces through which scenario code
 * handles them. Each wrapper holds its engine object by value and forwards calls to it, so both
 * live and die together. Where one wrapper needs the engine object inside another, it goes through
 * body(), an untyped pointer that the receiver casts back.
 */
#include "animation/FCSCAnimation.h"

#include <new>

#include "host/FCViewport.h"

// ---- 109: sequence ----

FCSCAnimationSequence::FCSCAnimationSequence(const char* name) : ScenarioAnimationSequence(name) {}

void FCSCAnimationSequence::setSequence(const char* text, int stopAtEnd) {
    sequence_.setSequence(text, stopAtEnd);
}

void FCSCAnimationSequence::restart() { sequence_.rewind(); }

// Callers cast this back to FCAnimationSequence, so it must keep pointing at exactly that type.
void* FCSCAnimationSequence::body() { return &sequence_; }

// ---- 110: area ----

FCSCAnimationArea::FCSCAnimationArea(const char* name) : ScenarioAnimationArea(name) {}

void* FCSCAnimationArea::body() { return &area_; }

bool FCSCAnimationArea::isReady() const { return area_.isReady(); }

FCWaveNotify* FCSCAnimationArea::waveNotify() { return &area_; }

void FCSCAnimationArea::setArea(int x, int y, int width, int height) {
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    area_.setRect(rect);
}

void FCSCAnimationArea::setArea(const FCRect& rect) { area_.setRect(rect); }

void FCSCAnimationArea::addLinkedArea(ScenarioAnimationArea& other) {
    // The cast is unchecked: other must be an area whose body() returns an FCAnimationArea, as the
    // one in this class does.
    area_.addChild(static_cast<FCAnimationArea*>(other.body()));
}

void FCSCAnimationArea::relateSequence(ScenarioAnimationSequence& sequence) {
    area_.relate(static_cast<FCAnimationSequence*>(sequence.body()));
}

void FCSCAnimationArea::relateSurface(FCAnimationSurface& surface) { area_.relate(&surface); }

void FCSCAnimationArea::relateSequence(FCAnimationSequence& sequence) { area_.relate(&sequence); }

void FCSCAnimationArea::relateContainer(const char* name, FCAnimationSurface* surface,
                                        ScenarioAnimationSequence* sequence, int a, int b, int c, int d) {
    // A null sequence is passed on as null rather than asked for its body.
    auto* steps = sequence != nullptr ? static_cast<FCAnimationSequence*>(sequence->body()) : nullptr;
    area_.relateContainer(name, surface, steps, a, b, c, d);
}

void FCSCAnimationArea::setViewport(FCViewport* viewport) { area_.setViewport(viewport); }

void FCSCAnimationArea::start(bool backupFirst) { area_.start(backupFirst, nullptr, nullptr); }

void FCSCAnimationArea::stop() { area_.stop(false); }

void FCSCAnimationArea::backup() { area_.backup(); }

// ---- Makers ----

ScenarioAnimationSequence* FCSCAnimation::makeSequence(const char* name) {
    // With nothrow a failed allocation gives null instead of an exception, so callers must test
    // the result.
    return new (std::nothrow) FCSCAnimationSequence(name);
}

ScenarioAnimationArea* FCSCAnimation::makeArea(const char* name) { return new (std::nothrow) FCSCAnimationArea(name); }
