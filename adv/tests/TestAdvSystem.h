// The system object of adv/'s tests: the least that the engine module's
// system object does around UxAdvSystem (the scene-store registers, the
// local and read-mark register bases before the base's start-up, the
// effect scheduler after it, the pure operations answered plainly),
// and a fixture with the game's windows, a scenario host over small
// register files in a temporary drive, and the process-wide pointers set as
// the engine module's start sets them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/PE_PARAMS.h"
#include "adv/UxAdvSystem.h"
#include "adv/UxSettleEffectsFlag.h"
#include "adv/stage/AdvSystemStage.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/FCScenario.h"
#include "host/HostStartup.h"
#include "host/tests/ScenarioFixture.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace adv::test {

class TestAdvSystem : public UxAdvSystem {
public:
    static constexpr int kCharacters = 2;
    static constexpr int kLocalRegisters = 20;

    TestAdvSystem(FCScenario& scenario, int width, int height) : UxAdvSystem(scenario, width, height) {}

    void initEntry(int) override {}
    int save(int, int, int) override { return 0; }
    int load(int, int, int) override { return 0; }
    bool isValidLoadIndex() const override { return loadIndex >= 0; }
    // The messages handed to the print entry; onPrint (when set) sees each
    // one while it is printed.
    void printEngine(PE_PARAMS& params) override {
        printed.push_back(params);
        if (onPrint) onPrint(params);
    }
    std::vector<PE_PARAMS> printed;
    std::function<void(const PE_PARAMS&)> onPrint;
    // The scene fade-out's entries, when set: the flag-word form and the
    // record form.
    void sceneFadeOutEntry(pf::ULONG flags) override {
        if (onSceneEntryWord) onSceneEntryWord(flags);
    }
    void sceneFadeOutEntry(const UxSettleEffectsFlag& settle) override {
        if (onSceneEntryRecord) onSceneEntryRecord(settle);
    }
    std::function<void(pf::ULONG)> onSceneEntryWord;
    std::function<void(const UxSettleEffectsFlag&)> onSceneEntryRecord;
    // The scene-store registers, the system object's sound channels, the
    // bases of the local registers and the read marks, then the base, then
    // the effect scheduler over its view.
    void initScenario(pf::ULONG flags, int a, int b) override {
        setSceneStoreRegisters(kSceneCgRegister, 100, 61);
        sreg(kRegLocalBase, 43 + 2 * kCharacters);
        sreg(kRegReadMarkBase, sreg(kRegLocalBase) + kLocalRegisters);
        soundChannels().useStandard();
        UxAdvSystem::initScenario(flags, a, b);
        asyncSubsystem().create("view.main", this);
    }
    static constexpr int kSceneCgRegister = 10;
    // The voice notices the system object would hand to the main viewport.
    void startVoiceNotify(int channel, int reasons) override { voiceNotices.push_back({channel, reasons}); }
    std::vector<std::pair<int, int>> voiceNotices;

    using UxAdvSystem::checkSaveData;
    using UxAdvSystem::enterSkip;
    using UxAdvSystem::loadEngine;
    using UxAdvSystem::saveEngine;
    using UxAdvSystem::isEnableExceptionProcess;
    using UxAdvSystem::leaveSkip;
    // The stage part's mask fit and billboard move-out.
    bool fitMaskToView(FCVSurface& mask, FCVSurface& target, int flags, int maskX, int maskY, int& offsetX,
                       int& offsetY) {
        return stagePart().fitMaskToView(mask, target, flags, maskX, maskY, offsetX, offsetY);
    }
    void moveOutBillboard(int layer, pf::ULONG time, int curve, int direction) {
        stagePart().moveOutBillboard(layer, time, curve, direction);
    }

    int loadIndex = -1;
};

// What a system object's manager was asked, one line a call.
struct ManagerCalls {
    std::vector<std::string> lines;
};

class RecordingPrintManager : public AdvServices::PrintManager {
public:
    explicit RecordingPrintManager(ManagerCalls& calls) : calls_(calls) {}
    void clear2(pf::ULONG a, pf::ULONG b) override {
        calls_.lines.push_back("clear2 " + std::to_string(a) + " " + std::to_string(b));
    }
    void ret(bool flag) override { calls_.lines.push_back(std::string("ret ") + (flag ? "1" : "0")); }
    void enableKinsoku(const char* text, bool flag) override {
        calls_.lines.push_back(std::string("enableKinsoku ") + text + (flag ? " 1" : " 0"));
    }
    void disableKinsoku(bool flag) override {
        calls_.lines.push_back(std::string("disableKinsoku") + (flag ? " 1" : " 0"));
    }

private:
    ManagerCalls& calls_;
};

class RecordingCharacterManager : public AdvServices::CharacterManager {
public:
    explicit RecordingCharacterManager(ManagerCalls& calls) : calls_(calls) {}
    void exitEntry(int value) override { calls_.lines.push_back("exitEntry " + std::to_string(value)); }

private:
    ManagerCalls& calls_;
};

// The current folder, for a fixture that makes the drive's root current
// and puts the folder before it back when it ends.
inline std::string currentFolder() {
    char folder[260] = {};
    pf::GetCurrentDirectoryA(sizeof folder, folder);
    return folder;
}

class AdvSystemFixture : public host::test::ScenarioFixture {
protected:
    static constexpr int kRegisters = 40;
    static constexpr int kTextRegisters = 8;
    static constexpr int kSystemRegisters = 100;
    static constexpr char kClassName[] = "Game";

    AdvSystemFixture() {
        HostStartup::install();
        scenario_->init(kClassName, kRegisters, kTextRegisters, kSystemRegisters, 0, "U:\\");
        setCurrentScenario(scenario_.get());
    }
    ~AdvSystemFixture() override {
        onScenario([&] { system_.reset(); });
        UxAdvSystem::setCurrent(nullptr);
        setCurrentScenario(nullptr);
    }

    // A system object of that screen size over the fixture's host, set as
    // the process-wide one, started when asked (on the scenario thread).
    void makeSystem(int width, int height, bool start) {
        onScenario([&] {
            system_.reset();
            system_ = std::make_unique<TestAdvSystem>(*scenario_, width, height);
            UxAdvSystem::setCurrent(system_.get());
            if (start) system_->initScenario(0, 0, 0);
        });
    }

    // A command (ImageMagick, python3) run in the drive's folder, its
    // output dropped; a failure fails the test.
    void runInDrive(const std::string& command) const {
        const std::string line = "cd '" + drive_.host() + "' && " + command + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(line.c_str()), 0) << command;
    }
    // compare -metric AE of two pictures of the drive: the pixels that
    // differ, -1 when compare gave no number.
    long differingPixels(const std::string& a, const std::string& b) const {
        const std::string out = host::test::commandOutput("cd '" + drive_.host() + "' && compare -metric AE " + a +
                                                          " " + b + " null: 2>&1");
        char* end = nullptr;
        const long count = std::strtol(out.c_str(), &end, 10);
        return end == out.c_str() ? -1 : count;
    }

    // A layer of the main view, read under its lock: in use, shown, its
    // level (-1 when not in use).
    bool inUse(int layer) const {
        FCLayerViewport& viewport = *system_->view()->getViewport();
        FCLock hold(viewport.getViewportLock());
        return viewport.isLayerInUse(layer);
    }
    bool visible(int layer) const {
        FCLayerViewport& viewport = *system_->view()->getViewport();
        FCLock hold(viewport.getViewportLock());
        return viewport.isLayerInUse(layer) && viewport.getLayer(layer)->isVisible();
    }
    int level(int layer) const {
        FCLayerViewport& viewport = *system_->view()->getViewport();
        FCLock hold(viewport.getViewportLock());
        return viewport.isLayerInUse(layer) ? viewport.getLayer(layer)->getLevel() : -1;
    }

    platform::testing::TempDrive drive_{'U'};
    std::unique_ptr<TestAdvSystem> system_;
};

// The sound tests' system: sine pieces made by sox (stereo, 44100 Hz, at
// half scale) and encoded by oggenc below the drive's "res/s/" (a name
// without extension; the WAV stays beside the ".ogg"), the system started,
// the drive's root the current folder (resource names are relative) and
// the read marks made.
class AdvSoundFixture : public AdvSystemFixture {
protected:
    struct SinePiece {
        const char* name;
        int pitch;
    };

    ~AdvSoundFixture() override {
        onScenario([&] { system_.reset(); });
        if (!previousFolder_.empty()) pf::SetCurrentDirectoryA(previousFolder_.c_str());
    }

    void startWithPieces(std::initializer_list<SinePiece> pieces, int seconds) {
        previousFolder_ = currentFolder();
        std::filesystem::create_directories(drive_.hostPath("res/s/m"));
        std::filesystem::create_directories(drive_.hostPath("res/s/e"));
        for (const SinePiece& piece : pieces) {
            const std::string base = drive_.hostPath(std::string("res/s/") + piece.name);
            EXPECT_TRUE(host::test::run("sox -n -r 44100 -c 2 -b 16 '" + base + ".wav' synth " +
                                        std::to_string(seconds) + " sine " + std::to_string(piece.pitch) +
                                        " gain -6"));
            EXPECT_TRUE(host::test::run("oggenc -Q -o '" + base + ".ogg' '" + base + ".wav'"));
        }
        makeSystem(800, 600, true);
        pf::SetCurrentDirectoryA("U:\\");
        onScenario([&] { system_->resourceManager().create(10, 10, 10, 10); });
    }

    std::string previousFolder_;
};

}  // namespace adv::test
