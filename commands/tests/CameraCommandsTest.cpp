// The camera commands run by the executor: the ranges that PREPARECAMERA
// gives a camera in its int and list forms (the bands' ends, pairs of
// slots, removal, the ratios of a curve against python3), the camera made
// by CREATECAMERA, the current camera set, cleared and destroyed, and the
// message link.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands/tests/CommandsTestSupport.h"
#include "host/tests/ShellCommands.h"

namespace {

using Camera = UxAdvSystem::Camera;

// Script ids of the band boundary slots 4, 23, 24 and 38.
constexpr int kCameraLid4 = 300;
constexpr int kCameraLid23 = 292;
constexpr int kCameraLid24 = 294;
constexpr int kCameraLid38 = 296;

// One range as "min-max:x/view/y".
std::string cameraRangeText(const UxAdvSystem::RangeParam& r) {
    std::ostringstream out;
    out << r.lidMin() << "-" << r.lidMax() << ":" << r.ratio << "/" << r.viewRatio << "/" << r.ratioY;
    return out.str();
}

class CameraCommands : public commands_test::CommandsFixture {
protected:
    // The camera's ranges in list order.
    std::vector<std::string> ranges(int id) {
        std::vector<std::string> out;
        onScenario([&] {
            const Camera* camera = exec_->getCamera(id);
            if (camera == nullptr) return;
            const auto* node = camera->ranges.getFirstNode();
            for (int i = 0; i < camera->ranges.getCount(); ++i, node = node->getNext())
                out.push_back(cameraRangeText(*node->getElement()));
        });
        return out;
    }
    int currentCamera() {
        int id = 0;
        onScenario([&] { id = exec_->getCameraId(); });
        return id;
    }
};

TEST_F(CameraCommands, PrepareCameraRanges) {
    struct RangeCase {
        const char* what;
        std::string script;
        std::vector<std::string> expected;
    };
    const std::string l24 = std::to_string(kCameraLid24);
    const std::string l38 = std::to_string(kCameraLid38);
    const RangeCase cases[] = {
        // Variant 0: the band's end for -12345, y as x.
        {"variant 0", "PREPARECAMERA 1 512 " + l24 + " -12345 700\n", {"24-35:512/700/512"}},
        // Variant 1: y of its own; a slot that is no band's start ends itself.
        {"variant 1", "PREPARECAMERA/1 1 300 " + std::to_string(kCameraLid23) + " -12345 900 -40\n",
         {"23-23:300/900/-40"}},
        // A first slot that maps to no layer makes no range.
        {"unmapped", "PREPARECAMERA 1 512 2005 -12345 700\n", {}},
        // Variant 2 with pairs from 38: 38-39 ... 48-49, the values constant.
        {"pairs",
         "PREPARECAMERA/2 | \"1,0x100," + l38 + ",100,200,300," + l38 + ",100,200,300\"\n",
         {"38-39:100/300/200", "40-41:100/300/200", "42-43:100/300/200", "44-45:100/300/200", "46-47:100/300/200",
          "48-49:100/300/200"}},
        // One slot: the start values.
        {"one slot", "PREPARECAMERA/2 | \"1,0," + l24 + ",7,8,9," + l24 + ",70,80,90\"\n", {"24-24:7/9/8"}},
        // 0x80 removes the pairs that 0x100 made; 36-37 was never there.
        {"removal",
         "PREPARECAMERA/2 | \"1,0x100," + l38 + ",1,1,1," + l38 + ",1,1,1\"\n"
         "PREPARECAMERA/2 | \"1,0," + l24 + ",5,5,5," + l24 + ",5,5,5\"\n"
         "PREPARECAMERA/2 | \"1,0x180," + l38 + ",0,0,0,0,0,0,0\"\n"
         "PREPARECAMERA/2 | \"1,0x80," + l24 + ",0,0,0," + l24 + ",0,0,0\"\n",
         {}},
        // No such camera: nothing.
        {"bad camera", "PREPARECAMERA/2 | \"9,0," + l24 + ",7,8,9," + l24 + ",70,80,90\"\n", {}},
    };
    std::vector<std::string> scripts;
    for (const RangeCase& c : cases) scripts.push_back(c.script);
    assembleBlocks("ranges", scripts);
    int n = 0;
    for (const RangeCase& c : cases) {
        onScenario([&] { exec_->initCamera(-1, true); });
        runBlock("ranges", n++);
        EXPECT_EQ(ranges(1), c.expected) << c.what;
    }
}

// A linear curve from slot 4 to 23 gives each slot x, y and view by
// python3's interpolation (rounded half away from 0).
TEST_F(CameraCommands, PrepareCameraCurveAgainstPython) {
    runScript("curve", "PREPARECAMERA/2 | \"2,0," + std::to_string(kCameraLid4) + ",1024,-300,100," +
                           std::to_string(kCameraLid23) + ",0,700,1001\"\n");
    const std::string want = host::test::commandOutput(R"(python3 - <<'CAMERA_PY'
import math
def lerp(a, b, s, first, last):
    d = (b - a) * (s - first) / (last - first)
    return a + int(math.copysign(math.floor(abs(d) + 0.5), d))
for s in range(4, 24):
    print('%d-%d:%d/%d/%d' % (s, s, lerp(1024, 0, s, 4, 23), lerp(100, 1001, s, 4, 23), lerp(-300, 700, s, 4, 23)))
CAMERA_PY
)");
    std::string got;
    for (const std::string& r : ranges(2)) got += r + "\n";
    EXPECT_EQ(got, want);
}

TEST_F(CameraCommands, CreateCameraSetsItsMembers) {
    onScenario([&] { exec_->getCamera(3)->setRange(1, 2, 3, 4, 5); });
    runScript("create", "CREATECAMERA 3 250 40 7 2 3 " + std::to_string(kCameraLid38) + "\n"
                        "CREATECAMERA 8 1 1 1 1 1 1\n");
    onScenario([&] {
        const Camera& c = *exec_->getCamera(3);
        EXPECT_FALSE(c.hasRanges()) << "made anew";
        EXPECT_EQ(c.time, 250u);
        EXPECT_EQ(c.recoilTime, 40u);
        EXPECT_EQ(c.recoilParam, 7u);
        EXPECT_EQ(c.recoilStep, 2);
        EXPECT_EQ(c.recoilDivisor, 3);
        EXPECT_EQ(c.bound, 37);
    });
}

// SETCAMERA on the current camera and with a bad id changes nothing;
// DESTROYCAMERA of the current one leaves none current; CLEARCAMERA with
// bit 0 moves the camera home, with bit 1 resets its place, and always
// leaves none current.
TEST_F(CameraCommands, CurrentCamera) {
    enum { kSet2, kAgain, kDestroyOther, kDestroy, kSet4, kClear0, kClear1, kClear2, kClear3 };
    assembleBlocks("current", {"SETCAMERA 2 0 -1 0 0\n", "SETCAMERA 2 0 -1 0 0\nSETCAMERA 9 0 -1 0 0\nSETCAMERA -1 0 -1 0 0\n",
                               "DESTROYCAMERA 5 0\n", "DESTROYCAMERA 2 0\n", "SETCAMERA 4 0 -1 0 0\n",
                               "CLEARCAMERA 0 0 0\n", "CLEARCAMERA 1 0 0\n", "CLEARCAMERA 2 0 0\n",
                               "CLEARCAMERA 3 0 0\n"});
    runBlock("current", kSet2);
    EXPECT_EQ(currentCamera(), 2);
    onScenario([&] { exec_->getCamera(2)->setPos(30, 40, false); });
    runBlock("current", kAgain);
    EXPECT_EQ(currentCamera(), 2);
    onScenario([&] {
        EXPECT_EQ(exec_->getCamera(2)->cx, 30) << "the current camera is left as it stands";
        EXPECT_EQ(exec_->getCamera(2)->cy, 40);
    });

    runBlock("current", kDestroyOther);
    EXPECT_EQ(currentCamera(), 2);
    runBlock("current", kDestroy);
    EXPECT_EQ(currentCamera(), -1);

    struct ClearCase {
        int block;
        int cx;
    };
    for (const ClearCase& c : {ClearCase{kClear0, 30}, ClearCase{kClear1, 0}, ClearCase{kClear2, 0}}) {
        runBlock("current", kSet4);
        onScenario([&] { exec_->getCamera(4)->setPos(30, 40, false); });
        runBlock("current", c.block);
        EXPECT_EQ(currentCamera(), -1) << c.block;
        onScenario([&] { EXPECT_EQ(exec_->getCamera(4)->cx, c.cx) << c.block; });
    }
    // Without a current camera CLEARCAMERA does nothing.
    onScenario([&] { exec_->getCamera(4)->setPos(30, 40, false); });
    runBlock("current", kClear3);
    onScenario([&] { EXPECT_EQ(exec_->getCamera(4)->cx, 30); });
}

// ENTERCAMERA moves the current camera; follow (bit 0) leaves the move
// running, LEAVECAMERA ends it. Inside a skipped skip block the time is 0
// and the move is waited for; -12345 keeps a coordinate.
TEST_F(CameraCommands, EnterAndLeaveCamera) {
    enum { kSet, kEnter, kLeave, kEnterKeep };
    assembleBlocks("enter", {"SETCAMERA 1 0 -1 0 0\n", "ENTERCAMERA 1 100 50 700 0\n", "LEAVECAMERA 1 0 0\n",
                             "ENTERCAMERA 1 -12345 60 700 0\n"});
    runBlock("enter", kSet);
    runBlock("enter", kEnter);
    const auto state = [&] {
        Camera c;
        onScenario([&] {
            const Camera& now = *exec_->getCamera(1);
            c.cx = now.cx;
            c.cy = now.cy;
            c.duration = now.duration;
            c.flags = now.flags & Camera::kEntering;
        });
        return c;
    };
    Camera c = state();
    EXPECT_EQ(c.cx, 100);
    EXPECT_EQ(c.cy, 50);
    EXPECT_EQ(c.duration, 700u);
    EXPECT_EQ(c.flags, Camera::kEntering) << "left running";
    runBlock("enter", kLeave);
    // Cut short where it stands: no frame has moved it yet.
    const Camera left = state();
    EXPECT_EQ(left.flags, 0u);

    onScenario([&] {
        exec_->setSkipBlockMode(1);
        exec_->setSkipBlock(true);
    });
    runBlock("enter", kEnterKeep);
    onScenario([&] {
        exec_->setSkipBlock(false);
        exec_->setSkipBlockMode(0);
    });
    c = state();
    EXPECT_EQ(c.cx, left.cx);
    EXPECT_EQ(c.cy, 60);
    EXPECT_EQ(c.duration, 0u);
    EXPECT_EQ(c.flags, 0u) << "waited for";
}

TEST_F(CameraCommands, MessageLink) {
    enum { kLink1, kSet, kLink0, kUnlink };
    assembleBlocks("link", {"ENTERMESLINK 1\n", "SETCAMERA 6 0 -1 0 0\n", "ENTERMESLINK 0\n", "LEAVEMESLINK\n"});
    runBlock("link", kLink1);  // no current camera: nothing
    runBlock("link", kSet);
    const auto flags = [&] {
        pf::ULONG f = 0;
        onScenario([&] { f = exec_->getCamera(6)->flags; });
        return f & 0x60;
    };
    EXPECT_EQ(flags(), 0u);
    runBlock("link", kLink1);
    EXPECT_EQ(flags(), 0x60u);
    runBlock("link", kLink0);
    EXPECT_EQ(flags(), 0x40u);
    runBlock("link", kUnlink);
    EXPECT_EQ(flags(), 0u);
}

}  // namespace
