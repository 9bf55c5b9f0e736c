// A small resource bundle of the widgets' tests, loaded as the language
// resource module: a dialog with two edits for paths (7001), a progress
// dialog (7002: message 1010, bar 1011, Cancel) and a pop-up menu (7100).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/FCResource.h"
#include "platform/system/Resources.h"
#include "platform/testing/TempDrive.h"
#include "widgets/FCDialog.h"

namespace widgets_testing {

// These numbers are repeated by hand in the JSON below, and nothing ties the two at compile time:
// change both together.
constexpr int kPathsTemplate = 7001;
constexpr int kPathsFolderItem = 1001;
constexpr int kPathsFileItem = 1002;
constexpr int kPathsLabelItem = 1003;
constexpr int kProgressTemplate = 7002;
constexpr int kProgressMessageItem = 1010;
constexpr int kProgressBarItem = 1011;
constexpr int kMenuResource = 7100;
constexpr int kMenuOpen = 40001;
constexpr int kMenuGrayed = 40002;

inline const char* widgetsTestBundleJson() {
    // The buttons' ids 1 and 2 are IDOK and IDCANCEL, which is why the tests can press Cancel by
    // sending IDCANCEL.
    return R"({
  "codePage": 932,
  "dialogs": {
    "7001": {
      "caption": "paths",
      "style": "DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU",
      "rect": [0, 0, 200, 100],
      "items": [
        {"id": 1001, "class": "EDIT", "style": "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP", "rect": [7, 7, 186, 14]},
        {"id": 1002, "class": "EDIT", "style": "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP", "rect": [7, 27, 186, 14]},
        {"id": 1003, "class": "STATIC", "text": "label", "rect": [7, 47, 186, 14]},
        {"id": 1, "class": "BUTTON", "style": "BS_DEFPUSHBUTTON | WS_TABSTOP", "text": "OK", "rect": [86, 79, 50, 14]},
        {"id": 2, "class": "BUTTON", "style": "BS_PUSHBUTTON | WS_TABSTOP", "text": "Cancel", "rect": [143, 79, 50, 14]}
      ]
    },
    "7002": {
      "caption": "progress",
      "style": "WS_POPUP | WS_CAPTION",
      "rect": [0, 0, 200, 60],
      "items": [
        {"id": 1010, "class": "STATIC", "text": "", "rect": [7, 7, 186, 10]},
        {"id": 1011, "class": "msctls_progress32", "rect": [7, 20, 186, 12]},
        {"id": 2, "class": "BUTTON", "style": "BS_PUSHBUTTON | WS_TABSTOP", "text": "Cancel", "rect": [75, 40, 50, 14]}
      ]
    }
  },
  "menus": {
    "7100": [
      {"text": "pop-up", "items": [
        {"id": 40001, "text": "Open"},
        {"separator": true},
        {"id": 40002, "text": "Quit", "flags": "MF_GRAYED"}
      ]}
    ]
  }
})";
}

// Loads the bundle as the resource module of the dialogs and menus while
// it lives, and puts the previous ones back.
class WidgetsTestBundle {
public:
    // The file must be written before it is loaded. The modules are switched even when loading
    // fails, so the destructor needs no special case, but users must check loaded() first.
    // FCResource's module is read before it is replaced, while FCDialog hands back the old one
    // from the same call.
    explicit WidgetsTestBundle(const platform::testing::TempDrive& drive) {
        drive.writeFile("bundle/widgets.json", widgetsTestBundleJson());
        loaded_ = pf::loadResourceBundle(module_, drive.hostPath("bundle/widgets.json"));
        previousDialogs_ = FCDialog::setResourceModule(module_);
        previousModule_ = FCResource::getModule();
        FCResource::setModule(module_);
    }
    // Both modules are put back before the resources are removed, so that neither is left set to a
    // handle with nothing behind it.
    ~WidgetsTestBundle() {
        FCResource::setModule(previousModule_);
        FCDialog::setResourceModule(previousDialogs_);
        pf::removeResources(module_);
    }
    // A copy would put the modules back and remove the resources a second time.
    WidgetsTestBundle(const WidgetsTestBundle&) = delete;
    WidgetsTestBundle& operator=(const WidgetsTestBundle&) = delete;

    bool loaded() const { return loaded_; }
    pf::HMODULE module() const { return module_; }

private:
    // An invented handle, used only as the key of the loaded resources; it must not match a module
    // in use at the same time.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7E01});
    // FCDialog and FCResource each keep a module of their own, and the two may differ, so each is
    // saved separately.
    pf::HMODULE previousDialogs_ = nullptr;
    pf::HMODULE previousModule_ = nullptr;
    bool loaded_ = false;
};

}  // namespace widgets_testing
