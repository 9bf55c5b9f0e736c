// A request sent to a window of this thread from a worker thread, as the
// engine's scenario and UI threads send them, while this thread answers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"

// The request's result; the wait is bounded (a request left unanswered
// fails the test).
inline pf::LRESULT sendFromEngineThread(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    std::atomic<bool> done{false};
    pf::LRESULT result = -1;
    std::thread worker([&] {
        result = pf::SendMessageA(window, message, wParam, lParam);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pf::MSG msg{};
    while (!done && std::chrono::steady_clock::now() < deadline) {
        while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE) != 0) pf::DispatchMessageA(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    EXPECT_TRUE(done) << "request " << std::hex << message << std::dec << " (" << wParam << ") answered in time";
    return result;
}
