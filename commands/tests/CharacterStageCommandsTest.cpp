// The character stage commands run by the executor over message/'s
// character manager, laid out as the system object lays it out, on the
// 800 x 600 main view. The render thread runs on a fake clock that its own
// sleeps move on, and an extension entry of the scheduler records, at
// every tick, the clock, the level and place of the character layers and a
// patch of the composed frame (for the cross-fade, on the clock that the
// test moves in steps instead); the tests read those records and the
// characters' state back: C_ENTER's kinds (528, the skip, the replacement
// form, the corrector, the slide back of 251 and the cross-fade judged by
// numpy on the composed frame), C_LEAVE's kind under the skip by variant
// and its fade time, C_MOVE's relative position codes and its absolute
// and virtual forms, ENTERCHARACTERS' common fade, move, at-once and
// billboard forms, LEAVECHARACTERS' common fade, its own time, at once,
// everybody and stamped, and the grouped moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/UxAdvSystem.h"
#include "adv/stage/DrawCharacterParams.h"
#include "commands/CommandsStartup.h"
#include "effects/FCAsyncEffect.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/MessageStartup.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "system/LocalPosCorrector.h"
#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using StageTestChara = PelorinAdvCharacter;

// The manager's layout: 12 characters, 6 enter slots from layer 24, 5
// blocks 2 apart. Every layer is watched.
constexpr int kStageTestCharacters = 12;
constexpr int kStageTestSlots = 6;
constexpr int kStageTestBaseLayer = 24;
constexpr int kStageTestFirstWatched = 0;
constexpr int kStageTestWatched = 224;
// The characters with a body 0: a picture of one colour each.
constexpr int kStageTestWidth = 100;
constexpr int kStageTestHeight = 200;
constexpr int kStageTestEnterTime = 400;
constexpr int kStageTestLeaveTime = 300;
// The background: a full-screen layer of one colour under the characters.
constexpr int kStageTestBackLayer = 1;
constexpr unsigned kStageTestBackColour = 0x203040;  // 0xRRGGBB
// The patch of the composed frame kept at every tick.
constexpr int kStageTestPatch = 8;
// Recorded on after a paced script's goal, in ms of the clock.
constexpr unsigned kStageTestAfterPaced = 100;
// The render thread's tick while something moves, in ms.
constexpr int kStageTestTick = 20;
// A fade out over t ms shows its first level under 16 once t / 16 ms have
// passed and its last above 0 on the last tick before t: between the two
// samples lie t - t / 16 ms, less up to two ticks.
constexpr int stageTestFadeOutSeen(int t) { return t - t / 16 - kStageTestTick; }

// What the extension entry saw at one tick.
struct StageTestSample {
    pf::DWORD clock = 0;
    // -1: the layer not in use or hidden.
    std::array<int, kStageTestWatched> levels{};
    std::array<int, kStageTestWatched> lefts{};
    // 0x00RRGGBB, row by row.
    std::array<std::uint32_t, kStageTestPatch * kStageTestPatch> patch{};
};

// The recorder's state; the entry runs on the render thread under the
// view's lock, and the test reads it under the same lock.
struct StageTestRecorder {
    bool armed = false;
    // The render thread is to be paced by the test's clock steps.
    bool paced = false;
    int patchX = 0;
    int patchY = 0;
    std::vector<StageTestSample> samples;
};
StageTestRecorder gStageTestRecorder;
// The render thread paced from its first tick recorded with paced set.
std::atomic<bool> gStageTestRenderPaced{false};

void stageTestRecord(FCLayerViewport* view, pf::DWORD clock) {
    StageTestRecorder& r = gStageTestRecorder;
    if (!r.armed || view == nullptr) return;
    if (r.paced) {
        pf::testing::FakeClockSteps::paceCallingThread();
        gStageTestRenderPaced = true;
    }
    StageTestSample s;
    s.clock = clock;
    for (int k = 0; k < kStageTestWatched; ++k) {
        const int index = kStageTestFirstWatched + k;
        FCLayerSurface* layer = view->getLayer(index);
        const bool shown = layer != nullptr && view->isLayerInUse(index) && layer->isVisible();
        s.levels[static_cast<std::size_t>(k)] = shown ? layer->getLevel() : -1;
        FCRect rect;
        if (shown) layer->getRects(nullptr, &rect);
        s.lefts[static_cast<std::size_t>(k)] = rect.getLeft();
    }
    FCVSurface24& frame = view->getSurface();
    for (int y = 0; y < kStageTestPatch; ++y) {
        for (int x = 0; x < kStageTestPatch; ++x) {
            const int px = std::clamp(r.patchX + x, 0, frame.getWidth() - 1);
            const int py = std::clamp(r.patchY + y, 0, frame.getHeight() - 1);
            s.patch[static_cast<std::size_t>(y * kStageTestPatch + x)] = *frame.pixelAddress(px, py) & 0xFFFFFF;
        }
    }
    r.samples.push_back(s);
}

// The character's colour, 0xRRGGBB.
unsigned stageTestColour(int id) { return 0x400000u + static_cast<unsigned>(id) * 0x1030u + 0x80u; }

class CharacterStage : public exec_test::ExecFixture {
protected:
    CharacterStage()
        : previousRows_(SystemServices::installCommandRowsFiller(nullptr)),
          previousCharacters_(AdvServices::installCharacterManagerMaker(nullptr)),
          previousPrint_(AdvServices::installPrintManagerMaker(nullptr)) {
        CommandsStartup::install();
        MessageStartup::install();
        makeExec();
        for (int id = 2; id <= 6; ++id) writeCharacterPicture(id);
        onScenario([&] {
            UxAdvSystem::setCurrent(exec_.get());
            kbq_test::setRunParam(*exec_, kbq_test::kSmallRunParam);
            exec_->initScenario(0, 0, 0);
            exec_->asyncSubsystem().start(kStageTestTick);
            exec_->sreg(UxAdvSystem::kRegEnterCharacterTime, kStageTestEnterTime);
            exec_->sreg(UxAdvSystem::kRegLeaveCharacterTime, kStageTestLeaveTime);
            exec_->billboard(kStageTestBackLayer, static_cast<unsigned char>(0), backColourBgr(), 0, 0, 800, 600, 0,
                             UxAdvSystem::kBillboardAtOnce, 16, -2, UxAdvSystem::kBillboardFullColour, 0, nullptr);
            PelorinCharacterManager* m = characters();
            m->create(exec_->view(), &exec_->asyncSubsystem(), kStageTestCharacters, kStageTestSlots,
                      kStageTestBaseLayer, 5, 2);
            m->setBlockIdMode(1);
            m->prepareBlockId(5);
            for (int id = 0; id < kStageTestCharacters; ++id) {
                m->chara(id)->create(id, 8, exec_.get());
                m->chara(id)->setDataFolder("U:\\res\\g\\ch\\");
            }
            for (int id = 2; id <= 6; ++id) m->chara(id)->setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
        });
        // The render thread's sleeps move the clock from here on.
        pf::installFakeClock(1000000);
        onScenario([&] { exec_->asyncSubsystem().restart(); });
    }
    ~CharacterStage() override {
        onScenario([&] { exec_->asyncSubsystem().clearExtensionEntry(0); });
        {
            FCLock hold(viewport().getViewportLock());
            gStageTestRecorder = StageTestRecorder{};
        }
        onScenario([&] { exec_.reset(); });
        UxAdvSystem::setCurrent(nullptr);
        pf::removeFakeClock();
        AdvServices::installPrintManagerMaker(previousPrint_);
        AdvServices::installCharacterManagerMaker(previousCharacters_);
        SystemServices::installCommandRowsFiller(previousRows_);
    }

    static pf::ULONG backColourBgr() {
        return ((kStageTestBackColour & 0xFF) << 16) | (kStageTestBackColour & 0xFF00) | (kStageTestBackColour >> 16);
    }
    // Body 0 of the character: kStageTestWidth x kStageTestHeight of its
    // colour.
    void writeCharacterPicture(int id) {
        char folder[64];
        std::snprintf(folder, sizeof folder, "res/g/ch/%04d0000", id);
        std::filesystem::create_directories(drive_.hostPath(folder));
        FCVSurface picture(kStageTestWidth, kStageTestHeight, 0);
        const unsigned c = stageTestColour(id);
        picture.setPaletteEntry(1, static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF),
                                static_cast<int>(c & 0xFF));
        picture.fill(1, nullptr);
        char file[96];
        std::snprintf(file, sizeof file, "U:\\res\\g\\ch\\%04d0000\\%04d0000P000.gyu", id, id);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, nullptr, file, 0, 0, nullptr));
    }

    FCLayerViewport& viewport() { return *exec_->view()->getViewport(); }
    PelorinCharacterManager* characters() { return PelorinCharacterManager::of(exec_.get()); }
    StageTestChara& chara(int id) { return *characters()->chara(id); }

    // The character put on stage at once (kind 255) at the position.
    void stage(int id, int pos) {
        onScenario([&] { chara(id).enter(0, 0, pos, StageTestChara::kEffectImmediate, -1, 0, -1, -12345, -12345,
                                          -12345, -1); });
    }
    bool onStage(int id) {
        bool on = false;
        onScenario([&] { on = characters()->isEnter(id); });
        return on;
    }
    int layerOf(int id) {
        int layer = -1;
        onScenario([&] { layer = chara(id).layer(); });
        return layer;
    }
    int positionOf(int id) {
        int pos = 0;
        onScenario([&] { pos = chara(id).nowPosition(); });
        return pos;
    }
    int levelOf(int layer) {
        FCLock hold(viewport().getViewportLock());
        FCLayerSurface* l = viewport().getLayer(layer);
        return l != nullptr && viewport().isLayerInUse(layer) && l->isVisible() ? l->getLevel() : -1;
    }
    FCRect rectOf(int layer) {
        FCRect r;
        onScenario([&] { exec_->view()->getLayerRect(r, layer); });
        return r;
    }

    // Recording from now on (the patch at (x, y) of the frame).
    void record(int patchX = 0, int patchY = 0) {
        {
            FCLock hold(viewport().getViewportLock());
            gStageTestRecorder.samples.clear();
            gStageTestRecorder.patchX = patchX;
            gStageTestRecorder.patchY = patchY;
            gStageTestRecorder.armed = true;
        }
        onScenario([&] { exec_->asyncSubsystem().setExtensionEntry(0, stageTestRecord); });
    }
    // The entry taken away: the render thread sleeps again while nothing
    // moves.
    std::vector<StageTestSample> stopRecording() {
        onScenario([&] { exec_->asyncSubsystem().clearExtensionEntry(0); });
        FCLock hold(viewport().getViewportLock());
        gStageTestRecorder.armed = false;
        return std::move(gStageTestRecorder.samples);
    }
    // The levels the layer went through, each change once.
    static std::vector<int> levelsOf(const std::vector<StageTestSample>& samples, int layer) {
        std::vector<int> seen;
        for (const StageTestSample& s : samples) {
            const int l = s.levels[static_cast<std::size_t>(layer - kStageTestFirstWatched)];
            if (seen.empty() || seen.back() != l) seen.push_back(l);
        }
        return seen;
    }
    // The clocks at which the layer first showed a level strictly between
    // 0 and 16, and first stood at 16 after that; 0 when not seen.
    static std::pair<pf::DWORD, pf::DWORD> fadeSpan(const std::vector<StageTestSample>& samples, int layer) {
        pf::DWORD rise = 0;
        pf::DWORD full = 0;
        for (const StageTestSample& s : samples) {
            const int l = s.levels[static_cast<std::size_t>(layer - kStageTestFirstWatched)];
            if (rise == 0 && l > 0 && l < 16) rise = s.clock;
            if (rise != 0 && full == 0 && l == 16) full = s.clock;
        }
        return {rise, full};
    }
    // A fade of the layer as the ticks saw it: the first tick at which the
    // level stood strictly between `from` and `to`, and the first after it
    // at which it reached `to` (0 or below when `to` is 0), each with the
    // tick before it.
    struct FadeTicks {
        pf::DWORD beforeStart = 0;
        pf::DWORD start = 0;
        pf::DWORD beforeEnd = 0;
        pf::DWORD end = 0;
    };
    static FadeTicks fadeTicks(const std::vector<StageTestSample>& samples, int layer, int from, int to) {
        FadeTicks ticks;
        const int low = std::min(from, to);
        const int high = std::max(from, to);
        pf::DWORD previous = 0;
        for (const StageTestSample& s : samples) {
            const int l = s.levels[static_cast<std::size_t>(layer - kStageTestFirstWatched)];
            if (ticks.start == 0 && l > low && l < high) {
                ticks.beforeStart = previous;
                ticks.start = s.clock;
            } else if (ticks.start != 0 && (to == 0 ? l <= 0 : l == to)) {
                ticks.beforeEnd = previous;
                ticks.end = s.clock;
                break;
            }
            previous = s.clock;
        }
        return ticks;
    }
    // A fade over t ms, as ticks of 10 to 50 ms (the render loop paces
    // them) see it: the ticks inside it span less than t, and those around
    // it more than t less a level step at its start and the last tick at
    // its end, where the script that waited for the fade may release the
    // layer before the render thread shows the last step.
    static void expectFadeTime(const FadeTicks& ticks, int t) {
        ASSERT_NE(ticks.start, 0U) << "the fade was seen";
        ASSERT_NE(ticks.end, 0U) << "the fade ended";
        EXPECT_LE(static_cast<int>(ticks.beforeEnd - ticks.start), t);
        EXPECT_GE(static_cast<int>(ticks.end - ticks.beforeStart), t - t / 4);
    }
    // The scripts assembled into one file (kbqtool starts once), script k
    // as block k + 1, which ends the run; runScript (k) runs one of them.
    void assembleScripts(const std::vector<std::string>& scripts) {
        std::string text;
        for (std::size_t k = 0; k < scripts.size(); ++k)
            text += "BLOCK " + std::to_string(k + 1) + " 0\n" + scripts[k] + "TERMINATE\n";
        assemble("stage", text);
    }
    void runScript(std::size_t k) {
        onScenario([&] { EXPECT_EQ(exec_->liteExec("kbq\\stage.kbq", static_cast<int>(k) + 1, 0, 0), 0) << k; });
    }
    // runScript on the clock that the test moves in small steps, then the
    // steps go on until `until` answers true, and 100 ms more: the render
    // thread and the script's thread paced, so that each tick records the
    // clock as the step left it, however loaded the machine. Every test
    // that measures times runs its script so.
    void runScriptPaced(std::size_t k, const std::function<bool()>& until = [] { return true; }) {
        pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
        gStageTestRenderPaced = false;
        {
            FCLock hold(viewport().getViewportLock());
            gStageTestRecorder.paced = true;
        }
        ASSERT_TRUE(clock.advanceUntil([] { return gStageTestRenderPaced.load(); })) << "the render thread ticks";
        clock.runPaced([&] { EXPECT_EQ(exec_->liteExec("kbq\\stage.kbq", static_cast<int>(k) + 1, 0, 0), 0) << k; });
        EXPECT_TRUE(clock.advanceUntil(until));
        clock.advanceFor(kStageTestAfterPaced);
    }
    // The layer's level at the last tick recorded.
    static int lastRecordedLevel(FCLayerViewport& view, int layer) {
        FCLock hold(view.getViewportLock());
        const std::vector<StageTestSample>& samples = gStageTestRecorder.samples;
        return samples.empty() ? -1 : samples.back().levels[static_cast<std::size_t>(layer - kStageTestFirstWatched)];
    }
    void setSkip(bool on) {
        onScenario([&] { exec_->setUISkip(on); });
    }

private:
    SystemServices::CommandRowsFiller previousRows_;
    AdvServices::CharacterManagerMaker previousCharacters_;
    AdvServices::PrintManagerMaker previousPrint_;
};

// ---- C_ENTER ----

// Kind 528 with 7 ints cross-fades in to level 8; with 9 ints the record's
// display mode and value stand over it; kind 9 during a skip appears at
// once (no level between 0 and 16 is seen), and kind 253 stays 253 (it
// stands hidden at level 0).
TEST_F(CharacterStage, EnterKindsAndLevels) {
    struct Case {
        const char* what;
        const char* record;
        bool skip;
        int level;
        bool fades;
    };
    const Case cases[] = {
        {"528, 7 ints", "C_ENTER 4 0 0 3 528 -1 0\n", false, 8, true},
        {"528, 9 ints: mode 2 at 12", "C_ENTER 4 0 0 3 528 -1 0 2 12\n", false, 12, true},
        {"9 over i6 = 200", "C_ENTER 4 0 0 3 9 -1 200\n", false, 16, true},
        {"9 during a skip", "C_ENTER 4 0 0 3 9 -1 0\n", true, 16, false},
        {"253 during a skip", "C_ENTER 4 0 0 3 253 -1 0\n", true, 0, false},
    };
    std::vector<std::string> scripts;
    for (const Case& c : cases) scripts.push_back(c.record);
    assembleScripts(scripts);
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSkip(c.skip);
        record();
        runScript(n++);
        const auto samples = stopRecording();
        setSkip(false);
        ASSERT_TRUE(onStage(4));
        EXPECT_EQ(positionOf(4), 3);
        const int layer = layerOf(4);
        EXPECT_EQ(levelOf(layer), c.level);
        const std::vector<int> seen = levelsOf(samples, layer);
        const bool between = std::any_of(seen.begin(), seen.end(), [&](int l) { return l > 0 && l < c.level; });
        EXPECT_EQ(between, c.fades) << ::testing::PrintToString(seen);
        onScenario([&] { chara(4).leave(StageTestChara::kEffectImmediate, 0, -1, -1, 0); });
    }
}

// Position 0x20000 + 5 takes character 5's place (position 3) and fades
// character 5 out; the entering character's own id, a character that is
// not on stage and one outside the characters name no place (the default
// position).
TEST_F(CharacterStage, EnterInAnotherCharactersPlace) {
    struct Case {
        const char* what;
        const char* code;
    };
    const Case cases[] = {
        {"its own id", "0x20004"}, {"not on stage", "0x20006"}, {"no such character", "0x200C8"}};
    std::vector<std::string> scripts = {"C_ENTER 4 0 0 0x20005 255 -1 0\n"};
    for (const Case& c : cases) scripts.push_back(std::string("C_ENTER 4 0 0 ") + c.code + " 255 -1 0\n");
    assembleScripts(scripts);
    stage(5, 3);
    const int old = layerOf(5);
    record();
    runScript(0);
    const auto samples = stopRecording();
    EXPECT_EQ(positionOf(4), 3);
    EXPECT_FALSE(onStage(5));
    const std::vector<int> seen = levelsOf(samples, old);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int l) { return l > 0 && l < 16; }))
        << "character 5 cross-fades out: " << ::testing::PrintToString(seen);

    std::size_t n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] { chara(4).leave(StageTestChara::kEffectImmediate, 0, -1, -1, 0); });
        runScript(n++);
        EXPECT_EQ(positionOf(4), StageTestChara::kDefaultPosition);
    }
    EXPECT_FALSE(onStage(6));
}

// An id outside the manager's characters, and a character without the
// body, change nothing.
TEST_F(CharacterStage, EnterSkipsUnknownCharacters) {
    assembleScripts({"C_ENTER 12 0 0 3 255 -1 0\nC_ENTER -1 0 0 3 255 -1 0\nC_ENTER 7 0 0 3 255 -1 0\n"});
    runScript(0);
    int entered = -1;
    onScenario([&] { entered = characters()->getEnterCharactersNumber(); });
    EXPECT_EQ(entered, 0);
}

// A character entering takes the corrector's entry for its id (any
// body) as its corrections, plus the global offset, and the entry's
// attention point; a character already on stage is not corrected again,
// and one without an entry keeps the record's corrections (11 ints) plus
// the offset.
TEST_F(CharacterStage, EnterConsultsTheCorrector) {
    // A run starts with an empty corrector: the COMMENT before the
    // commands fills it.
    assembleScripts({"COMMENT\nC_ENTER 4 0 0 3 255 -1 0\nC_ENTER 5 0 0 6 255 -1 0 -1 -12345 -7 9\n",
                     "COMMENT\nC_ENTER 4 0 0 3 255 -1 0\n"});
    int x = 30;
    exec_->onTrace = [&](exec_test::ExecTestPelorin& system, const CMD_DATA&) {
        LocalPosCorrector& corrector = system.localPosCorrector();
        corrector.setPos(4, LocalPosCorrector::kNoValue, x, -10);
        corrector.setAttention(4, LocalPosCorrector::kNoValue, 11, 22);
        corrector.setPos(LocalPosCorrector::kNoValue, 0, 5, 0);
    };
    runScript(0);
    int cx = 0, cy = 0, ax = 0, ay = 0;
    onScenario([&] { chara(4).getCorrectPos(cx, cy); ax = chara(4).getAttentionX(); ay = chara(4).getAttentionY(); });
    EXPECT_EQ(cx, 35);
    EXPECT_EQ(cy, -10);
    EXPECT_EQ(ax, 11);
    EXPECT_EQ(ay, 22);
    EXPECT_EQ(rectOf(layerOf(4)).getLeft(), 300 - kStageTestWidth / 2 + 35);
    onScenario([&] { chara(5).getCorrectPos(cx, cy); });
    EXPECT_EQ(cx, -2);
    EXPECT_EQ(cy, 9);
    // On stage already: the corrector is not asked again.
    x = 60;
    runScript(1);
    onScenario([&] { chara(4).getCorrectPos(cx, cy); });
    EXPECT_EQ(cx, 35);
}

// Kind 251 with i6 = (-40 << 16) and the time code 20503: the character
// stands 40 pixels left of its place at level 0, then fades in over 500 ms
// while it slides back in 500 ms on curve 3 (the scheduler's calcInt); the
// time code 20500 slides on curve 0. The times are taken from the fade and
// the move themselves, the script run on the stepped clock.
TEST_F(CharacterStage, EnterSlidingBack) {
    const int offset = static_cast<int>(static_cast<unsigned>(-40) << 16);
    const int accels[] = {3, 0};
    std::vector<std::string> scripts;
    for (const int accel : accels) {
        const int kind = static_cast<int>((static_cast<unsigned>(20500 + accel) << 16) | 251u);
        scripts.push_back("C_ENTER 4 0 0 3 " + std::to_string(kind) + " -1 " + std::to_string(offset) + "\n");
    }
    assembleScripts(scripts);
    std::size_t n = 0;
    for (const int accel : accels) {
        SCOPED_TRACE(accel);
        record();
        runScriptPaced(n++);
        const auto samples = stopRecording();
        const int layer = layerOf(4);
        const int home = rectOf(layer).getLeft();
        EXPECT_EQ(levelOf(layer), 16);
        const std::size_t k = static_cast<std::size_t>(layer - kStageTestFirstWatched);
        // Away, then the first sample that has moved, then the first back
        // home.
        pf::DWORD away = 0;
        pf::DWORD moving = 0;
        pf::DWORD back = 0;
        for (const StageTestSample& s : samples) {
            if (s.levels[k] < 0) continue;
            if (away == 0 && s.lefts[k] == home - 40) {
                away = s.clock;
                EXPECT_LE(s.levels[k], 1) << "faded in from 0";
            }
            if (away != 0 && moving == 0 && s.lefts[k] > home - 40) moving = s.clock;
            if (away != 0 && back == 0 && s.lefts[k] == home) back = s.clock;
        }
        ASSERT_NE(moving, 0U);
        ASSERT_NE(back, 0U);
        EXPECT_NEAR(static_cast<int>(back - moving), 500, 60);
        const auto [rise, full] = fadeSpan(samples, layer);
        EXPECT_NEAR(static_cast<int>(full - rise), 500 - 500 / 16, 60);
        // The move began at most one tick before back - 500: each sample
        // stands between the curve at that time and a tick earlier.
        const pf::DWORD start = back - 500;
        for (const StageTestSample& s : samples) {
            if (s.clock <= start + 40 || s.clock >= back - 40 || s.levels[k] < 0) continue;
            const int moved = s.lefts[k] - (home - 40);
            const int late = FCAsyncEffect::calcInt(accel, 40, s.clock - start, 500);
            const int early = FCAsyncEffect::calcInt(accel, 40, s.clock - start - 40, 500);
            EXPECT_GE(moved, early - 1) << "at " << s.clock - start << " ms";
            EXPECT_LE(moved, late + 1) << "at " << s.clock - start << " ms";
        }
        onScenario([&] { chara(4).leave(StageTestChara::kEffectImmediate, 0, -1, -1, 0); });
    }
}

// The numpy check of the cross-fade: kind 9 over 500 ms (i6) on the
// composed frame, a patch inside the character: the background's colour
// at the start, about half way at 250 ms, the character's at 500 ms.
TEST_F(CharacterStage, CrossFadeOnTheComposedFrame) {
    // Position 3: the column at x = 300, standing on the bottom.
    record(300 - kStageTestPatch / 2, 600 - kStageTestHeight / 2);
    assembleScripts({"C_ENTER 4 0 0 3 9 -1 500\n"});
    // The fade has ended once a tick records the full level.
    int layer = -1;
    runScriptPaced(0, [&] {
        if (layer < 0) layer = layerOf(4);
        return lastRecordedLevel(viewport(), layer) == 16;
    });
    const auto samples = stopRecording();
    const auto [rise, full] = fadeSpan(samples, layerOf(4));
    ASSERT_NE(rise, 0U);
    ASSERT_NE(full, 0U);
    // The fade's start: one level step (500 / 16 ms) before the first
    // level above 0.
    const pf::DWORD start = rise - 500 / 16;
    std::vector<std::uint32_t> patches;
    for (const pf::DWORD at : {start, start + 250, start + 520}) {
        const StageTestSample* found = nullptr;
        for (const StageTestSample& s : samples) {
            if (s.clock + 10 >= at) {
                found = &s;
                break;
            }
        }
        ASSERT_NE(found, nullptr) << at;
        patches.insert(patches.end(), found->patch.begin(), found->patch.end());
    }
    const std::string folder = drive_.host();
    {
        std::ofstream out(folder + "/patches.raw", std::ios::binary);
        out.write(reinterpret_cast<const char*>(patches.data()), static_cast<std::streamsize>(patches.size() * 4));
    }
    char script[1024];
    std::snprintf(script, sizeof script,
                  "import numpy as np\n"
                  "v=np.fromfile('patches.raw',np.uint32).reshape(3,-1).astype(np.int64)\n"
                  "rgb=np.stack([(v>>16)&255,(v>>8)&255,v&255],axis=2).astype(float)\n"
                  "back=np.array([%u,%u,%u],float); fore=np.array([%u,%u,%u],float)\n"
                  "share=((rgb-back)*(fore-back)).sum(axis=2)/((fore-back)**2).sum()\n"
                  "print(' '.join('%%.3f'%%x for x in share.mean(axis=1)))\n"
                  "print(' '.join('%%.3f'%%x for x in (share.max(axis=1)-share.min(axis=1))))\n",
                  kStageTestBackColour >> 16, (kStageTestBackColour >> 8) & 0xFF, kStageTestBackColour & 0xFF,
                  stageTestColour(4) >> 16, (stageTestColour(4) >> 8) & 0xFF, stageTestColour(4) & 0xFF);
    {
        std::ofstream out(folder + "/share.py");
        out << script;
    }
    FILE* pipe = popen(("cd '" + folder + "' && /usr/bin/python3 share.py").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    double at0 = -1, at250 = -1, at500 = -1, spread[3] = {1, 1, 1};
    const int read = std::fscanf(pipe, "%lf %lf %lf %lf %lf %lf", &at0, &at250, &at500, &spread[0], &spread[1],
                                 &spread[2]);
    pclose(pipe);
    ASSERT_EQ(read, 6);
    EXPECT_NEAR(at0, 0.0, 0.07) << "transparent at the start";
    EXPECT_NEAR(at250, 0.5, 0.1) << "about half at 250 ms";
    EXPECT_NEAR(at500, 1.0, 0.02) << "whole at 500 ms";
    for (const double s : spread) EXPECT_LT(s, 0.02) << "one level over the patch";
}

// ---- C_LEAVE ----

// During a skip: kind 521 leaves as 1 with v 1 (the character's layer is
// not stamped into the base picture) and stays 521 with v 0 and v 2 (the
// picture stays in the base); 255 stays with every variant.
TEST_F(CharacterStage, LeaveKindDuringASkipByVariant) {
    struct Case {
        const char* what;
        const char* record;
        bool stamped;
    };
    const Case cases[] = {
        {"v 0, 521", "C_LEAVE 4 521\n", true},
        {"v 1, 521", "C_LEAVE/1 4 521 0 -1 -1 0\n", false},
        {"v 2, 521", "C_LEAVE/2 | \"4,521,0,-1,-1,0,*\"\n", true},
        {"v 1, 255", "C_LEAVE/1 4 255 0 -1 -1 0\n", false},
    };
    std::vector<std::string> scripts;
    for (const Case& c : cases) scripts.push_back(c.record);
    assembleScripts(scripts);
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A clean base picture: the background layer covers it; read the
        // base itself.
        onScenario([&] {
            FCLock hold(viewport().getViewportLock());
            viewport().getBasePicture()->fill(0);
        });
        stage(4, 3);
        setSkip(true);
        runScript(n++);
        setSkip(false);
        EXPECT_FALSE(onStage(4));
        std::uint32_t pixel = 0;
        {
            FCLock hold(viewport().getViewportLock());
            pixel = *viewport().getBasePicture()->pixelAddress(300, 500) & 0xFFFFFF;
        }
        EXPECT_EQ(pixel == stageTestColour(4), c.stamped) << std::hex << pixel;
    }
}

// v 1's fade time (i3) is the fade's length; an id outside the characters
// is ignored.
TEST_F(CharacterStage, LeaveFadeTime) {
    stage(4, 3);
    const int layer = layerOf(4);
    record();
    assembleScripts({"C_LEAVE/1 4 9 0 800 -1 0\nC_LEAVE 12 9\nC_LEAVE -1 9\n"});
    runScriptPaced(0);
    const auto samples = stopRecording();
    EXPECT_FALSE(onStage(4));
    expectFadeTime(fadeTicks(samples, layer, 16, 0), 800);
}

// ---- C_MOVE ----

// Relative position codes from where the character stands: from 38 by 2
// out of range (4), from -1 by 1 (0) and by -3 (-1), from -2 by 0 (-2)
// and by -1 (7), from 5 by -3 (2); a virtual move records the code and
// leaves the layer where it stands.
TEST_F(CharacterStage, MoveRelativeCodes) {
    struct Case {
        int from;
        int step;
        int want;
    };
    const Case cases[] = {{38, 2, 4}, {-1, 1, 0}, {-1, -3, -1}, {-2, 0, -2}, {-2, -1, 7}, {5, -3, 2}, {39, 0, 39}};
    std::vector<std::string> scripts = {"C_MOVE 4 0 0 0 1 0 6 0\n", "C_MOVE 5 0 0 1 0 0 1 0\nC_MOVE 12 0 0 0 0 0 1 0\n"};
    for (const Case& c : cases) scripts.push_back("C_MOVE 4 0 0 1 0 0 " + std::to_string(c.step) + " 0\n");
    assembleScripts(scripts);
    std::size_t n = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " by " << c.step);
        stage(4, c.from);
        runScript(n++);
        EXPECT_EQ(positionOf(4), c.want);
        onScenario([&] { chara(4).leave(StageTestChara::kEffectImmediate, 0, -1, -1, 0); });
    }
    stage(4, 3);
    const FCRect before = rectOf(layerOf(4));
    runScript(0);
    EXPECT_EQ(positionOf(4), 6);
    EXPECT_EQ(rectOf(layerOf(4)), before);
    // A character not on stage, or outside the characters: nothing.
    runScript(1);
    EXPECT_FALSE(onStage(5));
}

// The absolute form: to (x, y), or by (x, y) from the layer's place with
// the relative switch.
TEST_F(CharacterStage, MoveAbsolute) {
    stage(4, 3);
    const int layer = layerOf(4);
    assembleScripts({"C_MOVE 4 100 0 0 0 1 120 90\n", "C_MOVE 4 100 0 1 0 1 -20 10\n"});
    runScript(0);
    EXPECT_EQ(rectOf(layer).getLeft(), 120);
    EXPECT_EQ(rectOf(layer).getTop(), 90);
    runScript(1);
    EXPECT_EQ(rectOf(layer).getLeft(), 100);
    EXPECT_EQ(rectOf(layer).getTop(), 100);
}

// ---- ENTERCHARACTERS ----

// ENTERCHARACTERS' list for v 3: the flags, six entries of eight fields
// (unused ones with id -1), the billboard layer, the snap list and the
// time.
std::string stageTestEnterList(pf::ULONG flags, const std::vector<std::array<int, 8>>& entries,
                               const std::string& tail = "-1,,0") {
    std::string text = "ENTERCHARACTERS/3 | \"" + std::to_string(flags);
    for (std::size_t e = 0; e < 6; ++e) {
        for (int k = 0; k < 8; ++k) {
            const int v = e < entries.size() ? entries[e][static_cast<std::size_t>(k)] : (k == 0 ? -1 : 0);
            text += "," + std::to_string(v);
        }
    }
    return text + "," + tail + "\"\n";
}

// v 3 with bit 6 and two entries: the character on stage goes at once,
// and both new characters fade in together in one fade over system
// register 17 (the first at its display level 10); an id outside the
// characters is skipped.
TEST_F(CharacterStage, EnterCharactersFadeInTogether) {
    assembleScripts({stageTestEnterList(0x40, {{2, 0, 0, 2, 2, 10, -12345, -12345},
                                                {12, 0, 0, 5, -1, -12345, -12345, -12345},
                                                {3, 0, 0, 6, -1, -12345, -12345, -12345}})});
    stage(5, 4);
    const int gone = layerOf(5);
    record();
    runScriptPaced(0);
    const auto samples = stopRecording();
    EXPECT_FALSE(onStage(5));
    ASSERT_TRUE(onStage(2));
    ASSERT_TRUE(onStage(3));
    EXPECT_EQ(positionOf(2), 2);
    EXPECT_EQ(positionOf(3), 6);
    const int a = layerOf(2);
    const int b = layerOf(3);
    EXPECT_EQ(levelOf(a), 10);
    EXPECT_EQ(levelOf(b), 16);
    // Character 5's layer (which a new character may take up again) went
    // from 16 straight to hidden.
    const std::vector<int> old = levelsOf(samples, gone);
    ASSERT_GE(old.size(), 2u);
    EXPECT_EQ(old[0], 16);
    EXPECT_LE(old[1], 0) << "taken off at once: " << ::testing::PrintToString(old);
    // One fade: both layers rise from 0 together and reach their ends at
    // the same tick, after about 400 ms.
    pf::DWORD startA = 0, startB = 0, endA = 0, endB = 0;
    for (const StageTestSample& s : samples) {
        const int la = s.levels[static_cast<std::size_t>(a - kStageTestFirstWatched)];
        const int lb = s.levels[static_cast<std::size_t>(b - kStageTestFirstWatched)];
        if (startA == 0 && la > 0 && la < 10) startA = s.clock;
        if (startB == 0 && lb > 0 && lb < 16) startB = s.clock;
        if (startA != 0 && endA == 0 && la == 10) endA = s.clock;
        if (startB != 0 && endB == 0 && lb == 16) endB = s.clock;
    }
    ASSERT_NE(startA, 0U);
    ASSERT_NE(startB, 0U);
    // Level 10 takes its first step later than level 16 does.
    EXPECT_NEAR(static_cast<int>(startA - startB), 0, kStageTestEnterTime / 10);
    EXPECT_EQ(endA, endB);
    expectFadeTime(fadeTicks(samples, b, 0, 16), kStageTestEnterTime);
}

// Bit 7: a character on stage given a new position cross-fades in place
// and moves there; bit 0 puts everybody on at once.
TEST_F(CharacterStage, EnterCharactersMoveAndAtOnce) {
    assembleScripts({stageTestEnterList(0x80, {{4, 0, 0, 6, -1, -12345, -12345, -12345}}),
                     stageTestEnterList(0x1, {{2, 0, 0, 1, -1, -12345, -12345, -12345},
                                              {3, 0, 0, 8, -1, -12345, -12345, -12345}})});
    stage(4, 3);
    const int layer = layerOf(4);
    const int from = rectOf(layer).getLeft();
    record();
    runScript(0);
    auto samples = stopRecording();
    EXPECT_EQ(positionOf(4), 6);
    EXPECT_EQ(rectOf(layer).getLeft(), from + 300);
    const std::size_t k = static_cast<std::size_t>(layer - kStageTestFirstWatched);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                            [&](const StageTestSample& s) { return s.lefts[k] > from && s.lefts[k] < from + 300; }))
        << "moved over time";

    record();
    runScript(1);
    samples = stopRecording();
    for (const int id : {2, 3}) {
        ASSERT_TRUE(onStage(id));
        const std::vector<int> seen = levelsOf(samples, layerOf(id));
        EXPECT_FALSE(std::any_of(seen.begin(), seen.end(), [](int l) { return l > 0 && l < 16; }))
            << id << ": " << ::testing::PrintToString(seen);
    }
    EXPECT_EQ(positionOf(3), 8);
}

// Bit 1 with a billboard layer: the screen is frozen on the billboard,
// the new character put on at once below it, and the billboard dissolves
// over the record's time and is released.
TEST_F(CharacterStage, EnterCharactersUnderABillboard) {
    constexpr int kBoardLid = 150;
    int board = -1;
    onScenario([&] { board = exec_->cmdLid2lid(kBoardLid); });
    ASSERT_GE(board, kStageTestFirstWatched);
    ASSERT_LT(board, kStageTestFirstWatched + kStageTestWatched);
    // v 2: five entries, then the layer, the snap list and the time.
    std::string v2 = "ENTERCHARACTERS/2 | \"2,4,0,0,3,-1,-12345,-12345,-12345";
    for (int e = 0; e < 4; ++e) v2 += ",-1,0,0,0,0,0,0,0";
    v2 += "," + std::to_string(kBoardLid) + ",-1.0-" + std::to_string(kBoardLid - 1) + ",400\"\n";
    assembleScripts({v2});
    stage(5, 6);
    record();
    runScript(0);
    const auto samples = stopRecording();
    ASSERT_TRUE(onStage(4));
    EXPECT_EQ(positionOf(4), 3);
    EXPECT_EQ(levelOf(layerOf(4)), 16);
    EXPECT_TRUE(onStage(5)) << "bit 6 clear: the stage is kept";
    EXPECT_EQ(levelOf(board), -1) << "the billboard is released";
    const std::vector<int> boardLevels = levelsOf(samples, board);
    EXPECT_TRUE(std::any_of(boardLevels.begin(), boardLevels.end(), [](int l) { return l > 0 && l < 16; }))
        << ::testing::PrintToString(boardLevels);
    const std::vector<int> own = levelsOf(samples, layerOf(4));
    EXPECT_FALSE(std::any_of(own.begin(), own.end(), [](int l) { return l > 0 && l < 16; }))
        << ::testing::PrintToString(own);
}

// ---- LEAVECHARACTERS ----

// The common form: v 0 with ids 2, 2, -1 fades character 2 out once over
// system register 18; v 1 with bit 7 and 1200 in bits 8 to 23 fades 3
// and 4 together over 1200 ms; ids outside the characters are skipped.
TEST_F(CharacterStage, LeaveCharactersFadeTogether) {
    const pf::ULONG ownTime = 0x80u | (1200u << 8);
    assembleScripts({"LEAVECHARACTERS 2 2 -1 -1 0\n",
                     "LEAVECHARACTERS/1 " + std::to_string(ownTime) + " 3 12 4 -1 -7\n",
                     "LEAVECHARACTERS 12 -3 -1 -1 0\n"});
    stage(2, 2);
    stage(3, 3);
    stage(4, 4);
    const int two = layerOf(2);
    record();
    runScriptPaced(0);
    auto samples = stopRecording();
    EXPECT_FALSE(onStage(2));
    EXPECT_TRUE(onStage(3));
    std::vector<int> seen = levelsOf(samples, two);
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend())) << "one fade down: " << ::testing::PrintToString(seen);
    expectFadeTime(fadeTicks(samples, two, 16, 0), kStageTestLeaveTime);

    const int three = layerOf(3);
    const int four = layerOf(4);
    record();
    runScriptPaced(1);
    samples = stopRecording();
    EXPECT_FALSE(onStage(3));
    EXPECT_FALSE(onStage(4));
    const FadeTicks ofThree = fadeTicks(samples, three, 16, 0);
    const FadeTicks ofFour = fadeTicks(samples, four, 16, 0);
    EXPECT_EQ(ofThree.start, ofFour.start) << "one fade";
    EXPECT_EQ(ofThree.end, ofFour.end) << "one fade";
    expectFadeTime(ofThree, 1200);

    stage(5, 5);
    runScript(2);
    EXPECT_TRUE(onStage(5));
}

// Bit 0 takes the listed characters off at once; bit 24 (v 1) everybody
// on stage, whatever the list; bit 1 stamps them into the base picture.
TEST_F(CharacterStage, LeaveCharactersAtOnceAllAndStamped) {
    assembleScripts({"LEAVECHARACTERS 2 -1 -1 -1 1\n", "LEAVECHARACTERS/1 0x1000000 2 -1 -1 -1 -1\n",
                     "LEAVECHARACTERS/1 0x2 3 -1 -1 -1 -1\n"});
    stage(2, 2);
    stage(3, 3);
    const int two = layerOf(2);
    record();
    runScript(0);
    const auto samples = stopRecording();
    EXPECT_FALSE(onStage(2));
    EXPECT_TRUE(onStage(3));
    const std::vector<int> seen = levelsOf(samples, two);
    EXPECT_FALSE(std::any_of(seen.begin(), seen.end(), [](int l) { return l > 0 && l < 16; }))
        << ::testing::PrintToString(seen);

    stage(2, 2);
    stage(4, 4);
    runScript(1);
    int entered = -1;
    onScenario([&] { entered = characters()->getEnterCharactersNumber(); });
    EXPECT_EQ(entered, 0);

    onScenario([&] {
        FCLock hold(viewport().getViewportLock());
        viewport().getBasePicture()->fill(0);
    });
    stage(3, 3);
    runScript(2);
    EXPECT_FALSE(onStage(3));
    FCLock hold(viewport().getViewportLock());
    EXPECT_EQ(*viewport().getBasePicture()->pixelAddress(300, 500) & 0xFFFFFF, stageTestColour(3));
}

// Bit 25 takes the characters' draw characters along: with bit 24 those
// of every defined slot, faded out with the rest and cleared; with bit 0
// cleared at once after the characters left.
TEST_F(CharacterStage, LeaveCharactersWithTheirDrawCharacters) {
    constexpr int kDrawLayer = 120;
    assembleScripts({"LEAVECHARACTERS/1 0x3000000 -1 -1 -1 -1 -1\n", "LEAVECHARACTERS 4 -1 -1 -1 0x2000001\n"});
    const auto drawCopy = [&] {
        onScenario([&] {
            DrawCharacterParams* p = exec_->getDrawCharacterParams(0);
            p->init(kDrawLayer, kDrawLayer + 1);
            chara(4).draw(kDrawLayer, -1, 0, 0, 3, StageTestChara::kEffectImmediate, -1, -12345, 0, 0, 0);
            p->set(kDrawLayer, 4, 0, 0, 3, 0, 0);
        });
        ASSERT_EQ(levelOf(kDrawLayer), 16);
    };
    const auto slotShown = [&] {
        bool shown = true;
        onScenario([&] { shown = exec_->getDrawCharacterParams(0)->isValid(); });
        return shown;
    };
    drawCopy();
    stage(2, 2);
    record();
    runScript(0);
    auto samples = stopRecording();
    EXPECT_FALSE(onStage(2));
    EXPECT_FALSE(slotShown());
    EXPECT_EQ(levelOf(kDrawLayer), -1);
    std::vector<int> seen = levelsOf(samples, kDrawLayer);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int l) { return l > 0 && l < 16; }))
        << "faded out: " << ::testing::PrintToString(seen);

    drawCopy();
    stage(4, 4);
    record();
    runScript(1);
    samples = stopRecording();
    EXPECT_FALSE(onStage(4));
    EXPECT_FALSE(slotShown());
    seen = levelsOf(samples, kDrawLayer);
    EXPECT_FALSE(std::any_of(seen.begin(), seen.end(), [](int l) { return l > 0 && l < 16; }))
        << "cleared at once: " << ::testing::PrintToString(seen);
}

// ---- PREPAREMOVECHARACTERS, EXECMOVECHARACTERS, EXITMOVECHARACTERS ----

// The samples at which both layers stood strictly between their places.
int stageTestBothMoving(const std::vector<StageTestSample>& samples, int a, int fromA, int b, int fromB) {
    int both = 0;
    for (const StageTestSample& s : samples) {
        const int xa = s.lefts[static_cast<std::size_t>(a - kStageTestFirstWatched)];
        const int xb = s.lefts[static_cast<std::size_t>(b - kStageTestFirstWatched)];
        if (xa > fromA && xa < fromA + 300 && xb < fromB && xb > fromB - 300) ++both;
    }
    return both;
}

// Two moves prepared (an id outside the characters skipped) run together
// and are waited for by EXEC without its continue switch; EXEC v 1
// prepares its groups itself (a negative id and one outside the
// characters skipped), and EXIT with its wait switch waits for them.
TEST_F(CharacterStage, GroupedMoves) {
    assembleScripts({"PREPAREMOVECHARACTERS 300 4 6 0\nPREPAREMOVECHARACTERS 300 12 6 0\n"
                     "PREPAREMOVECHARACTERS 300 5 2 0\nEXECMOVECHARACTERS 0\n",
                     "EXECMOVECHARACTERS/1 1 4 9 0 300 -1 2 0 300 12 1 0 300 5 -1 0 300\nEXITMOVECHARACTERS 1\n"});
    stage(4, 3);
    stage(5, 5);
    const int a = layerOf(4);
    const int b = layerOf(5);
    int fromA = rectOf(a).getLeft();
    int fromB = rectOf(b).getLeft();
    record();
    runScript(0);
    auto samples = stopRecording();
    EXPECT_EQ(positionOf(4), 6);
    EXPECT_EQ(positionOf(5), 2);
    EXPECT_EQ(rectOf(a).getLeft(), fromA + 300);
    EXPECT_EQ(rectOf(b).getLeft(), fromB - 300);
    EXPECT_GT(stageTestBothMoving(samples, a, fromA, b, fromB), 2) << "the two moves run together";

    fromA = rectOf(a).getLeft();
    fromB = rectOf(b).getLeft();
    record();
    runScript(1);
    samples = stopRecording();
    EXPECT_EQ(positionOf(4), 9);
    EXPECT_EQ(positionOf(5), -1);
    EXPECT_EQ(rectOf(a).getLeft(), fromA + 300);
    EXPECT_LT(rectOf(b).getLeft(), 0) << "outside left";
    EXPECT_GT(stageTestBothMoving(samples, a, fromA, b, fromB), 2);
}

// ---- DEFDRAWCHARACTER, DRAWCHARACTER, CLEARCHARACTER ----

// Slot 3 on script layer 600 takes layers 92 and 93; script id 2003 names
// the layer the slot shows: 92 before and after the first drawing, then
// alternating. The first drawing, with the slot's last position on a slot
// that never drew, stands at the default position.
TEST_F(CharacterStage, DrawCharacterAlternatesItsLayers) {
    assembleScripts({"DEFDRAWCHARACTER | \"3,600\"\n",
                     "DRAWCHARACTER | \"3,4,0,0,-12345,0,0,255,0\"\n",
                     "DRAWCHARACTER | \"3,4,0,0,-12345,0,0,255,0\"\n"});
    runScript(0);
    const auto slot = [&] {
        DrawCharacterParams p;
        onScenario([&] { p = *exec_->getDrawCharacterParams(3); });
        return p;
    };
    const auto mapped = [&] {
        int lid = 0;
        onScenario([&] { lid = exec_->cmdLid2lid(2003); });
        return lid;
    };
    EXPECT_EQ(slot().lid0, 92);
    EXPECT_EQ(slot().lid1, 93);
    EXPECT_EQ(mapped(), 92);
    runScript(1);
    EXPECT_EQ(slot().pos, DrawCharacterParams::kDefaultPosition);
    EXPECT_EQ(slot().character, 4);
    EXPECT_EQ(mapped(), 92);
    EXPECT_EQ(levelOf(92), 16);
    const std::vector<int> expected = {93, 92, 93};
    for (int lid : expected) {
        runScript(2);
        EXPECT_EQ(mapped(), lid);
        EXPECT_EQ(levelOf(lid), 16);
        EXPECT_EQ(levelOf(lid == 92 ? 93 : 92), -1) << "the old drawing replaced";
    }
}

// A layer that maps to no slot (-1) leaves the slot undefined; a slot
// past 7 defines nothing; a character outside the manager's draws
// nothing.
TEST_F(CharacterStage, DrawCharacterRefusesWhatItCannotHold) {
    assembleScripts({"DEFDRAWCHARACTER | \"5,-1\"\nDEFDRAWCHARACTER | \"8,600\"\n",
                     "DEFDRAWCHARACTER | \"2,600\"\nDRAWCHARACTER | \"2,12,0,0,3,0,0,255,0\"\n"
                     "DRAWCHARACTER | \"8,4,0,0,3,0,0,255,0\"\n"});
    runScript(0);
    onScenario([&] {
        EXPECT_EQ(exec_->getDrawCharacterParams(5)->lid0, DrawCharacterParams::kNoLayer);
        EXPECT_EQ(exec_->getDrawCharacterParams(5)->lid1, DrawCharacterParams::kNoLayer);
    });
    onScenario([&] {
        for (int id = 0; id < UxAdvSystem::kDrawCharacterSlots; ++id)
            EXPECT_EQ(exec_->getDrawCharacterParams(id)->lid0 >= 0, false) << id;
    });
    runScript(1);
    onScenario([&] { EXPECT_FALSE(exec_->getDrawCharacterParams(2)->isValid()) << "character 12 is none"; });
    EXPECT_EQ(levelOf(92), -1);
}

// During a skip kind 9 draws at once: no level between 0 and 16 shows.
TEST_F(CharacterStage, DrawCharacterDuringASkipDrawsAtOnce) {
    assembleScripts({"DEFDRAWCHARACTER | \"0,600\"\nDRAWCHARACTER | \"0,4,0,0,3,0,0,9,400\"\n"});
    setSkip(true);
    record();
    runScript(0);
    const auto samples = stopRecording();
    setSkip(false);
    EXPECT_EQ(levelOf(92), 16);
    const std::vector<int> seen = levelsOf(samples, 92);
    EXPECT_FALSE(std::any_of(seen.begin(), seen.end(), [](int l) { return l > 0 && l < 16; }))
        << ::testing::PrintToString(seen);
}

// CLEARCHARACTER: slot 8 is none; a slot without a drawing is only reset
// (its pair kept); a drawing is taken off its layer with the kind.
TEST_F(CharacterStage, ClearCharacter) {
    assembleScripts({"CLEARCHARACTER | \"8,0,255,0,0,0,\"\n",
                     "CLEARCHARACTER | \"1,0,255,0,0,0,\"\n",
                     "DEFDRAWCHARACTER | \"1,600\"\nDRAWCHARACTER | \"1,4,0,0,3,0,0,255,0\"\n"
                     "CLEARCHARACTER | \"1,0,255,0,0,0,\"\n"});
    onScenario([&] {
        exec_->getDrawCharacterParams(1)->init(40, 41);
        exec_->getDrawCharacterParams(1)->pos = 7;
    });
    runScript(0);
    onScenario([&] { EXPECT_EQ(exec_->getDrawCharacterParams(1)->pos, 7) << "slot 8 touches no slot"; });
    runScript(1);
    onScenario([&] {
        const DrawCharacterParams* p = exec_->getDrawCharacterParams(1);
        EXPECT_EQ(p->pos, DrawCharacterParams::kDefaultPosition);
        EXPECT_EQ(p->lid0, 40);
        EXPECT_EQ(p->lid1, 41);
    });
    runScript(2);
    EXPECT_EQ(levelOf(92), -1);
    onScenario([&] {
        const DrawCharacterParams* p = exec_->getDrawCharacterParams(1);
        EXPECT_FALSE(p->isValid());
        EXPECT_EQ(p->character, -1);
        EXPECT_EQ(p->lid0, 92);
    });
}

}  // namespace
