// The movie commands run by the executor over the 800 x 600 main view:
// the script file names refused, LEAVEMOVIE's flags under the instant
// rule, PLAYVIDEO with movies disabled showing its after-picture colour in
// the layer, and ENTERMOVIE's composite picture: the window's size for
// sizes 0, none for a movie whose size cannot be measured or whose name
// leaves the game folder; a clip made by ffmpeg measured for its
// composite picture and entered.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "commands/tests/CommandsTestSupport.h"
#include "effects/AsyncMovie.h"
#include "effects/AsyncMovieShifter.h"
#include "effects/UxAsyncSubsystem.h"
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
};
VideoHostScript* videoHostScript = nullptr;
pf::WNDPROC videoHostPrevious = nullptr;

pf::LRESULT videoHostProcedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kMoviePlay && videoHostScript != nullptr) {
        ++videoHostScript->plays;
        videoHostScript->request = *reinterpret_cast<const MoviePlayRequest*>(lParam);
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
    videoHostScript = &script;
    videoHostPrevious = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
        host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&videoHostProcedure)));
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
    pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(videoHostPrevious));
    videoHostScript = nullptr;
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

}  // namespace
