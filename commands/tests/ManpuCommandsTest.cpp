// The manpu commands run by the executor over the 800 x 600 main view, its
// scheduler hand-ticked on the fake clock, with animation/'s sprite
// manager: the file name of a manpu; a picture whose GYU text record "3,AB"
// gives the count and pattern, drawn at once and stepped by the scheduler
// on its hooked layer; a part of the same id replaced; a layer not in use
// left alone; CLEARMANPU of a part, of a layer (an unhooked one keeps its
// parts) and of every layer, also while the render thread draws.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "animation/AnimationStartup.h"
#include "animation/FCAnimationSequence.h"
#include "animation/UxAnimationSurface.h"
#include "animation/UxSprite.h"
#include "commands/tests/CommandTestSupport.h"
#include "commands/tests/CommandsTestSupport.h"
#include "effects/UxAsyncSubsystem.h"
#include "platform/testing/EventCounter.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerSurfaceAnimation.h"

namespace {

// The manpu layer, named by its own script id (flag bit 0), at (10, 20).
constexpr int kManpuLayer = 100;
constexpr int kManpuOtherLayer = 101;
constexpr int kManpuLayerX = 10;
constexpr int kManpuLayerY = 20;
// Manpu 42 of set 1: three 8 x 8 cells, cell n of palette index n + 1.
constexpr char kManpuFile[] = "game/res/g/ch/mp/102a.gyu";
constexpr pf::COLORREF kManpuCellRed[] = {0x50, 0xA0, 0xF0};

// The strip of manpu 42 of set 1 as an 8-bit GYU with its text record.
void manpuWriteStrip(platform::testing::TempDrive& drive) {
    std::filesystem::create_directories(std::filesystem::path(drive.hostPath(kManpuFile)).parent_path());
    FCVSurface strip(24, 8, 0);
    for (int n = 0; n < 3; ++n) {
        const FCRect cell(8 * n, 0, 8 * n + 8, 8);
        strip.fill(n + 1, &cell);
        strip.setPaletteEntry(n + 1, static_cast<int>(kManpuCellRed[n]), 0x10, 0x20);
    }
    const char text[] = "3,AB";
    GyuTextDescriptor record;
    record.type = 2;
    record.first = 1;
    record.source = text;
    record.length = static_cast<int>(std::strlen(text)) + 1;
    std::string path = std::string("U:\\") + kManpuFile;
    for (char& c : path) c = c == '/' ? '\\' : c;
    EXPECT_TRUE(UxGyuImage::saveSurface8(&strip, nullptr, path.c_str(), 0, 0, &record));
}

class ManpuCommands : public commands_test::CommandsFixture {
protected:
    ManpuCommands() {
        AnimationStartup::install();
        manpuWriteStrip(drive_);
    }

    void makeLayer(int layer) {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(layer, 40, 24, 0, 0, 40, 24, kManpuLayerX, kManpuLayerY, 40, 24, 0, 0, -2, 16, -1, 0x80);
        v.getLayer(layer)->fill(0x000000, nullptr, nullptr);
        v.showLayer(layer, 255, 16);
    }
    int parts(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(layer)->getAnimationCount();
    }
    bool hooked(int layer) {
        UxAsyncSubsystem::HookSet set;
        exec_->asyncSubsystem().copyHookList(set);
        return set.count(layer) != 0;
    }
    UxSprite* sprite(int layer, int part) {
        FCLayerSurface::AnimationHolder* holder = viewport().getLayer(layer)->findAnimation(part);
        return holder != nullptr ? dynamic_cast<UxSprite*>(holder->getSprite()) : nullptr;
    }
    // The red of the composed screen at (x, y).
    pf::COLORREF redAt(int x, int y) {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.invalidate(FCRect(0, 0, kViewWidth, kViewHeight), false);
        v.compose(false);
        return v.getSurface().getPixel(x, y) & 0xFF;  // 0x00BBGGRR
    }
};

TEST_F(ManpuCommands, FileNames) {
    struct Case {
        int set, number;
        bool delta;
        const char* name;
    };
    const Case cases[] = {
        {1, 42, false, "res\\g\\ch\\mp\\102a.gyu"},
        {0, 7, false, "res\\g\\ch\\mp\\0007.gyu"},
        {0x1F, 0xABC, true, "res\\g\\ch\\mp\\1fabc.dlt"},
    };
    for (const Case& c : cases) {
        FCString name;
        PelorinSystem::createManpuFilename(name, c.set, c.number, c.delta);
        EXPECT_STREQ(name.getText(), c.name);
    }
}

// The record's count and pattern; the part drawn at once at the layer's
// origin plus (4, 6), its layer hooked; the scheduler steps it to B.
TEST_F(ManpuCommands, ThePictureRecordGivesCountAndPattern) {
    runScript("absent", "MANPU | \"1,100,5,42,1,4,6,0\"\n");
    EXPECT_FALSE(hooked(kManpuLayer)) << "a layer not in use";

    makeLayer(kManpuLayer);
    runScript("manpu", "MANPU | \"1,100,5,42,1,4,6,0\"\n");
    {
        FCLock hold(viewport().getViewportLock());
        UxSprite* s = sprite(kManpuLayer, 5);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getSurfaceId(), 0x102A);
        ASSERT_NE(s->getFrameSurface(), nullptr);
        EXPECT_EQ(s->getFrameSurface()->getCellCount(), 3);
        ASSERT_NE(s->getCurrentSequence(), nullptr);
        EXPECT_STREQ(s->getCurrentSequence()->getText().getText(), "AB");
    }
    EXPECT_TRUE(hooked(kManpuLayer));
    const int x = kManpuLayerX + 4 + 2;
    const int y = kManpuLayerY + 6 + 2;
    EXPECT_EQ(redAt(x, y), kManpuCellRed[0]) << "cell A at once";
    tickAfter(100);
    EXPECT_EQ(redAt(x, y), kManpuCellRed[1]) << "cell B a step later";
}

// The same id replaces the part; the command's own pattern (flag bit 1,
// variant 2) replaces the record's; a level from bits 8 to 15.
TEST_F(ManpuCommands, TheSameIdReplaces) {
    makeLayer(kManpuLayer);
    runScript("first", "MANPU | \"1,100,5,42,1,4,6,0\"\n");
    runScript("second", "MANPU/2 | \"0x843,100,5,42,1,8,8,1,BA\"\n");
    EXPECT_EQ(parts(kManpuLayer), 1);
    FCLock hold(viewport().getViewportLock());
    UxSprite* s = sprite(kManpuLayer, 5);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getCurrentSequence(), nullptr);
    EXPECT_STREQ(s->getCurrentSequence()->getText().getText(), "BA");
    EXPECT_EQ(s->getX(), 8);
}

// CLEARMANPU: a part (the last one unhooks), -1 on a layer that is not
// hooked (its parts stay), and -1 for every hooked layer.
TEST_F(ManpuCommands, ClearManpu) {
    makeLayer(kManpuLayer);
    makeLayer(kManpuOtherLayer);
    runScript("two", "MANPU | \"1,100,5,42,1,4,6,0\"\nMANPU | \"1,100,6,42,1,14,6,0\"\n");
    runScript("one", "CLEARMANPU | \"1,100,5\"\n");
    EXPECT_EQ(parts(kManpuLayer), 1);
    EXPECT_TRUE(hooked(kManpuLayer));
    runScript("last", "CLEARMANPU | \"1,100,6\"\n");
    EXPECT_EQ(parts(kManpuLayer), 0);
    EXPECT_FALSE(hooked(kManpuLayer));

    runScript("again", "MANPU | \"1,100,5,42,1,4,6,0\"\n");
    onScenario([&] { exec_->asyncSubsystem().unhookLayers(); });
    runScript("unhooked", "CLEARMANPU | \"1,100,-1\"\n");
    EXPECT_EQ(parts(kManpuLayer), 1) << "an unhooked layer keeps its parts";

    runScript("both", "MANPU | \"1,100,5,42,1,4,6,0\"\nMANPU | \"1,101,2,42,1,0,0,0\"\n");
    runScript("all", "CLEARMANPU | \"0,-1,0\"\n");
    EXPECT_EQ(parts(kManpuLayer), 0);
    EXPECT_EQ(parts(kManpuOtherLayer), 0);
    EXPECT_FALSE(hooked(kManpuLayer));
    EXPECT_FALSE(hooked(kManpuOtherLayer));
    EXPECT_EQ(redAt(kManpuLayerX + 6, kManpuLayerY + 8), 0u) << "the area redrawn";
}

// The scheduler's ticks on the render thread.
platform::testing::EventCounter gManpuTicks;
void manpuCountTick(FCLayerViewport*, pf::DWORD) { gManpuTicks.add(); }

class ManpuWhileDrawing : public command_test::HandlerFixture {
protected:
    ManpuWhileDrawing() {
        AnimationStartup::install();
        manpuWriteStrip(drive_);
        for (int layer : {kManpuLayer, kManpuOtherLayer}) {
            FCLayerViewport& v = viewport();
            FCLock hold(v.getViewportLock());
            v.createLayer(layer, 40, 24, 0, 0, 40, 24, kManpuLayerX, kManpuLayerY, 40, 24, 0, 0, -2, 16, -1, 0x80);
            v.showLayer(layer, 255, 16);
        }
        onScenario([&] {
            exec_->asyncSubsystem().setExtensionEntry(0, manpuCountTick);
            exec_->asyncSubsystem().start(20);
        });
    }
    ~ManpuWhileDrawing() override {
        onScenario([&] { exec_->asyncSubsystem().clearExtensionEntry(0); });
    }
    // Until the render thread has ticked n more times (generous limit).
    bool ticksPass(int n) {
        return gManpuTicks.waitFor(gManpuTicks.count() + n, std::chrono::seconds(30));
    }
};

// Symbols placed and all cleared again and again while the render thread
// steps and draws them: nothing is left, nothing hooked.
TEST_F(ManpuWhileDrawing, ClearingAllWhileTheRenderThreadDraws) {
    std::string place;
    for (int part = 0; part < 4; ++part) {
        place += "MANPU | \"1,100," + std::to_string(part) + ",42,1," + std::to_string(part * 8) + ",0,1\"\n";
        place += "MANPU | \"1,101," + std::to_string(part) + ",42,1,0," + std::to_string(part * 4) + ",1\"\n";
    }
    assemble("place", place);
    assemble("clear", "CLEARMANPU | \"0,-1,0\"\n");
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(run("place"), 0);
        ASSERT_TRUE(ticksPass(2)) << "the hooked layers keep the render thread ticking";
        EXPECT_EQ(run("clear"), 0);
    }
    FCLock hold(viewport().getViewportLock());
    EXPECT_FALSE(viewport().getLayer(kManpuLayer)->hasAnimations());
    EXPECT_FALSE(viewport().getLayer(kManpuOtherLayer)->hasAnimations());
    UxAsyncSubsystem::HookSet set;
    exec_->asyncSubsystem().copyHookList(set);
    EXPECT_TRUE(set.empty());
}

}  // namespace
