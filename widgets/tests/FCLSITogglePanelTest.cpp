// The toggle panel: a sixth of its strip wide, the focused look of state 1
// drawn into a 32-bit layer judged by ImageMagick's crop of the 8-bit
// strip, and its flips with their codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSITogglePanel.h"

namespace {

using platform::testing::TempDrive;

// Joins each report as "code:value " to one string, so a single comparison checks the codes, their
// values, their order and that no report is missing or extra.
struct ToggleRecorder : FCLSINotify {
    void notify(FCLayerSelectItem*, int code, int value) override {
        heard += std::to_string(code) + ":" + std::to_string(value) + " ";
    }
    std::string heard;
};

// Layer 3 of a viewport, 32-bit, 100 × 50, filled with teal.
struct ToggleLayer {
    ToggleLayer() {
        viewport.createLayer(3, 100, 50, 0, 0, 100, 50, 0, 0, 100, 50, 0, 0, -2, 16, -1,
                             FCLayerViewport::kLayerFullColour);
        surface().fill(0x008080, nullptr, nullptr);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(3); }
    UxLayerSurface& surface() { return layer().getSurface(); }
    // Writes a binary PPM, three bytes a pixel from the top row down. The low byte goes out first
    // as red and the highest byte is dropped, since the format has no place for it.
    void savePpm(const std::string& hostPath) {
        UxLayerSurface& s = surface();
        std::ofstream out(hostPath, std::ios::binary);
        out << "P6\n" << s.width() << " " << s.height() << "\n255\n";
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                const pf::DWORD p = s.getPixel(x, y);
                out << char(p & 0xFF) << char((p >> 8) & 0xFF) << char((p >> 16) & 0xFF);
            }
        }
    }
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 200};
};

TEST(FCLSITogglePanel, TheFocusedLookOfStateOneIsTheStripsFifthColumn) {
    TempDrive drive{'T'};
    // The same file is reached in two ways: ImageMagick writes it by its host path, and the panel
    // loads it as a path on drive T.
    const std::string strip = drive.hostPath("toggle.png");
    ASSERT_EQ(std::system(("/usr/bin/convert -size 240x30 gradient:yellow-navy -colors 24 -define png:bit-depth=8 "
                           "-define png:color-type=3 PNG8:'" + strip + "'").c_str()),
              0);
    ToggleLayer layer;
    FCLSITogglePanel panel;
    ASSERT_TRUE(panel.loadImage("T:\\toggle.png", -2));
    EXPECT_NE(panel.getImage().surface8(), nullptr);
    EXPECT_EQ(panel.getRect().getWidth(), 40);
    EXPECT_EQ(panel.getRect().getHeight(), 30);
    EXPECT_EQ(panel.getKind(), 2);
    // Attached before the first picture is saved, so whatever the panel draws on being set is in
    // both pictures, and the expected look is laid over the same 40 × 30 place.
    layer.viewport.setSelectItem(3, 2, &panel, 30, 10, 0);
    const std::string before = drive.hostPath("before.ppm");
    layer.savePpm(before);
    // State 1 comes first, then the focus. Together they select column 4 counted from 0, which
    // starts at x = 4 × 40 = 160, the crop's offset below.
    EXPECT_EQ(panel.toggle(true), 1);
    panel.onFocus(&layer.layer());
    const std::string after = drive.hostPath("after.ppm");
    layer.savePpm(after);
    const std::string expected = drive.hostPath("expected.png");
    std::string difference;
    // +repage drops the crop's offset, so that +30+10 is the place in the layer. The AE metric
    // counts differing pixels and is printed to stderr, hence the redirection into the pipe.
    const std::string command =
        "/usr/bin/convert '" + before + "' \\( '" + strip + "' -crop 40x30+160+0 +repage \\) -geometry +30+10 "
        "-compose over -composite PNG24:'" + expected + "' && /usr/bin/compare -metric AE '" + after + "' '" +
        expected + "' null: 2>&1";
    // If the pipe cannot be opened the string stays empty, which is not "0", so the check below
    // fails rather than passes.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) difference += buffer;
        ::pclose(pipe);
    }
    EXPECT_EQ(difference, "0");
    // The viewport was given the panel's address, and the panel, declared after the layer, is
    // destroyed first. It is taken out while both still exist.
    layer.viewport.removeSelectItem(3, 2);
}

TEST(FCLSITogglePanel, FlipsWrapAndReport) {
    ToggleLayer layer;
    FCLSITogglePanel panel;
    // A width of 0 still gives each of the six columns one pixel, so the picture is 6 wide and the
    // panel 1.
    panel.createImage(0, 8);
    EXPECT_EQ(panel.getImage().width(), 6);
    EXPECT_EQ(panel.getRect().getWidth(), 1);
    layer.viewport.setSelectItem(3, 1, &panel, 0, 0, 0);
    ToggleRecorder recorder;
    panel.setNotify(&recorder);

    EXPECT_EQ(panel.onClick(&layer.layer(), 0, 0), 1);
    EXPECT_EQ(panel.getState(), 1);
    // A click reports the flip first, code 9 with the new state, and then code 6. A plain toggle,
    // as below, reports only the 9.
    EXPECT_EQ(recorder.heard, "9:1 6:0 ");
    recorder.heard.clear();
    EXPECT_EQ(panel.toggle(false), 0);
    EXPECT_EQ(recorder.heard, "9:0 ");
    recorder.heard.clear();
    // An inert click flips all the same but keeps the wait going.
    panel.setControl(FCLSIControl::kInertClick);
    EXPECT_EQ(panel.onClick(&layer.layer(), 0, 0), 0);
    EXPECT_EQ(panel.getValue(), 1);
    EXPECT_EQ(recorder.heard, "9:1 6:0 ");
    recorder.heard.clear();
    // The panel has only states 0 and 1, so 2 is refused without a report and state 1 stays. The
    // step to the previous state then goes from 1 to 0.
    EXPECT_FALSE(panel.setState(2, true));
    EXPECT_EQ(recorder.heard, "");
    EXPECT_TRUE(panel.setState(FCLayerSelectItem::kPreviousState, false));
    EXPECT_EQ(panel.getState(), 0);
    EXPECT_FALSE(panel.isFocused());
    // kInertClick is still set here, and the panel does not become focused.
    panel.onFocus(&layer.layer());
    EXPECT_FALSE(panel.isFocused());
    // The recorder is declared after the panel and so destroyed before it; the panel must let go
    // of it first.
    panel.clearNotify();
    layer.viewport.removeSelectItem(3, 1);
}

}  // namespace
