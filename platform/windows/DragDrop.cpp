// Dropped files: the router's entry, the drop handles and their queries.
#include "platform/windows/DragDrop.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows/InputRouter.h"
#include "platform/files/PathMap.h"
#include "platform/windows/WindowMessages.h"
#include "platform/kernel/internal/HandleTable.h"
#include "platform/windows/internal/WindowOps.h"

namespace platform {

// routeDrop fills it completely before its handle exists; after that the queries only read it, and
// DragFinish deletes it.
struct DropObject {
    std::vector<std::string> files;  // Windows paths, active code page
    POINT point{0, 0};               // client coordinates of the target
    bool inClient = false;
};

namespace {

DropObject* findDrop(HDROP drop) {
    return static_cast<DropObject*>(detail::findHandle(detail::valueOf(drop), detail::HandleKind::Drop));
}

}  // namespace

void routeDrop(const std::vector<std::string>& hostPaths, POINT screen) {
    auto drop = std::make_unique<DropObject>();
    for (const std::string& path : hostPaths) {
        std::string windowsPath;
        if (windowsPathFromHost(path, windowsPath)) drop->files.push_back(std::move(windowsPath));
    }
    // Names that do not convert are skipped, so a drop can end up empty; it then stops here,
    // before a handle is made.
    if (drop->files.empty()) return;
    HWND target = nullptr;
    {
        // The Window pointer is used only under this lock; the handle and the point are copied out
        // for the steps after it.
        std::lock_guard<std::mutex> guard(detail::treeMutex());
        detail::Window* w = detail::hitWindow(screen);
        // Climbs from the window that was hit to the nearest one that accepts files. A window that
        // is not a child ends the climb with null, and the drop is discarded.
        while (w != nullptr && (w->exStyle & WS_EX_ACCEPTFILES) == 0)
            w = w->isChild() ? detail::findWindow(w->parent) : nullptr;
        if (w == nullptr) return;
        target = w->handle;
        const RECT client = detail::clientRectOnScreen(*w);
        // With the client area starting at (100, 50) on the screen, a drop at (130, 70) becomes
        // (30, 20). A drop on the frame can give negative values.
        drop->point = POINT{screen.x - client.left, screen.y - client.top};
        drop->inClient = screen.x >= client.left && screen.x < client.right && screen.y >= client.top &&
                         screen.y < client.bottom;
    }
    // The table stores a raw pointer, so ownership leaves the unique_ptr here: each failure from
    // now on must free the object itself.
    DropObject* object = drop.release();
    const auto handle = detail::handleOf<HDROP>(detail::addHandle(detail::HandleKind::Drop, object));
    if (handle == nullptr) {
        delete object;
        return;
    }
    // If the message cannot be posted, no window will ever finish the handle, so it is ended here.
    if (!PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0)) DragFinish(handle);
}

void DragAcceptFiles(HWND window, BOOL accept) {
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
    SetWindowLongPtrA(window, GWL_EXSTYLE,
                      accept ? (style | WS_EX_ACCEPTFILES) : (style & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
    const DropObject* object = findDrop(drop);
    if (object == nullptr) return 0;
    // Must come before the range test, which would reject this value as an index past the end.
    if (index == 0xFFFFFFFF) return static_cast<UINT>(object->files.size());
    if (index >= object->files.size()) return 0;
    const std::string& name = object->files[index];
    if (buffer == nullptr) return static_cast<UINT>(name.size());
    // There is no room even for the terminator, and size - 1 below would wrap to a huge count.
    if (size == 0) return 0;
    // A 10-byte name with size 4 copies 3 bytes, puts the terminator at buffer[3] and returns 3.
    const std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    const DropObject* object = findDrop(drop);
    if (object == nullptr || point == nullptr) return FALSE;
    *point = object->point;
    // The point is filled in even when the answer is FALSE because it lies outside the client
    // area.
    return object->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
    delete static_cast<DropObject*>(detail::removeHandle(detail::valueOf(drop), detail::HandleKind::Drop));
}

}  // namespace platform
