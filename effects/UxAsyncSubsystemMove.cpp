// The scheduler's eight move slots: timed moves of layers and pictures along
// movement sequences, and the straight moves of tmMoveEngine.
#include "effects/UxAsyncSubsystem.h"

#include "effects/AsyncSeq.h"
#include "effects/FrameCountedLayer.h"
#include "effects/TmAsyncMove.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The slot of a move index, or -1.
int moveSlot(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kMove, index); }

// The key-wait exit's final state of a move: every record at its end, on
// the viewport the move was made for (the scheduler's "view.main").
void drawMoveToEnd(FCAsyncEffect& effect) {
    // The unchecked cast holds because tmExitMove passes this function only together with a move
    // slot.
    auto& move = static_cast<TmAsyncMove&>(effect);
    move.drawLastPosition(move.getView());
}

// A target coordinate of tmMoveEngine against the layer's current one.
int resolveTarget(int target, int current) {
    // This test comes before the offset range, so the keep value can never be taken for an offset.
    if (target == UxAsyncSubsystem::kKeepCoordinate) return current;
    if (target >= UxAsyncSubsystem::kOffsetLow && target <= UxAsyncSubsystem::kOffsetHigh) {
        // Inside the range a target is an offset written around kOffsetZero. With a current
        // coordinate of 100, kOffsetZero + 20 gives 120 and kOffsetZero - 20 gives 80. Values
        // outside the range are returned as absolute coordinates.
        return current + (target - UxAsyncSubsystem::kOffsetZero);
    }
    return target;
}

}  // namespace

// The sequence forms of tmInitMove put a new effect in the slot. To add a layer to a move that is
// already there, use tmPrepareMove.
void UxAsyncSubsystem::tmInitMove(int index, int layer, const AsyncSeq& seq) {
    const int slot = moveSlot(index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncMove(view_.get(), layer, seq));
}

void UxAsyncSubsystem::tmInitMove(int index, const char* file, int x, int y, const AsyncSeq& seq) {
    const int slot = moveSlot(index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncMove(view_.get(), file, x, y, seq));
}

// In spite of its name this form goes through tmPrepareMove, so a move already in the slot is
// extended rather than replaced. The picture form below behaves the same way.
void UxAsyncSubsystem::tmInitMove(int index, int layer, pf::DWORD duration, int x, int y, int curve) {
    tmPrepareMove(index, layer, duration, x, y, curve);
}

void UxAsyncSubsystem::tmInitMove(int index, pf::DWORD duration, const char* file, int x0, int y0, int x1, int y1,
                                  int curve) {
    tmPrepareMove(index, duration, file, x0, y0, x1, y1, curve);
}

// The first call for a slot creates the effect, and later calls add further layers to it. Several
// layers prepared this way are started together by one tmExecMove.
void UxAsyncSubsystem::tmPrepareMove(int index, int layer, const AsyncSeq& seq) {
    const int slot = moveSlot(index);
    if (slot < 0) return;
    auto* move = static_cast<TmAsyncMove*>(tm_[slot]);
    if (move == nullptr) {
        tmInitMove(index, layer, seq);
        return;
    }
    // The move may already run on the render thread.
    FCLockPtr hold(lock_);
    move->prepare(view_.get(), layer, seq);
}

void UxAsyncSubsystem::tmPrepareMove(int index, const char* file, int x, int y, const AsyncSeq& seq) {
    const int slot = moveSlot(index);
    if (slot < 0) return;
    auto* move = static_cast<TmAsyncMove*>(tm_[slot]);
    if (move == nullptr) {
        tmInitMove(index, file, x, y, seq);
        return;
    }
    // As in the layer form, the slot may hold a running move, so the new record is added under the
    // lock.
    FCLockPtr hold(lock_);
    move->prepare(view_.get(), file, x, y, seq);
}

// Builds a straight move from where the layer is now to x, y. The start is read at this call and
// not when the move begins, so a layer shifted in between still starts from the older position.
void UxAsyncSubsystem::tmPrepareMove(int index, int layer, pf::DWORD duration, int x, int y, int curve) {
    int left = 0;
    int top = 0;
    FrameCountedLayer::positionOf(view_.get(), layer, left, top);
    AsyncSeq seq;
    // The sequence has a single step. It is closed before it is handed over, and the duration is
    // corrected here because the sequence forms take their times as they are.
    seq.append(correctTime(duration, false), left, top, x, y, curve, nullptr, -1);
    seq.closeSequence();
    tmPrepareMove(index, layer, seq);
}

void UxAsyncSubsystem::tmPrepareMove(int index, pf::DWORD duration, const char* file, int x0, int y0, int x1, int y1,
                                     int curve) {
    AsyncSeq seq;
    seq.append(correctTime(duration, false), x0, y0, x1, y1, curve, nullptr, -1);
    seq.closeSequence();
    // The start point is given twice: as the origin of the step in the sequence and as the
    // position at which the picture is placed.
    tmPrepareMove(index, file, x0, y0, seq);
}

void UxAsyncSubsystem::tmExecMove(int index, bool async) {
    const int slot = moveSlot(index);
    if (slot < 0 || !tmExecSlot(slot)) return;
    // A synchronous move is waited for through its exit. The last argument is false, so the final
    // drawing is not asked for here.
    if (!async) tmExitMove(index, true, false);
}

// Returns -1 for an index without a slot, otherwise the result of the shared key-wait exit, which
// receives drawMoveToEnd for the final state.
int UxAsyncSubsystem::tmExitMove(int index, bool wait, bool drawLast) {
    const int slot = moveSlot(index);
    if (slot < 0) return -1;
    return tmExitSlotKeyWait(slot, wait, drawLast, drawMoveToEnd);
}

void UxAsyncSubsystem::tmAllExitMove() {
    for (int index = 0; index < tmRange(TmKind::kMove).count; ++index) tmExitMove(index, false, false);
}

// Turns each set into a one-step sequence from the layer's current position, gathers them in one
// effect and starts it. x and y may be absolute, the keep value or an offset, and they are
// resolved separately, so a set can keep x and shift y.
void UxAsyncSubsystem::tmMoveEngine(int index, pf::DWORD duration, const MoveSet (&sets)[kMoveSetCount], bool async) {
    // Corrected once for all sets. The sequence form of tmPrepareMove used below does not correct
    // again, so each layer gets the same time.
    const pf::DWORD corrected = correctTime(duration, false);
    for (const MoveSet& set : sets) {
        // The first negative layer ends the list. With layers 4, -1, 6, -1 only layer 4 moves, so
        // sets must be filled from the front without gaps.
        if (set.layer < 0) break;
        int left = 0;
        int top = 0;
        FrameCountedLayer::positionOf(view_.get(), set.layer, left, top);
        AsyncSeq seq;
        seq.append(corrected, left, top, resolveTarget(set.x, left), resolveTarget(set.y, top), set.curve, nullptr,
                   -1);
        seq.closeSequence();
        tmPrepareMove(index, set.layer, seq);
    }
    tmExecMove(index, async);
}

// A single move in slot 0 that blocks until it is over. The three remaining sets carry layer -1,
// which ends the list after the first.
void UxAsyncSubsystem::tmMove(pf::DWORD duration, int layer, int x, int y, int curve) {
    const MoveSet sets[kMoveSetCount] = {{layer, x, y, curve}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
    tmMoveEngine(0, duration, sets, false);
}

// Taking the array by reference makes the compiler insist on exactly kMoveSetCount sets, so
// callers must fill the unused ones with a negative layer.
void UxAsyncSubsystem::tmAsyncMove(int index, pf::DWORD duration, const MoveSet (&sets)[kMoveSetCount]) {
    tmMoveEngine(index, duration, sets, true);
}
