// The scheduler's 94 effect slots: each kind's range, the steps every kind
// shares (init, exec, the exits) and the two teardowns.
#include "effects/UxAsyncSubsystem.h"

#include "effects/FCAsyncEffect.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Kernel.h"

namespace {

using Kind = UxAsyncSubsystem::TmKind;

// The slot ranges, in the order of TmKind.
constexpr UxAsyncSubsystem::TmRange kTmRanges[] = {
    {0, 11},   // fade
    {11, 2},   // blink
    {13, 8},   // move
    {21, 10},  // delta animation
    {31, 2},   // evaporation
    {33, 18},  // animation
    {51, 1},   // extended animation
    {52, 2},   // raster
    {54, 1},   // fireworks
    {55, 2},   // fire
    {57, 1},   // picture drawing
    {58, 1},   // magnify
    {59, 3},   // transform
    {62, 1},   // camera shake
    {63, 2},   // wait notify
    {65, 3},   // delayed fade
    {68, 1},   // view clip
    {69, 2},   // fireflies
    {71, 1},   // scroll
    {72, 2},   // endless scroll
    {74, 2},   // layer copy
    {76, 2},   // colour filter
    {78, 2},   // text printing
    {80, 2},   // alpha transition
    {82, 1},   // palette
    {83, 1},   // download view
    {84, 1},   // backlog scroll
    {85, 1},   // music control
    {86, 8},   // movie
};
static_assert(sizeof kTmRanges / sizeof kTmRanges[0] == static_cast<int>(Kind::kCount));

// A row of a teardown: the kind and its own operation, which the kind's
// effects fill in where they need more than the common one (the movies end
// their movie first; the colour filter and the palette set their final
// colours; the evaporation abandons with its own flag). A row without one
// takes the common operation: exitTm deletes the kind's effects, exceptionTm
// abandons them (tmAllExit).
struct TmTeardown {
    Kind kind;
    void (UxAsyncSubsystem::*own)();
};

// exitTm's order.
constexpr TmTeardown kExitOrder[] = {
    {Kind::kMusicControl, nullptr}, {Kind::kMovie, nullptr},        {Kind::kPrintHistory, nullptr},
    {Kind::kViewClip, nullptr},     {Kind::kCopy, nullptr},         {Kind::kDraw, nullptr},
    {Kind::kFade, nullptr},         {Kind::kFire, nullptr},         {Kind::kBlink, nullptr},
    {Kind::kMove, nullptr},         {Kind::kScroll, nullptr},       {Kind::kInfiniteScroll, nullptr},
    {Kind::kDelta, nullptr},        {Kind::kRaster, nullptr},       {Kind::kFireworks, nullptr},
    {Kind::kEvaporation, nullptr},  {Kind::kAnimation, nullptr},    {Kind::kMagnify, nullptr},
    {Kind::kTransform, nullptr},    {Kind::kHandycam, nullptr},     {Kind::kWaitNotify, nullptr},
    {Kind::kDelayFade, nullptr},    {Kind::kFirefly, nullptr},      {Kind::kColorFilter, nullptr},
    {Kind::kPrint, nullptr},        {Kind::kExtAnimation, nullptr}, {Kind::kAlphaTransition, nullptr},
    {Kind::kPalette, nullptr},      {Kind::kDownloadView, nullptr},
};

// exceptionTm's order (the movie shifters are destroyed after it once they
// exist).
constexpr TmTeardown kExceptionOrder[] = {
    {Kind::kMusicControl, nullptr}, {Kind::kMovie, &UxAsyncSubsystem::abandonMovies}, {Kind::kPrintHistory, nullptr},
    {Kind::kDownloadView, &UxAsyncSubsystem::tmAllExitDownloadView},
    {Kind::kCopy, &UxAsyncSubsystem::tmAllExitCopy}, {Kind::kDraw, &UxAsyncSubsystem::tmAllExitDraw},
    {Kind::kFire, nullptr},         {Kind::kScroll, nullptr},         {Kind::kInfiniteScroll, nullptr},
    {Kind::kDelta, nullptr},        {Kind::kMove, &UxAsyncSubsystem::tmAllExitMove}, {Kind::kFade, &UxAsyncSubsystem::tmAllExitFade},
    {Kind::kPalette, &UxAsyncSubsystem::tmAllExitPalette},
    {Kind::kBlink, &UxAsyncSubsystem::tmAllExitBlink},
    {Kind::kRaster, &UxAsyncSubsystem::tmAllExitRaster},
    {Kind::kFireworks, nullptr},
    {Kind::kEvaporation, &UxAsyncSubsystem::abandonEvaporation},
    {Kind::kAnimation, nullptr},
    {Kind::kMagnify, &UxAsyncSubsystem::tmAllExitMagnify},
    {Kind::kTransform, &UxAsyncSubsystem::tmAllExitTransform},
    {Kind::kHandycam, &UxAsyncSubsystem::tmAllExitHandycam},
    {Kind::kWaitNotify, &UxAsyncSubsystem::tmAllExitWaitNotify},
    {Kind::kDelayFade, &UxAsyncSubsystem::tmAllExitDelayFade},
    {Kind::kFirefly, &UxAsyncSubsystem::tmAllExitFirefly},
    {Kind::kAlphaTransition, &UxAsyncSubsystem::tmAllExitAlphaTransition},
    {Kind::kViewClip, &UxAsyncSubsystem::tmAllExitViewClip},
    {Kind::kColorFilter, &UxAsyncSubsystem::tmAllExitColorFilter},
    {Kind::kPrint, &UxAsyncSubsystem::tmAllExitPrint}, {Kind::kExtAnimation, nullptr},
};

}  // namespace

UxAsyncSubsystem::TmRange UxAsyncSubsystem::tmRange(TmKind kind) {
    const auto index = static_cast<unsigned>(kind);
    return index < static_cast<unsigned>(TmKind::kCount) ? kTmRanges[index] : TmRange{0, 0};
}

int UxAsyncSubsystem::tmSlotIndex(TmKind kind, int id) {
    const TmRange range = tmRange(kind);
    return static_cast<unsigned>(id) < static_cast<unsigned>(range.count) ? range.first + id : -1;
}

FCAsyncEffect* UxAsyncSubsystem::tmSlot(int slot) const {
    return static_cast<unsigned>(slot) < static_cast<unsigned>(kSlotCount) ? tm_[slot] : nullptr;
}

void UxAsyncSubsystem::initTm() {
    for (FCAsyncEffect*& slot : tm_) slot = nullptr;
}

void UxAsyncSubsystem::exitTm() {
    for (const TmTeardown& row : kExitOrder) {
        if (row.own != nullptr) {
            (this->*row.own)();
            continue;
        }
        const TmRange range = tmRange(row.kind);
        for (int slot = range.first; slot < range.first + range.count; ++slot) {
            delete tm_[slot];
            tm_[slot] = nullptr;
        }
    }
}

void UxAsyncSubsystem::exceptionTm() {
    for (const TmTeardown& row : kExceptionOrder) {
        if (row.own != nullptr) {
            (this->*row.own)();
        } else {
            tmAllExit(row.kind);
        }
    }
    destroyMovieShifter(-1);
}

void UxAsyncSubsystem::dropSlot(int slot) {
    FCAsyncEffect* effect = tm_[slot];
    if (effect == nullptr) return;
    tm_[slot] = nullptr;
    unregister(effect);
    delete effect;
}

void UxAsyncSubsystem::tmAllExit(TmKind kind) {
    const TmRange range = tmRange(kind);
    for (int slot = range.first; slot < range.first + range.count; ++slot) dropSlot(slot);
}

void UxAsyncSubsystem::tmInitSlot(int slot, FCAsyncEffect* effect) {
    if (static_cast<unsigned>(slot) >= static_cast<unsigned>(kSlotCount)) {
        delete effect;
        return;
    }
    dropSlot(slot);
    tm_[slot] = effect;
}

bool UxAsyncSubsystem::tmExecSlot(int slot) {
    FCAsyncEffect* effect = tmSlot(slot);
    if (effect == nullptr) return false;
    effect->enableExec();
    registration(effect, false, 0);
    return true;
}

int UxAsyncSubsystem::tmExitSlotKeyWait(int slot, bool wait, bool finish, FinalState finalState) {
    FCAsyncEffect* effect = tmSlot(slot);
    if (effect == nullptr) return -1;
    int result = 2;
    bool drawLast = false;
    if (wait) {
        try {
            drawLast = waitWithKeyWait(effect, kExitKeyInterval);
        } catch (...) {
            dropSlot(slot);
            throw;
        }
        result = drawLast ? 1 : 0;
    } else if (finish) {
        drawLast = true;
        result = 1;
    }
    {
        FCLockPtr hold(lock_);
        unregister(effect);
        if (drawLast && finalState != nullptr) finalState(*effect);
    }
    dropSlot(slot);
    return result;
}

void UxAsyncSubsystem::waitSlotUnlimited(int slot) {
    FCAsyncEffect* effect = tmSlot(slot);
    if (effect == nullptr) return;
    try {
        waitEffect(*effect, pf::INFINITE);
    } catch (...) {
        dropSlot(slot);
        throw;
    }
}

void UxAsyncSubsystem::tmExitSlotUnlimited(int slot, bool wait) {
    if (tmSlot(slot) == nullptr) return;
    if (wait) waitSlotUnlimited(slot);
    dropSlot(slot);
}
