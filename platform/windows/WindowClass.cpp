// Window classes: one table for the process, names compared without case.
#include <algorithm>
#include <cctype>

#include "platform/kernel/LastError.h"
#include "platform/windows/Window.h"
#include "platform/windows/internal/WindowTree.h"

namespace platform {
namespace detail {
namespace {

// Keeps the window classes of the process and registers new ones. Both public functions check
// their structure and end in registerClass: RegisterClassExA rewrites its input as a WNDCLASSA,
// and RegisterClassA copies that into a WindowClass. registerClass then checks the values, takes
// treeMutex, refuses a known name and appends the entry. Entries are const and held by shared_ptr,
// so a class that findClass returned stays valid for its holder.
struct ClassTable {
    std::vector<std::shared_ptr<const WindowClass>> classes;
    ATOM lastAtom = 0xC000;
};

// Never destroyed, like the windows that use the classes.
ClassTable& classTable() {
    static ClassTable* table = new ClassTable;
    return *table;
}

// Lengths are compared first, so the loop never reads past either string. The casts to unsigned
// char matter because tolower is undefined for a negative char value.
bool sameName(const std::string& a, const char* b) {
    const std::size_t length = std::char_traits<char>::length(b);
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// Tree lock held.
std::shared_ptr<const WindowClass> findClass(const char* name) {
    // Takes no lock itself: registerClass calls it with treeMutex already held, and locking that
    // mutex twice on one thread would be undefined.
    if (name == nullptr) return nullptr;
    for (const auto& c : classTable().classes) {
        if (sameName(c->name, name)) return c;
    }
    return nullptr;
}

ATOM registerClass(WindowClass entry) {
    if (entry.name.empty() || entry.procedure == nullptr || entry.classExtra < 0 || entry.windowExtra < 0 ||
        entry.windowExtra > 40000) {
        return failWith(ERROR_INVALID_PARAMETER, 0);
    }
    // One lock spans the search and the insertion, so two threads registering the same name cannot
    // both succeed.
    std::lock_guard<std::mutex> guard(treeMutex());
    if (findClass(entry.name.c_str()) != nullptr) return failWith(ERROR_CLASS_ALREADY_EXISTS, 0);
    ClassTable& table = classTable();
    // The counter is raised before use: the first class gets 0xC001, the second 0xC002. A refused
    // registration uses up no atom.
    entry.atom = ++table.lastAtom;
    table.classes.push_back(std::make_shared<const WindowClass>(std::move(entry)));
    return table.lastAtom;
}

}  // namespace detail

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr)
        return failWith(ERROR_INVALID_PARAMETER, 0);
    detail::WindowClass entry;
    entry.name = windowClass->lpszClassName;
    entry.style = windowClass->style;
    entry.procedure = windowClass->lpfnWndProc;
    entry.classExtra = windowClass->cbClsExtra;
    entry.windowExtra = windowClass->cbWndExtra;
    entry.instance = windowClass->hInstance;
    entry.background = windowClass->hbrBackground;
    entry.cursor = windowClass->hCursor;
    entry.icon = windowClass->hIcon;
    return detail::registerClass(std::move(entry));
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    // The size must match exactly, and it is checked before other fields are read.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA))
        return failWith(ERROR_INVALID_PARAMETER, 0);
    // The initialisers are positional, so they must stay in the order in which WNDCLASSA declares
    // its fields.
    const WNDCLASSA plain{windowClass->style,         windowClass->lpfnWndProc, windowClass->cbClsExtra,
                          windowClass->cbWndExtra,    windowClass->hInstance,   windowClass->hIcon,
                          windowClass->hCursor,       windowClass->hbrBackground,
                          windowClass->lpszMenuName,  windowClass->lpszClassName};
    return RegisterClassA(&plain);
}

}  // namespace platform
