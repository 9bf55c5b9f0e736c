/*
 * Adapts the time-based firefly objects to frame counts and defines three kinds of movement. Each
 * kind's create draws a random start, hands it to the base create and then moves the cell sequence
 * on by a random count. position is the hook that changes the coordinates for a step, and
 * notifyInit draws a new start before passing on to the base. All random values come from the one
 * generator behind AsyncFireflyObject::random.
 */
#include "effects/AsyncFireflyObject.h"

#include <algorithm>

#include "foundation/UxStaticRandom.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"

namespace {

// The start margin of a random x from either side of the view.
constexpr int kAfoStartMargin = 100;
// The turns of the firefly and the light: r of 0 .. 100 turns
// counter-clockwise from the first value, clockwise from the second.
constexpr int kAfoFireflyLeft = 91;
constexpr int kAfoFireflyRight = 96;
// The light turns on 93 to 96 and on 97 to 100, four values each way, where the firefly has five
// each way (91 to 95 and 96 to 100).
constexpr int kAfoLightLeft = 93;
constexpr int kAfoLightRight = 97;
// Most cells the light and the guide skip at creation.
constexpr int kAfoPatternCells = 4;

// The mask wraps the eight directions: draws of 0, 1 and 2 give 7, 0 and 1, the neighbours on both
// sides of straight up.
int afoDirection() { return static_cast<int>((7 + AsyncFireflyObject::random().getRandom(3)) & 7); }

// The spans a light or a guide starts from: the range, or the area's x
// span with the area's bottom less half the picture's height.
FCRect afoSpans(const FCRect& area, const char* cells, const FCRect* range) {
    if (range != nullptr) return *range;
    // The picture is loaded here only to learn its height; without cells nothing is taken off. An
    // area bottom of 480 and a height of 64 give y 448, used as both top and bottom, so that only
    // x varies.
    const int half = cells != nullptr ? FCVSurface(cells).getHeight() / 2 : 0;
    const int y = area.getBottom() - half;
    return FCRect(area.getLeft(), y, area.getRight(), y);
}

void afoDrawStart(const FCRect& spans, int& x, int& y) {
    UxStaticRandom& random = AsyncFireflyObject::random();
    x = random.getRandom(spans.getLeft(), spans.getRight());
    y = random.getRandom(spans.getTop(), spans.getBottom());
}

}  // namespace

// ---- The frame-counted object ----

UxStaticRandom& AsyncFireflyObject::random() {
    // Built on the first call and shared by every object of these kinds, so each draw moves the
    // sequence on for all of them.
    static UxStaticRandom generator;
    return generator;
}

void AsyncFireflyObject::create(scobjLayerViewport* view, int layer, int x, int y, int level, const char* cells,
                                int cellCount, const char* sequence) {
    TmAsyncFireflyObject::create(view, kAddAlpha, layer, x, y, level, cells, cellCount, sequence, 0);
}

void AsyncFireflyObject::action(scobjLayerViewport* view, const FCRect& area, pf::DWORD frame) {
    if (!isValid() || state() == kDisabled || view == nullptr) return;
    stepOnce(view, area, frame);
}

// Negative counts are raised to 0 before the cast, as -1 would become 4294967295 frames in the
// unsigned type.
void AsyncFireflyObject::setFadeIn(int frames) { TmAsyncFireflyObject::setFadeIn(static_cast<pf::DWORD>(std::max(frames, 0))); }

void AsyncFireflyObject::setFadeOut(int frames) {
    TmAsyncFireflyObject::setFadeOut(static_cast<pf::DWORD>(std::max(frames, 0)));
}

void AsyncFireflyObject::setFade(int in, int out) {
    setFadeIn(in);
    setFadeOut(out);
}

// ---- The firefly ----

void AFO_Firefly::create(scobjLayerViewport* view, int layer, const char* cells, int cellCount, const char* sequence,
                         int speed) {
    speed_ = speed;
    // A client width of 640 gives a start x from 100 to 539. The view must be wider than 200 for
    // the span to be positive.
    const int x = kAfoStartMargin + static_cast<int>(random().getRandom(clientWidth(view) - 2 * kAfoStartMargin));
    AsyncFireflyObject::create(view, layer, x, clientHeight(view) - 1, 16, cells, cellCount, sequence);
    direction_ = afoDirection();
    skipCells(sequenceToStep(), static_cast<int>(random().getRandom(6)));
}

void AFO_Firefly::position(int& x, int& y, const FCRect& /*area*/, pf::DWORD /*frame*/) {
    // The turn comes before the move, so a new direction already applies to this step.
    direction_ = turn(direction_, static_cast<int>(random().getRandom(101)), kAfoFireflyLeft, kAfoFireflyRight);
    moveInDirection(direction_, speed_, x, y);
}

void AFO_Firefly::notifyInit(scobjLayerViewport* view, const FCRect& area, pf::DWORD frame) {
    // Only the start x is drawn again; the start y and the direction are left as they are here.
    setStartX(kAfoStartMargin + static_cast<int>(random().getRandom(clientWidth(view) - 2 * kAfoStartMargin)));
    AsyncFireflyObject::notifyInit(view, area, frame);
}

// ---- The light ----

void AFO_Light::create(scobjLayerViewport* view, const FCRect& area, int layer, const char* cells, int cellCount,
                       const char* sequence, int speed, const FCRect* range) {
    speed_ = speed;
    spans_ = afoSpans(area, cells, range);
    int x = 0;
    int y = 0;
    afoDrawStart(spans_, x, y);
    AsyncFireflyObject::create(view, layer, x, y, 16, cells, cellCount, sequence);
    direction_ = afoDirection();
    // With 3 cells the skip is 0 to 2, and with 4 or more it is 0 to 3.
    skipCells(sequenceToStep(), static_cast<int>(random().getRandom(std::min(cellCount, kAfoPatternCells))));
}

void AFO_Light::position(int& x, int& y, const FCRect& /*area*/, pf::DWORD /*frame*/) {
    direction_ = turn(direction_, static_cast<int>(random().getRandom(101)), kAfoLightLeft, kAfoLightRight);
    moveInDirection(direction_, speed_, x, y);
}

void AFO_Light::notifyInit(scobjLayerViewport* view, const FCRect& area, pf::DWORD frame) {
    int x = 0;
    int y = 0;
    // Uses the spans kept by create, so a range given there stays in force for every new start.
    afoDrawStart(spans_, x, y);
    setStart(x, y);
    AsyncFireflyObject::notifyInit(view, area, frame);
}

// ---- The guide ----

void AFO_Guide::setLocus(int n, const pf::POINT* steps) {
    if (n < 1 || steps == nullptr || static_cast<int>(loci_.size()) >= kMaxLoci) return;
    std::vector<pf::POINT> locus(steps, steps + n);
    // The closing pair makes the stored locus one entry longer than n; position relies on it to
    // find the end, as it does not compare step_ with the size.
    locus.push_back(pf::POINT{kLocusEnd, kLocusEnd});
    loci_.push_back(std::move(locus));
}

// Loci must be set before this call to be eligible. The drawn step is wrapped by the number of
// real steps: in a locus of 3 steps, 7 becomes 1. setLocus refuses n below 1, so the divisor is at
// least 1.
void AFO_Guide::prepare(int start) {
    locus_ = loci_.empty() ? -1 : static_cast<int>(random().getRandom(static_cast<int>(loci_.size())));
    step_ = random().getRandom(0, std::max(start, 0));
    // The closing pair is not a step.
    if (locus_ >= 0) step_ %= static_cast<int>(loci_[static_cast<std::size_t>(locus_)].size()) - 1;
}

void AFO_Guide::create(scobjLayerViewport* view, const FCRect& area, int layer, const char* cells, int cellCount,
                       const char* sequence, int jx, int jy, const FCRect* range) {
    // Absolute values keep the jitter span from -jx_ to jx_ in ascending order.
    jx_ = std::abs(jx);
    jy_ = std::abs(jy);
    spans_ = afoSpans(area, cells, range);
    int x = 0;
    int y = 0;
    afoDrawStart(spans_, x, y);
    const int level = random().getRandom(2, 8);
    // No locus is chosen in create. Until prepare runs, directly or through notifyInit, locus_
    // stays -1 and the guide only jitters.
    AsyncFireflyObject::create(view, layer, x, y, level, cells, cellCount, sequence);
    skipCells(sequenceToStep(), static_cast<int>(random().getRandom(std::min(cellCount, kAfoPatternCells))));
}

// Adds the jitter first, then one relative step of the locus. With steps (3, -2) and (1, -4) the
// calls add these in turn and start over, since step_ returns to 0 on meeting the closing pair.
void AFO_Guide::position(int& x, int& y, const FCRect& /*area*/, pf::DWORD /*frame*/) {
    x += random().getRandom(-jx_, jx_);
    y += random().getRandom(-jy_, jy_);
    if (locus_ < 0) return;
    const std::vector<pf::POINT>& locus = loci_[static_cast<std::size_t>(locus_)];
    const auto closing = [&](int i) {
        const pf::POINT& p = locus[static_cast<std::size_t>(i)];
        return p.x == kLocusEnd && p.y == kLocusEnd;
    };
    // A closing pair among the steps ends the locus there.
    if (closing(step_)) step_ = 0;
    // Still closing at step 0 means the locus starts with the closing pair, so there is no step to
    // add and the jitter alone remains.
    if (closing(step_)) return;
    x += locus[static_cast<std::size_t>(step_)].x;
    y += locus[static_cast<std::size_t>(step_)].y;
    ++step_;
    if (closing(step_)) step_ = 0;
}

void AFO_Guide::notifyInit(scobjLayerViewport* view, const FCRect& area, pf::DWORD frame) {
    // A start of 0 puts the guide on the first step of a newly drawn locus.
    prepare(0);
    int x = 0;
    int y = 0;
    afoDrawStart(spans_, x, y);
    setStart(x, y);
    AsyncFireflyObject::notifyInit(view, area, frame);
}
