// FCCursor: the cursor a window shows over its client area. It holds one
// handle: a system cursor, a cursor resource of the engine's resource
// module, or a cursor read from a file, which it owns and destroys.
#pragma once

#include <cstdint>

#include "platform/windows/Cursor.h"

class FCCursor {
public:
    // The system arrow.
    static constexpr std::uintptr_t kArrow = 32512;

    // Holds nothing until load.
    FCCursor() = default;
    // release.
    ~FCCursor();
    FCCursor(const FCCursor&) = delete;
    FCCursor& operator=(const FCCursor&) = delete;

    // A name above 0xFFFF is a text: a cursor resource of that name in the
    // engine's resource module, else the path of a cursor file (static or
    // animated), whose cursor is then owned. A smaller value is a number:
    // 0 the arrow, the system cursor numbers (32512 to 32516, 32640 to
    // 32646, 32648, 32650) the system's, any other a cursor resource. A
    // found cursor replaces the held one (which is released); when nothing
    // can be loaded the held one is released and the arrow is held.
    void load(const char* name);
    // Destroys an owned cursor and holds nothing; DestroyCursor's result,
    // or 0 when nothing owned was held.
    pf::BOOL release();
    // Holds another's handle without owning it (the old one released).
    void borrow(pf::HCURSOR handle);

    pf::HCURSOR getHandle() const { return handle_; }
    bool isOwned() const { return owned_ != 0; }

    // Whether a name is a number (MAKEINTRESOURCE form) rather than a text.
    static bool isNumber(const char* name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

private:
    static bool isSystemCursor(std::uintptr_t id);
    void hold(pf::HCURSOR handle, bool owned);
    void holdArrow();

    pf::DWORD owned_ = 0;
    pf::HCURSOR handle_ = nullptr;
};
