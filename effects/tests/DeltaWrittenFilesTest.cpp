// Delta animations that the writer (UxDeltaAnimation) built from frames
// that ImageMagick made, played by the effects: the delta effect shows each
// frame as its source picture and loops back to the first, and the
// animated rule mask (531) composes the old and new pictures through each
// grey frame as python3 does from the frames' own bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "animation/UxDeltaAnimation.h"
#include "effects/TmAsyncDelta.h"
#include "effects/TmAsyncDraw.h"
#include "effects/TmAsyncDrawData.h"
#include "effects/tests/DrawFixture.h"
#include "foundation/FCLock.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

using effects::test::DrawFixture;

constexpr int kWrittenLayer = 3;
constexpr int kWrittenFrames = 4;

// The draw fixture's drive, where ImageMagick makes the frames under "src"
// and the writer builds from a list file.
class DeltaWrittenFiles : public DrawFixture {
protected:
    DeltaWrittenFiles() { std::filesystem::create_directories(host("src")); }

    void shell(const std::string& command) {
        const std::string line = "cd '" + drive_.host() + "' && " + command;
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
    }
    // The list built; the pages written.
    int build(const std::string& list) {
        drive_.writeFile("a.lst", list);
        UxDeltaAnimation writer;
        writer.parseList(path("a.lst").c_str(), 0);
        return writer.build();
    }
};

// Four full-colour frames (no black, which a delta page keeps as 1), a
// snapshot first and a loop page: every 100 ms the layer shows the next
// source picture, and after the fourth the first again.
TEST_F(DeltaWrittenFiles, TheDeltaEffectShowsTheWrittenFrames) {
    const char* const draws[] = {"rectangle 1,1 4,3", "rectangle 5,2 9,6", "rectangle 5,2 9,6 point 0,7",
                                 "rectangle 0,7 11,7"};
    for (int i = 0; i < kWrittenFrames; ++i) {
        shell("convert -size 12x8 xc:'rgb(40,80,120)' -fill 'rgb(200,60,30)' -draw '" + std::string(draws[i]) +
              "' PNG24:src/f" + std::to_string(i + 1) + ".png");
    }
    ASSERT_GT(build("src " + path("src") + "\ncmpsrc " + path("src") +
                    "\nfname f*.png\nstart 1\nend 4\nsnap 1\nfullcolor 1\nloop 1\ndest " + path("a.dlt") + "\n"),
              0);
    viewport_->createLayer(kWrittenLayer, 12, 8, 0, 0, 12, 8, 0, 0, 12, 8, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    viewport_->showLayer(kWrittenLayer, 0, 16);
    TmAsyncDelta delta(scheduler_->view(), kWrittenLayer, path("a.dlt").c_str(), 1, 100, 0, 0, 0, 0);
    std::vector<std::string> sources;
    for (int i = 1; i <= kWrittenFrames; ++i) {
        shell("convert src/f" + std::to_string(i) + ".png -depth 8 rgb:f" + std::to_string(i) + ".rgb");
        sources.push_back(drive_.readFile("f" + std::to_string(i) + ".rgb"));
    }
    // Frames every 50 ms for two rounds of the loop: the pictures shown,
    // each as the number of the source it equals (0 for none), in the
    // order they came.
    std::vector<int> shown;
    for (pf::DWORD t = 0; t <= 1000; t += 50) {
        std::string bytes;
        {
            FCLock hold(viewport_->getViewportLock());
            delta.exec(scheduler_->view(), t);
            const FCVSurface24& picture = *scheduler_->view()->getLayerSurface(kWrittenLayer)->surface24();
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 12; ++x) {
                    const pf::DWORD p = *picture.pixelAddress(x, y);
                    bytes += {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
                }
            }
        }
        const auto match = std::find(sources.begin(), sources.end(), bytes);
        const int frame = match == sources.end() ? 0 : static_cast<int>(match - sources.begin()) + 1;
        if (shown.empty() || shown.back() != frame) shown.push_back(frame);
    }
    if (!shown.empty() && shown.front() == 0) shown.erase(shown.begin());
    std::vector<int> cycle;
    for (std::size_t i = 0; i < shown.size(); ++i) cycle.push_back(static_cast<int>(i % kWrittenFrames) + 1);
    EXPECT_GE(shown.size(), 5u) << "the first again after the last";
    EXPECT_EQ(shown, cycle) << "every picture shown is a source, in order";
}

// Four grey frames of mask values (ImageMagick's ramps and a plasma, kept
// below 254, which the writer's value pages keep), built as an animation of
// values: each frame composes the old and new pictures through it as
// python3 composes them through the frame's bytes, and the final mask ends
// the draw.
TEST_F(DeltaWrittenFiles, TheAnimatedMaskPlaysTheWrittenFrames) {
    const char* const makes[kWrittenFrames] = {"gradient:black-white", "gradient:white-black",
                                               "gradient:black-white -evaluate add 50%",
                                               "-seed 5 plasma: -colorspace gray"};
    std::ostringstream lines;
    for (int k = 0; k < kWrittenFrames; ++k) {
        const std::string raw = "frame" + std::to_string(k) + ".gray";
        shell("convert -size 64x48 " + std::string(makes[k]) + " +level 0%,99.2% -depth 8 gray:" + raw);
        shell("convert -size 64x48 -depth 8 gray:" + raw + " -define png:color-type=0 PNG:src/m" +
              std::to_string(k + 1) + ".png");
        lines << "frame" << k << " mask " << host(raw) << '\n';
    }
    lines << "final mask formula\n";
    drive_.writeFile("cases.txt", lines.str());
    const std::string reference = effects::test::drawPython() + " '" TEST_DATA_DIR "/draw_reference.py' '" +
                                  host("old.ppm") + "' '" + host("new.ppm") + "' '" + drive_.host() + "' < '" +
                                  host("cases.txt") + "'";
    ASSERT_EQ(std::system(reference.c_str()), 0) << reference;
    ASSERT_GT(build("src " + path("src") + "\ncmpsrc " + path("src") +
                    "\nfname m*.png\nstart 1\nend 4\nsnap 1\nforalpha 1\ndest " + path("mask.dlt") + "\n"),
              0);

    TmAsyncDrawData job;
    job.duration = 100;
    job.setSourceFile(531, path("mask.dlt").c_str(), mask_.get(), 0, 0);
    job.setPicture(newPicture_.get(), 0, 0, -1, -1);
    job.setDestination(scheduler_->view(), TmAsyncDrawData::kBackground, 0, 0, -1, -1);
    TmAsyncDraw effect(scheduler_->view(), job);
    effect.enableExec();
    execAt(effect, kStart);
    for (int k = 0; k < kWrittenFrames; ++k) {
        execAt(effect, kStart + 10 + 100 * k);
        EXPECT_EQ(differingPixels("got" + std::to_string(k), host("frame" + std::to_string(k) + ".ppm")), 0)
            << "frame " << k;
        EXPECT_TRUE(effect.isExec());
    }
    execAt(effect, kStart + 50 + 100 * kWrittenFrames);
    EXPECT_EQ(differingPixels("gotFinal", host("final.ppm")), 0);
    EXPECT_FALSE(effect.isExec());
}

}  // namespace
