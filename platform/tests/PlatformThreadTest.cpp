// The platform thread with SDL's display-less video drivers: real windows
// follow the logical ones, what they show matches the framebuffers, and SDL
// input events reach the window procedures as Windows messages.
#include "platform/windows/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/Clipboard.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Desktop.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/GpuSurface.h"
#include "platform/controls/Dialog.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/InputRouter.h"
#include "platform/sound/Joystick.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Monitor.h"
#include "platform/windows/Painting.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/detail/PlatformThread.h"
#include "platform/testing/PlatformSession.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"

namespace {

using pf::testing::PlatformSession;
using pf::testing::TestWindow;

constexpr pf::DWORD kThreadPopup = pf::WS_POPUP | pf::WS_VISIBLE;

// Every message of the calling thread that is there now, dispatched; the
// input ones (and WM_SYSCOMMAND, WM_DROPFILES) are returned.
std::vector<pf::MSG> pump() {
    std::vector<pf::MSG> taken;
    pf::MSG msg;
    while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE)) {
        if (msg.message != pf::WM_PAINT && msg.message != pf::WM_SETCURSOR) taken.push_back(msg);
        if (msg.message != pf::WM_DROPFILES) pf::DispatchMessageA(&msg);
    }
    return taken;
}

// Pushed events are handled, then what they made the owner thread do runs.
std::vector<pf::MSG> settle() {
    PlatformSession::sync();
    std::vector<pf::MSG> taken = pump();
    PlatformSession::sync();
    return taken;
}

std::vector<pf::MSG> only(const std::vector<pf::MSG>& messages, pf::UINT message) {
    std::vector<pf::MSG> kept;
    for (const pf::MSG& m : messages) {
        if (m.message == message) kept.push_back(m);
    }
    return kept;
}

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

SDL_Event windowEvent(Uint32 id, SDL_WindowEventID kind, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = id;
    event.window.event = static_cast<Uint8>(kind);
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event textEvent(Uint32 id, const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = id;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

SDL_Event keyEvent(Uint32 id, bool down, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = id;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event pointerEvent(Uint32 id, Uint32 type, int x, int y, Uint8 button = 0, Uint8 clicks = 1) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = id;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = id;
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string firstLine(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        ::pclose(pipe);
    }
    return out.substr(0, out.find('\n'));
}

// The real window of a framed window shows its client area, where that is.
void expectShowsClientArea(pf::HWND window, SDL_Window* real) {
    pf::RECT client{};
    pf::GetClientRect(window, &client);
    pf::POINT corner{0, 0};
    pf::ClientToScreen(window, &corner);
    int x = 0, y = 0, w = 0, h = 0;
    pf::detail::callOnPlatformThread([&] {
        SDL_GetWindowPosition(real, &x, &y);
        SDL_GetWindowSize(real, &w, &h);
    });
    EXPECT_EQ(x, corner.x);
    EXPECT_EQ(y, corner.y);
    EXPECT_EQ(w, client.right);
    EXPECT_EQ(h, client.bottom);
}

class PlatformThread : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        session_ = std::make_unique<PlatformSession>(GetParam());
        if (!session_->started()) GTEST_SKIP() << "SDL video driver " << GetParam() << " is not available";
        pump();
    }
    void TearDown() override {
        pump();
        session_.reset();
        pf::clearKeyStates();
        pf::ReleaseCapture();
        if (pf::fakeClockInstalled()) pf::removeFakeClock();
    }

    std::unique_ptr<PlatformSession> session_;
};

TEST_P(PlatformThread, RealWindowsFollowTheVisibleTopLevelWindows) {
    TestWindow frame(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {40, 30, 440, 330});
    TestWindow hidden(pf::WS_POPUP, {0, 0, 50, 50});
    TestWindow child(pf::WS_CHILD | pf::WS_VISIBLE, {0, 0, 20, 20}, frame.handle());
    settle();
    const Uint32 frameId = pf::detail::realWindowId(frame.handle());
    ASSERT_NE(frameId, 0u);
    EXPECT_EQ(pf::detail::realWindowId(hidden.handle()), 0u);
    EXPECT_EQ(pf::detail::realWindowId(child.handle()), 0u);

    // A framed window shows its client area with the real decoration.
    SDL_Window* real = SDL_GetWindowFromID(frameId);
    ASSERT_NE(real, nullptr);
    expectShowsClientArea(frame.handle(), real);

    // The title is the window text in UTF-8.
    pf::setActiveCodePage(932);
    pf::SetWindowTextA(frame.handle(), "\x83\x65\x83\x58\x83\x67");  // テスト
    settle();
    std::string title;
    pf::detail::callOnPlatformThread([&] { title = SDL_GetWindowTitle(real); });
    EXPECT_EQ(title, "テスト");

    // SetWindowPos on the frame moves and sizes the real window.
    pf::SetWindowPos(frame.handle(), nullptr, 100, 90, 300, 200, pf::SWP_NOZORDER);
    settle();
    expectShowsClientArea(frame.handle(), real);
    pf::POINT corner{0, 0};
    pf::ClientToScreen(frame.handle(), &corner);

    // The desktop moving the real window moves the logical one.
    push(windowEvent(frameId, SDL_WINDOWEVENT_MOVED, corner.x + 25, corner.y + 5));
    settle();
    pf::POINT moved{0, 0};
    pf::ClientToScreen(frame.handle(), &moved);
    EXPECT_EQ(moved.x, corner.x + 25);
    EXPECT_EQ(moved.y, corner.y + 5);

    // Shown, then hidden: the real window comes and goes.
    pf::ShowWindow(hidden.handle(), pf::SW_SHOWNA);
    settle();
    EXPECT_NE(pf::detail::realWindowId(hidden.handle()), 0u);
    pf::ShowWindow(hidden.handle(), pf::SW_HIDE);
    settle();
    EXPECT_EQ(pf::detail::realWindowId(hidden.handle()), 0u);
}

TEST_P(PlatformThread, WindowsShownTogetherAreMappedFromTheBackToTheFront) {
    // A desktop without a window manager stacks windows in the order they
    // are mapped: a box made over a window before either reached the
    // display must still end up above it. SDL numbers its windows in the
    // order they are made.
    TestWindow back(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {0, 0, 400, 300});
    TestWindow front(kThreadPopup, {100, 80, 260, 180});
    settle();
    const Uint32 backId = pf::detail::realWindowId(back.handle());
    const Uint32 frontId = pf::detail::realWindowId(front.handle());
    ASSERT_NE(backId, 0u);
    ASSERT_NE(frontId, 0u);
    EXPECT_LT(backId, frontId) << "the window in front is made and mapped after the one behind it";
}

TEST_P(PlatformThread, AWindowReachesTheDisplayOnceItHasARealWindow) {
    TestWindow window(kThreadPopup, {0, 0, 120, 90});
    EXPECT_TRUE(pf::shownOnDisplay(window.handle())) << "brought in line before the answer";
    pf::ShowWindow(window.handle(), pf::SW_HIDE);
    EXPECT_FALSE(pf::shownOnDisplay(window.handle()));
}

TEST_P(PlatformThread, TheShownFrameIsTheFramebuffer) {
    TestWindow window(kThreadPopup, {10, 20, 170, 140});
    TestWindow child(pf::WS_CHILD | pf::WS_VISIBLE, {30, 40, 90, 100}, window.handle());
    settle();
    // A picture with every row and column different.
    pf::HDC dc = pf::GetDC(window.handle());
    for (int band = 0; band < 16; ++band) {
        pf::HBRUSH brush = pf::CreateSolidBrush(pf::RGB(static_cast<pf::BYTE>(band * 16), 80,
                                                        static_cast<pf::BYTE>(255 - band * 15)));
        const pf::RECT area{band * 10, band * 3, 160, 120};
        pf::FillRect(dc, &area, brush);
        pf::DeleteObject(brush);
    }
    pf::ReleaseDC(window.handle(), dc);
    pf::HDC childDc = pf::GetDC(child.handle());
    pf::HBRUSH red = pf::CreateSolidBrush(pf::RGB(250, 10, 20));
    const pf::RECT inner{5, 5, 40, 30};
    pf::FillRect(childDc, &inner, red);
    pf::DeleteObject(red);
    pf::ReleaseDC(child.handle(), childDc);
    settle();

    pf::testing::WindowFrame frame(window.handle());
    ASSERT_TRUE(frame.read());
    std::vector<pf::DWORD> shown;
    pf::LONG width = 0, height = 0;
    ASSERT_TRUE(pf::testing::readShownFrame(window.handle(), shown, width, height));
    ASSERT_EQ(width, frame.width());
    ASSERT_EQ(height, frame.height());

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantrel-shown-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string shownPng = (folder / "shown.png").string();
    const std::string framePng = (folder / "frame.png").string();
    ASSERT_TRUE(pf::testing::writeShownFramePng(window.handle(), shownPng));
    std::vector<pf::DWORD> framePixels;
    for (pf::LONG y = 0; y < frame.height(); ++y)
        for (pf::LONG x = 0; x < frame.width(); ++x) framePixels.push_back(frame.at(x, y));
    ASSERT_TRUE(pf::testing::writePixelsPng(framePixels, frame.width(), frame.height(), framePng));
    EXPECT_TRUE(run("pngcheck -q " + shownPng)) << shownPng;
    EXPECT_EQ(firstLine("compare -metric AE " + shownPng + " " + framePng + " null: 2>&1"), "0");
    std::filesystem::remove_all(folder);

    // Later drawing reaches the real window at the next refresh.
    const pf::DWORD before = pf::detail::presentCount(window.handle());
    dc = pf::GetDC(window.handle());
    pf::HBRUSH blue = pf::CreateSolidBrush(pf::RGB(0, 0, 255));
    const pf::RECT corner{0, 0, 8, 8};
    pf::FillRect(dc, &corner, blue);
    pf::DeleteObject(blue);
    pf::ReleaseDC(window.handle(), dc);
    settle();
    EXPECT_GT(pf::detail::presentCount(window.handle()), before);
    ASSERT_TRUE(pf::testing::readShownFrame(window.handle(), shown, width, height));
    EXPECT_EQ(shown[0], 0x0000FFu);
    EXPECT_EQ(shown[static_cast<std::size_t>(width) * 7 + 7], 0x0000FFu);
    // Only the corner was sent again: the rest still shows the picture.
    pf::testing::WindowFrame after(window.handle());
    ASSERT_TRUE(after.read());
    int differing = 0;
    for (pf::LONG y = 0; y < height; ++y) {
        for (pf::LONG x = 0; x < width; ++x) {
            if (shown[static_cast<std::size_t>(y) * width + x] != after.at(x, y)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_P(PlatformThread, WhileNothingChangesTheThreadNeitherPresentsNorRefreshesEveryFrame) {
    TestWindow window(kThreadPopup, {10, 20, 170, 140});
    settle();
    const pf::DWORD presents = pf::detail::presentCount(window.handle());
    const pf::DWORD refreshes = pf::detail::refreshCount();
    // Quiet, the thread makes its few quiet refreshes and then drops to the
    // idle rate, presenting nothing meanwhile.
    ASSERT_TRUE(pf::detail::waitForRefresh(
        [&] { return pf::detail::isRefreshQuiet() && pf::detail::refreshCount() - refreshes >= 1; }, 30000));
    EXPECT_EQ(pf::detail::presentCount(window.handle()), presents);

    // A new picture wakes the thread, which presents it without a settle.
    pf::HDC dc = pf::GetDC(window.handle());
    pf::HBRUSH green = pf::CreateSolidBrush(pf::RGB(0, 255, 0));
    const pf::RECT corner{0, 0, 8, 8};
    pf::FillRect(dc, &corner, green);
    pf::DeleteObject(green);
    pf::ReleaseDC(window.handle(), dc);
    pf::detail::waitForRefresh([&] { return pf::detail::presentCount(window.handle()) != presents; }, 30000);
    EXPECT_EQ(pf::detail::presentCount(window.handle()), presents + 1);
}

// The condition of a wait for the paced refreshes may ask the platform
// thread something, also across one of its refreshes (a present count, a
// picture read back): the thread notes each refresh for the waiters and
// must not wait for a waiter that waits for it.
TEST_P(PlatformThread, AWaitsConditionMayAskThePlatformThreadAcrossARefresh) {
    TestWindow window(kThreadPopup, {10, 20, 170, 140});
    settle();
    const pf::DWORD refreshes = pf::detail::refreshCount();
    int asked = 0;
    EXPECT_TRUE(pf::detail::waitForRefresh(
        [&] {
            const pf::DWORD at = pf::detail::refreshCount();
            // Each question wakes the thread, which refreshes at its full
            // rate meanwhile; the last one comes after a refresh.
            while (pf::detail::refreshCount() == at) {
                EXPECT_NE(pf::detail::realWindowId(window.handle()), 0u);
                ++asked;
            }
            EXPECT_NE(pf::detail::presentCount(window.handle()), 0u);
            return pf::detail::refreshCount() - refreshes >= 3;
        },
        30000));
    EXPECT_GT(asked, 0);
}

// An expose shows the whole picture again, also to a quiet thread; a
// window held minimised that is exposed (mapped again without a restore)
// is restored and shows its picture.
TEST_P(PlatformThread, AnExposedWindowShowsItsWholePictureAgain) {
    // The window paints itself red whenever it is asked to.
    TestWindow window(kThreadPopup, {10, 20, 170, 140}, nullptr,
                      [](pf::HWND handle, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          if (message == pf::WM_ERASEBKGND) return 1;
                          if (message != pf::WM_PAINT) return std::nullopt;
                          pf::PAINTSTRUCT paint{};
                          pf::HDC dc = pf::BeginPaint(handle, &paint);
                          pf::HBRUSH red = pf::CreateSolidBrush(pf::RGB(255, 0, 0));
                          const pf::RECT all{0, 0, 160, 120};
                          pf::FillRect(dc, &all, red);
                          pf::DeleteObject(red);
                          pf::EndPaint(handle, &paint);
                          return 0;
                      });
    settle();
    const Uint32 id = pf::detail::realWindowId(window.handle());
    ASSERT_NE(id, 0u);
    const pf::DWORD refreshes = pf::detail::refreshCount();
    ASSERT_TRUE(pf::detail::waitForRefresh(
        [&] { return pf::detail::isRefreshQuiet() && pf::detail::refreshCount() - refreshes >= 1; }, 30000));

    for (const bool minimisedFirst : {false, true}) {
        SCOPED_TRACE(minimisedFirst ? "minimised first" : "covered");
        if (minimisedFirst) {
            push(windowEvent(id, SDL_WINDOWEVENT_MINIMIZED));
            settle();
            ASSERT_TRUE(pf::IsIconic(window.handle()));
        }
        const pf::DWORD presents = pf::detail::presentCount(window.handle());
        push(windowEvent(id, SDL_WINDOWEVENT_EXPOSED));
        // The restore runs on the window's thread, in its message loop.
        if (minimisedFirst)
            settle();
        else
            ASSERT_TRUE(pf::detail::waitForRefresh(
                [&] { return pf::detail::presentCount(window.handle()) != presents; }, 30000));
        EXPECT_GT(pf::detail::presentCount(window.handle()), presents);
        EXPECT_FALSE(pf::IsIconic(window.handle()));
        std::vector<pf::DWORD> shown;
        pf::LONG width = 0;
        pf::LONG height = 0;
        ASSERT_TRUE(pf::testing::readShownFrame(window.handle(), shown, width, height));
        ASSERT_EQ(width * height, 160 * 120);
        int red = 0;
        for (const pf::DWORD pixel : shown) red += pixel == 0xFF0000u ? 1 : 0;
        EXPECT_EQ(red, 160 * 120);
    }
}

TEST_P(PlatformThread, TextBecomesCodePageCharacters) {
    std::vector<pf::UINT> chars;
    TestWindow window(kThreadPopup, {0, 0, 100, 100}, nullptr,
                      [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          if (message == pf::WM_CHAR) chars.push_back(static_cast<pf::UINT>(wParam));
                          return std::nullopt;
                      });
    pf::SetFocus(window.handle());
    settle();
    const Uint32 id = pf::detail::realWindowId(window.handle());

    pf::setActiveCodePage(932);
    push(textEvent(id, "あa"));
    std::vector<pf::MSG> input = settle();
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].message, pf::WM_IME_CHAR);
    EXPECT_EQ(input[0].wParam, 0x82A0u);
    EXPECT_EQ(input[1].message, pf::WM_CHAR);
    EXPECT_EQ(input[1].wParam, static_cast<pf::WPARAM>('a'));
    // The default processing of WM_IME_CHAR gives the two bytes.
    EXPECT_EQ(chars, (std::vector<pf::UINT>{0x82, 0xA0, 'a'}));

    pf::setActiveCodePage(1252);
    push(textEvent(id, "é"));
    input = settle();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].message, pf::WM_CHAR);
    EXPECT_EQ(input[0].wParam, 0xE9u);
}

TEST_P(PlatformThread, TheCompositionShowsAtTheCaret) {
    TestWindow window(kThreadPopup, {0, 0, 200, 100});
    settle();
    const Uint32 id = pf::detail::realWindowId(window.handle());
    push(windowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    settle();
    ASSERT_TRUE(pf::CreateCaret(window.handle(), nullptr, 2, 16));
    pf::SetCaretPos(20, 10);
    settle();

    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    editing.edit.windowID = id;
    std::strcpy(editing.edit.text, "あい");
    editing.edit.start = 1;
    push(editing);
    settle();
    std::vector<pf::DWORD> shown;
    pf::LONG width = 0, height = 0;
    ASSERT_TRUE(pf::testing::readShownFrame(window.handle(), shown, width, height));
    auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * width + x]; };
    EXPECT_EQ(at(20, 10), 0xFFFFFFu);
    EXPECT_EQ(at(22, 25), 0u);  // the underline
    pf::testing::WindowFrame frame(window.handle());
    ASSERT_TRUE(frame.read());
    EXPECT_NE(frame.at(22, 25), 0u);

    editing.edit.text[0] = '\0';
    push(editing);
    settle();
    ASSERT_TRUE(pf::testing::readShownFrame(window.handle(), shown, width, height));
    EXPECT_EQ(at(22, 25), frame.at(22, 25));
    pf::DestroyCaret();
}

TEST_P(PlatformThread, KeysBecomeVirtualKeys) {
    TestWindow window(kThreadPopup, {0, 0, 100, 100});
    pf::SetFocus(window.handle());
    settle();
    const Uint32 id = pf::detail::realWindowId(window.handle());

    struct Case {
        SDL_Scancode code;
        Uint16 mod;
        pf::UINT message;
        pf::WPARAM virtualKey;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F1, KMOD_NONE, pf::WM_KEYDOWN, 0x70},
        {SDL_SCANCODE_F12, KMOD_NONE, pf::WM_KEYDOWN, 0x7B},
        {SDL_SCANCODE_KP_2, KMOD_NUM, pf::WM_KEYDOWN, 0x62},   // VK_NUMPAD2
        {SDL_SCANCODE_KP_2, KMOD_NONE, pf::WM_KEYDOWN, 0x28},  // VK_DOWN without Num Lock
        {SDL_SCANCODE_RETURN, KMOD_NONE, pf::WM_KEYDOWN, 0x0D},
        {SDL_SCANCODE_A, KMOD_NONE, pf::WM_KEYDOWN, 'A'},
        {SDL_SCANCODE_0, KMOD_NONE, pf::WM_KEYDOWN, '0'},
        {SDL_SCANCODE_LALT, KMOD_LALT, pf::WM_SYSKEYDOWN, 0x12},
        {SDL_SCANCODE_X, KMOD_LALT, pf::WM_SYSKEYDOWN, 'X'},
        {SDL_SCANCODE_F10, KMOD_NONE, pf::WM_SYSKEYDOWN, 0x79},
    };
    for (const Case& c : cases) {
        push(keyEvent(id, true, c.code, c.mod));
        std::vector<pf::MSG> input = settle();
        ASSERT_EQ(input.size(), 1u) << SDL_GetScancodeName(c.code);
        EXPECT_EQ(input[0].message, c.message) << SDL_GetScancodeName(c.code);
        EXPECT_EQ(input[0].wParam, c.virtualKey) << SDL_GetScancodeName(c.code);
        EXPECT_NE(pf::GetAsyncKeyState(static_cast<int>(c.virtualKey)) & 0x8000, 0);
        push(keyEvent(id, false, c.code, c.mod));
        input = settle();
        ASSERT_EQ(input.size(), 1u);
        EXPECT_EQ(input[0].message, c.message + 1);
        // Key up: the previous state and transition bits are set.
        EXPECT_EQ(static_cast<pf::DWORD>(input[0].lParam) & 0xC0000000u, 0xC0000000u);
    }

    // TranslateMessage gives Return its character.
    push(keyEvent(id, true, SDL_SCANCODE_RETURN));
    PlatformSession::sync();
    pf::MSG msg;
    ASSERT_TRUE(pf::PeekMessageA(&msg, nullptr, pf::WM_KEYDOWN, pf::WM_KEYDOWN, pf::PM_REMOVE));
    EXPECT_NE(pf::TranslateMessage(&msg), 0);
    ASSERT_TRUE(pf::PeekMessageA(&msg, nullptr, pf::WM_CHAR, pf::WM_CHAR, pf::PM_REMOVE));
    EXPECT_EQ(msg.wParam, 13u);
    push(keyEvent(id, false, SDL_SCANCODE_RETURN));
    settle();
}

TEST_P(PlatformThread, PointerEventsComeAtScreenPointsAndFollowTheCapture) {
    TestWindow left(kThreadPopup, {100, 100, 300, 300});
    TestWindow right(kThreadPopup, {400, 100, 600, 300});
    settle();
    const Uint32 leftId = pf::detail::realWindowId(left.handle());
    const Uint32 rightId = pf::detail::realWindowId(right.handle());

    push(pointerEvent(rightId, SDL_MOUSEMOTION, 15, 25));
    std::vector<pf::MSG> input = settle();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].hwnd, right.handle());
    EXPECT_EQ(pf::GET_X_LPARAM(input[0].lParam), 15);
    EXPECT_EQ(input[0].pt.x, 415);
    pf::POINT cursor{};
    pf::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 415);
    EXPECT_EQ(cursor.y, 125);

    // With the capture on the left window, a move over the right one goes
    // to the left one, at client coordinates beyond its edge.
    pf::SetCapture(left.handle());
    push(pointerEvent(leftId, SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT));
    push(pointerEvent(rightId, SDL_MOUSEMOTION, 50, 60));
    input = settle();
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].message, pf::WM_LBUTTONDOWN);
    EXPECT_EQ(input[1].hwnd, left.handle());
    EXPECT_EQ(pf::GET_X_LPARAM(input[1].lParam), 350);
    EXPECT_EQ(pf::GET_Y_LPARAM(input[1].lParam), 60);
    push(pointerEvent(leftId, SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT));
    pf::ReleaseCapture();

    // A second click is a press for a class without CS_DBLCLKS; the wheel
    // turns in steps of 120.
    push(pointerEvent(leftId, SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT, 2));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = leftId;
    wheel.wheel.y = -2;
    push(wheel);
    pf::SetFocus(left.handle());
    input = settle();
    ASSERT_EQ(only(input, pf::WM_RBUTTONDOWN).size(), 1u);
    const std::vector<pf::MSG> turns = only(input, pf::WM_MOUSEWHEEL);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(static_cast<short>(pf::HIWORD(turns[0].wParam)), -240);
    push(pointerEvent(leftId, SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT));
    settle();
}

TEST_P(PlatformThread, TheMenuButtonIsDrawnWhileThePointerIsNearIt) {
    TestWindow framed(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {100, 100, 400, 300});
    TestWindow plain(kThreadPopup, {500, 100, 700, 300});
    for (const TestWindow* window : {&framed, &plain}) {
        pf::HDC dc = pf::GetDC(window->handle());
        pf::HBRUSH white = pf::CreateSolidBrush(pf::RGB(255, 255, 255));
        const pf::RECT all{0, 0, 300, 200};
        pf::FillRect(dc, &all, white);
        pf::DeleteObject(white);
        pf::ReleaseDC(window->handle(), dc);
    }
    settle();
    // How many pixels of the client area's 16 x 16 corner are not white.
    auto marked = [](const TestWindow& window) {
        std::vector<pf::DWORD> shown;
        pf::LONG width = 0, height = 0;
        EXPECT_TRUE(pf::testing::readShownFrame(window.handle(), shown, width, height));
        int count = 0;
        for (pf::LONG y = 0; y < 16 && y < height; ++y)
            for (pf::LONG x = 0; x < 16 && x < width; ++x)
                count += shown[static_cast<std::size_t>(y * width + x)] != 0xFFFFFFu ? 1 : 0;
        return count;
    };
    const Uint32 framedId = pf::detail::realWindowId(framed.handle());
    const Uint32 plainId = pf::detail::realWindowId(plain.handle());
    EXPECT_EQ(marked(framed), 0) << "not drawn before the pointer comes";
    push(pointerEvent(framedId, SDL_MOUSEMOTION, 30, 20));
    push(pointerEvent(plainId, SDL_MOUSEMOTION, 5, 5));
    settle();
    EXPECT_GT(marked(framed), 64) << "drawn while the pointer is near";
    EXPECT_EQ(marked(plain), 0) << "a window without a system menu has no button";
    push(pointerEvent(framedId, SDL_MOUSEMOTION, 150, 100));
    settle();
    EXPECT_EQ(marked(framed), 0) << "gone once the pointer moves away";
    push(pointerEvent(framedId, SDL_MOUSEMOTION, 10, 10));
    push(windowEvent(framedId, SDL_WINDOWEVENT_LEAVE));
    settle();
    EXPECT_EQ(marked(framed), 0) << "gone once the pointer leaves the window";
}

TEST_P(PlatformThread, DroppedFilesReachAWindowThatAcceptsThem) {
    TestWindow window(kThreadPopup, {100, 100, 300, 300});
    TestWindow child(pf::WS_CHILD | pf::WS_VISIBLE, {10, 10, 60, 60}, window.handle());
    pf::DragAcceptFiles(window.handle(), pf::TRUE);
    settle();
    const Uint32 id = pf::detail::realWindowId(window.handle());
    push(pointerEvent(id, SDL_MOUSEMOTION, 20, 30));
    settle();

    SDL_Event event{};
    event.type = SDL_DROPBEGIN;
    event.drop.windowID = id;
    push(event);
    for (const char* file : {"/tmp/first.png", "/tmp/second file.txt"}) {
        event.type = SDL_DROPFILE;
        event.drop.file = SDL_strdup(file);
        push(event);
    }
    event.type = SDL_DROPCOMPLETE;
    event.drop.file = nullptr;
    push(event);
    const std::vector<pf::MSG> drops = only(settle(), pf::WM_DROPFILES);
    ASSERT_EQ(drops.size(), 1u);
    // The child does not take files: its parent does.
    EXPECT_EQ(drops[0].hwnd, window.handle());
    const auto drop = reinterpret_cast<pf::HDROP>(drops[0].wParam);
    EXPECT_EQ(pf::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[64];
    EXPECT_EQ(pf::DragQueryFileA(drop, 1, name, sizeof name), 22u);
    EXPECT_STREQ(name, "C:\\tmp\\second file.txt");
    pf::POINT point{};
    EXPECT_TRUE(pf::DragQueryPoint(drop, &point));
    EXPECT_EQ(point.x, 20);
    EXPECT_EQ(point.y, 30);
    pf::DragFinish(drop);
    EXPECT_EQ(pf::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_P(PlatformThread, TheDesktopClosesAndActivates) {
    std::vector<pf::UINT> order;
    std::vector<pf::LPARAM> activateAppParams;
    TestWindow window(kThreadPopup, {0, 0, 100, 100}, nullptr,
                      [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                          if (message == pf::WM_ACTIVATEAPP) activateAppParams.push_back(lParam);
                          if (message == pf::WM_ACTIVATEAPP || message == pf::WM_ACTIVATE ||
                              message == pf::WM_SETFOCUS || message == pf::WM_KILLFOCUS)
                              order.push_back(message);
                          if (message == pf::WM_SYSCOMMAND && (wParam & 0xFFF0) == pf::SC_CLOSE) {
                              order.push_back(message);
                              return 0;  // kept open
                          }
                          return std::nullopt;
                      });
    pf::installFakeClock(1000);
    pf::SetActiveWindow(nullptr);
    settle();
    order.clear();
    const Uint32 id = pf::detail::realWindowId(window.handle());

    push(windowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    settle();
    EXPECT_EQ(order, (std::vector<pf::UINT>{pf::WM_ACTIVATEAPP, pf::WM_ACTIVATE, pf::WM_SETFOCUS}));
    ASSERT_EQ(activateAppParams.size(), 1u);
    EXPECT_EQ(activateAppParams[0], 0);
    EXPECT_EQ(pf::GetActiveWindow(), window.handle());
    EXPECT_EQ(pf::GetFocus(), window.handle());

    // Leaving for another program clears the key table and deactivates.
    pf::setKeyState('Q', true);
    order.clear();
    push(windowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
    settle();
    EXPECT_EQ(pf::GetActiveWindow(), window.handle()) << "within the grace the focus may come back";
    pf::advanceFakeClock(100);
    settle();
    EXPECT_EQ(pf::GetAsyncKeyState('Q') & 0x8000, 0);
    EXPECT_EQ(pf::GetActiveWindow(), nullptr);
    EXPECT_EQ(order, (std::vector<pf::UINT>{pf::WM_KILLFOCUS, pf::WM_ACTIVATE, pf::WM_ACTIVATEAPP}));

    order.clear();
    push(windowEvent(id, SDL_WINDOWEVENT_CLOSE));
    settle();
    EXPECT_EQ(order, (std::vector<pf::UINT>{pf::WM_SYSCOMMAND}));
    EXPECT_TRUE(pf::IsWindow(window.handle()));
    pf::removeFakeClock();
}

// The desktop gives the focus to a window of another thread, and before
// that thread takes its messages the focus moves on to a window of this
// thread, or this thread activates one itself (a box that comes up over the
// game window while the game's thread is busy), or the focus leaves the
// process for long enough to deactivate it and comes back to a window of
// this thread: the late activation of the first window takes neither the
// activation nor the focus back, a deactivation older than the activation
// that followed it is dropped, and the activation does not wait for the
// busy thread to hear that the process came in. The grace after a focus
// loss runs on the fake clock: it passes only where the test moves it.
TEST_P(PlatformThread, ALateActivationDoesNotUndoALaterOne) {
    enum class Way { DesktopMovesOn, ThisThreadActivates, FocusLeavesAndComesBack };
    pf::installFakeClock(1000);
    for (const Way way : {Way::DesktopMovesOn, Way::ThisThreadActivates, Way::FocusLeavesAndComesBack}) {
        SCOPED_TRACE(way == Way::DesktopMovesOn        ? "the desktop's focus moves on"
                     : way == Way::ThisThreadActivates ? "this thread activates a window"
                                                       : "the focus leaves the process and comes back");
        // Both windows show without being activated, so that neither thread
        // sends the other anything while the other one is busy.
        pf::SetActiveWindow(nullptr);
        settle();
        TestWindow second(pf::WS_POPUP, {50, 50, 150, 150});
        pf::ShowWindow(second.handle(), pf::SW_SHOWNA);
        std::promise<pf::HWND> made;
        std::promise<void> takeMessages;
        std::promise<void> finish;
        const pf::HANDLE taken = pf::CreateEventA(pf::TRUE, pf::FALSE);
        const pf::HANDLE gone = pf::CreateEventA(pf::TRUE, pf::FALSE);
        std::thread busy([&] {
            {
                TestWindow first(pf::WS_POPUP, {0, 0, 100, 100});
                pf::ShowWindow(first.handle(), pf::SW_SHOWNA);
                // In front: with no window active, the desktop's deactivation
                // goes to the front window's thread, this busy one.
                pf::SetWindowPos(first.handle(), pf::HWND_TOP, 0, 0, 0, 0,
                                 pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE);
                made.set_value(first.handle());
                // Busy until the test says: the desktop's calls wait meanwhile.
                takeMessages.get_future().wait();
                pump();
                pf::SetEvent(taken);
                finish.get_future().wait();
            }
            pf::SetEvent(gone);
        });
        const pf::HWND first = made.get_future().get();
        settle();
        const Uint32 firstId = pf::detail::realWindowId(first);
        const Uint32 secondId = pf::detail::realWindowId(second.handle());
        EXPECT_NE(firstId, 0u);
        EXPECT_NE(secondId, 0u);

        push(windowEvent(firstId, SDL_WINDOWEVENT_FOCUS_GAINED));
        switch (way) {
        case Way::DesktopMovesOn:
            push(windowEvent(firstId, SDL_WINDOWEVENT_FOCUS_LOST));
            push(windowEvent(secondId, SDL_WINDOWEVENT_FOCUS_GAINED));
            settle();
            break;
        case Way::ThisThreadActivates:
            settle();
            pf::SetActiveWindow(second.handle());
            break;
        case Way::FocusLeavesAndComesBack:
            push(windowEvent(firstId, SDL_WINDOWEVENT_FOCUS_LOST));
            settle();
            pf::advanceFakeClock(1000);
            settle();
            push(windowEvent(secondId, SDL_WINDOWEVENT_FOCUS_GAINED));
            settle();
            break;
        }
        EXPECT_EQ(pf::GetActiveWindow(), second.handle());
        // Waiting in the layer, this thread answers what the other one sends it.
        takeMessages.set_value();
        EXPECT_EQ(pf::WaitForSingleObject(taken, 30000), pf::WAIT_OBJECT_0);
        settle();
        EXPECT_EQ(pf::GetActiveWindow(), second.handle());
        EXPECT_EQ(pf::GetFocus(), second.handle());
        finish.set_value();
        EXPECT_EQ(pf::WaitForSingleObject(gone, 30000), pf::WAIT_OBJECT_0);
        busy.join();
        pf::CloseHandle(taken);
        pf::CloseHandle(gone);
        // The focus leaves for good before the next way.
        push(windowEvent(secondId, SDL_WINDOWEVENT_FOCUS_LOST));
        settle();
        pf::advanceFakeClock(1000);
        settle();
    }
    pf::removeFakeClock();
}

// A desktop without a window manager gives the keyboard focus to each
// window it maps and to none when the window that had it goes: the first
// window the run shows asks for the focus, and when a box owned by it
// closes the owner asks for it again, so that the keys reach the game
// window without a click.
TEST_P(PlatformThread, TheFocusGoesBackToTheOwnerOfABoxThatCloses) {
    TestWindow owner(kThreadPopup, {0, 0, 200, 200});
    settle();
    const Uint32 ownerId = pf::detail::realWindowId(owner.handle());
    ASSERT_NE(ownerId, 0u);
    EXPECT_EQ(pf::GetActiveWindow(), owner.handle());
    EXPECT_EQ(pf::detail::realFocusAsked(), ownerId) << "the first window shown asks for the focus";
    push(windowEvent(ownerId, SDL_WINDOWEVENT_FOCUS_GAINED));
    settle();
    {
        TestWindow box(kThreadPopup, {50, 50, 150, 120}, owner.handle());
        settle();
        const Uint32 boxId = pf::detail::realWindowId(box.handle());
        ASSERT_NE(boxId, 0u);
        EXPECT_EQ(pf::GetActiveWindow(), box.handle());
        EXPECT_EQ(pf::detail::realFocusAsked(), boxId);
        // The desktop maps the box and moves the focus to it.
        push(windowEvent(ownerId, SDL_WINDOWEVENT_FOCUS_LOST));
        push(windowEvent(boxId, SDL_WINDOWEVENT_FOCUS_GAINED));
        settle();
    }
    settle();
    EXPECT_EQ(pf::GetActiveWindow(), owner.handle());
    EXPECT_EQ(pf::detail::realFocusAsked(), ownerId) << "the owner asks for the focus again";
    // The desktop gives it: a key then reaches the owner.
    push(windowEvent(ownerId, SDL_WINDOWEVENT_FOCUS_GAINED));
    push(keyEvent(ownerId, true, SDL_SCANCODE_A));
    const std::vector<pf::MSG> keys = only(settle(), pf::WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].hwnd, owner.handle());
    push(keyEvent(ownerId, false, SDL_SCANCODE_A));
    settle();
}

TEST_P(PlatformThread, GpuSurfacesAreScaledUnderWhatLiesAbove) {
    TestWindow window(kThreadPopup, {50, 50, 250, 250});
    TestWindow view(pf::WS_CHILD | pf::WS_VISIBLE, {10, 10, 90, 90}, window.handle());
    // A sibling above the view's right half.
    TestWindow cover(pf::WS_CHILD | pf::WS_VISIBLE, {60, 10, 120, 60}, window.handle());
    settle();
    ASSERT_EQ(pf::createGpuSurface(view.handle(), 0, 4), nullptr);

    // 4 x 4 texels, each its own colour.
    const pf::HGPUSURFACE surface = pf::createGpuSurface(view.handle(), 4, 4);
    ASSERT_NE(surface, nullptr);
    std::vector<pf::DWORD> texels;
    for (pf::DWORD i = 0; i < 16; ++i) texels.push_back(((i * 16) << 16) | ((255 - i * 16) << 8) | 0x40);
    ASSERT_TRUE(pf::updateGpuSurface(surface, nullptr, texels.data(), 16));
    ASSERT_TRUE(pf::presentGpuSurface(surface, {0, 0, 4, 4}, {0, 0, 80, 80}, pf::GpuFilter::Nearest));
    settle();

    auto check = [&] {
        std::vector<pf::DWORD> shown;
        pf::LONG width = 0, height = 0;
        ASSERT_TRUE(pf::testing::readShownFrame(window.handle(), shown, width, height));
        auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * width + x]; };
        // The view's client corner lies at (10, 10); each texel is 20 x 20.
        EXPECT_EQ(at(10, 10), texels[0]);
        EXPECT_EQ(at(29, 29), texels[0]);
        EXPECT_EQ(at(30, 75), texels[3 * 4 + 1]);
        EXPECT_EQ(at(89, 89), texels[15]);
        // Under the sibling: the sibling's own picture.
        pf::testing::WindowFrame frame(window.handle());
        ASSERT_TRUE(frame.read());
        EXPECT_EQ(at(70, 20), frame.at(70, 20));
        EXPECT_NE(at(70, 20), texels[2]);
        EXPECT_EQ(at(70, 80), texels[3 * 4 + 3]);
    };
    check();

    // The renderer's textures are lost: the surface comes back from its copy.
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    push(reset);
    settle();
    check();

    // Linear filtering mixes neighbours.
    const pf::DWORD pair[2] = {0x000000, 0xFFFFFF};
    const pf::RECT wide{0, 0, 2, 1};
    ASSERT_TRUE(pf::updateGpuSurface(surface, &wide, pair, 8));
    ASSERT_TRUE(pf::presentGpuSurface(surface, wide, {0, 0, 40, 10}, pf::GpuFilter::Linear));
    settle();
    std::vector<pf::DWORD> shown;
    pf::LONG width = 0, height = 0;
    ASSERT_TRUE(pf::testing::readShownFrame(window.handle(), shown, width, height));
    const pf::DWORD middle = shown[static_cast<std::size_t>(15) * width + 30] & 0xFF;
    EXPECT_GT(middle, 0x10u);
    EXPECT_LT(middle, 0xF0u);

    EXPECT_TRUE(pf::destroyGpuSurface(surface));
    EXPECT_FALSE(pf::destroyGpuSurface(surface));
    settle();
    ASSERT_TRUE(pf::testing::readShownFrame(window.handle(), shown, width, height));
    pf::testing::WindowFrame frame(window.handle());
    ASSERT_TRUE(frame.read());
    EXPECT_EQ(shown[static_cast<std::size_t>(15) * width + 30], frame.at(30, 15));
}

TEST_P(PlatformThread, ClipboardTextIsTheDesktops) {
    auto desktopText = [] {
        std::string text;
        pf::detail::callOnPlatformThread([&] {
            if (char* utf8 = SDL_GetClipboardText()) {
                text = utf8;
                SDL_free(utf8);
            }
        });
        return text;
    };
    pf::setActiveCodePage(932);
    ASSERT_TRUE(pf::OpenClipboard(nullptr));
    pf::EmptyClipboard();
    const char text[] = "\x83\x65\x83\x58\x83\x67";  // テスト
    pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, sizeof text);
    std::memcpy(pf::GlobalLock(block), text, sizeof text);
    pf::GlobalUnlock(block);
    pf::SetClipboardData(pf::CF_TEXT, block);
    pf::CloseClipboard();
    EXPECT_EQ(desktopText(), "テスト");

    // Another program puts text there: it comes in the active code page.
    pf::detail::callOnPlatformThread([] { SDL_SetClipboardText("café"); });
    pf::setActiveCodePage(1252);
    EXPECT_TRUE(pf::IsClipboardFormatAvailable(pf::CF_TEXT));
    ASSERT_TRUE(pf::OpenClipboard(nullptr));
    const auto* bytes = static_cast<const char*>(pf::GlobalLock(pf::GetClipboardData(pf::CF_TEXT)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(bytes, "caf\xE9");
    pf::GlobalUnlock(pf::GetClipboardData(pf::CF_TEXT));
    pf::EmptyClipboard();
    pf::CloseClipboard();
    EXPECT_EQ(desktopText(), "");
    EXPECT_FALSE(pf::IsClipboardFormatAvailable(pf::CF_TEXT));
}

TEST_P(PlatformThread, ABorderlessWindowOverADisplayIsFullScreen) {
    pf::MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(pf::GetMonitorInfoA(pf::MonitorFromPoint({0, 0}, pf::MONITOR_DEFAULTTOPRIMARY), &info));
    // The displays are SDL's now.
    int sdlWidth = 0;
    pf::detail::callOnPlatformThread([&] {
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(0, &bounds);
        sdlWidth = bounds.w;
    });
    EXPECT_EQ(info.rcMonitor.right - info.rcMonitor.left, sdlWidth);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CXSCREEN), sdlWidth);

    TestWindow window(kThreadPopup, {10, 10, 110, 110});
    settle();
    SDL_Window* real = SDL_GetWindowFromID(pf::detail::realWindowId(window.handle()));
    ASSERT_NE(real, nullptr);
    auto flags = [&] {
        Uint32 value = 0;
        pf::detail::callOnPlatformThread([&] { value = SDL_GetWindowFlags(real); });
        return value;
    };
    EXPECT_EQ(flags() & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    pf::MoveWindow(window.handle(), info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
                   info.rcMonitor.bottom - info.rcMonitor.top, pf::TRUE);
    settle();
    EXPECT_EQ(flags() & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    pf::MoveWindow(window.handle(), 10, 10, 100, 100, pf::TRUE);
    settle();
    EXPECT_EQ(flags() & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_P(PlatformThread, AFrameWhoseClientAreaCoversADisplayIsFullScreenUntilItMoves) {
    pf::MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(pf::GetMonitorInfoA(pf::MonitorFromPoint({0, 0}, pf::MONITOR_DEFAULTTOPRIMARY), &info));
    TestWindow frame(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {40, 30, 440, 330});
    settle();
    SDL_Window* real = SDL_GetWindowFromID(pf::detail::realWindowId(frame.handle()));
    ASSERT_NE(real, nullptr);
    auto fullScreen = [&] {
        Uint32 value = 0;
        pf::detail::callOnPlatformThread([&] { value = SDL_GetWindowFlags(real); });
        return (value & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    };
    pf::RECT covering = info.rcMonitor;
    pf::AdjustWindowRectEx(&covering, pf::WS_OVERLAPPEDWINDOW, 0, 0);
    pf::MoveWindow(frame.handle(), covering.left, covering.top, covering.right - covering.left,
                   covering.bottom - covering.top, pf::TRUE);
    settle();
    EXPECT_TRUE(fullScreen()) << "the frame and caption lie outside the display";
    // Moved away, it shows its client area where it is now.
    pf::MoveWindow(frame.handle(), 60, 50, 300, 200, pf::TRUE);
    settle();
    EXPECT_FALSE(fullScreen());
    expectShowsClientArea(frame.handle(), real);
}

TEST_P(PlatformThread, ThePlayersSizingGoesThroughTheWindowProcedure) {
    TestWindow frame(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {40, 30, 440, 330}, nullptr,
                     [](pf::HWND window, pf::UINT message, pf::WPARAM wParam,
                                  pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                         switch (message) {
                         case pf::WM_GETMINMAXINFO:
                             reinterpret_cast<pf::MINMAXINFO*>(lParam)->ptMinTrackSize = pf::POINT{208, 177};
                             return 0;
                         case pf::WM_WINDOWPOSCHANGING:
                             // Widths in steps of 100.
                             reinterpret_cast<pf::WINDOWPOS*>(lParam)->cx -= reinterpret_cast<pf::WINDOWPOS*>(lParam)->cx % 100;
                             return pf::DefWindowProcA(window, message, wParam, lParam);
                         default:
                             return std::nullopt;
                         }
                     });
    settle();
    const Uint32 id = pf::detail::realWindowId(frame.handle());
    SDL_Window* real = SDL_GetWindowFromID(id);
    ASSERT_NE(real, nullptr);
    pf::RECT outer{};
    pf::GetWindowRect(frame.handle(), &outer);
    pf::RECT client{};
    pf::GetClientRect(frame.handle(), &client);
    const int frameX = static_cast<int>(outer.right - outer.left - client.right);
    const int frameY = static_cast<int>(outer.bottom - outer.top - client.bottom);
    auto state = [&](int& w, int& h, int& minW, int& minH) {
        Uint32 flags = 0;
        pf::detail::callOnPlatformThread([&] {
            flags = SDL_GetWindowFlags(real);
            SDL_GetWindowSize(real, &w, &h);
            SDL_GetWindowMinimumSize(real, &minW, &minH);
        });
        return (flags & SDL_WINDOW_RESIZABLE) != 0;
    };
    int w = 0, h = 0, minW = 0, minH = 0;
    EXPECT_TRUE(state(w, h, minW, minH));
    EXPECT_EQ(minW, 208 - frameX) << "the smallest size, up front";
    EXPECT_EQ(minH, 177 - frameY);

    // The player sizes the real window; the procedure's correction comes
    // back to it.
    push(windowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 357 - frameX, 250));
    settle();
    pf::GetWindowRect(frame.handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 300);
    EXPECT_EQ(outer.bottom - outer.top, 250 + frameY);
    state(w, h, minW, minH);
    EXPECT_EQ(w, 300 - frameX);
    EXPECT_EQ(h, 250);

    // A frame whose edges answer HTBORDER cannot be sized by the player.
    TestWindow fixedFrame(pf::WS_OVERLAPPEDWINDOW, {40, 30, 440, 330}, nullptr,
                          [](pf::HWND window, pf::UINT message, pf::WPARAM wParam,
                             pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                              if (message != pf::WM_NCHITTEST) return std::nullopt;
                              const pf::LRESULT part = pf::DefWindowProcA(window, message, wParam, lParam);
                              return part >= pf::HTLEFT && part <= pf::HTBOTTOMRIGHT ? pf::HTBORDER : part;
                          });
    pf::ShowWindow(fixedFrame.handle(), pf::SW_SHOWNA);
    settle();
    SDL_Window* fixedReal = SDL_GetWindowFromID(pf::detail::realWindowId(fixedFrame.handle()));
    ASSERT_NE(fixedReal, nullptr);
    Uint32 flags = 0;
    pf::detail::callOnPlatformThread([&] { flags = SDL_GetWindowFlags(fixedReal); });
    EXPECT_EQ(flags & SDL_WINDOW_RESIZABLE, 0u);
}

// Window events stamped with the same moment, as SDL reports the move and
// the size change of one reconfiguration.
void pushAt(Uint32 at, std::vector<SDL_Event> events) {
    for (SDL_Event& event : events) event.common.timestamp = at;
    ASSERT_EQ(SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_ADDEVENT, 0, 0),
              static_cast<int>(events.size()))
        << SDL_GetError();
}

TEST_P(PlatformThread, APlayersResizeTellsTheFrameWhichEdgeMovedAndTakesItsAnswer) {
    // The frame keeps its window rectangle 4:3 when the player drags the
    // right edge; it only watches the others.
    static pf::WPARAM sizingEdge = 0;
    static pf::RECT sizingRect{};
    TestWindow frame(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {40, 30, 440, 330}, nullptr,
                     [](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                         if (message != pf::WM_SIZING) return std::nullopt;
                         auto* rect = reinterpret_cast<pf::RECT*>(lParam);
                         sizingEdge = wParam;
                         sizingRect = *rect;
                         if (wParam == pf::WMSZ_RIGHT) rect->bottom = rect->top + (rect->right - rect->left) * 3 / 4;
                         return 1;
                     });
    settle();
    const Uint32 id = pf::detail::realWindowId(frame.handle());
    SDL_Window* real = SDL_GetWindowFromID(id);
    ASSERT_NE(real, nullptr);
    // The shown area (the client area) on the screen.
    const auto shown = [&] {
        pf::RECT client{};
        pf::GetClientRect(frame.handle(), &client);
        pf::POINT corner{0, 0};
        pf::ClientToScreen(frame.handle(), &corner);
        return pf::RECT{corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
    };
    struct Case {
        const char* name;
        int dx, dy;  // the shown area's corner moves
        int dw, dh;  // its size changes
        Uint32 moveEarlier;  // the move came this long before the size change
        pf::WPARAM edge;
    };
    const Case cases[] = {
        {"bottom", 0, 0, 0, 30, 0, pf::WMSZ_BOTTOM},
        {"left", -50, 0, 50, 0, 0, pf::WMSZ_LEFT},
        {"top left", -10, -20, 10, 20, 0, pf::WMSZ_TOPLEFT},
        {"top right", 0, -15, 25, 15, 0, pf::WMSZ_TOPRIGHT},
        {"bottom left", -5, 0, 5, 5, 1, pf::WMSZ_BOTTOMLEFT},
        // A move of its own long before: the right and bottom sides moved.
        {"moved, then the corner", 7, 9, 20, 10, 500, pf::WMSZ_BOTTOMRIGHT},
    };
    for (const Case& c : cases) {
        sizingEdge = 0;
        const pf::RECT before = shown();
        pf::RECT outer{};
        pf::GetWindowRect(frame.handle(), &outer);
        const Uint32 now = SDL_GetTicks() + 1000;
        std::vector<SDL_Event> events;
        if (c.dx != 0 || c.dy != 0) {
            if (c.moveEarlier > 0) {
                pushAt(now - c.moveEarlier, {windowEvent(id, SDL_WINDOWEVENT_MOVED, before.left + c.dx, before.top + c.dy)});
            } else {
                events.push_back(windowEvent(id, SDL_WINDOWEVENT_MOVED, before.left + c.dx, before.top + c.dy));
            }
        }
        events.push_back(windowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, before.right - before.left + c.dw,
                                     before.bottom - before.top + c.dh));
        pushAt(now, events);
        settle();
        EXPECT_EQ(sizingEdge, c.edge) << c.name;
        EXPECT_EQ(sizingRect.left, outer.left + c.dx) << c.name;
        EXPECT_EQ(sizingRect.top, outer.top + c.dy) << c.name;
        EXPECT_EQ(sizingRect.right, outer.right + c.dx + c.dw) << c.name;
        EXPECT_EQ(sizingRect.bottom, outer.bottom + c.dy + c.dh) << c.name;
        pf::RECT after{};
        pf::GetWindowRect(frame.handle(), &after);
        EXPECT_EQ(after.left, sizingRect.left) << c.name;
        EXPECT_EQ(after.bottom, sizingRect.bottom) << c.name;
    }

    // The right edge: the frame's answer is set back, to the real window too.
    pf::RECT outer{};
    pf::GetWindowRect(frame.handle(), &outer);
    const pf::RECT before = shown();
    pushAt(SDL_GetTicks(), {windowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, before.right - before.left + 100,
                                        before.bottom - before.top)});
    settle();
    EXPECT_EQ(sizingEdge, pf::WMSZ_RIGHT);
    pf::RECT after{};
    pf::GetWindowRect(frame.handle(), &after);
    EXPECT_EQ(after.right - after.left, outer.right - outer.left + 100);
    EXPECT_EQ(after.bottom - after.top, (after.right - after.left) * 3 / 4);
    int w = 0, h = 0;
    pf::detail::callOnPlatformThread([&] { SDL_GetWindowSize(real, &w, &h); });
    const pf::RECT client = shown();
    EXPECT_EQ(w, client.right - client.left);
    EXPECT_EQ(h, client.bottom - client.top);

    // A frame without a sizing border is not asked.
    sizingEdge = 0;
    TestWindow fixed(pf::WS_OVERLAPPED | pf::WS_CAPTION | pf::WS_VISIBLE, {60, 60, 300, 260}, nullptr,
                     [](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                         if (message == pf::WM_SIZING) sizingEdge = wParam;
                         return std::nullopt;
                     });
    settle();
    const Uint32 fixedId = pf::detail::realWindowId(fixed.handle());
    pushAt(SDL_GetTicks(), {windowEvent(fixedId, SDL_WINDOWEVENT_SIZE_CHANGED, 300, 250)});
    settle();
    EXPECT_EQ(sizingEdge, 0u);
}

TEST_P(PlatformThread, JoysticksArePolledEachRefresh) {
    if (pf::joyGetNumDevs() != 0) GTEST_SKIP() << "a real joystick is attached";
    SDL_JoystickID instance = -1;
    pf::detail::callOnPlatformThread([&] {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
        instance = index >= 0 ? SDL_JoystickGetDeviceInstanceID(index) : -1;
    });
    ASSERT_GE(instance, 0) << SDL_GetError();
    settle();
    ASSERT_EQ(pf::joyGetNumDevs(), 1u);
    pf::detail::callOnPlatformThread([&] {
        SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(instance), 1, SDL_PRESSED);
    });
    settle();
    pf::JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = pf::JOY_RETURNBUTTONS;
    ASSERT_EQ(pf::joyGetPosEx(0, &info), pf::JOYERR_NOERROR);
    EXPECT_EQ(info.dwButtons, 2u);
    pf::detail::callOnPlatformThread([&] {
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == instance) SDL_JoystickDetachVirtual(index);
    });
    settle();
    EXPECT_EQ(pf::joyGetPosEx(0, &info), pf::JOYERR_UNPLUGGED);
    // No user sees the windows of a display-less driver.
    EXPECT_FALSE(pf::interactiveDisplay());
}

TEST(PlatformStart, ADriverWithoutADisplayIsTakenOnlyWhenAskedFor) {
    // No X display, no Wayland socket and no driver asked for: SDL falls
    // back to its offscreen driver, where nobody would see the windows.
    pf::testing::TempDrive empty;
    pf::testing::ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr);
    pf::testing::ScopedEnvironment display("DISPLAY", nullptr);
    pf::testing::ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    pf::testing::ScopedEnvironment sockets("XDG_RUNTIME_DIR", empty.host().c_str());
    if (pf::init()) {
        const bool interactive = pf::interactiveDisplay();
        pf::shutdown();
        if (interactive) GTEST_SKIP() << "a display is reachable here without DISPLAY";
        FAIL() << "the display-less fallback was taken";
    }
    EXPECT_FALSE(pf::platformThreadRunning());
    {
        TestWindow window(kThreadPopup, {0, 0, 50, 50});
        EXPECT_TRUE(pf::shownOnDisplay(window.handle())) << "without the thread there is no display to reach";
    }
    // Asked for, the same driver is taken (as PlatformSession would, with
    // SDL's software renderer).
    pf::testing::ScopedEnvironment asked("SDL_VIDEODRIVER", "offscreen");
    pf::testing::ScopedEnvironment renderer("SDL_RENDER_DRIVER", "software");
    EXPECT_TRUE(pf::init());
    pf::shutdown();
}

INSTANTIATE_TEST_SUITE_P(Drivers, PlatformThread, testing::Values("dummy", "offscreen"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
