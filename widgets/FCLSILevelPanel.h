// FCLSILevelPanel: a segmented bar whose level follows the click position
// and maps to a range of values. Its 8-bit image holds three columns
// (normal, focused, disabled) and one row per level; row l shows the bar at
// level l, and the item is one column wide and one row high.
//
// It applies its layer levels and keeps the focus flag, plays its event
// sounds and prints its message while focused; it sends no notify codes.
#pragma once

#include "foundation/FCRange.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "widgets/FCLSIControl.h"
#include "widgets/FCLSIMessage.h"
#include "widgets/FCLSIParam.h"
#include "widgets/FCLSISound.h"

class UxLayerSurface;

class FCLSILevelPanel : public FCLayerSelectItem,
                        public FCLSIMessage,
                        public FCLSISound,
                        public FCLSIParam,
                        public FCLSIControl {
public:
    static constexpr int kKind = 3;
    static constexpr int kColumns = 3;
    static constexpr int kNormalColumn = 0;
    static constexpr int kFocusColumn = 1;
    static constexpr int kDisabledColumn = 2;
    static constexpr int kFocusSound = 1;
    static constexpr int kUnfocusSound = 2;
    static constexpr int kClickSound = 7;

    FCLSILevelPanel() = default;
    // Leaves its layer first.
    ~FCLSILevelPanel() override;

    // The image from a file; the level count (below 1: 1), the first level
    // (clamped), the range (min, max) when either is non-zero, else
    // (0, count − 1). The item is a third of the image wide and a count-th
    // of it high. False, and nothing changed, when the file gives no
    // picture.
    bool create(const char* fileName, int levelCount, int firstLevel, int min, int max);
    // The same from an 8-bit copy of a picture.
    void create(const FCVSurface& picture, int levelCount, int firstLevel, int min, int max);

    // The level clamped to 0..count − 1; true when it changed. No redraw.
    bool setLevel(int level);
    int getLevel() const { return level_; }
    int getLevelCount() const { return levelCount_; }
    const FCRange<int>& getRange() const { return range_; }
    const FCVSurface& getImage() const { return image_; }

    // The smallest whole value at or above the level's place on the line
    // from (0, min) to (count − 1, max); min for a single level.
    virtual int levelToValue(int level);
    // The level at or below the value's place on that line; 0 when min
    // equals max.
    int valueToLevel(int value) const;

    int onShow(FCLayerSurface* layer, bool enabled) override;
    int onHide(FCLayerSurface* layer, bool enabled) override;
    int onEnable(FCLayerSurface* layer, bool shown) override;
    int onDisable(FCLayerSurface* layer, bool shown) override;
    int onFocus(FCLayerSurface* layer) override;
    void onUnfocus(FCLayerSurface* layer) override;
    int onClick(FCLayerSurface* layer, int x, int y) override;
    void onDetach(FCLayerSurface* layer) override;
    int getValue() override { return levelToValue(level_); }
    void setValue(int value, bool redraw) override;
    int addValue(int delta, bool redraw) override;
    int getKind() override { return kKind; }
    bool setState(int state, bool redraw) override;
    int getState() override { return level_; }

private:
    void setUp(int levelCount, int firstLevel, int min, int max);
    // The column of the current level at the item's place in the layer's
    // picture, opaquely, with the image's alpha block when both have active
    // alpha planes; under the owner's viewport lock.
    void drawColumn(FCLayerSurface* layer, int column);

    FCVSurface image_;
    int levelCount_ = 1;
    int level_ = 0;
    FCRange<int> range_;
};
