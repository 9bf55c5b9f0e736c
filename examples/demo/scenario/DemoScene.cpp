// The demo game's scenario module. Its first scene makes the main viewport
// at the view size, runs the effect scheduler on it, shows the background
// and a figure, prints a line of Japanese character by character, plays a
// chime and waits for a click; then it sets a register, saves the game in
// the quick slot, empties the register and names the second scene. That
// one loads the quick slot, drops the scene name the save brought (so the
// game does not go round again), prints the register to the debug output
// and names no next scene, so the game ends.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "DemoSystem.h"

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCRect.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintData.h"
#include "platform/system/Debug.h"

#define DEMO_SCENE extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kBackgroundLayer = 0;
constexpr int kFigureLayer = 1;
constexpr int kTextLayer = 2;
// Where the figure stands and where the line is printed, in view
// coordinates of the 800 x 600 view.
constexpr int kFigureX = 520;
constexpr int kFigureY = 150;
constexpr int kTextX = 40;
constexpr int kTextY = 500;
constexpr int kTextWidth = 720;
constexpr int kTextHeight = 60;
constexpr int kFontSize = 22;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// The scheduler's frame interval, one character's wait and the key-skip
// delay (milliseconds).
constexpr int kFrameInterval = 50;
constexpr pf::DWORD kCharWait = 40;
constexpr pf::DWORD kKeySkipDelay = 200;
constexpr int kShowAtOnce = 255;
// "ようこそ、Vantrel のデモへ。クリックすると終わります。" (code page 932).
constexpr char kDemoLine[] =
    "\x82\xE6\x82\xA4\x82\xB1\x82\xBB\x81" "A" "Vantrel "
    "\x82\xCC\x83" "f" "\x83\x82\x82\xD6\x81" "B"
    "\x83N\x83\x8A\x83" "b" "\x83N\x82\xB7\x82\xE9\x82\xC6\x8F" "I" "\x82\xED\x82\xE8\x82\xDC\x82\xB7\x81" "B";

// The register the first scene saves and the second prints, and its value.
constexpr int kDemoRegister = 7;
constexpr int kDemoValue = 1234;

// The system object of the run, made by the first scene that needs it.
std::unique_ptr<DemoSystem> demoSystem;

DemoSystem& demoSystemOf(FCScenario& scenario) {
    if (!demoSystem) {
        FCUlvexHostBlock& block = scenario.getOwner()->getHostBlock();
        demoSystem = std::make_unique<DemoSystem>(scenario, block.viewWidth, block.viewHeight);
        demoSystem->prepareSaveData();
    }
    return *demoSystem;
}

// The main viewport named in the host block while the scene runs, and the
// scheduler stopped, however the scene ends.
class DemoStage {
public:
    DemoStage(FCUlvexHostBlock& block, FCLayerViewport& viewport) : block_(block) {
        block_.mainViewportWindow = viewport.getHwnd();
        block_.mainViewport = &viewport;
        scheduler_.create("view.main", nullptr);
        scheduler_.start(kFrameInterval);
    }
    ~DemoStage() {
        scheduler_.tmAllExitPrint();
        scheduler_.stop();
        block_.mainViewport = nullptr;
        block_.mainViewportWindow = nullptr;
    }
    DemoStage(const DemoStage&) = delete;
    DemoStage& operator=(const DemoStage&) = delete;

    UxAsyncSubsystem& scheduler() { return scheduler_; }

private:
    FCUlvexHostBlock& block_;
    UxAsyncSubsystem scheduler_;
};

}  // namespace

DEMO_SCENE void opening(FCScenario* scenario) {
    scenario->clearNextScene();
    FCUlvex* owner = scenario->getOwner();
    if (owner == nullptr) return;
    FCUlvexHostBlock& block = owner->getHostBlock();
    scobjLayerViewport view("view.main", 0, 0, block.viewWidth, block.viewHeight, 0, nullptr);
    FCLayerViewport* viewport = view.getViewport();
    if (viewport == nullptr) return;
    // Its waits go through the engine manager: its input and its quit.
    view.bindScenario();
    DemoStage stage(block, *viewport);

    view.loadLayer(kBackgroundLayer, "background.png", 0, 0, -1, 16, -1, FCLayerViewport::kLayerFullColour, 0, 0);
    view.loadLayer(kFigureLayer, "figure.png", kFigureX, kFigureY, -1, 16, -1, FCLayerViewport::kLayerFullColour, 0,
                   0);
    view.createLayer(kTextLayer, kTextWidth, kTextHeight, 0, 0, kTextWidth, kTextHeight, kTextX, kTextY, kTextWidth,
                     kTextHeight, 0, 0, 0, 16, -1, 0);
    for (int layer : {kBackgroundLayer, kFigureLayer, kTextLayer}) view.showLayer(layer, kShowAtOnce, -1);
    // Shown without a transition, the layers are not drawn yet, and the
    // scheduler's render thread may already have composed the pictures as
    // they were loaded, before they were shown: the whole view is drawn
    // now, before the line prints into it.
    viewport->redrawLayerArea(-1, true);

    FCPrintArea area;
    area.setLayer(viewport->getLayer(kTextLayer), false);
    area.setArea(FCRect(0, 0, kTextWidth, kTextHeight));
    area.setFont(kFontSize, -1, -1, -1, -1, nullptr);
    area.setGlyphMode(true);
    area.setBackgroundIndex(0);
    area.setTextColor(0, kWhite);
    area.clear(0);
    UxPrintData job(&area);
    job.setText(kDemoLine);
    job.updatePalette();
    stage.scheduler().tmInitPrint(0, &job, kCharWait, kKeySkipDelay);
    stage.scheduler().tmExecPrint(0, false);

    scenario->playSoundFile("chime.wav", 1, 0, nullptr);
    // A click ends the scene: the engine manager's decide-or-cancel wait
    // (the viewport's own click wait ends only on its select items, which
    // this scene has none of).
    scenario->waitHit(nullptr, -1);

    DemoSystem& system = demoSystemOf(*scenario);
    scenario->setReg(kDemoRegister, kDemoValue);
    system.quickSave("Vantrel demo");
    scenario->setReg(kDemoRegister, 0);
    scenario->nextScene() = FCString("second");
}

DEMO_SCENE void second(FCScenario* scenario) {
    scenario->clearNextScene();
    if (scenario->getOwner() == nullptr) return;
    if (demoSystemOf(*scenario).quickLoad()) scenario->clearNextScene();
    char line[64] = {};
    std::snprintf(line, sizeof line, "register %d = %d\n", kDemoRegister, *scenario->getReg().item(kDemoRegister));
    pf::OutputDebugStringA(line);
    demoSystem.reset();
}
