// FCLSISharePanel: a button select item drawn from three rectangles
// (normal, focused, disabled) of an 8-bit surface that many panels share,
// as the menu entries and list rows of the system screens do. It has no
// sounds and no billboards and sends no notify codes; a click chooses it
// unless its control flags make the click inert.
#pragma once

#include "foundation/FCRect.h"
#include "viewport/FCLayerSelectItem.h"
#include "widgets/FCLSIControl.h"
#include "widgets/FCLSIMessage.h"
#include "widgets/FCLSIParam.h"

class FCVSurface;

class FCLSISharePanel : public FCLayerSelectItem, public FCLSIMessage, public FCLSIParam, public FCLSIControl {
public:
    FCLSISharePanel() = default;
    // Leaves its layer first.
    ~FCLSISharePanel() override;

    // The shared surface (not owned; it must outlive the panel) and the
    // three rectangles (x, y, width, height each, normalised); the item
    // takes the normal rectangle's size.
    void create(FCVSurface* shared, int nx, int ny, int nw, int nh, int fx, int fy, int fw, int fh, int dx, int dy,
                int dw, int dh);
    void setTransparentColour(int colour) { transparentColour_ = colour; }
    int getTransparentColour() const { return transparentColour_; }

    int onShow(FCLayerSurface* layer, bool enabled) override;
    int onHide(FCLayerSurface* layer, bool enabled) override;
    int onEnable(FCLayerSurface* layer, bool shown) override;
    int onDisable(FCLayerSurface* layer, bool shown) override;
    int onFocus(FCLayerSurface* layer) override;
    void onUnfocus(FCLayerSurface* layer) override;
    int onClick(FCLayerSurface* layer, int x, int y) override;
    void onDetach(FCLayerSurface* layer) override;

private:
    // The rectangle's block of the shared surface at the item's place,
    // erased first when the panel has a transparent colour.
    void drawLook(FCLayerSurface* layer, const FCRect& look);

    int transparentColour_ = -2;
    FCVSurface* shared_ = nullptr;
    FCRect normal_;
    FCRect focus_;
    FCRect disabled_;
};
