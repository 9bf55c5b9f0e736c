// The dialog manager: dialog windows made from templates, their modal loop,
// their default processing and their items.
#include "platform/controls/Dialog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/kernel/internal/CallbackSlot.h"
#include "platform/controls/Controls.h"
#include "platform/system/Debug.h"
#include "platform/gdi/Font.h"
#include "platform/kernel/LastError.h"
#include "platform/windows/Painting.h"
#include "platform/kernel/Thread.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"
#include "platform/controls/detail/DialogState.h"
#include "platform/controls/detail/MenuDriving.h"
#include "platform/windows/internal/WindowTree.h"

namespace platform {

namespace {

// The name doubles as a type test: dialogState compares a window's class with it before reading a
// state pointer out of that window, so the registered name and the compared one must stay the
// same.
constexpr const char* kDialogClass = "#32770";

// The function-local static is built on first use, so a driver can be set before main. Readers
// take a shared pointer from the slot, which keeps the driver they are calling alive if another
// one replaces it meanwhile.
CallbackSlot<bool(const ShownDialog&)>& driverSlot() {
    static CallbackSlot<bool(const ShownDialog&)> slot;
    return slot;
}


// Starts false: until setInteractiveDisplay(true), runModal cancels a dialog that has no messages
// and no driver to answer it, instead of waiting for a user. Atomic, because the flag is not tied
// to the dialog's thread.
std::atomic<bool>& displayPresent() {
    static std::atomic<bool> present{false};
    return present;
}

// Messages whose procedure answer goes back as it is, not through
// DWLP_MSGRESULT.
bool answersDirectly(UINT message) {
    // For these messages the return value is itself the answer, such as the brush for
    // WM_CTLCOLOREDIT. For other messages a nonzero return only says "handled", and DefDlgProcA
    // fetches the answer from DWLP_MSGRESULT.
    return message == WM_INITDIALOG || (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC) ||
           message == 0x0132 /* WM_CTLCOLORMSGBOX */ || message == 0x0039 /* WM_COMPAREITEM */ ||
           message == 0x002E /* WM_VKEYTOITEM */ || message == 0x002F /* WM_CHARTOITEM */ ||
           message == 0x0037 /* WM_QUERYDRAGICON */;
}

LONG scaled(LONG value, LONG numerator, LONG denominator) {
    // MulDiv: rounded to the nearest.
    const long long product = static_cast<long long>(value) * numerator;
    // Division truncates toward zero, so the half is added for positive products and subtracted
    // for negative ones. With 6/4, a value of 7 gives 42, then 44 / 4 = 11, and -7 gives -11. The
    // product is 64 bits wide so that it cannot overflow a LONG.
    const long long half = denominator / 2;
    return static_cast<LONG>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// The dialog base units of a font: the average width of the letters and the
// character height.
void baseUnitsOf(HFONT font, LONG& x, LONG& y) {
    const SIZE letters =
        detail::textSize(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The sample holds 52 letters; dividing by 26 and then halving with 1 added rounds the
    // average. A width of 338 gives 13, then 14 / 2 = 7, for a true average of 6.5.
    x = (letters.cx / 26 + 1) / 2;
    y = detail::lineHeight(font);
    // A font that measures as nothing must not collapse each horizontal dialog unit to zero
    // pixels.
    if (x <= 0) x = 6;
}

// Gives a printable name for a resource and its number in id. The integer resource 101 and the
// string "#101" both give "#101" and 101; a name such as "MAIN" is returned unchanged with id 0,
// and null reads as "#0".
std::string nameText(const char* name, UINT& id) {
    id = 0;
    if (name == nullptr) return "#0";
    if (IS_INTRESOURCE(name)) {
        id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
        return "#" + std::to_string(id);
    }
    std::string text = name;
    if (text.size() > 1 && text[0] == '#' && text.find_first_not_of("0123456789", 1) == std::string::npos)
        id = static_cast<UINT>(std::strtoul(text.c_str() + 1, nullptr, 10));
    return text;
}

void debugLine(const std::string& text) { OutputDebugStringA((text + "\n").c_str()); }

// The template's font (its language from the module's code page), else the
// default one.
HFONT fontOf(const DialogTemplate& dialog, UINT codePage, bool& owned) {
    // The caller may delete the font only when owned comes back true. The default dialog font is
    // shared, so each path that returns it leaves the flag false.
    owned = false;
    if ((dialog.style & DS_SETFONT) == 0 || dialog.fontFace.empty() || dialog.pointSize == 0)
        return detail::defaultDialogFont();
    const BYTE charSet = codePage == CP_JAPANESE             ? SHIFTJIS_CHARSET
                         : codePage == CP_CHINESE_SIMPLIFIED ? GB2312_CHARSET
                         : codePage == CP_WESTERN            ? ANSI_CHARSET
                                                             : DEFAULT_CHARSET;
    // Converts points to pixels at 96 dots per inch: 9 points give 12 pixels, 8 points give 11.
    // The negative height asks for that character height, without the internal leading.
    HFONT font = CreateFontA(-scaled(dialog.pointSize, 96, 72), 0, 0, 0, dialog.weight != 0 ? dialog.weight : FW_NORMAL,
                             dialog.italic ? 1 : 0, 0, 0, charSet, 0, 0, 0, 0, dialog.fontFace.c_str());
    if (font == nullptr) return detail::defaultDialogFont();
    owned = true;
    return font;
}

// The dialog's window rectangle on the screen (or in its parent, for a
// child dialog).
RECT placeDialog(const DialogTemplate& dialog, HWND owner, LONG baseX, LONG baseY, DWORD style, DWORD exStyle) {
    // Template sizes count quarters of the base width and eighths of the base height, and describe
    // the client area. AdjustWindowRectEx then adds the frame and caption; it can move left and
    // top below zero, so only the resulting width and height are used.
    RECT rect{0, 0, scaled(dialog.cx, baseX, 4), scaled(dialog.cy, baseY, 8)};
    AdjustWindowRectEx(&rect, style, 0, exStyle);
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    LONG x;
    LONG y;
    if ((style & WS_CHILD) != 0) {
        x = scaled(dialog.x, baseX, 4);
        y = scaled(dialog.y, baseY, 8);
    } else if ((dialog.style & DS_CENTER) != 0) {
        // Centres on the owner's window when there is one, otherwise on the screen.
        RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner != nullptr) GetWindowRect(owner, &around);
        x = around.left + (around.right - around.left - width) / 2;
        y = around.top + (around.bottom - around.top - height) / 2;
    } else {
        POINT origin{0, 0};
        // The template position counts from the owner's client corner. With DS_ABSALIGN or without
        // an owner the origin stays at 0,0, so the position is a screen position.
        if (owner != nullptr && (dialog.style & DS_ABSALIGN) == 0) ClientToScreen(owner, &origin);
        x = origin.x + scaled(dialog.x, baseX, 4);
        y = origin.y + scaled(dialog.y, baseY, 8);
    }
    return RECT{x, y, x + width, y + height};
}

// Makes the dialog and its controls and runs WM_INITDIALOG. Null with the
// last error set on failure.
HWND createDialog(HMODULE module, const char* templateName, HWND owner, DLGPROC procedure, LPARAM param,
                  const std::shared_ptr<detail::DialogState>& state) {
    detail::ensureSystemClasses();
    if (module == nullptr) module = programModule();
    DialogTemplate dialog;
    if (!findDialogTemplate(module, templateName, CP_ACP, dialog)) {
        UINT id = 0;
        debugLine("dialog " + nameText(templateName, id) + ": no such template");
        return failWith(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
    }
    // The window is made hidden so that it does not appear half built. The wish to be visible is
    // kept in the state for CreateDialogParamA; DialogBoxParamA shows its dialog regardless.
    DWORD style = dialog.style & ~WS_VISIBLE;
    state->visible = (dialog.style & WS_VISIBLE) != 0;
    if ((style & WS_CHILD) == 0) {
        // A popup dialog is owned by a top-level window, so a control passed as owner is replaced
        // by its root. A child dialog keeps the exact parent it was given.
        if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
    }
    bool ownsFont = false;
    HFONT font = fontOf(dialog, moduleCodePage(module), ownsFont);
    LONG baseX = 0;
    LONG baseY = 0;
    baseUnitsOf(font, baseX, baseY);
    const RECT placed = placeDialog(dialog, owner, baseX, baseY, style, dialog.exStyle);
    // Messages sent while the window is being made arrive before its state and its procedure are
    // stored, so they get default processing with a null state.
    HWND window = CreateWindowExA(dialog.exStyle, kDialogClass, dialog.caption.c_str(), style, placed.left,
                                  placed.top, placed.right - placed.left, placed.bottom - placed.top, owner,
                                  nullptr, nullptr, nullptr);
    if (window == nullptr) {
        // The state does not hold the font yet, so nothing else would free it. Once the state is
        // attached to the window, WM_NCDESTROY does that.
        if (ownsFont) DeleteObject(font);
        return nullptr;
    }
    state->font = font;
    state->ownsFont = ownsFont;
    state->baseX = baseX;
    state->baseY = baseY;
    state->shown.window = window;
    state->shown.owner = owner;
    state->shown.module = module;
    state->shown.templateName = nameText(templateName, state->shown.templateId);
    state->shown.thread = GetCurrentThreadId();
    // The window holds one reference; the modal loop another.
    SetWindowLongPtrA(window, detail::kDialogStateOffset,
                      reinterpret_cast<LONG_PTR>(new std::shared_ptr<detail::DialogState>(state)));

    for (const DialogItemTemplate& item : dialog.items) {
        // Corners are scaled, not sizes, so neighbours that touch in the template still touch on
        // screen. With a base width of 6, an item at x 1 with cx 1 spans pixels 2 to 3; its width
        // scaled alone would be 2 and overlap the next item. MapDialogRect reads the base units
        // from the state, which must therefore be attached before this loop.
        RECT rect{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(window, &rect);
        HWND control = CreateWindowExA(item.exStyle, item.className.c_str(), item.text.c_str(),
                                       item.style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                                       rect.bottom - rect.top, window,
                                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), nullptr,
                                       nullptr);
        if (control == nullptr) {
            debugLine("dialog " + state->shown.templateName + ": control " + std::to_string(item.id) + " of class " +
                      item.className + " cannot be made");
            // Destroying the window also releases its state reference and font through
            // WM_NCDESTROY. The error is set afterwards so that the destruction cannot overwrite
            // it.
            DestroyWindow(window);
            return failWith(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
        }
        // Keeps the template order, which dialogControls prefers to the z-order.
        state->controls.push_back(control);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        // The first BS_DEFPUSHBUTTON button in the template sets the default id; later ones do not
        // change it.
        if (state->defaultId == 0 && item.className.size() == 6 && detail::equalsNoCase(item.className, "BUTTON") &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            state->defaultId = static_cast<WORD>(item.id);
        }
    }
    // The procedure is attached only once all controls exist, so it can reach each of them by id.
    // The first message sent to it here is WM_SETFONT, ahead of WM_INITDIALOG.
    SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    HWND first = GetNextDlgTabItem(window, nullptr, 0);
    const LRESULT focusFirst = SendMessageA(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The procedure may have destroyed the dialog during WM_INITDIALOG. The caller's own reference
    // keeps the state readable, including a result set by EndDialog.
    if (!IsWindow(window)) return nullptr;
    // A nonzero answer accepts the proposed first tab stop. Zero means the procedure placed the
    // focus itself, and that choice is kept only if it lies inside this dialog.
    if (focusFirst != 0) {
        state->savedFocus = first;
    } else {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) state->savedFocus = focus;
    }
    return window;
}

// Gives a control the focus; an edit control's text is selected first, as
// when it is reached with Tab, so that its owner hears of the focus
// (EN_SETFOCUS) with the text selected and may change the selection.
void focusControl(HWND control) {
    if (control == nullptr || !IsWindow(control)) return;
    // Only controls that report DLGC_HASSETSEL get EM_SETSEL; 0 to -1 selects the whole text.
    if ((SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
        SendMessageA(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

// Shows a dialog that has just been made, with the focus on the control
// that WM_INITDIALOG chose (or the first tab stop), given before it shows
// as Windows gives it: activation then only brings the focus back.
void show(HWND dialog, detail::DialogState& state) {
    HWND target = state.savedFocus != nullptr ? state.savedFocus : GetNextDlgTabItem(dialog, nullptr, 0);
    focusControl(target);
    // Recorded before ShowWindow, because activating the dialog can send it WM_SETFOCUS, whose
    // handler passes the focus to savedFocus.
    if (target != nullptr && GetFocus() == target) state.savedFocus = target;
    ShowWindow(dialog, SW_SHOWNORMAL);
    // A second attempt, for when the focus did not stay on the target through showing.
    if (target != nullptr && GetFocus() != target) focusControl(target);
}

// Cancels as the user's Escape would (the procedure sees IDCANCEL), and
// ends the dialog with IDCANCEL when the procedure does not.
void cancelDialog(HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    // Looked up after the command was sent, since the procedure may have destroyed the dialog
    // along with the window's reference to its state.
    detail::DialogState* state = detail::dialogState(dialog);
    if (state != nullptr && !state->ended) EndDialog(dialog, IDCANCEL);
}

// Runs the dialog until EndDialog; false when a WM_QUIT ended it.
bool runModal(HWND dialog, detail::DialogState& state) {
    MSG msg;
    while (!state.ended && IsWindow(dialog)) {
        // Only looks at the queue at first. When it is empty, the driver gets the first chance to
        // answer the dialog; without its help the dialog is cancelled if no user can see it, and
        // otherwise the thread sleeps until a message comes.
        if (!PeekMessageA(&msg, HWND_WINDOWS_ONLY, 0, 0, PM_NOREMOVE)) {
            auto driver = driverSlot().get();
            // True means the driver acted, so the loop checks again whether the dialog has ended
            // and whether messages have arrived.
            if (driver && (*driver)(state.shown)) continue;
            if (!interactiveDisplay()) {
                debugLine("dialog " + state.shown.templateName + ": nobody can answer it without a display, cancelled");
                cancelDialog(dialog);
                continue;
            }
            WaitMessage();
            continue;
        }
        // The WM_QUIT was only peeked at, so it stays queued for the message loop outside this
        // one.
        if (msg.message == WM_QUIT) return false;
        if (!PeekMessageA(&msg, HWND_WINDOWS_ONLY, 0, 0, PM_REMOVE)) continue;
        // The removing call may deliver a different message from the one seen above. A WM_QUIT
        // taken out here is posted again with its exit code, so that the outer loop still ends.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        // Dialog keys are handled first; translating and dispatching a message already consumed
        // there would process it twice.
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

LRESULT defaultDialogProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    detail::DialogState* state = detail::dialogState(dialog);
    switch (message) {
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // A disabled cancel button blocks closing, while a dialog without one still receives
        // IDCANCEL. Nothing is destroyed here: ending the dialog is left to its procedure.
        if (cancel == nullptr || IsWindowEnabled(cancel))
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_GETFONT:
        return state != nullptr ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_SETFONT:
        return 0;
    case DM_GETDEFID:
        if (state == nullptr || state->defaultId == 0) return 0;
        // The high word DC_HASDEFID tells a real id from the plain 0 returned when there is no
        // default.
        return static_cast<LRESULT>(MAKELPARAM(state->defaultId, DC_HASDEFID));
    case DM_SETDEFID: {
        if (state == nullptr) return 0;
        const WORD previous = state->defaultId;
        state->defaultId = static_cast<WORD>(wParam);
        // The default look moves with the default id.
        if (HWND old = GetDlgItem(dialog, previous); old != nullptr && previous != state->defaultId) {
            // Only a button that reports itself as the default loses the look, and only one that
            // reports itself as an ordinary push button gains it. Check boxes and other controls
            // keep their style even when their id becomes the default.
            if ((SendMessageA(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0)
                SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, 1);
        }
        if (HWND now = GetDlgItem(dialog, state->defaultId); now != nullptr) {
            if ((SendMessageA(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) != 0)
                SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
        }
        return 1;
    }
    case WM_NEXTDLGCTL: {
        HWND focus = GetFocus();
        HWND next;
        // A nonzero low word of lParam makes wParam the control to focus. Otherwise wParam is a
        // direction: nonzero goes to the previous tab stop, zero to the next.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != 0) next = reinterpret_cast<HWND>(wParam);
        else next = GetNextDlgTabItem(dialog, detail::dialogChildOf(dialog, focus), wParam != 0 ? 1 : 0);
        focusControl(next);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Remembers where the focus was when the dialog is deactivated; WM_SETFOCUS puts it
            // back there on return.
            if (state != nullptr && focus != nullptr && IsChild(dialog, focus)) state->savedFocus = focus;
            return 0;
        }
        return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_SETFOCUS:
        if (state != nullptr) {
            HWND target = state->savedFocus;
            // The remembered control may have been destroyed since, in which case the first tab
            // stop takes the focus.
            if (target == nullptr || !IsWindow(target)) target = GetNextDlgTabItem(dialog, nullptr, 0);
            if (target != nullptr) SetFocus(target);
        }
        return 0;
    case WM_NCDESTROY:
        if (state != nullptr) {
            auto* holder = reinterpret_cast<std::shared_ptr<detail::DialogState>*>(
                GetWindowLongPtrA(dialog, detail::kDialogStateOffset));
            // The slot is cleared before the holder is deleted, so later lookups through
            // dialogState find null. Deleting the holder drops only the window's reference:
            // DialogBoxParamA has its own and can still read the result.
            SetWindowLongPtrA(dialog, detail::kDialogStateOffset, 0);
            if (state->ownsFont) DeleteObject(state->font);
            state->font = nullptr;
            state->ownsFont = false;
            delete holder;
        }
        return DefWindowProcA(dialog, message, wParam, lParam);
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

}  // namespace

namespace detail {

std::shared_ptr<const std::function<bool(const ShownDialog&)>> dialogDriver() { return driverSlot().get(); }

void registerDialogClass() {
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DefDlgProcA;
    // The extra bytes make room for the DWLP_ slots, among them the dialog procedure and its
    // message result.
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    // A class background given as a system colour is its index plus one, so that index 0 differs
    // from no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kDialogClass;
    RegisterClassA(&windowClass);
}

// Returns null for a window of another class, and for a dialog whose state is not attached yet or
// already released. The pointer is borrowed: code that sends messages must be ready for the
// dialog, and the state with it, to go away meanwhile.
DialogState* dialogState(HWND dialog) {
    char name[16];
    if (GetClassNameA(dialog, name, sizeof name) == 0 || std::strcmp(name, kDialogClass) != 0) return nullptr;
    auto* holder = reinterpret_cast<std::shared_ptr<DialogState>*>(GetWindowLongPtrA(dialog, kDialogStateOffset));
    return holder != nullptr ? holder->get() : nullptr;
}

std::vector<HWND> dialogControls(HWND dialog) {
    std::vector<HWND> children;
    {
        // The handles are copied under the lock, which is released before dialogState calls window
        // functions; the mutex is not recursive.
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(dialog);
        if (w == nullptr) return {};
        // Front of the z-order first: the last made comes first.
        children.assign(w->children.rbegin(), w->children.rend());
    }
    DialogState* state = dialogState(dialog);
    if (state == nullptr) return children;
    std::vector<HWND> ordered;
    // Template controls come first, in template order, skipping those that are no longer children.
    // Children added later follow. Without a state the plain child order is returned.
    for (HWND control : state->controls) {
        if (std::find(children.begin(), children.end(), control) != children.end()) ordered.push_back(control);
    }
    for (HWND child : children) {
        if (std::find(ordered.begin(), ordered.end(), child) == ordered.end()) ordered.push_back(child);
    }
    return ordered;
}

// Climbs from a nested window, such as one inside a compound control, to the ancestor that is a
// direct child of the dialog. Returns null on meeting a window without WS_CHILD first, and also
// for the dialog itself.
HWND dialogChildOf(HWND dialog, HWND window) {
    while (window != nullptr) {
        const bool child = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0;
        if (!child) return nullptr;
        HWND parent = GetParent(window);
        if (parent == dialog) return window;
        window = parent;
    }
    return nullptr;
}

}  // namespace detail

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (procedure != nullptr) {
        // Cleared before each call so that a procedure which sets no result answers 0, not the
        // leftover of an earlier message.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (handled != 0) {
            if (answersDirectly(message)) return handled;
            // The procedure may have destroyed the dialog, and then there is no slot left to read.
            return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
        }
    }
    // An unhandled WM_INITDIALOG answers 0, which createDialog takes to mean that the proposed
    // focus was not accepted.
    if (message == WM_INITDIALOG) return 0;
    return defaultDialogProcessing(dialog, message, wParam, lParam);
}

INT_PTR DialogBoxParamA(HMODULE module, const char* templateName, HWND owner, DLGPROC procedure, LPARAM param) {
    if (owner != nullptr && !IsWindow(owner)) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    HWND topOwner = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
    // Only an owner that was enabled is disabled here and enabled again later. One already
    // disabled, for example by another modal dialog, stays so.
    const bool disabledOwner = topOwner != nullptr && IsWindowEnabled(topOwner);
    if (disabledOwner) EnableWindow(topOwner, 0);
    auto state = std::make_shared<detail::DialogState>();
    state->modal = true;
    state->reenableOwner = disabledOwner;
    HWND dialog = createDialog(module, templateName, owner, procedure, param, state);
    if (dialog == nullptr) {
        // EndDialog clears this flag when it enables the owner itself, so the owner is not enabled
        // a second time. A failure without EndDialog returns -1.
        if (state->reenableOwner) EnableWindow(topOwner, 1);
        // A dialog that ended inside WM_INITDIALOG and was destroyed there
        // still has its result.
        return state->ended ? state->result : -1;
    }
    // A dialog ended during WM_INITDIALOG is not shown, and runModal then returns at once.
    if (!state->ended) show(dialog, *state);
    const bool finished = runModal(dialog, *state);
    // A dialog cut short by WM_QUIT returns 0, whatever its state holds.
    const INT_PTR result = finished ? state->result : 0;
    // The flag is still set when the loop ended without EndDialog, by WM_QUIT or by the window
    // being destroyed. The owner must be enabled before the dialog is destroyed so that it can be
    // activated.
    if (state->reenableOwner) EnableWindow(topOwner, 1);
    DestroyWindow(dialog);
    return result;
}

HWND CreateDialogParamA(HMODULE module, const char* templateName, HWND owner, DLGPROC procedure, LPARAM param) {
    if (owner != nullptr && !IsWindow(owner)) return failWith(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    HMODULE from = module != nullptr ? module : programModule();
    auto state = std::make_shared<detail::DialogState>();
    HWND dialog = createDialog(from, templateName, owner, procedure, param, state);
    if (dialog == nullptr) return nullptr;
    // After this function returns, only the window keeps the state alive. Unlike a modal dialog,
    // it appears only if its template has WS_VISIBLE.
    if (!state->ended && state->visible) show(dialog, *state);
    return dialog;
}

// Marks the dialog as ended and hides it, but does not destroy it. For a modal dialog
// DialogBoxParamA does that after its loop; a modeless one stays hidden until its creator destroys
// it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    detail::DialogState* state = detail::dialogState(dialog);
    if (state == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    state->result = result;
    state->ended = true;
    if (state->modal && state->reenableOwner) {
        // The owner comes back before the dialog goes, so that it is the
        // one activated then.
        state->reenableOwner = false;
        EnableWindow(state->shown.owner, 1);
    }
    ShowWindow(dialog, SW_HIDE);
    // Wakes the modal loop when it waits.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return 1;
}

// Searches direct children only, not their descendants. The last error tells an unknown dialog
// from a missing control.
HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard<std::mutex> guard(detail::treeMutex());
    const detail::Window* w = detail::findWindow(dialog);
    if (w == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    // The first made comes last in the z-order list.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        const detail::Window* child = detail::findWindow(*it);
        if (child != nullptr && static_cast<int>(child->id) == id) return *it;
    }
    return failWith(ERROR_CONTROL_ID_NOT_FOUND, nullptr);
}

int GetDlgCtrlID(HWND window) { return static_cast<int>(GetWindowLongPtrA(window, GWLP_ID)); }

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        // The buffer is left as an empty string when the control is missing. The return value 0
        // does not tell that apart from an empty text.
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowTextA(item, text) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    // The same bits read differently: 0xFFFFFFFF is written as "-1" when signed and "4294967295"
    // when not. The longest text, "-2147483648", takes 12 bytes with its terminator.
    if (isSigned != 0) std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Stays 0 until the whole text has been accepted, which is how a caller tells a real 0 from a
    // failure.
    if (translated != nullptr) *translated = 0;
    char text[64];
    if (GetDlgItemTextA(dialog, id, text, sizeof text) == 0) return 0;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    // In unsigned mode a minus sign is left in place, and the digit test below then rejects it.
    if (isSigned != 0 && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // The signed limit is one above the largest positive int, to let "-2147483648" through;
        // the same number without a minus is rejected further down.
        if (value > (isSigned != 0 ? 0x80000000ull : 0xFFFFFFFFull)) return 0;
        ++p;
    }
    while (*p == ' ') ++p;
    // Only spaces may follow the digits, so "12 " is accepted and "12a" is not.
    if (*p != '\0') return 0;
    if (isSigned != 0 && !negative && value > 0x7FFFFFFFull) return 0;
    if (translated != nullptr) *translated = 1;
    // Negated in 64 bits and then cut to 32: "-5" becomes 4294967291, which is -5 again when cast
    // to int.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return 0;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return 1;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    // A missing control gives 0, the same as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    // Relies on the group having consecutive ids. Ids without a control are skipped, and a check
    // outside first to last clears the whole group.
    for (int id = first; id <= last; ++id) {
        HWND item = GetDlgItem(dialog, id);
        if (item != nullptr) SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return 1;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    detail::DialogState* state = detail::dialogState(dialog);
    if (state == nullptr || rect == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    // Converts in place: with base units 6 by 13, the units 4 and 8 become 6 and 13 pixels. Each
    // dialog uses the base units of its own font.
    rect->left = scaled(rect->left, state->baseX, 4);
    rect->right = scaled(rect->right, state->baseX, 4);
    rect->top = scaled(rect->top, state->baseY, 8);
    rect->bottom = scaled(rect->bottom, state->baseY, 8);
    return 1;
}

LONG GetDialogBaseUnits() {
    LONG x = 0;
    LONG y = 0;
    baseUnitsOf(detail::defaultDialogFont(), x, y);
    // Width in the low word, height in the high word. They belong to the default dialog font, so
    // they do not fit a dialog whose template names another font.
    return static_cast<LONG>(MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

DialogDriver setDialogDriver(DialogDriver driver) { return driverSlot().replace(std::move(driver)); }

void setInteractiveDisplay(bool present) { displayPresent() = present; }

bool interactiveDisplay() { return displayPresent(); }

}  // namespace platform
