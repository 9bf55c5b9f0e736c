// FCLSICheck: a check box select item drawn from an 8-bit strip of four
// cells side by side: 0 unchecked, 1 checked, 2 disabled and unchecked,
// 3 disabled and checked. A click flips it and chooses it; it prints its
// message while focused.
//
// Notify codes: 0 shown, 1 hidden, 2 enabled, 3 disabled, 4 focused,
// 5 unfocused, 6 clicked, 7 attached, 8 detached, 9 a state set by
// setState (the value: the new state).
#pragma once

#include "surface/FCVSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "widgets/FCLSIMessage.h"
#include "widgets/FCLSIParam.h"

class FCLSICheck : public FCLayerSelectItem, public FCLSIMessage, public FCLSIParam {
public:
    static constexpr int kCells = 4;
    static constexpr int kDisabledCells = 2;

    FCLSICheck();
    // Leaves its layer first.
    ~FCLSICheck() override;

    // The strip from an image file; a cell is a quarter of its width and
    // its whole height. The transparent colour (−2 none) and the state
    // (any non-zero: checked) are stored. The item takes the cell's size
    // when it is attached. False, and nothing changed, when no picture
    // loads.
    bool create(const char* fileName, int transparentColour, int checked);
    bool isChecked() const { return checked_ != 0; }
    int getCellWidth() const { return cellWidth_; }
    int getCellHeight() const { return cellHeight_; }

    // The strip the cells are cut from.
    const FCVSurface& getImage() const { return image_; }

    int onShow(FCLayerSurface* layer, bool enabled) override;
    int onHide(FCLayerSurface* layer, bool enabled) override;
    int onEnable(FCLayerSurface* layer, bool shown) override;
    int onDisable(FCLayerSurface* layer, bool shown) override;
    int onFocus(FCLayerSurface* layer) override;
    void onUnfocus(FCLayerSurface* layer) override;
    // Enabled: the state flips and the box is drawn again; 1 either way.
    int onClick(FCLayerSurface* layer, int x, int y) override;
    void onAttach(FCLayerSurface* layer) override;
    void onDetach(FCLayerSurface* layer) override;
    int getValue() override { return checked_; }
    int getState() override { return checked_; }
    // Any non-zero state is checked. Only a change is taken: the listener
    // hears code 9 with the new state and, with redraw, a shown box is
    // drawn again.
    bool setState(int state, bool redraw) override;

private:
    void drawCell(FCLayerSurface* layer, int cell);

    FCVSurface image_;
    int transparentColour_ = -2;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int checked_ = 0;
};
