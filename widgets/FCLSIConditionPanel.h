// FCLSIConditionPanel: a select item made from an 8-bit picture, whose
// state (0 or 1) the owner sets; the backlog uses one per line as its
// voice replay item. This is the panel's least form: it takes its size
// from the picture and keeps the state; it draws nothing of its own.
#pragma once

#include "surface/FCVSurface.h"
#include "viewport/FCLayerSelectItem.h"

class FCLSIConditionPanel : public FCLayerSelectItem {
public:
    // The widget kind of a condition panel.
    static constexpr int kKind = 2;

    // The item from the picture, at the picture's size, without a
    // transparent colour; the low four state-flag bits cleared.
    explicit FCLSIConditionPanel(const FCVSurface& picture);

    int getKind() override { return kKind; }
    // 0 or 1; any other state is refused (false).
    bool setState(int state, bool redraw) override;
    int getState() override { return state_; }
    const FCVSurface& picture() const { return picture_; }

private:
    FCVSurface picture_;
    int state_ = 0;
};
