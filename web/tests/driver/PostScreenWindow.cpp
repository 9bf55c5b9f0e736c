// The posting screen in a real window, for post-screen-under-xvfb.sh: the
// platform thread started with the display of the run (SDL_VIDEODRIVER,
// DISPLAY), the posting screen's test fixture (a system object whose
// social client talks to the fake service, the layout that
// post-screen-layout.py writes), and the screen opened (action 351) with
// the two posts the fake's search answers.
// Once the screen waits for the player, the game folder's path is written
// to the file POST_SCREEN_READY names; when the file POST_SCREEN_STOP
// names appears (ten minutes at most), Esc closes the screen and the
// program ends, with 0 when the screen showed both posts and closed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/PlatformSession.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/PostLists.h"
#include "web/PostScreen.h"
#include "web/tests/PostScreenFixture.h"

namespace {

// The caption of the window the script grabs.
constexpr char kWindowCaption[] = "Vantrel Post Screen";
// The scheduler's tick, in milliseconds.
constexpr int kSchedulerInterval = 20;
// The fake's search answer: two posts, the newer (2) shown first.
constexpr char kTwoPosts[] =
    R"({"statuses": [)"
    R"({"id_str": "2", "created_at": "Wed Aug 27 13:08:45 +0000 2008", "text": "second post #vt",)"
    R"( "user": {"id_str": "7", "screen_name": "bob"}, "source": "web"},)"
    R"({"id_str": "1", "created_at": "Wed Aug 27 12:08:45 +0000 2008", "text": "first post #vt",)"
    R"( "user": {"id_str": "8", "screen_name": "ann"}, "source": "web"}],)"
    R"( "search_metadata": {"max_id_str": "0", "since_id_str": "0", "query": "q"}})";

// The platform thread on the display of the run, started before the
// fixture makes its windows.
class RealDisplayFirst {
protected:
    static const char* videoDriver() {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        return driver != nullptr && *driver != '\0' ? driver : "x11";
    }
    platform::testing::PlatformSession display_{videoDriver()};
};

class PostScreenWindow : private RealDisplayFirst, public web::test::PostScreenFixture {
protected:
    PostScreenWindow() : PostScreenFixture(0x7194) {}
    void SetUp() override {
        ASSERT_TRUE(display_.started()) << "the platform thread did not start on the display";
        PostScreenFixture::SetUp();
        pf::SetWindowTextA(top_.handle(), kWindowCaption);
        writeLayout();
        onScenario([&] {
            // The scheduler and the render thread run, as in a game: the
            // view is composed and shown as the screen draws.
            pelorin_->asyncSubsystem().start(kSchedulerInterval);
            // The view shown at once: nothing but the screen's own drawing
            // brings it to the window.
            pelorin_->sreg(PelorinSystem::kSregWindowShowTime, 0);
            // Every post shown, plain ones without kana too, fetched
            // without asking first.
            state().filters[2] = PostLists::kFilterAllKinds | PostLists::kFilterOtherTitles | PostLists::kFilterNoKana |
                                 PostLists::kFilterNoQuestion;
            // The player logged in at the fake before.
            const std::unique_ptr<SystemServices::SocialClient> client =
                SystemServices::makeSocialClient(pelorin_->scenarioPtr()->getSignature().name().getText());
            ASSERT_TRUE(client != nullptr && pelorin_->createSocialClient(client.get(), true));
        });
        server_.setReply(kTwoPosts);
    }
    // Serves the windows until done answers true or the seconds pass.
    static bool serveFor(int seconds, const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            platform::testing::pumpMessages();
            // Back at once for a message to serve; the files the script
            // writes are looked for again at the latest 5 ms on.
            pf::MsgWaitForMultipleObjects(0, nullptr, pf::FALSE, 5, pf::QS_ALLINPUT);
        }
        return true;
    }
};

TEST_F(PostScreenWindow, ShowsTheServicesTwoPostsUntilAsked) {
    const char* ready = std::getenv("POST_SCREEN_READY");
    const char* stop = std::getenv("POST_SCREEN_STOP");
    ASSERT_TRUE(ready != nullptr && stop != nullptr) << "POST_SCREEN_READY and POST_SCREEN_STOP name no files";
    int result = -1;
    playWhile(
        finished_,
        [&] {
            PelorinActionParams params;
            result = pelorin_->action(PostScreen::kActionScreen, &params);
        },
        [&] {
            // The opening fetches, logs in and draws; a loaded machine may
            // take long.
            ASSERT_TRUE(serveFor(120, [&] {
                return finished_.load() || (viewport().acceptingInput().load() && manager_->isInputArmed());
            })) << "the screen never waited for the player";
            ASSERT_FALSE(finished_.load()) << "the screen ended at once";
            EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2, 1, -1, -1}));
            EXPECT_GE(requestsTo("/search/"), 1) << "the posts came from the service";
            {
                const std::string written = std::string(ready) + ".part";
                std::ofstream(written) << drive_.host() << "/game\n";
                std::filesystem::rename(written, ready);
            }
            EXPECT_TRUE(serveFor(600, [&] { return finished_.load() || std::filesystem::exists(stop); }))
                << "no stop within ten minutes";
            pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, 27, 0);
        },
        "the posts screen");
    EXPECT_EQ(result, PostScreen::kResult);
}

}  // namespace
