// The system's cameras on the 800 × 600 view: the text form of all cameras
// against python3 (both forms in, string register 5 and the system copy),
// the moves of the layers and the clip, skipping, a cut-short move against
// python3's midpoint, the recoil's swing-back as the render thread sees it
// on a fake clock, setCamera's cases, following a character with a zoom,
// and the scene fade-out's camera cases.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/UxSettleEffectsFlag.h"
#include "adv/tests/AdvClipFixture.h"
#include "foundation/FCLock.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"

namespace {

using adv::test::AdvClipFixture;
using Camera = UxAdvSystem::Camera;

constexpr int kCamerasNone = -12345;
constexpr int kCamerasFadeLayer = 203;

std::string camerasPython(const std::string& script) {
    return host::test::commandOutput("python3 - <<'CAMERAS_PY'\n" + script + "\nCAMERAS_PY\n");
}

class AdvSystemCameras : public AdvClipFixture {
protected:
    explicit AdvSystemCameras(bool handTicked = true) : AdvClipFixture(handTicked) {
        onScenario([&] {
            system_->layerManager().setField(UxAdvSystem::LayerManager::kFadeLayerField, kCamerasFadeLayer);
        });
    }
    // A shown full-colour layer of 40 × 30 at (x, y).
    void cameraLayer(int layer, int x, int y) {
        onScenario([&] {
            system_->billboard(layer, static_cast<unsigned char>(0), 0x00FFFFFF, x, y, 40, 30, 0,
                               UxAdvSystem::kBillboardAtOnce, 16, -2, UxAdvSystem::kBillboardFullColour, 0, nullptr);
        });
    }
    std::pair<int, int> place(int layer) {
        FCRect r;
        onScenario([&] { system_->view()->getLayerRect(r, layer); });
        return {r.getLeft(), r.getTop()};
    }
    Camera& camera(int id) { return *system_->getCamera(id); }
};

// ---- The text form ----

// Two cameras and a fixed view rectangle written as python3 writes them
// from the table; read back whole; through string register 5 and the
// system copy.
TEST_F(AdvSystemCameras, TextOfAllCameras) {
    std::string written;
    onScenario([&] {
        Camera& first = camera(0);
        first.time = 300;
        first.bound = 19;
        first.setRange(1024, 10, 20, 1024, 1024);
        Camera& busy = camera(2);
        busy.cx = -40;
        busy.cy = 12;
        busy.setRecoil(8, 3, 500, 2);
        busy.setRange(512, 0, 9, 700, 256);
        busy.setRange(-1024, -1, -1, 1024, 1024);
        system_->setCamera(2, UxAdvSystem::kCameraFixedSize, 0, 0, -1, 30, 40);
        FCString text;
        system_->saveCamera(text);
        written = text.getText();
    });
    const std::string want = camerasPython(R"(
import sys
def camera(values, ranges):
    if not ranges: return ''
    head = [1] + values + [len(ranges)]
    return ''.join('%d,' % v for v in head) + ''.join('%d.' % v for r in ranges for v in r)
cams = [''] * 8
cams[0] = camera([0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 19, 0, 0], [(1024, 10, 20, 1024, 1024)])
cams[2] = camera([-40, 12, 0, 0, 500, 3, 8, 2, 0, 0, 0, 0, 0], [(512, 0, 9, 700, 256), (-1024, -1, -1, 1024, 1024)])
sys.stdout.write(';'.join(['-1', '8', '30,40,800,600', '2'] + cams))
)");
    EXPECT_EQ(written, want);

    onScenario([&] {
        system_->saveCamera();
        system_->sysSaveCamerae();
        system_->initCamera(-1, true);
        EXPECT_EQ(system_->getCameraId(), -1);
        EXPECT_FALSE(camera(0).hasRanges());
        system_->loadCamera();
        FCString again;
        system_->saveCamera(again);
        EXPECT_EQ(std::string(again.getText()), written) << "string register 5";
        EXPECT_EQ(system_->getCameraViewRect(), FCRect(30, 40, 830, 640));
        EXPECT_TRUE(system_->isFixedCameraSize());

        system_->loadCamera(FCString(""));
        EXPECT_EQ(system_->getCameraId(), -1);
        EXPECT_FALSE(camera(2).hasRanges()) << "an empty text resets every camera";
        system_->sysLoadCamerae();
        FCString copy;
        system_->saveCamera(copy);
        EXPECT_EQ(std::string(copy.getText()), written) << "the system copy";
    });
}

// The older form "count,current;camera;camera": cameras 0 and 1, camera
// 1 current, camera 2 kept; a current id of 9 leaves none current; a
// camera field of 15 values stays reset.
TEST_F(AdvSystemCameras, OlderFormAndBadIds) {
    onScenario([&] {
        camera(2).setRange(700, 0, 3, 1024, 1024);
        camera(1).setRange(300, 40, 50, 1024, 1024);
        system_->loadCamera(FCString("2,1;0,5,6,0,300,0,0,0,0,0,0,19,0,0,1,300.1.2.900.;1,7,8,0,0,0,0,0,0,0,0,0,0,"
                                     "0,1,512.3.4.1024.256."));
        EXPECT_EQ(system_->getCameraId(), 1);
        EXPECT_EQ(camera(0).cx, 5);
        EXPECT_EQ(camera(0).findRange(1)->ratioY, 300);
        EXPECT_EQ(camera(1).cx, 7);
        EXPECT_EQ(camera(1).findRange(3)->ratioY, 256);
        EXPECT_EQ(camera(1).findRange(45), nullptr);
        EXPECT_NE(camera(2).findRange(3), nullptr) << "beyond the count: kept";

        system_->loadCamera(FCString("-1;8;0,0,0,0;9;;1,9,9,0,0,0,0,0,0,0,0,0,0,0,1"));
        EXPECT_EQ(system_->getCameraId(), -1);
        EXPECT_FALSE(system_->isCamera());
        EXPECT_FALSE(camera(1).hasRanges());
        EXPECT_EQ(camera(1).cx, 0) << "15 fields: reset";
        EXPECT_FALSE(system_->isFixedCameraSize());
    });
}

// Texts from save data that once crashed the reader or the move after it:
// a recoil saved with a divisor that cannot damp the swing-back (0 divided
// by zero; -1 with the offset at the smallest int overflowed), and a view
// rectangle whose left plus width passes the int range. Each loads, and
// the current camera then leaves its move as a loaded game would.
TEST_F(AdvSystemCameras, HostileTextsLoadAndLeave) {
    constexpr int kLeast = std::numeric_limits<int>::min();
    constexpr int kMost = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        const char* text;
        bool recoil;  // the recoil flag after the load
        int cx;       // the current camera's x after it leaves
        FCRect view;  // the camera view rectangle after the load
    };
    const Case cases[] = {
        {"recoil with divisor 0", "-1;8;0,0,0,0;0;1,40,0,1,0,1000,0,8,0,40,0,0,8,0,1,1024.10.20.1024.1024.", false,
         40, FCRect()},
        {"recoil with divisor -1 and the smallest offset",
         "-1;8;0,0,0,0;0;1,40,0,1,0,1000,0,8,-1,40,0,0,-2147483648,0,1,1024.10.20.1024.1024.", false, 40, FCRect()},
        {"recoil with divisor 2 swings back", "-1;8;0,0,0,0;0;1,48,0,1,0,1000,0,8,2,40,0,0,8,0,1,1024.10.20.1024.1024.",
         true, 40, FCRect()},
        {"left plus width below the int range", "-1;;2944692946,,2346929494", false, 0,
         FCRect(kLeast, 0, -1350274350, 0)},
        {"left plus width above the int range", "-1;8;2147483647,1,2147483647,5;0", false, 0,
         FCRect(kMost, 1, kMost, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] {
            system_->initCamera(-1, true);
            system_->loadCamera(FCString(c.text));
            EXPECT_EQ(system_->getCameraViewRect(), c.view);
            Camera* current = system_->getCamera(-1);
            ASSERT_NE(current, nullptr);
            EXPECT_EQ((current->flags & Camera::kRecoil) != 0, c.recoil);
            system_->leaveCamera(UxAdvSystem::kCameraWaitAlways, 0, 0);
            EXPECT_EQ(current->flags, 0U);
            EXPECT_EQ(current->cx, c.cx);
        });
    }
}

// ---- Moving ----

// Layers below the fade layer in a range end at x + new shift - backup
// shift (the second move too); layers in no range and above the fade
// layer stay; the clip moves with a background range and the view stays
// on the picture.
TEST_F(AdvSystemCameras, MovesLayersAndClip) {
    cameraLayer(5, 100, 100);
    cameraLayer(12, 200, 100);
    cameraLayer(30, 300, 100);
    cameraLayer(210, 400, 100);
    bool outside = true;
    onScenario([&] {
        system_->createWork24(1600, 1200);
        system_->setClipRect(FCRect(0, 0, 800, 600));
        system_->initCamera(0, true);
        system_->setCamera(0, 0, 0, 0, -1, kCamerasNone, kCamerasNone);
        system_->prepareCamera(-1, 512, 0, 9);
        system_->prepareCamera(-1, 1024, 10, 20);
        // -1024: the clip goes the camera's way.
        system_->prepareCamera(-1, -1024, -1, -1);
        system_->prepareCamera(-1, 1024, 200, 220);
        outside = system_->enterCamera(0, 100, 40, 0, false, false);
    });
    EXPECT_FALSE(outside);
    EXPECT_EQ(place(5), (std::pair<int, int>{50, 80}));
    EXPECT_EQ(place(12), (std::pair<int, int>{100, 60}));
    EXPECT_EQ(place(30), (std::pair<int, int>{300, 100}));
    EXPECT_EQ(place(210), (std::pair<int, int>{400, 100}));
    onScenario([&] {
        EXPECT_EQ(system_->getClipRect(), FCRect(100, 40, 900, 640));
        EXPECT_EQ(camera(-1).flags, 0U);
        outside = system_->enterCamera(0, 30, kCamerasNone, 0, false, false);
        EXPECT_EQ(camera(-1).cy, 40);
    });
    EXPECT_FALSE(outside);
    EXPECT_EQ(place(5), (std::pair<int, int>{85, 80})) << "-(30 × 512) >> 10 - -(100 × 512) >> 10";
    EXPECT_EQ(place(12), (std::pair<int, int>{170, 60}));
    onScenario([&] {
        EXPECT_EQ(system_->getClipRect(), FCRect(30, 40, 830, 640));
        EXPECT_TRUE(system_->enterCamera(0, 900, 0, 0, false, false)) << "past the picture's right edge";
    });
}

// Over the 16 × 16 placeholder the view has left the picture; skipping
// takes time 0; without a current camera nothing moves.
TEST_F(AdvSystemCameras, PlaceholderSkippingAndNoCamera) {
    onScenario([&] {
        EXPECT_FALSE(system_->enterCamera(0, 10, 10, 0, false, false));
        system_->initCameraPos(-1);
        system_->setCamera(3, 0, 0, 0, -1, kCamerasNone, kCamerasNone);
        system_->prepareCamera(3, 1024, -1, -1);
        EXPECT_TRUE(system_->enterCamera(0, 10, 10, 0, false, false));
        system_->enterSkip();
        system_->enterCamera(1000, 20, 10, 0, true, false);
        EXPECT_EQ(camera(3).duration, 0U);
        EXPECT_NE(camera(3).flags & Camera::kEntering, 0U);
        system_->leaveSkip();
        system_->leaveCamera(UxAdvSystem::kCameraToEnd, 0, 0);
        EXPECT_EQ(camera(3).flags, 0U);
        EXPECT_EQ(camera(3).cx, 20);
        // initCameraPos (-1) without a current camera changes nothing.
        system_->setCamera(9, 0, 0, 0, -1, kCamerasNone, kCamerasNone);
        EXPECT_FALSE(system_->isCamera());
        system_->initCameraPos(-1);
        EXPECT_EQ(camera(3).cx, 20);
        system_->initCameraPos(3);
        EXPECT_EQ(camera(3).cx, 0);
    });
}

// Cut short half way through a linear move of 1000 ms: the camera stands
// where python3's rounded midpoint puts it, no longer entering.
TEST_F(AdvSystemCameras, CutShortAtTheMidpoint) {
    cameraLayer(12, 200, 100);
    onScenario([&] {
        system_->setCamera(1, 0, 0, 0, -1, kCamerasNone, kCamerasNone);
        system_->prepareCamera(1, 1024, 10, 20);
        system_->enterCamera(1000, 333, -77, 0, true, false);
    });
    pf::advanceFakeClock(500);
    tick();
    int x = 0;
    int y = 0;
    onScenario([&] {
        EXPECT_NE(camera(1).flags & Camera::kLayerMoves, 0U);
        system_->leaveCamera(UxAdvSystem::kCameraCutShort, 0, 0);
        x = camera(1).cx;
        y = camera(1).cy;
        EXPECT_EQ(camera(1).flags, 0U);
    });
    const std::string want = camerasPython(R"(
import math
def mid(v, t, d):
    x = v * t / d
    return int(math.copysign(math.floor(abs(x) + 0.5), x))
print(mid(333, 500, 1000), mid(-77, 500, 1000))
)");
    EXPECT_EQ(std::to_string(x) + " " + std::to_string(y) + "\n", want);
}

// setCamera: the message link passes from the old camera to the new one;
// 0x4 takes the clip rectangle moved to (x, y), or the view; without a
// move only the current id changes; 0x1 glides from the old camera's place
// after moving it home; a given (x, y) places the camera by the background
// range at once.
TEST_F(AdvSystemCameras, SetCameraCases) {
    onScenario([&] {
        system_->setCamera(0, 0, 0, 0, -1, kCamerasNone, kCamerasNone);
        camera(0).setMessageLink(true);
        camera(1).flags = Camera::kLinkViewClip;
        camera(2).flags = Camera::kLinkViewClip | Camera::kMessageLink;
        system_->setClipRect(FCRect(100, 50, 500, 350));
        system_->setCamera(1, UxAdvSystem::kCameraFixedSize, 0, 0, -1, 30, 40);
        EXPECT_EQ(system_->getCameraId(), 1);
        EXPECT_EQ(camera(1).flags, Camera::kMessageLink | Camera::kLinkViewClip);
        EXPECT_EQ(system_->getCameraViewRect(), FCRect(30, 40, 430, 340));
        camera(1).flags = Camera::kMessageLink;
        system_->setCamera(2, UxAdvSystem::kCameraFixedSize, 0, 0, -1, kCamerasNone, 7);
        EXPECT_EQ(camera(2).flags, Camera::kMessageLink) << "the old camera's 0x20 replaces the new one's";
        EXPECT_EQ(system_->getCameraViewRect(), FCRect(100, 7, 500, 307));
        camera(3).flags = Camera::kLinkViewClip;
        camera(2).flags = 0;
        system_->setClipRect(FCRect());
        system_->setCamera(3, UxAdvSystem::kCameraFixedSize, 0, 0, -1, 5, 6);
        EXPECT_EQ(camera(3).flags, 0U) << "no link: both bits go";
        EXPECT_EQ(system_->getCameraViewRect(), FCRect(5, 6, 805, 606));
        system_->setCamera(3, 0, 0, 0, -1, 5, 6);
        EXPECT_FALSE(system_->isFixedCameraSize());

        camera(3).setRange(1024, 10, 20, 1024, 1024);
        camera(3).setPos(120, 30, false);
        camera(4).setRange(1024, 10, 20, 1024, 1024);
        system_->setCamera(4, UxAdvSystem::kCameraMove, 0, 0, -1, kCamerasNone, kCamerasNone);
        EXPECT_EQ(system_->getCameraId(), 4);
        EXPECT_EQ(camera(3).cx, 0);
        EXPECT_EQ(camera(3).cy, 0);
        EXPECT_EQ(camera(4).cx, 120);
        EXPECT_EQ(camera(4).cy, 30);

        camera(5).setRange(512, -1, -1, 1024, 1024);
        system_->setClipRect(FCRect(100, 50, 900, 650));
        system_->setCamera(5, UxAdvSystem::kCameraMove, 0, 0, -1, 30, kCamerasNone);
        EXPECT_EQ(camera(5).cx, -140) << "(100 - 30) × -1024 / 512";
        EXPECT_EQ(camera(5).cy, 0) << "-12345: no shift";
        EXPECT_EQ(camera(4).cx, 0);
    });
}

// The recoil as the render thread sees it on a fake clock that its sleeps
// move on: a layer's turning points and the moves' times.
struct CameraTrace {
    int layer = -1;
    std::vector<int> xs;
    std::vector<pf::ULONG> durations;
};
CameraTrace cameraTrace;

void cameraTraceTick(FCLayerViewport* viewport, pf::DWORD) {
    if (!viewport->isLayerInUse(cameraTrace.layer)) return;
    FCRect screen;
    viewport->getLayer(cameraTrace.layer)->getRects(nullptr, &screen);
    const int x = screen.getLeft();
    if (cameraTrace.xs.empty() || cameraTrace.xs.back() != x) cameraTrace.xs.push_back(x);
    // A tick may come before the move has begun: the camera's idle time 0
    // is not part of the trace.
    const Camera* camera = UxAdvSystem::current()->getCamera(-1);
    if (camera == nullptr || (cameraTrace.durations.empty() && camera->duration == 0)) return;
    if (cameraTrace.durations.empty() || cameraTrace.durations.back() != camera->duration)
        cameraTrace.durations.push_back(camera->duration);
}

class AdvSystemCamerasRunning : public AdvSystemCameras {
protected:
    AdvSystemCamerasRunning() : AdvSystemCameras(false) {}
    ~AdvSystemCamerasRunning() override {
        onScenario([&] { system_->asyncSubsystem().clearExtensionEntry(0); });
        if (pf::fakeClockInstalled()) {
            pf::removeFakeClock();
            onScenario([&] { system_->asyncSubsystem().restart(); });
        }
    }
    // The recoil's trace of layer 12 (at x 100) for a move to x 40 over 200
    // ms with step 8 and the divisor; the layers' turning points.
    std::vector<int> recoil(int divisor, std::vector<pf::ULONG>& durations) {
        cameraLayer(12, 100, 100);
        if (!pf::fakeClockInstalled()) pf::installFakeClock(1000000);
        onScenario([&] {
            system_->asyncSubsystem().restart();
            system_->setCamera(0, 0, 0, 0, -1, kCamerasNone, kCamerasNone);
            system_->prepareCamera(0, 1024, 10, 20);
            camera(0).setRecoil(8, 0, 1000, divisor);
        });
        {
            FCLock hold(viewport().getViewportLock());
            cameraTrace = CameraTrace{12, {}, {}};
        }
        onScenario([&] {
            system_->asyncSubsystem().setExtensionEntry(0, cameraTraceTick);
            system_->enterCamera(200, 40, 0, 0, false, false);
            system_->asyncSubsystem().update(-1);
            system_->asyncSubsystem().clearExtensionEntry(0);
            EXPECT_EQ(camera(0).cx, 40);
            EXPECT_EQ(camera(0).flags, 0U);
        });
        FCLock hold(viewport().getViewportLock());
        durations = cameraTrace.durations;
        std::vector<int> turns;
        const std::vector<int>& xs = cameraTrace.xs;
        for (std::size_t i = 1; i + 1 < xs.size(); ++i) {
            if ((xs[i] - xs[i - 1] > 0) != (xs[i + 1] - xs[i] > 0)) turns.push_back(xs[i]);
        }
        if (!xs.empty()) turns.push_back(xs.back());
        return turns;
    }
};

// Step 8, divisor 2: the move overshoots to workX + 8 (layer x 52), swings
// back over 50 ms to workX - 8 (68), over 25 ms to workX + 4 (56) and at
// once to workX (60).
TEST_F(AdvSystemCamerasRunning, RecoilSwingsBack) {
    std::vector<pf::ULONG> durations;
    EXPECT_EQ(recoil(2, durations), (std::vector<int>{52, 68, 56, 60}));
    EXPECT_EQ(durations, (std::vector<pf::ULONG>{200, 50, 25, 0}));
}

// Divisor 0 arms no recoil; divisor 1 never damps, and the swing-back
// still ends on the work position.
TEST_F(AdvSystemCamerasRunning, RecoilDivisorsThatDoNotDamp) {
    std::vector<pf::ULONG> durations;
    EXPECT_EQ(recoil(0, durations), (std::vector<int>{60}));
    EXPECT_EQ(durations, (std::vector<pf::ULONG>{200}));
    onScenario([&] {
        system_->initCamera(-1, true);
        system_->view()->getViewport()->releaseLayer(12, false);
    });
    const std::vector<int> turns = recoil(1, durations);
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.back(), 60);
    EXPECT_LE(durations.size(), 10U);
}

// ---- Following a character ----

// A character on layer 12 whose attention point lies (-100, 50) from the
// view's.
class CameraCharacter : public AdvServices::Character {
public:
    void leave(int, int, int, int, int) override {}
    bool getCameraPos(int& x, int& y, int mode) const override {
        if (mode != 0) return false;
        x = -100;
        y = 50;
        return true;
    }
};
class CameraCharacters : public AdvServices::CharacterManager {
public:
    void exitEntry(int) override {}
    AdvServices::Character* character(int id) override { return id == 4 ? &character_ : nullptr; }
    int getLayer(int id) const override { return id == 4 ? 12 : -1; }

private:
    CameraCharacter character_;
};
struct CameraCharactersInstalled {
    CameraCharactersInstalled() {
        previous = AdvServices::installCharacterManagerMaker(
            [](UxAdvSystem&) -> std::unique_ptr<AdvServices::CharacterManager> {
                return std::make_unique<CameraCharacters>();
            });
    }
    ~CameraCharactersInstalled() { AdvServices::installCharacterManagerMaker(previous); }
    AdvServices::CharacterManagerMaker previous = nullptr;
};

class AdvSystemCamerasFollow : private CameraCharactersInstalled, public AdvSystemCamerasRunning {};

// View ratio 512 on 800 × 600 zooms to (200, 150, 400, 300) while the
// camera moves onto the character; not while a view clip runs; a
// character that is not entered moves nothing.
TEST_F(AdvSystemCamerasFollow, FollowZoomsByTheViewRatio) {
    cameraLayer(12, 300, 200);
    onScenario([&] {
        system_->setCamera(0, 0, 0, 0, -1, kCamerasNone, kCamerasNone);
        camera(0).setRange(1024, 10, 20, 512, 1024);
        camera(0).bound = 19;
        int x = 0, y = 0, ratio = 0;
        ASSERT_TRUE(system_->getCameraPositionForCharacter(x, y, ratio, nullptr, 4));
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, -50);
        EXPECT_EQ(ratio, 512);
        EXPECT_FALSE(system_->getCameraPositionForCharacter(x, y, nullptr, 5));

        system_->followCharacter(nullptr, 5, UxAdvSystem::kCameraZoom, 100);
        EXPECT_EQ(camera(0).cx, 0);
        system_->followCharacter(nullptr, 4, UxAdvSystem::kCameraZoom, 100);
        EXPECT_EQ(camera(0).cx, 100);
        EXPECT_EQ(camera(0).cy, -50);
        FCRect clip;
        EXPECT_TRUE(system_->view()->getViewport()->getViewClip(&clip));
        EXPECT_EQ(clip, FCRect(200, 150, 600, 450));
        EXPECT_EQ(system_->view()->getViewport()->getClipLayerLimit(), 19);
        EXPECT_FALSE(system_->asyncSubsystem().tmIsExecViewClip(0));

        system_->clearViewClip();
        UxAsyncSubsystem& scheduler = system_->asyncSubsystem();
        scheduler.tmInitViewClip(0, 0, 0, 800, 600, 10, 10, 780, 580, 100000);
        scheduler.tmExecViewClip(0, true, 0);
        system_->followCharacter(nullptr, 4, UxAdvSystem::kCameraZoom, 100);
        EXPECT_EQ(camera(0).cx, 200) << "the camera still follows";
        EXPECT_TRUE(scheduler.tmIsExecViewClip(0)) << "the running view clip is left alone";
        scheduler.tmExitViewClip(0, false, nullptr, nullptr);
        system_->view()->getViewport()->getViewClip(&clip);
        EXPECT_NE(clip, FCRect(200, 150, 600, 450));
    });
    EXPECT_EQ(place(12), (std::pair<int, int>{100, 300})) << "300 - 200, 200 + 100";
}

// setCamera with a character follows it with the zoom.
TEST_F(AdvSystemCamerasFollow, SetCameraOntoACharacter) {
    onScenario([&] {
        camera(6).setRange(1024, 10, 20, 1024, 1024);
        system_->setCamera(6, UxAdvSystem::kCameraMove, 0, 0, 4, kCamerasNone, kCamerasNone);
        EXPECT_EQ(system_->getCameraId(), 6);
        EXPECT_EQ(camera(6).cx, 100);
        EXPECT_EQ(camera(6).cy, -50);
        EXPECT_FALSE(system_->view()->getViewport()->getViewClip(nullptr))
            << "view ratio 1024: the zoom ends on the whole view";
    });
}

// ---- The scene fade-out ----

// 0x10000000 clears the current camera's link bits; 0x8000000 ends its
// move where it stands, puts it home and leaves no camera current.
TEST_F(AdvSystemCameras, SceneFadeOutCameraCases) {
    onScenario([&] {
        system_->setCamera(2, 0, 0, 0, -1, kCamerasNone, kCamerasNone);
        camera(2).setRange(1024, -1, -1, 1024, 1024);
        camera(2).setMessageLink(true);
        UxSettleEffectsFlag links;
        links.setFlag(UxSettleEffectsFlag::kCameraBits);
        system_->sceneFadeOut(0, links, 0, 0, -1, 0);
        EXPECT_EQ(system_->getCameraId(), 2);
        EXPECT_EQ(camera(2).flags, 0U);

        system_->enterCamera(1000, 100, 0, 0, true, false);
        ASSERT_NE(camera(2).flags & Camera::kEntering, 0U);
        UxSettleEffectsFlag reset;
        reset.setFlag(UxSettleEffectsFlag::kCameraReset);
        system_->sceneFadeOut(0, reset, 0, 0, -1, 0);
        EXPECT_EQ(camera(2).flags, 0U);
        EXPECT_EQ(camera(2).cx, 0);
        EXPECT_TRUE(camera(2).hasRanges());
        EXPECT_EQ(system_->getCameraId(), -1);
        EXPECT_FALSE(system_->isClip()) << "the background's clip move ended";
    });
}

}  // namespace
