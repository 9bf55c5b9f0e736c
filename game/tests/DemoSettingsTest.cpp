// The demo's settings across a restart, played in process on the fake
// clock: in a first run C opens the configuration screen of
// res\c\settings.layout.zpw, a click on the message speed's slider and one
// on the music volume's slider change the system object's character wait
// and music volume, Esc closes the screen and the quit question's "yes"
// ends the game. A second run in the same user folder starts with both
// values read back from the system data file, and the screen's sliders
// show them. The system data file is replaced through a new file renamed
// over it: a hard link to the first run's file keeps that file's bytes,
// and no new file is left beside it. The screen's close button closes it
// as Esc does.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FCLock.h"
#include "game/tests/DemoGameFixture.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIHSlider.h"

namespace {

using namespace demo_game;

// The configuration screen as settings.layout.zpw lays it out: its
// background layer and the layer of its sliders; each slider 320 x 28 with
// a knob 16 pixels wide whose left edge runs from the track's left end to
// 320 - 16 to its right (its hot spot is its left column): item 20, the
// message speed (the character wait, 0 to 100) at (380, 116), and item 22,
// the music volume (0 to 256) at (380, 236).
constexpr int kSettingsLayer = 186;
constexpr int kSettingsItemLayer = 187;
constexpr int kSliderWidth = 320;
constexpr int kSliderHeight = 28;
constexpr int kKnobWidth = 16;
constexpr int kKnobSpan = kSliderWidth - kKnobWidth;

struct SettingsSlider {
    int item;
    int left;
    int top;
    int max;
};
constexpr SettingsSlider kSpeedSlider{20, 380, 116, 100};
// The close button's middle.
constexpr int kSettingsCloseX = 590 + 60;
constexpr int kSettingsCloseY = 506 + 22;
constexpr SettingsSlider kMusicSlider{22, 380, 236, 256};

// The values the first run sets. A click puts the knob's hot spot on the
// pointer, and the knob's left edge for a value is value x span / max
// (truncated) from the track's left end, which the slider reads back as
// that value.
constexpr int kNewSpeed = 40;
constexpr int kNewMusic = 128;

constexpr int sliderKnobLeft(const SettingsSlider& slider, int value) { return value * kKnobSpan / slider.max; }
constexpr int sliderClickX(const SettingsSlider& slider, int value) { return slider.left + sliderKnobLeft(slider, value); }
constexpr int sliderClickY(const SettingsSlider& slider) { return slider.top + kSliderHeight / 2; }

// The system object's character wait (local system register 5) and its
// music volume (system register 31: the left volume in the high half, the
// right one in the low half).
constexpr int kSettingsCharacterWait = 5;
constexpr int kSettingsMusicRegister = 31;

struct SystemSettings {
    std::atomic<int> speed{-1};
    std::atomic<int> music{-1};
};

bool readSystemSettings(SystemSettings& out) {
    PelorinSystem* system = demoSystem();
    if (system == nullptr) return false;
    out.speed = system->loc_sreg(kSettingsCharacterWait);
    out.music = system->sreg(kSettingsMusicRegister);
    return true;
}

constexpr int bothMusicVolumes(int volume) { return volume << 16 | volume; }

// A slider of the configuration screen as it shows: its value and its
// knob's left edge (-1 when it is not there).
struct SliderShown {
    std::atomic<int> value{-1};
    std::atomic<int> knob{-1};
};

bool readSettingsSlider(const SettingsSlider& slider, SliderShown& out) {
    FCUlvex* owner = FCUlvex::instance();
    FCLayerViewport* view = owner != nullptr ? owner->getHostBlock().mainViewport.load() : nullptr;
    if (view == nullptr) return false;
    FCLock hold(view->getViewportLock());
    if (!view->isLayerInUse(kSettingsItemLayer)) return false;
    auto* widget = dynamic_cast<FCLSIHSlider*>(view->getSelectItem(kSettingsItemLayer << 8 | slider.item, true));
    if (widget == nullptr) return false;
    out.value = widget->getValue();
    out.knob = widget->getKnobRect().getLeft();
    return true;
}

// The screen is shown and waits for input.
bool settingsScreenWaiting() { return demoLayerShown(kSettingsLayer) && DemoPlayer::waiting(); }

// A click on the slider once for the step: the knob jumps under the
// pointer and the button's release ends the drag.
std::function<void(DemoPlayer&)> clickSliderOnce(const SettingsSlider& slider, int value) {
    return [x = sliderClickX(slider, value), y = sliderClickY(slider), sent = false](DemoPlayer& p) mutable {
        if (!sent) p.click(x, y);
        sent = true;
    };
}

std::function<bool()> settingsSliderAt(const SettingsSlider& slider, int value) {
    return [&slider, value] {
        SliderShown shown;
        return settingsScreenWaiting() && readSettingsSlider(slider, shown) && shown.value == value;
    };
}

std::string settingsFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class DemoSettings : public DemoGame {
protected:
    std::filesystem::path userData() const { return drive_.host() + "/data/vantrel/VantrelDemo/userdata"; }

    // The one system data file of the user folder (empty when there is
    // none or more than one).
    std::filesystem::path systemData() const {
        std::filesystem::path found;
        int count = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(userData(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > kSystemDataSuffix.size() &&
                name.compare(name.size() - kSystemDataSuffix.size(), std::string::npos, kSystemDataSuffix) == 0) {
                found = entry.path();
                ++count;
            }
        }
        return count == 1 ? found : std::filesystem::path();
    }

    // The names in the user folder that a replacement's new file takes
    // ("<target>.~n").
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(userData(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".~") != std::string::npos) names.push_back(name);
        }
        return names;
    }

    static constexpr std::string_view kSystemDataSuffix = ".system.dat";
};

TEST_F(DemoSettings, TheSlidersChangeTheSettingsAndASecondRunReadsThemBack) {
    SystemSettings before;
    SystemSettings changed;
    {
        std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
        steps.push_back({"C", demoKeyOnce('C'), [&before] { return settingsScreenWaiting() && readSystemSettings(before); }});
        steps.push_back({"the message speed's slider", clickSliderOnce(kSpeedSlider, kNewSpeed),
                         settingsSliderAt(kSpeedSlider, kNewSpeed)});
        steps.push_back({"the music volume's slider", clickSliderOnce(kMusicSlider, kNewMusic),
                         settingsSliderAt(kMusicSlider, kNewMusic)});
        steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); },
                         [&changed] { return demoClosed(kSettingsLayer)() && readSystemSettings(changed); }});
        demoAppendQuit(steps);
        const std::size_t quitStep = steps.size() - 1;
        DemoPlayer player(steps);
        EXPECT_EQ(runDemoGame(), 0);
        player.stop();
        ASSERT_GE(player.stepsReached(), quitStep) << "first run stuck at " << player.stuckAt();
    }
    // The first run starts from other values than the ones it sets.
    EXPECT_NE(before.speed.load(), kNewSpeed);
    EXPECT_NE(before.music.load(), bothMusicVolumes(kNewMusic));
    EXPECT_EQ(changed.speed.load(), kNewSpeed);
    EXPECT_EQ(changed.music.load(), bothMusicVolumes(kNewMusic));

    const std::filesystem::path data = systemData();
    ASSERT_FALSE(data.empty()) << "no system data file in " << userData();
    EXPECT_TRUE(leftovers().empty());
    // A second name for the first run's file: a file rewritten in place
    // would change under it too.
    const std::filesystem::path witness = drive_.host() + "/first-run.system.dat";
    std::filesystem::create_hard_link(data, witness);
    const std::string firstBytes = settingsFileBytes(witness);

    SystemSettings atStart;
    SliderShown speed;
    SliderShown music;
    {
        std::vector<DemoPlayer::Step> steps = {
            {"the title", [](DemoPlayer&) {}, [&atStart] { return DemoPlayer::waiting() && readSystemSettings(atStart); }},
        };
        for (DemoPlayer::Step& step : demoToFirstMessage()) steps.push_back(std::move(step));
        steps.push_back({"C", demoKeyOnce('C'), [&speed, &music] {
                             return settingsScreenWaiting() && readSettingsSlider(kSpeedSlider, speed) && readSettingsSlider(kMusicSlider, music);
                         }});
        steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); }, demoClosed(kSettingsLayer)});
        demoAppendQuit(steps);
        const std::size_t quitStep = steps.size() - 1;
        DemoPlayer player(steps);
        EXPECT_EQ(runDemoGame(), 0);
        player.stop();
        ASSERT_GE(player.stepsReached(), quitStep) << "second run stuck at " << player.stuckAt();
    }
    EXPECT_EQ(atStart.speed.load(), kNewSpeed);
    EXPECT_EQ(atStart.music.load(), bothMusicVolumes(kNewMusic));
    EXPECT_EQ(speed.value.load(), kNewSpeed);
    EXPECT_EQ(speed.knob.load(), sliderKnobLeft(kSpeedSlider, kNewSpeed));
    EXPECT_EQ(music.value.load(), kNewMusic);
    EXPECT_EQ(music.knob.load(), sliderKnobLeft(kMusicSlider, kNewMusic));

    // The second run wrote the file again under its name, as a new file.
    EXPECT_FALSE(std::filesystem::equivalent(data, witness));
    EXPECT_EQ(settingsFileBytes(witness), firstBytes);
    EXPECT_TRUE(leftovers().empty());
}

// The close button ("とじる", 120 x 44 at (590, 506)) closes the screen as
// Esc does; it is clicked only while the screen shows (once it has closed,
// the click would go on from the message).
TEST_F(DemoSettings, TheCloseButtonClosesTheScreen) {
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    steps.push_back({"C", demoKeyOnce('C'), settingsScreenWaiting});
    steps.push_back({"the close button",
                     [](DemoPlayer& p) {
                         if (settingsScreenWaiting()) p.click(kSettingsCloseX, kSettingsCloseY);
                     },
                     demoClosed(kSettingsLayer)});
    demoAppendQuit(steps);
    demoPlayToQuit(steps);
}

}  // namespace
