// BlockAreaTable: the layout of one block of a view that repeats blocks
// (one tweet of the timeline screen): the areas every block holds, each a
// rectangle, a picture or a picture of three states side by side, placed
// relative to the block's point, and the item ids of the block's special
// items counted from the block's first item id.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

class UxLayerSurface;
class UxZpw;

// One area of a block. Kind 0 none, 1 a rectangle, 2 a picture, 3 a
// picture of three states side by side (the area a third as wide). The
// picture is loaded on first use and then kept; one that does not load
// keeps the surface null and draws nothing.
class BlockArea {
public:
    static constexpr int kNone = 0;
    static constexpr int kRect = 1;
    static constexpr int kImage = 2;
    static constexpr int kTripleImage = 3;
    // Flags: a three-state picture shows its first part for state -1 (else
    // its last).
    static constexpr std::uint32_t kFirstPartUnset = 0x100;
    // Flags: the rectangle sits three pixels higher on systems from 6.0 on.
    static constexpr std::uint32_t kRaisedOnNewSystems = 0x10000;

    BlockArea();
    // A copy of the values; the picture loaded again when the other had
    // it loaded.
    BlockArea(const BlockArea& other);
    BlockArea& operator=(const BlockArea& other);
    ~BlockArea();

    // Each frees a loaded picture first. The rectangle (x, y, w, h); the
    // picture at (x, y) with its size; the three-state picture with a third
    // of its width.
    void setRect(int layer, int x, int y, int w, int h, std::uint32_t areaFlags);
    void setImage(int layer, int x, int y, const char* file, std::uint32_t areaFlags);
    void setTripleImage(int layer, int x, int y, const char* file, std::uint32_t areaFlags);
    // The picture loaded unless it is already; true when it is held.
    bool loadImage();
    // The picture (kind 2) or its part for the state (kind 3: -1 is the
    // first or last part by the flags, a state outside 0 .. 2 the first)
    // copied opaque into the target at (x, y); other kinds draw nothing.
    void draw(UxLayerSurface& target, int x, int y, int state);
    bool isLoaded() const { return surface_ != nullptr; }

    int kind = kNone;
    int lid = -2;
    // Position plus offset, and the size.
    FCRect rect;
    // The position before the offset.
    int baseX = 0;
    int baseY = 0;
    FCString imageFile;
    std::uint32_t flags = 0;

private:
    void setPicture(int areaKind, int layer, int x, int y, const char* file, std::uint32_t areaFlags);

    std::unique_ptr<UxLayerSurface> surface_;
};

class BlockAreaTable {
public:
    // The special items, in the order of their keys.
    enum SpecialItem { kUrlSource, kUrl, kFollow, kReply, kVoice, kLoad, kShop, kBuy, kSpecialItems };

    // Emptied, then "block.area", the special item ids ("block.siid.*")
    // and every area "block.area.N".
    void create(const UxZpw& file);
    // No areas, every special item -1.
    void clear();

    int getCount() const { return static_cast<int>(areas.size()); }

    std::vector<BlockArea> areas;
    std::array<int, kSpecialItems> specialItems{{-1, -1, -1, -1, -1, -1, -1, -1}};

private:
    void readArea(BlockArea& area, const FCString& value, bool raised);
};
