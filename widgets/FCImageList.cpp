/*
 * Wraps one platform image list handle that create or load makes and destroy releases. Both drop
 * the previous list first, so the object holds at most one. The adding, measuring and drawing
 * calls test the handle and report failure (-1, 0 or false) without a list. For a drag, beginDrag
 * uses image 0 of this list, and endDrag gives the list up, so it must be made again before the
 * next use.
 */
#include "widgets/FCImageList.h"

#include "foundation/FCResource.h"
#include "platform/system/Resources.h"
#include "platform/windows/Cursor.h"

FCImageList::~FCImageList() { destroy(); }

bool FCImageList::create(int width, int height, int initial, int grow, pf::UINT flags) {
    destroy();
    list_ = pf::ImageList_Create(width, height, flags, initial, grow);
    return list_ != nullptr;
}

bool FCImageList::load(int bitmapId, int imageWidth, pf::COLORREF mask, int grow) {
    destroy();
    // The number goes through a WORD, so its low 16 bits alone select the resource.
    list_ = pf::ImageList_LoadImageA(FCResource::getModule(), pf::MAKEINTRESOURCEA(static_cast<pf::WORD>(bitmapId)),
                                     imageWidth, grow, mask, pf::IMAGE_BITMAP, pf::LR_DEFAULTCOLOR);
    return list_ != nullptr;
}

void FCImageList::destroy() {
    if (list_) pf::ImageList_Destroy(list_);
    // Nulling the handle makes a second destroy harmless, as when endDrag is followed by the
    // destructor.
    list_ = nullptr;
}

int FCImageList::getIconWidth() const {
    int width = 0;
    int height = 0;
    // A failed size query gives 0 just as a missing list does, so callers can't tell the two
    // apart.
    return list_ && pf::ImageList_GetIconSize(list_, &width, &height) ? width : 0;
}

int FCImageList::getIconHeight() const {
    int width = 0;
    int height = 0;
    return list_ && pf::ImageList_GetIconSize(list_, &width, &height) ? height : 0;
}

// Index -1 makes ImageList_ReplaceIcon append the icon instead of replacing one.
int FCImageList::addIcon(pf::HICON icon) { return list_ ? pf::ImageList_ReplaceIcon(list_, -1, icon) : -1; }

int FCImageList::add(pf::HBITMAP image, pf::HBITMAP mask) { return list_ ? pf::ImageList_Add(list_, image, mask) : -1; }

int FCImageList::addMasked(pf::HBITMAP image, pf::COLORREF mask) {
    return list_ ? pf::ImageList_AddMasked(list_, image, mask) : -1;
}

bool FCImageList::draw(pf::HDC dc, int x, int y, int index, pf::UINT style) const {
    return list_ && pf::ImageList_Draw(list_, index, dc, x, y, style) != 0;
}

// Drags this list's image 0; the cursor travels in a list of its own that
// the drag combines with it. Cursors keep no hot spot here, so the
// cursor's is (0, 0), as the arrow's is.
bool FCImageList::beginDrag(int hotX, int hotY, pf::HCURSOR cursor) {
    if (!cursor) cursor = pf::LoadCursorA(nullptr, pf::IDC_ARROW);
    const pf::HIMAGELIST carrier = pf::ImageList_Create(kDragSide, kDragSide, pf::ILC_COLOR4 | pf::ILC_MASK, 1, 1);
    if (carrier) pf::ImageList_ReplaceIcon(carrier, -1, cursor);
    // A missing list counts as a drag that did not start; the carrier is still destroyed below.
    const bool started = list_ && pf::ImageList_BeginDrag(list_, 0, hotX, hotY) != 0;
    if (started && carrier) pf::ImageList_SetDragCursorImage(carrier, 0, hotX, hotY);
    if (carrier) pf::ImageList_Destroy(carrier);
    return started;
}

void FCImageList::endDrag() {
    pf::ImageList_EndDrag();
    destroy();
}
