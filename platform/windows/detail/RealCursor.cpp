/*
 * Polls the process's cursor choice, builds SDL cursors from its shape and sets the one that is
 * due. update does both jobs: a new generation number makes it look at the shape and the
 * visibility again, and after that it moves an animation on by time. build fills frames_ with one
 * entry per picture, or a single one for a system cursor, and the shape's sequence holds indexes
 * into that list.
 */
#include "platform/windows/detail/RealCursor.h"

namespace platform::detail {
namespace {

SDL_SystemCursor systemCursorOf(int id) {
    switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32640: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;  // the arrow, the up arrow, help
    }
}

SDL_Cursor* colorCursor(const CursorImage& image) {
    // The surface wraps the image's pixels without copying them. SDL takes its own copy when it
    // makes the cursor, so the surface can go straight after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<DWORD*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotspot.x, image.hotspot.y);
    SDL_FreeSurface(surface);
    return cursor;
}

}  // namespace

RealCursor::~RealCursor() { release(); }

void RealCursor::release() {
    for (SDL_Cursor* cursor : frames_) {
        if (cursor != nullptr) SDL_FreeCursor(cursor);
    }
    frames_.clear();
}

void RealCursor::build(const CursorShape& shape) {
    if (shape.systemId != 0) {
        frames_.push_back(SDL_CreateSystemCursor(systemCursorOf(shape.systemId)));
        return;
    }
    // A picture that fails to convert still takes its place as a null entry, so the indexes in
    // sequence keep matching; null entries are skipped when a cursor is set or freed.
    for (const CursorImage& image : shape.frames) frames_.push_back(colorCursor(image));
}

void RealCursor::update(Uint32 now) {
    const CursorChoice choice = currentCursor();
    if (choice.generation != generation_) {
        generation_ = choice.generation;
        const bool visible = choice.showCount >= 0 && choice.shape != nullptr;
        if (choice.shape != shape_) {
            // The SDL cursor in use is replaced before the old ones go.
            std::vector<SDL_Cursor*> old = std::move(frames_);
            frames_.clear();
            shape_ = choice.shape;
            if (shape_) build(*shape_);
            step_ = 0;
            stepStart_ = now;
            const std::size_t first = shape_ && !shape_->sequence.empty() ? shape_->sequence[0] : 0;
            if (first < frames_.size() && frames_[first] != nullptr) SDL_SetCursor(frames_[first]);
            for (SDL_Cursor* cursor : old) {
                if (cursor != nullptr) SDL_FreeCursor(cursor);
            }
        }
        if (visible != visible_) {
            visible_ = visible;
            SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        }
    }
    if (!shape_ || shape_->sequence.size() < 2) return;
    // 1/60 s per unit of rate.
    const Uint32 length = shape_->rates[step_] * 1000 / 60;
    // A rate of 10 gives 10 * 1000 / 60 = 166 ms. The unsigned difference stays right when the
    // tick count wraps round to zero.
    if (now - stepStart_ < length) return;
    step_ = (step_ + 1) % shape_->sequence.size();
    stepStart_ = now;
    const std::size_t frame = shape_->sequence[step_];
    if (frame < frames_.size() && frames_[frame] != nullptr) SDL_SetCursor(frames_[frame]);
}

}  // namespace platform::detail
