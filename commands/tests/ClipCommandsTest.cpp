// The clip commands run by the executor: the spans of CREATECLIPPER (a
// draw-character slot not defined, a character on stage, an id that maps
// to no layer) read back from the saved clipper text, LEAVECLIP by its int
// count, and ENTERCLIPVIEW's zoom on a character: the view's arithmetic
// against python3 and the view clip it leaves in registers 7 to 9.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "commands/tests/CommandsTestSupport.h"
#include "host/tests/ShellCommands.h"
#include "message/PelorinAdvCharacter.h"
#include "surface/FCVSurface.h"
#include "surface/UxGyuImage.h"

namespace {

using Chara = PelorinAdvCharacter;

// The character on stage and its picture's size.
constexpr int kClipCharacter = 4;
constexpr int kClipCharacterWidth = 100;
constexpr int kClipCharacterHeight = 300;
// Script id 294 is slot 24.
constexpr int kClipLid24 = 294;

class ClipCommands : public commands_test::CommandsFixture {
protected:
    // The character manager laid out as the system object lays it out,
    // and character 4 on stage at the position code.
    void stageCharacter(int pos) {
        const std::string folder = "res/g/ch/00040000/";
        std::filesystem::create_directories(drive_.hostPath(folder));
        FCVSurface picture(kClipCharacterWidth, kClipCharacterHeight, 0);
        picture.setPaletteEntry(1, 0x40, 0x80, 0xC0);
        picture.fill(1, nullptr);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, nullptr, "U:\\res\\g\\ch\\00040000\\00040000P000.gyu", 0, 0,
                                             nullptr));
        PelorinCharacterManager* m = characters();
        ASSERT_NE(m, nullptr);
        onScenario([&] {
            m->create(exec_->view(), &exec_->asyncSubsystem(), 12, 6, 24, 5, 2);
            m->setBlockIdMode(1);
            m->prepareBlockId(5);
            for (int id = 0; id < 12; ++id) {
                m->chara(id)->create(id, 8, exec_.get());
                m->chara(id)->setDataFolder("U:\\res\\g\\ch\\");
            }
            m->chara(kClipCharacter)->setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
            m->chara(kClipCharacter)->enterB(0, 0, pos, Chara::kEffectImmediate);
        });
    }
    std::string clipperText() {
        std::string text;
        onScenario([&] {
            exec_->saveClipper();
            text = exec_->treg(UxAdvSystem::kTregClipper).getText();
        });
        return text;
    }
};

// The python3 rectangle of a zoom per 1024 on (x, y) of a w x h screen:
// truncation toward 0, clamped right and bottom first, then left and top.
std::string clipViewPython(const std::vector<std::vector<int>>& cases, int w, int h) {
    std::ostringstream script;
    script << "import math\nw, h = " << w << ", " << h << "\n"
           << "def t(a, b): return math.trunc(a / b)\n"
           << "for x, y, z in [";
    for (const auto& c : cases) script << "(" << c[0] << "," << c[1] << "," << c[2] << "),";
    script << "]:\n"
           << "    z = 1024 if z <= 0 or z > 1024 else z\n"
           << "    vw, vh = t(z * w, 1024), t(z * h, 1024)\n"
           << "    l, tp = x - t(z * w, 2048), y - t(z * h, 2048)\n"
           << "    l = w - vw if l + vw > w else l\n"
           << "    tp = h - vh if tp + vh > h else tp\n"
           << "    print(max(l, 0), max(tp, 0), vw, vh)\n";
    return host::test::commandOutput("python3 - <<'CLIPVIEW_PY'\n" + script.str() + "CLIPVIEW_PY\n");
}

TEST_F(ClipCommands, ZoomViewAgainstPython) {
    // The character at x = 20, 300 and 790 and at the edges; zoom 512,
    // below 0 and past 1024; an odd screen for the truncation.
    const std::vector<std::vector<int>> cases = {
        {20, 100, 512}, {300, 300, 512}, {790, 590, 512}, {0, 0, 512},     {-300, -7, 512}, {799, 300, 333},
        {400, 300, -5}, {400, 300, 4096}, {20, 20, 0},     {300, 550, 1024}, {-3, -3, 1},
    };
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{801, 599}}) {
        std::string got;
        for (const auto& c : cases) {
            const FCRect r = PelorinSystem::zoomViewOnPoint(c[0], c[1], c[2], w, h);
            got += std::to_string(r.getLeft()) + " " + std::to_string(r.getTop()) + " " +
                   std::to_string(r.getWidth()) + " " + std::to_string(r.getHeight()) + "\n";
            EXPECT_GE(r.getLeft(), 0);
            EXPECT_GE(r.getTop(), 0);
            EXPECT_LE(r.getRight(), w) << c[2];
            EXPECT_LE(r.getBottom(), h) << c[2];
        }
        EXPECT_EQ(got, clipViewPython(cases, w, h)) << w << " x " << h;
    }
    EXPECT_EQ(PelorinSystem::zoomViewOnPoint(0, 300, 512, 800, 600).getLeft(), 0) << "the left edge";
}

// Mode 1 zooms on the character's point on the screen, asynchronously;
// after the move the view clip is that rectangle with its bound.
TEST_F(ClipCommands, EnterClipViewZoomsOnACharacter) {
    stageCharacter(3);
    int x = 0;
    int y = 0;
    onScenario([&] { ASSERT_TRUE(characters()->chara(kClipCharacter)->getCameraPos(x, y, 1)); });
    assembleBlocks("zoom", {"ENTERCLIPVIEW/1 | \"0,200," + std::to_string(kClipLid24) + ",5,0,4,512,0,0,-12345,-12345\"\n",
                            "ENTERCLIPVIEW/1 | \"0,200," + std::to_string(kClipLid24) + ",5,0,9,512,0,0,-12345,-12345\"\n",
                            "ENTERCLIPVIEW/1 | \"0,0," + std::to_string(kClipLid24) + ",5,0,4,-5,0,0,-12345,-12345\"\n"});
    runBlock("zoom", 0);
    tick();
    tickAfter(250);
    const FCRect want = PelorinSystem::zoomViewOnPoint(x, y, 512, kViewWidth, kViewHeight);
    ASSERT_GT(want.getLeft(), 0);
    onScenario([&] {
        exec_->saveViewClip();
        EXPECT_EQ(exec_->reg(UxAdvSystem::kRegViewClipPlace), (want.getLeft() << 16) | want.getTop());
        EXPECT_EQ(exec_->reg(UxAdvSystem::kRegViewClipSize), (want.getWidth() << 16) | want.getHeight());
        EXPECT_EQ(exec_->reg(UxAdvSystem::kRegViewClipBound), 24);
    });
    // A character not on stage: nothing, the view clip stays.
    runBlock("zoom", 1);
    EXPECT_FALSE(exec_->asyncSubsystem().tmIsExecViewClip(0));
    // Zoom -5 reads 1024: the whole screen.
    runBlock("zoom", 2);
    tick();
    tickAfter(50);
    onScenario([&] {
        exec_->saveViewClip();
        EXPECT_EQ(exec_->reg(UxAdvSystem::kRegViewClipPlace), 0);
        EXPECT_EQ(exec_->reg(UxAdvSystem::kRegViewClipSize), (kViewWidth << 16) | kViewHeight);
    });
}

TEST_F(ClipCommands, CreateClipperSpans) {
    stageCharacter(3);
    int a = 0;
    int b = 0;
    onScenario([&] { ASSERT_TRUE(characters()->getUsedLayers(kClipCharacter, a, b)); });
    ASSERT_GE(a, 0);
    assembleBlocks("clippers", {"CREATECLIPPER | \"2,0,2003,2003,NULL\"\n", "CREATECLIPPER | \"3,0,1004,1004,*\"\n",
                                "CREATECLIPPER | \"4,0,2009,2009,NULL\"\n", "CREATECLIPPER | \"5,0,3,294,NULL\"\n",
                                "DESTROYCLIPPER 2 1\n"});
    for (int k = 0; k < 4; ++k) runBlock("clippers", k);
    const std::string text = clipperText();
    // The draw-character slot's id as both ends; the character's layers; an
    // unassigned id makes none; two ids mapped.
    EXPECT_NE(text.find("|2,2003,2003,0x00,"), std::string::npos) << text;
    EXPECT_NE(text.find("|3," + std::to_string(a) + "," + std::to_string(b) + ","), std::string::npos) << text;
    EXPECT_EQ(text.find("|4,"), std::string::npos) << text;
    EXPECT_NE(text.find("|5,3,24,"), std::string::npos) << text;
    // DESTROYCLIPPER takes one away.
    runBlock("clippers", 4);
    const std::string after = clipperText();
    EXPECT_EQ(after.find("|2,"), std::string::npos) << after;
    EXPECT_NE(after.find("|5,3,24,"), std::string::npos) << after;
}

// Mode 2 without a current camera: the centred view of the zoom (4096
// reads 1024); asynchronous, the system's flag word records the camera,
// and LEAVECLIPVIEW ends the view clip of slot 0 only; waited for, the
// handler ends the view clip itself.
TEST_F(ClipCommands, EnterClipViewFollowsACharacter) {
    stageCharacter(3);
    const std::string l24 = std::to_string(kClipLid24);
    assembleBlocks("follow", {"ENTERCLIPVIEW/1 | \"0,0," + l24 + ",9,0,4,512,0,0,-12345,-12345\"\n",
                              "LEAVECLIPVIEW | \"1,0,0,0\"\n", "LEAVECLIPVIEW | \"0,0,0,0\"\n",
                              "ENTERCLIPVIEW/1 | \"0,0," + l24 + ",8,0,4,4096,0,0,-12345,-12345\"\n"});
    const auto viewClip = [&] {
        FCRect r;
        onScenario([&] { viewport().getViewClip(&r); });
        return r;
    };
    runBlock("follow", 0);
    tick();
    tickAfter(50);
    EXPECT_EQ(viewClip(), FCRect(200, 150, 600, 450));
    EXPECT_EQ(exec_->getViewClipFlags() & PelorinSystem::kViewClipWithCamera, PelorinSystem::kViewClipWithCamera);
    runBlock("follow", 1);
    EXPECT_TRUE(exec_->asyncSubsystem().tmIsExecViewClip(0)) << "slot 1 does nothing";
    runBlock("follow", 2);
    EXPECT_FALSE(exec_->asyncSubsystem().tmIsExecViewClip(0));

    runBlock("follow", 3);
    EXPECT_FALSE(exec_->asyncSubsystem().tmIsExecViewClip(0)) << "waited for";
}

// LEAVECLIP acts with 6 and 10 ints and not with 8.
TEST_F(ClipCommands, LeaveClipByIntCount) {
    assembleBlocks("leave", {"PREPARECLIP\nENTERCLIP 100 100 400 300 1000 0 0 0\n", "LEAVECLIP 1 0 0 0 0 0 0 0\n",
                             "LEAVECLIP 1 0 0 0 0 0\n", "LEAVECLIP 1 0 0 0 0 0 0 0 0 0\n"});
    const auto clipping = [&] {
        bool on = false;
        onScenario([&] { on = exec_->isClip(); });
        return on;
    };
    runBlock("leave", 0);
    ASSERT_TRUE(clipping());
    runBlock("leave", 1);
    EXPECT_TRUE(clipping()) << "8 ints";
    runBlock("leave", 2);
    EXPECT_FALSE(clipping()) << "6 ints";
    runBlock("leave", 0);
    ASSERT_TRUE(clipping());
    runBlock("leave", 3);
    EXPECT_FALSE(clipping()) << "10 ints";
}

}  // namespace
