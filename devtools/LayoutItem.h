// LayoutItem: one picture the layouter places on one layer of the main
// view (or the background picture), its record in the layout text and the
// links that make other layers follow it while it is dragged.
//
// Two layer numbers stand side by side: vlid, the script layer id the
// scenario's commands use, and lid, the main view's slot 0-223 it maps to
// (cmdLid2lid). -1 is the background picture in both, -2 none.
//
// One item record of the layout text, fields joined by ",":
//   0, vlid, source, rect x, y, w, h, source rect x, y, w, h, level,
//   transparent colour, extra, flags (unsigned), link count n,
//   then n times the linked item's vlid and the two follow values.
#pragma once

#include <vector>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxPairInt.h"

class LayoutItemManager;
class PelorinSystem;

class LayoutItem {
public:
    // Item flags.
    static constexpr unsigned kFullColour = 0x1;      // a 24-bit layer
    static constexpr unsigned kTransformable = 0x2;   // keeps a source copy (billboard flag 8)
    static constexpr unsigned kFineScaling = 0x4;     // the layer's high-quality scaling
    static constexpr unsigned kHitAttribute = 0x8;    // hit even at level 0
    static constexpr unsigned kDeltaAnimation = 0x40;
    static constexpr unsigned kUserMark = 0x80;
    static constexpr unsigned kSlideMask = 0x700;
    static constexpr int kSlideShift = 8;
    static constexpr unsigned kMaskedAlpha = 0x1000;
    static constexpr unsigned kSourceFile = 0x20000000;
    static constexpr unsigned kDropped = 0x40000000;
    // The bits an item keeps of its own; the rest a record reads off its
    // layer.
    static constexpr unsigned kOwnBits = 0x60000F80;
    static constexpr unsigned kLayerBits = 0xF;
    // Slide codes.
    static constexpr int kOnScreen = 0;
    static constexpr int kSlidTop = 1;
    static constexpr int kSlidRight = 2;
    static constexpr int kSlidBottom = 3;
    static constexpr int kSlidLeft = 4;
    // Opaque, and no transparent colour.
    static constexpr int kOpaque = 16;
    static constexpr int kNoLayer = -2;
    // The longest side a record may give a layer; an item beyond it is
    // not shown (a layout text may come from anywhere).
    static constexpr int kMostSide = 16384;
    // Follow values in 1024ths: 1024 the full movement.
    static constexpr int kFullFollow = 1024;

    LayoutItem();

    // vlid, lid and the transparent colour -2, no icon, opaque, extra and
    // flags 0; without keep also the source and both rectangles emptied.
    void clear(bool keep);
    // A path holding "," cannot stand in a record (its reader splits
    // there): refused, false, the source unchanged; the callers that make
    // items from paths warn about it.
    bool setImageFile(const char* path);
    static bool isRecordPath(const char* path);
    void setImageId(int id);
    void moveTo(int x, int y);
    void setSourceRect(const FCRect& area) { sourceRect = area; }

    // A colour 0x00RRGGBB as the source: its first and third bytes swapped
    // and bit 31 set, so that the number is negative.
    void setColour(pf::ULONG rgb);
    static int colourCode(pf::ULONG rgb);
    // The colour of a negative source number, 0x00RRGGBB.
    static pf::ULONG colourOf(int code);
    bool isColour() const;
    int sourceNumber() const { return source.toInt(); }

    int slideCode() const { return static_cast<int>((flags & kSlideMask) >> kSlideShift); }
    void setSlideCode(int code);

    // One item record from the text's cursor; the item reset first, a
    // missing field keeping its initial value, links to no layer dropped.
    void parse(PelorinSystem& system, FCString& text);
    // One item record appended, taken from the live layers.
    void write(PelorinSystem& system, const LayoutItemManager& manager, FCString& text) const;
    // The item put on the screen (only when draw is set).
    void show(PelorinSystem& system, bool draw) const;
    // show (system, true) unless the item's layer is a slot already in use.
    void showIfUnused(PelorinSystem& system) const;
    // Rebuilt from its previous record and a dropped file: the record read
    // again, the rectangles fitted to the new picture's size, the source its
    // number (or its path, for an item shown from a file). Without a path a
    // colour (0x00RRGGBB) over the whole window.
    void setFromDrop(PelorinSystem& system, FCString& record, const char* path, pf::ULONG colour);

    // The links, keyed by the linked layer (lid).
    UxPosInt* findLink(int layer);
    // The record written over the link of its layer, or appended.
    void setLink(const UxPosInt& record);
    void removeLink(int layer);

    int vlid;
    int lid;
    int iconKey;
    FCString source;
    FCRect rect;
    FCRect sourceRect;
    int level;
    int transparentColor;
    int extra;
    unsigned flags;
    // {linked lid, x follow, y follow}.
    std::vector<UxPosInt> links;
};
