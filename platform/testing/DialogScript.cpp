/*
 * Plays queued steps against modal dialogs and pop-up menus. The DialogSteps methods only record
 * closures; they run later, one per call of drive, the driver that install registers. The first
 * call for a window compares it with the front of queue_ and, on a match, moves the steps to
 * running_, where later calls find them by window. The queue, the running entries and the shown
 * records share lock_, which is released before a step runs. beginTest clears all three, and
 * endTest fails the test for whatever is still queued.
 */
#include "platform/testing/DialogScript.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

#include "platform/text/CodePage.h"
#include "platform/controls/Controls.h"
#include "platform/windows/InputRouter.h"
#include "platform/controls/ListView.h"
#include "platform/controls/Menu.h"
#include "platform/windows/WindowMessages.h"
#include "platform/controls/detail/MenuDriving.h"

namespace platform::testing {
namespace {

// The name is upper-cased because class names ignore case, so the comparisons below hold however
// it was registered. A failed call gives an empty string.
std::string classOf(HWND window) {
    char name[64];
    const int length = GetClassNameA(window, name, sizeof name);
    std::string text(name, static_cast<std::size_t>(length > 0 ? length : 0));
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string captionOf(HWND window) {
    char text[512];
    const int length = GetWindowTextA(window, text, sizeof text);
    const std::string bytes(text, static_cast<std::size_t>(length > 0 ? length : 0));
    return toUtf8(CP_ACP, bytes).value_or(bytes);
}

// A missing control fails the test but does not stop the step, so callers must check for null
// themselves.
HWND itemOf(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) ADD_FAILURE() << "the dialog has no control " << id;
    return item;
}

// Sends WM_COMMAND as the control itself would: its id in the low word, the code in the high word,
// its handle in lParam. Needed after messages that change a control's state without notifying the
// parent.
void tellParent(HWND control, WORD code) {
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

}  // namespace

DialogSteps& DialogSteps::setText(int id, const std::string& utf8) {
    steps_.push_back([id, utf8](HWND dialog) {
        if (HWND item = itemOf(dialog, id)) SetWindowTextA(item, fromUtf8(CP_ACP, utf8).value_or(utf8).c_str());
    });
    return *this;
}

DialogSteps& DialogSteps::check(int id, bool on) {
    steps_.push_back([id, on](HWND dialog) {
        HWND item = itemOf(dialog, id);
        if (item == nullptr) return;
        const UINT wanted = on ? BST_CHECKED : BST_UNCHECKED;
        // The type bits hold one number, not independent flags, so they are masked and compared
        // whole.
        const auto kind = static_cast<DWORD>(GetWindowLongPtrA(item, GWL_STYLE)) & BS_TYPEMASK;
        const bool automatic = kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_AUTO3STATE;
        if (automatic) {
            // An automatic button changes its own state and notifies the parent on each click. A
            // three-state box goes from unchecked to checked to indeterminate and round again, so
            // reaching checked from indeterminate takes two clicks. The limit ends the loop for a
            // radio button asked to be unchecked, which clicking does not do.
            for (int clicks = 0; clicks < 3 && SendMessageA(item, BM_GETCHECK, 0, 0) != static_cast<LRESULT>(wanted);
                 ++clicks)
                SendMessageA(item, BM_CLICK, 0, 0);
        } else if (SendMessageA(item, BM_GETCHECK, 0, 0) != static_cast<LRESULT>(wanted)) {
            // The other kinds leave their state to the parent, so it is set here first and the
            // handler then reads the new value.
            SendMessageA(item, BM_SETCHECK, wanted, 0);
            tellParent(item, BN_CLICKED);
        }
    });
    return *this;
}

DialogSteps& DialogSteps::selectRow(int id, int row) {
    steps_.push_back([id, row](HWND dialog) {
        HWND item = itemOf(dialog, id);
        if (item == nullptr) return;
        const std::string kind = classOf(item);
        if (kind == "LISTBOX") {
            SendMessageA(item, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            // A list box without LBS_NOTIFY does not report selection changes, so the parent must
            // not hear of one here either.
            if ((GetWindowLongPtrA(item, GWL_STYLE) & LBS_NOTIFY) != 0) tellParent(item, LBN_SELCHANGE);
        } else if (kind == "COMBOBOX") {
            SendMessageA(item, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
            tellParent(item, CBN_SELCHANGE);
            tellParent(item, CBN_SELENDOK);
        } else if (kind == "SYSLISTVIEW32") {
            // As a click on the row: the others lose the selection.
            LVITEMA state{};
            state.stateMask = LVIS_SELECTED;
            // Index -1 addresses all rows. The state is zero and the mask names only
            // LVIS_SELECTED, so the selection is cleared and the focus left alone.
            SendMessageA(item, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
            state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageA(item, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
            SendMessageA(item, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), 0);
        } else {
            ADD_FAILURE() << "cannot select a row of a " << kind;
        }
    });
    return *this;
}

DialogSteps& DialogSteps::activateRow(int id, int row) {
    steps_.push_back([id, row](HWND dialog) {
        HWND item = itemOf(dialog, id);
        if (item == nullptr) return;
        const std::string kind = classOf(item);
        if (kind == "LISTBOX") {
            SendMessageA(item, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            if ((GetWindowLongPtrA(item, GWL_STYLE) & LBS_NOTIFY) != 0) {
                tellParent(item, LBN_SELCHANGE);
                tellParent(item, LBN_DBLCLK);
            }
        } else if (kind == "SYSLISTVIEW32") {
            RECT cell{};
            // LVM_GETITEMRECT reads the wanted part of the row from left before it fills in the
            // rectangle, so the code has to be set first.
            cell.left = LVIR_LABEL;
            if (!SendMessageA(item, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell))) {
                ADD_FAILURE() << "the list view has no row " << row;
                return;
            }
            // Two pixels inside the label's corner: a label starting at (20, 40) is clicked at
            // (22, 42), in the list view's client coordinates.
            const LPARAM at = MAKELPARAM(static_cast<WORD>(cell.left + 2), static_cast<WORD>(cell.top + 2));
            SendMessageA(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(item, WM_LBUTTONUP, 0, at);
            // The second press of a double-click arrives as WM_LBUTTONDBLCLK in place of another
            // WM_LBUTTONDOWN, hence down, up, double-click, up.
            SendMessageA(item, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            SendMessageA(item, WM_LBUTTONUP, 0, at);
        } else {
            ADD_FAILURE() << "cannot double-click a row of a " << kind;
        }
    });
    return *this;
}

DialogSteps& DialogSteps::press(int id) {
    steps_.push_back([id](HWND dialog) {
        HWND item = GetDlgItem(dialog, id);
        if (item == nullptr) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
            return;
        }
        if (!IsWindowEnabled(item)) {
            ADD_FAILURE() << "button " << id << " is disabled and cannot be pressed";
            return;
        }
        SendMessageA(item, BM_CLICK, 0, 0);
    });
    return *this;
}

DialogSteps& DialogSteps::key(int virtualKey) {
    steps_.push_back([virtualKey](HWND) {
        routeKey(WM_KEYDOWN, virtualKey);
        routeKey(WM_KEYUP, virtualKey);
    });
    return *this;
}

DialogSteps& DialogSteps::type(const std::string& bytes) {
    steps_.push_back([bytes](HWND) {
        // The cast keeps bytes above 0x7F positive: 0xE4 is passed on as 228, not as -28 where
        // char is signed.
        for (char c : bytes) routeChar(static_cast<BYTE>(c));
    });
    return *this;
}

DialogSteps& DialogSteps::call(std::function<void(HWND)> action) {
    steps_.push_back(std::move(action));
    return *this;
}

DialogSteps& DialogSteps::choose(UINT command) {
    // Posted, not sent, so the step returns before the menu acts on the choice.
    steps_.push_back([command](HWND menu) { PostMessageA(menu, detail::kMenuChooseCommand, command, 0); });
    return *this;
}

DialogScript& DialogScript::instance() {
    static DialogScript script;
    return script;
}

DialogSteps& DialogScript::expect(UINT templateId) {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back({"#" + std::to_string(templateId), std::make_shared<DialogSteps>()});
    // The steps sit behind a shared pointer, so this reference survives growth of the queue and
    // the move to running_. It ends when the last entry holding them is removed.
    return *queue_.back().steps;
}

DialogSteps& DialogScript::expect(const std::string& templateName) {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back({templateName, std::make_shared<DialogSteps>()});
    return *queue_.back().steps;
}

DialogSteps& DialogScript::expectMenu() {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back({"menu", std::make_shared<DialogSteps>()});
    return *queue_.back().steps;
}

std::vector<ShownDialogRecord> DialogScript::shown() const {
    std::lock_guard<std::mutex> guard(lock_);
    return shown_;
}

std::size_t DialogScript::pending() const {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
}

void DialogScript::install() {
    setDialogDriver([this](const ShownDialog& dialog) { return drive(dialog); });
}

void DialogScript::beginTest() {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.clear();
    running_.clear();
    shown_.clear();
}

void DialogScript::endTest() {
    std::size_t unused;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Counted before the queue is cleared, and reported after the lock is released. shown_ is
        // kept until the next beginTest.
        unused = queue_.size();
        queue_.clear();
        running_.clear();
    }
    if (unused != 0) ADD_FAILURE() << unused << " expected dialog(s) did not appear";
}

bool DialogScript::drive(const ShownDialog& dialog) {
    std::function<void(HWND)> step;
    std::optional<std::string> problem;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Keyed by window, so a dialog opened from another one's step keeps its own place in its
        // own steps.
        auto running = running_.find(dialog.window);
        if (running == running_.end()) {
            // Only the front entry counts: with "#910" and "#920" queued, showing "#920" first is
            // unexpected, and both entries stay queued.
            const bool expected = !queue_.empty() && queue_.front().templateName == dialog.templateName;
            shown_.push_back({dialog.templateName, captionOf(dialog.window), expected});
            if (!expected) {
                problem = dialog.templateName == "menu" ? std::string("unexpected pop-up menu")
                                                        : "unexpected dialog " + dialog.templateName + " [" +
                                                              captionOf(dialog.window) + "]";
            } else {
                // Takes its share of the steps before pop_front destroys the queue entry.
                running = running_.emplace(dialog.window, Running{queue_.front().steps, 0}).first;
                queue_.pop_front();
            }
        }
        if (!problem) {
            Running& run = running->second;
            if (run.next < run.steps->steps_.size()) {
                // The step is copied out and next advanced before it runs, so a nested call of
                // drive cannot repeat it. With two steps, the first two calls run them, and a
                // third finds next at 2 and reports the dialog as still open.
                step = run.steps->steps_[run.next++];
            } else {
                problem = (dialog.templateName == "menu" ? std::string("the pop-up menu")
                                                         : "dialog " + dialog.templateName) +
                          " is still open after its steps";
                running_.erase(running);
            }
        }
    }
    // Outside the lock: steps and failures may show further dialogs.
    if (problem && dialog.templateName == "menu") {
        ADD_FAILURE() << *problem;
        EndMenu();
        return true;
    }
    if (problem) {
        ADD_FAILURE() << *problem;
        // Cancelled as with Escape; ended with IDCANCEL whatever the
        // procedure did with it.
        SendMessageA(dialog.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog.window, IDCANCEL)));
        EndDialog(dialog.window, IDCANCEL);
        return true;
    }
    step(dialog.window);
    return true;
}

}  // namespace platform::testing
