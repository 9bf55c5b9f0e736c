// The movie commands run by the executor over the 800 x 600 main view:
// the script file names refused, LEAVEMOVIE's flags under the instant
// rule, PLAYVIDEO with movies disabled showing its after-picture colour in
// the layer, and ENTERMOVIE's composite picture: the window's size for
// sizes 0, none for a movie whose size cannot be measured or whose name
// leaves the game folder; a clip made by ffmpeg measured for its
// composite picture and entered. Sub-command 42's movie viewer showing a
// clip's frames in the listed layer for its first second on the fake
// clock, and its video viewer asking the host for each listed video.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/tests/MovieClipTools.h"
#include "commands/tests/CommandsTestSupport.h"
#include "effects/AsyncMovie.h"
#include "effects/AsyncMovieShifter.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/DeltaAnimationTicks.h"
#include "host/HostRequests.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

constexpr int kMovieLayer = 5;

// The host window's answers to the video requests: what it was asked and
// its refusal (1), so that nothing plays.
struct VideoHostScript {
    int plays = 0;
    MoviePlayRequest request;
    std::vector<std::string> files;
};
VideoHostScript* videoHostScript = nullptr;
pf::WNDPROC videoHostPrevious = nullptr;

pf::LRESULT videoHostProcedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kMoviePlay && videoHostScript != nullptr) {
        ++videoHostScript->plays;
        videoHostScript->request = *reinterpret_cast<const MoviePlayRequest*>(lParam);
        videoHostScript->files.push_back(videoHostScript->request.file.getText());
        return 1;
    }
    return pf::CallWindowProcA(videoHostPrevious, window, message, wParam, lParam);
}

class MovieCommands : public commands_test::CommandsFixture {
protected:
    MovieCommands() {
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(kMovieLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
        viewport().showLayer(kMovieLayer, 255, 16);
    }
    void prepareWork() {
        onScenario([&] { exec_->createWork24(kViewWidth, kViewHeight); });
    }
    FCVSurface24* composite() { return exec_->getCompositeWork(); }
    // The host window answers the video requests by the script until the
    // test ends.
    void scriptVideoHost(VideoHostScript& script) {
        videoHostScript = &script;
        videoHostPrevious = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
            host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&videoHostProcedure)));
    }
    void unscriptVideoHost() {
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(videoHostPrevious));
        videoHostScript = nullptr;
    }
    // Sub-command 42's viewer of the kind over the list, in an editor mode.
    std::string viewerScript(int kind, const std::string& list) {
        return "Vantrel | \"42,0,2," + std::to_string(kind) + "," + list + "\"\n";
    }
    // The movie layer's colour 1, which an after-picture colour sets.
    std::array<int, 3> layerColour() {
        FCLock hold(viewport().getViewportLock());
        const pf::RGBQUAD entry = viewport().getLayer(kMovieLayer)->getSurface().surface8()->getColorTable()[1];
        return {entry.rgbRed, entry.rgbGreen, entry.rgbBlue};
    }
};

TEST(MovieCommandNames, ScriptFileNamesStayBelowTheGameFolder) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"movie\\op.mpg", true}, {"op.mpg", true},           {"a..b.mpg", true},  {"..\\op.mpg", false},
        {"movie/../../x", false}, {"movie\\..", false},      {"\\op.mpg", false}, {"/etc/passwd", false},
        {"C:op.mpg", false},      {"C:\\movie\\op.mpg", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PelorinSystem::isScriptFileNameSafe(c.name), c.safe) << c.name;
    EXPECT_FALSE(PelorinSystem::isScriptFileNameSafe(nullptr));
}

TEST(MovieCommandNames, LeaveFlagsUnderTheInstantRule) {
    EXPECT_EQ(PelorinSystem::leaveMovieFlags(2, true), 0x82u);
    EXPECT_EQ(PelorinSystem::leaveMovieFlags(2, false), 0x2u);
}

// Movies disabled: the video is not played, the layer shows the
// after-picture's colour (bit 31 with 0xRRGGBB).
TEST_F(MovieCommands, DisabledVideoShowsTheColour) {
    onScenario([&] { exec_->setSystemOptionFlags(exec_->getSystemOptionFlags() | PelorinSystem::kOptionMoviesDisabled); });
    runScript("video", "PLAYVIDEO/1 | \"0,0x80123456,0,0,0,0,0,0,5,op.mpg\"\n");
    FCLock hold(viewport().getViewportLock());
    const pf::RGBQUAD entry = viewport().getLayer(kMovieLayer)->getSurface().surface8()->getColorTable()[1];
    EXPECT_EQ(entry.rgbRed, 0x12);
    EXPECT_EQ(entry.rgbGreen, 0x34);
    EXPECT_EQ(entry.rgbBlue, 0x56);
}

// Flag 2 with sizes 0 and no named picture: a composite of the window's
// size. A movie the size probe cannot open, or a name with "..", makes
// none.
TEST_F(MovieCommands, CompositePictureOfTheMovie) {
    prepareWork();
    assembleBlocks("composite", {
                                    "ENTERMOVIE/2 | \"0,-1,-1,5,0x8002,0,0,-1,-1,missing.mpg,comp\"\n",
                                    "ENTERMOVIE/2 | \"0,-1,-1,5,2,0,0,0,0,..\\\\op.mpg,NULL\"\n",
                                    "ENTERMOVIE/2 | \"0,-1,-1,5,2,10,20,0,0,missing.mpg,NULL\"\n",
                                });
    runBlock("composite", 0);
    EXPECT_EQ(composite(), nullptr) << "no composite picture of an unknown size";
    runBlock("composite", 1);
    EXPECT_EQ(composite(), nullptr);
    runBlock("composite", 2);
    ASSERT_NE(composite(), nullptr);
    EXPECT_EQ(composite()->getWidth(), kViewWidth);
    EXPECT_EQ(composite()->getHeight(), kViewHeight);
}

// PLAYVIDEO asks the host window to play the file (request 1115: its full
// path, the volume, the minimum time and the rectangle); the host refusing
// it, the layer shows the after-picture's colour. During a load replay the
// host is not asked and the after-picture shows all the same.
TEST_F(MovieCommands, TheHostIsAskedForTheVideoExceptDuringAReplay) {
    VideoHostScript script;
    scriptVideoHost(script);
    runScript("asked", "PLAYVIDEO/1 | \"-1,0x80123456,700,200,10,20,320,240,5,op.mpg\"\n");
    EXPECT_EQ(script.plays, 1);
    const std::string file = script.request.file.getText();
    EXPECT_TRUE(file.size() > 7 && file.compare(file.size() - 7, 7, "\\op.mpg") == 0) << file;
    EXPECT_NE(file, "op.mpg") << "the full path";
    EXPECT_EQ(script.request.volume, 200);
    EXPECT_EQ(script.request.minimumTime, 700u);
    EXPECT_EQ(script.request.rectangle, FCRect(10, 20, 330, 260));
    EXPECT_EQ(layerColour(), (std::array<int, 3>{0x12, 0x34, 0x56}));

    assemble("replayed", "PLAYVIDEO/1 | \"-1,0x80654321,0,0,0,0,0,0,5,op.mpg\"\n");
    run("replayed", 0, 100);
    EXPECT_EQ(script.plays, 1) << "not asked during the replay";
    EXPECT_EQ(layerColour(), (std::array<int, 3>{0x65, 0x43, 0x21}));
    unscriptVideoHost();
}

// A clip that ffmpeg makes (320 x 240): ENTERMOVIE measures it for the
// named composite picture (a clip that cannot be measured enters nothing,
// above), makes that picture from its file, and the movie enters slot 0
// on its layer, where CTRLMOVIE controls it; LEAVEMOVIE at once empties
// the slot.
TEST_F(MovieCommands, AMeasuredClipEntersWithItsCompositePictureAndTakesControls) {
    prepareWork();
    const std::string game = "cd '" + drive_.hostPath("game") + "' && ";
    ASSERT_TRUE(host::test::run(game + "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 1 op.mpg"));
    ASSERT_TRUE(host::test::run(game + "convert -size 64x48 xc:red PNG24:comp.png"));
    runScript("measured", "ENTERMOVIE/2 | \"0,-1,-1,5,2,0,0,-1,-1,op.mpg,comp.png\"\n");
    ASSERT_NE(composite(), nullptr);
    EXPECT_EQ(composite()->getWidth(), 64) << "the named picture's own size";
    EXPECT_EQ(composite()->getHeight(), 48);
    onScenario([&] {
        AsyncMovie* movie = exec_->asyncSubsystem().movieAt(0);
        ASSERT_NE(movie, nullptr);
        EXPECT_STREQ(movie->getName().getText(), "op.mpg");
        EXPECT_EQ(movie->getLayer(), kMovieLayer);
        EXPECT_NE(movie->getMovie(), nullptr);
    });
    // CTRLMOVIE through the slot's shifter, which keeps the last control:
    // flags 0x100 pass the switch false, flags 0x8 true.
    onScenario([&] { exec_->asyncSubsystem().createMovieShifter(0, "3,100,30"); });
    const auto shifted = [&] {
        AsyncMovieShifter shifter;
        onScenario([&] { EXPECT_TRUE(exec_->asyncSubsystem().getMovieShifter(0, shifter)); });
        return shifter;
    };
    runScript("held", "CTRLMOVIE/1 | \"0,0x108,,,,,3,,0\"\n");
    AsyncMovieShifter shifter = shifted();
    EXPECT_FALSE(shifter.m_immediate);
    EXPECT_EQ(shifter.m_param.getFlags() & 0xFFFFu, 0x108u);
    EXPECT_EQ(shifter.m_param.getLoopCount(), 3);
    runScript("switched", "CTRLMOVIE/1 | \"0,0x8,,,,,2,,0\"\n");
    shifter = shifted();
    EXPECT_TRUE(shifter.m_immediate);
    EXPECT_EQ(shifter.m_param.getFlags() & 0xFFFFu, 0x8u);
    EXPECT_EQ(shifter.m_param.getLoopCount(), 2);
    runScript("leave", "LEAVEMOVIE/1 | \"0,0x80,-1\"\n");
    onScenario([&] { EXPECT_EQ(exec_->asyncSubsystem().movieAt(0), nullptr); });
}

// The movie viewer plays picture 300's clip (each frame a colour of its
// own, ffmpeg the judge of which frame a pixel shows) in the group's layer
// and, no key pressed, waits for it to its end before it goes on; the
// group with id -1 is skipped. The render thread, paced by the test's
// clock steps, notes the layer's pixel at every tick: the frames come one
// after another, from the first to the last.
TEST_F(MovieCommands, TheMovieViewerShowsTheClipToItsEnd) {
    constexpr int kViewerLayer = 6;
    const std::string clip = drive_.hostPath("game/res/g/ev/03/0300.mpg");
    std::filesystem::create_directories(std::filesystem::path(clip).parent_path());
    ASSERT_TRUE(movieclips::makeNumberedColourClip(clip, 64, 48, "2"));
    const std::vector<unsigned> frames = movieclips::framePixels(clip, 10, 10);
    ASSERT_EQ(frames.size(), 50u);
    {
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(kViewerLayer, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1,
                               FCLayerViewport::kLayerFullColour);
        viewport().showLayer(kViewerLayer, FCLayerViewport::kNoTransition, 16);
    }
    assemble("viewer", viewerScript(3, "-1.6.0.0.300." + std::to_string(kViewerLayer) + ".0.0."));
    manager_->getHostBlock().editorMode = 1;
    delta_ticks::gWatch = {kViewerLayer, -1, 10, 10};
    unsigned elapsed = 0;
    const std::vector<delta_ticks::Tick> ticks =
        delta_ticks::ticksWhile(viewport(), exec_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            elapsed = clock.runPaced([&] { EXPECT_EQ(exec_->liteExec("kbq\\viewer.kbq", 0, 0, 0), 0); });
        });
    manager_->getHostBlock().editorMode = 0;
    EXPECT_GE(elapsed, 1900u) << "the viewer waited for the clip's end";
    onScenario([&] { EXPECT_EQ(exec_->asyncSubsystem().movieAt(0), nullptr) << "left"; });
    std::vector<int> shown;
    for (const delta_ticks::Tick& t : ticks) {
        const int frame = movieclips::frameOfColour(frames, t.pixel, 8);
        if (frame >= 0 && (shown.empty() || shown.back() != frame)) shown.push_back(frame);
    }
    ASSERT_GE(shown.size(), 20u) << "the clip's frames in the layer";
    EXPECT_LE(shown.front(), 3) << "from the clip's start";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "one after another";
    EXPECT_GE(shown.back(), 46) << "to its end";
}

// The video viewer asks the host window for each listed video in turn (id
// -1 skipped), the group's third field the picture shown after it and
// 2000 ms its least time; the host refusing, that picture, a colour, is
// drawn as the base picture.
TEST_F(MovieCommands, TheVideoViewerAsksTheHostForEachVideo) {
    VideoHostScript script;
    scriptVideoHost(script);
    manager_->getHostBlock().editorMode = 1;
    // 0x80123456 and 0x80654321 as the list's signed numbers.
    runScript("videos", viewerScript(4, "301.0.-2146290090.0.-1.0.-2146290090.0.302.0.-2140847327.0.301.0."));
    manager_->getHostBlock().editorMode = 0;
    ASSERT_EQ(script.files.size(), 2u) << "the last group of three fields is none";
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(script.files[0], "\\res\\g\\ev\\03\\0301.mpg")) << script.files[0];
    EXPECT_TRUE(endsWith(script.files[1], "\\res\\g\\ev\\03\\0302.mpg")) << script.files[1];
    EXPECT_EQ(script.request.minimumTime, 2000u);
    onScenario([&] {
        EXPECT_EQ(script.request.volume, exec_->volumeMovie());
        EXPECT_EQ(static_cast<pf::ULONG>(exec_->cgState().id), 0x80654321u) << "the last video's colour drawn";
    });
    runScript("video", viewerScript(4, "302.0.-2146290090.0."));
    unscriptVideoHost();
    EXPECT_EQ(script.plays, 2) << "outside an editor mode nothing is asked";
}

}  // namespace
