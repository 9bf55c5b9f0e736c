// The game screen's actions: the valid area in its three modes, holding
// back and releasing the main viewport's drawing, and the game's own
// cursor switch and file.
#include "actions/DisplayActions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "actions/ActionsStartup.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/system/DesktopOpener.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinDialogParam.h"
#include "system/tests/QuietLocalCtrl.h"
#include "system/tests/TwoButtonDialog.h"
#include "widgets/FCDialog.h"
#include "widgets/tests/LanguageBundleScope.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace {

class DisplayActionsTest : public kbq_test::PelorinLoadFixture {
protected:
    DisplayActionsTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        startSmallRun();
    }
    ~DisplayActionsTest() override { SystemServices::installActionRows(previousRows_); }

    int run(int aid, int p0, int p1 = 0, int p2 = 0, const char* s0 = nullptr) {
        int result = 0;
        onScenario([&] { result = pelorin_->action(aid, 1, p0, p1, p2, 0, s0, nullptr, nullptr, nullptr); });
        return result;
    }
    // The valid area as "left,top,right,bottom".
    std::string validRect() {
        std::string text;
        onScenario([&] {
            const FCRect& r = pelorin_->getValidRect();
            text = std::to_string(r.getLeft()) + "," + std::to_string(r.getTop()) + "," +
                   std::to_string(r.getRight()) + "," + std::to_string(r.getBottom());
        });
        return text;
    }
    bool inUseOf(int layer) {
        bool used = false;
        onScenario([&] {
            FCLayerViewport& viewport = *pelorin_->view()->getViewport();
            FCLock hold(viewport.getViewportLock());
            used = viewport.isLayerInUse(layer);
        });
        return used;
    }
    bool locked() {
        bool held = false;
        onScenario([&] { held = pelorin_->view()->getViewport()->isUpdateLocked(); });
        return held;
    }

    SystemServices::ActionRows previousRows_;
};

TEST_F(DisplayActionsTest, TheValidAreaFromTheOriginOrFromText) {
    struct Case {
        int p0, p1, p2;
        const char* s0;
        const char* expected;
    };
    const Case cases[] = {
        {0, -800, 600, nullptr, "-800,0,0,600"},
        {0, 640, -480, nullptr, "0,-480,640,0"},
        {2, 0, 0, "10,20,300,200", "10,20,310,220"},
        {2, 0, 0, "1,2,0,5", "10,20,310,220"},   // no width: unchanged
        {2, 0, 0, "1,2,5,-1", "10,20,310,220"},  // nor a negative height
        {2, 0, 0, nullptr, "10,20,310,220"},
        {7, 1, 1, nullptr, "10,20,310,220"},     // an unknown mode
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(257, c.p0, c.p1, c.p2, c.s0), PelorinSystem::kActionNothing);
        EXPECT_EQ(validRect(), c.expected) << c.p0 << " " << c.p1 << " " << c.p2 << " " << (c.s0 ? c.s0 : "");
    }
    EXPECT_EQ(run(258, 1), PelorinSystem::kActionNothing) << "no frame window: nothing asked";
}

TEST_F(DisplayActionsTest, DrawingHeldAndReleasedOnlyAsFarAsHeld) {
    for (int i = 0; i < 3; ++i) run(271, 1);
    EXPECT_TRUE(locked());
    EXPECT_EQ(run(271, -2), PelorinSystem::kActionNothing);
    EXPECT_FALSE(locked());
    // Nothing held: a release does not bank a lock for later.
    run(271, 0);
    run(271, -2);
    run(271, 1);
    EXPECT_TRUE(locked());
    run(271, 0);
    EXPECT_FALSE(locked());
    // -1 toggles.
    run(271, -1);
    EXPECT_TRUE(locked());
    run(271, -1);
    EXPECT_FALSE(locked());
}

TEST_F(DisplayActionsTest, TheOwnCursorSwitchAndFile) {
    auto state = [&] {
        std::string text;
        onScenario([&] {
            text = std::string(pelorin_->isLocalCursor() ? "on:" : "off:") + pelorin_->getLocalCursorName().getText();
        });
        return text;
    };
    EXPECT_EQ(run(337, 1), PelorinSystem::kActionNothing);
    EXPECT_EQ(state(), "on:") << "no file named: the system's cursor, the switch on";
    run(334, 0, 0, 0, "res\\g\\gn\\hand.cur");
    EXPECT_EQ(state(), "on:res\\g\\gn\\hand.cur");
    run(337, 0);
    EXPECT_EQ(state(), "off:res\\g\\gn\\hand.cur");
    run(334, 0, 0, 0, "*");
    EXPECT_EQ(state(), "off:");
}

}  // namespace

namespace {

using platform::testing::DialogScript;

// The recording dialog's picture kind (2: numbered pictures), picture and
// sound files.
constexpr int kRecKind = 1108;
constexpr int kRecPictures = 2;
constexpr int kRecVideo = 1091;
constexpr int kRecSound = 1092;

// A control panel that notes the skip and auto switches it is given.
std::vector<std::string> displayCtrlCalls;
class DisplayRecordingCtrl : public exec_test::QuietLocalCtrl {
public:
    void cnSkip(int mode, bool update) override { note("skip", mode, update); }
    void cnAuto(int mode, bool update) override { note("auto", mode, update); }
    static std::unique_ptr<SystemServices::LocalCtrl> make() { return std::make_unique<DisplayRecordingCtrl>(); }

private:
    static void note(const char* what, int mode, bool update) {
        displayCtrlCalls.push_back(std::string(what) + " " + std::to_string(mode) + (update ? " shown" : ""));
    }
};

// The host window answers the full-screen question with this, and notes
// the clock's time when it is asked for the window view.
std::atomic<bool> displayFullScreen{false};
std::atomic<pf::DWORD> displayWindowViewAt{0};
pf::WNDPROC displayHostProc = nullptr;
pf::LRESULT displayHostAnswer(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kViewQuery) {
        *reinterpret_cast<bool*>(wParam) = displayFullScreen.load();
        return 1;
    }
    if (message == HostRequests::kViewRestore) displayWindowViewAt = pf::timeGetTime();
    return pf::CallWindowProcA(displayHostProc, window, message, wParam, lParam);
}

// The script's questions as the player answers them: the ids asked, in
// order, and whether the question to open the link (4) and the one to
// leave full screen first (5) get their first answer.
std::mutex displayDialogLock;
std::vector<int> displayDialogsAsked;
bool displayOpenYes = false;
bool displayLeaveYes = false;
int displayDialogAnswer(PelorinSystem& /*system*/, const PelorinDialogParam& dialog, int /*flags*/, int /*timeout*/,
                        int /*fadeSlot*/) {
    std::lock_guard<std::mutex> hold(displayDialogLock);
    displayDialogsAsked.push_back(dialog.dialogId());
    const bool yes = dialog.dialogId() == 4 ? displayOpenYes : displayLeaveYes;
    return dialog.getValue(yes ? 0 : 1);
}

struct DisplayFrameRequest {
    pf::UINT message;
    pf::WPARAM wParam;
    pf::LPARAM lParam;
};

// The actions that talk to the frame window and the recorder: a frame of
// the test's own that notes what it hears (and answers 514 with
// settingsOpen_), a host that says whether the game runs full screen, the
// Japanese bundle's templates and a control panel that notes its switches.
// Installed before the system object is made, so that it makes our panel.
struct DisplayCtrlFirst {
    DisplayCtrlFirst() : previousCtrl(SystemServices::installLocalCtrlMaker(&DisplayRecordingCtrl::make)) {}
    ~DisplayCtrlFirst() { SystemServices::installLocalCtrlMaker(previousCtrl); }
    SystemServices::LocalCtrlMaker previousCtrl;
};

class DisplayWindowActions : private DisplayCtrlFirst, public DisplayActionsTest {
protected:
    DisplayWindowActions() {
        displayCtrlCalls.clear();
        displayFullScreen = false;
        displayWindowViewAt = 0;
        previousDialog_ = SystemServices::installUserDialog(&displayDialogAnswer);
        displayHostProc = reinterpret_cast<pf::WNDPROC>(
            pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&displayHostAnswer)));
        frame_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
                       [this](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                              pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                           if (message != PelorinSystem::kTolmaqMessage && message != pf::WM_SYSCOMMAND)
                               return std::nullopt;
                           requests_.push_back({message, wParam, lParam});
                           if (message == pf::WM_SYSCOMMAND) return 0;
                           return wParam == 514 ? settingsOpen_ : 0;
                       });
        manager_->getHostBlock().frameWindow = frame_->handle();
    }
    ~DisplayWindowActions() override {
        SystemServices::installUserDialog(previousDialog_);
        manager_->getHostBlock().frameWindow = nullptr;
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(displayHostProc));
    }
    void SetUp() override { ASSERT_TRUE(bundle_.loaded()); }
    // Runs the action with the context flags given.
    int runWith(int flags, int aid, int p0) {
        int result = 0;
        onScenario([&] { result = pelorin_->action(aid, flags, p0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr); });
        return result;
    }
    // The next recording dialog answered with numbered pictures and a
    // sound.
    static void acceptRecording() {
        DialogScript::instance()
            .expect(PelorinSystem::kRecSetupTemplate)
            .selectRow(kRecKind, kRecPictures)
            .setText(kRecVideo, "U:\\game\\shot*.bmp")
            .setText(kRecSound, "U:\\game\\r.wav")
            .press(pf::IDOK);
    }
    bool recording() {
        bool on = false;
        onScenario([&] { on = pelorin_->asyncSubsystem().isRec(); });
        return on;
    }

    std::optional<platform::testing::TestWindow> frame_;
    std::vector<DisplayFrameRequest> requests_;
    pf::LRESULT settingsOpen_ = 0;
    SystemServices::UserDialog previousDialog_ = nullptr;
    widgets_testing::LanguageBundleScope bundle_{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7123, 932};
};

TEST_F(DisplayWindowActions, TheFrameSettingsAreAskedForAndWaitedForWithinTheBound) {
    displayFullScreen = true;
    EXPECT_EQ(run(123, 0x81), PelorinSystem::kActionNothing);
    EXPECT_TRUE(requests_.empty()) << "nothing in full screen";

    displayFullScreen = false;
    run(123, 1);
    platform::testing::pumpMessages();
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[0].message, PelorinSystem::kTolmaqMessage);
    EXPECT_EQ(requests_[0].wParam, 513u);
    EXPECT_EQ(requests_[0].lParam, 1) << "p0 bit 0 goes with the request";
    EXPECT_EQ(requests_[1].message, pf::WM_SYSCOMMAND);
    EXPECT_EQ(requests_[1].wParam, 40007u);

    // A frame that never says the settings closed: the wait ends after its
    // bound, on the fake clock.
    requests_.clear();
    settingsOpen_ = 1;
    pf::installFakeClock(5000);
    run(123, 0x80);
    const pf::DWORD waited = pf::timeGetTime() - 5000;
    pf::removeFakeClock();
    platform::testing::pumpMessages();
    int polls = 0;
    for (const DisplayFrameRequest& r : requests_) polls += r.wParam == 514 ? 1 : 0;
    EXPECT_EQ(requests_[0].lParam, 0);
    EXPECT_EQ(polls, DisplayActions::kSettingsPollLimit);
    EXPECT_EQ(waited, DisplayActions::kSettingsPollLimit * DisplayActions::kSettingsPollInterval);

    // Closed at the third question: three polls.
    requests_.clear();
    int asked = 0;
    frame_.reset();
    frame_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
                   [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                       if (message != PelorinSystem::kTolmaqMessage || wParam != 514) return std::nullopt;
                       return ++asked < 3 ? 1 : 0;
                   });
    manager_->getHostBlock().frameWindow = frame_->handle();
    pf::installFakeClock(5000);
    run(123, 0x80);
    pf::removeFakeClock();
    EXPECT_EQ(asked, 3);
}

TEST_F(DisplayWindowActions, RecordingStartsFromItsDialogAndStops) {
    DialogScript::instance().expect(PelorinSystem::kRecSetupTemplate).press(pf::IDCANCEL);
    EXPECT_EQ(runWith(1, 196, 1), PelorinSystem::kActionNothing);
    EXPECT_FALSE(recording()) << "cancelled";
    EXPECT_TRUE(displayCtrlCalls.empty());

    // Auto mode already on: recording, the controls untouched.
    onScenario([&] { pelorin_->setAutoMessage(1, false); });
    acceptRecording();
    EXPECT_EQ(runWith(1, 196, 1), PelorinSystem::kActionNothing);
    EXPECT_TRUE(recording());
    EXPECT_TRUE(displayCtrlCalls.empty());
    EXPECT_EQ(runWith(1, 196, 1), PelorinSystem::kActionNothing) << "a second start: no dialog";

    // Stopped with p0 1: auto mode off through the panel first.
    EXPECT_EQ(run(197, 1), PelorinSystem::kActionNothing);
    EXPECT_FALSE(recording());
    EXPECT_EQ(displayCtrlCalls, (std::vector<std::string>{"auto 0"}));
    displayCtrlCalls.clear();
    EXPECT_EQ(run(197, 1), PelorinSystem::kActionNothing);
    EXPECT_TRUE(displayCtrlCalls.empty()) << "no recording: nothing";

    // Auto mode off: switched on with skip off, a branch where permitted.
    onScenario([&] { pelorin_->setAutoMessage(0, false); });
    acceptRecording();
    EXPECT_EQ(runWith(1, 196, 1), PelorinSystem::kActionBranch);
    EXPECT_EQ(displayCtrlCalls, (std::vector<std::string>{"auto 1", "skip 0"}));
    run(197, 0);
    acceptRecording();
    EXPECT_EQ(runWith(0, 196, 1), PelorinSystem::kActionNothing) << "flags bit 0 clear";
    run(197, 0);
    EXPECT_FALSE(recording());
}

// The opening itself: only web addresses reach the desktop's opener, each
// as the one word it is given; in full screen, without the script's
// question 5, the game stays in full screen.
TEST_F(DisplayWindowActions, OnlyWebAddressesAreHandedToTheOpener) {
    displayFullScreen = true;
    host_.clearSeen();
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.test/a", true}, {"HTTP://example.test/b c;d", true}, {"file:///etc/passwd", false},
        {"javascript:x", false},          {"C:\\Windows\\notepad.exe", false}, {"", false},
    };
    for (const Case& c : cases) {
        pf::clearOpenedAddresses();
        bool opened = false;
        onScenario([&] { opened = pelorin_->shellOpenURL(c.address); });
        EXPECT_EQ(opened, c.opened) << c.address;
        EXPECT_EQ(pf::openedAddresses(), c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{})
            << c.address;
    }
    EXPECT_EQ(host_.count(HostRequests::kViewRestore), 0);
}

// 123's wait for the frame's settings also ends when the game quits: a
// quit asked while the third question is answered ends it after that
// question, and a quit already asked ends it before the first.
TEST_F(DisplayWindowActions, TheWaitForTheFrameSettingsEndsOnQuit) {
    int asked = 0;
    int quitAt = 3;
    frame_.reset();
    frame_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
                   [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                       if (message != PelorinSystem::kTolmaqMessage || wParam != 514) return std::nullopt;
                       if (++asked == quitAt) manager_->requestQuit();
                       return 1;
                   });
    manager_->getHostBlock().frameWindow = frame_->handle();
    for (const int expected : {3, 0}) {
        asked = 0;
        pf::installFakeClock(5000);
        EXPECT_EQ(run(123, 0x80), PelorinSystem::kActionNothing);
        const pf::DWORD waited = pf::timeGetTime() - 5000;
        pf::removeFakeClock();
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(waited, (expected + 1) * DisplayActions::kSettingsPollInterval) << expected;
    }
}

// A link asked for with the script's questions answered: question 4 first,
// in full screen question 5 next; with both agreed the game asks for the
// window view and the link opens 2000 ms later on the fake clock, with
// either declined nothing waits. Whichever way, the strip is gone after.
TEST_F(DisplayWindowActions, ALinkOpensAfterItsQuestionsAndLeavesFullScreenFirst) {
    onScenario([&] {
        ASSERT_TRUE(pelorin_->addDialog(dialog_test::twoButtons(4)));
        ASSERT_TRUE(pelorin_->addDialog(dialog_test::twoButtons(5)));
    });
    constexpr char kAddress[] = "https://example.test/a?x=1&y=two words";
    constexpr pf::DWORD kStart = 5000;
    constexpr pf::DWORD kStep = platform::testing::FakeClockSteps::kDefaultStep;
    struct Case {
        const char* what;
        bool fullScreen, openYes, leaveYes;
        std::vector<int> asked;
        bool opened, windowView;
    };
    const Case cases[] = {
        {"in a window, agreed", false, true, true, {4}, true, false},
        {"full screen, both agreed", true, true, true, {4, 5}, true, true},
        {"full screen, staying", true, true, false, {4, 5}, true, false},
        {"declined", true, false, true, {4}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        displayFullScreen = c.fullScreen;
        displayOpenYes = c.openYes;
        displayLeaveYes = c.leaveYes;
        displayWindowViewAt = 0;
        displayDialogsAsked.clear();
        pf::clearOpenedAddresses();
        int result = 0;
        pf::DWORD openedAt = 0;
        {
            // The action on a paced thread: the clock moves on only while it
            // waits, and the time the link opened is read after each step.
            platform::testing::FakeClockSteps clock(kStart);
            std::atomic<bool> paced{false};
            std::atomic<bool> done{false};
            std::thread worker([&] {
                const pf::PacedThreadScope pacing;
                paced = true;
                result = pelorin_->action(261, 1, 0, 0, 0, 0, kAddress, nullptr, nullptr, nullptr);
                done = true;
            });
            while (!paced.load()) std::this_thread::yield();
            const auto watch = [&] {
                if (openedAt == 0 && !pf::openedAddresses().empty()) openedAt = pf::timeGetTime();
                return done.load();
            };
            EXPECT_TRUE(clock.advanceUntil(watch, 5000)) << "the action did not end";
            while (!done.load()) clock.advance(kStep);
            worker.join();
        }
        EXPECT_EQ(result, PelorinSystem::kActionNothing);
        EXPECT_EQ(displayDialogsAsked, c.asked);
        EXPECT_EQ(pf::openedAddresses(), c.opened ? std::vector<std::string>{kAddress} : std::vector<std::string>{});
        EXPECT_EQ(displayWindowViewAt.load() != 0, c.windowView);
        if (c.windowView) {
            EXPECT_GE(openedAt - displayWindowViewAt.load(), 2000u) << "opened before the window view settled";
            EXPECT_LE(openedAt - displayWindowViewAt.load(), 2000u + 2 * kStep);
        } else if (c.opened) {
            EXPECT_LT(openedAt - kStart, 100u) << "opened without waiting";
        }
        EXPECT_FALSE(inUseOf(208));
    }
}

TEST_F(DisplayActionsTest, MovieControlAndLinksOnlyDoWhatTheyMay) {
    // Other commands and movie slots out of range do nothing.
    for (int p0 : {-1, 0, 8})
        for (int p1 : {-1, 0, 1, 2}) EXPECT_EQ(run(277, p0, p1), PelorinSystem::kActionNothing);

    // A game layer 208 of its own: an address that is not a web address
    // shows nothing on it; a web address without the script's question
    // opens nothing and takes the strip away again.
    onScenario([&] {
        pelorin_->view()->getViewport()->createLayer(208, 10, 10, 0, 0, 10, 10, 0, 0, 10, 10, 0, 0, -2, 16, -1, 0);
    });
    pf::clearOpenedAddresses();
    for (const char* address : {"file:///etc/passwd", "javascript:x", "", "C:\\Windows\\notepad.exe"}) {
        EXPECT_EQ(run(261, 0, 0, 0, address), PelorinSystem::kActionNothing);
        EXPECT_TRUE(inUseOf(208)) << address;
    }
    run(261, 0);
    EXPECT_TRUE(inUseOf(208)) << "no address";
    run(261, 0, 0, 0, "https://example.test/a");
    EXPECT_FALSE(inUseOf(208));
    EXPECT_TRUE(pf::openedAddresses().empty());
}

}  // namespace
