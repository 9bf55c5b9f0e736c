// The engine's requests to the manager window that reach into the engine:
// the game picture copied to the clipboard, the partner editor's scene and
// layout handed to the engine manager, and a font file for this process.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FCClipboardLocalText.h"
#include "game/LaunchFlags.h"
#include "game/UxGameHostWindow.h"
#include "game/UxTolmaqWindow.h"
#include "game/tests/EngineThreadRequest.h"
#include "game/tests/LaunchFixture.h"
#include "host/FCUlvex.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

using platform::testing::DialogScript;

// A manager whose engine shows its picture in a layer viewport of the test.
class EngineLinkManager : public UxTolmaqWindow {
public:
    EngineLinkManager() : UxTolmaqWindow(nullptr, "", pf::SW_SHOWNORMAL, "") {}
    // reset() nulls the pointer before it deletes the viewport, so a mainViewport() call made
    // while the viewport goes down gets null. The base class part is still whole at that point.
    ~EngineLinkManager() override { viewport_.reset(); }

    // Needs a manager that make() has created, because the viewport is built on the host window's
    // handle and the view size. The manager keeps ownership; the reference holds until the manager
    // goes or this runs again. A failed create() is recorded, yet the viewport is still returned.
    FCLayerViewport& attachViewport() {
        viewport_ = std::make_unique<FCLayerViewport>(getHostWindow()->getHwnd(), FCString("view.main"), 0, 0,
                                                      getViewWidth(), getViewHeight());
        EXPECT_EQ(viewport_->create(), 1);
        return *viewport_;
    }

protected:
    // Null until attachViewport() has run, which is how the tests get the manager's answers
    // without a viewport.
    FCLayerViewport* mainViewport() const override { return viewport_.get(); }

private:
    std::unique_ptr<FCLayerViewport> viewport_;
};

// The text of a registered format on the clipboard ("<none>" without one).
std::string engineLinkClipboard(const char* format) {
    const FCClipboardLocalText text(nullptr, format);
    return text.isPresent() ? text.getLastRead().getText() : "<none>";
}

// The CF_DIB block on the clipboard; empty without one.
std::vector<pf::BYTE> engineLinkDib() {
    std::vector<pf::BYTE> bytes;
    if (pf::OpenClipboard(nullptr) == 0) return bytes;
    // The handle stays the clipboard's: the block is locked, copied and unlocked but not freed,
    // and the copy is made before CloseClipboard(), after which the handle may no longer be used.
    if (pf::HGLOBAL block = pf::GetClipboardData(pf::CF_DIB)) {
        if (const auto* data = static_cast<const pf::BYTE*>(pf::GlobalLock(block))) {
            bytes.assign(data, data + pf::GlobalSize(block));
            pf::GlobalUnlock(block);
        }
    }
    pf::CloseClipboard();
    return bytes;
}

// Runs the command through the shell and collects its standard output; error text comes along
// where the command itself redirects it. The status is left untouched when the pipe can't be
// opened.
std::string engineLinkCommand(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    const int result = ::pclose(pipe);
    // pclose() gives a wait status, not the exit code; a command ended by a signal has no exit
    // code and becomes -1.
    if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

// The grey levels of a character drawn in the face at 32 pixels, with its
// box's size in front.
std::vector<pf::BYTE> engineLinkGlyph(const char* face, char code) {
    const pf::HDC dc = pf::CreateCompatibleDC(nullptr);
    // A negative height asks for the character height without internal leading. An unknown face
    // still gives a font, since the mapper substitutes another, so callers have to compare glyphs
    // to tell whether a face is known.
    const pf::HFONT font = pf::CreateFontA(-32, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, face);
    const pf::HGDIOBJ previous = pf::SelectObject(dc, font);
    // A FIXED is the fraction followed by the whole part, so {0, 1} is 1.0 and the matrix leaves
    // the glyph unscaled.
    const pf::MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    pf::GLYPHMETRICS metrics{};
    const pf::DWORD size = pf::GetGlyphOutlineA(dc, static_cast<pf::BYTE>(code), pf::GGO_GRAY4_BITMAP, &metrics, 0,
                                                nullptr, &identity);
    // The box size goes in front so that bitmaps with the same bytes but different shapes compare
    // unequal. A glyph without a bitmap leaves just these two bytes.
    std::vector<pf::BYTE> levels{static_cast<pf::BYTE>(metrics.gmBlackBoxX), static_cast<pf::BYTE>(metrics.gmBlackBoxY)};
    if (size != pf::GDI_ERROR && size > 0) {
        std::vector<pf::BYTE> bitmap(size);
        pf::GetGlyphOutlineA(dc, static_cast<pf::BYTE>(code), pf::GGO_GRAY4_BITMAP, &metrics, size, bitmap.data(),
                             &identity);
        levels.insert(levels.end(), bitmap.begin(), bitmap.end());
    }
    pf::SelectObject(dc, previous);
    pf::DeleteObject(font);
    pf::DeleteDC(dc);
    return levels;
}

class ManagerEngineLinkTest : public LaunchFixture {
protected:
    ManagerEngineLinkTest() : LaunchFixture("ManagerEngineLinkTest", "Engine link test") {}

    void SetUp() override {
        LaunchFixture::SetUp();
        UxGameHostWindow::holdEngine(true);
    }

    // Returns void because ASSERT_EQ needs that, so a failed create() ends make() but not the
    // calling test.
    static void make(UxTolmaqWindow& manager) {
        manager.selectLanguage("JP", "");
        manager.setViewSize(800, 600);
        // Queued before create(), since the dialog comes up inside that call.
        DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
        ASSERT_EQ(manager.create(), 1);
    }

    platform::testing::TempDrive drive_;
    platform::testing::ScopedProgramPath program_{std::string(BUNDLE_DIR) + "/game"};
};

TEST_F(ManagerEngineLinkTest, TheGamePictureGoesToTheClipboardAsADibOfTwentyFourBitRows) {
    EngineLinkManager manager;
    make(manager);
    const pf::HWND window = manager.getHwnd();
    EXPECT_EQ(sendFromEngineThread(window, UxTolmaqWindow::kCopyScreen, reinterpret_cast<pf::WPARAM>(window), 0), 0)
        << "no viewport yet";

    FCLayerViewport& viewport = manager.attachViewport();
    // The surface comes back as a pointer in the message result and stays the viewport's; the test
    // writes into it directly.
    auto* picture = reinterpret_cast<FCVSurface24*>(
        pf::SendMessageA(viewport.getHwnd(), FCLayerViewport::kGetBackSurface, 0, 0));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->getWidth(), 800);
    ASSERT_EQ(picture->getHeight(), 600);
    // Rows bottom-up in memory: (x, y) is the word x + (599 - y) * 800.
    auto* words = reinterpret_cast<pf::DWORD*>(picture->getBits());
    // The top row is the last in memory: (0, 0) is word 479200, (799, 599) word 799 and (5, 7)
    // word 473605.
    words[0 + 599 * 800] = 0x112233;   // top left
    words[799 + 0 * 800] = 0xA0B0C0;   // bottom right
    words[5 + (599 - 7) * 800] = 0xFF8001;

    EXPECT_EQ(sendFromEngineThread(window, UxTolmaqWindow::kCopyScreen, reinterpret_cast<pf::WPARAM>(window), 0), 1);
    const std::vector<pf::BYTE> dib = engineLinkDib();
    // DIB rows are padded to four bytes; 2400 needs no padding, so row starts are plain multiples
    // of kRow and the block comes to 1440072 bytes.
    constexpr std::size_t kRow = 800 * 3;  // a multiple of 4
    // The header, the rows and the block's 32 zero bytes after them.
    ASSERT_EQ(dib.size(), 40 + kRow * 600 + 32);
    // Offset 14 of BITMAPINFOHEADER is the low byte of biBitCount.
    EXPECT_EQ(dib[14], 24) << "24-bit rows";
    // Bytes lie blue, green, red and rows bottom-up: (5, 7) starts at 40 + 592 * 2400 + 15 =
    // 1420855, where 01 80 FF reads back as 0xFF8001.
    const auto pixel = [&](int x, int y) {
        const std::size_t at = 40 + static_cast<std::size_t>(599 - y) * kRow + static_cast<std::size_t>(x) * 3;
        return static_cast<pf::DWORD>(dib[at]) | static_cast<pf::DWORD>(dib[at + 1]) << 8 |
               static_cast<pf::DWORD>(dib[at + 2]) << 16;
    };
    EXPECT_EQ(pixel(0, 0), 0x112233u);
    EXPECT_EQ(pixel(799, 599), 0xA0B0C0u);
    EXPECT_EQ(pixel(5, 7), 0xFF8001u);

    // The window named must exist.
    FCClipboardLocalText(nullptr, "EngineLinkMarker").setText("kept", true);
    // A handle that was real and then destroyed, so the refusal rests on the window's existence;
    // the request after it covers the null handle.
    const pf::HWND gone = pf::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    pf::DestroyWindow(gone);
    EXPECT_EQ(sendFromEngineThread(window, UxTolmaqWindow::kCopyScreen, reinterpret_cast<pf::WPARAM>(gone), 0), 0);
    EXPECT_EQ(sendFromEngineThread(window, UxTolmaqWindow::kCopyScreen, 0, 0), 0);
    // A copy has to empty the clipboard first, so the surviving marker shows that the refused
    // requests stopped before touching it.
    EXPECT_EQ(engineLinkClipboard("EngineLinkMarker"), "kept") << "nothing copied";
}

TEST_F(ManagerEngineLinkTest, TheEditorsSceneAndLayoutReachTheEngineManager) {
    EngineLinkManager manager;
    make(manager);
    const pf::HWND window = manager.getHwnd();
    FCUlvex* engine = manager.getHostWindow()->startManager(0);
    ASSERT_NE(engine, nullptr);

    // Without the main viewport the scene is taken but goes nowhere.
    FCClipboardLocalText(nullptr, "PelorinSceneName").setText("4,early", true);
    sendFromEngineThread(window, UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkSceneName, 0);
    EXPECT_EQ(engineLinkClipboard("PelorinSceneName"), "<none>");
    EXPECT_STREQ(engine->getSceneRequestName().getText(), "");

    // A scene name with commas stays whole; the viewport's scene-jump flag
    // tells the scenario.
    FCLayerViewport& viewport = manager.attachViewport();
    // Split at the first comma alone: 3 is the number and "scene,a" the name.
    FCClipboardLocalText(nullptr, "PelorinSceneName").setText("3,scene,a", true);
    sendFromEngineThread(window, UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkSceneName, 0);
    EXPECT_STREQ(engine->getSceneRequestName().getText(), "scene,a");
    EXPECT_EQ(engine->getSceneRequestNumber(), 3);
    EXPECT_TRUE(viewport.isBreakRequested());
    EXPECT_EQ(engineLinkClipboard("PelorinSceneName"), "<none>");

    // The layout: kept, handed to the engine manager, and the viewport
    // told; its answer comes back.
    FCClipboardLocalText(nullptr, "SketchLayoutText").setText("layout three", true);
    // The manager passes on the viewport's answer; a manager without a viewport answers the same
    // request with 0.
    EXPECT_EQ(sendFromEngineThread(window, UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkTakeLayout, 0),
              FCLayerViewport::kExchangeTaken);
    EXPECT_STREQ(manager.getLayoutText().getText(), "layout three");
    EXPECT_STREQ(engine->getEditorText().getText(), "layout three");
    EXPECT_EQ(engineLinkClipboard("SketchLayoutText"), "<none>");
}

TEST_F(ManagerEngineLinkTest, AFontFileAddedOnRequestDrawsInThisProcessOnly) {
    // Debian's DejaVu Sans under a family name of its own.
    const std::string file = drive_.hostPath("fonts/request-face.ttf");
    drive_.writeFile("fonts/.keep", "");
    int status = -1;
    // The rewritten name ids cover the family, full and PostScript names, while the outlines stay
    // as they are. The new face must therefore draw the same glyph as DejaVu Sans.
    const std::string made = engineLinkCommand(
        "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
        "[r.__setattr__('string', 'VantrelRequestFace') for r in f['name'].names if r.nameID in (1, 4, 16)]; "
        "[r.__setattr__('string', 'VantrelRequestFace') for r in f['name'].names if r.nameID == 6]; "
        "f.save(sys.argv[2])\" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf '" + file + "' 2>&1",
        &status);
    ASSERT_EQ(status, 0) << made;

    EngineLinkManager manager;
    make(manager);
    const std::vector<pf::BYTE> dejaVu = engineLinkGlyph("DejaVu Sans", 'g');
    // More than the two size bytes, so a real bitmap is compared and not two failures.
    ASSERT_GT(dejaVu.size(), 2u);
    EXPECT_NE(engineLinkGlyph("VantrelRequestFace", 'g'), dejaVu) << "not known before";
    // The request takes the drive path with backslashes, while python3 was given the host path of
    // the same file.
    const std::string name = drive_.root() + "fonts\\request-face.ttf";
    EXPECT_EQ(sendFromEngineThread(manager.getHwnd(), UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kAddFont,
                         reinterpret_cast<pf::LPARAM>(name.c_str())),
              1);
    EXPECT_EQ(engineLinkGlyph("VantrelRequestFace", 'g'), dejaVu);
    // fc-list runs as its own process, so its list is what other programs see; the status check
    // keeps a failed run from passing as a missing face.
    const std::string listed = engineLinkCommand("fc-list : family 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listed.find("VantrelRequestFace"), std::string::npos) << "other programs do not see it";
    pf::RemoveFontResourceExA(name.c_str(), pf::FR_PRIVATE, nullptr);
}

}  // namespace
