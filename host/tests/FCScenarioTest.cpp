// The scenario object: registers and scene names, the window requests and
// the shut-down through the engine manager's UI thread, the engine sounds
// and their cache, the waits and the EUDC font in the registry.
#include "host/FCScenario.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "foundation/Diagnostic.h"
#include "foundation/FCRegistry.h"
#include "host/FCUlvex.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/gdi/Font.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TempRegistry.h"
#include "platform/testing/TestWindow.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::TempDrive;
using platform::testing::TempRegistry;
using platform::testing::TestWindow;
using namespace std::chrono_literals;

using host::test::waveFile;

// Exercises the scenario object in two settings. The fixture tests use manager_ and scenario_,
// pass the calls that make or destroy windows through onScenario, and then look the results up
// from the test body. The standalone tests build a scenario on the stack with no owner, so its
// owner-dependent calls must answer with zero, null or false. The EUDC tests follow one registry
// value across a scenario's lifetime, which is why each scenario there sits in a block of its own:
// the value is checked again after the destructor has run.
class ScenarioTest : public host::test::ScenarioFixture {};

TEST_F(ScenarioTest, InitCreatesRegistersAndNamesChainThroughTheObject) {
    TestWindow monitor(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 10, 10});
    manager_->setMonitorWindow(monitor.handle());
    // The three sizes go to the number, string and system registers in that order. The 0 is the
    // EUDC flag, and a null user folder is kept as an empty string.
    scenario_->init("Game", 16, 4, 32, 0, nullptr);
    EXPECT_EQ(manager_->getMonitoredScenario(), scenario_.get());
    EXPECT_STREQ(scenario_->getSignature().name().getText(), "Game");
    EXPECT_EQ(scenario_->getReg().getCount(), 16);
    EXPECT_EQ(scenario_->getStrReg().getCount(), 4);
    EXPECT_EQ(scenario_->getSysReg().getCount(), 32);
    EXPECT_TRUE(scenario_->getUserFolder().isEmpty());

    // setReg hands back access to the stored cell, so the value is checked through its result and
    // again through the register itself.
    EXPECT_EQ(*scenario_->setReg(3, -9), -9);
    EXPECT_EQ(*scenario_->getReg().item(3), -9);
    scenario_->setStrReg(1, "text");
    scenario_->nextScene() = "second";
    scenario_->nextModule() = "b.dll";
    // The register text and the pending scene name must still read the same after this call.
    scenario_->detachStrings();
    EXPECT_STREQ(scenario_->getStrReg().item(1).getText(), "text");
    EXPECT_STREQ(scenario_->nextScene().getText(), "second");

    // Assigning nextScene and nextModule just records what is pending; this call makes both names
    // current.
    onScenario([&] { scenario_->updateSceneNames(); });
    EXPECT_STREQ(scenario_->currentScene().getText(), "second");
    EXPECT_STREQ(scenario_->currentModule().getText(), "b.dll");
    // The count runs from the creation of the monitor window, so two changed names, scene and
    // module, still give a single message.
    EXPECT_EQ(monitor.count(FCUlvex::kMonitorNotify), 1) << "the monitor hears of the new scene";

    // Clearing drops the pending pair together and leaves the current scene as it is.
    scenario_->clearNextScene();
    EXPECT_TRUE(scenario_->nextScene().isEmpty());
    EXPECT_TRUE(scenario_->nextModule().isEmpty());
    EXPECT_STREQ(scenario_->currentScene().getText(), "second");
    // The monitor window is a local and dies at the end of this body, before the fixture's manager
    // does, so its handle is withdrawn first.
    manager_->setMonitorWindow(nullptr);
}

TEST_F(ScenarioTest, WindowsAreFoundByKindAndAPopupLeadsToItsClient) {
    onScenario([&] {
        // One call makes two windows: the popup "pv" and a client viewport registered as
        // "pvClient". Searching viewports for "pv" yields the client, while findPopupViewport is
        // the way to the popup itself.
        scenario_->createPopupWindow("pv", nullptr, FCRect(10, 10, 210, 110), nullptr, 0, 0, 6);
        scenario_->createScreenWindow("screen", nullptr);
        scenario_->createViewportWindow("view", nullptr, FCRect(0, 0, 40, 30), nullptr, 0, 1);
    });
    FCVWin* client = scenario_->findViewport("pv");
    ASSERT_NE(client, nullptr);
    EXPECT_STREQ(client->getName().getText(), "pvClient");
    EXPECT_EQ(client->windowKind(), FCVWin::kViewport);
    EXPECT_NE(scenario_->findPopupViewport("pv"), nullptr);
    // The finders check the kind as well as the name, so an existing window of another kind comes
    // back as null.
    EXPECT_EQ(scenario_->findViewport("screen"), nullptr);
    EXPECT_NE(scenario_->findScreenWindow("screen"), nullptr);
    EXPECT_EQ(scenario_->findScreenWindow("view"), nullptr);
    EXPECT_EQ(scenario_->findViewport("view"), scenario_->findWindow("view"));
    EXPECT_FALSE(pf::IsWindowVisible(scenario_->findWindow("view")->getHwnd())) << "made hidden";
    scenario_->showWindow("view");
    EXPECT_TRUE(pf::IsWindowVisible(scenario_->findWindow("view")->getHwnd()));
    EXPECT_EQ(scenario_->findWindow(nullptr), nullptr);
    EXPECT_EQ(scenario_->findViewport("missing"), nullptr);

    onScenario([&] { scenario_->destroyWindow("view"); });
    EXPECT_EQ(scenario_->findWindow("view"), nullptr);
}

TEST_F(ScenarioTest, ReleasingDestroysPopupsLayerViewportsAndViewportsOnly) {
    onScenario([&] {
        scenario_->createPopupWindow("pv", nullptr, FCRect(10, 10, 110, 60), nullptr, 0, 1, 6);
        scenario_->createLayerViewportWindow("main", nullptr, FCRect(0, 0, 64, 48), nullptr, 0, 1);
        scenario_->createViewportWindow("v1", nullptr, FCRect(0, 0, 8, 8), nullptr, 0, 1);
        scenario_->createViewportWindow("v2", nullptr, FCRect(0, 0, 8, 8), nullptr, 0, 1);
        scenario_->createScreenWindow("screen", nullptr);
    });
    scenario_->nextScene() = "next";
    // Six windows: the popup and its client, the layer viewport, v1, v2 and the screen window.
    ASSERT_EQ(manager_->getWindowCount(), 6);
    // scenario_ is null from here on, so the remaining checks have to go through the manager.
    onScenario([&] { scenario_.reset(); });
    EXPECT_EQ(manager_->getWindowCount(), 1);
    EXPECT_NE(manager_->findWindow(FCString("screen")), nullptr);
}

TEST(FCScenarioAlone, WithoutAnOwnerNothingIsAskedOrWaited) {
    pf::setMidiSoundFont("/nonexistent/none.sf2");  // no MIDI device
    FCScenario scenario;
    EXPECT_EQ(scenario.callEntry("INIT_ENTRY", 0, 0, 0, 0), 0);
    EXPECT_EQ(scenario.wait(5), 0);
    EXPECT_EQ(scenario.popupMenu(100, -1, -1, nullptr), 0);
    // Without an owner there is nobody to create the window, so the result is null, and destroying
    // that name afterwards must be harmless.
    EXPECT_EQ(scenario.createViewportWindow("v", nullptr, FCRect(0, 0, 4, 4), nullptr, 0, 0), nullptr);
    scenario.destroyWindow("v");
    EXPECT_FALSE(scenario.isPlayerPlaying(-9));
    EXPECT_FALSE(scenario.isPlayerPlaying(FCScenario::kPlayerMidi));
    EXPECT_FALSE(scenario.getMidiCaps(nullptr)) << "the MIDI player is not available";

    FCString tail("kept");
    // The count is in characters, not bytes: the four bytes before "xyz" are two double-byte
    // characters, so skipping 2 leaves "xyz". Skipping two bytes would leave half of the prefix
    // behind.
    FCScenario::copyTail(tail, "\x82\xA0\x82\xA2xyz", 2);
    EXPECT_STREQ(tail.getText(), "xyz");
    // A count of 0 leaves the target untouched instead of copying the whole text.
    FCScenario::copyTail(tail, "abc", 0);
    EXPECT_STREQ(tail.getText(), "xyz");
}

TEST(FCScenarioAlone, WaitNotifyShowsTheWaveBoxAndWaitsTenthsOnTheClock) {
    FCScenario scenario;
    // The script is given just the beginning of the text; the full wording is compared below from
    // what was shown.
    messageBoxScript().expect(pf::IDOK, "FCString class", "sc.wait(WAVE) は、なくなりました。");
    scenario.waitNotify(FCScenario::kPlayerWave);
    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textUtf8, "sc.wait(WAVE) は、なくなりました。終了通知をviewで受け取って下さい");
    EXPECT_EQ(shown[0].style, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
    EXPECT_EQ(shown[0].owner, nullptr);

    pf::installFakeClock(1000);
    // The argument is in tenths of a second: 5 makes 500 ms, taking the fake clock from 1000 to
    // 1500 without any real delay.
    scenario.waitNotify(5);
    EXPECT_EQ(pf::timeGetTime(), 1500u);
    scenario.waitNotify(FCScenario::kPlayerMidi);
    EXPECT_EQ(pf::timeGetTime(), 1500u) << "no MIDI player: no wait";
}

TEST_F(ScenarioTest, AQuitEndsTheWaitsWithExitScenario) {
    TempDrive drive('T');
    // The sound has to be still playing when the quit arrives after 300 ms; otherwise waitSound
    // would simply return and waveQuit would stay false.
    drive.writeFile("long.wav", waveFile(44100 * 5, 1000));
    const auto started = std::chrono::steady_clock::now();
    onScenario([&] {
        scenario_->waitNotify(2);
    });
    // Two tenths are 200 ms; the bound of 190 leaves some slack for timer granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 190ms);

    bool waveQuit = false;
    bool tenthsQuit = false;
    bool waitQuit = false;
    onScenario([&] {
        scenario_->loadSoundEx(1, "T:\\long.wav", 0, 0, nullptr, 0, 20, nullptr);
        scenario_->playSound(1, true);
        // This thread is about to block in waitSound, so the quit must come from another one.
        std::thread quitter([&] {
            std::this_thread::sleep_for(300ms);
            manager_->requestQuit();
        });
        try {
            scenario_->waitSound(1);
        } catch (const ExitScenarioException&) {
            waveQuit = true;
        }
        // Joined before the next waits, so the quit is already requested when they start and both
        // have to throw as well. A thread still joinable when destroyed would end the process.
        quitter.join();
        try {
            scenario_->waitNotify(50);
        } catch (const ExitScenarioException&) {
            tenthsQuit = true;
        }
        try {
            scenario_->wait(50);
        } catch (const ExitScenarioException&) {
            waitQuit = true;
        }
        scenario_->stopSound(-1);
    });
    EXPECT_TRUE(waveQuit);
    EXPECT_TRUE(tenthsQuit);
    EXPECT_TRUE(waitQuit);
}

TEST(FCScenarioAlone, EngineSoundsLoadAFileOncePerChannelAndObeyTheMute) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    TempDrive drive('T');
    drive.writeFile("se/Click.wav", waveFile(44100, 2000));
    FCScenario scenario;
    FCWaveChannel* channel = scenario.getWaveDevice().getChannel(3);
    ASSERT_NE(channel, nullptr);

    scenario.playEngineSound({3, 128, "T:\\se\\Click.wav", 1, 0});
    EXPECT_TRUE(channel->isPlaying());
    FCIdString entry;
    ASSERT_TRUE(scenario.getSoundFile(3, entry));
    // The cache entry holds the file name in lower case without its folder, and the volume as its
    // id.
    EXPECT_STREQ(entry.getText(), "click.wav");
    EXPECT_EQ(entry.getId(), 128);

    // The file is gone: a second load would fail with a box.
    std::filesystem::remove(drive.hostPath("se/Click.wav"));
    // The different spelling must match the cached entry. The new volume replaces the stored 128.
    scenario.playEngineSound({3, 64, "T:\\SE\\CLICK.WAV", 1, 0});
    EXPECT_TRUE(channel->isPlaying()) << "restarted without loading";
    ASSERT_TRUE(scenario.getSoundFile(3, entry));
    EXPECT_EQ(entry.getId(), 64);
    scenario.playEngineSound({3, 0, "t:\\se\\click.wav", 1, 0});
    ASSERT_TRUE(scenario.getSoundFile(3, entry));
    EXPECT_EQ(entry.getId(), 64) << "a volume of 0 keeps the stored one";

    scenario.setEngineSoundMute(true);
    scenario.playEngineSound({3, 128, "t:\\se\\click.wav", 1, 0});
    EXPECT_TRUE(channel->isPlaying()) << "the mute holds only for the widget kind";
    scenario.playEngineSound({3, 128, "t:\\se\\click.wav", 1, FCScenario::kWidgetSound});
    EXPECT_FALSE(channel->isPlaying()) << "muted: stopped, nothing plays";

    scenario.setEngineSoundMute(false);
    // The scales are left and right in 256ths: 200 * 128 / 256 = 100 on the left and 200 * 256 /
    // 256 = 200 on the right, each then put through the volume curve. The null path plays what
    // channel 3 already holds.
    scenario.setEngineSoundScale(128, 256);
    scenario.playEngineSound({3, 200, nullptr, 1, FCScenario::kWidgetSound});
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_EQ(channel->getLeftVolume(), FCWaveChannel::curveVolume(100));
    EXPECT_EQ(channel->getRightVolume(), FCWaveChannel::curveVolume(200));

    scenario.clearSoundFileCache();
    EXPECT_FALSE(scenario.getSoundFile(3, entry));
    scenario.stopSound(-1);
    EXPECT_FALSE(scenario.isPlayerPlaying(FCScenario::kPlayerWave));
}

// The EUDC value of the user's registry and the font the renderer uses.
class EudcTest : public ::testing::Test {
protected:
    // The contents do not matter here, but the files must exist, since setEudcFont ignores a path
    // with no file behind it.
    void SetUp() override {
        drive_.writeFile("x.tte", "x");
        drive_.writeFile("y.tte", "y");
    }
    // The renderer's font is set outside any fixture object, so it is reset here to keep it from
    // reaching later tests.
    void TearDown() override { pf::setEudcFont(nullptr); }

    static void setUserValue(const char* path) {
        FCRegistry key(pf::HKEY_CURRENT_USER, "EUDC\\932");
        key.setString("SystemDefaultEUDCFont", path);
    }
    static std::string userValue() {
        FCRegistry key(pf::HKEY_CURRENT_USER, "EUDC\\932");
        return key.getString("SystemDefaultEUDCFont").getText();
    }

    TempRegistry registry_;
    TempDrive drive_{'T'};
};

TEST_F(EudcTest, TheGamesFontIsInstalledAndTheUsersPutBack) {
    setUserValue("T:\\x.tte");
    {
        FCScenario scenario;
        // The fifth argument of 1 makes init remember the user's current font, which is what the
        // destructor later puts back.
        scenario.init("Game", 1, 1, 1, 1, "T:\\user");
        EXPECT_STREQ(scenario.getUserEudcFont().getText(), "T:\\x.tte");
        EXPECT_STREQ(scenario.getUserFolder().getText(), "T:\\user");
        scenario.setEudcFont("T:\\y.tte");
        EXPECT_EQ(userValue(), "T:\\y.tte");
        EXPECT_STREQ(scenario.getGameEudcFont().getText(), "T:\\y.tte");
        scenario.setEudcFont("T:\\missing.tte");
        EXPECT_EQ(userValue(), "T:\\y.tte") << "a missing file changes nothing";
    }
    EXPECT_EQ(userValue(), "T:\\x.tte");

    // Now the user's value already equals the font the game installs. Putting it back would leave
    // the game's font in place, so the value ends up empty.
    setUserValue("T:\\y.tte");
    {
        FCScenario scenario;
        scenario.init("Game", 1, 1, 1, 1, nullptr);
        scenario.setEudcFont("T:\\y.tte");
    }
    EXPECT_EQ(userValue(), "") << "the user's value was the game's own font";

    // Without the flag nothing is read or restored.
    setUserValue("T:\\x.tte");
    {
        FCScenario scenario;
        scenario.init("Game", 1, 1, 1, 0, nullptr);
        EXPECT_TRUE(scenario.getUserEudcFont().isEmpty());
    }
    EXPECT_EQ(userValue(), "T:\\x.tte");
}

}  // namespace
