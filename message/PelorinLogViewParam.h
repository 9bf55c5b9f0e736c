// PelorinLogViewParam: how the built-in backlog screen looks: a background
// picture on one layer, a text layer over the list area, the number and
// height of the lines, one clickable item per line, the name and message
// fonts and the colours of the kinds of line. The backlog definition fills
// it; the backlog screen makes and removes its layers with it and hands it
// to the print manager's list renderers.
//
// PelorinMenu, beside it, is a small abstract handle class.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FontProperty.h"
#include "platform/kernel/Types.h"

class FCLayerSelectItem;
class scobjLayerViewport;

class PelorinLogViewParam {
public:
    // The line items of a backlog page, one per line.
    using SelectItems = std::vector<std::unique_ptr<FCLayerSelectItem>>;
    // Line items are select items lineItemBase + line of the background
    // layer.
    static constexpr int kLineItemBase = 10;
    // The default log colours (0x00RRGGBB).
    static constexpr pf::DWORD kDefaultLogColour = 0xA0FFA0;
    static constexpr pf::DWORD kDefaultLogEdgeColour = 0xFFFFFF;

    // No layers, line height 20, empty names and area, default fonts, the
    // log colours above; the three special colours start at 0.
    PelorinLogViewParam();
    PelorinLogViewParam(const PelorinLogViewParam& other) = default;
    PelorinLogViewParam& operator=(const PelorinLogViewParam& other) = default;

    // The background, its place, the two layers and the line height.
    void create(const char* bgName, int x, int y, int lidBg, int lidStr, int lineHeight);
    // The list area (x, y, x + w, y + h), normalised, relative to the
    // background.
    void setItemArea(int x, int y, int w, int h);
    // The line item picture and the step from one item to the next.
    void setSelectItem(const char* picture, int stepX, int stepY);
    void setFont(const FontProperty& name, const FontProperty& message);
    void setSpecialColor(pf::ULONG log, pf::ULONG button, pf::ULONG direction, pf::ULONG player);
    // The log's outline colour with edge, else its text colour.
    void setSimpleLogColor(pf::ULONG colour, bool edge);

    // Valid once a text layer is given.
    bool isValid() const { return lidStr_ >= 0; }
    int lidBg() const { return lidBg_; }
    int lidStr() const { return lidStr_; }
    int x() const { return x_; }
    int y() const { return y_; }
    int lineHeight() const { return lineHeight_; }
    const FCString& bgName() const { return bgName_; }
    const FCRect& itemArea() const { return itemArea_; }
    const FCString& selectItemName() const { return selectItemName_; }
    const FontProperty& fpName() const { return fpName_; }
    const FontProperty& fpMessage() const { return fpMessage_; }
    pf::DWORD colLog() const { return colLog_; }
    pf::DWORD colLogEdge() const { return colLogEdge_; }
    pf::DWORD colButton() const { return colButton_; }
    pf::DWORD colDirection() const { return colDirection_; }
    pf::DWORD colPlayer() const { return colPlayer_; }

    int heightItemArea() const { return itemArea_.getBottom() - itemArea_.getTop(); }
    // The lines of the list area; 0 for a line height of 0 or less.
    int numberOfLine() const;
    // The offset that centres a text line in a backlog line: half the room
    // the message font leaves, never negative.
    int correctH() const;
    // The background's animation file: its name with ".dlt" for its
    // extension, made once and then kept.
    const FCString& bgAnimeName();
    // Whether the animation file exists; asked once.
    bool isAnime();

    // The background layer (hidden) at (x, y) and the text layer over the
    // list area, taller by correctH; -12345 for x or y keeps the stored
    // value.
    void createLayers(scobjLayerViewport* viewport, int x, int y);
    void destroyLayers(scobjLayerViewport* viewport);
    // One line item per line from the line item picture (items replaced);
    // none when the picture cannot be read or no item maker is installed.
    void createSelectItem(SelectItems& items) const;
    // Places the items on the background layer. voiceIds holds one value
    // per line (negative: no voice); an item's state is 1 on the first and
    // the last line and where a line repeats the voice of the line before.
    void attachSelectItem(scobjLayerViewport* viewport, SelectItems& items, const int* voiceIds) const;

private:
    static constexpr int kAnimeUnknown = 0;
    static constexpr int kAnimeAbsent = 1;
    static constexpr int kAnimePresent = 2;

    int lidBg_ = -1;
    int lidStr_ = -1;
    int x_ = 0;
    int y_ = 0;
    int lineHeight_ = 20;
    FCString bgName_;
    FCRect itemArea_;
    FCString selectItemName_;
    int itemStepX_ = 0;
    int itemStepY_ = 0;
    FontProperty fpName_;
    FontProperty fpMessage_;
    pf::DWORD colLog_ = kDefaultLogColour;
    pf::DWORD colLogEdge_ = kDefaultLogEdgeColour;
    pf::DWORD colButton_ = 0;
    pf::DWORD colDirection_ = 0;
    pf::DWORD colPlayer_ = 0;
    int animationState_ = kAnimeUnknown;
    FCString animationName_;
};

// A menu handle: valid while it holds one. Copies share the handle; the
// class does nothing with it.
class PelorinMenu {
public:
    PelorinMenu() = default;
    PelorinMenu(const PelorinMenu& other) = default;
    PelorinMenu& operator=(const PelorinMenu& other) = default;
    virtual ~PelorinMenu() = default;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual int select() = 0;

    bool isValid() const { return handle_ != nullptr; }

protected:
    void* handle_ = nullptr;
};
