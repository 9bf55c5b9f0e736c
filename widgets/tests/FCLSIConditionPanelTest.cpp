// The condition panel: its strip's sizes and depths, the look of a state
// drawn into a 32-bit layer judged by ImageMagick's crop of the strip, the
// click modes with their codes, setState's refusals and repeats, and the
// backlog's two-state line items made through the hook that WidgetsStartup
// installs for message/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/FCString.h"
#include "message/MessageServices.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/WidgetsStartup.h"

namespace {

using platform::testing::TempDrive;

// Checks a control that cuts a picture strip into equal frames, three side by side for each state,
// against sizes, notifications and pixels worked out apart from it. Shell commands make the strips
// in a temporary Q drive, which the tool reaches by host path and the panel by drive letter. A
// recorder turns notifications into one string, and a small viewport provides the layer that the
// panel draws on. Loading or creating an image resets state and click mode, so the setup of a
// panel starts with its image.
void conditionShell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Collects only standard output, so a caller that needs error output must redirect it in the
// command. A pipe that can't be opened gives an empty string, and the exit status is dropped.
std::string conditionOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

// Joins the calls as "code:value " in order of arrival, so one string comparison checks their
// number, order and values.
struct ConditionRecorder : FCLSINotify {
    void notify(FCLayerSelectItem*, int code, int value) override {
        heard += std::to_string(code) + ":" + std::to_string(value) + " ";
    }
    std::string heard;
};

// Layer 3 of a viewport, 32-bit, 100 × 50, filled with teal.
struct ConditionLayer {
    ConditionLayer() {
        viewport.createLayer(3, 100, 50, 0, 0, 100, 50, 0, 0, 100, 50, 0, 0, -2, 16, -1,
                             FCLayerViewport::kLayerFullColour);
        surface().fill(0x008080, nullptr, nullptr);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(3); }
    UxLayerSurface& surface() { return layer().getSurface(); }
    void savePpm(const std::string& hostPath) {
        UxLayerSurface& s = surface();
        // Binary mode keeps pixel bytes of value 10 from being translated as line ends. The stream
        // closes on return, so the file is complete before a command reads it.
        std::ofstream out(hostPath, std::ios::binary);
        out << "P6\n" << s.width() << " " << s.height() << "\n255\n";
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                const pf::DWORD p = s.getPixel(x, y);
                // P6 wants red, green, blue, and getPixel holds red in its low byte.
                out << char(p & 0xFF) << char((p >> 8) & 0xFF) << char((p >> 16) & 0xFF);
            }
        }
    }
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 200};
};

TEST(FCLSIConditionPanel, StripSizesAndDepths) {
    TempDrive drive{'Q'};
    const std::string strip24 = drive.hostPath("strip24.png");
    const std::string strip8 = drive.hostPath("strip8.png");
    conditionShell("/usr/bin/convert -size 240x30 gradient:red-blue PNG24:'" + strip24 + "'");
    conditionShell("/usr/bin/convert '" + strip24 + "' -colors 16 PNG8:'" + strip8 + "'");

    FCLSIConditionPanel panel;
    EXPECT_EQ(panel.getKind(), 4);
    EXPECT_EQ(panel.getStateCount(), 0);
    ASSERT_TRUE(panel.loadImage("Q:\\strip24.png", 2, 5));
    EXPECT_NE(panel.getImage().surface24(), nullptr);
    // 240 pixels / (2 states × 3 frames) = 40.
    EXPECT_EQ(panel.getRect().getWidth(), 40);
    EXPECT_EQ(panel.getRect().getHeight(), 30);
    EXPECT_EQ(panel.getTransparentColour(), 5);

    // Moves mode and state off their starting values, so that the checks after the next load can
    // tell a reset from values left alone.
    panel.setClickMode(2);
    EXPECT_TRUE(panel.setState(1, false));
    ASSERT_TRUE(panel.loadImage("Q:\\strip8.png", 4, 0, -2));
    EXPECT_NE(panel.getImage().surface8(), nullptr);
    EXPECT_EQ(panel.getRect().getWidth(), 20);
    // Every image setter starts again at state 0 in click mode 16.
    EXPECT_EQ(panel.getState(), 0);
    EXPECT_EQ(panel.getClickMode(), 16);
    EXPECT_EQ(panel.getStateCount(), 4);

    // A count of 0 is taken as 1 state, so the frame is 90 / 3 = 30 wide.
    panel.createFromSurface(FCVSurface(90, 7, 1), 0, -2);
    EXPECT_EQ(panel.getStateCount(), 1);
    EXPECT_EQ(panel.getRect().getWidth(), 30);
    EXPECT_NE(panel.getImage().surface8(), nullptr);
    // A width of 0 is raised to 1, which makes the strip 3 states × 3 frames × 1 = 9 wide.
    panel.createImage(3, 0, 12);
    EXPECT_EQ(panel.getImage().width(), 9);
    EXPECT_EQ(panel.getRect().getWidth(), 1);
    EXPECT_EQ(panel.getRect().getHeight(), 12);
}

TEST(FCLSIConditionPanel, TheFocusedLookOfStateOneMatchesTheStripsCrop) {
    TempDrive drive{'Q'};
    const std::string strip = drive.hostPath("strip.png");
    // The gradient runs from top to bottom, so without the checkerboard all frames would look
    // alike and a wrong x would pass.
    conditionShell("/usr/bin/convert -size 240x30 gradient:yellow-navy \\( -size 240x30 pattern:checkerboard \\) "
                   "-compose multiply -composite PNG24:'" + strip + "'");
    ConditionLayer layer;
    FCLSIConditionPanel panel;
    ASSERT_TRUE(panel.loadImage("Q:\\strip.png", 2, -2));
    layer.viewport.setSelectItem(3, 2, &panel, 30, 10, 0);
    const std::string before = drive.hostPath("before.ppm");
    // Whatever the attached panel has drawn already is covered by the crop later; the pixels
    // around it must stay as they are here.
    layer.savePpm(before);
    EXPECT_TRUE(panel.setState(1, true));
    panel.onFocus(&layer.layer());
    const std::string after = drive.hostPath("after.ppm");
    layer.savePpm(after);
    const std::string expected = drive.hostPath("expected.png");
    // State 1 with focus is frame 1 × 3 + 1 = 4, at x = 4 × 40 = 160. The compare tool writes its
    // count of differing pixels to standard error, hence the redirection.
    const std::string difference = conditionOutput(
        "/usr/bin/convert '" + before + "' \\( '" + strip + "' -crop 40x30+160+0 +repage \\) -geometry +30+10 "
        "-compose over -composite PNG24:'" + expected + "' && /usr/bin/compare -metric AE '" + after + "' '" +
        expected + "' null: 2>&1");
    EXPECT_EQ(difference, "0");
    // The panel is destroyed before the viewport, so it has to be taken out first.
    layer.viewport.removeSelectItem(3, 2);
}

TEST(FCLSIConditionPanel, ClicksStepAsTheClickModeSays) {
    struct Case {
        int mode, count, start, state;
        bool inert;
        const char* heard;
    };
    const Case cases[] = {
        {1, 3, 2, 0, false, "9:0 6:0 "},   // next wraps
        {2, 3, 0, 2, false, "9:2 6:0 "},   // previous wraps
        {0x12, 3, 1, 0, false, "9:0 6:0 "},  // the higher bits are the owner's
        {16, 3, 1, 1, false, "6:0 "},      // kept: reported, no code 9
        {3, 2, 1, 1, false, "6:0 "},
        {1, 2, 0, 1, true, "9:1 6:0 "},    // an inert click still steps
    };
    for (const Case& c : cases) {
        ConditionLayer layer;
        FCLSIConditionPanel panel;
        panel.createImage(c.count, 10, 10);
        // Must follow createImage, which would put the mode back to 16.
        panel.setClickMode(c.mode);
        panel.setControl(c.inert ? FCLSIControl::kInertClick : 0);
        layer.viewport.setSelectItem(3, 1, &panel, 0, 0, 0);
        // Set before the recorder is attached, so its code 9 stays out of the expected string.
        ASSERT_TRUE(panel.setState(c.start, false));
        ConditionRecorder recorder;
        panel.setNotify(&recorder);
        EXPECT_EQ(panel.onClick(&layer.layer(), 5, 5), c.inert ? 0 : 1) << c.mode;
        EXPECT_EQ(panel.getState(), c.state) << c.mode;
        EXPECT_EQ(recorder.heard, c.heard) << c.mode;
        // The recorder goes out of scope before the panel, which must not keep a pointer to it.
        panel.clearNotify();
        layer.viewport.removeSelectItem(3, 1);
    }
}

TEST(FCLSIConditionPanel, SetStateRefusesOutsideTheStatesAndRepeatsTheSame) {
    FCLSIConditionPanel panel;
    panel.createImage(3, 4, 4);
    ConditionRecorder recorder;
    panel.setNotify(&recorder);
    // With 3 states the valid range is 0 to 2; a refusal sends no notification.
    EXPECT_FALSE(panel.setState(3, true));
    EXPECT_FALSE(panel.setState(-1, true));
    EXPECT_EQ(recorder.heard, "");
    EXPECT_TRUE(panel.setState(1, false));
    EXPECT_TRUE(panel.setState(1, false));
    EXPECT_EQ(recorder.heard, "9:1 9:1 ");
    // Both steps return the new state and wrap: back from 1 to 0, from 0 to 2, then forward from 2
    // to 0.
    EXPECT_EQ(panel.previous(false), 0);
    EXPECT_EQ(panel.previous(false), 2);
    EXPECT_EQ(panel.next(false), 0);
    EXPECT_EQ(panel.getValue(), 0);
}

TEST(FCLSIConditionPanel, MadeForTheBacklogThroughTheHookAsTwoStates) {
    // The hook has to be in place before makeConditionPanel is called, since that call makes the
    // panel through it.
    WidgetsStartup::install();
    const FCVSurface picture(48, 6, 0);
    std::unique_ptr<FCLayerSelectItem> item = MessageServices::makeConditionPanel(picture);
    // The item keeps ownership; this pointer only gives access to the panel's own methods.
    auto* panel = dynamic_cast<FCLSIConditionPanel*>(item.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getKind(), 4);
    EXPECT_EQ(panel->getStateCount(), 2);
    EXPECT_EQ(panel->getTransparentColour(), -2);
    EXPECT_EQ(panel->getClickMode() & FCLSIConditionPanel::kClickModeMask, 0);
    // 48 / (2 states × 3 frames) = 8.
    EXPECT_EQ(panel->getRect().getWidth(), 8);
    EXPECT_EQ(panel->getRect().getHeight(), 6);
    EXPECT_TRUE(panel->setState(1, false));
    EXPECT_FALSE(panel->setState(2, false));
}

}  // namespace
