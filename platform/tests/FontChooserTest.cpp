// The font chooser: the installed Japanese faces (fontconfig's, judged by
// fc-list), the dialog over them, the handler that answers as the user
// would, and cancellation without either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/Choosers.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/Font.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"

namespace {

using platform::testing::dialogScript;

// The family name under which fontconfig lists the IPA Gothic face first.
constexpr char kFontChooserGothic[] = "IPAGothic";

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
        EXPECT_NE(face.front(), '@') << face;
        const std::string utf8 = pf::toUtf8(pf::CP_ACP, face).value_or("");
        EXPECT_NE(listed.find(utf8), std::string::npos) << utf8;
    }
    EXPECT_NE(std::find(faces.begin(), faces.end(), kFontChooserGothic), faces.end());
    EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
}

TEST(FontChooser, TheDialogTakesTheSelectedFace) {
    const std::vector<std::string> faces = pf::japaneseFaceNames();
    const auto gothic = std::find(faces.begin(), faces.end(), kFontChooserGothic);
    ASSERT_NE(gothic, faces.end());
    pf::LOGFONTA font{};
    std::strcpy(font.lfFaceName, "none");
    font.lfCharSet = 0;
    pf::CHOOSEFONTA request;
    request.lpLogFont = &font;
    dialogScript().expect("FontChooser").selectRow(0x450, static_cast<int>(gothic - faces.begin())).press(pf::IDOK);
    EXPECT_TRUE(pf::chooseFontDialog(request));
    EXPECT_STREQ(font.lfFaceName, kFontChooserGothic);
    EXPECT_EQ(font.lfCharSet, pf::SHIFTJIS_CHARSET);
    // Cancel leaves the font as it was.
    std::strcpy(font.lfFaceName, "none");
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

}  // namespace
