// The wait mark on an 800 × 600 main view, its scheduler ticked by hand on
// the fake clock: the saved state and what loading one keeps, the mark's
// place by socket, flags and direction, its cells every 50 ms against
// ImageMagick's crops of the strip, and the hit-wait and layer guards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/MessageStartup.h"
#include "message/PelorinPrintManager.h"
#include "message/UxHitwaitGuard.h"
#include "message/UxLayerGuard.h"
#include "message/tests/CharacterFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Window.h"
#include "surface/FCVSurface.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

using message::test::drivePath;

// Runs the wait mark inside a real system object whose time moves only when a test says so. The
// fixture writes two small picture strips, builds the system and creates the manager with a
// default picture that is not on the drive, so tests that need a visible mark first call
// createTestMark. Manager calls go through onScenario, while tick advances the clock and runs the
// scheduler under the viewport lock. Results are read back from the saved state text, the layer's
// rectangle and visibility, the scheduler's animation state and the layer's pixels.
constexpr int kMarkTestLayer = 143;
constexpr int kMarkTestMessageLayer = 20;
// The strip: three cells of 16 × 24.
constexpr int kMarkTestCellW = 16;
constexpr int kMarkTestCellH = 24;
constexpr int kMarkTestCells = 3;
constexpr char kMarkTestFile[] = "res\\g\\gn\\mark.gyu";
// This strip has two cells instead of three, so a load that really switches marks shows in the
// count as well as in the file name.
constexpr char kMarkTestOtherFile[] = "res\\g\\gn\\mark2.gyu";
// The fixture writes no picture under this name, so a manager created with it has a state text but
// no mark to show.
constexpr char kMarkTestDefaultFile[] = "res\\g\\gn\\hit.gyu";
constexpr char kMarkTestDefaultPattern[] = "A...B...C...D...E...F...G...H...I...";

// Each test gets its own clock, drive pictures, system and manager, so a mark left waiting by one
// test cannot reach the next.
class PrintManagerMark : public adv::test::AdvSystemFixture {
protected:
    PrintManagerMark() {
        // The clock is replaced before makeSystem, so whatever the system times from its start
        // already runs on fake milliseconds.
        pf::installFakeClock(1000);
        MessageStartup::install();
        // Read before the folder is changed below, since the destructor has to put this one back.
        previousFolder_ = adv::test::currentFolder();
        writeStrip("mark", kMarkTestCells);
        writeStrip("mark2", 2);
        makeSystem(800, 600, true);
        // The mark files are named relative to the current folder, so res\g\gn\mark.gyu is found
        // only with the drive's root as that folder.
        pf::SetCurrentDirectoryA("U:\\");
        onScenario([&] {
            manager_ = PelorinPrintManager::of(*system_);
            // ASSERT returns from the enclosing function, which is the lambda here; a constructor
            // body could not use it directly.
            ASSERT_NE(manager_, nullptr);
            PelorinPrintManager::RPM_CREATE_ params;
            params.owner = system_.get();
            params.historyCount = 16;
            params.messageFont = &font_;
            params.markFile = kMarkTestDefaultFile;
            params.markPattern = kMarkTestDefaultPattern;
            manager_->create(params);
        });
    }
    ~PrintManagerMark() override {
        // The system goes first, while the fake clock, the folder and font_ it was set up with
        // still exist.
        onScenario([&] { system_.reset(); });
        pf::SetCurrentDirectoryA(previousFolder_.c_str());
        pf::removeFakeClock();
    }

    // res/g/gn/<name>.gyu: cells of plasma quantised to 16 colours (8 bits),
    // and <name>.png, the same strip as ImageMagick wrote it.
    void writeStrip(const std::string& name, int cells) {
        std::filesystem::create_directories(drive_.hostPath("res/g/gn"));
        // Three cells give 48x24 and two give 32x24.
        const std::string size = std::to_string(kMarkTestCellW * cells) + "x" + std::to_string(kMarkTestCellH);
        // The fixed seed makes plasma repeatable. The PNG stays in the drive's root because the
        // cell test later cuts its reference crops from it.
        runInDrive("convert -size " + size + " -seed 7 plasma: -colors 16 PNG8:" + name + ".png");
        FCVSurface strip(drivePath(name + ".png").c_str());
        ASSERT_TRUE(
            UxGyuImage::saveSurface8(&strip, nullptr, drivePath("res/g/gn/" + name + ".gyu").c_str(), 0, 0, nullptr));
    }
    // Replaces the default mark, which has no picture, by the three-cell strip with one pattern
    // letter for each cell.
    void createTestMark() {
        onScenario([&] { manager_->createMark(kMarkTestLayer, kMarkTestCells, kMarkTestFile, "ABC"); });
    }
    FCLayerViewport& view() { return *system_->view()->getViewport(); }
    FCRect layerRect(int layer) {
        FCRect r;
        system_->view()->getLayerRect(r, layer);
        return r;
    }
    // A layer counts as visible only if it has a surface, is in use and is shown. The lock is held
    // across all three checks so that they describe the same moment.
    bool layerVisible(int layer) {
        FCLock hold(view().getViewportLock());
        const FCLayerSurface* surface = system_->view()->getLayer(layer);
        return surface != nullptr && view().isLayerInUse(layer) && surface->isVisible();
    }
    // One work tick of the render thread, by hand.
    void tick(pf::DWORD ms) {
        // Time moves before the scheduler runs, so this pass already sees the new time; tick(0)
        // runs a pass with no time gone by.
        pf::advanceFakeClock(ms);
        FCLock hold(view().getViewportLock());
        system_->asyncSubsystem().asyncProc(&view());
    }
    std::string savedMark() {
        FCString out;
        manager_->saveMark(out);
        return out.getText();
    }

    // Passed to create by address, so it must live as long as the manager may use it; the
    // destructor body resets system_ before members are destroyed.
    FontProperty font_;
    PelorinPrintManager* manager_ = nullptr;
    std::string previousFolder_;
};

TEST_F(PrintManagerMark, DefaultStateTextAndAMissingPicture) {
    onScenario([&] {
        // After the semicolon come the fixed flag, its x and y, the cell count, the file and the
        // pattern. The count reads 10 although the fixture never set one.
        EXPECT_EQ(savedMark(), std::string("0;0,0,0,10,") + kMarkTestDefaultFile + "," + kMarkTestDefaultPattern);
        // The game's default picture is missing here: no animation, no layer.
        EXPECT_EQ(manager_->markArea(), nullptr);
        EXPECT_FALSE(view().isLayerInUse(kMarkTestLayer));
        // A fixed place sets the flag to 1 and keeps a negative coordinate as given, even with no
        // picture loaded.
        manager_->setFixedEnterPosition(-3, 12);
        EXPECT_EQ(savedMark(), std::string("0;1,-3,12,10,") + kMarkTestDefaultFile + "," + kMarkTestDefaultPattern);
    });
}

TEST_F(PrintManagerMark, LoadingAStateKeepsOrChangesTheMark) {
    const std::string current = std::string("0;1,5,6,3,") + kMarkTestFile + ",ABC";
    struct Case {
        const char* state;
        std::string expected;  // empty: the current mark stays
    };
    // Refused states leave the mark whole: a count of 0 or 1025, an empty file name, a path with a
    // drive, a leading backslash or a .. step, and text that is no state. In the accepted ones,
    // 9,9 becomes 0,0 because the fixed flag is 0, and blanks around numbers and the file name are
    // dropped.
    const Case cases[] = {
        // The current file: the fixed place stays, whatever the text says.
        {"0;0,0,0,3,res\\g\\gn\\mark.gyu,ABC", ""},
        {"0;0,0,0,0,res\\g\\gn\\mark2.gyu,AB", ""},
        {"0;0,0,0,1025,res\\g\\gn\\mark2.gyu,AB", ""},
        {"0;0,0,0,2,,AB", ""},
        {"0;0,0,0,2,U:\\res\\g\\gn\\mark2.gyu,AB", ""},
        {"0;0,0,0,2,\\res\\g\\gn\\mark2.gyu,AB", ""},
        {"0;0,0,0,2,res\\..\\res\\g\\gn\\mark2.gyu,AB", ""},
        {"no state", ""},
        {"0;0,9,9,2,res\\g\\gn\\mark2.gyu,AB", "0;0,0,0,2,res\\g\\gn\\mark2.gyu,AB"},
        {"0; 1 ,\t7, 8 ,2, res\\g\\gn\\mark2.gyu ,AB", "0;1,7,8,2,res\\g\\gn\\mark2.gyu,AB"},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            // An accepted state replaces the mark, so every case starts again from the same strip
            // and the fixed place 5,6.
            manager_->createMark(kMarkTestLayer, kMarkTestCells, kMarkTestFile, "ABC");
            manager_->setFixedEnterPosition(5, 6);
            ASSERT_EQ(savedMark(), current);
            manager_->loadMark(FCString(c.state));
            EXPECT_EQ(savedMark(), c.expected.empty() ? current : c.expected) << c.state;
            // Checked for refused states too: a bad text must not cost the manager the mark it
            // already had.
            EXPECT_NE(manager_->markArea(), nullptr) << c.state;
        }
        // The new mark's picture: two cells of 16 × 24.
        EXPECT_EQ(layerRect(kMarkTestLayer).getWidth(), kMarkTestCellW);
        EXPECT_EQ(layerRect(kMarkTestLayer).getHeight(), kMarkTestCellH);
    });
}

// The expected corner is the message layer's screen place plus the print position plus the row's
// offset. With a print position of (150, 40), the first row gives x = 100 + 150 + 0 = 250 and y =
// 450 + 40 - 6 = 484, where -6 is the font's 18 less the mark's 24. A fixed place wins only for
// sockets -1 and 0; socket 1 follows the print position.
TEST_F(PrintManagerMark, PlaceBySocketFlagsAndDirection) {
    createTestMark();
    struct Case {
        const char* what;
        int socket;
        bool fixed;
        bool topBase;
        int direction;
        // From the print position on the screen; or the fixed place.
        int dx;
        int dy;
        bool atFixedPlace;
    };
    // An 18-pixel font and a mark 16 wide and 24 high.
    const Case cases[] = {
        {"left to right: the top 6 above the line", -1, false, false, 1, 0, -6, false},
        {"down then left", -1, false, false, 2, -16, 4, false},
        {"left then down", -1, false, false, 4, -16, 4, false},
        {"up then left", -1, false, false, 8, -16, -24, false},
        {"top base, left to right", 1, false, true, 1, 0, 0, false},
        {"top base, down then left", 1, false, true, 2, -16, 0, false},
        {"top base, up then left", 1, false, true, 8, -16, -24, false},
        {"fixed, no socket chosen", -1, true, false, 1, 0, 0, true},
        {"fixed, the normal window", 0, true, false, 1, 0, 0, true},
        {"fixed, a socket without top base", 1, true, false, 1, 0, -6, false},
        {"fixed, a socket with top base", 1, true, true, 1, 0, 0, false},
    };
    onScenario([&] {
        // Puts the message layer at (100, 450) on the screen, the origin that the expected corners
        // below are counted from.
        system_->view()->createLayer(kMarkTestMessageLayer, 400, 100, 0, 0, 400, 100, 100, 450, 400, 100, 0, 0, -2, 16,
                                     -1, 0);
        manager_->layer(kMarkTestMessageLayer, 0, 0, 10, 10, 300, 80);
    });
    for (const Case& c : cases) {
        onScenario([&] {
            system_->setPrintSocket(c.socket);
            if (c.fixed) {
                // The manager is shared by all rows, so the fixed place and the top base flag are
                // set or cleared each time rather than inherited from the row before.
                manager_->setFixedEnterPosition(5, 6);
            } else {
                manager_->clearFixedEnterPosition();
            }
            manager_->setTopBaseHitMark(c.topBase);
            FCPrintArea& area = *manager_->getPrintAreaPtr();
            area.setDirection(c.direction);
            area.setPosition(FCPoint(150, 40));
            // Read back from the area, so the expectation uses the position the area really holds.
            const FCPoint at = area.getPosition();
            manager_->enterHitwait();
            const FCRect r = layerRect(kMarkTestLayer);
            const long x = c.atFixedPlace ? 5 : 100 + at.x + c.dx;
            const long y = c.atFixedPlace ? 6 : 450 + at.y + c.dy;
            EXPECT_EQ(r.getLeft(), x) << c.what;
            EXPECT_EQ(r.getTop(), y) << c.what;
            EXPECT_TRUE(layerVisible(kMarkTestLayer)) << c.what;
            EXPECT_TRUE(system_->asyncSubsystem().tmIsExecExtAnimation(0)) << c.what;
            // Leaving hides the layer and ends the animation, so the next row's enterHitwait has
            // to place and start the mark afresh.
            manager_->leaveHitwait();
            EXPECT_FALSE(layerVisible(kMarkTestLayer)) << c.what;
            EXPECT_FALSE(system_->asyncSubsystem().tmIsExecExtAnimation(0)) << c.what;
            EXPECT_FALSE(manager_->isEnter());
        });
    }
}

TEST_F(PrintManagerMark, CellsEvery50MsAreTheStripsCrops) {
    createTestMark();
    onScenario([&] { manager_->enterHitwait(); });
    // The first tick starts the animation's clock; then one cell a unit.
    tick(0);
    for (int step = 0; step < 5; ++step) {
        tick(50);
        // Steps 0 to 4 expect cells 0, 1, 2, 0, 1: the first 50 ms bring up the first cell, and
        // after the last the strip starts over.
        const int cell = step % kMarkTestCells;
        const std::string got = "got" + std::to_string(step) + ".png";
        const std::string crop = "crop" + std::to_string(cell) + ".png";
        {
            // Held only while the cell is saved; the ImageMagick run and the comparison work on
            // files and need no lock.
            FCLock hold(view().getViewportLock());
            UxLayerSurface* surface = system_->view()->getLayerSurface(kMarkTestLayer);
            ASSERT_NE(surface, nullptr);
            ASSERT_NE(surface->surface8(), nullptr);
            ASSERT_TRUE(surface->surface8()->saveImage(4, drivePath(got).c_str(), nullptr, 0));
        }
        // Cell 2 is cut at x = 32. Without +repage the crop would remember its offset in the strip
        // instead of being a plain 16x24 picture.
        runInDrive("convert mark.png -crop " + std::to_string(kMarkTestCellW) + "x" + std::to_string(kMarkTestCellH) +
                   "+" + std::to_string(cell * kMarkTestCellW) + "+0 +repage PNG24:" + crop);
        EXPECT_EQ(differingPixels(got, crop), 0) << "step " << step;
    }
    onScenario([&] { manager_->leaveHitwait(); });
}

// Calling create during a wait must end that wait, because the running animation belongs to the
// mark being replaced.
TEST_F(PrintManagerMark, MadeAgainWhileWaitingEndsTheAnimationFirst) {
    createTestMark();
    onScenario([&] {
        manager_->enterHitwait();
        PelorinPrintManager::RPM_CREATE_ params;
        params.owner = system_.get();
        params.historyCount = 16;
        params.messageFont = &font_;
        params.markFile = kMarkTestFile;
        params.markCount = kMarkTestCells;
        params.markPattern = "ABC";
        manager_->create(params);
        EXPECT_FALSE(manager_->isEnter());
        EXPECT_FALSE(system_->asyncSubsystem().tmIsExecExtAnimation(0));
    });
    // A tick steps no animation of the mark that went.
    tick(50);
    // The first tick of an animation only starts its clock, so a second one is needed to make a
    // leftover animation step. Nothing is compared; the ticks just have to get through.
    tick(50);
}

TEST_F(PrintManagerMark, HitwaitGuardShowsTheMarkAndDropsTheLinks) {
    createTestMark();
    onScenario([&] {
        {
            UxHitwaitGuard guard(manager_);
            EXPECT_TRUE(manager_->isEnter());
            EXPECT_TRUE(layerVisible(kMarkTestLayer));
            // The block is handed over and the test keeps no pointer to it. It gives the end of
            // the guard something to drop, which isValidPlb checks below.
            manager_->appendPlbList(new PrintLinkBlock());
        }
        EXPECT_FALSE(manager_->isEnter());
        EXPECT_FALSE(layerVisible(kMarkTestLayer));
        EXPECT_FALSE(manager_->isValidPlb());
        // A guard without a manager must be harmless both when made and when it ends.
        UxHitwaitGuard none(nullptr);
    });
}

TEST_F(PrintManagerMark, LayerGuardReleasesOnlyWhileTheLayerIsInUse) {
    onScenario([&] {
        scobjLayerViewport* viewport = system_->view();
        // The guard does not create its layer, so the test makes layer 142 itself, and again after
        // each release that should find something to free.
        const auto make = [&](int layer) {
            viewport->createLayer(layer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
            viewport->showLayer(layer, FCLayerViewport::kNoTransition, -1);
        };
        const UxLayerGuard nothing(viewport, -1);
        EXPECT_FALSE(nothing.isValid());
        EXPECT_EQ(nothing.viewport(), nullptr);
        make(142);
        {
            UxLayerGuard guard(viewport, 142);
            EXPECT_TRUE(guard.isValid());
            guard.release();
            EXPECT_FALSE(view().isLayerInUse(142));
            // The layer is already gone, so this call has nothing to free; the guard still keeps
            // its number, which lets the later release work on a layer made anew.
            guard.release();
            EXPECT_EQ(guard.layer(), 142);
            make(142);
            guard.release();
            EXPECT_FALSE(view().isLayerInUse(142));
            // Made once more so that the guard's destructor, not a release call, is what frees it.
            make(142);
        }
        EXPECT_FALSE(view().isLayerInUse(142));
    });
}

TEST_F(PrintManagerMark, DropLayerGuardAcceptsDroppedFilesWhileItLives) {
    onScenario([&] {
        scobjLayerViewport* viewport = system_->view();
        const pf::HWND window = view().getHwnd();
        // Reads the window's own extended style bit, so the check does not depend on what the
        // guard says about itself.
        const auto accepting = [&] {
            return (pf::GetWindowLongPtrA(window, pf::GWL_EXSTYLE) & pf::WS_EX_ACCEPTFILES) != 0;
        };
        {
            // With layer -1 the guard must leave the window's style alone.
            const UxDropLayerGuard nothing(viewport, -1);
            EXPECT_FALSE(accepting());
        }
        viewport->createLayer(209, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
        {
            const UxDropLayerGuard guard(viewport, 209);
            EXPECT_TRUE(accepting());
            // A name is left waiting in the list to show that the guard's end empties it, besides
            // switching off dropping and freeing layer 209.
            view().getDroppedNames().append(new FCString("U:\\dropped.txt"), 1);
        }
        EXPECT_FALSE(accepting());
        EXPECT_TRUE(view().getDroppedNames().isEmpty());
        EXPECT_FALSE(view().isLayerInUse(209));
    });
}

}  // namespace
