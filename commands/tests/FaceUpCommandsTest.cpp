// FACEUP's close-up picture and EXITFACEUP, run by the executor over the
// 800 x 600 main view: the picture from a CG, a file and the work surface,
// copied, stretched, mirrored and tinted, judged against python3/PIL by
// ImageMagick; its alpha transition; EXITFACEUP's freeze, close-up removal,
// CG, message window and controls (through a recording control panel) and
// its colour cover. The timed parts run with the render thread on the fake
// clock (its own sleeps move it), a tick entry recording the layers'
// levels: FACEUP's dissolve with the characters replaced behind the
// freeze, EXITFACEUP's cover and REMOVEBILLBOARD's fade; the cover again
// on the clock that the test moves, with the music's fade heard on the
// capture backend; EXITFACEUP keeps the previous talker; FOCUS blurs the
// characters by their depth blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/tests/CapturedSoundFixture.h"
#include "commands/tests/CommandsTestSupport.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/FakeClockSteps.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The CG and the file, painted by PIL (40 x 30), and what the close-up
// must hold: the picture as it is, mirrored both ways, a 20 x 15 part
// from (5, 6) stretched to 40 x 30, and tinted by 0xFF8000; EXITFACEUP's
// CG (1000 x 600, drawn from the left) as it is and blurred by boxes of 3
// and 9 (the truncated mean, edges repeated), and its part from (200, 0),
// as wide as the file's header but cut to the picture.
constexpr char kFaceUpPy[] = R"(
from PIL import Image
a = Image.new('RGB', (40, 30))
for y in range(30):
    for x in range(40):
        a.putpixel((x, y), (x * 6, y * 8, (x * y) % 256))
a.save('game/face.png')
a.save('want_plain.png')
a.transpose(Image.FLIP_LEFT_RIGHT).transpose(Image.FLIP_TOP_BOTTOM).save('want_mirror.png')
a.crop((5, 6, 25, 21)).resize((40, 30), Image.NEAREST).save('want_part.png')
t = Image.new('RGB', (40, 30))
for y in range(30):
    for x in range(40):
        r, g, b = a.getpixel((x, y))
        l = (59 * g + 30 * r + 11 * b) // 100
        t.putpixel((x, y), (l * 255 // 255, l * 128 // 255, 0))
t.save('want_tint.png')
import numpy as np
y, x = np.mgrid[0:600, 0:1000]
big = np.stack([(x * 7) % 256, (y * 5) % 256, (x * y) % 251], axis=2).astype(np.int64)
Image.fromarray(big.astype(np.uint8)).save('game/big.png')
def box(p, size):
    k = size // 2
    h, w = p.shape[:2]
    rows = np.clip(np.arange(h)[:, None] - k + np.arange(size)[None, :], 0, h - 1)
    cols = np.clip(np.arange(w)[:, None] - k + np.arange(size)[None, :], 0, w - 1)
    v = p[rows].sum(axis=1)
    return (v[:, cols].sum(axis=2) // (size * size)).astype(np.uint8)
Image.fromarray(big[:, :800].astype(np.uint8)).save('want_cg.png')
Image.fromarray(box(big, 3)[:, :800]).save('want_blur3.png')
Image.fromarray(box(big, 9)[:, :800]).save('want_blur9.png')
Image.fromarray(big[:, 200:].astype(np.uint8)).save('want_header.png')
)";

constexpr int kFaceUpCg = 300;
constexpr int kFaceUpW = 40;
constexpr int kFaceUpH = 30;
// The close-up's script layer; the freeze's (slot 104).
constexpr int kFaceUpLayer = 30;
constexpr int kFreezeLayer = 650;

// What the control panel was asked, as "enter t f s" and "leave t f s".
std::vector<std::string> gFaceUpPanelLog;

class FaceUpTestPanel : public commands_test::QuietLocalCtrl {
public:
    int enter(int time, int flags, int slot) override { return log("enter", time, flags, slot); }
    int leave(int time, int flags, int slot) override { return log("leave", time, flags, slot); }

    static std::unique_ptr<SystemServices::LocalCtrl> make() { return std::make_unique<FaceUpTestPanel>(); }

private:
    static int log(const char* what, int time, int flags, int slot) {
        gFaceUpPanelLog.push_back(std::string(what) + " " + std::to_string(time) + " " + std::to_string(flags) + " " +
                                  std::to_string(slot));
        return 1;
    }
};

// The panel's maker is in place before the fixture makes its system
// object, and put back after.
struct FaceUpPanelFirst {
    FaceUpPanelFirst() : previous(SystemServices::installLocalCtrlMaker(&FaceUpTestPanel::make)) {
        gFaceUpPanelLog.clear();
    }
    ~FaceUpPanelFirst() { SystemServices::installLocalCtrlMaker(previous); }
    SystemServices::LocalCtrlMaker previous;
};

// The level of one slot at every tick of the render thread (-1: not in
// use or hidden), with the clock.
struct LevelSample {
    pf::DWORD clock;
    int level;
    // Every slot's, with the others.
    std::array<int, FCLayerViewport::kLayerCount> all;
};
struct LevelRecorder {
    int layer = -1;
    bool all = false;
    // The render thread is to be paced by the test's clock steps.
    bool paced = false;
    std::vector<LevelSample> samples;
};
LevelRecorder gFaceUpRecorder;
// The render thread's tick while something moves, in ms.
constexpr int kFaceUpTick = 50;
// A fade over t ms shows its first level between 0 and 16 once t / 16 ms
// have passed and its end at t, each on the first tick after: the span
// recorded between the two lies within one tick of t - t / 16.
constexpr int faceUpFadeSeen(int t) { return t - t / 16; }

int shownLevel(FCLayerViewport* view, int index) {
    FCLayerSurface* layer = index >= 0 ? view->getLayer(index) : nullptr;
    return layer != nullptr && view->isLayerInUse(index) && layer->isVisible() ? layer->getLevel() : -1;
}

void faceUpRecord(FCLayerViewport* view, pf::DWORD clock) {
    LevelRecorder& r = gFaceUpRecorder;
    if (view == nullptr || r.layer < 0) return;
    if (r.paced) pf::testing::FakeClockSteps::paceCallingThread();
    LevelSample sample{clock, shownLevel(view, r.layer), {}};
    for (int k = 0; r.all && k < FCLayerViewport::kLayerCount; ++k)
        sample.all[static_cast<std::size_t>(k)] = shownLevel(view, k);
    r.samples.push_back(sample);
}

// A record of the command with its fields, those given set, the rest empty.
std::string fieldsRecord(const std::string& head, int count, const std::vector<std::pair<int, std::string>>& given) {
    std::vector<std::string> f(static_cast<std::size_t>(count));
    for (const auto& [at, text] : given) f[static_cast<std::size_t>(at)] = text;
    std::string out = head + " | \"";
    for (std::size_t k = 0; k < f.size(); ++k) out += (k ? "," : "") + f[k];
    return out + "\"\n";
}

class FaceUpCommands : private FaceUpPanelFirst, public commands_test::CommandsFixture {
protected:
    FaceUpCommands() {
        std::filesystem::create_directories(drive_.hostPath("game/res/g/ev/03"));
        drive_.writeFile("faceup.py", kFaceUpPy);
        runInDrive("/usr/bin/python3 faceup.py");
        FCVSurface24 picture("U:\\game\\face.png");
        EXPECT_TRUE(UxGyuImage::saveSurface(&picture, nullptr, "U:\\game\\res\\g\\ev\\03\\0300.gyu", 0, 0, nullptr));
        FCVSurface24 big("U:\\game\\big.png");
        EXPECT_TRUE(UxGyuImage::saveSurface(&big, nullptr, "U:\\game\\res\\g\\ev\\03\\0301.gyu", 0, 0, nullptr));
    }
    ~FaceUpCommands() override {
        onScenario([&] { exec_->asyncSubsystem().clearExtensionEntry(0); });
        FCLock hold(viewport().getViewportLock());
        gFaceUpRecorder = LevelRecorder{};
    }

    int slotOf(int lid) {
        int slot = -1;
        onScenario([&] { slot = exec_->cmdLid2lid(lid); });
        return slot;
    }
    bool inUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    int levelOf(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(layer)->getLevel();
    }
    // The layer's picture written to the drive as a PNG.
    void saveLayer(int layer, const std::string& name) {
        FCLock hold(viewport().getViewportLock());
        FCVSurface24* s = viewport().getLayer(layer)->getSurface().surface24();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    // A layer of w x h at (x, y) of one colour (0x00RRGGBB), shown opaque.
    void makeLayer(int layer, int w, int h, pf::DWORD colour) {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(layer, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, -2, 16, -1, 0x80);
        v.getLayer(layer)->fill(colour, nullptr, nullptr);
        v.showLayer(layer, 255, 16);
    }

    // The render thread runs from here on, its sleeps moving the fake
    // clock; each tick records the slot's level.
    void recordLevels(int layer, bool all = false) {
        {
            FCLock hold(viewport().getViewportLock());
            gFaceUpRecorder = LevelRecorder{};
            gFaceUpRecorder.layer = layer;
            gFaceUpRecorder.all = all;
        }
        viewport().start(kFaceUpTick);
        onScenario([&] {
            exec_->asyncSubsystem().setExtensionEntry(0, faceUpRecord);
            exec_->asyncSubsystem().restart();
        });
    }
    // runScript on the clock that the test moves in small steps, with the
    // render thread paced from its next tick: each tick records the clock
    // as the step left it, however loaded the machine. A command returns
    // once its fade's time is over, which may be before the tick that shows
    // the fade's end: two ticks more are recorded after it.
    void runScriptPaced(const std::string& name, const std::string& text) {
        assemble(name, text);
        pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
        {
            FCLock hold(viewport().getViewportLock());
            gFaceUpRecorder.paced = true;
            gFaceUpRecorder.samples.clear();
        }
        ASSERT_TRUE(clock.advanceUntil([&] {
            FCLock hold(viewport().getViewportLock());
            return !gFaceUpRecorder.samples.empty();
        })) << "the render thread ticks";
        clock.runPaced([&] { EXPECT_EQ(exec_->liteExec(("kbq\\" + name + ".kbq").c_str(), 0, 0, 0), 0) << name; });
        clock.advanceFor(2 * kFaceUpTick);
    }
    std::vector<LevelSample> recorded() {
        onScenario([&] { exec_->asyncSubsystem().clearExtensionEntry(0); });
        FCLock hold(viewport().getViewportLock());
        gFaceUpRecorder.layer = -1;
        return std::move(gFaceUpRecorder.samples);
    }
    // The clock from the first tick at which the level stood strictly
    // between 0 and 16 to the first at which it reached `to` after that (16
    // fading in; 0, or the layer gone, fading out); 0 when not seen. The
    // release after a fade out may come a long idle sleep later.
    static pf::DWORD spanOf(const std::vector<LevelSample>& samples, int to) {
        pf::DWORD start = 0;
        for (const LevelSample& s : samples) {
            if (start == 0 && s.level > 0 && s.level < 16) start = s.clock;
            if (start != 0 && (to == 0 ? s.level <= 0 : s.level == to)) return s.clock - start;
        }
        return 0;
    }

    // The character manager as the system lays it out (12 characters, 6
    // enter slots from layer 24), and characters (4 and 5, the first that
    // can talk, by default) with a body 0 of one colour in the depth block.
    void makeCharacters(const std::vector<std::pair<int, int>>& blocks = {{4, 2}, {5, 2}}) {
        for (const auto& [id, block] : blocks) {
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
        onScenario([&] {
            PelorinCharacterManager* m = characters();
            m->create(exec_->view(), &exec_->asyncSubsystem(), 12, 6, 24, 5, 2);
            for (int id = 0; id < 12; ++id) {
                m->chara(id)->create(id, 8, exec_.get());
                m->chara(id)->setDataFolder("U:\\res\\g\\ch\\");
            }
            for (const auto& [id, block] : blocks) m->chara(id)->setBody(0, 1, 0, 0, nullptr, 1, 0, 0, block, -1);
        });
    }
    // The character on stage at once at the position.
    void stage(int id, int pos) {
        onScenario([&] {
            characters()->chara(id)->enter(0, 0, pos, PelorinAdvCharacter::kEffectImmediate, -1, 0, -1, -12345,
                                           -12345, -12345, -1);
        });
    }
    bool onStage(int id) {
        bool on = false;
        onScenario([&] { on = characters()->isEnter(id); });
        return on;
    }

    // A FACEUP/1 record of the picture part onto script layer 30, 40 x 30
    // at (0, 0), level 16, shown at once; the other fields given.
    static std::string picture(const char* flags, const char* source,
                               std::vector<std::pair<int, std::string>> more = {}) {
        more.insert(more.begin(), {{0, flags}, {1, "-1"}, {12, std::to_string(kFaceUpLayer)}, {15, "40"},
                                 {16, "30"}, {17, "16"}, {18, source}, {24, "0"}});
        return fieldsRecord("FACEUP/1", 51, more);
    }
};

// The picture from the CG, the file and the work surface, as it is; the
// CG mirrored both ways, a part of it stretched over the layer, and
// tinted: each against PIL.
TEST_F(FaceUpCommands, PicturesAgainstPil) {
    onScenario([&] { exec_->createWork24("face.png", 0, 0, false); });
    struct Case {
        const char* what;
        const char* flags;
        const char* source;
        std::vector<std::pair<int, std::string>> more;
        const char* want;
    };
    const Case cases[] = {
        {"CG", "0x20000000", "300", {}, "want_plain.png"},
        {"file", "0x20003000", "face.png", {}, "want_plain.png"},
        {"work surface", "0x20002000", "", {}, "want_plain.png"},
        {"mirrored", "0x200C0000", "300", {}, "want_mirror.png"},
        {"part stretched", "0x20004000", "300", {{19, "5"}, {20, "6"}, {21, "20"}, {22, "15"}}, "want_part.png"},
        {"tinted", "0x20008000", "300", {{23, "0xFF8000"}}, "want_tint.png"},
    };
    const int layer = slotOf(kFaceUpLayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] { exec_->view()->releaseLayer(layer, false); });
        runScript("picture", picture(c.flags, c.source, c.more));
        ASSERT_TRUE(inUse(layer));
        EXPECT_EQ(levelOf(layer), 16);
        saveLayer(layer, "got.png");
        EXPECT_EQ(differingPixels("got.png", c.want), 0);
    }
    // A picture that is not there, and no work surface, make no layer.
    onScenario([&] {
        exec_->view()->releaseLayer(layer, false);
        exec_->destroyWork24();
    });
    runScript("missing", picture("0x20003000", "none.png"));
    EXPECT_FALSE(inUse(layer));
    runScript("nowork", picture("0x20002000", ""));
    EXPECT_FALSE(inUse(layer));
}

// Bit 20 shows the picture through a mask at its level (the fade alone
// starts it at 0): with no mask picture the transition puts its end state,
// the picture opaque (its alpha plane gone, or all 255).
TEST_F(FaceUpCommands, AlphaTransitionShowsAtTheLevel) {
    const int layer = slotOf(kFaceUpLayer);
    runScript("wipe", picture("0x20100000", "300", {{17, "12"}, {24, "300"}, {25, "nomask.png"}}));
    ASSERT_TRUE(inUse(layer));
    FCLock hold(viewport().getViewportLock());
    FCLayerSurface* l = viewport().getLayer(layer);
    EXPECT_TRUE(l->isVisible());
    EXPECT_EQ(l->getLevel(), 12);
    const FCVSurface* alpha = l->getSurface().alphaSurface();
    if (alpha != nullptr) {
        EXPECT_EQ(alpha->getPixel(20, 15), 255);
    }
}

// EXITFACEUP's CG 301 (1000 x 600) on the 800 x 600 base picture against
// PIL: bits 16 to 18 pick the blur (0 and 6 none, 1 a box of 3, 4 a box of
// 9); with bits 0 and 1 a width of -1 at x 200 is the file header's 1000,
// the part from 200 to its right edge then filling the view (without the
// header's width the whole picture would show from its left edge).
TEST_F(FaceUpCommands, ExitCgBlurAndHeaderSize) {
    struct Case {
        const char* what;
        const char* flags;
        std::vector<std::pair<int, std::string>> rect;
        const char* want;
    };
    const Case cases[] = {
        {"no blur", "0x20000000", {}, "want_cg.png"},
        {"blur bits 1", "0x20010000", {}, "want_blur3.png"},
        {"blur bits 4", "0x20040000", {}, "want_blur9.png"},
        {"blur bits 6", "0x20060000", {}, "want_cg.png"},
        {"width from the header", "0x20000003", {{6, "200"}, {7, "0"}, {8, "-1"}, {9, "600"}}, "want_header.png"},
    };
    // The draw is the render thread's effect.
    recordLevels(-1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, std::string>> fields = {{0, c.flags}, {1, "650"}, {3, "-1"}, {5, "301"}};
        fields.insert(fields.end(), c.rect.begin(), c.rect.end());
        runScript("exit", fieldsRecord("EXITFACEUP/3", 54, fields));
        {
            FCLock hold(viewport().getViewportLock());
            ASSERT_TRUE(viewport().getBasePicture()->saveAs(4, "U:\\base.png", nullptr, 0, 0, nullptr));
        }
        EXPECT_EQ(differingPixels("base.png", c.want), 0);
    }
    recorded();
}

// EXITFACEUP/3: the freeze on slot 104 dissolved at once, the close-up
// taken off, CG 300 drawn, the window shown and the controls shown
// through the panel with (0, 0, 1); then hidden again.
TEST_F(FaceUpCommands, ExitTakesTheCloseUpOff) {
    const int closeUp = slotOf(kFaceUpLayer);
    const int freeze = slotOf(kFreezeLayer);
    makeLayer(closeUp, 40, 30, 0x336699);
    runScript("exit", fieldsRecord("EXITFACEUP/3", 54,
                                   {{0, "0x30000002"}, {1, "650"}, {3, "0"}, {4, "30"}, {5, "300"}, {10, "0x11"},
                                    {11, "-1"}}));
    EXPECT_FALSE(inUse(closeUp));
    EXPECT_FALSE(inUse(freeze)) << "dissolved";
    bool shown = false;
    int cg = 0;
    onScenario([&] {
        shown = exec_->isEnterMessage();
        cg = exec_->getNowCg();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(cg, kFaceUpCg);
    EXPECT_EQ(gFaceUpPanelLog, std::vector<std::string>{"enter 0 0 1"});

    runScript("hide", fieldsRecord("EXITFACEUP/3", 54, {{0, "0"}, {1, "650"}, {3, "-1"}, {10, "0x22"}}));
    onScenario([&] { shown = exec_->isEnterMessage(); });
    EXPECT_FALSE(shown);
    EXPECT_EQ(gFaceUpPanelLog.back(), "leave 0 0 1");
    EXPECT_TRUE(inUse(freeze)) << "a dissolve of -1 keeps the freeze";
    FCLock hold(viewport().getViewportLock());
    FCRect r;
    viewport().getLayer(freeze)->getRects(nullptr, &r);
    EXPECT_EQ(r, FCRect(0, 0, kViewWidth, kViewHeight));
}

// The colour cover "000000.1000" fades a black screen in over 1000 ms of
// the clock and is kept with a dissolve of -1; under the instant rule it
// is there at once.
TEST_F(FaceUpCommands, ColourCoverFadesIn) {
    const int freeze = slotOf(kFreezeLayer);
    const std::string cover =
        fieldsRecord("EXITFACEUP/1", 40, {{0, "0x480"}, {1, "650"}, {2, "000000.1000"}, {3, "-1"}});
    onScenario([&] { exec_->setUISkip(true); });
    runScript("instant", cover);
    onScenario([&] { exec_->setUISkip(false); });
    ASSERT_TRUE(inUse(freeze));
    EXPECT_EQ(levelOf(freeze), 16);
    {
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(viewport().getLayer(freeze)->getSurface().getPixel(400, 300) & 0xFFFFFF, 0u);
    }
    onScenario([&] { exec_->view()->releaseLayer(freeze, false); });

    recordLevels(freeze);
    runScriptPaced("cover", cover);
    const std::vector<LevelSample> samples = recorded();
    const pf::DWORD span = spanOf(samples, 16);
    EXPECT_NEAR(static_cast<int>(span), faceUpFadeSeen(1000), kFaceUpTick);
    EXPECT_TRUE(inUse(freeze));
}

// The cover with flag bit 10 stops the music (faded over no time under
// the instant rule: the device's fades run on the real clock); without
// the bit the music plays on.
TEST_F(FaceUpCommands, CoverStopsTheMusic) {
    std::filesystem::create_directories(drive_.hostPath("game/res/s/m"));
    runInDrive("sox -n -r 44100 -c 2 -b 16 game/res/s/m/m07.wav synth 3 sine 330 gain -6 && "
               "oggenc -Q -o game/res/s/m/m07.ogg game/res/s/m/m07.wav");
    const auto playing = [&] {
        bool on = false;
        onScenario([&] { on = exec_->isPlayMusic(); });
        return on;
    };
    for (const bool music : {false, true}) {
        SCOPED_TRACE(music ? "bit 10" : "no bit 10");
        runScript("music", "PLAYMUSIC 7 0 256 256 1 0 0 0 0\n");
        ASSERT_TRUE(playing());
        onScenario([&] { exec_->setUISkip(true); });
        runScript("cover", fieldsRecord("EXITFACEUP/1", 40,
                                        {{0, music ? "0x480" : "0x80"}, {1, "650"}, {2, "000000.100"}, {3, "0"}}));
        onScenario([&] { exec_->setUISkip(false); });
        EXPECT_EQ(playing(), !music);
        onScenario([&] { exec_->stopMusic(0, -1); });
    }
}

// The same on the capture backend, chosen before the fixture's scenario
// opens its device.
class FaceUpCommandsHeard : private adv::test::CaptureBackendFirst, public FaceUpCommands {
protected:
    ~FaceUpCommandsHeard() override {
        onScenario([&] { scenario_->stopSound(-1); });
        pf::resetSoundSettings();
    }
    // The left channel's peak in each 10 ms of the wave-out capture.
    static std::vector<int> peaksPer10Ms() {
        const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
        constexpr std::size_t kFrames = 441;
        std::vector<int> peaks;
        for (std::size_t w = 0; (w + 1) * kFrames * 4 <= bytes.size(); ++w) {
            int peak = 0;
            for (std::size_t f = w * kFrames; f < (w + 1) * kFrames; ++f) {
                const auto v = static_cast<std::int16_t>(bytes[f * 4] | (bytes[f * 4 + 1] << 8));
                peak = std::max(peak, std::abs(static_cast<int>(v)));
            }
            peaks.push_back(peak);
        }
        return peaks;
    }
};

// EXITFACEUP with bits 7 and 10 and "000000.1000" on the clock that the
// test moves: the black cover fades in (its 1000 ms: ColourCoverFadesIn)
// while the music fades out over 1200 ms (the cover's time and 200 ms),
// heard on the capture backend in steps of 100 ms: its first step down
// comes 1200 ms before its silence. The command returns once the music's
// fade has ended, with the music stopped and the cover standing.
TEST_F(FaceUpCommandsHeard, CoverFadesInWhileTheMusicFadesOut) {
    std::filesystem::create_directories(drive_.hostPath("game/res/s/m"));
    runInDrive("sox -n -r 44100 -c 2 -b 16 game/res/s/m/m07.wav synth 5 sine 330 gain -6 && "
               "oggenc -Q -o game/res/s/m/m07.ogg game/res/s/m/m07.wav");
    assemble("music", "PLAYMUSIC 7 0 256 256 1 0 0 0 0\n");
    assemble("cover", fieldsRecord("EXITFACEUP/1", 40, {{0, "0x480"}, {1, "650"}, {2, "000000.1000"}, {3, "-1"}}));
    const int freeze = slotOf(kFreezeLayer);
    recordLevels(freeze);
    pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
    {
        // The render thread paced from its next tick on.
        FCLock hold(viewport().getViewportLock());
        gFaceUpRecorder.paced = true;
        gFaceUpRecorder.samples.clear();
    }
    ASSERT_TRUE(clock.advanceUntil([&] {
        FCLock hold(viewport().getViewportLock());
        return !gFaceUpRecorder.samples.empty();
    }));
    clock.runPaced([&] { EXPECT_EQ(exec_->liteExec("kbq\\music.kbq", 0, 0, 0), 0); });
    // The device's queue of buffers at the full level, then 200 ms of it.
    clock.advanceFor(500);
    pf::clearCapturedSound();
    clock.advanceFor(200);
    const unsigned elapsed = clock.runPaced([&] { EXPECT_EQ(exec_->liteExec("kbq\\cover.kbq", 0, 0, 0), 0); });
    // What the device had queued plays out.
    clock.advanceFor(600);
    EXPECT_EQ(recorded().back().level, 16) << "the cover stands";
    EXPECT_GE(elapsed, 1200u) << "the command waits for the music's fade";
    EXPECT_LE(elapsed, 1200u * 13 / 10 + 100);
    bool playing = true;
    onScenario([&] { playing = exec_->isPlayMusic(); });
    EXPECT_FALSE(playing);

    const std::vector<int> peaks = peaksPer10Ms();
    ASSERT_FALSE(peaks.empty());
    const int full = *std::max_element(peaks.begin(), peaks.end());
    ASSERT_GT(full, 1000);
    std::size_t down = 0;
    while (down < peaks.size() && peaks[down] * 100 >= full * 96) ++down;
    // The silence that lasts to the end (a loaded machine may let the
    // output run dry for a moment before).
    std::size_t silent = peaks.size();
    while (silent > down && peaks[silent - 1] == 0) --silent;
    ASSERT_LT(silent, peaks.size()) << "the music fell silent";
    EXPECT_GE(down, 15u) << "heard at the full level first";
    EXPECT_NEAR(static_cast<int>(silent - down) * 10, 1200, 100);
}

// FACEUP's freeze dissolves over its 500 ms; REMOVEBILLBOARD v2 with time
// 500 fades its layer out over 500 ms and releases it.
TEST_F(FaceUpCommands, DissolvesOnTheClock) {
    const int freeze = slotOf(kFreezeLayer);
    recordLevels(freeze);
    runScriptPaced("faceup", fieldsRecord("FACEUP/1", 51, {{0, "0x10000000"}, {1, "650"}, {4, ""}, {10, "500"}}));
    std::vector<LevelSample> samples = recorded();
    EXPECT_FALSE(inUse(freeze));
    pf::DWORD span = spanOf(samples, 0);
    EXPECT_NEAR(static_cast<int>(span), faceUpFadeSeen(500), kFaceUpTick);

    const int target = slotOf(50);
    makeLayer(target, 20, 20, 0xFFFFFF);
    recordLevels(target);
    runScriptPaced("remove", "REMOVEBILLBOARD/2 | \"50,500,0,\"\n");
    samples = recorded();
    EXPECT_FALSE(inUse(target));
    span = spanOf(samples, 0);
    EXPECT_NEAR(static_cast<int>(span), faceUpFadeSeen(500), kFaceUpTick);
}

// FACEUP with the freeze and the characters: character 4 leaves and 5
// enters behind the freeze (at full level before the dissolve starts),
// and the freeze dissolves over 500 ms.
TEST_F(FaceUpCommands, CharactersReplacedBehindTheFreeze) {
    makeCharacters();
    stage(4, 3);
    ASSERT_TRUE(onStage(4));
    const int freeze = slotOf(kFreezeLayer);
    recordLevels(freeze, true);
    runScriptPaced("faceup", fieldsRecord("FACEUP/1", 51,
                                     {{0, "0x50000000"}, {1, "650"}, {10, "500"}, {26, "4"}, {27, "-1"},
                                      {31, "5"}, {32, "0"}, {33, "0"}, {34, "3"}, {35, "-1"}}));
    const std::vector<LevelSample> samples = recorded();
    EXPECT_FALSE(onStage(4));
    EXPECT_TRUE(onStage(5));
    int layer = -1;
    onScenario([&] { layer = characters()->chara(5)->layer(); });
    ASSERT_GE(layer, 0);
    bool seen = false;
    for (const LevelSample& s : samples) {
        if (s.level > 0 && s.level < 16) {
            EXPECT_EQ(s.all[static_cast<std::size_t>(layer)], 16) << "on stage before the dissolve";
            seen = true;
            break;
        }
    }
    EXPECT_TRUE(seen);
    const pf::DWORD span = spanOf(samples, 0);
    EXPECT_NEAR(static_cast<int>(span), faceUpFadeSeen(500), kFaceUpTick);
}

// EXITFACEUP with every character off and the characters part: the
// previous talker comes back on stage and stays the previous talker.
TEST_F(FaceUpCommands, PreviousTalkerStays) {
    makeCharacters();
    stage(4, 3);
    onScenario([&] { characters()->setPrevTalker(4); });
    runScript("exit", fieldsRecord("EXITFACEUP/2", 52,
                                   {{0, "0x40800000"}, {1, "-1"}, {3, "-1"}, {10, "4"}, {11, "0"}, {12, "0"},
                                    {13, "3"}, {14, "-1"}, {15, "-12345"}, {16, "-12345"}}));
    EXPECT_TRUE(onStage(4));
    int talker = -1;
    onScenario([&] { talker = characters()->getPrevTalker(); });
    EXPECT_EQ(talker, 4);
}

// FOCUS mode 1 on character 4 (block 1), step 2, maximum 6: the layers of
// block 1 get no blur, block 2 blur 4, blocks 3 and 4 blur 6 (8 capped);
// mode 2 gives each block's layers the list's blur (0 none).
TEST_F(FaceUpCommands, FocusBlursByDepthBlock) {
    const std::vector<std::pair<int, int>> blocks = {{4, 1}, {5, 1}, {6, 2}, {7, 3}, {8, 4}};
    makeCharacters(blocks);
    for (const auto& [id, block] : blocks) stage(id, id - 3);
    const auto radii = [&] {
        std::vector<int> out;
        for (const auto& entry : blocks) {
            int layer = -1;
            onScenario([&] { layer = characters()->chara(entry.first)->layer(); });
            FCLock hold(viewport().getViewportLock());
            out.push_back(layer >= 0 ? viewport().getLayer(layer)->getBlurRadius() : -1);
        }
        return out;
    };
    runScript("focus", "FOCUS | \"1,-1,-1,4,2,6\"\n");
    EXPECT_EQ(radii(), (std::vector<int>{0, 0, 4, 6, 6}));
    runScript("blocks", "FOCUS | \"2,-1,-1,5, 0,3 ,,5,7,9\"\n");
    EXPECT_EQ(radii(), (std::vector<int>{3, 3, 5, 7, 9}));
}

}  // namespace
