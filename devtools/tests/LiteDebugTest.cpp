// The lite debug modes: the trace predicates over every bit, CMD_DEFDEBUG
// in its forms from assembled scenarios (the word, the debug layer, the
// watch list, the editor mode, the usage map against console_golden.py),
// CMD_DEBUGMESSAGE and the debug report's action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/DevtoolsStartup.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCLock.h"
#include "host/scobjPrintArea.h"
#include "platform/testing/DebugCapture.h"
#include "surface/UxLayerSurface.h"
#include "surface/scobjPalette.h"
#include "system/PelorinActionParams.h"
#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

using platform::testing::DebugCapture;

// Drives the lite debug word either through assembled scenarios or directly on the executor, then
// reads the outcome back from the word, the debug layer, the watch entries or the captured
// debugger text. The word outlives the scenario that set it, so a later step in a test starts from
// what the earlier one left. Executor state is reached inside onScenario(), while viewport state
// is read under the viewport lock.
class LiteDebug : public exec_test::ExecFixture {
protected:
    // install() goes first so that the command and action hooks are filled before anything started
    // here can look them up.
    LiteDebug() {
        DevtoolsStartup::install();
        startHandTicked(0);
    }

    void script(const std::string& records) {
        assemble("debug", records);
        EXPECT_EQ(run("debug"), 0);
    }
    // The lambda writes to a local, so this relies on onScenario() having finished the call before
    // it returns.
    std::uint32_t word() {
        std::uint32_t mode = 0;
        onScenario([&] { mode = exec_->getLiteDebugMode(); });
        return mode;
    }
    PelorinSystem& system() { return *exec_; }
    // One lock covers both the in-use test and the lookup, so the layer cannot change between
    // them. It is released on return; null means the layer is not in use.
    FCLayerSurface* debugLayer() {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(PelorinSystem::kDebugLayer) ? viewport().getLayer(PelorinSystem::kDebugLayer)
                                                                   : nullptr;
    }
    // The debugger output that is not the executor's own trace.
    static std::string joined(const DebugCapture& capture) {
        // Lines are appended without a separator, so a find() on the result also matches text that
        // was split over two captured lines.
        std::string all;
        for (const std::string& line : capture.lines()) all += line;
        return all;
    }
};

TEST_F(LiteDebug, EachPredicateReadsItsBits) {
    using Predicate = bool (PelorinSystem::*)() const;
    // Each mask lists the bits that turn its predicate on. A c form has a bit in the low half, the
    // l form the same bit 16 places higher, and the plain form both: 0x00020002 is 0x00000002 |
    // 0x00020000.
    const struct {
        const char* name;
        Predicate predicate;
        std::uint32_t bits;
    } cases[] = {
        {"isLiteDebugMode", &PelorinSystem::isLiteDebugMode, 0x00010001},
        {"isLDMCommon", &PelorinSystem::isLDMCommon, 0x00000001},
        {"isLDMLayer", &PelorinSystem::isLDMLayer, 0x00010000},
        {"isLDMCommand", &PelorinSystem::isLDMCommand, 0x00020002},
        {"isLDMcCommand", &PelorinSystem::isLDMcCommand, 0x00000002},
        {"isLDMlCommand", &PelorinSystem::isLDMlCommand, 0x00020000},
        {"isLDMMemory", &PelorinSystem::isLDMMemory, 0x00040004},
        {"isLDMcMemory", &PelorinSystem::isLDMcMemory, 0x00000004},
        {"isLDMlMemory", &PelorinSystem::isLDMlMemory, 0x00040000},
        {"isLDMResource", &PelorinSystem::isLDMResource, 0x00080008},
        {"isLDMcResource", &PelorinSystem::isLDMcResource, 0x00000008},
        {"isLDMlResource", &PelorinSystem::isLDMlResource, 0x00080000},
        {"isLDMAsync", &PelorinSystem::isLDMAsync, 0x00100010},
        {"isLDMcAsync", &PelorinSystem::isLDMcAsync, 0x00000010},
        {"isLDMlAsync", &PelorinSystem::isLDMlAsync, 0x00100000},
        {"isLDMLayerInfo", &PelorinSystem::isLDMLayerInfo, 0x00200020},
        {"isLDMcLayer", &PelorinSystem::isLDMcLayer, 0x00000020},
        {"isLDMlLayer", &PelorinSystem::isLDMlLayer, 0x00200000},
        {"isLDMCharacter", &PelorinSystem::isLDMCharacter, 0x00400040},
        {"isLDMcCharacter", &PelorinSystem::isLDMcCharacter, 0x00000040},
        {"isLDMlCharacter", &PelorinSystem::isLDMlCharacter, 0x00400000},
        {"isLDMRegView", &PelorinSystem::isLDMRegView, 0x00800080},
        {"isLDMcRegView", &PelorinSystem::isLDMcRegView, 0x00000080},
        {"isLDMlRegView", &PelorinSystem::isLDMlRegView, 0x00800000},
        {"isLDMJmxName", &PelorinSystem::isLDMJmxName, 0x02000200},
        {"isLDMcJmxName", &PelorinSystem::isLDMcJmxName, 0x00000200},
        {"isLDMlJmxName", &PelorinSystem::isLDMlJmxName, 0x02000000},
    };
    onScenario([&] {
        // Setting one bit at a time proves both directions: bit 17 must turn on isLDMCommand and
        // isLDMlCommand but not isLDMcCommand. Bits in no mask, such as 8 or 24, must leave every
        // predicate false.
        for (int bit = 0; bit < 28; ++bit) {
            exec_->liteSetDebugMode(1u << bit);
            for (const auto& c : cases)
                EXPECT_EQ((exec_.get()->*c.predicate)(), (c.bits & (1u << bit)) != 0) << c.name << " bit " << bit;
        }
        exec_->liteSetDebugMode(0);
        for (const auto& c : cases) EXPECT_FALSE((exec_.get()->*c.predicate)()) << c.name;
    });
}

TEST_F(LiteDebug, TheIntegerForms) {
    {
        // The default traces whatever the low bits say, and the usage map.
        DebugCapture capture;
        script("DEFDEBUG 5\n");
        // Bit 28 is clear in 5, so its own bits 0 and 2 are not taken over; the word becomes 3,
        // bits 0 and 1.
        EXPECT_EQ(word(), 0x3u);
        int local = 0;
        int marks = 0;
        int resources = 0;
        // The map's text depends on where the register blocks lie, so the bounds come from the
        // running executor. The third is the read mark base plus the resource manager's register
        // count.
        onScenario([&] {
            local = exec_->sreg(UxAdvSystem::kRegLocalBase);
            marks = exec_->sreg(UxAdvSystem::kRegReadMarkBase);
            resources = marks + exec_->resourceManager().getSregNumber();
        });
        // The capture holds the text as UTF-8.
        const std::string expected = devtools_test::consoleGolden("--utf8 sregmap " + std::to_string(local) + " " +
                                                                  std::to_string(marks) + " " +
                                                                  std::to_string(resources));
        // Stops here if the golden script gave no text, since the search below needs a real line
        // to compare with a whole captured one.
        ASSERT_FALSE(expected.empty());
        const std::vector<std::string> lines = capture.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << joined(capture);
        EXPECT_EQ(debugLayer(), nullptr) << "no layer without bit 16";
    }
    script("DEFDEBUG 0x1F000000\n");
    // Bit 28 selects the word form and is itself dropped: 0x1F000000 leaves bits 24 to 27. Bit 16
    // is clear, so again no layer appears.
    EXPECT_EQ(word(), 0x0F000000u);
    EXPECT_EQ(debugLayer(), nullptr);

    // The word in a0 with bit 16: layer 206 at (a2, a3), a4 x a5.
    script("DEFDEBUG 0x10010001 99 40 50 300 120\n");
    EXPECT_EQ(word(), 0x00010001u);
    FCLayerSurface* layer = debugLayer();
    ASSERT_NE(layer, nullptr);
    // debugLayer() has already released its own lock, so it is taken again for the reads below and
    // held to the end of the test; no scenario runs after this point.
    FCLock hold(viewport().getViewportLock());
    FCRect screen;
    layer->getRects(nullptr, &screen);
    // The rectangle holds edges, not a size: 40 + 300 = 340 and 50 + 120 = 170.
    EXPECT_EQ(screen, FCRect(40, 50, 340, 170));
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->getSurface().getKind(), UxLayerSurface::k8Bit);
    scobjPrintArea area(PelorinSystem::kDebugPrintArea, 1);
    ASSERT_NE(area.getArea(), nullptr);
    EXPECT_EQ(area.getArea()->getLayer(), layer);
    EXPECT_EQ(area.getArea()->getTextColor(0), 0x00FF00u);
    EXPECT_EQ(area.getArea()->getFont().getWeight(), 700);
    scobjPalette palette;
    ASSERT_TRUE(layer->getSurface().copyPaletteTo(palette));
    // COLORREF keeps red in the low byte, so these are magenta, green, black, white and red. Entry
    // 1 is the same green as the text colour checked above.
    const pf::COLORREF colours[] = {0xFF00FF, 0x00FF00, 0x000000, 0xFFFFFF, 0x0000FF};
    for (int entry = 0; entry < 5; ++entry) EXPECT_EQ(palette.getColor(entry), colours[entry]) << entry;
}

TEST_F(LiteDebug, TheTextFormAndTheEditorMode) {
    // Fills the last slot beforehand, so that finding it as {0, 0} later proves the command clears
    // slots its text does not list.
    onScenario([&] { exec_->setWatchEntry(7, 2, 77); });
    // The variant asks for the text; so do the top bits of a0.
    script("DEFDEBUG/2 0 | \"0x10000,5,10,20,100,50,0,5,1,6,2,7,-1,0,0,1,1,2,2,3\"\n");
    EXPECT_EQ(word(), 0x00010000u);
    ASSERT_NE(debugLayer(), nullptr);
    onScenario([&] {
        // The first six numbers of the text are the word and five more; the remaining fourteen
        // form seven pairs of kind and number for slots 0 to 6. Kind -1 is stored as given, and
        // slot 7 has no pair.
        const int expected[8][2] = {{0, 5}, {1, 6}, {2, 7}, {-1, 0}, {0, 1}, {1, 2}, {2, 3}, {0, 0}};
        for (int slot = 0; slot < 8; ++slot) {
            EXPECT_EQ(exec_->getWatchEntry(slot).kind, expected[slot][0]) << slot;
            EXPECT_EQ(exec_->getWatchEntry(slot).number, expected[slot][1]) << slot;
        }
    });
    // A text with the word alone is accepted. 0x7F differs from the 3 that the default form gives,
    // so it can only come from the text.
    script("DEFDEBUG 0x20000000 | \"0x7F\"\n");
    EXPECT_EQ(word(), 0x7Fu);

    onScenario([&] { exec_->setEditMode(1); });
    script("DEFDEBUG 0x10010001 0 0 0 10 10\n");
    // Zero differs from both the 0x7F left by the previous command and the 0x00010001 asked for,
    // so neither keeping the old word nor taking the new one would pass.
    EXPECT_EQ(word(), 0u);
}

TEST_F(LiteDebug, DebugMessagesNeedEitherHalf) {
    {
        DebugCapture capture;
        script("DEBUGMESSAGE | \"quiet\"\n");
        EXPECT_EQ(joined(capture).find("quiet"), std::string::npos) << joined(capture);
    }
    // Only bit 16 is set and bit 0 stays clear, which is enough for isLiteDebugMode(), whose mask
    // is 0x00010001.
    onScenario([&] { exec_->liteSetDebugMode(0x00010000); });
    DebugCapture capture;
    script("DEBUGMESSAGE | \"heard\"\n");
    EXPECT_NE(joined(capture).find("heard"), std::string::npos) << "forced to the debugger";
}

TEST_F(LiteDebug, TheReportActionKeepsItsPauseSwitch) {
    onScenario([&] {
        // The same params object serves all the calls, so a field keeps its value until it is
        // assigned again.
        PelorinActionParams params;
        params.p0 = 3;
        params.p1 = 0;
        EXPECT_EQ(system().action(239, &params), PelorinSystem::kActionNothing);
        EXPECT_FALSE(exec_->isRdhPaused());
        params.p1 = 1;
        system().action(239, &params);
        EXPECT_TRUE(exec_->isRdhPaused());
        // A scene without a report changes nothing.
        params.p0 = 1;
        // With the pause now on, p1 = 0 would switch it off if this p0 handled p1 as 3 does; that
        // makes the unchanged state visible.
        params.p1 = 0;
        params.s0 = "scene";
        system().action(239, &params);
        EXPECT_TRUE(exec_->isRdhPaused());
        params.p0 = 9;
        EXPECT_EQ(system().action(239, &params), PelorinSystem::kActionNothing);
    });
}

TEST(LiteDebugRows, DevtoolsInstallsThem) {
    // Installing null empties a hook and hands back its previous content. Starting from empty
    // hooks shows that install() itself fills them, whatever an earlier test left behind.
    const SystemServices::CommandRowsFiller commands = SystemServices::installToolCommandRowsFiller(nullptr);
    const SystemServices::ActionRows actions = SystemServices::installActionRows(nullptr);
    DevtoolsStartup::install();
    EXPECT_NE(SystemServices::actionRow(DevtoolsStartup::kActionDebugReport), nullptr);
    // Puts the saved filler back and, in the same call, receives the one install() had set, which
    // must not be null. The action row has to be looked up before the saved rows return below.
    EXPECT_EQ(SystemServices::installToolCommandRowsFiller(commands) != nullptr, true);
    SystemServices::installActionRows(actions);
}

}  // namespace
