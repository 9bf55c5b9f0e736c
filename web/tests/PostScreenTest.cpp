// The social posting screen (action 351) against the fake service, headless
// on the fake clock, over the view-110 layout that post-screen-layout.py
// writes with its pictures (the one the window test shows): the refusals,
// every way out (exceptions included) and what it leaves behind, the
// blocks' texts, the opening compose and the refresh after a post, the
// keys, the commands' links and scenes, the post menu and the account
// change.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "adv/tests/CapturedSoundFixture.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Dialog.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/system/DesktopOpener.h"
#include "platform/text/CodePage.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/PelorinSelectView.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinDialogParam.h"
#include "system/PelorinSystem.h"
#include "system/tests/TwoButtonDialog.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/tests/LayerInputCounts.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/PostLinks.h"
#include "web/PostLists.h"
#include "web/PostMenu.h"
#include "web/PostScreen.h"
#include "web/tests/PostScreenFixture.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::DialogScript;
using viewport::test::layerInputCounts;
using Post = UxSocialClient::PostItem;

// The layout's layers (script ids = viewport layers here): the blocks and
// buttons, the texts, the enlarged CG.
constexpr int kScreenBlockLayer = 5;
constexpr int kScreenPrintLayer = 6;
constexpr int kScreenBlocks = 4;
constexpr int kScreenComposeItem = 1;
constexpr int kScreenCloseItem = 99;
// The buttons' place (inside the 640 x 480 host).
constexpr int kScreenComposeX = 500;
constexpr int kScreenCloseX = 560;
constexpr int kScreenButtonY = 20;
// A block's six print areas on the print layer: 400 x 15 each, one below
// the other, 40 pixels from the block's left.
constexpr int kScreenBlockHeight = 100;
constexpr int kScreenTextX = 40;
constexpr int kScreenTextWidth = 400;
constexpr int kScreenTextHeight = 15;
constexpr int kScreenTextAreas = 6;
// The system dialog that asks before a link opens, and its yes.
constexpr int kScreenUrlQuestion = 4;
constexpr int kScreenYes = 11;

Post screenPost(std::int64_t id, const char* text, const char* screenName = "someone") {
    Post post;
    post.id = id;
    post.text = text;
    post.screenName = screenName;
    return post;
}

class PostScreenTest : public web::test::PostScreenFixture {
protected:
    PostScreenTest() : PostScreenFixture(0x7193) { pf::installFakeClock(1000); }
    ~PostScreenTest() override {
        releaseSystem();
        pf::removeFakeClock();
    }
    void SetUp() override {
        PostScreenFixture::SetUp();
        // The render loop stopped: a test reads the layers while the screen
        // runs, and nothing but the test moves the clock.
        FCLayerViewport& v = viewport();
        {
            FCLock hold(v.getViewportLock());
            v.renderLoop().requestStop();
        }
        v.renderLoop().join();
        writeLayout();
        onScenario([&] {
            pelorin_->sreg(PelorinSystem::kSregWindowShowTime, 0);
            // Every post shown, plain ones without kana too.
            state().filters[2] = PostLists::kFilterAllKinds | PostLists::kFilterOtherTitles | PostLists::kFilterNoKana;
        });
        pf::clearOpenedAddresses();
    }

    // Stored search posts, fresh, so that the opening fetches nothing.
    void stored(std::vector<Post> posts) {
        onScenario([&] {
            state().searchPosts.clear();
            for (Post& post : posts) state().searchPosts.emplace(post.id, post);
            state().searchFetchTime.setNow();
        });
    }
    bool layerInUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    // The pixels of the print layer inside the block's print areas that
    // differ from the layer beside them (left of the areas).
    int inkInBlock(int block) {
        FCLock hold(viewport().getViewportLock());
        const UxLayerSurface& print = viewport().getLayer(kScreenPrintLayer)->getSurface();
        const int top = kScreenBlockHeight * block;
        const pf::DWORD clear = print.getPixel(kScreenTextX / 2, top + kScreenBlockHeight / 2);
        int ink = 0;
        for (int y = top; y < top + kScreenTextAreas * kScreenTextHeight; ++y) {
            for (int x = kScreenTextX; x < kScreenTextX + kScreenTextWidth; ++x) ink += print.getPixel(x, y) != clear;
        }
        return ink;
    }
    // The screen on a scenario thread while this thread plays; its result
    // (-1 when an exception passed out of it).
    int screen(const std::function<void()>& player) {
        int result = -1;
        playWhile(
            finished_,
            [&] {
                PelorinActionParams params;
                try {
                    result = pelorin_->action(PostScreen::kActionScreen, &params);
                } catch (const ExitScenarioException&) {
                    result = -1;
                } catch (const std::exception&) {
                    result = -2;
                }
            },
            player, "the posts screen");
        return result;
    }
    // The screen waits for input (false when it ended first).
    bool waiting() {
        return host::test::serveUntil([&] {
                   return finished_.load() || (viewport().acceptingInput().load() && manager_->isInputArmed());
               }) &&
               !finished_.load();
    }
    // The clock moved and every waiting thread settled.
    void advance(pf::DWORD ms) {
        pf::advanceFakeClock(ms);
        ASSERT_TRUE(pf::settleFakeSleepers());
    }
    void key(int code) { pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0); }
    void click(int x, int y, bool right = false) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        if (!right) pf::routeMouse(pf::WM_MOUSEMOVE, point);
        pf::routeMouse(right ? pf::WM_RBUTTONDOWN : pf::WM_LBUTTONDOWN, point);
        pf::routeMouse(right ? pf::WM_RBUTTONUP : pf::WM_LBUTTONUP, point);
    }
    // A press on a layer's background, where the wait reports the move
    // onto it first: the pointer is moved there, and once the screen has
    // taken that report and waits again, pressed and released. (Queued
    // with the move, the press would be flushed by the next wait, as a
    // player's press would while the screen handles the move.)
    // The count of the input's armings before the press, in `pressed`.
    void clickBackground(int x, int y, unsigned* pressed = nullptr) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        const unsigned armed = manager_->getInputArmings();
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        ASSERT_TRUE(host::test::serveUntil([&] { return manager_->getInputArmings() >= armed + 2; }));
        ASSERT_TRUE(waiting());
        if (pressed != nullptr) *pressed = manager_->getInputArmings();
        pf::routeMouse(pf::WM_LBUTTONDOWN, point);
        pf::routeMouse(pf::WM_LBUTTONUP, point);
    }
};

// Nothing shown without the settings file, without the service's consumer
// key, or with a layout without blocks (one debugger line).
TEST_F(PostScreenTest, RefusedOpeningsShowNothing) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool noBlocksLine;
    };
    const Case cases[] = {
        {"no settings file", [&] { runInDrive("rm -f game/res/c/posts.zpw"); }, false},
        {"no blocks", [&] { writeLayout(false); }, true},
        {"no consumer key", [&] { key_.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeLayout(true);
        c.prepare();
        platform::testing::DebugCapture debug;
        int result = 0;
        onScenario([&] {
            PelorinActionParams params;
            result = pelorin_->action(PostScreen::kActionScreen, &params);
        });
        EXPECT_EQ(result, PostScreen::kResult);
        EXPECT_FALSE(layerInUse(kScreenBlockLayer));
        EXPECT_FALSE(layerInUse(kScreenPrintLayer));
        int lines = 0;
        for (const std::string& line : debug.lines()) lines += line.find("no blocks") != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, c.noBlocksLine ? 1 : 0);
        EXPECT_EQ(server_.requestCount(), 0) << "nothing fetched";
    }
}

// Esc, Backspace, a right click and the close item each end the screen
// with 4096; the layers are gone and every layer's input is as before.
// While it is open, the two posts' blocks have ink in their print areas
// (the fonts under the backlog's keys of a layout of no preset), the two
// empty ones none.
TEST_F(PostScreenTest, EveryWayOutEndsWith4096AndLeavesNothing) {
    stored({screenPost(1, "one"), screenPost(2, "two")});
    const std::vector<int> before = layerInputCounts(viewport());
    struct Way {
        const char* what;
        std::function<void()> act;
    };
    const Way ways[] = {
        {"Esc", [&] { key(27); }},
        {"Backspace", [&] { key(8); }},
        {"the close item", [&] { click(kScreenCloseX + 5, kScreenButtonY + 5); }},
        {"a right click", [&] { click(100, 100, true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const int result = screen([&] {
            ASSERT_TRUE(waiting());
            EXPECT_TRUE(layerInUse(kScreenBlockLayer));
            EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2, 1, -1, -1}));
            for (int block = 0; block < kScreenBlocks; ++block) {
                if (block < 2) {
                    EXPECT_GE(inkInBlock(block), 20) << block;
                } else {
                    EXPECT_EQ(inkInBlock(block), 0) << block;
                }
            }
            way.act();
        });
        EXPECT_EQ(result, PostScreen::kResult);
        EXPECT_FALSE(layerInUse(kScreenBlockLayer));
        EXPECT_FALSE(layerInUse(kScreenPrintLayer));
        EXPECT_EQ(pelorin_->getPrintPostCount(), 0);
        EXPECT_EQ(layerInputCounts(viewport()), before);
    }
}

// The game ending while the screen waits: the exception passes on, and
// the layers, the blocks, the input lock and the account store are dealt
// with on the way out.
TEST_F(PostScreenTest, AnExitMidLoopReleasesEverythingAndSavesTheStore) {
    stored({screenPost(1, "one")});
    std::string storePath;
    onScenario([&] {
        state().accounts.setGameClass(kClassName);
        ASSERT_TRUE(state().accounts.filePath(storePath));
        ASSERT_TRUE(state().accounts.remember("player", "TK", "TS"));
        ASSERT_TRUE(state().accounts.save());
    });
    const std::vector<int> before = layerInputCounts(viewport());
    const int result = screen([&] {
        ASSERT_TRUE(waiting());
        // Gone from the disk while the screen holds it: the way out writes it.
        std::filesystem::remove(storePath);
        manager_->requestQuit();
    });
    EXPECT_EQ(result, -1) << "the exit travels on";
    EXPECT_FALSE(layerInUse(kScreenBlockLayer));
    EXPECT_FALSE(layerInUse(kScreenPrintLayer));
    EXPECT_EQ(pelorin_->getPrintPostCount(), 0);
    EXPECT_EQ(layerInputCounts(viewport()), before);
    EXPECT_TRUE(std::filesystem::exists(storePath)) << "the account store is saved";
}

// Page Down with three posts in four blocks moves nothing; Up and Down by
// one likewise stay at the top.
TEST_F(PostScreenTest, PageDownWithFewerPostsThanBlocksDoesNothing) {
    stored({screenPost(1, "one"), screenPost(2, "two"), screenPost(3, "three")});
    screen([&] {
        ASSERT_TRUE(waiting());
        const unsigned armed = manager_->getInputArmings();
        key(34);
        ASSERT_TRUE(host::test::serveUntil([&] { return manager_->getInputArmings() > armed; }));
        ASSERT_TRUE(waiting());
        EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 2, 1, -1}));
        EXPECT_EQ(state().topIndex, 0);
        key(27);
    });
}

// With the posting word's bit 2 the compose dialog opens 50 ms after the
// screen is shown, once. Then the compose button: the compose dialog
// cancelled, the current list is fetched again 2000 ms later, not before;
// a key in between cancels that.
TEST_F(PostScreenTest, TheOpeningComposeAndTheRefreshAfterAPost) {
    stored({screenPost(1, "one")});
    server_.setReply(R"({"statuses": []})");
    onScenario([&] { pelorin_->setPostStart(true); });
    DialogScript::instance().expect(PelorinSystem::kPostComposeTemplate).press(pf::IDCANCEL);
    const auto composed = [] {
        int count = 0;
        for (const auto& shown : DialogScript::instance().shown()) count += shown.templateName == "#198" ? 1 : 0;
        return count;
    };
    screen([&] {
        ASSERT_TRUE(waiting());
        advance(49);
        EXPECT_EQ(composed(), 0) << "not before 50 ms";
        advance(1);
        ASSERT_TRUE(host::test::serveUntil([&] { return composed() == 1; })) << "the compose dialog at 50 ms";
        ASSERT_TRUE(waiting());
        advance(1000);
        EXPECT_EQ(composed(), 1) << "only once";

        // A post (the dialog cancelled counts as done) schedules the refresh.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "refreshed" : "cancelled by a key");
            server_.forgetRequests();
            DialogScript::instance().expect(PelorinSystem::kPostComposeTemplate).press(pf::IDCANCEL);
            click(kScreenComposeX + 5, kScreenButtonY + 5);
            ASSERT_TRUE(host::test::serveUntil([&] { return DialogScript::instance().pending() == 0; }));
            ASSERT_TRUE(waiting());
            advance(1900);
            EXPECT_EQ(requestsTo("/search/"), 0) << "not before 2000 ms";
            if (round == 1) {
                const unsigned armed = manager_->getInputArmings();
                key(40);
                ASSERT_TRUE(host::test::serveUntil([&] { return manager_->getInputArmings() > armed; }));
                ASSERT_TRUE(waiting());
            }
            advance(100);
            if (round == 0) {
                EXPECT_TRUE(host::test::serveUntil([&] { return requestsTo("/search/") == 1; }))
                    << "the list is fetched again at 2000 ms";
            } else {
                advance(1000);
                EXPECT_EQ(requestsTo("/search/"), 0) << "the key cancelled the refresh";
            }
            ASSERT_TRUE(waiting());
        }
        key(27);
    });
}

// A click on a block's thumbnail: another title's CG post does nothing,
// this title's opens the enlarged CG until the player's input, a plain
// post that answers another opens the conversation.
TEST_F(PostScreenTest, AThumbnailClickOpensTheCgOrTheConversation) {
    constexpr int kCg = 300;
    // The layout's CG layer (exparamInt.2) as a viewport layer.
    const int kCgLayer = pelorin_->cmdLid2lid(60);
    FCVSurface24 picture(64, 48);
    picture.fill(0x00405060);
    onScenario([&] {
        FCString file;
        pelorin_->createCgFilename(file, kCg);
        FCFileUty::createFolderFor(file.getText());
        ASSERT_TRUE(UxGyuImage::saveSurfaceWithText(&picture, nullptr, file.getText(), 0, 0, nullptr, 0));
        pelorin_->setViewNoExperienceCg(true);
    });
    // Newest first: block 0 the answer, 1 this title's CG, 2 another
    // title's, 3 the post answered.
    Post answer = screenPost(5, "re", "ann");
    answer.inReplyToStatusId = 2;
    stored({screenPost(2, "b", "bob"), screenPost(3, "x $zz,1,s,3,4,300"), screenPost(4, "y $vt,1,s,3,4,300"),
            answer});
    const auto cgShown = [&] {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(kCgLayer) && viewport().getLayer(kCgLayer)->getLevel() == 16;
    };
    const auto viewIds = [&] {
        std::vector<std::int64_t> ids;
        for (const auto& entry : state().viewPosts) ids.push_back(entry.first);
        return ids;
    };
    // The thumbnail's middle (area 9: 32 x 32 at the block's corner).
    const auto thumbnail = [](int block) { return 100 * block + 16; };
    screen([&] {
        ASSERT_TRUE(waiting());
        ASSERT_EQ(shownIds(), (std::vector<std::int64_t>{5, 4, 3, 2}));
        const std::vector<std::int64_t> before = viewIds();

        // The press ends the wait (the loop waits anew) and opens nothing.
        unsigned pressed = 0;
        clickBackground(16, thumbnail(2), &pressed);
        ASSERT_TRUE(host::test::serveUntil([&] { return manager_->getInputArmings() >= pressed + 2; }));
        advance(1000);
        ASSERT_TRUE(waiting());
        EXPECT_FALSE(layerInUse(kCgLayer)) << "another title's CG is not shown";
        EXPECT_EQ(viewIds(), before);

        clickBackground(16, thumbnail(1));
        // The grow and the fade run on the clock; the view then waits.
        const bool shown = host::test::serveUntil([&] {
            pf::advanceFakeClock(5);
            EXPECT_TRUE(pf::settleFakeSleepers());
            return cgShown() && manager_->isInputArmed();
        });
        ASSERT_TRUE(shown) << "this title's CG fills the screen and waits";
        const unsigned armed = manager_->getInputArmings();
        key(13);
        // Taken before the clock moves: a time-out's new wait could let
        // the key fall between two waits.
        ASSERT_TRUE(host::test::serveUntil(
            [&] { return !manager_->isInputArmed() || manager_->getInputArmings() > armed; }));
        for (int step = 0; step < 500 && layerInUse(kCgLayer); ++step) advance(10);
        EXPECT_FALSE(layerInUse(kCgLayer)) << "removed after the input";
        ASSERT_TRUE(host::test::serveUntil([&] { return manager_->getInputArmings() > armed; }));
        ASSERT_TRUE(waiting());
        EXPECT_EQ(viewIds(), before);

        // The mode is looked at only once the screen waits again after the
        // click: its thread sets it meanwhile.
        clickBackground(16, thumbnail(0), &pressed);
        ASSERT_TRUE(host::test::serveUntil([&] {
            return manager_->getInputArmings() >= pressed + 2 && manager_->isInputArmed() &&
                   pelorin_->getPostMode() == PelorinSocialState::kModeView;
        }));
        ASSERT_TRUE(waiting());
        EXPECT_EQ(viewIds(), (std::vector<std::int64_t>{2, 5}));
        EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2, 5, -1, -1}));
        key(27);
    });
}

// The questions the script's dialogs were asked, each answered yes.
std::vector<int> screenDialogsAsked;
int screenAnswerYes(PelorinSystem& /*system*/, const PelorinDialogParam& dialog, int /*flags*/, int /*timeout*/,
                    int /*fadeSlot*/) {
    screenDialogsAsked.push_back(dialog.dialogId());
    return dialog.getValue(0);
}

std::string screenItemText(pf::HWND dialog, int item) {
    return pf::toUtf8(932, FCDialog::getItemText(dialog, item).getText()).value_or("");
}
bool screenItemEnabled(pf::HWND dialog, int item) { return pf::IsWindowEnabled(pf::GetDlgItem(dialog, item)) != 0; }
bool screenItemChecked(pf::HWND dialog, int item) { return pf::IsDlgButtonChecked(dialog, item) != 0; }

// The screen's commands on a screen object of their own, over two blocks
// whose posts the tests give, with the script's link question (4) defined
// and answered yes.
class PostScreenCommands : public PostScreenTest {
protected:
    void SetUp() override {
        PostScreenTest::SetUp();
        screenDialogsAsked.clear();
        previousDialog_ = SystemServices::installUserDialog(&screenAnswerYes);
        onScenario([&] {
            ASSERT_TRUE(pelorin_->addDialog(dialog_test::twoButtons(kScreenUrlQuestion)));
            view_ = SystemServices::makeSelectView(*pelorin_);
            screen_ = std::make_unique<PostScreen>(*pelorin_, *view_->asPelorinView(), state());
            pelorin_->createPrintPost(2);
        });
    }
    void TearDown() override {
        onScenario([&] {
            screen_.reset();
            pelorin_->destroyPrintPost();
            view_.reset();
        });
        SystemServices::installUserDialog(previousDialog_);
        PostScreenTest::TearDown();
    }
    // The post shown in the block; its item for the test to fill.
    PelorinSystem::PostBlockItem& show(int block, const Post& post) {
        posts_[post.id] = post;
        onScenario([&] {
            PelorinSystem::PostBlock& shown = *pelorin_->getPrintPost(block);
            shown.releaseItem();
            PelorinSystem::PostBlockItem::setItem(shown, posts_[post.id], state().titleId);
        });
        return *pelorin_->getPrintPost(block)->item;
    }
    void command(int code, int p1) {
        onScenario([&] {
            FCString group("0");
            screen_->command(code, p1, 0, group);
        });
    }

    std::map<std::int64_t, Post> posts_;
    std::unique_ptr<SystemServices::SelectView> view_;
    std::unique_ptr<PostScreen> screen_;
    SystemServices::UserDialog previousDialog_ = nullptr;
};

// Links and addresses from posts and settings open only as web addresses,
// each after the script's question; a post with two links asks which.
TEST_F(PostScreenCommands, LinksOpenOnlyAsWebAddressesAfterTheQuestion) {
    struct Case {
        const char* what;
        int code;
        std::function<void(PelorinSystem::PostBlockItem&)> fill;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"a javascript client link", 30, [](auto& item) { item.clientUrl = "javascript:alert(1)"; }, {}},
        {"a file link", 31, [](auto& item) { item.links[0] = "file:///etc/passwd"; }, {}},
        {"a javascript store", 36, [&](auto&) { state().storeUrl = "javascript:alert(1)"; }, {}},
        {"a file buy-now", 37, [&](auto&) { state().buyNowUrl = "FILE:/etc/passwd"; }, {}},
        {"an https link", 31, [](auto& item) { item.links[0] = "https://example.test/a"; },
         {"https://example.test/a"}},
        {"an https client link", 30, [](auto& item) { item.clientUrl = "https://client.test/"; },
         {"https://client.test/"}},
        {"the store", 36, [&](auto&) { state().storeUrl = "http://store.test/vt"; }, {"http://store.test/vt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pf::clearOpenedAddresses();
        screenDialogsAsked.clear();
        state().storeUrl = "";
        state().buyNowUrl = "";
        c.fill(show(0, screenPost(5, "text")));
        command(c.code, 0);
        EXPECT_EQ(pf::openedAddresses(), c.opened);
        EXPECT_EQ(screenDialogsAsked, c.opened.empty() ? std::vector<int>{} : std::vector<int>{kScreenUrlQuestion});
    }

    // Two links: the choice dialog shows the text with its marks and one
    // radio a link (an empty one disabled); the second is chosen.
    pf::clearOpenedAddresses();
    PelorinSystem::PostBlockItem& item = show(1, screenPost(6, "see"));
    item.text = "see [L0] and [L1]";
    item.links[0] = "https://a.test/";
    item.links[1] = "https://b.test/";
    std::string text, first, second;
    bool thirdEnabled = true;
    DialogScript::instance()
        .expect(PostLinks::kLinkTemplate)
        .call([&](pf::HWND dialog) {
            text = screenItemText(dialog, 1001);
            first = screenItemText(dialog, 1021);
            second = screenItemText(dialog, 1022);
            thirdEnabled = screenItemEnabled(dialog, 1023);
        })
        .check(1022)
        .press(pf::IDOK);
    command(31, 1);
    EXPECT_EQ(first, "[L0]:https://a.test/");
    EXPECT_EQ(second, "[L1]:https://b.test/");
    EXPECT_FALSE(thirdEnabled);
    // Each mark stands apart in red between blanks, the text around in grey.
    EXPECT_NE(text.find("複数のURL"), std::string::npos) << text;
    EXPECT_NE(text.find("see  [L0]  and  [L1]"), std::string::npos) << text;
    EXPECT_EQ(text.find("【"), std::string::npos) << "the tags colour the text, they are not shown: " << text;
    EXPECT_EQ(pf::openedAddresses(), std::vector<std::string>{"https://b.test/"});
}

// A posted scene: names that leave the kbq folder or name no scenario ask
// nothing and request nothing; a listed one at a position past its end
// starts at its last record; Cancel in the trial dialog changes nothing.
TEST_F(PostScreenCommands, APostedSceneIsCheckedBeforeItIsOffered) {
    std::vector<kbq_test::RecordSpec> records(3);
    writeGameFile("kbq/listed.kbq", kbq_test::kbqFile(0, records));
    for (const char* name : {"..\\x", "a/b", "missing", ""}) {
        PelorinSystem::PostBlockItem& item = show(0, screenPost(7, "scene"));
        item.scenarioName = name;
        item.position = 1;
        command(35, 0);
        EXPECT_EQ(manager_->getSceneRequestFlags(), 0) << name;
    }
    PelorinSystem::PostBlockItem& item = show(0, screenPost(8, "scene"));
    item.scenarioName = "listed";
    item.position = 1000000000;
    DialogScript::instance().expect(PelorinSystem::kTestplayTemplate).press(pf::IDCANCEL);
    command(35, 0);
    EXPECT_EQ(manager_->getSceneRequestFlags(), 0) << "cancelled";
    DialogScript::instance().expect(PelorinSystem::kTestplayTemplate).check(1113, false).press(pf::IDOK);
    command(35, 0);
    EXPECT_EQ(manager_->getSceneRequestFlags() & FCUlvex::kSceneChangeRequest, FCUlvex::kSceneChangeRequest);
    EXPECT_STREQ(manager_->getSceneRequestName().getText(), "listed");
    EXPECT_EQ(manager_->getSceneRequestNumber(), 2) << "clamped to the last record";
}

// The menu of a post: the player's own offers the same user's posts and
// deleting, not answering; another's the reverse. Deleting the own post
// at the fake removes it from the three lists and reports bit 0.
TEST_F(PostScreenCommands, TheMenuOfTheOwnPostOffersDeleteAndDeletes) {
    onScenario([&] {
        FCString password;
        ASSERT_TRUE(pelorin_->prepareSocialUser(true, password));
    });
    struct Offer {
        const char* what;
        const char* author;
        bool sameUser, answer, remove;
        int checked;
    };
    const Offer offers[] = {{"own", "player", true, false, true, 1024}, {"another's", "someone", true, true, false, 1029}};
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.what);
        show(0, screenPost(77, "mine", o.author));
        bool sameUser = false, answer = false, remove = false, conversation = true, checked = false;
        DialogScript::instance()
            .expect(PostMenu::kMenuTemplate)
            .call([&](pf::HWND dialog) {
                sameUser = screenItemEnabled(dialog, 1024);
                answer = screenItemEnabled(dialog, 1029);
                remove = screenItemEnabled(dialog, 1030);
                conversation = screenItemEnabled(dialog, 1025);
                checked = screenItemChecked(dialog, o.checked);
                for (int unused : {1021, 1022, 1023, 1028}) EXPECT_FALSE(screenItemEnabled(dialog, unused)) << unused;
            })
            .press(pf::IDCANCEL);
        unsigned result = 1;
        onScenario([&] {
            scobjPrintArea a("pa.menu.a", 0), b("pa.menu.b", 0);
            result = PostMenu::socialPostMenu(*pelorin_, PostMenu::kMenu, 0, -2, -2, a, b, FCString("0"));
        });
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(sameUser, o.sameUser);
        EXPECT_EQ(answer, o.answer);
        EXPECT_EQ(remove, o.remove);
        EXPECT_FALSE(conversation) << "a post that answers nothing has no conversation";
        EXPECT_TRUE(checked);
    }

    server_.setReply(R"({"id_str": "77", "text": "mine", "user": {"id_str": "42", "screen_name": "player"}})");
    onScenario([&] {
        for (auto* list : {&state().searchPosts, &state().userPosts}) list->emplace(77, posts_[77]);
        state().viewPosts.emplace(77, &state().searchPosts.at(77));
        pelorin_->setGetForceTL(false);
    });
    show(0, screenPost(77, "mine", "player"));
    server_.forgetRequests();
    DialogScript::instance().expect(PostMenu::kMenuTemplate).check(1030).press(pf::IDOK);
    unsigned result = 0;
    onScenario([&] {
        scobjPrintArea a("pa.menu.a", 0), b("pa.menu.b", 0);
        result = PostMenu::socialPostMenu(*pelorin_, PostMenu::kMenu, 0, -2, -2, a, b, FCString("0"));
    });
    EXPECT_EQ(result, PostMenu::kDeleted);
    EXPECT_EQ(requestsTo("/statuses/destroy/77"), 1);
    EXPECT_EQ(state().searchPosts.count(77), 0u);
    EXPECT_EQ(state().userPosts.count(77), 0u);
    EXPECT_EQ(state().viewPosts.count(77), 0u);
    EXPECT_TRUE(pelorin_->isGetForceTL());
}

// The views the menu builds: the same user's posts newest first, and the
// conversation a post answers oldest first, each in the view mode.
TEST_F(PostScreenCommands, TheSameUserAndTheConversationViews) {
    Post answer = screenPost(4, "re", "bob");
    answer.inReplyToStatusId = 2;
    onScenario([&] {
        pelorin_->setPostMode(PelorinSocialState::kModeSearch, 2);
        for (const Post& post : {screenPost(1, "a", "ann"), screenPost(2, "b", "bob"), screenPost(3, "c", "ann"), answer})
            state().searchPosts.emplace(post.id, post);
    });
    const auto viewIds = [&] {
        std::vector<std::int64_t> ids;
        for (const auto& entry : state().viewPosts) ids.push_back(entry.first);
        return ids;
    };
    const auto menu = [&](int type) {
        onScenario([&] {
            scobjPrintArea a("pa.menu.a", 0), b("pa.menu.b", 0);
            PostMenu::socialPostMenu(*pelorin_, type, 0, -2, -2, a, b, FCString("0"));
        });
    };
    show(0, screenPost(3, "c", "ann"));
    menu(PostMenu::kSameUser);
    EXPECT_EQ(viewIds(), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 1}));
    EXPECT_EQ(pelorin_->getPostMode(), PelorinSocialState::kModeView);

    onScenario([&] { pelorin_->setPostMode(PelorinSocialState::kModeSearch, 2); });
    show(0, answer);
    menu(PostMenu::kConversation);
    EXPECT_EQ(viewIds(), (std::vector<std::int64_t>{2, 4}));
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2, 4}));
    EXPECT_EQ(state().searchPosts.at(2).replies, (std::set<pf::INT64>{4}));
}

// The account change: the box names the old user (none) and the new one,
// never the password; cancelled, the user and the token stay.
TEST_F(PostScreenCommands, TheAccountChangeBoxAndItsCancel) {
    std::string text;
    DialogScript::instance().expect(211).call([&](pf::HWND dialog) { text = screenItemText(dialog, 1001); }).press(
        pf::IDOK);
    command(22, 0);
    EXPECT_STREQ(pelorin_->getSocialUserName().getText(), "player");
    EXPECT_NE(text.find("認証なし"), std::string::npos) << text;
    EXPECT_NE(text.find("player"), std::string::npos) << text;
    EXPECT_EQ(text.find("pass"), std::string::npos) << "no password: " << text;
    EXPECT_TRUE(pelorin_->isGetForceTL());

    // A login keeps a token; a cancelled change keeps both.
    onScenario([&] {
        const std::unique_ptr<SystemServices::SocialClient> client = SystemServices::makeSocialClient(kClassName);
        ASSERT_TRUE(pelorin_->createSocialClient(client.get(), true));
    });
    ASSERT_TRUE(pelorin_->hasSocialToken());
    SystemServices::installSocialLoginDialog(
        [](PelorinSystem&, FCString&, FCString&) { return false; });
    command(22, 0);
    EXPECT_STREQ(pelorin_->getSocialUserName().getText(), "player");
    EXPECT_TRUE(pelorin_->hasSocialToken());
}

// A music post played on the capture back-end, the outputs paced by the
// test's clock: m01 (440 Hz) as the music playing, m02 (660 Hz) the
// post's piece.
class PostScreenMusic : private adv::test::CaptureBackendFirst, public PostScreenCommands {
protected:
    void SetUp() override {
        PostScreenCommands::SetUp();
        for (const auto& [name, pitch] : {std::pair{"m01", 440}, std::pair{"m02", 660}}) {
            const std::string base = std::string("game/res/s/m/") + name;
            runInDrive("mkdir -p game/res/s/m && sox -n -r 44100 -c 2 -b 16 " + base + ".wav synth 8 sine " +
                       std::to_string(pitch) + " gain -6 && oggenc -Q -o " + base + ".ogg " + base + ".wav");
        }
    }
    void TearDown() override {
        onScenario([&] { pelorin_->stopMusic(0, -1); });
        PostScreenCommands::TearDown();
        pf::resetSoundSettings();
    }
    // numpy's judgement of the capture (see kScreenMusicLevels).
    std::string levels(const char* mode) {
        const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
        drive_.writeFile("heard.raw", std::string(bytes.begin(), bytes.end()));
        drive_.writeFile("levels.py", kLevels);
        return host::test::commandOutput("cd '" + drive_.host() + "' && " + web::test::postScreenPython() +
                                         " levels.py heard.raw " + mode + " 2>&1");
    }

    // The levels of 440 and 660 Hz per 100 ms window of the left channel
    // from the first sounding frame, relative to the steady level of the
    // piece heard last. "fade": 440 alone and steady first, 660 alone
    // last, both falling and rising without a step back over 8 to 12
    // windows between. "once": 660 at its level from the first window on,
    // no 440.
    static constexpr char kLevels[] = R"PY(import sys
import numpy as np
frames = np.fromfile(sys.argv[1], dtype='<i2').reshape(-1, 2)
zero = (frames == 0).all(axis=1)
sounding = np.nonzero(~zero)[0]
frames, zero = frames[sounding[0]:sounding[-1] + 1], zero[sounding[0]:sounding[-1] + 1]
# Silence of 64 frames or more inside the sound is the output running dry
# on a loaded machine: dropped, and no window is judged across the cut.
keep = np.ones(len(frames), bool)
edges = np.diff(np.concatenate(([0], zero.astype(int), [0])))
for a, b in zip(np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]):
    if b - a >= 64:
        keep[a:b] = False
cuts = np.cumsum(keep)[np.nonzero(np.diff(keep.astype(int)) == 1)[0]]
x = frames[keep][:, 0].astype(float)
W = 4410
def amplitudes(a):
    t = np.arange(a, a + W) / 44100
    basis = np.column_stack([f(2 * np.pi * p * t) for p in (440, 660) for f in (np.sin, np.cos)])
    c, *_ = np.linalg.lstsq(basis, x[a:a + W], rcond=None)
    return np.hypot(c[0], c[1]), np.hypot(c[2], c[3])
lv = np.array([amplitudes(a) for a in range(0, len(x) - W + 1, W)
               if not ((cuts > a) & (cuts < a + W)).any()])
full = np.median(lv[-3:, 1])
low, high, both = 0.05 * full, lv[:, 1] > 0.05 * full, (lv[:, 0] > 0.05 * full) & (lv[:, 1] > 0.05 * full)
bad = []
if sys.argv[2] == 'fade':
    if not (np.abs(lv[:3, 0] - full) < low).all() or (lv[:3, 1] > low).any():
        bad.append('not the old piece alone first: %s' % lv[:3])
    if (lv[-3:, 0] > low).any():
        bad.append('the old piece heard last')
    if not 8 <= both.sum() <= 12:
        bad.append('both heard in %d windows' % both.sum())
    if (np.diff(lv[:, 0]) > low).any() or (np.diff(lv[:, 1]) < -low).any():
        bad.append('a step back: %s' % np.round(lv / full, 2).tolist())
else:
    if lv[0, 1] < 0.9 * full or (lv[:, 0] > low).any():
        bad.append('not at once: %s' % np.round(lv[:4] / full, 2).tolist())
print('ok' if not bad else '; '.join(bad) + ' ' + str(np.round(lv).tolist()))
)PY";
};

// Command 34 on a music post: over playing music the post's piece
// cross-fades in 1000 ms (the call returns when it is done), with no
// music it starts at once at its level.
TEST_F(PostScreenMusic, AMusicPostCrossFadesOverMusicAndStartsAtOnceOtherwise) {
    PelorinSystem::PostBlockItem& item = show(0, screenPost(9, "listen"));
    item.kind = PelorinSystem::PostBlockItem::kKindMusic;
    item.contentId = 2;
    const auto play = [&] {
        FCString group("0");
        screen_->command(34, 0, 0, group);
        EXPECT_EQ(pelorin_->playingMusic(), 2);
    };
    platform::testing::FakeClockSteps clock{platform::testing::FakeClockSteps::InstalledClock{}};
    pf::clearCapturedSound();
    clock.runPaced([&] {
        EXPECT_EQ(pelorin_->playMusic(1, 0, 144, 144, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
    });
    clock.advanceFor(500);
    const unsigned fade = clock.runPaced(play);
    EXPECT_GE(fade, 1000u);
    EXPECT_LE(fade, 1100u * 13 / 10);
    clock.advanceFor(1000);
    EXPECT_EQ(levels("fade"), "ok\n");

    clock.runPaced([&] { pelorin_->stopMusic(0, -1); });
    clock.advanceFor(200);
    pf::clearCapturedSound();
    EXPECT_LE(clock.runPaced(play), 50u) << "no fade";
    clock.advanceFor(600);
    EXPECT_EQ(levels("once"), "ok\n");
    clock.runPaced([&] { pelorin_->stopMusic(0, -1); });
}

}  // namespace
