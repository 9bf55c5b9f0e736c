// The built-in configuration screen on a started system object: a layout
// of four pages over pictures made with ImageMagick, the player's clicks
// and keys posted to the main view, and what the screen leaves behind: the
// local system registers of the toggle groups, the flags and skip mode of
// the check toggles, system registers 17 to 22 of page 0's sliders, the
// music played by page 2's test and given back on leaving the page
// (the wave-out capture), a muted sound switch that disables its test, the
// voice sub-menu's line 2, and the system data written once, at the end;
// the data-driven screen, view 102 from the layout the proxy file chooses.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/state/LocalHolder.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/PelorinConfigViewParam.h"
#include "screens/PelorinSelectView.h"
#include "screens/SelectItemContainer.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using View = SystemServices::ConfigView;

// The screen's layers: the page's background and picture, the menu's.
constexpr int kMainBg = 180;
constexpr int kMain = 181;
constexpr int kMenuBg = 182;
constexpr int kMenu = 183;
// The menu column at (560, 0) (the test's window is 640 x 480): page buttons 40 x 20 from (10, 10) every
// 30 lines, the exit at (10, 250).
constexpr int kMenuX = 560;
// The page's picture 300 x 450 at (250, 0), beside the toggles on the
// background. Toggles and checks are 20 x 20, sliders 200 x 12 with a
// 16-pixel knob; the items on the picture stand in its coordinates.
constexpr int kPageX = 250;
constexpr int kSliderX = 90;
constexpr int kTestX = 20;
constexpr int kMenuPanelX = 60;
// The characters with voice settings, and the voice entry of page 2.
constexpr int kCharacters = 4;
constexpr int kVoiceEntry = 3;
constexpr int kVoiceCharacter = 1;
constexpr int kListedCharacter = 2;
constexpr int kOutsideCharacter = 9;
constexpr int kOtherEntry = 4;
constexpr int kOtherCharacter = 3;
// The music pieces: the game's, and page 2's test.
constexpr int kGameMusic = 7;
constexpr int kTestMusic = 1;

class ConfigTestCharacters : public AdvServices::CharacterManager {
public:
    void exitEntry(int) override {}
    int getCharacterCount() const override { return kCharacters; }
};
std::unique_ptr<AdvServices::CharacterManager> makeConfigTestCharacters(UxAdvSystem&) {
    return std::make_unique<ConfigTestCharacters>();
}

// The system object, its input wait counted and optionally scripted, its
// actions optionally answered by the test (the actions of the select
// views' setting items come later).
class ConfigTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    std::function<int(int, int)> onInput;
    std::atomic<int> waits{0};
    std::function<int(int id, int a, int b, int c, PelorinSelectView* view)> onAction;

    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text,
               int* out, PelorinSelectView* view, LocalHolder* holder) override {
        if (onAction) {
            const int answered = onAction(id, a, b, c, view);
            if (answered != kPassOn) return answered;
        }
        return PelorinSystem::action(id, flags, a, b, c, d, text, out, view, holder);
    }

protected:
    int hitwaitInput(int timeout, int options) override {
        ++waits;
        if (onInput) {
            const int scripted = onInput(timeout, options);
            if (scripted != kPassOn) return scripted;
        }
        return PelorinSystem::hitwaitInput(timeout, options);
    }

public:
    // A scripted wait that leaves the input to the player.
    static constexpr int kPassOn = -0x7FFF;
};

class PelorinSystemConfigScreen : private adv::test::CaptureBackendFirst,
                                  public StartedSystemFixture<ConfigTestPelorin> {
protected:
    // Real time: the music tests play into the capture.
    PelorinSystemConfigScreen()
        : StartedSystemFixture(false),
          previousViewMaker_(SystemServices::installConfigViewMaker(&PelorinConfigViewParam::make)),
          previousCharacters_(AdvServices::installCharacterManagerMaker(&makeConfigTestCharacters)) {
        runInDrive(
            "mkdir -p game/res/c game/res/s/m && cd game/res/c && "
            "convert -size 60x300 xc:'#202020' PNG24:menubg.png && convert -size 10x10 xc:'#404040' PNG24:menu.png && "
            "convert -size 550x450 xc:'#336699' PNG24:sub.png && convert -size 300x450 xc:'#224466' PNG24:page.png && "
            "convert -size 40x20 xc:'#aa2222' -size 40x20 xc:'#22aa22' -size 40x20 xc:'#2222aa' +append "
            "PNG24:tab.png && cp tab.png exit.png && "
            "convert -size 20x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' xc:'#aa00aa' xc:'#aaaa00' xc:'#00aaaa' "
            "+append PNG24:toggle.png && "
            "convert -size 20x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' xc:'#aa00aa' +append PNG24:check.png && "
            "convert -size 20x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' +append PNG24:panel.png && "
            "convert -size 200x12 xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' xc:'#ffff00' -append PNG24:bar.png && "
            "convert -size 16x12 xc:'#ffffff' xc:'#808080' +append PNG24:knob.png && "
            "mkdir -p ../g/sy/04 && cd ../g/sy/04 && "
            "convert -size 400x120 xc:'#101010' PNG24:04_030.gyu && convert -size 371x80 xc:'#303030' PNG24:04_033.gyu && "
            "convert -size 371x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' +append PNG24:04_032.gyu && "
            "convert -size 60x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' xc:'#aa00aa' xc:'#aaaa00' xc:'#00aaaa' "
            "+append PNG24:04_031.gyu && cd ../../../s/m && "
            "sox -n -r 44100 -c 2 -b 16 m01.wav synth 3 sine 440 gain -6 && oggenc -Q -o m01.ogg m01.wav && "
            "sox -n -r 44100 -c 2 -b 16 m07.wav synth 3 sine 660 gain -6 && oggenc -Q -o m07.ogg m07.wav");
        start(kbq_test::kSmallRunParam, [&] {
            owner_->sreg(PelorinSystem::kSregWindowShowTime, 0);
            owner_->sreg(PelorinSystem::kSregWindowHideTime, 0);
            owner_->loc_sreg(1, 0);
            owner_->enableIndividualVoice();
            for (int c = 0; c < kCharacters; ++c) {
                owner_->muteVoice(c, false);
                owner_->set_voice_volume(c, 0);
            }
            defineLayout(*owner_->configView());
        });
    }
    ~PelorinSystemConfigScreen() override {
        onScenario([&] { owner_.reset(); });
        pf::resetSoundSettings();
        AdvServices::installCharacterManagerMaker(previousCharacters_);
        SystemServices::installConfigViewMaker(previousViewMaker_);
    }

    static void slider(View& view, int page, int index, int y, int min, int max) {
        view.prepareItem(page, index, View::kSlider, "res\\c\\bar.png", kSliderX, y, 0);
        view.prepareSlider(page, index, 200, 12, "res\\c\\knob.png", 0, 0, 190, 0, 8, -1, min, max, 1);
    }
    static void defineLayout(View& view) {
        view.create(kMainBg, kMain, kMenuBg, kMenu);
        view.createMenu(4, "res\\c\\menubg.png", kMenuX, 0, "res\\c\\menu.png", 0, 0);
        view.prepareMenu(0, "res\\c\\tab.png", 10, 10, 0, 30);
        view.prepareMenu(1, "res\\c\\exit.png", 10, 250, 0, 0);
        view.createSubMenu("res\\c\\sub.png", 0, 0);
        for (int page = 0; page < 4; ++page) view.preparePage(page, "res\\c\\page.png", kPageX, 0);
        // Page 0: three groups of three toggles, two check toggles, six
        // sliders.
        for (int i = 0; i < 9; ++i) view.prepareItem(0, i, View::kToggle, "res\\c\\toggle.png", 20, 20 + 30 * i, -1);
        view.prepareItem(0, 9, View::kToggle, "res\\c\\toggle.png", 20, 300, 128);
        view.prepareItem(0, 10, View::kToggle, "res\\c\\toggle.png", 20, 330, 120);
        for (int i = 0; i < 6; ++i) slider(view, 0, 17 + i, 20 + 30 * i, 0, 400);
        // Page 2: the music group, and two voice entries.
        slider(view, 2, 0, 20, 0, 256);
        view.prepareItem(2, 1, View::kCheck, "res\\c\\check.png", kTestX, 20, kTestMusic);
        view.prepareItem(2, 2, View::kCheck, "res\\c\\check.png", 60, 20, -1);
        for (int entry : {kVoiceEntry, kOtherEntry}) {
            const int y = 20 + 30 * entry;
            slider(view, 2, 4 * entry, y, 0, 256);
            view.prepareItem(2, 4 * entry + 1, View::kCheck, "res\\c\\check.png", kTestX, y, 5);
            view.prepareItem(2, 4 * entry + 2, View::kCheck, "res\\c\\check.png", 60, y, -1);
            view.prepareItem(2, 4 * entry + 3, View::kPanel, "res\\c\\panel.png", kMenuPanelX, y,
                             entry == kVoiceEntry ? kVoiceCharacter : kOtherCharacter);
        }
        view.appendList(2, 4 * kVoiceEntry + 3, kListedCharacter);
        view.appendList(2, 4 * kVoiceEntry + 3, kOutsideCharacter);
        // Page 3: the toggle of system flag 0.
        view.prepareItem(3, 0, View::kToggle, "res\\c\\toggle.png", 20, 20, -1);
    }

    // The select item's state and whether it takes input; -1 and false
    // without it.
    int itemState(int layer, int id) {
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(layer)) return -1;
        return viewport().getSelectItemState(layer, id);
    }
    bool itemEnabled(int layer, int id) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) && viewport().getLayer(layer)->isSelectItemEnabled(id);
    }
    // Frames of the wave-out capture where either side is not silent.
    static long soundingFrames() {
        const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
        long frames = 0;
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
            if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 0 || bytes[i + 3] != 0) ++frames;
        return frames;
    }
    std::string systemData() {
        FCString path;
        onScenario([&] { scenario_->getSystemDataPath(path); });
        std::string relative = path.getText() + 3;  // "U:\"
        for (char& c : relative)
            if (c == '\\') c = '/';
        return drive_.readFile(relative);
    }

    void click(int x, int y) {
        sendInput();
        routeClick(x, y, false, true);
    }
    // Clicks and waits until the screen waits again.
    void press(int x, int y) {
        click(x + 10, y + 10);
        ASSERT_TRUE(stillWaiting()) << "at " << x << ", " << y;
    }
    void pageButton(int page) { press(kMenuX + 10, 10 + 30 * page); }
    // A slider's far right end: its maximum.
    // A slider's far right end, past where its knob may go (its right edge
    // stops at 190): the knob goes to the maximum and the click is
    // reported at once.
    void sliderToMax(int y) {
        click(kPageX + kSliderX + 197, y + 6);
        ASSERT_TRUE(stillWaiting());
    }
    void escape() { endWithKey(27); }
    void rightClick() {
        sendInput();
        routeClick(400, 300, true);
    }

    // The screen run on a scenario thread while this thread serves the
    // windows and plays the player; its result.
    int open(const std::function<void()>& player, int option = 0) {
        finished_ = false;
        int result = 0;
        std::thread scenarioThread([&] {
            try {
                result = owner_->config(option, nullptr, nullptr);
            } catch (const ExitScenarioException&) {
                result = -1;
            }
            finished_ = true;
        });
        player();
        EXPECT_TRUE(host::test::serveUntil([&] { return finished_.load(); })) << "the screen did not end";
        if (!finished_.load()) manager_->requestQuit();
        scenarioThread.join();
        return result;
    }

    SystemServices::ConfigViewMaker previousViewMaker_;
    AdvServices::CharacterManagerMaker previousCharacters_;
};

// Page 0: a toggle of a group stores 2, 1 or 0 by its place and leaves
// exactly one toggle of the group on; switching the one on off stores 0
// with the third on. A check with parameter 128 does nothing; 120 switches
// the default skip mode between 2 and 1. The sliders set system registers
// 17 to 22. A right click closes the screen with 4096, and the system data
// reaches the disk only then.
TEST_F(PelorinSystemConfigScreen, PageZeroGroupsChecksAndSliders) {
    onScenario([&] {
        for (int g = 0; g < 3; ++g) owner_->loc_sreg(g, 0);
        owner_->setDefaultSkipMode(1);
        owner_->flushSysreg();
    });
    const std::string before = systemData();
    std::vector<int> localFlags;
    const int result = open([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(layerInUse(kMainBg));
        EXPECT_EQ(itemState(kMainBg, 102), 1) << "setting 0 shows the third toggle";
        EXPECT_EQ(itemState(kMainBg, 100), 0);
        EXPECT_FALSE(itemEnabled(kMenuBg, 10)) << "page 0's button";
        press(20, 20);  // group 0, first toggle
        EXPECT_EQ(itemState(kMainBg, 100), 1);
        EXPECT_EQ(itemState(kMainBg, 102), 0);
        press(20, 20 + 30 * 4);  // group 1, second toggle
        press(20, 20 + 30 * 8);  // group 2, third toggle (it is on: off)
        EXPECT_EQ(itemState(kMainBg, 108), 1) << "switched off, the third comes back on";
        press(20, 300);  // parameter 128
        press(20, 330);  // parameter 120: skip mode 2
        for (int i = 0; i < 6; ++i) sliderToMax(20 + 30 * i);
        EXPECT_EQ(systemData(), before) << "nothing written while the screen is open";
        rightClick();
    });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    onScenario([&] {
        EXPECT_EQ(owner_->loc_sreg(0), 2);
        EXPECT_EQ(owner_->loc_sreg(1), 1);
        EXPECT_EQ(owner_->loc_sreg(2), 0);
        EXPECT_EQ(owner_->defaultSkipMode(), 2);
        for (int k = 17; k <= 22; ++k) EXPECT_EQ(owner_->sreg(k), 400) << k;
    });
    EXPECT_NE(systemData(), before) << "written when the screen closed";
    for (int layer : {kMainBg, kMain, kMenuBg, kMenu}) EXPECT_FALSE(layerInUse(layer)) << layer;

    // Once more: 120 off goes back to mode 1; 128 still nothing.
    open([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(itemState(kMainBg, 110), 1) << "mode 2 shows the toggle on";
        press(20, 330);
        escape();
    });
    onScenario([&] { EXPECT_EQ(owner_->defaultSkipMode(), 1); });
}

// Page 2: the music test plays its piece alone; leaving for page 0 stops
// it and brings back the game's music. A switched-off music switch mutes
// the music and disables the test.
TEST_F(PelorinSystemConfigScreen, MusicTestAcrossPagesAndMute) {
    onScenario([&] {
        ASSERT_EQ(owner_->playMusic(kGameMusic, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
    });
    open([&] {
        ASSERT_TRUE(waitRunning());
        pageButton(2);
        onScenario([&] { EXPECT_EQ(owner_->playingMusic(), -1) << "the game's music stops on the sound page"; });
        press(kPageX + kTestX, 20);  // the music test
        onScenario([&] { EXPECT_EQ(owner_->playingMusic(), kTestMusic); });
        // The test's piece sounds on its own.
        pf::clearCapturedSound();
        EXPECT_TRUE(pf::waitForCapture([&] { return soundingFrames() > 4410; }, std::chrono::seconds(30)));
        pageButton(0);
        onScenario([&] { EXPECT_EQ(owner_->playingMusic(), kGameMusic) << "the game's music is back"; });
        pageButton(2);
        EXPECT_EQ(itemState(kMain, 120), 0) << "the test starts off";
        EXPECT_TRUE(itemEnabled(kMain, 120));
        press(60, 20);  // the music switch off
        EXPECT_FALSE(itemEnabled(kMain, 120)) << "a muted music has no test";
        onScenario([&] { EXPECT_TRUE(owner_->isMuteMusic()); });
        press(60, 20);
        EXPECT_TRUE(itemEnabled(kMain, 120));
        escape();
    });
    onScenario([&] {
        EXPECT_FALSE(owner_->isMuteMusic());
        EXPECT_EQ(owner_->playingMusic(), kGameMusic) << "closing on page 2 gives the music back";
    });
}

// Page 2's voice entry: its slider sets the volume of its character and
// of its listed one (not of an id outside the character table); the
// sub-menu's line 2 sets it to 128, line 0 gives the other entry its
// volume; a switch off mutes the entry's characters.
TEST_F(PelorinSystemConfigScreen, VoiceEntriesAndTheirSubMenu) {
    int line = -1;
    owner_->onInput = [&](int, int) {
        if (line < 0 || !layerInUse(PelorinSystem::kLayerVoiceMenu)) return ConfigTestPelorin::kPassOn;
        const int chosen = line;
        line = -1;
        return (PelorinSystem::kLayerVoiceMenu << 8) | (190 + chosen);
    };
    const int voiceY = 20 + 30 * kVoiceEntry;
    open([&] {
        ASSERT_TRUE(waitRunning());
        pageButton(2);
        sliderToMax(voiceY);
        onScenario([&] {
            EXPECT_EQ(owner_->get_voice_volume(kVoiceCharacter), 256);
            EXPECT_EQ(owner_->get_voice_volume(kListedCharacter), 256);
            EXPECT_EQ(owner_->get_voice_volume(kOtherCharacter), 0) << "the slider's start";
            EXPECT_EQ(owner_->sreg(2 * kOutsideCharacter + 44), 0) << "no register for an id outside the table";
        });
        line = 0;
        press(kPageX + kMenuPanelX, voiceY);
        onScenario([&] { EXPECT_EQ(owner_->get_voice_volume(kOtherCharacter), 256) << "line 0: every other entry"; });
        line = 2;
        press(kPageX + kMenuPanelX, voiceY);
        EXPECT_FALSE(layerInUse(PelorinSystem::kLayerVoiceMenu)) << "the sub-menu is gone";
        onScenario([&] {
            EXPECT_EQ(owner_->get_voice_volume(kVoiceCharacter), 128);
            EXPECT_EQ(owner_->get_voice_volume(kListedCharacter), 128);
            EXPECT_EQ(owner_->get_voice_volume(kOtherCharacter), 256) << "line 2: this entry only";
        });
        press(60, voiceY);  // the voice switch off
        onScenario([&] {
            EXPECT_TRUE(owner_->isMuteVoice(kVoiceCharacter));
            EXPECT_TRUE(owner_->isMuteVoice(kListedCharacter));
            EXPECT_FALSE(owner_->isMuteVoice(kOtherCharacter));
        });
        EXPECT_FALSE(itemEnabled(kMain, 120 + kVoiceEntry));
        rightClick();
    });
    onScenario([&] { EXPECT_EQ(owner_->sreg(2 * kOutsideCharacter + 43), 0); });
}

// Page 3's toggle: system flag 0.
TEST_F(PelorinSystemConfigScreen, PageThreeFlag) {
    onScenario([&] { owner_->setSystemFlag(0, false); });
    open([&] {
        ASSERT_TRUE(waitRunning());
        pageButton(3);
        press(20, 20);
        click(kMenuX + 20, 260);  // the exit
    });
    onScenario([&] { EXPECT_TRUE(owner_->checkSystemFlag(0)); });
}

// The data-driven screen: view 102 from the layout the proxy file chooses
// (no default layout is there), built with its check showing the setting
// it is bound to and shown; a click on the check runs its action, which
// stores the check's new state in the setting (the test stands in for the
// setting action); a right click ends with 4096, and the system data is
// written once, when the screen has closed, with the new setting.
TEST_F(PelorinSystemConfigScreen, DataDrivenScreenFromTheProxysLayout) {
    constexpr int kViewLayer = 6;
    constexpr int kCheckItem = 1;
    constexpr int kSetting = 3;  // local system register 3
    constexpr int kToggleAction = 58;
    const SystemServices::SelectViewMaker previous = SystemServices::installSelectViewMaker(&PelorinSelectView::make);
    drive_.writeFile("game/res/c/settings.proxy.zpw", "proxy=1\nproxy.0=*,res\\c\\mine.zpw\n");
    // A colour layer with one check bound to local system register 3
    // (binding kind 2), its action naming the item, the register and the
    // kind "local system register".
    drive_.writeFile("game/res/c/mine.zpw",
                     "layers=6\n"
                     "layer.6.create=2,0,0,400,300,0,000000,16,-2,0,0\n"
                     "layer.6.items=1\n"
                     "layer.6.item.1.create=1,*,,1,10,10,res\\c\\check.png,-2,0x20000000,0,3,-1,-2,\n"
                     "layer.6.item.1.action=58,1,3,0x300,0,NULL\n");
    struct Seen {
        std::atomic<int> calls{0};
        int viewId = -1;
        std::uint32_t option = 0;
    } seen;
    owner_->onAction = [&](int id, int item, int number, int kind, PelorinSelectView* view) {
        if (id != kToggleAction || view == nullptr) return ConfigTestPelorin::kPassOn;
        seen.viewId = view->getId();
        seen.option = view->getOption();
        EXPECT_EQ(kind, 0x300);
        int state = 0;
        {
            FCLock hold(viewport().getViewportLock());
            state = viewport().getSelectItemState(kViewLayer, item);
        }
        owner_->loc_sreg(number, state);
        ++seen.calls;
        return static_cast<int>(PelorinSystem::kActionNothing);
    };
    onScenario([&] {
        owner_->loc_sreg(kSetting, 1);
        owner_->flushSysreg();
    });
    const std::string before = systemData();
    const int result = open(
        [&] {
            ASSERT_TRUE(waitRunning());
            EXPECT_TRUE(layerInUse(kViewLayer));
            EXPECT_FALSE(layerInUse(kMenuBg)) << "not the built-in screen";
            {
                FCLock hold(viewport().getViewportLock());
                EXPECT_TRUE(viewport().getLayer(kViewLayer)->isVisible());
            }
            EXPECT_EQ(itemState(kViewLayer, kCheckItem), 1) << "the check shows its setting";
            click(20, 20);
            ASSERT_TRUE(host::test::serveUntil([&] { return seen.calls.load() == 1; }));
            ASSERT_TRUE(waitRunning());
            EXPECT_EQ(itemState(kViewLayer, kCheckItem), 0);
            onScenario([&] { EXPECT_EQ(owner_->loc_sreg(kSetting), 0) << "the click lands in the setting"; });
            EXPECT_EQ(systemData(), before) << "nothing written while the screen is open";
            rightClick();
        },
        2);
    SystemServices::installSelectViewMaker(previous);
    owner_->onAction = nullptr;
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    EXPECT_EQ(seen.calls.load(), 1);
    EXPECT_EQ(seen.viewId, PelorinSystem::kConfigViewId);
    EXPECT_EQ(seen.option, 0x200u) << "the option's low bits in bits 8 to 11";
    EXPECT_FALSE(layerInUse(kViewLayer)) << "the view's layers are gone";
    const std::string after = systemData();
    EXPECT_NE(after, before) << "written when the screen closed";
    // Written last: writing the present state again changes nothing.
    onScenario([&] {
        EXPECT_EQ(owner_->loc_sreg(kSetting), 0);
        owner_->flushSysreg();
    });
    EXPECT_EQ(systemData(), after);
}

}  // namespace

namespace {

// The proxy file: the first entry whose condition is empty, "*" or true
// chooses its layout (blanks before the file skipped); no match, or a
// count past the entries present, leaves the default layout; without the
// file the default layout is chosen, and without that file the built-in
// screen opens.
TEST_F(PelorinSystemConfigScreen, ProxyChoosesTheLayout) {
    const struct {
        const char* name;
        std::string proxy;
        const char* layout;
    } cases[] = {
        {"a false condition, then *", "proxy=2\nproxy.0=R1==2,res\\c\\no.zpw\nproxy.1=*, res\\c\\star.zpw\n",
         "res\\c\\star.zpw"},
        {"a true condition first", "proxy=2\nproxy.0=R1==1,res\\c\\one.zpw\nproxy.1=*,res\\c\\star.zpw\n",
         "res\\c\\one.zpw"},
        {"no match", "proxy=1\nproxy.0=R1==2,res\\c\\no.zpw\n", PelorinSystem::kConfigLayoutFile},
        {"a count past the entries", "proxy=100000\nproxy.0=R1==2,res\\c\\no.zpw\n", PelorinSystem::kConfigLayoutFile},
        {"an empty condition", "proxy=1\nproxy.0=,res\\c\\empty.zpw\n", "res\\c\\empty.zpw"},
    };
    // The ASCII comparison operators.
    const pf::UINT codePage = FCString::getCodePage();
    FCString::setCodePage(1252);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drive_.writeFile("game/res/c/settings.proxy.zpw", c.proxy);
        onScenario([&] {
            owner_->reg(1, 1);
            LocalHolder holder(*owner_, false);
            EXPECT_STREQ(owner_->configLayoutFile(holder).getText(), c.layout);
        });
    }
    FCString::setCodePage(codePage);
    runInDrive("rm game/res/c/settings.proxy.zpw");
    onScenario([&] {
        LocalHolder holder(*owner_, false);
        EXPECT_STREQ(owner_->configLayoutFile(holder).getText(), PelorinSystem::kConfigLayoutFile);
    });
    // The default layout missing: the built-in screen.
    const int result = open([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(layerInUse(kMenuBg));
        escape();
    });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
}

}  // namespace
