/*
 * Checks window classes, window procedures, lifetime, geometry, input state and search through the
 * platform's window calls. Most tests build TestWindow objects from a style, a rectangle given as
 * left, top, right, bottom, an optional parent and an optional handler, then act on their handles
 * and compare the resulting state or the messages seen. Child rectangles count from the parent's
 * client area, so the expected screen positions add the parent's origin and frame. Two plain
 * window procedures serve the class registration test, where the handler of a TestWindow would
 * hide what is being checked.
 */
#include "platform/windows/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/LastError.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TestWindow.h"

namespace {

using pf::testing::TestWindow;

constexpr pf::DWORD kWindowPopup = pf::WS_POPUP | pf::WS_VISIBLE;
constexpr pf::DWORD kChild = pf::WS_CHILD | pf::WS_VISIBLE;

// Filled by recordingProcedure through a pointer kept in the window's extra bytes, so it has to
// outlive the window. lastSize holds the whole lParam of the last WM_SIZE, with the width in the
// low word and the height in the high one.
struct CreateRecord {
    void* param = nullptr;
    pf::WPARAM lastSize = 0;
    int creates = 0;
};

// Finds its record at offset 0 of the extra bytes. WM_CREATE puts it there from the creation
// parameter, so a message that comes earlier reads null and must not touch it. A window that gets
// as far as WM_CREATE has to be given a CreateRecord, since that branch writes through the pointer
// unchecked.
pf::LRESULT recordingProcedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    auto* record = reinterpret_cast<CreateRecord*>(pf::GetWindowLongPtrA(window, 0));
    if (message == pf::WM_CREATE) {
        auto* create = reinterpret_cast<pf::CREATESTRUCTA*>(lParam);
        record = static_cast<CreateRecord*>(create->lpCreateParams);
        pf::SetWindowLongPtrA(window, 0, reinterpret_cast<pf::LONG_PTR>(record));
        record->param = create->lpCreateParams;
        ++record->creates;
        return 0;
    }
    if (message == pf::WM_SIZE && record != nullptr) record->lastSize = static_cast<pf::WPARAM>(lParam);
    return pf::DefWindowProcA(window, message, wParam, lParam);
}

// Differs from recordingProcedure in its answer 55 to WM_USER + 5, which shows which of the two
// procedures a class really uses.
pf::LRESULT otherProcedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_USER + 5) return 55;
    return pf::DefWindowProcA(window, message, wParam, lParam);
}

TEST(WindowClasses, FirstRegistrationWinsAndCreationCarriesTheParameter) {
    pf::WNDCLASSA c{};
    c.lpfnWndProc = recordingProcedure;
    c.cbWndExtra = 4;  // room for one 32-bit value, which holds a pointer here
    c.lpszClassName = "WindowTestRecording";
    ASSERT_NE(pf::RegisterClassA(&c), 0);
    c.lpfnWndProc = otherProcedure;
    c.lpszClassName = "windowtestRECORDING";  // names are compared without case
    EXPECT_EQ(pf::RegisterClassA(&c), 0);
    // Read straight after the failing call, before another call can replace the error.
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_CLASS_ALREADY_EXISTS);

    CreateRecord record;
    pf::HWND window = pf::CreateWindowExA(0, "WindowTestRecording", "title", pf::WS_POPUP, 10, 20, 300, 200,
                                          nullptr, nullptr, nullptr, &record);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(record.creates, 1);
    EXPECT_EQ(record.param, &record);
    EXPECT_EQ(reinterpret_cast<CreateRecord*>(pf::GetWindowLongPtrA(window, 0)), &record);
    // A popup without a frame is all client area, so WM_SIZE carries the full 300 by 200: 200 *
    // 65536 + 300 = 13107500.
    EXPECT_EQ(record.lastSize, static_cast<pf::WPARAM>(pf::MAKELPARAM(300, 200)));
    // recordingProcedure passes this message to the default processing, which answers 0; had the
    // second registration replaced the first, the answer would be 55.
    EXPECT_EQ(pf::SendMessageA(window, pf::WM_USER + 5, 0, 0), 0) << "the first procedure stays";
    EXPECT_EQ(pf::GetWindowLongPtrA(window, 8), 0) << "8 bytes of a 4-byte class hold one pointer";
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_INDEX);

    char name[64];
    EXPECT_EQ(pf::GetWindowTextA(window, name, sizeof name), 5);
    EXPECT_STREQ(name, "title");
    // The returned length leaves out the terminating zero: "WindowTestRecording" has 19
    // characters.
    EXPECT_EQ(pf::GetClassNameA(window, name, sizeof name), 19);
    EXPECT_EQ(pf::CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_CANNOT_FIND_WND_CLASS);
    // A child style without a parent is refused. The creation parameter is null here, so the
    // refusal has to come before WM_CREATE reaches recordingProcedure.
    EXPECT_EQ(pf::CreateWindowExA(0, "WindowTestRecording", "", pf::WS_CHILD, 0, 0, 1, 1, nullptr, nullptr,
                                  nullptr, nullptr),
              nullptr);
    EXPECT_NE(pf::DestroyWindow(window), 0);
}

TEST(WindowProcedures, SubclassingChainsThroughCallWindowProc) {
    // Static because a lambda converts to a window procedure only if it captures nothing. They
    // also outlive the TestWindow, whose destruction still sends messages through the subclass and
    // on to previous.
    static pf::WNDPROC previous = nullptr;
    static std::vector<pf::UINT> subclassSaw;
    // A static keeps its contents when the test is repeated in one process.
    subclassSaw.clear();
    TestWindow window(kWindowPopup, {0, 0, 50, 50}, nullptr, [](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM)
                                                           -> std::optional<pf::LRESULT> {
        if (message == pf::WM_USER) return 7;
        return std::nullopt;
    });
    auto subclass = [](pf::HWND w, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> pf::LRESULT {
        subclassSaw.push_back(message);
        if (message == pf::WM_USER + 1) return 9;
        return pf::CallWindowProcA(previous, w, message, wParam, lParam);
    };
    // The call returns the procedure it replaces, which becomes the next link of the chain. The
    // unary plus turns the lambda into a function pointer that can be cast to an integer.
    previous = reinterpret_cast<pf::WNDPROC>(
        pf::SetWindowLongPtrA(window.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(+subclass)));
    ASSERT_NE(previous, nullptr);
    // WM_USER passes through the subclass to the TestWindow handler, which answers 7; WM_USER + 1
    // ends in the subclass with 9, so the window's own count for it stays 0.
    EXPECT_EQ(pf::SendMessageA(window.handle(), pf::WM_USER, 0, 0), 7);
    EXPECT_EQ(pf::SendMessageA(window.handle(), pf::WM_USER + 1, 0, 0), 9);
    EXPECT_EQ(subclassSaw, (std::vector<pf::UINT>{pf::WM_USER, pf::WM_USER + 1}));
    EXPECT_EQ(window.count(pf::WM_USER + 1), 0);

    // User data and the dialog slots of the extra bytes.
    EXPECT_EQ(pf::SetWindowLongPtrA(window.handle(), pf::GWLP_ID, 42), 0);
    EXPECT_EQ(pf::GetWindowLongPtrA(window.handle(), pf::GWLP_ID), 42);
}

TEST(WindowProcedures, DialogSlotsLiveInTheExtraBytes) {
    pf::WNDCLASSA c{};
    c.lpfnWndProc = pf::DefWindowProcA;
    c.cbWndExtra = pf::DLGWINDOWEXTRA;
    c.lpszClassName = "WindowTestDialogLike";
    pf::RegisterClassA(&c);
    pf::HWND window = pf::CreateWindowExA(0, "WindowTestDialogLike", "", pf::WS_POPUP, 0, 0, 10, 10, nullptr,
                                          nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    int marker = 0;
    // Extra bytes start as zero, so the first write to each slot returns 0. Reading both slots
    // back after both writes shows that they do not overlap, even with a pointer in one of them.
    EXPECT_EQ(pf::SetWindowLongPtrA(window, pf::DWLP_USER, reinterpret_cast<pf::LONG_PTR>(&marker)), 0);
    EXPECT_EQ(pf::SetWindowLongPtrA(window, pf::DWLP_MSGRESULT, 3), 0);
    EXPECT_EQ(pf::GetWindowLongPtrA(window, pf::DWLP_USER), reinterpret_cast<pf::LONG_PTR>(&marker));
    EXPECT_EQ(pf::GetWindowLongPtrA(window, pf::DWLP_MSGRESULT), 3);
    pf::DestroyWindow(window);
}

TEST(WindowLifetime, CloseDestroysChildrenFirstToldAndHandlesStayDead) {
    std::vector<std::string> order;
    auto log = [&](const char* name) {
        // name is copied because it is a parameter of the outer lambda and gone once that returns;
        // order is a local of the test and outlives both windows.
        return [&order, name](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
            if (message == pf::WM_DESTROY) order.push_back(std::string("destroy ") + name);
            if (message == pf::WM_NCDESTROY) order.push_back(std::string("ncdestroy ") + name);
            return std::nullopt;
        };
    };
    // On the heap so that it can be deleted in the middle of the test, before the new windows are
    // made. The child object lives to the end of the scope, long after its window has gone.
    auto* parent = new TestWindow(kWindowPopup, {0, 0, 100, 100}, nullptr, log("parent"));
    TestWindow child(kChild, {10, 10, 50, 50}, parent->handle(), log("child"));
    const pf::HWND parentHandle = parent->handle();
    const pf::HWND childHandle = child.handle();

    // SC_CLOSE becomes WM_CLOSE, which the default processing turns into
    // DestroyWindow.
    pf::SendMessageA(parentHandle, pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
    // WM_DESTROY goes from the parent down while the children still exist, and WM_NCDESTROY comes
    // back up, so the parent's is the last message of the four.
    EXPECT_EQ(order, (std::vector<std::string>{"destroy parent", "destroy child", "ncdestroy child",
                                               "ncdestroy parent"}));
    EXPECT_EQ(pf::IsWindow(parentHandle), 0);
    EXPECT_EQ(pf::IsWindow(childHandle), 0);
    delete parent;

    // Many new windows later, the old handles still name nothing.
    std::vector<pf::HWND> fresh;
    // A handle value given out again would let an old handle reach a stranger's window. Fifty
    // creations give a table that reuses its slots the chance to do so.
    for (int i = 0; i < 50; ++i) {
        fresh.push_back(pf::CreateWindowExA(0, TestWindow::className(), "", pf::WS_POPUP, 0, 0, 5, 5, nullptr,
                                            nullptr, nullptr, nullptr));
        ASSERT_NE(fresh.back(), nullptr);
        EXPECT_NE(fresh.back(), parentHandle);
    }
    // Each call with a dead handle has to fail with 0 instead of reaching one of the fresh
    // windows.
    EXPECT_EQ(pf::SendMessageA(parentHandle, pf::WM_USER, 0, 0), 0);
    EXPECT_EQ(pf::PostMessageA(parentHandle, pf::WM_USER, 0, 0), 0);
    EXPECT_EQ(pf::DestroyWindow(parentHandle), 0);
    EXPECT_EQ(pf::ShowWindow(childHandle, pf::SW_SHOW), 0);
    pf::RECT r;
    EXPECT_EQ(pf::GetWindowRect(parentHandle, &r), 0);
    EXPECT_EQ(pf::GetWindowLongPtrA(parentHandle, pf::GWLP_USERDATA), 0);
    for (pf::HWND h : fresh) EXPECT_NE(pf::DestroyWindow(h), 0);
}

TEST(WindowLifetime, WmCloseRefusedKeepsTheWindow) {
    TestWindow window(kWindowPopup, {0, 0, 10, 10}, nullptr,
                      [](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          // Answering the message keeps it from the default processing, which is
                          // where WM_CLOSE turns into DestroyWindow.
                          if (message == pf::WM_CLOSE) return 0;
                          return std::nullopt;
                      });
    pf::SendMessageA(window.handle(), pf::WM_CLOSE, 0, 0);
    EXPECT_NE(pf::IsWindow(window.handle()), 0);
}

TEST(WindowGeometry, ClientAreasFramesAndCoordinates) {
    TestWindow frame(pf::WS_POPUP | pf::WS_CAPTION | pf::WS_VISIBLE, {100, 50, 400, 350});
    TestWindow child(kChild | pf::WS_BORDER, {20, 30, 120, 90}, frame.handle());
    pf::RECT r;
    ASSERT_NE(pf::GetClientRect(frame.handle(), &r), 0);
    const int inset = pf::GetSystemMetrics(pf::SM_CXFIXEDFRAME);
    const int caption = pf::GetSystemMetrics(pf::SM_CYCAPTION);
    // The window is 400 - 100 = 300 wide and 350 - 50 = 300 high. The frame takes its inset on
    // both sides, and the caption comes off the height only.
    EXPECT_EQ(r.right, 300 - 2 * inset);
    EXPECT_EQ(r.bottom, 300 - 2 * inset - caption);
    pf::RECT adjusted{0, 0, r.right, r.bottom};
    // The reverse calculation: growing the client size by the same frame must give 300 by 300
    // again.
    pf::AdjustWindowRectEx(&adjusted, pf::WS_POPUP | pf::WS_CAPTION, 0, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 300);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 300);

    ASSERT_NE(pf::GetWindowRect(child.handle(), &r), 0);
    // The child's 20 and 30 count from the parent's client corner, which lies one inset in from
    // the left and one inset plus the caption down from the top.
    EXPECT_EQ(r.left, 100 + inset + 20);
    EXPECT_EQ(r.top, 50 + inset + caption + 30);
    pf::POINT p{0, 0};
    pf::ClientToScreen(child.handle(), &p);
    EXPECT_EQ(p.x, r.left + 1);  // inside the child's 1-pixel border
    pf::ScreenToClient(frame.handle(), &p);
    // The child's client origin seen from the parent: offsets 20 and 30, plus the 1-pixel border
    // on each axis.
    EXPECT_EQ(p.x, 21);
    EXPECT_EQ(p.y, 31);

    pf::MoveWindow(child.handle(), -5, 40, 10, 10, 1);
    pf::GetWindowRect(child.handle(), &r);
    // MoveWindow on a child also takes parent client coordinates, and a negative one is kept as it
    // is, not clamped to the parent.
    EXPECT_EQ(r.left, 100 + inset - 5);
    EXPECT_EQ(pf::GetParent(child.handle()), frame.handle());
    EXPECT_EQ(pf::GetAncestor(child.handle(), pf::GA_ROOT), frame.handle());
    EXPECT_NE(pf::IsChild(frame.handle(), child.handle()), 0);
}

TEST(WindowGeometry, WindowFromPointFindsTheDeepestVisibleEnabledWindow) {
    TestWindow back(kWindowPopup, {0, 0, 200, 200});
    TestWindow front(kWindowPopup, {100, 100, 300, 300});
    TestWindow child(kChild, {10, 10, 60, 60}, front.handle());
    TestWindow grandChild(kChild, {5, 5, 20, 20}, child.handle());
    // Covers the whole of front, but without WS_VISIBLE it must never be the answer, for example
    // at 250,250.
    TestWindow hidden(pf::WS_CHILD, {0, 0, 200, 200}, front.handle());

    // On screen, back covers 0 to 200 and front 100 to 300, child starts at 110 and ends at 160,
    // and grandChild runs from 115 to 130. So 150,150 lies in back, front and child, and 116,116
    // in grandChild as well.
    EXPECT_EQ(pf::WindowFromPoint({50, 50}), back.handle());
    EXPECT_EQ(pf::WindowFromPoint({150, 150}), child.handle());  // front is above back
    EXPECT_EQ(pf::WindowFromPoint({116, 116}), grandChild.handle());
    EXPECT_EQ(pf::WindowFromPoint({250, 250}), front.handle());
    EXPECT_EQ(pf::WindowFromPoint({500, 500}), nullptr);

    pf::EnableWindow(grandChild.handle(), 0);
    // A disabled child is passed over and the search settles on its parent.
    EXPECT_EQ(pf::WindowFromPoint({116, 116}), child.handle());
    // z-order: the back window comes to the top.
    pf::SetWindowPos(back.handle(), pf::HWND_TOP, 0, 0, 0, 0, pf::SWP_NOMOVE | pf::SWP_NOSIZE);
    EXPECT_EQ(pf::WindowFromPoint({150, 150}), back.handle());
    pf::ShowWindow(back.handle(), pf::SW_HIDE);
    EXPECT_EQ(pf::WindowFromPoint({150, 150}), child.handle());
    EXPECT_EQ(pf::IsWindowVisible(hidden.handle()), 0);
    pf::EnableWindow(front.handle(), 0);
    // With back hidden and front disabled nothing is left: a disabled top-level window takes its
    // enabled children out of the search too.
    EXPECT_EQ(pf::WindowFromPoint({150, 150}), nullptr);
}

TEST(WindowGeometry, ShowStatesAndSystemMetrics) {
    TestWindow window(pf::WS_POPUP, {10, 10, 110, 60});
    EXPECT_EQ(pf::IsWindowVisible(window.handle()), 0);
    // The result tells whether the window was visible before the call, not whether the call
    // worked.
    EXPECT_EQ(pf::ShowWindow(window.handle(), pf::SW_SHOWNORMAL), 0);
    EXPECT_NE(pf::IsWindowVisible(window.handle()), 0);
    EXPECT_EQ(pf::GetActiveWindow(), window.handle());
    pf::ShowWindow(window.handle(), pf::SW_MINIMIZE);
    EXPECT_NE(pf::IsIconic(window.handle()), 0);
    // The point lies within the window's normal rectangle, but a minimised window no longer
    // occupies it.
    EXPECT_EQ(pf::WindowFromPoint({20, 20}), nullptr);
    pf::ShowWindow(window.handle(), pf::SW_RESTORE);
    EXPECT_EQ(pf::IsIconic(window.handle()), 0);
    pf::RECT r;
    pf::GetWindowRect(window.handle(), &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 110);
    pf::ShowWindow(window.handle(), pf::SW_MAXIMIZE);
    pf::GetWindowRect(window.handle(), &r);
    EXPECT_EQ(r.right, pf::GetSystemMetrics(pf::SM_CXSCREEN));
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CYSCREEN), 1080);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CMONITORS), 1);
}

TEST(WindowGeometry, ThePlacementKeepsTheNormalRectangleThroughMaximiseMinimiseAndFullScreen) {
    TestWindow window(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {30, 40, 330, 290});
    // Returns the show command followed by the normal rectangle, so that one comparison covers
    // both.
    auto placement = [&window] {
        pf::WINDOWPLACEMENT place{};
        EXPECT_NE(pf::GetWindowPlacement(window.handle(), &place), 0);
        const pf::RECT& r = place.rcNormalPosition;
        return std::vector<long>{static_cast<long>(place.showCmd), r.left, r.top, r.right, r.bottom};
    };
    EXPECT_EQ(placement(), (std::vector<long>{pf::SW_SHOWNORMAL, 30, 40, 330, 290}));
    pf::MoveWindow(window.handle(), 50, 60, 400, 300, 1);
    // MoveWindow takes a width and a height while the placement holds edges: 50 + 400 = 450 and 60
    // + 300 = 360. The later states must keep returning this rectangle.
    EXPECT_EQ(placement(), (std::vector<long>{pf::SW_SHOWNORMAL, 50, 60, 450, 360}));
    pf::ShowWindow(window.handle(), pf::SW_MAXIMIZE);
    EXPECT_EQ(placement(), (std::vector<long>{pf::SW_SHOWMAXIMIZED, 50, 60, 450, 360}));
    pf::ShowWindow(window.handle(), pf::SW_MINIMIZE);
    EXPECT_EQ(placement(), (std::vector<long>{pf::SW_SHOWMINIMIZED, 50, 60, 450, 360}));
    // Minimised from maximised, it comes back maximised first.
    pf::ShowWindow(window.handle(), pf::SW_RESTORE);
    EXPECT_EQ(placement(), (std::vector<long>{pf::SW_SHOWMAXIMIZED, 50, 60, 450, 360}));
    pf::ShowWindow(window.handle(), pf::SW_RESTORE);
    // Full screen: the frame goes and the window covers the display.
    pf::SetWindowLongPtrA(window.handle(), pf::GWL_STYLE, pf::WS_POPUP | pf::WS_VISIBLE);
    pf::SetWindowPos(window.handle(), nullptr, 0, 0, 1920, 1080, pf::SWP_NOZORDER | pf::SWP_FRAMECHANGED);
    // Covering the whole display does not count as a new normal position, so the rectangle from
    // before survives and can be restored later.
    EXPECT_EQ(placement(), (std::vector<long>{pf::SW_SHOWNORMAL, 50, 60, 450, 360}));
    // So does a frame whose client area covers the display.
    pf::SetWindowLongPtrA(window.handle(), pf::GWL_STYLE, pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE);
    pf::RECT covering{0, 0, 1920, 1080};
    // Grows the display rectangle by the frame, so the left and top edges become negative and the
    // client area comes out as exactly 1920 by 1080.
    pf::AdjustWindowRectEx(&covering, pf::WS_OVERLAPPEDWINDOW, 0, 0);
    pf::SetWindowPos(window.handle(), nullptr, covering.left, covering.top, covering.right - covering.left,
                     covering.bottom - covering.top, pf::SWP_NOZORDER | pf::SWP_FRAMECHANGED);
    EXPECT_EQ(placement(), (std::vector<long>{pf::SW_SHOWNORMAL, 50, 60, 450, 360}));
    pf::SetWindowLongPtrA(window.handle(), pf::GWL_STYLE, pf::WS_POPUP | pf::WS_VISIBLE);
    // A window without a frame that only covers part of the display moves
    // its normal rectangle.
    pf::SetWindowPos(window.handle(), nullptr, 10, 10, 640, 480, pf::SWP_NOZORDER);
    // 10 + 640 = 650 and 10 + 480 = 490.
    EXPECT_EQ(placement(), (std::vector<long>{pf::SW_SHOWNORMAL, 10, 10, 650, 490}));
    // Clears any earlier error, so the code read below must come from the null handle.
    pf::SetLastError(0);
    pf::WINDOWPLACEMENT none{};
    EXPECT_EQ(pf::GetWindowPlacement(nullptr, &none), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_WINDOW_HANDLE);
}

TEST(WindowGeometry, ATopLevelWindowHearsOfAMoveOrSizeFirstAndMayCorrectIt) {
    int changing = 0;
    TestWindow window(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {30, 40, 330, 290}, nullptr,
                      [&changing](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                          if (message != pf::WM_WINDOWPOSCHANGING) return std::nullopt;
                          ++changing;
                          // Kept to the right of x 100 and 200 wide at least.
                          auto* pos = reinterpret_cast<pf::WINDOWPOS*>(lParam);
                          // Changing x alone would have no effect while SWP_NOMOVE is set, so the
                          // flag is cleared along with the correction.
                          if (pos->x < 100) {
                              pos->x = 100;
                              pos->flags &= ~pf::SWP_NOMOVE;
                          }
                          pos->cx = std::max(pos->cx, 200);
                          return 0;
                      });
    TestWindow child(kChild, {0, 0, 20, 20}, window.handle());
    auto rect = [&window] {
        pf::RECT r{};
        pf::GetWindowRect(window.handle(), &r);
        return std::vector<long>{r.left, r.top, r.right, r.bottom};
    };
    // Creating the window may already have sent the message; only the calls below are counted.
    changing = 0;
    pf::SetWindowPos(window.handle(), nullptr, 10, 50, 150, 120, pf::SWP_NOZORDER);
    // The request for x 10 and width 150 becomes x 100 and width 200, which puts the right edge at
    // 300. The top of 50 and the height of 120 pass unchanged.
    EXPECT_EQ(rect(), (std::vector<long>{100, 50, 300, 170}));
    // With SWP_NOMOVE the handler must be shown the window's current position, not the zeros
    // passed here: from x 0 it would clear the flag and move the window to y 0, and the top would
    // not stay at 50.
    pf::SetWindowPos(window.handle(), nullptr, 0, 0, 120, 120, pf::SWP_NOZORDER | pf::SWP_NOMOVE);
    EXPECT_EQ(rect(), (std::vector<long>{100, 50, 300, 170})) << "the size alone, corrected";
    EXPECT_EQ(changing, 2);
    pf::SetWindowPos(window.handle(), nullptr, 5, 5, 50, 50, pf::SWP_NOZORDER | pf::SWP_NOSENDCHANGING);
    EXPECT_EQ(rect(), (std::vector<long>{5, 5, 55, 55})) << "not asked";
    pf::SetWindowPos(window.handle(), pf::HWND_TOP, 0, 0, 0, 0, pf::SWP_NOMOVE | pf::SWP_NOSIZE);
    pf::MoveWindow(child.handle(), 1, 1, 5, 5, 1);
    EXPECT_EQ(changing, 2) << "no move, no size; a child";
}

TEST(WindowGeometry, ASizingFramesEdgesAndItsSmallestSize) {
    TestWindow sizing(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {100, 100, 400, 300}, nullptr,
                      [](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                          if (message != pf::WM_GETMINMAXINFO) return std::nullopt;
                          // The same answer serves the MoveWindow call at the end, where 20 by 20
                          // has to come out as 150 by 120.
                          reinterpret_cast<pf::MINMAXINFO*>(lParam)->ptMinTrackSize = pf::POINT{150, 120};
                          return 0;
                      });
    TestWindow fixed(pf::WS_CAPTION | pf::WS_SYSMENU | pf::WS_VISIBLE, {500, 100, 800, 300});
    struct Case {
        pf::HWND window;
        int x;
        int y;
        pf::LRESULT part;
    };
    // Right and bottom edges are exclusive, so 399 and 299 are the last pixels of the sizing
    // window. Corners win over the sides that meet there, and the fixed frame answers HTBORDER
    // even in its corner, since it offers nothing to drag for a new size.
    const Case cases[] = {
        {sizing.handle(), 100, 100, pf::HTTOPLEFT},     {sizing.handle(), 250, 101, pf::HTTOP},
        {sizing.handle(), 399, 100, pf::HTTOPRIGHT},    {sizing.handle(), 100, 200, pf::HTLEFT},
        {sizing.handle(), 399, 200, pf::HTRIGHT},       {sizing.handle(), 101, 299, pf::HTBOTTOMLEFT},
        {sizing.handle(), 250, 298, pf::HTBOTTOM},      {sizing.handle(), 399, 299, pf::HTBOTTOMRIGHT},
        {sizing.handle(), 250, 115, pf::HTCAPTION},     {sizing.handle(), 250, 200, pf::HTCLIENT},
        {fixed.handle(), 799, 299, pf::HTBORDER},       {fixed.handle(), 500, 200, pf::HTBORDER},
    };
    for (const Case& c : cases) {
        // The screen point travels packed in lParam, x in the low word and y in the high one.
        EXPECT_EQ(pf::SendMessageA(c.window, pf::WM_NCHITTEST, 0,
                                   pf::MAKELPARAM(static_cast<pf::WORD>(c.x), static_cast<pf::WORD>(c.y))),
                  c.part)
            << c.x << "," << c.y;
    }
    // The default processing keeps a sizing frame to what it answers, and
    // leaves a fixed frame alone.
    pf::MoveWindow(sizing.handle(), 100, 100, 20, 20, 1);
    pf::MoveWindow(fixed.handle(), 500, 100, 20, 20, 1);
    pf::RECT r{};
    pf::GetWindowRect(sizing.handle(), &r);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 120);
    pf::GetWindowRect(fixed.handle(), &r);
    EXPECT_EQ(r.right - r.left, 20);
}

TEST(WindowGeometry, AWindowMinimisedFromMaximisedIsRestoredMaximised) {
    TestWindow window(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {30, 40, 330, 290});
    pf::ShowWindow(window.handle(), pf::SW_MAXIMIZE);
    pf::ShowWindow(window.handle(), pf::SW_MINIMIZE);
    pf::ShowWindow(window.handle(), pf::SW_RESTORE);
    EXPECT_TRUE(pf::IsZoomed(window.handle()));
    EXPECT_FALSE(pf::IsIconic(window.handle()));
    // The first restore only undoes the minimising; it takes this second one to leave the
    // maximised state and bring back the edges 30 and 330.
    pf::ShowWindow(window.handle(), pf::SW_RESTORE);
    EXPECT_FALSE(pf::IsZoomed(window.handle()));
    pf::RECT r{};
    pf::GetWindowRect(window.handle(), &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right, 330);
    // Minimised from a normal state, it comes back normal.
    pf::ShowWindow(window.handle(), pf::SW_MINIMIZE);
    pf::ShowWindow(window.handle(), pf::SW_RESTORE);
    EXPECT_FALSE(pf::IsZoomed(window.handle()));
}

TEST(WindowInput, FocusActivationAndCaptureAreOneStateForTheProcess) {
    TestWindow first(kWindowPopup, {0, 0, 100, 100});
    TestWindow child(kChild, {0, 0, 10, 10}, first.handle());
    TestWindow second(kWindowPopup, {200, 0, 300, 100});
    pf::SetActiveWindow(first.handle());
    // Activation and focus messages from creating the windows and from the call above would
    // otherwise be added to the counts below.
    first.clearSeen();
    second.clearSeen();

    // SetFocus returns the window that had the focus before, which cannot be the child yet.
    EXPECT_NE(pf::SetFocus(child.handle()), child.handle());
    EXPECT_EQ(pf::GetFocus(), child.handle());
    // Activating the other window moves the focus there.
    pf::SetActiveWindow(second.handle());
    EXPECT_EQ(pf::GetActiveWindow(), second.handle());
    EXPECT_EQ(pf::GetFocus(), second.handle());
    // Stands for the deactivation of first. The focus was on its child, so the child is the one
    // that gets WM_KILLFOCUS.
    EXPECT_EQ(first.count(pf::WM_ACTIVATE), 1);
    EXPECT_EQ(child.count(pf::WM_KILLFOCUS), 1);
    EXPECT_EQ(second.count(pf::WM_SETFOCUS), 1);

    pf::SetCapture(first.handle());
    EXPECT_EQ(pf::GetCapture(), first.handle());
    // Taking the capture returns the earlier holder and tells it with WM_CAPTURECHANGED; releasing
    // it tells the last holder in the same way.
    EXPECT_EQ(pf::SetCapture(second.handle()), first.handle());
    EXPECT_EQ(first.count(pf::WM_CAPTURECHANGED), 1);
    pf::ReleaseCapture();
    EXPECT_EQ(pf::GetCapture(), nullptr);
    EXPECT_EQ(second.count(pf::WM_CAPTURECHANGED), 1);
}

TEST(WindowInput, CaretStartsHiddenAndCountsShowsAndHides) {
    TestWindow window(kWindowPopup, {0, 0, 50, 50});
    ASSERT_NE(pf::CreateCaret(window.handle(), nullptr, 2, 10), 0);
    // A new caret starts with a hide count of 1, and HideCaret raises it to 2. The first ShowCaret
    // lowers it to 1, the second to 0, where the caret appears, and a third finds nothing to lower
    // and returns 0.
    EXPECT_EQ(pf::HideCaret(window.handle()), 1);
    EXPECT_EQ(pf::ShowCaret(window.handle()), 1);
    EXPECT_EQ(pf::ShowCaret(window.handle()), 1);
    EXPECT_EQ(pf::ShowCaret(window.handle()), 0) << "already shown";
    EXPECT_NE(pf::SetCaretPos(5, 6), 0);
    pf::POINT p{};
    EXPECT_NE(pf::GetCaretPos(&p), 0);
    EXPECT_EQ(p.x, 5);
    EXPECT_NE(pf::DestroyCaret(), 0);
    // Without a caret there is no position to report, so the call fails instead of returning the
    // last one.
    EXPECT_EQ(pf::GetCaretPos(&p), 0);
}

TEST(WindowSearch, FindWindowMatchesClassAndCaptionWithoutCaseAmongTopLevelWindows) {
    TestWindow first(kWindowPopup, {0, 0, 50, 50});
    TestWindow second(kWindowPopup, {0, 0, 50, 50});
    TestWindow child(kChild, {0, 0, 10, 10}, first.handle());
    pf::SetWindowTextA(first.handle(), "Partner Editor");
    pf::SetWindowTextA(second.handle(), "Other");
    pf::SetWindowTextA(child.handle(), "Inner");
    const char* testClass = TestWindow::className();
    // Class and caption must both match, and a null argument matches anything.
    EXPECT_EQ(pf::FindWindowA(testClass, "partner editor"), first.handle());
    EXPECT_EQ(pf::FindWindowA(nullptr, "OTHER"), second.handle());
    EXPECT_EQ(pf::FindWindowA(testClass, "Inner"), nullptr) << "child windows are not searched";
    EXPECT_EQ(pf::FindWindowA("NoSuchClass", nullptr), nullptr);
    // Both top-level windows fit this search, so the test asks only that one is found, not which.
    EXPECT_NE(pf::FindWindowA(testClass, nullptr), nullptr);
    pf::DestroyWindow(second.handle());
    EXPECT_EQ(pf::FindWindowA(nullptr, "Other"), nullptr);
    EXPECT_NE(pf::AllowSetForegroundWindow(pf::ASFW_ANY), 0);
}

}  // namespace
