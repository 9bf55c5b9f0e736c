// FCLSIPanel2: a button select item drawn from its own image strip of
// three looks side by side (column 0 normal, 1 focused, 2 disabled; the
// item is one column wide). A click chooses it unless its control flags
// make the click inert. It plays its event sounds, prints its message while
// focused and shows billboard 0 while focused and billboard 1 in its
// enabled (frame 0) or disabled (frame 1) look.
//
// Notify codes: 0 shown, 1 hidden, 2 enabled, 3 disabled, 4 focused,
// 5 unfocused, 6 clicked (also when the click is inert), 7 attached,
// 8 detached.
#pragma once

#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "widgets/FCLSIBillboard.h"
#include "widgets/FCLSIControl.h"
#include "widgets/FCLSIMessage.h"
#include "widgets/FCLSIParam.h"
#include "widgets/FCLSISound.h"

class FCVSurface;

class FCLSIPanel2 : public FCLayerSelectItem,
                    public FCLSIMessage,
                    public FCLSISound,
                    public FCLSIParam,
                    public FCLSIControl,
                    public FCLSIBillboard {
public:
    static constexpr int kKind = 1;
    static constexpr int kColumns = 3;
    static constexpr int kNormalColumn = 0;
    static constexpr int kFocusColumn = 1;
    static constexpr int kDisabledColumn = 2;
    // The sound events the panel plays.
    static constexpr int kFocusSound = 1;
    static constexpr int kUnfocusSound = 2;
    static constexpr int kClickSound = 7;

    FCLSIPanel2() = default;
    // Leaves its layer first.
    ~FCLSIPanel2() override;

    // The strip from an image file (at the offset in it): a picture of
    // more than 8 bits becomes a 32-bit strip, any other an 8-bit one. The
    // transparent colour (−2 none) is stored; the item is one third of the
    // strip wide. False, and nothing changed, when no picture loads.
    bool loadImage(const char* fileName, int offset, int transparentColour);
    // The same with a strip already loaded, copied: false, and nothing
    // changed, when it holds no picture.
    bool setStrip(const UxLayerSurface& strip, int transparentColour);
    // The strip as an 8-bit copy of the picture.
    void setImage(const FCVSurface& picture);
    // A blank 8-bit strip of three columns of width × height (sizes below
    // 1 are 1).
    void createImage(int width, int height);
    void setTransparentColour(int colour) { transparentColour_ = colour; }
    int getTransparentColour() const { return transparentColour_; }
    UxLayerSurface& getImage() { return image_; }

    // The hit mask from a column (above 2: column 0): the column of the
    // strip's alpha plane with key 0 when it has an active one, else the
    // column's pixels with the key (−1: its top-left colour).
    void setMaskFromImage(int column, int key);
    // One column onto the target at (x, y): opaquely (the key honoured by
    // 8-bit targets) unless both have active alpha planes; then, with
    // kOwnAlphaBlend and an 8-bit strip, through the strip's alpha; else a
    // keyed copy through the strip's alpha whose alpha block is copied
    // onto the target's alpha plane.
    void drawState(UxLayerSurface& target, int x, int y, int column);
    // The same for any strip: the block (sx, 0, w × h) onto the target at
    // (x, y) with the key, blended through an 8-bit strip's own alpha when
    // ownAlphaBlend is set.
    static void drawStrip(UxLayerSurface& strip, UxLayerSurface& target, int x, int y, int sx, int w, int h, int key,
                          bool ownAlphaBlend);

    int onShow(FCLayerSurface* layer, bool enabled) override;
    int onHide(FCLayerSurface* layer, bool enabled) override;
    int onEnable(FCLayerSurface* layer, bool shown) override;
    int onDisable(FCLayerSurface* layer, bool shown) override;
    int onFocus(FCLayerSurface* layer) override;
    void onUnfocus(FCLayerSurface* layer) override;
    int onClick(FCLayerSurface* layer, int x, int y) override;
    void onAttach(FCLayerSurface* layer) override;
    void onDetach(FCLayerSurface* layer) override;
    int getKind() override { return kKind; }

private:
    // The column drawn at the item's place in the layer's picture, erased
    // first when the panel has a transparent colour.
    void drawColumn(FCLayerSurface* layer, int column);
    void sizeFromImage();

    int transparentColour_ = -2;
    UxLayerSurface image_;
};
