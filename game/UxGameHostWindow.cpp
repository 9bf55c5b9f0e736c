#include "game/UxGameHostWindow.h"

#include <algorithm>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"

UxGameHostWindow::UxGameHostWindow(pf::HWND frame, int x, int y, int width, int height)
    : FCChildWindow(frame, "UxGameHostWindow", x, y, width, height) {}

UxGameHostWindow::~UxGameHostWindow() {
    delete manager_;
    manager_ = nullptr;
}

const char* UxGameHostWindow::className() {
    return "UxGameHostWindow";
}

const char* UxGameHostWindow::windowTitle() {
    return "UxGameHostWindow";
}

int UxGameHostWindow::stackBytes(int kilobytes) {
    return std::clamp(kilobytes, kMinStackKilobytes, kMaxStackKilobytes) * 1024;
}

FCUlvex* UxGameHostWindow::startManager(int stackKilobytes) {
    if (manager_ == nullptr && isLive()) {
        manager_ = new FCUlvex(hwnd_);
        if (stackKilobytes > 0) manager_->setScenarioStackSize(stackBytes(stackKilobytes));
    }
    return manager_;
}

pf::LRESULT UxGameHostWindow::onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == FCUlvex::kHostCloseQuestion && wParam == FCUlvex::kCloseQuestionTag) return closeAnswer_;
    return FCChildWindow::onAppMessage(message, wParam, lParam);
}

pf::LRESULT UxGameHostWindow::onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    switch (message) {
    case FCUlvex::kHostEndModal:
        endModal_ = true;
        return 0;
    case FCUlvex::kHostScenarioEnded:
        if (manager_ != nullptr) {
            manager_->getScenarioThread().wait(pf::INFINITE);
            delete manager_;
            manager_ = nullptr;
        }
        gameClosed_ = true;
        if (pf::HWND frame = getParent().getHwnd()) pf::PostMessageA(frame, pf::WM_CLOSE, 0, 0);
        return 0;
    default:
        return FCChildWindow::onUserMessage(message, wParam, lParam);
    }
}

bool UxGameHostWindow::runModal(const std::function<bool()>& finished) {
    endModal_ = false;
    pf::modalLoop([&] { return endModal_ || finished(); });
    const bool ended = endModal_;
    endModal_ = false;
    return !ended;
}
