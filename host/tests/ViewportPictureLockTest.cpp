// The picture lock of the plain viewport: the scenario side draws into the
// picture (printing, colour tables) on its own thread while the engine
// manager's UI thread paints the window from it again and again. Each test
// drives both sides at once; without the lock around the paint's copy and
// around the drawing, ThreadSanitizer reports the overlap.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "host/FCViewport.h"
#include "host/scobjViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/windows/Window.h"
#include "platform/testing/WindowFrames.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

// What the top-level frame shows at a client point of a window.
pf::DWORD shownAt(pf::HWND window, int x, int y) {
    const pf::HWND root = pf::GetAncestor(window, pf::GA_ROOT);
    pf::RECT outer{};
    pf::GetWindowRect(root, &outer);
    pf::testing::WindowFrame frame(root);
    frame.read();
    pf::POINT point{x, y};
    pf::ClientToScreen(window, &point);
    return frame.at(point.x - outer.left, point.y - outer.top);
}

// The frame's 0x00RRGGBB of a colour-table entry of the picture.
pf::DWORD shownIndex(const FCVSurface& picture, int index) {
    const pf::RGBQUAD& entry = picture.getColorTable()[index];
    return (pf::DWORD{entry.rgbRed} << 16) | (pf::DWORD{entry.rgbGreen} << 8) | entry.rgbBlue;
}

class ViewportPictureLock : public host::test::ScenarioFixture {
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 32;

    ViewportPictureLock() {
        setCurrentScenario(scenario_.get());
        onScenario([&] { scenario_->createViewportEx("vp", nullptr, 0, 0, kWidth, kHeight, 0, nullptr); });
        viewport_ = static_cast<FCViewport*>(scenario_->findWindow("vp"));
    }
    ~ViewportPictureLock() override { setCurrentScenario(nullptr); }

    // Runs the drawing on a scenario-side thread while another thread has
    // the UI thread paint the whole viewport over and over, until the
    // drawing is done; the test's thread serves its own windows meanwhile.
    // The number of paints that ran.
    int paintWhile(const std::function<void()>& drawing) {
        std::atomic<bool> drawn{false};
        std::atomic<int> paints{0};
        std::thread painter([&] {
            while (!drawn.load()) {
                viewport_->redraw(nullptr, false);
                ++paints;
            }
        });
        std::thread writer([&] {
            // The painter is under way before the first drawing.
            while (paints.load() == 0) std::this_thread::yield();
            drawing();
            drawn = true;
        });
        EXPECT_TRUE(host::test::serveUntil([&] { return drawn.load(); })) << "the drawing did not end";
        writer.join();
        painter.join();
        return paints.load();
    }

    // Waits until the window shows the colour at the point: a redraw asked
    // from another thread may still be painting when it returns.
    bool showsAt(int x, int y, pf::DWORD colour) {
        return host::test::serveUntil([&] { return shownAt(viewport_->getHwnd(), x, y) == colour; });
    }

    FCViewport* viewport_ = nullptr;
};

TEST_F(ViewportPictureLock, PrintingIntoTheViewportWhileItIsPainted) {
    ASSERT_NE(viewport_, nullptr);
    FCVSurface& picture = viewport_->getPicture();
    const int background = picture.getPixel(kWidth - 1, kHeight - 1);
    FCPrintArea area;
    area.setWindow(viewport_);
    area.setArea(FCRect(0, 0, kWidth, kHeight));
    area.setTextColor(0, pf::RGB(255, 255, 255));
    const int paints = paintWhile([&] {
        for (int i = 0; i < 60; ++i) {
            area.home();
            area.printText(i % 2 == 0 ? "WM" : "MW");
        }
    });
    EXPECT_GT(paints, 0);

    // The last text is in the picture, and a paint shows it as it lies.
    int x = 0;
    int y = 0;
    const auto findInk = [&] {
        for (y = 0; y < kHeight; ++y)
            for (x = 0; x < kWidth; ++x)
                if (picture.getPixel(x, y) != background) return true;
        return false;
    };
    ASSERT_TRUE(findInk()) << "the print drew nothing";
    onScenario([&] { viewport_->redraw(nullptr, false); });
    EXPECT_TRUE(showsAt(x, y, shownIndex(picture, picture.getPixel(x, y))));
    EXPECT_TRUE(showsAt(kWidth - 1, kHeight - 1, shownIndex(picture, background)));
}

TEST_F(ViewportPictureLock, SettingColourTablesWhileTheViewportIsPainted) {
    ASSERT_NE(viewport_, nullptr);
    scobjViewport view("vp");
    ASSERT_TRUE(view.isValid());
    pf::RGBQUAD tables[3][256];
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<pf::BYTE>(i);
        tables[0][i] = pf::RGBQUAD{level, 0, 0, 0};
        tables[1][i] = pf::RGBQUAD{0, level, 0, 0};
        tables[2][i] = pf::RGBQUAD{0, 0, level, 0};
    }
    onScenario([&] { view.fillArea(200, 0, 0, kWidth, kHeight); });
    const int paints = paintWhile([&] {
        for (int i = 0; i < 200; ++i) view.setPalette(tables[i % 2], 0, 256, false);
    });
    EXPECT_GT(paints, 0);

    onScenario([&] { view.setPalette(tables[2], 0, 256, true); });
    EXPECT_TRUE(showsAt(10, 10, 200u << 16)) << "entry 200 of the last table: red 200";
}

}  // namespace
