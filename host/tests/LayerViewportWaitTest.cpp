// The layer viewport's input wait with the engine manager of the run: the
// manager's UI thread owns the viewport, a thread of the test waits in the
// scenario thread's place, and input is injected while this thread serves
// its own windows. Every case waits a bounded time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "foundation/Diagnostic.h"
#include "foundation/FCEvent.h"
#include "host/FCPopupViewport.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/FCWinCreateRequest.h"
#include "host/HostStartup.h"
#include "platform/windows/Clipboard.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TestWindow.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

using platform::testing::pumpMessages;
using platform::testing::TestWindow;
using namespace std::chrono_literals;

bool serveFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        pumpMessages();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void serveMs(int ms) {
    serveFor([] { return false; }, std::chrono::milliseconds(ms));
}

void putClipboard(const char* format, const char* text) {
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    pf::EmptyClipboard();
    const std::size_t size = std::strlen(text) + 1;
    pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, size);
    std::memcpy(pf::GlobalLock(block), text, size);
    pf::GlobalUnlock(block);
    pf::SetClipboardData(pf::RegisterClipboardFormatA(format), block);
    pf::CloseClipboard();
}

// The engine manager's side of the viewport, counting the rounds of the
// wait: each arming of the manager's input and each slice that goes on
// armed. A test may step in at the start of a round, before the manager
// hears of it (`beforeRound`, given the round's number from 1).
class CountingHost : public LayerViewportHost {
public:
    void chooseRenderer(FCLayerViewport& viewport, const int* codes) override {
        HostStartup::viewportHost().chooseRenderer(viewport, codes);
    }
    void closeJoystick(FCLayerViewport& viewport) override { HostStartup::viewportHost().closeJoystick(viewport); }
    pf::HANDLE quitEvent(FCLayerViewport& viewport) override {
        return HostStartup::viewportHost().quitEvent(viewport);
    }
    pf::HANDLE armInput(FCLayerViewport& viewport, int mode, bool keepTaken) override {
        newRound();
        return HostStartup::viewportHost().armInput(viewport, mode, keepTaken);
    }
    void renewInput(FCLayerViewport& viewport) override {
        newRound();
        HostStartup::viewportHost().renewInput(viewport);
    }
    int cancelInput(FCLayerViewport& viewport) override { return HostStartup::viewportHost().cancelInput(viewport); }
    void releaseInput(FCLayerViewport& viewport) override { HostStartup::viewportHost().releaseInput(viewport); }
    int lastInput(FCLayerViewport& viewport) override { return HostStartup::viewportHost().lastInput(viewport); }
    FCWindow* makeDragPopup(FCLayerViewport& viewport, pf::HWND parent, const char* name, int x, int y, int width,
                            int height) override {
        return HostStartup::viewportHost().makeDragPopup(viewport, parent, name, x, y, width, height);
    }
    void newRound() {
        const int round = ++arms;
        if (beforeRound) beforeRound(round);
    }
    std::atomic<int> arms{0};
    std::function<void(int)> beforeRound;
};

// An item that takes presses and the key 'K'.
class Button : public FCLayerSelectItem {
public:
    Button() : FCLayerSelectItem(20, 20) {}
    int onClick(FCLayerSurface*, int, int) override { return 1; }
    int onKey(int key) override { return key == 'K' ? 1 : 0; }
};

// The game's windows, the manager, a scenario and the layer viewport
// "view" (200 × 150 at (10, 10) of the host window) with layer 1 holding
// item 3 at (100, 50), 20 × 20.
struct Rig {
    Rig() {
        previousHost = ViewportServices::installLayerViewportHost(&host);
        // The pointer rests away from the view: a wait slice posts a move
        // where it rests over the view (the hover refresh).
        pf::SetCursorPos(0, 0);
        std::atomic<bool> made{false};
        std::thread scenarioThread([&] {
            FCWinCreateRequest request(manager.get());
            view = dynamic_cast<FCLayerViewport*>(request.send("view", FCVWin::kLayerViewport, nullptr, 1,
                                                               FCRect(10, 10, 210, 160), nullptr, 0, 0));
            made = true;
        });
        EXPECT_TRUE(serveFor([&] { return made.load(); }, 10s));
        scenarioThread.join();
        if (view == nullptr) return;
        view->setScenario(scenario.get());
        // Items only: the layer itself takes no hits.
        view->createLayer(1, 200, 150, 0, 0, 200, 150, 0, 0, 200, 150, 0, 0, -2, 16, -1,
                          FCLayerViewport::kLayerItemsOnly);
        view->getLayer(1)->setVisible(true);
        view->setSelectItem(1, 3, &button, 100, 50, 0);
    }
    ~Rig() {
        if (view != nullptr) view->setScenario(nullptr);
        scenario.reset();
        manager.reset();
        ViewportServices::installLayerViewportHost(previousHost);
    }

    pf::POINT screen(int x, int y) const {
        pf::POINT point{x, y};
        pf::ClientToScreen(view->getHwnd(), &point);
        return point;
    }
    pf::LRESULT send(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        return pf::SendMessageA(view->getHwnd(), message, wParam, lParam);
    }
    void post(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        pf::PostMessageA(view->getHwnd(), message, wParam, lParam);
    }
    // The wait has started and armed the manager's input.
    bool waitRunning() {
        return serveFor([&] { return view->acceptingInput().load() && manager->isInputArmed(); }, 5s);
    }
    // The wait has not ended and still arms the manager's input. Between
    // two slices it disarms the input for a moment and arms it again, so
    // one look at the armed flag can fall between the two.
    bool stillWaiting() {
        return !waitEnded.load() && view->acceptingInput().load() &&
               serveFor([&] { return manager->isInputArmed() || waitEnded.load(); }, 5s) && !waitEnded.load();
    }

    CountingHost host;
    LayerViewportHost* previousHost = nullptr;
    TestWindow top{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 900, 700}};
    TestWindow hostWindow{pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 640, 480}, top.handle()};
    std::unique_ptr<FCUlvex> manager = std::make_unique<FCUlvex>(hostWindow.handle());
    std::unique_ptr<FCScenario> scenario = std::make_unique<FCScenario>(manager.get());
    FCLayerViewport* view = nullptr;
    Button button;
    FCEvent extra;
    // Set by the thread that waits in the scenario thread's place.
    std::atomic<bool> waitEnded{false};
};

constexpr int kThrows = 0x7FFFFFFF;

struct WaitCase {
    const char* what;
    int timeout;
    int flags;
    std::function<void(Rig&)> before;  // before the wait starts
    std::function<void(Rig&)> inject;  // while it runs
    int expected;                      // kThrows: ExitScenarioException
    std::function<void(Rig&)> after;
};

pf::LPARAM at(int x, int y) { return pf::MAKELPARAM(static_cast<pf::WORD>(x), static_cast<pf::WORD>(y)); }

TEST(LayerViewportWait, ResultsOfTheInputWait) {
    const auto nothing = [](Rig&) {};
    const WaitCase cases[] = {
        {"Return held: the wait starts once it is released", -1, 0,
         [](Rig&) { pf::routeKey(pf::WM_KEYDOWN, pf::VK_RETURN); },
         [](Rig& r) {
             serveMs(200);
             EXPECT_FALSE(r.view->acceptingInput().load()) << "not started while Return is held";
             pf::routeKey(pf::WM_KEYUP, pf::VK_RETURN);
             EXPECT_TRUE(r.waitRunning());
             r.view->onNotify(9);
         },
         0x30009, nothing},
        {"Return held, then a quit", -1, 0, [](Rig&) { pf::routeKey(pf::WM_KEYDOWN, pf::VK_RETURN); },
         [](Rig& r) {
             serveMs(100);
             r.manager->requestQuit();
         },
         kThrows, [](Rig&) { pf::routeKey(pf::WM_KEYUP, pf::VK_RETURN); }},
        {"timeout 100 on the fake clock", 100, 0, [](Rig&) { pf::installFakeClock(1000); },
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             pf::advanceFakeClock(99);
             serveMs(250);
             EXPECT_TRUE(r.stillWaiting()) << "still waiting at 99 ms";
             pf::advanceFakeClock(1);
         },
         FCLayerViewport::kResultTimeout, [](Rig&) { pf::removeFakeClock(); }},
        {"a sound notice", -1, 0, nothing, [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             r.view->onNotify(0x1234);
         },
         0x31234, nothing},
        // A pending request ends the wait at its first slice, which can pass
        // between two looks of this thread: the result alone tells.
        {"a pending decide", -1, 0, [](Rig& r) { r.view->input().setPendingRequest(0x10005); }, nothing, 0x2800D,
         [](Rig& r) { EXPECT_EQ(r.view->input().getPendingRequest(), -1); }},
        {"a pending request without decide", -1, 0,
         [](Rig& r) { r.view->input().setPendingRequest(0x800000 | 0x200000 | 0x10000 | 5); }, nothing, 0x300FF,
         [](Rig& r) { EXPECT_EQ(r.view->pendingResult().load() & 0x1, 1); }},
        {"1230 twice, then the release", -1, 0, nothing,
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             const pf::LRESULT first = r.send(FCLayerViewport::kStartPopupDrag, at(300, 200), at(40, 30));
             ASSERT_NE(first, 0);
             auto* popup = reinterpret_cast<FCWindow*>(first);
             EXPECT_EQ(popup->windowKind(), FCVWin::kPopupViewport);
             EXPECT_TRUE(popup->isLive());
             EXPECT_EQ(r.view->getDragPopup(), popup);
             EXPECT_EQ(r.send(FCLayerViewport::kStartPopupDrag, at(0, 0), at(10, 10)), 0) << "one drag at a time";
             EXPECT_EQ(r.view->getDropPoint().x, -12345);
             r.post(pf::WM_LBUTTONUP, 0, at(5, 5));
         },
         0x40000 + 1230, [](Rig& r) { EXPECT_FALSE(r.view->isDragging()); }},
        {"0x8018 with 65 queues nothing; an exchange ends the wait", -1, 0, nothing,
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             EXPECT_EQ(r.send(FCLayerViewport::kEditorExchange, 65, 0), 4098);
             r.view->setEditorExchangeMode(true);
             EXPECT_EQ(r.send(FCLayerViewport::kEditorExchange, 65, 0), 4096);
             serveMs(100);
             EXPECT_TRUE(r.stillWaiting());
             putClipboard("PelorinSendResident", "scene 12");
             EXPECT_EQ(r.send(FCLayerViewport::kEditorExchange, 3, 0), 12345);
         },
         0x40000 + 1232,
         [](Rig& r) {
             EXPECT_STREQ(r.view->getExchangeText().getText(), "scene 12");
             EXPECT_TRUE(r.view->testNoticeFlags(0x40000));
             EXPECT_EQ(r.view->getLastCodeValue(), 0);
         }},
        {"the local text", -1, 0, nothing,
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             putClipboard("VeRoredadLocalText", "hello");
             EXPECT_EQ(r.send(FCLayerViewport::kLocalTextMessage, 0, 0), 12345);
         },
         0x40000 + 1231,
         [](Rig& r) {
             EXPECT_STREQ(r.view->getExchangeText().getText(), "hello");
             EXPECT_TRUE(r.view->isLocalTextArrived());
         }},
        {"a drop on empty space", -1, 0,
         [](Rig& r) {
             const pf::POINT drop = r.screen(20, 30);
             const std::string text = "7," + std::to_string(drop.x) + "," + std::to_string(drop.y) + ",cg01";
             putClipboard("VeRoredadLocalText", text.c_str());
             EXPECT_EQ(r.send(FCLayerViewport::kPictureDropped, 0, 8), 12345) << "another id queues nothing";
             EXPECT_EQ(r.view->getMouseInputCount(), 0);
             EXPECT_EQ(r.view->getDroppedNames().getCount(), 0);
         },
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             EXPECT_EQ(r.send(FCLayerViewport::kPictureDropped, 0, 7), 12345);
         },
         static_cast<int>(0xFFFF0000u),
         [](Rig& r) {
             ASSERT_EQ(r.view->getDroppedNames().getCount(), 1);
             FCString* name = nullptr;
             ASSERT_TRUE(r.view->getDroppedNames().getFirst(name));
             EXPECT_STREQ(name->getText(), "cg01");
             EXPECT_EQ(r.view->hitTest(20, 30), -1);
             EXPECT_EQ(r.view->getPointerPoint().x, 20);
             EXPECT_EQ(r.view->getPointerPoint().y, 30);
         }},
        {"a drop on an item", -1, 0, nothing,
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             const pf::POINT drop = r.screen(105, 55);
             const std::string text = "1," + std::to_string(drop.x) + "," + std::to_string(drop.y) + ",x";
             putClipboard("VeRoredadLocalText", text.c_str());
             r.send(FCLayerViewport::kPictureDropped, 0, 1);
         },
         0x90000, nothing},
        {"an arrow without items", -1, FCLayerViewport::kWaitNavigate,
         [](Rig& r) { r.view->removeSelectItem(1, 3); },
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             r.post(pf::WM_KEYDOWN, pf::VK_RIGHT, 0);
         },
         0x20000 + pf::VK_RIGHT, nothing},
        {"a key the item under the pointer takes", -1, 0, [](Rig& r) { r.view->setHoverItem(0x103); },
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             r.post(pf::WM_KEYDOWN, 'K', 0);
         },
         0x50000 + ('K' << 20) + 0x103, nothing},
        {"a press on the item", -1, 0, nothing,
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             pf::routeMouse(pf::WM_LBUTTONDOWN, r.screen(105, 55));
         },
         0x103, [](Rig& r) { pf::routeMouse(pf::WM_LBUTTONUP, r.screen(105, 55)); }},
        {"a right press", -1, 0, nothing,
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             r.post(pf::WM_RBUTTONDOWN, pf::MK_RBUTTON, at(110, 60));
         },
         -1, [](Rig& r) { EXPECT_EQ(r.view->getRightClickItem(), 0x103); }},
        {"a long press", -1, FCLayerViewport::kWaitDrag | FCLayerViewport::kWaitLongPress,
         [](Rig&) { pf::installFakeClock(5000); },
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             pf::routeMouse(pf::WM_LBUTTONDOWN, r.screen(20, 20));
             // The window's thread takes the press in its own time.
             EXPECT_TRUE(serveFor([&] { return r.view->isLeftHeld(); }, 5s));
             pf::advanceFakeClock(1000);
         },
         kThrows - 1,
         [](Rig& r) {
             pf::routeMouse(pf::WM_LBUTTONUP, r.screen(20, 20));
             pf::removeFakeClock();
             EXPECT_TRUE(r.view->isLongPressReported());
         }},
        {"the caller's extra event", -1, 0, nothing,
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             r.extra.set();
         },
         0x70000, nothing},
        {"a break request", -1, FCLayerViewport::kWaitBreak, nothing,
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             r.view->setBreakRequest();
         },
         -99, [](Rig& r) { EXPECT_FALSE(r.view->isBreakRequested()); }},
        {"quit", -1, 0, nothing,
         [](Rig& r) {
             EXPECT_TRUE(r.waitRunning());
             r.manager->requestQuit();
         },
         kThrows, nothing},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        ASSERT_NE(rig.view, nullptr);
        rig.extra.create(true, false);
        c.before(rig);
        bool threw = false;
        int result = 0;
        std::thread scenarioThread([&] {
            try {
                result = rig.view->waitInputEngine(c.timeout, c.flags, 0, 0, nullptr, nullptr,
                                                   rig.extra.getHandle(), 0);
            } catch (const ExitScenarioException&) {
                threw = true;
            }
            rig.waitEnded = true;
        });
        c.inject(rig);
        EXPECT_TRUE(serveFor([&] { return rig.waitEnded.load(); }, 10s)) << "the wait did not end";
        if (!rig.waitEnded.load()) rig.manager->requestQuit();
        scenarioThread.join();
        if (c.expected == kThrows) {
            EXPECT_TRUE(threw);
        } else if (c.expected == kThrows - 1) {
            // A long press: 0xA0000 with the manager's last input.
            EXPECT_FALSE(threw);
            EXPECT_EQ(result, 0xA0000 + rig.manager->getLastInput());
        } else {
            EXPECT_FALSE(threw);
            EXPECT_EQ(result, c.expected);
        }
        c.after(rig);
    }
}

TEST(LayerViewportWait, AFailedWaitTakesItsSliceAndTheWaitStillTimesOut) {
    Rig rig;
    ASSERT_NE(rig.view, nullptr);
    pf::HANDLE gone = nullptr;
    {
        FCEvent closed;
        closed.create(true, false);
        gone = closed.getHandle();
    }
    pf::installFakeClock(0);
    std::atomic<bool> done{false};
    int result = 0;
    std::thread scenarioThread([&] {
        result = rig.view->waitInputEngine(100, 0, 0, 0, nullptr, nullptr, gone, 0);
        done = true;
    });
    EXPECT_TRUE(rig.waitRunning());
    const int before = rig.host.arms.load();
    serveMs(300);
    // Each failed wait takes the 100 ms slice: a few rounds, not thousands.
    EXPECT_LE(rig.host.arms.load() - before, 6);
    pf::advanceFakeClock(100);
    EXPECT_TRUE(serveFor([&] { return done.load(); }, 5s));
    scenarioThread.join();
    pf::removeFakeClock();
    EXPECT_EQ(result, FCLayerViewport::kResultTimeout);
}

// A key that reaches the manager between two slices of the wait, after the
// first slice ran out and before the next one starts, ends the wait.
TEST(LayerViewportWait, AKeyBetweenTwoSlicesIsTaken) {
    Rig rig;
    ASSERT_NE(rig.view, nullptr);
    rig.view->setWaitSlice(20);
    std::atomic<bool> posted{false};
    // Round 1 arms the wait, round 2 is its first slice: round 3 starts
    // once that slice has run out. The key goes in there, and the wait goes
    // on once the manager has taken it (a manager that does not take it
    // lets the wait go on after a second).
    rig.host.beforeRound = [&](int round) {
        if (round != 3) return;
        rig.post(pf::WM_KEYDOWN, 'Q', 0);
        posted = true;
        // The manager sets its input event as it takes a key that ends the wait.
        rig.manager->getInputEvent().wait(1000);
    };
    std::atomic<bool> done{false};
    int result = 0;
    std::thread scenarioThread([&] {
        try {
            result = rig.view->waitInputEngine(-1, 0, 0, 0, nullptr, nullptr, nullptr, 0);
        } catch (const ExitScenarioException&) {
            result = -12345;
        }
        done = true;
    });
    EXPECT_TRUE(serveFor([&] { return done.load(); }, 10s)) << "the key between the slices was lost";
    if (!done.load()) rig.manager->requestQuit();
    scenarioThread.join();
    EXPECT_TRUE(posted.load());
    EXPECT_EQ(result, FCLayerViewport::kResultKey + 'Q');
}

// The pointer moves onto the item and a key goes down at once, both before
// the wait's first slice starts: the move's record wakes the wait first and
// ends it, while the manager has already taken the key. The key stays with
// the manager: the next wait that keeps the queue returns it, one that
// empties the queue drops it with the records and takes the next key.
TEST(LayerViewportWait, AKeyTakenWhileARecordEndsTheWaitIsKeptForTheNextWait) {
    struct Case {
        const char* what;
        int nextFlags;
        int expected;
    };
    const Case cases[] = {
        {"the next wait keeps the queue", FCLayerViewport::kWaitKeepQueue, FCLayerViewport::kResultKey + 'Q'},
        {"the next wait empties the queue", 0, FCLayerViewport::kResultKey + 'R'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        ASSERT_NE(rig.view, nullptr);
        // Round 1 arms the first wait, round 2 starts its first slice: the
        // move and the key go in before it, and the slice starts once the
        // manager has taken the key.
        rig.host.beforeRound = [&](int round) {
            if (round != 2) return;
            rig.post(pf::WM_MOUSEMOVE, 0, at(110, 60));
            rig.post(pf::WM_KEYDOWN, 'Q', 0);
            rig.manager->getInputEvent().wait(5000);
        };
        std::atomic<bool> done{false};
        int first = 0;
        int second = 0;
        std::thread scenarioThread([&] {
            try {
                first = rig.view->waitInputEngine(-1, 0, 0, 0, nullptr, nullptr, nullptr, 0);
                second = rig.view->waitInputEngine(-1, c.nextFlags, 0, 0, nullptr, nullptr, nullptr, 0);
            } catch (const ExitScenarioException&) {
                second = -12345;
            }
            done = true;
        });
        // A second wait that has armed the manager's input waits for a key:
        // it gets another one.
        EXPECT_TRUE(serveFor([&] { return done.load() || (rig.host.arms.load() >= 4 && rig.manager->isInputArmed()); },
                             10s));
        if (!done.load()) rig.post(pf::WM_KEYDOWN, 'R', 0);
        EXPECT_TRUE(serveFor([&] { return done.load(); }, 10s)) << "the second wait did not end";
        if (!done.load()) rig.manager->requestQuit();
        scenarioThread.join();
        EXPECT_EQ(first, FCLayerViewport::kResultHover + 0x103);
        EXPECT_EQ(second, c.expected);
    }
}

TEST(LayerViewportWait, TheDragPopupFollowsThePointerAndAsksTheWindowUnderIt) {
    Rig rig;
    ASSERT_NE(rig.view, nullptr);
    std::atomic<int> asked{0};
    std::atomic<pf::LPARAM> taken{0};
    TestWindow target(pf::WS_POPUP | pf::WS_VISIBLE, pf::RECT{600, 500, 700, 600}, nullptr,
                      [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam)
                          -> std::optional<pf::LRESULT> {
                          if (message != 0x8021) return std::nullopt;
                          if (wParam == 4096) {
                              ++asked;
                              return 4097;
                          }
                          if (wParam == 4097) taken = lParam;
                          return 0;
                      });
    const pf::LRESULT made = rig.send(FCLayerViewport::kStartPopupDrag, at(300, 200), at(40, 30));
    ASSERT_NE(made, 0);
    auto* popup = reinterpret_cast<FCPopupViewport24*>(made);
    ASSERT_NE(popup->getInnerViewport24(), nullptr);
    pf::routeMouse(pf::WM_MOUSEMOVE, pf::POINT{650, 550});
    EXPECT_TRUE(serveFor([&] { return taken.load() != 0; }, 5s));
    EXPECT_EQ(asked.load(), 1);
    EXPECT_EQ(taken.load(), reinterpret_cast<pf::LPARAM>(rig.top.handle()));
    EXPECT_EQ(rig.view->getDropTarget(), target.handle());
    pf::routeMouse(pf::WM_MOUSEMOVE, pf::POINT{660, 560});
    serveMs(50);
    EXPECT_EQ(asked.load(), 1) << "the same window is asked once";
    pf::routeMouse(pf::WM_LBUTTONUP, pf::POINT{660, 560});
    EXPECT_TRUE(serveFor([&] { return !rig.view->isDragging(); }, 5s));
    EXPECT_EQ(rig.view->getDropPoint().x, 660);
    EXPECT_EQ(rig.view->getDropPoint().y, 560);
}

}  // namespace
