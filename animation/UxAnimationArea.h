// UxAnimationArea: up to eight cell animations (slots, UxAnimationAreaData)
// drawn together into one target, such as a character's body, eyes and
// mouth. The owning effect advances it by whole time units on the render
// thread and it draws only when some slot moved to another cell.
//
// It is also a sound listener: with a voice attached to it (the mouth
// slot's index as the value), the mouth runs its sequence while blocks of
// the voice are heard, shows its fixed cell while they are not, and closes
// when the voice stops (lip sync).
//
// Threads: the render thread steps the area, the scenario thread fills,
// removes and queries slots, the sound device's thread sends the lip-sync
// notices; all under the area lock (re-entrant). A frame wait
// (setSequence, restoreSequence and waitFrame with a frame) blocks without
// the area lock, so that the render thread can show the frame; removing or
// refilling the slot ends the wait as failed, and a quit of the game
// raises ExitScenarioException out of it.
#pragma once

#include <memory>

#include "animation/UxAnimationAreaData.h"
#include "audio/FCWaveNotify.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCRect.h"

class FCVSurface;
class FCVSurface24;
class UxAnimationSurface;
class UxLayerSurface;

class UxAnimationArea : public FCWaveNotify {
public:
    static constexpr int kSlotCount = 8;

    UxAnimationArea();
    // Lets go of its sound channel's lip-sync notices, then clear.
    ~UxAnimationArea() override;
    // Not copyable: the area owns its slot records.
    UxAnimationArea(const UxAnimationArea&) = delete;
    UxAnimationArea& operator=(const UxAnimationArea&) = delete;

    // ---- Filling and removing slots ----
    // Each form makes the slot record on first use (nothing when it cannot
    // be made), marks the slot in use and sets the record up; a null file
    // or picture does nothing. A slot outside 0..7 does nothing.

    void setSlot(int slot, const char* file, int cells, bool fullColour, const char* sequence, int x, int y, int key,
                 int fixedCell);
    void setSlot(int slot, const char* file, int cells, bool fullColour, const char* maskFile, const char* sequence,
                 int x, int y, int key, int fixedCell);
    void setSlot(int slot, int cellWidth, int cellHeight, int cells, bool fullColour, const char* sequence, int x,
                 int y, int key, int fixedCell);
    void setSlot(int slot, UxAnimationSurface* picture, const char* sequence, int x, int y, int key, int fixedCell,
                 bool owned);
    void setSlot(int slot, UxAnimationSurface* picture, const char* maskFile, const char* sequence, int x, int y,
                 int key, int fixedCell, bool owned);
    // Deletes the slot's record (its frame waits fail); the lip slot is
    // forgotten when it is this one.
    void removeSlot(int slot);
    void clear();

    // ---- Stepping and drawing (render thread) ----

    // Advances every slot by steps units and, when one of them changed its
    // cell, draws all slots at (x, y), uniting what was drawn into dirty.
    // 1 when the animation is over (no slot records, or a slot showed its
    // exit frame), else 0; 0 without anything done for steps of 0 or less.
    int step(FCVSurface24& target, int steps, int x, int y, FCRect& dirty);
    int step(FCVSurface& target, int steps, int x, int y, FCRect& dirty);
    // By the layer picture's kind; 1 for an empty one.
    int step(UxLayerSurface& target, int steps, int x, int y, FCRect& dirty);
    // The given cell of each slot that has a record (negative: not drawn),
    // whatever its state; each drawn cell becomes current. With
    // copyPalette the first slot drawn gives the target its colour table.
    void draw(FCVSurface24& target, int x, int y, FCRect& dirty, const int (&cells)[kSlotCount]);
    void draw(FCVSurface& target, int x, int y, FCRect& dirty, bool copyPalette, const int (&cells)[kSlotCount]);

    // ---- Queries and state ----

    bool getCellSize(int slot, int& width, int& height) const;
    int getMaskMode(int slot) const;
    // ORs the bits into the slot's state; bits 2 (lip pause) also make it
    // the lip slot.
    void pause(int slot, int bits);
    void captureCell(int slot, FCVSurface24* picture, int cell, int x, int y);
    // Clears every slot's hidden bit.
    void showAll();
    int getLipSlot() const;
    // The sound-effect command of the last step: its number (-1 when none)
    // and first parameter. The owner plays it and clears it.
    int getLastCommand() const;
    int getLastCommandParameter() const;
    void clearLastCommand();
    // The slot's record (null when none); the owner changes pause, hidden
    // and exit-frame state on it under the area lock.
    UxAnimationAreaData* getSlot(int slot) const;
    bool isInUse(int slot) const;
    FCCriticalSection& getLock() const { return lock_; }

    // ---- Sequences and frame waits (scenario thread, without the lock) ----

    // With waitFrame 0 or more, first waits until the slot shows that cell;
    // a failed wait (the slot removed or refilled) changes nothing. Then
    // the current text becomes the saved text and the slot plays the new
    // one, looping or holding its last frame.
    void setSequence(int slot, const char* text, bool loop, int waitFrame);
    // The same, playing the saved text again.
    void restoreSequence(int slot, bool loop, int waitFrame);
    // Waits until the slot shows the cell: 0 when shown, -1 at once for a
    // negative cell or a slot without record, -1 when the slot is removed
    // or refilled meanwhile.
    int waitFrame(int slot, int frame);

    // ---- Lip sync (sound device's thread) ----

    // The slot shows its fixed cell (lip pause set).
    void onSilent(int slot) override;
    // The slot runs its sequence (lip pause cleared).
    void onSound(int slot) override;
    // The lip slot closes.
    void onStop(bool requested) override;

private:
    static bool isSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
    // The slot's record, made when missing and marked in use; null when it
    // cannot be made.
    UxAnimationAreaData* useSlot(int slot);
    template <class Target>
    int stepSlots(Target& target, int steps, int x, int y, FCRect& dirty);
    // The slot's advance, with the sound commands it meets (each costs no
    // step) recorded as the last command.
    int advanceSlot(UxAnimationAreaData& slot, int steps);
    // A frame wait begun under the lock (null without the record or a
    // frame), then awaited without it; false when the wait failed.
    bool waitOutsideLock(int slot, int frame, UxAnimationAreaData::FrameWaitPtr& wait);
    // The slot's record when it still has the set-up the wait was begun on.
    UxAnimationAreaData* slotAfterWait(int slot, const UxAnimationAreaData::FrameWaitPtr& wait) const;

    mutable FCCriticalSection lock_;
    std::unique_ptr<UxAnimationAreaData> slots_[kSlotCount];
    bool inUse_[kSlotCount] = {};
    int lipSlot_ = -1;
    int lastCommand_ = -1;
    int lastParameters_[4] = {};
};
