// FCLSIConditionPanel: a select item with any number of states, drawn from
// its own image strip of three looks per state side by side (for state s
// the columns 3s normal, 3s + 1 focused, 3s + 2 disabled; the item is one
// column wide). A click may step to the next or the previous state, as its
// click mode says; next and previous wrap around. The backlog makes one
// two-state panel per line as its voice replay item.
//
// It plays its event sounds, prints its message while focused, keeps the
// focus flag, shows billboard 0 while focused, billboard 1 in its enabled
// (frame 0) or disabled (frame 1) look and billboard 2 with the state as
// its frame. Notify codes as the button panel's, and 9 with the state
// each time a state is set.
#pragma once

#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "widgets/FCLSIBillboard.h"
#include "widgets/FCLSIControl.h"
#include "widgets/FCLSIMessage.h"
#include "widgets/FCLSIParam.h"
#include "widgets/FCLSISound.h"

class FCVSurface;

class FCLSIConditionPanel : public FCLayerSelectItem,
                            public FCLSIMessage,
                            public FCLSISound,
                            public FCLSIParam,
                            public FCLSIControl,
                            public FCLSIBillboard {
public:
    static constexpr int kKind = 4;
    static constexpr int kLooks = 3;
    static constexpr int kNormalLook = 0;
    static constexpr int kFocusLook = 1;
    static constexpr int kDisabledLook = 2;
    static constexpr int kFocusSound = 1;
    static constexpr int kUnfocusSound = 2;
    static constexpr int kClickSound = 7;
    // The click mode's low bits, which the panel reads: a click steps to
    // the next or the previous state; any other value keeps it. The higher
    // bits are the owner's.
    static constexpr int kClickModeMask = 0xF;
    static constexpr int kClickNext = 1;
    static constexpr int kClickPrevious = 2;
    static constexpr int kDefaultClickMode = 0x10;

    FCLSIConditionPanel() = default;
    // Leaves its layer first.
    ~FCLSIConditionPanel() override;

    // Each image setter stores the transparent colour (−2 none), the state
    // count (below 1: 1), click mode 16 and state 0; the item is a
    // (count × 3)-th of the strip wide and as high as it.
    //
    // The strip from an image file (at the offset in it): a picture of
    // more than 8 bits becomes a 32-bit strip, any other an 8-bit one.
    // False, and nothing changed, when no picture loads.
    bool loadImage(const char* fileName, int stateCount, int transparentColour);
    bool loadImage(const char* fileName, int stateCount, int offset, int transparentColour);
    // The strip as an 8-bit copy of the picture.
    void createFromSurface(const FCVSurface& picture, int stateCount, int transparentColour);
    // A blank 8-bit strip of count × 3 columns of width × height (sizes
    // below 1 are 1), without a transparent colour.
    void createImage(int stateCount, int width, int height);

    // The hit mask from a column (outside 0..count × 3 − 1: column 0), as
    // the button panel makes it.
    void setMaskFromImage(int column, int key);
    // setState of the next (previous) state; the new state.
    int next(bool redraw);
    int previous(bool redraw);

    int getStateCount() const { return stateCount_; }
    int getClickMode() const { return clickMode_; }
    void setClickMode(int mode) { clickMode_ = mode; }
    int getTransparentColour() const { return transparentColour_; }
    UxLayerSurface& getImage() { return image_; }

    int onShow(FCLayerSurface* layer, bool enabled) override;
    int onHide(FCLayerSurface* layer, bool enabled) override;
    int onEnable(FCLayerSurface* layer, bool shown) override;
    int onDisable(FCLayerSurface* layer, bool shown) override;
    int onFocus(FCLayerSurface* layer) override;
    void onUnfocus(FCLayerSurface* layer) override;
    int onClick(FCLayerSurface* layer, int x, int y) override;
    void onAttach(FCLayerSurface* layer) override;
    void onDetach(FCLayerSurface* layer) override;
    int getValue() override { return state_; }
    int getKind() override { return kKind; }
    // The code resolved among the states (next and previous wrap); a
    // refused code gives false and nothing else. Otherwise the state is
    // set, code 9 sent (also for the same state), an attached panel drawn
    // again with redraw, billboard 2 shown with the state as frame.
    bool setState(int state, bool redraw) override;
    int getState() override { return state_; }

private:
    void setUp(int stateCount, int transparentColour);
    // The look of the current state at the item's place, erased first
    // when the panel has a transparent colour.
    void drawLook(FCLayerSurface* layer, int look);

    int transparentColour_ = -2;
    UxLayerSurface image_;
    int stateCount_ = 0;
    int state_ = 0;
    int clickMode_ = kDefaultClickMode;
};
