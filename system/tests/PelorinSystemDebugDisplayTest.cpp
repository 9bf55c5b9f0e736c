// The developer displays: the layer summary against python3's lines from
// the table of ranges, the camera notices byte for byte against python3's
// code page 932 (as the debugger output reads it back), the age test of a
// post's time and the post rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/tests/ShellCommands.h"
#include "message/PelorinPrintManager.h"
#include "platform/testing/DebugCapture.h"
#include "surface/FCVSurface.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/LayerViewportClippers.h"

namespace {

constexpr int kDisplayNone = -12345;

std::string displayPython(const std::string& script) {
    return host::test::commandOutput("python3 - <<'DISPLAY_PY'\n" + script + "\nDISPLAY_PY\n");
}

// The bytes of a text as two hex digits each.
std::string displayHex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

class DebugDisplay : public exec_test::ExecFixture {
protected:
    DebugDisplay() { startHandTicked(1000); }

    std::string summary(std::uint32_t mode, bool newline, bool& result) {
        std::string text;
        onScenario([&] {
            exec_->liteSetDebugMode(mode);
            FCString out("pre|");
            result = exec_->liteLayerInfo(out, newline);
            text = out.getText();
        });
        return text;
    }
    // The notices written to the debugger while the camera moves, as hex.
    std::vector<std::string> notices(int x, int y, int kind, bool force) {
        platform::testing::DebugCapture capture;
        onScenario([&] {
            exec_->liteSetDebugMode(0x10001);
            exec_->debugSetCameraPosition(x, y, 0, kind, force);
        });
        std::vector<std::string> out;
        for (const std::string& line : capture.lines())
            if (line.rfind("camera: ", 0) == 0) out.push_back(displayHex(line));
        return out;
    }
};

// Off: false and the text as it was. Clippers alone: the "CLP:" part, no
// line feed, false. Group windows: "sock:" with the frame socket and the
// free list. Layers of three ranges with the switch: their script ids,
// then "\n"; a layer outside every range is not listed.
TEST_F(DebugDisplay, LayerSummaryAgainstTheTable) {
    bool result = true;
    EXPECT_EQ(summary(0x0, true, result), "pre|");
    EXPECT_FALSE(result);
    EXPECT_EQ(summary(0xFFDFFFDF, true, result), "pre|") << "every other bit";
    EXPECT_FALSE(result);

    onScenario([&] {
        exec_->createClipper(1, 0, 10, 20, nullptr);
        FCVSurface mask(16, 16, 255);
        const FCRect rect(0, 0, 16, 16);
        viewport().clippers().create(6, "mask", 30, 40, &mask, &rect);
    });
    EXPECT_EQ(summary(0x20, true, result), "pre|CLP:1 6ev ");
    EXPECT_FALSE(result);

    onScenario([&] { PelorinPrintManager::of(*exec_)->enableGroupLayer(3, 110, PelorinPrintManager::kNoBaseLayer); });
    const std::vector<int> layers = {4, 104, 176, 210};
    for (const int layer : layers) {
        onScenario([&] {
            exec_->view()->createLayer(layer, 20, 20, 0, 0, 20, 20, 10, 10, 20, 20, 0, 0, -2, 16, -1, 0);
            exec_->view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
        });
    }
    std::string want = displayPython(R"(
import sys
ranges = [(4, 20, 300), (36, 2, 330), (50, 2, 340), (64, 2, 350), (78, 2, 360), (92, 12, 600), (104, 20, 650),
          (131, 1, 700), (133, 5, 750), (144, 9, 800), (153, 1, 809), (186, 10, 850), (203, 1, 900), (124, 6, 4000),
          (176, 6, 4020)]
used = {4, 104, 176, 210}
text = 'pre|CLP:1 6ev sock:%d UL:112 111 110 ' % -1
listed = ''.join('%d ' % (script + layer - first) for first, count, script in ranges
                 for layer in range(first, first + count) if layer in used)
sys.stdout.write(text + listed + '\n')
)");
    const int socket = exec_->getFrameSocket();
    EXPECT_EQ(socket, -1);
    EXPECT_EQ(summary(0x200000, true, result), want);
    EXPECT_TRUE(result);
    want.pop_back();
    EXPECT_EQ(summary(0x200000, false, result), want) << "no line feed without the switch";
    EXPECT_TRUE(result);
}

// A window copy left in the group: "VL:" lists the group layer in use
// with its socket after the "/" (none here: 0), before the free ones.
TEST_F(DebugDisplay, TheGroupLayersInUseFollowVL) {
    constexpr int kBase = 30;
    onScenario([&] {
        exec_->view()->createLayer(kBase, 20, 20, 0, 0, 20, 20, 10, 10, 20, 20, 0, 0, -2, 16, -1,
                                   FCLayerViewport::kLayerFullColour);
        exec_->view()->showLayer(kBase, FCLayerViewport::kNoTransition, -1);
        PelorinPrintManager* manager = PelorinPrintManager::of(*exec_);
        manager->enableGroupLayer(3, 110, kBase);
        manager->prePrint(40, 50, false, nullptr);
    });
    bool result = true;
    // The copy on layer 110 is also a layer in use, script id 656.
    EXPECT_EQ(summary(0x20, true, result), "pre|CLP:sock:-1 VL:110/0 UL:112 111 656 \n");
    EXPECT_TRUE(result);
}

// The three kinds over the placeholder background (the view leaves it), a
// fixed view size giving the clip, a move that stays on the picture, and
// the same place without force writing nothing.
TEST_F(DebugDisplay, CameraNoticesInCodePage932) {
    EXPECT_TRUE(notices(10, 10, 0, false).empty()) << "no camera";
    onScenario([&] {
        exec_->setCamera(3, 0, 0, 0, -1, kDisplayNone, kDisplayNone);
        exec_->prepareCamera(3, 1024, -1, -1);
    });
    std::vector<std::string> got;
    for (const auto& [x, kind] : std::vector<std::pair<int, int>>{{10, 0}, {20, 1}, {30, 2}})
        for (const std::string& line : notices(x, 5, kind, false)) got.push_back(line);
    onScenario([&] { exec_->setCamera(3, UxAdvSystem::kCameraFixedSize, 0, 0, -1, 30, 40); });
    for (const std::string& line : notices(-7, 12, 2, false)) got.push_back(line);
    const std::string want = displayPython(R"(
kinds = [' ゲームに復帰しました', ' 待機中', ' 実行中']
out = '：描画範囲が背景からはみ出したため、'
lines = ['camera: %d, %d%s%s画面が壊れます。' % (x, 5, kinds[k], out) for x, k in [(10, 0), (20, 1), (30, 2)]]
lines.append('camera: -7, 12%s%s30,40 (800x600) でクリップされます。' % (kinds[2], out))
# The debugger's output arrives as UTF-8: the code page 932 bytes read back.
print('\n'.join(l.encode('cp932').decode('cp932').encode('utf-8').hex() for l in lines))
)");
    std::string joined;
    for (const std::string& line : got) joined += line + "\n";
    EXPECT_EQ(joined, want);

    EXPECT_TRUE(notices(-7, 12, 0, false).empty()) << "where it stands, without force";
    EXPECT_EQ(notices(-7, 12, 1, true).size(), 1u) << "kind 1 with force moves it where it stands";

    // A camera over other layers only stays on the picture: no clause.
    onScenario([&] {
        exec_->setCamera(0, 0, 0, 0, -1, kDisplayNone, kDisplayNone);
        exec_->prepareCamera(0, 1024, 10, 20);
    });
    const std::string plain =
        displayPython("print('camera: 1, 2 待機中'.encode('cp932').decode('cp932').encode('utf-8').hex())");
    const std::vector<std::string> moved = notices(1, 2, 1, false);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0] + "\n", plain);
}

TEST(DebugDisplayPosts, PassedTimeAndRows) {
    UxTimeCore stamp;
    ASSERT_TRUE(stamp.set(2026, 12, 17, 1, 0, 0, 0));
    const struct {
        int seconds;
        int later;
        bool passed;
    } cases[] = {{60, 59, false}, {60, 60, true}, {60, 61, true}, {0, 0, true}, {-1, -3600, true}, {1, -1, false}};
    for (const auto& c : cases) {
        UxTimeCore now(stamp);
        now.addSeconds(c.later);
        EXPECT_EQ(PelorinSystem::socialIsPassedTime(c.seconds, stamp, now), c.passed) << c.seconds << " " << c.later;
    }
    EXPECT_TRUE(PelorinSystem::socialIsPassedTime(-1, stamp)) << "negative seconds with the time now";
}

class PostRows : public exec_test::ExecFixture {};

TEST_F(PostRows, MadeFreshAndReleasedByZero) {
    makeExec();
    onScenario([&] {
        exec_->createPrintPost(3);
        ASSERT_EQ(exec_->getPrintPostCount(), 3);
        exec_->getPrintPost(1)->x = 99;
        exec_->createPrintPost(2);
        ASSERT_EQ(exec_->getPrintPostCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const PelorinSystem::PostBlock& row = *exec_->getPrintPost(i);
            EXPECT_EQ(row.index, -1);
            EXPECT_EQ(row.x, 0);
            EXPECT_EQ(row.y, 0);
            EXPECT_EQ(row.layer, -2);
            EXPECT_EQ(row.areas, nullptr);
            EXPECT_EQ(row.item, nullptr);
        }
        EXPECT_EQ(exec_->getPrintPost(2), nullptr);
        exec_->createPrintPost(0);
        EXPECT_EQ(exec_->getPrintPostCount(), 0);
        EXPECT_EQ(exec_->getPrintPost(0), nullptr);
    });
}

}  // namespace
