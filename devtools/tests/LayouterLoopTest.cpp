// The layouter headless, its input posted through the input router while it
// runs on a scenario thread of its own: the insertion screen of a dropped
// picture (its rows, Esc and a right click, a drop on a row and between
// two rows), and the main loop in the layouter's editor mode (Page Up with
// nothing to undo, right clicks that open nothing, the property dialog's
// removal, dropped files, a colour layer, a layout from the palette, the
// drag-out to the editor program) and a quit that leaves nothing behind.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/DevtoolsStartup.h"
#include "devtools/LayoutItem.h"
#include "devtools/LayoutItemManager.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "platform/bridge/EditorBridge.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/InputRouter.h"
#include "screens/tests/StartedSystemFixture.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;
using platform::testing::MessageBoxScript;

constexpr int kList = 216;
constexpr int kNewPicture = 220;
constexpr int kToolbar = 209;

class LayouterLoop : public StartedSystemFixture<PelorinSystem> {
protected:
    LayouterLoop() : program_(drive_.hostPath("game/vantrel")) {
        DevtoolsStartup::install();
        bundle_.emplace(std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7199, 932);
        manager_->getHostBlock().editorMode = 2;
        start(kbq_test::kSmallRunParam, nullptr);
        // The tool pictures: 8-bit strips (a check has four cells).
        runInDrive(
            "mkdir -p game/tools/layouter game/res/g/ev/00 elsewhere && /usr/bin/python3 -c \""
            "from PIL import Image\n"
            "import sys\n"
            "def strip(name, w, h):\n"
            "    im = Image.new('P', (w, h), 1); im.putpalette([0, 0, 0, 255, 255, 255] * 128); "
            "im.save('game/tools/layouter/' + name + '.bmp')\n"
            "for n in ['ch_x', 'ch_y', 'ch_l', 'ch_m']: strip(n, 48, 12)\n"
            "for n in ['cg', 'undo', 'redo', 'get']: strip(n, 36, 12)\n"
            "for n, w, h in [('icon', 420, 28), ('num', 96, 10), ('tn', 204, 154), ('menu', 30, 66)]: "
            "Image.new('RGB', (w, h), (60, 60, 60)).save('game/tools/layouter/' + n + '.bmp')\n"
            "for n in ['m_sv', 'm_ld', 'm_fl', 'm_cl', 'm_ss']: strip(n, 30, 12)\n"
            "Image.new('RGB', (160, 120), (200, 40, 40)).save('game/res/g/ev/00/0012.bmp')\n"
            "Image.new('RGB', (160, 120), (40, 200, 40)).save('game/res/g/ev/00/0013.bmp')\n"
            "Image.new('RGB', (64, 48), (40, 40, 200)).save('elsewhere/0014.bmp')\n"
            "\" && for f in game/tools/layouter/*.bmp game/res/g/ev/00/*.bmp elsewhere/*.bmp; do "
            "mv \"$f\" \"${f%.bmp}.gyu\"; done");
        onScenario([&] { layouter_ = std::make_unique<LayoutItemManager>(*owner_); });
    }
    ~LayouterLoop() override {
        onScenario([&] { layouter_.reset(); });
        manager_->getHostBlock().frameWindow = nullptr;
        bundle_.reset();
    }

    std::string layout() {
        FCString text;
        onScenario([&] { layouter_->serialize(text); });
        return text.getText();
    }
    void apply(const std::string& text) {
        onScenario([&] { layouter_->apply(FCString(text.c_str()), -1, -1); });
    }
    FCRect layerRect(int lid) {
        FCLock hold(viewport().getViewportLock());
        FCRect rect;
        if (viewport().isLayerInUse(lid)) viewport().getLayer(lid)->getRects(nullptr, &rect);
        return rect;
    }
    // The insertion screen on a scenario thread while the player plays.
    bool dropScreen(const char* path, const std::function<void()>& player) {
        bool result = true;
        playWhile(
            finished_, [&] { result = owner_->layouterDropCgNotify(layouter_.get(), path, kToolbar, 0, 0xFF8000); },
            player, "the insertion screen");
        return result;
    }
    // Where layer 220 opens: beside the list (120 wide at x 340), 150 down.
    static constexpr int kNewPictureX = 476 + 20;
    static constexpr int kNewPictureY = 150 + 20;
    // The pointer put over the new picture before the screen opens (no
    // wait takes the move); a click there, posted, starts the drag.
    void pointAtNewPicture() {
        pf::POINT point{kNewPictureX, kNewPictureY};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
    }
    void postClick() {
        const pf::LPARAM at = pf::MAKELPARAM(kNewPictureX, kNewPictureY);
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at);
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONUP, 0, at);
    }
    // Layer 220 dragged to (x, y): the click that starts the drag, the
    // layer put there (the render thread, which moves it after the
    // pointer, is stopped) once the first message is gone, then the click
    // that drops it.
    void dragNewPictureTo(int x, int y) {
        ASSERT_TRUE(screenWaiting());
        postClick();
        ASSERT_TRUE(host::test::serveUntil([&] { return textLayerClear(); })) << "the drag did not start";
        ASSERT_TRUE(waitRunning());
        {
            FCLock hold(viewport().getViewportLock());
            viewport().moveLayer(kNewPicture, x, y, nullptr);
        }
        postClick();
    }
    bool textLayerClear() {
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(219)) return false;
        FCLayerSurface* text = viewport().getLayer(219);
        if (text->getLevel() != 16) return false;
        UxLayerSurface& surface = text->getSurface();
        for (int y = 0; y < surface.height(); y += 3)
            for (int x = 0; x < surface.width(); x += 3)
                if (surface.getPixel(x, y) != 0) return false;
        return true;
    }
    // The screen open (its thumbnails faded in) and waiting.
    bool screenWaiting() {
        return host::test::serveUntil([&] {
                   FCLock hold(viewport().getViewportLock());
                   return viewport().isLayerInUse(kNewPicture) && viewport().getLayer(kNewPicture)->getLevel() == 16;
               }) &&
               waitRunning();
    }
    // The pointer moved to (x, y) and the move taken by the waiting loop,
    // then a click there (a wait that does not keep its queue would lose a
    // press that came with the move).
    void clickAt(int x, int y, bool right = false) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        EXPECT_TRUE(host::test::serveUntil([&] {
            const FCPoint seen = viewport().getPointerPoint();
            return seen.x == x && seen.y == y;
        }));
        ASSERT_TRUE(waitRunning());
        routeClick(x, y, right);
    }
    bool insertionLayersGone() {
        for (int lid = 215; lid <= 220; ++lid)
            if (layerInUse(lid)) return false;
        return true;
    }
    // The layouter on a scenario thread, ended by a quit once the player is
    // done; true when the quit came out of it.
    bool layouter(const std::function<void()>& player, const FCRect& area = FCRect(0, 0, 800, 600)) {
        bool quit = false;
        playWhile(
            finished_,
            [&] {
                try {
                    owner_->edit(area);
                } catch (const ExitScenarioException&) {
                    quit = true;
                }
            },
            [&] {
                ASSERT_TRUE(waitRunning());
                player();
                manager_->requestQuit();
            },
            "the layouter");
        return quit;
    }
    void key(int code) { pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0); }
    bool toolbarItemEnabled(int id) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(kToolbar) && viewport().getLayer(kToolbar)->isSelectItemEnabled(id);
    }
    // A layout text from the editor's palette: on the clipboard in its
    // format, then the viewport told.
    void paletteLayout(const std::string& text) {
        ASSERT_NE(pf::OpenClipboard(nullptr), 0);
        pf::EmptyClipboard();
        const pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, text.size() + 1);
        std::memcpy(pf::GlobalLock(block), text.c_str(), text.size() + 1);
        pf::GlobalUnlock(block);
        pf::SetClipboardData(pf::RegisterClipboardFormatA(FCLayerViewport::kLocalTextFormat), block);
        pf::CloseClipboard();
        pf::PostMessageA(viewport().getHwnd(), FCLayerViewport::kLocalTextMessage, 0, 0);
    }
    bool acceptsFiles() {
        return (pf::GetWindowLongPtrA(viewport().getHwnd(), pf::GWL_EXSTYLE) & pf::WS_EX_ACCEPTFILES) != 0;
    }
    int lidOf(int vlid) {
        int lid = 0;
        onScenario([&] { lid = owner_->cmdLid2lid(vlid); });
        return lid;
    }

    // A frame window that names an editor window (request 512), which
    // answers what the layouter sends it.
    void attachEditor(std::function<std::optional<pf::LRESULT>(pf::UINT, pf::WPARAM, pf::LPARAM)> answer) {
        editor_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 50, 50}, nullptr,
                        [answer](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                                 pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                            if (message < 0x8000) return std::nullopt;
                            return answer(message, wParam, lParam);
                        });
        frame_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 50, 50}, nullptr,
                       [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                           if (message != PelorinSystem::kTolmaqMessage) return std::nullopt;
                           return wParam == 512 ? reinterpret_cast<pf::LRESULT>(editor_->handle()) : 0;
                       });
        manager_->getHostBlock().frameWindow = frame_->handle();
    }

    std::optional<platform::testing::TestWindow> editor_;
    std::optional<platform::testing::TestWindow> frame_;
    platform::testing::ScopedProgramPath program_;
    std::optional<widgets_testing::LanguageBundleScope> bundle_;
    std::unique_ptr<LayoutItemManager> layouter_;
};

// A colour item of that script id at (x, y), w x h.
std::string colourItem(int vlid, int x, int y, int w, int h) {
    return ",0," + std::to_string(vlid) + "," + std::to_string(LayoutItem::colourCode(0x00336699)) + "," +
           std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) +
           ",0,0,0,0,16,-2,0,0,0";
}

TEST_F(LayouterLoop, TheInsertionScreenCancelledLeavesTheLayout) {
    const std::string path = "U:\\game\\res\\g\\ev\\00\\0012.gyu";
    const std::string before = layout();
    FCRect list;
    EXPECT_FALSE(dropScreen(path.c_str(), [&] {
        ASSERT_TRUE(waitRunning());
        list = layerRect(kList);
        EXPECT_TRUE(layerInUse(kNewPicture));
        key(27);
    }));
    EXPECT_EQ(list.getHeight(), 200) << "the background's row and the end row";
    EXPECT_EQ(list.getTop(), 50);
    EXPECT_TRUE(insertionLayersGone());
    EXPECT_EQ(layout(), before);
    EXPECT_FALSE(dropScreen(path.c_str(), [&] {
        ASSERT_TRUE(screenWaiting());
        routeClick(600, 400, true);
    }));
    EXPECT_TRUE(insertionLayersGone());
    EXPECT_EQ(layout(), before);
}

TEST_F(LayouterLoop, ADropOnARowReplacesItAndBetweenRowsInserts) {
    const std::string path = "U:\\game\\res\\g\\ev\\00\\0013.gyu";
    apply("1" + colourItem(610, 100, 100, 160, 120));
    const std::string before = layout();
    // Row 1 (610) lies at y 150 to 240 of the screen.
    pointAtNewPicture();
    EXPECT_TRUE(dropScreen(path.c_str(), [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(layerRect(kList).getHeight(), 300);
        dragNewPictureTo(420, 170);
    }));
    EXPECT_TRUE(insertionLayersGone());
    const std::string replaced = layout();
    EXPECT_NE(replaced, before);
    ASSERT_NE(layouter_->getItem(610), nullptr);
    EXPECT_STREQ(layouter_->getItem(610)->source.getText(), "13") << replaced;
    EXPECT_EQ(layouter_->items().size(), 1u) << replaced;
    // Across the boundary of the background's row and row 1: a new layer
    // half-way between, (lid 102 - 92) / 2 + 600.
    pointAtNewPicture();
    EXPECT_TRUE(dropScreen(path.c_str(), [&] {
        ASSERT_TRUE(waitRunning());
        dragNewPictureTo(420, 120);
    }));
    EXPECT_EQ(layouter_->items().size(), 2u) << layout();
    ASSERT_NE(layouter_->getItem(605), nullptr) << layout();
    EXPECT_STREQ(layouter_->getItem(605)->source.getText(), "13");
}

TEST_F(LayouterLoop, APaletteLayoutThePropertyDialogAndAQuit) {
    const int lid = lidOf(610);
    EXPECT_FALSE(acceptsFiles());
    EXPECT_TRUE(layouter([&] {
        EXPECT_TRUE(layerInUse(kToolbar));
        EXPECT_TRUE(acceptsFiles());
        EXPECT_FALSE(toolbarItemEnabled(205)) << "nothing to undo";
        // Page Up read by the loop before the palette's layout comes: a key
        // the manager took while the layout's notice ended the wait would
        // be read after the layout, and undo it.
        const unsigned seen = armings();
        key(33);
        ASSERT_TRUE(host::test::serveUntil([&] { return manager_->getLastInput() == 33; }));
        ASSERT_TRUE(stillWaiting(seen));
        EXPECT_FALSE(toolbarItemEnabled(205)) << "Page Up with nothing to undo changes nothing";
        paletteLayout("1" + colourItem(610, 100, 100, 160, 120));
        EXPECT_TRUE(host::test::serveUntil([&] { return layerInUse(lid); })) << "the palette's layout applied";
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(toolbarItemEnabled(205)) << "the layout before it can be had back";
        // The toolbar (above 208) opens nothing: no dialog is expected.
        routeClick(10, 10, true);
        ASSERT_TRUE(waitRunning());
        DialogScript::instance().expect(183).press(1013);
        routeClick(150, 150, true);
        EXPECT_TRUE(host::test::serveUntil([&] { return !layerInUse(lid); }));
        ASSERT_TRUE(waitRunning());
    }));
    EXPECT_FALSE(acceptsFiles()) << "drops refused again";
    for (int lid : {209, 210, 211, 212, 213, 214, 222}) EXPECT_FALSE(layerInUse(lid)) << lid;
}

TEST_F(LayouterLoop, DroppedFilesOutsideThePicturesWarnOnceAndTheOthersArePlaced) {
    attachEditor([](pf::UINT, pf::WPARAM, pf::LPARAM) { return std::optional<pf::LRESULT>(0); });
    MessageBoxScript::instance().expect(pf::IDOK, "warning");
    for (const char* vlid : {"610", "611"})
        DialogScript::instance().expect(167).check(1022).setText(1093, vlid).press(pf::IDOK);
    const int first = lidOf(610);
    const int second = lidOf(611);
    // The placement area is not the whole window: the register dialog.
    EXPECT_TRUE(layouter(
        [&] {
            pf::POINT point{600, 400};
            pf::ClientToScreen(viewport().getHwnd(), &point);
            pf::routeDrop({drive_.hostPath("game/res/g/ev/00/0012.gyu"), drive_.hostPath("elsewhere/0014.gyu"),
                           drive_.hostPath("game/res/g/ev/00/0013.gyu")},
                          point);
            EXPECT_TRUE(host::test::serveUntil([&] { return layerInUse(first) && layerInUse(second); }));
            ASSERT_TRUE(waitRunning());
        },
        FCRect(0, 0, 400, 300)));
    EXPECT_TRUE(layerInUse(second)) << "the layout's own layers stay as the layouter leaves them";
}

TEST_F(LayouterLoop, TheFillButtonAddsAColourLayer) {
    const int lid = lidOf(616);
    DialogScript::instance().expect(179).setText(1091, "FF8000").press(pf::IDOK);
    pointAtNewPicture();
    EXPECT_TRUE(layouter([&] {
        // The tool menu's check (38 from the right, 17 down), then its fill
        // button, third on the menu 35 from the right, 4 below the toolbar;
        // both beyond the test host's 640 x 480, so the clicks are posted.
        const auto post = [&](int x, int y) {
            pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, pf::MAKELPARAM(x, y));
            pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONUP, 0, pf::MAKELPARAM(x, y));
        };
        post(800 - 38 + 4, 17 + 4);
        ASSERT_TRUE(host::test::serveUntil([&] { return layerInUse(210); })) << "the tool menu did not open";
        ASSERT_TRUE(waitRunning());
        post(800 - 35 + 4, 36 + 26 + 4);
        // Between the background's row and the end: a new layer, 616.
        dragNewPictureTo(420, 120);
        EXPECT_TRUE(host::test::serveUntil([&] { return layerInUse(lid); })) << "no colour layer";
        ASSERT_TRUE(waitRunning());
    }));
    EXPECT_TRUE(layerInUse(lid));
    FCRect rect = layerRect(lid);
    EXPECT_EQ(rect, FCRect(0, 0, 800, 600)) << "a colour layer covers the window";
}

TEST_F(LayouterLoop, ExtendedCommand59RunsTheLayouterOnlyInItsMode) {
    manager_->getHostBlock().editorMode = 1;
    onScenario([&] { SystemServices::runPositionEditor(*owner_, 0, 0, 800, 600); });
    EXPECT_FALSE(layerInUse(kToolbar)) << "the position editor's mode: no layouter";
    manager_->getHostBlock().editorMode = 2;
    bool quit = false;
    playWhile(
        finished_,
        [&] {
            try {
                SystemServices::runPositionEditor(*owner_, 0, 0, 800, 600);
            } catch (const ExitScenarioException&) {
                quit = true;
            }
        },
        [&] {
            ASSERT_TRUE(waitRunning());
            EXPECT_TRUE(layerInUse(kToolbar));
            manager_->requestQuit();
        },
        "the layouter");
    EXPECT_TRUE(quit);
    EXPECT_FALSE(layerInUse(kToolbar));
}

// What the editor program would read off the clipboard: a text in a
// format, or the packed picture; "" when it is not there.
std::string clipboardBlock(pf::UINT format) {
    std::string bytes;
    if (pf::OpenClipboard(nullptr) == 0) return bytes;
    if (const pf::HGLOBAL block = pf::GetClipboardData(format)) {
        const auto* data = static_cast<const char*>(pf::GlobalLock(block));
        bytes.assign(data, pf::GlobalSize(block));
        pf::GlobalUnlock(block);
    }
    pf::CloseClipboard();
    return bytes;
}

TEST_F(LayouterLoop, ALayoutDraggedOutGoesToTheEditorWithItsPicture) {
    std::string text;
    std::string picture;
    pf::LPARAM ticks = 0;
    pf::WPARAM size = 0;
    attachEditor([&](pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
        if (message == 0x8015) {
            text = clipboardBlock(pf::RegisterClipboardFormatA("LayouterLocalText"));
            text.resize(std::strlen(text.c_str()));
            ticks = lParam;
            return 12346;
        }
        if (message == 0x8016) {
            picture = platform::EditorBridge::dibToPng(clipboardBlock(pf::CF_DIB));
            size = wParam;
        }
        return 0;
    });
    pf::RECT game{};
    EXPECT_TRUE(layouter([&] {
        paletteLayout("1" + colourItem(610, 100, 100, 160, 120));
        EXPECT_TRUE(host::test::serveUntil([&] { return layerInUse(lidOf(610)); }));
        ASSERT_TRUE(waitRunning());
        // The toolbar's drag-out button (38 from the right; beyond the test
        // host's 640 x 480, so the click is posted), then the button let go
        // outside the game's window.
        const pf::LPARAM button = pf::MAKELPARAM(800 - 38 + 4, 3 + 4);
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, button);
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONUP, 0, button);
        ASSERT_TRUE(host::test::serveUntil([&] { return viewport().isDragging(); })) << "no drag window";
        pf::GetWindowRect(pf::GetAncestor(viewport().getHwnd(), pf::GA_ROOT), &game);
        const pf::POINT outside{game.right + 20, game.top + 30};
        pf::routeMouse(pf::WM_MOUSEMOVE, outside);
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONUP, 0, 0);
        EXPECT_TRUE(host::test::serveUntil([&] { return !picture.empty(); })) << "the editor got no picture";
        ASSERT_TRUE(waitRunning());
    }));
    // The text: the ticks, the drop point and the layout, as python3 reads it.
    const std::string expected = std::to_string(static_cast<unsigned long>(ticks)) + "," +
                                 std::to_string(game.right + 20) + "," + std::to_string(game.top + 30) + ",1,0,610,";
    EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
    const std::string fields = host::test::commandOutput(
        "/usr/bin/python3 -c \"import sys; f = sys.argv[1].split(','); print(len(f), f[3], f[5])\" '" + text + "'");
    EXPECT_EQ(fields, "20 1 610\n") << "ticks, x, y and one item record of 17 fields";
    EXPECT_EQ(size, static_cast<pf::WPARAM>(108 << 16 | 144));
    drive_.writeFile("out.png", picture);
    const std::string png = drive_.hostPath("out.png");
    EXPECT_EQ(std::system(("pngcheck -q '" + png + "' >/dev/null").c_str()), 0) << "pngcheck refuses it";
    EXPECT_EQ(host::test::commandOutput("identify -format '%w x %h' '" + png + "'"), "144 x 108");
}

}  // namespace
