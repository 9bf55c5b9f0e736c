// FCViewport: the plain GDI viewport, a child window that shows one 8-bit
// picture of its own size (class "FCViewport"). Painting copies the painted
// part of the picture unless the paint lock is held; areas of the picture
// can be shown elsewhere through magnify containers, which updateMagnify
// keeps up to date.
//
// It also runs a one-line text input over the picture with a caret (the
// typed characters are kept; what is drawn are blanks, two per character
// and three per double-byte character, which also count against the
// maximum length), and offers every mouse move and button press to the
// click maps attached to it.
#pragma once

#include "foundation/FCCriticalSection.h"
#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "host/FCCaret.h"
#include "host/FCViewportMagnifyContainer.h"
#include "surface/FCVSurface.h"
#include "viewport/FCChildWindow.h"
#include "viewport/FCFont.h"

class FCClickMap;

class FCViewport : public FCChildWindow {
public:
    static constexpr pf::UINT kByteAlignClient = 0x1000;

    // The picture gets the rectangle's size (none for an empty one), its
    // pixels as they come.
    FCViewport(pf::HWND parent, const FCString& name, const FCRect& rect);
    FCViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height);
    // Ends a running input, detaches the click maps still attached and
    // empties both lists.
    ~FCViewport() override;

    int windowKind() override;
    pf::UINT classStyle() override;        // CS_BYTEALIGNCLIENT
    pf::HBRUSH classBackground() override; // none
    const char* className() override;
    const char* windowTitle() override;
    int showCommand() override;            // the one createShown stored
    // Copies the painted part of the picture to the same place of the
    // window (under the picture lock) while the paint lock is not held;
    // during an input the text goes over it.
    void paint(pf::PAINTSTRUCT& ps) override;
    // Mouse moves and left and right presses go to the click maps first.
    pf::LRESULT dispatch(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onChar(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onImeChar(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onSetFocus(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onKillFocus(pf::WPARAM wParam, pf::LPARAM lParam) override;

    // Appended: stores the show command and creates the window.
    virtual int createShown(int command);

    // The state after construction: paint lock 0, show command
    // SW_SHOWNORMAL, no input, white text, maximum length 16, no caret.
    void resetText();

    // ---- Text input ----

    // Starts an input at (x, y) of at most maxLength bytes of blanks in the
    // colour: a height, weight, pitch and family or character set of 0 or
    // more, a face name when given and style flags other than −1 (bit 0
    // underline, 1 strike-out, 2 italic) change the input font. Then the
    // window is told it has the focus and the caller sleeps 300 ms. Nothing
    // without a window or while an input runs.
    void beginTextInput(int x, int y, pf::COLORREF colour, int maxLength, int height, int weight, int style,
                        int pitchAndFamily, int charSet, const char* faceName);
    // Ends the input (the window loses the focus and the text's area is
    // redrawn) and returns the typed text; without an input, the text as
    // it stands and nothing sent.
    FCString endTextInput();
    // Posts every character of the text to the window as WM_IME_CHAR, a
    // double-byte character as one code, while the window is alive.
    void typeText(const char* text);

    bool isTextInputActive() const { return inputActive_ != 0; }
    // The typed characters and the blanks drawn for them.
    FCString getText();
    FCString getShownText();
    pf::POINT getCaretPoint() const { return pf::POINT{caretX_, caretY_}; }
    bool isCaretShown() const { return caretShown_ != 0; }
    FCCaret& getCaret() { return caret_; }

    // ---- Picture ----

    // Fills the picture, or the rectangle of it, with a palette index and
    // repaints that area; an empty rectangle does nothing.
    void clear(int index, const FCRect* rect = nullptr);
    // Lowers a held paint lock by one; when that releases it and redraw is
    // set, the whole window is repainted.
    void unlockPaint(bool redraw);

    // ---- Magnify ----

    // Shows the area from (x, y) to this window's right and bottom in the
    // target, scaled by the factors (−1, 0 and 1 mean 1; for a container
    // that exists, 0 keeps its factor). A point outside the client area
    // takes (0, 0). A new container gives the target this picture's
    // palette.
    void magnify(FCViewport* target, int x, int y, int scaleX, int scaleY);
    // Redraws every magnify container whose source area meets the
    // rectangle.
    void updateMagnify(const FCRect& rect) override;
    // Removes the first container of the target.
    void removeMagnify(FCViewport* target);
    // Removes every container.
    void clearMagnify();
    int getMagnifyCount() const { return magnify_.getCount(); }

    // ---- Click maps ----

    // Attaches the map at (x, y), saving what it covers when asked, and
    // appends it; nothing for null or a map already listed.
    void addClickMap(FCClickMap* map, int x, int y, bool save);
    // Takes a map attached to this viewport out of the list and detaches
    // it.
    void removeClickMap(FCClickMap* map);
    int getClickMapCount();

    // The picture, for the transitions and the frame player. Whoever draws
    // into it holds pictureLock() around the drawing.
    FCVSurface* pictureSurface() override { return &picture_; }

    FCVSurface& getPicture() { return picture_; }

    // The paint lock: painting leaves the picture out while above 0.
    // Whoever holds painting back raises it; unlockPaint lowers it.
    int paintLock = 0;

protected:
    FCVSurface picture_;
    int showCommand_ = pf::SW_SHOWNORMAL;
    FCCriticalSection clickMapLock_;
    FCCriticalSection magnifyLock_;
    FCXList<FCClickMap> clickMaps_;
    FCNList<FCViewportMagnifyContainer> magnify_;

private:
    void makePicture();
    // After the text changed (text lock held): measures the blanks, redraws
    // the area from the text's start (wider by extraWidth) and moves the
    // caret behind them.
    void textChanged(int extraWidth);
    // Appends a character's bytes and its blanks when they fit.
    void appendChar(const char* bytes, int count);
    // Removes the last character and its blanks.
    void removeLastChar();
    // The width and height of the blanks in the input font.
    pf::SIZE measureShown();

    int inputActive_ = 0;
    int maxLength_ = 16;
    int textX_ = 0;
    int textY_ = 0;
    FCCaret caret_;
    int caretX_ = 0;
    int caretY_ = 0;
    int averageCharWidth_ = 0;
    int charHeight_ = 0;
    int maxCharWidth_ = 0;
    FCFont font_;
    pf::COLORREF textColour_ = 0xFFFFFF;
    FCString text_;
    // The blanks drawn for the text.
    FCString shown_;
    int caretShown_ = 0;
    // A lead byte that came in a WM_CHAR of its own, waiting for its trail.
    int pendingLead_ = -1;
    FCCriticalSection textLock_;
};
