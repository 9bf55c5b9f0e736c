// The demo game at level 1: the platform thread over SDL's display-less
// driver, the program's own GPU presenter (no warning that the scalers are
// missing), clicks pushed as SDL events at the program's real window, the
// time on the fake clock. The window shows the title picture, the clicks
// play the demo to its end, which exits with 0, and every frame reached
// the window through the presenter.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "game/tests/DemoGameFixture.h"
#include "host/FCUlvex.h"
#include "host/GpuPresenter.h"
#include "host/GpuSurfacePresenter.h"
#include "platform/testing/PlatformSession.h"
#include "platform/windows/Window.h"

namespace {

using namespace demo_game;

// The program's presenter, counting what it uploaded to its texture and
// drew into the window.
std::atomic<int> fullLevelUploads{0};
std::atomic<int> fullLevelDraws{0};

class FullLevelCountingPresenter final : public GpuPresenter {
public:
    explicit FullLevelCountingPresenter(std::unique_ptr<GpuPresenter> inner) : inner_(std::move(inner)) {}

    bool createDevice(int adapter, int deviceType, pf::HWND focusWindow, pf::DWORD behaviour,
                      const RendererPresentParameters& parameters) override {
        return inner_->createDevice(adapter, deviceType, focusWindow, behaviour, parameters);
    }
    void releaseDevice() override { inner_->releaseDevice(); }
    bool createTexture(pf::LONG width, pf::LONG height) override { return inner_->createTexture(width, height); }
    void releaseTexture() override { inner_->releaseTexture(); }
    bool upload(const pf::RECT& area, const void* rows, std::ptrdiff_t pitch) override {
        const bool done = inner_->upload(area, rows, pitch);
        if (done) ++fullLevelUploads;
        return done;
    }
    bool draw(const pf::RECT& source, int minFilter, int magFilter) override {
        const bool done = inner_->draw(source, minFilter, magFilter);
        if (done) ++fullLevelDraws;
        return done;
    }
    bool queryCaps(int monitor, RendererCaps& caps) const override { return inner_->queryCaps(monitor, caps); }

private:
    std::unique_ptr<GpuPresenter> inner_;
};

std::unique_ptr<GpuPresenter> makeFullLevelPresenter() {
    std::unique_ptr<GpuPresenter> inner = GpuSurfacePresenter::make();
    if (inner == nullptr) return nullptr;
    return std::make_unique<FullLevelCountingPresenter>(std::move(inner));
}

// The program's window: the top-level window of the main view.
pf::HWND fullLevelWindow() {
    const pf::HWND view = DemoPlayer::viewWindow();
    return view != nullptr ? pf::GetAncestor(view, pf::GA_ROOT) : nullptr;
}

// A left click at a point of the view, pushed as SDL events at the
// program's real window.
void fullLevelClick(int x, int y) {
    const pf::HWND window = fullLevelWindow();
    pf::POINT point{x, y};
    pf::ClientToScreen(DemoPlayer::viewWindow(), &point);
    pf::ScreenToClient(window, &point);
    EXPECT_TRUE(platform::testing::pushClick(window, point.x, point.y));
}

// The title's question as start.kbq places it; where the title's answer,
// the second answer of a chapter's question and a message are clicked.
constexpr char kFullLevelTitleQuestion[] = "200,380 599,587";
constexpr int kFullLevelTitleAnswerX = 400;
constexpr int kFullLevelTitleAnswerY = 428;
constexpr int kFullLevelSecondAnswerX = 400;
constexpr int kFullLevelSecondAnswerY = 274;
// A click at the message spot and one on the second answer in turn (each
// does nothing where the other is meant).
std::function<void(DemoPlayer&)> fullLevelMessageAndSecondAnswer() {
    return [round = 0](DemoPlayer&) mutable {
        if (round++ % 2 == 0) fullLevelClick(kDemoMessageX, kDemoMessageY);
        else fullLevelClick(kFullLevelSecondAnswerX, kFullLevelSecondAnswerY);
    };
}
// Grabs of the title the player takes before it gives up on its picture.
constexpr int kFullLevelTitleGrabs = 20;

// A screen mode of the demo's settings ([setting] DPMODE, none: the
// default), the main view's screen mode in the window that its default
// configuration gives, and whether the view is shown through the GPU
// presenter.
struct FullLevelMode {
    const char* setting;
    int viewMode;
    bool throughPresenter;
};

class DemoFullLevel : public DemoGame, public ::testing::WithParamInterface<FullLevelMode> {
protected:
    DemoFullLevel() {
        fullLevelUploads = 0;
        fullLevelDraws = 0;
        if (GetParam().setting[0] != '\0') setScreenMode(GetParam().setting);
    }

    // The setting written into the demo's "Vantrel.ini" on the drive (it
    // takes no part in the scenario key).
    void setScreenMode(const char* setting) {
        const std::string path = drive_.host() + "/prog/demo/Vantrel.ini";
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string ini = text.str();
        const std::size_t section = ini.find("[setting]");
        ASSERT_NE(section, std::string::npos);
        const std::size_t lineEnd = ini.find('\n', section);
        ASSERT_NE(lineEnd, std::string::npos);
        ini.insert(lineEnd + 1, std::string(setting) + "\n");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << ini;
    }

    platform::testing::PlatformSession session_{"dummy"};
};

// Pushed clicks, as a player's on the window: the title's answer, then the
// message spot and the second answer in turn ("いいえ", then "おわる") to
// the end. The title is grabbed from the real window once the game waits
// there and the grab shows the title picture outside the question (the
// frame may still be on its way).
TEST_P(DemoFullLevel, PushedClicksPlayTheDemoToItsEndOnTheWindow) {
    if (!session_.started()) GTEST_SKIP() << "SDL's dummy video driver cannot start";
    const std::string title = drive_.host() + "/title-shown.png";
    const std::string picture = std::string(DEMO_PNG_DIR) + "/title.png";
    std::atomic<int> grabs{0};
    std::atomic<bool> titleGrabbed{false};
    std::atomic<int> viewMode{-1};
    DemoPlayer player({
        {"the title on the window", [](DemoPlayer&) {},
         [&] {
             if (demoRegister(kDemoTitleRegister) != 0 || !DemoPlayer::waiting()) return false;
             viewMode = FCUlvex::instance()->getHostBlock().mainViewport.load()->getScreenMode();
             platform::testing::PlatformSession::sync();
             if (!platform::testing::writeShownFramePng(fullLevelWindow(), title)) return false;
             titleGrabbed = true;
             return ++grabs >= kFullLevelTitleGrabs || demoDifference(title, picture, kFullLevelTitleQuestion, false) == 0;
         }},
        {"the title's answer", [](DemoPlayer&) { fullLevelClick(kFullLevelTitleAnswerX, kFullLevelTitleAnswerY); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"the second answer", fullLevelMessageAndSecondAnswer(),
         [] { return demoBlock() == kDemoNoBlockId; }},
        {"the messages and \"おわる\"", fullLevelMessageAndSecondAnswer(),
         [] { return false; }},
    });
    const int exitCode = runDemoGame(nullptr, "", &makeFullLevelPresenter);
    player.stop();
    EXPECT_GE(player.stepsReached(), 3u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    // Every block of the way saved itself: the chapter's first, the
    // answer's and the last.
    for (const char* slot : {"a0", "a1", "a2"})
        EXPECT_TRUE(std::filesystem::is_regular_file(drive_.host() + "/data/vantrel/VantrelDemo/userdata/" + slot))
            << slot;
    EXPECT_EQ(viewMode.load(), GetParam().viewMode);
    // The frames went through the presenter into the window, or none did.
    EXPECT_EQ(fullLevelUploads.load() > 0, GetParam().throughPresenter) << fullLevelUploads.load() << " uploads";
    EXPECT_EQ(fullLevelDraws.load() > 0, GetParam().throughPresenter) << fullLevelDraws.load() << " draws";
    ASSERT_TRUE(titleGrabbed.load());
    EXPECT_EQ(std::system(("pngcheck -q '" + title + "' >/dev/null").c_str()), 0);
    EXPECT_EQ(demoDifference(title, picture, kFullLevelTitleQuestion, false), 0) << grabs.load() << " grabs";
    EXPECT_GT(demoDifference(title, picture, kFullLevelTitleQuestion, true), 0) << "the question is drawn";
}

// The default is a window of the view's size, shown unscaled; modes 1 and 3
// make a window the player may size, which scales the view: 1 by the
// software (balanced), 3 by the GPU with the point filter.
INSTANTIATE_TEST_SUITE_P(ScreenModes, DemoFullLevel,
                         ::testing::Values(FullLevelMode{"", 0, false}, FullLevelMode{"DPMODE=1", 17, false},
                                           FullLevelMode{"DPMODE=3", 0x20, true}));

}  // namespace
