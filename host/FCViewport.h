// FCViewport: the plain GDI viewport, a child window that shows one 8-bit
// picture of its own size (class "FCViewport"). Painting copies the painted
// part of the picture unless the paint lock is held; areas of the picture
// can be shown elsewhere through magnify containers, which updateMagnify
// keeps up to date.
#pragma once

#include "foundation/FCCriticalSection.h"
#include "foundation/FCNList.h"
#include "host/FCViewportMagnifyContainer.h"
#include "surface/FCVSurface.h"
#include "viewport/FCChildWindow.h"

class FCViewport : public FCChildWindow {
public:
    static constexpr pf::UINT kByteAlignClient = 0x1000;

    // The picture gets the rectangle's size (none for an empty one), its
    // pixels as they come.
    FCViewport(pf::HWND parent, const FCString& name, const FCRect& rect);
    FCViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height);
    // Empties the magnify list.
    ~FCViewport() override;

    int windowKind() override;
    pf::UINT classStyle() override;        // CS_BYTEALIGNCLIENT
    pf::HBRUSH classBackground() override; // none
    const char* className() override;
    const char* windowTitle() override;
    int showCommand() override;            // the one createShown stored
    // Copies the painted part of the picture to the same place of the
    // window while the paint lock is not held.
    void paint(pf::PAINTSTRUCT& ps) override;

    // Appended: stores the show command and creates the window.
    virtual int createShown(int command);

    // Fills the picture, or the rectangle of it, with a palette index and
    // repaints that area; an empty rectangle does nothing.
    void clear(int index, const FCRect* rect = nullptr);
    // Lowers a held paint lock by one; when that releases it and redraw is
    // set, the whole window is repainted.
    void unlockPaint(bool redraw);
    // Redraws every magnify container whose source area meets the
    // rectangle.
    void updateMagnify(const FCRect& rect) override;
    // Removes every magnify container.
    void clearMagnify();
    // The picture, for the transitions and the frame player.
    FCVSurface* pictureSurface() override { return &picture_; }

    FCVSurface& getPicture() { return picture_; }
    int getMagnifyCount() const { return magnify_.getCount(); }

    // The paint lock: painting leaves the picture out while above 0.
    // Whoever holds painting back raises it; unlockPaint lowers it.
    int paintLock = 0;

protected:
    FCVSurface picture_;
    int showCommand_ = pf::SW_SHOWNORMAL;
    FCCriticalSection magnifyLock_;
    FCNList<FCViewportMagnifyContainer> magnify_;

private:
    void makePicture();
};
