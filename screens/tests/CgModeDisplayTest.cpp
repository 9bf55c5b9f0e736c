// The gallery on a started system object with its 800 x 600 main view and a
// hand-ticked scheduler: the rectangles a CG item is fitted into against
// python3's arithmetic and the composed frame against ImageMagick's
// resize, the variant of a CG item, strict CG mode, the item switch, the
// billboard scene's layers, an animation on its mapped layer, the pages of
// thumbnails (their manager slots, locked entries, the page picture, the
// removal); on the capture back-end a video played while music plays and
// the items' voices; the slide of the item switch on the paced clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "adv/tests/CapturedSoundFixture.h"
#include "animation/UxDeltaAnimation.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/CgModeInfo.h"
#include "screens/CgModeManager.h"
#include "screens/SelectItemContainer.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "system/SelectItemManager.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The python3 model of the fit: for each "width height flags" line, the
// info's kind, flags and its image, shown, source and target rectangles.
const char kCgFitModel[] = R"(import sys
W, H = 800, 600
def fit(w, h):
    if w < h:
        fw, fh = H * w // h, H
        if fw > W:
            fw, fh = W, W * h // w
    else:
        fw, fh = W, W * h // w
        if fh > H:
            fw, fh = H * w // h, H
    x, y = (W - fw) // 2, (H - fh) // 2
    return (x, y, x + fw, y + fh)
def contains(a, b):
    return a[0] <= b[0] and a[1] <= b[1] and a[2] >= b[2] and a[3] >= b[3]
for line in open(sys.argv[1]):
    w, h, flags = map(int, line.split())
    if w == 0 or h == 0:
        print(" ".join(["-1", "0"] + ["0"] * 16))
        continue
    whole, screen = (0, 0, w, h), (0, 0, W, H)
    src = (0, 0, min(w, W), min(h, H)) if flags & 1 else whole
    if src != screen:
        f = fit(src[2], src[3])
        info = (0 if contains(f, src) else 1) | 2, whole, f, src, f
    elif whole != screen:
        info = (0 if contains(screen, whole) else 1), whole, fit(w, h), src, screen
    else:
        info = 0, screen, screen, screen, screen
    print(" ".join(["1", str(info[0])] + [str(v) for r in info[1:] for v in r]))
)";

std::string cgRectText(const FCRect& r) {
    return std::to_string(r.getLeft()) + " " + std::to_string(r.getTop()) + " " + std::to_string(r.getRight()) + " " +
           std::to_string(r.getBottom());
}

std::string cgInfoText(const CgModeInfo& info) {
    return std::to_string(info.kind) + " " + std::to_string(info.flags) + " " + cgRectText(info.imageRect) + " " +
           cgRectText(info.shownRect) + " " + cgRectText(info.sourceRect) + " " + cgRectText(info.targetRect);
}

CgModeItem cgItem(int kind, int id, int value1, int value2, const char* params) {
    CgModeItem item;
    FCString text(params);
    item.set(kind, id, value1, value2, text.toInt(), params);
    return item;
}

class CgModeDisplayTest : public exec_test::ExecFixture {
protected:
    // The scheduler runs: the draws wait for their frames.
    CgModeDisplayTest() {
        makeStarted();
        onScenario([&] {
            exec_->resourceManager().create(64, 3000, 20, 20);
            exec_->asyncSubsystem().start(20);
        });
    }

    // The drive's picture as CG id, with the id's own key.
    void writeCg(int id, const std::string& picture) {
        std::string relative;
        pf::ULONG key = 0;
        onScenario([&] {
            FCString path;
            exec_->createCgResFilename(path, id);
            relative = path.getText();
            key = exec_->dk(id, 0);
        });
        writePicture(relative + ".gyu", picture, key);
    }
    // The drive's picture as a picture of the game folder.
    void writePicture(const std::string& relative, const std::string& picture, pf::ULONG key) {
        std::string host = "game/" + relative;
        for (char& c : host) c = c == '\\' ? '/' : c;
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(host)).parent_path());
        FCVSurface24 surface(("U:\\" + picture).c_str());
        ASSERT_TRUE(UxGyuImage::saveSurface(&surface, nullptr, ("U:\\game\\" + relative).c_str(),
                                            static_cast<pf::LONG>(key), 0, nullptr));
    }
    void saveBase(const std::string& name) {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().getBasePicture()->saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    std::string inDrive(const std::string& command) {
        return host::test::commandOutput("cd '" + drive_.host() + "' && " + command);
    }
    // The viewer waits for input again after what was posted before.
    ::testing::AssertionResult waitsAgain() {
        platform::testing::pumpMessages();
        const unsigned seen = manager_->getInputArmings();
        const bool served = host::test::serveUntil([&] {
            return viewerDone_.load() || (manager_->getInputArmings() - seen >= 2 && manager_->isInputArmed() &&
                                         viewport().acceptingInput().load());
        });
        if (served && !viewerDone_.load()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the viewer ended or did not wait";
    }
    ::testing::AssertionResult firstWait() {
        const bool served = host::test::serveUntil([&] {
            return viewerDone_.load() || (manager_->isInputArmed() && viewport().acceptingInput().load());
        });
        if (served && !viewerDone_.load()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the viewer did not wait";
    }
    void key(int code) { pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0); }
    void rightClick() {
        pf::POINT point{400, 300};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        pf::routeMouse(pf::WM_RBUTTONDOWN, point);
        pf::routeMouse(pf::WM_RBUTTONUP, point);
    }
    void click() {
        pf::POINT point{400, 300};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        pf::routeMouse(pf::WM_LBUTTONDOWN, point);
        pf::routeMouse(pf::WM_LBUTTONUP, point);
    }
    // The colour of the composed base picture at (x, y).
    std::string basePixel(int x, int y) {
        saveBase("pixel.png");
        return inDrive("convert pixel.png -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) +
                       "}]' info:");
    }
    void wheel(int delta) {
        pf::POINT point{400, 300};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        pf::routeMouse(pf::WM_MOUSEWHEEL, point, delta);
    }
    // The viewer of the item run while player plays.
    void view(const CgModeItem& item, const std::function<void()>& player) {
        playWhile(viewerDone_, [&] { exec_->viewCgModeItem(&item); }, player, "the viewer");
    }
    FCRect clipRect() { return exec_->getClipRect(); }
    FCRect placement(int layer) {
        FCLock hold(viewport().getViewportLock());
        FCRect shown;
        viewport().getLayer(layer)->getRects(nullptr, &shown);
        return shown;
    }
    bool layerInUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }

    std::atomic<bool> viewerDone_{false};
};

TEST_F(CgModeDisplayTest, FittedRectanglesAgainstPython) {
    struct Case {
        int id;
        int width;
        int height;
        int flags;
    };
    // 1006 has no picture: its size reads 0 x 0.
    const Case cases[] = {{1001, 600, 1200, 0}, {1002, 1600, 900, 0}, {1003, 800, 600, 0}, {1003, 800, 600, 1},
                          {1004, 1600, 1200, 1}, {1005, 1600, 1200, 0}, {1006, 0, 0, 0}};
    std::string sizes;
    std::string actual;
    for (const Case& c : cases) {
        if (c.width > 0) {
            const std::string png = "cg" + std::to_string(c.id) + ".png";
            // Only the portrait picture is compared pixel by pixel.
            const std::string fill = c.id == 1001 ? " -seed 3 plasma:" : " xc:gray";
            runInDrive("convert -size " + std::to_string(c.width) + "x" + std::to_string(c.height) + fill +
                       " -alpha off PNG24:" + png);
            writeCg(c.id, png);
        }
        sizes += std::to_string(c.width) + " " + std::to_string(c.height) + " " + std::to_string(c.flags) + "\n";
        CgModeInfo info;
        const CgModeItem item = cgItem(1, c.id, 0, 0, "");
        onScenario([&] { exec_->drawCgModeItem(item, nullptr, &info, 0, c.flags); });
        actual += cgInfoText(info) + "\n";
        EXPECT_EQ(info.getPicture() != nullptr, c.width > 0) << c.id;
        if (c.id == 1001) saveBase("portrait.png");
    }
    drive_.writeFile("sizes.txt", sizes);
    drive_.writeFile("fit.py", kCgFitModel);
    EXPECT_EQ(actual, inDrive("/usr/bin/python3 fit.py sizes.txt"));

    // The portrait CG: black bars beside the picture, the picture itself
    // ImageMagick's resize of it.
    EXPECT_EQ(inDrive("convert portrait.png -crop 250x600+0+0 -format '%[fx:maxima]' info:; echo; "
                      "convert portrait.png -crop 250x600+550+0 -format '%[fx:maxima]' info:"),
              "0\n0");
    const std::string psnr = inDrive("convert cg1001.png -resize 300x600! ref.png && convert portrait.png -crop "
                                     "300x600+250+0 +repage inner.png && compare -metric PSNR inner.png ref.png null: "
                                     "2>&1");
    EXPECT_GE(std::atof(psnr.c_str()), 30.0) << psnr;
}

TEST_F(CgModeDisplayTest, VariantsStrictModeAndTheSwitch) {
    runInDrive("convert -size 800x600 xc:'#204080' PNG24:blue.png && convert -size 800x600 xc:'#c08020' "
               "PNG24:lock.png");
    writeCg(1002, "blue.png");
    const CgModeItem variant = cgItem(1, 1002, 0, 0, "0;0;0;100");
    onScenario([&] {
        EXPECT_EQ(exec_->getCgIdCgModeItem(variant), 1002) << "no picture for the variant";
    });
    writeCg(1102, "blue.png");
    onScenario([&] {
        EXPECT_EQ(exec_->getCgIdCgModeItem(variant), 1102);
        FCVSurface24 untouched(4, 3);
        EXPECT_FALSE(exec_->createCgImage(untouched, 255));
        EXPECT_EQ(untouched.getWidth(), 4);
        FCVSurface24 loaded;
        EXPECT_TRUE(exec_->createCgImage(loaded, 1002));
        EXPECT_EQ(loaded.getWidth(), 800);
    });

    // Strict CG mode shows the lock picture for a CG not seen yet.
    writePicture("res\\g\\sy\\03\\03_013.gyu", "lock.png", 0);
    const CgModeItem plain = cgItem(1, 1002, 0, 0, "");
    onScenario([&] {
        exec_->sysStrictCgMode();
        exec_->drawCgModeItem(plain, nullptr, nullptr, 0, 0);
    });
    saveBase("strict.png");
    EXPECT_EQ(inDrive("convert strict.png -format '%[pixel:p{400,300}]' info:"), "srgb(192,128,32)");
    onScenario([&] {
        exec_->resourceManager().experienceCg(1002);
        exec_->drawCgModeItem(plain, nullptr, nullptr, 0, 0);
    });
    saveBase("seen.png");
    EXPECT_EQ(inDrive("convert seen.png -format '%[pixel:p{400,300}]' info:"), "srgb(32,64,128)");

    // The switch: a null item or the one shown does nothing.
    CgModeManager manager;
    CgModeItem shown;
    CgModeInfo info;
    onScenario([&] {
        EXPECT_FALSE(manager.viewItem(*exec_, 9, nullptr, shown, &info, 0));
        EXPECT_TRUE(manager.viewItem(*exec_, 9, &plain, shown, &info, 0));
        EXPECT_TRUE(shown == plain);
        EXPECT_EQ(info.kind, 1);
        info.kind = 7;
        EXPECT_FALSE(manager.viewItem(*exec_, 9, &plain, shown, &info, 0));
        EXPECT_EQ(info.kind, 7) << "nothing drawn the second time";
        EXPECT_TRUE(manager.viewItem(*exec_, 31, &variant, shown, &info, 0)) << "a slide to the left";
        EXPECT_TRUE(shown == variant);
    });
    EXPECT_FALSE(layerInUse(lid(1))) << "the slide's snapshot removed";
}

TEST_F(CgModeDisplayTest, TheBillboardSceneLeavesItsLayersFree) {
    runInDrive("convert -size 200x100 xc:red PNG24:a.png && convert -size 100x50 xc:blue PNG24:b.png");
    writeCg(1001, "a.png");
    writeCg(1002, "b.png");
    // The first billboard 1001 at (0, 0), the second 1002 at (10, 10) of
    // type 0, no third; a base shown by no way.
    const CgModeItem scene = cgItem(5, 1001, 0, 0, "0;9;1002;0;10;10;0;0;0;0");
    onScenario([&] { exec_->drawCgModeItem(scene, nullptr, nullptr, 0, 0); });
    EXPECT_FALSE(layerInUse(131)) << "the snapshot revealed the scene";
    EXPECT_TRUE(layerInUse(8));
    EXPECT_TRUE(layerInUse(7));
    EXPECT_FALSE(layerInUse(6));
    onScenario([&] { exec_->clearCgModeItem(scene, nullptr); });
    for (int layer : {6, 7, 8, 131}) EXPECT_FALSE(layerInUse(layer)) << layer;
}

// The shared definition: entry 0 opened by CG 1001, entry 1 by CG 1002,
// entry 2 placed on page 1 but never defined.
const char kCgDisplayLists[] = "N.2\n0\t1\t1001\t0\t0\t\n1\t1\t1002\t0\t0\t\n";
const char kCgDisplayEntries[] = "N.3\n0\t0\n1\t1\n";
const char kCgDisplayPages[] = "N.2\n0\t0\t0\t10\t4\t5\t6\n0\t1\t0\t11\t4\t60\t6\n1\t2\t0\t12\t4\t0\t0\n";

TEST_F(CgModeDisplayTest, PagesOfThumbnails) {
    // The thumbnails and the page picture, written by PIL.
    drive_.writeFile("thumbs.py",
                     "from PIL import Image\nimport os\nos.makedirs('game/res/g/sy/tn', exist_ok=True)\n"
                     "for n in range(3):\n"
                     "    Image.new('RGB', (40, 30), (n * 80, 100, 200)).save('game/res/g/sy/tn/%04d.gyu' % n, 'PNG')\n"
                     "Image.new('RGB', (100, 50), (250, 10, 10)).save('game/page.png')\n");
    runInDrive("/usr/bin/python3 thumbs.py");
    const int layer = makeScriptLayer(4, 320, 200, 0, 0, 16, FCLayerViewport::kLayerFullColour);
    CgModeManager manager;
    manager.parseDefinition(0, FCString(kCgDisplayLists));
    manager.parseDefinition(1, FCString(kCgDisplayEntries));
    manager.parseDefinition(2, FCString(kCgDisplayPages));
    manager.setNumberedText(FCString("0;page.png"));
    SelectItemManager managers[SelectItemManager::kRunManagers];
    const auto enabled = [&](int item) {
        FCLock hold(viewport().getViewportLock());
        return exec_->view()->existSelectItem(layer, item);
    };
    onScenario([&] {
        exec_->resourceManager().experienceCg(1002);
        manager.showPage(0, *exec_, 3, managers);
    });
    EXPECT_EQ(managers[3].getCount(), 2);
    EXPECT_FALSE(enabled(10)) << "CG 1001 not seen: locked";
    EXPECT_TRUE(enabled(11));
    onScenario([&] {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(exec_->view()->getLayerSurface(layer)->surface24()->saveAs(4, "U:\\layer.png", nullptr, 0, 0,
                                                                                 nullptr));
    });
    // Below the thumbnails (which draw into the layer), the page picture.
    runInDrive("convert layer.png -crop 100x14+0+36 +repage top.png && convert game/page.png -crop 100x14+0+36 "
               "+repage page.png");
    EXPECT_EQ(differingPixels("top.png", "page.png"), 0) << "the page picture in the first entry's layer";

    // Seen now: showing the page again enables the entry.
    onScenario([&] {
        exec_->resourceManager().experienceCg(1001);
        manager.showPage(0, *exec_, 3, managers);
    });
    EXPECT_EQ(managers[3].getCount(), 2);
    EXPECT_TRUE(enabled(10));

    // Page 1 in slot 5 empties slot 3; its undefined entry still shows.
    onScenario([&] { manager.showPage(1, *exec_, 5, managers); });
    EXPECT_EQ(managers[3].getCount(), 0);
    EXPECT_EQ(managers[5].getCount(), 1);
    EXPECT_TRUE(enabled(12));
    onScenario([&] { manager.showPage(-1, *exec_, -1, managers); });
    EXPECT_EQ(managers[5].getCount(), 0) << "the undefined entry's thumbnail removed too";
    EXPECT_FALSE(enabled(12));
    EXPECT_EQ(manager.getShownPage(), -1);
}

// A CG twice the screen's width: centred at first, Left stops at its left
// edge, the wheel zooms between width / 16 and the picture's width, Esc
// leaves with the clip released.
TEST_F(CgModeDisplayTest, TheViewerScrollsAndZooms) {
    runInDrive("convert -size 1600x600 gradient:red-blue -alpha off PNG24:wide.png");
    writeCg(1001, "wide.png");
    const CgModeItem item = cgItem(1, 1001, 0, 0, "");
    std::vector<FCRect> seen;
    view(item, [&] {
        ASSERT_TRUE(firstWait());
        key(13);
        ASSERT_TRUE(waitsAgain());
        for (int n = 0; n < 52; ++n) {
            key(37);
            ASSERT_TRUE(waitsAgain());
        }
        seen.push_back(clipRect());
        for (int n = 0; n < 20; ++n) {
            wheel(-120);
            ASSERT_TRUE(waitsAgain());
        }
        seen.push_back(clipRect());
        for (int n = 0; n < 40; ++n) {
            wheel(120);
            ASSERT_TRUE(waitsAgain());
        }
        seen.push_back(clipRect());
        key(27);
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(cgRectText(seen[0]), "0 0 800 600") << "Left stops at the picture's edge";
    EXPECT_EQ(seen[1].getWidth(), 100) << "zoomed in down to width / 16";
    EXPECT_EQ(seen[1].getHeight(), 37);
    EXPECT_EQ(cgRectText(seen[2]), "0 0 1600 600") << "zoomed out up to the picture";
    onScenario([&] { EXPECT_FALSE(exec_->isPrepareWork24()) << "the clip released"; });
}

// The pointer moving over no item (the wait reports it as the hover kind
// with item -1) is no click: the opening wait goes on, and a key the view
// would act on is still ignored there.
TEST_F(CgModeDisplayTest, APointerMoveOverNothingIsNoClick) {
    runInDrive("convert -size 1600x600 xc:'#20c040' PNG24:wide.png");
    writeCg(1001, "wide.png");
    const CgModeItem wide = cgItem(1, 1001, 0, 0, "");
    const FCRect before = clipRect();
    FCRect afterLeft;
    view(wide, [&] {
        ASSERT_TRUE(firstWait());
        pf::POINT point{300, 200};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        ASSERT_TRUE(waitsAgain());
        key(37);
        ASSERT_TRUE(waitsAgain());
        afterLeft = clipRect();
        key(27);
    });
    EXPECT_EQ(cgRectText(afterLeft), cgRectText(before)) << "still in the opening wait: nothing scrolled";
}

// An animation's layer moved by 8 pixels a key: within 7 of 0 it snaps to
// 0; Esc leaves.
TEST_F(CgModeDisplayTest, TheViewerMovesAnAnimationsLayer) {
    const int layer = makeScriptLayer(20, 50, 40, -3, 0, 16, 0);
    const CgModeItem item = cgItem(2, 5, -1, 1, "20;0;0;16;0;-1");
    std::vector<int> xs;
    view(item, [&] {
        ASSERT_TRUE(firstWait());
        for (int code : {39, 39, 37, 40}) {
            key(code);
            ASSERT_TRUE(waitsAgain());
            xs.push_back(placement(layer).getLeft());
        }
        key(27);
    });
    EXPECT_EQ(xs, (std::vector<int>{0, 8, 0, 0})) << "-3 + 8 = 5 snaps to 0";
    EXPECT_EQ(placement(layer).getTop(), 8);
}

// A right click shows the whole picture fitted, a second leaves and keeps
// it; a CG of the screen's size ends after the opening wait, nothing
// redrawn.
TEST_F(CgModeDisplayTest, TheViewerFitsAndLeavesTheFittedPicture) {
    runInDrive("convert -size 1600x600 xc:'#20c040' PNG24:wide.png && convert -size 800x600 xc:'#c02040' "
               "PNG24:screen.png");
    writeCg(1001, "wide.png");
    writeCg(1002, "screen.png");
    const CgModeItem wide = cgItem(1, 1001, 0, 0, "");
    view(wide, [&] {
        ASSERT_TRUE(firstWait());
        key(32);
        ASSERT_TRUE(waitsAgain());
        rightClick();
        ASSERT_TRUE(waitsAgain());
        rightClick();
    });
    EXPECT_EQ(basePixel(400, 300), "srgb(32,192,64)") << "the fitted picture, 800 x 300 at y 150";
    EXPECT_EQ(basePixel(400, 100), "srgb(0,0,0)") << "its bar";
    EXPECT_FALSE(exec_->isPrepareWork24());

    const CgModeItem screen = cgItem(1, 1002, 0, 0, "");
    view(screen, [&] {
        ASSERT_TRUE(firstWait());
        key(13);
    });
    EXPECT_EQ(basePixel(400, 100), "srgb(0,0,0)") << "nothing redrawn";
}

// Fit and actual size of a viewable CG; false for one that is not.
TEST_F(CgModeDisplayTest, FitAndActualSize) {
    runInDrive("convert -size 1600x600 xc:'#20c040' PNG24:wide.png && convert -size 400x300 xc:'#c02040' "
               "PNG24:small.png");
    writeCg(1001, "wide.png");
    writeCg(1002, "small.png");
    const CgModeItem wide = cgItem(1, 1001, 0, 0, "");
    const CgModeItem small = cgItem(1, 1002, 0, 0, "");
    CgModeInfo info;
    onScenario([&] {
        exec_->drawCgModeItem(small, nullptr, &info, 0, 0);
        EXPECT_FALSE(exec_->changeDrawCgModeItem(small, 0, info)) << "fitted into the screen: nothing more to see";
        exec_->drawCgModeItem(wide, nullptr, &info, 0, 0);
        ASSERT_TRUE(info.isViewable());
        ASSERT_TRUE(info.isFitted());
        EXPECT_TRUE(exec_->changeDrawCgModeItem(wide, 0, info));
        EXPECT_FALSE(info.isFitted());
        EXPECT_EQ(cgRectText(info.sourceRect), "0 0 800 600") << "the top-left part at actual size";
        EXPECT_EQ(cgRectText(info.targetRect), "0 0 800 600");
    });
    EXPECT_EQ(basePixel(400, 100), "srgb(32,192,64)");
    onScenario([&] {
        EXPECT_TRUE(exec_->changeDrawCgModeItem(wide, 1, info));
        EXPECT_TRUE(info.isFitted());
    });
    EXPECT_EQ(basePixel(400, 100), "srgb(0,0,0)") << "fitted again: the bar";
    EXPECT_EQ(basePixel(400, 300), "srgb(32,192,64)");
}

// A drag step over a CG at actual size: the part it reaches lands in the
// base picture at the target and becomes the part shown; the part shown
// already does nothing.
TEST_F(CgModeDisplayTest, ADragStepShowsThePartItReaches) {
    runInDrive("convert -size 800x600 xc:'#20c040' -size 800x600 xc:'#c02040' +append PNG24:halves.png");
    writeCg(1001, "halves.png");
    const CgModeItem halves = cgItem(1, 1001, 0, 0, "");
    CgModeInfo info;
    bool moved = false;
    onScenario([&] {
        exec_->drawCgModeItem(halves, nullptr, &info, 0, 1);
        ASSERT_FALSE(info.isFitted());
        moved = CgModeManager::scrollCg(*exec_, info, FCRect(400, 0, 1200, 600));
    });
    EXPECT_TRUE(moved);
    EXPECT_EQ(cgRectText(info.sourceRect), "400 0 1200 600");
    EXPECT_EQ(basePixel(399, 300), "srgb(32,192,64)");
    EXPECT_EQ(basePixel(400, 300), "srgb(192,32,64)");
    onScenario([&] { moved = CgModeManager::scrollCg(*exec_, info, FCRect(400, 0, 1200, 600)); });
    EXPECT_FALSE(moved) << "the part shown already";
}

// A quit while the picture is grabbed passes out of the viewer, which
// still ends the pointer following, releases the clip and flushes.
TEST_F(CgModeDisplayTest, AQuitMidGrabStillEndsTheView) {
    runInDrive("convert -size 1600x600 xc:'#20c040' PNG24:wide.png");
    writeCg(1001, "wide.png");
    const CgModeItem wide = cgItem(1, 1001, 0, 0, "");
    bool quit = false;
    playWhile(
        viewerDone_,
        [&] {
            try {
                exec_->viewCgModeItem(&wide);
            } catch (const ExitScenarioException&) {
                quit = true;
            }
        },
        [&] {
            ASSERT_TRUE(firstWait());
            key(13);
            ASSERT_TRUE(waitsAgain());
            click();
            ASSERT_TRUE(waitsAgain());
            manager_->requestQuit();
        },
        "the viewer");
    EXPECT_TRUE(quit);
    EXPECT_FALSE(exec_->isPrepareWork24()) << "the clip released";
}

// A character scene followed by one of the same character keeps it on
// stage; another character makes the first leave; the last one leaves
// when the scene is cleared without a next item.
TEST_F(CgModeDisplayTest, CharacterScenesKeepOrChangeTheCharacter) {
    for (int id : {4, 5}) {
        char folder[64];
        std::snprintf(folder, sizeof folder, "res/g/ch/%04d0000", id);
        std::filesystem::create_directories(drive_.hostPath(folder));
        FCVSurface picture(60, 120, 0);
        picture.setPaletteEntry(1, 0x40, 0x80 + id, 0x20);
        picture.fill(1, nullptr);
        char file[96];
        std::snprintf(file, sizeof file, "U:\\res\\g\\ch\\%04d0000\\%04d0000P000.gyu", id, id);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, nullptr, file, 0, 0, nullptr));
    }
    const auto characters = [&] { return PelorinCharacterManager::of(exec_.get()); };
    onScenario([&] {
        PelorinCharacterManager* m = characters();
        m->create(exec_->view(), &exec_->asyncSubsystem(), 12, 6, 24, 5, 2);
        for (int id = 0; id < 12; ++id) {
            m->chara(id)->create(id, 8, exec_.get());
            m->chara(id)->setDataFolder("U:\\res\\g\\ch\\");
        }
        for (int id : {4, 5}) m->chara(id)->setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
    });
    const auto onStage = [&](int id) {
        bool on = false;
        onScenario([&] { on = characters()->isEnter(id); });
        return on;
    };
    const CgModeItem first = cgItem(0, 4, 0, 0, "-1");
    const CgModeItem again = cgItem(0, 4, 0, 0, "-1;0;0;0;0;1");
    const CgModeItem other = cgItem(0, 5, 0, 0, "-1");
    onScenario([&] { exec_->drawCgModeItem(first, nullptr, nullptr, 0, 0); });
    EXPECT_TRUE(onStage(4));
    onScenario([&] { exec_->drawCgModeItem(again, &first, nullptr, 0, 0); });
    EXPECT_TRUE(onStage(4)) << "the same character stays";
    onScenario([&] { exec_->drawCgModeItem(other, &again, nullptr, 0, 0); });
    EXPECT_FALSE(onStage(4)) << "another character: the first leaves";
    EXPECT_TRUE(onStage(5));
    onScenario([&] { exec_->clearCgModeItem(other, nullptr); });
    EXPECT_FALSE(onStage(5));
}

// An animation item of sub-kind 1 plays on the layer its script layer id
// maps to, at the item's place and level.
TEST_F(CgModeDisplayTest, AnAnimationPlaysOnItsMappedLayer) {
    constexpr int kAnimation = 3;
    std::string relative;
    onScenario([&] {
        FCString name;
        exec_->createDltFilename(name, kAnimation);
        relative = name.getText();
    });
    for (char& c : relative) c = c == '\\' ? '/' : c;
    std::filesystem::create_directories(std::filesystem::path(drive_.hostPath("game/" + relative)).parent_path());
    runInDrive("mkdir -p frames && for k in 1 2 3; do convert -size 40x30 -seed $k plasma: -alpha off +level 2%,100% "
               "PNG24:frames/f$k.png; done");
    std::string dest = "U:\\game\\" + relative;
    for (char& c : dest) c = c == '/' ? '\\' : c;
    drive_.writeFile("anim.lst", "src U:\\frames\ncmpsrc U:\\frames\nfname f*.png\nfullcolor 1\nmode 0\nsnap 1\n"
                                 "start 1\nend 3\nwait 20\ndest " + dest + "\n");
    UxDeltaAnimation writer;
    writer.parseList("U:\\anim.lst", 0);
    ASSERT_GT(writer.build(), 0);

    const CgModeItem item = cgItem(2, kAnimation, -1, 1, "20;5;6;12;0;-1");
    const int layer = lid(20);
    ASSERT_NE(layer, 20) << "the script id maps to another layer";
    onScenario([&] { exec_->drawCgModeItem(item, nullptr, nullptr, 0, 0); });
    EXPECT_TRUE(layerInUse(layer));
    EXPECT_FALSE(layerInUse(20));
    EXPECT_EQ(placement(layer).getLeft(), 5);
    EXPECT_EQ(placement(layer).getTop(), 6);
    {
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(viewport().getLayer(layer)->getLevel(), 12);
    }
    onScenario([&] { exec_->clearCgModeItem(item, nullptr); });
    EXPECT_TRUE(host::test::serveUntil([&] { return !layerInUse(layer); })) << "the animation's layer released";
}

// The movies the host window was asked to play, and how often it was asked
// to stop one. It refuses them unless a test has it play them (answer 0):
// the plain test window answers 0 to any message, which reads as a movie
// played, and the player's input that would end it never comes.
std::vector<MoviePlayRequest> cgMovieRequests;
int cgMovieStops = 0;
pf::LRESULT cgMovieAnswer = 3;
pf::WNDPROC cgMovieHostPrevious = nullptr;
pf::LRESULT cgMovieHost(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kMoviePlay) {
        cgMovieRequests.push_back(*reinterpret_cast<const MoviePlayRequest*>(lParam));
        return cgMovieAnswer;
    }
    if (message == HostRequests::kMovieStop) {
        ++cgMovieStops;
        return 0;
    }
    return pf::CallWindowProcA(cgMovieHostPrevious, window, message, wParam, lParam);
}

// The gallery with sound on the capture back-end, in real time, and a host
// window that refuses movies.
class CgModeSoundTest : private adv::test::CaptureBackendFirst, public CgModeDisplayTest {
protected:
    CgModeSoundTest() {
        cgMovieRequests.clear();
        cgMovieStops = 0;
        cgMovieAnswer = 3;
        cgMovieHostPrevious = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
            host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&cgMovieHost)));
    }
    ~CgModeSoundTest() override {
        onScenario([&] { exec_.reset(); });
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(cgMovieHostPrevious));
        pf::resetSoundSettings();
    }
    // A stereo sine of that length, a wave whatever its extension, at the
    // game folder's relative path.
    void makeSine(const std::string& relative, int seconds, int pitch) {
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath("game/" + relative)).parent_path());
        runInDrive("sox -n -t wav -r 44100 -c 2 -b 16 'game/" + relative + "' synth " + std::to_string(seconds) +
                   " sine " + std::to_string(pitch) + " gain -6");
    }
};

// The frames the tone is measured over, and the measure: the strongest
// frequency of the first left-channel frames that sound in the capture
// (44.1 kHz stereo 16-bit) against that of oggdec's decoding.
constexpr long kCgToneFrames = 8192;
const char kCgToneModel[] = R"(import wave
import numpy as np
N = 8192
def tone(x, rate):
    x = x - x.mean()
    return np.argmax(np.abs(np.fft.rfft(x * np.hanning(len(x))))) * rate / len(x)
heard = np.frombuffer(open('heard.raw', 'rb').read(), dtype='<i2').reshape(-1, 2)[:, 0].astype(float)
heard = heard[np.nonzero(heard)[0][0]:][:N]
ref = wave.open('ref.wav')
music = np.frombuffer(ref.readframes(N), dtype='<i2').reshape(-1, ref.getnchannels())[:, 0].astype(float)
a, b = tone(heard, 44100), tone(music, ref.getframerate())
print('same' if len(heard) == N and abs(a - b) <= 44100 / N else 'heard %.1f Hz, the piece %.1f Hz' % (a, b))
)";

// A video item while music plays stops the music for the video and
// restarts the same piece at its volumes afterwards; without music, none
// starts.
TEST_F(CgModeSoundTest, AVideoDuringMusicResumesIt) {
    makeSine("res/s/m/m01.wav", 3, 440);
    runInDrive("oggenc -Q -o game/res/s/m/m01.ogg game/res/s/m/m01.wav");
    const CgModeItem video = cgItem(4, 7, -1, 128, "0");
    onScenario([&] {
        ASSERT_EQ(exec_->playMusic(1, 0, 200, 180, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        exec_->drawCgModeItem(video, nullptr, nullptr, 0, 0);
        EXPECT_EQ(exec_->playingMusic(), 1) << "the music restarted after the video";
        int left = 0;
        int right = 0;
        EXPECT_TRUE(exec_->getMusicVolume(left, right));
        EXPECT_EQ(left, 200);
        EXPECT_EQ(right, 180);
    });
    ASSERT_EQ(cgMovieRequests.size(), 1u);
    const std::string file = cgMovieRequests[0].file.getText();
    EXPECT_EQ(file.substr(file.size() - 9), "\\0007.mpg") << file;
    // What is heard afterwards is the piece: its tone against oggdec's
    // decoding of the same file.
    pf::clearCapturedSound();
    ASSERT_TRUE(host::test::serveUntil([] { return adv::test::soundingWaveOutFrames() > kCgToneFrames; }))
        << "the restarted music is heard";
    const std::vector<pf::BYTE> heard = pf::capturedSound(pf::SoundStream::WaveOut);
    drive_.writeFile("heard.raw", std::string(heard.begin(), heard.end()));
    drive_.writeFile("tone.py", kCgToneModel);
    EXPECT_EQ(inDrive("oggdec -Q -o ref.wav game/res/s/m/m01.ogg && /usr/bin/python3 tone.py"), "same\n");

    onScenario([&] {
        exec_->stopMusic(0, -1);
        exec_->drawCgModeItem(video, nullptr, nullptr, 0, 0);
        EXPECT_EQ(exec_->playingMusic(), -1) << "no music before: none after";
    });
    EXPECT_EQ(cgMovieRequests.size(), 2u);
}

// The same with a host that plays the movies: the video waits for the
// player until its least time has passed.
class CgModePlayedVideoTest : public CgModeSoundTest {
protected:
    CgModePlayedVideoTest() { cgMovieAnswer = 0; }

    // The video item drawn on a scenario thread while player plays; true
    // when a quit passed out of it.
    bool playVideoItem(const std::function<void()>& player) {
        const CgModeItem video = cgItem(4, 7, -1, 128, "0");
        bool quit = false;
        playWhile(
            viewerDone_,
            [&] {
                try {
                    exec_->drawCgModeItem(video, nullptr, nullptr, 0, 0);
                } catch (const ExitScenarioException&) {
                    quit = true;
                }
                markVideoEnded();
            },
            player, "the video");
        return quit;
    }
    // Waits, serving nothing, until the video has ended: false when it has
    // not within 30 s.
    bool waitVideoEnded() {
        std::unique_lock<std::mutex> hold(videoLock_);
        return videoChanged_.wait_for(hold, std::chrono::seconds(30), [&] { return videoEnded_; });
    }
    // The video's wait armed for the player's input: the movie requested
    // and the engine manager's input armed.
    ::testing::AssertionResult videoWaits(unsigned seen) {
        const bool served = host::test::serveUntil([&] {
            return viewerDone_.load() ||
                   (!cgMovieRequests.empty() && manager_->isInputArmed() && manager_->getInputArmings() != seen);
        });
        if (served && !viewerDone_.load()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the video ended or did not wait";
    }

private:
    void markVideoEnded() {
        {
            std::lock_guard<std::mutex> hold(videoLock_);
            videoEnded_ = true;
        }
        videoChanged_.notify_all();
    }

    std::mutex videoLock_;
    std::condition_variable videoChanged_;
    bool videoEnded_ = false;
};

// A quit while the played video waits ends the wait, and the way out asks
// the host window to stop the movie without waiting for its answer: the
// host thread of a game that quits may itself be waiting for the scenario
// to end, serving nothing (this thread serves nothing until the video has
// ended). The stop reaches the host window afterwards; the quit passes on.
TEST_F(CgModePlayedVideoTest, AQuitEndsThePlayingVideoWithoutTheHostsAnswer) {
    bool endedUnserved = false;
    const bool quit = playVideoItem([&] {
        ASSERT_TRUE(videoWaits(0));
        manager_->requestQuit();
        endedUnserved = waitVideoEnded();
    });
    platform::testing::pumpMessages();
    EXPECT_TRUE(endedUnserved) << "the video's way out waited for the host window";
    EXPECT_TRUE(quit);
    EXPECT_EQ(cgMovieRequests.size(), 1u);
    EXPECT_EQ(cgMovieStops, 1) << "the movie stopped on the way out";
}

// An item's voice: voice flag bit 0 plays it only when the item opens the
// entry, not when it is stepped to; without the bit it plays either way;
// a character scene's character 0 is the scene's own character; muted
// voices are skipped; strict CG mode keeps the voice of a CG it locks.
TEST_F(CgModeSoundTest, AnItemsVoicePlaysByItsFlag) {
    for (int n : {12, 14, 15}) {
        FCString name;
        UxAdvSystem::createVoiceFilename(name, n);
        std::string relative = name.getText();
        for (char& c : relative) c = c == '\\' ? '/' : c;
        makeSine(relative, 5, 300 + n);
    }
    // Piece 1: the voice character in the low byte, the flags above it.
    const CgModeItem opening = cgItem(1, 1001, 0, 0, "0;261;12");
    const CgModeItem firstOnly = cgItem(1, 1002, 0, 0, "0;261;14");
    const CgModeItem always = cgItem(1, 1003, 0, 0, "0;6;15");
    const CgModeItem scene = cgItem(0, 7, 0, 0, "-1;0;0;0;0;;;;0;12");
    const CgModeItem locked = cgItem(1, 1004, 0, 0, "0;5;14");
    struct Step {
        const char* what;
        const CgModeItem* item;
        bool opens;
        bool muted;
        bool strict;
        int heard;
    };
    const Step steps[] = {
        {"bit 0, opening the entry", &opening, true, false, false, 5},
        {"bit 0, stepped to", &firstOnly, false, false, false, -1},
        {"no bit 0, stepped to", &always, false, false, false, 6},
        {"a scene's own character", &scene, false, false, false, 7},
        {"voices muted", &always, false, true, false, -1},
        {"strict mode, not seen", &locked, true, false, true, 5},
    };
    CgModeManager manager;
    CgModeItem shown = opening;
    // One mute for all the voices.
    onScenario([&] { exec_->disableIndividualVoice(); });
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        onScenario([&] {
            if (step.opens) shown = CgModeItem();
            exec_->muteVoice(6, step.muted);
            if (step.strict) exec_->sysStrictCgMode();
            exec_->stopVoice(UxAdvSystem::kAllVoices);
            EXPECT_TRUE(manager.viewItem(*exec_, 9, step.item, shown, nullptr, 0));
            EXPECT_EQ(exec_->soundChannels().voiceCharacter, step.heard);
        });
    }
}

// The render thread's record of the slide's cover layer at each tick: its
// left edge and level (-1: released or hidden).
struct CoverSample {
    pf::DWORD clock;
    int x;
    int level;
};
struct CoverRecorder {
    int layer = -1;
    bool paced = false;
    std::vector<CoverSample> samples;
};
CoverRecorder gCoverRecorder;

void recordCover(FCLayerViewport* view, pf::DWORD clock) {
    CoverRecorder& r = gCoverRecorder;
    if (view == nullptr || r.layer < 0) return;
    if (r.paced) pf::testing::FakeClockSteps::paceCallingThread();
    FCLayerSurface* layer = view->getLayer(r.layer);
    if (layer == nullptr || !view->isLayerInUse(r.layer) || !layer->isVisible()) {
        r.samples.push_back({clock, 0, -1});
        return;
    }
    FCRect shown;
    layer->getRects(nullptr, &shown);
    r.samples.push_back({clock, shown.getLeft(), layer->getLevel()});
}

// The item switch on the fake clock, the render thread paced by the test's
// steps.
class CgModeSlideTest : public exec_test::ExecFixture {
protected:
    // The render thread's tick while something moves, in ms.
    static constexpr int kTick = 50;

    CgModeSlideTest() {
        startHandTicked(1000);
        onScenario([&] { exec_->resourceManager().create(64, 3000, 20, 20); });
    }
    ~CgModeSlideTest() override {
        onScenario([&] { exec_->asyncSubsystem().clearExtensionEntry(0); });
        FCLock hold(viewport().getViewportLock());
        gCoverRecorder = CoverRecorder{};
    }
    // The switch run on the stepped clock; what the render thread saw of
    // the layer meanwhile.
    std::vector<CoverSample> runRecorded(int layer, const std::function<void()>& work) {
        {
            FCLock hold(viewport().getViewportLock());
            gCoverRecorder = CoverRecorder{};
            gCoverRecorder.layer = layer;
        }
        viewport().start(kTick);
        onScenario([&] {
            exec_->asyncSubsystem().setExtensionEntry(0, recordCover);
            exec_->asyncSubsystem().restart();
        });
        pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
        {
            FCLock hold(viewport().getViewportLock());
            gCoverRecorder.paced = true;
            gCoverRecorder.samples.clear();
        }
        EXPECT_TRUE(clock.advanceUntil([&] {
            FCLock hold(viewport().getViewportLock());
            return !gCoverRecorder.samples.empty();
        })) << "the render thread ticks";
        switchTime_ = clock.runPaced(work);
        onScenario([&] { exec_->asyncSubsystem().clearExtensionEntry(0); });
        FCLock hold(viewport().getViewportLock());
        gCoverRecorder.layer = -1;
        return std::move(gCoverRecorder.samples);
    }

    // How long the recorded work took on the stepped clock.
    unsigned switchTime_ = 0;
};

// A slide to the left: the snapshot of the old item leaves by the screen's
// width at the pace of the gesture time while it fades out in step, then
// its layer is released. The switch takes the gesture time on the stepped
// clock, give or take the frames that end it; each tick on the way shows
// the part moved and the part faded alike. (Which frame a tick shows may
// lag or lead its clock by a step of the render thread: the ticks' clocks
// are not compared with the positions.)
TEST_F(CgModeSlideTest, TheSnapshotSlidesOutWithinTheGestureTime) {
    CgModeManager manager;
    const CgModeItem before = cgItem(1, 1001, 0, 0, "");
    const CgModeItem after = cgItem(1, 1002, 0, 0, "");
    CgModeItem shown = before;
    const int cover = lid(manager.getCoverLayer());
    const auto samples =
        runRecorded(cover, [&] { EXPECT_TRUE(manager.viewItem(*exec_, 31, &after, shown, nullptr, 0)); });
    EXPECT_TRUE(shown == after);
    const double t = manager.getGestureTime();
    std::string seen;
    for (const CoverSample& s : samples)
        seen += std::to_string(s.clock) + ":" + std::to_string(s.x) + "/" + std::to_string(s.level) + " ";
    SCOPED_TRACE(seen);
    pf::DWORD lastFull = 0;
    std::vector<CoverSample> onTheWay;
    for (const CoverSample& s : samples) {
        if (s.level == 16 && s.x == 0 && onTheWay.empty())
            lastFull = s.clock;
        else if (lastFull != 0 && s.level >= 0)
            onTheWay.push_back(s);
    }
    ASSERT_NE(lastFull, 0u) << "the snapshot shown at full level";
    ASSERT_GE(onTheWay.size(), 3u) << "seen on its way";
    for (const CoverSample& s : onTheWay) {
        const double moved = -s.x / 800.0;
        // The part moved and the part faded: the same fraction of 16.
        EXPECT_NEAR(moved * 16, 16 - s.level, 1.0) << s.clock;
    }
    EXPECT_GE(switchTime_, t);
    EXPECT_LE(switchTime_, t + 2 * kTick);
    EXPECT_FALSE(viewport().isLayerInUse(cover)) << "released at the end";
}

}  // namespace
