// UxSprite: a comic-symbol sprite (a sweat drop, an anger mark) that plays
// the cells of a frame surface shared through the sprite manager's cache,
// stepped by the commands of an animation sequence at a time interval. It
// is the LayerSprite that a layer drives: the layer loads it, sets its
// position, interval and sequence 0, shows it, ticks it with the time on
// every update, draws it clipped into the composition and asks for its
// rectangles.
//
// Sequence commands: 1 (level) sets the sprite's level to its parameter and
// lowers the level of that step; 2 (notice) adds its parameter to the
// notices; 3 (interval) sets the interval; 9 (end) ends the sprite.
//
// A sprite may carry up to kChildCount child sprites, drawn at its origin
// plus its position plus their own, a number drawn as digits, a move that
// scales and places it step by step, and a reveal that shows one frame
// over another.
//
// Threads: the layer steps, draws and changes the sprite under its
// viewport's lock. waitChild and finishMove with wait run on the scenario
// thread without that lock and poll the child slots and the flag word,
// which are atomic for that reason.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "animation/UxSpriteParams.h"
#include "foundation/FCRect.h"
#include "viewport/LayerAnimationSources.h"

class FCAnimationSequence;
class FCRectSet;
class FCVSurface24;
class UxAnimationSurface;
class UxLayerSurface;
class UxSpriteManager;

class UxSprite : public LayerSprite {
public:
    // Bits of the flag word.
    static constexpr std::uint32_t kShown = 0x1;
    static constexpr std::uint32_t kMoving = 0x2;
    static constexpr std::uint32_t kMoveFinished = 0x4;
    static constexpr std::uint32_t kDeleteAtEnd = 0x80;
    static constexpr std::uint32_t kRevealing = 0x10000;
    static constexpr std::uint32_t kNoticesPending = 0x40000000;
    static constexpr std::uint32_t kEnded = 0x80000000;

    static constexpr int kChildCount = 8;
    static constexpr int kNaturalScale = 1024;
    static constexpr int kDefaultInterval = 50;
    // Sequence commands.
    static constexpr int kCommandLevel = 1;
    static constexpr int kCommandNotice = 2;
    static constexpr int kCommandInterval = 3;
    static constexpr int kCommandEnd = 9;
    // Reveal directions: from the top, from the left, from the bottom;
    // any other from the right.
    static constexpr int kRevealDown = 1;
    static constexpr int kRevealRight = 2;
    static constexpr int kRevealUp = 3;

    // What one step shows: the frame, where (the sequence's offset), at
    // which level, and the raw step code.
    struct FrameState {
        int frame = -1;
        int offsetX = 0;
        int offsetY = 0;
        int level = 16;
        int code = -1;
    };

    // Made by the manager with an id of its pool.
    UxSprite(UxSpriteManager& manager, int id);
    // Deletes the reveal surface and the children, gives the id and the
    // frame surface back to the manager.
    ~UxSprite() override;

    UxSprite(const UxSprite&) = delete;
    UxSprite& operator=(const UxSprite&) = delete;

    // ---- LayerSprite ----

    // Whether the manager held the surface before, then loadSurface with
    // the flags word as the surface id; 0 when the sprite has frames to
    // play, -1 otherwise.
    int load(std::uint32_t flags, const char* fileName, int e, int f) override;
    // flipFrames, only for a surface this sprite's load brought in, so
    // that a shared surface is flipped once.
    void setFlip(int flip) override;
    void setPosition(int x, int y) override;
    void setLevel(int level) override { level_ = level; }
    void setInterval(int interval) override { interval_ = interval; }
    // setSequence (index, name, value != 0: loop).
    void setEntry(int index, const char* name, int value) override;
    void selectEntry(int index) override { selectSequence(index); }
    // A sprite has no parameters to set: nothing.
    void setParams(int a, int b, int c) override;
    void setShown(bool shown) override;
    bool advance(pf::DWORD now) override { return tick(now); }
    bool hasEnded() const override { return (flags_.load() & kEnded) != 0; }
    // getBounds.
    bool getFrameRect(FCRect& rect, int originX, int originY) const override;
    void uniteRect(FCRect& rect, int originX, int originY) const override;
    // addRects.
    void invalidate(FCRectSet& dirty, int originX, int originY) const override;
    void draw(const FCRect& clip, FCVSurface24& target, int originX, int originY, int level) override;

    // ---- Frame surface and sequences ----

    bool isSurfaceLoaded(int surfaceId) const;
    // Without a frame surface: takes the manager's for the id (made from
    // the file with a and b on first use); when there is one, flag bit 0
    // sets or clears the additive bit of an 8-bit picture, the surface id
    // is kept and the position goes back to (0, 0). The digits are emptied
    // in every case. True when the sprite has a frame surface.
    bool loadSurface(int surfaceId, const char* fileName, int a, int b, int flags);
    // Every frame flipped in place (1 upside down, 2 left to right, 3 both).
    void flipFrames(int code);
    // The index's sequence (made on first use) gets the text; without loop
    // it ends at the end of its text.
    void setSequence(int index, const char* text, bool loop);
    // The current sequence becomes the index's (null without one); the
    // ended flag is cleared.
    void selectSequence(int index);

    // Steps when due: on the first call, or once now has reached the last
    // step time plus the interval; otherwise the step holds. A due step
    // also advances a move. True when the sprite ended (its kEnded flag is
    // then set) or its frame, level, offset, position or scale changed.
    // False without a frame surface or while hidden.
    bool tick(pf::DWORD now);
    // One sequence step into state (commands handled on the way): the
    // frame, the level and the offset; true when the sprite ended. False,
    // with state unchanged, without a sequence or text.
    bool step(FrameState& state, bool hold);

    // ---- Drawing (UxSpriteDraw.cpp) ----

    // The frames scaled or the digits, the reveal, then the children each
    // stepped and drawn at (x, y) plus their positions; all clipped.
    void drawParts(const FrameState& state, FCVSurface24& target, int x, int y, const FCRect& clip);
    // Child index steps and draws its parts; an ended child with
    // kDeleteAtEnd is deleted, and the last child's end applies the next
    // queued description. True while the child is there.
    bool drawChild(int index, FCVSurface24& target, int x, int y, int level, const FCRect& clip);
    // draw into a full-colour layer picture; other pictures get nothing.
    void drawToLayer(const FCRect& clip, UxLayerSurface& target, int originX, int originY, int level);

    // ---- Rectangles ----

    // The own rectangle (index < 0) or child index's at the origin plus
    // the position; false without a frame surface, while hidden, or for a
    // missing child.
    bool getRect(FCRect& rect, int x, int y, int index) const;
    // The own rectangle united with the children's; false without the own.
    bool getBounds(FCRect& rect, int x, int y) const;
    void addRects(FCRectSet& dirty, int x, int y) const;

    // ---- Children and their descriptions (UxSpriteChildren.cpp) ----

    // A new sprite from the manager replaces child index 0..7; null when
    // the index is invalid or no sprite can be had.
    UxSprite* newChild(int index);
    void deleteChild(int index);
    void deleteChildren();
    UxSprite* getChild(int index) const;
    // Polls in 50 ms slices until the slot is empty; the game's quit
    // raises ExitScenarioException.
    void waitChild(int index);
    void pushParams(const UxSpriteParams& params);
    // Applies the first queued description and remembers its child as the
    // last child; false when none is queued.
    bool popParams();
    // The digit frames of the value in the radix, padded with spaces to
    // width: '0'..'9' give 0..9, '-' gives 10, a space the blank frame.
    void setNumber(int value, int radix, int width, int blank);
    const std::vector<int>& getDigits() const { return digits_; }
    // Moves the notices into the set and clears kNoticesPending.
    void mergeNotices(std::set<int>& into);

    // ---- Moves (UxSpriteChildren.cpp) ----

    // With a frame surface: from the present position and scale to the
    // targets in steps; without noWait, waits for the end (finishMove).
    void startMove(int x, int y, int steps, int scale, bool noWait);
    // One step: the interpolated position and scale, the targets at the
    // last step, which finishes the move.
    void moveStep();
    // With wait: polls in 100 ms slices while the move runs (the game's
    // quit raises ExitScenarioException), then clears the move flags.
    // Without: clears them, taking the targets when the move had reached
    // its last step.
    void finishMove(bool wait);

    // ---- Reveal (UxSpriteDraw.cpp) ----

    // A one-frame surface of frame 0's size (full colour when the frame
    // surface is), the frame surface's colours, kRevealing, then
    // drawReveal.
    void startReveal(int progress, int total, int hiddenFrame, int shownFrame, int direction);
    // With 0 < total and progress <= total: the reveal frame from
    // shownFrame for the part revealed so far (progress / total of the
    // height or width, from the side the direction names) and from
    // hiddenFrame for the rest.
    void drawReveal(int progress, int total, int hiddenFrame, int shownFrame, int direction);
    void releaseReveal();

    // ---- Queries ----

    // The frame's size at scale / 1024 (-1: the sprite's scale); 0 without
    // a surface or for an invalid frame.
    int frameWidth(int frame, int scale) const;
    int frameHeight(int frame, int scale) const;
    // The current sequence's last frame; 0 without a sequence text.
    int currentFrame() const;
    // (x, y) from the current frame's top-left hits its picture.
    bool hitTest(int x, int y) const;

    int getId() const { return id_; }
    int getSurfaceId() const { return surfaceId_; }
    UxAnimationSurface* getFrameSurface() const { return surface_; }
    std::uint32_t getFlags() const { return flags_.load(); }
    void setFlags(std::uint32_t bits) { flags_.fetch_or(bits); }
    void clearFlags(std::uint32_t bits) { flags_.fetch_and(~bits); }
    int getX() const { return x_; }
    int getY() const { return y_; }
    int getScale() const { return scale_; }
    void setScale(int scale) { scale_ = scale; }
    int getLevel() const { return level_; }
    int getInterval() const { return interval_; }
    const std::set<int>& getNotices() const { return notices_; }
    FCAnimationSequence* getCurrentSequence() const { return current_; }

private:
    // The present frame, level and offset, as a step leaves them.
    FrameState captureState(int level) const;
    // The sequence's offset after its coming frame step.
    void sequenceOffset(int& x, int& y) const;
    int scaled(int length) const;
    // Polls once: sleeps ms, or returns early by raising
    // ExitScenarioException when the game quits.
    static void pollSlice(pf::DWORD ms);

    UxSpriteManager& manager_;
    int id_;
    int surfaceId_ = -1;
    std::map<int, std::unique_ptr<FCAnimationSequence>> sequences_;
    int scale_ = kNaturalScale;
    int x_ = 0;
    int y_ = 0;
    int moveStartX_ = 0;
    int moveStartY_ = 0;
    int moveStartScale_ = kNaturalScale;
    int moveTargetX_ = 0;
    int moveTargetY_ = 0;
    int moveTargetScale_ = kNaturalScale;
    int moveSteps_ = 0;
    int moveCount_ = 0;
    UxAnimationSurface* surface_ = nullptr;
    FCAnimationSequence* current_ = nullptr;
    int level_ = 16;
    std::atomic<std::uint32_t> flags_{0};
    std::vector<int> digits_;
    std::unique_ptr<UxAnimationSurface> reveal_;
    std::set<int> notices_;
    std::array<std::atomic<UxSprite*>, kChildCount> children_{};
    std::deque<UxSpriteParams> params_;
    int lastChild_ = -1;
    pf::DWORD lastTime_ = 0;
    int interval_ = kDefaultInterval;
    // The surface came in with this sprite's load (setFlip flips it).
    bool surfaceIsNew_ = false;
};
