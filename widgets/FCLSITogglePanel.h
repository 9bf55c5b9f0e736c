// FCLSITogglePanel: a two-state switch (skip, auto and log buttons, on/off
// settings) drawn from its own 8-bit strip of six columns: state 0 normal,
// focused, disabled, then state 1 normal, focused, disabled; the item is
// one column wide. A click flips the state.
//
// It plays its event sounds, prints its message while focused, shows
// billboard 0 while focused, billboard 1 in its enabled (frame 0) or
// disabled (frame 1) look and billboard 2 with the state as its frame. It
// applies no layer levels and never sets the focus flag. Notify codes as
// the button panel's, and 9 with the state each time a state is set.
#pragma once

#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "widgets/FCLSIBillboard.h"
#include "widgets/FCLSIControl.h"
#include "widgets/FCLSIMessage.h"
#include "widgets/FCLSIParam.h"
#include "widgets/FCLSISound.h"

class FCVSurface;

class FCLSITogglePanel : public FCLayerSelectItem,
                         public FCLSIMessage,
                         public FCLSISound,
                         public FCLSIParam,
                         public FCLSIControl,
                         public FCLSIBillboard {
public:
    static constexpr int kKind = 2;
    static constexpr int kStates = 2;
    static constexpr int kLooks = 3;
    static constexpr int kColumns = kStates * kLooks;
    static constexpr int kNormalLook = 0;
    static constexpr int kFocusLook = 1;
    static constexpr int kDisabledLook = 2;
    static constexpr int kFocusSound = 1;
    static constexpr int kUnfocusSound = 2;
    static constexpr int kClickSound = 7;

    FCLSITogglePanel() = default;
    // Leaves its layer first.
    ~FCLSITogglePanel() override;

    // The strip as an 8-bit picture from a file, with the transparent
    // colour (−2 none); the item is a sixth of the strip wide. False, and
    // nothing changed, when no picture loads.
    bool loadImage(const char* fileName, int transparentColour);
    // The strip as an 8-bit copy of the picture.
    void setImage(const FCVSurface& picture, int transparentColour);
    // A blank 8-bit strip of 6 × width by height (sizes below 1 are 1).
    void createImage(int width, int height);

    // The hit mask from a column (above 5: column 0), as the button panel
    // makes it.
    void setMaskFromImage(int column, int key);
    // setState of the other state; the new state.
    int toggle(bool redraw);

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
    // The code resolved between the two states; a refused code gives false
    // and nothing else. Otherwise the state is set, code 9 sent (also for
    // the same state), an attached panel drawn again with redraw,
    // billboard 2 shown with the state as frame.
    bool setState(int state, bool redraw) override;
    int getState() override { return state_; }

private:
    void sizeFromImage();
    // The look of the current state at the item's place, erased first when
    // the panel has a transparent colour: opaquely (keyed) unless both the
    // strip and the picture have active alpha planes.
    void drawLook(FCLayerSurface* layer, int look);

    int transparentColour_ = -2;
    UxLayerSurface image_;
    int state_ = 0;
};
