// Answers modal dialogs and pop-up menus in tests, as the message box
// script answers boxes. The tests' main installs it for every test: a test
// queues what it expects, per dialog template (or menu) in the order they
// appear, each with the steps a user would take; the steps run one at a
// time whenever the dialog has nothing else to do, so that every message a
// step causes is handled before the next. A dialog that nothing expects,
// or that is still open when its steps are done, fails the running test and
// ends with IDCANCEL (a menu is dismissed). Expectations still queued when a
// test ends fail it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/controls/Dialog.h"

namespace platform::testing {

class DialogSteps {
public:
    // Sets the text of an item (UTF-8, converted to the active code page).
    DialogSteps& setText(int id, const std::string& utf8);
    // Checks or unchecks a check box or radio button as clicks would.
    DialogSteps& check(int id, bool on = true);
    // Selects a row of a list box, combo box or list view as a user's
    // click would (the parent hears of it).
    DialogSteps& selectRow(int id, int row);
    // Double-clicks a row of a list box or list view (a list view row is
    // clicked where its text begins).
    DialogSteps& activateRow(int id, int row);
    // Presses a button (it must be enabled); an id without a control sends
    // WM_COMMAND with that id.
    DialogSteps& press(int id);
    // A key pressed and let go, through the input router (to the focus).
    DialogSteps& key(int virtualKey);
    // Characters typed (code-page bytes), through the input router.
    DialogSteps& type(const std::string& bytes);
    // Anything else, with the dialog (or menu) window.
    DialogSteps& call(std::function<void(HWND)> action);
    // For a menu: chooses the item with that command, as a click would.
    DialogSteps& choose(UINT command);

private:
    friend class DialogScript;
    std::vector<std::function<void(HWND)>> steps_;
};

struct ShownDialogRecord {
    std::string templateName;  // "#910", a name, or "menu"
    std::string captionUtf8;
    bool expected = false;
};

class DialogScript {
public:
    static DialogScript& instance();

    // Expects the next dialog of that template number, or the next pop-up
    // menu; returns its steps to fill.
    DialogSteps& expect(UINT templateId);
    DialogSteps& expect(const std::string& templateName);
    DialogSteps& expectMenu();

    std::vector<ShownDialogRecord> shown() const;
    std::size_t pending() const;

    // Test lifetime, called by the tests' main.
    void install();
    void beginTest();
    void endTest();

private:
    struct Expected {
        std::string templateName;
        std::shared_ptr<DialogSteps> steps;
    };
    struct Running {
        std::shared_ptr<DialogSteps> steps;
        std::size_t next = 0;
    };

    bool drive(const ShownDialog& dialog);

    mutable std::mutex lock_;
    std::deque<Expected> queue_;
    std::map<HWND, Running> running_;
    std::vector<ShownDialogRecord> shown_;
};

inline DialogScript& dialogScript() { return DialogScript::instance(); }

}  // namespace platform::testing
