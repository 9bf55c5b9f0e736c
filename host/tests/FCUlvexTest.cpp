// The engine manager: window requests served by its UI thread, the input
// funnel and the waits, the drag of flagged windows, popup menus, the
// top-level window's close question and the manager's end. The host thread
// (this one) owns the game's windows and serves them while a thread of the
// test stands in for the scenario thread.
#include "host/FCUlvex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Diagnostic.h"
#include "host/FCAnimatedControl.h"
#include "host/FCAviView.h"
#include "host/FCPopupViewport.h"
#include "host/FCWinCreateRequest.h"
#include "host/HostServices.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/system/SystemInfo.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "viewport/FCLayerViewport.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::pumpMessages;
using platform::testing::TestWindow;
using namespace std::chrono_literals;

// Serves this thread's windows until the condition holds, however long that
// takes (the test's time-out ends a condition that never comes).
bool ulvexServeUntil(const std::function<bool()>& done) {
    // The condition is tested before the first pump, so one that already holds returns without
    // serving a message. Pumping matters because another thread that sends a message to one of
    // this thread's windows stays blocked until it is served here.
    while (!done()) {
        pumpMessages();
        std::this_thread::sleep_for(1ms);
    }
    // Reached only when the condition held, so the value is true in every case; the EXPECT_TRUE
    // around the calls passes once the wait is over.
    return true;
}

// Records the left-button messages that reach one window. It is installed
// on the window's own thread, the UI thread, through the popup-menu hook.
struct ButtonSpy {
    // Must be set before install() runs, since install() ignores the window it is handed and
    // subclasses this one.
    static inline pf::HWND target = nullptr;
    static inline pf::WNDPROC previous = nullptr;
    // Guards the list, which the UI thread fills while the test thread reads it.
    static inline std::mutex lock;
    // Messages in order of arrival, each with its packed client point, so a test can check both
    // the order and the coordinates.
    static inline std::vector<std::pair<pf::UINT, pf::LPARAM>> seen;

    // Stands in front of the window's own procedure and passes each message on, so the window
    // behaves as it did before and the spy only listens.
    static pf::LRESULT procedure(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        if (message == pf::WM_LBUTTONDOWN || message == pf::WM_LBUTTONUP) {
            std::lock_guard<std::mutex> hold(lock);
            seen.emplace_back(message, lParam);
        }
        return pf::CallWindowProcA(previous, hwnd, message, wParam, lParam);
    }
    // Has the signature of the popup-menu hook so that requestPopupMenu() can carry it to the UI
    // thread. There no message for the window can be dispatched between the swap and the store of
    // the old procedure. The 1 comes back to the requester as the menu's result, which the test
    // checks.
    static int install(pf::HWND, int, int, int) {
        previous = reinterpret_cast<pf::WNDPROC>(
            pf::SetWindowLongPtrA(target, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&procedure)));
        return 1;
    }
};

// Builds the chain the manager needs: a top-level window, a host window as its child, and a
// manager on the host. Tests reach the manager from a second thread through onScenario(), create()
// and waitWith(), while the test's own thread keeps both windows answering.
class ManagerTest : public ::testing::Test {
protected:
    ManagerTest()
        : top_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 900, 700}),
          host_(pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 640, 480}, top_.handle(),
                [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                    // Only the close question with its own tag gets the prepared answer. While
                    // hostAnswer_ is empty this gives the same result as the line below, which is
                    // how a host that does not answer is played.
                    if (message == FCUlvex::kHostCloseQuestion && wParam == FCUlvex::kCloseQuestionTag)
                        return hostAnswer_;
                    return std::nullopt;
                }),
          manager_(std::make_unique<FCUlvex>(host_.handle())) {}

    // Runs the work on a thread of its own, in the scenario thread's place,
    // while this thread serves its windows.
    void onScenario(const std::function<void()>& work) {
        // Joining straight away would stop this thread from serving its windows, and work that
        // waits on one of them would never end. The flag lets the join come only after the work is
        // over.
        std::atomic<bool> done{false};
        std::thread scenario([&] {
            work();
            // Set last, so everything the work wrote is visible once the flag is seen. An
            // exception must not leave the work: it would escape the thread's function and end the
            // process.
            done = true;
        });
        EXPECT_TRUE(ulvexServeUntil([&] { return done.load(); })) << "the scenario thread did not come back";
        scenario.join();
    }

    // Sends one creation request from the scenario side and gives back its result, null when the
    // request is refused. The picture argument is the number 7 in a pointer's place, a colour
    // number and not a name, so it must not be read as text.
    FCVWin* create(const char* name, int kind, const FCRect& rect, int dragFlag = 0, const char* parent = nullptr) {
        FCVWin* made = nullptr;
        onScenario([&] {
            FCWinCreateRequest request(manager_.get());
            made = request.send(name, kind, parent, 1, rect, reinterpret_cast<const char*>(std::uintptr_t{7}), 0,
                                dragFlag);
        });
        return made;
    }

    // A point of the window's client area on the screen.
    static pf::POINT screenPoint(const FCVWin* window, int x, int y) {
        // ClientToScreen changes the point in place, so it starts as the client point and ends as
        // the screen point that routeMouse() takes.
        pf::POINT point{x, y};
        pf::ClientToScreen(window->getHwnd(), &point);
        return point;
    }

    // A wait on the scenario thread; `inject` runs here once input is armed.
    int waitWith(int mode, const std::function<void()>& inject) {
        // A start value that no test expects, so it cannot pass for a real result. It needs no
        // lock: the thread writes it before setting the flag, and it is read after the join.
        int result = -2;
        std::atomic<bool> done{false};
        std::thread scenario([&] {
            // The limit is in tenths of a second, so 100 is ten seconds. Input that gets lost then
            // shows up as the time-out code 258 and not as a hang.
            result = manager_->wait(100, mode, false);
            done = true;
        });
        // Input injected before the wait is armed would not belong to it, so the injection is held
        // back until the manager reports it is armed.
        EXPECT_TRUE(ulvexServeUntil([&] { return manager_->isInputArmed(); }));
        inject();
        EXPECT_TRUE(ulvexServeUntil([&] { return done.load(); }));
        scenario.join();
        return result;
    }

    // Declared before host_, whose message handler reads it, so it exists for as long as the host
    // window does.
    std::optional<pf::LRESULT> hostAnswer_;
    TestWindow top_;
    TestWindow host_;
    // Declared last and so destroyed first, while the host and top-level windows it works on still
    // exist.
    std::unique_ptr<FCUlvex> manager_;
};

TEST_F(ManagerTest, WindowsAreMadeByKindAndANameIsMadeOnce) {
    struct Case {
        const char* name;
        int kind;
        int madeKind;  // 0: nothing is made
    };
    const Case cases[] = {
        {"plain", FCVWin::kViewport, FCVWin::kViewport},
        {"deep", FCVWin::kViewport24, FCVWin::kViewport24},
        {"screen", FCVWin::kScreenWindow, FCVWin::kScreenWindow},
        {"layers", FCVWin::kLayerViewport, FCVWin::kLayerViewport},
        {"unknown", 99, 0},
    };
    // Each made window must be found by name and by handle as the same object. The unknown kind
    // leaves the loop early, since there is no object to question.
    for (const Case& c : cases) {
        FCVWin* window = create(c.name, c.kind, FCRect(10, 20, 110, 100));
        if (c.madeKind == 0) {
            EXPECT_EQ(window, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(window->windowKind(), c.madeKind) << c.name;
        EXPECT_TRUE(window->isLive()) << c.name;
        EXPECT_EQ(manager_->findWindow(FCString(c.name)), window);
        EXPECT_EQ(manager_->findWindowByHandle(window->getHwnd()), window);
    }
    // Five requests, four windows: the unknown kind must not leave an entry behind.
    EXPECT_EQ(manager_->getWindowCount(), 4);
    EXPECT_EQ(manager_->findWindowByKind(FCVWin::kViewport24), manager_->findWindow(FCString("deep")));

    // A name that exists gives its window and makes nothing.
    FCVWin* plain = manager_->findWindow(FCString("plain"));
    // Both the kind and the rectangle differ from the first request, so getting the old window
    // back shows that the name alone decides.
    EXPECT_EQ(create("plain", FCVWin::kViewport24, FCRect(0, 0, 5, 5)), plain);
    EXPECT_EQ(manager_->getWindowCount(), 4);

    // The layer viewport shows its base picture.
    auto* layers = dynamic_cast<FCLayerViewport*>(manager_->findWindow(FCString("layers")));
    ASSERT_NE(layers, nullptr);
    EXPECT_TRUE(layers->isBaseShown());
    ASSERT_NE(layers->getBasePicture(), nullptr);
    // The base picture takes the window's width: the rectangle runs from 10 to 110, which gives
    // 100.
    EXPECT_EQ(layers->getBasePicture()->getWidth(), 100);
    EXPECT_EQ(pf::GetParent(layers->getHwnd()), host_.handle());

    // A named parent; an unlisted one refuses the request.
    FCVWin* child = create("child", FCVWin::kViewport, FCRect(1, 1, 11, 11), 0, "plain");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(pf::GetParent(child->getHwnd()), plain->getHwnd());
    EXPECT_EQ(create("orphan", FCVWin::kViewport, FCRect(1, 1, 11, 11), 0, "nobody"), nullptr);

    onScenario([&] { EXPECT_EQ(manager_->requestDestroyWindow(FCString("deep")), pf::WAIT_OBJECT_0); });
    EXPECT_EQ(manager_->findWindow(FCString("deep")), nullptr);
    // Four from the table plus the child, less the destroyed one, is four again; the refused
    // orphan adds nothing.
    EXPECT_EQ(manager_->getWindowCount(), 4);
}

TEST_F(ManagerTest, AnimationControlsAndMovieViewsAreMadeWithTheirRecordsFields) {
    pf::testing::TempDrive drive('V');
    // The clip is copied into the temporary drive's directory on the host, so the engine can open
    // it under the drive path V:\clip.avi used below.
    const std::string copied = "cp '" BUNDLE_DIR "/clips/wait925.avi' '" + drive.hostPath("clip.avi") + "'";
    ASSERT_EQ(std::system(copied.c_str()), 0);
    // The mode outlives the manager's windows, so it is set back to Decode at the end of the test.
    pf::setMovieMode(pf::MovieMode::NullInstant);

    // Kind 7: the control's class, hidden until its first play.
    auto* control = dynamic_cast<FCAnimatedControl*>(create("wait", FCVWin::kAnimatedControl, FCRect(10, 20, 42, 44)));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isLive());
    EXPECT_FALSE(pf::IsWindowVisible(control->getHwnd()));
    EXPECT_EQ(pf::GetParent(control->getHwnd()), host_.handle());
    char className[32];
    pf::GetClassNameA(control->getHwnd(), className, sizeof className);
    EXPECT_STREQ(className, "SysAnimate32");
    FCRect placed;
    ASSERT_TRUE(control->getWindowRect(placed));
    // The control takes the size of the requested rectangle: 42 - 10 is 32 wide and 44 - 20 is 24
    // high.
    EXPECT_EQ(placed.getWidth(), 32);
    EXPECT_EQ(placed.getHeight(), 24);

    // Kind 37: the picture field names the movie, extra and the drag field
    // place it inside the view (the view is not made draggable).
    struct Case {
        const char* name;
        const char* movie;  // null: a colour number instead
        int x;
        int y;
    };
    for (const Case& c : {Case{"movie", "V:\\clip.avi", 4, 6}, Case{"blank", nullptr, 1, 1}}) {
        FCVWin* made = nullptr;
        onScenario([&] {
            FCWinCreateRequest request(manager_.get());
            const char* picture = c.movie != nullptr ? c.movie : reinterpret_cast<const char*>(std::uintptr_t{3});
            // The last two arguments carry the movie's x and y for this kind. In the first case
            // the final one is 6, which for another kind would be a drag flag, hence the check
            // below that no drag window is found.
            made = request.send(c.name, FCVWin::kAviView, nullptr, 1, FCRect(30, 40, 130, 120), picture, c.x, c.y);
        });
        auto* view = dynamic_cast<FCAviView*>(made);
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(view->windowKind(), FCVWin::kAviView);
        EXPECT_EQ(pf::GetParent(view->getHwnd()), host_.handle());
        EXPECT_EQ(manager_->findDragWindow(view->getHwnd()), nullptr) << c.name;
        if (c.movie == nullptr) {
            EXPECT_TRUE(view->getFile().isEmpty());
            continue;
        }
        EXPECT_STREQ(view->getFile().getText(), "V:\\clip.avi");
        const pf::HWND movie = view->getMovieWindow();
        ASSERT_NE(movie, nullptr);
        pf::RECT where;
        ASSERT_TRUE(pf::GetWindowRect(movie, &where));
        // The movie's place is given in the view's client coordinates, while GetWindowRect answers
        // in screen coordinates, so (4, 6) is converted before comparing.
        const pf::POINT corner = screenPoint(view, c.x, c.y);
        EXPECT_EQ(where.left, corner.x);
        EXPECT_EQ(where.top, corner.y);
    }
    // The control and the two views; the movie window inside the view has no entry of its own.
    EXPECT_EQ(manager_->getWindowCount(), 3);

    // Destroyed on request, the movie window goes with its view.
    const pf::HWND movie = dynamic_cast<FCAviView*>(manager_->findWindow(FCString("movie")))->getMovieWindow();
    onScenario([&] { EXPECT_EQ(manager_->requestDestroyWindow(FCString("movie")), pf::WAIT_OBJECT_0); });
    EXPECT_FALSE(pf::IsWindow(movie));
    EXPECT_EQ(manager_->getWindowCount(), 2);
    pf::setMovieMode(pf::MovieMode::Decode);
}

TEST_F(ManagerTest, PopupsOpenAtThePointerOrOverTheScreenWithTheirInnerViewport) {
    pf::SetCursorPos(300, 250);
    // The edges are offsets from this code: with the pointer at (300, 250), code + 200 becomes 500
    // and code + 100 becomes 350.
    const int code = FCWinCreateRecord::kAtPointer;
    auto* popup = dynamic_cast<FCPopupViewport*>(
        create("menu", FCVWin::kPopupViewportUntitled, FCRect(code, code, code + 200, code + 100)));
    ASSERT_NE(popup, nullptr);
    FCRect outer;
    ASSERT_TRUE(popup->getWindowRect(outer));
    EXPECT_EQ(outer, FCRect(300, 250, 500, 350));
    EXPECT_FALSE(popup->isTitled());
    EXPECT_EQ(manager_->findWindow(FCString("menuClient")), popup->getInner()) << "listed, not owned";

    const int whole = FCWinCreateRecord::kWholeScreen;
    auto* cover = dynamic_cast<FCPopupViewport*>(create("cover", FCVWin::kPopupViewport, FCRect(whole, whole, whole, whole)));
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isTitled());
    FCRect client;
    // The screen size is checked on the inner viewport, not on the outer window: this popup is
    // titled, and it is its client area that has to cover the screen.
    ASSERT_TRUE(cover->getInner()->getWindowRect(client));
    EXPECT_EQ(client.getWidth(), pf::GetSystemMetrics(pf::SM_CXSCREEN));
    EXPECT_EQ(client.getHeight(), pf::GetSystemMetrics(pf::SM_CYSCREEN));

    // Activation of the application from another thread reaches every
    // popup's look.
    EXPECT_EQ(popup->getActiveLook(), 1);
    // A zero wParam says the application is being deactivated, and 4242 stands for the other
    // thread's id. The looks may change after this call has returned, so the next line waits for
    // them.
    pf::SendMessageA(top_.handle(), pf::WM_ACTIVATEAPP, 0, 4242);
    EXPECT_TRUE(ulvexServeUntil([&] { return popup->getActiveLook() == 0 && cover->getActiveLook() == 0; }));
    EXPECT_FALSE(manager_->isAppActive());

    // Destroying the popup takes its inner viewport's entry with it.
    onScenario([&] { manager_->requestDestroyWindow(FCString("menu")); });
    EXPECT_EQ(manager_->findWindow(FCString("menu")), nullptr);
    EXPECT_EQ(manager_->findWindow(FCString("menuClient")), nullptr);
    // The second popup and its inner viewport are left, two entries for one request.
    EXPECT_EQ(manager_->getWindowCount(), 2);
}

TEST_F(ManagerTest, InputIsFunnelledByMode) {
    FCVWin* view = create("view", FCVWin::kViewport, FCRect(10, 10, 210, 160));
    ASSERT_NE(view, nullptr);
    const pf::POINT at = screenPoint(view, 50, 40);
    const pf::HWND window = view->getHwnd();
    const pf::HWND top = top_.handle();
    // Returns a second function that holds copies of the messages and the point, so the table
    // entries stay valid after this call has ended.
    auto click = [at](pf::UINT down, pf::UINT up) {
        return [=] {
            pf::routeMouse(down, at);
            pf::routeMouse(up, at);
        };
    };
    auto keys = [window](std::vector<int> codes) {
        return [=] {
            // Posted, not sent, so the keys queue up in order and the wait meets them one after
            // the other.
            for (int code : codes) pf::PostMessageA(window, pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0);
        };
    };
    struct Case {
        const char* what;
        int mode;
        std::function<void()> inject;
        int expected;
        pf::LPARAM param;  // -1: not looked at
    };
    // Mode 1 reduces input to 13 for a decision and 27 for a cancel, and lets other keys pass: 'A'
    // does not end the wait, the Escape after it does. Mode 0 takes the first key's own code, or 1
    // and 2 for the buttons together with the client point. The wheel is told by the sign of the
    // high word: 0xFF88 is -120 and gives 0xFFF1, 0x0078 is +120 and gives 0xFFF2.
    const Case cases[] = {
        {"left click decides", 1, click(pf::WM_LBUTTONDOWN, pf::WM_LBUTTONUP), 13, 0},
        {"right click cancels", 1, click(pf::WM_RBUTTONDOWN, pf::WM_RBUTTONUP), 27, 0},
        {"Space decides", 1, keys({pf::VK_SPACE}), 13, -1},
        {"A stays armed", 1, keys({'A', pf::VK_ESCAPE}), 27, -1},
        {"Shift and Ctrl alone wait on", 0, keys({pf::VK_SHIFT, pf::VK_CONTROL, 'B'}), 'B', -1},
        {"left click anywhere", 0, click(pf::WM_LBUTTONDOWN, pf::WM_LBUTTONUP), 1, pf::MAKELPARAM(50, 40)},
        {"right click anywhere", 0, click(pf::WM_RBUTTONDOWN, pf::WM_RBUTTONUP), 2, pf::MAKELPARAM(50, 40)},
        {"wheel towards the player", 1,
         [top] { pf::SendMessageA(top, pf::WM_MOUSEWHEEL, static_cast<pf::WPARAM>(0xFF880000u), 0); }, 0xFFF1,
         -1},
        {"wheel away", 1, [top] { pf::SendMessageA(top, pf::WM_MOUSEWHEEL, 0x00780000u, 0); }, 0xFFF2, -1},
        {"F10 on the top window", 0,
         [top] { EXPECT_EQ(pf::SendMessageA(top, pf::WM_SYSKEYDOWN, 121, 0x20000001), 0) << "consumed"; }, 121,
         -1},
        {"a left click on the top window", 0, [top] { pf::SendMessageA(top, pf::WM_LBUTTONDOWN, 0, 0x50005); }, 1,
         0},
    };
    // All cases share one manager, so each wait must leave input disarmed and the event signalled,
    // or the next case would start from a wrong state.
    for (const Case& c : cases) {
        EXPECT_EQ(waitWith(c.mode, c.inject), c.expected) << c.what;
        if (c.param != -1) {
            EXPECT_EQ(manager_->getLastInputParam(), c.param) << c.what;
        }
        EXPECT_FALSE(manager_->isInputArmed()) << c.what;
        EXPECT_EQ(manager_->getInputEvent().wait(0), pf::WAIT_OBJECT_0) << c.what;
    }
}

TEST_F(ManagerTest, APressOnADraggableWindowClicksOrMovesIt) {
    // With the clock standing still, a press cannot grow into a long hold by itself; time passes
    // only where the test advances it.
    pf::installFakeClock(5000);
    FCVWin* drag = create("drag", FCVWin::kViewport, FCRect(20, 20, 220, 170), 1);
    ASSERT_NE(drag, nullptr);
    FCRect start;
    ASSERT_TRUE(dynamic_cast<FCWindow*>(drag)->getWindowRect(start));
    const pf::POINT edge = screenPoint(drag, 1, 30);
    ButtonSpy::target = drag->getHwnd();
    // Cleared without the lock, which is possible because the spy is not installed yet and no
    // other thread touches the list.
    ButtonSpy::seen.clear();
    const auto previousHook = HostServices::installPopupMenu(&ButtonSpy::install);
    // The request is used only to get install() run on the UI thread. The hook can be put back
    // right after it, since the window keeps the new procedure.
    onScenario([&] { EXPECT_EQ(manager_->requestPopupMenu(1, nullptr, 0, 0), 1); });
    HostServices::installPopupMenu(previousHook);

    // Released within the time and 2 pixels: a click, nothing moves. The
    // pointer just left of the window is 2 pixels away, not 65535.
    EXPECT_EQ(waitWith(0,
                       [&] {
                           pf::routeMouse(pf::WM_LBUTTONDOWN, edge);
                           // Read as a signed 16-bit number, 0xFFFF is -1, so x is 2 pixels from
                           // the press at 1 and y is 2 from 30. Read unsigned, the distance would
                           // start a drag.
                           pf::PostMessageA(drag->getHwnd(), pf::WM_MOUSEMOVE, 0, pf::MAKELPARAM(0xFFFF, 28));
                           pf::routeMouse(pf::WM_LBUTTONUP, pf::POINT{edge.x + 2, edge.y + 2});
                       }),
              1);
    // The press was at client point (1, 30) and the release 2 further each way, so the input
    // carries the release point (3, 32).
    EXPECT_EQ(manager_->getLastInputParam(), pf::MAKELPARAM(3, 32));
    // The press held back reaches the window before the release.
    EXPECT_TRUE(ulvexServeUntil([&] {
        std::lock_guard<std::mutex> hold(ButtonSpy::lock);
        return ButtonSpy::seen.size() >= 2;
    }));
    {
        std::lock_guard<std::mutex> hold(ButtonSpy::lock);
        const std::vector<std::pair<pf::UINT, pf::LPARAM>> expected{{pf::WM_LBUTTONDOWN, pf::MAKELPARAM(1, 30)},
                                                                    {pf::WM_LBUTTONUP, pf::MAKELPARAM(3, 32)}};
        EXPECT_EQ(ButtonSpy::seen, expected);
    }
    FCRect now;
    ASSERT_TRUE(dynamic_cast<FCWindow*>(drag)->getWindowRect(now));
    EXPECT_EQ(now, start);

    // Held for 400 ms: the move loop follows the pointer.
    const pf::POINT at = screenPoint(drag, 30, 30);
    // No wait is armed here: dragging does not depend on the scenario thread waiting for input.
    pf::routeMouse(pf::WM_LBUTTONDOWN, at);
    // The move loop has taken its starting point once it holds the capture.
    EXPECT_TRUE(ulvexServeUntil([&] {
        // The fake clock moves on 100 ms a round until the hold counts as a drag, then stops.
        if (!manager_->isDragging()) pf::advanceFakeClock(100);
        return manager_->isDragging() && pf::GetCapture() == drag->getHwnd();
    }));
    pf::routeMouse(pf::WM_MOUSEMOVE, pf::POINT{at.x + 40, at.y + 25});
    pf::routeMouse(pf::WM_LBUTTONUP, pf::POINT{at.x + 40, at.y + 25});
    EXPECT_TRUE(ulvexServeUntil([&] { return !manager_->isDragging(); }));
    ASSERT_TRUE(dynamic_cast<FCWindow*>(drag)->getWindowRect(now));
    EXPECT_EQ(now.getLeft(), start.getLeft() + 40);
    EXPECT_EQ(now.getTop(), start.getTop() + 25);

    // A move of 3 pixels starts it at once.
    const pf::POINT again = screenPoint(drag, 30, 30);
    pf::routeMouse(pf::WM_LBUTTONDOWN, again);
    // Three pixels is one more than the click above was allowed, and the clock is not advanced, so
    // distance alone starts this drag.
    pf::routeMouse(pf::WM_MOUSEMOVE, pf::POINT{again.x + 3, again.y});
    EXPECT_TRUE(ulvexServeUntil([&] { return manager_->isDragging() && pf::GetCapture() == drag->getHwnd(); }));
    pf::routeMouse(pf::WM_MOUSEMOVE, pf::POINT{again.x + 13, again.y});
    pf::routeMouse(pf::WM_LBUTTONUP, pf::POINT{again.x + 13, again.y});
    EXPECT_TRUE(ulvexServeUntil([&] { return !manager_->isDragging(); }));
    FCRect moved;
    ASSERT_TRUE(dynamic_cast<FCWindow*>(drag)->getWindowRect(moved));
    // The window moves by 10, not 13: the loop starts from the pointer's place when the drag
    // began, 3 pixels along, and 13 - 3 is 10.
    EXPECT_EQ(moved.getLeft(), now.getLeft() + 10);

    // A popup that is not draggable stops the search: a press on it clicks,
    // though its owner drags.
    auto* popup = dynamic_cast<FCPopupViewport*>(create("popup", FCVWin::kPopupViewportUntitled,
                                                        FCRect(5, 5, 105, 85), 0, "drag"));
    ASSERT_NE(popup, nullptr);
    const pf::POINT inside = screenPoint(popup->getInner(), 10, 10);
    // In mode 1 a click gives 13, which shows that the press went to the input funnel and not to
    // the owner's drag.
    EXPECT_EQ(waitWith(1,
                       [&] {
                           pf::routeMouse(pf::WM_LBUTTONDOWN, inside);
                           pf::routeMouse(pf::WM_LBUTTONUP, inside);
                       }),
              13);
    EXPECT_EQ(manager_->findDragWindow(popup->getInner()->getHwnd()), nullptr);
    EXPECT_EQ(manager_->findDragWindow(drag->getHwnd()), drag);
    pf::removeFakeClock();
}

TEST_F(ManagerTest, WaitsTimeOutEndOnQuitAndCancel) {
    pf::installFakeClock(0);
    const auto before = std::chrono::steady_clock::now();
    // 258 is WAIT_TIMEOUT. The fake clock stands still throughout, so the time-out has to come
    // from real time.
    EXPECT_EQ(manager_->wait(5, 1, false), 258);
    // The bound lies 50 ms under the nominal half second, to leave room for timer granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - before, 450ms) << "five tenths of a second";
    EXPECT_EQ(manager_->getInputEvent().wait(0), pf::WAIT_OBJECT_0);
    EXPECT_FALSE(manager_->isInputArmed());
    pf::removeFakeClock();

    // Arm and cancel: the last input comes back and the next wait may arm.
    const pf::HANDLE input = manager_->armInput(0);
    // Arming hands out the handle of the manager's own input event, so a caller can wait on it
    // directly.
    EXPECT_EQ(input, manager_->getInputEvent().getHandle());
    EXPECT_TRUE(manager_->isInputArmed());
    EXPECT_EQ(manager_->getInputMode(), 0);
    EXPECT_EQ(manager_->cancelInput(), manager_->getLastInput());
    EXPECT_FALSE(manager_->isInputArmed());
    // If cancelling had left the input armed or the event unusable, this wait could not run its
    // normal course to the time-out.
    EXPECT_EQ(manager_->wait(1, 0, true), 258);

    // After a quit every wait throws at once.
    manager_->requestQuit();
    const auto quitAt = std::chrono::steady_clock::now();
    EXPECT_THROW(manager_->wait(-1, 1, false), ExitScenarioException);
    EXPECT_THROW(manager_->wait(50, 0, false), ExitScenarioException);
    // The second wait alone would last five seconds if it ran its time, so less than four shows
    // that both threw without waiting.
    EXPECT_LT(std::chrono::steady_clock::now() - quitAt, 4s);
    EXPECT_EQ(manager_->getInputEvent().wait(0), pf::WAIT_OBJECT_0);
}

TEST_F(ManagerTest, ARequestWhileTheGameIsMinimisedEndsOnQuit) {
    pf::ShowWindow(top_.handle(), pf::SW_MINIMIZE);
    ASSERT_TRUE(pf::IsIconic(top_.handle()));
    std::atomic<bool> threw{false};
    std::atomic<bool> done{false};
    std::thread scenario([&] {
        FCWinCreateRequest request(manager_.get());
        // The exception has to be caught on this thread, as one that leaves a thread's function
        // ends the process.
        try {
            request.send("later", FCVWin::kViewport, nullptr, 1, FCRect(0, 0, 10, 10), nullptr, 0, 0);
        } catch (ExitScenarioException&) {
            threw = true;
        }
        done = true;
    });
    // Gives the request time to go wrong: had it been served or refused despite the minimised
    // window, the flag would be set by now.
    std::this_thread::sleep_for(120ms);
    EXPECT_FALSE(done.load()) << "waits while minimised";
    manager_->requestQuit();
    EXPECT_TRUE(ulvexServeUntil([&] { return done.load(); }));
    scenario.join();
    EXPECT_TRUE(threw.load());
    EXPECT_EQ(manager_->getRequestDone().wait(0), pf::WAIT_OBJECT_0) << "the next request is not blocked";
}

TEST_F(ManagerTest, AWindowThatCannotBeAllocatedIsShownAndTheRequestEnds) {
    struct Case {
        int kind;
        const char* caption;
    };
    const Case cases[] = {{FCVWin::kPopupViewport, "FCUlvex - winCreate"},
                          {FCVWin::kLayerViewport, "winCreate - layerViewport"}};
    for (const Case& c : cases) {
        messageBoxScript().expect(pf::IDOK, c.caption);
        // Starts as a non-null value, so the null checked below can only come from submit().
        FCVWin* made = reinterpret_cast<FCVWin*>(std::uintptr_t{1});
        onScenario([&] {
            FCWinCreateRequest request(manager_.get());
            // Filled apart from submit(), so that the allocation failure is in force for the
            // submission alone and cannot hit the building of the request.
            request.fill("starved", c.kind, nullptr, 1, FCRect(0, 0, 64, 48), nullptr, 0, 0);
            pf::testing::ScopedAllocationFailure fail(1);
            made = request.submit();
        });
        EXPECT_EQ(made, nullptr) << c.caption;
        EXPECT_EQ(manager_->findWindow(FCString("starved")), nullptr);
        EXPECT_EQ(manager_->getRequestDone().wait(0), pf::WAIT_OBJECT_0);
        const auto boxes = messageBoxScript().shown();
        ASSERT_FALSE(boxes.empty());
        // The script keeps the boxes of earlier rounds too, so the last one belongs to this case.
        EXPECT_EQ(boxes.back().caption, c.caption);
        EXPECT_EQ(boxes.back().owner, host_.handle());
        // The next request is served.
        EXPECT_NE(create("fed", c.kind, FCRect(0, 0, 64, 48)), nullptr) << c.caption;
        // Frees the name for the next case; otherwise create() would return this window without
        // making one of the new kind.
        onScenario([&] { manager_->requestDestroyWindow(FCString("fed")); });
    }
}

TEST_F(ManagerTest, PopupMenusGoThroughTheHookOnTheUiThread) {
    // The hook is a plain function pointer, so its lambda can capture nothing and reports through
    // statics. They are atomic because it runs on the UI thread.
    static std::atomic<int> seenId{0};
    static std::atomic<int> seenX{0};
    static std::atomic<int> seenY{0};
    static std::atomic<pf::HWND> seenOwner{nullptr};
    static std::atomic<pf::DWORD> seenThread{0};
    const auto previous = HostServices::installPopupMenu([](pf::HWND owner, int id, int x, int y) {
        seenOwner = owner;
        seenId = id;
        seenX = x;
        seenY = y;
        seenThread = pf::GetCurrentThreadId();
        return 42;
    });
    int chosen = 0;
    onScenario([&] { chosen = manager_->requestPopupMenu(0x50123, host_.handle(), 70, 80); });
    EXPECT_EQ(chosen, 42);
    // The id given was 0x50123; its low 16 bits are 0x0123.
    EXPECT_EQ(seenId.load(), 0x0123) << "16 bits of the id";
    EXPECT_EQ(seenX.load(), 70);
    EXPECT_EQ(seenY.load(), 80);
    EXPECT_EQ(seenThread.load(), manager_->getUiThread().getId());
    // The host window still exists here, so the owner handed to the hook was a different window,
    // one that lasted only for the menu.
    EXPECT_FALSE(pf::IsWindow(seenOwner.load())) << "the owner window is gone afterwards";

    pf::SetCursorPos(321, 123);
    // A position of -1, -1 asks for the pointer's place, set just above to a point that matches no
    // earlier coordinates.
    onScenario([&] { chosen = manager_->requestPopupMenu(5, host_.handle(), -1, -1); });
    EXPECT_EQ(seenX.load(), 321) << "at the pointer";
    EXPECT_EQ(seenY.load(), 123);
    EXPECT_EQ(manager_->getMenuDone().wait(0), pf::WAIT_OBJECT_0);

    HostServices::installPopupMenu(nullptr);
    onScenario([&] { chosen = manager_->requestPopupMenu(5, host_.handle(), 1, 1); });
    EXPECT_EQ(chosen, 0) << "no menu without the hook";
    HostServices::installPopupMenu(previous);
}

TEST(ManagerSystemInfo, TheSystemRecordIsTakenAtConstruction) {
    TestWindow top(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 320, 240});
    TestWindow host(pf::WS_CHILD, pf::RECT{0, 0, 160, 120}, top.handle());
    pf::SystemFacts facts = pf::hostSystemFacts();
    facts.numberOfProcessors = 3;
    pf::installFakeSystem(facts);
    // Made after the first fake system is in place. The fixture builds its manager before the test
    // body runs, which would be too early here.
    FCUlvex manager(host.handle());
    // A second set of facts, installed after construction: a manager that asked the system late
    // would report 5 processors, not 3.
    facts.numberOfProcessors = 5;
    pf::installFakeSystem(facts);
    const pf::SYSTEM_INFO& info = manager.getSystemInfo();
    pf::removeFakeSystem();
    EXPECT_EQ(info.dwNumberOfProcessors, 3u);
    // One bit for each of the three processors: binary 111 is 7.
    EXPECT_EQ(info.dwActiveProcessorMask, 7u);
    EXPECT_EQ(info.dwPageSize, 4096u);
}

TEST_F(ManagerTest, RequestsWithoutTheUiThreadReturnAtOnce) {
    manager_->getUiThread().postMessage(FCUlvex::kEndUiThread, 0, 0);
    // The requests below are to meet a thread that has ended, not one that is ending, so the test
    // goes no further until it has.
    ASSERT_EQ(manager_->getUiThread().wait(5000), pf::WAIT_OBJECT_0);
    onScenario([&] {
        FCWinCreateRequest request(manager_.get());
        // Each request has its own way to say that nobody served it: a null window, menu result 0,
        // and WAIT_FAILED for the destruction. Hanging here would keep onScenario() from
        // returning.
        EXPECT_EQ(request.send("none", FCVWin::kViewport, nullptr, 1, FCRect(0, 0, 5, 5), nullptr, 0, 0), nullptr);
        EXPECT_EQ(manager_->requestPopupMenu(1, nullptr, 0, 0), 0);
        EXPECT_EQ(manager_->requestDestroyWindow(FCString("none")), pf::WAIT_FAILED);
    });
}

TEST_F(ManagerTest, TheCloseBoxAsksAsTheTextAndTheHostSay) {
    struct Case {
        const char* what;
        const char* question;  // null: the default one
        std::optional<pf::LRESULT> hostAnswer;
        int boxAnswer;  // 0: no box
        bool closes;
    };
    const Case cases[] = {
        {"empty question", "", std::nullopt, 0, true},
        {"the host says yes", nullptr, pf::IDYES, 0, true},
        {"the host says no", nullptr, pf::IDNO, 0, false},
        {"the host cancels", nullptr, pf::IDCANCEL, 0, false},
        {"no host answer, the box says no", nullptr, std::nullopt, pf::IDNO, false},
        {"no host answer, the box says yes", nullptr, std::nullopt, pf::IDYES, true},
    };
    for (const Case& c : cases) {
        // The old manager goes first. Assigning directly would build the new one while the old
        // still held the same host and top-level windows. A fresh manager per case also starts
        // with an unsignalled quit event.
        manager_.reset();
        manager_ = std::make_unique<FCUlvex>(host_.handle());
        hostAnswer_ = c.hostAnswer;
        if (c.question != nullptr) manager_->setCloseQuestion(c.question);
        // A box is scripted only where the host gives no answer; the host's answer comes first and
        // makes the box unnecessary.
        if (c.boxAnswer != 0) messageBoxScript().expect(c.boxAnswer, "scenario manager");
        // Forgets the messages of earlier cases, so the end-modal count below is this case's
        // alone.
        host_.clearSeen();
        EXPECT_EQ(pf::SendMessageA(top_.handle(), pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0), 0) << c.what;
        // Lets messages posted to the host arrive before they are counted.
        pumpMessages();
        EXPECT_EQ(manager_->getQuitEvent().wait(0) == pf::WAIT_OBJECT_0, c.closes) << c.what;
        EXPECT_EQ(host_.count(FCUlvex::kHostEndModal), c.closes ? 1 : 0) << c.what;
        // Even a confirmed close leaves the window standing: it sets the quit event and tells the
        // host to end its modal state, and the window itself is not destroyed.
        EXPECT_TRUE(pf::IsWindow(top_.handle())) << c.what;
    }
    const auto boxes = messageBoxScript().shown();
    // Two of the six cases reach the box; the others are settled by the empty question or by the
    // host.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, host_.handle());
    EXPECT_EQ(boxes[0].textUtf8, "ゲームを強制終了します。よろしいですか？");
    EXPECT_EQ(boxes[0].style & pf::MB_YESNO, pf::MB_YESNO);
}

// A window whose destruction waits for another thread's look-up in the
// window list, as a viewport's destruction waits for its render thread,
// which may take the list's lock: the list's lock is not held while its
// windows are destroyed, by one or all at once.
class ListLookingWindow : public FCVWin {
public:
    // Keeps references to the test's thread and flag, so both must outlive the window; the
    // destructor writes to them.
    ListLookingWindow(FCUlvex& manager, const char* name, std::thread& lookup, std::atomic<bool>& looked)
        : FCVWin(nullptr, FCString(name)), manager_(manager), lookup_(lookup), looked_(looked) {}
    // The test joins the look-up once the destruction has returned.
    ~ListLookingWindow() override {
        // Shared with the look-up thread, which may still set it after this destructor has given
        // up waiting and returned.
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The thread captures the manager itself and not this object, whose members are gone once
        // the destructor is over.
        FCUlvex& manager = manager_;
        lookup_ = std::thread([&manager, done] {
            manager.findWindow(FCString("none"));
            *done = true;
        });
        // Generous: only a lock held over the destruction keeps it waiting.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done->load() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        // Records whether the look-up finished while the destruction was still under way, which is
        // possible only if the list's lock was free.
        looked_ = done->load();
    }

private:
    FCUlvex& manager_;
    std::thread& lookup_;
    std::atomic<bool>& looked_;
};

TEST_F(ManagerTest, WindowsAreDestroyedOutsideTheListsLock) {
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "every window" : "one window");
        std::thread lookup;
        std::atomic<bool> looked{false};
        // Listed with TRUE, the window belongs to the manager, whose destroy calls below delete it
        // and so run the destructor under test.
        manager_->listWindow(new ListLookingWindow(*manager_, "looking", lookup, looked), pf::TRUE);
        if (all) {
            manager_->destroyAllWindows();
        } else {
            manager_->destroyWindow(FCString("looking"), false);
        }
        EXPECT_TRUE(looked.load()) << "the look-up waited for the destruction";
        // Needed in both outcomes, since destroying a std::thread that is still joinable ends the
        // process. A look-up held up by the lock gets through once the destruction has returned.
        lookup.join();
        EXPECT_EQ(manager_->findWindow(FCString("looking")), nullptr);
    }
}

TEST_F(ManagerTest, EndingTheManagerReleasesAScenarioThreadInAnInputWait) {
    // Lives in the test's frame and is used by the scenario thread, so that thread must be
    // finished before the test returns; the manager's end sees to it.
    struct Shared {
        FCUlvex* manager;
        std::atomic<bool> ended{false};
    } shared{manager_.get()};
    // Runs on the manager's own scenario thread, not through onScenario(), because it is this
    // thread that the manager has to release when it ends.
    ASSERT_NE(manager_->getScenarioThread().start(
                  [](void* argument) -> pf::DWORD {
                      auto* state = static_cast<Shared*>(argument);
                      try {
                          // The loop has no exit of its own; only the exception thrown out of
                          // wait() leaves it.
                          for (;;) state->manager->wait(-1, 0, false);
                      } catch (ExitScenarioException&) {
                      }
                      state->ended = true;
                      return 0;
                  },
                  &shared),
              nullptr);
    // Armed input shows that the thread is inside its wait, so the reset below meets the situation
    // being tested.
    ASSERT_TRUE(ulvexServeUntil([&] { return manager_->isInputArmed(); }));
    // Taken while the manager is alive, this is the procedure it put on the top-level window;
    // after the reset a different one must be there.
    const pf::LONG_PTR subclassed = pf::GetWindowLongPtrA(top_.handle(), pf::GWLP_WNDPROC);
    manager_.reset();
    // Checked straight after the reset with no further wait, so the manager's destructor must not
    // return before the thread has left its loop.
    EXPECT_TRUE(shared.ended.load());
    EXPECT_EQ(FCUlvex::instance(), nullptr);
    EXPECT_NE(pf::GetWindowLongPtrA(top_.handle(), pf::GWLP_WNDPROC), subclassed) << "the procedure is back";
}

}  // namespace
