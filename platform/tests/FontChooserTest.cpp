// The font chooser: the installed Japanese faces (fontconfig's, judged by
// fc-list), the dialog over them, the handler that answers as the user
// would, and cancellation without either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/Choosers.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/Font.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"
#include "platform/system/Resources.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "platform/controls/Dialog.h"

namespace {

using platform::testing::dialogScript;

// The family name under which fontconfig lists the IPA Gothic face first.
constexpr char kFontChooserGothic[] = "IPAGothic";

// Runs fc-list and collects its output as one text. Lines longer than the buffer arrive in pieces
// and join up again by the appending. A pipe that does not open gives an empty text, in which no
// face name can be found.
std::string fontChooserFcList() {
    std::string out;
    FILE* pipe = popen("fc-list :lang=ja family", "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

TEST(FontChooser, ListsTheInstalledJapaneseFaces) {
    const std::vector<std::string> faces = pf::japaneseFaceNames();
    ASSERT_FALSE(faces.empty());
    const std::string listed = fontChooserFcList();
    for (const std::string& face : faces) {
        // On Windows a leading @ marks the variant of a face for vertical writing; the list leaves
        // those out.
        EXPECT_NE(face.front(), '@') << face;
        // Face names are in the active code page while fc-list writes UTF-8, so they are converted
        // before the search.
        const std::string utf8 = pf::toUtf8(pf::CP_ACP, face).value_or("");
        EXPECT_NE(listed.find(utf8), std::string::npos) << utf8;
    }
    EXPECT_NE(std::find(faces.begin(), faces.end(), kFontChooserGothic), faces.end());
    // Looks for equal neighbours, which is where an ordered list would put a repeated name.
    EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
}

TEST(FontChooser, TheDialogTakesTheSelectedFace) {
    const std::vector<std::string> faces = pf::japaneseFaceNames();
    // The position in the face list doubles as the row number in the dialog, so the script below
    // can select by index.
    const auto gothic = std::find(faces.begin(), faces.end(), kFontChooserGothic);
    ASSERT_NE(gothic, faces.end());
    pf::LOGFONTA font{};
    // Start values that differ from the expected result, so that both the face and the character
    // set are seen to be written.
    std::strcpy(font.lfFaceName, "none");
    font.lfCharSet = 0;
    pf::CHOOSEFONTA request;
    request.lpLogFont = &font;
    // The answers are queued before the dialog opens, because chooseFontDialog returns only when
    // the dialog has ended. 0x450 is the id of the face list.
    dialogScript().expect("FontChooser").selectRow(0x450, static_cast<int>(gothic - faces.begin())).press(pf::IDOK);
    EXPECT_TRUE(pf::chooseFontDialog(request));
    EXPECT_STREQ(font.lfFaceName, kFontChooserGothic);
    EXPECT_EQ(font.lfCharSet, pf::SHIFTJIS_CHARSET);
    // Cancel leaves the font as it was.
    std::strcpy(font.lfFaceName, "none");
    // The face was put back to "none" first, since the accepted dialog above had changed it.
    dialogScript().expect("FontChooser").press(pf::IDCANCEL);
    EXPECT_FALSE(pf::chooseFontDialog(request));
    EXPECT_STREQ(font.lfFaceName, "none");
}

TEST(FontChooser, AsksTheHandlerElseCancels) {
    pf::LOGFONTA font{};
    pf::CHOOSEFONTA request;
    request.lpLogFont = &font;
    // No handler and no display: cancelled, as a user who closes it.
    EXPECT_EQ(pf::ChooseFontA(&request), pf::FALSE);
    EXPECT_EQ(pf::ChooseFontA(nullptr), pf::FALSE);
    // The handler changes the caller's request in place, and its true becomes the call's TRUE.
    // Setting it hands back the former handler, which is restored at the end so that later tests
    // again start without this one.
    const auto previous = pf::setFontChooserHandler([](pf::CHOOSEFONTA& asked) {
        std::strcpy(asked.lpLogFont->lfFaceName, "IPAMincho");
        asked.rgbColors = 0x0000FF;
        return true;
    });
    EXPECT_EQ(pf::ChooseFontA(&request), pf::TRUE);
    EXPECT_STREQ(font.lfFaceName, "IPAMincho");
    EXPECT_EQ(request.rgbColors, 0x0000FFu);
    pf::setFontChooserHandler(previous);
}

// The hook hears the start with the request (its custom data) and the
// commands first; a template of the caller's module takes the place of the
// chooser's own.
pf::LPARAM fontHookData = 0;
int fontHookCommands = 0;
// At the start lParam points to the request, from which the custom data is taken. Command 1234 is
// counted and turned into a cancel; returning 1 reports it as handled. The cancel is posted, not
// sent, so it is dealt with after the hook has returned. It then passes through here with 0, left
// to the chooser.
std::uintptr_t fontHook(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        fontHookData = reinterpret_cast<const pf::CHOOSEFONTA*>(lParam)->lCustData;
        return 1;
    }
    if (message != pf::WM_COMMAND || pf::LOWORD(wParam) != 1234) return 0;
    ++fontHookCommands;
    pf::PostMessageA(dialog, pf::WM_COMMAND, pf::IDCANCEL, 0);
    return 1;
}

TEST(FontChooser, TheHookAndTheCallersTemplate) {
    pf::LOGFONTA font{};
    pf::CHOOSEFONTA request;
    request.lpLogFont = &font;
    request.Flags = pf::CF_ENABLEHOOK;
    request.lCustData = 77;
    request.lpfnHook = &fontHook;
    // The script presses nothing but 1234, so the dialog ends only through the cancel that the
    // hook posts.
    dialogScript().expect("FontChooser").press(1234);
    EXPECT_FALSE(pf::chooseFontDialog(request));
    EXPECT_EQ(fontHookData, 77);
    EXPECT_EQ(fontHookCommands, 1);

    // A made-up handle value: it serves as the key under which the template is registered, looked
    // up and removed.
    const auto module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7192});
    pf::DialogTemplate layout;
    layout.style = pf::WS_POPUP | pf::WS_CAPTION;
    layout.cx = 200;
    layout.cy = 160;
    pf::DialogItemTemplate list;
    // The same id as the list in the chooser's own dialog, so the caller's layout offers the
    // control under the number the chooser uses.
    list.id = 0x450;
    list.className = "SysListView32";
    list.style = pf::WS_CHILD | pf::WS_VISIBLE | pf::LVS_REPORT;
    list.cx = 180;
    list.cy = 120;
    layout.items.push_back(list);
    pf::addDialogTemplate(module, "OwnFontChooser", layout);
    // Added to the flags, so the hook stays enabled along with the template.
    request.Flags |= pf::CF_ENABLETEMPLATE;
    request.hInstance = module;
    request.lpTemplateName = "OwnFontChooser";
    // Reset, so that 77 can only come from a new call of the hook.
    fontHookData = 0;
    dialogScript().expect("OwnFontChooser").press(pf::IDCANCEL);
    EXPECT_FALSE(pf::chooseFontDialog(request));
    EXPECT_EQ(fontHookData, 77) << "the hook asked on the caller's template too";
    pf::removeResources(module);
    // A module without the template: the chooser's own.
    dialogScript().expect("FontChooser").press(pf::IDCANCEL);
    // The request still names the removed template, so this shows the fallback rather than a
    // request without one.
    EXPECT_FALSE(pf::chooseFontDialog(request));
}

}  // namespace
