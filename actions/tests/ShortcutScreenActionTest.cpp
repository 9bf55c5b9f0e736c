// Action 274 headless: the game's layout and pictures made by python3/PIL,
// the layer's blocks compared with the picture's columns by ImageMagick
// (compare -metric AE); pointer moves light a key, the binding editor
// (template 213) redraws what it changed, the reset, import and export
// buttons go through action 269 (a recording row here), and the close
// button takes the screen down.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "actions/ActionsStartup.h"
#include "platform/controls/TreeView.h"
#include "platform/testing/DialogScript.h"
#include "platform/windows/InputRouter.h"
#include "screens/tests/StartedSystemFixture.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxPNG.h"
#include "system/PelorinActionParams.h"
#include "widgets/tests/LanguageBundleScope.h"
#include "platform/testing/CommandOutput.h"

namespace {

using platform::testing::dialogScript;

using platform::testing::commandOutput;

// The screen's layer (a script layer id), its place, and a column's size.
constexpr int kKeysScreenLid = 900;
constexpr int kKeysScreenX = 40;
constexpr int kKeysScreenY = 30;
constexpr int kKeysColumnW = 200;
constexpr int kKeysColumnH = 100;
// The keys' rectangles: A, B, the buttons, and C (in the map only).
struct KeysBlock {
    int id, x, y, w, h;
};
constexpr KeysBlock kKeysA = {0x41, 10, 10, 40, 30};
constexpr KeysBlock kKeysB = {0x42, 60, 10, 40, 30};
constexpr KeysBlock kKeysC = {0x43, 110, 60, 30, 30};
constexpr KeysBlock kKeysReset = {156, 110, 10, 20, 20};
constexpr KeysBlock kKeysImport = {157, 135, 10, 20, 20};
constexpr KeysBlock kKeysExport = {158, 160, 10, 20, 20};
constexpr KeysBlock kKeysClose = {159, 160, 60, 30, 30};

std::string screenPython() { return std::ifstream("/usr/bin/python3").good() ? "/usr/bin/python3" : "python3"; }

// The recording row of action 269: its modes and files, in order.
struct KeysFileCall {
    int mode;
    std::string file;
};
std::vector<KeysFileCall>& keysFileCalls() {
    static std::vector<KeysFileCall> calls;
    return calls;
}
// How many calls there were, for the player's thread.
std::atomic<int> keysFileCallCount{0};
int recordFileAction(PelorinSystem&, PelorinActionParams* p) {
    keysFileCalls().push_back({p->p0, p->s0 != nullptr ? p->s0 : ""});
    ++keysFileCallCount;
    return PelorinSystem::kActionNothing;
}
std::atomic<SystemServices::ActionRows> rowsBeforeRecorder{nullptr};
SystemServices::ActionRow recorderRows(int id) {
    if (id == 269) return &recordFileAction;
    return SystemServices::earlierActionRow(rowsBeforeRecorder, id);
}

struct KeysRowsFirst {
    KeysRowsFirst() : previous(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        SystemServices::chainActionRows(&recorderRows, rowsBeforeRecorder);
    }
    ~KeysRowsFirst() { SystemServices::installActionRows(previous); }
    SystemServices::ActionRows previous;
};

class ShortcutScreenTest : private KeysRowsFirst, public StartedSystemFixture<PelorinSystem> {
protected:
    ShortcutScreenTest() : bundle_(std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7274, 932) {
        keysFileCalls().clear();
        keysFileCallCount = 0;
        makeData();
        start(kbq_test::kSmallRunParam, nullptr);
        onScenario([&] { layer_ = owner_->cmdLid2lid(kKeysScreenLid); });
    }

    // The four columns of random blocks, the click map and the layout.
    void makeData() {
        const std::string script = drive_.hostPath("game/make.py");
        std::ofstream(script) << "import sys, random\nfrom PIL import Image\n"
                                 "random.seed(7)\nw, h = 200, 100\n"
                                 "src = Image.new('RGB', (w * 4, h))\n"
                                 "src.putdata([tuple(random.randrange(256) for _ in range(3)) for _ in range(w * 4 * h)])\n"
                                 "src.save(sys.argv[1] + '/screen.png')\n"
                                 "m = Image.new('P', (w, h), 0)\n"
                                 "m.putpalette([v for i in range(256) for v in (i, i, i)])\n"
                                 "for i, x, y, bw, bh in [(0x41,10,10,40,30),(0x42,60,10,40,30),(0x43,110,60,30,30),"
                                 "(156,110,10,20,20),(157,135,10,20,20),(158,160,10,20,20),(159,160,60,30,30)]:\n"
                                 "    m.paste(i, (x, y, x + bw, y + bh))\n"
                                 "m.save(sys.argv[1] + '/map.png')\n";
        drive_.writeFile("game/res/c/.keep", "");
        const std::string command = screenPython() + " '" + script + "' '" + drive_.hostPath("game/res/c") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string layout = "SRC=res\\c\\screen.png\r\nMAP=res\\c\\map.png\r\n";
        for (const KeysBlock& b : {kKeysA, kKeysB, kKeysReset, kKeysImport, kKeysExport, kKeysClose}) {
            char line[64];
            std::snprintf(line, sizeof line, "KEYx%02X=%d,%d,%d,%d\r\n", b.id, b.x, b.y, b.w, b.h);
            layout += line;
        }
        // A rectangle outside the column: the key draws nothing.
        layout += "KEYx44=180,90,40,30\r\n";
        drive_.writeFile("game/res/c/shortcut.layout.zpw", layout);
    }
    // The number of pixels by which the layer's block of the key differs
    // from the same block of the picture's column (ImageMagick's AE).
    int blockDiff(const KeysBlock& b, int column) {
        const std::string shot = drive_.hostPath("game/layer.png");
        EXPECT_TRUE(saveLayer("U:\\game\\layer.png"));
        const std::string script = drive_.hostPath("game/crop.py");
        std::ofstream(script) << "import sys\nfrom PIL import Image\n"
                                 "x, y, w, h, c = map(int, sys.argv[3:8])\n"
                                 "Image.open(sys.argv[1]).convert('RGB').crop((x, y, x + w, y + h)).save(sys.argv[9])\n"
                                 "Image.open(sys.argv[2]).convert('RGB').crop((x + c * 200, y, x + c * 200 + w, y + h))"
                                 ".save(sys.argv[10])\n";
        const std::string a = drive_.hostPath("game/a.png");
        const std::string b2 = drive_.hostPath("game/b.png");
        const std::string crop = screenPython() + " '" + script + "' '" + shot + "' '" +
                                 drive_.hostPath("game/res/c/screen.png") + "' " + std::to_string(b.x) + " " +
                                 std::to_string(b.y) + " " + std::to_string(b.w) + " " + std::to_string(b.h) + " " +
                                 std::to_string(column) + " x '" + a + "' '" + b2 + "'";
        EXPECT_EQ(std::system(crop.c_str()), 0);
        const std::string out =
            commandOutput("compare -metric AE '" + a + "' '" + b2 + "' null: 2>&1; true");
        return std::atoi(out.c_str());
    }
    // The layer's picture as a PNG file.
    bool saveLayer(const char* path) {
        FCLock hold(viewport().getViewportLock());
        UxLayerSurface* surface = owner_->view()->getLayerSurface(layer_);
        if (surface == nullptr || surface->surface24() == nullptr) return false;
        return UxPNG::saveSurface(path, *surface->surface24(), true) == UxPNG::kWritten;
    }
    pf::POINT at(const KeysBlock& b) { return pf::POINT{kKeysScreenX + b.x + b.w / 2, kKeysScreenY + b.y + b.h / 2}; }
    void move(const KeysBlock& b) {
        const unsigned seen = manager_->getInputArmings();
        pf::POINT point = at(b);
        pf::ClientToScreen(viewport().getHwnd(), &point);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        EXPECT_TRUE(host::test::serveUntil([&] { return finished_.load() || manager_->getInputArmings() > seen; }));
        EXPECT_TRUE(waitRunning());
    }
    // A click, and back once the screen has handled it: it called action
    // 269 or showed the editor, then armed its wait again after the redraw
    // that follows them. The close button ends the screen.
    void click(const KeysBlock& b) {
        const int calls = keysFileCallCount.load();
        const std::size_t dialogs = dialogScript().shown().size();
        routeClick(at(b).x, at(b).y, false, true);
        if (b.id == kKeysClose.id) return;
        ASSERT_TRUE(host::test::serveUntil([&] {
            return finished_.load() || keysFileCallCount.load() > calls || dialogScript().shown().size() > dialogs;
        }));
        // The wait's arming was used up by the click: armed again means the
        // screen is back in its loop.
        EXPECT_TRUE(waitRunning());
    }
    // The editor's tree: the item whose text starts with the text selected
    // (none: nothing).
    static void pick(pf::HWND dialog, const char* prefix) {
        const pf::HWND tree = pf::GetDlgItem(dialog, 1101);
        auto next = [&](pf::WPARAM code, pf::HTREEITEM item) {
            return reinterpret_cast<pf::HTREEITEM>(
                pf::SendMessageA(tree, pf::TVM_GETNEXTITEM, code, reinterpret_cast<pf::LPARAM>(item)));
        };
        pf::SendMessageA(tree, pf::TVM_SELECTITEM, pf::TVGN_CARET, 0);
        if (prefix == nullptr) return;
        for (pf::HTREEITEM top = next(pf::TVGN_ROOT, nullptr); top != nullptr; top = next(pf::TVGN_NEXT, top)) {
            for (pf::HTREEITEM c = next(pf::TVGN_CHILD, top); c != nullptr; c = next(pf::TVGN_NEXT, c)) {
                char text[256] = {};
                pf::TVITEMA query{};
                query.mask = pf::TVIF_TEXT | pf::TVIF_HANDLE;
                query.hItem = c;
                query.pszText = text;
                query.cchTextMax = sizeof text;
                pf::SendMessageA(tree, pf::TVM_GETITEMA, 0, reinterpret_cast<pf::LPARAM>(&query));
                if (std::string(text).rfind(prefix, 0) != 0) continue;
                pf::SendMessageA(tree, pf::TVM_SELECTITEM, pf::TVGN_CARET, reinterpret_cast<pf::LPARAM>(c));
                return;
            }
        }
    }
    int runScreen(const char* s0, const std::function<void()>& player) {
        int result = 0;
        playWhile(
            finished_,
            [&] {
                try {
                    result = owner_->action(274, 0, kKeysScreenLid, kKeysScreenX, kKeysScreenY, 0, s0, nullptr, nullptr, nullptr);
                } catch (const ExitScenarioException&) {
                    result = -1;
                }
            },
            player, "the shortcut screen");
        return result;
    }
    // The input-disable counts of a few other layers.
    std::vector<int> inputDisabled() {
        std::vector<int> counts;
        FCLock hold(viewport().getViewportLock());
        for (int layer : {0, 10, 131, 203}) counts.push_back(viewport().getLayer(layer)->getInputDisableCount());
        return counts;
    }
    bool bound(int key) {
        PelorinShortcutParam p;
        return owner_->getDefineKeyAction(p, key);
    }

    widgets_testing::LanguageBundleScope bundle_;
    int layer_ = -1;
};

TEST_F(ShortcutScreenTest, KeysLightUpAndShowWhatTheEditorChanged) {
    ASSERT_TRUE(bundle_.loaded());
    const std::vector<int> before = inputDisabled();
    const int result = runScreen("*", [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_NE(inputDisabled(), before) << "the other layers' input shut";
        EXPECT_TRUE(layerInUse(layer_));
        EXPECT_EQ(blockDiff(kKeysA, 0), 0) << "unbound";
        move(kKeysA);
        EXPECT_EQ(blockDiff(kKeysA, 1), 0) << "lit under the pointer";
        move(kKeysB);
        EXPECT_EQ(blockDiff(kKeysA, 0), 0) << "unlit once the pointer left";
        EXPECT_EQ(blockDiff(kKeysB, 1), 0);

        // A bound through the editor: drawn from column 2 at once.
        dialogScript().expect(213).call([](pf::HWND d) { pick(d, "101 "); }).press(pf::IDOK);
        click(kKeysA);
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(bound(kKeysA.id));
        EXPECT_EQ(blockDiff(kKeysA, 2), 0) << "bound";
        // Removed again (nothing chosen): column 0.
        dialogScript().expect(213).call([](pf::HWND d) { pick(d, nullptr); }).press(pf::IDOK);
        click(kKeysA);
        ASSERT_TRUE(waitRunning());
        EXPECT_FALSE(bound(kKeysA.id));
        EXPECT_EQ(blockDiff(kKeysA, 0), 0) << "unbound again";

        // C has no rectangle: the editor opens for its key, nothing is drawn.
        dialogScript().expect(213).call([](pf::HWND d) { pick(d, "101 "); }).press(pf::IDOK);
        click(kKeysC);
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(bound(kKeysC.id));

        // A binding changed behind the screen: a refused reset still
        // redraws every key; an export redraws nothing.
        owner_->setDefineKeyAction([] {
            PelorinShortcutParam p;
            p.create(kKeysB.id, 1, PelorinAction(101, 0, 0, 0, 0, nullptr));
            return p;
        }());
        EXPECT_EQ(blockDiff(kKeysB, 0), 0);
        click(kKeysReset);
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(blockDiff(kKeysB, 2), 0) << "redrawn from the stores";
        owner_->setDefineKeyAction([] {
            PelorinShortcutParam p;
            p.create(kKeysB.id, 1, PelorinAction(-1, 0, 0, 0, 0, nullptr));
            return p;
        }());
        click(kKeysExport);
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(blockDiff(kKeysB, 2), 0) << "the export draws nothing";
        click(kKeysImport);
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(blockDiff(kKeysB, 0), 0) << "the import redraws";
        click(kKeysClose);
    });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    ASSERT_EQ(keysFileCalls().size(), 3u);
    EXPECT_EQ(keysFileCalls()[0].mode, 3);
    EXPECT_EQ(keysFileCalls()[0].file, "res\\c\\shortcut.init.zpw");
    EXPECT_EQ(keysFileCalls()[1].mode, -2);
    EXPECT_EQ(keysFileCalls()[2].mode, 2);
    EXPECT_FALSE(layerInUse(layer_)) << "the screen's own layer released";
    EXPECT_EQ(inputDisabled(), before) << "every other layer's input as before";
}

TEST_F(ShortcutScreenTest, ALayerInUseStaysAndTheDefaultLayoutIsTaken) {
    ASSERT_TRUE(bundle_.loaded());
    onScenario([&] {
        owner_->view()->createLayer(layer_, kKeysColumnW, kKeysColumnH, 0, 0, kKeysColumnW, kKeysColumnH, kKeysScreenX, kKeysScreenY, kKeysColumnW,
                                    kKeysColumnH, 0, 0, -2, 16, -1, 0x80);
        owner_->view()->showLayer(layer_, FCLayerViewport::kNoTransition, 16);
    });
    for (const char* s0 : {"-1", ""}) {
        runScreen(s0, [&] {
            ASSERT_TRUE(waitRunning()) << s0;
            EXPECT_EQ(blockDiff(kKeysA, 0), 0);
            click(kKeysClose);
        });
        EXPECT_TRUE(layerInUse(layer_)) << "a layer in use stays";
    }
    // A layout that does not exist shows nothing.
    EXPECT_EQ(runScreen("res\\c\\none.zpw", [] {}), PelorinSystem::kActionNothing);
}

TEST_F(ShortcutScreenTest, TheGameClosedWhileTheScreenWaitsTakesItDown) {
    ASSERT_TRUE(bundle_.loaded());
    const std::vector<int> before = inputDisabled();
    const int result = runScreen(nullptr, [&] {
        ASSERT_TRUE(waitRunning());
        manager_->requestQuit();
    });
    EXPECT_EQ(result, -1) << "the exception travelled on";
    EXPECT_FALSE(layerInUse(layer_));
    EXPECT_EQ(inputDisabled(), before);
}

TEST_F(ShortcutScreenTest, KeysOutsideTheColumnAndAMapOfAnotherSizeDrawNothing) {
    ASSERT_TRUE(bundle_.loaded());
    // D is bound, but its rectangle reaches past the column: the column's
    // corner stays unbound.
    onScenario([&] {
        PelorinShortcutParam p;
        p.create(0x44, 1, PelorinAction(101, 0, 0, 0, 0, nullptr));
        owner_->setDefineKeyAction(p);
    });
    const KeysBlock corner = {0x44, 180, 90, 20, 10};
    runScreen("*", [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(blockDiff(corner, 0), 0);
        click(kKeysClose);
    });

    // A click map that is not one column's size: no screen at all.
    const std::string script = drive_.hostPath("game/shrink.py");
    std::ofstream(script) << "import sys\nfrom PIL import Image\n"
                             "Image.open(sys.argv[1]).resize((100, 50)).save(sys.argv[1])\n";
    const std::string command =
        screenPython() + " '" + script + "' '" + drive_.hostPath("game/res/c/map.png") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(runScreen("*", [] {}), PelorinSystem::kActionNothing);
    EXPECT_FALSE(layerInUse(layer_));
}

}  // namespace
