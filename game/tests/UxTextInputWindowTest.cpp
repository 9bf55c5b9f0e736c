// The text-input window by injected keys, text and clicks: how each ending
// sets the outcome and takes the text back, the edit control's font and
// limit, a foreign quit, and the host's request over a scaled viewport.
#include "game/UxTextInputWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/UxGameHostWindow.h"
#include "game/tests/LaunchFixture.h"
#include "host/HostRequests.h"
#include "platform/controls/Controls.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"

namespace {

using platform::testing::TestWindow;

// Runs the text-input window's own message loop on input prepared beforehand and checks the
// outcome, the text and the look of the edit control. Most tests go through runInput, which builds
// the window, opens the edit, lets the test queue keys, bytes or clicks, and then runs the loop
// until something ends it. The text is fetched after that, so it has to outlive the window. The
// last test takes the longer way through the host window, which picks the parent and scales the
// area itself.
constexpr pf::DWORD kTextInputTopStyle = pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE;

class TextInputTest : public LaunchFixture {
protected:
    TextInputTest() : LaunchFixture("TextInputTest", "Text input test") {}

    void SetUp() override {
        LaunchFixture::SetUp();
        // Code page 932 makes the edit treat a lead byte and the byte after it as one character,
        // which the Japanese case relies on.
        ASSERT_TRUE(pf::setActiveCodePage(932));
    }

    // A window over the frame with the record's area, its edit open; the
    // steps queue input before the loop runs. The outcome.
    int runInput(TextInputRecord& record, int limit, const std::function<void(UxTextInputWindow&)>& steps) {
        // The order matters: limit and text are set before the window is made, open() needs the
        // window, and the steps need the edit. run() blocks, so input queued after it would come
        // too late to end the loop.
        UxTextInputWindow input(frame_.handle(), 0, 0, 640, 480);
        input.setLimit(limit);
        input.setText(record.text);
        EXPECT_EQ(input.create(), 1);
        input.open(record);
        EXPECT_NE(input.getEdit(), nullptr);
        steps(input);
        const int outcome = input.run();
        EXPECT_FALSE(input.isLive()) << "the loop ends with the window gone";
        // The record's text is overwritten whatever the outcome was, cancelled input included; it
        // is the caller who decides by the outcome whether the text counts.
        input.takeText(record.text);
        return outcome;
    }

    static void typeBytes(const std::string& bytes) {
        // The cast keeps bytes from 0x80 up positive where char is signed; 0x82 would otherwise
        // arrive as a negative number. A two-byte character goes in as two separate calls.
        for (char c : bytes) pf::routeChar(static_cast<pf::BYTE>(c));
    }
    static void pressKey(int key) {
        pf::routeKey(pf::WM_KEYDOWN, key);
        pf::routeKey(pf::WM_KEYUP, key);
    }

    TestWindow frame_{kTextInputTopStyle, pf::RECT{0, 0, 800, 600}};
};

// Typing "abc" over "start" gives "abc" and not "startabc", so the edit opens with its text
// selected. Delete therefore empties it at one stroke, and the first case shows that an emptied
// edit gives the earlier text back.
TEST_F(TextInputTest, EveryEndingTakesTheTextBackAndOnlyConfirmingCounts) {
    struct Case {
        const char* name;
        std::function<void(UxTextInputWindow&)> steps;
        int outcome;
        const char* text;
    };
    // Makes a step that posts a click straight to the input window. The point is in that window's
    // client coordinates, the same ones the record's area uses.
    const auto click = [](pf::UINT message, int x, int y) {
        return [=](UxTextInputWindow& input) {
            pf::PostMessageA(input.getHwnd(), message, 0, pf::MAKELPARAM(static_cast<pf::WORD>(x), static_cast<pf::WORD>(y)));
        };
    };
    // The area runs from 10 to 210 across and from 20 to 44 down. So (5, 5) and (300, 100) lie
    // beside it and end the input, while (20, 25) lies inside, and that case needs Return to
    // finish.
    const Case cases[] = {
        {"cleared, Return", [](UxTextInputWindow&) { pressKey(pf::VK_DELETE); pressKey(pf::VK_RETURN); },
         UxTextInputWindow::kConfirmed, "start"},
        {"typed, Escape", [](UxTextInputWindow&) { typeBytes("abc"); pressKey(pf::VK_ESCAPE); },
         UxTextInputWindow::kCancelled, "abc"},
        {"typed, 1123", [](UxTextInputWindow&) { typeBytes("xy"); pf::PostMessageA(nullptr, 1123, 0, 0); },
         UxTextInputWindow::kEnded, "xy"},
        {"left click beside the area", click(pf::WM_LBUTTONDOWN, 5, 5), UxTextInputWindow::kConfirmed, "start"},
        {"right click beside the area", click(pf::WM_RBUTTONDOWN, 300, 100), UxTextInputWindow::kCancelled, "start"},
        {"a click inside goes on",
         [&](UxTextInputWindow& input) {
             click(pf::WM_LBUTTONDOWN, 20, 25)(input);
             pressKey(pf::VK_RETURN);
         },
         UxTextInputWindow::kConfirmed, "start"},
        {"Japanese under 932",
         [](UxTextInputWindow&) {
             typeBytes("\x82\xA0\x82\xA2");  // あい
             pressKey(pf::VK_RETURN);
         },
         UxTextInputWindow::kConfirmed, "\x82\xA0\x82\xA2"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, because runInput has written the last case's text into the
        // old one.
        TextInputRecord record;
        record.area.set(10, 20, 210, 44);
        record.text = "start";
        record.fontHeight = 16;
        EXPECT_EQ(runInput(record, 54, c.steps), c.outcome) << c.name;
        EXPECT_STREQ(record.text.getText(), c.text) << c.name;
    }
}

TEST_F(TextInputTest, ALongTextComesBackWholeUpToTheLimit) {
    TextInputRecord record;
    record.area.set(10, 20, 610, 44);
    // 200 bytes stay below the limit of 250 passed here, so nothing may be cut on the way back.
    const std::string typed(200, 'k');
    EXPECT_EQ(runInput(record, 250, [&](UxTextInputWindow&) {
                  typeBytes(typed);
                  pressKey(pf::VK_RETURN);
              }),
              UxTextInputWindow::kConfirmed);
    EXPECT_EQ(std::string(record.text.getText()), typed);
}

TEST_F(TextInputTest, TheFontFollowsTheAreaTheLinesAndTheFlags) {
    // The height asked for is capped by the area's height divided by the lines: 30 in an area of
    // 40 with 2 lines becomes 40 / 2 = 20. A height of 2 is raised to 4, and 12 fits and stays.
    EXPECT_EQ(UxTextInputWindow::fontHeight(30, 40, 2), 20);
    EXPECT_EQ(UxTextInputWindow::fontHeight(2, 40, 1), 4);
    EXPECT_EQ(UxTextInputWindow::fontHeight(12, 40, 1), 12);
    TextInputRecord record;
    record.area.set(0, 0, 200, 40);
    record.fontHeight = 30;
    // The 2 in the flags is the number of lines; with the area 40 high it brings the wanted 30
    // down to 20. The font reports -20, as a negative height means the character height without
    // the internal leading.
    record.flags = 2 | TextInputRecord::kBold | TextInputRecord::kFixedPitch;
    // The checks run as a step because the edit and its font are there to ask only before the loop
    // ends; the Return at the end lets it finish.
    runInput(record, 54, [](UxTextInputWindow& input) {
        EXPECT_EQ(input.getFont().getHeight(), -20);
        EXPECT_EQ(input.getFont().getWeight(), 700);
        EXPECT_EQ(input.getFont().getPitchAndFamily(), 1);
        EXPECT_STREQ(input.getFont().getFaceName(), FCMessageTable::get(52, 0).getText());
        EXPECT_EQ(input.getFont().getCharSet(), 1) << "the Japanese table asks for no character set";
        const auto style = static_cast<pf::DWORD>(pf::GetWindowLongPtrA(input.getEdit(), pf::GWL_STYLE));
        EXPECT_NE(style & pf::ES_MULTILINE, 0u);
        EXPECT_EQ(pf::SendMessageA(input.getEdit(), pf::EM_GETLIMITTEXT, 0, 0), 54);
        pressKey(pf::VK_RETURN);
    });
}

TEST_F(TextInputTest, AQuitFromElsewhereEndsTheLoopAndIsPostedAgain) {
    TextInputRecord record;
    record.area.set(10, 20, 210, 44);
    record.text = "start";
    EXPECT_EQ(runInput(record, 54, [](UxTextInputWindow&) {
                  typeBytes("q");
                  // The quit is meant for an outer loop. This loop has to stop for it, still hand
                  // over the text, and post the quit again with the same exit code, or the program
                  // would go on running.
                  pf::PostQuitMessage(7);
              }),
              UxTextInputWindow::kEnded);
    EXPECT_STREQ(record.text.getText(), "q");
    pf::MSG quit{};
    ASSERT_TRUE(pf::PeekMessageA(&quit, nullptr, pf::WM_QUIT, pf::WM_QUIT, pf::PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
    // The first look took the quit out of the queue, so a second one here would mean it had been
    // posted twice.
    EXPECT_FALSE(pf::PeekMessageA(&quit, nullptr, pf::WM_QUIT, pf::WM_QUIT, pf::PM_NOREMOVE)) << "once";
}

TEST_F(TextInputTest, TheHostTypesOverTheProxyWithTheDefaultLimit) {
    // A 1280 x 720 view shown in a proxy of 640 x 360.
    FCLayerViewport viewport(frame_.handle(), FCString("view"), 0, 0, 1280, 720);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    auto* proxy = new FCProxyLayerViewport(frame_.handle(), 0, 0, 640, 360);
    proxy->setTarget(viewport.getHwnd());
    ASSERT_EQ(proxy->create(), 1);
    viewport.attachProxy(proxy);
    class Host : public UxGameHostWindow {
    public:
        using UxGameHostWindow::UxGameHostWindow;
        // The empty body keeps whatever the base class does at this point out of the test.
        void afterCreate() override {}
    } host(frame_.handle(), 0, 0, 640, 480);
    ASSERT_EQ(host.create(), 1);

    // The keys come from a timer once the loop runs.
    pf::LRESULT limit = 0;
    pf::HWND parent = nullptr;
    TestWindow ticker(pf::WS_POPUP, pf::RECT{0, 0, 1, 1}, nullptr,
                      [&](pf::HWND window, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          if (message != pf::WM_TIMER) return std::nullopt;
                          // The timer repeats until it is killed, so this comes first and the
                          // Return is sent once.
                          pf::KillTimer(window, 1);
                          const pf::HWND edit = pf::GetFocus();
                          limit = pf::SendMessageA(edit, pf::EM_GETLIMITTEXT, 0, 0);
                          // The edit's parent is the input window, and that window's parent is
                          // what the test wants to know. Both have to be read now, while the input
                          // is still open.
                          parent = pf::GetParent(pf::GetParent(edit));
                          pf::SetFocus(edit);
                          pressKey(pf::VK_RETURN);
                          return 0;
                      });
    pf::SetTimer(ticker.handle(), 1, 10);
    TextInputRecord record;
    record.viewport = &viewport;
    record.area.set(101, 203, 301, 263);
    record.text = "name";
    record.limit = 0;
    // The send blocks until the input has ended, which is why the keys have to come from the
    // timer.
    EXPECT_EQ(pf::SendMessageA(host.getHwnd(), HostRequests::kTextInput, reinterpret_cast<pf::WPARAM>(&record), 0), 1);
    EXPECT_EQ(limit, UxTextInputWindow::kRequestDefaultLimit);
    EXPECT_EQ(parent, proxy->getHwnd()) << "the input lies over the proxy";
    // The proxy shows the view at 640 / 1280, one half, and the record comes back in the proxy's
    // coordinates. Halves are rounded up: 101 gives 50.5 and so 51, 203 gives 102, 301 gives 151
    // and 263 gives 132.
    EXPECT_EQ(record.area.getLeft(), 51);
    EXPECT_EQ(record.area.getTop(), 102);
    EXPECT_EQ(record.area.getRight(), 151);
    EXPECT_EQ(record.area.getBottom(), 132);
    EXPECT_STREQ(record.text.getText(), "name");
    EXPECT_TRUE(pf::IsWindowVisible(viewport.getHwnd())) << "the viewport is shown again";
}

}  // namespace
