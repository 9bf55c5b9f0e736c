#include "animation/UxAnimationSurface.h"

#include "foundation/Diagnostic.h"

UxAnimationSurface::UxAnimationSurface() = default;

UxAnimationSurface::~UxAnimationSurface() = default;

void UxAnimationSurface::release() {
    cells_.clear();
    surface_.release();
}

bool UxAnimationSurface::load(const char* path, int cellCount, int kind, pf::LONG key) {
    if (cellCount <= 0) {
        release();
        return false;
    }
    cells_.assign(static_cast<std::size_t>(cellCount), FCRect());
    try {
        return surface_.load(kind, path, 0, key, nullptr);
    } catch (const CannotOpenException&) {
    } catch (const CannotReadException&) {
    }
    // The user gave up on the file: the image stays without a picture.
    surface_.release();
    return false;
}

void UxAnimationSurface::splitCells() {
    if (surface_.bits() == nullptr || cells_.empty()) return;
    const int count = getCellCount();
    const int cellWidth = surface_.width() / count;
    const int height = surface_.height();
    for (int i = 0; i < count; ++i) cells_[static_cast<std::size_t>(i)] = FCRect(i * cellWidth, 0, (i + 1) * cellWidth, height);
}
