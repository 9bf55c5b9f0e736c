// FCImageList: an image list the wrapper owns (destroyed with it), filled
// from a bitmap of the resource bundle or picture by picture; it also
// gives the drag image of a cursor.
#pragma once

#include "platform/controls/ImageList.h"

class FCImageList {
public:
    // The size of the temporary list that carries a drag cursor.
    static constexpr int kDragSide = 32;

    FCImageList() = default;
    virtual ~FCImageList();
    FCImageList(const FCImageList&) = delete;
    FCImageList& operator=(const FCImageList&) = delete;

    bool create(int width, int height, int initial, int grow, pf::UINT flags);
    // The bitmap resource of that number in the resource module, cut into
    // images `imageWidth` wide; pixels of the mask colour left out.
    bool load(int bitmapId, int imageWidth, pf::COLORREF mask, int grow);
    void destroy();

    pf::HIMAGELIST getHandle() const { return list_; }
    int getIconWidth() const;
    int getIconHeight() const;
    // Appends; -1 without a list.
    int addIcon(pf::HICON icon);
    int add(pf::HBITMAP image, pf::HBITMAP mask);
    int addMasked(pf::HBITMAP image, pf::COLORREF mask);
    bool draw(pf::HDC dc, int x, int y, int index, pf::UINT style) const;

    // Starts dragging the cursor (null: the arrow) with the hot spot.
    bool beginDrag(int hotX, int hotY, pf::HCURSOR cursor);
    // Ends the drag and destroys this list.
    void endDrag();

private:
    pf::HIMAGELIST list_ = nullptr;
};
