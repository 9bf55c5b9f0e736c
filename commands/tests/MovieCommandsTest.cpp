// The movie commands run by the executor over the 800 x 600 main view:
// the script file names refused, LEAVEMOVIE's flags under the instant
// rule, PLAYVIDEO with movies disabled showing its after-picture colour in
// the layer, and ENTERMOVIE's composite picture: the window's size for
// sizes 0, none for a movie whose size cannot be measured or whose name
// leaves the game folder.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "commands/tests/CommandsTestSupport.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

constexpr int kMovieLayer = 5;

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

}  // namespace
