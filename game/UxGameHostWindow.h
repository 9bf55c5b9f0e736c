// UxGameHostWindow: the game's host window, a child of the game's frame.
// It makes the engine manager with its own handle and answers the
// manager's messages: the close question, the end of its modal loops and
// the end of the scenario thread, after which it deletes the manager and
// closes the game.
#pragma once

#include <functional>

#include "host/FCUlvex.h"
#include "viewport/FCChildWindow.h"

class UxGameHostWindow : public FCChildWindow {
public:
    // The scenario thread's stack in kilobytes ("SS_SCENARIO") is kept
    // within these.
    static constexpr int kMinStackKilobytes = 2048;
    static constexpr int kMaxStackKilobytes = 32768;

    UxGameHostWindow(pf::HWND frame, int x, int y, int width, int height);
    // Deletes a manager that is still there.
    ~UxGameHostWindow() override;

    const char* className() override;  // "UxGameHostWindow"
    const char* windowTitle() override;

    // The close question (wParam the manager's tag): the answer set by
    // setCloseAnswer; 0 lets the manager ask itself. Other messages go the
    // default way.
    pf::LRESULT onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;
    // 1123 ends the modal loops; 1213 (the scenario thread ended) waits
    // for the scenario thread, deletes the manager and closes the game.
    pf::LRESULT onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;

    // Makes the engine manager for the live window, with the scenario
    // thread's stack of that many kilobytes (clamped; 0 keeps the default).
    FCUlvex* startManager(int stackKilobytes);
    FCUlvex* getManager() const { return manager_; }

    // How the host answers the close question (IDYES, IDNO, ...; 0: it
    // does not answer).
    void setCloseAnswer(pf::LRESULT answer) { closeAnswer_ = answer; }
    // A modal loop of the host (as around a movie): runs until `finished`
    // says so or message 1123 ends it; false when 1123 ended it.
    bool runModal(const std::function<bool()>& finished);

    bool isGameClosed() const { return gameClosed_; }

    // SS_SCENARIO in kilobytes to the stack size in bytes.
    static int stackBytes(int kilobytes);

private:
    FCUlvex* manager_ = nullptr;
    pf::LRESULT closeAnswer_ = 0;
    bool endModal_ = false;
    bool gameClosed_ = false;
};
