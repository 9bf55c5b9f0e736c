// UxAnimationAreaData: one slot of an animation area: a picture cut into
// cells (UxAnimationSurface), the sequence that says which cell each step
// shows, a drawing offset, a colour key, an optional mask, and pause and
// visibility state. The area owns its slot records and calls them under
// its area lock; a record owns its mask and, unless kNotOwned is set, its
// picture.
//
// A caller may wait for the slot to show a cell (a frame wait). The wait
// itself runs outside the area lock: the record hands out its FrameWait,
// which outlives the record, and a new set-up or the record's end cancels
// the waits of the old one, so a waiter never waits on a slot that is gone.
#pragma once

#include <atomic>
#include <memory>

#include "animation/FCAnimationSequence.h"
#include "foundation/FCEvent.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"

class FCVSurface;
class FCVSurface24;
class UxAnimationSurface;

class UxAnimationAreaData {
public:
    // Bits of the state.
    static constexpr int kPaused = 0x1;
    static constexpr int kLipPaused = 0x2;
    static constexpr int kAnyPause = 0xF;  // any of these shows the fixed cell
    static constexpr int kHidden = 0x10;
    static constexpr int kNotOwned = 0x100;
    // Keys.
    static constexpr int kNoKey = -2;
    // Results of advance besides cell numbers.
    static constexpr int kNoChange = -1;
    static constexpr int kPausedNoChange = -4;
    static constexpr int kOtherCommand = -5;
    static constexpr int kSoundCommand = -6;
    // The command that plays a sound effect.
    static constexpr int kSoundEffect = 9;

    // The event a frame wait waits on, and whether the wait was cancelled
    // (the slot set up again or removed) rather than answered.
    struct FrameWait {
        FCEvent shown;
        std::atomic<bool> cancelled{false};
    };
    using FrameWaitPtr = std::shared_ptr<FrameWait>;

    // Null when the record or its frame event cannot be made.
    static std::unique_ptr<UxAnimationAreaData> make();
    // Deletes the mask and an owned picture; cancels the frame waits.
    virtual ~UxAnimationAreaData();
    UxAnimationAreaData(const UxAnimationAreaData&) = delete;
    UxAnimationAreaData& operator=(const UxAnimationAreaData&) = delete;

    // ---- Set-up ----
    // Each releases what the record held, takes the new picture, then the
    // common set-up: the sequence text looping from its start (also kept
    // as the saved text), the offset, key and fixed cell, current cell 0,
    // no exit or wait frame, the frame waits of before cancelled. Pause
    // and hidden bits stay. False when the frame event cannot be made; the
    // record is then released.

    // The picture loaded from the file (32-bit when fullColour, else
    // 8-bit), cut into cells; the mask loaded from maskFile when given.
    // Files that do not load leave the picture (or mask) empty.
    bool load(const char* file, int cells, bool fullColour, const char* maskFile, const char* sequence, int x, int y,
              int key, int fixedCell);
    // A blank picture of cells cells of cellWidth × cellHeight.
    bool create(int cellWidth, int cellHeight, int cells, bool fullColour, const char* sequence, int x, int y,
                int key, int fixedCell);
    // The caller's picture; kept alive on release unless owned.
    bool attach(UxAnimationSurface* picture, const char* maskFile, const char* sequence, int x, int y, int key,
                int fixedCell, bool owned);
    // Deletes the mask and an owned picture and forgets both.
    void release();

    // ---- Sequence ----

    // The current text becomes the saved text, the sequence plays the new
    // text (again at its end when loop, else holding its last frame) from
    // its start; current cell 0.
    void setSequence(const char* text, bool loop);
    // The sequence plays the saved text from its start; current cell 0.
    void restoreSequence(bool loop);
    // Starts a frame wait for the cell: the event reset, the wait frame
    // set. The caller waits with awaitFrame, outside the area lock.
    FrameWaitPtr beginFrameWait(int frame);
    // Waits for the frame or for the game to quit: 0 when the frame was
    // shown, -1 when the wait was cancelled or failed.
    // ExitScenarioException when the engine manager's quit event is set
    // (before or during the wait).
    static int awaitFrame(const FrameWaitPtr& wait);
    // The waits of the current set-up.
    const FrameWaitPtr& frameWait() const { return frameWait_; }

    // ---- Stepping and drawing ----

    // Advances steps units: a new cell (0 and above), kNoChange,
    // kPausedNoChange, kOtherCommand, or kSoundCommand (the command and its
    // first parameter kept here). A paused slot shows its fixed cell and
    // its sequence stands still.
    int advance(int steps);
    // The current cell at (x, y) plus the offset, through the mask when
    // there is one, with the key into 8 bits; the rectangle united into
    // dirty. Nothing without a picture, when hidden, or when paused without
    // a fixed cell.
    void draw(FCVSurface24& target, int x, int y, FCRect& dirty);
    void draw(FCVSurface& target, int x, int y, FCRect& dirty);
    // The given cell the same way whatever the state; it becomes current.
    void drawCell(FCVSurface24& target, int cell, int x, int y, FCRect& dirty);
    void drawCell(FCVSurface& target, int cell, int x, int y, FCRect& dirty, bool copyPalette);

    // ---- Queries and state ----

    // The first cell's size (both 0 first); false without a picture with
    // cells.
    bool getCellSize(int& width, int& height) const;
    // The picture's alpha mode; 0 without a picture with cells.
    int getMaskMode() const;
    UxAnimationSurface* getPicture() const { return picture_; }
    const FCVSurface* getMask() const { return mask_.get(); }
    FCAnimationSequence& getSequence() { return sequence_; }
    const FCString& getSavedText() const { return savedText_; }
    int getState() const { return state_; }
    void setStateBits(int bits) { state_ |= bits; }
    void clearStateBits(int bits) { state_ &= ~bits; }
    int getKey() const { return key_; }
    int getOffsetX() const { return offsetX_; }
    int getOffsetY() const { return offsetY_; }
    int getFixedCell() const { return fixedCell_; }
    int getCurrentCell() const { return currentCell_; }
    int getCommand() const { return command_; }
    // Parameter 0..3 of the command; 0 for other indexes.
    int getParameter(int index) const { return index >= 0 && index < 4 ? parameters_[index] : 0; }
    int getExitFrame() const { return exitFrame_; }
    void setExitFrame(int frame) { exitFrame_ = frame; }
    int getWaitFrame() const { return waitFrame_; }

private:
    UxAnimationAreaData() = default;

    bool isPaused() const { return (state_ & kAnyPause) != 0; }
    // The mask file into a new mask; none when it does not load.
    void loadMask(const char* maskFile);
    // The common set-up.
    bool setUp(const char* sequence, int x, int y, int key, int fixedCell);
    // The cell's rectangle at (x, y) into dirty; empty for a cell the
    // picture does not have.
    void uniteCell(int cell, int x, int y, FCRect& dirty) const;
    // A new frame event; the old one's waits are cancelled.
    bool renewFrameWait();
    void cancelFrameWait();

    UxAnimationSurface* picture_ = nullptr;
    FCAnimationSequence sequence_;
    std::unique_ptr<FCVSurface> mask_;
    FCString savedText_{256};
    int key_ = kNoKey;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int fixedCell_ = -1;
    int state_ = 0;
    int currentCell_ = 0;
    int command_ = -1;
    int parameters_[4] = {};
    int exitFrame_ = -1;
    int waitFrame_ = -1;
    FrameWaitPtr frameWait_;
};
