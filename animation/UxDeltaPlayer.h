// UxDeltaPlayer: a set of loaded delta animations, each tagged with an id,
// of which at most one is current and drawn by render. Switching to another
// animation happens at once (starting at page 0, or at the old or the new
// animation's page by the mode), or, when the current one has played more
// than kWaitAfterPages pages, waits until it reaches its last page.
//
// Ids carry a variant number in the top byte over a family number in the
// low 24 bits (idFor).
//
// Threads and locks: every operation takes the set lock, which guards the
// current animation and the set; the switch lock guards the pending switch
// and nests inside the set lock (never the other way round). pause and
// resume change the current decoder's pause flag without a lock.
#pragma once

#include <deque>

#include "foundation/FCCriticalSection.h"

class FCRect;
class FCVSurface24;
class UxDeltaDecoder;
class UxLayerSurface;

class UxDeltaPlayer {
public:
    // A switch waits for the last page once the current animation has
    // processed more pages than this.
    static constexpr int kWaitAfterPages = 4;
    // The low bits of select's mode: the new animation starts at the old
    // animation's page, or at its own.
    static constexpr int kModeBits = 0xF;
    static constexpr int kStartAtOldPage = 1;
    static constexpr int kStartAtOwnPage = 2;
    static constexpr int kVariantShift = 24;
    static constexpr int kFamilyBits = 0xFFFFFF;

    UxDeltaPlayer() = default;
    // Deletes every animation: the set's, the current and the pending one.
    ~UxDeltaPlayer();

    UxDeltaPlayer(const UxDeltaPlayer&) = delete;
    UxDeltaPlayer& operator=(const UxDeltaPlayer&) = delete;

    // Loads the file as the animation of the id at the back of the set: 1
    // the id is loaded already (the file is not read), -1 no name or no
    // such file, -3 no decoder, -2 the file did not load, 0 added.
    int prepare(int id, const char* file, int x, int y);
    // The current animation when it has the id, else the first of the set
    // with it, else null.
    UxDeltaDecoder* find(int id);
    // Switches to the animation of the id (see the class comment); nothing
    // when it is current or not loaded. A waiting switch is replaced.
    void select(int id, int mode);
    // The current animation back at the front of the set; null when none.
    UxDeltaDecoder* releaseCurrent();
    bool isCurrent(int id);
    // The animation of the id deleted (released first when current).
    void remove(int id);
    // The variant of the current animation's family; the variant itself
    // without a current animation.
    int idFor(int variant);

    bool getSize(int id, int& width, int& height);
    // The mask mode, negative values as 0; 0 when the id is not loaded.
    int getMaskMode(int id);
    // Completes a due switch, then draws the current animation's next page:
    // 0 none current, ended or stopped (and for an empty target), 1 a page
    // was processed, 2 it looped.
    int render(UxLayerSurface& target);
    // The same into a full-colour picture (the viewport's background).
    int render(FCVSurface24& target);
    // The current page's rectangle; left as it was when none is current.
    void getUpdateRect(FCRect& rect, bool withOffset);
    void pause();
    void resume();
    // The current decoder's stop page.
    void setExitPattern(int pages);

    // The id of the pending animation, -1 when no switch waits.
    int pendingId();
    // The animations held: the current one, a waiting one and the set's.
    int count();

private:
    // Under the set lock.
    UxDeltaDecoder* takeFromSet(int id);
    UxDeltaDecoder* releaseCurrentLocked();
    void switchTo(UxDeltaDecoder* next, int mode);
    void completeSwitch();

    FCCriticalSection setLock_;
    UxDeltaDecoder* current_ = nullptr;
    std::deque<UxDeltaDecoder*> set_;
    FCCriticalSection switchLock_;
    UxDeltaDecoder* pending_ = nullptr;
    // 1 while a switch waits for the last page.
    int pendingMode_ = 0;
};
