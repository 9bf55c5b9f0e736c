// The animation commands run by the executor over the 800 x 600 main view,
// with a three-frame animation that the delta-animation writer builds from
// ImageMagick frames: the handed-on flags, the field count of each
// ENTERANIMATION variant (the layer mapped unless the flags say raw), the
// link entries read back from the slot's delta effect with their link
// values, a link count beyond the entries given, and VIEWANIMATION ending
// its animation before it returns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/UxDeltaAnimation.h"
#include "commands/tests/CommandsTestSupport.h"
#include "effects/TmAsyncDelta.h"

namespace {

// The animation ids the tests build.
constexpr int kAnimationFirstId = 11;
constexpr int kAnimationLinkId = 12;
// Script id 300 is slot 4.
constexpr int kAnimationLid = 300;
constexpr int kAnimationSlot = 4;
// The frame wait the writer is given.
constexpr pf::DWORD kAnimationFileWait = 20;

class AnimationCommands : public commands_test::CommandsFixture {
protected:
    AnimationCommands() {
        buildAnimation(kAnimationFirstId);
        buildAnimation(kAnimationLinkId);
    }

    // Three plasma frames of 40 x 30 built into the id's file, 20 ms a frame.
    void buildAnimation(int id) {
        FCString name;
        exec_->createDltFilename(name, id);
        // The game folder is the current one.
        std::string relative = std::string("game/") + name.getText();
        for (char& c : relative) c = c == '\\' ? '/' : c;
        const std::string folder = "frames" + std::to_string(id);
        std::filesystem::create_directories(drive_.hostPath(folder));
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(relative)).parent_path());
        for (int k = 1; k <= 3; ++k) {
            const std::string command = "cd '" + drive_.hostPath("") + "' && convert -size 40x30 -seed " +
                                        std::to_string(id * 10 + k) + " plasma: -alpha off +level 2%,100% PNG24:" +
                                        folder + "/f" + std::to_string(k) + ".png";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        std::string windows = relative;
        for (char& c : windows) c = c == '/' ? '\\' : c;
        drive_.writeFile("anim.lst", "src U:\\" + folder + "\ncmpsrc U:\\" + folder +
                                         "\nfname f*.png\nfullcolor 1\nmode 0\nsnap 1\nstart 1\nend 3\nwait " +
                                         std::to_string(kAnimationFileWait) + "\ndest U:\\" + windows + "\n");
        UxDeltaAnimation writer;
        writer.parseList("U:\\anim.lst", 0);
        ASSERT_GT(writer.build(), 0);
    }

    TmAsyncDelta* delta(int index) { return exec_->asyncSubsystem().deltaAt(index); }
    // ENTERANIMATION's fields before the flags: slot 0, animation 11 on
    // script layer 300 at level 255, at (0, 0), value 40.
    static std::string enterHead() {
        return "0,0," + std::to_string(kAnimationFirstId) + "," + std::to_string(kAnimationLid) +
               ",255,0,0,0,0,0,0,40";
    }
};

TEST(AnimationCommandFlags, HandedOnByTheTable) {
    struct Case {
        pf::ULONG script;
        pf::ULONG handed;
    };
    const Case cases[] = {
        {0x46, 0x46},        // raw layer, composite with its mask
        {0x42, 0x02},        // the mask bit without the composite bit is dropped
        {0x04, 0x04},        //
        {0x181, 0x181},      // alpha, mask values, additive
        {0xFFFFFFFF, 0x1C7}, // every other bit dropped
        {0x38, 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PelorinSystem::animationFlags(c.script), c.handed) << std::hex << c.script;
    // APPENDANIMATIONS: i1 = 5 during a load replay.
    EXPECT_EQ(PelorinSystem::appendAnimationFlags(true, true), 0x81u);
    EXPECT_EQ(PelorinSystem::appendAnimationFlags(false, false), 0x0u);
    EXPECT_EQ(PelorinSystem::appendAnimationFlags(true, false), 0x1u);
}

// A 13th field of "2" (raw layer) is read from variant 1 on: variant 0
// reads 12 fields and maps the layer; variant 1 keeps it raw. Every
// variant starts its animation in slot 0.
TEST_F(AnimationCommands, VariantsReadTheirFields) {
    struct Case {
        const char* variant;
        std::string tail;
        int layer;
    };
    const Case cases[] = {
        {"", ",2", kAnimationSlot},
        {"/1", ",0", kAnimationSlot},
        {"/1", ",2", kAnimationLid},
        {"/2", ",0,NULL", kAnimationSlot},
        {"/3", ",0,-2,NULL", kAnimationSlot},
        {"/4", ",0,NULL,NULL,0", kAnimationSlot},
    };
    std::vector<std::string> scripts;
    for (const Case& c : cases) {
        scripts.push_back(std::string("ENTERANIMATION") + c.variant + " | \"" + enterHead() + c.tail + "\"\n");
        scripts.push_back("LEAVEANIMATION 0 0 0\n");
    }
    assembleBlocks("variants", scripts);
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variant) + c.tail);
        runBlock("variants", k++);
        ASSERT_NE(delta(0), nullptr);
        EXPECT_EQ(delta(0)->layer(), c.layer);
        ASSERT_NE(delta(0)->current(), nullptr);
        EXPECT_TRUE(delta(0)->current()->loaded());
        EXPECT_EQ(delta(0)->currentId(), 0) << "the first animation's key";
        EXPECT_FALSE(delta(0)->isLink());
        runBlock("variants", k++);
        EXPECT_EQ(delta(0), nullptr);
    }
}

// Two entries: the first with 0x10000 (and a raw layer) takes the
// command's value 40 as its link value, the second -1, the file's wait.
// A count of 3 with the pieces of two reads two.
TEST_F(AnimationCommands, LinkEntriesWithTheirLinkValues) {
    const std::string link = std::to_string(kAnimationLinkId);
    for (const char* count : {"2", "3"}) {
        SCOPED_TRACE(count);
        runScript(std::string("links") + count,
                  "ENTERANIMATION/4 | \"" + enterHead() + ",0,NULL,NULL," + count + "; 0x10002;" + link +
                      ";7;0;0;NULL;\t0;" + link + ";" + std::to_string(kAnimationLid) + ";0;0;NULL\"\n");
        ASSERT_NE(delta(0), nullptr);
        ASSERT_EQ(delta(0)->linkCount(), 2);
        const auto* first = delta(0)->linkAt(0);
        const auto* second = delta(0)->linkAt(1);
        EXPECT_EQ(first->id(), 0);
        EXPECT_EQ(first->layer(), 7);
        EXPECT_EQ(first->currentWait(), 40u);
        EXPECT_TRUE(first->loaded());
        EXPECT_EQ(second->id(), 1);
        EXPECT_EQ(second->layer(), kAnimationSlot);
        EXPECT_EQ(second->currentWait(), kAnimationFileWait);
        runScript(std::string("leave") + count, "LEAVEANIMATION 0 0 0\n");
    }
}

// VIEWANIMATION waits for the end through exitAnimation: once it returns
// the slot is empty and the layer released.
TEST_F(AnimationCommands, ViewReturnsWithTheAnimationEnded) {
    runScript("view", "VIEWANIMATION/1 | \"" + enterHead() + ",0,0\"\n");
    EXPECT_EQ(delta(0), nullptr);
    FCLock hold(viewport().getViewportLock());
    EXPECT_FALSE(viewport().isLayerInUse(kAnimationSlot));
}

}  // namespace
