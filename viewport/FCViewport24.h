// FCViewport24: a child window that shows a 32-bit picture of its own size
// (class "FCViewport24"). Painting copies the painted part of the picture;
// while the update lock is held nothing is painted, and the last unlock can
// repaint the whole window at once.
#pragma once

#include "surface/FCVSurface24.h"
#include "viewport/FCChildWindow.h"

class FCViewport24 : public FCChildWindow {
public:
    // The picture gets the rectangle's size (none for an empty one).
    FCViewport24(pf::HWND parent, const char* name, int x, int y, int width, int height);
    FCViewport24(pf::HWND parent, const FCString& name, int x, int y, int width, int height);
    FCViewport24(pf::HWND parent, const FCString& name, const FCRect& rect);

    int windowKind() override;
    pf::UINT classStyle() override;        // CS_BYTEALIGNCLIENT
    pf::HBRUSH classBackground() override; // none
    const char* className() override;
    const char* windowTitle() override;
    int showCommand() override;            // the one createShown stored
    // Copies the painted rectangle of the picture to the same place of the
    // window (under the picture lock), unless the update lock is held.
    void paint(pf::PAINTSTRUCT& ps) override;

    // Appended: stores the show command and creates the window.
    virtual int createShown(int command);

    // Lowers a held update lock by one; when that releases it and redraw is
    // set, the whole window is repainted. The count after (unchanged when
    // it was not held).
    int unlockUpdate(bool redraw);
    // Fills the picture (null: all of it) with a COLORREF and repaints that
    // area.
    void fillColour(pf::COLORREF colour, const FCRect* rect = nullptr);

    // The picture; whoever draws into it holds pictureLock() around the
    // drawing.
    FCVSurface24& getSurface() { return surface_; }
    // The surface, for the transitions.
    FCVSurface24* pictureSurface24() override { return &surface_; }
    const FCRect& getUpdateRect() const { return updateRect_; }

    // The update lock: painting holds back while above 0. Whoever holds
    // it raises it; unlockUpdate lowers it.
    int updateLock = 0;

    static constexpr pf::UINT kByteAlignClient = 0x1000;

protected:
    FCVSurface24 surface_;
    FCRect updateRect_;
    int showCommand_ = pf::SW_SHOWNORMAL;

private:
    void makeSurface();
};
