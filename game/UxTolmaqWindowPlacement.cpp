// UxTolmaqWindow: the window's placement and the player's screen choices in
// the configuration file of the user folder (or [system] of "Vantrel.ini"
// without one), the view size with its screen aspect, and the aspect dialog.
#include <cstdlib>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCIniFile.h"
#include "foundation/FCMessageTable.h"
#include "foundation/UxZpw.h"
#include "game/LaunchFlags.h"
#include "game/LaunchSettings.h"
#include "game/UxKeyValueFile.h"
#include "game/UxTolmaqWindow.h"
#include "platform/controls/Dialog.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"

namespace {

// Moves window state between the object and its storage. configPath picks the file; without a user
// folder, readPlacement and savePlacement fall back to the ini section, while setAspect and
// saveAspectSwitch do nothing. setViewSize derives the view height from the stored aspect, drops
// an outdated window size and then ends in readPlacement(true), an order that keeps the dropped
// size from being read. setAspect leaves the NEW_SAR mark that setViewSize consumes on a later
// call.
constexpr const char* kPlacementIni = "Vantrel.ini";
constexpr const char* kPlacementSection = "system";
// The information dialog's bits when the file has none: 32 bits, all clear.
constexpr const char* kDefaultInfoBits = "32,0,0,0,0";
// Stored screen configurations: wincnf1 .. wincnf9.
constexpr int kStoredConfigCount = 9;

// The aspect dialog's items and texts.
constexpr int kAspectTextItem = 1001;
constexpr int kAspectNoneButton = 1021;
constexpr int kAspect4To3Button = 1022;
constexpr int kAspect5To4Button = 1023;
constexpr int kAspectOtherButton = 1024;
constexpr int kMessageAspectText = 60;
constexpr int kMessageAspectOther = 61;

// Joins without padding, so ("wincnf", 3) gives "wincnf3". The rates of monitor 1 use the bare
// keys "fq" and "refq" and do not come through here.
std::string numberedKey(const char* key, int number) {
    return std::string(key) + std::to_string(number);
}

// The two numbers of an aspect text "a:b"; false unless both are above 0.
bool parseAspect(const FCString& sar, int& a, int& b) {
    const char* text = sar.getText();
    char* end = nullptr;
    // The outputs are written even when the result is false, so callers set both to 0 beforehand.
    // "16x9" leaves a at 16 and b untouched.
    a = static_cast<int>(std::strtol(text, &end, 10));
    // strtol leaves end at the first character it did not use; end still at text means there were
    // no digits.
    if (end == text || *end != ':') return false;
    // What follows the second number is ignored, so "16:9 x" still gives 16 and 9.
    b = static_cast<int>(std::strtol(end + 1, nullptr, 10));
    return a > 0 && b > 0;
}

// The radio button of an aspect text; 0 for any other text.
int aspectButtonOf(const FCString& sar) {
    // "0:0" counts as no aspect, just like the empty text; setAspect relies on this to treat both
    // as the same state.
    if (sar.isEmpty() || sar == "0:0") return kAspectNoneButton;
    if (sar == "4:3") return kAspect4To3Button;
    if (sar == "5:4") return kAspect5To4Button;
    return 0;
}

// The SAR text a code sets (empty: none).
const char* aspectTextOf(int code) {
    if (code == UxTolmaqWindow::kAspect4To3) return "4:3";
    if (code == UxTolmaqWindow::kAspect5To4) return "5:4";
    return "";
}

// Lives on the stack of askAspect for the length of the modal dialog and only borrows both
// pointers. choice starts as kAspectAsk, so a cancelled dialog reports no decision.
struct AspectRecord {
    FCDialog* dialog;
    const FCString* sar;
    int choice = UxTolmaqWindow::kAspectAsk;
};

void initAspectDialog(pf::HWND window, AspectRecord& record) {
    // Kept in the window so that aspectProc finds the record again on WM_COMMAND, whose lParam
    // does not carry it.
    pf::SetWindowLongPtrA(window, pf::DWLP_USER, reinterpret_cast<pf::LONG_PTR>(&record));
    record.dialog->attach(window, 0);
    setDialogItemText(window, kAspectTextItem, FCMessageTable::get(kMessageAspectText, 0).getText(), true);
    const int button = aspectButtonOf(*record.sar);
    if (button != 0) {
        pf::CheckRadioButton(window, kAspectNoneButton, kAspectOtherButton, button);
        // With a listed aspect stored there is no other shape to keep, so the fourth button is
        // disabled.
        pf::EnableWindow(pf::GetDlgItem(window, kAspectOtherButton), 0);
    } else {
        int a = 0;
        int b = 0;
        parseAspect(*record.sar, a, b);
        // The code adds the numbers and the closing parenthesis, so the message text has to bring
        // the opening one. "16:9" appends "16:9)"; a text without leading digits appends "0:0)".
        const std::string label = std::string(FCMessageTable::get(kMessageAspectOther, 0).getText()) +
                                  std::to_string(a) + ":" + std::to_string(b) + ")";
        pf::SetDlgItemTextA(window, kAspectOtherButton, label.c_str());
    }
    record.dialog->centerOnParent(-1, -1, true);
}

// The code of the checked radio button; kAspectAsk for 1024 or none.
int checkedAspect(pf::HWND window) {
    if (pf::IsDlgButtonChecked(window, kAspectNoneButton) != 0) return UxTolmaqWindow::kAspectNone;
    if (pf::IsDlgButtonChecked(window, kAspect4To3Button) != 0) return UxTolmaqWindow::kAspect4To3;
    if (pf::IsDlgButtonChecked(window, kAspect5To4Button) != 0) return UxTolmaqWindow::kAspect5To4;
    return UxTolmaqWindow::kAspectAsk;
}

// Returns 1 for a message handled here and 0 to leave it to the dialog's default handling. The
// record arrives as lParam of WM_INITDIALOG and is read back from the window afterwards.
pf::INT_PTR aspectProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        initAspectDialog(window, *reinterpret_cast<AspectRecord*>(lParam));
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    auto* record = reinterpret_cast<AspectRecord*>(pf::GetWindowLongPtrA(window, pf::DWLP_USER));
    const int id = pf::LOWORD(wParam);
    // Commands can arrive before the record is stored, and the radio buttons send their own ids;
    // neither may close the dialog.
    if (record == nullptr || (id != pf::IDOK && id != pf::IDCANCEL)) return 0;
    if (id == pf::IDOK) record->choice = checkedAspect(window);
    pf::EndDialog(window, id);
    return 1;
}

// Saves a settings table without the file box ending the program; false
// when it could not be written (the old file then stays).
bool saveSettings(UxZpw& table) {
    try {
        return table.save(nullptr, false);
    } catch (const Diagnostic&) {
        return false;
    }
}

}  // namespace

// On false the path is left as it was, and callers take that as "no configuration file".
bool UxTolmaqWindow::configPath(FCString& path) const {
    if (userFolder_.isEmpty()) return false;
    std::string text = userFolder_.getText();
    // back() needs a non-empty text, which the check above ensures.
    if (text.back() != '\\' && text.back() != '/') text += '\\';
    // Separate names per editor mode keep the placement of the editors apart from that of the
    // game.
    switch (LaunchFlags::editorMode()) {
    case 1:
        text += "config.posit.zpw";
        break;
    case 2:
        text += "config.layouter.zpw";
        break;
    default:
        text += "config.zpw";
        break;
    }
    path = text.c_str();
    return true;
}

// The editor modes start from preset -1 with both flags taken out again; otherwise the default
// screen mode decides. The flags must be cleared after applyPreset, which fills the configuration.
UxWindowConfig UxTolmaqWindow::defaultConfig() const {
    UxWindowConfig config;
    if (LaunchFlags::isEditorMode()) {
        config.applyPreset(-1);
        config.flags &= ~(UxWindowConfig::kWindowBased | UxWindowConfig::kKeepAspect);
    } else {
        config.applyPreset(defaultScreenMode_);
    }
    config.setMonitor(1);
    return config;
}

// A null file means nothing is stored: the slots then get the default preset, and slot 1 and the
// current configuration get defaultConfig().
void UxTolmaqWindow::readStoredConfigs(const UxKeyValueFile* file) {
    bool anyStored = false;
    for (int index = 1; index <= kStoredConfigCount; ++index) {
        FCString text;
        // The slot number is the array index directly; slot 0 is not touched here.
        UxWindowConfig& config = storedConfigs_[static_cast<std::size_t>(index)];
        if (file != nullptr && file->getText(numberedKey("wincnf", index).c_str(), text) && !text.isEmpty()) {
            config.read(text.getText(), 0);
            anyStored = true;
        } else {
            config.applyPreset(defaultScreenMode_);
        }
    }
    // A null file ends up here too, so the code below can use file without another check.
    if (!anyStored) {
        screenConfig_.assign(defaultConfig());
        storedConfigs_[1].assign(screenConfig_);
        flags_ |= kFlagDefaultConfig;
        return;
    }
    const int current = file->getInt("defwin", 1);
    // A defwin outside 1 to 9, such as 0 or 10, leaves screenConfig_ as it was.
    if (current >= 1 && current <= kStoredConfigCount)
        screenConfig_.assign(storedConfigs_[static_cast<std::size_t>(current)]);
    flags_ &= ~kFlagDefaultConfig;
}

// Called with false, it rereads the placement values but leaves the screen configurations, the
// restore switches and the information bits alone.
void UxTolmaqWindow::readPlacement(bool withRestoreSwitches) {
    FCString path;
    const bool haveFile = configPath(path);
    UxKeyValueFile file;
    FCIniFile ini;
    if (haveFile)
        file.load(path.getText());
    else
        ini.open(kPlacementIni, false);
    // Keys of both sources, keys of the configuration file only (their
    // default without one) and keys of [system] only (a fixed value with a
    // configuration file).
    const auto both = [&](const char* key, int value) {
        return haveFile ? file.getInt(key, value) : ini.readInt(key, value, kPlacementSection);
    };
    const auto fileOnly = [&](const char* key, int value) { return haveFile ? file.getInt(key, value) : value; };
    const auto iniOnly = [&](const char* key, int value, int withFile) {
        return haveFile ? withFile : ini.readInt(key, value, kPlacementSection);
    };

    // Must not pass the file when window configurations are switched off; the null pointer selects
    // the defaults even though a file exists.
    if (withRestoreSwitches)
        readStoredConfigs(haveFile && LaunchFlags::windowConfigsEnabled() ? &file : nullptr);
    // 0 stands for "no saved size"; gameStarted then keeps the size that fits the view.
    placement_.sw = fileOnly("sw", 0);
    placement_.sh = fileOnly("sh", 0);
    placement_.screenWidth = iniOnly("screenWidth", 0, 0);
    placement_.screenHeight = iniOnly("screenHeight", 0, 0);
    placement_.screenDepth = iniOnly("screenDepth", 0, 0);
    const int fullScreenRate = both("fq", 0);
    const int desktopRate = both("refq", 0);
    placement_.fullScreenRates[1] = fullScreenRate;
    placement_.desktopRates[1] = desktopRate;
    for (int monitor = 2; monitor <= kStoredConfigCount; ++monitor) {
        // -1 marks a missing key, because 0 is a value of its own. With fq=60, no fq2 and fq3=0,
        // monitor 2 inherits 60 while monitor 3 gets 0.
        const int full = both(numberedKey("fq", monitor).c_str(), -1);
        const int desktop = both(numberedKey("refq", monitor).c_str(), -1);
        placement_.fullScreenRates[static_cast<std::size_t>(monitor)] = full < 0 ? fullScreenRate : full;
        placement_.desktopRates[static_cast<std::size_t>(monitor)] = desktop < 0 ? desktopRate : desktop;
    }
    placement_.sx = both("sx", 0);
    placement_.sy = both("sy", 0);
    placement_.gameMonitor = iniOnly("gameMonitor", -1, -1);
    // Can only switch the launch flag on; a stored 0 does not clear a flag set elsewhere.
    if (fileOnly("fMaxLaunch", 0) != 0) LaunchFlags::setBits(LaunchFlags::kStartMaximised, true);
    placement_.keepMonitorAspect = fileOnly("keepMonitorAspectRatio", 0) != 0;
    if (!withRestoreSwitches) return;
    savedDesktop_.restoreWindow = both("restoreWindow", 1) != 0;
    savedDesktop_.restoreIcon = both("restoreIcon", 1) != 0;
    infoDialog_.loadBits(haveFile ? file.getString("fExpl", kDefaultInfoBits) : FCString(kDefaultInfoBits));
}

void UxTolmaqWindow::savePlacement() {
    if (host_ == nullptr || hwnd_ == nullptr) return;
    pf::WINDOWPLACEMENT place{};
    // GetWindowPlacement needs length filled in beforehand and fails otherwise.
    place.length = sizeof place;
    if (!pf::GetWindowPlacement(hwnd_, &place)) return;
    // The normal rectangle is the restored one even while the window is maximised or minimised, so
    // the saved values describe the normal window.
    const pf::RECT& normal = place.rcNormalPosition;
    FCString path;
    if (!configPath(path)) {
        FCIniFile ini;
        ini.open(kPlacementIni, false);
        // The ini source keeps just the position; readPlacement takes sw and sh from the
        // configuration file alone.
        ini.writeInt("sx", static_cast<int>(normal.left), kPlacementSection);
        ini.writeInt("sy", static_cast<int>(normal.top), kPlacementSection);
        return;
    }
    UxKeyValueFile file;
    // Loaded before the changes so that keys not set below, such as SAR, are present when the file
    // is saved.
    file.load(path.getText());
    file.setInt("sx", static_cast<int>(normal.left));
    file.setInt("sy", static_cast<int>(normal.top));
    file.setInt("sw", static_cast<int>(normal.right - normal.left));
    file.setInt("sh", static_cast<int>(normal.bottom - normal.top));
    file.setInt("fNoD3DWarning", (flags_ & kFlagNoD3dxWarning) != 0 ? 1 : 0);
    FCString bits;
    infoDialog_.saveBits(bits);
    file.setText("fExpl", bits.getText());
    // Without the remember option the stored value stays as it is rather than being reset to 0.
    if (LaunchFlags::rememberMaximised()) file.setInt("fMaxLaunch", windowState_ == kStateMaximised ? 1 : 0);
    for (int index = 1; index <= kStoredConfigCount; ++index) {
        FCString text;
        storedConfigs_[static_cast<std::size_t>(index)].write(text);
        file.setText(numberedKey("wincnf", index).c_str(), text.getText());
    }
    const int monitor = screenConfig_.monitor;
    // The monitor number doubles as the slot number that readStoredConfigs takes from defwin; one
    // outside 1 to 9 is stored as 1.
    file.setInt("defwin", monitor >= 1 && monitor <= kStoredConfigCount ? monitor : 1);
    file.save();
}

// Writes this one switch at once, without the rest of the placement. It has no ini counterpart, so
// without a user folder it lasts for the session only.
void UxTolmaqWindow::saveAspectSwitch() {
    FCString path;
    if (!configPath(path)) return;
    UxKeyValueFile file;
    file.load(path.getText());
    file.setInt("keepMonitorAspectRatio", placement_.keepMonitorAspect ? 1 : 0);
    file.save();
}

void UxTolmaqWindow::setViewSize(int width, int height) {
    FCString path;
    UxZpw settings;
    settings.flags = 0;
    if (configPath(path)) {
        settings.load(path.getText());
        settings.flags = 0;
    }
    FCString sar;
    settings.get(sar, "SAR");
    int a = 0;
    int b = 0;
    viewWidth_ = width;
    if (parseAspect(sar, a, b)) {
        // Multiplies before dividing to lose as little as possible; the rest is cut off. With 4:3,
        // width 1280 gives 3 * 1280 / 4 = 960. parseAspect has ruled out a == 0.
        viewHeight_ = b * width / a;
        // With an aspect the content keeps the requested size inside a view of another height;
        // without one the rectangle goes back to its default.
        contentRect_.setXYWH(0, 0, width, height);
    } else {
        viewHeight_ = height;
        contentRect_ = FCRect();
    }
    int newAspect = 0;
    if (settings.getInt(newAspect, "NEW_SAR") && newAspect == 1) {
        // The saved window size was for the old shape.
        settings.remove("NEW_SAR");
        // Has to reach the file before readPlacement at the end, which loads the file anew and
        // would otherwise restore the old size. Removing the mark as well makes this happen once
        // per change.
        settings.remove("sw");
        settings.remove("sh");
        saveSettings(settings);
    }
    int noWarning = 0;
    settings.getInt(noWarning, "fNoD3DWarning");
    // Set or cleared to match the file; savePlacement writes the flag back under the same key.
    flags_ = noWarning != 0 ? (flags_ | kFlagNoD3dxWarning) : (flags_ & ~kFlagNoD3dxWarning);
    LaunchSettings::current().viewWidth = viewWidth_;
    LaunchSettings::current().viewHeight = viewHeight_;
    if (LaunchFlags::windowConfigsEnabled()) flags_ |= kFlagWindowConfigs;
    readPlacement(true);
}

int UxTolmaqWindow::askAspect(const FCString& sar) {
    FCDialog dialog(kAspectTemplate, static_cast<int>(FCString::getCodePage()));
    AspectRecord record{&dialog, &sar};
    // Closing by anything but OK gives kAspectAsk, which setAspect reads as "leave everything as
    // it is".
    if (dialog.doModal(hwnd_, &aspectProc, &record) != pf::IDOK) return kAspectAsk;
    return record.choice;
}

// Changes the file alone; the view takes the new shape when setViewSize next reads it.
void UxTolmaqWindow::setAspect(int code) {
    FCString path;
    if (!configPath(path)) return;
    UxZpw settings;
    settings.load(path.getText());
    settings.flags = 0;
    FCString before;
    settings.get(before, "SAR");
    // Turns "0:0" into the empty text, so that choosing no aspect then does not count as a change.
    if (aspectButtonOf(before) == kAspectNoneButton) before = "";
    // kAspectAsk has two roles: as the argument it asks the player, and as the answer it means no
    // choice was made.
    if (code == kAspectAsk) {
        code = askAspect(before);
        if (code == kAspectAsk) return;
    }
    const FCString after(aspectTextOf(code));
    // Only a new shape drops the saved window size at the next start.
    if (after == before) return;
    if (code == kAspectNone)
        settings.remove("SAR");
    else
        settings.set("SAR", after.getText());
    // setViewSize looks for exactly 1 here before it drops sw and sh.
    settings.setInt("NEW_SAR", 1);
    saveSettings(settings);
}
