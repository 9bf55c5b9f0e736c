// TmAsyncAnimation: the time-based animation of a character or a script.
// It owns an animation area of up to eight cell-animation slots (body,
// eyes, mouth...) and, once asked, a set of delta animations (its decode
// manager) that it plays instead of the area, such as one variant per
// expression. It advances by whole time units, carrying the part of a unit
// that has passed over to the next tick; the area walks as many steps as
// units passed and draws once, a delta animation draws one page a tick in
// which a unit passed. It plays the sound effects the sequences call for,
// ends when the area or the delta animation says so, and is the lip-sync
// listener for the character's voice (its area).
//
// Threads: exec runs on the render thread under the viewport lock; the
// scheduler configures the effect under the same lock. The frame waits
// (waitAnimation) run without it, on the area's own frame wait. getSize and
// getMaskMode read under the area's and the decode manager's own locks.
#pragma once

#include <memory>

#include "animation/UxAnimationArea.h"
#include "effects/AnimationUnitStep.h"
#include "effects/FCAsyncEffect.h"

class FCRect;
class FCVSurface;
class FCVSurface24;
class UxAdvSystem;
class UxDeltaPlayer;

// What TmAsyncAnimation::prepare loads into a slot (or, in the DLT mode, as
// a delta animation).
struct TmAsyncAnimation_PrepareParams {
    // Flags.
    static constexpr unsigned kFullColour = 0x1;
    static constexpr unsigned kAreaMode = 0x2;
    static constexpr unsigned kDltMode = 0x4;
    static constexpr unsigned kDltSelect = 0x8;
    static constexpr unsigned kDltAtOldPage = 0x10;

    // The slot 0..7; in the DLT mode the animation id (negative: the
    // number of animations already held).
    int slot = 0;
    // The picture (area mode) or the DLT file (DLT mode).
    const char* file = nullptr;
    // The cell count; in the capture form the cell to fill.
    int cells = 0;
    const char* mask = nullptr;
    const char* sequence = nullptr;
    // The slot's offset (the capture form: the place inside the cell).
    int x = 0;
    int y = 0;
    // The colour key of 8-bit targets: -2 none, -1 the top-left pixel,
    // else a palette index.
    int key = -2;
    int fixedCell = -1;
    // The cell size of the blank form.
    int cellWidth = 0;
    int cellHeight = 0;
    // The picture the capture form takes a cell from.
    FCVSurface24* picture = nullptr;
    unsigned flags = 0;
};

// What TmAsyncAnimation::setSeq changes in a slot.
struct TmAsyncAnimation_SeqParams {
    static constexpr unsigned kLoop = 0x1;
    static constexpr unsigned kRestore = 0x2;

    int slot = 0;
    // The cell to wait for before the change (the scheduler's operation
    // waits); -1 none.
    int waitFrame = -1;
    const char* sequence = nullptr;
    unsigned flags = 0;
};

class TmAsyncAnimation : public FCAsyncEffect {
public:
    static constexpr int kKind = 38;
    using PrepareParams = TmAsyncAnimation_PrepareParams;
    using SeqParams = TmAsyncAnimation_SeqParams;

    // An empty area, no decode manager; a unit time below 1 counts as 1.
    TmAsyncAnimation(int layer, int unitTime, UxAdvSystem* system);
    // The decode manager deleted, then the area (which lets go of its
    // voice).
    ~TmAsyncAnimation() override;

    int who() const override { return kKind; }
    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;

    void setUnitTime(int ms);
    int layer() const { return layer_; }
    UxAnimationArea* getUxAnimationAreaPtr() { return &area_; }
    bool isPlayDlt() const { return player_ != nullptr; }
    bool isValidDecodeManager() const { return player_ != nullptr; }
    UxDeltaPlayer* decodeManager() const { return player_.get(); }
    void createDecodeManager();
    void destroyDecodeManager();

    void prepare(const PrepareParams& params);
    void setSeq(const SeqParams& params);
    // Blocks until the slot shows the cell: 0 when shown, -1 at once for a
    // slot without record or when the slot goes meanwhile. Raises
    // ExitScenarioException when the game quits.
    int waitAnimation(int slot, int frame);
    // The slot paused (the lip pause with lip), and the delta animation.
    void pause(int slot, bool lip);
    void restart(int slot, bool lip);
    // Showing selects the slot's variant of the delta animation; hiding puts
    // it back into the set when it is current.
    void show(int slot, bool show);
    void destroy(int slot, bool detachVoice);
    // The area stops taking lip-sync notices from its voice.
    void destroyNotify();
    void getSize(int slot, int& width, int& height);
    int getMaskMode(int slot);
    // The slot's exit frame and the current delta animation's stop page.
    void setExitPattern(int slot, int frame);
    void draw(FCVSurface& target, int x, int y, FCRect& dirty, bool copyPalette,
              const int (&cells)[UxAnimationArea::kSlotCount]);
    void draw(FCVSurface24& target, int x, int y, FCRect& dirty, const int (&cells)[UxAnimationArea::kSlotCount]);

private:
    // One page of the current delta animation: true when it is over (or
    // none is current).
    bool drawDlt(const AnimationUnitStep::Target& target, FCRect& dirty);

    UxAdvSystem* system_;
    int layer_;
    AnimationUnitStep units_;
    UxAnimationArea area_;
    std::unique_ptr<UxDeltaPlayer> player_;
    // The prepare record's place in the DLT mode; nothing reads it.
    int dltX_ = 0;
    int dltY_ = 0;
};
