// Inside the layer: the cursor the real windows show, made from the
// process's cursor choice and stepped through when it is animated. Used on
// the platform thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/windows/detail/CursorShape.h"

namespace platform::detail {

class RealCursor {
public:
    RealCursor() = default;
    ~RealCursor();
    RealCursor(const RealCursor&) = delete;
    RealCursor& operator=(const RealCursor&) = delete;

    // Takes up a new choice and moves an animation on; `now` in ms.
    void update(Uint32 now);
    // The step of the animation shown now (0 for a still cursor).
    std::size_t step() const { return step_; }
    // An animated cursor is shown: its steps need the refreshes.
    bool animating() const { return shape_ && shape_->sequence.size() >= 2; }

private:
    void build(const CursorShape& shape);
    void release();

    std::uint64_t generation_ = ~std::uint64_t{0};
    std::shared_ptr<const CursorShape> shape_;
    std::vector<SDL_Cursor*> frames_;
    std::size_t step_ = 0;
    Uint32 stepStart_ = 0;
    bool visible_ = true;
};

}  // namespace platform::detail
