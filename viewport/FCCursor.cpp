/*
 * Keeps one cursor handle together with a flag that says whether to destroy it. Only cursors read
 * from a file are owned; those from LoadCursorA are shared and must not be destroyed. A new handle
 * goes through hold or holdArrow, which release the old one first.
 */
#include "viewport/FCCursor.h"

#include "foundation/FCResource.h"

FCCursor::~FCCursor() {
    release();
}

void FCCursor::load(const char* name) {
    if (!isNumber(name)) {
        pf::HCURSOR found = pf::LoadCursorA(FCResource::getModule(), name);
        if (found != nullptr) {
            hold(found, false);
            return;
        }
        pf::HCURSOR fromFile = pf::LoadCursorFromFileA(name);
        if (fromFile != nullptr) {
            hold(fromFile, true);
            return;
        }
        holdArrow();
        return;
    }
    // The pointer is itself the number here and must not be read as text.
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    pf::HCURSOR found = nullptr;
    if (id == 0)
        found = pf::LoadCursorA(nullptr, pf::IDC_ARROW);
    else if (isSystemCursor(id))
        found = pf::LoadCursorA(nullptr, name);
    else
        found = pf::LoadCursorA(FCResource::getModule(), name);
    if (found != nullptr)
        hold(found, false);
    else
        holdArrow();
}

pf::BOOL FCCursor::release() {
    pf::BOOL result = 0;
    if (owned_ != 0 && handle_ != nullptr) result = pf::DestroyCursor(handle_);
    handle_ = nullptr;
    owned_ = 0;
    return result;
}

void FCCursor::borrow(pf::HCURSOR handle) {
    hold(handle, false);
}

bool FCCursor::isSystemCursor(std::uintptr_t id) {
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32646) || id == 32648 || id == 32650;
}

void FCCursor::hold(pf::HCURSOR handle, bool owned) {
    // The same handle again keeps its ownership; releasing first could destroy the very cursor
    // about to be held.
    if (handle == handle_) return;
    release();
    handle_ = handle;
    owned_ = owned ? 1 : 0;
}

void FCCursor::holdArrow() {
    release();
    handle_ = pf::LoadCursorA(nullptr, pf::IDC_ARROW);
    owned_ = 0;
}
