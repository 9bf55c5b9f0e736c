// The level panel: its value and level mapping against python3 running the
// same two formulas over whole ranges, its set-up, values and steps, and a
// click's level and drawn row in an 8-bit layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/FCString.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSILevelPanel.h"

namespace {

std::string levelPanelPython(const std::string& script) {
    const std::string command = "python3 -c '" + script + "'";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

// A picture of 3 columns of width w and n rows of height h whose pixels
// hold column × 10 + row + 1.
FCVSurface levelPanelPicture(int w, int h, int n) {
    FCVSurface picture(3 * w, h * n, 0);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < n; ++r) {
            const FCRect block(c * w, r * h, c * w + w, r * h + h);
            picture.fill(c * 10 + r + 1, &block);
        }
    }
    return picture;
}

TEST(FCLSILevelPanel, ValuesAndLevelsMatchPythonOverWholeRanges) {
    struct Case {
        int count, min, max;
    };
    const Case cases[] = {{5, 0, 10}, {1, 3, 9}, {7, -20, 45}, {4, 0, 0}, {6, -7, 3}, {10, 0, 255}, {3, 5, 5}, {256, 0, 100}};
    const FCVSurface picture = levelPanelPicture(2, 1, 1);
    // One python3 run for every case: each prints the levels of min − 3 ..
    // max + 3, a bar, and the values of levels −1 .. count.
    std::string ours;
    std::string script =
        "t=lambda a,b: abs(a)//abs(b)*(1 if (a<0)==(b<0) else -1)\n"
        "r=lambda a,b: a-t(a,b)*b\n"
        "def lv(n,lo,hi,v):\n"
        " v=min(max(v,lo),hi)\n"
        " return 0 if hi==lo else t((v-lo)*(n-1),hi-lo)\n"
        "def vl(n,lo,hi,l):\n"
        " if n==1: return lo\n"
        " l=min(max(l,0),n-1); p=l*(hi-lo)\n"
        " return lo+t(p,n-1)+(1 if r(p,n-1)!=0 else 0)\n"
        "for c,n,lo,hi in [";
    for (const Case& c : cases) {
        FCLSILevelPanel panel;
        panel.create(picture, c.count, 0, c.min, c.max);
        const int min = panel.getRange().getMin();
        const int max = panel.getRange().getMax();
        for (int v = min - 3; v <= max + 3; ++v) ours += std::to_string(panel.valueToLevel(v)) + " ";
        ours += "|";
        for (int l = -1; l <= c.count; ++l) ours += std::to_string(panel.levelToValue(l)) + " ";
        ours += "\n";
        script += "(" + std::to_string(c.count) + "," + std::to_string(panel.getLevelCount()) + "," +
                  std::to_string(min) + "," + std::to_string(max) + "),";
    }
    script +=
        "]:\n"
        " print(\"\".join(str(lv(n,lo,hi,v))+\" \" for v in range(lo-3,hi+4))+\"|\"+"
        "\"\".join(str(vl(n,lo,hi,l))+\" \" for l in range(-1,c+1)))\n";
    EXPECT_EQ(ours, levelPanelPython(script));
}

TEST(FCLSILevelPanel, SetUpValuesAndSteps) {
    // Count 0: one level, range (0, 0), a frame as high as the picture.
    FCLSILevelPanel single;
    single.create(levelPanelPicture(4, 9, 1), 0, 3, 0, 0);
    EXPECT_EQ(single.getLevelCount(), 1);
    EXPECT_EQ(single.getLevel(), 0);
    EXPECT_EQ(single.getRange().getMin(), 0);
    EXPECT_EQ(single.getRange().getMax(), 0);
    EXPECT_EQ(single.getRect().getWidth(), 4);
    EXPECT_EQ(single.getRect().getHeight(), 9);
    single.setValue(50, false);
    EXPECT_EQ(single.getState(), 0);
    EXPECT_EQ(single.getKind(), 3);

    FCLSILevelPanel panel;
    panel.create(levelPanelPicture(20, 8, 5), 5, 9, 0, 10);
    EXPECT_EQ(panel.getLevel(), 4);  // the first level clamped
    EXPECT_EQ(panel.getRect().getWidth(), 20);
    EXPECT_EQ(panel.getRect().getHeight(), 8);
    panel.setValue(8, false);
    EXPECT_EQ(panel.getState(), 3);
    EXPECT_EQ(panel.getValue(), 8);
    panel.setValue(7, false);
    EXPECT_EQ(panel.getState(), 2);
    EXPECT_EQ(panel.getValue(), 5);
    // 5 + 1 maps to level 2 again; 5 + 3 reaches level 3.
    EXPECT_EQ(panel.addValue(1, false), 5);
    EXPECT_EQ(panel.getState(), 2);
    EXPECT_EQ(panel.addValue(3, false), 8);
    EXPECT_EQ(panel.getState(), 3);

    EXPECT_FALSE(panel.setState(5, false));
    EXPECT_EQ(panel.getState(), 3);
    EXPECT_TRUE(panel.setState(FCLayerSelectItem::kNextState, false));
    EXPECT_TRUE(panel.setState(FCLayerSelectItem::kNextState, false));
    EXPECT_EQ(panel.getState(), 0);
    EXPECT_FALSE(panel.setLevel(-4));
    EXPECT_TRUE(panel.setLevel(9));
    EXPECT_EQ(panel.getLevel(), 4);
}

TEST(FCLSILevelPanel, AClickSetsTheLevelUnderItAndDrawsItsFocusedRow) {
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 200};
    viewport.createLayer(3, 160, 60, 0, 0, 160, 60, 0, 0, 160, 60, 0, 0, -2, 16, -1, 0);
    FCLayerSurface& layer = *viewport.getLayer(3);
    layer.getSurface().fill(200, nullptr, nullptr);
    FCLSILevelPanel panel;
    panel.create(levelPanelPicture(100, 6, 5), 5, 2, 0, 0);
    viewport.setSelectItem(3, 4, &panel, 10, 5, 0);
    UxLayerSurface& surface = layer.getSurface();
    // Shown enabled: column 0 of row 2.
    EXPECT_EQ(surface.getPixel(10, 5), 3u);
    EXPECT_EQ(surface.getPixel(109, 10), 3u);
    EXPECT_EQ(surface.getPixel(110, 5), 200u);

    struct Click {
        int x, level;
    };
    const Click clicks[] = {{99, 4}, {19, 0}, {20, 1}, {-5, 0}, {140, 4}};
    for (const Click& c : clicks) {
        EXPECT_EQ(panel.onClick(&layer, 10 + c.x, 7), 1);
        EXPECT_EQ(panel.getState(), c.level) << c.x;
        EXPECT_EQ(surface.getPixel(10 + 50, 5 + 3), static_cast<unsigned>(10 + c.level + 1)) << c.x;
    }
    // An inert click still moves the level but answers 0.
    panel.setControl(FCLSIControl::kInertClick);
    EXPECT_EQ(panel.onClick(&layer, 10 + 45, 7), 0);
    EXPECT_EQ(panel.getState(), 2);

    panel.setValue(1, true);
    EXPECT_EQ(surface.getPixel(10, 5), 2u);
    viewport.removeSelectItem(3, 4);
}

}  // namespace
