// The game's host window with the engine manager, from a fake engine thread
// where a request needs one: the stack size, the close question, the
// requests that change nothing, the name entry over the demo's pictures
// (ImageMagick compares what it shows with the sheet they were cut from),
// the end of the scenario thread, and the module names that would leave
// the program's folder.
#include "game/UxGameHostWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Diagnostic.h"
#include "game/LaunchFlags.h"
#include "game/UxNameEntryWindow.h"
#include "game/tests/LaunchFixture.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowPicture.h"
#include "platform/text/CodePage.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::DialogScript;
using platform::testing::TestWindow;

// Handles this thread's messages until the condition holds. The host window belongs to the test's
// thread, so what another thread posts to it is handled only while this loop runs. The condition
// is tested first, so one that already holds returns true without pumping; after 20 seconds the
// answer is false instead of a hang.
bool serveHostUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        platform::testing::pumpMessages();
        // The short sleep leaves the processor to the other threads between two looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The windows around the engine are tested without one: a host window of
// these tests starts its engine only where a test lets it (the demo's).
class HostEngineHeld : public ::testing::Environment {
public:
    // gtest calls this once, before the first test of the program, and owns the environment object
    // registered below.
    void SetUp() override { UxGameHostWindow::holdEngine(true); }
};
::testing::Environment* const kHostEngineHeld = ::testing::AddGlobalTestEnvironment(new HostEngineHeld);

// A host window that does not start the engine by itself.
class PassiveHostWindow : public UxGameHostWindow {
public:
    using UxGameHostWindow::UxGameHostWindow;
    // Leaving this empty makes create() stop at the bare window, so getManager() is null until a
    // test calls startManager or startEngine itself.
    void afterCreate() override {}
};

class GameHostTest : public LaunchFixture {
protected:
    GameHostTest()
        : LaunchFixture("GameHostTest", "Game host test"),
          frame_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600}),
          host_(frame_.handle(), 0, 0, 640, 480) {}

    void SetUp() override {
        LaunchFixture::SetUp();
        // The window is created before the language is loaded, and the dialogs get their module
        // last, once its resources are there.
        ASSERT_EQ(host_.create(), 1);
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        ASSERT_TRUE(pf::setActiveCodePage(932));
        // The module set before is kept, because the setting is shared by all dialogs and has to
        // be put back for the next test.
        previousModule_ = FCDialog::setResourceModule(module_);
    }

    void TearDown() override {
        // The dialogs let go of the module before its resources are removed. gtest calls TearDown
        // even when an ASSERT ended SetUp early; previousModule_ is then still null.
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
        LaunchFixture::TearDown();
    }

    // The number serves only as a handle under which the bundle is registered; no module is loaded
    // there. Other bundles in these tests need numbers of their own.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7184});
    pf::HMODULE previousModule_ = nullptr;
    TestWindow frame_;
    // Declared after frame_, because its constructor takes the frame's handle and members are
    // built in the order of declaration. It is therefore also destroyed before the frame.
    PassiveHostWindow host_;
};

TEST_F(GameHostTest, TheScenarioStackIsKeptWithinItsLimits) {
    struct Case {
        int kilobytes;
        int bytes;
    };
    // 1000 KB is raised to the lower limit of 2048 KB, 4096 lies within the limits and is only
    // turned into bytes, and 100000 is cut to 32768 KB.
    for (const Case& c : {Case{1000, 2048 * 1024}, Case{4096, 4096 * 1024}, Case{100000, 32768 * 1024}})
        EXPECT_EQ(UxGameHostWindow::stackBytes(c.kilobytes), c.bytes) << c.kilobytes;
    FCUlvex* manager = host_.startManager(4096);
    ASSERT_NE(manager, nullptr);
    // The second call returns the existing manager and ignores its 8192, as the stack of 4096 KB
    // checked next shows.
    EXPECT_EQ(host_.startManager(8192), manager) << "one manager";
    EXPECT_EQ(manager->getScenarioStackSize(), 4096 * 1024);
    EXPECT_EQ(manager->getHost().getHwnd(), host_.getHwnd());
    EXPECT_EQ(manager->getTopWindow(), frame_.handle());
}

TEST_F(GameHostTest, TheCloseBoxAsksTheQuestionBoxAndOnlyYesCloses) {
    FCUlvex* manager = host_.startManager(0);
    ASSERT_NE(manager, nullptr);
    std::string caption;
    // The script's steps run in this order while the box is open. The caption is copied in the
    // middle one, because the window is gone once the button is pressed.
    DialogScript::instance()
        .expect(UxGameHostWindow::kCloseTemplate)
        .call([&](pf::HWND dialog) {
            char text[128] = {};
            pf::GetWindowTextA(dialog, text, sizeof text);
            caption = text;
        })
        .press(pf::IDNO);
    // The close command goes to the frame, as from a real close box. SendMessage comes back only
    // after the box has been answered, so the event can be checked at once.
    pf::SendMessageA(frame_.handle(), pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
    // A wait of 0 only looks at the event: WAIT_TIMEOUT means that No left it unset.
    EXPECT_EQ(manager->getQuitEvent().wait(0), pf::WAIT_TIMEOUT);
    EXPECT_EQ(caption, FCMessageTable::get(UxGameHostWindow::kCloseCaption, 0).getText());

    // An expectation answers one box, so the second question needs its own.
    DialogScript::instance().expect(UxGameHostWindow::kCloseTemplate).press(pf::IDYES);
    pf::SendMessageA(frame_.handle(), pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
    EXPECT_EQ(manager->getQuitEvent().wait(0), pf::WAIT_OBJECT_0);
    // The message is posted to the host and nothing pumps here, so it is still in the queue. The
    // equal lower and upper bounds pick out this message alone.
    pf::MSG endModal{};
    EXPECT_TRUE(pf::PeekMessageA(&endModal, host_.getHwnd(), FCUlvex::kHostEndModal, FCUlvex::kHostEndModal,
                                 pf::PM_REMOVE))
        << "closing ends the host's modal loops";
    // Only the manager's own tag is a close question.
    EXPECT_EQ(pf::SendMessageA(host_.getHwnd(), FCUlvex::kHostCloseQuestion, 0x12345679, 0), 0);
}

// Every language bundle holds the exit question; a box that cannot be
// shown answers -1, which is not yes.
TEST_F(GameHostTest, TheExitQuestionIsInEveryBundleAndAMissingOneIsNotYes) {
    for (const char* bundle : {"lang_jp.json", "lang_en.json", "lang_cns.json"}) {
        // One handle serves all three rounds, because each round removes its bundle at the end.
        const auto language = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7185});
        ASSERT_TRUE(pf::loadResourceBundle(language, std::string(BUNDLE_DIR) + "/" + bundle));
        FCDialog::setResourceModule(language);
        DialogScript::instance().expect(UxGameHostWindow::kCloseTemplate).press(pf::IDNO);
        // The question goes straight to the host with the right tag. No manager exists in this
        // test, so the answer is the box's own, the button pressed.
        EXPECT_EQ(pf::SendMessageA(host_.getHwnd(), FCUlvex::kHostCloseQuestion, FCUlvex::kCloseQuestionTag, 0),
                  pf::IDNO)
            << bundle;
        pf::removeResources(language);
    }
    // Nothing is registered under this handle, so there is no template to show and no box to
    // script. The -1 is not zero, so a caller has to compare the answer with IDYES, not just test
    // it for true. TearDown puts the earlier module back.
    FCDialog::setResourceModule(reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7186}));
    EXPECT_EQ(pf::SendMessageA(host_.getHwnd(), FCUlvex::kHostCloseQuestion, FCUlvex::kCloseQuestionTag, 0), -1);
}

TEST_F(GameHostTest, RequestsWithNothingToActOnChangeNothing) {
    struct Case {
        pf::UINT message;
        pf::WPARAM wParam;
        pf::LPARAM lParam;
        pf::LRESULT answer;
    };
    // A movie without name or record; a stop without a movie; a movie
    // report of another kind; a text input without a viewport; the watch
    // table before a watch window exists.
    TextInputRecord noViewport;
    for (const Case& c : {Case{HostRequests::kMoviePlay, 0, 0, -1}, Case{HostRequests::kMovieStop, 0, 0, 0},
                          Case{HostRequests::kMovieClick, 3, 0, 0},
                          Case{HostRequests::kTextInput, reinterpret_cast<pf::WPARAM>(&noViewport), 0, 0},
                          Case{HostRequests::kHostRequest, HostRequests::kWatchTable, 0, 0},
                          Case{HostRequests::kHostRequest, HostRequests::kWatchRedraw, 0, 0}}) {
        // The movie without a name is the one request that reports a failure, with -1; the others
        // answer 0. All of them have to cope with a host that has no manager.
        EXPECT_EQ(pf::SendMessageA(host_.getHwnd(), c.message, c.wParam, c.lParam), c.answer) << c.message;
        EXPECT_EQ(host_.getMovie(), nullptr);
    }
    // The frame's queue is looked at because a movie click of another kind must not be passed on
    // to it as a mouse click.
    pf::MSG posted{};
    EXPECT_FALSE(pf::PeekMessageA(&posted, frame_.handle(), pf::WM_LBUTTONDOWN, pf::WM_LBUTTONDOWN, pf::PM_NOREMOVE))
        << "no click went to the frame";
    EXPECT_EQ(host_.getManager(), nullptr) << "no request made a manager";
}

TEST_F(GameHostTest, TheNameEntryEditsTheSendersNamesWithoutItsPictures) {
    // No "res\name" pictures here: the entry works over an empty picture.
    FCString names[4] = {FCString("a"), FCString("b"), FCString("c"), FCString("d")};
    int step = 0;
    // The request below does not return until the entry ends, so the test cannot act after sending
    // it. The timer of this small window acts instead, its ticks being handled by the entry's own
    // loop.
    TestWindow ticker(pf::WS_POPUP, pf::RECT{0, 0, 1, 1}, nullptr,
                      [&](pf::HWND window, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          if (message != pf::WM_TIMER) return std::nullopt;
                          // The first tick types over the "a" of the first field. The result is
                          // "Q" and not "aQ", so the typing replaced the old name.
                          if (step == 0) pf::routeChar('Q');
                          if (step == 1) {
                              // The timer is stopped first, so no more ticks are produced. The end
                              // message has no window and goes to the queue of this thread, where
                              // the entry's loop finds it.
                              pf::KillTimer(window, 1);
                              pf::PostMessageA(nullptr, FCUlvex::kHostEndModal, 0, 0);
                          }
                          ++step;
                          return 0;
                      });
    pf::SetTimer(ticker.handle(), 1, 10);
    // The names are passed by address and edited in place, so the array must live until the call
    // returns.
    EXPECT_EQ(pf::SendMessageA(host_.getHwnd(), HostRequests::kNameEntry, reinterpret_cast<pf::WPARAM>(names), 0), 0);
    EXPECT_STREQ(names[0].getText(), "Q") << "the engine's end took the field's typing";
    EXPECT_STREQ(names[1].getText(), "b");
    EXPECT_STREQ(names[3].getText(), "d");
}

// The demo's name-entry pictures as the build makes them, in the current
// folder of the test, and the sheet ImageMagick drew them on.
class DemoNamePictures {
public:
    // Copies the pictures na000 to na004 under res/name of a temporary drive and makes its root
    // the current folder, from which the relative names are found.
    DemoNamePictures() {
        for (int picture = 0; picture < 5; ++picture) {
            const std::string name = "res/name/na00" + std::to_string(picture) + ".mcg";
            std::ifstream in(std::string(GAME_DIR) + "/demo/" + name, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A constructor cannot use ASSERT, so a missing picture is recorded and the copying
            // goes on.
            EXPECT_FALSE(bytes.empty()) << name << " is not in the built demo";
            drive_.writeFile(name, bytes);
        }
        // The old folder is read before the change, for the destructor to return to.
        pf::GetCurrentDirectoryA(sizeof previous_, previous_);
        EXPECT_TRUE(pf::SetCurrentDirectoryA(drive_.root().c_str()));
    }
    // This body runs before drive_ is destroyed, so the drive's folder is no longer the current
    // one when the member goes.
    ~DemoNamePictures() { pf::SetCurrentDirectoryA(previous_); }
    // A copy would change the current folder back a second time, when it was destroyed.
    DemoNamePictures(const DemoNamePictures&) = delete;
    DemoNamePictures& operator=(const DemoNamePictures&) = delete;

    std::string hostPath(const std::string& name) const { return drive_.hostPath(name); }

    // How many pixels of the area (width x height+x+y) of a shot differ from
    // the sheet's at (sheetX, sheetY), as ImageMagick counts them.
    static std::string differing(const std::string& shot, int width, int height, int x, int y, int sheetX,
                                 int sheetY) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        // The shot is cut with -crop, while the sheet is read with the area in brackets after its
        // name: for the key panel [190x450+0+150].
        const std::string command = "convert '" + shot + "' -crop " + size + "+" + std::to_string(x) + "+" +
                                    std::to_string(y) + " +repage png:- | compare -metric AE png:- '" +
                                    std::string(DEMO_NAME_SHEET) + "[" + size + "+" + std::to_string(sheetX) + "+" +
                                    std::to_string(sheetY) + "]' null: 2>&1";
        std::string out;
        // A failed command leaves an error text or nothing, and the callers accept only "0", so it
        // cannot pass for a match.
        if (std::FILE* pipe = popen(command.c_str(), "r")) {
            char text[256] = {};
            while (std::fgets(text, sizeof text, pipe) != nullptr) out += text;
            pclose(pipe);
        }
        return out;
    }

private:
    platform::testing::TempDrive drive_;
    char previous_[pf::MAX_PATH] = {};
};

TEST_F(GameHostTest, TheNameEntryShowsTheDemosPicturesAndLightsItsButtons) {
    // Declared first, so the current folder is set before the entry looks for its pictures and is
    // restored only after the host and the frame are gone.
    DemoNamePictures pictures;
    // A popup without a border: the shot starts at the client's corner, so positions in it are
    // those of the entry, which fills all 800 x 600.
    TestWindow frame(pf::WS_POPUP | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600});
    PassiveHostWindow host(frame.handle(), 0, 0, 800, 600);
    ASSERT_EQ(host.create(), 1);
    const std::string finishLit = pictures.hostPath("finish-lit.png");
    const std::string resetLit = pictures.hostPath("reset-lit.png");
    const std::string finishAgain = pictures.hostPath("finish-again.png");
    // Puts the cursor 10 pixels inside the button's corner, in screen coordinates as SetCursorPos
    // needs them. No click follows; pointing alone must light the button.
    const auto pointAt = [&](int button) {
        const FCRect rect = UxNameEntryWindow::buttonRect(button);
        pf::POINT point{rect.getLeft() + 10, rect.getTop() + 10};
        pf::ClientToScreen(frame.handle(), &point);
        pf::SetCursorPos(point.x, point.y);
    };
    // A step a tick, each after what the one before caused was handled.
    const std::vector<std::function<void()>> steps = {
        [&] { pointAt(1); },
        [&] { EXPECT_TRUE(platform::testing::writeWindowPng(frame.handle(), finishLit)); },
        [&] { pointAt(2); },
        [&] { EXPECT_TRUE(platform::testing::writeWindowPng(frame.handle(), resetLit)); },
        [&] { pointAt(1); },
        [&] { EXPECT_TRUE(platform::testing::writeWindowPng(frame.handle(), finishAgain)); },
        [&] { pf::PostMessageA(nullptr, FCUlvex::kHostEndModal, 0, 0); },
    };
    // The cursor goes to finish, to reset and back to finish, with a shot after each, so both
    // buttons are seen lit and also after the cursor has left them.
    std::size_t next = 0;
    TestWindow ticker(pf::WS_POPUP, pf::RECT{0, 0, 1, 1}, nullptr,
                      [&](pf::HWND window, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          if (message != pf::WM_TIMER) return std::nullopt;
                          // The index is checked because a tick may already be waiting when the
                          // timer is stopped; it must not run past the last step.
                          if (next < steps.size()) steps[next++]();
                          if (next == steps.size()) pf::KillTimer(window, 1);
                          return 0;
                      });
    pf::SetTimer(ticker.handle(), 1, 10);
    FCString names[4] = {FCString("a"), FCString("b"), FCString("c"), FCString("d")};
    EXPECT_EQ(pf::SendMessageA(host.getHwnd(), HostRequests::kNameEntry, reinterpret_cast<pf::WPARAM>(names), 0), 0);
    // If a step was left out, a shot may be missing and the comparisons would mean nothing.
    ASSERT_EQ(next, steps.size());

    // The background: the title and the key panel as drawn; each button
    // lit from its own picture while the other gets its normal one back.
    const FCRect finish = UxNameEntryWindow::buttonRect(1);
    const FCRect reset = UxNameEntryWindow::buttonRect(2);
    // The size of the finish button is used for reset too, so the two must be equally large.
    const int w = finish.getWidth();
    const int h = finish.getHeight();
    struct Area {
        const char* what;
        const std::string& shot;
        int width, height, x, y, sheetX, sheetY;
    };
    // The lit buttons lie below the 600 rows of the background on the sheet, at 0 and at 130. The
    // normal ones are compared in place, each in a shot taken after that button was lit: finish in
    // the second, reset in the third. In the first shot reset had not been lit yet, so it would
    // prove nothing.
    const Area areas[] = {
        {"title", finishLit, 800, 90, 0, 0, 0, 0},
        {"key panel", finishLit, 190, 450, 0, 150, 0, 150},
        {"finish lit", finishLit, w, h, finish.getLeft(), finish.getTop(), 0, 600},
        {"finish normal", resetLit, w, h, finish.getLeft(), finish.getTop(), finish.getLeft(), finish.getTop()},
        {"reset lit", resetLit, w, h, reset.getLeft(), reset.getTop(), 130, 600},
        {"reset normal", finishAgain, w, h, reset.getLeft(), reset.getTop(), reset.getLeft(), reset.getTop()},
    };
    for (const Area& a : areas)
        EXPECT_EQ(DemoNamePictures::differing(a.shot, a.width, a.height, a.x, a.y, a.sheetX, a.sheetY), "0") << a.what;
}

TEST_F(GameHostTest, AVantrelIniThatNamesNoModuleEndsTheStart) {
    // No Vantrel.ini lies beside the tests: no module is named, and none
    // is loaded by a default name; the box says where the file was looked for.
    platform::testing::MessageBoxScript::instance().expect(pf::IDOK, "Vantrel", "Vantrel.ini");
    // The host of these tests does not start by itself, so the start is called here, after the
    // box's answer has been scripted.
    host_.startEngine();
    EXPECT_EQ(host_.getManager(), nullptr);
    // The frame may go only when messages are handled, so the test pumps until it is gone.
    EXPECT_TRUE(serveHostUntil([&] { return !pf::IsWindow(frame_.handle()); })) << "the frame was closed";
}

TEST_F(GameHostTest, AModuleNameThatLeavesTheProgramFolderGetsTheFailureBox) {
    FCUlvex* manager = host_.startManager(0);
    ASSERT_NE(manager, nullptr);
    platform::testing::MessageBoxScript& boxes = platform::testing::MessageBoxScript::instance();
    // The names leave the folder in different ways: a step up at once, one down and two up, a
    // drive, a root with a backslash and one with a slash.
    for (const char* name : {"..\\elsewhere", "scenes\\..\\..\\x", "C:\\game\\scenes", "\\scenes", "/tmp/scenes"}) {
        // The box must contain the refused name, and it comes before the exception, so its answer
        // is scripted first.
        boxes.expect(pf::IDOK, "FCString class", name);
        EXPECT_THROW(manager->loadInProgramFolder(name), CannotLoadException) << name;
    }
}

TEST_F(GameHostTest, TheEndOfTheScenarioThreadDeletesTheManagerAndClosesTheGame) {
    FCUlvex* manager = host_.startManager(0);
    ASSERT_NE(manager, nullptr);
    // A thread gets a single pointer, so the manager and the window handle travel together. The
    // struct is on the test's stack and must outlive the thread's use of it.
    struct Shared {
        FCUlvex* manager;
        pf::HWND host;
    } shared{manager, host_.getHwnd()};
    ASSERT_NE(manager->getScenarioThread().start(
                  [](void* argument) -> pf::DWORD {
                      auto* state = static_cast<Shared*>(argument);
                      try {
                          // Stands in for a running scenario: the wait does not end by itself, and
                          // the request to quit makes it throw. The exception is caught here
                          // because it must not leave the thread's function.
                          state->manager->wait(-1, 0, false);
                      } catch (ExitScenarioException&) {
                      }
                      // Posted, so the host handles it in its own thread while this one can run to
                      // its end.
                      pf::PostMessageA(state->host, FCUlvex::kHostScenarioEnded, 0, 0);
                      return 0;
                  },
                  &shared),
              nullptr);
    // Quitting is requested only when the manager's input is armed, so that the request meets a
    // scenario that has reached its wait.
    ASSERT_TRUE(serveHostUntil([&] { return manager->isInputArmed(); }));
    manager->requestQuit();
    // From here on the manager may already be deleted, so only the host is asked and the local
    // pointer is not used again.
    EXPECT_TRUE(serveHostUntil([&] { return host_.isGameClosed(); }));
    EXPECT_EQ(host_.getManager(), nullptr);
    EXPECT_EQ(FCUlvex::instance(), nullptr);
    EXPECT_TRUE(serveHostUntil([&] { return !pf::IsWindow(frame_.handle()); })) << "the frame was closed";
}

}  // namespace
