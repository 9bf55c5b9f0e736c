// LayerViewportClippers: the eight clipper slots of a layer viewport. Each
// slot holds an FCLayerViewportClipper (or nothing); a layer assigned to a
// slot (its proxy index) is drawn only where that clipper's mask allows.
// Every operation takes the viewport lock; the layers' assignments are
// changed through the viewport's layer slots.
#pragma once

#include <array>
#include <memory>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

class FCLayerViewport;
class FCLayerViewportClipper;
class FCVSurface;

class LayerViewportClippers {
public:
    static constexpr int kCount = 8;
    // Modes of assign over the in-use layers of the clipper's range: those
    // without a clipper, those with one, all of them.
    static constexpr int kAssignUnclipped = 0;
    static constexpr int kAssignClipped = 1;
    static constexpr int kAssignAll = 2;
    // The pictures of the clipper slots that were scaled from a picture, as
    // load takes them and hands back what it loaded.
    using Pictures = std::array<std::unique_ptr<FCVSurface>, kCount>;

    // Every slot empty; the viewport gives the lock, the layers and the
    // client size.
    explicit LayerViewportClippers(FCLayerViewport& viewport);
    // The clippers left in the slots are deleted.
    ~LayerViewportClippers();

    LayerViewportClippers(const LayerViewportClippers&) = delete;
    LayerViewportClippers& operator=(const LayerViewportClippers&) = delete;

    // Every slot emptied (the layers' assignments stay), without the lock.
    void reset();

    // Nothing for a slot above 7, no name, a name holding "," or "|" (the
    // text form could not read it back) or last below first. Otherwise the
    // slot's clipper goes with its assignments and a new one of the client
    // size takes its place: from the picture scaled into rect, or by name
    // (a file placed at the zoom rectangle when that is set); a given rect
    // becomes the clipper rectangle. When it cannot be made the slot stays
    // empty.
    void create(int slot, const char* name, int first, int last, FCVSurface* picture, const FCRect* rect);
    // Slot −1: all eight (with clearLayers every layer's assignment goes);
    // 0..7: that clipper, with clearLayers its layers' assignments first.
    void remove(int slot, bool clearLayers);
    // The in-use layers assigned to the slot (−1: to any) are assigned to
    // none.
    void clearAssignments(int slot);
    // An in-use layer takes the first slot whose clipper's range holds the
    // index; no change when none does.
    void assignByRange(int index);
    // An in-use layer's clipper index, any value.
    void setLayerClipper(int index, int slot);
    // The in-use layers of the slot clipper's range, chosen by mode.
    void assign(int slot, int mode);
    // Both −2 first; true with the range of a slot that holds a mask.
    bool getRange(int slot, int* first, int* last);
    // The range (min (a, b), max (a, b)) of a slot's clipper.
    void setRange(int slot, int a, int b);
    // Every clipper scaled from a picture whose slot's picture is given is
    // scaled again into rect; when any was, rect is the clipper rectangle.
    void resize(const FCRect& rect, FCVSurface* const pictures[kCount]);
    // The text form of the clipper set: the header "8,1,left,top,width,
    // height" of the clipper rectangle, then "|" and the text of each slot
    // 0..7 (empty for an empty one); empty without clippers.
    void save(FCString& text);
    // Deletes every clipper, then makes those of the text (the current form,
    // or the older one with a single-number header and four fields a
    // part). A slot scaled from a picture takes pictures' (null: none), or
    // loads it from its name and stores it there. A later entry of a slot
    // replaces an earlier one whole, never taking the picture that one
    // loaded. A current header whose rectangle reaches outside the client
    // area makes nothing and leaves the clipper rectangle as it was.
    void load(const FCString& text, Pictures* pictures);

    // The clipper of slot 0..7, null for an empty slot or another number.
    FCLayerViewportClipper* get(int slot) const;
    const FCRect& getRect() const { return rect_; }
    // The rectangle at which clipper files are placed while the display is
    // zoomed; set by the scenario side.
    void setZoomRect(const FCRect& rect) { zoomRect_ = rect; }
    const FCRect& getZoomRect() const { return zoomRect_; }

private:
    FCLayerViewport& viewport_;
    // The clippers of the slots, owned; null for an empty slot.
    FCLayerViewportClipper* clippers_[kCount] = {};
    // The rectangle the pictures of the clippers were scaled into.
    FCRect rect_;
    FCRect zoomRect_;
};
