// FCWindow: the window base class. Everything a window is asked at creation
// (class and window parameters) and everything it does with a message is a
// virtual operation; a window class overrides single operations and nothing
// else calls the window functions of a scenario window directly.
//
// The operations come in a fixed order, which window classes are written
// against: FCVWin's eight, then the creation and cursor operations, the
// dispatch, the class and window parameters, the creation hooks, the paint
// hooks, the user and application message handlers, and one handler per
// window message from onDestroy to onDeviceChange. Classes that need more
// append theirs after onDeviceChange.
//
// All windows share one window procedure (windowProc): the object's pointer
// lies in the first extra-byte slot of its window, and the creation sequence
// registers a class once per process (a later registration of the same name
// fails, and the window is made from the class that is there).
//
// An FCWindow exists before and after its window. WM_DESTROY clears the
// handle, so the object can make its window again; deleting the object closes
// a live window (WM_CLOSE), on the thread that owns it.
#pragma once

#include "foundation/FCString.h"
#include "platform/windows/Cursor.h"
#include "platform/controls/Menu.h"
#include "platform/windows/Painting.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCCursor.h"
#include "viewport/FCVWin.h"

class FCVSurface;

class FCWindow : public FCVWin {
public:
    // The end-of-play notice of the multimedia devices (MM_MCINOTIFY).
    static constexpr pf::UINT kMciNotify = 953;
    // Where a window's extra bytes hold its object.
    static constexpr int kObjectSlot = 0;

    // A window of that parent (null: top-level) and name; no window yet,
    // the arrow cursor loaded, not draggable.
    FCWindow(pf::HWND parent, const char* name);
    FCWindow(pf::HWND parent, const FCString& name);
    explicit FCWindow(pf::HWND parent);
    FCWindow(const FCWindow&) = delete;
    FCWindow& operator=(const FCWindow&) = delete;

    // Sends WM_CLOSE to a live window, then lets the cursor go.
    ~FCWindow() override;
    // 2.
    int windowKind() override;

    // ---- Creation ----

    // Makes the window from the class of that name, registered before (by
    // anyone). 1 when a live window was made; 0 for an object whose window
    // is live already, or when creation fails.
    virtual int createOfClass(const char* className);
    // Registers the class from the class parameters and makes the window;
    // when the class is registered already, createOfClass. The creation
    // asks confirmCreate only on the registering path. With a made window
    // and no class cursor, the arrow is set. 1 or 0 as createOfClass.
    virtual int create();
    // create with the extended class record (the small icon too); it does
    // not ask confirmCreate.
    virtual int createEx();

    // ---- Cursor ----

    // Shows the other's cursor (not owned).
    virtual void useCursor(FCCursor& other);
    // A text equal to the loaded name changes nothing; else the text is
    // kept as the cursor's name (a number clears it) and the cursor loads
    // the name (FCCursor::load).
    virtual void setCursor(const char* name);

    // ---- Messages ----

    // Routes a message to its operation: 0x400..0x7FFF to onUserMessage,
    // 0x8000..0xBFFF to onAppMessage; WM_DESTROY to onDestroy, after which
    // the handles are cleared; WM_PAINT to the paint hooks when there is
    // something to paint; WM_CLOSE to onClose; each message with an
    // operation of its own to it; everything else to defaultHandler.
    virtual pf::LRESULT dispatch(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // ---- Class parameters ----

    virtual pf::UINT classStyle();        // CS_HREDRAW | CS_VREDRAW
    virtual int classExtraBytes();        // 0
    virtual int windowExtraBytes();       // 4: room for the object pointer
    virtual pf::HICON classIcon();        // the system application icon
    virtual pf::HCURSOR classCursor();    // none
    virtual pf::HBRUSH classBackground(); // COLOR_WINDOW + 1
    virtual const char* classMenuName();  // none
    virtual const char* className();      // "FCWindow"
    virtual pf::HICON classSmallIcon();   // none

    // ---- Window parameters ----

    virtual pf::DWORD exStyle();          // 0
    virtual const char* windowTitle();    // "FCWindow"
    virtual pf::DWORD style();            // WS_OVERLAPPEDWINDOW
    virtual int windowX();                // CW_USEDEFAULT
    virtual int windowY();                // CW_USEDEFAULT
    virtual int windowWidth();            // CW_USEDEFAULT
    virtual int windowHeight();           // CW_USEDEFAULT
    virtual pf::HWND parentWindow();      // the parent given at construction
    virtual pf::HMENU windowMenu();       // loadMenu(null): none
    // LoadMenuA from the program's module for a non-empty name, else null.
    virtual pf::HMENU loadMenu(const char* name);
    virtual int showCommand();            // SW_SHOWNORMAL

    // ---- Creation and closing hooks ----

    // Asked once the window was made by create's registering path; false
    // makes the creation report failure (the window stays).
    virtual bool confirmCreate();
    // Called once the window is shown and updated.
    virtual void afterCreate();
    // Non-zero lets WM_CLOSE destroy the window (the default answers 1).
    virtual int onClose();
    // DefWindowProcA, for every message without an operation of its own.
    virtual pf::LRESULT defaultHandler(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // ---- Painting ----

    virtual void beforePaint();
    virtual void paint(pf::PAINTSTRUCT& ps);
    virtual void afterPaint();

    // Messages 0x400 to 0x7FFF and 0x8000 to 0xBFFF: DefWindowProcA.
    virtual pf::LRESULT onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // ---- One operation per message: DefWindowProcA unless said ----

    virtual pf::LRESULT onDestroy(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onCreate(pf::WPARAM wParam, pf::LPARAM lParam);  // 0; wParam is the handle
    virtual pf::LRESULT onTimer(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onQueryEndSession(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onEndSession(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onCommand(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onNotify(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onParentNotify(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onSysCommand(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onDisplayChange(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onLButtonDblClk(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onLButtonUp(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onRButtonDblClk(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onRButtonDown(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onRButtonUp(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onMButtonDown(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onMButtonUp(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onMouseMove(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onDropFiles(pf::WPARAM wParam, pf::LPARAM lParam);
    // Over the client area (hit code HTCLIENT in the low word of lParam)
    // with a cursor held: sets it and answers 0.
    virtual pf::LRESULT onSetCursor(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onChar(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onKeyDown(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onKeyUp(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onSysChar(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onSysKeyDown(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onSysKeyUp(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onQueryOpen(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onSize(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onSizing(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onGetMinMaxInfo(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onMove(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onMoving(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onWindowPosChanged(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onWindowPosChanging(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onEnterSizeMove(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onExitSizeMove(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onInitMenuPopup(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onContextMenu(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onActivateApp(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onActivate(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onSetFocus(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onKillFocus(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onHScroll(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onVScroll(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onPaletteChanged(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onQueryNewPalette(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onSysColorChange(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onNcActivate(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onNcHitTest(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onImeChar(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onCopyData(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onMciNotify(pf::WPARAM wParam, pf::LPARAM lParam);  // 0
    virtual pf::LRESULT onEraseBkgnd(pf::WPARAM wParam, pf::LPARAM lParam);
    virtual pf::LRESULT onDeviceChange(pf::WPARAM wParam, pf::LPARAM lParam);

    // ---- Not virtual ----

    // The procedure of every class that create and createEx register: finds
    // the object in the window's extra bytes (on WM_CREATE, in the creation
    // parameter, then stores it) and hands it the message; before that,
    // DefWindowProcA. During WM_CREATE the handle travels in wParam, as the
    // object's own handle is set only when the creation returns.
    static pf::LRESULT windowProc(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // Rectangles of a live window (false without one): the window rectangle
    // on the screen and the client rectangle, as they come and normalised.
    bool getWindowRectRaw(pf::RECT& rect) const;
    bool getClientRectRaw(pf::RECT& rect) const;
    bool getWindowRect(FCRect& rect) const;
    bool getOuterRect(FCRect& rect) const;
    bool getClientRect(FCRect& rect) const;
    // The window rectangle's width and height (0 without a window).
    int getWidth() const;
    int getHeight() const;

    // MoveWindow to (x, y, width, height); a width or height of 0 keeps the
    // current one. With keepOnScreen the window is kept inside the screen
    // less a taskbar that does not hide itself: a negative x or y goes to
    // the usable area's left or top, a window past the right or bottom
    // comes back inside. False, the window moving to (x, y) as asked, when
    // it is larger than the usable screen. True without a window.
    bool moveTo(int x, int y, int width, int height, bool repaint, bool keepOnScreen);

    // ---- Shape (FCWindowShape.cpp) ----
    // Each does nothing, returning false, 0 or null, without a live window.

    // SetWindowRgn with redraw; the window owns the region afterwards.
    // Nothing for a null region.
    void setRegion(pf::HRGN region);
    // A polygon's region (fill mode ALTERNATE or WINDING) as the shape.
    void setPolygonRegion(const pf::POINT* points, int count, int fillMode);
    // Several polygons' region as the shape; SetWindowRgn's result.
    int setPolyPolygonRegion(const pf::POINT* points, const int* counts, int polygonCount, int fillMode);
    // The pixels of the 8-bit picture other than the key (-1: its top-left
    // pixel) as the shape, one rectangle per run of such pixels in a row.
    // The picture's pixels are overwritten. Returns the region applied, or
    // null when none was made: no such pixels, or more runs than the
    // region block holds (kMaskRegionMaxRectangles).
    pf::HRGN setRegionFromMask(FCVSurface& picture, int key);
    // The same from a picture file loaded as an 8-bit picture.
    pf::HRGN setRegionFromFile(const char* fileName, int key);
    // EnableWindow(false) when enabled; EnableWindow(true) when disabled.
    void disable();
    void enable();

    // The region block of setRegionFromMask: a header and rectangles of 16
    // bytes each in 64 KB, so at most this many rectangles.
    static constexpr int kMaskRegionBlockSize = 65536;
    static constexpr int kMaskRegionMaxRectangles = kMaskRegionBlockSize / 16 - 2;

    // The window drags when pressed (the engine manager's drag).
    void setDraggable() { draggable_ = 1; }
    void clearDraggable() { draggable_ = 0; }
    bool isDraggable() const { return draggable_ != 0; }

    const FCVWin& getParent() const { return parent_; }
    FCCursor& getCursor() { return cursor_; }
    const FCString& getCursorName() const { return cursorName_; }

protected:
    // DefWindowProcA with the object's own handle.
    pf::LRESULT defaultProc(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

private:
    // CreateWindowExA from the parameters with this object as the creation
    // parameter, then show, update and afterCreate.
    int createWindow(const char* classNameToUse, bool askConfirm);
    pf::LRESULT dispatchPaint();
    pf::LRESULT dispatchMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    FCVWin parent_;
    FCCursor cursor_;
    FCString cursorName_;
    pf::DWORD draggable_ = 0;
};
