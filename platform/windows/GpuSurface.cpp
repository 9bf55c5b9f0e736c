// GPU surface handles and their pixels; the platform thread shows them.
#include "platform/windows/GpuSurface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/kernel/LastError.h"
#include "platform/windows/Platform.h"
#include "platform/windows/detail/GpuSurfaces.h"
#include "platform/kernel/internal/HandleTable.h"
#include "platform/windows/detail/PlatformThread.h"

namespace platform {

// What a handle stands for: one shared reference to the state. The registry holds another, and
// callers of shownGpuSurfaces hold more for a while, so the pixels can outlive the handle.
struct GpuSurfaceObject {
    std::shared_ptr<detail::GpuSurfaceState> state;
};

namespace {

// The mutex guards only the list; the contents of each state have their own lock. Where both are
// held, the registry's is taken first, and new code must keep that order to avoid a deadlock.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<detail::GpuSurfaceState>> surfaces;
};

Registry& registry() {
    // Allocated once and not deleted, so it stays usable while other static objects are destroyed
    // at exit.
    static auto* instance = new Registry;
    return *instance;
}

// Returns a shared reference, which keeps the state alive for the caller even if the handle is
// destroyed meanwhile.
std::shared_ptr<detail::GpuSurfaceState> stateOf(HGPUSURFACE surface) {
    const auto* object =
        static_cast<GpuSurfaceObject*>(detail::findHandle(detail::valueOf(surface), detail::HandleKind::GpuSurface));
    return object == nullptr ? nullptr : object->state;
}

// The result may be inverted when nothing overlaps: left 120, right 150 cut to width 100 gives
// left 120, right 100. Test for that before using it as a size.
RECT cut(const RECT& r, LONG width, LONG height) {
    return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min(r.right, width),
                std::min(r.bottom, height)};
}

}  // namespace

namespace detail {

// Returns copies of the references, so the caller can work on them after both locks are released.
// They come in the order in which they were registered.
std::vector<std::shared_ptr<GpuSurfaceState>> shownGpuSurfaces() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    std::vector<std::shared_ptr<GpuSurfaceState>> shown;
    for (const auto& state : r.surfaces) {
        std::lock_guard<std::mutex> stateGuard(state->lock);
        if (state->shown) shown.push_back(state);
    }
    return shown;
}

}  // namespace detail

HGPUSURFACE createGpuSurface(HWND window, LONG width, LONG height) {
    if (!platformThreadRunning() || !IsWindow(window)) return failWith(ERROR_INVALID_PARAMETER, HGPUSURFACE{nullptr});
    if (width < 1 || height < 1 || width > kMaxGpuSurfaceSide || height > kMaxGpuSurfaceSide)
        return failWith(ERROR_INVALID_PARAMETER, HGPUSURFACE{nullptr});
    auto state = std::make_shared<detail::GpuSurfaceState>();
    state->window = window;
    state->width = width;
    state->height = height;
    try {
        // The sides are widened before multiplying. At the limit this is 16384 x 16384 = 268435456
        // pixels, so running out of memory is a real case and becomes an error code instead of an
        // exception.
        state->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return failWith(ERROR_NOT_ENOUGH_MEMORY, HGPUSURFACE{nullptr});
    }
    auto* object = new GpuSurfaceObject{state};
    const auto handle = detail::handleOf<HGPUSURFACE>(detail::addHandle(detail::HandleKind::GpuSurface, object));
    // The state is not in the registry yet, so deleting the object undoes everything.
    if (handle == nullptr) {
        delete object;
        return failWith(ERROR_NOT_ENOUGH_MEMORY, HGPUSURFACE{nullptr});
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    r.surfaces.push_back(std::move(state));
    return handle;
}

BOOL updateGpuSurface(HGPUSURFACE surface, const RECT* area, const void* rows, std::ptrdiff_t pitch) {
    const std::shared_ptr<detail::GpuSurfaceState> state = stateOf(surface);
    if (state == nullptr || rows == nullptr) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    std::lock_guard<std::mutex> guard(state->lock);
    const RECT whole{0, 0, state->width, state->height};
    // The uncut area is kept because rows and pitch describe it, not the part that remains after
    // cutting.
    const RECT given = area != nullptr ? *area : whole;
    const RECT target = cut(given, state->width, state->height);
    // An area wholly outside the surface counts as success and leaves the generation as it was.
    if (target.right <= target.left || target.bottom <= target.top) return TRUE;
    const auto* first = static_cast<const BYTE*>(rows);
    for (LONG y = target.top; y < target.bottom; ++y) {
        // Skips the source pixels that were cut away. An area starting at (-2, -1) is cut to (0,
        // 0), so the first row copied is source row 1, starting 2 x 4 = 8 bytes in. The signed
        // arithmetic also lets a negative pitch step backwards.
        const BYTE* row = first + (y - given.top) * pitch + static_cast<std::ptrdiff_t>(target.left - given.left) * 4;
        std::memcpy(state->pixels.data() + static_cast<std::size_t>(y) * state->width + target.left, row,
                    static_cast<std::size_t>(target.right - target.left) * 4);
    }
    // The changed area and the new generation are recorded under the same lock as the pixels, so a
    // reader holding it sees them together. No refresh is requested here; presentGpuSurface does
    // that.
    state->dirty.push_back(target);
    ++state->generation;
    return TRUE;
}

BOOL presentGpuSurface(HGPUSURFACE surface, const RECT& source, const RECT& destination, GpuFilter filter) {
    const std::shared_ptr<detail::GpuSurfaceState> state = stateOf(surface);
    if (state == nullptr) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    {
        std::lock_guard<std::mutex> guard(state->lock);
        // Only the source is cut to the surface; the destination is stored as given.
        state->source = cut(source, state->width, state->height);
        state->destination = destination;
        state->filter = filter;
        state->shown = true;
        ++state->generation;
    }
    detail::requestRefresh();
    return TRUE;
}

BOOL destroyGpuSurface(HGPUSURFACE surface) {
    // Taking the handle out of the table comes first, so later calls with it fail before the state
    // is taken apart.
    auto* object = static_cast<GpuSurfaceObject*>(
        detail::removeHandle(detail::valueOf(surface), detail::HandleKind::GpuSurface));
    if (object == nullptr) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.mutex);
        std::erase(r.surfaces, object->state);
    }
    {
        // Taken after the registry's lock is released, not inside it. Clearing the flag tells a
        // thread that still holds a reference from shownGpuSurfaces that the surface is gone.
        std::lock_guard<std::mutex> guard(object->state->lock);
        object->state->shown = false;
    }
    delete object;
    detail::requestRefresh();
    return TRUE;
}

}  // namespace platform
