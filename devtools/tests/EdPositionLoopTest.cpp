// The position editor's loop headless in editor mode 1, on a thread of its
// own, its input posted while the test moves the fake clock: key moves
// (with Ctrl and the guides hidden), the clip committed after a second
// without input, the axis lock of a second press within 800 ms, a
// character moved by key, its body changed by the wheel and deleted, undo
// and redo by the panel's buttons, dropped resource and foreign files, G,
// Z, L and F11, a position text from the editor program and the thumbnail
// dragged out to it (in-process and as a python3 program behind the editor
// bridge), scenes saved (their text block read by python3), refused when
// too long and dropped back, the viewer program's arguments, callEditor
// without an editor, and a quit in the middle that leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adv/stage/DrawCharacterParams.h"
#include "devtools/DevtoolsStartup.h"
#include "devtools/EdHistory.h"
#include "devtools/EdScene.h"
#include "devtools/EdTarget.h"
#include "devtools/EdUndoHistory.h"
#include "devtools/tests/SceneTextScript.h"
#include "effects/TmAsyncMagnify.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/FCUlvex.h"
#include "host/tests/ShellCommands.h"
#include "message/MessageStartup.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "platform/bridge/EditorBridge.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/testing/ConsolePeer.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/MonitorClient.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "screens/tests/StartedSystemFixture.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuHeader.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using platform::testing::FakeClockSteps;
using platform::testing::MessageBoxScript;

constexpr int kPanel = 209;
constexpr int kGuideH = 213;
constexpr int kGuideV = 214;
constexpr int kCentreLine = 216;
constexpr int kZoomView = 131;
constexpr int kPicture = 300;  // 1024 x 768
constexpr int kChara = 12;
constexpr int kBodies = 4;

class EdPositionLoop : public StartedSystemFixture<PelorinSystem> {
protected:
    EdPositionLoop() : program_(drive_.hostPath("game/vantrel")) {
        DevtoolsStartup::install();
        MessageStartup::install();
        manager_->getHostBlock().editorMode = 1;
        writePicture();
        writeCharacter();
        writeToolPictures();
        start(std::string(kbq_test::kSmallRunParam) + "CHARACTERS=20\n", [&] {
            PelorinCharacterManager* m = PelorinCharacterManager::of(owner_.get());
            ASSERT_NE(m, nullptr);
            m->chara(kChara)->create(kChara, kBodies, owner_.get());
            m->chara(kChara)->setDataFolder("U:\\game\\res\\g\\ch\\");
            // Each body a block of its own: the wheel steps through them.
            for (int body = 0; body < kBodies; ++body)
                m->chara(kChara)->setBody(body, 1, 0, 0, nullptr, 1, 0, 0, body, -1);
        });
        attachFrame();
        // The effects run again, at the pace of the test's clock.
        clock_.emplace(FakeClockSteps::InstalledClock{});
        owner_->asyncSubsystem().restart();
    }
    ~EdPositionLoop() override {
        for (int key : {pf::VK_CONTROL, pf::VK_SHIFT}) pf::setKeyState(key, false);
        clock_.reset();
        manager_->getHostBlock().frameWindow = nullptr;
    }

    // Picture 300: a pattern that a fast stretch and a smooth resample
    // draw differently.
    void writePicture() {
        FCVSurface24 picture(1024, 768);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                *picture.pixelAddress(x, y) = static_cast<pf::DWORD>(((x * 37 + y * 11) % 256) << 8 | ((x ^ y) & 0xFF) | ((x * y) & 0xFF) << 16);
        std::filesystem::create_directories(drive_.hostPath("game/res/g/ev/03"));
        ASSERT_TRUE(UxGyuImage::saveSurface(&picture, nullptr, "U:\\game\\res\\g\\ev\\03\\0300.gyu", 0, 0, nullptr));
    }
    // The tool panel's buttons: strips of four 20 x 20 states (the guide
    // button's two states with four each).
    void writeToolPictures() {
        std::filesystem::create_directories(drive_.hostPath("game/tools/posit"));
        for (int picture = 1000; picture <= 1019; ++picture) {
            FCVSurface strip(picture == 1018 ? 160 : 80, 20, 0);
            strip.setPaletteEntry(1, 255, 255, 255);
            strip.fill(1, nullptr);
            char file[64];
            std::snprintf(file, sizeof file, "U:\\game\\tools\\posit\\%04d.gyu", picture);
            ASSERT_TRUE(UxGyuImage::saveSurface8(&strip, nullptr, file, 0, 0, nullptr));
        }
    }
    // Character 12's bodies, 120 x 200 each, and the file dropped for body 3.
    void writeCharacter() {
        std::filesystem::create_directories(drive_.hostPath("game/res/g/ch/00120000"));
        for (int body = 0; body < kBodies; ++body) {
            FCVSurface picture(120, 200, 0);
            picture.setPaletteEntry(1, 200, 40 + body * 30, 90);
            picture.fill(1, nullptr);
            char file[96];
            std::snprintf(file, sizeof file, "U:\\game\\res\\g\\ch\\00120000\\0012%04dP000.gyu", body);
            ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, nullptr, file, 0, 0, nullptr));
        }
        drive_.writeFile("game/res/g/ch/00120003.gyu", "a dropped body");
    }
    // The frame window: the editor's window (request 512), the viewer
    // texts (1026), the position texts it is handed (1281).
    void attachFrame() {
        editor_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 50, 50}, nullptr,
                        [this](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                               pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                            if (message < 0x8000) return std::nullopt;
                            return editorAnswer ? editorAnswer(message, wParam, lParam) : 0;
                        });
        frame_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 50, 50}, nullptr,
                       [this](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                              pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                           if (message != PelorinSystem::kTolmaqMessage) return std::nullopt;
                           if (wParam == 512) {
                               if (editorWindow != nullptr) return reinterpret_cast<pf::LRESULT>(editorWindow);
                               return withEditor ? reinterpret_cast<pf::LRESULT>(editor_->handle()) : 0;
                           }
                           if (wParam == 1026 && lParam != 0) *reinterpret_cast<FCString*>(lParam) = viewerTexts.c_str();
                           if (wParam == 1536 && lParam == 1) ++popupMenus;
                           if (wParam == 1281) {
                               ++positionTexts;
                               lastPositionText = reinterpret_cast<const char*>(lParam);
                           }
                           return 0;
                       });
        manager_->getHostBlock().frameWindow = frame_->handle();
    }

    // The editor on its thread until the player is done and presses
    // Escape; the action's answer.
    int positionEditor(const std::function<void()>& player, const char* dragText = "s0 of the action") {
        int result = 0;
        playWhile(
            finished_,
            [&] {
                // The clock moves on only while the editor waits.
                pf::PacedThreadScope paced;
                PelorinActionParams params;
                params.s0 = dragText;
                try {
                    result = owner_->action352(&params);
                } catch (const ExitScenarioException&) {
                    // The fixture's quit after a failure.
                    result = -1;
                }
            },
            [&] {
                ASSERT_TRUE(settle([&] { return layerInUse(kPanel) && viewport().acceptingInput().load(); }))
                    << "the editor did not start";
                player();
                postedUntil([&] { key(pf::VK_ESCAPE); }, [&] { return finished_.load(); });
            },
            "the position editor");
        return result;
    }
    // The clock stepped until the editor waits for input again, past the
    // last input sent, and done (20 s of it at most): input that comes
    // while it works is lost.
    bool settle(const std::function<bool()>& done) {
        return clock_->advanceUntil([&] { return editorWaits() && done(); });
    }
    void key(int code) {
        inputSent();
        pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0);
    }
    // An input posted until its sign shows. One that comes while the
    // editor goes round between two waits is lost, and one posted again
    // after it was taken would do its work twice: it goes again only when
    // nothing came of it within 2 s of the clock (which moves on only while
    // the editor waits), and a click that reached the editor's queue only
    // once the editor has taken it.
    bool postedUntil(const std::function<void()>& input, const std::function<bool()>& sign,
                     unsigned signWait = kInputSignWait) {
        for (int tries = 0; tries < kInputTries; ++tries) {
            input();
            if (!clock_->advanceUntil([&] { return sign() || viewport().getMouseInputCount() > 0; }, signWait))
                continue;
            if (clock_->advanceUntil(sign, signWait)) return true;
        }
        return false;
    }
    static constexpr int kInputTries = 5;
    static constexpr unsigned kInputSignWait = 2000;
    // A key posted until done shows, then settled (a key that comes while
    // the editor goes round between two waits is lost). A key shows at
    // once, so it goes again well within the idle second that commits.
    bool keyUntil(int code, const std::function<bool()>& done) {
        return postedUntil([&] { key(code); }, done, kKeySignWait) && settle(done);
    }
    static constexpr unsigned kKeySignWait = 400;
    // A key with Ctrl or Shift held until done.
    bool keyWith(int modifier, int code, const std::function<bool()>& done) {
        pf::setKeyState(modifier, true);
        const bool seen = keyUntil(code, done);
        pf::setKeyState(modifier, false);
        return seen;
    }
    void mouse(pf::UINT message, int x, int y) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        inputSent();
        pf::routeMouse(message, point);
    }
    // The editor has taken every pointer record, and its wait's pointer is
    // at (x, y).
    bool pointerTaken(int x, int y) {
        if (!editorWaits()) return false;
        const FCPoint seen = viewport().getPointerPoint();
        return viewport().isMouseInputEmpty() && seen.x == x && seen.y == y;
    }
    // A press at from, the pointer moved to to in two steps, a release.
    // Each taken by the editor before the next comes: the button's state
    // is the window's, not the queued record's.
    void drag(FCPoint from, FCPoint to) {
        const auto at = [&](FCPoint p) { return settle([&] { return pointerTaken(p.x, p.y); }); };
        mouse(pf::WM_LBUTTONDOWN, from.x, from.y);
        ASSERT_TRUE(settle([&] { return viewport().isLeftHeld() && viewport().isMouseInputEmpty(); }));
        const FCPoint middle(from.x + (to.x - from.x) / 2, from.y + (to.y - from.y) / 2);
        mouse(pf::WM_MOUSEMOVE, middle.x, middle.y);
        ASSERT_TRUE(at(middle));
        mouse(pf::WM_MOUSEMOVE, to.x, to.y);
        ASSERT_TRUE(at(to));
        mouse(pf::WM_LBUTTONUP, to.x, to.y);
        ASSERT_TRUE(settle([&] {
            return !viewport().isLeftHeld() && viewport().isMouseInputEmpty() &&
                   viewport().getDragPhase() == FCLayerViewport::kDragEnded;
        }));
    }
    // A button of the tool panel clicked (the panel lies beyond the test
    // host's 640 x 480, so the click is posted).
    void button(int x, int y) {
        const pf::LPARAM at = pf::MAKELPARAM(800 - 140 + x + 4, y + 4);
        inputSent();
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at);
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONUP, 0, at);
    }
    void dropFiles(const std::vector<std::string>& hostPaths) {
        pf::POINT point{300, 300};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        inputSent();
        pf::routeDrop(hostPaths, point);
    }
    // Whether the editor waits with its input armed and has armed it again
    // since the last input sent to it (which may still be on its way until
    // then), or is done. It changes its state (the clip rectangle, the
    // characters) on its thread, without a lock, while it works on an input
    // or a time-out, and arms its input again afterwards: what it wrote is
    // then read safely.
    bool editorWaits() const {
        return finished_.load() ||
               (FCUlvex::waitForArmedInput(0) && manager_->getInputArmings() != armingsAtInput_);
    }
    // Called before each input sent to the editor.
    void inputSent() { armingsAtInput_ = manager_->getInputArmings(); }
    // The test character's layer and position, read while the editor
    // waits; the values before are kept while it works.
    void readCharacter(int& layer, int& position) {
        if (!editorWaits()) return;
        onScenario([&] {
            PelorinAdvCharacter* c = PelorinCharacterManager::of(owner_.get())->chara(kChara);
            layer = c->layer();
            position = c->nowPosition();
        });
    }
    // The clip rectangle; an empty one while the editor works.
    FCRect clip() {
        if (!editorWaits()) return FCRect();
        return owner_->getClipRect();
    }
    FCRect layerRect(int lid) {
        FCLock hold(viewport().getViewportLock());
        FCRect rect;
        if (viewport().isLayerInUse(lid)) viewport().getLayer(lid)->getRects(nullptr, &rect);
        return rect;
    }
    bool layerShown(int lid) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(lid) && viewport().getLayer(lid)->isVisible();
    }
    // Picture 300 dropped from the event pictures' folder: the target.
    void dropPicture() {
        dropFiles({drive_.hostPath("game/res/g/ev/03/0300.gyu")});
        ASSERT_TRUE(settle([&] { return owner_->isPrepareWork24() && positionTexts > 0; })) << "no picture";
    }
    // The base picture against the clip rectangle resampled smoothly: the
    // clip committed.
    bool clipCommitted() {
        const FCRect rect = clip();
        if (rect.isEmpty()) return false;
        FCLock hold(viewport().getViewportLock());
        FCVSurface24* base = viewport().getBasePicture();
        if (base == nullptr) return false;
        FCVSurface24 smooth(base->getWidth(), base->getHeight());
        owner_->workSurface().resampleInto(smooth, rect);
        for (int y = 0; y < base->getHeight(); y += 7)
            for (int x = 0; x < base->getWidth(); x += 7)
                if ((base->getPixel(x, y) & 0xFFFFFF) != (smooth.getPixel(x, y) & 0xFFFFFF)) return false;
        return true;
    }
    // The clip committed within that much of the clock (looked at every
    // 50 ms: each look resamples the whole screen). The editor's wait times
    // out on the stepped clock, and each step is taken before the next.
    bool committedWithin(unsigned ms) {
        for (unsigned passed = 0; passed < ms; passed += 50) {
            clock_->advanceFor(50);
            if (clipCommitted()) return true;
        }
        return false;
    }
    // The clips committed so far (each draws one resampled frame).
    static unsigned long commits() { return TmAsyncMagnify::hqResizeFrames(); }
    int undoCount() {
        EXPECT_TRUE(editorWaits()) << "the editor at work";
        return static_cast<int>(static_cast<EdUndoHistory*>(owner_->edHistoryStore())->undoCount());
    }

    platform::testing::ScopedProgramPath program_;
    std::optional<FakeClockSteps> clock_;
    std::optional<platform::testing::TestWindow> editor_;
    std::optional<platform::testing::TestWindow> frame_;
    std::function<pf::LRESULT(pf::UINT, pf::WPARAM, pf::LPARAM)> editorAnswer;
    bool withEditor = true;
    pf::HWND editorWindow = nullptr;
    std::string viewerTexts;
    std::atomic<int> positionTexts{0};
    std::atomic<int> popupMenus{0};
    std::string lastPositionText;
    unsigned armingsAtInput_ = 0;
};

TEST_F(EdPositionLoop, KeyMovesTakeThePictureAndAnIdleSecondCommitsTheClip) {
    FCRect before;
    FCRect guide;
    EXPECT_EQ(positionEditor([&] {
                  dropPicture();
                  // A smaller clip than the screen, so that a commit shows.
                  inputSent();
                  pf::routeMouse(pf::WM_MOUSEWHEEL, pf::POINT{300, 300}, -120);
                  ASSERT_TRUE(settle([&] { return clip().getWidth() == 784; })) << clip().getWidth();
                  const unsigned long afterWheel = commits();
                  ASSERT_TRUE(committedWithin(2000)) << "the wheel's resize is committed after a second";
                  // The commit's own waits over, the editor waits for keys.
                  clock_->advanceFor(600);
                  ASSERT_TRUE(settle([] { return true; }));
                  EXPECT_EQ(commits(), afterWheel + 1) << "the wheel's idle second commits once";
                  ASSERT_TRUE(keyUntil('G', [&] { return !layerShown(kGuideH) && !layerShown(kGuideV); }));
                  before = clip();
                  guide = layerRect(kGuideV);
                  const unsigned long beforeMoves = commits();
                  ASSERT_TRUE(keyWith(pf::VK_CONTROL, pf::VK_RIGHT,
                                      [&] { return clip().getLeft() == before.getLeft() + 1; }))
                      << clip().getLeft();
                  ASSERT_TRUE(keyUntil(pf::VK_RIGHT, [&] { return clip().getLeft() == before.getLeft() + 2; }))
                      << clip().getLeft();
                  ASSERT_TRUE(keyUntil(pf::VK_RIGHT, [&] { return clip().getLeft() == before.getLeft() + 3; }))
                      << clip().getLeft();
                  EXPECT_FALSE(clipCommitted()) << "the moves alone do not commit";
                  EXPECT_EQ(commits(), beforeMoves) << "the moves alone do not commit";
                  EXPECT_EQ(layerRect(kGuideV), guide) << "a hidden guide does not move with Ctrl";
                  clock_->advanceFor(900);
                  EXPECT_FALSE(clipCommitted()) << "not before a second";
                  EXPECT_EQ(commits(), beforeMoves) << "not before a second";
                  EXPECT_TRUE(committedWithin(1000)) << "an idle second commits the clip";
                  EXPECT_EQ(commits(), beforeMoves + 1) << "the three moves commit once";
                  clock_->advanceFor(3000);
                  ASSERT_TRUE(settle([] { return true; }));
                  EXPECT_EQ(commits(), beforeMoves + 1) << "and not again while still idle";
                  EXPECT_EQ(clip(), FCRect(before.getLeft() + 3, before.getTop(), before.getRight() + 3,
                                           before.getBottom()));
                  // The next idle period commits once more.
                  ASSERT_TRUE(keyUntil(pf::VK_LEFT, [&] { return clip().getLeft() == before.getLeft() + 2; }))
                      << clip().getLeft();
                  // The wait looks at its time-out once a slice (250 ms).
                  EXPECT_TRUE(committedWithin(1300)) << "the next idle second commits the clip";
                  clock_->advanceFor(3000);
                  ASSERT_TRUE(settle([] { return true; }));
                  EXPECT_EQ(commits(), beforeMoves + 2) << "one commit a period";
              }),
              4096);
    EXPECT_EQ(undoCount(), 2) << "the picture's entry, one for the run of the wheel's and the keys' moves";
}

TEST_F(EdPositionLoop, ASecondPressWithin800msLocksTheDragToItsAxis) {
    positionEditor([&] {
        dropPicture();
        ASSERT_TRUE(keyUntil('G', [&] { return !layerShown(kGuideH); }));
        // Picture 300 at 1:1 from (0, 0): room to move both ways.
        const FCRect start = clip();
        drag(FCPoint(400, 300), FCPoint(380, 290));
        ASSERT_TRUE(settle([&] { return clip().getLeft() == start.getLeft() + 20; })) << clip().getLeft();
        EXPECT_EQ(clip().getTop(), start.getTop() + 10) << "the first drag follows both ways";
        const FCRect first = clip();
        clock_->advanceFor(100);
        drag(FCPoint(400, 300), FCPoint(360, 280));
        ASSERT_TRUE(settle([&] { return clip().getLeft() == first.getLeft() + 40; })) << clip().getLeft();
        EXPECT_EQ(clip().getTop(), first.getTop()) << "the second, quick press: the larger axis only";
        const FCRect second = clip();
        clock_->advanceFor(900);
        drag(FCPoint(400, 300), FCPoint(360, 280));
        ASSERT_TRUE(settle([&] { return clip().getLeft() == second.getLeft() + 40; })) << clip().getLeft();
        EXPECT_EQ(clip().getTop(), second.getTop() + 20) << "after 800 ms both ways again";
    });
}

TEST_F(EdPositionLoop, DroppedFilesEnterACharacterAndForeignFilesWarnOnce) {
    MessageBoxScript::instance().expect(pf::IDOK, "warning");
    drive_.writeFile("elsewhere/a.gyu", "not a scene");
    drive_.writeFile("elsewhere/b.png", "not a scene either");
    positionEditor([&] {
        dropFiles({drive_.hostPath("game/res/g/ch/00120003.gyu")});
        ASSERT_TRUE(settle([&] {
            bool entered = false;
            if (!editorWaits()) return false;
            onScenario([&] {
                PelorinAdvCharacter* c = PelorinCharacterManager::of(owner_.get())->chara(kChara);
                entered = c->isEnter() && c->getBid() == 3;
            });
            return entered;
        })) << "character 12 with body 3";
        dropFiles({drive_.hostPath("elsewhere/a.gyu"), drive_.hostPath("elsewhere/b.png")});
        ASSERT_TRUE(settle([&] { return !MessageBoxScript::instance().shown().empty(); }));
        clock_->advanceFor(200);
    });
    EXPECT_EQ(MessageBoxScript::instance().shown().size(), 1u) << "one warning for the drop of two files";
}

TEST_F(EdPositionLoop, WithoutAnEditorDroppedFilesAreIgnored) {
    withEditor = false;
    positionEditor([&] {
        dropFiles({drive_.hostPath("game/res/g/ev/03/0300.gyu")});
        clock_->advanceFor(300);
        EXPECT_FALSE(owner_->isPrepareWork24());
    });
}

TEST_F(EdPositionLoop, GuidesZoomSnapCorrectionLineAndF11) {
    positionEditor([&] {
        dropPicture();
        EXPECT_TRUE(layerShown(kGuideH) && layerShown(kGuideV)) << "the guides start shown";
        ASSERT_TRUE(keyUntil('G', [&] { return !layerShown(kGuideH) && !layerShown(kGuideV); }));
        key('Z');
        clock_->advanceFor(100);
        EXPECT_FALSE(layerInUse(kZoomView)) << "no zoom snap view without the guides";
        ASSERT_TRUE(keyUntil('G', [&] { return layerShown(kGuideH) && layerShown(kGuideV); }));
        ASSERT_TRUE(keyUntil('Z', [&] { return layerInUse(kZoomView); }));
        ASSERT_TRUE(keyUntil('Z', [&] { return !layerInUse(kZoomView); }));
        ASSERT_TRUE(keyUntil('L', [&] { return layerInUse(kCentreLine); }));
        EXPECT_EQ(layerRect(kCentreLine).getLeft(), 400 - 16);
        ASSERT_TRUE(keyWith(pf::VK_SHIFT, pf::VK_LEFT,
                            [&] { return layerRect(kCentreLine).getLeft() == 400 - 16 - 10; }));
        ASSERT_TRUE(keyUntil(122, [&] { return layerRect(kCentreLine).getLeft() == 400 - 16; })) << "F11 centres it";
        ASSERT_TRUE(keyUntil('L', [&] { return !layerInUse(kCentreLine); }));
        // The wheel shrinks the clip; F11 shows the picture at 1:1 again.
        inputSent();
        pf::routeMouse(pf::WM_MOUSEWHEEL, pf::POINT{300, 300}, -120);
        ASSERT_TRUE(settle([&] { return clip().getWidth() == 784; }));
        ASSERT_TRUE(keyUntil(122, [&] { return clip().getWidth() == 800 && clip().getHeight() == 600; }));
    });
}

TEST_F(EdPositionLoop, ACharacterMovesByKeyChangesBodyByWheelAndGoes) {
    // The character as last read while the editor waited.
    struct State {
        bool entered;
        int body;
        int position;
    } state{};
    const auto chara = [&] {
        if (!editorWaits()) return state;
        onScenario([&] {
            PelorinAdvCharacter* c = PelorinCharacterManager::of(owner_.get())->chara(kChara);
            state = {c->isEnter(), c->getBid(), c->nowPosition()};
        });
        return state;
    };
    positionEditor([&] {
        dropFiles({drive_.hostPath("game/res/g/ch/00120003.gyu")});
        ASSERT_TRUE(settle([&] { return chara().entered && chara().body == 3; }));
        const int position = chara().position;
        ASSERT_TRUE(keyUntil(pf::VK_RIGHT, [&] { return chara().position != position; }))
            << "the key moves the character";
        EXPECT_EQ(chara().position, 0x40D0000 + ((position - 0x40D0000 + 1) & 0xFFFF)) << "one 64th to the right";
        inputSent();
        pf::routeMouse(pf::WM_MOUSEWHEEL, pf::POINT{300, 300}, -120);
        ASSERT_TRUE(settle([&] { return chara().body == 2; })) << "the wheel down: the body before";
        ASSERT_TRUE(keyUntil(pf::VK_DELETE, [&] { return !chara().entered; })) << "Delete takes the character away";
    });
}

TEST_F(EdPositionLoop, AClickOnACharacterMakesItTheTargetAndADragMovesIt) {
    int layer = -1;
    int position = 0;
    const auto read = [&] { readCharacter(layer, position); };
    positionEditor([&] {
        dropFiles({drive_.hostPath("game/res/g/ch/00120003.gyu")});
        ASSERT_TRUE(settle([&] {
            read();
            return layer >= 0;
        }));
        dropPicture();
        const FCRect start = clip();
        // The picture is the target: a key moves it.
        ASSERT_TRUE(keyUntil(pf::VK_RIGHT, [&] { return clip().getLeft() == start.getLeft() + 1; }));
        // A click on the character's layer beside the vertical guide
        // (posted: it may lie beyond the test host's window) makes the
        // character the target.
        const FCRect body = layerRect(layer);
        const pf::LPARAM at = pf::MAKELPARAM(body.getLeft() + 20, body.getTop() + body.getHeight() / 2);
        inputSent();
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at);
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONUP, 0, at);
        ASSERT_TRUE(settle([&] { return layerRect(211) == body; })) << "the attention frame goes round it";
        read();
        const int before = position;
        ASSERT_TRUE(keyUntil(pf::VK_RIGHT, [&] {
            read();
            return position != before;
        })) << "the key moves the character now";
        EXPECT_EQ(clip().getLeft(), start.getLeft() + 1) << "and not the picture";
        // A drag 100 pixels to the left takes it there (in 64ths of the
        // screen's width).
        const int dragged = position;
        drag(FCPoint(300, 300), FCPoint(200, 300));
        read();
        EXPECT_LT(static_cast<std::int16_t>(position & 0xFFFF), static_cast<std::int16_t>(dragged & 0xFFFF));
        EXPECT_NEAR(static_cast<std::int16_t>(dragged & 0xFFFF) - static_cast<std::int16_t>(position & 0xFFFF),
                    100 * 64 / 800, 1);
    });
}

// A click where no layer lies (the CG shows there as the view's base
// picture) makes the CG the target again after a character was.
TEST_F(EdPositionLoop, AClickOnNoLayerMakesTheCgTheTarget) {
    int layer = -1;
    int position = 0;
    const auto read = [&] { readCharacter(layer, position); };
    // A click posted at a point of the view (it may lie beyond the test
    // host's window).
    const auto click = [&](int x, int y) {
        const pf::LPARAM at = pf::MAKELPARAM(x, y);
        inputSent();
        pf::PostMessageA(viewport().getHwnd(), pf::WM_MOUSEMOVE, 0, at);
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at);
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONUP, 0, at);
    };
    positionEditor([&] {
        dropFiles({drive_.hostPath("game/res/g/ch/00120003.gyu")});
        ASSERT_TRUE(settle([&] {
            read();
            return layer >= 0;
        }));
        dropPicture();
        const FCRect start = clip();
        const FCRect body = layerRect(layer);
        const auto characterTarget = [&] { return layerRect(211) == body; };
        ASSERT_TRUE(postedUntil([&] { click(body.getLeft() + 20, body.getTop() + body.getHeight() / 2); },
                                characterTarget) &&
                    settle(characterTarget))
            << "the character is the target";
        // A point of the top-left corner away from the character, the
        // guides and the panel: no layer there.
        const int x = body.getLeft() > 60 ? 20 : body.getRight() + 20;
        {
            FCLock hold(viewport().getViewportLock());
            ASSERT_EQ(viewport().hitTest(x, 20), -1) << "a layer lies under the point";
        }
        read();
        const int before = position;
        ASSERT_TRUE(postedUntil([&] { click(x, 20); }, [&] { return layerRect(211) != body; }))
            << "the target leaves the character";
        ASSERT_TRUE(keyUntil(pf::VK_RIGHT, [&] { return clip().getLeft() == start.getLeft() + 1; }))
            << "the key moves the CG again";
        read();
        EXPECT_EQ(position, before) << "and not the character";
    });
}

TEST_F(EdPositionLoop, SpaceAndARightClickToggleThePanelsAndShiftAsksForThePopupMenu) {
    const auto level = [&](int lid) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(lid) ? viewport().getLayer(lid)->getLevel() : -1;
    };
    const auto right = [&] {
        pf::POINT point{300, 300};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        inputSent();
        pf::routeMouse(pf::WM_RBUTTONDOWN, point);
        pf::routeMouse(pf::WM_RBUTTONUP, point);
    };
    // The information panel's pixels that are not its background: its text.
    const auto ink = [&] {
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(210)) return 0;
        const UxLayerSurface& surface = viewport().getLayer(210)->getSurface();
        int count = 0;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                if (const FCVSurface* picture = surface.surface8()) count += picture->getPixel(x, y) != 0 ? 1 : 0;
                if (const FCVSurface24* picture = surface.surface24())
                    count += (picture->getPixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
            }
        }
        return count;
    };
    positionEditor([&] {
        ASSERT_TRUE(settle([&] { return level(kPanel) == 16 && level(210) == 16; })) << "the panels fade in";
        EXPECT_GT(ink(), 100) << "the information panel shows its text";
        ASSERT_TRUE(postedUntil([&] { key(pf::VK_SPACE); }, [&] { return level(kPanel) < 16; }));
        ASSERT_TRUE(settle([&] { return level(kPanel) == 0 && level(210) == 0; })) << "Space hides them";
        ASSERT_TRUE(postedUntil(right, [&] { return level(kPanel) > 0; }));
        ASSERT_TRUE(settle([&] { return level(kPanel) == 16 && level(210) == 16; })) << "a right click shows them";
        pf::setKeyState(pf::VK_SHIFT, true);
        EXPECT_TRUE(postedUntil(right, [&] { return popupMenus.load() >= 1; }));
        EXPECT_TRUE(settle([&] { return popupMenus.load() == 1; }));
        pf::setKeyState(pf::VK_SHIFT, false);
        EXPECT_EQ(level(kPanel), 16) << "with Shift the panels stay";
    });
}

TEST_F(EdPositionLoop, AClickedGuideFollowsThePointerUntilTheNextClick) {
    const auto moveTo = [&](int x, int y) {
        mouse(pf::WM_MOUSEMOVE, x, y);
        return settle([&] { return pointerTaken(x, y); });
    };
    const auto click = [&](int x, int y) {
        mouse(pf::WM_LBUTTONDOWN, x, y);
        mouse(pf::WM_LBUTTONUP, x, y);
        return settle([&] { return viewport().isMouseInputEmpty() && !viewport().isLeftHeld(); });
    };
    positionEditor([&] {
        const FCRect start = layerRect(kGuideH);
        const FCRect vertical = layerRect(kGuideV);
        ASSERT_EQ(start.getTop(), 300 - 4);
        // The horizontal guide's band away from the cross.
        ASSERT_TRUE(moveTo(100, 300));
        ASSERT_TRUE(click(100, 300));
        ASSERT_TRUE(moveTo(120, 350));
        ASSERT_TRUE(settle([&] { return layerRect(kGuideH).getTop() == start.getTop() + 50; }))
            << layerRect(kGuideH).getTop();
        EXPECT_EQ(layerRect(kGuideV), vertical) << "only the guide clicked, and only up and down";
        ASSERT_TRUE(click(120, 350));
        ASSERT_TRUE(moveTo(140, 400));
        clock_->advanceFor(100);
        EXPECT_EQ(layerRect(kGuideH).getTop(), start.getTop() + 50) << "the second click drops it";
    });
}

TEST_F(EdPositionLoop, TheUndoAndRedoButtonsTakeAMoveBackAndAgain) {
    positionEditor([&] {
        dropPicture();
        const FCRect start = clip();
        ASSERT_TRUE(keyUntil(pf::VK_RIGHT, [&] { return clip().getLeft() == start.getLeft() + 1; }));
        button(1, 223);
        ASSERT_TRUE(settle([&] { return clip() == start; })) << "undo";
        button(67, 223);
        ASSERT_TRUE(settle([&] { return clip().getLeft() == start.getLeft() + 1; })) << "redo";
    });
}

// What the editor program would read off the clipboard in a format.
std::string clipboardText(const char* format) {
    std::string text;
    if (pf::OpenClipboard(nullptr) == 0) return text;
    if (const pf::HGLOBAL block = pf::GetClipboardData(pf::RegisterClipboardFormatA(format))) {
        text = static_cast<const char*>(pf::GlobalLock(block));
        pf::GlobalUnlock(block);
    }
    pf::CloseClipboard();
    return text;
}

TEST_F(EdPositionLoop, TheEditorsPositionTextAndTheThumbnailDraggedOut) {
    std::string dragged;
    std::string position;
    editorAnswer = [&](pf::UINT message, pf::WPARAM, pf::LPARAM) -> pf::LRESULT {
        if (message == 0x8015) {
            dragged = clipboardText("LayouterLocalText");
            return 12346;
        }
        if (message == 0x8016) position = clipboardText("SketchLayoutText");
        return 0;
    };
    std::string text;
    positionEditor([&] {
        dropPicture();
        const int undos = undoCount();
        // The editor program's text, kept by the engine manager, and the
        // viewport told.
        manager_->setEditorText(FCString("4,0;300,100,50,800,600;0;0;0;0"));
        inputSent();
        pf::SendMessageA(viewport().getHwnd(), FCLayerViewport::kEditorExchange, FCLayerViewport::kExchangeWithoutText,
                         0);
        ASSERT_TRUE(settle([&] { return clip() == FCRect(100, 50, 900, 650); })) << "the text applied";
        EXPECT_EQ(undoCount(), undos + 1) << "one step of undo";
        EXPECT_EQ(pf::SendMessageA(viewport().getHwnd(), FCLayerViewport::kEditorExchange, 65, 0), 4096)
            << "the viewport tells the editor that the position editor runs";
        // The thumbnail (button 9, beyond the test host's 640 x 480, so
        // the click is posted), let go outside the game's window.
        button(1, 7);
        ASSERT_TRUE(settle([&] { return viewport().isDragging(); })) << "no thumbnail window";
        const pf::HWND top = pf::GetAncestor(viewport().getHwnd(), pf::GA_ROOT);
        EXPECT_EQ(pf::IsWindowVisible(top), 0) << "the game's window steps aside";
        pf::RECT game{};
        pf::GetWindowRect(top, &game);
        inputSent();
        pf::routeMouse(pf::WM_MOUSEMOVE, pf::POINT{game.right + 20, game.top + 30});
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONUP, 0, 0);
        ASSERT_TRUE(settle([&] { return !position.empty(); })) << "no position text for the editor";
        EXPECT_NE(pf::IsWindowVisible(top), 0) << "the game's window is back";
        onScenario([&] {
            FCString now;
            owner_->getEdPos(now, kPicture);
            text = now.getText();
        });
    });
    EXPECT_EQ(dragged, "s0 of the action");
    EXPECT_EQ(position, text);
    EXPECT_EQ(clipboardText("SketchLayoutText"), "") << "the clipboard emptied after the exchange";
}

// The editor program as python3 behind the editor bridge: its position
// text comes in as an editor link (the game's window, played here by a
// window of the test, hands it to the engine manager and tells the view),
// the thumbnail dragged out reaches it with the action's s0, and its answer
// 12346 brings the position text.
TEST_F(EdPositionLoop, ThroughTheBridgeAPython3EditorSendsATextAndTakesTheDragOut) {
    platform::testing::ScopedMonitorRuntime runtime(false);
    platform::testing::TestWindow game(pf::WS_POPUP, pf::RECT{0, 0, 10, 10}, nullptr,
                                       [&](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                                           pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                                           if (message != platform::EditorBridge::kEditorLink || wParam != 17)
                                               return std::nullopt;
                                           manager_->setEditorText(FCString(clipboardText("SketchLayoutText").c_str()));
                                           inputSent();
                                           return pf::SendMessageA(viewport().getHwnd(), 0x8018, 17, lParam);
                                       });
    auto bridge = platform::EditorBridge::startIfEditorMode(game.handle(), 1);
    ASSERT_NE(bridge, nullptr);
    editorWindow = bridge->window();
    const std::string script =
        "import socket,struct,sys\n"
        "s=socket.socket(socket.AF_UNIX);s.connect(sys.argv[1])\n"
        "def take():\n"
        " b=b''\n"
        " while len(b)<16:\n"
        "  c=s.recv(16-len(b))\n"
        "  if not c: sys.exit(1)\n"
        "  b+=c\n"
        " m,w,l,n=struct.unpack('<4I',b)\n"
        " d=b''\n"
        " while len(d)<n:\n"
        "  c=s.recv(n-len(d))\n"
        "  if not c: sys.exit(1)\n"
        "  d+=c\n"
        " return m,w,d\n"
        "d=b'SketchLayoutText\\x00'+sys.argv[2].encode()\n"
        "s.sendall(struct.pack('<4I',0x8006,17,0,len(d))+d)\n"
        "m,w,d=take();print(hex(m),w,flush=True)\n"
        "while True:\n"
        " m,w,d=take()\n"
        " f,t=d.split(b'\\x00',1)\n"
        " print(hex(m),f.decode(),t.decode(),flush=True)\n"
        " s.sendall(struct.pack('<4I',m,12346 if m==0x8015 else 0,0,0))\n"
        " if m==0x8016: break\n";
    std::mutex outputLock;
    std::string output;
    std::atomic<int> lines{0};
    std::atomic<bool> done{false};
    std::thread program;
    std::string text;
    positionEditor([&] {
        dropPicture();
        const int undos = undoCount();
        const std::string command = "python3 -c \"$(cat <<'EOF'\n" + script + "EOF\n)\" " + bridge->socketPath() +
                                    " '4,0;300,100,50,800,600;0;0;0;0' 2>&1";
        program = std::thread([&] {
            if (FILE* pipe = ::popen(command.c_str(), "r")) {
                char line[4096];
                while (std::fgets(line, sizeof line, pipe) != nullptr) {
                    std::lock_guard<std::mutex> hold(outputLock);
                    output += line;
                    ++lines;
                }
                ::pclose(pipe);
            }
            done = true;
        });
        // The exchanges run on the bridge's threads in real time; only the
        // editor's own steps wait for the clock.
        ASSERT_TRUE(host::test::serveUntil([&] { return lines.load() >= 1 || done.load(); }));
        ASSERT_TRUE(settle([&] { return clip() == FCRect(100, 50, 900, 650); })) << "the editor's text applied";
        EXPECT_EQ(undoCount(), undos + 1) << "one step of undo";
        button(1, 7);
        ASSERT_TRUE(settle([&] { return viewport().isDragging(); })) << "no thumbnail window";
        pf::RECT area{};
        pf::GetWindowRect(pf::GetAncestor(viewport().getHwnd(), pf::GA_ROOT), &area);
        inputSent();
        pf::routeMouse(pf::WM_MOUSEMOVE, pf::POINT{area.right + 20, area.top + 30});
        pf::PostMessageA(viewport().getHwnd(), pf::WM_LBUTTONUP, 0, 0);
        ASSERT_TRUE(host::test::serveUntil([&] { return done.load(); }));
        ASSERT_TRUE(settle([] { return true; }));
        onScenario([&] {
            FCString now;
            owner_->getEdPos(now, kPicture);
            text = now.getText();
        });
    });
    // The socket closed first, so that a program still waiting ends.
    editorWindow = nullptr;
    bridge.reset();
    if (program.joinable()) program.join();
    EXPECT_EQ(output, "0x8006 12345\n0x8015 LayouterLocalText s0 of the action\n0x8016 SketchLayoutText " + text + "\n");
}

// The debug console opened before the editor: its commands are answered
// while the editor waits for input, and the editor goes on afterwards.
TEST_F(EdPositionLoop, TheConsoleIsAnsweredWhileTheEditorWaits) {
    platform::testing::ConsolePeer peer;
    onScenario([&] {
        owner_->reg(30, 202);
        owner_->setEnableConsole(true);
        owner_->openConsole(PelorinSystem::kConsoleSystemKind);
    });
    positionEditor([&] {
        ASSERT_TRUE(peer.waitFor("Vantrel SYSTEM CONSOLE")) << peer.received();
        ASSERT_TRUE(peer.send("get reg R30\n"));
        EXPECT_TRUE(peer.waitFor("  * R30 = 202\n")) << peer.received();
        ASSERT_TRUE(peer.send("get layer 209\n"));
        EXPECT_TRUE(peer.waitFor("    \xE8\xA1\xA8\xE7\xA4\xBA [\xE3\x81\x95\xE3\x82\x8C\xE3\x81\xA6\xE3\x81\x84\xE3\x82\x8B]"))
            << "the tool panel shown\n" << peer.received();
        dropPicture();
        ASSERT_TRUE(peer.send("exit\n"));
        EXPECT_TRUE(peer.closedByPeer());
    });
    onScenario([&] { owner_->closeConsole(); });
}

TEST_F(EdPositionLoop, AQuitInTheMiddleLeavesNothingBehind) {
    bool quit = false;
    playWhile(
        finished_,
        [&] {
            try {
                PelorinActionParams params;
                owner_->action352(&params);
            } catch (const ExitScenarioException&) {
                quit = true;
            }
        },
        [&] {
            ASSERT_TRUE(settle([&] { return layerInUse(kPanel) && viewport().acceptingInput().load(); }));
            dropPicture();
            // The black mask (button 21): clipper 7 over the characters.
            button(1, 165);
            ASSERT_TRUE(settle([&] {
                bool clipper = false;
                if (!editorWaits()) return false;
                onScenario([&] { clipper = owner_->action352_isValidClipper(); });
                return clipper;
            }));
            manager_->requestQuit();
            settle([&] { return finished_.load(); });
        },
        "the position editor");
    EXPECT_TRUE(quit);
    bool clipper = true;
    onScenario([&] { clipper = owner_->action352_isValidClipper(); });
    EXPECT_FALSE(clipper);
    for (int lid : {209, 210, 211, 212, 213, 214, 216, 217, 131}) EXPECT_FALSE(layerInUse(lid)) << lid;
    EXPECT_EQ(pf::SendMessageA(viewport().getHwnd(), FCLayerViewport::kEditorExchange, 65, 0), 4098)
        << "the tool flag is down again";
}

TEST_F(EdPositionLoop, Action352RunsOnlyInAnEditorMode) {
    manager_->getHostBlock().editorMode = 0;
    int result = 0;
    onScenario([&] {
        PelorinActionParams params;
        const SystemServices::ActionRow row = SystemServices::actionRow(352);
        result = row != nullptr ? row(*owner_, &params) : -1;
    });
    EXPECT_EQ(result, 4096);
    EXPECT_FALSE(layerInUse(kPanel));
}

// ---- Scenes ----

TEST_F(EdPositionLoop, ASceneIsNamedAfterItsMomentAndDroppedBack) {
    platform::testing::ScopedTimeZone zone("UTC");
    pf::SYSTEMTIME moment{};
    moment.wYear = 2013;
    moment.wMonth = 6;
    moment.wDay = 3;
    moment.wHour = 14;
    moment.wMinute = 5;
    moment.wSecond = 9;
    moment.wMilliseconds = 7;
    EXPECT_EQ(ed_scene::sceneFileName(moment), "20130603-140509-007.gyu");

    std::string saved;
    FCRect savedClip;
    positionEditor([&] {
        dropPicture();
        const std::string folder = drive_.hostPath("game/posit");
        // The save button (24).
        button(1, 199);
        ASSERT_TRUE(settle([&] {
            if (!std::filesystem::is_directory(folder)) return false;
            // The picture is written under a temporary name first.
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error))
                if (entry.path().extension() == ".gyu") saved = entry.path().string();
            return !saved.empty();
        })) << "no scene saved";
        savedClip = clip();
        ASSERT_TRUE(keyUntil(pf::VK_RIGHT, [&] { return clip().getLeft() == savedClip.getLeft() + 1; }));
        const int undos = undoCount();
        dropFiles({saved});
        ASSERT_TRUE(settle([&] { return clip() == savedClip; })) << "the scene's state back";
        EXPECT_EQ(undoCount(), undos + 1);
    });
    // Its text: plain, the time, the target and the position text.
    std::istringstream lines(pythonSceneText(saved));
    std::string head, time, target, position;
    std::getline(lines, head);
    std::getline(lines, time);
    std::getline(lines, target);
    std::getline(lines, position);
    EXPECT_EQ(head, "1 1024 3");
    EXPECT_EQ(target, "1,300,-1,-1,-1,-12345,-1");
    EXPECT_EQ(position.substr(0, 24), "4,0;300,0,0,800,600;0;0;") << position;
    // The name is the moment of its FILETIME (local time).
    const std::string name = host::test::commandOutput(
        "python3 -c 'import datetime, sys; t = int(sys.argv[1]); "
        "d = datetime.datetime(1601, 1, 1) + datetime.timedelta(microseconds=t // 10); "
        "print(d.strftime(\"%Y%m%d-%H%M%S-\") + \"%03d.gyu\" % (d.microsecond // 1000), end=\"\")' " +
        time);
    EXPECT_EQ(std::filesystem::path(saved).filename().string(), name);
}

TEST_F(EdPositionLoop, AStepTooLongForTheSceneIsNotSaved) {
    std::size_t length = 0;
    bool saved = true;
    onScenario([&] {
        // Six characters (12's pictures under their numbers) and eight
        // drawn ones, with ten-digit numbers where they go.
        PelorinCharacterManager* m = PelorinCharacterManager::of(owner_.get());
        EdTarget target;
        for (int id = 1; id <= 6; ++id) {
            m->chara(id)->create(id, 1, owner_.get());
            m->chara(id)->setDataFolder("U:\\game\\res\\g\\ch\\");
            m->chara(id)->setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
            std::filesystem::create_directories(drive_.hostPath("game/res/g/ch/000" + std::to_string(id) + "0000"));
            std::filesystem::copy_file(drive_.hostPath("game/res/g/ch/00120000/00120000P000.gyu"),
                                       drive_.hostPath("game/res/g/ch/000" + std::to_string(id) + "0000/000" +
                                                       std::to_string(id) + "0000P000.gyu"));
            owner_->action352_enterChara(target, id, 0, 0, EdTarget::kNoPosition, 0, -1);
            m->chara(id)->enterCorrect(-1000000000, -1000000000);
        }
        for (int slot = 0; slot < 8; ++slot) {
            DrawCharacterParams* p = owner_->getDrawCharacterParams(slot);
            p->init(144 + 2 * slot, 145 + 2 * slot);
            p->set(144 + 2 * slot, 1000000000, 1000000000, 1000000000, -1000000000, -1000000000, -1000000000);
        }
        owner_->setEdZoomSnap(true);
        owner_->edZoomSnap().crossX = -1000000000;
        owner_->edZoomSnap().crossY = -1000000000;
        EdHistory entry;
        entry.target = target;
        owner_->getEdPos(entry.posText, -1);
        FCString text;
        entry.toText(text);
        length = std::strlen(text.getText());
        saved = owner_->action352_saveScene(target, -1);
    });
    ASSERT_GE(length, 1024u) << "the step with its zero byte does not fit 1024 bytes";
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(drive_.hostPath("game/posit"))) << "nothing written";
}

TEST_F(EdPositionLoop, ARecordedSceneOfAnotherTypeIsNoScene) {
    FCVSurface24 picture(8, 8);
    picture.fill(0);
    for (int type : {0, 3}) {
        UxGyuImage image;
        std::vector<pf::BYTE> packed;
        picture.getPackedDib(&packed);
        FCDib dib;
        dib.createFromPacked(packed.data(), packed.size());
        ASSERT_TRUE(image.encode(dib, -1, UxGyuHeader::kPayloadRaw));
        EdHistory entry;
        entry.posText = "4,0;-1;0;0;0;0";
        FCString body;
        entry.toText(body);
        ASSERT_TRUE(image.setTextRecord(type, 0, body.getText()));
        image.writeFile(("U:\\scene" + std::to_string(type) + ".gyu").c_str());
    }
    bool zero = false;
    bool three = true;
    onScenario([&] {
        EdTarget target;
        int picture = -1;
        zero = owner_->action352_enterScene("U:\\scene0.gyu", target, picture, nullptr, nullptr);
        three = owner_->action352_enterScene("U:\\scene3.gyu", target, picture, nullptr, nullptr);
    });
    EXPECT_TRUE(zero) << "a record of type 0 carries a scene";
    EXPECT_FALSE(three);
}

TEST_F(EdPositionLoop, TheViewerGetsThePathAsOneArgument) {
    drive_.writeFile("bin/viewer",
                     "#!/bin/sh\nfor w in \"$@\"; do echo \"$w\"; done > \"$(dirname \"$0\")/words.txt\"\n");
    std::filesystem::permissions(drive_.hostPath("bin/viewer"), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(drive_.hostPath("odd folder;x"));
    onScenario([&] {
        owner_->setEdViewer(FCString("U:\\bin\\viewer"), FCString("-x %f"));
        owner_->action352_openFolder("U:\\odd folder;x\\");
    });
    ASSERT_TRUE(host::test::serveUntil([&] { return std::filesystem::exists(drive_.hostPath("bin/words.txt")); }));
    std::string words;
    ASSERT_TRUE(host::test::serveUntil([&] {
        std::ifstream in(drive_.hostPath("bin/words.txt"));
        std::ostringstream all;
        all << in.rdbuf();
        words = all.str();
        return words.find('\n', words.find('\n') + 1) != std::string::npos;
    }));
    std::string folder = drive_.hostPath("odd folder;x");
    EXPECT_EQ(words.substr(0, 3), "-x\n");
    EXPECT_EQ(words.substr(3, folder.size()), folder) << words;
    EXPECT_EQ(std::count(words.begin(), words.end(), '\n'), 2) << "two arguments: " << words;
}

TEST_F(EdPositionLoop, CallEditorWithoutAnEditor) {
    withEditor = false;
    MessageBoxScript::instance().expect(pf::IDOK, "warning");
    int quiet = 0;
    int warned = 0;
    onScenario([&] {
        quiet = owner_->callEditor(nullptr, 0, 129, 0, nullptr);
        warned = owner_->callEditor(nullptr, 1, 129, 0, nullptr);
    });
    EXPECT_EQ(quiet, -1);
    EXPECT_EQ(warned, -1);
    EXPECT_EQ(MessageBoxScript::instance().shown().size(), 1u) << "a warning only with flag 1";
}

}  // namespace
