// The window base class: the window procedure, the routing of messages, the
// creation sequence with its one registration per class name, closing and
// making a window again, the equality the window list searches with, and
// posting to the parent.
#include "viewport/FCWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/MessageQueue.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/WindowMessages.h"

namespace {

// A top-level window that records what reached its operations.
class ProbeWindow : public FCWindow {
public:
    // Each test that creates a window passes a class name no other test here uses, because
    // confirmCalls is 1 only for the object whose create registers the name first; sharing a name
    // would make such counts depend on test order.
    explicit ProbeWindow(std::string classNameText, const char* name = "probe")
        : FCWindow(nullptr, name), className_(std::move(classNameText)) {}

    // The pointer aims into className_, so it stays valid while the object lives and the string is
    // left unchanged.
    const char* className() override { return className_.c_str(); }
    pf::DWORD style() override { return pf::WS_POPUP; }
    int windowX() override { return 10; }
    int windowY() override { return 20; }
    int windowWidth() override { return 100; }
    int windowHeight() override { return 80; }

    // Counts before it answers, so a test can tell whether creation asked at all, apart from what
    // the answer was.
    bool confirmCreate() override {
        ++confirmCalls;
        return confirmAnswer;
    }
    void afterCreate() override { ++afterCreateCalls; }
    int onClose() override { return closeAnswer; }
    // Both handles are read before the base handler is called, so handleDuringCreate holds what
    // getHwnd gave ahead of that call, while createHandle holds what the message brought.
    pf::LRESULT onCreate(pf::WPARAM wParam, pf::LPARAM lParam) override {
        createHandle = reinterpret_cast<pf::HWND>(wParam);
        handleDuringCreate = getHwnd();
        return FCWindow::onCreate(wParam, lParam);
    }
    void beforePaint() override { paints.push_back("before"); }
    // A missing device context gives a different string, so comparing the whole list checks the
    // order of the hooks and the context at once.
    void paint(pf::PAINTSTRUCT& ps) override {
        paints.push_back(ps.hdc != nullptr ? "paint" : "paint without context");
    }
    void afterPaint() override { paints.push_back("after"); }
    // Returns 1 where onAppMessage returns 2, so the result of SendMessageA alone shows which of
    // the two ran.
    pf::LRESULT onUserMessage(pf::UINT message, pf::WPARAM, pf::LPARAM) override {
        routes.push_back("user " + std::to_string(message));
        return 1;
    }
    pf::LRESULT onAppMessage(pf::UINT message, pf::WPARAM, pf::LPARAM) override {
        routes.push_back("app " + std::to_string(message));
        return 2;
    }
    // Records from 0xC000 upwards only; ordinary window messages that fall through to here would
    // otherwise add entries to routes and break the exact comparisons.
    pf::LRESULT defaultHandler(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override {
        if (message >= 0xC000) routes.push_back("default " + std::to_string(message));
        return FCWindow::defaultHandler(message, wParam, lParam);
    }
    pf::LRESULT onMciNotify(pf::WPARAM wParam, pf::LPARAM lParam) override {
        routes.push_back("mci");
        return FCWindow::onMciNotify(wParam, lParam);
    }
    // Reads the handle before calling the base handler, to show that the object still holds it
    // when the destroy message arrives.
    pf::LRESULT onDestroy(pf::WPARAM wParam, pf::LPARAM lParam) override {
        handleDuringDestroy = getHwnd();
        return FCWindow::onDestroy(wParam, lParam);
    }

    int confirmCalls = 0;
    bool confirmAnswer = true;
    int afterCreateCalls = 0;
    // With 1, WM_CLOSE destroys the window; with 0 the window stays.
    int closeAnswer = 1;
    pf::HWND createHandle = nullptr;
    // Starts at a value that is not null: the creation test expects nullptr here, and a null start
    // would let it pass even if onCreate had not run.
    pf::HWND handleDuringCreate = reinterpret_cast<pf::HWND>(std::uintptr_t{1});
    // Starts null for the opposite reason: the test expects the old handle, so a destroy message
    // that did not arrive shows up as a mismatch.
    pf::HWND handleDuringDestroy = nullptr;
    std::vector<std::string> paints;
    std::vector<std::string> routes;

private:
    std::string className_;
};

TEST(FCWindowCreation, TheSecondObjectOfAClassIsMadeFromTheRegisteredClass) {
    ProbeWindow first("ProbeClassShared");
    ProbeWindow second("ProbeClassShared");
    ASSERT_EQ(first.create(), 1);
    EXPECT_EQ(first.confirmCalls, 1);
    ASSERT_EQ(second.create(), 1);
    // The registration failed: createOfClass made it, without confirmCreate.
    EXPECT_EQ(second.confirmCalls, 0);
    // afterCreate runs on this path too, so work placed there is done whether or not the object
    // registered the class.
    EXPECT_EQ(second.afterCreateCalls, 1);
    ASSERT_TRUE(first.isLive());
    ASSERT_TRUE(second.isLive());
    EXPECT_NE(first.getHwnd(), second.getHwnd());
    char name[64];
    pf::GetClassNameA(second.getHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "ProbeClassShared");

    // Each window reaches its own object through the one procedure.
    EXPECT_EQ(pf::SendMessageA(second.getHwnd(), 0x500, 0, 0), 1);
    // 0x500 is 1280 in decimal and lies in the user range from 0x400 to 0x7FFF. Only the object
    // whose handle was addressed may have recorded it.
    EXPECT_TRUE(first.routes.empty());
    EXPECT_EQ(second.routes, std::vector<std::string>{"user 1280"});
    // The slot in the window's extra data holds the object's address, which ties a bare handle
    // back to its C++ object.
    EXPECT_EQ(pf::GetWindowLongPtrA(first.getHwnd(), FCWindow::kObjectSlot),
              reinterpret_cast<pf::LONG_PTR>(&first));

    // A live object is not made again.
    const pf::HWND kept = first.getHwnd();
    // All three ways of creating return 0 while a window is live, and the handle compared at the
    // end shows that none of them replaced it.
    EXPECT_EQ(first.create(), 0);
    EXPECT_EQ(first.createOfClass("ProbeClassShared"), 0);
    EXPECT_EQ(first.createEx(), 0);
    EXPECT_EQ(first.getHwnd(), kept);
}

TEST(FCWindowCreation, TheHandleTravelsInWParamOfCreate) {
    ProbeWindow window("ProbeClassCreate");
    ASSERT_EQ(window.create(), 1);
    EXPECT_EQ(window.createHandle, window.getHwnd());
    // During the create message getHwnd is still null, so an onCreate override that needs the
    // window before calling the base must take it from wParam.
    EXPECT_EQ(window.handleDuringCreate, nullptr);
    pf::RECT rect;
    ASSERT_TRUE(window.getWindowRectRaw(rect));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    // The right and bottom edges are sums: 10 + 100 = 110 and 20 + 80 = 100.
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.bottom, 100);
    EXPECT_TRUE(pf::IsWindowVisible(window.getHwnd()));
    window.hide();
    EXPECT_FALSE(pf::IsWindowVisible(window.getHwnd()));
    window.show(pf::SW_SHOWNORMAL);
    EXPECT_TRUE(pf::IsWindowVisible(window.getHwnd()));
}

TEST(FCWindowCreation, ARefusedConfirmationReportsFailureAndKeepsTheWindow) {
    ProbeWindow window("ProbeClassRefused");
    window.confirmAnswer = false;
    // The result 0 does not mean that there is no window. A refusal skips afterCreate but leaves
    // the window live, so a caller has to ask isLive.
    EXPECT_EQ(window.create(), 0);
    EXPECT_EQ(window.confirmCalls, 1);
    EXPECT_EQ(window.afterCreateCalls, 0);
    EXPECT_TRUE(window.isLive());
    // The extended record registers without asking.
    ProbeWindow extended("ProbeClassRefusedEx");
    // The refusal is set although it has no effect: createEx returns 1 and the count stays at 0.
    extended.confirmAnswer = false;
    EXPECT_EQ(extended.createEx(), 1);
    EXPECT_EQ(extended.confirmCalls, 0);
}

TEST(FCWindowCreation, AnObjectIsMadeAgainAfterItsWindowWasDestroyed) {
    ProbeWindow window("ProbeClassAgain");
    ASSERT_EQ(window.create(), 1);
    const pf::HWND old = window.getHwnd();
    // The window is destroyed through the system and not through the object, so the object learns
    // of it only from the destroy message, after which getHwnd is null and create works again.
    ASSERT_TRUE(pf::DestroyWindow(old));
    EXPECT_EQ(window.handleDuringDestroy, old);
    EXPECT_EQ(window.getHwnd(), nullptr);
    EXPECT_EQ(window.getParent().getHwnd(), nullptr);
    ASSERT_EQ(window.create(), 1);
    EXPECT_TRUE(window.isLive());
    EXPECT_NE(window.getHwnd(), old);
    EXPECT_EQ(window.confirmCalls, 1);  // the second creation took the registered class
}

TEST(FCWindowMessages, CloseFollowsOnClose) {
    // Both rounds share one class name, so the second object is made from the class the first one
    // registered. The window kept by answer 0 goes away with its object at the end of the round.
    for (int answer : {0, 1}) {
        ProbeWindow window("ProbeClassClose");
        window.closeAnswer = answer;
        ASSERT_EQ(window.create(), 1);
        // Copied now because getHwnd returns null once the window is destroyed, and IsWindow still
        // needs the old value.
        const pf::HWND handle = window.getHwnd();
        // The message result is 0 for both answers, so the sender cannot learn from it whether the
        // window closed.
        EXPECT_EQ(pf::SendMessageA(handle, pf::WM_CLOSE, 0, 0), 0);
        EXPECT_EQ(pf::IsWindow(handle) != 0, answer == 0) << answer;
        EXPECT_EQ(window.getHwnd(), answer == 0 ? handle : nullptr) << answer;
    }
}

TEST(FCWindowMessages, DeletingTheObjectClosesItsWindow) {
    auto* window = new ProbeWindow("ProbeClassDelete");
    ASSERT_EQ(window->create(), 1);
    // The handle must be taken before the delete; afterwards there is no object left to ask.
    const pf::HWND handle = window->getHwnd();
    delete window;
    EXPECT_FALSE(pf::IsWindow(handle));
}

TEST(FCWindowMessages, PaintingNeedsAnUpdateRegion) {
    ProbeWindow window("ProbeClassPaint");
    ASSERT_EQ(window.create(), 1);
    // create shows and updates: one paint.
    EXPECT_EQ(window.paints, (std::vector<std::string>{"before", "paint", "after"}));
    window.paints.clear();

    // Nothing to paint: the hooks stay quiet.
    pf::ValidateRect(window.getHwnd(), nullptr);
    // The message is sent directly, which reaches the procedure even though the update region is
    // empty; the procedure must notice that itself.
    EXPECT_EQ(pf::SendMessageA(window.getHwnd(), pf::WM_PAINT, 0, 0), 0);
    EXPECT_TRUE(window.paints.empty());

    // Invalidating marks the area and update has it painted at once. Without update the paint
    // would wait for a message loop, which this test does not run.
    window.invalidateArea(5, 5, 10, 10, false);
    window.update();
    EXPECT_EQ(window.paints, (std::vector<std::string>{"before", "paint", "after"}));
    pf::RECT left;
    // No update region may remain after painting, or the system would keep asking for the same
    // paint.
    EXPECT_FALSE(pf::GetUpdateRect(window.getHwnd(), &left, pf::FALSE));
}

TEST(FCWindowMessages, RangesAndNumbersReachTheirOperations) {
    ProbeWindow window("ProbeClassRoutes");
    ASSERT_EQ(window.create(), 1);
    struct Case {
        pf::UINT message;
        pf::LRESULT result;
        const char* route;
    };
    // Both ends of each range are tried, so a bound that is off by one shows: 0x7FFF is still user
    // and 0x8000 already app, 0xBFFF is still app and 0xC000 goes to the default handler. 953 lies
    // below the user range and is matched by its number.
    const Case cases[] = {
        {0x0400, 1, "user 1024"},   {0x7FFF, 1, "user 32767"},    {0x8000, 2, "app 32768"},
        {0xBFFF, 2, "app 49151"},   {0xC000, 0, "default 49152"}, {0xFFFF, 0, "default 65535"},
        {953, 0, "mci"},
    };
    for (const Case& c : cases) {
        // Cleared for every case, so the comparison with a list of one entry also proves that no
        // second operation saw the message.
        window.routes.clear();
        EXPECT_EQ(pf::SendMessageA(window.getHwnd(), c.message, 0, 0), c.result) << c.message;
        EXPECT_EQ(window.routes, std::vector<std::string>{c.route}) << c.message;
    }
}

TEST(FCWindowMessages, TheCursorIsSetOverTheClientArea) {
    ProbeWindow window("ProbeClassCursor");
    ASSERT_EQ(window.create(), 1);
    // A small integer passed as a pointer names a system cursor by its identifier; 32514 yields
    // the same handle as IDC_WAIT below.
    window.setCursor(reinterpret_cast<const char*>(std::uintptr_t{32514}));
    const pf::HCURSOR wait = pf::LoadCursorA(nullptr, pf::IDC_WAIT);
    ASSERT_EQ(window.getCursor().getHandle(), wait);
    // Puts a known other cursor in place first, so that both the unchanged and the changed case
    // can be told from the starting state.
    pf::SetCursor(pf::LoadCursorA(nullptr, pf::IDC_ARROW));
    // Over the caption nothing changes; over the client area the cursor is set.
    pf::SendMessageA(window.getHwnd(), pf::WM_SETCURSOR, reinterpret_cast<pf::WPARAM>(window.getHwnd()),
                     pf::MAKELPARAM(static_cast<pf::WORD>(pf::HTCAPTION), pf::WM_MOUSEMOVE));
    // The low word of lParam carries the hit-test code and the high word the mouse message;
    // HTCAPTION differs from HTCLIENT, so the object's cursor is not applied.
    EXPECT_NE(pf::GetCursor(), wait);
    EXPECT_EQ(pf::SendMessageA(window.getHwnd(), pf::WM_SETCURSOR, reinterpret_cast<pf::WPARAM>(window.getHwnd()),
                               pf::MAKELPARAM(static_cast<pf::WORD>(pf::HTCLIENT), pf::WM_MOUSEMOVE)),
              0);
    EXPECT_EQ(pf::GetCursor(), wait);
}

TEST(FCWindowMessages, DrawingRequestsWithoutAWindowDoNothing) {
    ProbeWindow never("ProbeClassNever");
    // These calls have no result to compare; they must simply return without a window to work on.
    never.update();
    never.invalidate(nullptr, true);
    never.redrawArea(0, 0, 10, 10, true);
    never.show(pf::SW_SHOWNORMAL);
    EXPECT_EQ(never.resize(10, 10, true), pf::FALSE);
    FCRect rect;
    EXPECT_FALSE(never.getWindowRect(rect));
    EXPECT_FALSE(never.getClientRect(rect));
    // moveTo reports true without a window, whereas resize reports FALSE, so its result cannot
    // serve as a test for a live window.
    EXPECT_TRUE(never.moveTo(1, 2, 3, 4, true, true));

    ProbeWindow gone("ProbeClassGone");
    ASSERT_EQ(gone.create(), 1);
    pf::DestroyWindow(gone.getHwnd());
    // create has already painted once, so the list is emptied to leave only what redraw might add.
    gone.paints.clear();
    gone.redraw(nullptr, true);
    EXPECT_TRUE(gone.paints.empty());
    // The width comes from the actual window and not from windowWidth, which would still give 100.
    EXPECT_EQ(gone.getWidth(), 0);
}

TEST(FCWindowMessages, ResizeKeepsTheTopLeftCorner) {
    pf::testing::TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {100, 50, 400, 350});
    ProbeWindow window("ProbeClassResize");
    ASSERT_EQ(window.create(), 1);
    EXPECT_NE(window.resize(40, 30, true), pf::FALSE);
    FCRect outer;
    ASSERT_TRUE(window.getWindowRect(outer));
    // Only the right and bottom edges move: 10 + 40 = 50 and 20 + 30 = 50.
    EXPECT_EQ(outer, FCRect(10, 20, 50, 50));

    // A child keeps its place in the parent.
    class Child : public FCWindow {
    public:
        explicit Child(pf::HWND parent) : FCWindow(parent) {}
        const char* className() override { return "ProbeClassResizeChild"; }
        pf::DWORD style() override { return pf::WS_CHILD; }
        int windowX() override { return 7; }
        int windowY() override { return 9; }
        int windowWidth() override { return 20; }
        int windowHeight() override { return 20; }
    } child(top.handle());
    ASSERT_EQ(child.create(), 1);
    child.resize(60, 70, false);
    ASSERT_TRUE(child.getWindowRect(outer));
    // The rectangle is in screen coordinates: the parent's corner 100,50 plus the child's place
    // 7,9 gives 107,59, and the new size 60 by 70 gives 167,129. Passing the screen position on as
    // the child's place would shift it by the parent's corner.
    EXPECT_EQ(outer, FCRect(107, 59, 167, 129));
}

TEST(FCVWinEquality, NamesCountWhenTheOtherHasOne) {
    // Invented handles are enough, since equality compares them as values; they need only differ
    // from each other.
    const auto a = reinterpret_cast<pf::HWND>(std::uintptr_t{0x10});
    const auto b = reinterpret_cast<pf::HWND>(std::uintptr_t{0x20});
    struct Case {
        FCVWin left;
        FCVWin right;
        bool equal;
    };
    // The right operand decides what is compared, so the operator is not symmetric: a named left
    // equals an unnamed right with the same handle, but swapping the two gives false. A search
    // must keep its operands in the tested order.
    const Case cases[] = {
        {FCVWin(a, "view"), FCVWin(b, "view"), true},   // same name, other handle
        {FCVWin(a, "view"), FCVWin(a, "menu"), false},  // same handle, other name
        {FCVWin(a, "view"), FCVWin(a), true},           // no name on the right: handles
        {FCVWin(a, "view"), FCVWin(b), false},
        {FCVWin(a), FCVWin(a, "view"), false},          // a name on the right: names
        {FCVWin(), FCVWin(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.left.getName().getText() << "/" << c.right.getName().getText();
    EXPECT_TRUE(FCVWin(a, "view") == FCString("view"));
    // Comparing with a string looks at the name alone and respects case.
    EXPECT_FALSE(FCVWin(a, "view") == FCString("View"));
    EXPECT_EQ(FCVWin().windowKind(), FCVWin::kVWin);
}

TEST(FCVWinPosting, PostsToTheParentOfALiveChildOnly) {
    pf::testing::TestWindow top(pf::WS_POPUP, {0, 0, 50, 50});
    pf::testing::TestWindow child(pf::WS_CHILD, {0, 0, 10, 10}, top.handle());
    ASSERT_NE(child.handle(), nullptr);
    EXPECT_NE(FCVWin(child.handle()).postToParent(pf::WM_KEYDOWN, 32, 0), pf::FALSE);
    pf::MSG msg{};
    // Removes the posted message from the queue, so the last check of this test can expect to find
    // no key message at all.
    ASSERT_NE(pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE), pf::FALSE);
    EXPECT_EQ(msg.hwnd, top.handle());
    EXPECT_EQ(msg.message, pf::WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, 32u);

    EXPECT_EQ(FCVWin(top.handle()).postToParent(pf::WM_KEYDOWN, 32, 0), pf::FALSE) << "no parent";
    EXPECT_EQ(FCVWin().postToParent(pf::WM_KEYDOWN, 32, 0), pf::FALSE) << "no window";
    // Made by hand and not as a TestWindow, because the test destroys it itself and then needs its
    // stale handle.
    pf::HWND gone = pf::CreateWindowExA(0, pf::testing::TestWindow::className(), "", pf::WS_CHILD, 0, 0, 5, 5,
                                        top.handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    pf::DestroyWindow(gone);
    EXPECT_EQ(FCVWin(gone).postToParent(pf::WM_KEYDOWN, 32, 0), pf::FALSE) << "a destroyed window";
    // Shows that the three refused posts left nothing behind, not even a message addressed to the
    // thread instead of a window.
    EXPECT_EQ(pf::PeekMessageA(&msg, nullptr, pf::WM_KEYDOWN, pf::WM_KEYDOWN, pf::PM_REMOVE), pf::FALSE);
}

}  // namespace
