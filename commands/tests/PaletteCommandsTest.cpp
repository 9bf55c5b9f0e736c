// The palette and colour-filter commands run by the executor over an
// 8-bit layer of the main view: an entry moved to its colour by a waited
// Exec, an asynchronous Exec that returns before any frame, the time 0 of
// the instant rule, EXITCOLORFILTER without flags finishing under the
// instant rule and stopping where it stands in normal play, the
// talker filter's colour for mode 0, and the filter brought back by a
// load.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/save/PelorinSaveDataControl.h"
#include "commands/tests/CommandsTestSupport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

// Script id 5 is slot 5.
constexpr int kPaletteLayer = 5;

using PaletteTable = std::array<pf::RGBQUAD, 256>;

class PaletteCommands : public commands_test::CommandsFixture {
protected:
    PaletteCommands() {
        {
            FCLock hold(viewport().getViewportLock());
            viewport().createLayer(kPaletteLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
            viewport().showLayer(kPaletteLayer, 255, 16);
            PaletteTable start{};
            for (int i = 0; i < 256; ++i)
                start[i] = pf::RGBQUAD{static_cast<pf::BYTE>(i), static_cast<pf::BYTE>(255 - i), 0, 0};
            picture().setPalette(start.data(), 0, 256);
        }
        // Block 1 and on, as paletteBlock names them.
        assembleBlocks("palette", {
                                      "INITPALETTE | \"0,5,1000,0,5,0xFF0000\"\nEXECPALETTE | \"0,0\"\n",
                                      "INITPALETTE | \"0,5,1000,0,5,0xFF0000\"\nEXECPALETTE | \"0,1\"\n",
                                      "EXITPALETTE | \"0,0\"\n",
                                      "INITCOLORFILTER | \"0,1000,5,0xFF0000,256\"\nEXECCOLORFILTER | \"0,1\"\n",
                                      "EXITCOLORFILTER | \"0,0\"\n",
                                      "SETCOLORFILTER | \"0,0x123456,0\"\n",
                                      "SETCOLORFILTER | \"0,0x123456,3\"\n",
                                  });
    }
    enum PaletteBlock { kWaited, kAsync, kExitPalette, kFilter, kExitFilter, kTalkerMode0, kTalkerMode3 };
    void runPalette(PaletteBlock block) { runBlock("palette", block); }

    UxLayerSurface& picture() { return viewport().getLayer(kPaletteLayer)->getSurface(); }
    PaletteTable table() {
        FCLock hold(viewport().getViewportLock());
        PaletteTable out{};
        std::memcpy(out.data(), picture().surface8()->getColorTable(), sizeof out);
        return out;
    }
    static pf::DWORD rgb(const pf::RGBQUAD& q) {
        return (static_cast<pf::DWORD>(q.rgbRed) << 16) | (static_cast<pf::DWORD>(q.rgbGreen) << 8) | q.rgbBlue;
    }
    FCAsyncEffect* palette() {
        return exec_->asyncSubsystem().tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kPalette, 0));
    }
    void setSkip(bool on) {
        onScenario([&] { exec_->setUISkip(on); });
    }
};

TEST_F(PaletteCommands, WaitedExecEndsAtTheColour) {
    runPalette(kWaited);
    EXPECT_EQ(rgb(table()[5]), 0xFF0000u);
    EXPECT_EQ(palette(), nullptr) << "a waited Exec ends the effect";
}

// With f1 = 1 Exec returns at once: the clock has not moved and no frame
// ran; the frames then move the entry over the time.
TEST_F(PaletteCommands, AsynchronousExecAndTheInstantRule) {
    const pf::DWORD before = pf::timeGetTime();
    runPalette(kAsync);
    EXPECT_EQ(pf::timeGetTime(), before);
    EXPECT_EQ(rgb(table()[5]), 0x00FA05u) << "entry 5 as it stood";
    tick();
    tickAfter(500);
    const pf::DWORD half = rgb(table()[5]);
    EXPECT_GT(half >> 16, 0u);
    EXPECT_LT(half >> 16, 0xFFu);
    runPalette(kExitPalette);
    EXPECT_EQ(rgb(table()[5]), 0xFF0000u) << "Exit draws the final colours";

    // Under the instant rule Init passes time 0: the first frame ends the
    // effect (Exit then draws the colours); with its time it runs on.
    setSkip(true);
    runPalette(kAsync);
    setSkip(false);
    tick();
    ASSERT_NE(palette(), nullptr);
    EXPECT_FALSE(palette()->isExec());
    runPalette(kExitPalette);
    runPalette(kAsync);
    tick();
    ASSERT_NE(palette(), nullptr);
    EXPECT_TRUE(palette()->isExec());
    runPalette(kExitPalette);
    EXPECT_EQ(palette(), nullptr);
}

// EXITCOLORFILTER without flags: in normal play the filter stops where it
// stands; under the instant rule it jumps to its final tint.
TEST_F(PaletteCommands, ExitColorFilterWithoutFlags) {
    const auto halfway = [&] {
        runPalette(kFilter);
        tick();
        tickAfter(500);
        return table();
    };
    const PaletteTable mid = halfway();
    ASSERT_NE(rgb(mid[5]), 0xFF0000u);
    runPalette(kExitFilter);
    const PaletteTable stopped = table();
    EXPECT_EQ(std::memcmp(stopped.data(), mid.data(), sizeof mid), 0) << "stopped where it stood";

    const PaletteTable again = halfway();
    (void)again;
    setSkip(true);
    runPalette(kExitFilter);
    setSkip(false);
    const PaletteTable finished = table();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(rgb(finished[i]), 0xFF0000u) << i;
}

TEST_F(PaletteCommands, TalkerFilterModeZeroStoresNoColour) {
    runPalette(kTalkerMode3);
    EXPECT_EQ(characters()->talkFilterColor(), 0x123456u);
    EXPECT_EQ(characters()->talkFilterColorPercent(), 3);
    runPalette(kTalkerMode0);
    EXPECT_EQ(characters()->talkFilterColor(), 0u);
    EXPECT_EQ(characters()->talkFilterColorPercent(), 0);
}

// The filter that a block's entry keeps comes back with a load: saved in a
// block entered under a tint, loaded after the tint was taken away.
TEST_F(PaletteCommands, ALoadBringsBackTheFilterOfTheSavedBlock) {
    std::filesystem::create_directories(drive_.hostPath("save"));
    onScenario([&] { exec_->saveDataControl().create("U:\\save", 10, 4, 3); });
    assemble("tinted",
             "BLOCK 1 0\n"                                  // 0
             "SETCOLORFILTER | \"0,0x123456,3\"\n"          // 1
             "BLOCK 2 0\n"                                  // 2: keeps the tint
             "COMMENT\n"                                    // 3: saves
             "SETCOLORFILTER | \"0,0,0\"\n"                 // 4
             "COMMENT\n"                                    // 5: loads
             "TERMINATE\n");
    bool saved = false;
    bool loaded = false;
    std::vector<std::pair<int, pf::ULONG>> seen;
    exec_->onTrace = [&](exec_test::ExecTestPelorin& system, const CMD_DATA& record) {
        seen.emplace_back(record.index, characters()->talkFilterColor());
        if (record.index == 3 && !saved) {
            saved = true;
            ASSERT_TRUE(system.saveEngine(PelorinSaveDataControl::kQuick, 0, "q"));
        } else if (record.index == 5 && !loaded) {
            loaded = true;
            ASSERT_TRUE(system.loadEngine(PelorinSaveDataControl::kQuick, 0));
            system.loadRequest();
            system.execLoad();
        }
    };
    EXPECT_EQ(run("tinted"), 0);
    exec_->onTrace = nullptr;
    const std::vector<std::pair<int, pf::ULONG>> expected = {{3, 0x123456}, {5, 0}, {3, 0x123456}, {5, 0}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
