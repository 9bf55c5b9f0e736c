// UxLayerObject: one layer of the main viewport that shows a picture (or
// an empty rectangle) and runs an animation, a delta animation or a movie
// on it, faded in and out over a time; the on-screen controls use it as
// their control effect. Cleared, set, given its animation, then shown and
// hidden any number of times; deleting it hides it first.
#pragma once

#include <cstdint>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

class UxAdvSystem;

class UxLayerObject {
public:
    // The kinds of animation.
    static constexpr int kNone = 0;
    static constexpr int kAnimation = 2;
    static constexpr int kDelta = 3;
    static constexpr int kMovie = 4;
    // Flags: shown; the layer is full colour (and so is the animation).
    static constexpr std::uint32_t kShown = 0x1;
    static constexpr std::uint32_t kFullColour = 0x100;
    // The rectangle set makes.
    static constexpr int kSize = 32;

    UxLayerObject() { clear(); }
    // hide (0), then clear.
    virtual ~UxLayerObject();
    UxLayerObject(const UxLayerObject&) = delete;
    UxLayerObject& operator=(const UxLayerObject&) = delete;

    // No owner, kind 0, layer -1, every other field empty or 0.
    void clear();
    void setOwner(UxAdvSystem* owner) { owner_ = owner; }
    // The layer, kFullColour from flags bit 0, the 32 x 32 rectangle at
    // (x, y), the picture (empty: an empty layer) and the load value.
    void set(int layer, std::uint32_t flags, int x, int y, const char* image, int value);
    void setAnimation(int kind, int slot, const char* file, int value2, int value3, const char* file2);
    // The layer made (level 16 with time 0, else 0), its animation
    // started, then shown at once or faded in over time; nothing without
    // owner, with kind 0 or when shown.
    void show(int time);
    // Faded out over time (or hidden at once), its animation ended and the
    // layer released; nothing without owner, with kind 0 or when hidden.
    void hide(int time);

    bool isShown() const { return (flags_ & kShown) != 0; }
    int kind() const { return kind_; }
    int layer() const { return layer_; }
    const FCRect& rect() const { return rect_; }
    std::uint32_t flags() const { return flags_; }
    int slot() const { return slot_; }

private:
    UxAdvSystem* owner_ = nullptr;
    int kind_ = kNone;
    int layer_ = -1;
    FCRect rect_;
    FCString image_;
    int value_ = 0;
    FCString effectFile_;
    int value2_ = 0;
    std::uint32_t flags_ = 0;
    int slot_ = 0;
    int value3_ = 0;
    FCString file2_;
};
