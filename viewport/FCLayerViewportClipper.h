// FCLayerViewportClipper: an 8-bit mask of the viewport's client size with
// a range of layer indexes. The layers of a viewport that are assigned to
// the clipper's slot are drawn only where the mask allows it (0 hides, 255
// shows). The viewport keeps eight of them, slots 0 to 7.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCRange.h"
#include "foundation/FCString.h"

class FCRect;
class FCVSurface;

class FCLayerViewportClipper {
public:
    // Bit of the flags: the mask was scaled from a picture the caller gave.
    static constexpr std::uint32_t kFromPicture = 0x1;
    static constexpr int kSlotCount = 8;
    // The names of the masks filled with 0 and with 255.
    static constexpr const char* kZeroName = "0x00";
    static constexpr const char* kFullName = "0xFF";

    // Empty: slot −1, range −2 to −2, no mask, flags 0, no name.
    FCLayerViewportClipper();
    virtual ~FCLayerViewportClipper();

    FCLayerViewportClipper(const FCLayerViewportClipper&) = delete;
    FCLayerViewportClipper& operator=(const FCLayerViewportClipper&) = delete;

    // With a mask: back to empty.
    void release();
    // For a slot 0..7, the mask of width × height and the range first ..
    // last. With a picture: the whole picture scaled into rect of a mask of
    // zeros (nothing scaled without rect), flag kFromPicture. Without one,
    // by name: "0x00" a mask of zeros, "0xFF" of 255s, any other an 8-bit
    // picture file: one of exactly width × height is the mask, any other
    // size is copied into a mask of zeros at rect's top-left ((0, 0)
    // without rect). False, and the clipper empty, for a slot outside
    // 0..7, no picture and no name, or a file that is not a picture.
    bool create(int slot, const char* name, int first, int last, int width, int height, FCVSurface* picture,
                const FCRect* rect);
    // With a mask and a rect that has a width and a height: the whole 8-bit
    // picture scaled into rect of the mask.
    void copyFrom(FCVSurface& picture, const FCRect& rect);
    // False without a mask; else the range.
    bool getRange(int* first, int* last) const;
    // Sets the range as given.
    void setRange(int first, int last) { range_.set(first, last); }
    // With a mask: "slot,first,last,name,flags" appended.
    void appendText(FCString& text) const;

    int getSlot() const { return slot_; }
    std::uint32_t getFlags() const { return flags_; }
    FCVSurface* getMask() const { return mask_.get(); }
    const FCString& getName() const { return name_; }
    // The range contains the index (both ends included).
    bool contains(int index) const { return range_.contains(index); }

    // The 8-bit picture of a file, or null when the file is missing or no
    // picture of a known kind.
    static std::unique_ptr<FCVSurface> loadPicture(const char* fileName);

private:
    // A new mask of width × height, every byte fill.
    bool makeMask(int width, int height, int fill);
    bool loadMask(const char* fileName, int width, int height, const FCRect* rect);

    std::int32_t slot_ = -1;
    std::uint32_t flags_ = 0;
    std::unique_ptr<FCVSurface> mask_;
    FCRange<std::int32_t> range_{-2, -2};
    FCString name_;
};
