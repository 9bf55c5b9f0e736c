// FCAviView: a child window that plays a movie file in a movie window (the
// MCI window) placed inside it (class "FCAviView"). The scenario thread asks
// it to play or stop with messages 1840 and 1841; when a play ends, the view
// presses Space on its parent (which ends a decide/cancel input wait) and
// sets its play-done event.
#pragma once

#include "foundation/FCEvent.h"
#include "foundation/FCString.h"
#include "platform/system/Module.h"
#include "viewport/FCChildWindow.h"

class FCAviView : public FCChildWindow {
public:
    static constexpr pf::UINT kPlay = 1840;
    static constexpr pf::UINT kStop = 1841;
    // WS_CHILD, WS_VISIBLE and the movie window's options: no play bar, no
    // menu, size and media notices.
    static constexpr pf::DWORD kMovieStyle = 0x50000C8A;

    FCAviView(pf::HWND parent, const FCString& name, const FCRect& rect);
    // Closes the movie window.
    ~FCAviView() override;

    int windowKind() override;              // 37
    pf::HBRUSH classBackground() override;  // none
    const char* className() override;       // "FCAviView"
    const char* windowTitle() override;
    // Makes the movie window for the file and puts it at the movie position.
    void afterCreate() override;
    // 1840 plays, 1841 stops (both answer 0); anything else as the default.
    pf::LRESULT onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;
    // The end of a play: Space (WM_KEYDOWN) posted to the parent, then the
    // play-done event set.
    pf::LRESULT onMciNotify(pf::WPARAM wParam, pf::LPARAM lParam) override;

    // The movie file (a path name, made absolute as FCPathName does).
    void setFile(const FCString& name);
    const FCString& getFile() const { return file_; }
    // Where the movie window sits inside the view.
    void setMoviePosition(int x, int y);

    // From the scenario thread: plays the movie; with wait, until its end.
    void play(bool wait);
    // Stops a play; the window's answer (0 without a window).
    pf::LRESULT stop();

    FCEvent& getPlayDone() { return playDone_; }
    pf::HWND getMovieWindow() const { return movie_.window; }

private:
    // The movie window with its parent and the module it was made for.
    struct MovieWindow {
        pf::HWND window = nullptr;
        pf::HWND parent = nullptr;
        pf::HMODULE module = nullptr;
    };

    void openMovie();
    void closeMovie();
    pf::UINT deviceId() const;
    void playMovie();
    void stopMovie();

    MovieWindow movie_;
    FCEvent playDone_;
    FCString file_;
    int movieX_ = 0;
    int movieY_ = 0;
};
