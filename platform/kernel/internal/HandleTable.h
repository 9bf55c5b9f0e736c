// Inside the layer: the one table behind every GDI handle (objects and
// device contexts) and every window handle. A handle's value is the index of
// its entry with the entry's generation count in the upper half; ending a
// handle raises the count, so the old value never names anything again,
// whatever is later made in the same entry. Values with a zero count (null,
// small numbers, addresses a caller made up) are never handles.
//
// The table only maps values to objects: each kind's owner keeps its objects
// alive and frees them after it has removed their handle. Safe from any
// thread; the table's lock is taken last and never held by a caller.
#pragma once

#include <cstdint>

namespace platform::detail {

enum class HandleKind : std::uint8_t { None, GdiObject, DeviceContext, Window, Menu, Cursor, Drop, GlobalMemory, GpuSurface };

// A new handle value for the object; 0 when the table is full.
std::uintptr_t addHandle(HandleKind kind, void* object);

// The object behind a live handle of that kind; null for anything else.
void* findHandle(std::uintptr_t value, HandleKind kind);

// Ends a live handle of that kind and returns its object; null (and nothing
// changes) for anything else.
void* removeHandle(std::uintptr_t value, HandleKind kind);

// Typed forms for the opaque handle types.
template <class Handle>
Handle handleOf(std::uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}
template <class Handle>
std::uintptr_t valueOf(Handle handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

}  // namespace platform::detail
