// UxTolmaqWindow: the engine's requests (UM_TOLMAQ and the other
// application messages) and the exchange with the partner editor through
// registered clipboard formats.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FCClipboardLocalText.h"
#include "foundation/FCLock.h"
#include "foundation/FCResource.h"
#include "foundation/UxZpw.h"
#include "game/LaunchFlags.h"
#include "game/UxGameHostWindow.h"
#include "game/UxTolmaqWindow.h"
#include "host/FCUlvex.h"
#include "platform/controls/Menu.h"
#include "platform/gdi/Font.h"
#include "platform/system/Debug.h"
#include "platform/system/Resources.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/UxSystemSE.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCClipboardData.h"

namespace {

// The clipboard formats of the partner editor's exchange.
constexpr const char* kPartnerTextFormat = "PelorinSendVantrel";
// Registered clipboard formats are matched by name, so both programs must use identical texts. The
// scene name is read here, the position and the area are written, and the layout text goes both
// ways.
constexpr const char* kSceneNameFormat = "PelorinSceneName";
constexpr const char* kPositionFormat = "PelorinKbqPos";
constexpr const char* kAreaFormat = "PelorinArea";
constexpr const char* kLayoutFormat = "SketchLayoutText";

// The menu of the engine's pop-up requests in the language module.
constexpr int kRequestMenu = 110;

// Keys of the configuration file.
constexpr const char* kSystemSEKey = "systemSE";
constexpr const char* kFontOverrideKey = "fontOverride";

// The main viewport's answer to editor input when it has no window.
constexpr pf::LRESULT kEditorInputNotReady = 4098;
// UM_PALETTE_TEXT's answer when the main viewport has no window.
constexpr pf::LRESULT kNoPaletteWindow = 12347;

// The text split at the separator into at most count fields, the last one
// taking the rest; only the fields present.
std::vector<std::string> splitRequestFields(const std::string& text, char separator, std::size_t count) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < count) {
        // For the last permitted field no separator is looked for, so it takes the rest: "7,a,b"
        // with count 2 gives "7" and "a,b".
        const std::size_t end = fields.size() + 1 < count ? text.find(separator, start) : std::string::npos;
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Without a further separator the list stays shorter than count, so callers check its
        // size. An empty text still gives one empty field.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

}  // namespace

// The leading count includes its own field: "3", "A" and "B" joined by TABs store A and B. A count
// of 1 yields a single field and leaves the earlier texts in place.
void UxTolmaqWindow::readPartnerTexts() {
    const FCClipboardLocalText clipboard(hwnd_, kPartnerTextFormat);
    const std::string text = clipboard.getLastRead().getText();
    const int count = std::atoi(text.c_str());
    // atoi gives 0 for a text without a number. A negative count must stop here too, as the cast
    // to size_t would turn it into a huge limit.
    if (count < 1) return;
    // count fields split at TABs, the last one taking the rest; fields 2
    // and 3 are the texts. A count beyond the fields present reads those.
    const std::vector<std::string> fields = splitRequestFields(text, '\t', static_cast<std::size_t>(count));
    for (std::size_t field = 1; field < fields.size() && field <= 2; ++field)
        partnerTexts_[field - 1] = fields[field].c_str();
}

// A case that breaks still passes the message on through forward; one that returns has answered it
// for good.
pf::LRESULT UxTolmaqWindow::onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    switch (message) {
    case kCopyScreen:
        return copyScreen(reinterpret_cast<pf::HWND>(wParam));
    case kScreenModeRequest:
        // Tags outside the range skip the scaler. The message is forwarded in both cases.
        if (wParam < kScreenModeTagFirst || wParam > kScreenModeTagLast) break;
        reapplyShaderScaler();
        break;
    case kRestoreSize:
        if (wParam != kGameStartedTag) break;
        gameStarted();
        return 0;
    case kTolmaq:
        return tolmaqRequest(wParam, lParam);
    case kEditorLink:
        return editorLink(wParam, lParam);
    case kPaletteText:
        if (!LaunchFlags::isEditorMode()) return 0;
        if (const pf::HWND view = mainViewportWindow()) return pf::SendMessageA(view, message, wParam, lParam);
        return kNoPaletteWindow;
    case kZOrder:
        return zOrder(wParam, lParam);
    default:
        break;
    }
    return forward(message, wParam, lParam);
}

// The code decides whether argument is a number or a pointer. The pointers are used as they come,
// so the sender must share this process's address space. As in onAppMessage, break forwards the
// request and return answers it.
pf::LRESULT UxTolmaqWindow::tolmaqRequest(pf::WPARAM code, pf::LPARAM argument) {
    switch (code) {
    case kSaveSystemSE:
    case kLoadSystemSE: {
        auto* table = reinterpret_cast<UxSystemSE*>(argument);
        FCString path;
        // Without a table or a configuration file nothing is exchanged, but the request is still
        // forwarded.
        if (table == nullptr || !configPath(path)) break;
        UxZpw file;
        file.load(path.getText());
        if (code == kSaveSystemSE) {
            FCString text;
            table->toString(text);
            file.set(kSystemSEKey, text.getText());
            file.enableSave();
        } else {
            file.flags = 0;
            FCString text;
            // A missing key leaves the caller's table as it was.
            if (file.get(text, kSystemSEKey)) table->fromString(text.getText());
        }
        break;
    }
    case kFindPartner:
        return reinterpret_cast<pf::LRESULT>(findPartnerEditor());
    case kRequestConfigDialog:
        // Bits are only added here, so a request with another argument does not take back an
        // option bit set before.
        flags_ |= kFlagDialogRequest | (argument == 1 ? kFlagRequestOption : 0);
        return 0;
    case kPollConfigDialog:
        // Polling does not clear the request, so repeated polls give the same answer until the
        // flag is reset elsewhere.
        return (flags_ & kFlagDialogRequest) != 0 ? 1 : 0;
    case kSubId:
        subId_ = static_cast<pf::DWORD>(argument);
        return 0;
    case kLanguageModule:
        return reinterpret_cast<pf::LRESULT>(FCResource::getModule());
    case kLanguageCodePage:
        return codePage();
    case kSaveFontOverride:
    case kLoadFontOverride: {
        auto* map = reinterpret_cast<FontOverrideMap*>(argument);
        if (map == nullptr) return 0;
        if (code == kSaveFontOverride)
            saveFontOverride(*map);
        else
            loadFontOverride(*map);
        // Answers that a map was given, not that a file was there: without a user folder it is 1
        // as well.
        return 1;
    }
    case kAddFont: {
        const auto* fileName = reinterpret_cast<const char*>(argument);
        // AddFontResourceExA returns the number of fonts added, 0 on failure. FR_PRIVATE keeps the
        // font to this process, and it goes away when the process ends.
        return fileName != nullptr && pf::AddFontResourceExA(fileName, pf::FR_PRIVATE, nullptr) > 0 ? 1 : 0;
    }
    case kScreenAspect:
        // With kAspectAsk this opens the modal dialog, so the answer comes only after the player
        // has closed it.
        setAspect(static_cast<int>(argument));
        return 0;
    case kExpressionName:
        return editExpressionName(reinterpret_cast<FCString*>(argument));
    case kPartnerText:
        // The caller's text is left alone until a first partner text exists. The second may be
        // empty, and the TAB is written even then.
        if (auto* text = reinterpret_cast<FCString*>(argument); text != nullptr && !partnerTexts_[0].isEmpty())
            *text = (std::string(partnerTexts_[0].getText()) + '\t' + partnerTexts_[1].getText()).c_str();
        return 0;
    case kAreaRect:
        if (const auto* rect = reinterpret_cast<const FCRect*>(argument)) areaRect_ = *rect;
        return 0;
    case kLayoutText: {
        const auto* text = reinterpret_cast<const char*>(argument);
        // A null pointer empties the stored layout text.
        layoutText_ = text != nullptr ? text : "";
        return 0;
    }
    case kPopupMenu:
        return popupMenu(static_cast<int>(argument));
    case kCgView:
        showCgView(reinterpret_cast<const FCIdString*>(argument));
        break;
    case kInitEntryDone:
        // Posted rather than sent, so the engine does not wait for the editor; the request is
        // forwarded either way.
        if (LaunchFlags::partnerKind() == 1)
            if (const pf::HWND editor = findPartnerEditor()) pf::PostMessageA(editor, kEditorNotify, 0, 0);
        break;
    default:
        break;
    }
    return forward(kTolmaq, code, argument);
}

void UxTolmaqWindow::saveFontOverride(const FontOverrideMap& map) {
    FCString path;
    if (!configPath(path)) return;
    // A key or value with a comma would split on reading: such an entry is
    // left out of the file.
    std::string pairs;
    // Counts the entries written, not the size of the map, because the reader derives its field
    // limit from this number.
    int count = 0;
    for (const auto& [key, value] : map) {
        const std::string k = key.getText();
        const std::string v = value.getText();
        if (k.find(',') != std::string::npos || v.find(',') != std::string::npos) {
            pf::OutputDebugStringA(("fontOverride: an entry with a comma is not saved: " + k + "\n").c_str());
            continue;
        }
        // Each pair brings its own leading comma, so the count can be put directly in front: one
        // pair a and b becomes "1,a,b". An empty map stores "0", which replaces an older list.
        pairs += ',' + k + ',' + v;
        ++count;
    }
    UxZpw file;
    file.load(path.getText());
    file.set(kFontOverrideKey, (std::to_string(count) + pairs).c_str());
    file.enableSave();
}

void UxTolmaqWindow::loadFontOverride(FontOverrideMap& map) {
    // Cleared first, so the early returns below hand back an empty map instead of old entries.
    map.clear();
    FCString path;
    if (!configPath(path)) return;
    UxZpw file;
    file.load(path.getText());
    file.flags = 0;
    FCString text;
    if (!file.get(text, kFontOverrideKey)) return;
    const int count = std::atoi(text.getText());
    // Also keeps a negative number out of the size_t arithmetic below.
    if (count <= 0) return;
    // 2n + 1 fields, the last taking the rest; only the pairs present count.
    const std::vector<std::string> fields =
        splitRequestFields(text.getText(), ',', 2 * static_cast<std::size_t>(count) + 1);
    // Field 0 is the count, so keys sit at 1, 3, 5 and so on. The field + 1 test drops a key
    // without a value: "2,a,b,c" gives just the pair a and b.
    for (std::size_t field = 1; field + 1 < fields.size(); field += 2)
        map.emplace(FCString(fields[field].c_str()), FCString(fields[field + 1].c_str()));
}

void UxTolmaqWindow::gameStarted() {
    // A maximised start goes through the system command like a click on the button, and the saved
    // size is left out.
    if (LaunchFlags::startMaximised()) {
        pf::SendMessageA(hwnd_, pf::WM_SYSCOMMAND, pf::SC_MAXIMIZE, 0);
        return;
    }
    // Must come before the saved size is set, so that the player's own size has the last word.
    applyScreenConfig(false, false);
    const pf::SIZE fitting = windowSizeForView();
    const int width = placement_.sw;
    const int height = placement_.sh;
    // Both values have to be above 0, since readPlacement uses 0 for a missing one. A saved size
    // equal to the fitting one needs no call, and SWP_NOMOVE keeps the position.
    if (width > 0 && height > 0 && (width != fitting.cx || height != fitting.cy))
        pf::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, pf::SWP_NOZORDER | pf::SWP_NOMOVE);
}

pf::LRESULT UxTolmaqWindow::zOrder(pf::WPARAM question, pf::LPARAM window) {
    // The two codes answer each other: a query is answered with kZOrderPlace in an editor mode,
    // and a place request with kZOrderQuery.
    if (question == kZOrderQuery) return LaunchFlags::isEditorMode() ? static_cast<pf::LRESULT>(kZOrderPlace) : 0;
    if (question != kZOrderPlace) return forward(kZOrder, question, window);
    // SetWindowPos puts this window directly behind the given one. Without a window it comes to
    // the foreground instead.
    if (const auto above = reinterpret_cast<pf::HWND>(window))
        pf::SetWindowPos(hwnd_, above, 0, 0, 0, 0, pf::SWP_NOMOVE | pf::SWP_NOSIZE);
    else
        pf::SetForegroundWindow(hwnd_);
    return static_cast<pf::LRESULT>(kZOrderQuery);
}

pf::LRESULT UxTolmaqWindow::popupMenu(int index) {
    const pf::HMENU menu = pf::LoadMenuA(FCResource::getModule(), pf::MAKEINTRESOURCEA(kRequestMenu));
    if (menu == nullptr) return 0;
    pf::LRESULT command = 0;
    // An index without a submenu gives null, and the result stays 0, the same as for a menu closed
    // without a choice.
    if (const pf::HMENU popup = pf::GetSubMenu(menu, index)) {
        pf::POINT cursor{};
        pf::GetCursorPos(&cursor);
        // TPM_RETURNCMD makes the call return the chosen command id, and TPM_NONOTIFY keeps the
        // window from getting a message about it as well.
        command = pf::TrackPopupMenu(popup, pf::TPM_RETURNCMD | pf::TPM_NONOTIFY, cursor.x, cursor.y, 0, hwnd_, nullptr);
    }
    // Destroying the loaded menu also destroys its submenus, so popup needs no call of its own.
    pf::DestroyMenu(menu);
    return command;
}

// Each code is one step of the exchange. Codes that only put data on the clipboard are forwarded
// afterwards, while those that ask the main viewport return its answer.
pf::LRESULT UxTolmaqWindow::editorLink(pf::WPARAM code, pf::LPARAM argument) {
    switch (code) {
    case kLinkPutArea: {
        FCString text;
        areaRect_.toString(text, ",");
        FCClipboardLocalText(hwnd_, kAreaFormat).setText(text.getText(), false);
        break;
    }
    case kLinkTakeLayout: {
        FCClipboardLocalText clipboard(hwnd_, kLayoutFormat);
        if (!clipboard.isPresent()) return 0;
        // Taking the entry off the clipboard keeps the same layout from being picked up twice. The
        // text is then read from the clipboard object, which has to keep it past the clear.
        clipboard.clear();
        layoutText_ = clipboard.getLastRead();
        const pf::HWND view = mainViewportWindow();
        FCUlvex* manager = host_ != nullptr ? host_->getManager() : nullptr;
        // layoutText_ is already set by now, so kLinkPutLayout can still hand out the text when
        // there is no viewport or manager.
        if (view == nullptr || manager == nullptr) return 0;
        // The manager must hold the text before the message below, because SendMessageA has the
        // view handle it at once.
        manager->setEditorText(layoutText_);
        return pf::SendMessageA(view, kSendResident, kLinkTakeLayout, argument);
    }
    case kLinkPutLayout:
        FCClipboardLocalText(hwnd_, kLayoutFormat).setText(layoutText_.getText(), false);
        break;
    case kLinkEditorInput:
        if (const pf::HWND view = mainViewportWindow())
            return pf::SendMessageA(view, kSendResident, kLinkEditorInput, argument);
        return kEditorInputNotReady;
    case kLinkForeground:
        pf::SetForegroundWindow(hwnd_);
        // Bringing a minimised window to the foreground does not open it, hence the separate
        // restore.
        if (pf::IsIconic(hwnd_)) pf::ShowWindow(hwnd_, pf::SW_RESTORE);
        break;
    case kLinkSceneName: {
        FCClipboardLocalText clipboard(hwnd_, kSceneNameFormat);
        if (!clipboard.isPresent()) break;
        clipboard.clear();
        // A number, a comma and the scene name, which may hold commas.
        const std::vector<std::string> fields = splitRequestFields(clipboard.getLastRead().getText(), ',', 2);
        FCLayerViewport* viewport = mainViewport();
        FCUlvex* manager = host_ != nullptr ? host_->getManager() : nullptr;
        // The clipboard entry is already gone here, so an incomplete request, or one that comes
        // before viewport and manager exist, is dropped and not tried again.
        if (fields.size() < 2 || viewport == nullptr || manager == nullptr) break;
        // Stored before the break request, so the wait that breaks off finds the scene and its
        // number: "12,a,b" asks for scene "a,b" with number 12.
        manager->setSceneRequest(FCString(fields[1].c_str()), std::atoi(fields[0].c_str()));
        // The scene-jump flag: the scenario's wait breaks off and jumps.
        viewport->setBreakRequest();
        break;
    }
    default:
        break;
    }
    return forward(kEditorLink, code, argument);
}

// The data goes on the clipboard first and the message follows, so the editor finds the position
// when it reacts. True means the message was posted, not that it was handled.
bool UxTolmaqWindow::reportPosition() {
    const pf::HWND editor = findPartnerEditor();
    if (editor == nullptr || scenarioPath_.isEmpty()) return false;
    // The number comes first, so the path after the first comma may hold commas itself.
    const std::string text = std::to_string(scriptPosition_) + ',' + scenarioPath_.getText();
    if (!FCClipboardLocalText(hwnd_, kPositionFormat).setText(text.c_str(), true)) return false;
    // Windows does not let a background process take the foreground freely; this permits it and
    // has to come before the post the editor reacts to.
    pf::AllowSetForegroundWindow(pf::ASFW_ANY);
    return pf::PostMessageA(editor, kKbqPos, 0, 0) != 0;
}

pf::LRESULT UxTolmaqWindow::copyScreen(pf::HWND window) {
    FCLayerViewport* viewport = mainViewport();
    // The given window is only checked for existence; the picture comes from the main viewport.
    if (window == nullptr || pf::IsWindow(window) == 0 || viewport == nullptr || viewport->getHwnd() == nullptr)
        return 0;
    // The viewport answers with a pointer to its own surface, which is neither owned nor freed
    // here.
    const auto* picture = reinterpret_cast<const FCVSurface24*>(
        pf::SendMessageA(viewport->getHwnd(), FCLayerViewport::kGetBackSurface, 0, 0));
    if (picture == nullptr) return 0;
    // The render thread composes into the picture under the pixel lock.
    FCLock hold(viewport->getPixelLock());
    // The lock lasts until the function returns, so it covers the whole transfer to the clipboard.
    return FCClipboardData(hwnd_).setSurface(*picture, true) ? 1 : 0;
}

void UxTolmaqWindow::reapplyShaderScaler() {
    FCLayerViewport* viewport = mainViewport();
    // Nothing to do unless scaling runs on the GPU with a shader scaler of 2 or above.
    if (host_ == nullptr || viewport == nullptr || !screenConfig_.isGpuScaling() || screenConfig_.shaderScaler() < 2)
        return;
    // Limits just the number used for the capability lookup; the configuration keeps its own
    // monitor value.
    const int monitor = std::clamp(screenConfig_.monitor, 0, MonitorTable::kMaxMonitors);
    // Forced, in the state the window is in: in full screen a window's
    // mode would take a full-screen-only scaler away.
    const int options = FCLayerViewport::kScreenModeForce |
                        (windowState_ == kStateMaximised ? FCLayerViewport::kScreenModeFullScreen : 0);
    viewport->setScreenMode(hwnd_, host_->getHwnd(), options, screenConfig_.viewportScreenMode(),
                            getCapabilities(monitor));
}

// Null covers both a missing viewport and one whose window does not exist yet, so callers need a
// single check before they send a message.
pf::HWND UxTolmaqWindow::mainViewportWindow() const {
    FCLayerViewport* viewport = mainViewport();
    return viewport != nullptr ? viewport->getHwnd() : nullptr;
}
