// UxGameHostWindow: the game's host window, the child that fills the
// manager window's client area. Right after it is made it builds the engine
// manager, loads the scenario module and starts the scenario thread; from
// then on it serves the engine's requests (HostRequests): name entry, text
// input, movies, maximising and restoring, queries, the close question, the
// system sound-effect list and the end of the scenario thread. Every request
// is a message handled on the main thread; a sender waits in SendMessage.
#pragma once

#include "game/StartReport.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "viewport/FCChildWindow.h"

class FCLayerViewport;
class UxTolmaqWindow;
class UxWmvWindow;

class UxGameHostWindow : public FCChildWindow {
public:
    // The scenario thread's stack in kilobytes ("SS_SCENARIO") is kept
    // within these.
    static constexpr int kMinStackKilobytes = 2048;
    static constexpr int kMaxStackKilobytes = 32768;
    // [release] of "Vantrel.ini" without an entry. Without a scenario
    // module the start fails.
    static constexpr const char* kDefaultEntry = "hege";
    // The close question: its template and messages.
    static constexpr int kCloseTemplate = 9;
    static constexpr int kCloseMessageEditor = 66;
    static constexpr int kCloseMessage = 67;
    static constexpr int kCloseCaption = 68;
    // A movie asked for by file name plays at this volume (of 256).
    static constexpr int kFileMovieVolume = 192;
    // A shown movie waits this long before it covers the game, a stopped
    // one before it goes.
    static constexpr pf::DWORD kMovieSettleMs = 300;

    UxGameHostWindow(pf::HWND frame, int x, int y, int width, int height);
    // Removes a movie and deletes a manager that is still there.
    ~UxGameHostWindow() override;

    pf::UINT classStyle() override;  // CS_BYTEALIGNCLIENT
    const char* className() override;  // "UxGameHostWindow"
    const char* windowTitle() override;

    // Starts the engine (startEngine) unless it is held back.
    void afterCreate() override;
    // For the tests of the windows around the engine: while held, a new
    // host window starts no engine by itself.
    static void holdEngine(bool hold);
    // Reads [release] scenario, makes the manager, loads the module, hands
    // the manager the frame's values and starts the scenario thread at the
    // entry. A module that does not load (after its box) or that lacks the
    // entry closes the game, as a failed start (StartReport).
    void startEngine();

    pf::LRESULT onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onSize(pf::WPARAM wParam, pf::LPARAM lParam) override;

    // Makes the engine manager for the live window, with the scenario
    // thread's stack of that many kilobytes (clamped; 0 keeps the default).
    FCUlvex* startManager(int stackKilobytes);
    FCUlvex* getManager() const { return manager_; }
    UxWmvWindow* getMovie() const { return movie_; }
    pf::LPARAM getMovieOwner() const { return movieOwner_; }
    bool isGameClosed() const { return gameClosed_; }

    // SS_SCENARIO in kilobytes to the stack size in bytes.
    static int stackBytes(int kilobytes);

    // ---- Requests (each the answer of its message) ----

    pf::LRESULT nameEntry(FCString* names);
    pf::LRESULT textInput(TextInputRecord* record);
    pf::LRESULT playMovie(pf::WPARAM wParam, pf::LPARAM lParam);
    pf::LRESULT stopMovie();
    pf::LRESULT confirmExit();
    pf::LRESULT hostRequest(pf::WPARAM code, pf::LPARAM argument);

private:
    // The manager window object behind a parent handle; null when the
    // parent is no manager window.
    static UxTolmaqWindow* findFrame(pf::HWND parent);
    pf::HWND frameHwnd() const;
    // The engine's main viewport, once the engine module named it.
    FCLayerViewport* mainViewport() const;
    // The frame's values into the manager's host block.
    void describeFrame(FCUlvex& manager);
    // Reports the failed start, deletes the manager and closes the game.
    void failStart(StartReport::Line line, const char* scenario, const char* entry);
    // Vantrel.ini names no scenario module: the box says so and where the
    // file was looked for, and the start fails.
    void failNoScenario();
    // Closes and deletes the movie window.
    void removeMovie();
    void endScenario();

    FCUlvex* manager_ = nullptr;
    UxWmvWindow* movie_ = nullptr;
    UxTolmaqWindow* frame_ = nullptr;
    pf::LPARAM movieOwner_ = 0;
    bool gameClosed_ = false;
};
