// FCAnimationSprite: a small moving picture drawn onto a surface step by
// step. Each step shows one frame of a shared pattern picture and moves the
// sprite by what its current animation sequence says.
//
// The pattern pictures live in one process-wide table of kPatternCount
// FCAnimationSpritePatternSurface slots (FCAnimationSpritePatterns.cpp).
// Every sprite and every sprite control counts as a user of the table while
// it lives; when the last user goes, every pattern picture is deleted.
//
// Locks: the pattern lock (patternLock()) guards the table, and is held by
// every table operation and by every drawing and moving operation of a
// sprite, so that sprites of different controls and threads never draw at
// the same time. The user count is atomic.
#pragma once

#include <memory>
#include <vector>

#include "foundation/FCRect.h"

class FCAnimationSequence;
class FCAnimationSpritePatternSurface;
class FCCriticalSection;
class FCRectSet;
class FCSpriteControl;
class FCVSurface;
class FCVSurface24;

class FCAnimationSprite {
public:
    static constexpr int kPatternCount = 64;
    // createSurface modes.
    static constexpr int kGridMode = 0;
    static constexpr int kListMode = 1;

    // Counts itself as a user of the pattern table.
    FCAnimationSprite();
    // release, then one user of the pattern table less.
    virtual ~FCAnimationSprite();

    FCAnimationSprite(const FCAnimationSprite&) = delete;
    FCAnimationSprite& operator=(const FCAnimationSprite&) = delete;

    // ---- Virtual operations, in slot order after the destructor ----

    // The kind of sprite; 0 here.
    virtual int kind() const;
    // computeNextRect without a displacement; always 1.
    virtual int prepare(FCSpriteControl* control, bool holdLast);
    // One drawing step into an 8-bit target (see the source for the rules).
    virtual void draw(FCVSurface& target, bool redraw);
    // The same into a full-colour target, blended at the sprite's level.
    virtual void drawBlend(FCVSurface24& target, bool redraw);
    // Called by FCSpriteControl::updateAll; nothing here.
    virtual void onUpdate(FCSpriteControl* control);
    // Both shown and this sprite's next rectangle meets the other's base.
    virtual bool hits(const FCAnimationSprite& other) const;
    // A collision of the mover (isOther false, asked first) or of the sprite
    // it ran into (isOther true). Answers 1; on the mover's first collision
    // with both shown its next rectangle goes back to its base position, so
    // that it does not move into the other. 0 stops the collision walk.
    virtual int onCollide(bool isOther, FCAnimationSprite* other, int index);

    // ---- The pattern table (static, under the pattern lock; indices
    //      outside 0..kPatternCount-1 do nothing) ----

    // Makes the slot's pattern surface on first use, then: mode 0 loads
    // the picture (the file, or a copy of the picture), sets the colour key
    // and cuts a grid of a columns × b rows; mode 1 loads the picture, sets
    // the key and makes a empty frames. Both then set every frame's level.
    // Other modes only make the surface. NotEnoughMemoryException when the
    // surface cannot be had.
    static void createSurface(int index, const char* fileName, int mode, int a, int b, int key, int level);
    static void createSurface(int index, const FCVSurface& picture, int mode, int a, int b, int key, int level);
    // The frame's rectangle (x, y, x + w, y + h), normalised, and level.
    static void setPatternRect(int index, int frame, int x, int y, int w, int h, int level);
    // The pattern picture's alpha plane: loaded from a file at (x, y) over
    // fill, made from the colour key, or deleted.
    static void loadPatternAlpha(int index, const char* fileName, int x, int y, int fill);
    static void createPatternAlpha(int index, int key);
    static void deletePatternAlpha(int index);
    // The slot's pattern surface, or null.
    static FCAnimationSpritePatternSurface* getPatternSurface(int index);
    // One user more; one user less, and with the last one every pattern
    // surface is deleted.
    static void addPatternUser();
    static void releasePatterns();
    static int getPatternUsers();
    static FCCriticalSection& patternLock();

    // ---- The sprite ----

    // Releases the old sequences, makes count new ones, selects sequence 0
    // and rewinds it. NotEnoughMemoryException when they cannot be had.
    void create(int count);
    // Sequence index gets the text and its stop-at-end flag; invalid
    // indices do nothing.
    void setSequence(int index, const char* text, int stopAtEnd);
    // Makes the sequence current and, with rewind, restarts it.
    void selectSequence(int index, bool rewind);
    // Takes the table's slot (possibly null); indices outside 0..63 do
    // nothing.
    void setPattern(int index);
    // Moves the base rectangle's top-left to (x, y), keeping its size; with
    // alsoNext the next rectangle becomes the base.
    void setPosition(int x, int y, bool alsoNext);

    // Shown while the hide count is 0 or more. show with force sets it to
    // 0, without adds 1 up to 0; hide subtracts 1. The dirty forms add the
    // base rectangle when the sprite was hidden (show) or shown (hide)
    // before the call.
    void show(bool force);
    void hide();
    void showDirty(FCRectSet& dirty, bool force);
    void hideDirty(FCRectSet& dirty);
    bool isShown() const { return hideCount_ >= 0; }
    int getHideCount() const { return hideCount_; }

    // The rectangle of the coming step: at the base's top-left moved by the
    // sequence's position after the coming frame step and by (dx, dy), the
    // size of the pending frame (or, with holdLast, of the frame shown
    // last). 0, with next unchanged, while hidden, without a pattern or a
    // sequence, or without a valid frame.
    int computeNextRect(int dx, int dy, bool holdLast);
    // computeNextRect; when that succeeded and the sprite would move, the
    // control's collision check with this sprite as the mover.
    void moveCheck(FCSpriteControl* control, int dx, int dy, bool holdLast);

    // The next rectangle moved to (x, y), the base added to dirty, one
    // drawing step, the base added again. Nothing while hidden.
    void moveAndDraw(FCVSurface& target, int x, int y, FCRectSet& dirty, bool redraw);
    void moveAndDrawBlend(FCVSurface24& target, int x, int y, FCRectSet& dirty, bool redraw);
    // The base moved to (x, y), then one drawing step. Nothing while hidden.
    void placeAndDraw(FCVSurface& target, int x, int y, bool redraw);
    void placeAndDrawBlend(FCVSurface24& target, int x, int y, bool redraw);

    // Deletes the sequences, clears the pattern and the current sequence;
    // the sprite is shown (hide count 0) and unordered (-1).
    void release();

    int getOrder() const { return order_; }
    void setOrder(int order) { order_ = order; }
    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }
    const FCRect& getBase() const { return base_; }
    const FCRect& getNext() const { return next_; }
    void setNext(const FCRect& next) { next_ = next; }
    FCAnimationSpritePatternSurface* getPattern() const { return pattern_; }
    FCAnimationSequence* getCurrent() const { return current_; }
    int getCurrentIndex() const { return currentIndex_; }
    int getSequenceCount() const { return static_cast<int>(sequences_.size()); }

    // The ordered list of a control sorts by order value; sprites are equal
    // only to themselves.
    bool operator>(const FCAnimationSprite& other) const { return order_ > other.order_; }
    bool operator==(const FCAnimationSprite& other) const { return this == &other; }

private:
    // The frame code of one drawing step, or -1 when it draws nothing.
    int stepFrame(bool redraw);

    FCAnimationSpritePatternSurface* pattern_ = nullptr;
    std::vector<std::unique_ptr<FCAnimationSequence>> sequences_;
    FCAnimationSequence* current_ = nullptr;
    int currentIndex_ = -1;
    int hideCount_ = 0;
    int order_ = -1;
    FCRect base_;
    FCRect next_;
    int level_ = 16;
};
