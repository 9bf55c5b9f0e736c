// FCPopupViewport and FCPopupViewport24: top-level popups, with or without a
// caption, that carry an inner viewport of their client size (an 8-bit
// FCViewport, or an FCViewport24 in FCPopupViewport24) named after the popup
// with "Client" appended. A popup made for the engine manager keeps the
// active look, ignores its close box and tells the manager's UI thread when
// the application's activation changes.
#pragma once

#include <atomic>

#include "foundation/FCRect.h"
#include "host/FCUlvex.h"
#include "host/FCViewport.h"
#include "viewport/FCViewport24.h"
#include "viewport/FCWindow.h"

class FCPopupViewport : public FCWindow {
public:
    // At (x, y) on the screen with a client area of width × height; the
    // active look when a manager is given.
    FCPopupViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height, bool titled,
                    FCUlvex* manager);
    // Deletes the inner viewport (and its window), then closes the popup.
    ~FCPopupViewport() override;

    int windowKind() override;  // 6
    // Moves the live window to the frame-adjusted size of that client
    // size, its top-left corner staying.
    pf::BOOL resize(int width, int height, bool repaint) override;
    pf::HBRUSH classBackground() override;  // none
    const char* className() override;       // "FCPopupViewport"
    const char* windowTitle() override;
    pf::DWORD style() override;  // WS_POPUP, with WS_CAPTION when titled
    int windowX() override;
    int windowY() override;
    // The client size, with the dialog frame and the caption when titled.
    int windowWidth() override;
    int windowHeight() override;
    int showCommand() override;
    // Makes the inner viewport at (0, 0) with the client size.
    void afterCreate() override;
    // The default processing, shown active while the active look is set.
    pf::LRESULT onNcActivate(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // With a manager the close box does nothing.
    pf::LRESULT onSysCommand(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // With a manager, posts the activation (unless it comes from this
    // thread) to the manager's UI thread as message 1129; answers 0.
    pf::LRESULT onActivateApp(pf::WPARAM wParam, pf::LPARAM lParam) override;

    // Appended: stores the show command and creates the window.
    virtual int createShown(int command);
    // Appended after createShown: the active look on or off. The manager's
    // UI thread sets it while other threads read it: a single atomic word.
    virtual void setActiveLook(int flag);

    // The inner viewport's window object (null before afterCreate).
    FCChildWindow* getInner() const { return inner_; }
    // The inner viewport, which the transitions draw into.
    ViewWindow* innerWindow() override { return inner_; }
    // The inner 8-bit viewport (null in FCPopupViewport24).
    FCViewport* getInnerViewport() const;
    bool isTitled() const { return titled_ != 0; }
    int getActiveLook() const { return activeLook_.load(); }
    FCUlvex* getManager() const { return manager_; }

protected:
    FCPopupViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height, bool titled,
                    FCUlvex* manager, bool inner24);

    FCChildWindow* inner_ = nullptr;
    FCPoint position_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int titled_ = 0;
    int showCommand_ = pf::SW_SHOWNORMAL;
    FCUlvex* manager_ = nullptr;
    std::atomic<int> activeLook_{0};

private:
    int frameWidth(int clientWidth) const;
    int frameHeight(int clientHeight) const;

    bool inner24_ = false;
};

class FCPopupViewport24 : public FCPopupViewport {
public:
    FCPopupViewport24(pf::HWND parent, const FCString& name, int x, int y, int width, int height, bool titled,
                      FCUlvex* manager);

    // The inner 24-bit viewport (null before afterCreate).
    FCViewport24* getInnerViewport24() const;
};
