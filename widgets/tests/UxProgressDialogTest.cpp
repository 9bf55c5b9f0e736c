// The progress bar item and the progress dialog on a real template: the
// bar's steps and end, the setup record, the Cancel button, the messages
// its pump leaves to the owner's loop, and the bar's filled width in a
// picture of the dialog (numpy).
#include "widgets/UxProgressDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/controls/CommonControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowPicture.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/tests/WidgetsTestBundle.h"

namespace {

using platform::testing::TempDrive;
using platform::testing::TestWindow;
using namespace widgets_testing;

// Posted to the thread, not to a window, so it arrives with a null hwnd. It must differ from
// WM_USER + 5, the owner's message in the same test, because a filter on this one number has to
// find it alone.
constexpr pf::UINT kProgressQuitRequest = 1124;

class UxProgressDialogTest : public ::testing::Test {
protected:
    // The bundle loads in a member's constructor, where ASSERT can't stop the test, so the result
    // is checked here; a failure keeps the test body from running without its templates.
    void SetUp() override { ASSERT_TRUE(bundle_.loaded()); }

    // Gives the settings the tests share. Position and flags keep the record's own defaults, and a
    // test that needs others sets them on the returned copy before setup.
    UxProgressDialogParam record(int maximum) const {
        UxProgressDialogParam r;
        r.parent = owner_.handle();
        r.templateId = kProgressTemplate;
        r.barItem = kProgressBarItem;
        r.messageItem = kProgressMessageItem;
        r.caption = FCString("Packing");
        r.message = FCString("working");
        r.maximum = maximum;
        return r;
    }

    // Declared before bundle_, whose constructor writes its JSON file to this drive; members are
    // built in this order and destroyed in reverse.
    TempDrive drive_;
    WidgetsTestBundle bundle_{drive_};
    TestWindow owner_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600}};
};

// The plain control starts over from its minimum when a step passes the maximum. This wrapper must
// stop at the end instead, and report it with true.
TEST_F(UxProgressDialogTest, TheBarStepsToItsEndWithoutWrapping) {
    // For a child window the menu argument carries the control's id, here 5, and attach finds the
    // item by that id.
    const pf::HWND item = pf::CreateWindowExA(0, pf::PROGRESS_CLASSA, "", pf::WS_CHILD | pf::WS_VISIBLE, 10, 10, 200,
                                              20, owner_.handle(), reinterpret_cast<pf::HMENU>(std::intptr_t{5}),
                                              nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    UxProgressCtrl bar;
    bar.attach(owner_.handle(), 5);
    EXPECT_EQ(bar.getWindow(), item);
    // Starting at -1, which neither end of the range has, shows that getRange writes both values.
    int minimum = -1;
    int maximum = -1;
    bar.getRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 100);
    // setStep returns the step it replaces: 1 from attach, then 2. The second call leaves the step
    // at 1, which the count of steps below relies on.
    EXPECT_EQ(bar.setStep(2), 1) << "attach sets step 1";
    EXPECT_EQ(bar.setStep(1), 2);

    bar.setRange(0, 3);
    // From position 0 in steps of 1 the bar goes to 1, 2 and 3, so only the third call reaches the
    // maximum of 3.
    const bool ends[] = {false, false, true};
    for (bool end : ends) EXPECT_EQ(bar.stepIt(), end);
    EXPECT_EQ(bar.getPos(), 3);
    EXPECT_TRUE(bar.stepIt()) << "stays at the end";
    EXPECT_EQ(bar.getPos(), 3);
    // Moves relative to the present position: 3 - 2 = 1.
    bar.deltaPos(-2);
    EXPECT_EQ(bar.getPos(), 1);

    bar.fitToParent();
    pf::RECT client{};
    pf::RECT placed{};
    // Client rectangles start at 0, 0, so right and bottom are the sizes: the bar must be as wide
    // and as high as its parent's client area.
    pf::GetClientRect(owner_.handle(), &client);
    pf::GetClientRect(item, &placed);
    EXPECT_EQ(placed.right, client.right);
    EXPECT_EQ(placed.bottom, client.bottom);
}

TEST_F(UxProgressDialogTest, SetupShowsTheRecordOnceAndTheDestructorCloses) {
    // Kept outside the block so that the handle can still be tested after the dialog object is
    // gone.
    pf::HWND window = nullptr;
    {
        UxProgressDialog dialog(kProgressTemplate);
        UxProgressDialogParam r = record(3);
        // Stepping starts from here, so with a maximum of 3 two steps are enough to reach the end.
        r.position = 1;
        ASSERT_TRUE(dialog.setup(r));
        window = dialog.getWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(pf::IsWindowVisible(window));
        // The template is a WS_POPUP window, for which GetParent returns the owner.
        EXPECT_EQ(pf::GetParent(window), owner_.handle());
        EXPECT_EQ(dialog.getFlags(), UxProgressDialog::kShowBar);
        char caption[32] = {};
        pf::GetWindowTextA(window, caption, sizeof caption);
        EXPECT_STREQ(caption, "Packing");
        EXPECT_STREQ(dialog.getItemText(kProgressMessageItem).getText(), "working");
        EXPECT_EQ(dialog.progress().getPos(), 1);
        EXPECT_TRUE(pf::IsWindowVisible(pf::GetDlgItem(window, kProgressBarItem)));

        // The window exists already, so create must refuse and change nothing. Its false would
        // otherwise disallow Cancel, which is why kNoCancel is looked at two lines below.
        EXPECT_FALSE(dialog.create(owner_.handle(), false)) << "created once";
        EXPECT_EQ(dialog.getWindow(), window);
        EXPECT_EQ(dialog.getFlags() & UxProgressDialog::kNoCancel, 0u);

        // 1 goes to 2, short of the maximum of 3, so the result is false.
        EXPECT_FALSE(dialog.stepAndPump());
        EXPECT_TRUE(dialog.step()) << "1, 2, then the end";
        EXPECT_EQ(dialog.progress().getPos(), 3);
        // Range 0 to 10 from position 2: 2 + 5 = 7 is short of the end, and 7 + 3 = 10 reaches it.
        dialog.setProgress(0, 10, 2);
        EXPECT_FALSE(dialog.stepBy(5));
        EXPECT_EQ(dialog.progress().getPos(), 7);
        EXPECT_EQ(dialog.progress().getStep(), 1) << "the step is put back";
        EXPECT_TRUE(dialog.stepBy(3));
        dialog.showText("file 1");
        EXPECT_STREQ(dialog.getItemText(kProgressMessageItem).getText(), "file 1");
    }
    EXPECT_FALSE(pf::IsWindow(window)) << "closed by the destructor";
}

// With kHideBar the item still exists in the window, only hidden, and each step still moves its
// position: 0, 1, 2.
TEST_F(UxProgressDialogTest, AHiddenBarStillSteps) {
    UxProgressDialog dialog(kProgressTemplate);
    UxProgressDialogParam r = record(3);
    r.flags = UxProgressDialogParam::kHideBar;
    ASSERT_TRUE(dialog.setup(r));
    EXPECT_FALSE(pf::IsWindowVisible(pf::GetDlgItem(dialog.getWindow(), kProgressBarItem)));
    EXPECT_FALSE(dialog.stepAndPump());
    EXPECT_FALSE(dialog.stepAndPump());
    EXPECT_EQ(dialog.progress().getPos(), 2) << "the bar keeps its own range of 0 to 100";
}

TEST_F(UxProgressDialogTest, CancelIsHeardOnlyWhereAllowed) {
    UxProgressDialog allowed(kProgressTemplate);
    UxProgressDialog refused(kProgressTemplate);
    // The range is given before create, as no setup record is used here. With a maximum of 10, a
    // single step can't reach the end, so a true from stepAndPump below can come only from Cancel.
    allowed.setRangeParams(kProgressBarItem, true, 0, 0, 10);
    refused.setRangeParams(kProgressBarItem, true, 0, 0, 10);
    ASSERT_TRUE(allowed.create(owner_.handle(), true));
    // False as the second argument sets kNoCancel and disables the button. The posted command
    // below goes round the button, so the dialog itself has to refuse it too.
    ASSERT_TRUE(refused.create(owner_.handle(), false));
    EXPECT_EQ(refused.getFlags(), UxProgressDialog::kShowBar | UxProgressDialog::kNoCancel);
    EXPECT_FALSE(pf::IsWindowEnabled(pf::GetDlgItem(refused.getWindow(), pf::IDCANCEL)));
    EXPECT_TRUE(pf::IsWindowEnabled(pf::GetDlgItem(allowed.getWindow(), pf::IDCANCEL)));

    // Escape (or a click) on each: the command reaches each dialog's own
    // object, both being open at once.
    for (UxProgressDialog* dialog : {&allowed, &refused})
        pf::PostMessageA(dialog->getWindow(), pf::WM_COMMAND, pf::IDCANCEL, 0);
    // The refusing dialog is pumped first: it ignores its own command, and the other dialog's
    // command must still take effect when that one is pumped next.
    EXPECT_FALSE(refused.stepAndPump());
    EXPECT_TRUE(allowed.stepAndPump());
    EXPECT_FALSE(refused.isCancelled());
    // True overrides kNoCancel, so the owner's code can end the work even where the user may not.
    refused.requestCancel(true);
    EXPECT_TRUE(refused.isCancelled()) << "forced";
}

// A pump that took every message would lose the thread's one, since DispatchMessage has no window
// to give it to. The dialog therefore has to take its own messages and leave the rest in the
// queue.
TEST_F(UxProgressDialogTest, ThePumpLeavesThreadAndOtherWindowsMessagesQueued) {
    UxProgressDialog dialog(kProgressTemplate);
    ASSERT_TRUE(dialog.setup(record(10)));
    // Empties the queue of what creating and showing the windows left there, so that the
    // GetMessage calls below meet the messages posted here.
    pf::MSG message{};
    while (pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_REMOVE) != 0) pf::DispatchMessageA(&message);

    ASSERT_TRUE(pf::PostThreadMessageA(pf::GetCurrentThreadId(), kProgressQuitRequest, 7, 0));
    ASSERT_TRUE(pf::PostMessageA(owner_.handle(), pf::WM_USER + 5, 0, 0));
    pf::PostMessageA(dialog.getWindow(), pf::WM_COMMAND, pf::IDCANCEL, 0);
    // One step of 10 isn't the end, so true means that the Cancel command was dispatched.
    EXPECT_TRUE(dialog.stepAndPump()) << "the dialog's own message was handled";

    // Looked at first, so that a lost message fails rather than waits.
    ASSERT_EQ(pf::PeekMessageA(&message, nullptr, kProgressQuitRequest, kProgressQuitRequest, pf::PM_NOREMOVE), 1);
    // PM_NOREMOVE leaves the message in the queue for the GetMessage call further down.
    ASSERT_EQ(pf::PeekMessageA(&message, owner_.handle(), 0, 0, pf::PM_NOREMOVE), 1);
    // Posted messages come out in the order they were posted: the thread's first, then the
    // owner's.
    ASSERT_EQ(pf::GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.message, kProgressQuitRequest) << "the quit request stays for the owner's loop";
    EXPECT_EQ(message.wParam, 7u);
    ASSERT_EQ(pf::GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.hwnd, owner_.handle());
    EXPECT_EQ(message.message, pf::WM_USER + 5);
}

TEST_F(UxProgressDialogTest, TheFilledWidthMatchesThePosition) {
    UxProgressDialog dialog(kProgressTemplate);
    ASSERT_TRUE(dialog.setup(record(8)));
    const pf::HWND bar = pf::GetDlgItem(dialog.getWindow(), kProgressBarItem);
    // Pure magenta makes the filled part easy to tell from the rest of the picture by an exact
    // comparison of pixels.
    pf::SendMessageA(bar, pf::PBM_SETBARCOLOR, 0, static_cast<pf::LPARAM>(pf::RGB(255, 0, 255)));
    dialog.stepBy(3);
    pf::RECT client{};
    pf::GetClientRect(bar, &client);
    // The bar's frame takes one pixel on each side. Multiplying comes before dividing, as 3 / 8
    // alone is 0 in integers: a client width of 202 gives 200 * 3 / 8 = 75.
    const int expected = (client.right - 2) * 3 / 8;

    const std::string png = drive_.hostPath("progress.png");
    const std::string ppm = drive_.hostPath("progress.ppm");
    ASSERT_TRUE(platform::testing::writeWindowPng(dialog.getWindow(), png));
    // A PPM file is a short text header followed by raw RGB bytes, which numpy can read without a
    // picture library.
    ASSERT_EQ(std::system(("convert '" + png + "' '" + ppm + "'").c_str()), 0);
    // The script splits off three header lines, takes width and height from the second, counts the
    // magenta pixels in each row and prints the largest count.
    const std::string command =
        "/usr/bin/python3 -c \"import numpy as np, sys\n"
        "f = open(sys.argv[1], 'rb').read().split(b'\\n', 3); w, h = map(int, f[1].split())\n"
        "a = np.frombuffer(f[3], np.uint8)[:w * h * 3].reshape(h, w, 3).astype(int)\n"
        "m = (a[:, :, 0] == 255) & (a[:, :, 1] == 0) & (a[:, :, 2] == 255)\n"
        "print(int(m.sum(axis=1).max()))\" '" + ppm + "'";
    std::string out;
    // If the pipe can't be opened or the script prints nothing, out stays empty, and the assertion
    // below stops the test before std::stoi would throw.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[64];
        std::size_t n = 0;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        pclose(pipe);
    }
    ASSERT_FALSE(out.empty()) << "numpy read the picture";
    EXPECT_EQ(std::stoi(out), expected);
    // Without this, an expected width of 0 would match a picture with no filled part at all.
    EXPECT_GT(expected, 0);
}

}  // namespace
